// The object's damage (only hits from attackers this machine drives count
// here; the others arrive as the peer's hit), its hit sounds by weapon kind
// and the contact sounds the physics listener records.
#include "game/flow/param/sParameter.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uObjModel.h"
#include "game/pawn/hit/DmgInfo.h"

namespace {
constexpr s32 kHitSeLight = 19, kHitSeHeavy = 10;
}  // namespace

bool uObjModel::updateDamage() {
  countDownMuteki(getObjectStep());
  bool result = false;
  if (isFreshLocalHit()) {
    sendHitNet();
    result = onDamage();
  }
  if (mbNetHitPending) {
    resolveLastHit();
    mbNetHitPending = 0;
    result = onDamage() || result;
  }
  return result;
}

bool uObjModel::isFreshLocalHit() {
  if (mMutekiTimer > 0.0f) return false;
  const DmgInfo* record = mHit.getDmgInfo();
  if (!record || !record->Flag) return false;
  const cUnit* attacker = cHit::getAttackerRoot(record);
  if (!attacker || attacker == this) return false;
  return mWorkId == 0 || !sNoxNetwork::isRemoteUnit(attacker);
}

s32 uObjModel::hitSeOfKind(u32 bits) {
  switch (bits) {
    case 0x1: case 0x2: case 0x4000: case 0x8000:
      return kHitSeLight;
    case 0x4: case 0x8: case 0x10: case 0x20: case 0x40: case 0x80: case 0x20000:
      return kHitSeHeavy;
    default:
      return -1;
  }
}

void uObjModel::playHitSe(u32 attackerClassId, const ZeVector3& position) {
  const s32 entry = hitSeOfKind(sParameter::getDropItemOf(attackerClassId));
  if (entry >= 0) playSeAt(entry, position);
}

void uObjModel::playContactSe() {
  const u32 pending = mContactSe & ~kContactMute;
  if (pending == kContactSelf) playSeAt(mContactSeNo, mPos);
  else if (pending == kContactAtPos) playSeAt(mContactSeNo, mContactPos);
  mContactSe &= kContactMute;
}
