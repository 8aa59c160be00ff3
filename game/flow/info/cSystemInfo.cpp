// System information record: settings, statistics, records, stock and the
// saved tail.
#include "game/flow/info/cSystemInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/ZeError.h"
#include "game/flow/info/cGameInfoTail.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/param/sParameter.h"

// Keeps one user's settings, statistics and records in a live part, mLive, and a saved byte tail,
// mTail. Gameplay changes touch only the live part; commit encodes it into the tail, and isChanged
// encodes it again and compares the bytes. Encoding and decoding share one field walk, visitLive,
// so a field's place in that walk is its place in the save. loadFixUp goes the other way and
// expects the caller to have filled the tail through getTail first. The play settings live outside
// mLive and are compared through their own copy, mSavedPlay.
ZE_DTI_DEFINE(cSystemInfo, ZeObject, 0, 0)

const s32 cSystemInfo::kDefaultKeys[kKeyNum] = {53, 49, 31, 34, 4,  0,  33, 0,  0,  0,  0,  47, 97, 10,
                                                96, 36, 52, 0,  48, 99, 100, 43, 35, 22, 23, 24, 25, 26,
                                                27, 28, 29, 30, 0,  0,  16, 18, 15, 17, 54, 50};

namespace {

// Equals 99999 hours, 59 minutes and 59 seconds.
constexpr u32 kPlaySecondsCap = 359999999;
// Profile settings that set option defaults.
constexpr u32 kProfileInvertY = 0x10040002;
constexpr u32 kProfileSensitivity = 0x10040018;
constexpr u32 kProfileVibration = 0x10040003;

// The order of the calls below is the save layout: moving, adding or removing one shifts every
// later field, and the total must stay equal to kTailBytes. The sizes add up to it: 488 bytes
// before the weapons, then 1280, 660, 768, 6400, 4800, 648 and 216, in all 15260. LiveT is const
// when writing and plain when reading, so one walk serves both. mChapterTime is not visited, so
// changing it alone does not make isChanged true.
template <class Visit, class LiveT>
void visitLive(Visit& v, LiveT& l) {
  for (auto& x : l.mSaveTime) v.s(x);
  for (auto* x : {&l.mVibrationOff, &l.mInvertY, &l.mSensitivity, &l.mControlScheme, &l.mWord20, &l.mWordA,
                  &l.mWordB, &l.mLanguage, &l.mWord100[0], &l.mWord100[1], &l.mSlotWord[0], &l.mSlotWord[1],
                  &l.mSlotWord[2], &l.mSlotWord[3], &l.mWord2, &l.mWordC, &l.mWordD, &l.mMouseLevel, &l.mWordE,
                  &l.mWordF, &l.mWord1})
    v.s(*x);
  for (auto& x : l.mKey) v.s(x);
  v.s(l.mHighestProgress);
  v.u(l.mProgressFlags);
  for (auto* x : {&l.mFlagWord[0], &l.mFlagWord[1], &l.mFlagNext, &l.mOptionFlags, &l.mOptionNext}) v.u(*x);
  for (auto& x : l.mSetA) v.u(x);
  for (auto& x : l.mSetB) v.u(x);
  for (auto& x : l.mSetC) v.u(x);
  for (auto& x : l.mSetD) v.u(x);
  for (auto& x : l.mSetE) v.u(x);
  for (auto& x : l.mSetF) v.u(x);
  for (auto& x : l.mSetG) v.u(x);
  for (auto& x : l.mSetH) v.u(x);
  for (auto& x : l.mInitWord) v.s(x);
  v.u(l.mPlaySeconds);
  v.u(l.mPlayMicros);
  for (auto& x : l.mBalance) v.u(x);
  for (auto& x : l.mWork) v.s(x);
  for (auto& x : l.mClearMask) v.u(x);
  for (auto& x : l.mSetI) v.u(x);
  // Counts of the first two averages, their means, then the same of the last two.
  for (u32 pair = 0; pair < 4; pair += 2) {
    v.u(l.mAverageCount[pair]);
    v.u(l.mAverageCount[pair + 1]);
    v.f(l.mAverage[pair]);
    v.f(l.mAverage[pair + 1]);
  }
  v.u(l.mCounter);
  // 40 bytes per weapon: five words, four ring words, the position byte and three bytes of padding
  // that keep the next record on a 4-byte boundary.
  for (auto& w : l.mWeapon) {
    for (auto* x : {&w.mItemId, &w.mKills, &w.mShots, &w.mHits, &w.mSpecialKills}) v.u(*x);
    for (auto& x : w.mRing) v.u(x);
    v.b(w.mRingPos);
    v.pad(3);
  }
  for (auto& e : l.mEnemy) {
    v.b(e.mKind);
    v.b(e.mId);
    v.h(e.mVariant);
    v.u(e.mKills);
    v.u(e.mSecond);
  }
  for (auto& d : l.mChapter)
    for (auto& c : d) {
      v.b(c.mSet);
      v.pad(3);
      v.u(c.mPoints);
      v.u(c.mGrade);
    }
  for (auto& k : l.mVersus)
    for (auto& m : k)
      for (auto& r : m) {
        v.b(r.mUsed);
        v.pad(3);
        v.u(r.mBest);
        v.u(r.mTotal);
        v.u(r.mGames);
        v.b(r.mFirst);
        v.pad(3);
      }
  for (auto& k : l.mSkirm)
    for (auto& m : k)
      for (auto& r : m) {
        v.b(r.mUsed);
        v.pad(3);
        v.u(r.mScore);
        v.u(r.mWord[0]);
        v.u(r.mWord[1]);
        v.b(r.mByte[0]);
        v.b(r.mByte[1]);
        v.pad(2);
      }
  for (auto& s : l.mStock) {
    v.h(s.mId);
    v.h(s.mCount);
    for (auto& x : s.mState) v.b(x);
  }
  for (auto& x : l.mList) v.u(x);
}

// Visitor that encodes: takes values, so it works on a const Live. Padding is written as zeros,
// which keeps equal records byte for byte equal for isChanged.
struct WriteVisit {
  info_tail::Writer w;
  void s(s32 x) { w.s32v(x); }
  void u(u32 x) { w.u32v(x); }
  void f(f32 x) { w.f32v(x); }
  void h(u16 x) { w.u16v(x); }
  void b(u8 x) { w.u8v(x); }
  void pad(u32 n) { w.zeros(n); }
};

// Visitor that decodes: takes references and overwrites each field in the order WriteVisit wrote
// it. Padding is skipped, not checked.
struct ReadVisit {
  info_tail::Reader r;
  void s(s32& x) { x = r.s32v(); }
  void u(u32& x) { x = r.u32v(); }
  void f(f32& x) { x = r.f32v(); }
  void h(u16& x) { x = r.u16v(); }
  void b(u8& x) { x = r.u8v(); }
  void pad(u32 n) { r.skip(n); }
};

// First saved value that cannot be used, or null.
const char* findBadValue(const cSystemInfo::Live& l) {
  if (l.mLanguage < 0 || l.mLanguage >= cSystemInfo::kLanguageNum) return "language";
  if (l.mMouseLevel < 0 || l.mMouseLevel > 9) return "mouse speed level";
  // Both ends are allowed: 0 and 100 pass, -1 and 101 are refused.
  for (s32 key : l.mKey)
    if (key < 0 || key > cSystemInfo::kMaxKeyId) return "key assignment";
  for (const auto& w : l.mWeapon)
    if (w.mRingPos > 99) return "ring position";
  return nullptr;
}

// Adds in 64 bits so that the sum cannot wrap before it is capped: 9999990 + 20 with cap 9999999
// gives 9999999. A value already above the cap is brought down to it.
u32 addCapped(u32 a, u32 b, u32 cap) { return u32(std::min<u64>(u64(a) + b, cap)); }

}  // namespace

