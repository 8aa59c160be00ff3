// Game information record: stage flags, player blocks, progress tables and
// the saved tail.
#include "game/flow/info/cGameInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "core/ZeError.h"
#include "game/flow/info/cGameInfoTail.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/param/sParameter.h"

// Keeps the running game's record and moves it between three forms: live fields, the byte tail of
// a save, and a block exchanged with a peer. Player data sits in several blocks; a capture goes
// into the live one, while the save is written from the checkpoint one. Saved and received values
// are read into temporaries and checked first, so a refused record changes nothing. Writers and
// readers come in pairs that must keep the same field order. The story position is looked up in
// one progress table, whose rows rise by progress number.
ZE_DTI_DEFINE(cStageInfo, ZeObject, 0, 0)
ZE_DTI_DEFINE(cPlayerInfo, ZeObject, 0, 0)
ZE_DTI_DEFINE(cGameInfo, ZeObject, 0, 0)

// ---- cStageInfo

void cStageInfo::clear() {
  std::fill(std::begin(mGameFlag), std::end(mGameFlag), 0u);
  std::fill(std::begin(mPlaceFlag), std::end(mPlaceFlag), 0u);
  std::fill(std::begin(mObjectFlag), std::end(mObjectFlag), 0u);
  std::fill(std::begin(mThirdFlag), std::end(mThirdFlag), 0u);
  std::fill(std::begin(mByteSetA), std::end(mByteSetA), u8(0));
  std::fill(std::begin(mByteSetB), std::end(mByteSetB), u8(0));
}

// Finds the 32-flag word holding flag n, counted from the group's first word: group 2 with n 70
// gives 2 + 70 / 32 = word 4. Returns null when the group, n or the resulting word is out of
// range, so callers must test the result.
u32* cStageInfo::getPlaceFlagWord(u32 group, u32 n) {
  if (group >= kPlaceWords || n >= 256) return nullptr;
  const u32 word = group + n / 32;
  return word < kPlaceWords ? &mPlaceFlag[word] : nullptr;
}

// Returns the first match, or kByteSetSize when there is none. Searching for 0 finds a free place,
// because 0 marks an unused entry in both sets.
u32 cStageInfo::indexIn(const u8 (&set)[kByteSetSize], u8 value) {
  for (u32 i = 0; i < kByteSetSize; ++i)
    if (set[i] == value) return i;
  return kByteSetSize;
}

// Clears the entry in place without closing the gap, so the positions insertB handed out for other
// values stay valid.
void cStageInfo::removeFrom(u8 (&set)[kByteSetSize], u8 value) {
  const u32 i = indexIn(set, value);
  if (i < kByteSetSize) set[i] = 0;
}

// Zero is refused because it means a free entry, and a value already present is not stored twice.
// When the set is full the value is dropped without notice.
void cStageInfo::insertA(u8 value) {
  if (value == 0 || containsA(value)) return;
  const u32 i = indexIn(mByteSetA, 0);
  if (i < kByteSetSize) mByteSetA[i] = value;
}

// Returns the value's position, which is the same on later calls while the value stays in the set.
// With entries 5, 0, 9 at the front, inserting 9 returns 2 and inserting 7 stores it at 1 and
// returns 1. A full set returns kByteSetSize, which is not a usable index.
u32 cStageInfo::insertB(u8 value) {
  const u32 found = indexIn(mByteSetB, value);
  if (found < kByteSetSize) return found;
  const u32 free = indexIn(mByteSetB, 0);
  if (free < kByteSetSize) mByteSetB[free] = value;
  return free;
}

// Goes through the byte image, so a field is copied only if both writeData and readData handle it.
void cStageInfo::copyTo(cStageInfo& other) const {
  u8 data[kDataBytes];
  writeData(data);
  other.readData(data);
}

// This layout serves the save tail and the network block as well as copyTo. Changing the order or
// a width changes all three, and readData has to change with it.
void cStageInfo::writeData(u8 (&out)[kDataBytes]) const {
  info_tail::Writer w(out, kDataBytes);
  for (u32 v : mGameFlag) w.u32v(v);
  for (u32 v : mPlaceFlag) w.u32v(v);
  for (u32 v : mObjectFlag) w.u32v(v);
  for (u32 v : mThirdFlag) w.u32v(v);
  w.bytes(mByteSetA, kByteSetSize);
  w.bytes(mByteSetB, kByteSetSize);
}

void cStageInfo::readData(const u8 (&in)[kDataBytes]) {
  info_tail::Reader r(in, kDataBytes);
  for (u32& v : mGameFlag) v = r.u32v();
  for (u32& v : mPlaceFlag) v = r.u32v();
  for (u32& v : mObjectFlag) v = r.u32v();
  for (u32& v : mThirdFlag) v = r.u32v();
  r.bytes(mByteSetA, kByteSetSize);
  r.bytes(mByteSetB, kByteSetSize);
}

// ---- cPlayerInfo

void cPlayerInfo::reset() {
  for (PlayerBlock& b : mBlock) b = PlayerBlock();
}

