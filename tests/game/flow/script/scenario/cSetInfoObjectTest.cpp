// The object and point-light placement records: each kind's unit class and
// saved list, the replacing kinds' constructor values, the Y-angle kinds'
// boxes, the zones their units build, the body's montage rule, the use-item
// hand-over and a lot holding every kind saved and read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfoObject.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/uOm1316_BackupHeli.h"
#include "game/object/uOmArea.h"
#include "game/object/uOmCoopDoorArea.h"
#include "game/object/uOmCrouch.h"
#include "game/object/uOmDead.h"
#include "game/object/uOmLadderV.h"
#include "game/object/uOmSpileTrap.h"
#include "game/object/uOmUseItem.h"
#include "game/object/uOmWallStick.h"
#include "game/view/light/uLt00.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace objectrecordtest {

// An object of no placed kind: every record refuses it.
class tOtherObject : public uObjModel {
  ZE_DTI_DECLARE(tOtherObject)
};

}  // namespace objectrecordtest

// Defined at global scope under the qualified name, which is why the namespace closes above and
// opens again below. The parent named here is uObjModel, so the class has a place to write to even
// though no record accepts it.
ZE_DTI_DEFINE(objectrecordtest::tOtherObject, uObjModel, 0, 0)

namespace objectrecordtest {

// Member order matters: mScopedClock is built from mClock and so must follow it, and mMain is
// built last and destroyed first, while the manual clock is still in place. The constructor body
// sets the resource root only after all members exist.
struct ObjectPlacement : ::testing::Test {
  ObjectPlacement() { sResource::get()->setRootDirectory(mRoot.string().c_str()); }
  gametest::ModelRoot mRoot;
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sNoxMain mMain;
};

// Builds an object from its registered class name, so the tables can name classes as text. An
// unknown name, or an instance that cannot be cast to T, gives an empty pointer, which callers
// have to check.
template <class T>
std::unique_ptr<T> make(const char* name) {
  const ZeDTI* dti = ZeDTI::findByName(name, nullptr);
  ZeObject* object = dti ? const_cast<ZeDTI*>(dti)->newInstance() : nullptr;
  return std::unique_ptr<T>(object ? object->castTo<T>() : nullptr);
}

// Asks the object for its property list and keeps the names without the not-stored bit, in
// registration order. The order counts, since callers compare whole vectors.
std::vector<std::string> storedNames(ZeObject* object) {
  ZePropertyList list;
  object->registerProperties(&list);
  std::vector<std::string> names;
  for (u32 n = 0; n < list.count(); ++n) {
    const ZeProperty* p = list.getAt(n);
    if (!(p->mAttribute & ZeProperty::kAttrNotStored)) names.push_back(p->mpName);
  }
  return names;
}

// Each kind, the unit class it needs and its own saved properties; "*" stands
// for the parent's complete list (coordinate or model record).
struct Kind {
  const char* mRecord;
  // Serves twice: as the class built to receive the record, and as the name given to the entry in
  // everyKindLot.
  const char* mUnit;
  std::vector<std::string> mSaved;
};
// Built once, on the first call. Row order is part of the contract: everyKindLot places row i at z
// = i + 1 and the round trip looks up entry i here. A new or moved row therefore also changes the
// lot's bytes, and the seed file has to be written anew.
const std::vector<Kind>& kinds() {
  static const std::vector<Kind> table = {
      {"cSetInfoLt00", "uLt00", {"*", "mDiffuseColor", "mIntensitySpeed", "mIntensityMin", "mIntensityMax"}},
      {"cSetInfoOmArea", "uOmAreaCoop", {"Shape", "mPosition"}},
      {"cSetInfoOmBackupHeli", "uOm1316_BackupHeli", {"mAreaList", "*"}},
      {"cSetInfoOmBackupHeli2", "uOm1316_BackupHeli2", {"mPointList", "*"}},
      {"cSetInfoOmCoopDoorArea",
       "uOmCoopDoorArea",
       {"Shape", "mStageNo", "mStartPosNo", "mSceNo", "mSoundReqNo", "mbAddPlPoint", "mPlPoint", "mPosition"}},
      {"cSetInfoOmCoopJumpBroad", "uOmf111", {"Shape", "mPosition", "mAngle"}},
      {"cSetInfoOmCrouch", "uOmCrouch", {"Shape", "UseTarget", "mPosition", "mAngle"}},
      {"cSetInfoOmDead", "uOmDead", {"mMontageNo", "*"}},
      {"cSetInfoOmDive", "uOmf106_Dive", {"mDiveAngle", "Shape"}},
      {"cSetInfoOmHitCheck",
       "uOmHitCheck",
       {"mType", "mShape", "mAttack", "mPos0", "mPos1", "mRadius", "mPosition", "mAngle"}},
      {"cSetInfoOmLadderV", "uOmf200", {"mHeight", "*"}},
      {"cSetInfoOmLaserArea", "uOma00b_LaserArea", {"mSleepSec", "mProjector", "Shape", "mPosList", "mPosition"}},
      {"cSetInfoOmLoadItem", "uOmLoadItem", {"mItemId", "*"}},
      {"cSetInfoOmObjAdjust", "uOmObjAdjust", {"mShape", "mPos0", "mPos1", "mRadius", "mPosition", "mAngle"}},
      {"cSetInfoOmS109Truck", "uOm1303_S109_Truck", {"mMoveType", "*"}},
      {"cSetInfoOmSpileTrap",
       "uOmSpileTrap",
       {"*", "mAreaTarget", "Shape", "mUpWaitSec", "mDownWaitSec", "mCamNo", "mRSFlagNo"}},
      {"cSetInfoOmUseItem", "uOmUseItem", {"mActBtnMessage", "Shape", "EventCheck", "EventOpen", "UseItem", "mPosition"}},
      {"cSetInfoOmWallStick", "uOmWallStick", {"Shape", "StickSide", "UseTarget", "mPosition", "mAngle"}},
      {"cSetInfoOmWireTrap", "uOm0017", {"*", "mPosition2", "mAngle2"}},
  };
  return table;
}

TEST_F(ObjectPlacement, EveryKindSavesItsListAndNeedsItsUnitClass) {
  // Pins the table's size, so adding or dropping a kind has to be done here as well.
  ASSERT_EQ(kinds().size(), 19u);
  for (const Kind& kind : kinds()) {
    std::unique_ptr<cSetInfoCoord> record = make<cSetInfoCoord>(kind.mRecord);
    ASSERT_NE(record, nullptr) << kind.mRecord;
    // The list with the parent's complete list in place of "*".
    const bool model = record->isKindOf(&cSetInfoInsModel::DTI);
    // A fresh parent supplies the names behind "*", so a property added to the parent's list needs
    // no change in the table. Model records take the longer cSetInfoInsModel list, the others that
    // of cSetInfoCoord.
    std::unique_ptr<ZeObject> parent = make<ZeObject>(model ? "cSetInfoInsModel" : "cSetInfoCoord");
    std::vector<std::string> expected;
    // The position of "*" is checked too: the ladder row expects mHeight before the parent's
    // names, while the wire trap row expects mPosition2 and mAngle2 after them.
    for (const std::string& name : kind.mSaved) {
      if (name != "*") {
        expected.push_back(name);
        continue;
      }
      for (const std::string& p : storedNames(parent.get())) expected.push_back(p);
    }
    EXPECT_EQ(storedNames(record.get()), expected) << kind.mRecord;
    // The right unit takes it; another kind's unit refuses it after its place.
    record->mPosition = ZeVector3(10, 20, 30);
    std::unique_ptr<cUnit> unit = make<cUnit>(kind.mUnit);
    ASSERT_NE(unit, nullptr) << kind.mUnit;
    EXPECT_TRUE(record->applyToUnit(unit.get())) << kind.mRecord;
    tOtherObject other;
    EXPECT_FALSE(record->applyToUnit(&other)) << kind.mRecord;
    // A refusal is no rollback: the coordinate step has already written the position by the time
    // the unit's class is turned down, so a false result does not mean an untouched unit.
    EXPECT_EQ(other.mPos, ZeVector3(10, 20, 30)) << kind.mRecord << ": the place stays written";
    EXPECT_FALSE(record->applyToUnit(nullptr)) << kind.mRecord;
  }
}

TEST_F(ObjectPlacement, AReplacingKindGivesItsUnitScaleOneAndOrderFour) {
  cSetInfoOmArea record;
  record.mPosition = ZeVector3(5, 0, -5);
  uOmAreaCoop area;
  // Scale 3 and order 1 differ from the expected 1 and 4, so the checks below fail if applyToUnit
  // leaves either alone.
  area.mScale = ZeVector3(3, 3, 3);
  area.setOrder(1);
  ASSERT_TRUE(record.applyToUnit(&area));
  EXPECT_EQ(area.mPos, ZeVector3(5, 0, -5));
  EXPECT_EQ(area.mScale, ZeVector3(1, 1, 1));
  EXPECT_EQ(area.getOrder(), 4u);
  // Its reapply changes nothing.
  area.mPos = ZeVector3(0, 0, 0);
  // The unit was moved to the origin first, so a reapply that wrote the place would bring back (5,
  // 0, -5). The call still answers true, so true does not mean that something was written.
  EXPECT_TRUE(record.reapplyToUnit(&area));
  EXPECT_EQ(area.mPos, ZeVector3(0, 0, 0));
  // The light's record is one of the three that apply again.
  cSetInfoLt00 light;
  light.mIntensityMax = 4.0f;
  uLt00 unit;
  // No applyToUnit comes before this, so the value has to cross by reapplyToUnit alone.
  EXPECT_TRUE(light.reapplyToUnit(&unit));
  EXPECT_EQ(unit.mInfo.mIntensityMax, 4.0f);
}

TEST_F(ObjectPlacement, YAngleKindsTurnTheirBoxAndTheCrouchResetsItsNearCorners) {
  cSetInfoOmCrouch crouch;
  AHShapeBoxRotate* box = crouch.getBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getCorner(0), ZeVector3(-100, 0, 135));
  EXPECT_EQ(box->getCorner(1), ZeVector3(100, 0, 135));
  EXPECT_TRUE(box->AngleFlag);
  // Spoils a corner, the range and the flag, so that the checks after setAngle show them being
  // restored and not merely left at their defaults.
  box->setCorner(ZeVector3(1, 2, 3), 2);
  box->CheckRange = 0.5f;
  box->AngleFlag = false;
  // Only Y survives: (0.3, 1.2, -0.5) becomes (0, 1.2, 0) in the record and in its box alike.
  crouch.setAngle(ZeVector3(0.3f, 1.2f, -0.5f));
  EXPECT_EQ(crouch.mAngle, ZeVector3(0, 1.2f, 0));
  EXPECT_EQ(box->getAngle(), ZeVector3(0, 1.2f, 0));
  EXPECT_EQ(box->getCorner(2), ZeVector3(100, 0, 0));
  EXPECT_EQ(box->getCorner(3), ZeVector3(-100, 0, 0));
  EXPECT_FLOAT_EQ(box->CheckRange, 2.0944f);
  EXPECT_TRUE(box->AngleFlag);
  crouch.setPosition(ZeVector3(7, 8, 9));
  EXPECT_EQ(box->getPos(), ZeVector3(7, 8, 9));
  // The sync pulls the place and Y angle back from the box.
  box->setPos(ZeVector3(1, 1, 1));
  box->setAngle(ZeVector3(0.2f, 0.4f, 0));
  // The box was changed directly, behind the record's back. The sync drops the X angle of 0.2 and
  // also writes the flattened angle back, so record and box agree afterwards.
  crouch.syncFromLink();
  EXPECT_EQ(crouch.mPosition, ZeVector3(1, 1, 1));
  EXPECT_EQ(crouch.mAngle, ZeVector3(0, 0.4f, 0));
  EXPECT_EQ(box->getAngle(), ZeVector3(0, 0.4f, 0));
  // A door area's facing is its Y angle turned half round, in 0 to 2 pi.
  cSetInfoOmCoopDoorArea door;
  door.getBox()->setAngle(ZeVector3(0.1f, 3.0f, 0));
  door.syncFromLink();
  EXPECT_EQ(door.mAngle, ZeVector3(0.1f, 3.0f, 0)) << "all three angles";
  // 3.0 + pi is about 6.1416, still below 2 pi (6.2832), so it needs no wrapping. The case below
  // starts from -3.0 and gives about 0.1416, so a negative facing comes out in range too.
  EXPECT_NEAR(door.getShape()->CheckAngle, 3.0f + 3.14159265f, 1e-5f);
  door.getBox()->setAngle(ZeVector3(0, -3.0f, 0));
  door.syncFromLink();
  EXPECT_NEAR(door.getShape()->CheckAngle, 3.14159265f - 3.0f, 1e-5f);
  // A shape of another kind keeps its own values and is still handed over.
  cSetInfoOmWallStick stick;
  stick.setAngle(ZeVector3(0, 0.7f, 0));
  EXPECT_EQ(stick.mAngle, ZeVector3(0, 0.7f, 0));
}

