// Placement records: the class tree, defaults, the saved and editing lists,
// the name's model row, the matrix accessors, and what each record writes
// into the units of each class; the item record's id bytes and link sync.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "core/unit/uCoord.h"
#include "game/flow/script/scenario/cSetInfoInsModel.h"
#include "game/flow/script/scenario/cSetInfoItem.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/uObjModel.h"
#include "game/pawn/character/uIm.h"
#include "game/pawn/hit/ObjModelKind.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/work/PawnActionTestSupport.h"

namespace {

struct Placement : ::testing::Test {
  Placement() { sResource::get()->setRootDirectory(mRoot.string().c_str()); }
  gametest::ModelRoot mRoot;
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sNoxMain mMain;
};

std::vector<std::string> namesOf(const ZePropertyList& list, bool storedOnly) {
  std::vector<std::string> names;
  for (u32 n = 0; n < list.count(); ++n) {
    const ZeProperty* p = list.getAt(n);
    if (storedOnly && (p->mAttribute & ZeProperty::kAttrNotStored)) continue;
    names.push_back(p->mpName);
  }
  return names;
}

TEST_F(Placement, PawnRecordSavesItsValuesInListOrder) {
  cSetInfoPawn pawn;
  EXPECT_STREQ(pawn.getName().getText(), "");
  EXPECT_EQ(pawn.mScale.y, 1.0f);
  EXPECT_EQ(pawn.mOrder, 4u);
  EXPECT_EQ(pawn.mParentNo, 0);
  EXPECT_EQ(pawn.PatternNo + pawn.mLife + pawn.mJumpInit, 0u);
  ZePropertyList saved;
  pawn.registerProperties(&saved);
  const std::vector<std::string> expected = {"mName",  "mParentName", "mParentNo", "mOrder",
                                             "mPosition", "mAngle",  "mScale",    "PatternNo",
                                             "mLife",  "mJumpInit"};
  EXPECT_EQ(namesOf(saved, true), expected);
  const ZeProperty* matrix = saved.findByName("Matrix");
  ASSERT_NE(matrix, nullptr);
  EXPECT_EQ(matrix->mAttribute, 0x82);
  ZePropertyList edit;
  pawn.registerEditProperties(&edit);
  const std::vector<std::string> captions = {"mName", "mPosition", "mAngle",       "mScale",   "",
                                             "Matrix", "",         "PatternNo", "Life(0=AUTO)", "mJumpInit"};
  EXPECT_EQ(namesOf(edit, false), captions);
}

TEST_F(Placement, NameTakesTheLongestPrefixRowIgnoringCase) {
  struct Case {
    const char* mName;
    const char* mRow;  // null: none
  } cases[] = {{"om1103B", "om1103B"}, {"OM1103B", "om1103B"}, {"om1103bz", "om1103B"},
               {"om110", nullptr},     {"", nullptr},           {"om002aS", "om002aS"}};
  for (const Case& c : cases) {
    cSetInfoCoord record;
    record.setName(c.mName);
    const ObjModelKind* row = record.getKind();
    if (!c.mRow) {
      EXPECT_EQ(row, nullptr) << c.mName;
      continue;
    }
    ASSERT_NE(row, nullptr) << c.mName;
    EXPECT_STREQ(row->mpName, c.mRow) << c.mName;
  }
  cSetInfoCoord nameless;
  nameless.setName(nullptr);
  EXPECT_STREQ(nameless.getName().getText(), "");
}

TEST_F(Placement, MatrixAccessorsRoundTrip) {
  cSetInfoCoord record;
  const f32 x = 0.4f, y = -1.2f, z = 0.9f;
  record.mAngle = ZeVector3(x, y, z);
  record.mPosition = ZeVector3(7, 8, 9);
  const ZeMatrix m = record.getMatrix();
  const f32 sx = std::sin(x), sy = std::sin(y), cy = std::cos(y), sz = std::sin(z), cz = std::cos(z);
  EXPECT_NEAR(m[0].x, cy * cz + sx * sy * sz, 1e-5f);
  EXPECT_NEAR(m[0].z, sx * cy * sz - sy * cz, 1e-5f);
  EXPECT_NEAR(m[1].x, sx * sy * cz - cy * sz, 1e-5f);
  EXPECT_NEAR(m[2].y, -sx, 1e-5f);
  EXPECT_EQ(m[3].z, 9.0f);
  cSetInfoCoord back;
  back.setMatrix(m);
  EXPECT_NEAR(back.mAngle.x, x, 1e-5f);
  EXPECT_NEAR(back.mAngle.y, y, 1e-5f);
  EXPECT_NEAR(back.mAngle.z, z, 1e-5f);
  EXPECT_EQ(back.mPosition.y, 8.0f);
}

TEST_F(Placement, CoordinateAndPawnApply) {
  cSetInfoPawn record;
  record.mOrder = 0x10004;
  record.mPosition = ZeVector3(0, 1e8f, 0);
  record.mAngle = ZeVector3(0, 1.0f, 0);
  record.mScale = ZeVector3(2, 2, 2);
  record.mLife = 0x10064;
  record.PatternNo = 3;
  EXPECT_FALSE(record.applyToUnit(nullptr));
  // A unit that is no coordinate unit takes nothing.
  cUnit plain;
  EXPECT_FALSE(record.applyToUnit(&plain));
  // A coordinate unit that is no pawn takes position, rotation and scale.
  uCoord coord;
  coord.mPos = ZeVector3(5, 5, 5);
  EXPECT_FALSE(record.applyToUnit(&coord));
  EXPECT_EQ(coord.mPos.y, 5.0f);  // 1e8 is not strictly inside the range
  EXPECT_EQ(coord.mScale.x, 2.0f);
  EXPECT_EQ(coord.getOrder(), 4u);
  EXPECT_NEAR(coord.getAngleY(), 1.0f, 1e-5f);
  pawnact::tActPawn pawn;
  pawn.mLife = 5;
  pawn.mLifeMax = 5;
  record.mPosition = ZeVector3(1, 2, 3);
  EXPECT_TRUE(record.applyToUnit(&pawn));
  EXPECT_EQ(pawn.mPos.z, 3.0f);
  EXPECT_EQ(pawn.mLife, 100);
  EXPECT_EQ(pawn.mLifeMax, 100);
  EXPECT_EQ(pawn.mPatternNo, 3u);
  record.mLife = 0;  // keeps the unit's own
  pawn.mLife = 7;
  EXPECT_TRUE(record.applyToUnit(&pawn));
  EXPECT_EQ(pawn.mLife, 7);
}

TEST_F(Placement, ModelRecordByUnitClass) {
  cSetInfoInsModel record;
  EXPECT_EQ(record.mLightGroup, 0x8020u);
  EXPECT_FALSE(record.mOverwriteLightGroup || record.mOverwriteTransMode);
  record.setName("wall_a");
  record.mLife = 40;
  record.PatternNo = 6;
  record.mScale = ZeVector3(3, 3, 3);
  // Not a model object: the coordinate step, then true.
  uCoord coord;
  EXPECT_TRUE(record.applyToUnit(&coord));
  EXPECT_EQ(coord.mScale.z, 3.0f);
  // A plain model that is no pawn is renamed; life and pattern pass it by.
  uIm model;
  const u32 group = model.mLightGroup;
  EXPECT_TRUE(record.applyToUnit(&model));
  EXPECT_STREQ(model.mModelName.getText(), "wall_a");
  EXPECT_EQ(model.mLightGroup, group);  // not overwritten
  record.mOverwriteLightGroup = true;
  record.mLightGroup = 8;
  record.mOverwriteTransMode = true;
  record.mTransMode = 0x1205;
  EXPECT_TRUE(record.applyToUnit(&model));
  EXPECT_EQ(model.mLightGroup, 8u);
  EXPECT_TRUE(model.mbLightGroupFixed);
  EXPECT_EQ(model.getTransMode(), 0x05u);
  // An object model is a pawn: life and pattern number.
  uObjModel object;
  EXPECT_TRUE(record.applyToUnit(&object));
  EXPECT_EQ(object.mLifeMax, 40);
  EXPECT_EQ(object.mPatternNo, 6u);
  EXPECT_STREQ(object.mModelName.getText(), "");  // a pawn is not renamed
  // A pawn that is no object model: life, but no pattern number.
  pawnact::tActPawn pawn;
  EXPECT_TRUE(record.applyToUnit(&pawn));
  EXPECT_EQ(pawn.mLifeMax, 40);
  EXPECT_EQ(pawn.mPatternNo, 0u);
  EXPECT_FALSE(record.applyToUnit(nullptr));
}

TEST_F(Placement, ItemRecord) {
  cSetInfoItem record;
  EXPECT_EQ(record.mItemSet.mLifeTime, -1.0f);
  ZePropertyList saved;
  record.registerProperties(&saved);
  const std::vector<std::string> names = namesOf(saved, true);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), "mItemSet");
  // Only the scale is written; any unit that is not null answers true.
  record.mScale = ZeVector3(2, 2, 2);
  record.mPosition = ZeVector3(9, 9, 9);
  uCoord coord;
  EXPECT_TRUE(record.applyToUnit(&coord));
  EXPECT_EQ(coord.mScale.x, 2.0f);
  EXPECT_EQ(coord.mPos.x, 0.0f);
  cUnit plain;
  EXPECT_TRUE(record.applyToUnit(&plain));
  EXPECT_FALSE(record.applyToUnit(nullptr));
  // The id's kind and type bytes.
  ZePropertyList edit;
  record.registerEditProperties(&edit);
  edit.findByName("ItemKind")->setU8(0x02);
  edit.findByName("ItemType")->setU8(0x05);
  EXPECT_EQ(record.mItemSet.ItemId, 0x0205);
  edit.findByName("ItemType")->setU8(0x07);
  EXPECT_EQ(record.mItemSet.ItemId, 0x0207);
}