// Only the live part gets defaults. The tail stays all zero, so isChanged returns true until the
// first commit or a successful loadFixUp.
cSystemInfo::cSystemInfo() {
  resetSettings(false);
  std::fill(std::begin(mLive.mSlotWord), std::end(mLive.mSlotWord), 0);
  mLive.mWord2 = 2;
  mLive.mWordC = 0;
}

// Leaves mSavedPlay alone, so commitBalanceAndList can rewrite the tail without marking changed
// play settings as saved.
void cSystemInfo::writeTail(const Live& live) {
  WriteVisit v{info_tail::Writer(mTail, kTailBytes)};
  visitLive(v, live);
}

void cSystemInfo::commit() {
  writeTail(mLive);
  mSavedPlay = playSettings();
}

// Snapshot used both by commit and by isChanged. A play setting added to the class must be copied
// here too, or a change to it goes unnoticed.
cSystemInfo::PlaySettings cSystemInfo::playSettings() const {
  PlaySettings p;
  std::copy(std::begin(mPlayerOutfitChoice), std::end(mPlayerOutfitChoice), p.mChoice);
  p.mFourWay = mFourWayChoice;
  p.mSwitch = mWeaponSwitch;
  p.mWeapons = mWeaponUnlockMask;
  std::copy(std::begin(mOutfitUnlock), std::end(mOutfitUnlock), p.mOutfits);
  p.mFourWayUnlock = mFourWayUnlock;
  return p;
}