// A crouch record whose shape is no rotated box (a sphere, or none): the box
// defaults and the angle update leave it as it is; it is still handed over.
class tShapedCrouch : public cSetInfoOmCrouch {
public:
  // The shape made by the base constructor is deleted before its pointer is overwritten, or it
  // would leak. The new pointer is stored without a copy, and null is allowed.
  explicit tShapedCrouch(AreaHitShape* shape) {
    delete mpShape;
    mpShape = shape;
  }
};

TEST_F(ObjectPlacement, AShapeThatIsNoBoxKeepsItsValuesAndIsStillHandedOver) {
  auto* sphere = AreaHitShape::createByType(AreaHitShape::kSphere);
  ASSERT_NE(sphere, nullptr);
  // 0.25 and false differ from the 2.0944 and true that setAngle gives a rotated box, so any box
  // update reaching the sphere would show.
  sphere->CheckRange = 0.25f;
  sphere->AngleFlag = false;
  tShapedCrouch round(sphere);
  round.setAngle(ZeVector3(0, 1.2f, 0));
  // The record's own angle changes even when its shape cannot be turned.
  EXPECT_EQ(round.mAngle, ZeVector3(0, 1.2f, 0));
  EXPECT_FALSE(sphere->AngleFlag) << "no angle window set on it";
  EXPECT_FLOAT_EQ(sphere->CheckRange, 0.25f);
  uOmCrouch spot;
  ASSERT_TRUE(round.applyToUnit(&spot));
  ASSERT_NE(spot.mpZone, nullptr) << "the sphere is handed over";
  ASSERT_NE(spot.mpZone->getShape(), nullptr);
  EXPECT_EQ(spot.mpZone->getShape()->getDTI(), sphere->getDTI());
  EXPECT_FLOAT_EQ(spot.mpZone->mCheckRange, 0.25f);
  tShapedCrouch none(nullptr);
  none.setAngle(ZeVector3(0, 0.5f, 0));
  none.setPosition(ZeVector3(1, 2, 3));
  EXPECT_EQ(none.mAngle, ZeVector3(0, 0.5f, 0));
  uOmCrouch bare;
  // With no shape the apply still succeeds, but the unit gets no zone, so mpZone may be null after
  // a true result.
  EXPECT_TRUE(none.applyToUnit(&bare));
  EXPECT_EQ(bare.mpZone, nullptr);
}

