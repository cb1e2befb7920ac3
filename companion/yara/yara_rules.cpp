#include "yara/yara_rules.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "yara/yara_hex_token.h"

namespace quillo::yara {

namespace {

bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text), commentEnds_(text) {}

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
    if (IsWordStart(c) || ((c == '$' || c == '#' || c == '@' || c == '!') )) {
      ++pos_;
      while (pos_ < text_.size() && (IsWordChar(text_[pos_]) || text_[pos_] == '*')) ++pos_;
      return std::string(text_.substr(start, pos_ - start));
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      while (pos_ < text_.size() && (IsWordChar(text_[pos_]))) ++pos_;
      return std::string(text_.substr(start, pos_ - start));
    }
    static const char* const pairs[] = {"..", "==", "!=", "<=", ">=", "<<", ">>"};
    for (const char* p : pairs)
      if (text_.substr(pos_, 2) == p) {
        pos_ += 2;
        return p;
      }
    ++pos_;
    return std::string(1, c);
  }

  // The body of a hex string, its "{" read: up to the "}", over the
  // characters and comments a hex string may hold. At another character (or
  // a comment not closed), the body runs to a "}" later on that line with no
  // "{" before it; without one the string is not closed, and reading goes
  // on from that character. Either way, and wherever YARA's lexer would end
  // the string elsewhere, the fault is kept: YARA refuses such a string.
  bool HexBody(std::string& out) {
    const size_t start = pos_;
    const int startLine = line_;
    const size_t yaraEnd = YaraHexStringEnd(text_, start, commentEnds_);
    std::string why;
    while (pos_ < text_.size() && text_[pos_] != '}') {
      const char c = text_[pos_];
      if (IsHexStringChar(c) || text_.compare(pos_, 2, "//") == 0 ||
          (text_.compare(pos_, 2, "/*") == 0 && commentEnds_.From(pos_ + 2) != std::string_view::npos)) {
        if (!SkipComment()) ++pos_;
        line_ += c == '\n';
        continue;
      }
      if (why.empty())
        why = c == '/' && text_.compare(pos_, 2, "/*") == 0 ? "a comment not closed (no '*/')"
                                                              : std::string("'") + c + "'";
      const size_t close = text_.find('}', pos_);
      if (close == std::string_view::npos ||
          text_.substr(pos_, close - pos_).find_first_of("\n{") != std::string_view::npos) {
        // Reading goes on at the word this character is in ("condition"
        // begins with a hex digit).
        while (pos_ > start && IsWordChar(text_[pos_ - 1])) --pos_;
        break;
      }
      pos_ = close;
    }
    out = std::string(text_.substr(start, pos_ - start));
    const std::string where = "the hex string on line " + std::to_string(startLine);
    if (pos_ >= text_.size() || text_[pos_] != '}') return Fault(where + " is not closed (no '}')");
    const size_t end = pos_++;
    if (!why.empty()) return Fault(where + " holds " + why);
    if (end == start) return Fault(where + " is empty");
    if (end != yaraEnd) return Fault(where + " has a '//' comment over its '}' or a '/*'");
    return true;
  }

  // The body of a regular expression, its "/" read, up to the closing "/"
  // on the same line (its flags passed over). Without one: false, the fault
  // kept, and reading goes on at the line's end.
  bool RegexBody(std::string& out) {
    const size_t start = pos_;
    for (; pos_ < text_.size() && text_[pos_] != '\n'; ++pos_) {
      if (text_[pos_] == '\\') {
        ++pos_;
        continue;
      }
      if (text_[pos_] == '/') {
        out = std::string(text_.substr(start, pos_ - start));
        for (++pos_; pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_]));) ++pos_;
        return true;
      }
    }
    pos_ = std::min(pos_, text_.size());
    out = std::string(text_.substr(start, pos_ - start));
    return Fault("the regular expression on line " + std::to_string(line_) + " is not closed (no closing '/')");
  }

  // The first fault met since the last call (a text, string or comment not
  // closed), or empty.
  std::string TakeFault() { return std::exchange(fault_, std::string()); }
  // The line of a comment left open to the end of the text (0: none), and
  // the text it took.
  int openCommentLine() const { return openCommentLine_; }
  std::string_view openCommentText() const { return openComment_; }
  // The text not read yet.
  std::string_view Rest() const { return text_.substr(std::min(pos_, text_.size())); }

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
      } else if (!SkipComment()) {
        return;
      }
    }
  }

  // Moves past a comment at the position, if one is there. A "/*" without
  // its "*/" takes the rest of the text, which is noted.
  bool SkipComment() {
    if (text_.substr(pos_, 2) == "//") {
      while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      return true;
    }
    if (text_.substr(pos_, 2) != "/*") return false;
    const size_t end = commentEnds_.From(pos_ + 2);
    if (end == std::string_view::npos && openCommentLine_ == 0) {
      openCommentLine_ = line_;
      openComment_ = text_.substr(pos_);
    }
    for (size_t i = pos_; i < std::min(end, text_.size()); ++i) line_ += text_[i] == '\n';
    pos_ = end == std::string_view::npos ? text_.size() : end + 2;
    return true;
  }

  bool Fault(const std::string& what) {
    if (fault_.empty()) fault_ = what;
    return false;
  }

  // A quoted text with its escapes undone, returned with its quotes. YARA
  // knows \n, \t, \r, \", \\ and \x with two hex digits, and no other.
  std::string QuotedText() {
    std::string out = "\"";
    for (++pos_; pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\n'; ++pos_) {
      char c = text_[pos_];
      if (c == '\\' && pos_ + 1 < text_.size()) c = Escaped();
      out += c;
    }
    if (pos_ < text_.size() && text_[pos_] == '"') ++pos_;
    else Fault("the text on line " + std::to_string(line_) + " is not closed (no closing '\"')");
    return out + "\"";
  }

  // The character of the escape at the position's backslash; the position
  // is left on its last character.
  char Escaped() {
    const char e = text_[++pos_];
    switch (e) {
      case 'n': return '\n';
      case 't': return '\t';
      case 'r': return '\r';
      case '"':
      case '\\': return e;
      default: break;
    }
    if (e == 'x' && pos_ + 2 < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_ + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text_[pos_ + 2]))) {
      pos_ += 2;
      return static_cast<char>(std::stoi(std::string(text_.substr(pos_ - 1, 2)), nullptr, 16));
    }
    if (e == '\n') {
      --pos_;  // the line break ends the text
      return '\\';
    }
    Fault("the text on line " + std::to_string(line_) + " has an escape YARA does not know (\\" + e + ")");
    return e;
  }

  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
  std::string fault_;
  int openCommentLine_ = 0;
  std::string_view openComment_;
  CommentEnds commentEnds_;
};