bool cSystemInfo::isChanged() const {
  if (!(playSettings() == mSavedPlay)) return true;
  auto scratch = std::make_unique<u8[]>(kTailBytes);
  // Encodes into a scratch buffer instead of comparing Live structures, whose padding bytes have
  // no defined value and which also hold mChapterTime.
  WriteVisit v{info_tail::Writer(scratch.get(), kTailBytes)};
  visitLive(v, mLive);
  return std::memcmp(scratch.get(), mTail, kTailBytes) != 0;
}

void cSystemInfo::readTail(const u8* tail, Live& live) {
  ReadVisit v{info_tail::Reader(tail, kTailBytes)};
  visitLive(v, live);
}

// Touches neither the save time nor any progress field, and does not commit. With clearSlots false
// the four slot words keep their values.
void cSystemInfo::resetSettings(bool clearSlots) {
  Live& l = mLive;
  const sInfoMan::Environment& env = sInfoMan::env();
  const s32 oldLanguage = l.mLanguage;
  l.mVibrationOff = l.mInvertY = 0;
  l.mSensitivity = 2;
  l.mControlScheme = env.mRegion != 0 ? 3 : 0;
  l.mWord20 = 20;
  l.mWordA = l.mWordB = 0;
  // While in game the language already in use survives the reset; otherwise it is taken from the
  // environment.
  l.mLanguage = env.mbInGame ? oldLanguage : env.mLanguage;
  l.mWord100[0] = l.mWord100[1] = 100;
  if (clearSlots) std::fill(std::begin(l.mSlotWord), std::end(l.mSlotWord), 0);
  l.mWord2 = 2;
  l.mWordC = l.mWordD = 0;
  l.mMouseLevel = 4;
  l.mWordE = l.mWordF = 0;
  l.mWord1 = 1;
  std::copy(std::begin(kDefaultKeys), std::end(kDefaultKeys), l.mKey);
  sInfoMan* info = sInfoMan::get();
  // Without a signed-in user or a readable profile the defaults set above stand.
  if (info && info->isLiveUserSignedIn() && info->readProfile()) {
    if (info->getProfileValue(kProfileInvertY) == 1) l.mInvertY = 1;
    const s32 sensitivity = info->getProfileValue(kProfileSensitivity);
    // Profile values 1 and 2 become settings 1 and 3; any other value leaves the default 2 in the
    // middle.
    if (sensitivity == 1) l.mSensitivity = 1;
    if (sensitivity == 2) l.mSensitivity = 3;
    // The profile value says whether vibration is on, the field whether it is off, hence the test
    // for 0.
    if (info->getProfileValue(kProfileVibration) == 0) l.mVibrationOff = 1;
  }
  if (clearSlots) {
    l.mWord2 = 2;
    l.mWordC = 0;
  }
}

