// The window-free parts of the controls: the edit box's text model and the
// list boxes' item list.
#include <gtest/gtest.h>

#include "platform/user/controls/edit_text.h"
#include "platform/user/controls/item_list.h"

namespace {

using z::controls::EditText;
using z::controls::ItemList;

// The five selected characters give way to three, so the caret ends at 3, just behind the inserted
// text, with nothing selected.
TEST(EditText, TypingReplacesTheSelectionAndMovesTheCaret) {
  EditText t;
  t.SetText(u"hello world");
  t.Select(0, 5);
  EXPECT_TRUE(t.ReplaceSelection(u"bye"));
  EXPECT_EQ(t.Text(), u"bye world");
  EXPECT_EQ(t.Caret(), 3);
  EXPECT_FALSE(t.HasSelection());
}

// From caret 2, Backspace takes the "b" and moves to 1, where Delete takes the "c". False means
// there was nothing to remove, at the start for Backspace and at the end for Delete. With a
// selection, the caret's place does not matter.
TEST(EditText, BackspaceAndDeleteRemoveOneCharacterOrTheSelection) {
  EditText t;
  t.SetText(u"abcd");
  t.MoveCaret(2, false);
  EXPECT_TRUE(t.Backspace());
  EXPECT_EQ(t.Text(), u"acd");
  EXPECT_TRUE(t.Delete());
  EXPECT_EQ(t.Text(), u"ad");
  t.MoveCaret(0, false);
  EXPECT_FALSE(t.Backspace());
  t.MoveCaret(2, false);
  EXPECT_FALSE(t.Delete());
  t.Select(0, 2);
  EXPECT_TRUE(t.Delete());
  EXPECT_EQ(t.Text(), u"");
}

// Positions count UTF-16 units: "a" is at 0, the pair at 1 and 2, and "b" at 3. A caret sent to 2
// goes back to 1, and Backspace from 3 removes both units.
TEST(EditText, SurrogatePairsAreNeverSplit) {
  EditText t;
  t.SetText(u"a\U0001F600b");  // a, pair, b
  t.MoveCaret(2, false);  // inside the pair
  EXPECT_EQ(t.Caret(), 1);
  t.MoveCaret(3, false);
  EXPECT_TRUE(t.Backspace());
  EXPECT_EQ(t.Text(), u"ab");
  t.SetText(u"\U0001F600");
  t.MoveCaret(0, false);
  EXPECT_TRUE(t.Delete());
  EXPECT_EQ(t.Text(), u"");
}

TEST(EditText, TheLimitCutsInsertedText) {
  EditText t;
  t.SetLimit(5);
  t.SetText(u"abc");
  t.MoveCaret(3, false);
  // Three characters leave room for two, so "de" goes in and "fg" is cut. False therefore means
  // that not everything fitted, not that the text is unchanged.
  EXPECT_FALSE(t.ReplaceSelection(u"defg"));
  EXPECT_EQ(t.Text(), u"abcde");
  EXPECT_FALSE(t.ReplaceSelection(u"x"));
  EXPECT_EQ(t.Text(), u"abcde");
  // Replacing a selection frees its room first.
  t.Select(0, 2);
  EXPECT_TRUE(t.ReplaceSelection(u"XY"));
  EXPECT_EQ(t.Text(), u"XYcde");
  // A limit below the text does not cut what is there.
  t.SetLimit(2);
  EXPECT_EQ(t.Text(), u"XYcde");
  // Zero restores the default limit instead of forbidding all text.
  t.SetLimit(0);
  EXPECT_EQ(t.Limit(), EditText::kDefaultLimit);
}

TEST(EditText, SelectionKeepsAnchorAndCaretApart) {
  EditText t;
  t.SetText(u"0123456789");
  // The first argument is the anchor and the second the caret, so a selection can run backwards.
  // Start and end are still given in ascending order. Extending to 9 keeps the anchor at 7 and
  // swings the selection to its other side.
  t.Select(7, 2);
  EXPECT_EQ(t.SelStart(), 2);
  EXPECT_EQ(t.SelEnd(), 7);
  EXPECT_EQ(t.Caret(), 2);
  t.MoveCaret(9, true);
  EXPECT_EQ(t.SelStart(), 7);
  EXPECT_EQ(t.SelEnd(), 9);
  t.Select(-1, 4);  // no anchor: no selection
  EXPECT_FALSE(t.HasSelection());
  t.Select(3, 100);  // clamped
  EXPECT_EQ(t.SelEnd(), 10);
}

// Both directions stop at the start of a word, passing over the spaces between. From 4, the end
// after "two" is 9 because both spaces are skipped, and from 2, inside "one", the way back leads
// to 0.
TEST(EditText, WordBoundaries) {
  EditText t;
  t.SetText(u"one two  three");
  EXPECT_EQ(t.WordEndAfter(0), 4);
  EXPECT_EQ(t.WordEndAfter(4), 9);
  EXPECT_EQ(t.WordStartBefore(14), 9);
  EXPECT_EQ(t.WordStartBefore(9), 4);
  EXPECT_EQ(t.WordStartBefore(2), 0);
}

// Add returns the index where the item landed. "apple" goes before "Pear" at 0 and "Banana"
// between them at 1. "APPLE" equals "apple", so it goes behind it, also at 1.
TEST(ItemList, SortedListsOrderWithoutRegardToCaseAndKeepEqualsInArrivalOrder) {
  ItemList list(true);
  EXPECT_EQ(list.Add(u"Pear"), 0);
  EXPECT_EQ(list.Add(u"apple"), 0);
  EXPECT_EQ(list.Add(u"Banana"), 1);
  EXPECT_EQ(list.Add(u"APPLE"), 1);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.At(0).text, u"apple");
  EXPECT_EQ(list.At(1).text, u"APPLE");
  EXPECT_EQ(list.At(2).text, u"Banana");
  EXPECT_EQ(list.At(3).text, u"Pear");
  // Insert never sorts.
  EXPECT_EQ(list.Insert(0, u"zebra"), 0);
  EXPECT_EQ(list.At(0).text, u"zebra");
}

