/*
 * Holds the rows in one vector where an item's index is its place, so inserting or removing shifts
 * the items after it. Both searches go through FindFrom and supply just the comparison.
 */
#include "platform/user/controls/item_list.h"

#include <algorithm>

#include "platform/kernel/text.h"

namespace z::controls {

int ItemList::Add(const std::u16string& text) {
  if (!sorted_) return Insert(-1, text);
  // The binary search needs the items to be in lstrcmpiW order already; Insert places an item
  // without keeping that order.
  auto at = std::upper_bound(items_.begin(), items_.end(), text, [](const std::u16string& t, const Item& item) {
    return lstrcmpiW(t.c_str(), item.text.c_str()) < 0;
  });
  at = items_.insert(at, Item{text, 0});
  return static_cast<int>(at - items_.begin());
}

int ItemList::Insert(int index, const std::u16string& text) {
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return -1;
  items_.insert(items_.begin() + index, Item{text, 0});
  return index;
}

bool ItemList::Remove(int index) {
  if (!Valid(index)) return false;
  items_.erase(items_.begin() + index);
  return true;
}

template <class Match>
int ItemList::FindFrom(int start, Match match) const {
  const int n = Count();
  // A start out of range counts as -1, so the search begins at item 0. With 4 items and start 2
  // the order is 3, 0, 1, 2: the start item comes last and can still match.
  if (start < -1 || start >= n) start = -1;
  for (int step = 1; step <= n; ++step) {
    const int i = (start + step) % n;
    if (match(items_[static_cast<size_t>(i)].text)) return i;
  }
  return -1;
}

int ItemList::FindPrefix(int start, const std::u16string& text) const {
  const int length = static_cast<int>(text.size());
  return FindFrom(start, [&](const std::u16string& item) {
    return static_cast<int>(item.size()) >= length && StrCmpNIW(item.c_str(), text.c_str(), length) == 0;
  });
}

int ItemList::FindExact(int start, const std::u16string& text) const {
  return FindFrom(start, [&](const std::u16string& item) { return lstrcmpiW(item.c_str(), text.c_str()) == 0; });
}

}  // namespace z::controls
