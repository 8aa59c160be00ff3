// The player manager's co-op records: parse, check and write.
#include "game/net/cNetRecordPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/net/cNetPlayer.h"
#include "game/pawn/character/uNoxModel.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/net/cNetRecordItem.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWpLauncher.h"

namespace net_record_player {

// Valid cells run from 0 to 8.
constexpr s32 kCellNum = 9;
constexpr const char* kFaultCell = "cell";
constexpr const char* kFaultItem = "cell item";
constexpr const char* kFaultPlayer = "player";

// Header of a player notice, whose target is the player number; the reader
// is left at the fields.
bool readHead(const char* name, const u8* data, size_t size, u8 type, u32 payload, cNetRecord::Header* header,
              cNetRecord::Reader* reader, s32* slot) {
  // Comes before the reader is set up, because the size subtraction below relies on a record that
  // has passed the header check.
  if (!cNetRecord::report(name, cNetRecord::checkHeader(data, size, cNetRecord::kChannelPlayer, type, payload, header)))
    return false;
  *reader = cNetRecord::Reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  const u32 target = header->mTarget;
  // Slots above 3 are sorted out first, so checkPeerSlot gets only 0 to 3. `slot` is written when
  // both tests pass.
  if (!cNetRecord::report(name, target > 3u ? cNetRecord::kFaultSlot : cNetRecord::checkPeerSlot(s32(target))))
    return false;
  *slot = s32(target);
  return true;
}

uPlayer* playerOf(s32 slot) {
  // Most records here keep a slot and no pointer, so apply looks the player up again and answers
  // false when it has gone since validate.
  sPlayer* players = sPlayer::get();
  return players ? players->getPlayer(slot) : nullptr;
}

bool isCell(s32 cell) { return cell >= 0 && cell < kCellNum; }

// The cell holds an item the parameter tables know.
bool holdsKnownItem(uPlayer* player, s32 cell) {
  // A missing player, an empty cell and an unknown id all answer false. The cell number must have
  // passed isCell before it comes here.
  cItem* e = player ? player->mItemManager.getSlot(cell) : nullptr;
  return e && sParameter::findItemInfo(e->Id);
}

void writeHead(cNetRecord::Writer& writer, u8 type, u8 member, u32 payload, s32 slot) {
  // The target field takes 12 bits of the slot. A slot of -1 goes out as 4095, which readHead
  // refuses as above 3.
  writer.writeU32(cNetRecord::Header{cNetRecord::kChannelPlayer, type, member, u16(payload), u16(slot & 0xfff), 0}.pack());
}

}  // namespace net_record_player

u8 cNetRecordPlayer17::launcherState(u32 shellId) {
  // Only the rounds a launcher hands over have a state; others load none.
  return cNetPlayer::launcherHandOverId(shellId) != 0 ? u8(shellId - kLauncherShellBase) : 0;
}

bool cNetRecordPlayer17::isLauncherState(u8 state) {
  // Adds the base that launcherState took off and asks the same hand-over function, so both
  // directions agree on which rounds exist. 0 passes as no round.
  return state == 0 || cNetPlayer::launcherHandOverId(state + kLauncherShellBase) != 0;
}

