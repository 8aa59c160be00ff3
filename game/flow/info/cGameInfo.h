// One user's game progress: the story position, difficulty and main player,
// the per-player results of the running chapter, the stage flags and the two
// player characters with their inventories. Each record keeps a live part and
// a saved tail; the tail is the byte image that the save file carries,
// written and read field by field in little-endian order.
#pragma once

#include "core/object/ZeObject.h"

// Stage flags of a game record: four bit sets and two byte sets. Bit n of a
// set lives in word n / 32 under the mask 0x80000000 >> n % 32.
class cStageInfo : public ZeObject {
  ZE_DTI_DECLARE(cStageInfo)
public:
  static constexpr u32 kGameWords = 8, kPlaceWords = 32, kObjectWords = 8, kThirdWords = 4, kByteSetSize = 8;
  static constexpr u32 kDataBytes = 224;

  virtual void clear();

  // Word of a flag number, or null past the set (256, 256 and 128 bits).
  u32* getGameFlagWord(u32 n) { return n < kGameWords * 32 ? &mGameFlag[n / 32] : nullptr; }
  u32* getObjectFlagWord(u32 n) { return n < kObjectWords * 32 ? &mObjectFlag[n / 32] : nullptr; }
  u32* getThirdFlagWord(u32 n) { return n < kThirdWords * 32 ? &mThirdFlag[n / 32] : nullptr; }
  // Word g + n / 32 from the first placement word. Words 32-38 would reach
  // the object flags in the saved layout; they are refused here, so a
  // placement mark never changes an object flag.
  u32* getPlaceFlagWord(u32 group, u32 n);
  static u32 flagMask(u32 n) { return 0x80000000u >> (n % 32); }

  void insertA(u8 value);
  u32 insertB(u8 value);  // index where the value is or was put; 8 when full
  void removeA(u8 value) { removeFrom(mByteSetA, value); }
  void removeB(u8 value) { removeFrom(mByteSetB, value); }
  bool containsA(u8 value) const { return indexIn(mByteSetA, value) < kByteSetSize; }
  bool containsB(u8 value) const { return indexIn(mByteSetB, value) < kByteSetSize; }
  u8 getA(u32 n) const { return n < kByteSetSize ? mByteSetA[n] : 0; }
  u8 getB(u32 n) const { return n < kByteSetSize ? mByteSetB[n] : 0; }
  // The record lists the number: its low byte is one of the key-item bytes.
  bool hasListedNo(u32 n) const { return containsA(u8(n & 0xffu)); }

  void copyTo(cStageInfo& other) const;
  void writeData(u8 (&out)[kDataBytes]) const;
  void readData(const u8 (&in)[kDataBytes]);

  u32 mGameFlag[kGameWords] = {};
  u32 mPlaceFlag[kPlaceWords] = {};
  u32 mObjectFlag[kObjectWords] = {};
  u32 mThirdFlag[kThirdWords] = {};
  u8 mByteSetA[kByteSetSize] = {};
  u8 mByteSetB[kByteSetSize] = {};

private:
  static void removeFrom(u8 (&set)[kByteSetSize], u8 value);
  static u32 indexIn(const u8 (&set)[kByteSetSize], u8 value);
};

// The two player characters of a record in three copies: live, checkpoint
// and spare.
class cPlayerInfo : public ZeObject {
  ZE_DTI_DECLARE(cPlayerInfo)
public:
  static constexpr u32 kSlotNum = 4, kItemNum = 24, kListNum = 54, kBlockBytes = 5520;
  static constexpr s32 kSlotInHand = 10;
  enum Block : u32 { kLive, kCheckpoint, kSpare, kBlockNum };

