// Cutting one scan into parts that run apart (batch jobs, cluster tasks)
// and proving, when they are merged, that they came from the same database
// and the same file list.
//
// A shard is chosen by the file's path alone, so that every machine that
// lists the same paths puts each file into the same shard: file with path P
// is in shard FNV-1a-64(bytes of P) mod N. K is 0-based; K = N names shard
// 0 too, so that 1-based job arrays (1..N) work as well as 0-based ones.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillo::cli {

struct ShardSpec {
  uint64_t index = 0;  // 0 .. count-1
  uint64_t count = 1;
};

// "K/N" with 1 <= N and 0 <= K <= N (K = N read as 0). False with `error`
// set otherwise.
bool ParseShard(const std::string& text, ShardSpec& out, std::string& error);
std::string ShardText(uint64_t index, uint64_t count);

// FNV-1a, 64-bit, over bytes; `seed` continues an earlier hash.
constexpr uint64_t FnvSeed = 14695981039346656037ull;
uint64_t Fnv1a64(std::string_view bytes, uint64_t seed = FnvSeed);

uint64_t ShardOf(std::string_view path, uint64_t count);

// The file list's fingerprint is a sum over its files, so that parts that
// each hold some of the list add up to the whole one's: each file adds a
// hash of its position, its set (scanned or clean) and its path.
uint64_t ListEntryPrint(uint64_t position, bool clean, std::string_view path);

// A fingerprint as 16 hex digits, and back.
std::string PrintText(uint64_t print);
bool ParsePrint(const std::string& text, uint64_t& out);

}  // namespace quillo::cli