size_t cNetRecordPlayer17::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  net_record_player::writeHead(writer, kType, mMember, kPayloadBytes, mSlot);
  writer.writeU8(u8(mInventorySlot));
  writer.writeU8(mState);
  writer.writeS16(mItemId);
  writer.writeU16(mCount);
  // One byte for each level, with the launcher byte straight behind them; validate has to read the
  // same number of levels or it takes the launcher from the wrong place.
  for (const u8 level : mLevel) writer.writeU8(level);
  writer.writeU8(mLauncher);
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordPlayer17::validate(const u8* data, size_t size) {
  using namespace net_record_player;
  static constexpr const char* kName = "player 17";
  cNetRecord::Header header;
  cNetRecord::Reader reader(nullptr, 0);
  s32 slot = 0;
  if (!readHead(kName, data, size, kType, kPayloadBytes, &header, &reader, &slot)) return false;
  u8 inventorySlot = 0, state = 0, launcher = 0;
  s16 id = 0;
  u16 count = 0;
  u8 level[kLevelNum] = {};
  // These answers are not tested. The launcher byte is the payload's last, and its read is the one
  // that reports a short record.
  reader.readU8(inventorySlot), reader.readU8(state), reader.readS16(id), reader.readU16(count);
  for (u8& b : level) reader.readU8(b);
  if (!reader.readU8(launcher)) return cNetRecord::report(kName, cNetRecord::kFaultShort);
  // An inventory is spoken for only by the member that drives its player.
  if (!cNetRecord::report(kName, cNetRecord::checkSenderSlot(slot, header.mMember))) return false;
  // apply hands this number to getSlot and requestItemSet without another range test.
  if (inventorySlot >= kInventorySlotNum) return cNetRecord::report(kName, "inventory slot");
  if (state > kEquipStateMax) return cNetRecord::report(kName, "equip state");
  // Id 0 is valid and stands for an emptied slot. The sign is tested first, since the cast would
  // turn -1 into a huge id for the table lookup.
  if (id < 0 || (id != 0 && !sParameter::findItemInfo(u32(id)))) return cNetRecord::report(kName, "item id");
  if (!isLauncherState(launcher)) return cNetRecord::report(kName, "launcher state");
  if (!playerOf(slot)) return cNetRecord::report(kName, kFaultPlayer);
  // The fields are filled after the last check, so a refused record keeps what it had.
  mMember = header.mMember;
  mSlot = slot;
  mInventorySlot = inventorySlot;
  mState = state;
  mItemId = id;
  mCount = count;
  std::memcpy(mLevel, level, sizeof mLevel);
  mLauncher = launcher;
  return true;
}

// Brings one inventory slot of the player's copy in line with the record: the same item keeps its
// entry, another replaces it, and id 0 clears the slot.
bool cNetRecordPlayer17::apply() const {
  uPlayer* player = net_record_player::playerOf(mSlot);
  if (!player) return false;
  cItemManager& items = player->mItemManager;
  cItem* entry = items.getSlot(mInventorySlot);
  // With 3 of an item in the slot and a record of 1 of the same id, only the count changes; the
  // entry and its unit stay. The levels are handed over only when an entry is made.
  if (entry && entry->Id == u32(mItemId) && mItemId != 0) {
    entry->Num = mCount;
  } else {
    // The old entry must leave before requestItemSet fills the same slot.
    if (entry) items.removeEntry(entry);
    // For id 0 the removal was the whole job, so an already empty slot succeeds as well.
    if (mItemId == 0) return true;
    // The player's own entry, as its driver's is: an item with a model gets
    // its unit (a weapon the copy's shots go through).
    entry = items.requestItemSet(u32(u16(mItemId)), mCount, mInventorySlot, mLevel, *player);
    // The old entry is gone either way; a new one that could not be made is
    // a failure, not a cleared slot.
    if (!entry) return cNetRecord::report("player 17", "entry (not made)");
  }
  if (entry) entry->EquipType = mState;
  // The round is restored only on the launcher and only for a state other than 0. An entry without
  // a unit, or with one of another class, keeps its other changes and loads nothing.
  if (entry && u32(mItemId) == cItemManager::kLauncherId && mLauncher != 0)
    if (uWpLauncher* launcher = entry->mpUnit.get() ? entry->mpUnit.get()->castTo<uWpLauncher>() : nullptr)
      launcher->mShellId = mLauncher + kLauncherShellBase;
  return true;
}

bool cNetRecordPlayer17::take(const u8* data, size_t size) {
  cNetRecordPlayer17 record;
  // The record lives for this call alone, and && keeps apply away from one that was refused.
  return record.validate(data, size) && record.apply();
}

// ---- The peer's voice

