// The deep-scan engine, chosen by measurement: the Aho–Corasick atom index
// (src/scan) at several atom lengths beside Hyperscan with every signature
// as one byte pattern, on the same files held in memory and the same
// 50,000-signature database (bench/database_fixture.h). Both must find the
// same first match of every signature in every file.
//
//   QUILLO_SCAN_CORPUS=folder QUILLO_SCAN_CORPUS_MB=200 scan_engine_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "database_fixture.h"
#include "database/store.h"
#include "database/userdb_reader.h"
#include "scan/sig_matcher.h"
#include "support/files.h"

#ifdef QUILLO_HYPERSCAN
#include <hs/hs.h>
#endif

namespace {

using namespace quillo;

// The test files held in memory, with their total size in bytes.
struct Corpus {
  std::vector<std::vector<uint8_t>> files;
  uint64_t bytes = 0;
};

// Built once, on the first call. It takes every regular file under QUILLO_SCAN_CORPUS (or the
// default folder) in sorted path order and reads each whole until the total reaches
// QUILLO_SCAN_CORPUS_MB million bytes (200 by default). The last file read can carry the total
// past the limit.
const Corpus& TheCorpus() {
  static const Corpus corpus = [] {
    Corpus c;
    const char* folder = std::getenv("QUILLO_SCAN_CORPUS");
    const char* mb = std::getenv("QUILLO_SCAN_CORPUS_MB");
    const std::string root = folder ? folder : "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows";
    const uint64_t limit = (mb ? std::strtoull(mb, nullptr, 10) : 200) * 1000000ull;
    std::vector<std::filesystem::path> paths;
    // This overload of the iterator throws if the folder cannot be opened.
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
      if (e.is_regular_file()) paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    for (const auto& p : paths) {
      if (c.bytes >= limit) break;
      std::ifstream in(p, std::ios::binary);
      c.files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      c.bytes += c.files.back().size();
    }
    return c;
  }();
  return corpus;
}

// The database's signatures, as the scan command hands them over.
struct Database50k {
  std::vector<std::string> texts;
  std::vector<bool> epOnly;
  std::vector<scan::ScanSig> sigs;
};

// Built once: the 50,000 generated entries are written to a temporary file and read back through
// ReadUserDbFile. The signature texts and ep_only flags are therefore those the reader leaves in
// the store, and the store is emptied again afterwards.
const Database50k& TheDatabase() {
  static const Database50k db = [] {
    Database50k d;
    const std::string path = std::filesystem::temp_directory_path() / "quillo_scan_engine_db.txt";
    {
      std::ofstream out(path, std::ios::binary);
      out << benchdata::ScanDatabaseText(50000);
    }
    ResetStore();
    ReadUserDbFile(path);
    std::filesystem::remove(path);
    for (int32_t i = 0; i < ItemCount; ++i) {
      d.texts.push_back(Database[static_cast<size_t>(i)].Sig);
      d.epOnly.push_back(Database[static_cast<size_t>(i)].EpOnly);
    }
    for (size_t i = 0; i < d.texts.size(); ++i) d.sigs.push_back({d.texts[i], d.epOnly[i]});
    ResetStore();
    return d;
  }();
  return db;
}

using HitSet = std::set<std::pair<uint64_t, uint64_t>>;  // (file << 32 | sig, offset)
// Hits of the atom index at the default atom length, keyed as (file index << 32 | signature index,
// offset). For example, signature 7 found in file 2 at offset 100 gives (2 << 32 | 7, 100). The
// Hyperscan benchmark compares its own hits against these.
HitSet& AtomHits() {
  static HitSet hits;
  return hits;
}

void BM_AtomIndexDeepScan(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  const auto buildStart = std::chrono::steady_clock::now();
  // state.range(0) is the atom length. Building the index is timed apart from the scan loop and
  // reported as build_s.
  const scan::SigMatcher matcher(TheDatabase().sigs, static_cast<size_t>(state.range(0)));
  const double buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - buildStart).count();
  scan::DeepScan deep(matcher);
  std::vector<scan::SigHit> hits;
  size_t hitCount = 0;
  for (auto _ : state) {
    hitCount = 0;
    for (const auto& file : corpus.files) {
      hits.clear();
      deep.Begin();
      deep.Scan(file.data(), 0, file.size(), 0, file.size(), hits);
      hitCount += hits.size();
    }
  }
  // Only the run at the default atom length records hits, in an untimed pass after the timed loop.
  // When that run has not happened, AtomHits stays empty and the Hyperscan benchmark skips its
  // comparison.
  if (state.range(0) == static_cast<int64_t>(scan::DefaultAtomLength)) {
    AtomHits().clear();
    for (size_t f = 0; f < corpus.files.size(); ++f) {
      hits.clear();
      deep.Begin();
      deep.Scan(corpus.files[f].data(), 0, corpus.files[f].size(), 0, corpus.files[f].size(), hits);
      for (const auto& h : hits) AtomHits().insert({f << 32 | h.sig, h.offset});
    }
  }
  // Throughput counts the whole corpus once per iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.bytes));
  state.counters["deep_sigs"] = static_cast<double>(matcher.DeepSigCount());
  state.counters["hits"] = static_cast<double>(hitCount);
  state.counters["build_s"] = buildSeconds;
  state.counters["index_MiB"] = static_cast<double>(matcher.MemoryBytes()) / (1 << 20);
}
// Atom lengths 3, 4, 6 and 8, each run for at least 2 seconds.
BENCHMARK(BM_AtomIndexDeepScan)->Arg(3)->Arg(4)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond)->MinTime(2);

