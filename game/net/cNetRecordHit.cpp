// The hit reports of shared units: write, validate and apply.
#include "game/net/cNetRecordHit.h"

#include <cmath>
#include <cstring>

#include "game/enemy/intel/uEmIntel.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/net/cNetRecordEnemy.h"
#include "game/net/cNetRecordPawn.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uObjModel.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/work/uPawn.h"

namespace netrecordhit {

constexpr const char* kEnemyHitName = "enemy hit report";
constexpr const char* kReportName = "hit report";
constexpr const char* kFaultUnit = "target (no such unit)";
constexpr const char* kFaultOwner = "target (not owned here)";
constexpr const char* kFaultDead = "target (enemy already dead)";
constexpr const char* kFaultOwnCopy = "member (our own report)";
constexpr const char* kFaultNumber = "value (not finite)";

// The bytes are copied with memcpy since reading a float through an integer pointer breaks the
// aliasing rules. The pattern survives exactly: 1.0f becomes 0x3f800000, and bitsFloat turns that
// back into 1.0f.
u32 floatBits(f32 v) {
  u32 raw = 0;
  std::memcpy(&raw, &v, 4);
  return raw;
}
f32 bitsFloat(u32 raw) {
  f32 v = 0;
  std::memcpy(&v, &raw, 4);
  return v;
}

// The common header checks: the known channel and type, a present sender
// and the exact length; the header back.
bool takeHeader(const char* name, const u8* data, size_t size, u8 channel, u8 type, u32 payload,
                cNetRecord::Header* header) {
  // checkHeader hands back a fault, or null when the header is good, and report turns that into
  // the bool the validates return on. The header is to be used only after a true result.
  return cNetRecord::report(name, cNetRecord::checkHeader(data, size, channel, type, payload, header));
}

// The received-hit fields of a unit from a report.
void storeHit(uPawn& unit, const cNetRecordHitFields& hit) {
  // Every field of the received record that a report carries is overwritten, but mbSent is left
  // alone. cNetRecordHitReport::apply relies on that and sets the mark itself.
  uPawn::HitNetRecord& in = unit.mHitRecv;
  in.mDmgVec = hit.mDmgVec;
  in.mDmgPoint = hit.mDmgPoint;
  in.mNodeNo = hit.mNodeNo;
  in.mHitIdHigh = hit.mHitIdHigh;
  in.mHitIdLow = hit.mHitIdLow;
  in.mUnique = hit.mUnique;
  in.mCriticalRatio = hit.mCriticalRatio;
  // The attacker crosses the network as an id, because a pointer means nothing on another machine,
  // and is looked up at apply time.
  in.mpAttacker = cNetRecordPawnTarget::findByNetId(hit.mAttacker);
}

}  // namespace netrecordhit

using namespace netrecordhit;

// ---- Enemy type 12