  struct Header {
    u8 mPresent = 0;
    s32 mKind = 0;
    s32 mId = 0;
    s32 mVariant = 0;
    s32 mLife = 0;
    s32 mLifeMax = 0;
    s32 mWork[2] = {};
    f32 mPos[3] = {};
    s32 mReserved11 = 0;
    f32 mAngle[3] = {};
    s32 mReserved15 = 0;
    s32 mStateWord[2] = {};  // header words 16 (the money during play) and 17
    s32 mDamageLevel = 0;    // word 18
    s32 mReserved19 = 0;
  };
  struct Item {
    u32 mId = 0;
    s32 mCount = 0;
    s32 mValue[3] = {};
    s32 mSlotNo = 0;
    s32 mEquip = 0;
    u32 mLevelWord = 0;  // top byte: the weapon's level index
    u8 mState[8] = {};
    u32 mStateWord = 0;
  };
  // The save image's inventory entry: 44 bytes, written and read by the
  // same code as the whole block.
  static constexpr u32 kItemBytes = 44;
  static void encodeItem(const Item& e, u8 (&out)[kItemBytes]);
  static bool decodeItem(const u8* data, u32 size, Item* out);
  struct PlayerBlock {
    Header mHeader[kSlotNum];
    Item mItem[kSlotNum][kItemNum];
    s32 mItemCount[kSlotNum] = {};
    u64 mWeapon[kSlotNum][3] = {};
    s32 mList[kSlotNum][kListNum] = {};
  };

  // What a slot's player unit reports for a capture (the player manager
  // fills it from the unit, its item manager and its control unit).
  struct Capture {
    u32 mClassId = 0;  // kind byte, 16-bit id, variant byte
    s32 mLife = 0, mLifeMax = 0;
    f32 mPos[3] = {}, mAngle[3] = {};
    s32 mStateWord[2] = {};
    s32 mDamageLevel = -1;
    struct CapturedItem {
      u32 mId = 0;  // 0 or 0xffff: empty slot
      u32 mAttachedId = 0;  // the attached part of item 268
      s32 mCount = 0;
      s32 mValue[3] = {};   // value 0: the capacity
      s32 mEquip = 0;
      u32 mLevelWord = 0;
      u8 mState[8] = {};
      u32 mStateWord = 0;
    } mItem[10];
    bool mbHasControl = false;
    u64 mWeapon[3] = {};
    s32 mList[kListNum] = {};
  };

  void reset();
  void capturePlayer(u32 slot, const Capture& unit);
  void commit() { mBlock[kCheckpoint] = mBlock[kLive]; }
  void revert() { mBlock[kLive] = mBlock[kCheckpoint]; }
  void copyBlock(Block dst, Block src) { mBlock[dst] = mBlock[src]; }
  // One slot's header, inventory, count, weapon record and list.
  void copyPlayer(Block dst, Block src, u32 slot);
  void resetLife(u32 slot, bool keep);
  void swapStateWords();
  PlayerBlock& block(Block b) { return mBlock[b]; }
  const PlayerBlock& block(Block b) const { return mBlock[b]; }

  PlayerBlock mBlock[kBlockNum];
};

class cGameInfo : public ZeObject {
  ZE_DTI_DECLARE(cGameInfo)
public:
  static constexpr u32 kTailBytes = 5888;
  static constexpr u32 kProgressWords = 10;
  static constexpr u32 kStatCap = 9999999;
  static constexpr f32 kTimeCap = 360000.0f;

  struct Progress {
    s32 mContinue = 0;
    s32 mMainPlayer = 0;
    s32 mDifficulty = 1;
    s32 mStageEntry = 0;  // the start position number in the stage (checkpoints write it)
    s32 mChapter = 0;
    s32 mChapterStart = 0;
    s32 mStage = 0;
    s32 mVariant = 0;
    s32 mProgress = 0;
    s32 mPlayerWord = 0;
  };
  struct PlayerStats {
    u32 mCount[4] = {};
    f32 mTime = 0;
    u8 mValid = 0;
  };
  // The record that the co-op peer is sent: progress, stage flags, and the
  // main player's time and valid byte.
  struct NetworkRecord {
    s32 mProgress[kProgressWords];
    u8 mStage[cStageInfo::kDataBytes];
    f32 mTime;
    u8 mValid;
  };
  struct ProgressRow {
    u16 mArea;
    u8 mVariant, mChapter, mPart, mStart;
    u16 mProgress;
  };
  struct ChapterStartRow {
    s8 mEpisode, mPart;
    s16 mArea;
    s8 mVariant, mZero;
    s16 mProgress;
  };
  static constexpr u32 kProgressRows = 66, kChapterRows = 16;
  static const ProgressRow kProgressTable[kProgressRows];
  static const ChapterStartRow kChapterStartTable[kChapterRows];
  // Row c, or row 0 for a chapter outside 0-15.
  static const ChapterStartRow& chapterStartRow(s32 chapter);

