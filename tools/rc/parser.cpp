/*
 * Reads the lexer's tokens by recursive descent and produces finished resources. Parse calls
 * Statement until the End token; dialogs are gathered in a DialogSpec and then compiled, while
 * strings collect in strings_ and become tables at the very end. The methods share the cursor at_,
 * and those that return bool give false once something did not fit, with the message in error_.
 * Macros are already expanded, so a Name token here is a keyword, a resource name or an unknown
 * identifier.
 */
#include "tools/rc/parser.h"

#include "platform/kernel/dlgtemplate.h"
#include "platform/kernel/text.h"
#include "platform/user/styles.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace zrc {
namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Both forms of control statement start from these bits, so a script has to say NOT WS_VISIBLE to
// get a hidden control.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// The typed control statements: class, default style, and whether the
// statement starts with a text.
struct ControlKind {
  const char* keyword;
  WORD atom;
  DWORD style;
  bool hasText;
};

// Keywords are in upper case because Control converts the script's word before the lookup.
// TypedControl recognises the ICON row by its class and style together, to make the size optional.
constexpr ControlKind kControls[] = {
    {"LTEXT", DLG_CLASS_STATIC, SS_LEFT | WS_GROUP, true},
    {"RTEXT", DLG_CLASS_STATIC, SS_RIGHT | WS_GROUP, true},
    {"CTEXT", DLG_CLASS_STATIC, SS_CENTER | WS_GROUP, true},
    {"ICON", DLG_CLASS_STATIC, SS_ICON, true},
    {"PUSHBUTTON", DLG_CLASS_BUTTON, BS_PUSHBUTTON | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", DLG_CLASS_BUTTON, BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    {"CHECKBOX", DLG_CLASS_BUTTON, BS_CHECKBOX | WS_TABSTOP, true},
    {"AUTOCHECKBOX", DLG_CLASS_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP, true},
    {"RADIOBUTTON", DLG_CLASS_BUTTON, BS_RADIOBUTTON | WS_TABSTOP, true},
    {"AUTORADIOBUTTON", DLG_CLASS_BUTTON, BS_AUTORADIOBUTTON | WS_TABSTOP, true},
    {"STATE3", DLG_CLASS_BUTTON, BS_3STATE | WS_TABSTOP, true},
    {"AUTO3STATE", DLG_CLASS_BUTTON, BS_AUTO3STATE | WS_TABSTOP, true},
    {"GROUPBOX", DLG_CLASS_BUTTON, BS_GROUPBOX, true},
    {"EDITTEXT", DLG_CLASS_EDIT, ES_LEFT | WS_BORDER | WS_TABSTOP, false},
    {"COMBOBOX", DLG_CLASS_COMBOBOX, CBS_SIMPLE | WS_TABSTOP, false},
    {"LISTBOX", DLG_CLASS_LISTBOX, LBS_NOTIFY | WS_BORDER, false},
    {"SCROLLBAR", DLG_CLASS_SCROLLBAR, 0, false},
};

struct ClassAtom {
  const char* name;
  WORD atom;
};

constexpr ClassAtom kClassAtoms[] = {
    {"BUTTON", DLG_CLASS_BUTTON},       {"EDIT", DLG_CLASS_EDIT},
    {"STATIC", DLG_CLASS_STATIC},       {"LISTBOX", DLG_CLASS_LISTBOX},
    {"SCROLLBAR", DLG_CLASS_SCROLLBAR}, {"COMBOBOX", DLG_CLASS_COMBOBOX},
};

// A class named in a CONTROL statement: an atom for the predefined ones.
Field ClassField(const std::string& name) {
  // "Button" is upper-cased, matches BUTTON and becomes that class's atom. A name outside the
  // table is kept as text with its own case.
  for (const ClassAtom& c : kClassAtoms) {
    if (Upper(name) == c.name) return Field{true, c.atom, {}};
  }
  return Field{false, 0, z::WideFromUtf8(name)};
}

// Statement keywords this compiler does not offer (said plainly, instead of
// reading them as custom types).
constexpr const char* kUnsupported[] = {"MENU", "MENUEX", "ACCELERATORS", "VERSIONINFO", "CURSOR",
                                        "FONT", "MESSAGETABLE", "TOOLBAR", "DLGINIT", "HTML"};

// These words are accepted in front of a resource's data and dropped by SkipOptions; they leave no
// trace in the output.
constexpr const char* kMemoryOptions[] = {"PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE", "DISCARDABLE",
                                          "PURE", "IMPURE", "SHARED", "NONSHARED"};

std::string Describe(const ResId& id) {
  return id.isNumber ? std::to_string(id.number) : "\"" + z::Utf8FromWide(id.text) + "\"";
}

}  // namespace