// Copies all that a block holds for one slot: header, items, item count, weapon words and list. A
// bad slot or block number is ignored.
void cPlayerInfo::copyPlayer(Block dst, Block src, u32 slot) {
  if (slot >= kSlotNum || dst >= kBlockNum || src >= kBlockNum) return;
  PlayerBlock& d = mBlock[dst];
  const PlayerBlock& s = mBlock[src];
  d.mHeader[slot] = s.mHeader[slot];
  std::copy(std::begin(s.mItem[slot]), std::end(s.mItem[slot]), std::begin(d.mItem[slot]));
  d.mItemCount[slot] = s.mItemCount[slot];
  std::copy(std::begin(s.mWeapon[slot]), std::end(s.mWeapon[slot]), std::begin(d.mWeapon[slot]));
  std::copy(std::begin(s.mList[slot]), std::end(s.mList[slot]), std::begin(d.mList[slot]));
}

// Works on the checkpoint block, so the live block does not see the result until a revert. With
// keep set, just the damage level is reset. Otherwise life comes from the parameter row for the
// stored id and variant, and stays as it was if no row matches, while the weapon words are cleared
// either way.
void cPlayerInfo::resetLife(u32 slot, bool keep) {
  if (slot >= kSlotNum) return;
  PlayerBlock& b = mBlock[kCheckpoint];
  Header& h = b.mHeader[slot];
  if (!keep) {
    if (const auto* row = sParameter::findPlayerInfo(u32(h.mId), u32(h.mVariant))) {
      h.mLife = row->mLife;
      h.mLifeMax = row->mLifeMax;
    }
    std::fill(std::begin(b.mWeapon[slot]), std::end(b.mWeapon[slot]), u64(0));
  }
  h.mDamageLevel = -1;
}

// A capture fills the twelve inventory slots of the live block: ten from the
// unit's items, slot 10 empty and slot 11 the fixed item 256.
void cPlayerInfo::capturePlayer(u32 slot, const Capture& unit) {
  if (slot >= kSlotNum) return;
  static constexpr u32 kAttachedIds[][2] = {{320, 293}, {321, 294}, {322, 295}, {333, 313}, {334, 314}, {335, 315}};
  PlayerBlock& b = mBlock[kLive];
  Header& h = b.mHeader[slot];
  h = Header();
  h.mPresent = 1;
  // The class id packs three numbers: kind in the top byte, id in the middle 16 bits, variant in
  // the low byte. 0x01000102 gives kind 1, id 1 and variant 2.
  h.mKind = s32(unit.mClassId >> 24);
  h.mId = s32((unit.mClassId >> 8) & 0xffff);
  h.mVariant = s32(unit.mClassId & 0xff);
  h.mLife = unit.mLife;
  h.mLifeMax = unit.mLifeMax;
  std::copy(std::begin(unit.mPos), std::end(unit.mPos), h.mPos);
  std::copy(std::begin(unit.mAngle), std::end(unit.mAngle), h.mAngle);
  std::copy(std::begin(unit.mStateWord), std::end(unit.mStateWord), h.mStateWord);
  h.mDamageLevel = unit.mDamageLevel;
  Item* items = b.mItem[slot];
  std::fill(items, items + kItemNum, Item());
  for (u32 i = 0; i < 10; ++i) {
    const Capture::CapturedItem& src = unit.mItem[i];
    Item& e = items[i];
    // Set before the empty test, so an empty entry still knows its slot.
    e.mSlotNo = s32(i);
    // An entry whose first value is 0 counts as empty, except item 269, which is kept even then.
    const bool empty = src.mId == 0 || src.mId == 0xffff || (src.mValue[0] == 0 && src.mId != 269);
    if (empty) continue;
    e.mId = src.mId;
    // Item 268 is stored under another id when a listed item is attached: with 320 attached it
    // becomes 293. With an attachment that is not in the list it stays 268.
    if (src.mId == 268)
      for (const auto& pair : kAttachedIds)
        if (pair[0] == src.mAttachedId) e.mId = pair[1];
    e.mCount = src.mCount;
    std::copy(std::begin(src.mValue), std::end(src.mValue), e.mValue);
    e.mEquip = src.mEquip;
    // Drops the top bit. The top byte of this word is later read as a level index, so a set bit
    // would turn level 2 into 130.
    e.mLevelWord = src.mLevelWord & ~0x80000000u;
    std::copy(std::begin(src.mState), std::end(src.mState), e.mState);
    e.mStateWord = src.mStateWord;
  }
  items[10].mSlotNo = 10;
  items[11].mSlotNo = 11;
  items[11].mId = 256;
  // Finds the first entry with equip value 1 and the first with 2. If none has 1, the first 2 is
  // raised to 1, and if there is no 2 either, the fixed item in slot 11 takes it. A capture
  // therefore ends with at least one entry marked 1.
  s32 first1 = -1, first2 = -1;
  for (s32 i = 0; i < 12; ++i) {
    if (items[i].mEquip == 1 && first1 < 0) first1 = i;
    if (items[i].mEquip == 2 && first2 < 0) first2 = i;
  }
  if (first1 < 0) items[first2 >= 0 ? first2 : 11].mEquip = 1;
  b.mItemCount[slot] = 12;
  // Without control the weapon words already in the live block are left alone; they are not
  // cleared.
  if (unit.mbHasControl) std::copy(std::begin(unit.mWeapon), std::end(unit.mWeapon), b.mWeapon[slot]);
  std::copy(std::begin(unit.mList), std::end(unit.mList), b.mList[slot]);
}

