// The header sort on any texts: each line of the input is one entry
// ("name<TAB>signature"; a first byte of '1' makes it EP-only, the last byte
// of the name picks a rating), sorted by every column. The order must be
// exactly what a stable sort with the plain comparison gives, and nothing
// may be lost or duplicated on the way.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "database/list_order.h"
#include "database/store.h"
#include "fuzz_support.h"
#include "support/text.h"

using namespace quillo;

using fuzz::Entry;

namespace {

bool Before(uint8_t column, const Entry& a, const Entry& b) {
  switch (column) {
    case 0: return CompareNoCase(a.name, b.name) < 0;
    case 1: return CompareNoCase(a.sig, b.sig) < 0;
    case 2: return a.epOnly && !b.epOnly;
    default: return a.rating > b.rating;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshStore();
  std::vector<Entry> entries;
  std::string_view rest = fuzz::AsText(data, size);
  while (!rest.empty() && entries.size() < 5000) {
    std::string_view line = fuzz::TakePart(rest, '\n');
    const bool epOnly = !line.empty() && line.front() == '1';
    const std::string_view name = fuzz::TakePart(line, '\t');
    const int32_t rating = name.empty() ? 0 : static_cast<unsigned char>(name.back()) % 7 - 1;
    entries.push_back({std::string(name), std::string(line), epOnly, rating});
  }
  for (const Entry& e : entries) {
    TItem& item = Database[static_cast<size_t>(AppendItem())];
    item.Name = e.name;
    item.Sig = e.sig;
    item.EpOnly = e.epOnly;
    item.Rating = e.rating;
  }
  // Unnamed slots are dropped by the sort's compaction, a lone one too.
  std::vector<Entry> expected;
  for (const Entry& e : entries)
    if (!e.name.empty()) expected.push_back(e);
  for (const uint8_t column : {0, 1, 2, 3, 1, 0}) {
    SortColumn = column;
    SortDatabase();
    std::stable_sort(expected.begin(), expected.end(),
                     [column](const Entry& a, const Entry& b) { return Before(column, a, b); });
    if (fuzz::StoreEntries(0, ItemCount, false) != expected) std::abort();
  }
  SortColumn = 0;
  return 0;
}
