// The benchmark overlay and result screen: the progress and its parts, the
// grade bands, the graph's vertices and boundary lines, the long-text break,
// the overlay's hide key and the result's routine through to its done and
// timed-out ends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/screen/uIdBenchEd00.h"
#include "game/interface/screen/uIdBenchmark00.h"
#include "game/view/benchmark/sNoxBenchmark.h"
#include "input/sKeyboard.h"
#include "tests/game/interface/screen/ScreenTestWorld.h"

namespace {

// The plain TEST cases call the screens' static figure helpers directly and need no world. The
// TEST_F cases run on a fixture that owns the benchmark data: the screens are handed no pointer to
// it, yet read it and write back to it, so a test fills in the data and the stage first, then
// calls init and steps the screen with move. The expected frame counts assume 30 moves a second.
constexpr u32 kBenchTestEscape = 0x1B;

class BenchmarkScreens : public screenTest::ScreenWorld {
protected:
  void SetUp() override {
    ScreenWorld::SetUp();
    game().mBenchmarkKind = 0;
    // The overlay shows in this state and not in kStateFinish, so the overlay test depends on it.
    mBenchmark.mBenchmarkState = sBenchmark::kStateMeasure;
    // The keyboard is shared between tests; a space trigger left over from one would toggle the
    // overlay on the next one's first move.
    std::memset(sKeyboard::get()->mTrg, 0, sizeof(sKeyboard::get()->mTrg));
  }
  void TearDown() override {
    std::memset(sKeyboard::get()->mTrg, 0, sizeof(sKeyboard::get()->mTrg));
    mpPad->mInputKind = sNoxPad::kInputPad;
    mpPad->setKeyPressed(s32(kBenchTestEscape), false);
    ScreenWorld::TearDown();
  }
  cGameSys& game() { return *sInfoMan::env().mpGameSys; }
  // Record 0 of a kind of the full run.
  void setPart(u32 kind, u32 frames, f32 elapsed, f32 average) {
    mBenchmark.mHistory[0][kind][0] = sNoxBenchmark::Record{frames, elapsed, average};
  }
  // Moves the result screen until its routine leaves `rno`; the frames it took.
  s32 framesIn(uIdBenchEd00& screen, u8 rno) {
    // The count includes the move that leaves the routine, and is 0 if the screen is already
    // elsewhere. The 2,000 cap turns a stuck routine into a failed expectation instead of an
    // endless loop.
    s32 n = 0;
    while (screen.mRno == rno && n < 2000) {
      input(0);
      screen.move();
      ++n;
    }
    return n;
  }

