// Realistic signature stores and database files for the benchmarks: 8 to 300
// bytes per signature, many sharing the usual entry-point openings, some
// masks, some dodgy, comments and CR LF line ends.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "database/store.h"

namespace quillo::benchdata {

inline std::string RandomSig(std::mt19937& random) {
  static const char* const openings[] = {"55 8B EC", "60 E8 00 00 00 00", "53 56 57", "E8 ?? ?? ?? ?? E9", "B8"};
  static const char hex[] = "0123456789ABCDEF";
  const int bytes = 8 + static_cast<int>(random() % 293);
  std::string sig = openings[random() % 5];
  int have = static_cast<int>((sig.size() + 1) / 3);
  const bool dodgy = random() % 25 == 0;
  for (; have < bytes; ++have) {
    sig += ' ';
    if (random() % 12 == 0) {
      sig += "??";
    } else {
      sig += hex[random() % 16];
      sig += hex[random() % 16];
    }
  }
  if (dodgy) sig += random() % 2 ? " 7" : " 5?";
  while (sig.size() >= 2 && sig.compare(sig.size() - 2, 2, "??") == 0) sig.replace(sig.size() - 2, 2, "90");
  return sig;
}

// `count` signatures of which `duplicates` repeat an earlier one's text
// (under another name), the copies spread over the store.
inline void FillStore(int32_t count, int32_t duplicates, uint32_t seed = 7) {
  std::mt19937 random(seed);
  ResetStore();
  std::vector<int32_t> copies;
  for (int32_t k = 0; k < duplicates; ++k) copies.push_back(1 + static_cast<int32_t>(random() % (count - 1)));
  std::vector<bool> isCopy(static_cast<size_t>(count), false);
  for (int32_t at : copies) isCopy[static_cast<size_t>(at)] = true;
  for (int32_t i = 0; i < count; ++i) {
    TItem& item = Database[static_cast<size_t>(AppendItem())];
    item.Name = "Packer " + std::to_string(i) + " v1." + std::to_string(i % 10);
    item.Sig = isCopy[static_cast<size_t>(i)] ? Database[random() % static_cast<size_t>(i)].Sig : RandomSig(random);
    item.EpOnly = random() % 3 == 0;
  }
}

// The text of a user database file with `count` entries, written the way
// people write them: comments, lower-case hexadecimal now and then, CR LF.
inline std::string DatabaseText(int32_t count, uint32_t seed = 11) {
  std::mt19937 random(seed);
  std::string text = ";  a user database\r\n\r\n";
  for (int32_t i = 0; i < count; ++i) {
    if (i % 50 == 0) text += "; ---- group " + std::to_string(i / 50) + " ----\r\n";
    std::string sig = RandomSig(random);
    if (random() % 4 == 0)
      for (char& c : sig) c = static_cast<char>(c >= 'A' && c <= 'F' ? c + 0x20 : c);
    text += "[Packer " + std::to_string(i) + " v1." + std::to_string(i % 10) + "]\r\n";
    text += (random() % 5 ? "signature = " : "Signature=") + sig + "\r\n";
    text += random() % 2 ? "ep_only = true\r\n\r\n" : "ep_only = false\r\n\r\n";
  }
  return text;
}

}  // namespace quillo::benchdata

namespace quillo::benchdata {

// A signature like those of real user databases: x86 code as packers and
// compilers start it, addresses and offsets masked ("68 ?? ?? ?? ??"),
// now and then a run of plain bytes; 10 to 60 bytes.
inline std::string CodeLikeSig(std::mt19937& random) {
  static const char* const pieces[] = {
      "55", "8B EC", "83 EC ??", "6A FF", "68 ?? ?? ?? ??", "64 A1 00 00 00 00", "50", "64 89 25 00 00 00 00",
      "E8 ?? ?? ?? ??", "E9 ?? ?? ?? ??", "53", "56", "57", "33 C0", "8B 45 ??", "89 45 ??", "FF 15 ?? ?? ?? ??",
      "B8 ?? ?? ?? ??", "60", "E8 00 00 00 00", "5D", "81 ED ?? ?? ?? ??", "C3", "8D 85 ?? ?? ?? ??", "74 ??",
      "75 ??", "EB ??", "0F 84 ?? ?? ?? ??", "85 C0", "5F", "5E", "5B", "C9", "48 83 EC ??", "48 89 5C 24 ??",
      "4C 8B C1", "41 B8 ?? ?? ?? ??", "87 DD", "BE ?? ?? ?? ??", "AD", "8B 1E", "83 EE FC", "11 DB", "72 ??",
      "B9 ?? ?? ?? ??", "F3 A5", "FC", "9C", "61", "9D"};
  static const char hex[] = "0123456789ABCDEF";
  const int bytes = 10 + static_cast<int>(random() % 51);
  std::string sig;
  int have = 0;
  while (have < bytes) {
    std::string piece;
    if (random() % 4 == 0) {  // a few plain bytes: a packer's own constants
      const int n = 2 + static_cast<int>(random() % 5);
      for (int k = 0; k < n; ++k) {
        if (k) piece += ' ';
        piece += hex[random() % 16];
        piece += hex[random() % 16];
      }
    } else {
      piece = pieces[random() % (sizeof pieces / sizeof pieces[0])];
    }
    if (have == 0 && piece.compare(0, 2, "??") == 0) continue;
    sig += (sig.empty() ? "" : " ") + piece;
    have = static_cast<int>((sig.size() + 1) / 3);
  }
  sig.resize(static_cast<size_t>(bytes) * 3 - 1);
  while (sig.size() >= 2 && sig.compare(sig.size() - 2, 2, "??") == 0) sig.resize(sig.size() >= 3 ? sig.size() - 3 : 0);
  return sig;
}

struct ScanEntry {
  std::string name, sig;
  bool epOnly = true;
};

// The entries of a database like real ones: most signatures ep_only, about
// one in seven anywhere, one in 100 malformed, one in 30 with a leading "??".
inline std::vector<ScanEntry> ScanDatabaseEntries(int32_t count, uint32_t seed = 23) {
  std::mt19937 random(seed);
  std::vector<ScanEntry> entries;
  for (int32_t i = 0; i < count; ++i) {
    std::string sig = CodeLikeSig(random);
    if (random() % 30 == 0) sig = "?? " + sig;
    if (random() % 100 == 0) sig += " 5";
    const bool epOnly = random() % 7 != 0;
    entries.push_back({"Packer " + std::to_string(i) + " v" + std::to_string(i % 7) + "." + std::to_string(i % 10),
                       sig, epOnly});
  }
  return entries;
}

// The database file of `entries`, with CR LF line ends.
inline std::string ScanDatabaseFile(const std::vector<ScanEntry>& entries) {
  std::string text = ";  a user database for scanning\r\n";
  for (const ScanEntry& e : entries)
    text += "\r\n[" + e.name + "]\r\nsignature = " + e.sig + "\r\nep_only = " + (e.epOnly ? "true" : "false") + "\r\n";
  return text;
}

inline std::string ScanDatabaseText(int32_t count, uint32_t seed = 23) {
  return ScanDatabaseFile(ScanDatabaseEntries(count, seed));
}

}  // namespace quillo::benchdata
