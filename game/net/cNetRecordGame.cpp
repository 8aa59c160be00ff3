// The in-game area's co-op records: write, parse and check.
#include "game/net/cNetRecordGame.h"

#include <cmath>
#include <cstdio>

#include "core/object/ZeDTI.h"
#include "core/unit/cArea.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/script/sEventPlayer.h"
#include "game/pawn/item/cItemManager.h"

namespace netrecordgame {

// Texts handed to cNetRecord::report to say what was refused. Several records share some of them:
// kFaultArgument serves prompts, wait points and unit-id requests. Faults of short data, type,
// member or slot come from cNetRecord itself.
constexpr const char* kFaultHost = "host";
constexpr const char* kFaultTarget = "target";
constexpr const char* kFaultEquip = "equip entry";
constexpr const char* kFaultCount = "item count";
constexpr const char* kFaultItemId = "item id";
constexpr const char* kFaultUpgrade = "upgrade level";
constexpr const char* kFaultPlaceKind = "placement kind";
constexpr const char* kFaultPosition = "position";
constexpr const char* kFaultAngle = "angle";
constexpr const char* kFaultEventEntry = "event entry";
constexpr const char* kFaultStage = "stage";
constexpr const char* kFaultKillKind = "kill kind";
constexpr const char* kFaultPoints = "points";
constexpr const char* kFaultPlayer = "player";
constexpr const char* kFaultResult = "result";
constexpr const char* kFaultArgument = "argument";

// Asks about this machine, where isFromHost asks about the sender of a record. Without a game
// system both answer false, so records that need a host are refused then.
bool isHost() {
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  return sys && sys->mMemberIndex == sys->mHostIndex;
}
bool isFromHost(const cNetRecord::Header& header) {
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  return sys && s32(header.mMember) == sys->mHostIndex;
}

// Header word, then the fields `writeFields` puts; 0 when they do not fit.
template <class WriteFields>
size_t writeWith(u8* out, size_t size, u8 channel, u8 type, u8 member, u32 payloadBytes,
                 WriteFields&& writeFields) {
  // The writer is asked about overflow once, after the last field, so writeFields needs no checks
  // of its own. When 0 comes back, whatever `out` holds is not a record.
  cNetRecord::Writer writer(out, size);
  // The header declares payloadBytes without comparing it to what writeFields puts, so the two
  // must be kept equal by hand. The stage record's u16 and two u8, for example, add up to 4.
  writer.writeU32(cNetRecord::Header{channel, type, member, u16(payloadBytes)}.pack());
  writeFields(writer);
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool takeHeader(const char* name, const u8* data, size_t size, u8 channel, u8 type, u32 payloadBytes,
                cNetRecord::Header& header) {
  // report gives true for a null fault and false for a named one. That is why the validate methods
  // can return its result directly when they refuse.
  return cNetRecord::report(name, cNetRecord::checkHeader(data, size, channel, type, payloadBytes, &header));
}

// The same, for the records only the host takes.
bool takeHeaderAtHost(const char* name, const u8* data, size_t size, u8 channel, u8 type, u32 payloadBytes,
                      cNetRecord::Header& header) {
  if (!takeHeader(name, data, size, channel, type, payloadBytes, header)) return false;
  if (!isHost()) return cNetRecord::report(name, kFaultHost);
  return true;
}

// Call this only after the header check has passed: with fewer than kHeaderBytes bytes the
// unsigned subtraction would wrap to a huge size.
cNetRecord::Reader payloadOf(const u8* data, size_t size) {
  return cNetRecord::Reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
}

// Records whose payload is one u32 word.
bool readWord(const char* name, const u8* data, size_t size, u32& word) {
  cNetRecord::Reader reader = payloadOf(data, size);
  // report runs only when the read fails, and its false then becomes the result.
  return reader.readU32(word) || cNetRecord::report(name, cNetRecord::kFaultShort);
}

}  // namespace netrecordgame

// ---- Slot record

size_t cNetRecordGameSlot::writeRecord(u8* out, size_t size) const {
  // The order of these writes is the wire layout, and validate reads the same order, so change
  // both together. The fields ahead of the arrays take 16 bytes: four u8, two s16 and two u32.
  cNetRecord::Writer writer(out, size);
  writer.writeU8(mSetting);
  writer.writeU8(mValueC);
  writer.writeU8(mEquip1);
  writer.writeU8(mEquip2);
  writer.writeS16(mSettingA);
  writer.writeS16(mSettingB);
  writer.writeU32(mSettingWord);
  writer.writeU32(mValueD);
  for (s16 id : mItemId) writer.writeS16(id);
  for (s16 count : mCount) writer.writeS16(count);
  for (const auto& group : mUpgrade)
    for (u8 b : group) writer.writeU8(b);
  return writer.isOverflow() ? 0 : writer.getSize();
}

size_t cNetRecordGameSlot::write(u8* out, size_t size) const {
  // This test has to come first, because the body is written at an offset into `out` with
  // kHeaderBytes taken off the size, which would wrap for a smaller buffer.
  if (!out || size < cNetRecord::kHeaderBytes + kPayloadBytes) return 0;
  cNetRecord::Writer writer(out, size);
  const bool share = mChannel == kShareChannel;
  // The slot travels in the header's target, not in the payload. The mask keeps twelve bits, so a
  // slot of -1 goes out as 4095, which validate refuses as above 3.
  writer.writeU32(cNetRecord::Header{share ? kShareChannel : kChannel, share ? kShareType : kType, mMember,
                                     u16(kPayloadBytes), u16(mSlot & 0xfff), 0}
                      .pack());
  const size_t body = writeRecord(out + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  return body ? cNetRecord::kHeaderBytes + body : 0;
}

bool cNetRecordGameSlot::isKnownItem(s16 id) {
  // Going through u16 keeps a negative id from sign-extending: -1 is looked up as 65535, not as
  // 0xffffffff. Zero and kNoId stand for no table entry and pass without a lookup.
  const u32 word = u16(id);
  return word == 0 || word == cItem::kNoId || sParameter::findItemInfo(word);
}

bool cNetRecordGameSlot::isUpgradeLevel(s32 level, u8 value) {
  // Every level indexes the weapons' fourteen-step tables; the bullet level
  // above them marks a weapon that never runs out.
  return level == cItem::kLvBulletMax || value < sParameter::kLevelNum;
}

bool cNetRecordGameSlot::validate(const u8* data, size_t size) {
  static constexpr const char* kName = "slot";
  cNetRecord::Header header;
  // The channel is peeked before the header check because the record has two channel and type
  // pairs. Anything not on the share channel is held to the ordinary pair.
  const bool share = cNetRecord::peekChannel(data, size) == kShareChannel;
  if (!netrecordgame::takeHeader(kName, data, size, share ? kShareChannel : kChannel, share ? kShareType : kType,
                                 kPayloadBytes, header))
    return false;
  // Everything is parsed into a fresh object and copied over this one only after the last check,
  // so a refusal changes nothing. The copy replaces the whole object, including any field the
  // record does not carry.
  cNetRecordGameSlot in;
  in.mChannel = share ? kShareChannel : kChannel;
  cNetRecord::Reader reader = netrecordgame::payloadOf(data, size);
  const u32 slot = header.mTarget;
  // The chain stops at the first read that fails, and `ok` carries that through the loops below,
  // so one test after them covers the whole payload.
  bool ok = reader.readU8(in.mSetting) && reader.readU8(in.mValueC) &&
            reader.readU8(in.mEquip1) && reader.readU8(in.mEquip2) && reader.readS16(in.mSettingA) &&
            reader.readS16(in.mSettingB) && reader.readU32(in.mSettingWord) && reader.readU32(in.mValueD);
  for (s16& id : in.mItemId) ok = ok && reader.readS16(id);
  for (s16& count : in.mCount) ok = ok && reader.readS16(count);
  for (auto& group : in.mUpgrade)
    for (u8& b : group) ok = ok && reader.readU8(b);
  if (!ok) return cNetRecord::report(kName, cNetRecord::kFaultShort);
  // Unsigned first, so a huge word never becomes a valid negative slot.
  // The host shares and sends any slot's record (a joiner's own slot is
  // the host's to give it); another member's is for a slot it drives, or
  // the joiner's for the slot it is about to take.
  const bool fromHost = header.mMember == cNetRecord::hostMember();
  if (share && !fromHost) return cNetRecord::report(kName, cNetRecord::kFaultMember);
  // The joiner check runs only for slots 0 to 3 from a member other than the host. A null fault
  // means the slot is accepted.
  const char* slotFault =
      slot > 3u ? cNetRecord::kFaultSlot : (fromHost ? nullptr : cNetRecord::checkJoinerSlot(s32(slot), header.mMember));
  if (!cNetRecord::report(kName, slotFault)) return false;
  // An equip byte is either kNoEntry or an index below kItemNum. The two may both be empty, but
  // they may not name the same entry.
  const auto badEquip = [](u8 v) { return v != kNoEntry && v >= kItemNum; };
  if (badEquip(in.mEquip1) || badEquip(in.mEquip2) || (in.mEquip1 != kNoEntry && in.mEquip1 == in.mEquip2))
    return cNetRecord::report(kName, netrecordgame::kFaultEquip);
  // Counts are signed on the wire, so a word such as 0xffff arrives as -1 and is refused here.
  // Zero is allowed.
  for (s16 count : in.mCount)
    if (count < 0) return cNetRecord::report(kName, netrecordgame::kFaultCount);
  // A present player's character and costume pick its class: only those the
  // player table has.
  if (in.mSetting == 1 && (in.mSettingA < 0 || in.mSettingB < 0 ||
                           !sParameter::findPlayerInfo(u32(in.mSettingA), u32(in.mSettingB))))
    return cNetRecord::report(kName, "player settings");
  for (s16 id : in.mItemId)
    if (!isKnownItem(id)) return cNetRecord::report(kName, netrecordgame::kFaultItemId);
  // The position of a byte within its group is its level, and isUpgradeLevel needs that position
  // because the bullet level accepts values the others do not.
  for (const auto& group : in.mUpgrade)
    for (s32 level = 0; level < kUpgradeBytes; ++level)
      if (!isUpgradeLevel(level, group[level])) return cNetRecord::report(kName, netrecordgame::kFaultUpgrade);
  // Sender and slot come from the header, so they are filled in separately from the payload
  // fields, and before the copy below.
  in.mMember = header.mMember;
  in.mSlot = s32(slot);
  *this = in;
  return true;
}

// ---- Area-jump record

size_t cNetRecordGameJump::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  writer.writeU32(cNetRecord::Header{kChannel, kType, mMember, u16(kPayloadBytes), u16(mTarget & 0xfff)}.pack());
  writer.writeS32(mJumpNo);
  writer.writeU8(mRaiseProgress);
  // A filler byte at payload offset 5, which puts mProgressNo at offset 6. validate reads past it
  // without looking at its value.
  writer.writeU8(0);
  writer.writeU16(mProgressNo);
  writer.writeU8(mPlaceKind);
  writer.writeU8(mSetPos);
  writer.writeU8(mSetAngle);
  writer.writeU8(mPlaceIndex);
  for (f32 v : mPos) writer.writeF32(v);
  // Only the middle angle is sent. On the receiving side the other elements of mAngle keep what a
  // newly made record holds.
  writer.writeF32(mAngle[1]);
  return writer.isOverflow() ? 0 : writer.getSize();
}

// Returns the fault text, or null when the values are usable, in the form report takes. It tests
// every element of mAngle, including those the wire does not carry, so it also suits a record
// filled in locally.
const char* cNetRecordGameJump::check() const {
  if (mPlaceKind > 2) return netrecordgame::kFaultPlaceKind;
  // isfinite refuses infinities and NaN alike. A plain range comparison could let NaN through,
  // since comparisons such as greater-than are false for it.
  for (f32 v : mPos)
    if (!std::isfinite(v)) return netrecordgame::kFaultPosition;
  for (f32 v : mAngle)
    if (!std::isfinite(v)) return netrecordgame::kFaultAngle;
  return nullptr;
}

bool cNetRecordGameJump::validate(const u8* data, size_t size) {
  static constexpr const char* kName = "area jump";
  cNetRecord::Header header;
  if (!netrecordgame::takeHeader(kName, data, size, kChannel, kType, kPayloadBytes, header)) return false;
  const u32 target = header.mTarget;
  if (target > kTargetAnswer) return cNetRecord::report(kName, netrecordgame::kFaultTarget);
  // Only the host offers a jump; who may answer is the receiver's to check.
  if (target == kTargetOffer && !netrecordgame::isFromHost(header))
    return cNetRecord::report(kName, netrecordgame::kFaultHost);
  cNetRecordGameJump in;
  in.mMember = header.mMember;
  in.mTarget = target;
  cNetRecord::Reader reader = netrecordgame::payloadOf(data, size);
  u8 pad = 0;
  bool ok = reader.readS32(in.mJumpNo) && reader.readU8(in.mRaiseProgress) && reader.readU8(pad) &&
            reader.readU16(in.mProgressNo) && reader.readU8(in.mPlaceKind) && reader.readU8(in.mSetPos) &&
            reader.readU8(in.mSetAngle) && reader.readU8(in.mPlaceIndex);
  for (f32& v : in.mPos) ok = ok && reader.readF32(v);
  ok = ok && reader.readF32(in.mAngle[1]);
  if (!ok) return cNetRecord::report(kName, cNetRecord::kFaultShort);
  // The values are checked on the parsed copy, before it replaces this object. A null from check
  // makes report return true and parsing goes on.
  if (!cNetRecord::report(kName, in.check())) return false;
  // An offered jump plays an entry of the event table.
  if (target == kTargetOffer && (in.mJumpNo < 0 || in.mJumpNo > sEventPlayer::kRowMax))
    return cNetRecord::report(kName, netrecordgame::kFaultEventEntry);
  *this = in;
  return true;
}

// ---- Stage change

bool cNetRecordGameStage::hasStageClass(s32 stage) {
  // The range is tested before the name is built. Three digits are the minimum width, so stage 7
  // gives "aS007", which takes 6 of the 8 bytes with its terminator.
  if (stage < 0 || stage > kStageMax) return false;
  char name[8];
  std::snprintf(name, sizeof(name), "aS%03d", int(stage));
  // A stage number counts as valid only when a class of that name can be found for cArea, so
  // adding a stage means adding its class under this naming pattern.
  return ZeDTI::findByName(name, &cArea::DTI) != nullptr;
}

size_t cNetRecordGameStage::write(u8* out, size_t size) const {
  const auto fields = [&](cNetRecord::Writer& writer) {
    writer.writeU16(u16(mStage));
    // Area and fade kind are cut to one byte each, so a value of 256 would arrive as 0.
    writer.writeU8(u8(mArea));
    writer.writeU8(u8(mFadeKind));
  };
  return netrecordgame::writeWith(out, size, kChannel, kType, mMember, kPayloadBytes, fields);
}

bool cNetRecordGameStage::validate(const u8* data, size_t size) {
  static constexpr const char* kName = "stage change";
  cNetRecord::Header header;
  if (!netrecordgame::takeHeader(kName, data, size, kChannel, kType, kPayloadBytes, header)) return false;
  cNetRecord::Reader reader = netrecordgame::payloadOf(data, size);
  // Parsed into locals, since this record has no temporary copy: the members are assigned only
  // once the stage has passed, which keeps a refused record from changing them.
  u16 stage = 0;
  u8 area = 0, fade = 0;
  if (!reader.readU16(stage) || !reader.readU8(area) || !reader.readU8(fade))
    return cNetRecord::report(kName, cNetRecord::kFaultShort);
  if (!hasStageClass(stage)) return cNetRecord::report(kName, netrecordgame::kFaultStage);
  mMember = header.mMember;
  mStage = stage;
  mArea = area;
  mFadeKind = fade;
  return true;
}

// ---- Score record

size_t cNetRecordGameScore::write(u8* out, size_t size) const {
  const auto fields = [&](cNetRecord::Writer& writer) {
    writer.writeS32(mPoints);
    // A slot of -1 goes out as 255, and validate turns it back into -1 by reading the byte as
    // signed.
    writer.writeU8(u8(mSlot));
    writer.writeU8(mKillKind);
    writer.writeU8(mVictim);
    writer.writeU8(0);
  };
  return netrecordgame::writeWith(out, size, isRelay() ? kRelayChannel : kChannel, isRelay() ? kRelayType : kType,
                                  mMember, kPayloadBytes, fields);
}

bool cNetRecordGameScore::validate(const u8* data, size_t size) {
  static constexpr const char* kName = "score record";
  // The same payload travels two ways: a report to the host on the ordinary channel, and the
  // host's relay to the others. The channel decides which header check and which sender rule
  // apply.
  const bool relay = cNetRecord::peekChannel(data, size) == kRelayChannel;
  cNetRecord::Header header;
  if (relay ? !netrecordgame::takeHeader(kName, data, size, kRelayChannel, kRelayType, kPayloadBytes, header)
            : !netrecordgame::takeHeaderAtHost(kName, data, size, kChannel, kType, kPayloadBytes, header))
    return false;
  cNetRecord::Reader reader = netrecordgame::payloadOf(data, size);
  s32 points = 0;
  u8 slot = 0, killKind = 0, victim = 0, pad = 0;
  if (!reader.readS32(points) || !reader.readU8(slot) || !reader.readU8(killKind) || !reader.readU8(victim) ||
      !reader.readU8(pad))
    return cNetRecord::report(kName, cNetRecord::kFaultShort);
  if (relay) {
    // The host applied it and speaks for every slot; nobody else relays.
    if (netrecordgame::isHost() || !netrecordgame::isFromHost(header))
      return cNetRecord::report(kName, cNetRecord::kFaultMember);
    // A relay may name any victim from 0 to 3, because the host did not have to drive that player.
    // The ownership test in the other branch would refuse such records.
    if (victim > 3u) return cNetRecord::report(kName, cNetRecord::kFaultSlot);
  } else if (!cNetRecord::report(kName, victim > 3u ? cNetRecord::kFaultSlot
                                                    : cNetRecord::checkSenderSlot(s32(victim), header.mMember))) {
    // The victim's machine reports: the victim slot must be one the sender
    // drives, whichever slot the points go to.
    return false;
  }
  // The scoring slot is compared as signed: 255 becomes -1 and passes, while 4 is refused. The
  // victim above is compared unsigned and must be a real slot.
  if (s8(slot) > 3) return cNetRecord::report(kName, cNetRecord::kFaultSlot);
  // Points may be negative, so both ends are bounded. Testing only the upper one would let a large
  // deduction through.
  if (points < -kPointsMax || points > kPointsMax) return cNetRecord::report(kName, netrecordgame::kFaultPoints);
  // kKindMeleeKill is the highest kind accepted here, so a kind numbered above it needs this bound
  // moved.
  if (killKind > kKindMeleeKill) return cNetRecord::report(kName, netrecordgame::kFaultKillKind);
  // Remembers which way the record came, since both kinds end up in the same object.
  mChannel = relay ? kRelayChannel : kChannel;
  mMember = header.mMember;
  mPoints = points;
  mSlot = s8(slot);
  mKillKind = killKind;
  mVictim = victim;
  return true;
}

// ---- Event-prompt traffic

size_t cNetRecordGamePrompt::write(u8* out, size_t size) const {
  // All three kinds share one u32. Any kind other than a press or a time-out is packed as a
  // result, so mKind must be set before writing.
  u32 argument = 0;
  if (mKind == kKindPress)
    argument = packPress(mPlayer);
  else if (mKind == kKindTimeOut)
    argument = packTimeOut(mPlayer);
  else
    argument = packResult(mResult);
  return netrecordgame::writeWith(out, size, kChannel, kType, mMember, kPayloadBytes,
                                  [&](cNetRecord::Writer& writer) { writer.writeU32(argument); });
}

bool cNetRecordGamePrompt::validate(const u8* data, size_t size) {
  static constexpr const char* kName = "event prompt";
  cNetRecord::Header header;
  // The host's result comes back to the host too.
  if (!cNetRecord::report(kName, cNetRecord::checkHeader(data, size, kChannel, kType, kPayloadBytes, &header,
                                                         s32(cNetRecord::localMember()))))
    return false;
  u32 argument = 0;
  if (!netrecordgame::readWord(kName, data, size, argument)) return false;
  // Bit 0 tells a result from a press or time-out. A result has bits 1 to 15 clear and its value
  // from bit 16 up, so 0x20001 is result 2.
  if (argument & 1) {
    // A result: only the host decides it.
    if (argument & 0xfffe) return cNetRecord::report(kName, netrecordgame::kFaultArgument);
    const u32 result = argument >> 16;
    if (!netrecordgame::isFromHost(header)) return cNetRecord::report(kName, netrecordgame::kFaultHost);
    if (result > 3) return cNetRecord::report(kName, netrecordgame::kFaultResult);
    mMember = header.mMember;
    mKind = kKindResult;
    mResult = s32(result);
    // Clears the player a reused object may still hold from an earlier press; a result concerns no
    // single player.
    mPlayer = 0;
    return true;
  }
  // For a press or time-out the whole low byte must be zero; the player starts at bit 8.
  if (argument & 0xff) return cNetRecord::report(kName, netrecordgame::kFaultArgument);
  const u32 value = argument >> 8;
  // Bit 8 of the shifted value marks a press. 0x10100 shifts to 0x101, a press by player 1, while
  // 0x100 shifts to 1, that player's time-out.
  const bool press = (value & 0x100) != 0;
  // Only the press bit is removed, so stray higher bits stay in the number and fail the player
  // test: 0x20000 gives player 512.
  const u32 player = press ? (value & ~0x100u) : value;
  // Presses and time-outs are input for the host to judge, so other machines refuse them. Results
  // take the branch above and are accepted on guests too.
  if (!netrecordgame::isHost()) return cNetRecord::report(kName, netrecordgame::kFaultHost);
  if (player > 1) return cNetRecord::report(kName, netrecordgame::kFaultPlayer);
  // A press or time-out is the player's own machine's: its pad, its slot.
  if (!cNetRecord::report(kName, cNetRecord::checkSenderSlot(s32(player), header.mMember))) return false;
  mMember = header.mMember;
  mKind = press ? kKindPress : kKindTimeOut;
  mPlayer = s32(player);
  mResult = 0;
  return true;
}

// ---- Wait point

size_t cNetRecordGameWait::write(u8* out, size_t size) const {
  const auto fields = [&](cNetRecord::Writer& writer) {
    // The waiter is written apart from the header's member, because the host sends this record on
    // behalf of whichever member is waiting.
    writer.writeU8(mWaiter);
    writer.writeU8(mKind);
    writer.writeU16(0);
  };
  return netrecordgame::writeWith(out, size, kChannel, kType, mMember, kPayloadBytes, fields);
}

bool cNetRecordGameWait::validate(const u8* data, size_t size) {
  static constexpr const char* kName = "wait point";
  cNetRecord::Header header;
  // The host's relay comes back to the host too.
  if (!cNetRecord::report(kName, cNetRecord::checkHeader(data, size, kChannel, kType, kPayloadBytes, &header,
                                                         s32(cNetRecord::localMember()))))
    return false;
  cNetRecord::Reader reader = netrecordgame::payloadOf(data, size);
  u8 waiter = 0, kind = 0;
  u16 pad = 0;
  if (!reader.readU8(waiter) || !reader.readU8(kind) || !reader.readU16(pad))
    return cNetRecord::report(kName, cNetRecord::kFaultShort);
  // Unlike the filler in the area jump, this one must be zero.
  if (pad != 0) return cNetRecord::report(kName, netrecordgame::kFaultArgument);
  if (kind >= kKindNum) return cNetRecord::report(kName, netrecordgame::kFaultArgument);
  // Only the host relays wait points, its own and (from host request 5)
  // the guests'.
  if (waiter >= cNetRecord::kMemberNum || !netrecordgame::isFromHost(header))
    return cNetRecord::report(kName, cNetRecord::kFaultMember);
  // After the check above mMember is the host's number, so code that wants to know who reached the
  // wait point must read mWaiter.
  mMember = header.mMember;
  mWaiter = waiter;
  mKind = kind;
  return true;
}

// ---- Session start

size_t cNetRecordGameStart::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  // The header word is the whole message: it declares no payload, and the member addressed travels
  // in the target's twelve bits.
  writer.writeU32(cNetRecord::Header{kChannel, kType, mMember, 0, u16(mTarget & 0xfff), 0}.pack());
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordGameStart::validate(const u8* data, size_t size, u8 ownMember) {
  static constexpr const char* kName = "session start";
  cNetRecord::Header header;
  if (!netrecordgame::takeHeaderAtHost(kName, data, size, kChannel, kType, kPayloadBytes, header))
    return false;
  const u32 target = header.mTarget;
  // The caller passes its own member number, and a start addressed to any other member is refused
  // even when it reaches the host.
  if (target != ownMember) return cNetRecord::report(kName, netrecordgame::kFaultTarget);
  mMember = header.mMember;
  mTarget = target;
  return true;
}

// ---- Unit-id requests

size_t cNetRecordGameUnitId::write(u8* out, size_t size) const {
  return netrecordgame::writeWith(out, size, kChannel, mType, mMember, kPayloadBytes,
                                  [&](cNetRecord::Writer& writer) { writer.writeU32(mArgument); });
}

bool cNetRecordGameUnitId::validate(const u8* data, size_t size, u32 flagNum) {
  static constexpr const char* kName = "unit-id request";
  // The length is tested here and not left to the header check, because the type has to be read
  // from the data first.
  if (!data || size < cNetRecord::kHeaderBytes) return cNetRecord::report(kName, cNetRecord::kFaultShort);
  const u8 type = cNetRecord::peekType(data, size);
  // The header check below is given the type just read from the same data, so it cannot limit the
  // types itself; this test does. A new request type must be added here.
  if (type != kTypeProgress && type != kTypeGameFlag)
    return cNetRecord::report(kName, cNetRecord::kFaultType);
  cNetRecord::Header header;
  if (!netrecordgame::takeHeaderAtHost(kName, data, size, kChannel, type, kPayloadBytes, header))
    return false;
  u32 argument = 0;
  if (!netrecordgame::readWord(kName, data, size, argument)) return false;
  // Each type reads the same word its own way: a progress request carries a story progress number,
  // a flag request a flag number with an optional kFlagSet bit.
  if (type == kTypeProgress && !cGameInfo::isStoryProgress(argument))
    return cNetRecord::report(kName, netrecordgame::kFaultArgument);
  // The mask allows kFlagSet and the bits below it. If kFlagSet were 0x100, 0x105 would mean flag
  // 5 with the bit on, and 0x205 would be refused. The number without the bit must be below
  // flagNum, so a flagNum of 0 refuses every flag.
  if (type == kTypeGameFlag &&
      ((argument & ~(kFlagSet | (kFlagSet - 1))) || (argument & ~kFlagSet) >= flagNum))
    return cNetRecord::report(kName, netrecordgame::kFaultArgument);
  mMember = header.mMember;
  mType = type;
  mArgument = argument;
  return true;
}

// ---- Kill record

size_t cNetRecordGameKill::write(u8* out, size_t size) const {
  const auto fields = [&](cNetRecord::Writer& writer) {
    // Sends every element of mBytes while the header declares kPayloadBytes, so the array's length
    // and that constant have to match.
    for (u8 b : mBytes) writer.writeU8(b);
  };
  return netrecordgame::writeWith(out, size, kChannel, kType, mMember, kPayloadBytes, fields);
}

bool cNetRecordGameKill::validate(const u8* data, size_t size) {
  static constexpr const char* kName = "kill record";
  cNetRecord::Header header;
  if (!netrecordgame::takeHeaderAtHost(kName, data, size, kChannel, kType, kPayloadBytes, header))
    return false;
  mMember = header.mMember;
  // Copies straight from the data without a Reader, relying on the header check above, which was
  // given kPayloadBytes as the expected length. The bytes are stored as they come, with no meaning
  // attached here.
  for (u32 i = 0; i < kPayloadBytes; ++i) mBytes[i] = data[cNetRecord::kHeaderBytes + i];
  return true;
}
