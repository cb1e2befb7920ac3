// quillo lint on realistic stores: 5% duplicates, 4% dodgy, 5% of the
// signatures masked pieces of others (so covered by them), the rest sharing
// the usual entry-point openings. Times the lint of a database file (read
// and LintStore), LintStore alone, and the indexed cover search against the
// plain pairwise one on the same signatures, and prints the speed-up at the
// end. Targets: 50,000 signatures linted in at most 2 s, the search at least
// 100 times faster than the pairwise one. Also lints 80,000 entries over a
// two-letter alphabet, whose four-byte runs are all common (target: at most
// 5 s).
//   build/native/lint_bench                                  everything (the pairwise
//                                                            search of 50,000 takes minutes)
//   build/native/lint_bench --benchmark_filter='/5000(/|$)'  the small store only
//   build/native/lint_bench --benchmark_filter=Lint          the lint alone
//   build/native/lint_bench --benchmark_filter=TwoLetters    the two-letter store only
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <map>
#include <random>

#include "../tests/unit/database_subsumption_pairwise.h"
#include "lint/lint.h"
#include "database/rating.h"
#include "database/store.h"
#include "lint/subsumption.h"
#include "database/userdb_reader.h"
#include "database/userdb_writer.h"
#include "crowded_databases.h"
#include "database_fixture.h"

using namespace quillo;

namespace {

// Every 20th signature becomes a piece of an earlier one, some bytes masked.
void FillLintStore(int32_t count) {
  benchdata::FillStore(count, count / 20);
  std::mt19937 random(5);
  for (int32_t i = 20; i < count; i += 20) {
    const std::string& from = Database[random() % static_cast<size_t>(i)].Sig;
    const size_t bytes = (from.size() + 1) / 3;
    if (bytes < 12) continue;
    const size_t begin = random() % (bytes - 10), end = begin + 10 + random() % (bytes - begin - 10);
    std::string piece;
    for (size_t b = begin; b < end; ++b) piece += (piece.empty() ? "" : " ") + (random() % 10 ? from.substr(b * 3, 2) : "??");
    while (piece.size() > 2 && piece.compare(piece.size() - 2, 2, "??") == 0) piece.resize(piece.size() - 3);
    Database[static_cast<size_t>(i)].Sig = piece;
  }
}

std::vector<TCoverCandidate> SoundCandidates() {
  std::vector<TCoverCandidate> sigs;
  for (int32_t i = 0; i < ItemCount; ++i) {
    const TItem& item = Database[static_cast<size_t>(i)];
    if (!IsDodgy(item.Sig)) sigs.push_back({item.Sig, item.EpOnly, true});
  }
  return sigs;
}

std::map<int64_t, double> IndexedSeconds, PairwiseSeconds, TwoLetterSeconds;

// Processor time of this process: the machines are shared, and the ratio of
// two searches should not depend on what else runs.
double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// What `quillo lint DBFILE` does before printing: read the file, lint it.
void BM_LintDatabaseFile(benchmark::State& state) {
  FillLintStore(static_cast<int32_t>(state.range(0)));
  const std::string path = "/tmp/quillo_lint_bench_" + std::to_string(state.range(0)) + ".txt";
  std::string why;
  if (!WriteDatabaseFile(path, why)) state.SkipWithError(why.c_str());
  size_t findings = 0;
  for (auto _ : state) {
    ResetStore();
    std::vector<int32_t> lines;
    ReadUserDbFile(path, &lines);
    findings = LintStore().size();
  }
  state.counters["findings"] = static_cast<double>(findings);
  std::remove(path.c_str());
}

void BM_LintStore(benchmark::State& state) {
  FillLintStore(static_cast<int32_t>(state.range(0)));
  size_t findings = 0;
  for (auto _ : state) findings = LintStore().size();
  state.counters["findings"] = static_cast<double>(findings);
}

void MeasureCovers(benchmark::State& state, std::vector<TCover> (*search)(const std::vector<TCoverCandidate>&),
                   std::map<int64_t, double>& seconds) {
  FillLintStore(static_cast<int32_t>(state.range(0)));
  const std::vector<TCoverCandidate> sigs = SoundCandidates();
  double total = 0;
  int64_t runs = 0;
  size_t covered = 0;
  for (auto _ : state) {
    const double start = CpuSeconds();
    const std::vector<TCover> covers = search(sigs);
    total += CpuSeconds() - start;
    ++runs;
    covered = 0;
    for (const TCover& c : covers) covered += c.by >= 0;
  }
  seconds[state.range(0)] = total / static_cast<double>(runs);
  state.counters["covered"] = static_cast<double>(covered);
}

void BM_LintTwoLetters(benchmark::State& state) {
  ResetStore();
  int32_t n = 0;
  for (const benchdata::TwoLetterEntry& e : benchdata::TwoLetterEntries(static_cast<int32_t>(state.range(0)))) {
    TItem& item = Database[static_cast<size_t>(AppendItem())];
    item.Name = "Two letters " + std::to_string(n++);
    item.Sig = e.sig;
    item.EpOnly = e.epOnly;
  }
  size_t findings = 0;
  double total = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const double start = CpuSeconds();
    findings = LintStore().size();
    total += CpuSeconds() - start;
    ++runs;
  }
  TwoLetterSeconds[state.range(0)] = total / static_cast<double>(runs);
  state.counters["findings"] = static_cast<double>(findings);
}

void BM_Covers_Indexed(benchmark::State& state) {
  MeasureCovers(
      state, [](const std::vector<TCoverCandidate>& sigs) { return FindCovers(sigs); }, IndexedSeconds);
}
void BM_Covers_Pairwise(benchmark::State& state) { MeasureCovers(state, dbtest::PairwiseCovers, PairwiseSeconds); }

}  // namespace

BENCHMARK(BM_LintDatabaseFile)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LintStore)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LintTwoLetters)->Arg(80000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Covers_Indexed)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Covers_Pairwise)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [size, pairwise] : PairwiseSeconds)
    if (IndexedSeconds.count(size))
      std::printf("cover search on %lld signatures: %.3f s against %.1f s pairwise (processor time), %.0fx faster "
                  "(target: at least 100x)\n",
                  static_cast<long long>(size), IndexedSeconds[size], pairwise, pairwise / IndexedSeconds[size]);
  for (const auto& [size, seconds] : TwoLetterSeconds)
    std::printf("lint of %lld entries over two letters: %.2f s (processor time; target: at most 5 s)\n",
                static_cast<long long>(size), seconds);
  return 0;
}