size_t cNetRecordEnemyHit::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  // The target has room for 12 bits, so a work id of 0x2013 goes out as 0x013. validate finds the
  // enemy from this field alone, as the payload holds no id of the hit unit.
  cNetRecord::Header header{cNetRecord::kChannelEnemy, kType, mMember, 0, u16(mWorkId & 0xfff), 0};
  writer.writeU32(header.pack());
  writer.writeF32(mHit.mDmgVec.x);
  writer.writeF32(mHit.mDmgVec.y);
  writer.writeF32(mHit.mDmgVec.z);
  // Points travel in 16 bits here, so they are clamped first: -5 is sent as 0 and 70000 as 65535.
  // A bare cast would wrap 70000 to 4464.
  writer.writeU16(u16(mHit.mDmgPoint < 0 ? 0 : (mHit.mDmgPoint > 0xffff ? 0xffff : mHit.mDmgPoint)));
  writer.writeU8(mHit.mNodeNo);
  writer.writeU8(mHit.mHitIdHigh);
  writer.writeU16(mHit.mHitIdLow);
  writer.writeU16(mHit.mAttacker);
  writer.writeU32(mHit.mUnique);
  writer.writeU32(floatBits(mHit.mCriticalRatio));
  writer.writeU32(mRandom);
  // An overflowed buffer gives size 0, so a caller never gets the length of a cut record.
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordEnemyHit::validate(const u8* data, size_t size) {
  cNetRecord::Header header;
  if (!takeHeader(kEnemyHitName, data, size, cNetRecord::kChannelEnemy, kType, kPayloadBytes, &header)) return false;
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  // The record is read into a local and copied over this object only after the last check, so a
  // refusal leaves the earlier contents whole.
  cNetRecordEnemyHit hit;
  u16 points = 0;
  u32 ratio = 0;
  // The chain stops at the first failed read. Its order and widths must match write field by
  // field; they add up to the 32 bytes of kPayloadBytes.
  const bool read = reader.readF32(hit.mHit.mDmgVec.x) && reader.readF32(hit.mHit.mDmgVec.y) &&
                    reader.readF32(hit.mHit.mDmgVec.z) && reader.readU16(points) && reader.readU8(hit.mHit.mNodeNo) &&
                    reader.readU8(hit.mHit.mHitIdHigh) && reader.readU16(hit.mHit.mHitIdLow) &&
                    reader.readU16(hit.mHit.mAttacker) && reader.readU32(hit.mHit.mUnique) && reader.readU32(ratio) &&
                    reader.readU32(hit.mRandom);
  if (!read) return cNetRecord::report(kEnemyHitName, cNetRecord::kFaultShort);
  hit.mHit.mDmgPoint = points;
  hit.mHit.mCriticalRatio = bitsFloat(ratio);
  // A NaN or infinity would spread through any arithmetic done with it later, so it is stopped
  // before the enemy is looked up.
  if (!cNetRecord::isFiniteVector(hit.mHit.mDmgVec) || !cNetRecord::isFinite(hit.mHit.mCriticalRatio))
    return cNetRecord::report(kEnemyHitName, kFaultNumber);
  sEnemy* enemies = sEnemy::get();
  u8 owner = 0;
  // A missing enemy manager and an unknown id both end as a null enemy and give the same fault.
  // The owner is filled by the same lookup and means something only when the enemy was found.
  uEnemy* enemy = enemies ? netrecordenemy::enemyAt(*enemies, header.mTarget, &owner) : nullptr;
  if (!enemy) return cNetRecord::report(kEnemyHitName, kFaultUnit);
  // Only the owner applies a report, so each hit counts once.
  if (owner != cNetRecord::localMember()) return cNetRecord::report(kEnemyHitName, kFaultOwner);
  // A report that arrives after the enemy died hits nothing.
  if (enemy->mbDeadFlag & uEmIntel::kStatusDead) return cNetRecord::report(kEnemyHitName, kFaultDead);
  hit.mMember = header.mMember;
  hit.mWorkId = header.mTarget;
  // apply uses this pointer without another lookup, so it has to run while the enemy found here
  // still exists.
  hit.mpEnemy = enemy;
  *this = hit;
  return true;
}

bool cNetRecordEnemyHit::apply() const {
  // mpEnemy is kept as a uPawn and cast back here. A record that validate never accepted has a
  // null pointer, and apply then returns false without touching anything.
  uEnemy* enemy = mpEnemy ? mpEnemy->castTo<uEnemy>() : nullptr;
  if (!enemy) return false;
  storeHit(*enemy, mHit);
  enemy->mActRandom = mRandom;
  DmgInfo info;
  // The call gets no part of the report as an argument, so the received hit and the random word
  // have to be in the enemy before it runs. applyHit then works on the filled info.
  enemy->buildReceivedDmgInfo(&info);
  enemy->applyHit(&info);
  return true;
}

// ---- Ownership type 4

