// The object-model manager's co-op records: writing and checking game-flow 7,
// and the placed objects' own host request and object messages.
#include "game/net/cNetRecordObjModel.h"

#include <atomic>
#include <cmath>
#include <memory>

#include "core/object/ZeDTI.h"

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmBoatAir.h"
#include "game/object/uOmHavok.h"
#include "game/object/uOmGlass.h"

cNetRecordObjModel::Spawn cNetRecordObjModel::of(const uObjModel& unit) {
  Spawn spawn;
  spawn.mWorkId = u16(unit.mWorkId);
  const ZeDTI* dti = unit.getDTI();
  if (unit.mSetGroup >= 0 && unit.mSetGroup < kGroupNotPlaced && unit.mSetNo >= 0) {
    spawn.mList = u8(unit.mSetGroup);
    spawn.mNo = s16(unit.mSetNo);
  } else {
    spawn.mList = kGroupNotPlaced;
    spawn.mNo = s16(u16(dti ? dti->getId() >> 8 : 0));
  }
  spawn.mClassLow = u8(dti ? dti->getId() : 0);
  spawn.mSpawnParam = u16(unit.mSetArg);
  spawn.mStateFlags = unit.mbDeadFlag;
  spawn.mAction = unit.mActionNo;
  spawn.mLife = unit.mLife;
  spawn.mLifeMax = unit.mLifeMax;
  spawn.mStateByte = u8(unit.mObjState);
  spawn.mPos = unit.mPos;
  spawn.mYaw = unit.getAngleY();
  spawn.mParam0 = unit.mShared[0];
  return spawn;
}

size_t cNetRecordObjModel::writeSpawn(u8* out, size_t size, u8 member, const Spawn& spawn) {
  cNetRecord::Header header;
  header.mChannel = cNetRecord::kChannelGameFlow;
  header.mType = kSpawnType;
  header.mMember = member;
  header.mPayloadBytes = u16(kSpawnPayloadBytes);
  header.mTarget = u16(spawn.mWorkId & cNetRecord::kNetWorkIdMask);
  cNetRecord::Writer writer(out, size);
  writer.writeU32(header.pack());
  writer.writeU16(spawn.mWorkId);
  writer.writeU16(spawn.mSpawnParam);
  writer.writeU8(spawn.mStateFlags);
  writer.writeU8(spawn.mList);
  writer.writeS16(spawn.mNo);
  writer.writeS32(spawn.mAction);
  writer.writeS16(spawn.mLife);
  writer.writeS16(spawn.mLifeMax);
  writer.writeU8(spawn.mClassLow);
  writer.writeU8(spawn.mStateByte);
  writer.writeU16(0);
  writer.writeF32(spawn.mPos.x), writer.writeF32(spawn.mPos.y), writer.writeF32(spawn.mPos.z);
  writer.writeF32(spawn.mYaw);
  writer.writeU32(spawn.mParam0);
  return writer.isOverflow() ? 0 : writer.getSize();
}

namespace {
// The size of a class's action table, asked of a unit made only for that and
// never entered anywhere (as a create that no move line takes).
u32 spawnActionCountOf(const ZeDTI* dti) {
  std::unique_ptr<ZeObject> probe(dti ? const_cast<ZeDTI*>(dti)->newInstance() : nullptr);
  uObjModel* unit = probe ? probe->castTo<uObjModel>() : nullptr;
  return unit ? unit->getActionCount() : 0;
}
}  // namespace