TEST_F(ObjectPlacement, UnitsBuildTheirZonesWithTheirKindsAttributeWords) {
  cSetInfoOmCrouch crouch;
  uOmCrouch spot;
  ASSERT_TRUE(crouch.applyToUnit(&spot));
  ASSERT_NE(spot.mpZone, nullptr);
  // The word is compared whole, so one bit added or lost fails the test.
  EXPECT_EQ(spot.mpZone->mFlags, 0xB200C10u);
  EXPECT_FLOAT_EQ(spot.mpZone->mCheckRange, 2.0944f);
  EXPECT_EQ(spot.mpZone->getShape()->getPos(), ZeVector3(0, 0, 0)) << "at the unit's origin";
  EXPECT_EQ(spot.mCover.mUsers, 4);
  cSetInfoOmArea area;
  uOmAreaCoop areaUnit;
  ASSERT_TRUE(area.applyToUnit(&areaUnit));
  ASSERT_NE(areaUnit.mpZone, nullptr);
  EXPECT_EQ(areaUnit.mpZone->mFlags, 0x3000010u) << "no angle window by default";
  cSetInfoOmSpileTrap spike;
  spike.getShape()->AngleFlag = true;
  uOmSpileTrap trap;
  ASSERT_TRUE(spike.applyToUnit(&trap));
  ASSERT_TRUE(spike.reapplyToUnit(&trap)) << "a trap applies again";
  // Apply and reapply each append a zone and neither replaces the earlier one, so the list grows
  // with every call.
  ASSERT_EQ(trap.mZones.size(), 2u) << "one zone per apply";
  // The 0x200000 part goes with the AngleFlag set above: the crouch's word, whose box has the flag
  // on, holds that bit too, and the area's word, with no angle window, does not.
  EXPECT_EQ(trap.mZones[0]->mFlags, 0x30u | 0x200000u);
  EXPECT_EQ(trap.mScrColNo, -1);
  EXPECT_EQ(trap.mEffColNo, -1);
  cSetInfoOmBackupHeli heli;
  auto* element = new cSetInfoOmBackupHeli::Area;
  element->mRSF = 9;
  heli.mAreaList.push(element);
  uOm1316_BackupHeli heliUnit;
  ASSERT_TRUE(heli.applyToUnit(&heliUnit));
  ASSERT_EQ(heliUnit.mAreaList.mLength, 1u);
  // The unit's list holds elements of its own class, not the record's, and the zone hangs on the
  // copied element. The static_cast has no run-time check, so it relies on the unit filling the
  // list with its own Area type.
  auto* copied = static_cast<uOm1316_BackupHeli::Area*>(heliUnit.mAreaList.at(0));
  EXPECT_EQ(copied->mRSF, 9u);
  ASSERT_NE(copied->mpZone, nullptr);
  EXPECT_EQ(copied->mpZone->mFlags, 0x20u);
  // The door area keeps its own copy at its origin, facing back at pi.
  cSetInfoOmCoopDoorArea door;
  door.getShape()->setPos(ZeVector3(40, 0, 50));
  uOmCoopDoorArea doorUnit;
  ASSERT_TRUE(door.applyToUnit(&doorUnit));
  ASSERT_NE(doorUnit.getDoorShape(), nullptr);
  EXPECT_NE(doorUnit.getDoorShape(), door.getShape());
  // The shape's place moves into the unit and the copy is left at the origin, so the offset (40,
  // 0, 50) is counted once and not twice.
  EXPECT_EQ(doorUnit.mPos, ZeVector3(40, 0, 50));
  EXPECT_EQ(doorUnit.getDoorShape()->getPos(), ZeVector3(0, 0, 0));
  EXPECT_FLOAT_EQ(doorUnit.getDoorShape()->CheckAngle, 3.1415927f);
}

