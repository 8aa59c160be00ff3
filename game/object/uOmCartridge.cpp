// The cartridge case: its throw, flight, bounce sounds and parking.
#include "game/object/uOmCartridge.h"

#include "game/net/cNetRecordObjModel.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "sound/rSoundRequest.h"

// Flies one spent case at a time on a weapon's order and then retires it. throwFrom stores the
// launch values, rewinds the routine and switches moving and drawing back on; moveObject then
// requests the throw action, whose start copies those values into mFlight. Each move of that
// action steps the flight and writes the result back to mPos and joint 0. The two sides meet in
// mFlying: the throw sets it, the action clears it when the flight stops, and the routine parks
// the case on seeing it cleared.
ZE_DTI_DEFINE(uOmCartridge, uObjModel, 0, uOmCartridge::kKindId)
ZE_DTI_DEFINE(uOmCartridge::cOmCartridgeAction, cAction, 0, 0)
ZE_DTI_DEFINE(uOmCartridge::cOmCartridgeAction_om_act_wait, uOmCartridge::cOmCartridgeAction, 0, 0)
ZE_DTI_DEFINE(uOmCartridge::cOmCartridgeAction_om_act_throw, uOmCartridge::cOmCartridgeAction, 0, 0)

namespace {

// Rows are found by action number, so their order must match kActWait 0 and kActThrow 1, and their
// number the 2 that getActionCount returns.
const uPawn::ActionRow kCartridgeRows[2] = {{&uOmCartridge::cOmCartridgeAction_om_act_wait::DTI, 0},
                                            {&uOmCartridge::cOmCartridgeAction_om_act_throw::DTI, 0}};
// throwFrom restarts the routine by writing 0, so kCartStart has to stay the first value.
enum CartridgeRoutine : u8 { kCartStart, kCartFly, kCartPark, kCartParked };
constexpr u32 kCartFlightGroup = 2;

}  // namespace

uOmCartridge::~uOmCartridge() { clearActions(); }

void uOmCartridge::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
}

const uWork::ResourceRow* uOmCartridge::getResourceTable() {
  // getResourceCount returns a literal 3, which must change together with these rows.
  static const ResourceRow kRows[] = {
      {"pawn\\om\\om0043\\model\\om0043", &rModel::DTI},
      {"pawn\\om\\om0043\\model\\om0043", &rModelMontage::DTI},
      {"sound\\se\\om\\se_om0043", &rSoundRequest::DTI},
  };
  return kRows;
}

// The montage is kept aside in mMontage because throwFrom changes the variation only while one is
// set; a null or other resource goes to the base class.
bool uOmCartridge::setResource(cResource* resource, s32 index) {
  if (resource && resource->isKindOf(&rModelMontage::DTI)) {
    mMontage.set(resource);
    return true;
  }
  return uObjModel::setResource(resource, index);
}

const uPawn::ActionRow* uOmCartridge::getActionTable() { return kCartridgeRows; }

void uOmCartridge::throwFrom(u32 kind, cUnit* weapon, const ZeVector3& position, const ZeQuaternion& rotation,
                             const ZeVector3& velocity, const ZeVector3& spin, f32 value, s32 mode) {
  // Without a montage the case keeps the variation it shows.
  if (mMontage.get()) mVariation = variationOfKind(kind);
  setParentWork(weapon);
  // A position or rotation out of range is dropped by itself, so the case keeps its earlier value
  // for that one and is still thrown.
  if (cNetRecordObjModel::isInRange({position.x, position.y, position.z})) mPos = position;
  if (cNetRecordObjModel::isInRange({rotation.x, rotation.y, rotation.z, rotation.w})) mQuat = rotation;
  mThrowVelocity = velocity;
  mThrowSpin = spin;
  mFlightValue = value;
  mFlightMode = mode;
  mRno = 0;
  // Undoes the parking of the previous flight, which turned both off.
  setMove(true);
  setDraw(true);
  // The routine's start requests the throw action.
  mFlying = 1;
  mFlyTime = 0.0f;
}

