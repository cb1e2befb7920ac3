// The duplicate scan done the plain way: every named slot compared with
// every later one. The unit tests check that the bucketed scan asks the same
// questions in the same order; the benchmark times it as the baseline.
#pragma once

#include <string>
#include <vector>

#include "database/cleanup.h"
#include "database/sigtext.h"
#include "database/store.h"
#include "database/ui_hooks.h"
#include "support/text.h"

namespace quillo::dbtest {

inline int32_t PairwiseDuplicateScan(DupeAsker ask) {
  const int32_t count = ItemCount;
  auto slot = [](int32_t i) -> TItem& { return Database[static_cast<size_t>(i)]; };
  // The compared texts are made once, so that the baseline pays only for
  // the comparisons themselves.
  std::vector<std::string> keys;
  keys.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) keys.push_back(UpperStr(TrimSpaces(slot(i).Sig)));
  int answer = DupeClosed;
  int32_t emptied = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (TrimSpaces(slot(i).Name).empty()) continue;
    for (int32_t j = i + 1; j < count; ++j) {
      if (answer == DupeKeepAll) return emptied;
      if (TrimSpaces(slot(j).Name).empty() || keys[static_cast<size_t>(j)] != keys[static_cast<size_t>(i)]) continue;
      if (answer != DupeRemoveAll) {
        answer = ask("Remove \"" + slot(j).Name + "\" ?", "Duplicate signature found of \"" + slot(i).Name + "\" !");
        if (answer < DupeClosed || answer > DupeKeepAll) answer = DupeClosed;
      }
      if (answer == DupeRemoveAll || answer == DupeYes) {
        EmptyItem(j);
        ++emptied;
      }
    }
  }
  return emptied;
}

}  // namespace quillo::dbtest
