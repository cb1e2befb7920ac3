#include "yara/yara_export.h"

#include <algorithm>
#include <set>

#include "database/sig_bytes.h"

namespace quillo::yara {

namespace {

// Words of the rule language that cannot name a rule.
const std::set<std::string>& Keywords() {
  static const std::set<std::string> words = {
      "all", "and", "any", "ascii", "at", "base64", "base64wide", "condition", "contains", "defined",
      "endswith", "entrypoint", "false", "filesize", "for", "fullword", "global", "icontains", "iendswith",
      "iequals", "import", "in", "include", "int16", "int16be", "int32", "int32be", "int8", "int8be",
      "istartswith", "matches", "meta", "nocase", "none", "not", "of", "or", "private", "rule", "startswith",
      "strings", "them", "true", "uint16", "uint16be", "uint32", "uint32be", "uint8", "uint8be", "wide", "xor"};
  return words;
}

constexpr size_t MaxIdentifier = 120;  // YARA allows 128; room for a number

bool IsWordChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

std::string HexText(const SigBytes& p, size_t from) {
  static const char hex[] = "0123456789ABCDEF";
  std::string text;
  for (size_t i = from; i < p.size(); ++i) {
    if (i > from) text += ' ';
    if (!p.IsFixed(i)) {
      text += "??";
    } else {
      text += hex[p.values[i] >> 4];
      text += hex[p.values[i] & 15];
    }
  }
  return text;
}

}  // namespace

std::string RuleIdentifier(const std::string& name, std::unordered_set<std::string>& taken) {
  std::string id;
  // Non-word characters become '_', and a run of them becomes one. Trailing ones go; an identifier
  // left empty or starting with a digit gets "sig_" in front, and a keyword gets "_sig" after.
  // E.g. "2 in 1!" gives "2_in_1_", then "2_in_1", then "sig_2_in_1".
  for (char c : name) {
    const char k = IsWordChar(c) ? c : '_';
    if (k == '_' && !id.empty() && id.back() == '_') continue;
    id += k;
  }
  while (!id.empty() && id.back() == '_') id.pop_back();
  if (id.empty() || (id[0] >= '0' && id[0] <= '9')) id = "sig_" + id;
  if (id.size() > MaxIdentifier) id.resize(MaxIdentifier);
  if (Keywords().count(id)) id += "_sig";
  std::string unique = id;
  // A taken identifier gets _2, _3, and so on after its base until one is free; the result is
  // added to `taken`.
  for (int n = 2; taken.count(unique); ++n) unique = id + "_" + std::to_string(n);
  taken.insert(unique);
  return unique;
}

std::string YaraQuoted(const std::string& text) {
  static const char hex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    // Quotes and backslashes are escaped, and control, DEL and non-ASCII bytes are written as \x
    // and two hex digits. Each byte of a UTF-8 name thus becomes its own escape, and a tab becomes
    // \x09.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || b >= 0x7F) {
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

ExportResult ExportRules(const std::vector<ExportSig>& sigs, const std::string& source) {
  ExportResult result;
  std::string body;
  bool needsPe = false;
  std::unordered_set<std::string> taken;
  for (const ExportSig& s : sigs) {
    SigBytes p;
    const SigFault fault = ReadSigBytes(KeptSigText(s.sig), p);
    if (fault != SigFault::None) {
      result.losses.push_back({s.name, std::string("no rule: ") + SigFaultText(fault) + " (it matches nothing)"});
      continue;
    }
    const size_t lead = p.LeadingMasks();
    const bool masked = std::count(p.masks.begin() + static_cast<ptrdiff_t>(lead), p.masks.end(), 0) > 0;
    if (masked && p.size() - lead > MaxMaskedHexBytes) {
      result.losses.push_back({s.name, "no rule: " + std::to_string(p.size() - lead) +
                                           " bytes with ?? among them; YARA matches no such hex string longer than " +
                                           std::to_string(MaxMaskedHexBytes) + " bytes"});
      continue;
    }
    // The cut leading bytes agree with anything, so the rule asks only that they fit. With 2 cut
    // bytes, an ep_only string must sit at pe.entry_point + 2, and any other string anywhere from
    // offset 2, which keeps every signature byte inside the file.
    std::string condition = s.epOnly ? "$sig at pe.entry_point" : "$sig";
    if (lead > 0) condition = s.epOnly ? condition + " + " + std::to_string(lead)
                                       : "$sig in (" + std::to_string(lead) + "..filesize)";
    needsPe = needsPe || s.epOnly;
    result.shifted += lead > 0;
    ++result.rules;
    body += "\nrule " + RuleIdentifier(s.name, taken) + "\n{\n  meta:\n    name = " + YaraQuoted(s.name) +
            "\n  strings:\n    $sig = { " + HexText(p, lead) + " }\n  condition:\n    " + condition + "\n}\n";
  }
  std::string shownSource = source;
  // Control characters become spaces so the source stays on its one comment line; a newline would
  // end the comment and leave the rest to be read as rules.
  for (char& c : shownSource)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  result.text = "// YARA rules exported by quillo from " + shownSource + ": " + std::to_string(result.rules) + " rules\n";
  if (needsPe)
    result.text +=
        "// pe.entry_point rounds the raw-data pointer of the entry point's section down to a\n"
        "// multiple of FileAlignment, at most 0x200 (0x401 becomes 0x400); the host takes it as\n"
        "// it is, so on a file whose pointer is not so aligned an entry-point rule misses.\n"
        "import \"pe\"\n";
  result.text += body;
  return result;
}

}  // namespace quillo::yara
