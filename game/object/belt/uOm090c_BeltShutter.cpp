// The belt shutter: its zones, the rise and drop, and the player it knocks
// down.
#include "game/object/belt/uOm090c_BeltShutter.h"

#include "core/unit/sUnit.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/object/belt/uOm090a_BeltConvoyer.h"
#include "game/pawn/player/uPlayer.h"
#include "render/resource/rModel.h"
#include "sound/rSoundRequest.h"

// Cycles a shutter through closed, opening, open and closing, driven by whether a heavy object
// stands in its box zone. cActWait polls the zone in the two resting states and requests a move;
// cActMove shifts the leaf and requests the matching rest at the end. cActPlHit is separate: it
// runs on a player with the shutter as partner, and the two meet in mHitPlayerMask, which holds a
// bit for each player being knocked down.
ZE_DTI_DEFINE(uOm090c_BeltShutter, uOmS307_Unbind, 0, uOm090c_BeltShutter::kKindId)
ZE_DTI_DEFINE(uOm090c_BeltShutter::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOm090c_BeltShutter::cActWait, uOm090c_BeltShutter::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm090c_BeltShutter::cActMove, uOm090c_BeltShutter::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm090c_BeltShutter::cActPlHit, cEventAct, 0, 0)

namespace {

using Shutter = uOm090c_BeltShutter;

// The rows follow the order of the Act values. Two classes serve four states, so each row carries
// its own value, which the action reads back as mArg to tell which state it is in.
const uPawn::ActionRow kShutterRows[4] = {{&Shutter::cActWait::DTI, Shutter::kActClosed},
                                          {&Shutter::cActWait::DTI, Shutter::kActOpen},
                                          {&Shutter::cActMove::DTI, Shutter::kActOpening},
                                          {&Shutter::cActMove::DTI, Shutter::kActClosing}};

constexpr uWork::ResourceRow kShutterResources[7] = {
    {"pawn\\om\\om090c\\model\\om090C", &rModel::DTI},     {"pawn\\om\\om090c\\soft\\om090c", &rHit::DTI},
    {"pawn\\om\\om090c\\soft\\om090c", &rObjAdj::DTI},     {"pawn\\om\\om090c\\soft\\om090c", &rAreaHitShape::DTI},
    {"sound\\se\\om\\se_om090c", &rSoundRequest::DTI},     {"effect\\cef\\om\\om090c", &rCommonEffect::DTI},
    {"", &cResource::DTI},
};

// The objects heavy enough to lift the shutter: crates, the steel box and
// the two larger drums of the breakable family.
constexpr u32 kHeavyIds[3] = {0xDC00, 0x0018, 0x090B};
constexpr u32 kDrumId = 0xF002;
constexpr u32 kDrumVariants[2] = {0x91, 0x92};

// Where a knocked-down player lies, in the shutter's frame.
const ZeVector3 kPlayerHitOffset(-40.0f, 0.0f, 40.0f);

}  // namespace

uOm090c_BeltShutter::~uOm090c_BeltShutter() { preDelete(); }

void uOm090c_BeltShutter::preDelete() {
  clearActions();
  removeZone(mpBoxZone);
  removeZone(mpPlayerZone);
  // Cleared because the destructor runs preDelete again, which must not hand over zones already
  // removed.
  mpBoxZone = mpPlayerZone = nullptr;
}

const uWork::ResourceRow* uOm090c_BeltShutter::getResourceTable() { return kShutterResources; }
const uPawn::ActionRow* uOm090c_BeltShutter::getActionTable() { return kShutterRows; }

void uOm090c_BeltShutter::init() {
  uObjModel::init();
  mYaw = getAngleY();
  loadResources(getResourceTable(), getResourceCount());
  mObjAdj.setAllSkip(true);
  createZones();
  // The table has to be built before the first request, which picks its action from it.
  buildActionTable(getActionTable(), getActionCount());
  requestAction(kActClosed, kNetFlagLocal);
}

void uOm090c_BeltShutter::createZones() {
  if (!mAreaHitShapeResource.get()) return;
  mpBoxZone = setZoneFromShape(mpBoxZone, getAreaShape(1), kBoxZoneFlags, kBoxZoneFlags);
  mpPlayerZone = setZoneFromShape(mpPlayerZone, getAreaShape(0), kPlayerZoneFlags, kPlayerZoneFlags);
  mpUnbindZone = setZoneFromShape(mpUnbindZone, getAreaShape(2), kUnbindZoneFlags, kUnbindZoneFlags);
}

bool uOm090c_BeltShutter::isHeavyObject(const uObjModel& object) {
  const u32 id = object.getObjectId();
  for (u32 heavy : kHeavyIds)
    if (id == heavy) return true;
  // The drum id alone is not enough: only two of its variants count as heavy.
  if (id != kDrumId) return false;
  const u32 variant = object.getVariant();
  return variant == kDrumVariants[0] || variant == kDrumVariants[1];
}

bool uOm090c_BeltShutter::isItemInZone() {
  sUnit* units = sUnit::get();
  // Without a box zone the answer is no, so a closed shutter stays closed.
  if (!mpBoxZone || !units) return false;
  for (u32 line = 0; line < sUnit::kLineNum; ++line) {
    sUnit::MoveLine* moveLine = units->getLine(line);
    for (cUnit* unit = moveLine ? moveLine->getTop() : nullptr; unit; unit = unit->mpNext) {
      uObjModel* object = unit->castTo<uObjModel>();
      // The zone test comes last, so it runs only for drawn objects of a heavy kind. The first hit
      // ends the walk over the unit lines.
      if (object && object->isDraw() && isHeavyObject(*object) && mpBoxZone->isUnitInside(object)) return true;
    }
  }
  return false;
}

