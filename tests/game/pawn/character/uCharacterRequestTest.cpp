// The character's request records: the newest-record index, keeping the
// state for the same point or word, raised states since the last latch,
// lifetimes, and indices outside the four records.
#include <gtest/gtest.h>

#include "game/flow/system/sFps.h"
#include "tests/game/pawn/character/CharacterTestSupport.h"
#include "tests/game/pawn/work/PawnActionTestSupport.h"

namespace {

using chrtest::tCharacter;
// Stands for the newest record instead of naming one, so the calls resolve it first, unlike other
// numbers past the last record.
constexpr u32 kNewest = uCharacter::kNewestRecord;

TEST(CharacterRequests, NewestIndexResolvesToTheHighestInUseOrRecordOne) {
  tCharacter unit;
  // Record 1 is filled but not marked in use, so its y of 2 shows that the fallback was read.
  unit.mRequest[1].mPos = ZeVector3(1, 2, 3);
  EXPECT_EQ(unit.findLastRequest(0), 1);
  EXPECT_EQ(unit.getRequestPos(kNewest).y, 2.0f) << "none in use: record 1";
  unit.setRequest(ZeVector3(5, 0, 0), ZeVector3(0, 0, 1), 40, 0, 0.0f);
  // Records 0 and 2 are in use with a gap at 1. The answer 2 is therefore the highest index, not a
  // count of records.
  unit.setRequest(ZeVector3(7, 0, 0), ZeVector3(0, 0, 1), 42, 2, 0.0f);
  EXPECT_EQ(unit.findLastRequest(0), 2);
  EXPECT_EQ(unit.findLastRequest(3), 1) << "nothing at or above the low index";
  EXPECT_EQ(unit.getRequestWord(kNewest), 42);
  EXPECT_EQ(unit.getRequestPos(kNewest).x, 7.0f);
  EXPECT_TRUE(unit.isRequestUsed(kNewest));
  EXPECT_EQ(unit.getRefWord(kNewest), -1);
}

TEST(CharacterRequests, SamePointKeepsTheStateAnyMoveResetsIt) {
  struct Case {
    f32 mMoveX;
    u8 mState;
  };
  // 2^-23 from 1.0 is the smallest move there is; it already counts.
  const Case cases[] = {{0.0f, 1}, {1.1920929e-7f, 0}, {1.0f, 0}};
  for (const Case& c : cases) {
    tCharacter unit;
    unit.setRequest(ZeVector3(1, 0, 0), ZeVector3(0, 0, 1), 7, 0, 0.0f);
    unit.setRequestState(1, 0);
    // Latching copies the state 1 into mStatePrev, so the second request shows whether both values
    // are kept or both are reset.
    unit.latchRequestStates();
    unit.setRequest(ZeVector3(1.0f + c.mMoveX, 0, 0), ZeVector3(1, 0, 0), 8, 0, 0.0f);
    EXPECT_EQ(unit.mRequest[0].mState, c.mState) << c.mMoveX;
    EXPECT_EQ(unit.mRequest[0].mStatePrev, c.mState) << c.mMoveX;
    // The word and the direction take the new values in every case; the position alone decides
    // about the state.
    EXPECT_EQ(unit.mRequest[0].mWord, 8);
    EXPECT_EQ(unit.mRequest[0].mDir.x, 1.0f);
  }
}

TEST(CharacterRequests, SameWordKeepsAReferenceStateAnotherResetsIt) {
  tCharacter unit;
  unit.setRef(11, 2);
  unit.setRefState(1, 2);
  // The same word again leaves state 1 standing, while the word 12 below counts as a new reference
  // and starts at 0.
  unit.setRef(11, 2);
  EXPECT_EQ(unit.mRef[2].mState, 1);
  unit.setRef(12, 2);
  EXPECT_EQ(unit.mRef[2].mState, 0);
  EXPECT_EQ(unit.getRefWord(2), 12);
  unit.releaseAllRefs();
  EXPECT_FALSE(unit.isRefUsed(2));
  EXPECT_EQ(unit.getRefWord(2), 12) << "a release keeps the word";
  unit.resetRef(2);
  EXPECT_EQ(unit.getRefWord(2), -1);
}

TEST(CharacterRequests, RaisedOnlyForTheNewestRecordSinceTheLastLatch) {
  tCharacter unit;
  unit.setRequest(ZeVector3(), ZeVector3(), 0, 2, 0.0f);
  unit.setRequest(ZeVector3(), ZeVector3(), 0, 3, 0.0f);
  // Record 2 really has state 1 now, but while record 3 is in use the queries answer as if it had
  // none.
  unit.setRequestState(1, 2);
  EXPECT_FALSE(unit.isRequestRaised(2)) << "record 3 is the newest";
  EXPECT_EQ(unit.getRequestState(2), 0);
  // With record 3 gone, record 2 is the newest. Its state was not latched meanwhile, so it now
  // reads as raised.
  unit.releaseRequest(3);
  EXPECT_TRUE(unit.isRequestRaised(2));
  EXPECT_TRUE(unit.isRequestRaised(kNewest));
  EXPECT_EQ(unit.getRequestState(kNewest), 1);
  unit.latchRequestStates();
  EXPECT_FALSE(unit.isRequestRaised(2));

  unit.setRef(5, 0);
  // Record 0 is the one reference in use, so the newest index resolves to it.
  unit.setRefState(1, kNewest);
  EXPECT_TRUE(unit.isRefRaised(0));
  EXPECT_FALSE(unit.isRefRaised(1));
  unit.latchRefStates();
  EXPECT_FALSE(unit.isRefRaised(0));
  // A latch ends the raise but keeps the state: raised means that the state differs from the
  // latched one, not that it is set.
  EXPECT_EQ(unit.getRefState(0), 1);
}

TEST(CharacterRequests, LifetimesExpireInTheFrameTheyReachZeroAndZeroNeverExpires) {
  pawnact::BorrowedSystem<sFps> fps;
  fps->mDeltaSec = 0.5f;
  tCharacter unit;
  // With steps of 0.5, a lifetime of 1.0 reads 0.5 after one step and 0 after two, and that second
  // step also frees the record.
  unit.setRequest(ZeVector3(), ZeVector3(), 0, 0, 1.0f);
  unit.setRequest(ZeVector3(), ZeVector3(), 0, 1, 0.0f);
  unit.stepRequests();
  EXPECT_TRUE(unit.isRequestUsed(0));
  EXPECT_EQ(unit.mRequest[0].mLifetime, 0.5f);
  unit.stepRequests();
  EXPECT_FALSE(unit.isRequestUsed(0));
  EXPECT_EQ(unit.mRequest[0].mLifetime, 0.0f);
  // Ten more steps are five time units. Record 1 was set with lifetime 0, which means no limit, so
  // it stays in use.
  for (int i = 0; i < 10; ++i) unit.stepRequests();
  EXPECT_TRUE(unit.isRequestUsed(1));
  fps->mDeltaSec = 0.0f;
}

TEST(CharacterRequests, IndicesOutsideTheRecordsAreIgnored) {
  tCharacter unit;
  // 4 is the first index past the records.
  for (u32 n : {4u, 6u, 100u}) {
    unit.setRequest(ZeVector3(1, 1, 1), ZeVector3(), 3, n, 1.0f);
    unit.setRef(9, n);
    unit.resetRequest(n);
    unit.resetRef(n);
    unit.setRequestState(1, n);
    unit.setRefState(1, n);
    EXPECT_FALSE(unit.isRequestUsed(n)) << n;
    EXPECT_FALSE(unit.isRefUsed(n)) << n;
  }
  // The real records must be untouched as well. An index folded into range, such as 6 to 2, would
  // show up here.
  for (u32 n = 0; n < uCharacter::kRecordNum; ++n) {
    EXPECT_FALSE(unit.mRequest[n].mbUse) << n;
    EXPECT_EQ(unit.mRequest[n].mState, 0) << n;
    EXPECT_FALSE(unit.mRef[n].mbUse) << n;
    EXPECT_EQ(unit.mRef[n].mState, 0) << n;
  }
}

}  // namespace
