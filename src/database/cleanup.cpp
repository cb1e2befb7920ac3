/*
 * Runs the two clean-up scans over the global store, looking only at slots below ItemCount. The
 * duplicate scan first chains each named slot to the next later slot with the same trimmed,
 * upper-cased signature. It then walks each chain and asks the callback whether to empty the later
 * copy: remove-all stops the asking, and keep-all ends the scan. The dodgy scan empties every
 * named slot whose DodgyCode is not SoundSig. Both set RecountNeeded and NotSaved and refresh the
 * list only when at least one slot was emptied.
 */
#include "database/cleanup.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "database/rating.h"
#include "database/sigtext.h"
#include "database/store.h"
#include "database/ui_hooks.h"
#include "support/text.h"

namespace quillo {

namespace {

// A slot takes part in the scans only when its name is not blank after trimming; the index is not
// range-checked, so callers keep it below ItemCount.
bool IsNamed(int32_t slot) { return !TrimSpaces(Database[static_cast<size_t>(slot)].Name).empty(); }

// Exact equality of two signature texts, trimmed and compared as upper case.
bool SameSigText(std::string_view a, std::string_view b) { return EqualNoCase(TrimSpaces(a), TrimSpaces(b)); }

// For every named slot, the next later named slot with the same signature
// text (-1 when there is none): each chain lists one signature's copies in
// slot order.
std::vector<int32_t> ChainEqualSigs(int32_t count) {
  std::vector<int32_t> next(static_cast<size_t>(count), -1);
  std::unordered_map<std::string, int32_t> laterCopy;
  laterCopy.reserve(static_cast<size_t>(count));
  // Walking backwards keeps the map holding the nearest later copy seen so far. Example: if slots
  // 2, 5 and 9 share a text, the entry is fresh at 9; at 5, next[5] becomes 9 and the entry
  // becomes 5; at 2, next[2] becomes 5. The chain is 2, then 5, then 9.
  for (int32_t slot = count - 1; slot >= 0; --slot) {
    if (!IsNamed(slot)) continue;
    auto [it, fresh] = laterCopy.try_emplace(UpperStr(TrimSpaces(Database[static_cast<size_t>(slot)].Sig)), slot);
    if (!fresh) {
      next[static_cast<size_t>(slot)] = it->second;
      it->second = slot;
    }
  }
  return next;
}

// Any value outside the DupeClosed to DupeKeepAll range counts as closed, so a stray return from
// the asker never empties a slot.
int NormalAnswer(int answer) { return answer >= DupeClosed && answer <= DupeKeepAll ? answer : DupeClosed; }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

int32_t ScanDuplicates(DupeAsker ask) {
  const int32_t count = ItemCount;
  // The chains are built once from the store as it is now; changes made while a prompt is open are
  // caught by the IsNamed and SameSigText checks below.
  const std::vector<int32_t> next = ChainEqualSigs(count);
  int answer = DupeClosed;
  int32_t emptied = 0;
  // Every member of a chain also starts its own walk when i reaches it. With copies at 2, 5 and 9
  // the pairs (2,5), (2,9) and (5,9) are offered; once 5 is emptied, IsNamed skips it as a first
  // slot.
  for (int32_t i = 0; i < count && i < ItemCount && answer != DupeKeepAll; ++i) {
    if (!IsNamed(i)) continue;
    for (int32_t j = next[static_cast<size_t>(i)]; j != -1; j = next[static_cast<size_t>(j)]) {
      // A prompt runs its own message loop: check the slots again after each.
      if (i >= ItemCount || j >= ItemCount) break;
      if (!IsNamed(i) || !IsNamed(j)) continue;
      const TItem& first = Database[static_cast<size_t>(i)];
      const TItem& later = Database[static_cast<size_t>(j)];
      // The chain was keyed on upper-cased trimmed text and this compare ignores case, so it fails
      // only when a slot's signature changed while a prompt was open.
      if (!SameSigText(first.Sig, later.Sig)) continue;
      // After remove-all, the answer is kept and the remaining pairs are emptied without a prompt.
      if (answer != DupeRemoveAll) {
        answer = NormalAnswer(ask("Remove " + Quoted(later.Name) + " ?",
                                  "Duplicate signature found of " + Quoted(first.Name) + " !"));
      }
      if (answer == DupeKeepAll) break;
      if (answer == DupeRemoveAll || answer == DupeYes) {
        // Checked again because the store may have shrunk while the prompt just shown was open.
        if (j >= ItemCount) break;
        EmptyItem(j);
        ++emptied;
      }
    }
  }
  return emptied;
}

void RemoveDuplicates() {
  if (ItemCount == 0) return;
  Ui.ShowStatus("Scanning for Duplicate sigs ..");
  const int32_t emptied = ScanDuplicates(Ui.AskDuplicate);
  if (emptied > 0) {
    Ui.ShowStatus("Found " + Int64ToStr(emptied) + " Duplicate sigs!");
    Ui.Notify(NoticeKind::Info, "Remove Duplicates", "Removed " + Int64ToStr(emptied) + " Duplicate Sigs!");
    // Nothing is compacted here; the flags and the list refresh are applied only when a slot was
    // emptied, so a scan that finds nothing leaves the store unmarked.
    RecountNeeded = true;
    NotSaved = true;
    Ui.RefreshList();
  }
  Ui.ShowStatus("");
}

void RemoveDodgy() {
  if (ItemCount == 0) return;
  Ui.ShowStatus("Scanning for Dodgy sigs ..");
  int32_t removed = 0;
  std::string report = "Dodgy: ";
  for (int32_t i = 0; i < ItemCount; ++i) {
    if (!IsNamed(i)) continue;
    TItem& item = Database[static_cast<size_t>(i)];
    const int code = DodgyCode(item.Sig);
    if (code == SoundSig) continue;
    ++removed;
    report += '\t';
    report += item.Name;
    // The report is trimmed after each name; it never starts with a space.
    while (report.back() == ' ') report.pop_back();
    report += " (";
    // DodgyReasons is indexed by the code DodgyCode returned; sound codes were skipped above.
    report += DodgyReasons[code];
    report += ')';
    EmptyItem(i);
  }
  if (removed > 0) {
    Ui.ShowStatus("Found " + Int64ToStr(removed) + " Dodgy sigs!");
    Ui.Notify(NoticeKind::Info, "Remove Dodgy", "Removed " + Int64ToStr(removed) + " Dodgy Sigs!\r\n" + report);
    RecountNeeded = true;
    NotSaved = true;
    Ui.RefreshList();
  }
  Ui.ShowStatus("");
}

}  // namespace quillo
