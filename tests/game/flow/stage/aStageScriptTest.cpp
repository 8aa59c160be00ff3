// The stage scripts' shared routines: stage trigger arguments (aligned,
// zeroed, the base record, freed to their heap), stage checks that stay or
// run once and retire, the kick switch's one-frame test, the byte set's
// remover, the item rows, the checked position write and the notice time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/memory/ZeAllocator.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/stage/aStageScript.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/uOmKickSwitch.h"
#include "platform/os/Clock.h"

namespace {

// Checks the shared stage routines against small tables of inputs and expected results. The tests
// that need live managers use this fixture, which builds the main object under a hand-driven clock
// and makes 100 the current stage; the kick switch, item row and position tests run without it.
// The trigger tests take one path: allocate an argument, initialise it for the stage, register it
// with a check and a run, then step the scenario manager frame by frame. TearDown cleans up the
// scenario manager so that no trigger reaches the next test.
struct StageRoutinesWorld : ::testing::Test {
  void SetUp() override { sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 100; }
  void TearDown() override { sScenario::get()->cleanup(); }
  // Declaration order matters: mScopedClock takes mClock by reference and must be built after it,
  // and mMain is built last, with the clock already in place.
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sNoxMain mMain;
};

// A stage's own words after the argument's base part.
struct CheckWords {
  u32 mCalls;
  u32 mRuns;
  // Counts from 1, because countingCheck raises mCalls before it compares. The zeroed default of 0
  // therefore never matches, and the check goes on forever.
  s32 mAnswerAt;  // the call on which the check answers 2
};

// An argument without room for CheckWords answers "continue" and counts nothing.
s32 countingCheck(cScenarioArg* arg) {
  CheckWords* words = arg->getStageWordsAs<CheckWords>();
  if (!words) return cScenarioArg::kTaskContinue;
  ++words->mCalls;
  return s32(words->mCalls) == words->mAnswerAt ? cScenarioArg::kTaskFinished : cScenarioArg::kTaskContinue;
}
s32 countingRun(cScenarioArg* arg) {
  if (CheckWords* words = arg->getStageWordsAs<CheckWords>()) ++words->mRuns;
  return 0;
}

using StageScript = StageRoutinesWorld;

TEST_F(StageScript, AStageArgumentIsAlignedZeroedAnswersTheBaseRecordAndGoesBackToItsHeap) {
  ZeAllocator* heap = ZeAllocator::getSlot(ZeAllocator::kSlotResource);
  const u32 usedBefore = heap->getUsedSize();
  // The size covers only the stage's own words, without the base part: here 12 + 20 = 32 bytes.
  void* memory = cScenarioArg::operatorNew(sizeof(CheckWords) + 20);
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % 16, 0u);
  EXPECT_GT(heap->getUsedSize(), usedBefore);
  const u8* bytes = static_cast<const u8*>(memory);
  bool zero = true;
  // This has to be read before initForStage, whose constructor writes into the same block.
  for (size_t i = 0; i < sizeof(cScenarioArg) + sizeof(CheckWords); ++i) zero = zero && bytes[i] == 0;
  EXPECT_TRUE(zero) << "the whole block is zero before the constructor";

  cScenarioArg* arg = cScenarioArg::initForStage(memory);
  ASSERT_EQ(static_cast<void*>(arg), memory);
  EXPECT_EQ(arg->getDTI(), &cScenarioArg::DTI);
  EXPECT_EQ(arg->getOwner(), nullptr);
  EXPECT_EQ(arg->mStep, 0u);
  CheckWords* words = arg->getStageWordsAs<CheckWords>();
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(words) % 16, 0u);
  EXPECT_EQ(words->mCalls, 0u);
  EXPECT_EQ(words->mAnswerAt, 0);
  struct Larger {
    // 12 + 64 = 76 bytes, well over the 32 asked for above.
    u8 mBytes[sizeof(CheckWords) + 64];
  };
  EXPECT_EQ(arg->getStageWordsAs<Larger>(), nullptr) << "words past the block are refused";
  delete arg;
  EXPECT_EQ(heap->getUsedSize(), usedBefore);

  // Null passes straight through, so the result of a failed operatorNew can be handed on untested.
  // The size on the next line would wrap in 32 bits once the base part is added, and must give
  // null, not a tiny block.
  EXPECT_EQ(cScenarioArg::initForStage(nullptr), nullptr);
  EXPECT_EQ(cScenarioArg::operatorNew(0xFFFFFFFFu), nullptr);
  cScenarioArg plain;
  EXPECT_EQ(plain.getStageWordsAs<CheckWords>(), nullptr) << "a plain argument has no stage words";
}