const char* cNetRecordObjModel::checkSpawn(const u8* data, size_t size, sObjModel& manager, Spawn* out,
                                           const ZeDTI** outClass) {
  cNetRecord::Header header;
  if (const char* fault = cNetRecord::checkHeader(data, size, cNetRecord::kChannelGameFlow, kSpawnType,
                                                  kSpawnPayloadBytes, &header))
    return fault;
  // Only the host spawns synced objects; a guest never speaks for them.
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  if (!sys || s32(header.mMember) != sys->mHostIndex) return kFaultHost;

  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  Spawn spawn;
  u16 zero = 0;
  reader.readU16(spawn.mWorkId), reader.readU16(spawn.mSpawnParam), reader.readU8(spawn.mStateFlags);
  reader.readU8(spawn.mList), reader.readS16(spawn.mNo), reader.readS32(spawn.mAction);
  reader.readS16(spawn.mLife), reader.readS16(spawn.mLifeMax), reader.readU8(spawn.mClassLow);
  reader.readU8(spawn.mStateByte), reader.readU16(zero);
  reader.readF32(spawn.mPos.x), reader.readF32(spawn.mPos.y), reader.readF32(spawn.mPos.z);
  reader.readF32(spawn.mYaw);
  if (!reader.readU32(spawn.mParam0)) return cNetRecord::kFaultShort;
  if (const char* fault = cNetRecord::checkWorkIdRun(spawn.mWorkId, 0, manager.getWorkIdNum())) return fault;
  if (zero != 0) return kFaultReserved;
  if (!isInRange({spawn.mPos.x, spawn.mPos.y, spawn.mPos.z}) || !cNetRecord::isFinite(spawn.mYaw)) return kFaultPos;
  const ZeDTI* dti = nullptr;
  if (spawn.mList == kGroupNotPlaced) {
    // A class from the id is only made when it is a synced object model.
    dti = ZeDTI::findById(classIdOf(u16(spawn.mNo), spawn.mClassLow));
    if (!dti || !dti->isKindOf(&uObjModel::DTI) || dti->isAbstract() || !sObjModel::isSyncedKind(dti))
      return kFaultClass;
  } else {
    if (s32(spawn.mList) >= manager.mSetListMax || !manager.getSetList(spawn.mList)) return kFaultList;
    if (spawn.mNo < 0 || spawn.mNo >= manager.getSetCount(spawn.mList)) return kFaultNo;
    if (!sObjModel::isSyncedKind(manager.getSetClass(spawn.mList, spawn.mNo))) return kFaultKind;
  }
  // Checked before anything is made, so a refused record leaves no unit.
  const ZeDTI* made = dti ? dti : manager.getSetClass(spawn.mList, spawn.mNo);
  if (spawn.mAction < 0 || u32(spawn.mAction) >= spawnActionCountOf(made)) return kFaultAction;
  if (out) *out = spawn;
  if (outClass) *outClass = dti;
  return nullptr;
}

bool cNetRecordObjModel::validateSpawn(const u8* data, size_t size, sObjModel& manager, Spawn* out,
                                       const ZeDTI** outClass) {
  return cNetRecord::report("game-flow 7", checkSpawn(data, size, manager, out, outClass));
}

bool cNetRecordObjModel::applySpawn(const Spawn& spawn, uObjModel& unit) {
  unit.setPosChecked(spawn.mPos);
  unit.setAngle(ZeVector3(0.0f, spawn.mYaw, 0.0f));
  unit.mSetArg = s32(spawn.mSpawnParam);
  unit.mbDeadFlag = spawn.mStateFlags;
  unit.mLife = spawn.mLife;
  unit.mLifeMax = spawn.mLifeMax;
  unit.mObjState = s32(spawn.mStateByte);
  unit.mShared[0] = spawn.mParam0;
  // The action was checked against the class's table before the unit was
  // made; a unit of another class (a placement's own copy) is checked again.
  if (spawn.mAction < 0 || u32(spawn.mAction) >= unit.getActionCount())
    return cNetRecord::report("game-flow 7", kFaultAction);
  if (spawn.mAction != unit.mActionNo) unit.requestAction(spawn.mAction, 1);
  return true;
}

// ---- An object's own records

