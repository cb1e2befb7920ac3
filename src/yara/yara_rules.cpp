/*
 * Parses YARA rule text into a RuleFile. The Lexer walks a string_view, skipping spaces and
 * comments and counting lines, and hands out one token at a time. ParseRules reads the top-level
 * words, and ParseRule, helped by ParseString, fills each Rule with meta pairs, strings and
 * condition tokens; the condition stays a flat token list. The first error stops parsing and
 * writes the message, prefixed with the current line, to `error`. Tokens cannot be put back, so a
 * section word met where a string modifier was expected returns through that string's modifiers.
 */
#include "yara/yara_rules.h"

#include <algorithm>
#include <cctype>

namespace quillo::yara {

namespace {

bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// text_ is only viewed, so the text must outlive the lexer. AtEnd and Peek skip space and so move
// pos_ and line_; Skip does not, so it is right only straight after Peek.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  int line() const { return line_; }
  bool AtEnd() {
    SkipSpace();
    return pos_ >= text_.size();
  }
  char Peek() {
    SkipSpace();
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }

  // The next token: a word (with $, #, @ or ! before it), a number, a
  // quoted text (with its quotes, unescaped inside), or one or two
  // punctuation characters.
  std::string Next() {
    SkipSpace();
    if (pos_ >= text_.size()) return std::string();
    const size_t start = pos_;
    const char c = text_[pos_];
    if (c == '"') return QuotedText();
    // A sigil starts a word and '*' counts inside one, so "$a*" is one token.
    if (IsWordStart(c) || ((c == '$' || c == '#' || c == '@' || c == '!') )) {
      ++pos_;
      while (pos_ < text_.size() && (IsWordChar(text_[pos_]) || text_[pos_] == '*')) ++pos_;
      return std::string(text_.substr(start, pos_ - start));
    }
    // Numbers take word characters too, so "0x1F" and "10KB" stay whole.
    if (std::isdigit(static_cast<unsigned char>(c))) {
      while (pos_ < text_.size() && (IsWordChar(text_[pos_]))) ++pos_;
      return std::string(text_.substr(start, pos_ - start));
    }
    // Pairs are tried before single characters: "0..5" gives "0", "..", "5".
    static const char* const pairs[] = {"..", "==", "!=", "<=", ">=", "<<", ">>"};
    for (const char* p : pairs)
      if (text_.substr(pos_, 2) == p) {
        pos_ += 2;
        return p;
      }
    ++pos_;
    return std::string(1, c);
  }

  // The raw text up to `close` (the opening character already read).
  bool RawUntil(char close, std::string& out) {
    // Unlike Next, this skips no space first; when `close` is missing it returns false with pos_
    // at the end of the text.
    const size_t start = pos_;
    for (; pos_ < text_.size(); ++pos_) {
      if (text_[pos_] == '\n') ++line_;
      // In a regex a backslash skips the next character, so "\/" does not end the body.
      if (close == '/' && text_[pos_] == '\\') {
        ++pos_;
        continue;
      }
      if (text_[pos_] == close) {
        out = std::string(text_.substr(start, pos_ - start));
        ++pos_;
        if (close == '/')
          while (pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_]))) ++pos_;  // flags
        return true;
      }
    }
    return false;
  }
  // Moves past one character that Peek showed.
  void Skip() { ++pos_; }

 private:
  void SkipSpace() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos_;
      } else if (text_.substr(pos_, 2) == "//") {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else if (text_.substr(pos_, 2) == "/*") {
        const size_t end = text_.find("*/", pos_ + 2);
        // An unclosed block comment swallows the rest of the text, its newlines still counted.
        for (size_t i = pos_; i < std::min(end, text_.size()); ++i) line_ += text_[i] == '\n';
        pos_ = end == std::string_view::npos ? text_.size() : end + 2;
      } else {
        return;
      }
    }
  }

  // A quoted text with its escapes undone, returned with its quotes.
  std::string QuotedText() {
    std::string out = "\"";
    // A newline or the end of text also ends the text; the closing quote is added either way.
    for (++pos_; pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\n'; ++pos_) {
      char c = text_[pos_];
      if (c == '\\' && pos_ + 1 < text_.size()) {
        const char e = text_[++pos_];
        if (e == 'n') c = '\n';
        else if (e == 't') c = '\t';
        else if (e == 'r') c = '\r';
        else if (e == 'x' && pos_ + 2 < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_ + 1])) &&
                 std::isxdigit(static_cast<unsigned char>(text_[pos_ + 2]))) {
          // Two hex digits become one byte, as "\x41" gives 0x41; with fewer than two, the 'x' is
          // kept as a plain character.
          c = static_cast<char>(std::stoi(std::string(text_.substr(pos_ + 1, 2)), nullptr, 16));
          pos_ += 2;
        } else {
          c = e;
        }
      }
      out += c;
    }
    if (pos_ < text_.size() && text_[pos_] == '"') ++pos_;
    return out + "\"";
  }

  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
};

bool Fail(const Lexer& lex, const std::string& what, std::string& error) {
  error = "line " + std::to_string(lex.line()) + ": " + what;
  return false;
}

bool IsSection(const std::string& word) { return word == "meta" || word == "strings" || word == "condition"; }

