// Class records of the game resource types, their element classes and the
// area-hit classes: each found by name and by its id (the CRC-32 of its name
// masked to 31 bits) under its parent; and the two compiled-in tables that are
// complete in the program's data (the humanoid enemies' weapon records and the
// hit parameter table list).
#include <gtest/gtest.h>

#include <cstring>

#include "core/math/ZeCrc.h"
#include "core/object/ZeDTI.h"
#include "core/object/ZeObject.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"

namespace {

struct RecordRow {
  const char* mpName;
  const char* mpParent;
};

constexpr RecordRow kRecords[] = {
    {"AdhesionParam", "ZeObject"},
    {"AdhesionElement", "ZeObject"},
    {"rAdhesion", "cResource"},
    {"rArchivePack", "cResource"},
    {"rAreaHitShape", "cResource"},
    {"rNoxBgmMap::BGM_ENTRY", "ZeObject"},
    {"rNoxBgmMap", "cResource"},
    {"rNoxTree::Node", "ZeObject"},
    {"rNoxTree", "cResource"},
    {"CommonEffectParam", "ZeObject"},
    {"rCommonEffect", "cResource"},
    {"rCommonEffectXml", "rCommonEffect"},
    {"rGoalPos", "cResource"},
    {"cGoalPos", "ZeObject"},
    {"rHit::Node", "rNoxTree::Node"},
    {"rHit", "rNoxTree"},
    {"rHitXml", "rHit"},
    {"rIni", "cResource"},
    {"rJointEx", "cResource"},
    {"rJointExXml", "rJointEx"},
    {"cJointExBase", "ZeObject"},
    {"cJointCombi", "cJointExBase"},
    {"cJointTwist", "cJointExBase"},
    {"cJointSymmetry", "cJointExBase"},
    {"rLayout", "cResource"},
    {"rLayout::SetInfo", "ZeObject"},
    {"rLayoutSpr", "cResource"},
    {"rLinkUnit", "cResource"},
    {"LOTAreaList", "ZeObject"},
    {"LOTAreaNo", "ZeObject"},
    {"rLotSelector", "cResource"},
    {"rLotSelectorXml", "rLotSelector"},
    {"LOMList", "ZeObject"},
    {"rLotSelectorMove", "cResource"},
    {"rLotSelectorMoveXml", "rLotSelectorMove"},
    {"rMessage", "cResource"},
    {"rObjAdj::Node", "rNoxTree::Node"},
    {"rObjAdj", "rNoxTree"},
    {"rObjAdjXml", "rObjAdj"},
    {"rPath", "cResource"},
    {"rPathXml", "rPath"},
    {"rPath::PathJoint", "ZeObject"},
    {"rPath::Path", "ZeObject"},
    {"rPathList", "cResource"},
    {"rPathList::PathInfo", "ZeObject"},
    {"rPathListXml", "rPathList"},
    {"rPos", "cResource"},
    {"cPos", "ZeObject"},
    {"rScenario", "cResource"},
    {"cScenarioData", "ZeObject"},
    {"ScrHideNo", "ZeObject"},
    {"ScrHideList", "ZeObject"},
    {"ScrHideArea", "ZeObject"},
    {"rScrHiding", "cResource"},
    {"rScrHidingXml", "rScrHiding"},
    {"rSoundAttributeSe", "cResource"},
    {"rSoundAttributeSe::cSoundAttributeSeData", "ZeObject"},
    {"rSoundEngine", "cResource"},
    {"rSoundEngine::EngineCurveData", "ZeObject"},
    {"rSoundEngine::EnginePointData", "ZeObject"},
    {"rSoundEngineXml", "rSoundEngine"},
    {"rSoundEngineValue::cValueData", "ZeObject"},
    {"rSoundEngineValue", "cResource"},
    {"rSoundEQ", "cResource"},
    {"rSoundEQ::cEQData", "ZeObject"},
    {"rSoundMotionSe", "cResource"},
    {"rSoundMotionSe::cSoundMotionSeData", "ZeObject"},
    {"rSoundReverb", "cResource"},
    {"rSoundReverb::cSoundReverbData", "ZeObject"},
    {"rSoundReverbTable", "cResource"},
    {"rSoundSeGenerator::LayoutInfo", "ZeObject"},
    {"rSoundSeGenerator::BigBoxInfo", "ZeObject"},
    {"rSoundSeGenerator", "cResource"},
    {"rStartPos", "cResource"},
    {"rStartPos::Info", "ZeObject"},
    {"AreaHitShape", "ZeObject"},
    {"AHShapeBox", "AreaHitShape"},
    {"AHShapeBoxRotate", "AreaHitShape"},
    {"AHShapeCylinder", "AreaHitShape"},
    {"AHShapeSphere", "AreaHitShape"},
    {"AHShapePolygon", "AreaHitShape"},
    {"AHShapePolygon::PolyIndex", "ZeObject"},
    {"AHShapePolygon::Vector", "ZeObject"},
    {"AHShapeCone", "AreaHitShape"},
    {"cAreaHit", "ZeObject"},
};

TEST(GameResourceRecords, EachIsFoundByNameAndByItsNameIdUnderItsParent) {
  for (const RecordRow& row : kRecords) {
    SCOPED_TRACE(row.mpName);
    ZeDTI* dti = ZeDTI::findByName(row.mpName, &ZeDTI::root());
    ASSERT_NE(dti, nullptr);
    ASSERT_NE(dti->getParent(), nullptr);
    EXPECT_STREQ(dti->getParent()->getName(), row.mpParent);
    const u32 id = ZeCrc::hashString(row.mpName) & 0x7FFFFFFFu;
    EXPECT_EQ(dti->getId(), id);
    EXPECT_EQ(ZeDTI::findById(id), dti);
    // Only the shape base makes no instance of its own.
    const bool base = !std::strcmp(row.mpName, "AreaHitShape");
    EXPECT_EQ(dti->getFlags(), base ? 1u : 0u);
    ZeObject* made = dti->newInstance();
    EXPECT_EQ(made == nullptr, base);
    if (made) {
      EXPECT_EQ(made->getDTI(), dti);
      delete made;
    }
  }
}

TEST(GameResourceRecords, TheTreeNodeHasTheHitAndPushOutNodesAsChildren) {
  const ZeDTI* node = ZeDTI::findByName("rNoxTree::Node", &ZeDTI::root());
  ASSERT_NE(node, nullptr);
  bool hit = false, adjust = false;
  for (const ZeDTI* child = node->getChild(); child; child = child->getNext()) {
    hit = hit || !std::strcmp(child->getName(), "rHit::Node");
    adjust = adjust || !std::strcmp(child->getName(), "rObjAdj::Node");
  }
  EXPECT_TRUE(hit);
  EXPECT_TRUE(adjust);
}

// The weapon records are complete constant data: what the start-up fill gives
// the members the table leaves unset (zero) is what they hold.
TEST(GameResourceRecords, TheWeaponRecordsLeaveNoMemberUnset) {
  const uEm10::WeaponRecord* records = uEm10::getWeaponRecords();
  u32 n = 0;
  for (; records[n].mKind != -1; ++n) {
    const uEm10::WeaponRecord& r = records[n];
    EXPECT_EQ(r.mZero[0] | r.mZero[1] | r.mZero2, 0) << n;
    for (s32 value : r.mValue) EXPECT_EQ(value, 0) << n;
    for (const uEm10::Grip& grip : r.mGrip) {
      EXPECT_EQ(grip.mPos[3], 0.0f) << n;
      EXPECT_EQ(grip.mAngle[3], 0.0f) << n;
    }
  }
  EXPECT_EQ(n, uEm10::kWeaponRecordNum);
}

// Each entry of the hit table list counts its table's records: the last
// record is found and the one past it is not. The objects' table holds the
// rows of several kinds and answers only those built in: its last built row
// is found, and its last row (another kind's) is not.
TEST(GameResourceRecords, EachHitTableEntryCountsItsTablesRecords) {
  EXPECT_EQ(sParameter::sHitTableList[0].mCount, std::size(sParameter::sHitTable0));
  EXPECT_EQ(sParameter::sHitTableList[1].mCount, std::size(sParameter::sHitTable1));
  for (u32 t = 0; t < sParameter::kHitTableNum; ++t) {
    const sParameter::HIT_TABLE& entry = sParameter::sHitTableList[t];
    if (!entry.mpTable || entry.mCount == 0) continue;
    u32 last = entry.mCount - 1;
    if (t == sParameter::kObjectHitTable) {
      EXPECT_EQ(HIT_PARAM::find(t << 16 | last), nullptr) << "a row of another kind";
      while (last > 0 && !(sParameter::kObjectHitRowsBuilt >> last & 1u)) --last;
    }
    EXPECT_EQ(HIT_PARAM::find(t << 16 | last), &entry.mpTable[last]) << t;
    EXPECT_EQ(HIT_PARAM::find(t << 16 | entry.mCount), nullptr) << t;
  }
}

}  // namespace
