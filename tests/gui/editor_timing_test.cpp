// Figures for the editor on a 50,000-signature UserDB.TXT under Wine: the
// time until it is ready for input (loaded, sorted, listed, painted), one
// header click's re-sort and repaint, and one Find keystroke's search and
// repaint. Nothing is asserted on time: set QUILLO_TIMING=1 to measure and
// print; otherwise the test reports itself skipped. bench/editor_wine.sh runs it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>

#include "editor_test_support.h"

using namespace gui;

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A database shaped like a real one: names out of order, signatures of 8 to
// 300 bytes opening the usual ways, then differing, with some masks.
std::vector<Entry> LargeDb(int count) {
  static const char* const kOpenings[] = {"55 8B EC", "60 E8 00 00 00 00", "53 56 57", "E8 ?? ?? ?? ?? E9", "B8"};
  static const char kHex[] = "0123456789ABCDEF";
  std::mt19937 random(7);
  std::vector<Entry> entries;
  entries.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int n = (i * 7919) % count;
    std::string sig = kOpenings[random() % 5];
    const int bytes = 8 + static_cast<int>(random() % 293);
    for (int have = static_cast<int>((sig.size() + 1) / 3); have < bytes; ++have) {
      sig += ' ';
      if (random() % 12 == 0) {
        sig += "??";
      } else {
        sig += kHex[random() % 16];
        sig += kHex[random() % 16];
      }
    }
    entries.push_back({"Packer " + std::to_string(n) + " v1." + std::to_string(n % 10), sig, i % 3 == 0});
  }
  return entries;
}

// Processor time of a thread in milliseconds: the machine is shared, so this
// is steadier than the wall clock.
double ThreadCpuMs(HANDLE thread) {
  FILETIME created, exited, kernel, user;
  GetThreadTimes(thread, &created, &exited, &kernel, &user);
  auto ms = [](const FILETIME& t) { return ((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4; };
  return ms(kernel) + ms(user);
}

struct Figure {
  double wallMs;
  double cpuMs;
};

}  // namespace

TEST(EditorTiming, FiftyThousandSignatures) {
  if (!std::getenv("QUILLO_TIMING")) GTEST_SKIP() << "set QUILLO_TIMING=1 to measure the editor on 50,000 signatures";
  constexpr int kCount = 50000;
  // QUILLO_TIMING_DB names a database made earlier: copied without touching
  // this process's heap, so the editor's load starts as cold as a user's.
  if (const char* made = std::getenv("QUILLO_TIMING_DB")) {
    ASSERT_TRUE(CopyFileA(made, UserDbPath().c_str(), FALSE)) << made;
  } else {
    WriteUserDb(LargeDb(kCount));
  }
  LoadPlugin();
  HANDLE ui = nullptr;  // the editor runs on this thread
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &ui, 0, FALSE, DUPLICATE_SAME_ACCESS);
  auto measure = [&](const std::function<void()>& step) {
    const Clock::time_point t = Clock::now();
    const double cpu = ThreadCpuMs(ui);
    step();
    return Figure{MsSince(t), ThreadCpuMs(ui) - cpu};
  };
  const Clock::time_point start = Clock::now();
  const double startCpu = ThreadCpuMs(ui);
  Figure ready{};
  std::vector<Figure> sorts, paints, keys;
  const int result = RunEditor([&] {
    Editor e;
    WaitUntil(
        [&] {
          e = FindEditorControls(FindTopWindow(kEditorClass));
          return e.status && e.list && e.find && ListCount(e.list) == kCount &&
                 e.Status().find("Signatures in Database") != std::string::npos;
        },
        60000);
    UpdateWindow(e.list);  // the first rows painted
    ready = {MsSince(start), ThreadCpuMs(ui) - startCpu};
    for (int column : {1, 2, 3, 0}) {
      sorts.push_back(measure([&] { ListClickHeader(e.list, column); }));
      paints.push_back(measure([&] { UpdateWindow(e.list); }));
    }
    std::string typed;
    for (char c : std::string("packer 4999 zz")) {
      typed += c;
      keys.push_back(measure([&] {
        SetEditText(e.find, typed);
        UpdateWindow(e.list);
      }));
      if (typed == "packer 4999") {
        EXPECT_GT(ListSelected(e.list), 0) << "the keystrokes reached the search";
      }
    }
    PostClose(e.window);
  });
  EXPECT_EQ(result, 1);
  CloseHandle(ui);
  std::printf("editor ready: %.0f ms wall, %.0f ms processor\n", ready.wallMs, ready.cpuMs);
  for (size_t i = 0; i < sorts.size(); ++i)
    std::printf("header click: %.1f ms wall (%.1f sorting and listing, %.1f painting), %.1f ms processor\n",
                sorts[i].wallMs + paints[i].wallMs, sorts[i].wallMs, paints[i].wallMs,
                sorts[i].cpuMs + paints[i].cpuMs);
  Figure worst{};
  for (const Figure& f : keys) worst = {std::max(worst.wallMs, f.wallMs), std::max(worst.cpuMs, f.cpuMs)};
  std::printf("Find keystroke, worst of %zu: %.2f ms wall, %.2f ms processor\n", keys.size(), worst.wallMs,
              worst.cpuMs);
}