// Exchanges just the second state word and the damage level between the two live headers. Items,
// life and position stay with their slots.
void cPlayerInfo::swapStateWords() {
  Header* h = mBlock[kLive].mHeader;
  std::swap(h[0].mStateWord[1], h[1].mStateWord[1]);
  std::swap(h[0].mDamageLevel, h[1].mDamageLevel);
}

// ---- Tail layout of a player block and of the record

namespace {

// One inventory entry of the save image (44 bytes).
void writeItem(info_tail::Writer& w, const cPlayerInfo::Item& e) {
  w.u32v(e.mId);
  w.s32v(e.mCount);
  for (s32 v : e.mValue) w.s32v(v);
  w.s32v(e.mSlotNo);
  w.s32v(e.mEquip);
  w.u32v(e.mLevelWord);
  w.bytes(e.mState, sizeof(e.mState));
  w.u32v(e.mStateWord);
}

// Mirrors writeItem field by field. A field added to one and not the other shifts everything that
// follows it in the image.
void readItem(info_tail::Reader& r, cPlayerInfo::Item& e) {
  e.mId = r.u32v();
  e.mCount = r.s32v();
  for (s32& v : e.mValue) v = r.s32v();
  e.mSlotNo = r.s32v();
  e.mEquip = r.s32v();
  e.mLevelWord = r.u32v();
  r.bytes(e.mState, sizeof(e.mState));
  e.mStateWord = r.u32v();
}

void writeBlock(info_tail::Writer& w, const cPlayerInfo::PlayerBlock& b) {
  for (const cPlayerInfo::Header& h : b.mHeader) {
    w.u8v(h.mPresent);
    // Pads the one-byte flag to a full word; readBlock skips the same three bytes.
    w.zeros(3);
    w.s32v(h.mKind);
    w.s32v(h.mId);
    w.s32v(h.mVariant);
    w.s32v(h.mLife);
    w.s32v(h.mLifeMax);
    for (s32 v : h.mWork) w.s32v(v);
    for (f32 v : h.mPos) w.f32v(v);
    w.s32v(h.mReserved11);
    for (f32 v : h.mAngle) w.f32v(v);
    w.s32v(h.mReserved15);
    for (s32 v : h.mStateWord) w.s32v(v);
    w.s32v(h.mDamageLevel);
    w.s32v(h.mReserved19);
  }
  for (const auto& list : b.mItem)
    for (const cPlayerInfo::Item& e : list) writeItem(w, e);
  for (s32 v : b.mItemCount) w.s32v(v);
  for (const auto& rec : b.mWeapon)
    for (u64 v : rec) w.u64v(v);
  for (const auto& list : b.mList)
    for (s32 v : list) w.s32v(v);
}

// Must consume exactly what writeBlock emits, in the same order: headers, items, item counts,
// weapon words, lists. It checks no value itself; restore runs findBadValue on the result.
void readBlock(info_tail::Reader& r, cPlayerInfo::PlayerBlock& b) {
  for (cPlayerInfo::Header& h : b.mHeader) {
    h.mPresent = r.u8v();
    r.skip(3);
    h.mKind = r.s32v();
    h.mId = r.s32v();
    h.mVariant = r.s32v();
    h.mLife = r.s32v();
    h.mLifeMax = r.s32v();
    for (s32& v : h.mWork) v = r.s32v();
    for (f32& v : h.mPos) v = r.f32v();
    h.mReserved11 = r.s32v();
    for (f32& v : h.mAngle) v = r.f32v();
    h.mReserved15 = r.s32v();
    for (s32& v : h.mStateWord) v = r.s32v();
    h.mDamageLevel = r.s32v();
    h.mReserved19 = r.s32v();
  }
  for (auto& list : b.mItem)
    for (cPlayerInfo::Item& e : list) readItem(r, e);
  for (s32& v : b.mItemCount) v = r.s32v();
  for (auto& rec : b.mWeapon)
    for (u64& v : rec) v = r.u64v();
  for (auto& list : b.mList)
    for (s32& v : list) v = r.s32v();
}

void writeProgress(info_tail::Writer& w, const cGameInfo::Progress& p) {
  for (s32 v : {p.mContinue, p.mMainPlayer, p.mDifficulty, p.mStageEntry, p.mChapter, p.mChapterStart, p.mStage,
                p.mVariant, p.mProgress, p.mPlayerWord})
    w.s32v(v);
}

void readProgress(info_tail::Reader& r, cGameInfo::Progress& p) {
  for (s32* v : {&p.mContinue, &p.mMainPlayer, &p.mDifficulty, &p.mStageEntry, &p.mChapter, &p.mChapterStart,
                 &p.mStage, &p.mVariant, &p.mProgress, &p.mPlayerWord})
    *v = r.s32v();
}

// First value of a restored tail that cannot be used, or null.
const char* findBadValue(const cGameInfo::Progress& p, const cPlayerInfo::PlayerBlock& b) {
  if (p.mDifficulty < 0 || p.mDifficulty > 3) return "difficulty";
  if (p.mChapter < 0 || p.mChapter > 15) return "chapter";
  if (p.mMainPlayer < 0 || p.mMainPlayer > 1) return "main player";
  for (u32 slot = 0; slot < cPlayerInfo::kSlotNum; ++slot) {
    // A count equal to kItemNum is allowed, since a full inventory is normal.
    if (b.mItemCount[slot] < 0 || b.mItemCount[slot] > s32(cPlayerInfo::kItemNum)) return "item count";
    for (const cPlayerInfo::Item& e : b.mItem[slot])
      if (e.mSlotNo < -1 || e.mSlotNo > 11) return "inventory slot";
  }
  return nullptr;
}

// The level index of a stored entry: the top byte of its level word.
u32 levelIndex(const cPlayerInfo::Item& e) { return e.mLevelWord >> 24; }

// Fills an entry from a table entry; -1 values come from the item tables.
void fillItem(cPlayerInfo::Item& e, const sParameter::ITEM_WORK& w, s32 slotNo) {
  e = cPlayerInfo::Item();
  e.mId = w.Id;
  e.mCount = w.Num;
  e.mValue[0] = w.Max;
  e.mValue[1] = w.mWork0;
  e.mValue[2] = w.mWork1;
  e.mSlotNo = slotNo;
  e.mEquip = s32(w.EquipType);
  // One level per byte, with the magazine level on top: LvBulletMax 3 adds 0x03000000, and
  // levelIndex gets 3 back. It has to be set before the count is resolved, because a weapon's
  // default count depends on it.
  e.mLevelWord = u32(w.LvPower) | u32(w.LvFireSpeed) << 8 | u32(w.LvReloadSpeed) << 16 | u32(w.LvBulletMax) << 24;
  const u8 state[8] = {w.LvBulrRate, w.LvCritical, w.LvThrough, w.LvRange, w.LvScope, w.Alive, 0, 0};
  std::copy(std::begin(state), std::end(state), e.mState);
  const auto* row = sParameter::findItemInfo(e.mId);
  if (e.mCount == -1) {
    // Ids 256 to 511 pass this test, for example 268 >> 8 = 1.
    if ((e.mId >> 8) == 1)  // a weapon: its magazine at the entry's level
      e.mCount = sParameter::getWeaponLevelParam(&sParameter::WEAPON_LEVEL_STRUCT::mBullletMax, e.mId, levelIndex(e));
    else
      e.mCount = row ? row->mNum : 0;
  }
  // A value of -1 asks for the item table's default, and becomes 0 when the item has no row. Any
  // other value is kept as given.
  if (e.mValue[0] == -1) e.mValue[0] = row ? row->mMax : 0;
  if (e.mValue[1] == -1) e.mValue[1] = row ? row->mNumSub : 0;
  if (e.mValue[2] == -1) e.mValue[2] = row ? row->mMaxSub : 0;
}

}  // namespace

