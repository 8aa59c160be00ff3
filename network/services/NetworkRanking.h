// The ranking service's base as the game's ranking task uses it: the board
// table (which view and columns a board number stands for), the records
// the game writes, the score list it reads back, and the requests, whose
// answers come through the service's callback. The online service's own
// variant fills in the requests; this base answers none of them.
#pragma once

#include "core/ZeTypes.h"
#include "network/core/NetworkBuffer.h"
#include "network/core/sNetwork.h"
#include "network/session/NetworkRequest.h"

// One column of a record or score row: a kind (0 none, 1 8-bit, 2 16-bit,
// 3 32-bit, 4 64-bit integer, 5 32-bit float, 6 64-bit float, 7 time) and
// its 8-byte value, little-endian.
struct NetworkRankingColumn {
  enum Kind : u8 { kNone = 0, kInt8 = 1, kInt16 = 2, kInt32 = 3, kInt64 = 4, kFloat = 5, kDouble = 6, kTime = 7 };
  u8 mKind = kNone;
  u8 mValue[8] = {};
  void set(u8 kind, u64 value);
  u64 get() const;
};

// One board to write, made by the caller.
struct NetworkRankingUpdater {
  static constexpr u32 kColumnMax = 16;
  u32 mBoard = 0;
  u32 mUnread = 0;
  NetworkUniqueId mId;
  s64 mRating = 0;
  u32 mColumnCount = 0;
  NetworkRankingColumn mColumn[kColumnMax];
  u32 mAttachmentBytes = 0;
  const void* mpAttachment = nullptr;
  void clear();
};

struct NetworkRankingScore {
  NetworkUniqueId mId;
  char mName[20] = {};
  char mLongName[52] = {};
  u32 mRank = 0;
  s64 mRating = 0;
  u32 mColumnCount = 0;
  NetworkRankingColumn mColumn[NetworkRankingUpdater::kColumnMax];
};

struct NetworkRankingScoreList {
  static constexpr u32 kEntryMax = 100;
  u32 mStart = 0, mCount = 0, mTotal = 0;
  NetworkRankingScore mEntries[kEntryMax];
  void reset();
};

struct NetworkRankingBoard {
  static constexpr u32 kIdMax = 10;
  static constexpr u16 kRatingColumn = 0xFFFE;
  u8 mbMapped = 0, mbSkill = 0;
  u32 mTitle = 0, mTotal = 0, mView = 0;
  u8 mRatingPos = 0, mKindsPos = 0;
  u32 mIdCount = 0;
  u16 mColumn[kIdMax] = {};
  u32 mIds[kIdMax] = {};
};

// The board list of event 7.
struct NetworkRankingBoardList {
  struct Entry {
    u32 mBoard = 0, mBoardAgain = 0, mTotal = 0;
    char mName[128] = {};
    u32 mBoardLast = 0;
  };
  u32 mCount = 0;
  Entry mEntries[256];
};

// The caller's record of an attachment read: the bytes read land in the
// buffer, their count in mBytes.
struct NetworkRankingAttachment {
  u32 mBytes = 0;
  void* mpBuffer = nullptr;
};

class NetworkRanking : public NetworkService {
public:
  static constexpr u32 kRequestMax = 7;
  enum Slot : u32 { kSlotStart = 0, kSlotEnd = 1, kSlotUpdate = 2, kSlotBoards = 3, kSlotRead = 4, kSlotAttachment = 5 };
  static constexpr u32 kBoardMax = 256;
  static constexpr u32 kSkillView = 0xFFFF0000u;
  using Callback = void (*)(u32 event, u32 code, u32 count, const void* data, void* user);

  NetworkRanking() = default;
  ~NetworkRanking() override { deleteRequests(); }
  NetworkRanking(const NetworkRanking&) = delete;
  NetworkRanking& operator=(const NetworkRanking&) = delete;

  virtual void init(Callback callback, void* user);
  virtual void reset() { deleteRequests(); }
  virtual void release() { deleteRequests(); }
  void final() override { release(); }
  // Steps each slot's request once; a finished one is taken away.
  void move() override;
  // The requests; each answers through the callback.
  virtual void startRequest() {}
  virtual void endRequest() {}
  virtual bool getSelfUniqueId(NetworkUniqueId* out) { return false; }
  virtual void updateRequest(const NetworkRankingUpdater* records, u32 count) {}
  virtual void readByRange(u32 board, u32 start, u32 count) {}
  virtual void readByUserIds(u32 board, const NetworkUniqueId* ids, u32 count) {}
  virtual void readByFriends(u32 board, u32 maxFriends) {}
  virtual void cancelUpdate() { cancel(kSlotUpdate); }
  virtual void cancelRead() { cancel(kSlotRead); }
  virtual void boardListRequest(u32 maxCount) {}
  virtual void readAttachment(u32 board, const NetworkUniqueId& id, NetworkRankingAttachment* out, u32 size) {}
  const NetworkRequest* getRequest(u32 slot) const { return slot < kRequestMax ? mpRequests[slot] : nullptr; }
  // Only user 0 can be chosen.
  bool setCurrentUserIndex(s32 index);
  s32 getCurrentUserIndex() const { return mCurrentUser; }

  // A board's view and columns. Refused for a board of 256 or more, more
  // than 10 ids, or a rating or kinds position past the ids.
  bool mapBoard(u32 board, u32 view, u8 ratingPos, u8 kindsPos, u32 n, const u32* ids);
  // The skill board: relative score and team.
  void mapBoardTrueSkill(u32 board, u32 view);
  const NetworkRankingBoard* getBoard(u32 board) const { return board < kBoardMax ? &mBoards[board] : nullptr; }
  u32 getMappedCount() const { return mMappedCount; }

protected:
  void raise(u32 event, u32 code, u32 count, const void* data) {
    if (mpCallback) mpCallback(event, code, count, data, mpUser);
  }
  // A request in the slot unless one is there already (then nothing).
  bool start(u32 slot, NetworkRequest::Step step, u32 count = 0, const u32* args = nullptr);
  void deleteRequest(u32 slot);
  void deleteRequests() {
    for (u32 i = 0; i < kRequestMax; ++i) deleteRequest(i);
  }
  void cancel(u32 slot) {
    if (slot < kRequestMax && mpRequests[slot]) mpRequests[slot]->mbCancel = 1;
  }
  NetworkRequest* mpRequests[kRequestMax] = {};
  Callback mpCallback = nullptr;
  void* mpUser = nullptr;
  s32 mCurrentUser = 0;
  NetworkRankingBoard mBoards[kBoardMax];
  u32 mMappedCount = 0;
};
