// The 0b's movement: standing, walking with steering, stepping and turning,
// the jumps down and over to "mDestPos", and getting up.
#include <cmath>

#include "game/enemy/humanoid/em0b/cEm0bAction.h"
#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/pawn/sub/cSub.h"

// Runs the enemy's own movement as small step machines: start() chooses the motion on layer 0, and
// move() advances step() as the motion, the heading or ground contact allows. An action that ends
// calls finish() to set the end mark on the enemy and then asks for the wait action through
// requestOwn(); apart from the jump over, these happen in separate move() calls. The two jumps
// first slide the body to mDestPos with a cPosHokan and then fall until the ground is touched.
// They narrow the stage filter meanwhile, so their end() has to restore it even when the jump is
// cut short.
ZE_DTI_DEFINE(cEm0bActWait, cEm0bAction, 0, 0)
ZE_DTI_DEFINE(cEm0bActWalk, cEm0bAction, 0, 0)
ZE_DTI_DEFINE(cEm0bActStep, cEm0bAction, 0, 0)
ZE_DTI_DEFINE(cEm0bActTurn, cEm0bAction, 0, 0)
ZE_DTI_DEFINE(cEm0bActJumpDown, cEm0bAction, 0, 0)
ZE_DTI_DEFINE(cEm0bActJumpOver, cEm0bAction, 0, 0)
ZE_DTI_DEFINE(cEm0bActGetup, cEm0bAction, 0, 0)

namespace em0b_move {
constexpr f32 kWalkErrorMax = 1.0471976f;   // 60 degrees
constexpr f32 kWalkScale = 0.95492965f;     // 3 / pi: 60 degrees give 1
constexpr f32 kWalkStepMax = 0.05235988f;   // a blend change of 0.05 a frame
constexpr f32 kTurnDoneRate = 0.20943952f;  // 12 degrees per frame step
constexpr f32 kTurnRate = 180.0f;
constexpr f32 kJumpTime = 0.16666667f;
// These bits all lie inside kStageMask, so taking them out really changes the filter.
constexpr u32 kMaskJumpDown = 0x400, kMaskJumpOver = 0x800 | 0x40000;
constexpr u16 kLayerPause = 0x10;
constexpr f32 kJumpOverStart = 94.0f;
// A NaN comes back unchanged, because both comparisons fail.
f32 clamp(f32 x, f32 lo, f32 hi) { return x < lo ? lo : x > hi ? hi : x; }
}  // namespace em0b_move

using namespace em0b_move;

void cEm0bActWait::start() {
  cEm0bAction::start();
  if (hasEm0b()) changeMotion(0, 30.0f);
}

void cEm0bActWait::move() {}

void cEm0bActWalk::start() {
  cEm0bAction::start();
  if (!hasEm0b()) return;
  // A walk that is already running keeps its motions and blend; starting it again would reset
  // mWalkBlend and drop the steering reached so far.
  if (isMotion(2)) return;
  const s32 pairs[6] = {0, 2, 0, 4, 0, 3};
  mpEm0b->changeMotions3(pairs, 10.0f, 0.0f, 1.0f, 0);
  mpEm0b->mWalkBlend = 0.0f;
}

// The blend runs toward the heading error (60 degrees = 1) by at most 0.05
// a frame; it mixes the straight and the two turning walks.
void cEm0bActWalk::move() {
  if (!hasEm0b()) return;
  uEm0b* e = mpEm0b;
  // The error is limited before it is scaled: 90 degrees is cut to 60, and 1.0471976 * 0.95492965
  // gives a target of 1.
  const f32 error = clamp(cSub::wrapAngle(e->mDestDir - e->getAngle().y), -kWalkErrorMax, kWalkErrorMax);
  const f32 target = error * kWalkScale;
  // The limit works in radians, so the blend is scaled up here and down again on the next line.
  // From blend 0 toward target 1 the difference 1.047 is cut to 0.05236, which gives a blend of
  // 0.05; a full turn blend thus takes 20 calls. No frame time enters into it.
  const f32 d = clamp((target - e->mWalkBlend) * kWalkErrorMax, -kWalkStepMax, kWalkStepMax);
  const f32 blend = clamp((e->mWalkBlend * kWalkErrorMax + d) * kWalkScale, -1.0f, 1.0f);
  e->mWalkBlend = blend;
  e->mBlendDir = blend;
  e->mBlendDirTarget = blend;
}

