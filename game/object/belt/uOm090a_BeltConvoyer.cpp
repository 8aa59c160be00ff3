// The conveyor belt: its plates' set-up, the speed ramp and the scrolling
// belt texture.
#include "game/object/belt/uOm090a_BeltConvoyer.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/object/belt/uOmS307_BeltPlate.h"
#include "render/resource/rModel.h"
#include "sound/rSoundRequest.h"

// Lays a row of keyed plates along one axis and supplies the motion they follow. setupPlates
// stores the layout, replaces the old plates and registers the new ones with the stage collision;
// resetPlates runs it again from the stored values. After that moveObject only ramps the speed and
// scrolls the texture. The plates pull the rest in their own step: getFrameSpeed for the move, and
// mMin, mMax and mPlateNum for the wrap.
ZE_DTI_DEFINE(uOm090a_BeltConvoyer, uObjModel, 0, uOm090a_BeltConvoyer::kKindId)

namespace {

constexpr uWork::ResourceRow kBeltResources[6] = {
    {"pawn\\om\\om090a\\model\\om090A", &rModel::DTI}, {"pawn\\om\\om090a\\soft\\om090a", &rHit::DTI},
    {"effect\\cef\\om\\om090a", &rCommonEffect::DTI},  {nullptr, &rAdhesion::DTI},
    {"sound\\se\\om\\se_om090a", &rSoundRequest::DTI}, {"", &cResource::DTI},
};

constexpr u16 kAttrReset = 10, kAttrParam = 6, kAttrSpan = 1;

}  // namespace

uOm090a_BeltConvoyer::uOm090a_BeltConvoyer() = default;

uOm090a_BeltConvoyer::~uOm090a_BeltConvoyer() { preDelete(); }

void uOm090a_BeltConvoyer::preDelete() { killPlates(); }

const uWork::ResourceRow* uOm090a_BeltConvoyer::getResourceTable() { return kBeltResources; }

void uOm090a_BeltConvoyer::registerProperties(ZePropertyList* list) {
  list->addEvent<&uOm090a_BeltConvoyer::resetPlates>(this, "Reset", kAttrReset);
  list->addMarker(this, ZeProperty::kGroup, "Param", kAttrParam);
  // mPitch is not listed, so a Reset after editing these values uses whatever pitch the belt
  // already holds. mMin and mMax are results: an accepted setup overwrites them.
  list->addMember(this, "mStart", ZeProperty::kVector3, &mStart);
  list->addMember(this, "mMin", ZeProperty::kVector3, &mMin, kAttrSpan);
  list->addMember(this, "mMax", ZeProperty::kVector3, &mMax, kAttrSpan);
  list->addMember(this, "mType", ZeProperty::kU8, &mType);
  list->addMember(this, "mSpeedAim", ZeProperty::kF32, &mSpeedAim);
  list->addMember(this, "mSpeed", ZeProperty::kF32, &mSpeed);
  list->addMember(this, "mPlateNum", ZeProperty::kU32, &mPlateNum);
  list->addMember(this, "mPlateHead", ZeProperty::kU32, &mPlateHead);
  list->addMember(this, "mUV", ZeProperty::kFloat2, &mUV);
  list->addMember(this, "mSleepCnt", ZeProperty::kS16, &mSleepCnt, kAttrSpan);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kAttrParam);
  uObjModel::registerProperties(list);
}

void uOm090a_BeltConvoyer::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  mYaw = getAngleY();
}

void uOm090a_BeltConvoyer::update() {
  uObjModel::update();
  // Set after the base update so that the yaw taken in init holds, whatever that update did to the
  // angle.
  setAngleY(mYaw);
}

uOmS307_BeltPlate* uOm090a_BeltConvoyer::getPlate(u32 n) const {
  return n < mPlate.size() ? mPlate[n].get() : nullptr;
}

