// UserDB.TXT with 50,000 signatures: load, recount and save, each against a
// plain pass that only reads the same file and splits its lines (target:
// within 3 times it), and a load in a fresh process against loads repeated
// in one (target: within 1.5 times them). Also the allocations per call of FormatSig, IsDodgy
// and RateSig (target: at most one). QUILLO_BENCH_DB=PATH measures that
// database instead of the generated one.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "database/rating.h"
#include "database/sigtext.h"
#include "database/store.h"
#include "database/userdb.h"
#include "database_fixture.h"
#include "support/files.h"
#include "support/text.h"

using namespace quillo;

// Every allocation of the process is counted. The replaced operators are a
// matched pair over malloc and free, which GCC cannot see once they are
// inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static int64_t Allocations = 0;
void* operator new(size_t size) {
  ++Allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

constexpr int32_t Signatures = 50000;

// A folder holding UserDB.TXT, made once for the whole run.
struct DatabaseFolder {
  std::filesystem::path path;
  DatabaseFolder() {
    char pattern[] = "/tmp/quillo_bench_XXXXXX";
    path = mkdtemp(pattern);
    HostFolder = path.string() + "/";
    // QUILLO_BENCH_DB names another database to measure (the editor's
    // measurement under Wine compares its start with this load).
    if (const char* other = std::getenv("QUILLO_BENCH_DB"))
      std::filesystem::copy_file(other, path / "UserDB.TXT");
    else
      std::ofstream(path / "UserDB.TXT", std::ios::binary) << benchdata::DatabaseText(Signatures);
  }
  ~DatabaseFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};
DatabaseFolder& Folder() {
  static DatabaseFolder folder;
  return folder;
}

// Mean wall and processor seconds per run: plain pass, load, recount, save.
// The machine is shared, so the processor time is the steadier measure.
double WallSeconds[4] = {0, 0, 0, 0};
double CpuSeconds[4] = {0, 0, 0, 0};
const char* const Names[4] = {"plain pass", "load", "recount", "save"};

double CpuNow() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <typename Step>
void Timed(benchmark::State& state, int which, Step step) {
  double wall = 0;
  double cpu = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuNow();
    step();
    cpu += CpuNow() - cpuStart;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  WallSeconds[which] = wall / static_cast<double>(runs);
  CpuSeconds[which] = cpu / static_cast<double>(runs);
}

void BM_PlainPass(benchmark::State& state) {
  const std::string path = Folder().path / "UserDB.TXT";
  Timed(state, 0, [&] {
    LineReader reader(path);
    std::string line;
    size_t lines = 0;
    while (reader.Next(line)) ++lines;
    benchmark::DoNotOptimize(lines);
  });
}

void BM_Load(benchmark::State& state) {
  Folder();
  Timed(state, 1, [] { LoadDatabase(""); });
  state.counters["signatures"] = ItemCount;
}

// The fresh-process load's mean wall and processor seconds per run.
double FreshWallSeconds = 0;
double FreshCpuSeconds = 0;

// A load in a fresh process, as the editor's first load: the heap holds
// nothing yet, so every page the store needs is touched for the first time.
// Each run forks a child that loads once and reports its wall and processor
// times.
void BM_LoadInFreshProcess(benchmark::State& state) {
  Folder();
  ResetStore();
  malloc_trim(0);
  double wall = 0;
  double cpu = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    const pid_t child = fork();
    if (child == 0) {
      close(pipeEnds[0]);
      const auto start = std::chrono::steady_clock::now();
      const double cpuStart = CpuNow();
      LoadDatabase("");
      const double seconds[2] = {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                                 CpuNow() - cpuStart};
      const ssize_t written = write(pipeEnds[1], seconds, sizeof seconds);
      _exit(written == sizeof seconds ? 0 : 1);
    }
    close(pipeEnds[1]);
    double seconds[2] = {0, 0};
    const bool got = child > 0 && read(pipeEnds[0], seconds, sizeof seconds) == sizeof seconds;
    close(pipeEnds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    if (!got) {
      state.SkipWithError("the child reported nothing");
      break;
    }
    state.SetIterationTime(seconds[0]);
    wall += seconds[0];
    cpu += seconds[1];
    ++runs;
  }
  if (runs == 0) return;
  FreshWallSeconds = wall / static_cast<double>(runs);
  FreshCpuSeconds = cpu / static_cast<double>(runs);
  state.counters["cpu_ms"] = FreshCpuSeconds * 1e3;
}

void BM_Recount(benchmark::State& state) {
  Folder();
  LoadDatabase("");
  Timed(state, 2, [] { RecountTotals(); });
  state.counters["dodgy"] = DodgyTotal;
}

void BM_Save(benchmark::State& state) {
  Folder();
  LoadDatabase("");
  // Every run writes the same store (and backs up the previous file).
  Timed(state, 3, [] { SaveDatabase(); });
}

void AllocationsPerCall(benchmark::State& state, void (*call)(const std::string&)) {
  std::mt19937 random(3);
  std::vector<std::string> sigs;
  for (int i = 0; i < 1000; ++i) {
    std::string s = benchdata::RandomSig(random);
    if (i % 2) s = LowerStr(s) + "  ????";
    sigs.push_back(s);
  }
  int64_t calls = 0;
  const int64_t before = Allocations;
  for (auto _ : state)
    for (const std::string& s : sigs) {
      call(s);
      ++calls;
    }
  state.counters["allocs/call"] = static_cast<double>(Allocations - before) / static_cast<double>(calls);
}

void BM_FormatSig(benchmark::State& state) {
  AllocationsPerCall(state, [](const std::string& s) { benchmark::DoNotOptimize(FormatSig(s)); });
}
void BM_IsDodgy(benchmark::State& state) {
  AllocationsPerCall(state, [](const std::string& s) { benchmark::DoNotOptimize(IsDodgy(s)); });
}
void BM_RateSig(benchmark::State& state) {
  AllocationsPerCall(state, [](const std::string& s) { benchmark::DoNotOptimize(RateSig("Name", s, true)); });
}

}  // namespace

BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadInFreshProcess)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Recount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatSig);
BENCHMARK(BM_IsDodgy);
BENCHMARK(BM_RateSig);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (CpuSeconds[0] > 0 && WallSeconds[0] > 0)
    for (int k = 1; k < 4; ++k)
      if (CpuSeconds[k] > 0)
        std::printf("%-8s %.2fx the plain pass in processor time, %.2fx in wall time (target: at most 3x)\n",
                    Names[k], CpuSeconds[k] / CpuSeconds[0], WallSeconds[k] / WallSeconds[0]);
  if (FreshCpuSeconds > 0 && CpuSeconds[1] > 0)
    std::printf("fresh-process load %.2fx the repeated load in processor time, %.2fx in wall time (target: at most "
                "1.5x)\n",
                FreshCpuSeconds / CpuSeconds[1], FreshWallSeconds / WallSeconds[1]);
  return 0;
}