void cPlayerInfo::encodeItem(const Item& e, u8 (&out)[kItemBytes]) {
  info_tail::Writer w(out, kItemBytes);
  writeItem(w, e);
}

// Accepts a longer buffer and reads just its first kItemBytes. Null pointers or a short buffer
// return false before the output is touched.
bool cPlayerInfo::decodeItem(const u8* data, u32 size, Item* out) {
  if (!data || !out || size < kItemBytes) return false;
  info_tail::Reader r(data, kItemBytes);
  readItem(r, *out);
  return r.ok();
}

// ---- Progress tables

const cGameInfo::ProgressRow cGameInfo::kProgressTable[kProgressRows] = {
    {601, 0, 0, 0, 1, 1000},  {100, 0, 0, 0, 1, 1100},  {115, 0, 0, 0, 0, 1150},  {116, 0, 0, 0, 0, 1200},
    {114, 0, 0, 0, 0, 1300},  {114, 2, 1, 1, 1, 1360},  {102, 0, 1, 1, 0, 1400},  {117, 0, 1, 1, 0, 1500},
    {103, 0, 1, 1, 0, 1550},  {118, 0, 1, 1, 0, 1660},  {118, 0, 2, 0, 1, 2000},  {104, 0, 2, 0, 0, 2200},
    {113, 0, 2, 0, 0, 2300},  {105, 0, 2, 1, 0, 2400},  {106, 0, 2, 1, 0, 2500},  {615, 0, 2, 1, 0, 2530},
    {119, 0, 3, 2, 1, 3000},  {107, 0, 3, 2, 0, 3200},  {108, 0, 3, 2, 0, 3300},  {109, 0, 4, 3, 1, 3400},
    {111, 0, 4, 3, 0, 3500},  {606, 0, 5, 0, 1, 4000},  {200, 0, 5, 0, 1, 4200},  {202, 0, 5, 0, 0, 4300},
    {201, 0, 6, 1, 1, 4400},  {207, 0, 6, 1, 0, 5000},  {203, 0, 6, 1, 0, 5100},  {209, 0, 6, 1, 0, 5147},
    {204, 0, 7, 2, 1, 5200},  {607, 0, 7, 2, 0, 5300},  {205, 0, 7, 2, 0, 5400},  {313, 0, 8, 0, 1, 6000},
    {300, 0, 8, 0, 0, 6100},  {301, 0, 8, 0, 0, 6200},  {614, 0, 8, 0, 0, 6300},  {302, 0, 9, 1, 1, 7000},
    {303, 0, 9, 1, 0, 7200},  {312, 0, 9, 1, 0, 7300},  {312, 1, 10, 0, 1, 7340}, {305, 0, 10, 0, 0, 7400},
    {304, 0, 10, 0, 0, 7500}, {304, 2, 11, 1, 1, 8000}, {310, 0, 11, 1, 0, 8100}, {316, 0, 11, 1, 0, 8300},
    {307, 0, 11, 1, 0, 8400}, {308, 0, 11, 1, 0, 8500}, {308, 2, 12, 2, 1, 9000}, {314, 0, 12, 2, 0, 9100},
    {315, 0, 12, 2, 0, 9200}, {311, 0, 12, 2, 0, 9400}, {309, 0, 12, 2, 0, 9500}, {609, 0, 12, 2, 0, 9600},
    {500, 0, 13, 0, 1, 10000}, {501, 0, 13, 0, 0, 10300}, {613, 0, 13, 0, 0, 10350}, {503, 0, 14, 1, 1, 10400},
    {504, 0, 14, 1, 0, 10500}, {511, 0, 14, 1, 0, 10600}, {511, 1, 15, 2, 1, 11000}, {512, 0, 15, 2, 0, 11100},
    {505, 0, 15, 2, 0, 11200}, {612, 0, 15, 2, 0, 11350}, {506, 0, 15, 2, 0, 11400}, {610, 0, 15, 2, 0, 11500},
    {508, 0, 15, 2, 0, 11600}, {611, 0, 15, 2, 0, 11640},
};

