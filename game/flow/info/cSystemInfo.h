// One user's lasting record: options and key assignments, statistics, chapter
// results, versus and score-attack records, collection flags and the item
// stock. Like the game record it keeps a live part and a saved tail of the
// same layout, the tail written and read field by field (little-endian).
#pragma once

#include "core/object/ZeObject.h"

class cSystemInfo : public ZeObject {
  ZE_DTI_DECLARE(cSystemInfo)
public:
  static constexpr u32 kTailBytes = 15260;
  static constexpr u32 kKeyNum = 40, kWeaponNum = 32, kEnemyNum = 55, kStockNum = 54, kListNum = 54;
  static constexpr s32 kMaxKeyId = 100;  // the highest key of the pad's key table a setting may name
  static constexpr u32 kCounterCap = 9999999;
  static constexpr s32 kLanguageNum = 9;
  // Progress flag bit 2: the score-attack mode is open (the last chapter
  // was cleared once).
  static constexpr u32 kProgressScoreAttack = 0x04;

  struct WeaponRecord {
    u32 mItemId = 0, mKills = 0, mShots = 0, mHits = 0, mSpecialKills = 0;
    u32 mRing[4] = {};  // one bit per recent shot, bit n in word n / 32 under 1 << n % 32
    u8 mRingPos = 0;    // 0-99
  };
  struct EnemyRecord {
    u8 mKind = 0, mId = 0;
    u16 mVariant = 0;
    u32 mKills = 0, mSecond = 0;
  };
  struct ChapterResult {
    u8 mSet = 0;
    u32 mPoints = 0;
    u32 mGrade = 0;
  };
  struct VersusRecord {
    u8 mUsed = 0;
    u32 mBest = 0, mTotal = 0, mGames = 0;
    u8 mFirst = 0;
  };
  struct SkirmRecord {
    u8 mUsed = 0;
    u32 mScore = 0;
    u32 mWord[2] = {};
    u8 mByte[2] = {};
  };
  struct StockEntry {
    u16 mId = 0, mCount = 0;
    u8 mState[8] = {};
  };
  // An item offered to the stock.
  struct StockItem {
    u16 mId = 0, mCount = 0;
    u8 mState[8] = {};
  };
  enum BitSet : u32 { kSetA, kSetB, kSetC, kSetD, kSetE, kSetF, kSetG, kSetH, kSetI, kSetNum };

  struct Live {
    s32 mSaveTime[6] = {};
    s32 mVibrationOff = 0, mInvertY = 0, mSensitivity = 2, mControlScheme = 0;
    s32 mWord20 = 20, mWordA = 0, mWordB = 0;
    s32 mLanguage = 0;
    s32 mWord100[2] = {100, 100};
    s32 mSlotWord[4] = {};
    s32 mWord2 = 2, mWordC = 0, mWordD = 0;
    s32 mMouseLevel = 4;
    s32 mWordE = 0, mWordF = 0, mWord1 = 1;
    s32 mKey[kKeyNum] = {};
    s32 mHighestProgress = 0;
    u32 mProgressFlags = 0;
    u32 mFlagWord[2] = {};
    u32 mFlagNext = 0;
    u32 mOptionFlags = 0;
    u32 mOptionNext = 0;
    u32 mSetA[2] = {}, mSetB[2] = {}, mSetC[2] = {}, mSetD[2] = {}, mSetE[3] = {}, mSetF[3] = {}, mSetG[2] = {},
        mSetH[2] = {};
    s32 mInitWord[3] = {};
    u32 mPlaySeconds = 0, mPlayMicros = 0;
    u32 mBalance[2] = {};
    s32 mWork[8] = {};
    u32 mClearMask[4] = {};
    u32 mSetI[2] = {};
    u32 mAverageCount[4] = {};
    f32 mAverage[4] = {};
    u32 mCounter = 0;
    WeaponRecord mWeapon[kWeaponNum];
    EnemyRecord mEnemy[kEnemyNum];
    ChapterResult mChapter[4][16];
    // Best times of each chapter per difficulty, the best three in seconds (0
    // none), shown on the chapter plates. Kept while the program runs: the
    // save image does not carry them yet.
    u32 mChapterTime[4][16][3] = {};
    VersusRecord mVersus[4][8][10];
    SkirmRecord mSkirm[3][8][10];
    StockEntry mStock[kStockNum];
    u32 mList[kListNum] = {};
  };
  static const s32 kDefaultKeys[kKeyNum];

  cSystemInfo();

  // The player's screen-filter choice (1 monochrome, 2 tinted, 3 and 0
  // none), set on a start-up screen. Kept while the program runs: the save
  // image does not carry it yet.
  s32 mScreenFilter = 0;
  // The play settings chosen on the start-up pages: the chosen player and
  // outfit, the four-way choice and the weapon switch (0 or 1). Kept while
  // the program runs: the save image does not carry them yet.
  s32 mPlayerOutfitChoice[2] = {};
  s32 mFourWayChoice = 0;
  s32 mWeaponSwitch = 0;
  // What those pages may offer: bit i of the weapon mask unlocks weapon i of
  // the weapon switch's list; bits 0-3 of a player's outfit word and of the
  // four-way byte unlock those values. The first outfit and the first
  // four-way value are open from the start. Kept with the choices above.
  u32 mWeaponUnlockMask = 0;
  u32 mOutfitUnlock[2] = {1, 1};
  u8 mFourWayUnlock = 1;
  // The score-attack and versus menus' words, saved with the record: the
  // characters opened for score attack and for versus (bit per character
  // 0-9; 0 and 3 are open whatever the word says: the progress reset's 9),
  // the first two of the three words the progress reset seeds; the stages
  // the score attack offers (bit per stage 0-7; stage 0 is always open) and
  // the modes played (bit 1: score attack), the first two of the eight
  // words it clears. A result's first unlock opens a stage, its second a
  // character.
  u32& skirmCharaWord() { return reinterpret_cast<u32&>(mLive.mInitWord[0]); }
  u32& versusCharaWord() { return reinterpret_cast<u32&>(mLive.mInitWord[1]); }
  u32& skirmStageWord() { return reinterpret_cast<u32&>(mLive.mWork[0]); }
  u32& playedModeWord() { return reinterpret_cast<u32&>(mLive.mWork[1]); }
  u32 skirmCharaWord() const { return u32(mLive.mInitWord[0]); }
  u32 versusCharaWord() const { return u32(mLive.mInitWord[1]); }
  u32 skirmStageWord() const { return u32(mLive.mWork[0]); }
  u32 playedModeWord() const { return u32(mLive.mWork[1]); }