void cSystemInfo::resetProgress() {
  Live& l = mLive;
  const Live fresh;
  // Everything from the highest-progress word to the end of the list.
  l.mHighestProgress = 0;
  l.mProgressFlags = 0;
  std::fill(std::begin(l.mFlagWord), std::end(l.mFlagWord), 0u);
  l.mFlagNext = l.mOptionFlags = l.mOptionNext = 0;
  // Goes through setWords so that each set is cleared at its own length: 64 bits are two words, 96
  // are three. A set added to the enum needs a case there, otherwise it yields no words and is
  // skipped here.
  for (u32 set = kSetA; set < kSetNum; ++set) {
    u32 bits = 0;
    u32* words = setWords(BitSet(set), &bits);
    std::fill(words, words + bits / 32, 0u);
  }
  std::fill(std::begin(l.mInitWord), std::end(l.mInitWord), 0);
  l.mPlaySeconds = l.mPlayMicros = 0;
  std::fill(std::begin(l.mBalance), std::end(l.mBalance), 0u);
  std::fill(std::begin(l.mWork), std::end(l.mWork), 0);
  std::fill(std::begin(l.mClearMask), std::end(l.mClearMask), 0u);
  std::fill(std::begin(l.mAverageCount), std::end(l.mAverageCount), 0u);
  std::fill(std::begin(l.mAverage), std::end(l.mAverage), 0.0f);
  l.mCounter = 0;
  std::copy(std::begin(fresh.mWeapon), std::end(fresh.mWeapon), l.mWeapon);
  std::copy(std::begin(fresh.mEnemy), std::end(fresh.mEnemy), l.mEnemy);
  for (u32 d = 0; d < 4; ++d) std::copy(std::begin(fresh.mChapter[d]), std::end(fresh.mChapter[d]), l.mChapter[d]);
  for (auto& k : l.mVersus)
    for (auto& m : k)
      for (auto& r : m) r = VersusRecord();
  for (auto& k : l.mSkirm)
    for (auto& m : k)
      for (auto& r : m) r = SkirmRecord();
  std::copy(std::begin(fresh.mStock), std::end(fresh.mStock), l.mStock);
  std::fill(std::begin(l.mList), std::end(l.mList), 0u);

  // The starting items go in after the stock was emptied above, so they land in its first entries.
  // A negative mNum is raised to 0 before the cast, which would otherwise turn it into a large
  // count. Id 258 has a cap of 1 and takes an entry even with count 0; id 772 is stackable, and
  // with count 0 would take none.
  const auto* row258 = sParameter::findItemInfo(258);
  StockItem first;
  first.mId = 258;
  first.mCount = u16(row258 ? std::max(row258->mNum, 0) : 0);
  addToItemStock(first, true);
  const auto* row772 = sParameter::findItemInfo(772);
  StockItem second;
  second.mId = 772;
  second.mCount = u16(row772 ? std::max(row772->mNum, 0) : 1);
  addToItemStock(second, true);
  l.mFlagWord[0] |= 1;
  l.mFlagWord[1] |= 1;
  l.mFlagNext |= 1;
  l.mOptionNext |= 1;
  for (BitSet set : {kSetC, kSetD}) {
    setBit(set, 0);
    setBit(set, 30);
  }
  for (BitSet set : {kSetE, kSetF}) {
    setBit(set, 9);
    setBit(set, 10);
  }
  l.mInitWord[0] = 9;
  l.mInitWord[1] = 9;
  l.mInitWord[2] = 1;
}

// Decodes into a separate Live and checks that first, so a refused save leaves mLive as it was.
// The play settings are not part of Live and keep their current values.
bool cSystemInfo::loadFixUp() {
  auto saved = std::make_unique<Live>();
  readTail(mTail, *saved);
  if (const char* bad = findBadValue(*saved)) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "cSystemInfo::loadFixUp: saved %s is out of range", bad);
    return false;
  }
  // Replaced after the check, so a saved language out of range still refuses the load although its
  // value is not used.
  saved->mLanguage = sInfoMan::env().mLanguage;
  mLive = *saved;
  for (StockEntry& s : mLive.mStock)
    if (s.mId >= 0x400 && s.mId != 0x601 && s.mId != 0x606) s = StockEntry();
  // Only the low 16 bits are tested, and the word is kept or cleared whole: 0x00010412 stays,
  // 0x00010500 becomes 0.
  for (u32& word : mLive.mList)
    if ((word & 0xffff) < 0x400 || (word & 0xffff) > 0x4ff) word = 0;
  // Writes the language and the dropped entries back to the tail, so that a fresh load does not
  // count as changed.
  commit();
  return true;
}

// Takes the first balance and the list back from the tail, discarding their live changes, then
// saves everything else as it now stands. The second balance keeps its live value.
void cSystemInfo::keepBalanceAndList() {
  auto saved = std::make_unique<Live>();
  readTail(mTail, *saved);
  mLive.mBalance[0] = saved->mBalance[0];
  std::copy(std::begin(saved->mList), std::end(saved->mList), mLive.mList);
  commit();
}

