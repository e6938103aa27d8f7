// Resource script statements -> resources.
//
//   STRINGTABLE { id, "text" ... }
//   name DIALOG | DIALOGEX x, y, cx, cy [, help id]
//     [STYLE expr] [EXSTYLE expr] [CAPTION "text"] [FONT size, "face" [, ...]]
//     [CLASS "name"] [MENU name]
//   { controls }
//   name ICON "file.ico"        name BITMAP "file.bmp"
//   name TYPE "file"            name TYPE { numbers (WORDs; 5L a DWORD), "bytes", L"wide" }
//
// Names and types are numbers, or words and strings that become upper-case
// names. Style expressions combine with | and clear bits with NOT; they know
// the names of platform/user/styles.h.
#pragma once

#include "tools/rc/compile.h"
#include "tools/rc/lexer.h"
#include "tools/rc/resource.h"

#include <map>
#include <string>
#include <vector>

namespace zrc {

class Parser {
 public:
  Parser(const std::vector<Token>& tokens, const Lexer& lexer) : tokens_(tokens), lexer_(lexer) {}

  bool Parse(std::vector<Resource>* out);
  const std::string& error() const { return error_; }

 private:
  struct Value {
    std::uint32_t value = 0;
    bool isLong = false;
  };

  const Token& Peek(std::size_t ahead = 0) const;
  const Token& Next();
  bool IsPunct(const char* text, std::size_t ahead = 0) const;
  bool IsWord(const char* word, std::size_t ahead = 0) const;
  bool Accept(const char* punct);
  bool Expect(const char* punct);
  bool Fail(const std::string& message);

  bool Expression(Value* out);
  bool Or(Value* out);
  bool And(Value* out);
  bool Sum(Value* out);
  bool Product(Value* out);
  bool Unary(Value* out);
  bool Number(std::uint32_t* out);
  bool Short(SHORT* out);
  bool Style(DWORD defaults, DWORD* out);
  bool StartsExpression() const;

  bool Statement(std::vector<Resource>* out);
  bool Identifier(ResId* out);
  void SkipOptions();
  bool StringTable();
  bool Dialog(const ResId& name, bool extended, std::vector<Resource>* out);
  bool DialogOptions(DialogSpec* dialog);
  bool Control(DialogSpec* dialog);
  bool GenericControl(DialogControl* control);
  bool TypedControl(const std::string& keyword, DialogControl* control, bool* known);
  bool FieldOf(Field* out);
  bool ControlRect(DialogControl* control, bool sizeOptional);
  bool FileData(std::vector<std::uint8_t>* out);
  bool RawData(std::vector<std::uint8_t>* out);

  const std::vector<Token>& tokens_;
  const Lexer& lexer_;
  std::size_t at_ = 0;
  std::map<WORD, std::u16string> strings_;
  WORD nextIconId_ = 1;
  std::string error_;
};

}  // namespace zrc
