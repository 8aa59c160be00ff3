// Game-flow record 6, the host's enemy spawn: write, parse and check, apply.
#include "game/net/cNetRecordGameFlow6.h"

#include "core/object/ZeDTI.h"
#include "core/unit/uCoord.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEmVariant.h"
#include "game/flow/manager/sEnemy.h"
#include "game/pawn/enemy/uEnemy.h"

namespace {
// The name each diagnostic of this record carries, so a refusal in the log can be traced to this
// validate.
constexpr const char* kGameFlow6Name = "game-flow 6";
}  // namespace

// Builds the record from a live enemy and only reads it. mMember is not filled here and stays 0,
// so the sender's index has to be set before write, because validate compares the header's member
// with the host's.
cNetRecordGameFlow6 cNetRecordGameFlow6::of(const uEnemy& enemy) {
  cNetRecordGameFlow6 r;
  r.mWorkId = u16(enemy.mWorkId);
  r.mStateFlags = enemy.mbDeadFlag;
  const ZeDTI* dti = enemy.getDTI();
  // 255 itself marks "not placed", so a group number has to stay below it; a negative group or
  // number also sends the enemy by its class.
  if (enemy.mSetGroup >= 0 && enemy.mSetGroup < kGroupNotPlaced && enemy.mSetNo >= 0) {
    r.mGroup = u8(enemy.mSetGroup);
    r.mNo = u16(enemy.mSetNo);
  } else {
    // The 32-bit class id is split over three fields that getClassId joins again: 0x12345678 goes
    // as top 0x12, number 0x3456 and low 0x78. An enemy without type info goes as id 0.
    const u32 id = dti ? dti->getId() : 0;
    r.mGroup = kGroupNotPlaced;
    r.mNo = u16(id >> 8);
    r.mClassTop = u8(id >> 24);
    r.mClassLow = u8(id);
  }
  r.mLife = enemy.mLife;
  r.mLifeMax = enemy.mLifeMax;
  const s32 montage = enemy.getMontageNo();
  // The range is tested before the cast, otherwise montage 300 would be cut to 44 and name a
  // different one; here it goes as "none".
  r.mMontage = montage >= 0 && montage < kNoMontage ? u8(montage) : kNoMontage;
  r.mStateByte[0] = enemy.mNetSpawn.mByte[0], r.mStateByte[1] = enemy.mNetSpawn.mByte[1];
  r.mbFlag = enemy.mNetSpawn.mbFlag ? 1 : 0;
  // For other classes the byte keeps its default of 0, and apply uses the same class split on the
  // receiving side.
  if (enemy.isKindOf(&uEm10::DTI)) r.mClassByte[0] = enemy.mNetSpawn.mClassByte[0];
  if (enemy.isKindOf(&uEm12::DTI)) r.mClassByte[1] = enemy.mNetSpawn.mClassByte[1];
  r.mStateWord[0] = enemy.mNetSpawn.mWord[0], r.mStateWord[1] = enemy.mNetSpawn.mWord[1];
  r.mPos = enemy.mPos;
  // The angles as read back from the rotation; a negative zero goes as 0.
  const ZeVector3 angle = enemy.getAngle();
  // Adding +0.0f turns -0.0f into +0.0f and leaves every other value as it is, so equal angles
  // give equal bytes.
  r.mAngle = ZeVector3(angle.x + 0.0f, angle.y + 0.0f, angle.z + 0.0f);
  return r;
}