// The reverse of keepBalanceAndList: only the first balance and the list reach the tail. Other
// live changes stay unsaved and isChanged still reports them.
void cSystemInfo::commitBalanceAndList() {
  auto tail = std::make_unique<Live>();
  readTail(mTail, *tail);
  tail->mBalance[0] = mLive.mBalance[0];
  std::copy(std::begin(mLive.mList), std::end(mLive.mList), tail->mList);
  writeTail(*tail);
}

void cSystemInfo::stampSaveTime(s32 year, s32 month, s32 day, s32 hour, s32 minute, s32 second) {
  const s32 t[6] = {year, month, day, hour, minute, second};
  std::copy(std::begin(t), std::end(t), mLive.mSaveTime);
}

// For 7 March 2009, 14:05, language 0 gives 2009/03/07 14:05, language 1 gives 03/07/2009 14:05
// and the others 07/03/2009 14:05. Seconds are stored but not shown.
bool cSystemInfo::formatSaveTime(char* buffer, u32 size) const {
  const s32* t = mLive.mSaveTime;
  const s32 language = mLive.mLanguage;
  if (!buffer || language < 0 || language >= kLanguageNum) return false;
  int n;
  if (language == 0)
    n = std::snprintf(buffer, size, "%04d/%02d/%02d %02d:%02d", t[0], t[1], t[2], t[3], t[4]);
  else if (language == 1)
    n = std::snprintf(buffer, size, "%02d/%02d/%04d %02d:%02d", t[1], t[2], t[0], t[3], t[4]);
  else
    n = std::snprintf(buffer, size, "%02d/%02d/%04d %02d:%02d", t[2], t[1], t[0], t[3], t[4]);
  // snprintf returns the length the full text needs without its end mark, so n equal to size
  // already means it was cut. The 16 characters above need 17 bytes.
  return n >= 0 && u32(n) < size;
}

// ---- Bit sets: bit n in word n / 32 under 1 << n % 32.

void cSystemInfo::setBit(BitSet set, u32 n) {
  u32 bits = 0;
  u32* words = setWords(set, &bits);
  if (words && n < bits) words[n / 32] |= 1u << (n % 32);
}

void cSystemInfo::clearBit(BitSet set, u32 n) {
  // Bits of the other sets can be set one by one but not taken back; such a call does nothing.
  if (set != kSetD && set != kSetF && set != kSetH) return;
  u32 bits = 0;
  u32* words = setWords(set, &bits);
  if (words && n < bits) words[n / 32] &= ~(1u << (n % 32));
}

void cSystemInfo::addBalance(u32 n, u32 amount) {
  if (n < 2) mLive.mBalance[n] = addCapped(mLive.mBalance[n], amount, kCounterCap);
}

void cSystemInfo::subBalance(u32 n, u32 amount) {
  // Stops at 0 instead of wrapping; a caller that must refuse an unaffordable amount has to
  // compare first.
  if (n < 2) mLive.mBalance[n] = mLive.mBalance[n] > amount ? mLive.mBalance[n] - amount : 0;
}

// Running mean, so no samples are kept: count 2, mean 10 and a new 40 give (2 * 10 + 40) / 3 = 20
// with count 3. Once the count reaches kCounterCap further samples are ignored. The first two
// means are held to 99.9, and later samples build on that limited value.
void cSystemInfo::addAverage(u32 n, f32 x) {
  if (n >= 4) return;
  u32& count = mLive.mAverageCount[n];
  f32& mean = mLive.mAverage[n];
  if (count > kCounterCap - 1) return;
  mean = (f32(count) * mean + x) / f32(count + 1);
  ++count;
  if (n < 2) mean = std::min(mean, 99.9f);
}

void cSystemInfo::addPlayTime(f32 seconds) {
  // Written as a negated test so that NaN is refused along with zero and negative times.
  if (!(seconds > 0.0f)) return;
  // The fraction is carried between calls, so short frames are not lost: 700000 stored micros plus
  // 1.5 seconds make 2200000, which adds 2 seconds and leaves 200000.
  const u64 micros = u64(mLive.mPlayMicros) + u64(std::llround(f64(seconds) * 1000000.0));
  const u64 whole = u64(mLive.mPlaySeconds) + micros / 1000000;
  mLive.mPlayMicros = u32(micros % 1000000);
  mLive.mPlaySeconds = u32(std::min<u64>(whole, kPlaySecondsCap));
}

// ---- Weapon and enemy records