#ifdef QUILLO_HYPERSCAN
// Each deep signature as one pattern: \xHH for a byte, "." (any byte) for ??.
void BM_HyperscanDeepScan(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  const Database50k& db = TheDatabase();
  std::vector<std::string> patterns;
  std::vector<unsigned> ids, flags;
  std::vector<size_t> lengths(db.texts.size(), 0);
  for (size_t i = 0; i < db.texts.size(); ++i) {
    scan::SigPattern p;
    // ep_only signatures and those the pattern parser rejects get no pattern, and their length
    // stays 0.
    if (db.epOnly[i] || scan::ParseSigPattern(db.texts[i], p) != scan::PatternFault::None) continue;
    std::string rx;
    char byte[8];
    for (size_t k = 0; k < p.size(); ++k) {
      if (!p.IsFixed(k)) {
        rx += '.';
        continue;
      }
      // A fixed byte becomes an escape such as \x8B. A masked byte became '.', which
      // HS_FLAG_DOTALL lets match any byte, newline included.
      std::snprintf(byte, sizeof byte, "\\x%02X", p.values[k]);
      rx += byte;
    }
    patterns.push_back(rx);
    ids.push_back(static_cast<unsigned>(i));
    // HS_FLAG_SINGLEMATCH reports each pattern at most once per scan, giving one match per
    // signature to compare.
    flags.push_back(HS_FLAG_DOTALL | HS_FLAG_SINGLEMATCH);
    lengths[i] = p.size();
  }
  std::vector<const char*> expressions;
  for (const auto& p : patterns) expressions.push_back(p.c_str());
  hs_database_t* database = nullptr;
  hs_compile_error_t* error = nullptr;
  const auto buildStart = std::chrono::steady_clock::now();
  // Compile time goes into build_s. On failure, the compiler's message, when there is one, is
  // reported and the error is freed.
  if (hs_compile_multi(expressions.data(), flags.data(), ids.data(), static_cast<unsigned>(expressions.size()),
                       HS_MODE_BLOCK, nullptr, &database, &error) != HS_SUCCESS) {
    state.SkipWithError(error ? error->message : "hs_compile_multi failed");
    hs_free_compile_error(error);
    return;
  }
  const double buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - buildStart).count();
  size_t databaseBytes = 0;
  hs_database_size(database, &databaseBytes);
  hs_scratch_t* scratch = nullptr;
  hs_alloc_scratch(database, &scratch);
  struct Found {
    const std::vector<size_t>* lengths;
    std::vector<std::pair<unsigned, uint64_t>> hits;
  } found{&lengths, {}};
  // Hyperscan reports where a match ends, and subtracting the pattern's length gives its start: a
  // 12-byte pattern ending at 112 starts at 100. Returning 0 lets the scan go on.
  auto onMatch = [](unsigned id, unsigned long long, unsigned long long to, unsigned, void* context) -> int {
    auto* f = static_cast<Found*>(context);
    f->hits.push_back({id, to - (*f->lengths)[id]});
    return 0;
  };
  size_t hitCount = 0;
  for (auto _ : state) {
    hitCount = 0;
    for (const auto& file : corpus.files) {
      found.hits.clear();
      hs_scan(database, reinterpret_cast<const char*>(file.data()), static_cast<unsigned>(file.size()), 0, scratch,
              onMatch, &found);
      hitCount += found.hits.size();
    }
  }
  // An untimed pass collects every hit under the same key as AtomHits.
  HitSet hsHits;
  for (size_t f = 0; f < corpus.files.size(); ++f) {
    found.hits.clear();
    hs_scan(database, reinterpret_cast<const char*>(corpus.files[f].data()),
            static_cast<unsigned>(corpus.files[f].size()), 0, scratch, onMatch, &found);
    for (const auto& [id, offset] : found.hits) hsHits.insert({f << 32 | id, offset});
  }
  // Both sets index the same corpus files in the same order, so equal sets mean the same hits in
  // every file.
  if (!AtomHits().empty() && hsHits != AtomHits()) state.SkipWithError("Hyperscan and the atom index disagree");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.bytes));
  state.counters["hits"] = static_cast<double>(hitCount);
  state.counters["build_s"] = buildSeconds;
  state.counters["index_MiB"] = static_cast<double>(databaseBytes) / (1 << 20);
  hs_free_scratch(scratch);
  hs_free_database(database);
}
BENCHMARK(BM_HyperscanDeepScan)->Unit(benchmark::kMillisecond)->MinTime(2);
#endif

}  // namespace