// Indexed by chapter number. Each row repeats the area, variant and progress number of that
// chapter's first row in the progress table, for example 109, 0 and 3400 for chapter 4, so the two
// tables must be edited together.
const cGameInfo::ChapterStartRow cGameInfo::kChapterStartTable[kChapterRows] = {
    {0, 0, 601, 0, 0, 1000},  {0, 1, 114, 2, 0, 1360},  {1, 0, 118, 0, 0, 2000},  {1, 1, 119, 0, 0, 3000},
    {1, 2, 109, 0, 0, 3400},  {2, 0, 606, 0, 0, 4000},  {2, 1, 201, 0, 0, 4400},  {2, 2, 204, 0, 0, 5200},
    {3, 0, 313, 0, 0, 6000},  {3, 1, 302, 0, 0, 7000},  {4, 0, 312, 1, 0, 7340},  {4, 1, 304, 2, 0, 8000},
    {4, 2, 308, 2, 0, 9000},  {5, 0, 500, 0, 0, 10000}, {5, 1, 503, 0, 0, 10400}, {5, 2, 511, 1, 0, 11000},
};

// A chapter outside the table gives the row of chapter 0, so the returned reference is always
// valid.
const cGameInfo::ChapterStartRow& cGameInfo::chapterStartRow(s32 chapter) {
  return kChapterStartTable[chapter >= 0 && chapter < s32(kChapterRows) ? chapter : 0];
}

// ---- cGameInfo

cGameInfo::cGameInfo() { reset(); }

// Also serves as the constructor's body. It rebuilds the fields and player blocks but does not
// write the saved tail; that takes a call to commit.
void cGameInfo::reset() {
  mProgress = Progress();
  mProgress.mDifficulty = 1;
  mSessionPoints = 0;
  for (PlayerStats& s : mStats) s = PlayerStats();
  mStage.clear();
  mPlayer.reset();
  // Sets each slot's header and life along with the player row's items. The two table calls below
  // then replace the items with a loadout and leave the header, so they must come second.
  setPlayerItems(0, 0, 0);
  setPlayerItems(1, 1, 0);
  setPlayerItemsFromTable(cPlayerInfo::kLive, 0, 0);
  setPlayerItemsFromTable(cPlayerInfo::kLive, 1, 1);
  mPlayer.commit();
}

// Writes the save image. The players come from the checkpoint block, so live changes that have not
// been committed to it are not saved.
void cGameInfo::commit() {
  info_tail::Writer w(mTail, kTailBytes);
  writeProgress(w, mProgress);
  for (const PlayerStats& s : mStats) {
    for (u32 v : s.mCount) w.u32v(v);
    w.f32v(s.mTime);
    w.u8v(s.mValid);
    w.zeros(3);
  }
  w.s32v(mSessionPoints);
  w.zeros(4);
  writeBlock(w, mPlayer.block(cPlayerInfo::kCheckpoint));
  u8 stage[cStageInfo::kDataBytes];
  mStage.writeData(stage);
  w.bytes(stage, sizeof(stage));
}

// Reads the whole tail into temporaries, checks them, and only then changes the record. On false
// the record is as it was before the call.
bool cGameInfo::restore() {
  info_tail::Reader r(mTail, kTailBytes);
  Progress progress;
  readProgress(r, progress);
  PlayerStats stats[cPlayerInfo::kSlotNum];
  for (PlayerStats& s : stats) {
    for (u32& v : s.mCount) v = r.u32v();
    s.mTime = r.f32v();
    s.mValid = r.u8v();
    r.skip(3);
  }
  const s32 sessionPoints = r.s32v();
  r.skip(4);
  // Kept on the heap rather than the stack while it waits to be checked.
  auto block = std::make_unique<cPlayerInfo::PlayerBlock>();
  readBlock(r, *block);
  if (const char* bad = findBadValue(progress, *block)) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "cGameInfo::restore: saved %s is out of range", bad);
    return false;
  }
  mProgress = progress;
  // Clamped by the in-game area when it takes them.
  mSessionPoints = sessionPoints;
  std::copy(std::begin(stats), std::end(stats), std::begin(mStats));
  mStage.clear();  // the saved flags are not read back
  cPlayerInfo::PlayerBlock& checkpoint = mPlayer.block(cPlayerInfo::kCheckpoint);
  checkpoint = *block;
  // An entry marked as in hand is emptied, so it does not come back after a load.
  for (auto& list : checkpoint.mItem)
    for (cPlayerInfo::Item& e : list)
      if (e.mSlotNo == cPlayerInfo::kSlotInHand) e = cPlayerInfo::Item();
  // Runs after the entries above are emptied, so the live block starts from the cleaned
  // checkpoint.
  mPlayer.revert();
  // Variant, start flag and progress number are taken from the table, not from the save. The loop
  // has no break, so the last matching row decides: area 114 in chapter 0 has two rows and yields
  // variant 2 and progress 1360.
  for (const ProgressRow& row : kProgressTable)
    if (row.mArea == mProgress.mStage && row.mChapter == mProgress.mChapter) {
      mProgress.mVariant = row.mVariant;
      mProgress.mChapterStart = row.mStart;
      mProgress.mProgress = row.mProgress;
    }
  // Unless the save is marked as a continue, both players get fresh life and cleared weapon words.
  // The second revert is needed because resetLife edits the checkpoint after the first one.
  if (mProgress.mContinue != 1) {
    mPlayer.resetLife(0, false);
    mPlayer.resetLife(1, false);
    mPlayer.revert();
  }
  return true;
}