size_t cNetRecordPlayer15::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  // The priority (signed) and the flags ride in a byte each.
  if (mPriority < -128 || mPriority > 127 || mFlags > 0xff) return 0;
  net_record_player::writeHead(writer, kType, mMember, kPayloadBytes, mSlot);
  writer.writeU16(u16(mVoice));
  // A negative priority crosses as its two's complement byte: -5 goes out as 251, and validate's
  // s8 cast makes it -5 again.
  writer.writeU8(u8(mPriority));
  writer.writeU8(u8(mFlags));
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordPlayer15::validate(const u8* data, size_t size) {
  using namespace net_record_player;
  static constexpr const char* kName = "player 15";
  static constexpr const char* kFaultVoice = "voice";
  cNetRecord::Header header;
  cNetRecord::Reader reader(nullptr, 0);
  s32 slot = 0;
  if (!readHead(kName, data, size, kType, kPayloadBytes, &header, &reader, &slot)) return false;
  u16 voice = 0;
  u8 priorityByte = 0, flags = 0;
  if (!reader.readU16(voice) || !reader.readU8(priorityByte) || !reader.readU8(flags))
    return cNetRecord::report(kName, cNetRecord::kFaultShort);
  // The voice is unsigned, so this one compare covers the whole range, 0 to kVoiceNum - 1.
  if (voice >= kVoiceNum) return cNetRecord::report(kName, kFaultVoice);
  if (!playerOf(slot)) return cNetRecord::report(kName, kFaultPlayer);
  // Set only after the player was found, so a refusal changes nothing.
  mMember = header.mMember;
  mSlot = slot;
  mVoice = voice;
  mPriority = s8(priorityByte);
  mFlags = flags;
  return true;
}

bool cNetRecordPlayer15::apply() const {
  uPlayer* player = net_record_player::playerOf(mSlot);
  if (!player) return false;
  player->playVoice(mVoice, mPriority, s32(mFlags), 0);
  return true;
}

bool cNetRecordPlayer15::take(const u8* data, size_t size) {
  cNetRecordPlayer15 record;
  return record.validate(data, size) && record.apply();
}

// ---- The player's item notices

size_t cNetRecordPlayer2::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  net_record_player::writeHead(writer, kType, mMember, kPayloadBytes, mSlot);
  writer.writeU8(mValue);
  // Three zero bytes fill the value byte up to four.
  writer.writeU8(0), writer.writeU8(0), writer.writeU8(0);
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordPlayer2::validate(const u8* data, size_t size) {
  using namespace net_record_player;
  cNetRecord::Header header;
  cNetRecord::Reader reader(nullptr, 0);
  s32 slot = 0;
  if (!readHead("player 2", data, size, kType, kPayloadBytes, &header, &reader, &slot)) return false;
  if (!playerOf(slot)) return cNetRecord::report("player 2", kFaultPlayer);
  mMember = header.mMember;
  mSlot = slot;
  return true;
}

bool cNetRecordPlayer2::apply() const {
  uPlayer* player = net_record_player::playerOf(mSlot);
  // Works on whatever weapon the player's copy has under kSelectEquip1 at this moment. Without
  // one, or with one that is not enabled, the notice answers false and the player is left alone.
  uWeapon* weapon = player ? player->mItemManager.getWeaponUnit(cItemManager::kSelectEquip1) : nullptr;
  if (!weapon || !weapon->Enable) return false;
  player->setWeaponOverheat();
  return true;
}

bool cNetRecordPlayer2::take(const u8* data, size_t size) {
  cNetRecordPlayer2 record;
  return record.validate(data, size) && record.apply();
}

size_t cNetRecordPlayer9::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  net_record_player::writeHead(writer, kType, mMember, kPayloadBytes, mSlot);
  writer.writeU8(u8(mCellA)), writer.writeU8(u8(mCellB));
  writer.writeU8(0), writer.writeU8(0);
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordPlayer9::validate(const u8* data, size_t size) {
  using namespace net_record_player;
  static constexpr const char* kName = "player 9";
  cNetRecord::Header header;
  cNetRecord::Reader reader(nullptr, 0);
  s32 slot = 0;
  if (!readHead(kName, data, size, kType, kPayloadBytes, &header, &reader, &slot)) return false;
  u8 cellA = 0, cellB = 0;
  if (!reader.readU8(cellA) || !reader.readU8(cellB)) return cNetRecord::report(kName, cNetRecord::kFaultShort);
  const s32 a = cellA, b = cellB;
  // Both numbers come from the peer and index the inventory next, so they are bounded before any
  // lookup. As bytes they cannot be negative; 9 to 255 are refused.
  if (!isCell(a) || !isCell(b)) return cNetRecord::report(kName, kFaultCell);
  uPlayer* player = playerOf(slot);
  if (!player) return cNetRecord::report(kName, kFaultPlayer);
  // The moved cell must hold an item; the target may be empty.
  if (!holdsKnownItem(player, a)) return cNetRecord::report(kName, kFaultItem);
  mMember = header.mMember;
  mSlot = slot;
  mCellA = a;
  mCellB = b;
  return true;
}

