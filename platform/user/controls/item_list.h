// The strings and item data of a list box (and of a combo box's list).
#pragma once

#include "platform/kernel/types.h"

#include <string>
#include <vector>

namespace z::controls {

class ItemList {
 public:
  struct Item {
    std::u16string text;
    LPARAM data = 0;
  };

  explicit ItemList(bool sorted) : sorted_(sorted) {}

  int Count() const { return static_cast<int>(items_.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  const Item& At(int index) const { return items_[static_cast<size_t>(index)]; }
  Item& At(int index) { return items_[static_cast<size_t>(index)]; }

  // Sorted lists insert in order (without regard to case, after equal
  // texts); others append. Returns the new index.
  int Add(const std::u16string& text);
  // At `index`, or at the end for -1; never sorted. -1 when out of range.
  int Insert(int index, const std::u16string& text);
  bool Remove(int index);
  void Clear() { items_.clear(); }

  // The first item after `start` (-1: from the top), wrapping round, whose
  // text begins with / equals `text` without regard to case; -1 if none.
  int FindPrefix(int start, const std::u16string& text) const;
  int FindExact(int start, const std::u16string& text) const;

 private:
  template <class Match>
  int FindFrom(int start, Match match) const;

  bool sorted_;
  std::vector<Item> items_;
};

}  // namespace z::controls
