// The wsprintfW family over char16_t.
#include "platform/kernel/text.h"

#include <cstdint>
#include <string>

namespace {

// Characters without the terminator; wvsprintfW adds 1 to get the capacity.
constexpr int kWsprintfLimit = 1024;

struct Conversion {
  bool left = false;
  bool zero = false;
  bool plus = false;
  bool space = false;
  bool alternate = false;
  int width = 0;
  // -1 means no precision was given, which differs from 0: "%.0s" prints no text at all.
  int precision = -1;
  enum class Size { Default, Short, Long, LongLong } size = Size::Default;
  char16_t type = 0;
};

// Moves p past the digits and gives 0 when there are none, so "%.s" means precision 0.
int ReadNumber(LPCWSTR& p) {
  int n = 0;
  while (*p >= u'0' && *p <= u'9') n = n * 10 + (*p++ - u'0');
  return n;
}

// Parses what follows '%' up to and including the type character.
Conversion ParseConversion(LPCWSTR& p, va_list& args) {
  Conversion conv;
  // Flags may come in any order and repeat. A '0' counts as a flag only here; once another digit
  // has started the width, it belongs to the number, as in "%10d".
  for (;; ++p) {
    if (*p == u'-') conv.left = true;
    else if (*p == u'0') conv.zero = true;
    else if (*p == u'+') conv.plus = true;
    else if (*p == u' ') conv.space = true;
    else if (*p == u'#') conv.alternate = true;
    else break;
  }
  // The width is taken from the arguments before the value itself, so the caller must pass it
  // first.
  if (*p == u'*') {
    ++p;
    conv.width = va_arg(args, int);
    // A negative width means left alignment: -6 acts like "%-6d".
    if (conv.width < 0) {
      conv.left = true;
      conv.width = -conv.width;
    }
  } else {
    conv.width = ReadNumber(p);
  }
  if (*p == u'.') {
    ++p;
    if (*p == u'*') {
      ++p;
      // A negative value here acts as if no precision were given, since later tests ask for
      // precision >= 0.
      conv.precision = va_arg(args, int);
    } else {
      conv.precision = ReadNumber(p);
    }
  }
  // "ll" must be tested before the single 'l', or the second 'l' would be taken for the type.
  if (p[0] == u'l' && p[1] == u'l') {
    conv.size = Conversion::Size::LongLong;
    p += 2;
  } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
    conv.size = Conversion::Size::LongLong;
    p += 3;
  } else if (*p == u'l' || *p == u'w') {
    conv.size = Conversion::Size::Long;
    ++p;
  } else if (*p == u'h') {
    conv.size = Conversion::Size::Short;
    ++p;
  }
  conv.type = *p;
  // A format ending inside a conversion gives type 0, and p stays on the terminator so that the
  // loop in Format stops there.
  if (*p) ++p;
  return conv;
}

void Pad(std::u16string& out, int count, char16_t c) {
  if (count > 0) out.append(static_cast<std::size_t>(count), c);
}

// Puts body (with an optional sign or prefix) into its field.
void EmitField(std::u16string& out, const Conversion& conv, std::u16string_view prefix,
               std::u16string_view body) {
  // Negative when the text is wider than the field; Pad then adds nothing, so a width never cuts.
  int fill = conv.width - static_cast<int>(prefix.size() + body.size());
  if (conv.left) {
    out += prefix;
    out += body;
    Pad(out, fill, u' ');
  } else if (conv.zero) {
    // The zeros go between sign and digits: -42 with "%06d" has a fill of 6 - 3 = 3 and gives
    // "-00042".
    out += prefix;
    Pad(out, fill, u'0');
    out += body;
  } else {
    Pad(out, fill, u' ');
    out += prefix;
    out += body;
  }
}

std::u16string Digits(std::uint64_t value, unsigned base, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::u16string text;
  // Runs at least once, so 0 gives "0". The lowest digit comes out first, hence each is inserted
  // at the front.
  do {
    text.insert(text.begin(), static_cast<char16_t>(digits[value % base]));
    value /= base;
  } while (value != 0);
  return text;
}

void EmitInteger(std::u16string& out, Conversion conv, va_list& args) {
  const bool isSigned = conv.type == u'd' || conv.type == u'i';
  std::uint64_t magnitude;
  bool negative = false;
  if (isSigned) {
    // The type read must match what was passed, or the following arguments go astray. 'l' reads an
    // int because LONG has 32 bits; only ll and I64 read 64.
    std::int64_t v = conv.size == Conversion::Size::LongLong ? va_arg(args, long long)
                                                       : static_cast<std::int64_t>(va_arg(args, int));
    // Shorts are passed promoted to int, so they are read as int and narrowed afterwards.
    if (conv.size == Conversion::Size::Short) v = static_cast<short>(v);
    negative = v < 0;
    // Negated as unsigned, because the lowest 64-bit value has no positive counterpart in the
    // signed type.
    magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  } else {
    magnitude = conv.size == Conversion::Size::LongLong ? va_arg(args, unsigned long long)
                                                  : static_cast<std::uint64_t>(va_arg(args, unsigned));
    if (conv.size == Conversion::Size::Short) magnitude = static_cast<unsigned short>(magnitude);
  }
  const bool hex = conv.type == u'x' || conv.type == u'X';
  std::u16string body = Digits(magnitude, hex ? 16 : 10, conv.type == u'X');
  if (conv.precision >= 0) {
    // A precision sets the digit count and turns zero padding off: 5 with "%06.3d" gives three
    // spaces and "005".
    conv.zero = false;
    if (static_cast<int>(body.size()) < conv.precision) {
      body.insert(0, static_cast<std::size_t>(conv.precision) - body.size(), u'0');
    }
  }
  std::u16string prefix;
  if (negative) prefix = u"-";
  else if (isSigned && conv.plus) prefix = u"+";
  else if (isSigned && conv.space) prefix = u" ";
  else if (hex && conv.alternate && magnitude != 0) prefix = conv.type == u'X' ? u"0X" : u"0x";
  EmitField(out, conv, prefix, body);
}