bool cNetRecordPlayer9::apply() const {
  uPlayer* player = net_record_player::playerOf(mSlot);
  if (!player) return false;
  // The cells' range and the item in the moved cell were checked by validate, not here, so apply
  // needs a validated record.
  player->mItemManager.swapSlots(mCellA, mCellB);
  return true;
}

bool cNetRecordPlayer9::take(const u8* data, size_t size) {
  cNetRecordPlayer9 record;
  return record.validate(data, size) && record.apply();
}

size_t cNetRecordPlayer18::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  net_record_player::writeHead(writer, kType, mMember, kPayloadBytes, mSlot);
  writer.writeU8(u8(mPartner));
  writer.writeU8(u8(mPartnerCell));
  writer.writeU16(mItemId);
  // Any negative own cell goes out as kNoCell, which validate turns back into -1. The cells
  // themselves stay below 9 and never reach bit 7.
  writer.writeU8(mOwnCell < 0 ? kNoCell : u8(mOwnCell));
  writer.writeU8(0), writer.writeU8(0), writer.writeU8(0);
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordPlayer18::validate(const u8* data, size_t size) {
  using namespace net_record_player;
  static constexpr const char* kName = "player 18";
  cNetRecord::Header header;
  cNetRecord::Reader reader(nullptr, 0);
  s32 slot = 0;
  if (!readHead(kName, data, size, kType, kPayloadBytes, &header, &reader, &slot)) return false;
  u8 partnerNo = 0, cell = 0, own = 0;
  u16 itemId = 0;
  if (!reader.readU8(partnerNo) || !reader.readU8(cell) || !reader.readU16(itemId) || !reader.readU8(own))
    return cNetRecord::report(kName, cNetRecord::kFaultShort);
  // Bit 7 of the own cell: none.
  const s32 partnerCell = cell, ownCell = (own & kNoCell) ? -1 : s32(own);
  // -1 passes for the own cell only; the partner's cell must always be a real one.
  if (!isCell(partnerCell) || (ownCell != -1 && !isCell(ownCell))) return cNetRecord::report(kName, kFaultCell);
  uPlayer* player = playerOf(slot);
  // The partner is found through the player, not by the number in the record. The number must then
  // agree, so that both machines mean the same pair.
  uPlayer* partner = player ? player->getPartner(1) : nullptr;
  if (!partner || partnerNo > 3 || partner->mPlayerNo != partnerNo) return cNetRecord::report(kName, kFaultPlayer);
  // Has to stay ahead of the id comparison below, which dereferences the partner's cell without a
  // null test.
  if (!holdsKnownItem(partner, partnerCell) || (ownCell != -1 && !holdsKnownItem(player, ownCell)))
    return cNetRecord::report(kName, kFaultItem);
  // The partner's cell must still hold the item the sender saw there.
  if (partner->mItemManager.getSlot(partnerCell)->Id != itemId) return cNetRecord::report(kName, kFaultItem);
  mMember = header.mMember;
  mSlot = slot;
  mPartner = partnerNo;
  mPartnerCell = partnerCell;
  mItemId = itemId;
  mOwnCell = ownCell;
  return true;
}

bool cNetRecordPlayer18::apply() const {
  uPlayer* player = net_record_player::playerOf(mSlot);
  uPlayer* partner = player ? player->getPartner(1) : nullptr;
  cItem* wanted = partner ? partner->mItemManager.getSlot(mPartnerCell) : nullptr;
  // A wanted item implies a partner and a partner implies the player, so `player` cannot be null
  // after the first test.
  if (!wanted || !player->mpOpeWepSlot) return false;
  // Only a request is set, and no item changes cells here. The id is read from the cell again
  // instead of being taken from the record.
  player->mpOpeWepSlot->setItemRequest(mPartnerCell, s32(wanted->Id));
  return true;
}