void cSystemInfo::addKill(u32 slot) {
  if (slot < kWeaponNum) mLive.mWeapon[slot].mKills = addCapped(mLive.mWeapon[slot].mKills, 1, kCounterCap);
}

void cSystemInfo::addSpecialKill(u32 slot) {
  if (slot < kWeaponNum)
    mLive.mWeapon[slot].mSpecialKills = addCapped(mLive.mWeapon[slot].mSpecialKills, 1, kCounterCap);
}

// Moves the head first and then clears its bit, so the shot counts as a miss until addHit marks
// it. The first shot of a fresh record therefore sits at position 1, and after 99 the head returns
// to 0, overwriting the oldest shot.
void cSystemInfo::addShot(u32 slot) {
  if (slot >= kWeaponNum) return;
  WeaponRecord& w = mLive.mWeapon[slot];
  w.mShots = addCapped(w.mShots, 1, kCounterCap);
  w.mRingPos = w.mRingPos >= 99 ? 0 : u8(w.mRingPos + 1);
  w.mRing[w.mRingPos / 32] &= ~(1u << (w.mRingPos % 32));
}

// The caller passes the ring position of the shot that hit, since the head may have moved on by
// then. Hitting twice with one shot raises mHits twice but sets the same bit, so the hit rate
// cannot exceed 100.
void cSystemInfo::addHit(u32 slot, u32 position) {
  if (slot >= kWeaponNum) return;
  WeaponRecord& w = mLive.mWeapon[slot];
  w.mHits = addCapped(w.mHits, 1, kCounterCap);
  // The limit keeps the index inside the four ring words.
  if (position < 128) w.mRing[position / 32] |= 1u << (position % 32);
}

// Percentage over the last 100 shots at most, walking back from the head, rounded down. Three
// shots at positions 1 to 3 with hits at 1 and 3 give 2 * 100 / 3 = 66. It depends on addShot
// having moved the head once per counted shot.
u32 cSystemInfo::getHitRate(u32 slot) const {
  if (slot >= kWeaponNum) return 0;
  const WeaponRecord& w = mLive.mWeapon[slot];
  const u32 n = std::min<u32>(w.mShots, 100);
  if (n == 0) return 0;
  // A head index past the ring (a damaged save) wraps into it.
  u32 pos = w.mRingPos % 100u, count = 0;
  for (u32 i = 0; i < n; ++i) {
    count += w.mRing[pos / 32] >> (pos % 32) & 1;
    pos = pos == 0 ? 99 : pos - 1;
  }
  return count * 100 / n;
}

// Changes only what the slot stands for; its mKills and mSecond carry on.
void cSystemInfo::setEnemy(u32 slot, u8 kind, u8 id, u16 variant) {
  if (slot >= kEnemyNum) return;
  mLive.mEnemy[slot].mKind = kind;
  mLive.mEnemy[slot].mId = id;
  mLive.mEnemy[slot].mVariant = variant;
}

void cSystemInfo::addEnemyKill(u32 slot) {
  if (slot < kEnemyNum) mLive.mEnemy[slot].mKills = addCapped(mLive.mEnemy[slot].mKills, 1, kCounterCap);
}

void cSystemInfo::addEnemySecond(u32 slot, u32 n) {
  if (slot < kEnemyNum) mLive.mEnemy[slot].mSecond = addCapped(mLive.mEnemy[slot].mSecond, n, kCounterCap);
}

// ---- Chapter clear masks and record lookups

bool cSystemInfo::isChapterCleared(s32 chapter, s32 difficulty) const {
  if (chapter < 0 || chapter > 15 || difficulty < 0 || difficulty > 3) return false;
  // One mask per difficulty, one bit per chapter: a mask of 5 means chapters 0 and 2. The range
  // check must come first, as shifting by a negative amount is undefined.
  return mLive.mClearMask[difficulty] >> chapter & 1;
}

bool cSystemInfo::isAllChaptersCleared() const {
  for (s32 c = 0; c < 16; ++c)
    if (getHighestDifficulty(c) < 0) return false;
  return true;
}

// Searches downwards, so a chapter cleared at 1 and 3 gives 3; -1 when it was never cleared or is
// out of range.
s32 cSystemInfo::getHighestDifficulty(s32 chapter) const {
  for (s32 d = 3; d >= 0; --d)
    if (isChapterCleared(chapter, d)) return d;
  return -1;
}

