// The item action base, the wait, get, put and drop actions, and the
// object-model actions.
#include "game/pawn/item/cItAction.h"

#include "core/math/ZeMatrix.h"
#include "game/flow/manager/sItem.h"
#include "game/view/sound/sNoxSound.h"
#include "game/object/uObjModel.h"
#include "game/pawn/item/uItem.h"
#include "game/view/collision/sNoxCollision.h"

// Runs per-frame actions for items and placed objects. Each base resolves its owner to the
// expected class, clears the step bytes and status word at start, then passes the typed pointer,
// possibly null, to the hooks. A dropped item copies its thrown request into its parabola at
// start, then takes its pose from that parabola each frame until it stops. Landing then settles
// pick-up, ground height and sound. Step byte 0 makes the put and landing work run once per start.
ZE_DTI_DEFINE(cItAction, cAction, 0, 0)
ZE_DTI_DEFINE(cItAction_it_act_wait, cItAction, 0, 0)
ZE_DTI_DEFINE(cItAction_it_act_throw, cItAction, 0, 0)
ZE_DTI_DEFINE(cItAction_it_act_get, cItAction, 0, 0)
ZE_DTI_DEFINE(cItAction_it_act_put, cItAction, 0, 0)
ZE_DTI_DEFINE(cItAction_it_act_drop, cItAction, 0, 0)
ZE_DTI_DEFINE(cOmAction, cAction, 0, 0)
ZE_DTI_DEFINE(cOmAction_om_act_wait, cOmAction, 0, 0)

namespace item_action {

// The drop's landing sound is left out for this item on this stage.
constexpr u32 kQuietItem = 0x506;
constexpr s32 kQuietStage = 113;

// Tests x, y and z as if they were a position, then w against the same bound, so one component out
// of range rejects the whole rotation.
bool isQuatInLimit(const ZeQuaternion& q) {
  return uItem::isInLimit(ZeVector3{q.x, q.y, q.z}) && q.w > -uItem::kPosLimit && q.w < uItem::kPosLimit;
}

}  // namespace item_action

// ---- cItAction

uItem* cItAction::getItem() const {
  cUnit* owner = getOwner();
  if (!owner) return nullptr;
  // Asked every frame of the running action, nearly always of one class:
  // the answer for the last class asked is kept (class chains never change).
  thread_local const ZeDTI* tLastClass = nullptr;
  // Per-thread, so the class and its answer always belong together without a lock.
  thread_local bool tLastIsItem = false;
  const ZeDTI* record = owner->getDTI();
  if (record != tLastClass) {
    tLastIsItem = record->isKindOf(&uItem::DTI);
    tLastClass = record;
  }
  return tLastIsItem ? static_cast<uItem*>(owner) : nullptr;
}

void cItAction::start() {
  uItem* item = getItem();
  // An owner of another class becomes null here, so later lookups in move and end also give null.
  setOwner(item);
  for (u8& step : mStep) step = 0;
  if (item) item->mActStatus = 0;
  onStart(item);
}

void cItAction::move() { onMove(getItem()); }

void cItAction::end() { onEnd(getItem()); }

// By default an action is done after its first move; an override that does not call this leaves
// the bits clear.
void cItAction::onMove(uItem* item) {
  if (item) item->mActStatus |= kStatusDone;
}

void cItAction::takeFlightPose(uItem* item) {
  item->setPosLimited(item->mParabola.mPos);
  // A rejected rotation leaves the item's last one in place, while the position is still updated.
  if (item_action::isQuatInLimit(item->mParabola.mQuat)) item->mQuat = item->mParabola.mQuat;
}

void cItAction::enablePickUpOnLanding(uItem* item) {
  if (!item->mbPickUpOnLanding) return;
  item->setPickUpEnable(true);
  if (item->mbThrown) item->mDropItem.setEffect(false, item, false);
}

