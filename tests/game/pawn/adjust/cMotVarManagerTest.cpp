// The motion variation manager: item choice modulo the list, and the tables'
// lengths bounding every index.
#include "game/pawn/adjust/cMotVarManager.h"

#include <gtest/gtest.h>

namespace {

using Item = cMotVarManager::Item;
constexpr Item kEnd = {{-1, -1, -1, -1}, 0, 0, 0, 0, {0, 0}};
constexpr Item kThree[] = {{{0x101, -1, -1, -1}, 0, 4, 0, 1, {0, 0}},
                           {{0x102, -1, -1, -1}, 0, 4, 0, 1, {0, 0}},
                           {{0x103, -1, -1, -1}, 0, 4, 0, 1, {0, 0}},
                           kEnd};
constexpr Item kEmpty[] = {kEnd};
constexpr cMotVarManager::Entry kEntries[] = {{0, kThree}, {0, kEmpty}, {0, nullptr}};
constexpr cMotVarManager::EntryArea kArea = {3, kEntries};
// Record 0: entry 0 -> the three items, entry 1 -> the empty list, entry 2 ->
// no list, entry 3 -> past the entry area, the rest -> none.
constexpr cMotVarManager::Record kRecords[] = {
    {0, {0, 1, 2, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0}}};
constexpr cMotVarManager::RecordTable kTable = {1, kRecords};

TEST(MotVarManager, PicksTheItemModuloTheListLength) {
  cMotVarManager m;
  m.setRecordTable(&kTable);
  m.setEntryArea(&kArea);
  EXPECT_EQ(m.find(0, 0, 7), &kThree[1]);  // 7 mod 3
  EXPECT_EQ(m.find(0, 0, 0), &kThree[0]);
  EXPECT_EQ(m.find(0, 0, -1), &kThree[2]);
  EXPECT_EQ(m.find(0, 17, 5), &kThree[2]) << "entry 17 is the last of a record";
}

TEST(MotVarManager, MissingOrOutOfRangeAnswersNull) {
  cMotVarManager m;
  EXPECT_EQ(m.find(0, 0, 0), nullptr) << "construction clears the tables";
  m.setRecordTable(&kTable);
  EXPECT_EQ(m.find(0, 0, 0), nullptr) << "no entry area";
  m.setEntryArea(&kArea);
  const struct {
    s32 a, i;
  } cases[] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 18}, {0, -1}, {1, 0}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(m.find(c.a, c.i, 0), nullptr) << c.a << " " << c.i;
}

}  // namespace