bool cNetRecordPlayer18::take(const u8* data, size_t size) {
  cNetRecordPlayer18 record;
  return record.validate(data, size) && record.apply();
}

// ---- The position a driving member sets

size_t cNetRecordPlayer22::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  // The header's payload field stays 0 here, unlike in writeHead. parse22 accordingly goes by the
  // record's total size and does not compare that field.
  writer.writeU32(cNetRecord::Header{cNetRecord::kChannelPlayer, kType, mMember, 0, u16(mSlot & 0xfff), 0}.pack());
  for (const f32 v : mPos) writer.writeF32(v);
  writer.writeF32(mYaw);
  return writer.isOverflow() ? 0 : writer.getSize();
}

namespace {
// validate's work, handing back the player it found, so that take applies
// to it without a second lookup.
uPlayer* parse22(cNetRecordPlayer22& rec, const u8* data, size_t size) {
  static constexpr const char* kName = "player 22";
  // The size must match exactly, so the reads below cannot run short and their answers are not
  // tested.
  if (!data || size != cNetRecord::kHeaderBytes + cNetRecordPlayer22::kPayloadBytes) {
    cNetRecord::report(kName, cNetRecord::kFaultLength);
    return nullptr;
  }
  cNetRecord::Reader reader(data, size);
  // This reader starts at the header, not behind it. In the word, the channel sits in bits 7 to 11
  // and the type in the top byte.
  u32 word = 0;
  reader.readU32(word);
  const cNetRecord::Header header = cNetRecord::Header::unpack(word);
  // Each later check runs only while this is null, so the first fault wins and a record gives one
  // diagnostic.
  const char* fault = nullptr;
  const s32 slot = s32(header.mTarget);
  uPlayer* player = nullptr;
  f32 pos[3] = {}, yaw = 0.0f;
  // Channel and type from the word itself: compared as the header's two
  // bytes they were stored apart and read back as one, a load that waits.
  if (((word >> 7) & 31) != cNetRecord::kChannelPlayer || (word >> 24) != cNetRecordPlayer22::kType)
    fault = cNetRecord::kFaultType;
  else if (!cNetRecord::isMemberPresent(header.mMember))
    fault = cNetRecord::kFaultMember;
  else
    fault = slot > 3 ? cNetRecord::kFaultSlot : cNetRecord::checkSenderSlot(slot, header.mMember);
  // The lookup waits until the slot has passed; with a fault set, the condition stops before the
  // assignment.
  if (!fault && !(player = net_record_player::playerOf(slot))) fault = "player";
  if (!fault) {
    for (f32& v : pos) reader.readF32(v);
    reader.readF32(yaw);
    // Only the yaw can refuse the record at this point. The position is taken as read, and apply22
    // decides whether it is used.
    if (!cNetRecord::isFinite(yaw)) fault = "yaw";
  }
  if (fault) {
    cNetRecord::report(kName, fault);
    return nullptr;
  }
  rec.mMember = header.mMember;
  rec.mSlot = slot;
  std::copy(std::begin(pos), std::end(pos), rec.mPos);
  rec.mYaw = yaw;
  return player;
}

void apply22(const cNetRecordPlayer22& rec, uPlayer& player) {
  // The position counts as a whole: if x is NaN, or any component lies beyond kPosLimit, the
  // player stays where it is while the yaw is still taken.
  bool inside = true;
  for (const f32 v : rec.mPos) inside = inside && cNetRecord::isFinite(v) && std::fabs(v) <= cNetRecordPlayer22::kPosLimit;
  if (inside) player.mPos = ZeVector3(rec.mPos[0], rec.mPos[1], rec.mPos[2]);
  player.setAngleY(rec.mYaw);
  // Stays last, after both position and angle are set.
  player.resetPosition();
}
}  // namespace

bool cNetRecordPlayer22::validate(const u8* data, size_t size) { return parse22(*this, data, size) != nullptr; }