void cEm0bActStep::start() {
  cEm0bAction::start();
  if (!hasEm0b()) return;
  // Arguments 2 and 3 share motion 12 and differ only in the attribute; argument 4 has motion 8.
  const s32 motion = mArg == 4 ? 8 : 12;
  const u32 attr = mArg == 3 ? 256u : 0u;
  mpEm0b->playMotionEx(0, motion, 10.0f, 0.0f, 1.0f, attr, 0);
}

void cEm0bActStep::move() {
  if (!hasEm0b()) return;
  if (step() == 0) {
    // Turning comes before the end test, so the call that sees the motion end still turns the
    // body.
    turnToTargetYaw(mpEm0b, kTurnRate, 0);
    if (isFinished()) {
      step() = 1;
      finish();
    }
  } else {
    // Repeated on each further move() until another action takes over.
    requestOwn(uEm0b::kActWait);
  }
}

void cEm0bActTurn::start() {
  cEm0bAction::start();
  if (!hasEm0b()) return;
  // Arguments 5 and 6 share motion 9 and end on the heading; argument 7 plays motion 11 and ends
  // with it.
  const s32 motion = mArg == 7 ? 11 : 9;
  const u32 attr = mArg == 5 ? 256u : mArg == 7 ? 4u : 0u;
  mpEm0b->playMotionEx(0, motion, 10.0f, 0.0f, 1.0f, attr, 0);
}

// The motion turns the body; the action only watches the heading (or, on
// the spot, the motion's end).
void cEm0bActTurn::move() {
  if (!hasEm0b()) return;
  uEm0b* e = mpEm0b;
  if (step() == 0) {
    // The tolerance grows with the frame step, 12 degrees at step 1 and 24 at step 2, so a long
    // frame is less likely to swing past the heading unnoticed.
    const bool done = mArg == 7 ? isFinished()
                                : std::fabs(cSub::wrapAngle(e->mDestDir - e->getAngle().y)) <
                                      getFrameStep() * kTurnDoneRate;
    if (done) {
      step() = 1;
      finish();
    }
  } else if (step() == 1) {
    step() = 2;
    requestOwn(uEm0b::kActWait);
  }
}

namespace em0b_move {
void startHokan(uEm0b* e, cPosHokan& hokan) {
  const ZeVector3 pos = e->mPos, ang = e->getAngle();
  // The jump ends upright: pitch and roll go to 0 and only the yaw comes from mDestDir.
  const ZeVector3 endAng(0, e->mDestDir, 0);
  hokan.setup(&pos, &ang, &e->mDestPos, &endAng, kJumpTime, true);
}
// One interpolation step written to the enemy; true once it is over.
bool stepHokan(uEm0b* e, cPosHokan& hokan, f32 dt) {
  ZeVector3 pos = e->mPos, ang = e->getAngle();
  const bool running = hokan.step(dt, &pos, &ang);
  // The pose is written back before the result is returned, so the call that ends the
  // interpolation still moves the body.
  e->mPos = pos;
  e->setAngle(ang);
  return !running;
}
}  // namespace em0b_move

void cEm0bActJumpDown::start() {
  cEm0bAction::start();
  if (!hasEm0b()) return;
  startHokan(mpEm0b, mHokan);
  mpEm0b->playMotionBlend4(0, 0);
  // The filter becomes 0x3ffffb00 for the slide and the fall; ground contact or end() brings the
  // full mask back.
  mpEm0b->mScrAdj.mFilter = kStageMask & ~kMaskJumpDown;
}