// The order and widths here must match the reads in validate, and they add up to the 60 payload
// bytes. The header's target takes only the low 12 bits of the work id; the payload carries all
// 16.
size_t cNetRecordGameFlow6::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  writer.writeU32(cNetRecord::Header{kChannel, kType, mMember, u16(kPayloadBytes), u16(mWorkId & 0xfff)}.pack());
  writer.writeU16(mWorkId), writer.writeU16(0);
  writer.writeU8(mStateFlags), writer.writeU8(mGroup), writer.writeU16(mNo);
  writer.writeU32(0);
  writer.writeS16(mLife), writer.writeS16(mLifeMax);
  writer.writeU8(mClassTop), writer.writeU8(mClassLow), writer.writeU8(mMontage);
  writer.writeU8(mStateByte[0]), writer.writeU8(mStateByte[1]), writer.writeU8(mbFlag);
  writer.writeU8(mClassByte[0]), writer.writeU8(mClassByte[1]);
  writer.writeU16(mStateWord[0]), writer.writeU16(mStateWord[1]);
  writer.writeF32(mPos.x), writer.writeF32(mPos.y), writer.writeF32(mPos.z);
  writer.writeF32(mAngle.x), writer.writeF32(mAngle.y), writer.writeF32(mAngle.z);
  writer.writeU32(0), writer.writeU32(0);
  // Overflow is tested once, after the last write, so a buffer that is too small yields 0 rather
  // than the length of a partial message.
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordGameFlow6::validate(const u8* data, size_t size, sEnemy& manager, const ZeDTI** outClass) {
  cNetRecord::Header header;
  if (!cNetRecord::report(kGameFlow6Name,
                          cNetRecord::checkHeader(data, size, kChannel, kType, kPayloadBytes, &header)))
    return false;
  // Only the host spawns shared enemies.
  if (header.mMember != cNetRecord::hostMember()) return cNetRecord::report(kGameFlow6Name, "sender (not the host)");
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  // Everything is parsed into a local record, so each early return below leaves this object
  // untouched.
  cNetRecordGameFlow6 r;
  u16 zero16 = 0;
  u32 zero32[3] = {};
  reader.readU16(r.mWorkId), reader.readU16(zero16);
  reader.readU8(r.mStateFlags), reader.readU8(r.mGroup), reader.readU16(r.mNo);
  reader.readU32(zero32[0]);
  reader.readS16(r.mLife), reader.readS16(r.mLifeMax);
  reader.readU8(r.mClassTop), reader.readU8(r.mClassLow), reader.readU8(r.mMontage);
  reader.readU8(r.mStateByte[0]), reader.readU8(r.mStateByte[1]), reader.readU8(r.mbFlag);
  reader.readU8(r.mClassByte[0]), reader.readU8(r.mClassByte[1]);
  reader.readU16(r.mStateWord[0]), reader.readU16(r.mStateWord[1]);
  reader.readF32(r.mPos.x), reader.readF32(r.mPos.y), reader.readF32(r.mPos.z);
  reader.readF32(r.mAngle.x), reader.readF32(r.mAngle.y), reader.readF32(r.mAngle.z);
  reader.readU32(zero32[1]);
  // Only the last read is tested, which relies on a reader that ran short earlier failing here
  // too.
  if (!reader.readU32(zero32[2])) return cNetRecord::report(kGameFlow6Name, cNetRecord::kFaultShort);
  if (!cNetRecord::report(kGameFlow6Name, cNetRecord::checkWorkIdRun(r.mWorkId, 0, manager.mWorkIdNum))) return false;
  if (zero16 || zero32[0] || zero32[1] || zero32[2]) return cNetRecord::report(kGameFlow6Name, "zero bytes");
  if (!uCoord::isPosInRange(r.mPos) || !cNetRecord::isFiniteVector(r.mAngle))
    return cNetRecord::report(kGameFlow6Name, "position or angles");
  if (r.mbFlag > 1) return cNetRecord::report(kGameFlow6Name, "boolean");
  // A life of 0 with a maximum of 0 passes; 120 of 100 does not.
  if (r.mLifeMax < 0 || r.mLife < 0 || r.mLife > r.mLifeMax) return cNetRecord::report(kGameFlow6Name, "life");
  const ZeDTI* dti = nullptr;
  if (r.mGroup == kGroupNotPlaced) {
    // A class from the id is made only when it is an enemy that can be made.
    dti = ZeDTI::findById(r.getClassId());
    // The id could name any registered class, so the base class is checked before a caller creates
    // an object from it.
    if (!dti || !dti->isKindOf(&uEnemy::DTI) || dti->isAbstract())
      return cNetRecord::report(kGameFlow6Name, "class id (not an enemy)");
  } else if (r.mGroup >= manager.mSetListMax || r.mClassTop || r.mClassLow) {
    // The group is compared with the list count before it is used as an index below, and a placed
    // record must leave the class bytes 0 since its class comes from the placement.
    return cNetRecord::report(kGameFlow6Name, "placement group");
  } else if (!manager.getSetList(r.mGroup) || r.mNo >= manager.getSetCount(r.mGroup) ||
             !manager.getSetClass(r.mGroup, r.mNo)) {
    // Checked before the receiver clears the placement's killed flag.
    return cNetRecord::report(kGameFlow6Name, "placement number");
  }
  r.mMember = header.mMember;
  *this = r;
  // Written only on success. For a placed enemy it is null, which tells the caller to take the
  // class from the placement.
  if (outClass) *outClass = dti;
  return true;
}

// Repeats none of validate's checks, so it expects an accepted record. The work id, placement and
// class are not applied here; they serve to make or find the enemy beforehand.
void cNetRecordGameFlow6::apply(uEnemy& enemy) const {
  enemy.setPosChecked(mPos);
  enemy.setAngle(mAngle);
  enemy.mbDeadFlag = mStateFlags;
  // Without a montage in the record the enemy keeps the one it already has.
  if (mMontage != kNoMontage) enemy.setMontage(mMontage);
  enemy.mNetSpawn.mByte[0] = mStateByte[0], enemy.mNetSpawn.mByte[1] = mStateByte[1];
  enemy.mNetSpawn.mWord[0] = mStateWord[0], enemy.mNetSpawn.mWord[1] = mStateWord[1];
  enemy.mLife = mLife;
  enemy.mLifeMax = mLifeMax;
  enemy.mNetSpawn.mbFlag = mbFlag;
  if (enemy.castTo<uEm10>()) enemy.mNetSpawn.mClassByte[0] = mClassByte[0];
  if (enemy.castTo<uEm12>()) enemy.mNetSpawn.mClassByte[1] = mClassByte[1];
}
