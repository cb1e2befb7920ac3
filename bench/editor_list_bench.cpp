// The editor's answers on a 50,000-signature store: one keystroke in the
// Find field (the search over all names: prefix test, then substring test;
// the first one after a change of the store copies the names first)
// and one header click's sort by each column (targets, with the repaint under
// Wine on top: a keystroke within 10 ms, a header click within 40 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "database/list_order.h"
#include "database/store.h"
#include "database_fixture.h"
#include "shell/list_search.h"
#include "shell/row_texts.h"

using namespace quillo;

namespace {

constexpr int32_t Signatures = 50000;

void Prepare() {
  if (ItemCount == Signatures) return;
  benchdata::FillStore(Signatures, 0);
  for (int32_t i = 0; i < ItemCount; ++i) RatingText(Database[static_cast<size_t>(i)]);
}

// Typed texts: found at once, found late, found only by the substring test,
// and not found (both passes over every name).
const char* const Typed[] = {"packer 1", "packer 49999", "v1.7", "zzz"};

void BM_FindKeystroke(benchmark::State& state) {
  Prepare();
  const char* typed = Typed[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(FindSigByName(typed, 0));
  state.SetLabel(typed);
}
BENCHMARK(BM_FindKeystroke)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The first keystroke after the store changed: the search copies the names
// in list order before it reads them.
void BM_FindFirstAfterChange(benchmark::State& state) {
  Prepare();
  for (auto _ : state) {
    NoteStoreChange();
    benchmark::DoNotOptimize(FindSigByName("packer 49999", 0));
  }
}
BENCHMARK(BM_FindFirstAfterChange)->Unit(benchmark::kMicrosecond);

// A header click on a store in another order (shuffled before each run).
void BM_HeaderSort(benchmark::State& state) {
  Prepare();
  std::mt19937 random(3);
  for (auto _ : state) {
    state.PauseTiming();
    std::shuffle(Database.begin(), Database.begin() + ItemCount, random);
    SortColumn = static_cast<uint8_t>(state.range(0));
    state.ResumeTiming();
    SortDatabase();
  }
  SortColumn = 0;
  state.SetLabel(SortColumnLabel(static_cast<uint8_t>(state.range(0))));
}
BENCHMARK(BM_HeaderSort)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
