// The user database reader on any bytes, in both of its modes: the editor's
// load of UserDB.TXT and the import of a dropped file. Checks that both
// modes read the same entries, that every entry is rated by the rating
// rules, that the save form of what was read reads back the same, and that
// the reading without the store gives the load's entries and header lines.
#include <cstdlib>
#include <string>
#include <vector>

#include "database/rating.h"
#include "database/sigtext.h"
#include "database/store.h"
#include "database/userdb.h"
#include "database/userdb_reader.h"
#include "database/userdb_writer.h"
#include "fuzz_support.h"

using namespace quillo;

using fuzz::Entry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshStore();
  const std::string path = fuzz::WriteScratchFile("UserDB.TXT", data, size);

  LoadDatabase("");  // load mode: UserDB.TXT in the host's folder
  const int32_t loaded = ItemCount;
  if (SigTotal != loaded) std::abort();
  LoadDatabase(path);  // import mode: appended after the loaded entries
  if (ItemCount != 2 * loaded) std::abort();
  const std::vector<Entry> first = fuzz::StoreEntries(0, loaded, false);
  if (first != fuzz::StoreEntries(loaded, ItemCount, false)) std::abort();
  for (const Entry& e : first)
    if (!e.name.empty() && e.rating != RateSig(e.name, e.sig, e.epOnly)) std::abort();

  // The save form of the loaded entries reads back as the same entries.
  ItemCount = loaded;
  Database.resize(static_cast<size_t>(loaded));
  std::string saved;
  FormatDatabase([&saved](std::string_view piece) { saved.append(piece); });
  const std::string savedPath =
      fuzz::WriteScratchFile("Saved.TXT", reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
  ClearDatabase();
  if (ReadUserDbFile(savedPath) != ReadResult::Complete) std::abort();
  std::vector<Entry> named;
  for (const Entry& e : first)
    if (!e.name.empty()) named.push_back(e);
  if (fuzz::StoreEntries(0, ItemCount, false) != named) std::abort();

  ClearDatabase();
  std::vector<int32_t> headerLines;
  ReadUserDbFile(path, &headerLines);
  size_t n = 0;
  ReadUserDbEntryLines(path, [&](std::string_view name, std::string_view sig, bool epOnly, int32_t line) {
    if (n >= first.size() || name != first[n].name || FormatSig(sig) != first[n].sig || epOnly != first[n].epOnly ||
        line != headerLines[n])
      std::abort();
    ++n;
  });
  if (n != first.size()) std::abort();
  return 0;
}