namespace {
std::atomic<u32> gObjRecordDropped{0};

const char* objRecordDrop(const char* fault) {
  if (fault) gObjRecordDropped.fetch_add(1, std::memory_order_relaxed);
  return fault;
}

// The boat state's body in place: the action row, every float finite, the
// zero byte. A position far outside is not refused here: the receiver keeps
// its old one and takes the rest.
const char* checkBoatBody(const u8* body) {
  cNetRecord::SpanReader r(body);
  s32 action = 0;
  r.readS32(action);
  if (action < 0 || action >= cNetRecordObjModel::kBoatActionNum) return cNetRecordObjModel::kFaultBoatAction;
  f32 values[6] = {};
  for (f32& v : values) r.readF32(v);
  u8 mask = 0, spare = 0;
  s16 life = 0;
  f32 speed = 0.0f;
  r.readU8(mask), r.readU8(spare), r.readS16(life), r.readF32(speed);
  for (f32 v : values)
    if (!std::isfinite(v)) return cNetRecordObjModel::kFaultFinite;
  if (!std::isfinite(speed)) return cNetRecordObjModel::kFaultFinite;
  return spare != 0 ? cNetRecordObjModel::kFaultReserved : nullptr;
}
}  // namespace

u32 cNetRecordObjModel::getDroppedNum() { return gObjRecordDropped.load(std::memory_order_relaxed); }

bool cNetRecordObjModel::countDrop(bool taken) {
  objRecordDrop(taken ? nullptr : cNetRecord::kFaultType);
  return taken;
}

size_t cNetRecordObjModel::writeMessage(u8* out, size_t size, const Message& m) {
  if (!isObjectRecord(m.mChannel, m.mType)) return 0;
  const u32 payload = payloadBytesOf(m.mChannel, m.mType);
  cNetRecord::Header header;
  header.mChannel = m.mChannel;
  header.mType = m.mType;
  header.mMember = m.mMember;
  header.mFlags = m.mChannel == cNetRecord::kChannelObject && m.mType == kTypeShared ? 1 : 0;
  header.mTarget = m.mChannel == cNetRecord::kChannelObject ? m.mWorkId : 0;
  // Every record has its type's fixed length: one bounds check for all of it.
  cNetRecord::Writer writer(out, size);
  u8* span = writer.writeSpan(cNetRecord::kHeaderBytes + payload);
  if (!span) return 0;
  cNetRecord::SpanWriter w(span);
  w.writeU32(header.pack());
  if (m.mChannel == cNetRecord::kChannelUnitId) {
    w.writeU16(m.mWorkId);
    w.writeU8(u8(m.mArgs));
    w.writeU8(u8(m.mArgs >> 8));
    w.writeU8(u8(m.mArgs >> 16));
    for (int i = 0; i < 3; ++i) w.writeU8(0);
  } else {
    switch (m.mType) {
      case kTypeState:
        w.writeU8(m.mMask);
        w.writeU8(0);
        w.writeS16(m.mLife);
        for (u32 v : m.mShared) w.writeU32(v);
        break;
      case kTypeEvent:
        w.writeU8(u8(m.mArgs));
        w.writeU8(u8(m.mArgs >> 8));
        w.writeU8(u8(m.mArgs >> 16));
        w.writeU8(0);
        break;
      case kTypePlayerState:
        w.writeU8(m.mPlayer);
        w.writeU8(m.mEngaged);
        w.writeU16(m.mValue);
        break;
      case kTypeShared:
        w.writeU32(m.mIndex);
        w.writeU32(m.mWord);
        break;
      case kTypeBreak:
        w.writeU32(m.mWord);
        w.writeU8(m.mPlayer);
        for (int i = 0; i < 3; ++i) w.writeU8(0);
        break;
      case kTypeGlass:
        w.writeU32(m.mWord);
        w.writeU8(u8(m.mArgs));
        w.writeU8(u8(m.mArgs >> 8));
        w.writeU16(0);
        break;
      case kTypeDestroyed: break;
      case kTypeBoat:
        w.writeS32(m.mAction);
        for (f32 v : {m.mPos.x, m.mPos.y, m.mPos.z, m.mAngle.x, m.mAngle.y, m.mAngle.z}) w.writeF32(v);
        w.writeU8(m.mMask);
        w.writeU8(0);
        w.writeS16(m.mLife);
        w.writeF32(m.mSpeed);
        break;
      default:
        w.writeF32(m.mPos.x);
        w.writeF32(m.mPos.y);
        w.writeF32(m.mPos.z);
        break;
    }
  }
  return writer.getSize();
}

