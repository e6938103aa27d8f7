/*
 * Turns script text into one flat token list for the parser. Run reads the script through
 * ReadFile, which sends "#" lines to Directive and other active lines to LexLine, or to
 * HeaderDeclaration inside a header. Directive calls ReadFile again for an include, so tokens of
 * included scripts land in place. LexLine passes names to Expand, which lexes the macro's body
 * with LexLine in turn. Macros, open conditions and the block comment state are members, so they
 * carry over from line to line and from file to file.
 */
#include "tools/rc/lexer.h"

#include "platform/kernel/text.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

namespace zrc {
namespace {

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsHeader(const std::string& path) {
  return EndsWith(path, ".h") || EndsWith(path, ".hpp") || EndsWith(path, ".hh");
}

std::string Trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t\r");
  std::size_t b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// One escape after a backslash at s[i]; appends its bytes, advances i.
void Escape(const std::string& s, std::size_t& i, std::string& bytes) {
  // The caller has checked that a character follows the backslash, so this read is in range.
  char c = s[i++];
  switch (c) {
    case 'n': bytes += '\n'; return;
    case 't': bytes += '\t'; return;
    case 'r': bytes += '\r'; return;
    case 'a': bytes += '\a'; return;
    case 'x': {
      unsigned v = 0;
      for (int k = 0; k < 2 && i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])); ++k, ++i) {
        // Setting bit 0x20 folds A-F to lower case: for 'F' that gives 'f' - 'a' + 10 = 15. At
        // most two digits are taken, so \x41 is 65.
        v = v * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0' : (s[i] | 0x20) - 'a' + 10);
      }
      bytes += static_cast<char>(v);
      return;
    }
    default:
      if (c >= '0' && c <= '7') {
        unsigned v = static_cast<unsigned>(c - '0');
        // Up to two more octal digits follow the first: \101 gives 1, then 8, then 65. A digit 8
        // or 9 ends the escape and stays in the text.
        for (int k = 0; k < 2 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++k) v = v * 8 + (s[i++] - '0');
        bytes += static_cast<char>(v);
        return;
      }
      bytes += c;  // \\ \" \' and any other character stand for themselves
  }
}

}  // namespace

void Lexer::Predefine(const std::string& name, std::uint32_t value) {
  macros_[name] = Macro{std::to_string(value), "<built-in>", 0};
}

std::string Lexer::Resolve(const std::string& name, const std::string& from) const {
  if (!name.empty() && name[0] == '/') return IsFile(name) ? name : std::string();
  // The folder of the naming file comes first, so a file next to the script wins over one of the
  // same name in an include folder. The first hit is returned.
  std::vector<std::string> folders{FolderOf(from)};
  folders.insert(folders.end(), includeDirs_.begin(), includeDirs_.end());
  folders.push_back(".");
  for (const std::string& folder : folders) {
    std::string path = folder;
    path.append("/").append(name);
    if (IsFile(path)) return path;
  }
  return std::string();
}

bool Lexer::Fail(const std::string& file, int line, const std::string& message) {
  error_ = file + ":" + std::to_string(line) + ": " + message;
  return false;
}

bool Lexer::Run(const std::string& script, std::vector<Token>* tokens) {
  if (!ReadFile(script, false, tokens)) return false;
  if (!conditions_.empty()) return Fail(script, 0, "#if without #endif");
  // The parser stops at this End token and its lookahead is clamped to the last token, so the list
  // must finish with one, even for an empty script.
  Token end;
  end.file = script;
  tokens->push_back(end);
  return true;
}

// Enclosing conditions count too: inside a skipped #if, an inner #else may become active without
// bringing its lines back.
bool Lexer::Active() const {
  for (const Condition& c : conditions_) {
    if (!c.active) return false;
  }
  return true;
}

bool Lexer::ReadFile(const std::string& path, bool header, std::vector<Token>* out) {
  std::ifstream in(path);
  if (!in) return Fail(path, 0, "cannot read the file");
  if (including_.count(path)) return true;  // already being read: nothing more to learn
  including_.insert(path);
  files_.push_back(path);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Joined lines are reported under the number of the first one, where the statement began.
    int first = number;
    while (!line.empty() && line.back() == '\\' && !inComment_) {  // continued line
      std::string next;
      if (!std::getline(in, next)) break;
      ++number;
      line.pop_back();
      line += next;
    }
    std::string trimmed = Trim(line);
    // Directives are recognised before the Active test, because #else and #endif have to be seen
    // in skipped text as well.
    if (!inComment_ && !trimmed.empty() && trimmed[0] == '#') {
      if (!Directive(trimmed.substr(1), path, first, header, out)) return false;
      continue;
    }
    if (!Active()) continue;
    if (header) {
      HeaderDeclaration(trimmed, path, first);
    } else if (!LexLine(line, path, first, out)) {
      return false;
    }
  }
  // Taking the path out again means that just cycles are cut: a later #include of the same file
  // reads it once more and lists it in files_ again.
  including_.erase(path);
  return true;
}