void uOm090c_BeltShutter::setLeafHeight(f32 height) {
  // Replaces the joint's whole translation, so the height is absolute and x and z are held at 0.
  if (Joint* joint = getJoint(0)) joint->mTrans = ZeVector3(0.0f, height, 0.0f);
}

// ---- Actions

uOm090c_BeltShutter* uOm090c_BeltShutter::cActBase::getShutter() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOm090c_BeltShutter>() : nullptr;
}

void uOm090c_BeltShutter::cActBase::start() {
  for (u8& b : mStep) b = 0;
}

void uOm090c_BeltShutter::cActWait::move() {
  Shutter* s = getShutter();
  if (!s) return;
  // The zone is read only at rest. An object that arrives while the leaf drops does not turn it
  // round: the leaf closes fully, and the closed state then finds the object and opens again.
  const bool held = s->isItemInZone();
  if (mArg == kActClosed && held) s->requestAction(kActOpening, 0, nullptr, -1, 0);
  if (mArg == kActOpen && !held) s->requestAction(kActClosing, 0, nullptr, -1, 0);
}

void uOm090c_BeltShutter::cActMove::move() {
  Shutter* s = getShutter();
  if (!s) return;
  const bool opening = mArg == kActOpening;
  // The first pass sets the starting height, which is always an end position because moves are
  // requested only from rest.
  if (!mStep[0]) {
    mStep[0] = 1;
    mHeight = opening ? 0.0f : kOpenHeight;
    if (opening) s->playSeEx(kSeOpen, s, -1);
  }
  if (opening) {
    mHeight += kHeightStep;
    // Opening runs 30, 60, 90, 120, 150, then 180 cut to 160: six steps. Closing takes six as
    // well, from 130 down to 10, then -20 raised to 0.
    if (mHeight >= kOpenHeight) {
      mHeight = kOpenHeight;
      // mStep[1] keeps the request to one, since this action may be stepped again before the next
      // takes over; the height then just stays clamped.
      if (mStep[1] == 0) s->requestAction(kActOpen, 0, nullptr, -1, 0);
      mStep[1] = 1;
    }
  } else {
    mHeight -= kHeightStep;
    if (mHeight <= 0.0f) {
      mHeight = 0.0f;
      if (mStep[1] == 0) {
        s->playSe(kSeClosed);
        s->requestAction(kActClosed, 0, nullptr, -1, 0);
      }
      mStep[1] = 1;
    }
  }
  s->setLeafHeight(mHeight);
}

// ---- The knocked-down player

namespace {
uPlayer* playerOf(const cAction& action) {
  cUnit* owner = action.getOwner();
  return owner ? owner->castTo<uPlayer>() : nullptr;
}
Shutter* shutterOf(const cAction& action) {
  cUnit* partner = action.getPartner();
  return partner ? partner->castTo<Shutter>() : nullptr;
}
}  // namespace

void uOm090c_BeltShutter::cActPlHit::start() {
  cEventAct::start();
  for (u8& b : mStep) b = 0;
  uPlayer* player = playerOf(*this);
  Shutter* s = shutterOf(*this);
  if (!player || !s) return;
  player->stopForGrab();
  // Player 2 sets bit 2, mask value 4. The bound keeps numbers from 4 up out of the mask, and end
  // uses the same test to clear the bit.
  if (player->mPlayerNo < 4) s->mHitPlayerMask |= 1u << player->mPlayerNo;
}

// Goes through one phase per call: place the player, start the motion, then wait for its end. The
// end bit is thus first read on the call after the motion started. Losing the player or the
// shutter at any point aborts the event.
s32 uOm090c_BeltShutter::cActPlHit::eventMove() {
  uPlayer* player = playerOf(*this);
  Shutter* s = shutterOf(*this);
  if (!player || !s) return kStateAborted;
  switch (mStep[0]) {
    case 0: {
      player->mObjAdj.setAllSkip(true);
      const ZeMatrix& m = s->mWorldMat;
      const ZeVector3& o = kPlayerHitOffset;
      // Turns the offset by the rows of the shutter's matrix and adds its position. Unturned, the
      // player lies at x - 40, z + 40; with row 0 as (0, 0, -1) and row 2 as (1, 0, 0) it is x +
      // 40, z + 40.
      player->setPosChecked(ZeVector3(s->mPos.x + o.x * m.m[0].x + o.y * m.m[1].x + o.z * m.m[2].x,
                                      s->mPos.y + o.x * m.m[0].y + o.y * m.m[1].y + o.z * m.m[2].y,
                                      s->mPos.z + o.x * m.m[0].z + o.y * m.m[1].z + o.z * m.m[2].z));
      player->setAngle(s->getAngle());
      mStep[0] = 1;
      break;
    }
    case 1:
      player->playMotion(kPlayerMotionHit, 10.0f, 0.0f, 1.0f, 4);
      mStep[0] = 2;
      break;
    case 2:
      // Hands the player back to action 0; until that takes over, this event keeps reporting that
      // it is running.
      if (player->mMotion[0].mState & uModel::Motion::kStatePassEnd) player->requestAction(0, 0, nullptr, -1, 1);
      break;
    default: break;
  }
  return kStateRunning;
}

void uOm090c_BeltShutter::cActPlHit::end() {
  // Both units are looked up again because either may be gone by now; without the shutter there is
  // no mask left to clear.
  cEventAct::end();
  uPlayer* player = playerOf(*this);
  if (Shutter* s = shutterOf(*this); s && player && player->mPlayerNo < 4)
    s->mHitPlayerMask &= ~(1u << player->mPlayerNo);
}