// The cases fit a split toward zero into hundreds and a remainder, with the remainder held between
// -1 and count - 1. 305 of 4 is 300 + 5 and becomes 303; -5 becomes -1; -101 is -100 - 1 and
// stays. Rounding down instead would split -101 into -200 + 99 and give -197. A count of 0 leaves
// the number alone.
TEST_F(ObjectPlacement, TheBodysMontageStaysWithinItsSetInSignedArithmetic) {
  struct Case {
    s32 no, count, kept;
  };
  const Case cases[] = {{305, 4, 303}, {302, 4, 302}, {-1, 4, -1},   {-5, 4, -1},
                        {3, 4, 3},     {4, 4, 3},     {-101, 4, -101}, {305, 0, 305}};
  for (const Case& c : cases) {
    const s32 no = c.no;
    const s32 count = c.count;
    cSetInfoOmDead record;
    record.mMontageNo = no;
    uOmDead body;
    // The limit is read from the unit, so it has to be set before the apply.
    body.mMontageSetNum = count;
    ASSERT_TRUE(record.applyToUnit(&body));
    EXPECT_EQ(body.mMontageNo, c.kept) << no << " of " << count;
  }
}

TEST_F(ObjectPlacement, AUseItemEntryOfAnotherClassGoesOverAsNull) {
  cSetInfoOmUseItem record;
  auto* item = new uOmUseItem::UseItem;
  item->mItemId = 5;
  record.mUseItem.push(item);
  // An entry of a class the unit does not take keeps its slot as null instead of being skipped, so
  // the indices of the record's list and the unit's stay in step. Code walking mUseItems has to
  // expect null.
  record.mUseItem.push(new uOmUseItem::UseEvent);
  record.mEventOpen.mMesId = 33;
  uOmUseItem spot;
  ASSERT_TRUE(record.applyToUnit(&spot));
  EXPECT_EQ(spot.mActBtnMessage, 72u);
  ASSERT_EQ(spot.mUseItems.size(), 2u);
  ASSERT_NE(spot.mUseItems[0], nullptr);
  EXPECT_EQ(spot.mUseItems[0]->mItemId, 5);
  EXPECT_NE(spot.mUseItems[0], item) << "the unit keeps its own copy";
  EXPECT_EQ(spot.mUseItems[1], nullptr);
  EXPECT_EQ(spot.mEventOpen.mMesId, 33);
  EXPECT_NE(spot.mpAreaShape, nullptr);
}

