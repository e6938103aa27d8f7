// The text, selection and caret of a single-line edit box, without any
// window: the edit control's window procedure drives it.
#pragma once

#include <string>
#include <string_view>

namespace z::controls {

class EditText {
 public:
  // The longest text a single-line edit box takes by default.
  static constexpr int kDefaultLimit = 0x7FFFFFFE;

  const std::u16string& Text() const { return text_; }
  int Length() const { return static_cast<int>(text_.size()); }
  int Caret() const { return caret_; }
  int Anchor() const { return anchor_; }
  int SelStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
  int SelEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
  bool HasSelection() const { return anchor_ != caret_; }

  int Limit() const { return limit_; }
  // A limit of 0 or less restores the default.
  void SetLimit(int limit) { limit_ = limit > 0 ? limit : kDefaultLimit; }

  // Replaces everything; the caret goes to the start. Not limited.
  void SetText(std::u16string_view text);
  // Anchor and caret, each clamped to the text; a negative anchor removes
  // the selection (the caret stays where it was).
  void Select(int anchor, int caret);
  void MoveCaret(int position, bool extend);
  // Replaces the selection, cutting `text` to what the limit leaves room
  // for. Returns false when something had to be cut.
  bool ReplaceSelection(std::u16string_view text);
  // The selection, or the character before / after the caret. False when
  // there was nothing to remove.
  bool Backspace();
  bool Delete();

  // Word boundaries for Ctrl+arrows and double clicks.
  int WordStartBefore(int position) const;
  int WordEndAfter(int position) const;

 private:
  int Clamp(int position) const;
  // Moves off the second half of a surrogate pair.
  int CharStart(int position) const;

  std::u16string text_;
  int anchor_ = 0;
  int caret_ = 0;
  int limit_ = kDefaultLimit;
};

}  // namespace z::controls
