/*
 * Assigns files to shards by a hash of the path, formats and parses shard and fingerprint texts,
 * and hashes each list entry so that parts' fingerprints can be summed. Fnv1a64 serves both
 * ShardOf and ListEntryPrint.
 */
#include "scan_parts.h"

#include <cinttypes>
#include <cstdio>

#include "support/text.h"

namespace quillo::cli {

namespace {

// splitmix64's finaliser: spreads FNV's weak low bits before the sum.
uint64_t Mix(uint64_t x) {
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

}  // namespace

bool ParseShard(const std::string& text, ShardSpec& out, std::string& error) {
  const size_t slash = text.find('/');
  const int64_t k = slash == std::string::npos ? -1 : StrToInt64Or(text.substr(0, slash), -1);
  const int64_t n = slash == std::string::npos ? -1 : StrToInt64Or(text.substr(slash + 1), -1);
  if (k < 0 || n < 1 || k > n) {
    error = "--shard needs K/N with 1 <= N and 0 <= K <= N, not '" + text + "'";
    return false;
  }
  out.count = static_cast<uint64_t>(n);
  // The modulo turns K = N into shard 0: "3/3" gives index 0 and "2/3" gives index 2.
  out.index = static_cast<uint64_t>(k) % out.count;
  return true;
}

std::string ShardText(uint64_t index, uint64_t count) { return std::to_string(index) + "/" + std::to_string(count); }

uint64_t Fnv1a64(std::string_view bytes, uint64_t seed) {
  uint64_t h = seed;
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

// count is the divisor, so it must be at least 1, as ParseShard ensures.
uint64_t ShardOf(std::string_view path, uint64_t count) { return Fnv1a64(path) % count; }

uint64_t ListEntryPrint(uint64_t position, bool clean, std::string_view path) {
  char head[24];
  // The letter ends the number, so position 1 with path "2x" hashes "1s2x" while position 12 with
  // path "x" hashes "12sx".
  const int n = std::snprintf(head, sizeof head, "%" PRIu64 "%c", position, clean ? 'c' : 's');
  return Mix(Fnv1a64(path, Fnv1a64(std::string_view(head, static_cast<size_t>(n)))));
}

std::string PrintText(uint64_t print) {
  char text[20];
  std::snprintf(text, sizeof text, "%016" PRIx64, print);
  return text;
}

bool ParsePrint(const std::string& text, uint64_t& out) {
  // Only exactly 16 lowercase hex digits are taken, as PrintText writes them; that many always fit
  // in 64 bits.
  if (text.size() != 16 || text.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
  out = std::strtoull(text.c_str(), nullptr, 16);
  return true;
}

}  // namespace quillo::cli
