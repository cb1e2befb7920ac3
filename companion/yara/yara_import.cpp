/*
 * Turns parsed YARA rules into database signatures. ImportRules hands each rule to RuleToSig,
 * whose checks run in order: the rule's recorded fault, global, exactly one hex string, no
 * modifier except "private", a body that HexBodyToSig can turn into byte pairs, and a condition
 * that ReadCondition maps. The name then comes from the meta value "name" or the rule's name, and
 * the leading masks the condition implies go before the body. A rule that fails any step lands in
 * `refused` with the first reason, and one that passes with edits lands in `changed` as well as in
 * `sigs`.
 */
#include "yara/yara_import.h"

#include <cctype>
#include <optional>

#include "database/sigtext.h"
#include "support/text.h"

namespace quillo::yara {

namespace {

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// A count written in decimal or 0x hexadecimal, within MaxImportedMasks.
std::optional<size_t> Count(const std::string& text) {
  // The leading digit rules out signs and blanks. The bound keeps a jump or an offset from making
  // more than MaxImportedMasks masks.
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return std::nullopt;
  const int64_t n = StrToInt64Or(text, -1);
  if (n < 0 || static_cast<uint64_t>(n) > MaxImportedMasks) return std::nullopt;
  return static_cast<size_t>(n);
}

std::string Masks(size_t n) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text += i ? " ??" : "??";
  return text;
}

// The hex string's body as signature text, or the construct that has none.
bool HexBodyToSig(const std::string& body, std::string& sig, std::string& why) {
  std::string text;
  auto add = [&text](const std::string& piece) {
    if (!text.empty()) text += ' ';
    text += piece;
  };
  for (size_t i = 0; i < body.size();) {
    const char c = body[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (body.compare(i, 2, "//") == 0) {
      while (i < body.size() && body[i] != '\n') ++i;
    } else if (body.compare(i, 2, "/*") == 0) {
      const size_t end = body.find("*/", i + 2);
      i = end == std::string::npos ? body.size() : end + 2;
    } else if ((IsHex(c) || c == '?') && i + 1 < body.size() && (IsHex(body[i + 1]) || body[i + 1] == '?')) {
      const std::string pair = UpperStr(body.substr(i, 2));
      if (pair.find('?') != std::string::npos && pair != "??") {
        why = "a half-masked byte " + pair;
        return false;
      }
      add(pair);
      i += 2;
    } else if (c == '[') {
      const size_t end = body.find(']', i);
      if (end == std::string::npos) {
        why = "an unclosed jump";
        return false;
      }
      const std::string jump = body.substr(i + 1, end - i - 1);
      const size_t dash = jump.find('-');
      // With no dash, substr(0, npos) takes the whole jump, so lo and hi are equal. "[4]" and
      // "[4-4]" give four masks, "[2-4]" is refused, and "[]" fails Count.
      const std::string lo = TrimChar(jump.substr(0, dash));
      const std::string hi = dash == std::string::npos ? lo : TrimChar(jump.substr(dash + 1));
      const auto n = Count(lo);
      if (lo != hi || !n) {
        why = "a jump [" + jump + "]" + (lo != hi ? " of varying length" : " that is no count up to " + std::to_string(MaxImportedMasks));
        return false;
      }
      // "[0]" adds nothing, which joins its neighbours directly.
      if (*n > 0) add(Masks(*n));
      i = end + 1;
    } else if (c == '(' || c == '|' || c == ')') {
      why = "alternatives ( | )";
      return false;
    } else if (c == '~') {
      why = "a negated byte ~" + body.substr(i + 1, 2);
      return false;
    } else {
      why = std::string("'") + c + "' in the hex string";
      return false;
    }
  }
  sig = text;
  return true;
}

std::string Joined(const std::vector<std::string>& tokens) {
  std::string text;
  // No space goes before or after ".", so the tokens "pe", ".", "entry_point" read back as
  // pe.entry_point in refusal messages.
  for (const std::string& t : tokens) text += (text.empty() || t == "." || text.back() == '.' ? "" : " ") + t;
  return text;
}

// How the condition places the string: at the entry point or anywhere,
// after `lead` masked bytes. False when it is none of the mapped forms.
bool ReadCondition(const std::vector<std::string>& c, const std::string& id, bool& epOnly, size_t& lead) {
  lead = 0;
  if (c.empty() || c[0] != id) return false;
  if (c.size() == 1) {
    epOnly = false;
    return true;
  }
  // Tokens for "$s in (4..filesize)": the id, "in", "(", the count, "..", "filesize", ")".
  if (c.size() == 7 && c[1] == "in" && c[2] == "(" && c[4] == ".." && c[5] == "filesize" && c[6] == ")") {
    const auto n = Count(c[3]);
    if (!n) return false;
    epOnly = false;
    lead = *n;
    return true;
  }
  if (c.size() < 5 || c[1] != "at" || c[2] != "pe" || c[3] != "." || c[4] != "entry_point") return false;
  epOnly = true;
  if (c.size() == 5) return true;
  if (c.size() != 7 || c[5] != "+") return false;
  const auto n = Count(c[6]);
  if (!n) return false;
  lead = *n;
  return true;
}

std::string NameOf(const Rule& rule) {
  for (const auto& [key, value] : rule.meta)
    if (key == "name" && !TrimChar(value).empty()) return value;
  return rule.name;
}

// Why a database cannot hold the name, or empty: its reader ends a line at
// LF (and drops CR), ends the text at 0x1A, and its writer's lines are text.
std::string NameProblem(const std::string& name) {
  if (name.find('\0') != std::string::npos) return "a NUL byte in its name";
  if (name.find('\x1A') != std::string::npos) return "a 0x1A byte in its name (it ends a database's text)";
  if (name.find_first_of("\r\n") != std::string::npos) return "a line break in its name";
  return std::string();
}

void AddChange(std::string& change, const std::string& what) { change += (change.empty() ? "" : "; ") + what; }

// The signature of one rule, or why it has none.
bool RuleToSig(const Rule& rule, ImportedSig& out, std::string& why, std::string& change) {
  if (!rule.fault.empty()) {
    why = rule.fault;
    return false;
  }
  if (rule.isGlobal) {
    why = "a global rule";
    return false;
  }
  if (rule.strings.size() != 1) {
    why = rule.strings.empty() ? "no strings" : std::to_string(rule.strings.size()) + " strings";
    return false;
  }
  const RuleString& s = rule.strings[0];
  if (s.kind != StringKind::Hex) {
    why = s.kind == StringKind::Text ? "a text string" : "a regular expression";
    return false;
  }
  for (const std::string& m : s.modifiers)
    if (m != "private") {
      why = "the string modifier " + m;
      return false;
    }
  std::string body;
  if (!HexBodyToSig(s.body, body, why)) return false;
  size_t lead = 0;
  if (!ReadCondition(rule.condition, s.id, out.epOnly, lead)) {
    why = "the condition '" + Joined(rule.condition) + "'";
    return false;
  }
  out.name = NameOf(rule);
  why = NameProblem(out.name);
  if (!why.empty()) return false;
  // The database reads a header's name without the spaces around it.
  if (const std::string trimmed = TrimChar(out.name, ' '); trimmed != out.name) {
    // A name made only of spaces becomes empty here.
    out.name = trimmed;
    AddChange(change, "spaces around its name dropped (a database does not keep them)");
  }
  const std::string raw = lead > 0 ? Masks(lead) + " " + body : body;
  out.sig = FormatSig(raw);
  if (out.sig.empty()) {
    why = "no fixed byte";
    return false;
  }
  // Any shortening by FormatSig is reported as dropped trailing masks.
  if (out.sig.size() < raw.size()) AddChange(change, "trailing ?? dropped (no database signature ends in ?? bytes)");
  return true;
}

}  // namespace

ImportResult ImportRules(const RuleFile& file) {
  ImportResult result;
  for (const Rule& rule : file.rules) {
    ImportedSig sig;
    std::string why, change;
    if (!RuleToSig(rule, sig, why, change)) {
      // Refusals and changes are keyed by the rule's own name, even when the signature takes its
      // meta name.
      result.refused.push_back({rule.name, why});
      continue;
    }
    if (!change.empty()) result.changed.push_back({rule.name, change});
    result.sigs.push_back(std::move(sig));
  }
  return result;
}

}  // namespace quillo::yara
