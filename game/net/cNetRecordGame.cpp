// The in-game area's co-op records: write, parse and check.
#include "game/net/cNetRecordGame.h"

#include <cmath>
#include <cstdio>

#include "core/object/ZeDTI.h"
#include "core/unit/cArea.h"
#include "game/flow/cGameSys.h"
#include "game/flow/sInfoMan.h"

namespace netrecordgame {

constexpr const char* kFaultHost = "host";
constexpr const char* kFaultTarget = "target";
constexpr const char* kFaultEquip = "equip entry";
constexpr const char* kFaultCount = "item count";
constexpr const char* kFaultPlaceKind = "placement kind";
constexpr const char* kFaultPosition = "position";
constexpr const char* kFaultAngle = "angle";
constexpr const char* kFaultStage = "stage";
constexpr const char* kFaultKillKind = "kill kind";
constexpr const char* kFaultAttacker = "attacker slot";
constexpr const char* kFaultPlayer = "player";
constexpr const char* kFaultResult = "result";
constexpr const char* kFaultArgument = "argument";

// The header check for game-flow types this area adds beside those the
// common table knows (11 area jump, 4 stage change); same order of checks.
const char* checkHeaderOf(const u8* data, size_t size, u8 channel, u8 type, u32 payloadBytes,
                          cNetRecord::Header* out) {
  if (cNetRecord::isKnownType(channel, type))
    return cNetRecord::checkHeader(data, size, channel, type, payloadBytes, out);
  if (!data || size < cNetRecord::kHeaderBytes) return cNetRecord::kFaultShort;
  const u32 word = u32(data[0]) | u32(data[1]) << 8 | u32(data[2]) << 16 | u32(data[3]) << 24;
  if (word & 0xf) return cNetRecord::kFaultReserved;
  const cNetRecord::Header header = cNetRecord::Header::unpack(word);
  if (header.mChannel != channel) return cNetRecord::kFaultChannel;
  if (header.mType != type) return cNetRecord::kFaultType;
  if (!cNetRecord::isMemberPresent(header.mMember)) return cNetRecord::kFaultMember;
  if (size - cNetRecord::kHeaderBytes < payloadBytes) return cNetRecord::kFaultShort;
  if (header.mPayloadBytes != payloadBytes || size - cNetRecord::kHeaderBytes != payloadBytes)
    return cNetRecord::kFaultLength;
  if (out) *out = header;
  return nullptr;
}

const cGameSys* gameSys() { return sInfoMan::env().mpGameSys; }
bool isHost() {
  const cGameSys* sys = gameSys();
  return sys && sys->mMemberIndex == sys->mHostIndex;
}

void writeHeader(cNetRecord::Writer& writer, u8 channel, u8 type, u8 member, u32 payloadBytes) {
  writer.writeU32(cNetRecord::Header{channel, type, member, u16(payloadBytes)}.pack());
}

}  // namespace netrecordgame

// ---- Slot record

size_t cNetRecordGameSlot::writeRecord(u8* out, size_t size) const {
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
  if (!out || size < cNetRecord::kHeaderBytes + kPayloadBytes) return 0;
  cNetRecord::Writer writer(out, size);
  netrecordgame::writeHeader(writer, kChannel, kType, mMember, kPayloadBytes);
  writer.writeU32(u32(mSlot));
  if (writer.isOverflow()) return 0;
  const size_t head = writer.getSize();
  const size_t body = writeRecord(out + head, size - head);
  return body ? head + body : 0;
}

bool cNetRecordGameSlot::validate(const u8* data, size_t size) {
  static constexpr const char* kName = "slot";
  cNetRecord::Header header;
  if (!cNetRecord::report(kName,
                          cNetRecord::checkHeader(data, size, kChannel, kType, kPayloadBytes, &header)))
    return false;
  cNetRecordGameSlot in;
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  u32 slot = 0;
  bool ok = reader.readU32(slot) && reader.readU8(in.mSetting) && reader.readU8(in.mValueC) &&
            reader.readU8(in.mEquip1) && reader.readU8(in.mEquip2) && reader.readS16(in.mSettingA) &&
            reader.readS16(in.mSettingB) && reader.readU32(in.mSettingWord) && reader.readU32(in.mValueD);
  for (s16& id : in.mItemId) ok = ok && reader.readS16(id);
  for (s16& count : in.mCount) ok = ok && reader.readS16(count);
  for (auto& group : in.mUpgrade)
    for (u8& b : group) ok = ok && reader.readU8(b);
  if (!ok) return cNetRecord::report(kName, cNetRecord::kFaultShort);
  // Unsigned first, so a huge word never becomes a valid negative slot; the
  // slot must be one the sender drives (a network slot here).
  if (!cNetRecord::report(kName, slot > 3u ? cNetRecord::kFaultSlot : cNetRecord::checkPeerSlot(s32(slot))))
    return false;
  const auto badEquip = [](u8 v) { return v != kNoEntry && v >= kItemNum; };
  if (badEquip(in.mEquip1) || badEquip(in.mEquip2) || (in.mEquip1 != kNoEntry && in.mEquip1 == in.mEquip2))
    return cNetRecord::report(kName, netrecordgame::kFaultEquip);
  for (s16 count : in.mCount)
    if (count < 0) return cNetRecord::report(kName, netrecordgame::kFaultCount);
  in.mMember = header.mMember;
  in.mSlot = s32(slot);
  *this = in;
  return true;
}