bool Lexer::Directive(const std::string& text, const std::string& file, int line, bool header,
                      std::vector<Token>* out) {
  std::string body = Trim(text);
  std::size_t cut = 0;
  while (cut < body.size() && IsNameChar(body[cut])) ++cut;
  std::string word = body.substr(0, cut);
  std::string rest = Trim(body.substr(cut));
  // Conditionals are handled ahead of the Active test below. If a nested #if in skipped text were
  // ignored, its #endif would close the outer condition instead.
  if (word == "if" || word == "ifdef" || word == "ifndef" || word == "else" || word == "endif" ||
      word == "elif") {
    return Conditional(word, rest, file, line);
  }
  if (!Active() || word == "pragma" || word == "error" || word.empty()) return true;
  if (word == "include") {
    if (rest.size() < 2 || (rest[0] != '"' && rest[0] != '<')) return Fail(file, line, "#include needs a file");
    if (rest[0] == '<') return true;  // system headers say nothing to a script
    std::string name = rest.substr(1, rest.find('"', 1) - 1);
    std::string found = Resolve(name, file);
    if (found.empty()) return Fail(file, line, "cannot find \"" + name + "\"");
    // Header mode is inherited: whatever a header includes is read for its constants alone,
    // whatever its extension, and adds no tokens.
    return ReadFile(found, header || IsHeader(found), out);
  }
  if (word == "define") {
    std::size_t n = 0;
    while (n < rest.size() && IsNameChar(rest[n])) ++n;
    if (n == 0) return Fail(file, line, "#define needs a name");
    if (n < rest.size() && rest[n] == '(') return true;  // function-like: not for scripts
    // The body is kept as text and lexed at each use, so it may name macros defined later, and a
    // trailing comment drops out then. A second definition replaces the first, including a
    // predefined one.
    macros_[rest.substr(0, n)] = Macro{Trim(rest.substr(n)), file, line};
    return true;
  }
  if (word == "undef") {
    macros_.erase(rest);
    return true;
  }
  return header ? true : Fail(file, line, "unknown directive #" + word);
}

bool Lexer::Conditional(const std::string& word, const std::string& rest, const std::string& file, int line) {
  if (word == "else" || word == "endif" || word == "elif") {
    if (conditions_.empty()) return Fail(file, line, "#" + word + " without #if");
    if (word == "endif") {
      conditions_.pop_back();
    } else if (word == "else") {
      Condition& c = conditions_.back();
      // After #if 0 the entry is {false, false}, so #else turns it on. After #if 1 it is {true,
      // true}, so #else turns it off.
      c.active = !c.taken;
      c.taken = true;
    } else {
      return Fail(file, line, "#elif is not supported");
    }
    return true;
  }
  bool value;
  if (word == "ifdef" || word == "ifndef") {
    value = macros_.count(rest) != 0;
    if (word == "ifndef") value = !value;
  } else {
    static const std::regex kDefined(R"(^(!?)\s*defined\s*\(?\s*(\w+)\s*\)?$)");
    std::smatch m;
    if (rest == "0" || rest == "1") {
      value = rest == "1";
    } else if (std::regex_match(rest, m, kDefined)) {
      // The two flags differ when the test holds: with NAME defined, !defined(NAME) compares true
      // with true and gives false.
      value = (macros_.count(m[2]) != 0) != (m[1] == "!");
    } else {
      return Fail(file, line, "#if supports only 0, 1 and defined(NAME)");
    }
  }
  conditions_.push_back({value, value});
  return true;
}

void Lexer::HeaderDeclaration(const std::string& text, const std::string& file, int line) {
  static const std::regex kConstant(
      R"(^(?:inline\s+|static\s+)*constexpr\s+[\w:]+\s+(\w+)\s*=\s*([^;]+);)");
  std::smatch m;
  // "constexpr int kId = 0x10;" becomes the macro kId with body 0x10. An initializer the lexer
  // cannot read causes an error just where a script uses the name.
  if (std::regex_search(text, m, kConstant)) macros_[m[1]] = Macro{Trim(m[2]), file, line};
}

