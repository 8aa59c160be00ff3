// The registry of the object kinds: every family and per-id class record
// found by its kind word (or, for a family without one, by its name) with
// its name, its parent and its flags. Each new family adds its rows here.
#include <gtest/gtest.h>

#include <string>

#include "core/object/ZeDTI.h"
#include "game/object/uObjModel.h"

namespace {

struct Row {
  const char* mName;
  const char* mParent;
  u32 mKind;  // 0: a family of no kind word, found by name (its id is made from the name)
  u8 mFlags;
};

// Families carry flag 0x1 (no instance) and no kind word; concrete kinds
// and per-id classes the kind word 0x06 << 24 | id << 8 | variant.
const Row kRows[] = {
    {"uObjModel", "uPawn", 0, 0x1},
    {"uOmHavok", "uObjModel", 0, 0x1},
    {"uOmHitCheck", "uObjModel", 0x06f10000, 0},
    {"uOmObjAdjust", "uObjModel", 0x06f10100, 0},
    {"uOmLoadItem", "uObjModel", 0x06f10700, 0},
};

TEST(OmRegistry, EveryRecordResolvesToItsNameParentAndFlags) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.mName);
    const ZeDTI* record =
        row.mKind ? ZeDTI::findById(row.mKind) : ZeDTI::findByName(row.mName, &uPawn::DTI);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->getName(), row.mName);
    ASSERT_NE(record->getParent(), nullptr);
    EXPECT_STREQ(record->getParent()->getName(), row.mParent);
    EXPECT_EQ(record->getFlags(), row.mFlags);
    if (row.mKind) {
      EXPECT_EQ(row.mKind >> 24, 0x06u) << "the object kind byte";
      EXPECT_TRUE(record->isKindOf(&uObjModel::DTI));
    }
    if (row.mFlags & 0x1) {
      EXPECT_EQ(const_cast<ZeDTI*>(record)->newInstance(), nullptr);
    }
  }
}

}  // namespace