void EmitText(std::u16string& out, Conversion conv, va_list& args, bool narrow) {
  // Declared out here because text may point into it until the field has been written.
  std::u16string converted;
  std::u16string_view text;
  if (narrow) {
    const char* s = va_arg(args, const char*);
    converted = s ? z::WideFromUtf8(s) : u"(null)";
    text = converted;
  } else {
    LPCWSTR s = va_arg(args, LPCWSTR);
    // The whole string is measured before any cut, so it needs a terminator even when a precision
    // is given.
    text = s ? std::u16string_view(s) : u"(null)";
  }
  // The precision counts UTF-16 units, for narrow text after its conversion.
  if (conv.precision >= 0 && text.size() > static_cast<std::size_t>(conv.precision)) {
    text = text.substr(0, static_cast<std::size_t>(conv.precision));
  }
  conv.zero = false;
  EmitField(out, conv, {}, text);
}

void EmitOne(std::u16string& out, const Conversion& conv, va_list& args) {
  switch (conv.type) {
    case u'd': case u'i': case u'u': case u'x': case u'X':
      EmitInteger(out, conv, args);
      break;
    case u'c': {
      // A character is promoted to int when passed through "...", so it is read as one.
      char16_t c = static_cast<char16_t>(va_arg(args, int));
      Conversion field = conv;
      field.zero = false;
      EmitField(out, field, {}, std::u16string_view(&c, 1));
      break;
    }
    case u's':
      // %s is wide unless h is given, while %S below is narrow unless l or w is given.
      EmitText(out, conv, args, conv.size == Conversion::Size::Short);
      break;
    case u'S':
      EmitText(out, conv, args, conv.size != Conversion::Size::Long);
      break;
    case u'p': {
      auto value = reinterpret_cast<std::uintptr_t>(va_arg(args, void*));
      std::u16string body = Digits(value, 16, true);
      // Filled to the full pointer size: with 8-byte pointers 0x1234 gives "0000000000001234".
      body.insert(0, 2 * sizeof(void*) - body.size(), u'0');
      EmitField(out, conv, {}, body);
      break;
    }
    case 0:
      break;
    default:  // "%%" and unknown types print the character itself
      out += conv.type;
      break;
  }
}

std::u16string Format(LPCWSTR format, va_list args) {
  std::u16string out;
  va_list local;
  // The helpers take the list by reference so that each continues where the last one stopped.
  // Working on a copy leaves the caller's list where it was.
  va_copy(local, args);
  for (LPCWSTR p = format; *p;) {
    if (*p != u'%') {
      out += *p++;
      continue;
    }
    ++p;
    // ParseConversion finishes before EmitOne starts, so '*' arguments are taken ahead of the
    // value they format.
    EmitOne(out, ParseConversion(p, local), local);
  }
  va_end(local);
  return out;
}

// Copies text into out, cut to capacity - 1; the characters written, or -1
// when cut.
int Deliver(const std::u16string& text, LPWSTR out, int capacity, bool reportCut) {
  // Nothing is written here, not even a terminator.
  if (capacity <= 0) return reportCut ? -1 : 0;
  int length = static_cast<int>(text.size());
  // "Hello" with capacity 5 is cut to "Hell" and the terminator; the result is -1 if cuts are
  // reported, else 4.
  bool cut = length > capacity - 1;
  if (cut) length = capacity - 1;
  text.copy(out, static_cast<std::size_t>(length));
  out[length] = 0;
  return cut && reportCut ? -1 : length;
}

}  // namespace

int wvsprintfW(LPWSTR out, LPCWSTR format, va_list args) {
  // The full text is built first and then cut without notice, so a longer one returns 1024. The
  // caller's buffer must have room for what is written.
  return Deliver(Format(format, args), out, kWsprintfLimit + 1, false);
}

int wsprintfW(LPWSTR out, LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  int n = wvsprintfW(out, format, args);
  va_end(args);
  return n;
}

int wvnsprintfW(LPWSTR out, int capacity, LPCWSTR format, va_list args) {
  return Deliver(Format(format, args), out, capacity, true);
}

int wnsprintfW(LPWSTR out, int capacity, LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  int n = wvnsprintfW(out, capacity, format, args);
  va_end(args);
  return n;
}