// Highest difficulty at which at least one of the 16 chapters was cleared, or -1; bits above the
// chapters are masked out.
s32 cSystemInfo::maxPlayerValue() const {
  for (s32 d = 3; d >= 0; --d)
    if (mLive.mClearMask[d] & 0xffff) return d;
  return -1;
}

// Takes the difficulty first, unlike isChapterCleared. The pointer leads into mLive, so a later
// reset or load changes what it shows.
const cSystemInfo::ChapterResult* cSystemInfo::getPlayerSmallEntry(s32 difficulty, s32 chapter) const {
  if (difficulty < 0 || difficulty > 3 || chapter < 0 || chapter > 15) return nullptr;
  return &mLive.mChapter[difficulty][chapter];
}

const cSystemInfo::SkirmRecord* cSystemInfo::getTableEntry3D(s32 kind, s32 map, s32 place) const {
  if (kind < 0 || kind > 2 || map < 0 || map > 7 || place < 0 || place > 9) return nullptr;
  return &mLive.mSkirm[kind][map][place];
}

const cSystemInfo::VersusRecord* cSystemInfo::getVersusEntry(s32 kind, s32 map, s32 place) const {
  if (kind < 0 || kind > 3 || map < 0 || map > 7 || place < 0 || place > 9) return nullptr;
  return &mLive.mVersus[kind][map][place];
}

// ---- Item stock

u32 cSystemInfo::stockCap(u32 id) {
  const bool stackable = (id >= 262 && id <= 264) || id == 266 || id == 310 || (id >= 316 && id <= 318) ||
                         (id >= 513 && id <= 1150);
  return stackable ? 999 : 1;
}

// Fills existing stacks of the same id first, then puts the rest into the first free entry. With
// 990 of id 262 in stock, an offer of 20 adds 9 and leaves 11 for a free entry; if there is none,
// the item keeps 11 and the result is still true, so true does not mean everything fitted. With
// apply false nothing is changed and only the answer is given.
bool cSystemInfo::addToItemStock(StockItem& item, bool apply) {
  if (item.mId == 0 || item.mId == 256) return false;
  const u32 cap = stockCap(item.mId);
  u32 left = item.mCount;
  bool placedAny = false;
  // Ids with cap 1 skip the merging, so each such item takes an entry of its own and keeps its
  // count and state.
  if (cap > 1) {
    for (StockEntry& s : mLive.mStock) {
      if (left == 0) break;
      if (s.mId != item.mId || s.mCount >= cap) continue;
      const u32 add = std::min<u32>(cap - s.mCount, left);
      if (apply) s.mCount = u16(s.mCount + add);
      left -= add;
      placedAny = true;
    }
    // Also reached by a stackable item offered with count 0, which returns true without taking an
    // entry.
    if (left == 0) {
      if (apply) item.mCount = 0;
      return true;
    }
  }
  for (StockEntry& s : mLive.mStock)
    if (s.mId == 0) {
      if (apply) {
        s.mId = item.mId;
        s.mCount = u16(left);
        std::copy(std::begin(item.mState), std::end(item.mState), s.mState);
        // Clearing the id tells the caller that the item went into its own entry; after a full
        // merge above only the count becomes 0.
        item.mId = 0;
        item.mCount = 0;
      }
      return true;
    }
  if (apply) item.mCount = u16(left);
  return placedAny;
}

void cSystemInfo::setStockEntry(u32 n, u16 count) {
  if (n >= kStockNum) return;
  // Count 0 resets the whole entry, id and state included, which makes it free again. Any other
  // count is stored as given, without applying stockCap.
  if (count == 0)
    mLive.mStock[n] = StockEntry();
  else
    mLive.mStock[n].mCount = count;
}

void cSystemInfo::setListEntry(u32 n, u32 id) {
  if (n >= kListNum) return;
  if (id == 0) {
    // Copied first because the loop clears mList[n] itself. Writing 0 removes every entry equal to
    // the old word, not just this one, while a nonzero id replaces entry n alone.
    const u32 old = mLive.mList[n];
    for (u32& word : mLive.mList)
      if (old != 0 && word == old) word = 0;
  }
  mLive.mList[n] = id;
}

// An entry is free by its id, not its count: one holding an id with count 0 is still taken.
bool cSystemInfo::hasFreeStockEntry() const {
  for (const StockEntry& s : mLive.mStock)
    if (s.mId == 0) return true;
  return false;
}