// One string definition, its identifier already read.
bool ParseString(Lexer& lex, RuleString& s, std::string& error) {
  if (lex.Next() != "=") return Fail(lex, "'=' expected after " + s.id, error);
  const char open = lex.Peek();
  if (open == '{' || open == '/') {
    // Peek left the opening character unread; Skip takes it so that RawUntil starts inside the
    // body.
    lex.Skip();
    s.kind = open == '{' ? StringKind::Hex : StringKind::Regex;
    if (!lex.RawUntil(open == '{' ? '}' : '/', s.body)) return Fail(lex, "unterminated string " + s.id, error);
  } else if (open == '"') {
    const std::string quoted = lex.Next();
    s.kind = StringKind::Text;
    s.body = quoted.substr(1, quoted.size() - 2);
  } else {
    return Fail(lex, "a string value expected for " + s.id, error);
  }
  // Modifiers, some with arguments in parentheses.
  while (IsWordStart(lex.Peek())) {
    std::string modifier = lex.Next();
    // A section word means the string has no more modifiers; since the lexer cannot unread it, the
    // word goes back to ParseRule as the last modifier.
    if (IsSection(modifier)) {
      s.modifiers.push_back(modifier);  // put back by the caller
      return true;
    }
    // Parenthesised arguments are joined on token by token until the depth returns to 0, so
    // "xor(0x01-0xff)" stays one modifier.
    if (lex.Peek() == '(') {
      int depth = 0;
      do {
        const std::string t = lex.Next();
        if (t.empty()) return Fail(lex, "unclosed modifier", error);
        depth += t == "(" ? 1 : t == ")" ? -1 : 0;
        modifier += t;
      } while (depth > 0);
    }
    s.modifiers.push_back(modifier);
  }
  return true;
}

bool ParseRule(Lexer& lex, Rule& rule, std::string& error) {
  // Taken before the name is read, so it is the line of the rule keyword.
  rule.line = lex.line();
  rule.name = lex.Next();
  if (!IsWordStart(rule.name.empty() ? '\0' : rule.name[0])) return Fail(lex, "a rule name expected", error);
  std::string t = lex.Next();
  if (t == ":")
    while (!(t = lex.Next()).empty() && t != "{") {}  // tags
  if (t != "{") return Fail(lex, "'{' expected after rule " + rule.name, error);
  std::string section;
  for (t = lex.Next();; t = lex.Next()) {
    if (t.empty()) return Fail(lex, "rule " + rule.name + " is not closed", error);
    if (t == "}") return true;
    // A section word counts only when a colon follows, so a meta key spelled like a section still
    // reads as a key.
    if (IsSection(t) && lex.Peek() == ':') {
      lex.Next();
      section = t;
      continue;
    }
    if (section == "meta") {
      if (lex.Next() != "=") return Fail(lex, "'=' expected in the meta of rule " + rule.name, error);
      std::string value = lex.Next();
      // A negative number arrives as "-" followed by the number, joined here into "-5".
      if (value == "-") value += lex.Next();
      if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
      rule.meta.push_back({t, value});
    } else if (section == "strings") {
      if (t[0] != '$') return Fail(lex, "a string identifier expected in rule " + rule.name, error);
      RuleString s;
      s.id = t;
      if (!ParseString(lex, s, error)) return false;
      std::string section2;
      // The section word that ParseString handed back is removed from the modifiers, and the
      // section switches once its colon is read.
      if (!s.modifiers.empty() && IsSection(s.modifiers.back())) {
        section2 = s.modifiers.back();
        s.modifiers.pop_back();
      }
      rule.strings.push_back(s);
      if (!section2.empty()) {
        if (lex.Next() != ":") return Fail(lex, "':' expected after " + section2, error);
        section = section2;
      }
    } else if (section == "condition") {
      rule.condition.push_back(t);
    } else {
      return Fail(lex, "'" + t + "' outside meta, strings and condition in rule " + rule.name, error);
    }
  }
}

}  // namespace

bool ParseRules(std::string_view text, RuleFile& out, std::string& error) {
  Lexer lex(text);
  // global and private apply only to the next rule and are cleared once that rule is read.
  bool isGlobal = false, isPrivate = false;
  while (!lex.AtEnd()) {
    const std::string word = lex.Next();
    if (word == "import" || word == "include") {
      const std::string path = lex.Next();
      if (path.size() < 2 || path[0] != '"') return Fail(lex, "a quoted name expected after " + word, error);
      // Imports are checked and then dropped; includes keep their name without the quotes.
      if (word == "include") out.includes.push_back(path.substr(1, path.size() - 2));
    } else if (word == "global") {
      isGlobal = true;
    } else if (word == "private") {
      isPrivate = true;
    } else if (word == "rule") {
      Rule rule;
      rule.isGlobal = isGlobal;
      rule.isPrivate = isPrivate;
      isGlobal = isPrivate = false;
      if (!ParseRule(lex, rule, error)) return false;
      out.rules.push_back(std::move(rule));
    } else {
      return Fail(lex, "'" + word + "' where a rule, import or include should begin", error);
    }
  }
  return true;
}

}  // namespace quillo::yara
