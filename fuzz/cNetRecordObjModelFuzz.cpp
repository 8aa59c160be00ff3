// Fuzz target: a placed object's co-op records (the host request and the
// object messages) as a member sends them, through the record check and the
// receivers of the objects the peer drives (a physics object, for the break,
// and a boat, for its state message). This machine is member 0, member 1
// has joined and drives slot 1; bit 7 of the first byte makes member 1 the
// host, the rest is the record. A record that passes is written back and
// must parse to the same bytes.
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzCoop.h"
#include "game/object/uOmBoatAir.h"
#include "game/object/uOmHavok.h"

namespace {

using namespace fuzzcoop;

// The object the records name: work id 1 of the object manager, the peer's;
// a physics object, so that the break message reaches it too.
class fzNetObject : public uOmHavok {
  ZE_DTI_DECLARE(fzNetObject)
};
ZE_DTI_DEFINE(fzNetObject, uOmHavok, 0, 0x06123700)

// One object of the class the peer owns, made once and kept.
template <class T>
T* peerUnit(cUnitRef<T>& made, const ZeDTI* dti) {
  sObjModel* objects = sObjModel::get();
  if (!objects) return nullptr;
  if (T* o = made.get()) return o;
  auto* o = static_cast<T*>(objects->create(dti, sObjModel::kMoveLine, true, 1));
  if (!o) return nullptr;
  o->setState(cUnit::kStateActive);
  if (sWork::WorkIdEntry* entry = objects->getEntryOf(o)) entry->mOwner = kPeer;
  made = o;
  return o;
}

uObjModel* peerObject() {
  static cUnitRef<uObjModel> made;
  return peerUnit(made, &fzNetObject::DTI);
}

// The peer's boat: the work id after the physics object's.
uOmBoatAir* peerBoat() {
  static cUnitRef<uOmBoatAir> made;
  return peerObject() ? peerUnit(made, &uOm1306::DTI) : nullptr;
}

fuzz::Seeds objectSeeds() {
  const uObjModel* o = peerObject();
  const u16 id = u16(o ? o->mWorkId : 1);
  fuzz::Seeds seeds;
  auto add = [&](const char* name, u8 selector, cNetRecordObjModel::Message m) {
    m.mMember = kPeer;
    m.mWorkId = id;
    std::vector<u8> bytes(64);
    bytes[0] = selector;
    bytes.resize(1 + cNetRecordObjModel::writeMessage(bytes.data() + 1, bytes.size() - 1, m));
    seeds.emplace_back(name, bytes);
  };
  cNetRecordObjModel::Message m;
  m.mChannel = cNetRecord::kChannelUnitId;
  m.mType = cNetRecordObjModel::kTypeRequest;
  m.mArgs = cNetRecordObjModel::packArgs(1, 9, 2);
  add("request.rec", 0, m);
  m.mChannel = cNetRecord::kChannelObject;
  m.mType = cNetRecordObjModel::kTypeEvent;
  add("event.rec", kHostPeerBit, m);
  m.mType = cNetRecordObjModel::kTypeState;
  m.mMask = 0x21, m.mLife = 1, m.mShared[2] = 0xabcd1234;
  add("state.rec", 0, m);
  m.mType = cNetRecordObjModel::kTypePlayerState;
  m.mPlayer = 2, m.mEngaged = 1, m.mValue = 0x1234;
  add("player-state.rec", 0, m);
  m.mType = cNetRecordObjModel::kTypeShared;
  m.mIndex = 2, m.mWord = 0xabcd1234;
  add("shared.rec", 0, m);
  m.mType = cNetRecordObjModel::kTypePosition;
  m.mPos = ZeVector3(1.0f, -2.0f, 0.5f);
  add("position.rec", 0, m);
  m.mType = cNetRecordObjModel::kTypeBreak;
  m.mWord = 0x02012300, m.mPlayer = 1;
  add("break.rec", 0, m);
  // The boat's state as its owner writes it.
  if (uOmBoatAir* boat = peerBoat()) {
    boat->mActionNo = uOmBoatAir::kActCrash0 + 1;
    boat->mPos = ZeVector3(-7761.0f, 11.34f, -72116.0f);
    boat->setAngle(ZeVector3(0, 1.5f, 0));
    boat->mPlayerMask = 0x43;
    boat->mLife = 30;
    boat->mVehicle.mSpeed = 84.5f;
    const cNetRecordObjModel::Message state = boat->makeStateMessage(kPeer);
    std::vector<u8> bytes(64);
    bytes.resize(1 + cNetRecordObjModel::writeMessage(bytes.data() + 1, bytes.size() - 1, state));
    seeds.emplace_back("boat.rec", bytes);
  }
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::silenceDiagnostics();
  fuzz::writeSeedsOnce(objectSeeds);
  if (size < 1 || size > 64) return 0;
  if (!session(data[0] & kHostPeerBit)) return 0;
  sObjModel* objects = sObjModel::get();
  uObjModel* object = peerObject();
  uOmBoatAir* boat = peerBoat();
  if (!objects || !object || !boat) return 0;
  const u8* record = data + 1;
  const size_t n = size - 1;
  cNetRecordObjModel::Message message;
  uObjModel* unit = nullptr;
  if (!cNetRecordObjModel::validateMessage(record, n, *objects, &message, &unit)) return 0;
  if (unit != object && unit != boat) __builtin_trap();
  u8 again[64];
  const size_t written = cNetRecordObjModel::writeMessage(again, sizeof again, message);
  cNetRecordObjModel::Message reparsed;
  if (written == 0 || cNetRecordObjModel::parseMessage(again, written, objects->getWorkIdNum(), &reparsed))
    __builtin_trap();
  u8 third[64];
  if (cNetRecordObjModel::writeMessage(third, sizeof third, reparsed) != written ||
      std::memcmp(again, third, written) != 0)
    __builtin_trap();
  cNetRecordObjModel::applyMessage(message, *unit, kOwnMember);
  return 0;
}
