/*
 * Keeps the text of an edit box with its selection as two offsets in UTF-16 units, the anchor and
 * the caret, which are equal when nothing is selected. Edits go through ReplaceSelection;
 * Backspace and Delete first stretch an empty selection over one character and then replace it
 * with nothing. Offsets from outside are clamped to the text first and then moved off the middle
 * of a surrogate pair.
 */
#include "platform/user/controls/edit_text.h"

#include <algorithm>

namespace z::controls {
namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsWordChar(char16_t c) { return c != u' ' && c != u'\t'; }

}  // namespace

int EditText::Clamp(int position) const { return std::clamp(position, 0, Length()); }

int EditText::CharStart(int position) const {
  // With a single pair as the text, position 1 becomes 0. The ends of the text need no such test.
  if (position > 0 && position < Length() && IsLowSurrogate(text_[static_cast<size_t>(position)])) return position - 1;
  return position;
}

void EditText::SetText(std::u16string_view text) {
  text_.assign(text);
  anchor_ = caret_ = 0;
}

void EditText::Select(int anchor, int caret) {
  // The caret is set first because a negative anchor copies it: Select(-1, 3) on five plain
  // letters leaves both at 3.
  caret_ = CharStart(Clamp(caret));
  anchor_ = anchor < 0 ? caret_ : CharStart(Clamp(anchor));
}

void EditText::MoveCaret(int position, bool extend) {
  caret_ = CharStart(Clamp(position));
  if (!extend) anchor_ = caret_;
}

bool EditText::ReplaceSelection(std::u16string_view text) {
  const int start = SelStart();
  const int removed = SelEnd() - start;
  // The selected text counts as already gone: limit 10, length 9 and 3 selected leave room for 4.
  // SetText ignores the limit, so room can be negative; then nothing is inserted, but the
  // selection is still removed.
  const long long room = static_cast<long long>(limit_) - (Length() - removed);
  const bool fits = static_cast<long long>(text.size()) <= room;
  if (!fits) {
    text = text.substr(0, static_cast<size_t>(std::max(0LL, room)));
    if (!text.empty() && IsHighSurrogate(text.back())) text.remove_suffix(1);  // never half a pair
  }
  text_.replace(static_cast<size_t>(start), static_cast<size_t>(removed), text);
  anchor_ = caret_ = start + static_cast<int>(text.size());
  return fits;
}

bool EditText::Backspace() {
  if (!HasSelection()) {
    if (caret_ == 0) return false;
    // CharStart makes the selection cover both halves of a pair.
    anchor_ = CharStart(caret_ - 1);
  }
  ReplaceSelection({});
  return true;
}

bool EditText::Delete() {
  if (!HasSelection()) {
    if (caret_ == Length()) return false;
    const int next = caret_ + 1;
    // The caret stays and the anchor goes past the character, by two units for a pair.
    anchor_ = next < Length() && IsLowSurrogate(text_[static_cast<size_t>(next)]) ? next + 1 : next;
  }
  ReplaceSelection({});
  return true;
}

int EditText::WordStartBefore(int position) const {
  // Blanks go first, then the word before them: in "ab  cd", position 4 gives 0.
  int i = Clamp(position);
  while (i > 0 && !IsWordChar(text_[static_cast<size_t>(i - 1)])) --i;
  while (i > 0 && IsWordChar(text_[static_cast<size_t>(i - 1)])) --i;
  return i;
}

int EditText::WordEndAfter(int position) const {
  // The result is the start of the next word, past the blanks: in "ab  cd", position 0 gives 4.
  int i = Clamp(position);
  while (i < Length() && IsWordChar(text_[static_cast<size_t>(i)])) ++i;
  while (i < Length() && !IsWordChar(text_[static_cast<size_t>(i)])) ++i;
  return i;
}

}  // namespace z::controls