// Copies the fields and all player blocks. The other record keeps its own saved tail.
void cGameInfo::copyTo(cGameInfo& other) const {
  other.mProgress = mProgress;
  other.mSessionPoints = mSessionPoints;
  std::copy(std::begin(mStats), std::end(mStats), std::begin(other.mStats));
  mStage.copyTo(other.mStage);
  for (u32 b = 0; b < cPlayerInfo::kBlockNum; ++b) other.mPlayer.mBlock[b] = mPlayer.mBlock[b];
}

void cGameInfo::packForNetwork(NetworkRecord& out) const {
  const Progress& p = mProgress;
  // The position in this list is the word's number in the record. findBadNetValue,
  // isSameLobbyBlock and unpackFromNetwork use those numbers, for example 2 for difficulty and 8
  // for progress.
  const s32 words[kProgressWords] = {p.mContinue, p.mMainPlayer, p.mDifficulty, p.mStageEntry, p.mChapter,
                                     p.mChapterStart, p.mStage, p.mVariant, p.mProgress, p.mPlayerWord};
  std::copy(std::begin(words), std::end(words), out.mProgress);
  mStage.writeData(out.mStage);
  // A negative main player turns into a large unsigned number, fails the test and falls back to
  // slot 0, so the index below is in range.
  const u32 main = u32(p.mMainPlayer) < cPlayerInfo::kSlotNum ? u32(p.mMainPlayer) : 0;
  out.mTime = mStats[main].mTime;
  out.mValid = mStats[main].mValid;
}

// The 5 stands for the four bytes of time and the one valid byte that end the block.
static_assert(cGameInfo::kProgressWords * 4 + cStageInfo::kDataBytes + 5 <= cGameInfo::kNetBlockBytes);

// The caller provides kNetBlockBytes of room. Words are written low byte first whatever the
// machine's own order, so 1000 goes out as E8 03 00 00, and bytes past the record are zero.
void cGameInfo::copyNetBlock(u8* out) const {
  NetworkRecord record;
  packForNetwork(record);
  std::memset(out, 0, kNetBlockBytes);
  u8* at = out;
  for (const s32 word : record.mProgress) {
    const u32 v = u32(word);
    at[0] = u8(v), at[1] = u8(v >> 8), at[2] = u8(v >> 16), at[3] = u8(v >> 24);
    at += 4;
  }
  std::memcpy(at, record.mStage, sizeof record.mStage);
  at += sizeof record.mStage;
  u32 time = 0;
  // Copies the float's bits into an integer so that it can be sent byte by byte like the other
  // words.
  std::memcpy(&time, &record.mTime, 4);
  at[0] = u8(time), at[1] = u8(time >> 8), at[2] = u8(time >> 16), at[3] = u8(time >> 24);
  at[4] = record.mValid;
}

namespace {

// The block's bytes as the record copyNetBlock wrote them from.
cGameInfo::NetworkRecord readGameInfoNetBlock(const u8* block) {
  cGameInfo::NetworkRecord record;
  const u8* at = block;
  const auto word = [](const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; };
  for (s32& w : record.mProgress) {
    w = s32(word(at));
    at += 4;
  }
  std::memcpy(record.mStage, at, sizeof record.mStage);
  at += sizeof record.mStage;
  const u32 time = word(at);
  std::memcpy(&record.mTime, &time, 4);
  // Any nonzero byte becomes 1, so the flag holds 0 or 1 whatever the peer sent.
  record.mValid = at[4] ? 1 : 0;
  return record;
}

}  // namespace

// The words a peer's record would change, checked; the receiver's own main
// player stays when only the parameters are taken. Progress 0 is a profile
// whose story has not begun.
const char* cGameInfo::findBadNetValue(const NetworkRecord& in, bool paramsOnly) {
  // A NaN would get past the cap in addPlayerTime, since comparing with it is always false. The
  // time is checked even when only the parameters are taken.
  if (!std::isfinite(in.mTime)) return "time (not finite)";
  const s32 difficulty = in.mProgress[2], chapter = in.mProgress[4], progress = in.mProgress[8];
  if (difficulty < 0 || difficulty > 3) return "difficulty";
  if (chapter < 0 || chapter > 15) return "chapter";
  if (progress != 0 && !isStoryProgress(u32(progress))) return "progress";
  if (!paramsOnly && in.mProgress[1] != 0 && in.mProgress[1] != 1) return "main player";
  return nullptr;
}

