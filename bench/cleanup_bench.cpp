// The duplicate scan on a 50,000-signature store with 5% duplicates, every
// prompt answered "&No", against the plain pairwise scan that compares every
// pair. Prints the speed-up at the end; the target is at least 50.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "../tests/unit/database_pairwise_scan.h"
#include "database/cleanup.h"
#include "database_fixture.h"

using namespace quillo;

namespace {

constexpr int32_t StoreSize = 50000;
// One signature in 20 is a copy: 50,000 / 20 gives 2,500 duplicates, the 5%.
constexpr int32_t Duplicates = StoreSize / 20;

// Counts the prompts of one run. Measure clears it before each run, so the reported counter holds
// the last run's count.
int64_t Prompts = 0;
int AnswerNo(const std::string&, const std::string&) {
  ++Prompts;
  return DupeNo;
}

double BucketedSeconds = 0;
double PairwiseSeconds = 0;

// Fills the store once, outside the timed loop, and times each scan with its own steady clock. The
// mean wall seconds per run go into `seconds`, from which main works out the speed-up.
void Measure(benchmark::State& state, int32_t (*scan)(DupeAsker), double& seconds) {
  benchdata::FillStore(StoreSize, Duplicates);
  double total = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    Prompts = 0;
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(scan(AnswerNo));
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  seconds = total / static_cast<double>(runs);
  state.counters["prompts"] = static_cast<double>(Prompts);
}

void BM_DuplicateScan_Bucketed(benchmark::State& state) { Measure(state, ScanDuplicates, BucketedSeconds); }
void BM_DuplicateScan_Pairwise(benchmark::State& state) {
  Measure(state, dbtest::PairwiseDuplicateScan, PairwiseSeconds);
}

}  // namespace

BENCHMARK(BM_DuplicateScan_Bucketed)->Unit(benchmark::kMillisecond);
// One iteration only, since the pairwise scan compares every pair.
BENCHMARK(BM_DuplicateScan_Pairwise)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // A benchmark left out by a filter keeps its seconds at 0, so no ratio is printed. For example,
  // 30 s pairwise against 0.5 s bucketed prints 60x.
  if (BucketedSeconds > 0 && PairwiseSeconds > 0)
    std::printf("duplicate scan speed-up over the pairwise scan: %.0fx (target: at least 50x)\n",
                PairwiseSeconds / BucketedSeconds);
  return 0;
}
