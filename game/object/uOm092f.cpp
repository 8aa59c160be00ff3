// The shell battery of the dock.
#include "game/object/uOm092f.h"

#include <algorithm>
#include <cmath>

#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWpShell.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"

using Om092f = uOm092f;

// Runs the volley as one looping action, started at init, that polls a switch on each move. Its
// onStart loads six held shells, and onMove then steps from ready through fire, recoil and
// wait-off to return, and back to ready. The action base passes start, move and end on to typed
// hooks only when the owner casts to a battery. It keeps the switch and the shells as handles,
// resolved and null-checked at each use. The step lives in mStep[0] and the number of the next
// shell in mStep[1].
ZE_DTI_DEFINE(uOm092f, uObjModel, 0, uOm092f::kKindId)
ZE_DTI_DEFINE(uOm092f::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOm092f::cActFire, uOm092f::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm092f::cActPlBase, cEventAct, 0, 0)

namespace om092f {
// getResourceCount in the header returns a literal 3, so the row without a path is counted too;
// array and count have to change together.
constexpr uWork::ResourceRow kRows[3] = {
    {"pawn\\om\\om092f\\model\\om092F", &rModel::DTI},
    {"pawn\\om\\om092f\\motion\\om092f", &rMotionList::DTI},
    {nullptr, &ZeObject::DTI},
};
const uPawn::ActionRow kActions[1] = {{&Om092f::cActFire::DTI, 0}};
}  // namespace om092f

Om092f::~uOm092f() { preDelete(); }
void Om092f::preDelete() { clearActions(); }
const uWork::ResourceRow* Om092f::getResourceTable() { return om092f::kRows; }
const uPawn::ActionRow* Om092f::getActionTable() { return om092f::kActions; }

void Om092f::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  requestAction(0, kNetFlagLocal, nullptr, -1, 0);
}

// ---- The action base: step byte 0, shell counter byte 1

Om092f* Om092f::cActBase::getBattery() const {
  cUnit* owner = mpOwner.get();
  return owner ? owner->castTo<Om092f>() : nullptr;
}

uOmSwitch* Om092f::cActBase::getSwitch() const {
  cUnit* unit = mpSwitch.get();
  return unit ? unit->castTo<uOmSwitch>() : nullptr;
}

uWpShell* Om092f::cActBase::getShell(s32 n) const {
  cUnit* unit = n >= 0 && n < kShellNum ? mpShell[n].get() : nullptr;
  return unit ? unit->castTo<uWpShell>() : nullptr;
}

// Zeroing leaves step 0, which matches no case in cActFire::onMove, so the derived onStart has to
// set the first real step.
void Om092f::cActBase::start() {
  std::fill(std::begin(mStep), std::end(mStep), u8(0));
  if (Om092f* b = getBattery()) onStart(*b);
}
void Om092f::cActBase::move() {
  if (Om092f* b = getBattery()) onMove(*b);
}
void Om092f::cActBase::end() {
  if (Om092f* b = getBattery()) onEnd(*b);
}

// The on-time is written only when the switch is newly found, not on each call, because a handle
// that still resolves returns early.
bool Om092f::cActBase::findSwitch() {
  if (getSwitch()) return true;
  sObjModel* objects = sObjModel::get();
  uNoxModel* unit = objects ? objects->findBySetNo(kSwitchGroup, kSwitchSetNo) : nullptr;
  uOmSwitch* sw = unit ? unit->castTo<uOmSwitch>() : nullptr;
  if (!sw) return false;
  mpSwitch = sw;
  sw->mTimerStart = kSwitchOnTime;
  return true;
}