// Text ids are stored in upper case, so "main" and "MAIN" compare equal and the duplicate check in
// Parse catches the pair.
ResId ResId::Text(std::u16string s) {
  for (char16_t& c : s) c = z::ToUpper(c);
  return ResId{false, 0, std::move(s)};
}

const Token& Parser::Peek(std::size_t ahead) const {
  // Looking past the end yields the last token, which is End. This is why the token list must not
  // be empty.
  return tokens_[std::min(at_ + ahead, tokens_.size() - 1)];
}

const Token& Parser::Next() {
  const Token& t = Peek();
  // The cursor stops on the last token, so repeated calls at the end keep returning End. The
  // reference points into tokens_ and remains usable after the step.
  if (at_ < tokens_.size() - 1) ++at_;
  return t;
}

bool Parser::IsPunct(const char* text, std::size_t ahead) const {
  return Peek(ahead).kind == TokenKind::Punct && Peek(ahead).text == text;
}

bool Parser::IsWord(const char* word, std::size_t ahead) const {
  return Peek(ahead).kind == TokenKind::Name && Upper(Peek(ahead).text) == word;
}

bool Parser::Accept(const char* punct) {
  if (!IsPunct(punct)) return false;
  Next();
  return true;
}

bool Parser::Expect(const char* punct) {
  return Accept(punct) || Fail(std::string("expected '") + punct + "'");
}

bool Parser::Fail(const std::string& message) {
  // The first message wins, since later ones are often consequences of it. The position comes from
  // the current token, so a check should fail before it consumes the token at fault.
  if (error_.empty()) {
    const Token& t = Peek();
    std::string near = t.kind == TokenKind::End ? "the end" : t.kind == TokenKind::String ? "a string" : "'" + (t.kind == TokenKind::Number ? std::to_string(t.number) : t.text) + "'";
    error_ = t.file + ":" + std::to_string(t.line) + ": " + message + " (at " + near + ")";
  }
  return false;
}

// --- expressions -----------------------------------------------------------

bool Parser::StartsExpression() const {
  return Peek().kind == TokenKind::Number || IsPunct("(") || IsPunct("-") || IsPunct("~") ||
         IsWord("NOT");
}

bool Parser::Expression(Value* out) { return Or(out); }

// Precedence is the call chain: Or calls And, then Sum, Product and Unary, which binds tightest.
// For 1 | 2 + 4 & 3, the sum is 6, 6 & 3 is 2 and 1 | 2 is 3. *out holds the left operand and
// grows in place.
bool Parser::Or(Value* out) {
  if (!And(out)) return false;
  while (Accept("|")) {
    Value right;
    if (!And(&right)) return false;
    out->value |= right.value;
    // Long is sticky through every binary operator: 1 + 2L is long, and RawData then writes four
    // bytes for it.
    out->isLong |= right.isLong;
  }
  return true;
}

bool Parser::And(Value* out) {
  if (!Sum(out)) return false;
  while (Accept("&")) {
    Value right;
    if (!Sum(&right)) return false;
    out->value &= right.value;
    out->isLong |= right.isLong;
  }
  return true;
}

bool Parser::Sum(Value* out) {
  if (!Product(out)) return false;
  for (;;) {
    bool plus = IsPunct("+");
    if (!plus && !IsPunct("-")) return true;
    Next();
    Value right;
    if (!Product(&right)) return false;
    // Folding into *out inside the loop makes the operators left-associative: 10 - 3 - 2 is 7,
    // then 5.
    out->value = plus ? out->value + right.value : out->value - right.value;
    out->isLong |= right.isLong;
  }
}

