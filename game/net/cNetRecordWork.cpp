// The work-list managers' own co-op records: parse, check, write and apply.
#include "game/net/cNetRecordWork.h"

#include "core/object/ZeDTI.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sWork.h"
#include "game/pawn/character/uNoxModel.h"

namespace {
// Makes the receiver hold a unit under the work id its sender gave it. write and validate handle
// the same payload in the same order, and apply then either moves the unit of that placement to
// the id or has sWork make a new one with it. The seed helpers carry one extra number for uEm10
// units.
void writeNetHeader(cNetRecord::Writer& writer, u8 channel, u8 type, u8 member, u32 payloadBytes) {
  writer.writeU32(cNetRecord::Header{channel, type, member, u16(payloadBytes)}.pack());
}

// Answering 0 on overflow keeps a cut-off record from looking like a complete one.
size_t finishNetRecord(const cNetRecord::Writer& writer) { return writer.isOverflow() ? 0 : writer.getSize(); }
}  // namespace

// ---- Creation record

size_t cNetRecordCreate::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  writeNetHeader(writer, kChannel, kType, mMember, kPayloadBytes);
  writer.writeU32(mNetId);
  writer.writeS32(mExtraIdNum);
  writer.writeU32(mWorkKey);
  writer.writeU8(mSetGroup);
  writer.writeU8(0);
  writer.writeU16(mSetNo);
  writer.writeU32(mKindWord);
  writer.writeU32(mUnitSeed);
  return finishNetRecord(writer);
}

bool cNetRecordCreate::validate(const u8* data, size_t size, const sWork& manager, u8 kind) {
  static constexpr const char* kName = "creation";
  cNetRecord::Header header;
  if (!cNetRecord::report(kName, cNetRecord::checkHeader(data, size, kChannel, kType, kPayloadBytes, &header)))
    return false;
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  cNetRecordCreate in;
  u8 zero = 0;
  // The reads follow write's order: 4 + 4 + 4 + 1 + 1 + 2 + 4 + 4 bytes make the 24 of
  // kPayloadBytes.
  if (!reader.readU32(in.mNetId) || !reader.readS32(in.mExtraIdNum) || !reader.readU32(in.mWorkKey) ||
      !reader.readU8(in.mSetGroup) || !reader.readU8(zero) || !reader.readU16(in.mSetNo) ||
      !reader.readU32(in.mKindWord) || !reader.readU32(in.mUnitSeed))
    return cNetRecord::report(kName, cNetRecord::kFaultShort);
  if (!cNetRecord::report(kName, cNetRecord::checkNetKind(in.mNetId, kind))) return false;
  // Checked against this manager's own table size, and before apply narrows the work id to 16
  // bits.
  if (!cNetRecord::report(kName, cNetRecord::checkWorkIdRun(in.getWorkId(), in.mExtraIdNum, manager.mWorkIdNum)))
    return false;
  if (zero != 0) return cNetRecord::report(kName, "reserved byte");
  if (in.mSetGroup == kNoSetGroup) {
    // A unit that is not placed is made from its class: the class must be a
    // game model the manager can make.
    // Kind word 0 is shared by every class that registers none: it names no class.
    const ZeDTI* dti = in.mKindWord ? ZeDTI::findById(in.mKindWord) : nullptr;
    // A null class covers both kind word 0 and an id that findById does not know.
    if (!dti || !dti->isKindOf(&uNoxModel::DTI) || dti->isAbstract()) return cNetRecord::report(kName, "class");
  } else if (s32(in.mSetGroup) >= manager.mSetListMax) {
    return cNetRecord::report(kName, "set group");
  }
  in.mMember = header.mMember;
  *this = in;
  return true;
}

uNoxModel* cNetRecordCreate::apply(sWork& manager) const {
  const u16 id = u16(getWorkId());
  // A unit without a placement has nothing to be matched by, so it goes straight to creation.
  uNoxModel* unit = mSetGroup != kNoSetGroup ? manager.findBySetNo(mSetGroup, s16(mSetNo)) : nullptr;
  if (unit) {
    // The unit of that placement exists here: it takes the sender's id in
    // place of its own.
    if (unit->mWorkId != id) {
      // The unit's old ids are given up before the new one is entered, so it is not listed under
      // both.
      manager.releaseUnitIds(unit);
      if (manager.entryWorkId(unit, id, 0) != id) return nullptr;
    }
  } else {
    // The request has to stand before the unit is made, because the id is handed out during its
    // creation.
    manager.setRequest(id);
    if (mSetGroup != kNoSetGroup)
      unit = manager.spawnSet(mSetGroup, s32(mSetNo));
    else
      unit = manager.create(ZeDTI::findById(mKindWord), u32(manager.mMoveLine), true, 1);
    // Cleared ahead of the null test, so a failed creation drops the request too.
    manager.clearRequest();
    if (!unit) return nullptr;
  }
  // Both paths meet here: a unit that already existed takes the sender's key and seed just as a
  // new one does.
  unit->mWorkKey = mWorkKey;
  setUnitSeed(unit, mUnitSeed);
  return unit;
}

u32 cNetRecordCreate::getUnitSeed(const uNoxModel* unit) {
  if (!unit || !unit->isKindOf(&uEm10::DTI)) return 0;
  // The isKindOf test above is what makes this static cast valid.
  return static_cast<const uEm10*>(unit)->mUnitSeed;
}

// Does nothing for null or for another class, which matches the 0 that getUnitSeed gives for them.
void cNetRecordCreate::setUnitSeed(uNoxModel* unit, u32 seed) {
  if (uEm10* enemy = unit ? unit->castTo<uEm10>() : nullptr) enemy->mUnitSeed = seed;
}