  void resetSettings(bool clearSlots);
  void resetProgress();
  // Copies the live part into the tail, the saved copy (the play settings
  // above into theirs).
  void commit();
  // True when the live part or the play settings differ from their saved
  // copy, as a save would write it.
  bool isChanged() const;
  // After a save image was read into the tail: checks every saved value
  // that is later used as an index (refused with false and one diagnostic,
  // the record unchanged), then applies the tail with the current language
  // and drops stock and list entries that may not be carried over.
  bool loadFixUp();
  void keepBalanceAndList();
  void commitBalanceAndList();
  // Date and time come from the caller (the storage system reads the clock).
  void stampSaveTime(s32 year, s32 month, s32 day, s32 hour, s32 minute, s32 second);
  // Writes the save time as the language shows dates; false (nothing
  // written) for a language outside 0-8 or a buffer that is too small.
  bool formatSaveTime(char* buffer, u32 size) const;

  void setBit(BitSet set, u32 n);
  void clearBit(BitSet set, u32 n);  // sets D, F and H only
  bool testBit(BitSet set, u32 n) const;
  // The gamma setting (20: gamma 1.0); the render system follows it.
  s32 getGammaSetting() const { return mLive.mWord20; }
  s32 getSlotWord(s32 n) const { return n == 0 || n == 1 ? mLive.mSlotWord[n] : 0; }
  void setSlotWord(s32 n, s32 v) { if (n == 0 || n == 1) mLive.mSlotWord[n] = v; }
  void setFlagWordBit(s32 n, s32 bit) { if ((n == 0 || n == 1) && bit >= 0 && bit < 32) mLive.mFlagWord[n] |= 1u << bit; }
  void addBalance(u32 n, u32 amount);
  void subBalance(u32 n, u32 amount);
  void addAverage(u32 n, f32 x);
  void addPlayTime(f32 seconds);

  void setWeaponId(u32 slot, u32 id) { if (slot < kWeaponNum) mLive.mWeapon[slot].mItemId = id; }
  void addKill(u32 slot);
  void addSpecialKill(u32 slot);
  void addShot(u32 slot);
  void addHit(u32 slot, u32 position);
  u32 getHitRate(u32 slot) const;
  void setEnemy(u32 slot, u8 kind, u8 id, u16 variant);
  void addEnemyKill(u32 slot);
  void addEnemySecond(u32 slot, u32 n);

  bool isAllChaptersCleared() const;
  bool isChapterCleared(s32 chapter, s32 difficulty) const;
  s32 getHighestDifficulty(s32 chapter) const;
  s32 maxPlayerValue() const;
  const ChapterResult* getPlayerSmallEntry(s32 difficulty, s32 chapter) const;
  const SkirmRecord* getTableEntry3D(s32 kind, s32 map, s32 place) const;
  const VersusRecord* getVersusEntry(s32 kind, s32 map, s32 place) const;

  // Stock caps: 999 for the stackable ids, else 1.
  static u32 stockCap(u32 id);
  bool addToItemStock(StockItem& item, bool apply);
  void setStockEntry(u32 n, u16 count);
  void setListEntry(u32 n, u32 id);
  bool hasFreeStockEntry() const;

  u8* getTail() { return mTail; }
  const u8* getTail() const { return mTail; }

  Live mLive;

private:
  void writeTail(const Live& live);
  static void readTail(const u8* tail, Live& live);
  u32* setWords(BitSet set, u32* bits) const;
  u8 mTail[kTailBytes] = {};
  struct PlaySettings {
    s32 mChoice[2] = {};
    s32 mFourWay = 0, mSwitch = 0;
    u32 mWeapons = 0;
    u32 mOutfits[2] = {1, 1};
    u8 mFourWayUnlock = 1;
    bool operator==(const PlaySettings&) const = default;
  };
  PlaySettings playSettings() const;
  PlaySettings mSavedPlay;
};

inline u32* cSystemInfo::setWords(BitSet set, u32* bits) const {
  // Inline, and a switch rather than a table of the nine sets: the lists and
  // screens test their rows' bits one by one, and a table would be written
  // out at each call.
  Live& l = const_cast<Live&>(mLive);
  *bits = 64;
  switch (set) {
    case kSetA: return l.mSetA;
    case kSetB: return l.mSetB;
    case kSetC: return l.mSetC;
    case kSetD: return l.mSetD;
    case kSetE: *bits = 96; return l.mSetE;
    case kSetF: *bits = 96; return l.mSetF;
    case kSetG: return l.mSetG;
    case kSetH: return l.mSetH;
    case kSetI: return l.mSetI;
    default: *bits = 0; return nullptr;
  }
}

inline bool cSystemInfo::testBit(BitSet set, u32 n) const {
  u32 bits = 0;
  const u32* words = setWords(set, &bits);
  return words && n < bits && (words[n / 32] >> (n % 32) & 1);
}

