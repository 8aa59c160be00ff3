// Fuzz target: a placed object's co-op records (the host request and the
// object messages) as a member sends them, through the record check and the
// receivers of the objects the peer drives (a physics object, for the break,
// a boat, for its state message, and a glass pane, an explosive barrel and a
// rolling drum, for the glass break, the destroyed notice and the break). This machine is member 0, member 1
// has joined and drives slot 1; bit 7 of the first byte makes member 1 the
// host, the rest is the record. A record that passes is written back and
// must parse to the same bytes.
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzCoop.h"

using namespace fuzzcoop;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::silenceDiagnostics();
  fuzz::writeSeedsOnce(objectSeeds);
  if (size < 1 || size > 64) return 0;
  if (!session(data[0] & kHostPeerBit)) return 0;
  sObjModel* objects = sObjModel::get();
  uObjModel* object = peerObject();
  uOmBoatAir* boat = peerBoat();
  const PeerProps props = peerProps();
  if (!objects || !object || !boat || !props.mpDrum) return 0;
  const u8* record = data + 1;
  const size_t n = size - 1;
  cNetRecordObjModel::Message message;
  uObjModel* unit = nullptr;
  if (!cNetRecordObjModel::validateMessage(record, n, *objects, &message, &unit)) return 0;
  if (unit != object && unit != boat && !props.has(unit)) __builtin_trap();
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