// One entry of every kind, placed at z = its number.
std::vector<u8> everyKindLot() {
  rLayout lot;
  u32 n = 0;
  for (const Kind& kind : kinds()) {
    std::unique_ptr<cSetInfoCoord> record = make<cSetInfoCoord>(kind.mRecord);
    // Failure is reported as an empty vector, here and after the save, so callers assert that the
    // bytes are not empty before using them.
    if (!record) return {};
    // Counting starts at 1, so no kind is placed at z = 0, the value the round trip expects where
    // the place was not saved.
    record->mPosition = ZeVector3(0, 0, f32(++n));
    // release() gives the record up to the entry; the unique_ptr must not delete it as well.
    lot.addSetInfo(new rLayout::SetInfo(kind.mUnit, record.release()));
  }
  ZeMemoryStream out;
  if (!lot.save(&out)) return {};
  return writtenBytes(out);
}

// The lot fuzz target's seed holds the every-kind lot as written here
// (GW_WRITE_SEEDS set: written anew).
TEST_F(ObjectPlacement, TheEveryKindLotIsALotFuzzSeed) {
  const std::vector<u8> bytes = everyKindLot();
  ASSERT_FALSE(bytes.empty());
  const std::string file = std::string(GW_SOURCE_ROOT) + "/fuzz/corpus/rLayout/object_kinds.lot";
  // The output stream is a temporary, destroyed at the end of its statement, so the file is
  // flushed and closed before it is opened for reading below. Without the variable nothing is
  // written, and a missing file reads as empty and fails the comparison.
  if (std::getenv("GW_WRITE_SEEDS"))
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), bytes);
}

