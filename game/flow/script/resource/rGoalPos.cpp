// Goal-position lists: the records, their test and the document form.
#include "game/flow/script/resource/rGoalPos.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/script/resource/cGameResource.h"
#include "game/flow/system/cNoxMainState.h"

ZE_DTI_DEFINE(rGoalPos, cResource, 0, 0)
ZE_DTI_DEFINE(cGoalPos, ZeObject, 0, 0)

rGoalPos::rGoalPos() {
  mAttr = kAttr;
  mArray.mAutoDelete = true;
}

rGoalPos::~rGoalPos() { clearRecords(); }

void rGoalPos::registerProperties(ZePropertyList* list) {
  cGameResource::registerResourcePart(list, this);
  list->addMember(this, "mArray", ZeProperty::kClass, &mArray);
}

bool rGoalPos::load(ZeStream* stream) { return cGameResource::loadRecords(stream, kTag, nullptr, this); }

bool rGoalPos::save(ZeStream* stream) {
  cGameResource::saveBinary(stream, kTag, this);
  return true;
}

cGoalPos* rGoalPos::getGoal(u32 n) const { return cGameResource::recordAt<cGoalPos>(mArray, n); }

bool rGoalPos::addGoal(cGoalPos* goal) { return cGameResource::addOwned(mArray, goal, kGoalMax); }

void rGoalPos::clearRecords() {
  mArray.deleteAll();
  mArray.mAutoDelete = true;
}

bool rGoalPos::checkRecords() {
  mArray.mAutoDelete = true;
  return mArray.mLength <= kGoalMax && cGameResource::holdsNoResource(mArray) &&
         cGameResource::holdsEachOnce(this);
}

void cGoalPos::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mPos", ZeProperty::kVector3, &mPos);
  constexpr u16 kShown = ZeProperty::kAttrNotStored;
  list->addMarker(this, ZeProperty::kGroup, "hidden", kShown);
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
  if (mRSFNo >= 0 && mRSFNo < s32(kFlagNum) && state && state->checkGameFlag(u32(mRSFNo))) return false;
  return scenarioNo >= mSceNoFrom && scenarioNo <= mSceNoTo;
}