TEST_F(Placement, ItemLinkSync) {
  cSetInfoItem record;
  record.mItemSet.SetLotNo = 4;
  record.mItemSet.SetNo = 12;
  // The link's first target is of kind 0: it takes the record's numbers.
  record.syncFromLink();
  ASSERT_EQ(record.mpTarget->getTargetCount(), 1u);
  EXPECT_EQ(record.mpTarget->getLink(0)->mNo0, 4);
  EXPECT_EQ(record.mpTarget->getLink(0)->mNo1, 12);
  // A target of another kind gives the record its numbers.
  record.mpTarget->addTarget(2, 7, 30);
  record.syncFromLink();
  EXPECT_EQ(record.mItemSet.SetLotNo, 7);
  EXPECT_EQ(record.mItemSet.SetNo, 30);
  // "clear Target": no target left, and the numbers stay -1 through a sync.
  ZePropertyList edit;
  record.registerEditProperties(&edit);
  edit.findByName("clear Target")->invokeEvent();
  record.syncFromLink();
  EXPECT_EQ(record.mpTarget->getTargetCount(), 0u);
  EXPECT_EQ(record.mItemSet.SetLotNo, -1);
  EXPECT_EQ(record.mItemSet.SetNo, -1);
}

TEST_F(Placement, ClassTreeOfTheBaseRecords) {
  struct Row {
    const char* mClass;
    const char* mParent;
  } rows[] = {{"cSetInfo", "ZeObject"},         {"cSetInfoCoord", "cSetInfo"},
              {"cSetInfoPawn", "cSetInfoCoord"}, {"cSetInfoEnemy", "cSetInfoPawn"},
              {"cSetInfoItem", "cSetInfoPawn"},  {"cSetInfoInsModel", "cSetInfoPawn"}};
  for (const Row& r : rows) {
    const ZeDTI* record = ZeDTI::findByName(r.mClass, nullptr);
    ASSERT_NE(record, nullptr) << r.mClass;
    ASSERT_NE(record->getParent(), nullptr) << r.mClass;
    EXPECT_STREQ(record->getParent()->getName(), r.mParent) << r.mClass;
  }
}

}  // namespace