const char* cNetRecordObjModel::parseMessage(const u8* data, size_t size, s32 workIdNum, Message* out) {
  if (!data || size < cNetRecord::kHeaderBytes) return objRecordDrop(cNetRecord::kFaultType);
  const cNetRecord::Header header = cNetRecord::Header::read(data);
  const u8 channel = header.mChannel;
  const u8 type = header.mType;
  if (!isObjectRecord(channel, type)) return objRecordDrop(cNetRecord::kFaultType);
  const u32 payload = payloadBytesOf(channel, type);
  // An object event and a host request come back to their sender too: the
  // local member counts as present for them, and for no other record.
  const bool echoes = (channel == cNetRecord::kChannelUnitId && type == kTypeRequest) ||
                      (channel == cNetRecord::kChannelObject && type == kTypeEvent);
  // The session is asked only about a sender not present. A present one
  // passes as the "own" member, so the check below does not ask again.
  s32 own = -1;
  if (cNetRecord::isMemberPresent(header.mMember)) {
    own = header.mMember;
  } else if (echoes) {
    const sNoxNetwork* network = sNoxNetwork::get();
    if (network && network->isSessionUp()) own = s32(network->getOwnMember());
  }
  // Every object record is a (channel, type) the layer knows: what is left
  // of the header check is the sender and the length.
  if (const char* fault = cNetRecord::checkSenderAndLength(header, size, payload, own)) return objRecordDrop(fault);
  // The header check made sure of the type's exact length. The checks read
  // the body in place, so that `out` is written once, when all of them pass.
  const u8* body = data + cNetRecord::kHeaderBytes;
  u16 workId = header.mTarget;
  if (channel == cNetRecord::kChannelUnitId) {
    cNetRecord::SpanReader(body).readU16(workId);
  } else if (type == kTypePlayerState) {
    if (body[0] > 3) return objRecordDrop(kFaultPlayer);
  } else if (type == kTypeShared) {
    u32 index = 0;
    cNetRecord::SpanReader(body).readU32(index);
    if (index >= kSharedNum) return objRecordDrop(kFaultIndex);
  } else if (type == kTypeBreak) {
    const s8 killer = s8(body[4]);
    if (killer < -1 || killer > 3) return objRecordDrop(kFaultKiller);
  } else if (type == kTypeBoat) {
    if (const char* fault = checkBoatBody(body)) return objRecordDrop(fault);
  }
  if (const char* fault = cNetRecord::checkWorkIdRun(workId, 0, workIdNum)) return objRecordDrop(fault);
  if (!out) return nullptr;
  Message& m = *out;
  // Copied from a constant: `Message{}` would be zeroed on the stack first.
  static constexpr Message kEmpty{};
  m = kEmpty;
  m.mChannel = channel;
  m.mType = type;
  m.mMember = header.mMember;
  m.mWorkId = workId;
  cNetRecord::SpanReader r(body);
  u8 b0 = 0, b1 = 0, b2 = 0, spare = 0;
  if (channel == cNetRecord::kChannelUnitId) {
    r.readU16(m.mWorkId);
    r.readU8(b0);
    r.readU8(b1);
    r.readU8(b2);
    m.mArgs = u32(b0) | u32(b1) << 8 | u32(b2) << 16;
    return nullptr;
  }
  switch (type) {
    case kTypeState:
      r.readU8(m.mMask);
      r.readU8(spare);
      r.readS16(m.mLife);
      for (u32& v : m.mShared) r.readU32(v);
      break;
    case kTypeEvent:
      r.readU8(b0);
      r.readU8(b1);
      r.readU8(b2);
      m.mArgs = u32(b0) | u32(b1) << 8 | u32(b2) << 16;
      break;
    case kTypePlayerState:
      r.readU8(m.mPlayer);
      r.readU8(m.mEngaged);
      r.readU16(m.mValue);
      break;
    case kTypeShared:
      r.readU32(m.mIndex);
      r.readU32(m.mWord);
      break;
    case kTypeBreak:
      r.readU32(m.mWord);
      r.readU8(m.mPlayer);
      break;
    case kTypeGlass:
      r.readU32(m.mWord);
      r.readU8(b0);
      r.readU8(b1);
      m.mArgs = u32(b0) | u32(b1) << 8;
      break;
    case kTypeDestroyed: break;
    case kTypeBoat:
      r.readS32(m.mAction);
      for (f32* v : {&m.mPos.x, &m.mPos.y, &m.mPos.z, &m.mAngle.x, &m.mAngle.y, &m.mAngle.z}) r.readF32(*v);
      r.readU8(m.mMask);
      r.readU8(spare);
      r.readS16(m.mLife);
      r.readF32(m.mSpeed);
      break;
    default:
      r.readF32(m.mPos.x);
      r.readF32(m.mPos.y);
      r.readF32(m.mPos.z);
      break;
  }
  return nullptr;
}