bool cNetRecordPlayer22::apply() const {
  // For a record validated on its own; take skips this lookup because parse22 hands it the player.
  uPlayer* player = net_record_player::playerOf(mSlot);
  if (!player) return false;
  apply22(*this, *player);
  return true;
}

bool cNetRecordPlayer22::take(const u8* data, size_t size) {
  cNetRecordPlayer22 record;
  uPlayer* player = parse22(record, data, size);
  if (!player) return false;
  apply22(record, *player);
  return true;
}

// ---- The co-op move request

size_t cNetRecordPlayer21::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  // A kind or partner slot that validate would refuse is not written at all. The answer 0 is the
  // same as for a buffer that is too small.
  if (mKind < 0 || mKind >= kKindNum || mPartnerSlot < 0 || mPartnerSlot > 3) return 0;
  net_record_player::writeHead(writer, kType, mMember, kPayloadBytes, mSlot);
  writer.writeU8(u8(mKind));
  writer.writeU8(mPhase);
  writer.writeU8(u8(mPartnerSlot));
  // validate refuses anything but 0 here. With this byte the small fields take 4, and the four
  // floats bring the payload to 20.
  writer.writeU8(0);
  for (const f32 v : mPartnerPos) writer.writeF32(v);
  writer.writeF32(mPartnerYaw);
  return writer.isOverflow() ? 0 : writer.getSize();
}

// Tells whether the partner is in the state that a kind of move needs. apply asks this on the
// machine that drives the partner, where that state is not a copy. An unknown kind or a missing
// partner answers false.
bool cNetRecordPlayer21::holds(s32 kind, const uPlayer* partner) {
  if (!partner) return false;
  switch (kind) {
    case uPlayer::kCoopTreat: return partner->mLife == 1;
    case uPlayer::kCoopItemLoad: return partner->mActionNo == 119;
    case uPlayer::kCoopClimbRescue: return partner->mActionNo == 124;
    default: return false;
  }
}

bool cNetRecordPlayer21::validate(const u8* data, size_t size) {
  using namespace net_record_player;
  static constexpr const char* kName = "player 21";
  static constexpr const char* kFaultKind = "kind";
  static constexpr const char* kFaultPhase = "phase";
  static constexpr const char* kFaultZero = "zero byte";
  static constexpr const char* kFaultFloat = "float";
  cNetRecord::Header header;
  // readHead would not do here: it holds the target to checkPeerSlot, while in an answer the
  // target is the requester, whom the receiving machine drives itself.
  if (!cNetRecord::report(kName, cNetRecord::checkHeader(data, size, cNetRecord::kChannelPlayer, kType,
                                                         kPayloadBytes, &header)))
    return false;
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  u8 kind = 0, phase = 0, partnerSlot = 0, zero = 0;
  f32 pos[3] = {}, yaw = 0.0f;
  reader.readU8(kind), reader.readU8(phase), reader.readU8(partnerSlot), reader.readU8(zero);
  for (f32& v : pos) reader.readF32(v);
  reader.readF32(yaw);
  const u32 slot = header.mTarget;
  if (kind >= kKindNum) return cNetRecord::report(kName, kFaultKind);
  if (phase > kPhaseRefuse) return cNetRecord::report(kName, kFaultPhase);
  if (zero != 0) return cNetRecord::report(kName, kFaultZero);
  // The two slots must differ, since a player cannot be its own partner.
  if (slot > 3u || partnerSlot > 3u || partnerSlot == slot) return cNetRecord::report(kName, cNetRecord::kFaultSlot);
  // A request speaks for the requester, an answer for the partner: each
  // only from the member that drives that player.
  const s32 speaker = phase == kPhaseRequest ? s32(slot) : s32(partnerSlot);
  // With requester 0 and partner 1, a request is accepted only from slot 0's member, and an accept
  // or a refusal only from slot 1's.
  if (!cNetRecord::report(kName, cNetRecord::checkSenderSlot(speaker, header.mMember))) return false;
  bool finite = cNetRecord::isFinite(yaw);
  // Unlike in type 22, a bad position refuses the whole record, because apply places the partner
  // there without testing it again.
  for (const f32 v : pos) finite = finite && cNetRecord::isFinite(v) && std::fabs(v) <= cNetRecordPlayer22::kPosLimit;
  if (!finite) return cNetRecord::report(kName, kFaultFloat);
  if (!playerOf(s32(slot)) || !playerOf(s32(partnerSlot))) return cNetRecord::report(kName, kFaultPlayer);
  mMember = header.mMember;
  mSlot = s32(slot);
  mKind = kind;
  mPhase = phase;
  mPartnerSlot = partnerSlot;
  std::memcpy(mPartnerPos, pos, sizeof pos);
  mPartnerYaw = yaw;
  return true;
}