void cEm0bActJumpDown::move() {
  if (!hasEm0b()) return;
  uEm0b* e = mpEm0b;
  switch (step()) {
    case 0:
      if (stepHokan(e, mHokan, getDt())) {
        step() = 1;
        playMotion(15, 10.0f);
      }
      break;
    case 1:
      e->mIsFly = true;
      // Contact is not asked for before frame 20, so touching the ledge at take-off does not count
      // as a landing.
      if (getFrame() >= 20.0f) step() = 2;
      break;
    case 2:
    case 3:
      // If motion 15 ends in the air, motion 20 carries the fall. Both steps then test for ground
      // in the same call.
      if (step() == 2 && isFinished()) {
        step() = 3;
        changeMotion(20, 10.0f);
      }
      if (hasGroundContact()) {
        step() = 4;
        e->mIsFly = false;
        e->mScrAdj.mFilter = kStageMask;
        playMotion(29, 10.0f);
      }
      break;
    case 4:
      if (isFinished()) {
        step() = 5;
        finish();
      }
      break;
    case 5:
      step() = 6;
      requestOwn(uEm0b::kActWait);
      break;
    default: break;
  }
}

void cEm0bActJumpDown::end() {
  if (!hasEm0b()) return;
  // Needed when the action is interrupted before contact. mIsFly is left alone, since the next
  // family start() clears it.
  mpEm0b->mScrAdj.mFilter = kStageMask;
  cEm0bAction::end();
}

void cEm0bActJumpOver::start() {
  cEm0bAction::start();
  if (!hasEm0b()) return;
  startHokan(mpEm0b, mHokan);
  mpEm0b->mScrAdj.mFilter = kStageMask & ~kMaskJumpOver;
  // Only this one bit is added, and end() removes only this one, so the other attributes of layer
  // 0 survive.
  mpEm0b->mMotion[0].mAttr |= kLayerPause;
}

// Past the interpolation, each check falls through to the next in the same frame.
void cEm0bActJumpOver::move() {
  if (!hasEm0b()) return;
  uEm0b* e = mpEm0b;
  if (step() == 0) {
    if (!stepHokan(e, mHokan, getDt())) return;
    step() = 1;
    // Motion 30 gets 94 in the place where playMotion() passes 0.
    e->changeLayerMotion(0, 30, 10.0f, kJumpOverStart, 1.0f, 0);
  }
  // Event bit 1 marks the take-off and bit 0 opens step 3. Contact counts only from there on.
  if (step() == 1 && isEvent(1u << 1)) {
    step() = 2;
    e->mIsFly = true;
  }
  if (step() == 2 && isEvent(1u << 0)) step() = 3;
  if (step() == 3 && isFinished()) {
    step() = 4;
    changeMotion(20, 0.0f);
  }
  if ((step() == 3 || step() == 4) && hasGroundContact()) {
    step() = 5;
    playMotion(29, 10.0f);
    e->mIsFly = false;
  }
  if (step() == 5 && isFinished()) {
    step() = 6;
    finish();
  }
  if (step() >= 6) requestOwn(uEm0b::kActWait);
}

void cEm0bActJumpOver::end() {
  if (!hasEm0b()) return;
  mpEm0b->mScrAdj.mFilter = kStageMask;
  mpEm0b->mMotion[0].mAttr &= u16(~kLayerPause);
  cEm0bAction::end();
}

void cEm0bActGetup::start() {
  cEm0bAction::start();
  if (hasEm0b()) playMotion(51, 10.0f);
}

void cEm0bActGetup::move() {
  if (!hasEm0b()) return;
  if (step() == 0) {
    // Landing events before frame 30 give no effect, because they are read in step 1 only.
    if (getFrame() < 30.0f) return;
    step() = 1;
  }
  if (step() == 1) {
    if (isFinished()) {
      step() = 2;
      finish();
    } else if (isLandingEvent()) {
      spawnGroundEffect(6, true);
    }
    return;
  }
  requestOwn(uEm0b::kActWait);
}