// ---- Area-jump record

size_t cNetRecordGameJump::writeRecord(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  writer.writeS32(mJumpNo);
  writer.writeU8(mRaiseProgress);
  writer.writeU8(0);
  writer.writeU16(mProgressNo);
  writer.writeU8(mPlaceKind);
  writer.writeU8(mSetPos);
  writer.writeU8(mSetAngle);
  writer.writeU8(mPlaceIndex);
  writer.writeU32(0);
  for (f32 v : mPos) writer.writeF32(v);
  writer.writeU32(0);
  for (f32 v : mAngle) writer.writeF32(v);
  writer.writeU32(0);
  return writer.isOverflow() ? 0 : writer.getSize();
}

const char* cNetRecordGameJump::check() const {
  if (mPlaceKind > 2) return netrecordgame::kFaultPlaceKind;
  for (f32 v : mPos)
    if (!std::isfinite(v)) return netrecordgame::kFaultPosition;
  for (f32 v : mAngle)
    if (!std::isfinite(v)) return netrecordgame::kFaultAngle;
  return nullptr;
}

bool cNetRecordGameJump::readRecord(const u8* data, size_t size) {
  static constexpr const char* kName = "area jump";
  if (!data || size != kRecordBytes) return cNetRecord::report(kName, cNetRecord::kFaultLength);
  cNetRecordGameJump in;
  in.mMember = mMember;
  in.mTarget = mTarget;
  cNetRecord::Reader reader(data, size);
  u8 pad8 = 0;
  u32 pad32 = 0;
  bool ok = reader.readS32(in.mJumpNo) && reader.readU8(in.mRaiseProgress) && reader.readU8(pad8) &&
            reader.readU16(in.mProgressNo) && reader.readU8(in.mPlaceKind) && reader.readU8(in.mSetPos) &&
            reader.readU8(in.mSetAngle) && reader.readU8(in.mPlaceIndex) && reader.readU32(pad32);
  for (f32& v : in.mPos) ok = ok && reader.readF32(v);
  ok = ok && reader.readU32(pad32);
  for (f32& v : in.mAngle) ok = ok && reader.readF32(v);
  ok = ok && reader.readU32(pad32);
  if (!ok) return cNetRecord::report(kName, cNetRecord::kFaultShort);
  if (!cNetRecord::report(kName, in.check())) return false;
  *this = in;
  return true;
}

size_t cNetRecordGameJump::write(u8* out, size_t size) const {
  if (!out || size < cNetRecord::kHeaderBytes + kPayloadBytes) return 0;
  cNetRecord::Writer writer(out, size);
  netrecordgame::writeHeader(writer, kChannel, kType, mMember, kPayloadBytes);
  writer.writeU32(mTarget);
  if (writer.isOverflow()) return 0;
  const size_t head = writer.getSize();
  const size_t body = writeRecord(out + head, size - head);
  return body ? head + body : 0;
}

bool cNetRecordGameJump::validate(const u8* data, size_t size) {
  static constexpr const char* kName = "area jump";
  cNetRecord::Header header;
  if (!cNetRecord::report(kName,
                          netrecordgame::checkHeaderOf(data, size, kChannel, kType, kPayloadBytes, &header)))
    return false;
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, 4);
  u32 target = 0;
  reader.readU32(target);
  if (target > 1) return cNetRecord::report(kName, netrecordgame::kFaultTarget);
  // Only the host offers a jump; either side may acknowledge.
  const cGameSys* sys = netrecordgame::gameSys();
  if (target == 0 && (!sys || s32(header.mMember) != sys->mHostIndex))
    return cNetRecord::report(kName, netrecordgame::kFaultHost);
  cNetRecordGameJump in;
  in.mMember = header.mMember;
  in.mTarget = target;
  if (!in.readRecord(data + cNetRecord::kHeaderBytes + 4, kRecordBytes)) return false;
  *this = in;
  return true;
}

// ---- Stage change

bool cNetRecordGameStage::hasStageClass(s32 stage) {
  if (stage < 0 || stage > kStageMax) return false;
  char name[8];
  std::snprintf(name, sizeof(name), "aS%03d", int(stage));
  return ZeDTI::findByName(name, &cArea::DTI) != nullptr;
}