// Checks a block without applying it. Mode 0 means the whole record and mode 1 just the
// parameters; the answer names the first bad value, or is null if the block can be applied.
const char* cGameInfo::findBadNetBlock(const u8* block, s32 mode) {
  if (!block) return "missing";
  if (mode != 0 && mode != 1) return "mode";
  return findBadNetValue(readGameInfoNetBlock(block), mode == 1);
}

bool cGameInfo::applyNetBlock(const u8* block, s32 mode) {
  // unpackFromNetwork checks every word before it takes one.
  if (!block || (mode != 0 && mode != 1)) return false;
  return unpackFromNetwork(readGameInfoNetBlock(block), mode == 1);
}

// Compares words 2 to 6 of the block with this record, from difficulty to stage. Variant, progress
// and the stage flags may differ. A block whose valid flag is 0 never matches.
bool cGameInfo::isSameLobbyBlock(const u8* block) const {
  if (!block) return false;
  const NetworkRecord record = readGameInfoNetBlock(block);
  const Progress& p = mProgress;
  const s32 lobby[5] = {p.mDifficulty, p.mStageEntry, p.mChapter, p.mChapterStart, p.mStage};
  return record.mValid && std::equal(lobby, lobby + 5, record.mProgress + 2);
}

// A peer's record is checked like a saved one, every word it would change
// before anything changes: values used as indices must lie in range.
bool cGameInfo::unpackFromNetwork(const NetworkRecord& in, bool paramsOnly) {
  if (const char* bad = findBadNetValue(in, paramsOnly)) {
    ZeMessageSink::report(ZeMessageSink::kOutputWarning, "cGameInfo::unpackFromNetwork: %s out of range", bad);
    return false;
  }
  Progress& p = mProgress;
  s32* words[kProgressWords] = {&p.mContinue, &p.mMainPlayer, &p.mDifficulty, &p.mStageEntry, &p.mChapter,
                                &p.mChapterStart, &p.mStage, &p.mVariant, &p.mProgress, &p.mPlayerWord};
  // With paramsOnly, words 2 to 8 are taken, which leaves the continue word, the main player and
  // the player word as they are. Otherwise words 0 to 9 are taken.
  const u32 first = paramsOnly ? 2 : 0, last = paramsOnly ? 8 : 9;
  for (u32 i = first; i <= last; ++i) *words[i] = in.mProgress[i];
  if (!paramsOnly)
    for (PlayerStats& s : mStats) {
      // The record carries one time and one flag, so both slots get the same pair. The counters
      // are not sent and stay unchanged.
      s.mTime = in.mTime;
      s.mValid = in.mValid;
    }
  // The stage flags are replaced in both modes.
  mStage.readData(in.mStage);
  return true;
}

u32 cGameInfo::addStat(u32 slot, u32 counter, u32 n) {
  if (slot >= cPlayerInfo::kSlotNum) return 0;
  u32& c = mStats[slot].mCount[counter];
  // Added in 64 bits so the sum cannot wrap before the cap applies: 10 plus 0xFFFFFFFF in 32 bits
  // would come out as 9.
  c = u32(std::min<u64>(u64(c) + n, kStatCap));
  return c;
}

void cGameInfo::addPlayerTime(u32 slot, f32 seconds) {
  if (slot >= cPlayerInfo::kSlotNum) return;
  mStats[slot].mTime = std::min(mStats[slot].mTime + seconds, kTimeCap);
}

void cGameInfo::clearPlayerStats(u32 slot) {
  if (slot >= cPlayerInfo::kSlotNum) return;
  mStats[slot] = PlayerStats();
  // Statistics count as valid only when they are cleared at the start of a chapter.
  if (mProgress.mChapterStart) mStats[slot].mValid = 1;
}

void cGameInfo::clearAllPlayerStats() {
  for (u32 slot = 0; slot < cPlayerInfo::kSlotNum; ++slot) clearPlayerStats(slot);
}

void cGameInfo::swapPlayerStats() { std::swap(mStats[0], mStats[1]); }

// Takes the chapter of the last row whose number has been reached. Progress 3450 passes the row at
// 3400 and stops at 3500, giving chapter 4. Stopping early relies on the rows being sorted, and
// progress below 1000 gives chapter 0.
s32 cGameInfo::chapterFromProgress() const {
  s32 chapter = 0;
  for (const ProgressRow& row : kProgressTable) {
    if (mProgress.mProgress < row.mProgress) break;
    chapter = row.mChapter;
  }
  return chapter;
}

void cGameInfo::nextChapter() {
  // Past the last chapter the story starts over at its first progress
  // number. Ruling: the chapter word stays 15 rather than becoming 16, so it
  // always names a row of the chapter tables (15 -> 15 is tested).
  if (mProgress.mChapter + 1 >= s32(kChapterRows)) {
    mProgress.mProgress = 1000;
    return;
  }
  setChapter(mProgress.mChapter + 1);
  mProgress.mChapterStart = 1;
}

