// The placed-object kind table: its rows, the class lookup, the longest
// any-case prefix lookup and the placement records that keep their row.
#include "game/pawn/hit/ObjModelKind.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "game/flow/script/scenario/cSetInfo.h"

namespace {

// Reads the kind table both directly and through its lookups, with no fixture and no state kept
// between tests. The row tests walk from getTable() to the end row, whose name is null, so that
// row is what stops each loop. The lookup tests compare the returned row pointers or names, where
// null means that no row answers. The last test goes through cSetInfoCoord, which runs the same
// name lookup when a name is set and keeps the row it found.
TEST(ObjModelKindRows, RowsEndRowAndTellingRows) {
  const ObjModelKind* table = ObjModelKind::getTable();
  u32 rows = 0;
  while (table[rows].mpName) ++rows;
  // kRowNum leaves out the end row, so kRowNum - 1 is the index of the last named row.
  EXPECT_EQ(rows, ObjModelKind::kRowNum);
  EXPECT_STREQ(table[0].mpName, "om002a");
  EXPECT_STREQ(table[ObjModelKind::kRowNum - 1].mpName, "om0100");
  struct Case {
    const char* name;
    u32 kind, id, variant, flags, light, render, cast, recv, last;
  } cases[] = {
      {"om002a", 6, 0x002a, 0, 8, 0x8040, 13, 3, 1, 12}, {"om002aS", 6, 0x002a, 0, 9, 0x8040, 13, 3, 1, 12},
      {"om1000", 6, 0x1000, 0, 8, 0x8040, 13, 3, 1, 12}, {"om1103", 6, 0x1103, 0, 0, 0x8040, 5, 1, 1, 12},
      {"om0003", 6, 0x0003, 0, 0, 0x8020, 13, 3, 1, 12}, {"om08fa", 6, 0xf008, 0, 0, 0x8840, 1, 3, 1, 12},
      {"om0962", 6, 0xf002, 0x82, 0, 0x1001, 5, 3, 1, 12},
  };
  for (const Case& c : cases) {
    const ObjModelKind* row = ObjModelKind::findByName(c.name);
    ASSERT_NE(row, nullptr) << c.name;
    // The lookup goes by prefix, so a non-null row is not enough: "om002aS" also begins with
    // "om002a", and only the name shows that it got its own row.
    EXPECT_STREQ(row->mpName, c.name);
    const u32 got[] = {row->mKind, row->mId, row->mVariant, row->mModelFlags, row->mLightGroup,
                       row->mRenderByte, row->mShadowCastGroup, row->mShadowRecvGroup, row->mLastWord};
    // Same field order as got, so the field number in a failure reads off both lists: field 0 is
    // the kind, field 4 the light group.
    const u32 want[] = {c.kind, c.id, c.variant, c.flags, c.light, c.render, c.cast, c.recv, c.last};
    for (u32 i = 0; i < 9; ++i) EXPECT_EQ(got[i], want[i]) << c.name << " field " << i;
  }
}

// Every row keeps to the values the kinds take.
TEST(ObjModelKindRows, EveryRowWithinTheKindsValues) {
  auto oneOf = [](u32 v, std::initializer_list<u32> values) {
    for (u32 x : values)
      if (v == x) return true;
    return false;
  };
  for (const ObjModelKind* row = ObjModelKind::getTable(); row->mpName; ++row) {
    EXPECT_EQ(row->mKind, 6u) << row->mpName;
    EXPECT_LE(row->mId, 0xffffu) << row->mpName;
    EXPECT_LE(row->mVariant, 0xffu) << row->mpName;
    EXPECT_TRUE(oneOf(row->mModelFlags, {0, 1, 2, 8, 9})) << row->mpName;
    EXPECT_TRUE(oneOf(row->mLightGroup,
                      {0x8020, 0x8040, 0x8000, 0x8010, 0x8022, 0x8840, 0x1001, 0x409000, 0x809000}))
        << row->mpName;
    EXPECT_TRUE(oneOf(row->mRenderByte, {13, 9, 5, 1, 45})) << row->mpName;
    EXPECT_TRUE(oneOf(row->mShadowCastGroup, {1, 2, 3})) << row->mpName;
    EXPECT_TRUE(oneOf(row->mShadowRecvGroup, {1, 2})) << row->mpName;
    EXPECT_TRUE(oneOf(row->mLastWord, {12, 13})) << row->mpName;
  }
}

TEST(ObjModelKindFind, LongestAnyCasePrefixWins) {
  struct Case {
    const char* given;
    const char* row;  // null: none
  } cases[] = {
      {"om1103bz", "om1103B"}, {"OM1000L_A", "om1000L"}, {"om1000L", "om1000L"}, {"om1000x", "om1000"},
      {"om1303", "om1303"},    {"om130", nullptr},      {"", nullptr},          {"xom1000", nullptr},
  };
  // "om130" finds nothing because a row name has to match in full, and "xom1000" because the match
  // starts at the first character.
  for (const Case& c : cases) {
    const ObjModelKind* row = ObjModelKind::findByName(c.given);
    if (!c.row) {
      EXPECT_EQ(row, nullptr) << c.given;
      continue;
    }
    ASSERT_NE(row, nullptr) << c.given;
    EXPECT_STREQ(row->mpName, c.row) << c.given;
  }
  // "om1303" is in the table twice: the earlier row answers.
  const ObjModelKind* first = nullptr;
  for (const ObjModelKind* row = ObjModelKind::getTable(); row->mpName && !first; ++row)
    if (std::strcmp(row->mpName, "om1303") == 0) first = row;
  // Compares pointers, since the two rows share a name and a name check could not tell them apart.
  EXPECT_EQ(ObjModelKind::findByName("om1303"), first);
  EXPECT_EQ(ObjModelKind::findByName(nullptr), nullptr);
  // The result is the length of the row name when the given name begins with it, here 6, and 0 for
  // a given name that is too short or for null on either side.
  EXPECT_EQ(ObjModelKind::matchPrefix("OM002AS", "om002a"), 6u);
  EXPECT_EQ(ObjModelKind::matchPrefix("om00", "om002a"), 0u);
  EXPECT_EQ(ObjModelKind::matchPrefix(nullptr, "om002a"), 0u);
  EXPECT_EQ(ObjModelKind::matchPrefix("om002a", nullptr), 0u);
}

// The word holds the kind in the top byte, the id in the middle 16 bits and the variant in the low
// byte: 0x06f00282 is kind 6, id 0xf002, variant 0x82. With variant 0x81 or kind 5 no row answers.
TEST(ObjModelKindFind, ClassIdFindsTheFirstRowOfItsWord) {
  EXPECT_STREQ(ObjModelKind::findByClassId(0x06100000u)->mpName, "om1000");
  EXPECT_STREQ(ObjModelKind::findByClassId(0x06002a00u)->mpName, "om002a");  // before "om002aS"
  EXPECT_STREQ(ObjModelKind::findByClassId(0x06f00282u)->mpName, "om0962");
  EXPECT_EQ(ObjModelKind::findByClassId(0x06f00281u), nullptr);
  EXPECT_EQ(ObjModelKind::findByClassId(0x05100000u), nullptr);
  // The cast selects the type overload; a null type finds no row.
  EXPECT_EQ(ObjModelKind::findByClassId(static_cast<const ZeDTI*>(nullptr)), nullptr);
}

TEST(ObjModelKindFind, PlacementRecordKeepsItsRow) {
  cSetInfoCoord info;
  info.setName("om1103bz");
  ASSERT_NE(info.getKind(), nullptr);
  EXPECT_STREQ(info.getKind()->mpName, "om1103B");
  // The record keeps the text as it was given, not the spelling of the row.
  EXPECT_STREQ(info.getName().getText(), "om1103bz");
  // A name without a row has to drop the row kept from the name before it.
  info.setName("om");
  EXPECT_EQ(info.getKind(), nullptr);
}

}  // namespace
