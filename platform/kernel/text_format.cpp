// The wsprintfW family over char16_t.
#include "platform/kernel/text.h"

#include <cstdint>
#include <string>

namespace {

constexpr int kWsprintfLimit = 1024;

struct Spec {
  bool left = false;
  bool zero = false;
  bool plus = false;
  bool space = false;
  bool alternate = false;
  int width = 0;
  int precision = -1;
  enum class Size { Default, Short, Long, LongLong } size = Size::Default;
  char16_t type = 0;
};

int ReadNumber(LPCWSTR& p) {
  int n = 0;
  while (*p >= u'0' && *p <= u'9') n = n * 10 + (*p++ - u'0');
  return n;
}

// Parses what follows '%' up to and including the type character.
Spec ParseSpec(LPCWSTR& p, va_list& args) {
  Spec spec;
  for (;; ++p) {
    if (*p == u'-') spec.left = true;
    else if (*p == u'0') spec.zero = true;
    else if (*p == u'+') spec.plus = true;
    else if (*p == u' ') spec.space = true;
    else if (*p == u'#') spec.alternate = true;
    else break;
  }
  if (*p == u'*') {
    ++p;
    spec.width = va_arg(args, int);
    if (spec.width < 0) {
      spec.left = true;
      spec.width = -spec.width;
    }
  } else {
    spec.width = ReadNumber(p);
  }
  if (*p == u'.') {
    ++p;
    if (*p == u'*') {
      ++p;
      spec.precision = va_arg(args, int);
    } else {
      spec.precision = ReadNumber(p);
    }
  }
  if (p[0] == u'l' && p[1] == u'l') {
    spec.size = Spec::Size::LongLong;
    p += 2;
  } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
    spec.size = Spec::Size::LongLong;
    p += 3;
  } else if (*p == u'l' || *p == u'w') {
    spec.size = Spec::Size::Long;
    ++p;
  } else if (*p == u'h') {
    spec.size = Spec::Size::Short;
    ++p;
  }
  spec.type = *p;
  if (*p) ++p;
  return spec;
}

void Pad(std::u16string& out, int count, char16_t c) {
  if (count > 0) out.append(static_cast<std::size_t>(count), c);
}

// Puts body (with an optional sign or prefix) into its field.
void EmitField(std::u16string& out, const Spec& spec, std::u16string_view prefix,
               std::u16string_view body) {
  int fill = spec.width - static_cast<int>(prefix.size() + body.size());
  if (spec.left) {
    out += prefix;
    out += body;
    Pad(out, fill, u' ');
  } else if (spec.zero) {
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
  do {
    text.insert(text.begin(), static_cast<char16_t>(digits[value % base]));
    value /= base;
  } while (value != 0);
  return text;
}

void EmitInteger(std::u16string& out, Spec spec, va_list& args) {
  const bool isSigned = spec.type == u'd' || spec.type == u'i';
  std::uint64_t magnitude;
  bool negative = false;
  if (isSigned) {
    std::int64_t v = spec.size == Spec::Size::LongLong ? va_arg(args, long long)
                                                       : static_cast<std::int64_t>(va_arg(args, int));
    if (spec.size == Spec::Size::Short) v = static_cast<short>(v);
    negative = v < 0;
    magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  } else {
    magnitude = spec.size == Spec::Size::LongLong ? va_arg(args, unsigned long long)
                                                  : static_cast<std::uint64_t>(va_arg(args, unsigned));
    if (spec.size == Spec::Size::Short) magnitude = static_cast<unsigned short>(magnitude);
  }
  const bool hex = spec.type == u'x' || spec.type == u'X';
  std::u16string body = Digits(magnitude, hex ? 16 : 10, spec.type == u'X');
  if (spec.precision >= 0) {
    spec.zero = false;
    if (static_cast<int>(body.size()) < spec.precision) {
      body.insert(0, static_cast<std::size_t>(spec.precision) - body.size(), u'0');
    }
  }
  std::u16string prefix;
  if (negative) prefix = u"-";
  else if (isSigned && spec.plus) prefix = u"+";
  else if (isSigned && spec.space) prefix = u" ";
  else if (hex && spec.alternate && magnitude != 0) prefix = spec.type == u'X' ? u"0X" : u"0x";
  EmitField(out, spec, prefix, body);
}

void EmitText(std::u16string& out, Spec spec, va_list& args, bool narrow) {
  std::u16string converted;
  std::u16string_view text;
  if (narrow) {
    const char* s = va_arg(args, const char*);
    converted = s ? z::WideFromUtf8(s) : u"(null)";
    text = converted;
  } else {
    LPCWSTR s = va_arg(args, LPCWSTR);
    text = s ? std::u16string_view(s) : u"(null)";
  }
  if (spec.precision >= 0 && text.size() > static_cast<std::size_t>(spec.precision)) {
    text = text.substr(0, static_cast<std::size_t>(spec.precision));
  }
  spec.zero = false;
  EmitField(out, spec, {}, text);
}

void EmitOne(std::u16string& out, const Spec& spec, va_list& args) {
  switch (spec.type) {
    case u'd': case u'i': case u'u': case u'x': case u'X':
      EmitInteger(out, spec, args);
      break;
    case u'c': {
      char16_t c = static_cast<char16_t>(va_arg(args, int));
      Spec field = spec;
      field.zero = false;
      EmitField(out, field, {}, std::u16string_view(&c, 1));
      break;
    }
    case u's':
      EmitText(out, spec, args, spec.size == Spec::Size::Short);
      break;
    case u'S':
      EmitText(out, spec, args, spec.size != Spec::Size::Long);
      break;
    case u'p': {
      auto value = reinterpret_cast<std::uintptr_t>(va_arg(args, void*));
      std::u16string body = Digits(value, 16, true);
      body.insert(0, 2 * sizeof(void*) - body.size(), u'0');
      EmitField(out, spec, {}, body);
      break;
    }
    case 0:
      break;
    default:  // "%%" and unknown types print the character itself
      out += spec.type;
      break;
  }
}

std::u16string Format(LPCWSTR format, va_list args) {
  std::u16string out;
  va_list local;
  va_copy(local, args);
  for (LPCWSTR p = format; *p;) {
    if (*p != u'%') {
      out += *p++;
      continue;
    }
    ++p;
    EmitOne(out, ParseSpec(p, local), local);
  }
  va_end(local);
  return out;
}

// Copies text into out, cut to capacity - 1; the characters written, or -1
// when cut.
int Deliver(const std::u16string& text, LPWSTR out, int capacity, bool reportCut) {
  if (capacity <= 0) return reportCut ? -1 : 0;
  int length = static_cast<int>(text.size());
  bool cut = length > capacity - 1;
  if (cut) length = capacity - 1;
  text.copy(out, static_cast<std::size_t>(length));
  out[length] = 0;
  return cut && reportCut ? -1 : length;
}

}  // namespace

int wvsprintfW(LPWSTR out, LPCWSTR format, va_list args) {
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