TEST_F(ObjectPlacement, ALotOfEveryKindRoundTrips) {
  std::vector<u8> bytes = everyKindLot();
  ASSERT_FALSE(bytes.empty());
  ZeMemoryStream in(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rLayout back;
  ASSERT_TRUE(back.load(&in));
  // Asserted, not merely expected, because the loop uses the entry's index on kinds().
  ASSERT_EQ(back.getSetInfoCount(), kinds().size());
  for (u32 i = 0; i < back.getSetInfoCount(); ++i) {
    const rLayout::SetInfo* entry = back.getSetInfo(i);
    ASSERT_TRUE(entry && entry->mpInfo);
    EXPECT_STREQ(entry->mpInfo->getDTI()->getName(), kinds()[i].mRecord);
    // Kinds whose list names no place keep the constructor's.
    const auto* record = static_cast<const cSetInfoCoord*>(entry->mpInfo);
    // Looks at the full saved list, parent's names included. The dive record, ninth in the table,
    // saves only mDiveAngle and Shape, so its z comes back as 0 and not 9; the crouch, seventh,
    // names mPosition and comes back at 7.
    const bool placed = storedNames(entry->mpInfo).size() > 0 &&
                        [&] {
                          for (const std::string& s : storedNames(entry->mpInfo))
                            if (s == "mPosition") return true;
                          return false;
                        }();
    // An exact comparison is right here, since small whole numbers are held exactly in an f32.
    EXPECT_EQ(record->mPosition.z, placed ? f32(i + 1) : 0.0f) << kinds()[i].mRecord;
  }
}

}  // namespace objectrecordtest