TEST_F(StageScript, ACheckStaysOnZeroAndOnTwoRunsItsRunOnceAndRetires) {
  struct Case {
    s32 mAnswerAt;
    u32 mFrames;
    u32 mCalls, mRuns;
  };
  // With {3, 6, 3, 1} the third call answers 2 and the run follows once; frames 4 to 6 no longer
  // call the check. With {0, 5, 5, 0} it is called on all five frames and never runs.
  const Case cases[] = {{0, 5, 5, 0}, {3, 6, 3, 1}, {1, 4, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mAnswerAt);
    cScenarioArg* arg = cScenarioArg::initForStage(cScenarioArg::operatorNew(sizeof(CheckWords)));
    ASSERT_NE(arg, nullptr);
    CheckWords* words = arg->getStageWordsAs<CheckWords>();
    words->mAnswerAt = c.mAnswerAt;
    cScenario* trigger = aStageScript::registerCheck(&countingCheck, &countingRun, arg);
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(sScenario::get()->getRowTrigger(aStageScript::kCheckRow, 0), trigger);
    EXPECT_EQ(trigger->getParam()->mDetectAttr & aStageScript::kCheckFlags, aStageScript::kCheckFlags);
    EXPECT_EQ(trigger->getShape(), nullptr);
    for (u32 f = 0; f < c.mFrames; ++f) sScenario::get()->move();
    // The counts live inside the argument, so they are read before cleanup().
    EXPECT_EQ(words->mCalls, c.mCalls);
    EXPECT_EQ(words->mRuns, c.mRuns);
    // Empties the row, so that the next case's trigger is again found at index 0.
    sScenario::get()->cleanup();
  }
  EXPECT_EQ(aStageScript::registerCheck(nullptr, nullptr, nullptr), nullptr);
}

TEST(StageKickSwitch, JustKickedIsTheFirstStepThatSeesTheKickedState) {
  struct Case {
    std::vector<u8> mStates;  // the kicked state at each object step, oldest first
    bool mJust;
  };
  const Case cases[] = {
      {{0, 1}, true},     // this step saw the kick begin
      {{1, 1}, false},    // kicked a step before already
      {{1}, true},        // from the start
      {{0, 0}, false},
      {{1, 0}, false},    // returned
      {{0, 1, 1}, false},
  };
  for (const Case& c : cases) {
    // A new switch for each case, so no history carries over; {1} shows that a fresh switch counts
    // as not kicked before.
    uOmKickSwitch kickSwitch;
    for (u8 state : c.mStates) {
      kickSwitch.mKickState = state;
      kickSwitch.stepKickState();
    }
    EXPECT_EQ(uOmKickSwitch::isJustKicked(&kickSwitch), c.mJust);
  }
  EXPECT_FALSE(uOmKickSwitch::isJustKicked(nullptr));
}

TEST_F(StageScript, RemovingASetValueClearsOnlyItsFirstByteAndComparesAsAByte) {
  cStageInfo& set = sInfoMan::get()->getLiveGameInfo().mStage;
  // Removal goes by value and 0 reads as an empty slot. The set is emptied first because a 10
  // already there could outlast the single removal below.
  for (u32 n = 0; n < cStageInfo::kByteSetSize; ++n)
    if (const u8 v = set.getA(n)) set.removeA(v);
  for (u8 v : {u8(10), u8(23)}) set.insertA(v);
  // 1290 is 0x050A; a full-width comparison would match nothing and leave 10 in the set.
  sInfoMan::get()->removeSetValue(1290);  // 1290 as a byte is 10
  EXPECT_FALSE(set.containsA(10));
  EXPECT_TRUE(set.containsA(23));
  sInfoMan::get()->removeSetValue(77);  // no match: nothing changes
  EXPECT_TRUE(set.containsA(23));
}

// The high byte of an id picks the table and the low byte the row: 0x0800 is table 8, row 0, and
// 0x00FF is table 0, row 255.
TEST(StageItemRows, TheNoItemIdHasNoRowAndIdZeroIsTheFirstRowOfTheFirstTable) {
  EXPECT_EQ(sParameter::findItemInfo(0xFFFF), nullptr);
  EXPECT_NE(sParameter::findItemInfo(0x0000), nullptr);
  EXPECT_EQ(sParameter::findItemInfo(0x0800), nullptr) << "table 8 is past the last";
  EXPECT_EQ(sParameter::findItemInfo(0x00FF), nullptr) << "a row past its table";
}

TEST(StagePositions, APositionIsWrittenOnlyInsidePlusMinusOneETightAndNeverNaN) {
  const f32 nan = std::numeric_limits<f32>::quiet_NaN(), inf = std::numeric_limits<f32>::infinity();
  struct Case {
    ZeVector3 mPos;
    bool mWritten;
  };
  // The limit itself is accepted. Every comparison with NaN is false, so the check must accept
  // what lies inside; rejecting what lies outside would let NaN through.
  const Case cases[] = {{{1e8f, -1e8f, 0}, true},   {{2e8f, 0, 0}, false}, {{0, -1.5e8f, 0}, false},
                        {{0, 0, nan}, false},       {{inf, 0, 0}, false},  {{-6003, 76, -3246}, true}};
  for (const Case& c : cases) {
    // The 7s show whether anything was written: for {0, 0, nan}, x must still be 7, so a bad z has
    // to stop the write before x is touched.
    ZeVector3 out(7, 7, 7);
    EXPECT_EQ(aStageScript::writePosChecked(&out, c.mPos), c.mWritten);
    EXPECT_EQ(out.x, c.mWritten ? c.mPos.x : 7.0f);
  }
  EXPECT_FALSE(aStageScript::writePosChecked(nullptr, ZeVector3(0, 0, 0)));
  // Only a time above zero is kept; zero, negative and NaN all fall back to ten seconds.
  EXPECT_EQ(aStageScript::noticeSeconds(0.0f), 10.0f);
  EXPECT_EQ(aStageScript::noticeSeconds(-3.0f), 10.0f);
  EXPECT_EQ(aStageScript::noticeSeconds(nan), 10.0f);
  EXPECT_EQ(aStageScript::noticeSeconds(2.5f), 2.5f);
}

}  // namespace