// Moves to the chapter's first row: chapter 10 gives area 312, variant 1 and progress 7340. A
// number outside the table changes nothing.
void cGameInfo::setChapter(s32 chapter) {
  if (chapter < 0 || chapter >= s32(kChapterRows)) return;
  for (const ProgressRow& row : kProgressTable)
    if (row.mChapter == chapter) {
      mProgress.mStage = row.mArea;
      mProgress.mVariant = row.mVariant;
      mProgress.mChapterStart = row.mStart;
      mProgress.mProgress = row.mProgress;
      break;
    }
  mProgress.mChapter = chapter;
}

// Areas below 100 and from 400 to 499 are outside the story table, so they get a fixed progress
// number and keep the chapter. For the rest the first row with the area wins: 118 gives chapter 1
// and progress 1660, although chapter 2 lists it too. The variant is not changed.
void cGameInfo::setStage(s32 area) {
  mProgress.mStage = area;
  if (area < 100) {
    mProgress.mProgress = 0;
  } else if (area >= 400 && area <= 499) {
    mProgress.mProgress = 20000;
  } else {
    for (const ProgressRow& row : kProgressTable)
      if (row.mArea == area) {
        mProgress.mChapter = row.mChapter;
        mProgress.mChapterStart = row.mStart;
        mProgress.mProgress = row.mProgress;
        break;
      }
  }
}

// Needs both numbers to match, which settles areas listed under two chapters: chapter 2 with area
// 118 gives progress 2000. An unknown pair leaves the record unchanged.
void cGameInfo::setChapterStage(s32 chapter, s32 area) {
  for (const ProgressRow& row : kProgressTable)
    if (row.mChapter == chapter && row.mArea == area) {
      mProgress.mChapter = chapter;
      mProgress.mStage = area;
      mProgress.mChapterStart = row.mStart;
      mProgress.mProgress = row.mProgress;
      return;
    }
}

bool cGameInfo::setPlayerItems(u32 slot, u32 id, u32 variant) {
  if (slot >= cPlayerInfo::kSlotNum) return false;
  cPlayerInfo::PlayerBlock& b = mPlayer.block(cPlayerInfo::kLive);
  cPlayerInfo::Header& h = b.mHeader[slot];
  h = cPlayerInfo::Header();
  const auto* row = sParameter::findPlayerInfo(id, variant);
  // By now the live header has been reset, so an unknown player leaves the slot marked as not
  // present, with its old items still in place.
  if (!row) return false;
  h.mPresent = 1;
  h.mKind = 1;
  h.mId = s32(id);
  h.mVariant = s32(variant);
  h.mLife = row->mLife;
  h.mLifeMax = row->mLifeMax;
  h.mDamageLevel = -1;
  // A negative count becomes 0 and a large one is cut to the inventory size; entries past it are
  // emptied below.
  const u32 count = row->mpItemWork ? std::min<u32>(u32(std::max(row->mNumItemWork, 0)), cPlayerInfo::kItemNum) : 0;
  for (u32 i = 0; i < cPlayerInfo::kItemNum; ++i)
    if (i < count)
      fillItem(b.mItem[slot][i], row->mpItemWork[i], row->mpItemWork[i].SlotNo);
    else
      b.mItem[slot][i] = cPlayerInfo::Item();
  b.mItemCount[slot] = s32(count);
  std::fill(std::begin(b.mWeapon[slot]), std::end(b.mWeapon[slot]), u64(0));
  std::fill(std::begin(b.mList[slot]), std::end(b.mList[slot]), 0);
  return true;
}

// Replaces the items and item count of one slot in the chosen block and leaves the header, weapon
// words and list alone. A bad slot or block, or a missing loadout, changes nothing.
void cGameInfo::setPlayerItemsFromTable(cPlayerInfo::Block block, u32 slot, u32 table) {
  const sParameter::LOADOUT* loadout = sParameter::findLoadout(table);
  if (slot >= cPlayerInfo::kSlotNum || block >= cPlayerInfo::kBlockNum || !loadout || !loadout->mpItemList) return;
  const cGameSys* game = sInfoMan::env().mpGameSys;
  // Remapping applies outside story mode, for a slot whose keyboard flag is set, and only if the
  // loadout has a remap list. Without a game system the plain slot numbers are used.
  const bool remap = game && game->mPlayMode != cGameSys::kModeStory && game->mKeyboardFlag[slot] != 0 &&
                     loadout->mpRemap;
  cPlayerInfo::PlayerBlock& b = mPlayer.block(block);
  const u32 count = std::min<u32>(u32(std::max(loadout->mCount, 0)), cPlayerInfo::kItemNum);
  for (u32 i = 0; i < cPlayerInfo::kItemNum; ++i) {
    if (i >= count) {
      b.mItem[slot][i] = cPlayerInfo::Item();
      continue;
    }
    const sParameter::ITEM_WORK& w = loadout->mpItemList[i];
    // The remap list names the slot that each entry takes.
    const s32 slotNo = remap && i < sParameter::kItemWorkNum && w.SlotNo >= 0 && w.SlotNo <= 8
                           ? loadout->mpRemap[i]
                           : w.SlotNo;
    // The entry stays at array position i and only its slot number is remapped. Entry 3 with slot
    // 2 and a remap value of 5 is stored at index 3 with slot number 5, while an entry for slot 9
    // keeps 9.
    fillItem(b.mItem[slot][i], w, slotNo);
  }
  b.mItemCount[slot] = s32(count);
}
