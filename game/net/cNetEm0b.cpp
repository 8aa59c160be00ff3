#include "game/net/cNetEm0b.h"

#include <cmath>

#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/net/sNoxNetwork.h"

ZE_DTI_DEFINE(cNetEm0b, cNetEnemy, 0, 0)

namespace net_em0b {
constexpr const char* kName = "enemy-0b sync record";
constexpr const char* kFaultNoOwner = "owner (none)";
constexpr const char* kFaultAction = "action (outside the table)";
constexpr const char* kFaultDest = "destination (not finite or out of range)";
bool within(f32 x) { return std::isfinite(x) && x > -cNetEm0b::kDestLimit && x < cNetEm0b::kDestLimit; }
}  // namespace net_em0b

uEm0b* cNetEm0b::getEm0b() const {
  cUnit* unit = mpOwner.get();
  return unit ? unit->castTo<uEm0b>() : nullptr;
}

u32 cNetEm0b::write(u8* out, u32 size) {
  uEm0b* em = getEm0b();
  if (!em) return 0;
  cNetRecord::Writer w(out, size);
  writeBase(w, makeBase(*em));
  w.writeU32(em->mActRandom);
  w.writeF32(em->mDestDir);
  w.writeF32(em->mDestPos.x);
  w.writeF32(em->mDestPos.y);
  w.writeF32(em->mDestPos.z);
  if (em->mActionNo == uEm0b::kActWalk && em->mActionPrev == uEm0b::kActWalk) {
    if (sNoxNetwork* net = sNoxNetwork::get()) net->sendEnemyMessage(em, kWalkMessage, 0);
    return 0;
  }
  return w.isOverflow() ? 0 : u32(w.getSize());
}

bool cNetEm0b::validate(const u8* data, u32 size, Record* out) const {
  using namespace net_em0b;
  const uEm0b* em = getEm0b();
  if (!em) return cNetRecord::report(kName, kFaultNoOwner);
  if (size < kRecordBytes) return cNetRecord::report(kName, cNetRecord::kFaultShort);
  cNetRecord::Reader r(data, size);
  Record rec;
  if (!cNetRecord::report(kName, readBase(r, *em, &rec.mBase))) return false;
  // The 0b runs no event action of its own.
  if (rec.mBase.mAction == uPawn::kEventAction) return cNetRecord::report(kName, kFaultAction);
  Extra& x = rec.mExtra;
  if (!r.readU32(x.mRandom) || !r.readF32(x.mDestDir) || !r.readF32(x.mDestPos.x) || !r.readF32(x.mDestPos.y) ||
      !r.readF32(x.mDestPos.z))
    return cNetRecord::report(kName, cNetRecord::kFaultShort);
  if (!within(x.mDestDir) || !within(x.mDestPos.x) || !within(x.mDestPos.y) || !within(x.mDestPos.z))
    return cNetRecord::report(kName, kFaultDest);
  *out = rec;
  return true;
}

bool cNetEm0b::read(const u8* data, u32 size) {
  Record rec;
  if (!validate(data, size, &rec)) return false;
  uEm0b* em = getEm0b();
  applyBase(*em, rec.mBase);
  em->mActRandom = rec.mExtra.mRandom;
  em->mDestDir = rec.mExtra.mDestDir;
  em->mDestPos = rec.mExtra.mDestPos;
  const s32 action = rec.mBase.mAction;
  if (action == uEm0b::kActWait || action == uEm0b::kActGetup) {
    // Standing: no position easing toward the received pose.
    em->mNetFlags &= u8(~uPawn::kNetPosOn);
  } else if (action < uEm0b::kActWalk || action > 4) {
    em->snapToNetPose();
  }
  em->requestAction(action, 1, nullptr, -1, 0);
  return true;
}