void cItAction::startFlight(uItem* item, bool withDist) {
  cParabola& flight = item->mParabola;
  const uItem::ThrowRequest& request = item->mThrow;
  // Mode 1 aims at the requested position; any other mode takes the requested velocity as it is.
  if (request.mMode == 1) {
    if (withDist)
      flight.setThrowTargetDist(request.mThrowPos, request.mThrowAng, request.mThrowDist);
    else
      flight.setThrowTarget(request.mThrowPos, request.mThrowAng);
  } else {
    flight.mMoveSpd = request.mMoveSpd;
  }
  flight.mRollSpd = request.mRollSpd;
  flight.mDecay = request.mDecay;
  flight.start(item->mPos, item->mQuat, u32(request.RotAxisNo));
}

// ---- Put

void cItAction_it_act_put::onMove(uItem* item) {
  if (!item || mStep[0] != 0) return;
  enablePickUpOnLanding(item);
  mStep[0] = 1;
}

// ---- Drop

void cItAction_it_act_drop::onStart(uItem* item) {
  if (item) startFlight(item, true);
}

void cItAction_it_act_drop::move() {
  if (mStep[0] == kLanded) return;
  cItAction::move();
}

void cItAction_it_act_drop::onMove(uItem* item) {
  if (!item || mStep[0] == kLanded) return;
  const u32 result = item->mParabola.update(item->getItemStep(), 2, nullptr);
  takeFlightPose(item);
  if (result != cParabola::kResultStop) {
    item->updateLocalMatrix();
    item->updateWorldMatrix();
    return;
  }
  // The two landing flags are independent: with both set, the item lands with its sound before it
  // is killed.
  if (item->mbPickUpOnLanding) land(item);
  if (item->mbEraseOnLanding) item->kill();
  mStep[0] = kLanded;
}

void cItAction_it_act_drop::land(uItem* item) {
  enablePickUpOnLanding(item);
  ZeVector3 ground = item->mPos;
  if (sNoxCollision* stage = sNoxCollision::get()) {
    // From a height of 100 the line runs from 150 down to -100. Without a hit, the flight's end
    // position stays the ground.
    const ZeSegment line(ZeVector3{ground.x, ground.y + kSnapAbove, ground.z},
                         ZeVector3{ground.x, ground.y - kSnapBelow, ground.z});
    ZeVector3 hit;
    ZePlane plane;
    if (stage->checkLine(line, &hit, &plane, nullptr, 2, sNoxCollision::kAllAttrMask, 0)) ground = hit;
  }
  sNoxCollision::LineHit surface;
  // Probed after the snap, so the material that picks the sound belongs to the final ground point.
  sNoxCollision::checkLineSimple(ground, ZeVector3{0, 1, 0}, &surface, item);
  const bool quiet = sItem::getStageNo() == item_action::kQuietStage && item->getItemId() == item_action::kQuietItem;
  if (sNoxSound* sound = sNoxSound::get(); sound && !quiet) {
    const f32 pos[3] = {ground.x, ground.y, ground.z};
    sound->playSystemSeAt(surface.mAttr == kSoftMaterial ? kLandSeSoft : kLandSe, pos);
  }
  // The set offset is added last, so the sound plays at the ground point itself.
  item->setPosLimited(ground + item->mDropItem.mItemSetInfo.SetOffset);
}

// ---- cOmAction

uObjModel* cOmAction::getObject() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uObjModel>() : nullptr;
}

void cOmAction::start() {
  uObjModel* object = getObject();
  setOwner(object);
  for (u8& step : mStep) step = 0;
  if (object) object->mActStatus = 0;
  onStart(object);
}

void cOmAction::move() { onMove(getObject()); }

void cOmAction::end() { onEnd(getObject()); }

// Attribute 0 leaves out the loop bit that the wait action passes, and onMove relies on the motion
// reaching its end.
void cOmAction::onStart(uObjModel* object) {
  if (object) object->setMotion(0, 0, kBlend, 0.0f, 1.0f, 0);
}

void cOmAction::onMove(uObjModel* object) {
  if (object && (object->mMotion[0].mState & uModel::Motion::kStateReachedEnd)) object->mActStatus |= kStatusDone;
}

void cOmAction_om_act_wait::onStart(uObjModel* object) {
  if (object) object->setMotion(0, 0, kBlend, 0.0f, 1.0f, kAttrLoop);
}
