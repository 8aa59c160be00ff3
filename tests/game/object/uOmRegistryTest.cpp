// The registry of the object kinds: every family and per-id class record
// found by its kind word (or, for a family without one, by its name) with
// its name, its parent and its flags. Each new family adds its rows here.
#include <gtest/gtest.h>

#include <string>

#include "core/object/ZeDTI.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmTest.h"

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
    {"uOmTest", "uObjModel", 0, 0x1},
    {"uOm0000Damage", "uOmTest", 0x06000000, 0},
    {"uOmTestAct", "uOmTest", 0x060000ff, 0},
    {"uOm0000ActOn", "uOmTestAct", 0x06000001, 0},
    {"uOm0000ActDouji", "uOmTestAct", 0x06000002, 0},
    {"uOm0000ActRenda", "uOmTestAct", 0x06000003, 0},
    {"uOm0000ActCombo", "uOmTestAct", 0x06000004, 0},
    {"uOm0000ActGacha", "uOmTestAct", 0x06000005, 0},
    {"uOm0000ActRotate", "uOmTestAct", 0x06000006, 0},
    {"uOm0000ActCtrlUD", "uOmTestAct", 0x06000007, 0},
    {"uOm0000ActCtrlLR", "uOmTestAct", 0x06000008, 0},
    {"uOmSwitch", "uObjModel", 0, 0x1},
    {"uOm08bc", "uOmSwitch", 0x0608bc00, 0},
    {"uOm08f3", "uOmSwitch", 0x0608bc02, 0},
    {"uOmSwitchPulley", "uOmSwitch", 0, 0x1},
    {"uOm08ec", "uOmSwitchPulley", 0x0608bc03, 0},
    {"uOm08de", "uOmSwitchPulley", 0x0608bc07, 0},
    {"uOm08dc", "uOmSwitchPulley", 0x0608bc08, 0},
    {"uOmSwitch3", "uOmSwitch", 0x0608bc04, 0},
    {"uOmKickSwitch", "uObjModel", 0, 0x1},
    {"uOm08d5", "uOmKickSwitch", 0x0608d500, 0},
    {"uOm0967", "uOmKickSwitch", 0x0608d501, 0},
    {"uOmDisp", "uObjModel", 0, 0x1},
    {"uOmDispMtg", "uOmDisp", 0, 0x1},
    {"uOmDispHvk", "uOmDisp", 0, 0x1},
    {"uOm086a", "uOmDisp", 0x06f00200, 0},
    {"uOm1316", "uOmDisp", 0x06f00234, 0},
    {"uOm1307", "uOmDispMtg", 0x06f0023a, 0},
    {"uOm08e8", "uOmDispHvk", 0x06f00243, 0},
    {"uOm0036", "uOmDisp", 0x06f00295, 0},
    {"uOmBackupHeliBase", "uObjModel", 0, 0x1},
    {"uOmMotion", "uObjModel", 0, 0x1},
    {"uOm0818", "uOmMotion", 0x06f00400, 0},
    {"uOm0970", "uOmMotion", 0x06f0041c, 0},
    {"uOmMotionDmg", "uObjModel", 0, 0x1},
    {"uOm1315_Break", "uOmMotionDmg", 0x06f00700, 0},
    {"uOm0938_Light", "uObjModel", 0x06093800, 0},
    {"uOmJoke", "uObjModel", 0, 0x1},
    {"uOm091e", "uOmJoke", 0x06f80700, 0},
    {"uOm0966", "uOmJoke", 0x06f80701, 0},
    {"uOm0969", "uOmJoke", 0x06f80702, 0},
    {"uOmPlCopy", "uObjModel", 0, 0x1},
    {"uOmdd00_Pl1", "uOmPlCopy", 0x06dd0000, 0},
    {"uOmdd01_Pl2", "uOmPlCopy", 0x06dd0001, 0},
    {"uOmdd02_Pl3", "uOmPlCopy", 0x06dd0002, 0},
    {"uOmdd03_Pl4", "uOmPlCopy", 0x06dd0003, 0},
    {"uOmdd04_Npc", "uOmPlCopy", 0x06dd0004, 0},
    {"uOmPlPause", "uOmPlCopy", 0, 0x1},
    {"uOmdd10_Pl1_1", "uOmPlPause", 0x06dd1000, 0},
    {"uOmdd11_Pl1_2", "uOmPlPause", 0x06dd1001, 0},
    {"uOmJeep", "uObjModel", 0, 0x1},
    {"uOm1304", "uOmJeep", 0x06130400, 0},
    {"uOmJeepRail", "uObjModel", 0, 0x1},
    {"uOm001f", "uOmJeepRail", 0x06001f01, 0},
    {"uOmJeepRoof", "uObjModel", 0, 0x1},
    {"uOm131b", "uOmJeepRoof", 0x06131b00, 0},
    {"uOmJeepCover", "uObjModel", 0, 0x1},
    {"uOm131c", "uOmJeepCover", 0x06131c00, 0},
    {"uOmJeepAntenna", "uObjModel", 0, 0x1},
    {"uOm131d", "uOmJeepAntenna", 0x06131d00, 0},
    {"uOmJeepDriver", "uObjModel", 0x06d00300, 0},
    // Made by a copy only: flag 0x2, no kind word.
    {"uOmPlCopy_Wep", "uObjModel", 0, 0x2},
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
      if (record->isKindOf(&uOmTest::DTI)) {
        EXPECT_EQ(record->getSize(), uOmTest::DTI.getSize()) << "per-id classes add no members";
      }
      EXPECT_EQ(row.mKind >> 24, 0x06u) << "the object kind byte";
      EXPECT_TRUE(record->isKindOf(&uObjModel::DTI));
    }
    if (row.mFlags & 0x1) {
      EXPECT_EQ(const_cast<ZeDTI*>(record)->newInstance(), nullptr);
    }
  }
}

}  // namespace