bool Parser::Product(Value* out) {
  if (!Unary(out)) return false;
  for (;;) {
    bool times = IsPunct("*");
    if (!times && !IsPunct("/")) return true;
    Next();
    Value right;
    if (!Unary(&right)) return false;
    if (!times && right.value == 0) return Fail("division by zero");
    out->value = times ? out->value * right.value : out->value / right.value;
    out->isLong |= right.isLong;
  }
}

bool Parser::Unary(Value* out) {
  if (Accept("-")) {
    if (!Unary(out)) return false;
    out->value = 0 - out->value;
    return true;
  }
  bool complement = IsPunct("~") || IsWord("NOT");
  if (complement) {
    Next();
    if (!Unary(out)) return false;
    out->value = ~out->value;
    return true;
  }
  // Parentheses restart at the lowest precedence, so any operator may appear inside them.
  if (Accept("(")) return Expression(out) && Expect(")");
  if (Peek().kind == TokenKind::Number) {
    const Token& t = Next();
    *out = Value{t.number, t.isLong};
    return true;
  }
  // The lexer has replaced names that have a macro, so one that arrives here has no definition.
  if (Peek().kind == TokenKind::Name) return Fail("unknown name");
  return Fail("expected a number");
}

bool Parser::Number(std::uint32_t* out) {
  Value v;
  if (!Expression(&v)) return false;
  *out = v.value;
  return true;
}

bool Parser::Short(SHORT* out) {
  std::uint32_t v;
  if (!Number(&v)) return false;
  *out = static_cast<SHORT>(v);
  return true;
}

// defaults | terms, where "NOT term" clears the term's bits.
bool Parser::Style(DWORD defaults, DWORD* out) {
  // Terms apply from left to right. With defaults 0x50000000, "NOT 0x10000000 | 0x00800000" first
  // gives 0x40000000 and then 0x40800000.
  DWORD style = defaults;
  do {
    bool clear = IsWord("NOT");
    if (clear) Next();
    Value v;
    // Terms are read with And, not Or, which leaves each "|" to this loop. Or would swallow a
    // following NOT as a plain complement and set nearly every bit instead of clearing one.
    if (!(clear ? Unary(&v) : And(&v))) return false;
    style = clear ? style & ~v.value : style | v.value;
  } while (Accept("|"));
  *out = style;
  return true;
}

// --- statements ------------------------------------------------------------

bool Parser::Parse(std::vector<Resource>* out) {
  while (Peek().kind != TokenKind::End) {
    if (!Statement(out)) return false;
  }
  // Tables wait until the whole script is read, because several STRINGTABLE statements may put
  // strings into the same block of 16.
  std::vector<Resource> tables = CompileStringTables(strings_);
  out->insert(out->end(), std::make_move_iterator(tables.begin()), std::make_move_iterator(tables.end()));
  // The pairwise check runs over the finished list, so it also sees generated string blocks and
  // icon images, for instance a script's own type 3 resource whose number CompileIcon has handed
  // out. No single token is to blame, so error_ is set without a position.
  for (std::size_t i = 0; i < out->size(); ++i) {
    for (std::size_t j = i + 1; j < out->size(); ++j) {
      if ((*out)[i].type == (*out)[j].type && (*out)[i].name == (*out)[j].name) {
        error_ = "resource " + Describe((*out)[i].name) + " of type " + Describe((*out)[i].type) +
                 " is defined twice";
        return false;
      }
    }
  }
  return true;
}

// An id defined by a macro arrives here as a number; a name without a macro becomes a text id, the
// same as if it had been quoted.
bool Parser::Identifier(ResId* out) {
  const Token& t = Peek();
  if (t.kind == TokenKind::String) {
    *out = ResId::Text(Next().wide);
    return true;
  }
  if (t.kind == TokenKind::Name) {
    *out = ResId::Text(z::WideFromUtf8(Next().text));
    return true;
  }
  std::uint32_t n;
  if (!Number(&n)) return false;
  *out = ResId::Number(static_cast<WORD>(n));
  return true;
}

