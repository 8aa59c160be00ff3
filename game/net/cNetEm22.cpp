// Enemy 22's sync record: write, checks and what a received one changes.
#include "game/net/cNetEm22.h"

#include <cmath>
#include <cstring>

#include "game/enemy/humanoid/em22/uEm22.h"

// Sends and receives the sync record of a uEm22, with the target point present only for the
// actions carriesDestPos names. write, getRecordBytes and validate all rely on that one test, so a
// change to it alters the layout on both ends. read stores the checked values first and then
// requests the action.
ZE_DTI_DEFINE(cNetEm22, cNetEnemy, 0, 0)

namespace net_em22 {
constexpr const char* kName = "enemy-22 sync record";
constexpr const char* kFaultNoOwner = "owner (none)";
constexpr const char* kFaultAction = "action (outside the table)";
constexpr const char* kFaultDest = "direction, wait time or destination (not finite or out of range)";
constexpr s32 kStopLast = 2, kHoldLast = 6;
bool within(f32 x) { return -cNetEm22::kLimit < x && x < cNetEm22::kLimit; }
u32 bitsOf(f32 f) {
  u32 u;
  std::memcpy(&u, &f, 4);
  return u;
}
f32 floatOf(u32 u) {
  f32 f;
  std::memcpy(&f, &u, 4);
  return f;
}
}  // namespace net_em22

uEm22* cNetEm22::getEm22() const {
  cUnit* unit = mpOwner.get();
  return unit ? unit->castTo<uEm22>() : nullptr;
}

bool cNetEm22::carriesDestPos(s32 action) {
  return (action >= uEm22::kActJumpFirst && action <= uEm22::kActSideJump) || action == uEm22::kActJumpDown ||
         action == uEm22::kActOver1M;
}

// The fixed part is 32 + 12 = 44 bytes; an action with a target point makes it 56.
u32 cNetEm22::getRecordBytes(s32 action) {
  return kBaseBytes + kExtraBytes + (carriesDestPos(action) ? kDestBytes : 0);
}

u32 cNetEm22::write(u8* out, u32 size) {
  uEm22* em = getEm22();
  if (!em) return 0;
  cNetRecord::Writer w(out, size);
  writeBase(w, makeBase(*em));
  w.writeU32(em->mActRandom);
  w.writeF32(em->mDestDir);
  w.writeU32(net_em22::bitsOf(em->mWaitTime));
  if (carriesDestPos(em->mActionNo)) {
    w.writeF32(em->mDestPos.x);
    w.writeF32(em->mDestPos.y);
    w.writeF32(em->mDestPos.z);
  }
  return w.isOverflow() ? 0 : u32(w.getSize());
}

bool cNetEm22::validate(const u8* data, u32 size, Record* out) const {
  using namespace net_em22;
  const uEm22* em = getEm22();
  if (!em) return cNetRecord::report(kName, kFaultNoOwner);
  cNetRecord::Reader r(data, size);
  Record rec;
  if (!cNetRecord::report(kName, readBase(r, *em, &rec.mBase))) return false;
  const s32 action = rec.mBase.mAction;
  // The 22 runs no event action of its own.
  if (action == uPawn::kEventAction) return cNetRecord::report(kName, kFaultAction);
  // Extra bytes are refused as well as missing ones: a 56-byte record fails when its action
  // carries no point.
  if (size != getRecordBytes(action)) return cNetRecord::report(kName, cNetRecord::kFaultLength);
  Extra& x = rec.mExtra;
  u32 wait = 0;
  if (!r.readU32(x.mRandom) || !r.readF32(x.mDestDir) || !r.readU32(wait))
    return cNetRecord::report(kName, cNetRecord::kFaultShort);
  // Any bit pattern can arrive here, NaN included, so the wait time goes through the range test
  // below like the other floats.
  x.mWaitTime = floatOf(wait);
  if (carriesDestPos(action) && (!r.readF32(x.mDestPos.x) || !r.readF32(x.mDestPos.y) || !r.readF32(x.mDestPos.z)))
    return cNetRecord::report(kName, cNetRecord::kFaultShort);
  // An action without a target point passes this part, as no point was read for it.
  const bool destOk =
      !carriesDestPos(action) || (within(x.mDestPos.x) && within(x.mDestPos.y) && within(x.mDestPos.z));
  if (!within(x.mDestDir) || !within(x.mWaitTime) || !destOk) return cNetRecord::report(kName, kFaultDest);
  *out = rec;
  return true;
}

bool cNetEm22::read(const u8* data, u32 size) {
  using namespace net_em22;
  Record rec;
  if (!validate(data, size, &rec)) return false;
  uEm22* em = getEm22();
  // A true result from applyBase ends the work here with success, before the action's own values
  // are stored.
  if (applyBase(*em, rec.mBase)) return true;
  em->mActRandom = rec.mExtra.mRandom;
  em->mDestDir = rec.mExtra.mDestDir;
  em->mWaitTime = rec.mExtra.mWaitTime;
  const s32 action = rec.mBase.mAction;
  // Without this test, an action that carries no point would overwrite the enemy's own with zeros.
  if (carriesDestPos(action)) em->mDestPos = rec.mExtra.mDestPos;
  // Actions up to 2 stop both the position and the turn easing, 3 to 6 leave them running, and 7
  // onward snap. A jump with action 8 thus stores its target point, takes the received pose and is
  // then requested.
  if (action <= kStopLast)
    em->mNetFlags &= u8(~(uPawn::kNetPosOn | uPawn::kNetTurnOn));
  else if (action > kHoldLast)
    em->snapToNetPose();
  em->requestAction(action, 1, nullptr, -1, 0);
  return true;
}
