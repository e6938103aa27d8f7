/*
 * Turns a UTF-16 string into measured lines. The text is decoded, prefixes and tabs are resolved
 * over the whole of it, and the result is cut at hard breaks and, when asked, wrapped to a width.
 * Each character carries its underline flag through all the cuts, so the caller can draw the marks
 * without seeing the original "&". Measuring comes last, on the final lines.
 */
#include "platform/gdi/text_lines.h"

#include "platform/gdi/glyph_draw.h"
#include "platform/gdi/text_out.h"

namespace z::gdi {

namespace {

// Characters of scripts written without spaces: a line may break after any.
bool BreaksAnywhere(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x2FFFF);
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Two parallel sequences: flag i belongs to character i. Add keeps them the same length, and Slice
// relies on that when it cuts both at the same positions.
struct Marked {
  std::u32string chars;
  std::vector<bool> underlined;
  void Add(char32_t c, bool under) {
    chars.push_back(c);
    underlined.push_back(under);
  }
};

// "&x" underlines x, "&&" is "&"; tabs become spaces to the next stop of 8.
Marked Prefixes(const std::u32string& in, UINT format) {
  Marked out;
  const bool prefixes = !(format & DT_NOPREFIX);
  bool underlineNext = false;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char32_t c = in[i];
    if (prefixes && c == U'&') {
      // The pair is consumed as a whole, so "&&&x" gives "&" followed by an underlined x. A lone
      // "&" at the end of the text is dropped.
      if (i + 1 < in.size() && in[i + 1] == U'&') {
        out.Add(U'&', underlineNext);
        underlineNext = false;
        ++i;
      } else {
        // DT_HIDEPREFIX still removes the "&" but leaves the next character without a mark.
        underlineNext = !(format & DT_HIDEPREFIX);
      }
      continue;
    }
    if (c == U'\t' && (format & DT_EXPANDTABS)) {
      // The test comes after the first space, so a tab adds at least one: 5 after 3 characters,
      // and a full 8 after 8.
      do out.Add(U' ', false);
      while (out.chars.size() % 8 != 0);
      continue;
    }
    out.Add(c, underlineNext);
    underlineNext = false;
  }
  return out;
}

TextLine Slice(const Marked& m, std::size_t begin, std::size_t end) {
  TextLine line;
  line.chars = m.chars.substr(begin, end - begin);
  line.underlined.assign(m.underlined.begin() + static_cast<std::ptrdiff_t>(begin),
                        m.underlined.begin() + static_cast<std::ptrdiff_t>(end));
  return line;
}

// Greedy wrapping of one hard line: words (or single characters of scripts
// without spaces) that would pass maxWidth start a new line; the spaces at a
// break are dropped. A word wider than the box stays whole on its own line.
void Wrap(RealizedFont& font, const Marked& m, std::size_t begin, std::size_t end, int maxWidth,
          std::vector<TextLine>* out) {
  std::size_t lineStart = begin, lineEnd = begin;  // the words placed on the current line
  int width = 0;
  // Each turn takes a piece made of leading spaces and one word, either of which may be empty. At
  // least one character is consumed per turn, so the loop ends.
  for (std::size_t i = begin; i < end;) {
    std::size_t spaceEnd = i;
    while (spaceEnd < end && IsSpace(m.chars[spaceEnd])) ++spaceEnd;
    std::size_t wordEnd = spaceEnd;
    if (wordEnd < end && BreaksAnywhere(m.chars[wordEnd])) {
      ++wordEnd;
    } else {
      while (wordEnd < end && !IsSpace(m.chars[wordEnd]) && !BreaksAnywhere(m.chars[wordEnd])) ++wordEnd;
    }
    const int piece = RunAdvance(font, m.chars.data() + i, wordEnd - i);
    const bool hasWord = wordEnd > spaceEnd;
    // The check on lineEnd lets the first piece of a line through however wide it is. With words
    // of 30, a space of 5 and a maxWidth of 50, the second piece brings 30 + 35 = 65, so the line
    // is cut after the first word and the next starts with width 30. Trailing spaces have no word
    // and cannot cause a break.
    if (hasWord && lineEnd > lineStart && width + piece > maxWidth) {
      out->push_back(Slice(m, lineStart, lineEnd));
      lineStart = spaceEnd;
      // The word is measured again without its leading spaces, which are dropped at the break.
      width = RunAdvance(font, m.chars.data() + spaceEnd, wordEnd - spaceEnd);
    } else {
      width += piece;
    }
    lineEnd = wordEnd;
    i = wordEnd;
  }
  // Runs even when nothing was placed, so an empty hard line still yields one line.
  out->push_back(Slice(m, lineStart, lineEnd));
}

void Measure(RealizedFont& font, TextLine* line) {
  const Overhang o = RunOverhang(font, line->chars.data(), line->chars.size());
  // A negative left overhang moves the pen into the box so that the ink fits: with left -2, right
  // 1 and an advance of 40, the pen starts at 2 and the box is 43 wide.
  line->penOffset = -o.left;
  line->width = RunAdvance(font, line->chars.data(), line->chars.size()) - o.left + o.right;
}

}  // namespace

std::vector<TextLine> LayOutText(RealizedFont& font, const WCHAR* text, std::size_t count, UINT format,
                                 int maxWidth) {
  const Marked marked = Prefixes(DecodeUtf16(text, count), format);
  std::vector<TextLine> lines;
  const bool single = format & DT_SINGLELINE;
  const bool wrap = (format & DT_WORDBREAK) && !single;
  std::size_t start = 0;
  const std::size_t n = marked.chars.size();
  // The loop goes one past the last character so that the end of the text closes the final line.
  // Empty text therefore gives one empty line, and a trailing line break adds an empty line after
  // it.
  for (std::size_t i = 0; i <= n; ++i) {
    const bool breakHere = i == n || (!single && (marked.chars[i] == U'\n' || marked.chars[i] == U'\r'));
    if (!breakHere) continue;
    if (wrap) {
      Wrap(font, marked, start, i, maxWidth, &lines);
    } else {
      lines.push_back(Slice(marked, start, i));
    }
    // A carriage return with a line feed is one break: "a\r\nb" gives two lines, not three.
    if (i < n && marked.chars[i] == U'\r' && i + 1 < n && marked.chars[i + 1] == U'\n') ++i;
    start = i + 1;
  }
  for (TextLine& line : lines) Measure(font, &line);
  return lines;
}

}  // namespace z::gdi