  cGameInfo();

  void reset();
  void commit();
  // Brings the record back from its tail. A tail whose values could not be
  // used (difficulty, chapter, main player, item counts, inventory slots)
  // is refused with false and one diagnostic; the record is then unchanged.
  bool restore();
  // The players' live block taken back from the saved one (the checkpoint
  // block, the one the tail carries).
  void restoreSaved() { mPlayer.revert(); }
  void copyTo(cGameInfo& other) const;
  // The network block: the record above as bytes (ten s32 progress words,
  // the stage record, the f32 time, the valid byte, three zero bytes).
  // Mode 1 applies a received block (progress words 2-8 only), mode 0 this
  // machine's own kept one (all of it). A block with a word out of range
  // or a time that is not finite is refused whole: nothing changes.
  static constexpr u32 kNetBlockBytes = 272;
  void copyNetBlock(u8* out) const;
  bool applyNetBlock(const u8* block, s32 mode);
  // What applyNetBlock would refuse the block for, or nullptr.
  static const char* findBadNetBlock(const u8* block, s32 mode);
  // Progress numbers of the story table, its first to its last.
  static constexpr u32 kProgressFirst = 1000, kProgressLast = 11640;
  static bool isStoryProgress(u32 n) { return n >= kProgressFirst && n <= kProgressLast; }
  // Whether a block is of this user's lobby: its valid byte set and its
  // five lobby words (difficulty, stage entry, chapter, chapter start,
  // stage) this user's own.
  bool isSameLobbyBlock(const u8* block) const;
  void packForNetwork(NetworkRecord& out) const;
  bool unpackFromNetwork(const NetworkRecord& in, bool paramsOnly);

  void addStatA(u32 slot, u32 n) { addStat(slot, 0, n); }
  u32 addStatB(u32 slot, u32 n) { return addStat(slot, 1, n); }
  void addStatC(u32 slot, u32 n) { addStat(slot, 2, n); }
  void addStatD(u32 slot, u32 n) { addStat(slot, 3, n); }
  void addPlayerTime(u32 slot, f32 seconds);
  void clearPlayerStats(u32 slot);
  void clearAllPlayerStats();
  void swapPlayerStats();

  s32 chapterFromProgress() const;
  void nextChapter();
  void setChapter(s32 chapter);
  void setStage(s32 area);
  void setChapterStage(s32 chapter, s32 area);

  // Header and default items of a character; false when the player table
  // has no row for it.
  bool setPlayerItems(u32 slot, u32 id, u32 variant);
  void setPlayerItemsFromTable(cPlayerInfo::Block block, u32 slot, u32 table);

  const u8* getTail() const { return mTail; }
  u8* getTail() { return mTail; }

  cStageInfo mStage;
  cPlayerInfo mPlayer;
  Progress mProgress;
  // The in-game area's session rank points, kept apart from the progress
  // words: the stage-entry word holds the start position. The saved tail
  // holds them in the first of its two spare words.
  s32 mSessionPoints = 0;
  PlayerStats mStats[cPlayerInfo::kSlotNum];

private:
  static const char* findBadNetValue(const NetworkRecord& in, bool paramsOnly);
  u32 addStat(u32 slot, u32 counter, u32 n);
  u8 mTail[kTailBytes] = {};
};