namespace {

// checkMessage's checks against the game, on a parsed message.
const char* checkParsed(const cNetRecordObjModel::Message& m, sObjModel& manager, uObjModel** outUnit) {
  sWork::WorkIdEntry* entry = manager.getEntryInfo(m.mWorkId);
  uNoxModel* held = entry && entry->mId == m.mWorkId ? entry->mpUnit.get() : nullptr;
  uObjModel* unit = held ? held->castTo<uObjModel>() : nullptr;
  if (!unit) return objRecordDrop(cNetRecordObjModel::kFaultObject);
  sNoxNetwork* network = sNoxNetwork::get();
  const u8 host = network ? network->getHostMember() : cNetRecord::hostMember();
  // A request or event names a player slot 0-3 in its first byte: slot 4
  // (the enemies' side) is asked only on the machine itself, never by a peer.
  const bool namesPlayer = (m.mChannel == cNetRecord::kChannelObject && m.mType == cNetRecordObjModel::kTypeEvent) ||
                           (m.mChannel == cNetRecord::kChannelUnitId && m.mType == cNetRecordObjModel::kTypeRequest);
  if (namesPlayer && (m.mArgs & 0xff) > 3) return objRecordDrop(cNetRecordObjModel::kFaultPlayer);
  if (m.mChannel == cNetRecord::kChannelObject) {
    const bool fromHost = m.mMember == host;
    // The records speak for the object only from the host (events) or the
    // entry's owner. A break too: the machine that breaks an object it does
    // not own claims it first (the host grants the claim, making it the
    // owner, before the break behind it arrives), so a peer sets off no
    // object another machine holds. The sender's own copy changes nothing.
    // A break or a destruction names a live object: one killed here already
    // (its wreck gone, its slot not yet reused) takes no second one.
    const bool ends = m.mType == cNetRecordObjModel::kTypeBreak || m.mType == cNetRecordObjModel::kTypeGlass ||
                      m.mType == cNetRecordObjModel::kTypeDestroyed;
    const u32 state = unit->getState();
    if (ends && state != cUnit::kStateInit && state != cUnit::kStateActive)
      return objRecordDrop(cNetRecordObjModel::kFaultGone);
    if (m.mType == cNetRecordObjModel::kTypeBreak) {
      if (!unit->castTo<uOmHavok>()) return objRecordDrop(cNetRecordObjModel::kFaultNotPhysics);
      const bool own = network && m.mMember == network->getOwnMember();
      if (!own && m.mMember != entry->mOwner) return objRecordDrop(cNetRecordObjModel::kFaultSender);
    } else if (m.mType == cNetRecordObjModel::kTypeGlass && !unit->castTo<uOmGlass>()) {
      return objRecordDrop(cNetRecordObjModel::kFaultNotGlass);
    } else if (m.mType == cNetRecordObjModel::kTypeBoat && !unit->castTo<uOmBoatAir>()) {
      return objRecordDrop(cNetRecordObjModel::kFaultNotBoat);
    } else if (m.mType == cNetRecordObjModel::kTypeBoat && u32(m.mAction) >= unit->getActionTableNum()) {
      // A row this boat's table lacks (or no table yet): nothing is taken.
      return objRecordDrop(cNetRecordObjModel::kFaultBoatAction);
    } else if (m.mType == cNetRecordObjModel::kTypeEvent ? !fromHost : m.mMember != entry->mOwner) {
      return objRecordDrop(cNetRecordObjModel::kFaultSender);
    }
  } else if ((m.mArgs & 0xff) < 4) {
    // A request that names a player slot comes from the member driving it.
    const u8 driver = network ? network->findMemberSlot(s32(m.mArgs & 0xff)) : sNoxNetwork::kNoMember;
    if (driver != m.mMember) return objRecordDrop(cNetRecordObjModel::kFaultSender);
  }
  if (outUnit) *outUnit = unit;
  return nullptr;
}

}  // namespace

