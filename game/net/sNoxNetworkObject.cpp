// The object-model channel's action record (type 1): the owner of a shared
// stage object tells the others which action it started, with the object's
// place, state words and life, so that every copy starts it from the same
// state.
#include <cmath>

#include "game/flow/manager/sObjModel.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/net/cNetRecordPawn.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmBoatAir.h"
#include "game/pawn/work/cAction.h"

namespace netobject {

constexpr const char* kName = "object action";
constexpr u32 kPayloadBytes = 52;

// A refused record: one diagnostic, counted with the object channel's drops.
bool refuseObject(const char* name, const char* fault) {
  return cNetRecordObjModel::countDrop(cNetRecord::report(name, fault));
}

uObjModel* objectOf(u32 workId) {
  sObjModel* objects = sObjModel::get();
  sWork::WorkIdEntry* entry = objects && workId ? objects->getEntryInfo(s32(workId)) : nullptr;
  uNoxModel* unit = entry ? entry->mpUnit.get() : nullptr;
  return unit ? unit->castTo<uObjModel>() : nullptr;
}

// The start of the action record: the
// header (the work id in its target), the action, position and angles.
void writeActionPlace(cNetRecord::Writer& w, u8 type, u8 member, u32 payloadBytes, uObjModel& object) {
  cNetRecord::Header{cNetRecord::kChannelObject, type, member, u16(payloadBytes),
                     u16(object.mWorkId & cNetRecord::kNetWorkIdMask), 0}
      .write(w.writeSpan(cNetRecord::kHeaderBytes));
  w.writeS32(object.mActionNo);
  w.writeF32(object.mPos.x), w.writeF32(object.mPos.y), w.writeF32(object.mPos.z);
  const ZeVector3 angles = object.getAngle();
  w.writeF32(angles.x), w.writeF32(angles.y), w.writeF32(angles.z);
}
template <class R>
void readActionPlace(R& r, s32* action, ZeVector3* pos, ZeVector3* angles) {
  r.readS32(*action);
  r.readF32(pos->x), r.readF32(pos->y), r.readF32(pos->z);
  r.readF32(angles->x), r.readF32(angles->y), r.readF32(angles->z);
}

}  // namespace netobject

// +4 action; +8 position; +20 Euler angles; +32 u16 network id of the
// action's partner; +34 u8 state flags, a zero byte; +36 s16 life; +38 s16
// maximum life; +40 the four parameter words.
bool sNoxNetwork::sendObjectAction(const uObjModel* constObject) {
  using namespace netobject;
  uObjModel* object = const_cast<uObjModel*>(constObject);
  if (!object->mWorkId || !cNetRecordPawnTarget::isDrivenLocally(object)) return false;
  u8 bytes[cNetRecord::kHeaderBytes + kPayloadBytes];
  cNetRecord::Writer w(bytes, sizeof bytes);
  writeActionPlace(w, kObjectAction, mOwnMember, kPayloadBytes, *object);
  const cAction* action = object->getAction(object->mActionNo);
  w.writeU16(makeNetId(action ? action->getPartner() : nullptr));
  w.writeU8(object->mPlayerMask);
  w.writeU8(0);
  w.writeS16(object->mLife);
  w.writeS16(object->mLifeMax);
  for (u32 word : object->mShared) w.writeU32(word);
  return !w.isOverflow() && sendRecord(bytes, w.getSize());
}

bool sNoxNetwork::takeObjectAction(const Record& record) {
  using namespace netobject;
  if (record.mSize < cNetRecord::kHeaderBytes + kPayloadBytes) return refuseObject(kName, cNetRecord::kFaultShort);
  if (record.mSize != cNetRecord::kHeaderBytes + kPayloadBytes) return refuseObject(kName, cNetRecord::kFaultLength);
  const cNetRecord::Header header = cNetRecord::Header::read(record.mBytes);
  uObjModel* object = objectOf(header.mTarget);
  if (!object) return refuseObject(kName, cNetRecordObjModel::kFaultObject);
  // Only the owner of the object's entry speaks for it.
  if (!cNetRecordPawnTarget::isDrivenBy(object, header.mMember))
    return refuseObject(kName, cNetRecordObjModel::kFaultSender);
  // The length is the record's own, exactly: the fields are read in place.
  cNetRecord::SpanReader r(record.mBytes + cNetRecord::kHeaderBytes);
  s32 action = 0;
  ZeVector3 pos, angles;
  u16 partnerId = 0;
  u8 flags = 0, pad = 0;
  s16 life = 0, lifeMax = 0;
  u32 shared[cNetRecordObjModel::kSharedNum] = {};
  readActionPlace(r, &action, &pos, &angles);
  r.readU16(partnerId), r.readU8(flags), r.readU8(pad);
  r.readS16(life), r.readS16(lifeMax);
  for (u32& word : shared) r.readU32(word);
  if (!cNetRecordPawnTarget::isActionInTable(object, action))
    return refuseObject(kName, "action (outside the table)");
  if (lifeMax < 0) return refuseObject(kName, "maximum life (below 0)");
  if (!cNetRecord::isFiniteVector(pos) || !cNetRecord::isFiniteVector(angles))
    return refuseObject(kName, "value (not finite)");
  object->mPlayerMask = flags;
  for (u32 i = 0; i < cNetRecordObjModel::kSharedNum; ++i) object->mShared[i] = shared[i];
  // A place far outside the stage is not taken; the rest of the record is.
  if (cNetRecordObjModel::isInRange({pos.x, pos.y, pos.z})) object->mPos = pos;
  object->setAngle(angles);
  object->mLifeMax = lifeMax;
  object->mLife = life < 0 ? 0 : life > lifeMax ? lifeMax : life;
  cUnit* partner = resolveNetId(object, partnerId);
  object->requestAction(action, uPawn::kNetFlagLocal, partner ? partner : object, -1, 0);
  return true;
}

// Type 10, the boat's state: written and checked with the object records.
bool sNoxNetwork::sendBoatState(const uOmBoatAir* boat) {
  if (!boat || !boat->mWorkId || !isSessionUp() || isCoopEnded() || !cNetRecordPawnTarget::isDrivenLocally(boat))
    return false;
  u8 bytes[cNetRecord::kHeaderBytes + 36];
  const size_t size = cNetRecordObjModel::writeMessage(bytes, sizeof bytes, boat->makeStateMessage(mOwnMember));
  return size != 0 && sendRecord(bytes, size);
}

bool sNoxNetwork::sendObjModelMessage(const uObjModel* unit, cNetRecordObjModel::Message& message) {
  if (!unit || !isSessionUp()) return false;
  if (message.mChannel == cNetRecord::kChannelObject && unit->mWorkId == 0) return false;
  message.mMember = getOwnMember();
  message.mWorkId = u16(unit->mWorkId);
  u8 bytes[32];
  const size_t n = cNetRecordObjModel::writeMessage(bytes, sizeof bytes, message);
  return n && sendRecord(bytes, n);
}