// Values are parsed to move the cursor and then discarded. There is no result to test: a malformed
// value leaves its message in error_, which the LANGUAGE branch of Statement and DialogOptions
// look at.
void Parser::SkipOptions() {
  for (;;) {
    bool memory = std::any_of(std::begin(kMemoryOptions), std::end(kMemoryOptions),
                              [&](const char* w) { return IsWord(w); });
    if (memory) {
      Next();
    } else if (IsWord("LANGUAGE")) {
      Next();
      Value v;
      Expression(&v);
      Accept(",");
      Expression(&v);
    } else if (IsWord("CHARACTERISTICS") || IsWord("VERSION")) {
      Next();
      Value v;
      Expression(&v);
    } else {
      return;
    }
  }
}

bool Parser::Statement(std::vector<Resource>* out) {
  // STRINGTABLE and LANGUAGE carry no resource name in front, so they have to be tested before
  // Identifier would take the keyword for one.
  if (IsWord("STRINGTABLE")) {
    Next();
    return StringTable();
  }
  if (IsWord("LANGUAGE")) {
    SkipOptions();
    return error_.empty();
  }
  ResId name;
  if (!Identifier(&name)) return false;
  // Checked once the name is consumed, because the type keyword is the second word. Without this,
  // Identifier would accept MENU as a custom type below.
  for (const char* word : kUnsupported) {
    if (IsWord(word)) return Fail(std::string(word) + " resources are not supported");
  }
  if (IsWord("DIALOG") || IsWord("DIALOGEX")) {
    bool extended = IsWord("DIALOGEX");
    Next();
    return Dialog(name, extended, out);
  }
  if (IsWord("ICON")) {
    Next();
    SkipOptions();
    std::vector<std::uint8_t> file;
    std::string error;
    if (!FileData(&file)) return false;
    // nextIconId_ belongs to the parser, so image numbers run on across the script's ICON
    // statements instead of starting again.
    return CompileIcon(file, name, &nextIconId_, out, &error) || Fail(error);
  }
  if (IsWord("BITMAP")) {
    Next();
    SkipOptions();
    std::vector<std::uint8_t> file, data;
    std::string error;
    if (!FileData(&file)) return false;
    if (!CompileBitmap(file, &data, &error)) return Fail(error);
    out->push_back(Resource{ResId::Number(2), name, std::move(data)});
    return true;
  }
  ResId type;
  if (IsWord("RCDATA")) {
    Next();
    type = ResId::Number(10);
  } else if (!Identifier(&type)) {
    return false;
  }
  SkipOptions();
  std::vector<std::uint8_t> data;
  // A quoted string right after the options names a file, so inline data that begins with text has
  // to stand inside braces.
  bool ok = Peek().kind == TokenKind::String ? FileData(&data) : RawData(&data);
  if (!ok) return false;
  out->push_back(Resource{type, name, std::move(data)});
  return true;
}

bool Parser::StringTable() {
  SkipOptions();
  if (!Expect("{")) return false;
  while (!Accept("}")) {
    std::uint32_t id;
    if (!Number(&id)) return false;
    Accept(",");
    if (Peek().kind != TokenKind::String) return Fail("expected the string's text");
    // emplace leaves an existing entry alone and reports it, so an id repeated in this or an
    // earlier STRINGTABLE is an error rather than an overwrite.
    if (!strings_.emplace(static_cast<WORD>(id), Next().wide).second) {
      return Fail("string " + std::to_string(id) + " is defined twice");
    }
  }
  return true;
}

bool Parser::FileData(std::vector<std::uint8_t>* out) {
  if (Peek().kind != TokenKind::String) return Fail("expected a file name in quotes");
  const Token& t = Peek();
  // The path is looked up from the file that contains the string, so an included script can name
  // files next to itself.
  std::string path = lexer_.Resolve(t.bytes, t.file);
  if (path.empty()) return Fail("cannot find the file \"" + t.bytes + "\"");
  std::ifstream in(path, std::ios::binary);
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return Fail("cannot read \"" + path + "\"");
  // The name is consumed after the file was read, so that the errors above point at it.
  Next();
  return true;
}

