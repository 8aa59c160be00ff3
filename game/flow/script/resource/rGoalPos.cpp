// Goal-position lists: the records, their test and the document form.
#include "game/flow/script/resource/rGoalPos.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/script/resource/cGameResource.h"
#include "game/flow/system/cNoxMainState.h"

// Describes goal records to the property system and decides whether a goal counts for a scenario
// number. The list class sets its tag, limit and attribute and leaves adding records to its base.
// The decision also reads the shared main state, so it can change while the record stays the same.
ZE_DTI_DEFINE(rGoalPos, cResource, 0, 0)
ZE_DTI_DEFINE(cGoalPos, ZeObject, 0, 0)

rGoalPos::rGoalPos() : cRecordListResource(kTag, kGoalMax) { mAttr = kAttr; }

cGoalPos* rGoalPos::getGoal(u32 n) const { return cGameResource::recordAt<cGoalPos>(mArray, n); }

bool rGoalPos::addGoal(cGoalPos* goal) { return addRecord(goal); }

void cGoalPos::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mPos", ZeProperty::kVector3, &mPos);
  constexpr u16 kShown = ZeProperty::kAttrNotStored;
  list->addMarker(this, ZeProperty::kGroup, "hidden", kShown);
  // X, Y and Z are views of mPos; marked as not stored, they keep the position from being held
  // twice.
  list->addAccessor<&cGoalPos::getX, &cGoalPos::setX>(this, "X", ZeProperty::kF32, kShown);
  list->addAccessor<&cGoalPos::getY, &cGoalPos::setY>(this, "Y", ZeProperty::kF32, kShown);
  list->addAccessor<&cGoalPos::getZ, &cGoalPos::setZ>(this, "Z", ZeProperty::kF32, kShown);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kShown);
  list->addMember(this, "mMarkType", ZeProperty::kU8, &mMarkType);
  list->addMember(this, "mRSFNo", ZeProperty::kS32, &mRSFNo);
  list->addMember(this, "mSceNoFrom", ZeProperty::kU32, &mSceNoFrom);
  list->addMember(this, "mSceNoTo", ZeProperty::kU32, &mSceNoTo);
}

bool cGoalPos::isActive(u32 scenarioNo) const {
  const cNoxMainState* state = cNoxMainState::get();
  // The sign test precedes the cast, which would turn -1 into 4294967295. Without a main state the
  // flag counts as not set.
  if (mRSFNo >= 0 && mRSFNo < s32(kFlagNum) && state && state->checkGameFlag(u32(mRSFNo))) return false;
  // With 100 to 200, 200 matches and 201 does not; a start above the end matches nothing.
  return scenarioNo >= mSceNoFrom && scenarioNo <= mSceNoTo;
}
