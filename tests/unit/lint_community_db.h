// A generated database shaped like the community ones, for the lint tests:
// product families, each with a generic entry-point signature, versions
// that share its opening, builds of a version that lengthen its signature
// (covered by the shorter one of the same name), masked variants, deep
// signatures from inside the code, copies under the same name, another name
// and a respelt one, a product's generic bytes again under a version's name;
// then unrelated entries and dodgy ones. Openings are shared across
// families, so one family's signatures cover another's too.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace quillo::lintdb {

struct Entry {
  std::string name;
  std::vector<int> cells;  // a byte, or -1 for ??
  bool epOnly = true;
  std::string text;        // the signature text when not made from cells (dodgy ones)
  int line = 0;            // of its [NAME] header in the written file
};

inline std::string SigText(const Entry& e) {
  if (!e.text.empty()) return e.text;
  static const char hex[] = "0123456789ABCDEF";
  std::string text;
  for (const int c : e.cells) {
    if (!text.empty()) text += ' ';
    text += c < 0 ? std::string("??") : std::string{hex[c >> 4], hex[c & 15]};
  }
  return text;
}

class CommunityDb {
 public:
  explicit CommunityDb(uint32_t seed) : random_(seed) {}

  std::vector<Entry> Make(int families, int unrelated) {
    for (int f = 0; f < families; ++f) AddFamily(f);
    for (int u = 0; u < unrelated; ++u) AddUnrelated(u);
    return entries_;
  }

 private:
  int Pick(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }

  std::vector<int> Code(size_t length) {
    static const std::vector<std::vector<int>> openings = {
        {0x60, 0xE8, 0x00, 0x00, 0x00, 0x00, 0x5D, 0x81, 0xED},
        {0x55, 0x8B, 0xEC, 0x6A, 0xFF, 0x68},
        {0x83, 0x7C, 0x24, 0x08, 0x01, 0x75},
        {0xB8},
        {},
    };
    std::vector<int> code = openings[static_cast<size_t>(Pick(static_cast<int>(openings.size())))];
    while (code.size() < length) code.push_back(Pick(256));
    return code;
  }

  void Add(const std::string& name, std::vector<int> cells, bool epOnly) {
    entries_.push_back({name, std::move(cells), epOnly, "", 0});
  }

  static std::vector<int> Slice(const std::vector<int>& code, size_t from, size_t length) {
    return std::vector<int>(code.begin() + static_cast<std::ptrdiff_t>(from),
                            code.begin() + static_cast<std::ptrdiff_t>(from + length));
  }

  // The version's builds: the same name, each signature longer than the last.
  void AddVersion(const std::string& name, const std::vector<int>& code) {
    const int builds = 1 + Pick(3);
    for (int b = 0; b < builds; ++b) Add(name, Slice(code, 0, static_cast<size_t>(20 + 8 * b + Pick(4))), true);
    if (Pick(3) == 0) {  // a masked variant: covers the longer builds
      std::vector<int> masked = Slice(code, 0, 24);
      masked[static_cast<size_t>(18 + Pick(3))] = -1;
      masked[21] = -1;
      Add(name, masked, true);
    }
    if (Pick(3) == 0)
      Add(Pick(2) ? name : name.substr(0, name.find(" v")), Slice(code, 4, 12 + static_cast<size_t>(Pick(8))), false);
  }

  // Names that differ only in case or blanks.
  std::string Respelt(std::string name) {
    const size_t blank = name.find(' ');
    if (Pick(2) && blank != std::string::npos) return name.insert(blank, " ");
    for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return name;
  }

  void AddCopies(size_t familyStart, const std::string& product, const std::string& lastVersion) {
    for (int c = Pick(5); c > 0; --c) {
      const size_t family = entries_.size() - familyStart;
      const Entry e = entries_[familyStart + static_cast<size_t>(Pick(static_cast<int>(family)))];
      const int how = Pick(4);
      const std::string name = how == 0   ? e.name
                               : how == 1 ? Respelt(e.name)
                               : how == 2 ? product + " v9.9"
                                          : "Other " + std::to_string(Pick(50));
      Add(name, e.cells, e.epOnly);
    }
    // The product's generic bytes again under one of its version names.
    if (Pick(4) == 0) Add(lastVersion, std::vector<int>(entries_[familyStart].cells), true);
  }

  void AddFamily(int f) {
    const std::string product =
        (f % 5 ? "Prot" : "Pack") + std::to_string(f) + (f % 3 ? "" : " -> Maker" + std::to_string(f % 37));
    const std::vector<int> code = Code(72);
    const size_t start = entries_.size();
    Add(product, Slice(code, 0, static_cast<size_t>(10 + Pick(4))), true);
    std::string name;
    for (int v = 1 + Pick(4); v > 0; --v) {
      std::vector<int> version = code;
      for (size_t i = 14; i < 18; ++i) version[i] = Pick(256);
      name = product + " v" + std::to_string(v) + "." + std::to_string(Pick(10)) +
             (Pick(4) ? "" : "b" + std::to_string(Pick(5)));
      AddVersion(name, version);
    }
    AddCopies(start, product, name);
  }

  void AddUnrelated(int u) {
    const std::string name = "Tool " + std::to_string(u);
    if (u % 40 == 0) {
      entries_.push_back({name + " (short)", {}, true, u % 80 ? "55 8B EC" : "55 8B EC 6? 90 90 90 90 90", 0});
      return;
    }
    Add(name, Code(12 + static_cast<size_t>(Pick(30))), Pick(7) != 0);
  }

  std::mt19937 random_;
  std::vector<Entry> entries_;
};

// The database file for `entries`, CR LF line ends, with each entry's header
// line noted in it.
inline std::string DatabaseFile(std::vector<Entry>& entries) {
  std::string text = ";  generated community-like database\r\n";
  int line = 2;
  for (Entry& e : entries) {
    e.line = line + 1;
    text += "\r\n[" + e.name + "]\r\nsignature = " + SigText(e) + "\r\nep_only = " +
            (e.epOnly ? "true" : "false") + "\r\n";
    line += 4;
  }
  return text;
}

}  // namespace quillo::lintdb