// Items are packed without padding or terminators: { 1, 2L, "A", L"A" } takes 2 + 4 + 1 + 2 = 9
// bytes. A string that needs a final zero must spell it out.
bool Parser::RawData(std::vector<std::uint8_t>* out) {
  if (!Expect("{")) return false;
  ByteWriter data;
  while (!Accept("}")) {
    if (Peek().kind == TokenKind::String) {
      const Token& t = Next();
      if (t.isWide) {
        for (char16_t c : t.wide) data.Word(c);
      } else {
        for (char c : t.bytes) data.Byte(static_cast<std::uint8_t>(c));
      }
    } else {
      Value v;
      if (!Expression(&v)) return false;
      if (v.isLong) data.Dword(v.value);
      else data.Word(static_cast<WORD>(v.value));
    }
    Accept(",");
  }
  *out = std::move(data.bytes());
  return true;
}

// --- dialogs ---------------------------------------------------------------

bool Parser::Dialog(const ResId& name, bool extended, std::vector<Resource>* out) {
  DialogSpec d;
  SkipOptions();
  if (!Short(&d.x) || !Expect(",") || !Short(&d.y) || !Expect(",") || !Short(&d.cx) ||
      !Expect(",") || !Short(&d.cy)) {
    return false;
  }
  std::uint32_t helpId;
  // Accepted for DIALOGEX and dropped: both keywords produce the same template layout, which has
  // no place for a help id.
  if (extended && Accept(",") && !Number(&helpId)) return false;
  if (!DialogOptions(&d) || !Expect("{")) return false;
  while (!Accept("}")) {
    if (!Control(&d)) return false;
  }
  out->push_back(Resource{ResId::Number(5), name, CompileDialog(d)});
  return true;
}

bool Parser::DialogOptions(DialogSpec* d) {
  // A flag is needed because STYLE 0 is a valid choice that must not bring in the default style
  // below.
  bool styled = false;
  bool captioned = false;
  for (;;) {
    if (IsWord("STYLE")) {
      Next();
      styled = true;
      if (!Style(0, &d->style)) return false;
    } else if (IsWord("EXSTYLE")) {
      Next();
      if (!Style(0, &d->exStyle)) return false;
    } else if (IsWord("CAPTION")) {
      Next();
      if (Peek().kind != TokenKind::String) return Fail("CAPTION needs a text");
      d->caption = Next().wide;
      captioned = true;
    } else if (IsWord("FONT")) {
      Next();
      std::uint32_t size;
      if (!Number(&size) || !Expect(",")) return false;
      if (Peek().kind != TokenKind::String) return Fail("FONT needs a face name");
      d->hasFont = true;
      d->pointSize = static_cast<WORD>(size);
      d->face = Next().wide;
      // The numbers after the face name are checked for syntax and thrown away; DialogSpec has no
      // fields for them.
      for (std::uint32_t ignored; Accept(",");) {  // weight, italic, charset
        if (!Number(&ignored)) return false;
      }
    } else if (IsWord("CLASS")) {
      Next();
      if (!FieldOf(&d->windowClass)) return false;
    } else if (IsWord("MENU")) {
      Next();
      if (!FieldOf(&d->menu)) return false;
    } else if (IsWord("LANGUAGE") || IsWord("CHARACTERISTICS") || IsWord("VERSION")) {
      SkipOptions();
    } else {
      break;
    }
  }
  // Derived bits are added after the loop since STYLE assigns d->style outright. Added earlier,
  // the caption bit would be lost when CAPTION stands before STYLE.
  if (!styled) d->style = WS_POPUP | WS_BORDER | WS_SYSMENU;
  if (captioned) d->style |= WS_CAPTION;
  if (d->hasFont) d->style |= DS_SETFONT;
  return error_.empty();
}

