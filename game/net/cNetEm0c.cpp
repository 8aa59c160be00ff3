// The flying parasite's sync record: write, checks and what a received one changes.
#include "game/net/cNetEm0c.h"

#include <cmath>

#include "game/enemy/humanoid/em0c/uEm0c.h"

// Sends and receives the sync record of a uEm0c. write fills the buffer from the owner; read has
// validate parse and check the whole record into a local copy, and touches the enemy only once
// that has passed. The record carries no field marks, so write and validate must keep the same
// field order.
ZE_DTI_DEFINE(cNetEm0c, cNetEnemy, 0, 0)

namespace net_em0c {
constexpr const char* kName = "enemy-0c sync record";
constexpr const char* kFaultNoOwner = "owner (none)";
constexpr const char* kFaultDest = "destination (not finite or out of range)";
// Actions 1-5 (move, turn, steps, hover) keep their own smoothing; others snap.
constexpr s32 kHoldFirst = 1, kHoldLast = 5;

// Both comparisons are false for NaN and an infinity fails one of them, so this also refuses what
// is not finite. The limit itself is refused too.
bool inRange(f32 v) { return v > -cNetEm0c::kRange && v < cNetEm0c::kRange; }
}  // namespace net_em0c

uEm0c* cNetEm0c::getOwnerEm0c() const {
  cUnit* unit = mpOwner.get();
  return unit ? unit->castTo<uEm0c>() : nullptr;
}

u32 cNetEm0c::write(u8* out, u32 size) {
  uEm0c* enemy = getOwnerEm0c();
  if (!enemy) return 0;
  cNetRecord::Writer w(out, size);
  writeBase(w, makeBase(*enemy));
  w.writeF32(enemy->mDestDir);
  w.writeF32(enemy->mDestPos.x);
  w.writeF32(enemy->mDestPos.y);
  w.writeF32(enemy->mDestPos.z);
  return w.isOverflow() ? 0 : u32(w.getSize());
}

bool cNetEm0c::validate(const u8* data, u32 size, Record* out) const {
  using namespace net_em0c;
  const uEm0c* enemy = getOwnerEm0c();
  if (!enemy) return cNetRecord::report(kName, kFaultNoOwner);
  // Only a minimum: bytes after the first 48 (32 + 16) are not read.
  if (size < kRecordBytes) return cNetRecord::report(kName, cNetRecord::kFaultShort);
  cNetRecord::Reader r(data, size);
  Record rec;
  // readBase gives a null fault for a good base, and report then returns true, so parsing goes on.
  if (!cNetRecord::report(kName, readBase(r, *enemy, &rec.mBase))) return false;
  if (rec.mBase.mAction == uPawn::kEventAction) return cNetRecord::report(kName, "action (outside the table)");
  if (!r.readF32(rec.mDestDir) || !r.readF32(rec.mDestPos.x) || !r.readF32(rec.mDestPos.y) ||
      !r.readF32(rec.mDestPos.z))
    return cNetRecord::report(kName, cNetRecord::kFaultShort);
  if (!inRange(rec.mDestDir) || !inRange(rec.mDestPos.x) || !inRange(rec.mDestPos.y) || !inRange(rec.mDestPos.z))
    return cNetRecord::report(kName, kFaultDest);
  *out = rec;
  return true;
}

bool cNetEm0c::read(const u8* data, u32 size) {
  using namespace net_em0c;
  Record rec;
  if (!validate(data, size, &rec)) return false;
  uEm0c* enemy = getOwnerEm0c();
  // When applyBase returns true the record counts as handled: the heading, target point and action
  // request are skipped.
  if (applyBase(*enemy, rec.mBase)) return true;
  enemy->mDestDir = rec.mDestDir;
  enemy->mDestPos = rec.mDestPos;
  const s32 action = rec.mBase.mAction;
  // Action 0 is tested first because it lies below kHoldFirst and would otherwise snap; here it
  // only ends the position easing.
  if (action == 0)
    enemy->mNetFlags &= u8(~uPawn::kNetPosOn);
  else if (action < kHoldFirst || action > kHoldLast)
    enemy->snapToNetPose();
  enemy->requestAction(action, uPawn::kNetFlagLocal, nullptr, -1, 0);
  return true;
}