// Runs before each rebuild and from preDelete, which the destructor calls as well; clearing the
// list leaves a second run nothing to kill.
void uOm090a_BeltConvoyer::killPlates() {
  for (cUnitRef<uOmS307_BeltPlate>& plate : mPlate)
    if (uOmS307_BeltPlate* p = plate.get()) p->kill();
  mPlate.clear();
}

bool uOm090a_BeltConvoyer::setupPlates(s32 firstKey, s32 lastKey, const ZeVector3& start, const ZeVector2& pitch,
                                       u8 type) {
  // A range that runs backwards or makes more plates than a belt holds is
  // a script's slip: refused, the plates there stay.
  if (lastKey < firstKey || s64(lastKey) - firstKey >= s64(kPlateMax)) {
    ++mRefusedSetups;
    return false;
  }
  const s32 n = lastKey - firstKey;
  mStart = start;
  mPitch = pitch;
  mType = type & 3u;
  const u32 axis = getAxis();
  const f32 step = getDirection() * getAxisPitch();
  // Only the end the row grows towards leaves the start. Keys 10 to 13 with type 2, pitch 200 and
  // start x 1000 give a step of -200: plates at 1000, 800, 600 and 400, mMin.x 400 and mMax.x
  // 1000.
  mMin = mMax = start;
  (step < 0.0f ? mMin : mMax)[int(axis)] = start[int(axis)] + f32(n) * step;
  mPlateHead = u32(firstKey);
  mPlateNum = u32(n) + 1;
  killPlates();
  sObjModel* objects = sObjModel::get();
  aStageBase* stage = aStageBase::getCurrent();
  for (s32 i = 0; i <= n; ++i) {
    uNoxModel* made = objects ? objects->create(&uOmS307_BeltPlate::DTI, sObjModel::kMoveLine, true, 1) : nullptr;
    uOmS307_BeltPlate* plate = made ? made->castTo<uOmS307_BeltPlate>() : nullptr;
    // A plate that cannot be made leaves a gap in the row. mPlateNum still counts the whole range,
    // because the plates wrap by pitch times that count; an index into mPlate then no longer
    // equals the key minus the first key.
    if (!plate) continue;
    plate->mKey = firstKey + i;
    plate->mBelt = this;
    ZeVector3 at = start;
    at[int(axis)] += f32(i) * step;
    plate->setPosChecked(at);
    mPlate.push_back(plate);
    if (!stage) continue;
    ZeMatrix m;
    m.m[3] = ZeVector4(plate->mPos.x, plate->mPos.y, plate->mPos.z, 1.0f);
    stage->setCollisionPartState(0, u32(plate->mKey), &m, true);
    stage->addCollisionAttrParam(plate->mKey, plate, -1);
  }
  return true;
}

void uOm090a_BeltConvoyer::resetPlates() {
  // With no setup yet the count is 0, the last key becomes -1, and the call is refused and
  // counted.
  setupPlates(s32(mPlateHead), s32(mPlateHead + mPlateNum) - 1, mStart, mPitch, mType);
}

f32 uOm090a_BeltConvoyer::getFrameSpeed() {
  const cNoxMainState* nox = cNoxMainState::get();
  if (mSleepCnt > 0 || (nox && nox->checkGameFlag(kStopFlag))) return 0.0f;
  // mSpeed is per thirtieth of a second.
  return mSpeed * getObjectStep() * 30.0f;
}

void uOm090a_BeltConvoyer::moveObject() {
  uObjModel::moveObject();
  const f32 ramp = kSpeedRamp * getObjectStep();
  // The clamp to the aim keeps the speed from swinging around it. The ramp comes before the sleep
  // test, so a sleeping belt still reaches its aim and wakes at that speed.
  if (mSpeed < mSpeedAim)
    mSpeed = std::fmin(mSpeed + ramp, mSpeedAim);
  else if (mSpeed > mSpeedAim)
    mSpeed = std::fmax(mSpeed - ramp, mSpeedAim);
  if (mSleepCnt > 0) return;
  mUV.y += getFrameSpeed() * kUvPerUnit;
  setStandardUVOffsets(mUV);
}