// Loads slot n with a held shell. If the item can't be created the slot is cleared, and
// releaseShell later passes over it without stopping the volley.
void Om092f::cActBase::spawnShell(Om092f& battery, s32 n) {
  if (n < 0 || n >= kShellNum) return;
  sItem* items = sItem::get();
  uItem* item = items ? items->createById(kShellKind, kShellId, 0, 1) : nullptr;
  uWpShell* shell = item ? item->castTo<uWpShell>() : nullptr;
  if (!shell) {
    mpShell[n].clear();
    return;
  }
  battery.updateLocalMatrix();
  battery.updateWorldMatrix();
  // The offset is turned by the battery's axes (rows 0 to 2) and added to its position (row 3),
  // hence the matrix updates just before. Shell 4, for example, is column 1 of row 1: x = 49.54 -
  // 49.54 = 0, z = -48.59.
  const ZeVector3 o = shellOffset(n);
  const ZeMatrix& m = battery.mWorldMat;
  shell->mPos = ZeVector3(m.m[3].x + o.x * m.m[0].x + o.y * m.m[1].x + o.z * m.m[2].x,
                          m.m[3].y + o.x * m.m[0].y + o.y * m.m[1].y + o.z * m.m[2].y,
                          m.m[3].z + o.x * m.m[0].z + o.y * m.m[1].z + o.z * m.m[2].z);
  const ZeVector3 angles = battery.getAngle();
  shell->setAngleY(angles, angles.y + 1.5707964f);
  shell->setParent(nullptr, -1);
  shell->setDrawEnable(false);
  shell->mFlags &= ~u32(cUnit::kFlagFix);
  shell->mHold = 1;
  mpShell[n] = shell;
}

// The slot is emptied even when its shell no longer resolves, so the battery lets go of a fired
// shell and the reload can fill the slot afresh.
void Om092f::cActBase::releaseShell(s32 n) {
  if (uWpShell* shell = getShell(n)) shell->mHold = 0;
  if (n >= 0 && n < kShellNum) mpShell[n].clear();
}

void Om092f::cActFire::onStart(Om092f& battery) {
  findSwitch();
  mStep[1] = 0;
  if (battery.mMotion[0].mMotionNo != 0) battery.setMotion(0, 0, 0.0f, 0.0f, 1.0f, 4);
  for (s32 n = 0; n < kShellNum; ++n) spawnShell(battery, n);
  mStep[0] = kStepReady;
}

void Om092f::cActFire::onMove(Om092f& battery) {
  // A switch placed later is looked for again each frame; until it is
  // there the battery stays ready.
  if (!findSwitch()) return;
  const uOmSwitch* sw = getSwitch();
  switch (mStep[0]) {
    case kStepReady:
      if (sw->isOn()) {
        mStep[0] = kStepFire;
        mStep[1] = 0;
        mTimer = 0.0f;
      }
      break;
    // The switch isn't read here, so a volley once begun fires all its shells even if the switch
    // goes off.
    case kStepFire:
      mTimer += battery.getObjectStep();
      // At most one shell leaves per call, and the excess time is dropped. With steps of 0.04 the
      // timer reads 0.04, 0.08, 0.12, so a shell goes on every third call.
      if (mTimer > kShellGap) {
        mTimer = 0.0f;
        releaseShell(mStep[1]);
        if (++mStep[1] >= kShellNum) {
          battery.setMotionLayer0(1, 0.0f, 0.0f, 1.0f, 4);
          mStep[0] = kStepRecoil;
        }
      }
      break;
    case kStepRecoil:
      if (uOmSwitch::isMotionEnded(battery)) {
        for (s32 n = 0; n < kShellNum; ++n) spawnShell(battery, n);
        mStep[0] = kStepWaitOff;
      }
      break;
    // Waiting for off gives one volley per switch-on; a switch left on doesn't fire the reloaded
    // shells.
    case kStepWaitOff:
      if (!sw->isOn()) {
        battery.setMotionLayer0(0, 0.0f, 0.0f, 1.0f, 4);
        mStep[0] = kStepReturn;
      }
      break;
    case kStepReturn:
      if (uOmSwitch::isMotionEnded(battery)) mStep[0] = kStepReady;
      break;
    default: break;
  }
}

// ---- The player event base

void Om092f::cActPlBase::start() {
  cUnit* owner = mpOwner.get();
  if (uPlayer* player = owner ? owner->castTo<uPlayer>() : nullptr) {
    player->stopForEvent(1, 0, 1);
    player->setHitEnable(1, 1);
    player->mObjAdj.setAllSkip(true);
  }
  onStart();
}

// Undoes the skip set in start before onEnd runs, so the hook sees the player's adjustment active
// again.
void Om092f::cActPlBase::end() {
  cUnit* owner = mpOwner.get();
  if (uPlayer* player = owner ? owner->castTo<uPlayer>() : nullptr) player->mObjAdj.setAllSkip(false);
  onEnd();
  cEventAct::end();
}

// The partner is checked on each call, so the event aborts once the battery is gone.
s32 Om092f::cActPlBase::eventMove() {
  cUnit* partner = mpPartner.get();
  if (!partner || !partner->castTo<Om092f>()) return kStateAborted;
  return onEventMove();
}
