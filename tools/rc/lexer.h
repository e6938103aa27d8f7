// Reads a resource script into tokens: comments removed, #include and
// #define handled, macros expanded.
//
// Included C/C++ headers (.h) contribute their "#define NAME value" lines
// and their "constexpr TYPE NAME = value;" declarations, so a script sees the
// ids the code uses; everything else in them is skipped. #ifdef, #ifndef,
// #if 0/1/defined(NAME), #else and #endif select lines; #pragma is ignored.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zrc {

enum class TokenKind { End, Number, String, Name, Punct };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;          // a name or punctuation (BEGIN/END become "{" "}")
  std::uint32_t number = 0;
  bool isLong = false;       // a number with an L suffix
  std::string bytes;         // a string's bytes (escapes applied)
  std::u16string wide;       // a string as UTF-16
  bool isWide = false;       // L"..."
  std::string file;
  int line = 0;
};

class Lexer {
 public:
  explicit Lexer(std::vector<std::string> includeDirs) : includeDirs_(std::move(includeDirs)) {}

  // A name the script may use without defining it.
  void Predefine(const std::string& name, std::uint32_t value);
  // False with error() set on failure.
  bool Run(const std::string& script, std::vector<Token>* tokens);
  const std::string& error() const { return error_; }
  // Every file read, the script first.
  const std::vector<std::string>& files() const { return files_; }
  // Finds a file named in from (its folder, the include folders, then the
  // working directory); "" when missing.
  std::string Resolve(const std::string& name, const std::string& from) const;

 private:
  struct Macro {
    std::string body;
    std::string file;
    int line = 0;
  };
  struct Condition {
    bool active;
    bool taken;
  };

  bool ReadFile(const std::string& path, bool header, std::vector<Token>* out);
  bool Directive(const std::string& text, const std::string& file, int line, bool header,
                 std::vector<Token>* out);
  bool Conditional(const std::string& word, const std::string& rest, const std::string& file, int line);
  bool Active() const;
  void HeaderDeclaration(const std::string& text, const std::string& file, int line);
  bool LexLine(const std::string& text, const std::string& file, int line, std::vector<Token>* out);
  bool Expand(const Token& name, std::vector<Token>* out);
  bool Fail(const std::string& file, int line, const std::string& message);

  std::vector<std::string> includeDirs_;
  std::map<std::string, Macro> macros_;
  std::set<std::string> expanding_;
  std::vector<Condition> conditions_;
  std::vector<std::string> files_;
  std::set<std::string> including_;
  bool inComment_ = false;
  std::string error_;
};

}  // namespace zrc