void uOmCartridge::moveObject() {
  switch (getMode()) {
    case kCartStart:
      // The mode moves on before the request, so one throw requests its action once; the fall
      // through counts this step as flight time.
      setMode(kCartFly);
      requestAction(kActThrow, kNetFlagLocal, nullptr, -1, 0);
      [[fallthrough]];
    case kCartFly: {
      stepAction();
      mFlyTime += getObjectStep();
      // Ends on the action's stop or on the time limit, whichever comes first. The parking itself
      // runs on the following step.
      if (!mFlying || mFlyTime >= kFlyLimit) setMode(kCartPark);
      // Seen in the same player views as its weapon.
      if (cUnit* owner = getParentWork()) setViewportMask(u8(owner->getTransView()));
      break;
    }
    case kCartPark:
      setMode(kCartParked);
      setMove(false);
      setDraw(false);
      break;
    default:
      break;
  }
}

// Values are compared whole, not bit by bit: 3 matches no case and gives 1. With variation 2, a
// soft 0x20000 gives 2 and bounceEntry turns it into 12.
s32 uOmCartridge::bounceSeOf(u32 attribute) {
  switch (attribute) {
    case 1: case 2: case 32: case 64: case 128: case 256: case 512:
      return 0;
    default:
      return isSoftSurface(attribute) ? 2 : 1;
  }
}

bool uOmCartridge::isSoftSurface(u32 attribute) {
  return attribute == 0x20000 || attribute == 0x40000 || attribute == 0x80000 || attribute == 0x200000;
}

// ---- The throw

uOmCartridge* uOmCartridge::cOmCartridgeAction::getCartridge() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmCartridge>() : nullptr;
}

void uOmCartridge::cOmCartridgeAction_om_act_throw::start() {
  mPlayed = 0;
  mAllowed = kBounceSoundMax;
  uOmCartridge* c = getCartridge();
  if (!c) return;
  c->mFlight.mMoveSpd = c->mThrowVelocity;
  c->mFlight.mRollSpd = c->mThrowSpin;
  c->mFlight.mDecay = c->mFlightValue;
  // The flight starts from the turn of joint 0, not from mQuat, since joint 0 is also where move
  // writes the turn.
  const Joint* joint = c->getJoint(0);
  c->mFlight.start(c->mPos, joint ? joint->mQuat : ZeQuaternion(), u32(c->mFlightMode));
}

void uOmCartridge::cOmCartridgeAction_om_act_throw::onBounce(uOmCartridge& c, u32 attribute) {
  // One soft bounce lowers the allowance for the rest of the flight. After a hard bounce has
  // sounded, mPlayed is 1, so a soft one is silent and so are those after it.
  if (isSoftSurface(attribute) && mAllowed > 1) mAllowed = 1;
  if (mPlayed >= mAllowed) return;
  c.playSeAt(bounceEntry(bounceSeOf(attribute), c.mVariation), c.mPos);
  ++mPlayed;
}

void uOmCartridge::cOmCartridgeAction_om_act_throw::move() {
  uOmCartridge* c = getCartridge();
  if (!c) return;
  const u32 r = c->mFlight.update(c->getObjectStep(), kCartFlightGroup, c->mObjAdj.getNum() ? &c->mObjAdj : nullptr);
  if (r == cParabola::kResultBounce) onBounce(*c, c->mFlight.mScrMaterial);
  if (r == cParabola::kResultStop) {
    // Returns before the position is copied, so the case rests where the step before left it.
    c->mFlying = 0;
    return;
  }
  const ZeVector3& p = c->mFlight.mPos;
  // An out-of-range flight position is ignored and the last accepted one stays.
  if (cNetRecordObjModel::isInRange({p.x, p.y, p.z})) c->mPos = p;
  if (Joint* joint = c->getJoint(0)) joint->mQuat = c->mFlight.mQuat;
}