bool Fail(const Lexer& lex, const std::string& what, std::string& error) {
  error = "line " + std::to_string(lex.line()) + ": " + what;
  return false;
}

bool IsSection(const std::string& word) { return word == "meta" || word == "strings" || word == "condition"; }

// A word that only begins a rule, an import or an include: met inside a
// rule, it shows that the rule before it was never closed.
bool BeginsTopLevel(const std::string& word) {
  return word == "rule" || word == "private" || word == "global" || word == "import" || word == "include";
}

// One string definition, its identifier already read. A string left open
// is no failure here: the lexer keeps its fault for the rule. A word after
// it that begins a section or a rule goes to `putBack`.
bool ParseString(Lexer& lex, RuleString& s, std::string& putBack, std::string& error) {
  if (lex.Next() != "=") return Fail(lex, "'=' expected after " + s.id, error);
  const char open = lex.Peek();
  if (open == '{' || open == '/') {
    lex.Skip();
    s.kind = open == '{' ? StringKind::Hex : StringKind::Regex;
    if (open == '{')
      lex.HexBody(s.body);
    else
      lex.RegexBody(s.body);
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
    if (IsSection(modifier) || (modifier != "private" && BeginsTopLevel(modifier))) {
      putBack = modifier;
      return true;
    }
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

// How a rule's text ended.
enum class RuleEnd { Closed, Unclosed, Failed };

// The next word of a rule's body: the one a string definition put back, or
// a new one.
std::string NextWord(Lexer& lex, std::string& putBack) {
  return putBack.empty() ? lex.Next() : std::exchange(putBack, std::string());
}

// One item of the rule's body, `word` its first word. False with `error`
// set when the text is none this reader can follow.
bool ParseItem(Lexer& lex, Rule& rule, const std::string& word, std::string& section, std::string& putBack,
               std::string& error) {
  if (section == "meta") {
    if (lex.Next() != "=") return Fail(lex, "'=' expected in the meta of rule " + rule.name, error);
    std::string value = lex.Next();
    if (value == "-") value += lex.Next();
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    rule.meta.push_back({word, value});
  } else if (section == "strings") {
    if (word[0] != '$') return Fail(lex, "a string identifier expected in rule " + rule.name, error);
    RuleString s;
    s.id = word;
    if (!ParseString(lex, s, putBack, error)) return false;
    rule.strings.push_back(std::move(s));
  } else if (section == "condition") {
    rule.condition.push_back(word);
  } else {
    return Fail(lex, "'" + word + "' outside meta, strings and condition in rule " + rule.name, error);
  }
  return true;
}

// A rule, its keyword read. A rule not closed before the end of the text or
// before the next rule begins keeps why in its fault; that next rule's first
// word goes to `next`.
RuleEnd ParseRule(Lexer& lex, Rule& rule, std::string& next, std::string& error) {
  rule.line = lex.line();
  rule.name = lex.Next();
  if (!IsWordStart(rule.name.empty() ? '\0' : rule.name[0])) {
    Fail(lex, "a rule name expected", error);
    return RuleEnd::Failed;
  }
  std::string t = lex.Next();
  if (t == ":")
    while (!(t = lex.Next()).empty() && t != "{") {}  // tags
  if (t != "{") {
    Fail(lex, "'{' expected after rule " + rule.name, error);
    return RuleEnd::Failed;
  }
  std::string section, putBack;
  for (t = NextWord(lex, putBack);; t = NextWord(lex, putBack)) {
    if (t.empty()) {
      rule.fault = "not closed: no '}' before the end of the file";
      return RuleEnd::Unclosed;
    }
    if (BeginsTopLevel(t)) {
      rule.fault = "not closed: no '}' before '" + t + "' on line " + std::to_string(lex.line());
      next = t;
      return RuleEnd::Unclosed;
    }
    if (t == "}") return RuleEnd::Closed;
    if (IsSection(t) && lex.Peek() == ':') {
      lex.Next();
      section = t;
    } else if (!ParseItem(lex, rule, t, section, putBack, error)) {
      return RuleEnd::Failed;
    }
  }
}

// The names of the rules in text that is not read (a comment left open, or
// what follows the place where reading stopped), as rules with `fault`:
// so no rule goes unnamed.
void NameRulesIn(std::string_view text, int firstLine, const std::string& fault, RuleFile& out) {
  int line = firstLine;
  for (size_t i = 0; i < text.size(); ++i) {
    line += text[i] == '\n';
    if (text.compare(i, 4, "rule") != 0 || (i > 0 && IsWordChar(text[i - 1])) ||
        (i + 4 < text.size() && IsWordChar(text[i + 4])))
      continue;
    size_t at = text.find_first_not_of(" \t\r\n", i + 4);
    if (at == std::string_view::npos || !IsWordStart(text[at])) continue;
    const size_t nameEnd = std::find_if_not(text.begin() + at, text.end(), IsWordChar) - text.begin();
    const size_t after = text.find_first_not_of(" \t\r\n", nameEnd);
    if (after == std::string_view::npos || (text[after] != '{' && text[after] != ':')) continue;
    Rule rule;
    rule.name = std::string(text.substr(at, nameEnd - at));
    rule.line = line;
    rule.fault = fault;
    out.rules.push_back(std::move(rule));
  }
}

// Reads the top level; false with `error` set where it cannot follow the
// text, which is the place reading stops.
bool ParseTopLevel(Lexer& lex, RuleFile& out, std::string& error) {
  bool isGlobal = false, isPrivate = false;
  std::string pending;  // the word that ended a rule left open
  while (!pending.empty() || !lex.AtEnd()) {
    const std::string word = pending.empty() ? lex.Next() : std::exchange(pending, std::string());
    if (word == "import" || word == "include") {
      const std::string path = lex.Next();
      if (path.size() < 2 || path[0] != '"') return Fail(lex, "a quoted name expected after " + word, error);
      // YARA refuses the file: a name left open or with an unknown escape.
      if (!lex.TakeFault().empty()) return Fail(lex, "the name after " + word + " is not a text YARA reads", error);
      if (word == "include") out.includes.push_back(path.substr(1, path.size() - 2));
    } else if (word == "global" || word == "private") {
      (word == "global" ? isGlobal : isPrivate) = true;
    } else if (word == "rule") {
      Rule rule;
      rule.isGlobal = std::exchange(isGlobal, false);
      rule.isPrivate = std::exchange(isPrivate, false);
      lex.TakeFault();  // one met outside any rule is not this rule's
      if (ParseRule(lex, rule, pending, error) == RuleEnd::Failed) return false;
      const std::string lexFault = lex.TakeFault();
      if (!lexFault.empty()) rule.fault = lexFault + (rule.fault.empty() ? "" : "; " + rule.fault);
      out.rules.push_back(std::move(rule));
    } else {
      return Fail(lex, "'" + word + "' where a rule, import or include should begin", error);
    }
  }
  return true;
}

}  // namespace

bool ParseRules(std::string_view text, RuleFile& out, std::string& error) {
  Lexer lex(text);
  bool read = ParseTopLevel(lex, out, error);
  if (!read) NameRulesIn(lex.Rest(), lex.line(), "not read: reading stopped before it (" + error + ")", out);
  if (const int line = lex.openCommentLine(); line > 0) {
    const std::string where = "line " + std::to_string(line);
    NameRulesIn(lex.openCommentText(), line, "not read: inside the comment not closed on " + where, out);
    if (read) error = where + ": a comment is not closed (no '*/'): the rest of the file is that comment";
    read = false;
  }
  return read;
}

}  // namespace quillo::yara