const char* cNetRecordObjModel::checkMessage(const u8* data, size_t size, sObjModel& manager, Message* out,
                                             uObjModel** outUnit) {
  // Parsed straight into the caller's message (a copy less on every record):
  // on a refusal it may hold the parsed fields, which no caller reads.
  if (out) {
    if (const char* fault = parseMessage(data, size, manager.getWorkIdNum(), out)) return fault;
    return checkParsed(*out, manager, outUnit);
  }
  Message m;
  if (const char* fault = parseMessage(data, size, manager.getWorkIdNum(), &m)) return fault;
  return checkParsed(m, manager, outUnit);
}

bool cNetRecordObjModel::validateMessage(const u8* data, size_t size, sObjModel& manager, Message* out,
                                         uObjModel** outUnit) {
  return cNetRecord::report("object record", checkMessage(data, size, manager, out, outUnit));
}

bool cNetRecordObjModel::applyMessage(const Message& m, uObjModel& unit, u8 ownMember) {
  const s32 a = s32(m.mArgs & 0xff), b = s32((m.mArgs >> 8) & 0xff), c = s32((m.mArgs >> 16) & 0xff);
  if (m.mChannel == cNetRecord::kChannelUnitId) {
    unit.onRequest(a, b, c);
    return true;
  }
  if (m.mType == kTypeEvent) {
    unit.onNetEvent(a, b, c);
    return true;
  }
  // The sender's own copy changes nothing.
  if (m.mMember == ownMember) return true;
  switch (m.mType) {
    case kTypeState: unit.takeState(m.mMask, m.mLife, m.mShared); break;
    case kTypePlayerState: unit.takePlayerState(m.mPlayer, m.mEngaged != 0, m.mValue); break;
    case kTypeShared: unit.takeSharedWord(s32(m.mIndex), m.mWord); break;
    case kTypeBreak:
      if (uOmHavok* physics = unit.castTo<uOmHavok>()) physics->takeBreakMessage(m.mWord, s8(m.mPlayer));
      break;
    case kTypeGlass:
      if (uOmGlass* glass = unit.castTo<uOmGlass>()) glass->takeBreak(m.mWord, u8(m.mArgs), u8(m.mArgs >> 8));
      break;
    case kTypeDestroyed: unit.setLife(0); break;
    case kTypeBoat:
      if (uOmBoatAir* boat = unit.castTo<uOmBoatAir>()) boat->takeState(m);
      break;
    default: unit.takePosition(m.mPos); break;
  }
  return true;
}