size_t cNetRecordHitReport::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  cNetRecord::Header header{cNetRecord::kChannelWork, kType, mMember, 0, u16(mUnitId & 0xfff), 0};
  writer.writeU32(header.pack());
  // The whole id goes in the payload because the header's 12 bits drop the kind, which validate
  // needs to tell an object model from an item.
  writer.writeU16(mUnitId);
  writer.writeU16(mHit.mAttacker);
  writer.writeF32(mPos.x);
  writer.writeF32(mPos.y);
  writer.writeF32(mPos.z);
  writer.writeF32(mYaw);
  writer.writeF32(mHit.mDmgVec.x);
  writer.writeF32(mHit.mDmgVec.y);
  writer.writeF32(mHit.mDmgVec.z);
  // Points keep their full 32 bits on the wire, and apply does the clamping. The critical ratio is
  // not written at all, so the receiver's fresh record holds the default 1.0f and storeHit puts
  // that in the unit.
  writer.writeS32(mHit.mDmgPoint);
  writer.writeU8(mHit.mNodeNo);
  writer.writeU8(mHit.mHitIdHigh);
  writer.writeU16(mHit.mHitIdLow);
  writer.writeU32(mHit.mUnique);
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordHitReport::validate(const u8* data, size_t size) {
  cNetRecord::Header header;
  if (!takeHeader(kReportName, data, size, cNetRecord::kChannelWork, kType, kPayloadBytes, &header)) return false;
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  cNetRecordHitReport report;
  const bool read = reader.readU16(report.mUnitId) && reader.readU16(report.mHit.mAttacker) &&
                    reader.readF32(report.mPos.x) && reader.readF32(report.mPos.y) && reader.readF32(report.mPos.z) &&
                    reader.readF32(report.mYaw) && reader.readF32(report.mHit.mDmgVec.x) &&
                    reader.readF32(report.mHit.mDmgVec.y) && reader.readF32(report.mHit.mDmgVec.z) &&
                    reader.readS32(report.mHit.mDmgPoint) && reader.readU8(report.mHit.mNodeNo) &&
                    reader.readU8(report.mHit.mHitIdHigh) && reader.readU16(report.mHit.mHitIdLow) &&
                    reader.readU32(report.mHit.mUnique);
  if (!read) return cNetRecord::report(kReportName, cNetRecord::kFaultShort);
  if (!cNetRecord::isFiniteVector(report.mPos) || !cNetRecord::isFinite(report.mYaw) ||
      !cNetRecord::isFiniteVector(report.mHit.mDmgVec))
    return cNetRecord::report(kReportName, kFaultNumber);
  if (header.mMember == cNetRecord::localMember()) return cNetRecord::report(kReportName, kFaultOwnCopy);
  // The top four bits are the kind and the low 12 the work id: 0x4012 splits into 0x4000 and
  // 0x012. Only the two kinds tested next go on to the unit lookup.
  const u32 kind = report.mUnitId & 0xf000u;
  if (kind != sNoxNetwork::kNetIdObjModel && kind != sNoxNetwork::kNetIdItem)
    return cNetRecord::report(kReportName, cNetRecord::kFaultNetKind);
  cUnit* unit = sNoxNetwork::resolveNetId(nullptr, report.mUnitId);
  uPawn* pawn = unit ? unit->castTo<uPawn>() : nullptr;
  // The id's kind and the unit's real class must agree, so an item found under an object model id
  // is refused. A null pawn ends the test before isKindOf is called.
  const bool rightClass = pawn && (kind == sNoxNetwork::kNetIdObjModel ? pawn->isKindOf(&uObjModel::DTI)
                                                                       : pawn->isKindOf(&uItem::DTI));
  if (!rightClass) return cNetRecord::report(kReportName, kFaultUnit);
  report.mMember = header.mMember;
  report.mpUnit = pawn;
  *this = report;
  return true;
}

bool cNetRecordHitReport::apply() const {
  if (!mpUnit) return false;
  uPawn::HitNetRecord& in = mpUnit->mHitRecv;
  // One report takes at most what an enemy's hit record can carry; one that
  // comes while the last waits adds its points, up to the field's maximum.
  const s64 report = mHit.mDmgPoint < 0 ? 0 : (mHit.mDmgPoint > 0xffff ? 0xffff : mHit.mDmgPoint);
  // mbSent means an earlier hit still waits: 300 waiting points and a report of 200 make 500. The
  // sum is taken in 64 bits because adding to a nearly full s32 would overflow, which is
  // undefined.
  const s64 sum = in.mbSent ? s64(in.mDmgPoint) + report : report;
  const s32 points = s32(sum > 0x7fffffff ? 0x7fffffff : sum);
  // The waiting points had to be read before this call, since storeHit replaces them with the
  // report's own; the next line puts the clamped sum back. Vector, node, hit ids and attacker are
  // therefore those of the latest report.
  storeHit(*mpUnit, mHit);
  in.mDmgPoint = points;
  in.mbSent = 1;  // on the received record: a hit waits for the unit's hit logic
  mpUnit->mbNetHitPending = 1;
  return true;
}
