// The player's parent link record: parse, check, apply and send.
#include "game/net/cNetRecordPlayer23.h"

#include "game/flow/manager/sPlayer.h"
#include "game/net/cNetRecordPawn.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/player/uPlayer.h"
#include "render/model/uModel.h"

namespace net_record_player23 {

// Carries one change of a player's parent link between two machines. On the sending side, send
// fills a record and write packs it into bytes for sNoxNetwork; on the receiving side, receive
// runs validate and then apply. validate resolves the player and the parent into raw pointers that
// apply uses, so apply must follow it directly, while both units still exist.
constexpr const char* kName = "player 23";
constexpr const char* kFaultPlayer = "player";
constexpr const char* kFaultParent = "parent id";
constexpr const char* kFaultJoint = "joint";

// Joint -1 is the unit's own matrix; any other joint must be one the unit's
// joint map holds (a unit without joints holds none).
bool holdsJoint(uCoord* unit, s32 joint) {
  if (joint == -1) return true;
  // The range test comes before the table read, so the map is indexed with 0 to 254 only; 0xff is
  // kept as the wire's mark for -1.
  if (joint < 0 || joint >= cNetRecordPlayer23::kJointNone) return false;
  const uModel* model = unit->castTo<uModel>();
  // The map's entry is itself an index, and it counts only when it lies below the model's joint
  // number.
  return model && model->mpJointNoMap[u32(joint)] < model->mJointNum;
}

}  // namespace net_record_player23

size_t cNetRecordPlayer23::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  // A network id fits 16 bits; the joint a byte, 0xff the parent's own matrix.
  if (mParentId > 0xffff || mJoint < -1 || mJoint >= kJointNone) return 0;
  writer.writeU32(cNetRecord::Header{kChannel, kType, mMember, u16(kPayloadBytes), u16(mSlot & 0xfff), 0}.pack());
  writer.writeU16(u16(mParentId));
  // Joint -1 goes out as 0xff and joint 7 as 7; validate turns 0xff back into -1.
  writer.writeU8(mJoint < 0 ? u8(kJointNone) : u8(mJoint));
  // Fills the payload to its four bytes: two for the id, one for the joint, one here.
  writer.writeU8(0);
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordPlayer23::validate(const u8* data, size_t size) {
  using namespace net_record_player23;
  cNetRecord::Header header;
  // report answers true for a null fault and false for a named one, so it serves both as a test
  // and as the refusal's return value.
  if (!cNetRecord::report(kName, cNetRecord::checkHeader(data, size, kChannel, kType, kPayloadBytes, &header)))
    return false;
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  const u32 slot = header.mTarget;
  u16 parentId = 0;
  u8 jointByte = 0;
  if (!reader.readU16(parentId) || !reader.readU8(jointByte)) return cNetRecord::report(kName, cNetRecord::kFaultShort);
  const s32 joint = jointByte == kJointNone ? -1 : s32(jointByte);
  if (!cNetRecord::report(kName, slot > 3u ? cNetRecord::kFaultSlot : cNetRecord::checkPeerSlot(s32(slot))))
    return false;
  sPlayer* players = sPlayer::get();
  uPlayer* player = players ? players->getPlayer(s32(slot)) : nullptr;
  if (!player || player->mControlKind != uPlayer::kControlNetwork) return cNetRecord::report(kName, kFaultPlayer);
  uCoord* parent = nullptr;
  if (parentId != 0) {
    uPawn* unit = cNetRecordPawnTarget::findByNetId(parentId);
    parent = unit;
    // A player cannot be its own parent, and a dead unit is refused like an unknown id.
    if (!unit || !unit->isAlive() || parent == player) return cNetRecord::report(kName, kFaultParent);
    if (!holdsJoint(parent, joint)) return cNetRecord::report(kName, kFaultJoint);
  } else if (joint != -1) {
    // Id 0 with wire joint 5 is refused; id 0 goes with 0xff alone.
    return cNetRecord::report(kName, kFaultJoint);
  }
  mMember = header.mMember;
  mSlot = s32(slot);
  mParentId = parentId;
  mJoint = joint;
  mpPlayer = player;
  mpParent = parent;
  return true;
}

bool cNetRecordPlayer23::apply() const {
  if (!mpPlayer) return false;
  mpPlayer->applyNetParent(mpParent, mpParent ? mJoint : -1);
  return true;
}

bool cNetRecordPlayer23::receive(const u8* data, size_t size) { return validate(data, size) && apply(); }

bool cNetRecordPlayer23::send(const uPlayer* player, uCoord* parent, s32 joint) {
  sNoxNetwork* net = sNoxNetwork::get();
  // A copy driven from the network has its link told by its driver.
  if (!player || player->isNetworkControlled() || !net || !net->isSessionUp() || net->isCoopEnded()) return false;
  cNetRecordPlayer23 record;
  record.mMember = net->getOwnMember();
  record.mSlot = player->mPlayerNo;
  if (parent) {
    const uPawn* pawn = parent->castTo<uPawn>();
    record.mParentId = pawn ? cNetRecordPawnTarget::netIdOf(pawn) : 0;
    // Sent as 0, a parent without an id would tell the peer that the player rides nothing, so the
    // call gives up instead. A null parent does go out, with the default id 0 and joint -1.
    if (record.mParentId == 0) return false;
    record.mJoint = joint;
  }
  u8 bytes[cNetRecord::kHeaderBytes + kPayloadBytes];
  const size_t size = record.write(bytes, sizeof(bytes));
  // Size 0 means write refused the id or the joint, for example a joint of 255 or more.
  return size != 0 && net->sendRecord(bytes, size);
}
