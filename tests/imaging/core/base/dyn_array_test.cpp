/*
 * Checks how DynArray grows, zeroes, cleans and forgets its storage. Init comes first, Append
 * returns the start of the newly added elements, and Clear ends the use. Append and Clear are both
 * told the element size.
 */
#include <gtest/gtest.h>

#include <vector>

#include "imaging/core/base/dyn_array.h"

namespace {

TEST(DynArray, GrowsInSteps) {
  // Capacity goes to the next multiple of 20 above the count, even when the count is itself a
  // multiple: 20 elements give 40, and 19 + 2 = 21 also give 40.
  struct Case {
    int first, second;
    int capacity;
  } cases[] = {{1, 0, 20}, {45, 0, 60}, {20, 0, 40}, {20, 1, 40}, {19, 2, 40}};
  for (const Case& c : cases) {
    DynArray a;
    a.Init();
    ASSERT_NE(a.Append(c.first, sizeof(int)), nullptr);
    if (c.second) {
      ASSERT_NE(a.Append(c.second, sizeof(int)), nullptr);
    }
    EXPECT_EQ(a.count, c.first + c.second);
    EXPECT_EQ(a.capacity, c.capacity) << c.first << "+" << c.second;
    a.Clear(sizeof(int));
  }
}

TEST(DynArray, NewElementsAreZero) {
  DynArray a;
  a.Init();
  auto* first = static_cast<int*>(a.Append(3, sizeof(int)));
  first[0] = first[1] = first[2] = 7;
  // Going from 3 to 33 elements exceeds the first 20, so the old pointer is no longer used and
  // element 2 is read through At.
  auto* more = static_cast<int*>(a.Append(30, sizeof(int)));
  for (int i = 0; i < 30; ++i) EXPECT_EQ(more[i], 0);
  EXPECT_EQ(*a.At<int>(2), 7);
  a.Clear(sizeof(int));
}

// The cleaning callback captures nothing and reaches the test's vector through this pointer.
std::vector<int>* cleaned;

TEST(DynArray, ClearCleansEveryElementInOrder) {
  std::vector<int> order;
  cleaned = &order;
  DynArray a;
  a.Init([](void* e) { cleaned->push_back(*static_cast<int*>(e)); });
  auto* p = static_cast<int*>(a.Append(25, sizeof(int)));
  for (int i = 0; i < 25; ++i) p[i] = i;
  a.Clear(sizeof(int));
  ASSERT_EQ(order.size(), 25u);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(order[i], i);
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.capacity, 0);
  EXPECT_EQ(a.storage, nullptr);
}

TEST(DynArray, BorrowedStorageIsOnlyForgotten) {
  int outside[4] = {1, 2, 3, 4};
  DynArray a;
  a.Init([](void*) { FAIL() << "borrowed elements are not cleaned"; });
  a.borrowed = 1;
  a.storage = outside;
  a.count = a.capacity = 4;
  a.Clear(sizeof(int));
  EXPECT_EQ(a.storage, nullptr);
  EXPECT_EQ(outside[3], 4);
}

}  // namespace