  sNoxBenchmark mBenchmark;
};

TEST(BenchmarkFigures, ProgressStartsFromThePartsDoneAndStopsAt100) {
  struct Case {
    s32 stage;
    s32 done;
    s32 frames;
  };
  // The sums grow by 2,400, 3,600 and 3,600 frames, which leaves 3,600 for the last part of the
  // 13,200. Stages 803 and 100 lie outside 800-802 and count no part as done.
  for (const Case& c : {Case{800, 1, 2400}, Case{801, 2, 6000}, Case{802, 3, 9600}, Case{803, 0, 0},
                        Case{100, 0, 0}}) {
    EXPECT_EQ(uIdBenchmark00::partsDoneOfStage(c.stage), c.done) << c.stage;
    EXPECT_EQ(uIdBenchmark00::framesOfParts(0, c.done), c.frames) << c.stage;
  }
  EXPECT_EQ(uIdBenchmark00::totalFrames(0), 13200);
  EXPECT_EQ(uIdBenchmark00::totalFrames(1), 2700);
  // The 50 extra frames in the divisor keep the figure below 100 at the last frame: 13,200 x 100 /
  // 13,250 is about 99.6.
  EXPECT_NEAR(uIdBenchmark00::progressPercent(6000.0f, 0), 45.283f, 1e-3f) << "6,000 x 100 / 13,250";
  EXPECT_NEAR(uIdBenchmark00::progressPercent(1375.0f, 1), 50.0f, 1e-3f) << "the quick run's 2,700 + 50";
  EXPECT_FLOAT_EQ(uIdBenchmark00::progressPercent(20000.0f, 0), 100.0f) << "past the end shows 100";
}

TEST(BenchmarkFigures, GradeBandsAndTheModeLine) {
  struct Case {
    f32 average;
    s32 grade;
  };
  // Each band includes its lower edge, so the values come in pairs on either side of 90, 60 and
  // 30.
  for (const Case& c : {Case{120.0f, 0}, Case{90.0f, 0}, Case{89.9f, 1}, Case{60.0f, 1}, Case{59.9f, 2},
                        Case{30.0f, 2}, Case{29.9f, 3}, Case{0.0f, 3}})
    EXPECT_EQ(uIdBenchEd00::gradeOf(c.average), c.grade) << c.average;
  char mode[64];
  uIdBenchTexts::formatMode(mode, sizeof mode, "1280x720", 3);
  EXPECT_STREQ(mode, "1280x720x64bit (ARGB16F)");
  uIdBenchTexts::formatMode(mode, sizeof mode, "800x600", 0);
  EXPECT_STREQ(mode, "800x600x32bit (ARGB8)");
  uIdBenchTexts::formatMode(mode, sizeof mode, nullptr, 9);
  EXPECT_STREQ(mode, "x32bit ()") << "an unknown format names none";
  char small[8];
  uIdBenchTexts::formatMode(small, sizeof small, "1920x1080", 4);
  EXPECT_EQ(std::strlen(small), 7u) << "bounded by the buffer";
}

TEST(BenchmarkFigures, GraphVerticesAndBoundaryLines) {
  const f32 samples[3] = {60.0f, 150.0f, -5.0f};
  uIdBenchEd00::Vertex graph[3];
  ASSERT_EQ(uIdBenchEd00::buildGraph(samples, 3, 2.0f, graph), 3);
  const f32 xs[3] = {629.0f, 880.5f, 1132.0f};
  // y = 356 - fps x 160 / 120, so 60 gives 356 - 80 = 276. x = 629 + 503 x index / range, so index
  // 1 of range 2 gives 629 + 251.5 = 880.5.
  const f32 ys[3] = {276.0f, 196.0f, 356.0f};  // 60, clamped 120, clamped 0
  for (s32 i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(graph[i].mX, xs[i]) << i;
    EXPECT_FLOAT_EQ(graph[i].mY, ys[i]) << i;
    EXPECT_EQ(graph[i].mColour, 0xFF84AB28u);
  }
  EXPECT_EQ(uIdBenchEd00::buildGraph(samples, 1, 2.0f, graph), 0) << "one sample draws no graph";
  // A timed run has a fixed range whatever its sample count: 220 and 45 equal 13,200 and 2,700
  // frames divided by 60. An untimed run uses the count itself.
  EXPECT_FLOAT_EQ(uIdBenchEd00::graphRange(true, 0, 12), 220.0f);
  EXPECT_FLOAT_EQ(uIdBenchEd00::graphRange(true, 1, 12), 45.0f);
  EXPECT_FLOAT_EQ(uIdBenchEd00::graphRange(false, 1, 12), 12.0f);

  uIdBenchEd00::Mark marks[uIdBenchEd00::kMarkMax];
  // The 0 is the end mark, so the 7 behind it is not read.
  const s16 ended[4] = {40, 100, 0, 7};
  ASSERT_EQ(uIdBenchEd00::buildMarks(ended, 4, 200.0f, marks), 2) << "read up to the end mark";
  EXPECT_FLOAT_EQ(marks[0].mLine[0].mX, 629.0f + 503.0f * 40.0f / 200.0f);
  EXPECT_FLOAT_EQ(marks[0].mLine[0].mY, 189.0f);
  EXPECT_FLOAT_EQ(marks[0].mLine[1].mY, 357.0f);
  EXPECT_EQ(marks[1].mFrame, 100);
  EXPECT_EQ(marks[1].mLine[1].mColour, 0x80646464u);
  // With no 0 among the twelve, the limit on entries has to stop the read.
  const s16 full[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  EXPECT_EQ(uIdBenchEd00::buildMarks(full, 12, 200.0f, marks), 8) << "at most 8 entries";
}

TEST(BenchmarkFigures, LongTextsBreakAtTheLastBlankWithin29) {
  struct Case {
    std::string text;
    s32 cut;
  };
  // Up to 29 characters need no break and give -1. In the processor name the blanks are at 8, 17,
  // 25, 29 and beyond; 25 is the last one inside the first 29 characters (0-28). With no blank
  // there, the cut falls at 29 itself.
  const Case cases[] = {
      {"Short device name", -1},
      {std::string(29, 'a'), -1},
      {std::string(30, 'a'), 29},
      {"Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", 25},
      {std::string(29, 'a') + " tail", 29},
  };
  for (const Case& c : cases) EXPECT_EQ(uIdBenchEd00::breakPoint(c.text.c_str()), c.cut) << c.text;
}

TEST_F(BenchmarkScreens, OverlayTakesTheRunsProgressAndSpaceHidesIt) {
  // This has to precede init, which turns the stage into parts done and a starting frame: 801
  // gives 2 parts and 6,000 frames.
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 801;
  uIdBenchmark00 overlay;
  overlay.init();
  EXPECT_EQ(overlay.mPartsDone, 2);
  EXPECT_FLOAT_EQ(overlay.mProgress, 6000.0f);
  EXPECT_TRUE(overlay.isShowing());
  sKeyboard::get()->mTrg[uIdBenchmark00::kKeySpace / 32] = 1u << (uIdBenchmark00::kKeySpace % 32);
  overlay.move();
  EXPECT_EQ(mBenchmark.mOverlayHidden, 1);
  EXPECT_FLOAT_EQ(overlay.mProgress, 6001.0f) << "one frame step";
  // Nothing refreshes the trigger words between the two moves, so the same bit counts as a second
  // press.
  overlay.move();
  EXPECT_EQ(mBenchmark.mOverlayHidden, 0) << "space shows it again";
  mBenchmark.mEnded = 1;
  EXPECT_FALSE(overlay.isShowing()) << "an ended run shows nothing";
  // Cleared so that the finish state alone has to hide the overlay.
  mBenchmark.mEnded = 0;
  mBenchmark.mBenchmarkState = sBenchmark::kStateFinish;
  EXPECT_FALSE(overlay.isShowing());
}

TEST_F(BenchmarkScreens, ResultTakesTheAveragesAndTheGraphFromTheRun) {
  // Four parts of equal length at the 60-frame base: the whole run
  // averages 60 (grade 1).
  mMain.mFps = 60.0f;
  // 12,000 frames over 12,000 elapsed is a ratio of 1, or 60 at the base; the mean of the four
  // averages is 60 as well.
  setPart(0, 3000, 3000.0f, 50.0f);
  setPart(1, 3000, 3000.0f, 55.0f);
  setPart(2, 3000, 3000.0f, 65.0f);
  setPart(3, 3000, 3000.0f, 70.0f);
  mBenchmark.mSampleCount = 10;
  for (u32 i = 0; i < 10; ++i) mBenchmark.mFpsSample[i] = 30.0f + 5.0f * f32(i);
  mBenchmark.mSegmentStart[0] = 4;
  mBenchmark.mSegmentStart[1] = 0;
  uIdBenchEd00 result;
  result.init();
  EXPECT_FLOAT_EQ(result.mAverage, 60.0f);
  EXPECT_EQ(result.mGrade, 1);
  EXPECT_FLOAT_EQ(result.mPartFps[0], 50.0f);
  EXPECT_FLOAT_EQ(result.mPartFps[3], 70.0f);
  EXPECT_EQ(result.mSampleNum, 10);
  // The range is the count, 10, not the last index, so the final vertex stops at about 1081.7,
  // short of the right edge at 1132.
  EXPECT_FLOAT_EQ(result.mGraph[9].mX, 629.0f + 503.0f * 9.0f / 10.0f) << "an untimed run spans its samples";
  ASSERT_EQ(result.mMarkNum, 1);

  // The segment start of 4 is still set, so the missing boundary line comes from the sample count
  // alone.
  mBenchmark.mSampleCount = 1;
  uIdBenchEd00 single;
  single.init();
  EXPECT_EQ(single.mSampleNum, 0) << "fewer than 2 samples: no graph";
  EXPECT_EQ(single.mMarkNum, 0) << "and no boundary lines";
}

TEST_F(BenchmarkScreens, ResultFadesInRevealsTheGraphAndEndsOnCancelOrAfter30Seconds) {
  mBenchmark.mSampleCount = 30;
  for (u32 i = 0; i < 30; ++i) mBenchmark.mFpsSample[i] = 60.0f;
  for (const bool pressed : {true, false}) {
    SCOPED_TRACE(pressed);
    uIdBenchEd00 result;
    result.init();
    result.move();
    EXPECT_EQ(result.mRno, uIdBenchEd00::kTitleIn);
    EXPECT_GT(framesIn(result, uIdBenchEd00::kTitleIn), 6) << "0.25 s of title fade";
    EXPECT_FLOAT_EQ(result.mTitleAlpha, 1.0f);
    EXPECT_EQ(framesIn(result, uIdBenchEd00::kPlayLayout), 8);
    framesIn(result, uIdBenchEd00::kCaptionEnd);
    EXPECT_FLOAT_EQ(result.mTextAlpha, 0.0f) << "the texts wait for the caption";
    framesIn(result, uIdBenchEd00::kTextIn);
    EXPECT_FLOAT_EQ(result.mTextAlpha, 1.0f);
    ASSERT_EQ(result.mRno, uIdBenchEd00::kInput);
    // 15 moves are half a second and reveal 15 of the 30 samples. The 30 moves after them would
    // reach 45 without the clamp.
    for (s32 i = 0; i < 15; ++i) result.move();
    EXPECT_NEAR(result.mReveal, 15.0f, 0.01f) << "half the samples after half a second";
    for (s32 i = 0; i < 30; ++i) result.move();
    EXPECT_FLOAT_EQ(result.mReveal, 30.0f) << "never past the sample count";
    if (pressed) {
      // Drops sounds already queued, so the next takeSe reports only the one from leaving.
      takeSe();
      mpPad->mInputKind = sNoxPad::kInputKeyboardMouse;
      mpPad->setKeyPressed(s32(kBenchTestEscape), true);
      result.move();
      mpPad->setKeyPressed(s32(kBenchTestEscape), false);
      mpPad->mInputKind = sNoxPad::kInputPad;
      EXPECT_EQ(takeSe(), uIdBenchEd00::kSeLeave);
      // The press plays its sound in one move, and mDone is checked after the next.
      result.move();
      EXPECT_EQ(result.mDone, 1);
      EXPECT_EQ(result.mTimedOut, 0);
    } else {
      mMain.mSystemFlag = 0x100;
      const f32 held = result.mTimer;
      result.move();
      EXPECT_FLOAT_EQ(result.mTimer, held) << "a held system waits";
      // Must be cleared before the loop, or the timer would stay held until the 2,000 cap.
      mMain.mSystemFlag = 0;
      s32 frames = 0;
      while (!result.isOver() && frames < 2000) {
        result.move();
        ++frames;
      }
      EXPECT_EQ(result.mTimedOut, 1);
      EXPECT_EQ(result.mDone, 0);
      // 900 moves make 30 s; 45 were spent on the reveal, and the held one does not count, which
      // leaves about 855.
      EXPECT_NEAR(frames, 30 * 30 - 45, 3) << "30 s from the end of the text fade";
    }
  }
}

}  // namespace
