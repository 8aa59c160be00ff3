// The heavy enemy 20's sync record: write, checks and what a received one changes.
#include "game/net/cNetEm20.h"

#include <cmath>

#include "game/enemy/humanoid/em20/cEm20Action.h"
#include "game/enemy/humanoid/em20/uEm20.h"
#include "game/pawn/player/uPlayer.h"

// Sends and receives the sync record of a uEm20, whose length depends on the action it carries.
// write and validate both ask hasDestPos whether the target point follows, so the two ends agree
// on the layout without a length field. read applies a record only after validate has accepted all
// of it, and requests the action last, once the values that go with it are stored.
ZE_DTI_DEFINE(cNetEm20, cNetEnemy, 0, 0)

namespace net_em20 {
constexpr const char* kName = "enemy-20 sync record";
constexpr const char* kFaultNoOwner = "owner (none)";
constexpr const char* kFaultLength = "length (not the received action's)";
constexpr const char* kFaultAction = "action (outside the table)";
constexpr const char* kFaultDir = "direction (not finite or out of range)";
constexpr const char* kFaultPos = "position (not finite or out of range)";
bool within(f32 x) { return -cNetEm20::kLimit < x && x < cNetEm20::kLimit; }
bool within(const ZeVector3& v) { return within(v.x) && within(v.y) && within(v.z); }
}  // namespace net_em20

uEm20* cNetEm20::getEm20() const {
  cUnit* unit = mpOwner.get();
  return unit ? unit->castTo<uEm20>() : nullptr;
}

// Action 4 takes 32 + 8 = 40 bytes; action 5 adds the point and takes 52.
u32 cNetEm20::getRecordBytes(s32 action) { return kBaseBytes + kExtraBytes + (hasDestPos(action) ? kDestPosBytes : 0); }

u32 cNetEm20::write(u8* out, u32 size) {
  uEm20* em = getEm20();
  if (!em) return 0;
  cNetRecord::Writer w(out, size);
  writeBase(w, makeBase(*em));
  w.writeU32(em->mActRandom);
  w.writeF32(em->mDestDir);
  // The receiver judges the length by the action in the base, so this choice must follow the same
  // action, or the record is refused there.
  if (hasDestPos(em->mActionNo)) {
    w.writeF32(em->mDestPos.x);
    w.writeF32(em->mDestPos.y);
    w.writeF32(em->mDestPos.z);
  }
  return w.isOverflow() ? 0 : u32(w.getSize());
}

bool cNetEm20::validate(const u8* data, u32 size, Record* out) const {
  using namespace net_em20;
  const uEm20* em = getEm20();
  if (!em) return cNetRecord::report(kName, kFaultNoOwner);
  if (size < kBaseBytes) return cNetRecord::report(kName, cNetRecord::kFaultShort);
  cNetRecord::Reader r(data, size);
  Record rec;
  if (!cNetRecord::report(kName, readBase(r, *em, &rec.mBase))) return false;
  const s32 action = rec.mBase.mAction;
  // The action must be known good before the length is judged, since it decides which length is
  // right.
  if (action < 0 || u32(action) >= uEm20::kActionNum) return cNetRecord::report(kName, kFaultAction);
  // An exact match, not a minimum: 52 bytes with action 3 are refused, as that action asks for 40.
  if (size != getRecordBytes(action)) return cNetRecord::report(kName, kFaultLength);
  if (!within(rec.mBase.mPos)) return cNetRecord::report(kName, kFaultPos);
  Extra& x = rec.mExtra;
  if (!r.readU32(x.mRandom) || !r.readF32(x.mDestDir)) return cNetRecord::report(kName, cNetRecord::kFaultShort);
  if (!within(x.mDestDir)) return cNetRecord::report(kName, kFaultDir);
  if (hasDestPos(action)) {
    if (!r.readF32(x.mDestPos.x) || !r.readF32(x.mDestPos.y) || !r.readF32(x.mDestPos.z))
      return cNetRecord::report(kName, cNetRecord::kFaultShort);
    if (!within(x.mDestPos)) return cNetRecord::report(kName, kFaultPos);
  }
  *out = rec;
  return true;
}

// The escape the owner's machine saw: the held target player falls out of
// the hang here too before the enemy snaps.
void cNetEm20::startTargetEscape(uEm20* em) {
  uPlayer* p = uEnemy::asPlayerIfAlive(em->getTarget());
  // A player who has already left the hang, or is in another event action, is not disturbed.
  if (p && p->isEventActionOf(&cEm20ActAtkHanging_PL::DTI))
    p->startEventAction(&cEm20ActAtkHangingEscape_PL::DTI, em, 0, 1);
}

bool cNetEm20::read(const u8* data, u32 size) {
  Record rec;
  if (!validate(data, size, &rec)) return false;
  uEm20* em = getEm20();
  if (applyBase(*em, rec.mBase)) return true;
  em->mActRandom = rec.mExtra.mRandom;
  em->mDestDir = rec.mExtra.mDestDir;
  const s32 action = rec.mBase.mAction;
  // For other actions the record holds no point and the parsed one is still zero, so the enemy
  // keeps the point it had.
  if (hasDestPos(action)) em->mDestPos = rec.mExtra.mDestPos;
  if (action == kEscapeAction) startTargetEscape(em);
  // Actions 1 to 4 match neither branch and keep easing toward the received pose. From 5 on the
  // pose is placed at once, so a climb or jump starts from the sender's position.
  if (action == 0)
    em->mNetFlags &= u8(~uPawn::kNetPosOn);  // standing: no easing toward the received pose
  else if (action < kHoldFirst || action > kHoldLast)
    em->snapToNetPose();
  em->requestAction(action, uPawn::kNetFlagLocal, nullptr, -1, 0);
  return true;
}
