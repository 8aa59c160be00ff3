#include "game/net/cNetEm0b.h"

#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/net/sNoxNetwork.h"

ZE_DTI_DEFINE(cNetEm0b, cNetEnemy, 0, 0)

namespace net_em0b {
constexpr const char* kName = "enemy-0b sync record";
constexpr const char* kFaultNoOwner = "owner (none)";
constexpr const char* kFaultAction = "action (outside the table)";
constexpr const char* kFaultDest = "destination (not finite or out of range)";
// Infinities lie outside the range and NaN compares false, so the range
// alone refuses what is not finite.
bool within(f32 x) { return x > -cNetEm0b::kDestLimit && x < cNetEm0b::kDestLimit; }
}  // namespace net_em0b

uEm0b* cNetEm0b::getEm0b() const {
  cUnit* unit = mpOwner.get();
  return unit ? unit->castTo<uEm0b>() : nullptr;
}

u32 cNetEm0b::write(u8* out, u32 size) {
  uEm0b* em = getEm0b();
  if (!em) return 0;
  cNetRecord::Writer w(out, size);
  const Base base = makeBase(*em);
  const Extra x{em->mActRandom, em->mDestDir, em->mDestPos};
  if (w.fits(kRecordBytes)) {
    cNetRecord::SpanWriter run(w.writeSpan(kRecordBytes));
    putBase(run, base);
    putExtra(run, x);
  } else {
    // The fields that fit, one by one.
    writeBase(w, base);
    putExtra(w, x);
  }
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
  // The whole record as one run (the reader refuses a null buffer).
  cNetRecord::Reader r(data, size);
  const u8* bytes = r.readSpan(kRecordBytes);
  if (!bytes) return cNetRecord::report(kName, cNetRecord::kFaultShort);
  cNetRecord::SpanReader run(bytes);
  Record rec;
  getBase(run, &rec.mBase);
  if (const char* fault = checkBase(rec.mBase, *em)) return cNetRecord::report(kName, fault);
  // The 0b runs no event action of its own.
  if (rec.mBase.mAction == uPawn::kEventAction) return cNetRecord::report(kName, kFaultAction);
  Extra& x = rec.mExtra;
  getExtra(run, &x);
  if (!within(x.mDestDir) || !within(x.mDestPos.x) || !within(x.mDestPos.y) || !within(x.mDestPos.z))
    return cNetRecord::report(kName, kFaultDest);
  // Parsed again into the caller's (cheaper than copying the struct, see
  // cNetEnemy::readBase).
  cNetRecord::SpanReader again(bytes);
  getBase(again, &out->mBase);
  getExtra(again, &out->mExtra);
  return true;
}

bool cNetEm0b::read(const u8* data, u32 size) {
  Record rec;
  if (!validate(data, size, &rec)) return false;
  uEm0b* em = getEm0b();
  if (applyBase(*em, rec.mBase)) return true;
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