size_t cNetRecordGameStage::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  netrecordgame::writeHeader(writer, kChannel, kType, mMember, kPayloadBytes);
  writer.writeU16(u16(mStage));
  writer.writeU8(u8(mArea));
  writer.writeU8(u8(mFadeKind));
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordGameStage::validate(const u8* data, size_t size) {
  static constexpr const char* kName = "stage change";
  cNetRecord::Header header;
  if (!cNetRecord::report(kName,
                          netrecordgame::checkHeaderOf(data, size, kChannel, kType, kPayloadBytes, &header)))
    return false;
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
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

// ---- Versus report

size_t cNetRecordGameVersus::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  netrecordgame::writeHeader(writer, kChannel, kType, mMember, kPayloadBytes);
  writer.writeS16(mAttackerPoints);
  writer.writeS16(mVictimPoints);
  writer.writeU8(u8(mAttacker));
  writer.writeU8(mVictim);
  writer.writeU8(mKillKind);
  writer.writeU8(0);
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordGameVersus::validate(const u8* data, size_t size) {
  static constexpr const char* kName = "versus report";
  cNetRecord::Header header;
  if (!cNetRecord::report(kName,
                          cNetRecord::checkHeader(data, size, kChannel, kType, kPayloadBytes, &header)))
    return false;
  if (!netrecordgame::isHost()) return cNetRecord::report(kName, netrecordgame::kFaultHost);
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  s16 attackerPoints = 0, victimPoints = 0;
  u8 attacker = 0, victim = 0, killKind = 0, pad = 0;
  if (!reader.readS16(attackerPoints) || !reader.readS16(victimPoints) || !reader.readU8(attacker) ||
      !reader.readU8(victim) || !reader.readU8(killKind) || !reader.readU8(pad))
    return cNetRecord::report(kName, cNetRecord::kFaultShort);
  // The victim's machine reports: the victim slot must be one the sender drives.
  if (!cNetRecord::report(kName,
                          victim > 3u ? cNetRecord::kFaultSlot : cNetRecord::checkPeerSlot(s32(victim))))
    return false;
  const s8 attackerSlot = s8(attacker);
  if (attackerSlot < -1 || attackerSlot > 3) return cNetRecord::report(kName, netrecordgame::kFaultAttacker);
  if (killKind > 2) return cNetRecord::report(kName, netrecordgame::kFaultKillKind);
  mMember = header.mMember;
  mAttackerPoints = attackerPoints;
  mVictimPoints = victimPoints;
  mAttacker = attackerSlot;
  mVictim = victim;
  mKillKind = killKind;
  return true;
}

// ---- Event-prompt traffic

size_t cNetRecordGamePrompt::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  netrecordgame::writeHeader(writer, kChannel, kType, mMember, kPayloadBytes);
  u32 argument = 0;
  if (mKind == kKindPress)
    argument = packPress(mPlayer);
  else if (mKind == kKindTimeOut)
    argument = packTimeOut(mPlayer);
  else
    argument = packResult(mResult);
  writer.writeU32(argument);
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordGamePrompt::validate(const u8* data, size_t size) {
  static constexpr const char* kName = "event prompt";
  cNetRecord::Header header;
  if (!cNetRecord::report(kName,
                          cNetRecord::checkHeader(data, size, kChannel, kType, kPayloadBytes, &header)))
    return false;
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  u32 argument = 0;
  if (!reader.readU32(argument)) return cNetRecord::report(kName, cNetRecord::kFaultShort);
  const cGameSys* sys = netrecordgame::gameSys();
  if (argument & 1) {
    // A result: only the host decides it.
    if (argument & 0xfffe) return cNetRecord::report(kName, netrecordgame::kFaultArgument);
    const u32 result = argument >> 16;
    if (!sys || s32(header.mMember) != sys->mHostIndex)
      return cNetRecord::report(kName, netrecordgame::kFaultHost);
    if (result > 3) return cNetRecord::report(kName, netrecordgame::kFaultResult);
    mMember = header.mMember;
    mKind = kKindResult;
    mResult = s32(result);
    mPlayer = 0;
    return true;
  }
  if (argument & 0xff) return cNetRecord::report(kName, netrecordgame::kFaultArgument);
  const u32 value = argument >> 8;
  const bool press = (value & 0x100) != 0;
  const u32 player = press ? (value & ~0x100u) : value;
  if (!netrecordgame::isHost()) return cNetRecord::report(kName, netrecordgame::kFaultHost);
  if (player > 1) return cNetRecord::report(kName, netrecordgame::kFaultPlayer);
  if (!cNetRecord::report(kName, cNetRecord::checkPeerSlot(s32(player)))) return false;
  mMember = header.mMember;
  mKind = press ? kKindPress : kKindTimeOut;
  mPlayer = s32(player);
  mResult = 0;
  return true;
}

// ---- Wait point

size_t cNetRecordGameWait::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  netrecordgame::writeHeader(writer, kChannel, kType, mMember, kPayloadBytes);
  writer.writeU8(mWaiter);
  writer.writeU8(mKind);
  writer.writeU16(0);
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordGameWait::validate(const u8* data, size_t size) {
  static constexpr const char* kName = "wait point";
  cNetRecord::Header header;
  if (!cNetRecord::report(kName,
                          netrecordgame::checkHeaderOf(data, size, kChannel, kType, kPayloadBytes, &header)))
    return false;
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  u8 waiter = 0, kind = 0;
  u16 pad = 0;
  if (!reader.readU8(waiter) || !reader.readU8(kind) || !reader.readU16(pad))
    return cNetRecord::report(kName, cNetRecord::kFaultShort);
  if (pad != 0) return cNetRecord::report(kName, netrecordgame::kFaultArgument);
  if (kind >= kKindNum) return cNetRecord::report(kName, netrecordgame::kFaultArgument);
  const cGameSys* sys = netrecordgame::gameSys();
  const bool fromHost = sys && s32(header.mMember) == sys->mHostIndex;
  if (waiter >= cNetRecord::kMemberNum || (waiter != header.mMember && !fromHost))
    return cNetRecord::report(kName, cNetRecord::kFaultMember);
  mMember = header.mMember;
  mWaiter = waiter;
  mKind = kind;
  return true;
}

// ---- Session start

size_t cNetRecordGameStart::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  netrecordgame::writeHeader(writer, kChannel, kType, mMember, kPayloadBytes);
  writer.writeU32(mTarget);
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordGameStart::validate(const u8* data, size_t size, u8 ownMember) {
  static constexpr const char* kName = "session start";
  cNetRecord::Header header;
  if (!cNetRecord::report(kName,
                          cNetRecord::checkHeader(data, size, kChannel, kType, kPayloadBytes, &header)))
    return false;
  if (!netrecordgame::isHost()) return cNetRecord::report(kName, netrecordgame::kFaultHost);
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  u32 target = 0;
  if (!reader.readU32(target)) return cNetRecord::report(kName, cNetRecord::kFaultShort);
  if (target != ownMember) return cNetRecord::report(kName, netrecordgame::kFaultTarget);
  mMember = header.mMember;
  mTarget = target;
  return true;
}

// ---- Unit-id requests

size_t cNetRecordGameUnitId::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  netrecordgame::writeHeader(writer, kChannel, mType, mMember, kPayloadBytes);
  writer.writeU32(mArgument);
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordGameUnitId::validate(const u8* data, size_t size, u32 flagNum) {
  static constexpr const char* kName = "unit-id request";
  if (!data || size < cNetRecord::kHeaderBytes) return cNetRecord::report(kName, cNetRecord::kFaultShort);
  const u8 type = data[1];  // header bits 8-15
  if (type != kTypeProgress && type != kTypeGameFlag) return cNetRecord::report(kName, cNetRecord::kFaultType);
  cNetRecord::Header header;
  if (!cNetRecord::report(kName, cNetRecord::checkHeader(data, size, kChannel, type, kPayloadBytes, &header)))
    return false;
  if (!netrecordgame::isHost()) return cNetRecord::report(kName, netrecordgame::kFaultHost);
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  u32 argument = 0;
  if (!reader.readU32(argument)) return cNetRecord::report(kName, cNetRecord::kFaultShort);
  if (type == kTypeProgress && (argument == 0 || argument > kProgressMax))
    return cNetRecord::report(kName, netrecordgame::kFaultArgument);
  if (type == kTypeGameFlag && ((argument & ~(kFlagClear | (kFlagClear - 1))) || (argument & ~kFlagClear) >= flagNum))
    return cNetRecord::report(kName, netrecordgame::kFaultArgument);
  mMember = header.mMember;
  mType = type;
  mArgument = argument;
  return true;
}

// ---- Kill record

size_t cNetRecordGameKill::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  netrecordgame::writeHeader(writer, kChannel, kType, mMember, kPayloadBytes);
  for (u8 b : mBytes) writer.writeU8(b);
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordGameKill::validate(const u8* data, size_t size) {
  static constexpr const char* kName = "kill record";
  cNetRecord::Header header;
  if (!cNetRecord::report(kName,
                          cNetRecord::checkHeader(data, size, kChannel, kType, kPayloadBytes, &header)))
    return false;
  if (!netrecordgame::isHost()) return cNetRecord::report(kName, netrecordgame::kFaultHost);
  mMember = header.mMember;
  for (u32 i = 0; i < kPayloadBytes; ++i) mBytes[i] = data[cNetRecord::kHeaderBytes + i];
  return true;
}