namespace net_record_player {

// The partner actions, as the local buttons start them.
void startPartnerAction(s32 kind, s32 slot, uPlayer* partner) {
  // The default stands for kCoopClimbRescue, so the kind must have been checked before it gets
  // here. `slot` is the requester's.
  switch (kind) {
    case uPlayer::kCoopTreat: uPlayer::runCoopTreat(slot); break;
    case uPlayer::kCoopItemLoad: uPlayer::runCoopItemLoad(slot, partner); break;
    default: uPlayer::runCoopClimbRescue(slot, partner); break;
  }
}

// A network-controlled copy stops its own motion where it stands: its
// smoothing toward the last received position ends.
void stopNetMotion(uPlayer* player) {
  // Clears this one flag and keeps the others; a player driven on this machine is left untouched.
  if (player && player->isNetworkControlled()) player->mNetFlags &= u8(~uPawn::kNetPosOn);
}

}  // namespace net_record_player

// Runs one step of a handshake, chosen by the phase. A request is handled where the partner is
// driven: it is judged, started there if accepted, and answered. An accept or a refusal is handled
// where the requester is driven, which then starts the same action or gives up.
bool cNetRecordPlayer21::apply() const {
  using namespace net_record_player;
  uPlayer* requester = playerOf(mSlot);
  uPlayer* partner = playerOf(mPartnerSlot);
  sNoxNetwork* network = sNoxNetwork::get();
  if (!requester || !partner) return false;
  switch (mPhase) {
    case kPhaseRequest: {
      // Only the member that drives the partner answers.
      if (partner->isNetworkControlled()) return false;
      // Judged by the partner's state at this moment, not by what the requester saw when it asked.
      const bool accepted = holds(mKind, partner);
      if (accepted) {
        // The copy has to stop first, or its smoothing would go on moving it during the shared
        // action.
        stopNetMotion(requester);
        startPartnerAction(mKind, mSlot, partner);
      }
      // Sent for both outcomes, so that the requester also learns of a refusal. The answer true
      // below means the request was handled, not that it was accepted.
      if (network) network->sendPartnerAction(requester, partner, mKind, accepted ? kPhaseAccept : kPhaseRefuse);
      return true;
    }
    case kPhaseAccept:
      if (requester->isNetworkControlled()) return false;
      stopNetMotion(requester);
      stopNetMotion(partner);
      // The partner's copy takes the received position and yaw before the action starts; started
      // earlier, the action would begin from wherever the copy happened to stand.
      partner->mPos = ZeVector3{mPartnerPos[0], mPartnerPos[1], mPartnerPos[2]};
      partner->setAngleY(mPartnerYaw);
      partner->resetPosition();
      startPartnerAction(mKind, mSlot, partner);
      return true;
    default:
      // validate lets no phase above kPhaseRefuse through, so this branch is the refusal.
      if (requester->isNetworkControlled()) return false;
      // Asks for action 0 without flags; kNetFlagLocal is not set, unlike in
      // cNetRecordPawnAction::apply.
      requester->requestAction(0, 0, nullptr, -1, 0);
      return true;
  }
}

bool cNetRecordPlayer21::take(const u8* data, size_t size) {
  cNetRecordPlayer21 record;
  return record.validate(data, size) && record.apply();
}

// ---- The peer's hand-over

