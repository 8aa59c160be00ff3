// The ranking service on the online service: writes the game's results into
// leaderboard views through a short-lived statistics session (or the
// session already held), reads ranges of ranks, given users or the user's
// friends back into the score list, lists the mapped boards and moves the
// attachment kept beside a user's row. Answers come as events through the
// callback; a failure's event carries code -1 and its error record.
#pragma once

#include <memory>
#include <vector>

#include "network/services/NetworkRanking.h"
#include "platform/online/Online.h"
#include "platform/online/Sessions.h"

class NetworkStorageLive;

class NetworkRankingLive : public NetworkRanking {
public:
  static constexpr u32 kUpdateMax = 5;
  static constexpr u32 kReadMax = 100;
  static constexpr u32 kColumnsWritten = 6;  // besides rating and kinds
  static constexpr f32 kStatsSpacing = 1.0f;
  // Error codes of the records.
  static constexpr u32 kErrorFailed = 0x80000000u;
  static constexpr u32 kErrorMemory = 0x80000001u;
  static constexpr u32 kErrorUnmapped = 0x80000003u;
  static constexpr u32 kErrorNotOnline = 0x80050001u;
  static constexpr u32 kErrorNetwork = 0x80050031u;
  static constexpr u32 kErrorDropped = 0x80090001u;
  static constexpr u32 kErrorCount = 0x80090002u;
  static constexpr u32 kErrorWrite = 0x80090012u;
  enum Event : u32 {
    kEventStart = 1,
    kEventEnd = 2,
    kEventNetwork = 3,
    kEventUpdate = 4,
    kEventRecord = 5,
    kEventUpdateEnd = 6,
    kEventBoards = 7,
    kEventScores = 8,
    kEventAttachment = 9,
  };

  NetworkRankingLive();
  ~NetworkRankingLive() override;
  // The co-op network system's ranking factory.
  static NetworkRanking* make(void* user);

  void init(Callback callback, void* user) override;
  void reset() override;
  void release() override;
  void move() override;
  void startRequest() override;
  void endRequest() override;
  bool getSelfUniqueId(NetworkUniqueId* out) override;
  void getSelfDisplayNameSingle(char* buffer, u32 size) { copyName(buffer, size, 19); }
  void getSelfDisplayNameMulti(char* buffer, u32 size) { copyName(buffer, size, 51); }
  void updateRequest(const NetworkRankingUpdater* records, u32 count) override;
  void boardListRequest(u32 maxCount) override;
  // Counts above 100 become 100.
  void readByRange(u32 board, u32 start, u32 count) override;
  void readByUserIds(u32 board, const NetworkUniqueId* ids, u32 count) override;
  void readByFriends(u32 board, u32 maxFriends) override;
  void readAttachment(u32 board, const NetworkUniqueId& id, NetworkRankingAttachment* out, u32 size) override;

  bool isActive() const { return mbActive != 0; }
  const NetworkRankingScoreList& getScoreList() const { return *mpScores; }
  const NetworkRankingBoardList& getBoardList() const { return *mpBoards; }
  u32 getUpdateResult(u32 i) const { return i < kUpdateMax ? mResults[i] : 0; }

  // A record's values as the view properties it writes: c + 2 properties
  // (rating, kinds, then the columns by kind), or the skill view's two.
  // False for an unmapped board or a record with more columns than the
  // board or the view can take.
  static bool convertUpdaterToViewProperties(const NetworkRankingBoard& board, const NetworkRankingUpdater& record,
                                             online::StatsView* out, bool log = false);
  // The rows of a read into the score list; the view's total rows, which
  // the board keeps. Counts from the service are never trusted.
  static u32 convertStatsResultsToScoreList(const NetworkRankingBoard& board, const online::StatsRead& read,
                                            NetworkRankingScoreList* out, bool log = false);
  // The columns a read of the board asks for.
  static void buildQuery(const NetworkRankingBoard& board, online::StatsQuery* query);

private:
  template <s32 (NetworkRankingLive::*F)(NetworkRequest&)>
  static s32 thunkLive(void* owner, NetworkRequest& r) {
    return (static_cast<NetworkRankingLive*>(owner)->*F)(r);
  }
  s32 moveStart(NetworkRequest& r);
  s32 moveEnd(NetworkRequest& r);
  s32 moveUpdateRanking(NetworkRequest& r);
  s32 moveBoardList(NetworkRequest& r);
  s32 moveGetRankingScoreListByRange(NetworkRequest& r);
  s32 moveGetRankingScoreListByUniqueId(NetworkRequest& r);
  s32 moveGetRankingScoreListByFriendList(NetworkRequest& r);
  s32 moveAttachment(NetworkRequest& r);
  // Shared by the three reads once the board is known to be mapped.
  s32 stepStatsRead(NetworkRequest& r, u32 board, bool byRank, u32 start, u32 count);
  s32 failRead(NetworkRequest& r);
  bool beginRead(NetworkRequest& r, u32 board, u32 start, const char* where);
  s32 failUpdate(NetworkRequest& r);
  s32 endScores(NetworkRequest& r, u32 board, bool empty);
  bool spacingPassed() const;
  void markStatsCall();
  void copyName(char* buffer, u32 size, u32 max) const;
  u64 ownXuid() const;
  void dropStatsSession();

  u8 mbActive = 0, mbCheck = 0, mbPending = 0;
  u32 mPendingRecord[3] = {};
  f32 mLastStats = 0.0f;
  u8 mbStatsCalled = 0;
  // The update.
  NetworkRankingUpdater mRecords[kUpdateMax];
  u32 mRecordCount = 0;
  u32 mResults[kUpdateMax] = {};
  online::StatsView mViews[kUpdateMax];
  u64 mViewUser[kUpdateMax] = {};
  u32 mViewCount = 0, mViewNext = 0;
  u64 mStatsSession = 0;
  u8 mbShared = 0, mbOwnSession = 0, mbSetCurrent = 0;
  online::Completion mSessionBlock;
  online::SessionInfo mSessionInfo;
  online::StatsTransfer mWriteTransfer;
  std::unique_ptr<NetworkStorageLive> mpStorage;
  // The reads.
  std::unique_ptr<online::StatsRead> mpRead;
  online::StatsTransfer mReadTransfer;
  std::vector<u64> mReadIds;
  std::vector<online::FriendRecord> mFriends;
  std::unique_ptr<NetworkRankingScoreList> mpScores;
  std::unique_ptr<NetworkRankingBoardList> mpBoards;
  NetworkRankingAttachment* mpAttachmentOut = nullptr;
  NetworkUniqueId mAttachmentId;
};