// An index of -1 appends, and an index equal to the count is allowed and appends too. With two
// items, 3 is beyond that and is refused with -1. Removing item 0 moves "b" down to 0.
TEST(ItemList, InsertAndRemoveCheckTheirIndex) {
  ItemList list(false);
  EXPECT_EQ(list.Insert(-1, u"a"), 0);
  EXPECT_EQ(list.Insert(1, u"b"), 1);
  EXPECT_EQ(list.Insert(3, u"c"), -1);
  EXPECT_EQ(list.Insert(-2, u"c"), -1);
  EXPECT_FALSE(list.Remove(2));
  EXPECT_TRUE(list.Remove(0));
  EXPECT_EQ(list.At(0).text, u"b");
}

// The item given as the start is looked at last, so repeated searches step through the matches:
// from 0 to 2, and from 2 round to 0. An exact search ignores case but needs the whole text, so
// "JPEG" finds "jpeg" and passes over "JPEG Image".
TEST(ItemList, FindStartsAfterTheGivenItemAndWrapsRound) {
  ItemList list(false);
  for (const char16_t* s : {u"JPEG Image", u"BMP Image", u"jpeg", u"PNG"}) list.Add(s);
  EXPECT_EQ(list.FindPrefix(-1, u"jp"), 0);
  EXPECT_EQ(list.FindPrefix(0, u"jp"), 2);
  EXPECT_EQ(list.FindPrefix(2, u"jp"), 0);
  EXPECT_EQ(list.FindExact(-1, u"JPEG"), 2);
  EXPECT_EQ(list.FindExact(-1, u"JPE"), -1);
  EXPECT_EQ(list.FindPrefix(-1, u"gif"), -1);
  EXPECT_EQ(list.FindPrefix(17, u"png"), 3);  // a start out of range searches from the top
  EXPECT_EQ(ItemList(false).FindPrefix(-1, u"x"), -1);
}

}  // namespace