size_t cNetRecordPlayerHandOver::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  // The id and the count are the argument's two 16-bit halves.
  if (mReceiverSlot < 0 || mReceiverSlot > 3 || mItemId > 0xffff || mCount < 0 || mCount > 0xffff) return 0;
  net_record_player::writeHead(writer, kType, mMember, kPayloadBytes, mSlot);
  writer.writeU8(u8(mReceiverSlot));
  // One byte for the returned mark and two zero bytes, which keep the 16-bit id and count at
  // payload offsets 4 and 6.
  writer.writeU8(mbReturned ? 1 : 0), writer.writeU8(0), writer.writeU8(0);
  writer.writeU16(u16(mItemId));
  writer.writeU16(u16(mCount));
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordPlayerHandOver::validate(const u8* data, size_t size) {
  using namespace net_record_player;
  static constexpr const char* kName = "player hand-over";
  static constexpr const char* kFaultCount = "count";
  static constexpr const char* kFaultRoom = "room";
  cNetRecord::Header header;
  cNetRecord::Reader reader(nullptr, 0);
  s32 slot = 0;
  if (!readHead(kName, data, size, kType, kPayloadBytes, &header, &reader, &slot)) return false;
  u8 receiverSlot = 0, returned = 0, pad = 0;
  u16 id = 0, low = 0;
  if (!reader.readU8(receiverSlot) || !reader.readU8(returned) || !reader.readU8(pad) || !reader.readU8(pad) ||
      !reader.readU16(id) || !reader.readU16(low))
    return cNetRecord::report(kName, cNetRecord::kFaultShort);
  // Anything but 0 or 1 is refused, so the flag has one meaning for each accepted byte.
  if (returned > 1) return cNetRecord::report(kName, "returned byte");
  const s32 count = low;
  // A player cannot hand items to itself.
  if (receiverSlot > 3u || s32(receiverSlot) == slot) return cNetRecord::report(kName, cNetRecord::kFaultSlot);
  uPlayer* receiver = playerOf(s32(receiverSlot));
  // The receiver must be driven on this machine, as its inventory is the one that changes; the
  // giver only has to exist here.
  if (!playerOf(slot) || !receiver || receiver->isNetworkControlled()) return cNetRecord::report(kName, kFaultPlayer);
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(id);
  if (!row) return cNetRecord::report(kName, kFaultItem);
  // A count of 0 is refused. With mThrowNum at 10, a count of 10 passes and 11 does not; with
  // mThrowNum at 0 this test sets no upper limit.
  if (count < 1 || (row->mThrowNum > 0 && count > row->mThrowNum)) return cNetRecord::report(kName, kFaultCount);
  // The giver counted the same room (a free slot takes any count it could
  // hold); beyond it is not what a giver sends, except the ids that pass
  // without room. Items coming back are stored as far as they fit.
  if (!returned && !cNetPlayer::arrivesWithoutRoom(id) && count > cNetPlayer::roomFor(receiver, id, count, count))
    return cNetRecord::report(kName, kFaultRoom);
  mMember = header.mMember;
  mSlot = slot;
  mReceiverSlot = s32(receiverSlot);
  mItemId = id;
  mCount = count;
  mbReturned = returned != 0;
  return true;
}

bool cNetRecordPlayerHandOver::apply() const {
  using namespace net_record_player;
  uPlayer* giver = playerOf(mSlot);
  uPlayer* receiver = playerOf(mReceiverSlot);
  // The items arrive through the giver's own cNetPlayer, so a giver without one fails here before
  // anything is stored.
  if (!giver || !giver->mpNetPlayer || !receiver) return false;
  // Stored, sent back or reported: the record was handled either way.
  giver->mpNetPlayer->receiveItems(receiver, mItemId, mCount, mbReturned);
  return true;
}

bool cNetRecordPlayerHandOver::take(const u8* data, size_t size) {
  cNetRecordPlayerHandOver handOver;
  // True says that the record was valid and passed on, not that the receiver kept every item.
  return handOver.validate(data, size) && handOver.apply();
}

s32 cNetRecordPlayerHandOver::send(uPlayer* giver, uPlayer* receiver, s32 slot) {
  // Only forwards, and answers what handOver answers; no record is built here.
  return cNetPlayer::handOver(giver, receiver, slot);
}