bool Lexer::Expand(const Token& name, std::vector<Token>* out) {
  auto it = macros_.find(name.text);
  // A name without a macro passes through as a Name token and is judged by the parser. The
  // expanding_ test stops a macro that reaches itself, directly or through others, from recursing
  // without end.
  if (it == macros_.end() || expanding_.count(name.text)) {
    out->push_back(name);
    return true;
  }
  expanding_.insert(name.text);
  std::vector<Token> body;
  // Tokens are spliced in without added parentheses: with "#define A 1+2", A*3 parses as 1+2*3 and
  // gives 7, not 9.
  bool ok = LexLine(it->second.body, it->second.file, it->second.line, &body);
  expanding_.erase(name.text);
  if (!ok) return false;
  for (Token& t : body) {
    t.file = name.file;  // errors point at the use
    t.line = name.line;
    out->push_back(std::move(t));
  }
  return true;
}

bool Lexer::LexLine(const std::string& s, const std::string& file, int line, std::vector<Token>* out) {
  std::size_t i = 0;
  auto make = [&](TokenKind kind) {
    Token t;
    t.kind = kind;
    t.file = file;
    t.line = line;
    return t;
  };
  while (i < s.size()) {
    if (inComment_) {
      std::size_t end = s.find("*/", i);
      if (end == std::string::npos) return true;
      inComment_ = false;
      i = end + 2;
      continue;
    }
    char c = s[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (s.compare(i, 2, "//") == 0) {
      return true;
    } else if (s.compare(i, 2, "/*") == 0) {
      inComment_ = true;
      i += 2;
    } else if (c == '"' || ((c == 'L' || c == 'u') && i + 1 < s.size() && s[i + 1] == '"')) {
      Token t = make(TokenKind::String);
      t.isWide = c != '"';
      i += t.isWide ? 2 : 1;
      for (;;) {
        if (i >= s.size()) return Fail(file, line, "string without its closing quote");
        // The doubled quote has to be tested before the closing one: "a""b" yields a"b, whereas
        // the other order would end the string after a.
        if (s[i] == '"' && i + 1 < s.size() && s[i + 1] == '"') {
          t.bytes += '"';  // "" is a quote, as resource scripts write it
          i += 2;
        } else if (s[i] == '"') {
          ++i;
          break;
        } else if (s[i] == '\\' && i + 1 < s.size()) {
          ++i;
          Escape(s, i, t.bytes);
        } else {
          t.bytes += s[i++];
        }
      }
      t.wide = z::WideFromUtf8(t.bytes);
      out->push_back(std::move(t));
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      Token t = make(TokenKind::Number);
      std::size_t start = i;
      bool hex = s.compare(i, 2, "0x") == 0 || s.compare(i, 2, "0X") == 0;
      if (hex) i += 2;
      while (i < s.size() && (hex ? std::isxdigit(static_cast<unsigned char>(s[i])) : std::isdigit(static_cast<unsigned char>(s[i])))) ++i;
      std::string digits = s.substr(start + (hex ? 2 : 0), i - start - (hex ? 2 : 0));
      if (digits.empty()) return Fail(file, line, "malformed number");
      t.number = static_cast<std::uint32_t>(std::stoull(digits, nullptr, hex ? 16 : 10));
      while (i < s.size() && std::strchr("lLuU", s[i])) {
        // The suffix matters beyond the lexer: in raw data the parser writes a long number as four
        // bytes and others as two.
        if (s[i] == 'l' || s[i] == 'L') t.isLong = true;
        ++i;
      }
      if (i < s.size() && IsNameChar(s[i])) return Fail(file, line, "malformed number");
      out->push_back(std::move(t));
    } else if (IsNameStart(c)) {
      std::size_t start = i;
      while (i < s.size() && IsNameChar(s[i])) ++i;
      Token t = make(TokenKind::Name);
      t.text = s.substr(start, i - start);
      std::string upper = Upper(t.text);
      // These are matched in any letter case and before Expand, so a macro of that name has no
      // effect on them.
      if (upper == "BEGIN" || upper == "END") {
        t.kind = TokenKind::Punct;
        t.text = upper == "BEGIN" ? "{" : "}";
        out->push_back(std::move(t));
      } else if (!Expand(t, out)) {
        return false;
      }
    } else if (std::strchr(",|&+-~*/(){}!", c)) {
      Token t = make(TokenKind::Punct);
      t.text = std::string(1, c);
      ++i;
      out->push_back(std::move(t));
    } else {
      return Fail(file, line, std::string("unexpected character '") + c + "'");
    }
  }
  return true;
}

}  // namespace zrc
