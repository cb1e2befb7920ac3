// Deep scanning when the database's signatures share their start: 2,000
// deep signatures that all begin with the usual function prologue against
// 2,000 that share no start, both over the same 4 MiB of prologues. Prints
// each rate and their ratio (target: the prologue database at least 1/4 of
// the other's rate).
//   build/native/shared_start_bench
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "crowded_databases.h"
#include "scan/sig_matcher.h"

using namespace quillo;

namespace {

constexpr int32_t SigCount = 2000;
constexpr size_t FileBytes = 4u << 20;

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::map<bool, double> Rates;  // by shared start: MB/s of processor time

void BM_DeepScanOfPrologues(benchmark::State& state) {
  const bool shared = state.range(0) != 0;
  const std::vector<std::string> texts = benchdata::DeepSigs(SigCount, shared);
  std::vector<scan::ScanSig> sigs;
  for (const std::string& t : texts) sigs.push_back({t, false});
  const scan::SigMatcher matcher(sigs);
  const std::vector<uint8_t> file = benchdata::PrologueFile(FileBytes);
  scan::DeepScan deep(matcher);
  std::vector<scan::SigHit> hits;
  double seconds = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    hits.clear();
    const double start = CpuSeconds();
    deep.Begin();
    deep.Scan(file.data(), 0, file.size(), 0, file.size(), hits);
    seconds += CpuSeconds() - start;
    ++runs;
  }
  Rates[shared] = static_cast<double>(runs) * static_cast<double>(FileBytes) / 1e6 / seconds;
  state.SetBytesProcessed(runs * static_cast<int64_t>(FileBytes));
  state.counters["hits"] = static_cast<double>(hits.size());
  state.counters["index_MiB"] = static_cast<double>(matcher.MemoryBytes()) / (1 << 20);
}
BENCHMARK(BM_DeepScanOfPrologues)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (Rates.count(false) && Rates.count(true))
    std::printf("4 MiB of prologues: %.1f MB/s with %d signatures that share no start, %.1f MB/s with %d that "
                "start 55 8B EC; ratio %.2f (target: at least 0.25)\n",
                Rates[false], SigCount, Rates[true], SigCount, Rates[true] / Rates[false]);
  return 0;
}