// A text or number field: "text", a number (0xFFFF + number) or a name.
bool Parser::FieldOf(Field* out) {
  // Quoted text keeps its case, while a bare name goes through ResId::Text and so matches a
  // resource that was defined under that name.
  if (Peek().kind == TokenKind::String) {
    *out = Field{false, 0, Next().wide};
    return true;
  }
  if (Peek().kind == TokenKind::Name) {
    *out = Field{false, 0, ResId::Text(z::WideFromUtf8(Next().text)).text};
    return true;
  }
  std::uint32_t n;
  if (!Number(&n)) return false;
  *out = Field{true, static_cast<WORD>(n), {}};
  return true;
}

bool Parser::ControlRect(DialogControl* c, bool sizeOptional) {
  if (!Short(&c->x) || !Expect(",") || !Short(&c->y)) return false;
  // An icon may end after x and y, leaving cx and cy at 0. A comma at this point means that a size
  // follows, and then both values are required.
  if (sizeOptional && !IsPunct(",")) return true;
  return Expect(",") && Short(&c->cx) && Expect(",") && Short(&c->cy);
}

bool Parser::Control(DialogSpec* d) {
  if (Peek().kind != TokenKind::Name) return Fail("expected a control statement");
  std::string keyword = Upper(Next().text);
  DialogControl c;
  // Separates a word that is no control from a malformed statement, which has already recorded its
  // own message.
  bool known = true;
  bool ok = keyword == "CONTROL" ? GenericControl(&c) : TypedControl(keyword, &c, &known);
  if (!known) return Fail("unknown control statement " + keyword);
  if (!ok) return false;
  std::uint32_t helpId;
  // Style and extended style have taken their commas by now, so one more can only introduce the
  // help id, which is read and dropped.
  if (Accept(",") && !Number(&helpId)) return false;  // DIALOGEX help id
  d->controls.push_back(std::move(c));
  return true;
}

// CONTROL text, id, class, style, x, y, cx, cy [, exstyle]
bool Parser::GenericControl(DialogControl* c) {
  std::uint32_t id;
  if (!FieldOf(&c->title) || !Expect(",") || !Number(&id) || !Expect(",")) return false;
  c->id = static_cast<WORD>(id);
  const Token& cls = Peek();
  // The class is read through Peek and consumed below, so the failure message names the offending
  // token.
  if (cls.kind == TokenKind::String) c->windowClass = ClassField(cls.bytes);
  else if (cls.kind == TokenKind::Name) c->windowClass = ClassField(cls.text);
  else return Fail("expected the control's class");
  Next();
  // Style starts from kChild, so a CONTROL statement with style 0 still gives a visible child.
  // Here the size is mandatory.
  if (!Expect(",") || !Style(kChild, &c->style) || !Expect(",") || !ControlRect(c, false)) return false;
  // No comma means the statement is complete, which counts as success; after a comma a style
  // expression must follow.
  return !Accept(",") || Style(0, &c->exStyle);
}

bool Parser::TypedControl(const std::string& keyword, DialogControl* c, bool* known) {
  const ControlKind* kind = nullptr;
  for (const ControlKind& k : kControls) {
    if (keyword == k.keyword) kind = &k;
  }
  if (!kind) {
    *known = false;
    return false;
  }
  c->windowClass = Field{true, kind->atom, {}};
  // Controls such as EDITTEXT go straight to the id. Their title stays empty and is written as a
  // single zero word.
  if (kind->hasText && (!FieldOf(&c->title) || !Expect(","))) return false;
  std::uint32_t id;
  if (!Number(&id) || !Expect(",")) return false;
  c->id = static_cast<WORD>(id);
  bool icon = kind->atom == DLG_CLASS_STATIC && kind->style == SS_ICON;
  if (!ControlRect(c, icon)) return false;
  c->style = kChild | kind->style;
  // The defaults are passed in again so that a NOT term can remove one of them: NOT WS_TABSTOP on
  // a PUSHBUTTON keeps its other default bits.
  if (Accept(",") && !Style(kChild | kind->style, &c->style)) return false;
  return !Accept(",") || Style(0, &c->exStyle);
}

}  // namespace zrc
