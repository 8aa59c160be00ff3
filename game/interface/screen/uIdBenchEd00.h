// The benchmark result screen: the average frame rate with its grade, the
// frame rate of each part and a graph of the frame rate over the run, drawn
// in over a second. The in-game area makes it when a run ends and reads the
// done byte (a player pressed on) or the timed-out byte (nobody did within
// 30 s: the run starts again).
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/interface/hud/uIdMenu.h"
#include "game/interface/screen/uIdBenchmark00.h"

class rLayoutSpr;

class uIdBenchEd00 : public uIdMenu {
  ZE_DTI_DECLARE(uIdBenchEd00)
public:
  static constexpr u32 kSlot = uIdBenchmark00::kSlot, kRootPri = uIdBenchmark00::kRootPri;
  static constexpr const char* kCaptionPath = "id\\jpn\\benchmark\\cap_end01";
  static constexpr u32 kCaptionLine = 27;
  static constexpr f32 kFadeSeconds = 0.25f, kCaptionSeconds = 1.22f, kWaitSeconds = 30.0f;
  static constexpr s32 kSeLeave = 71;
  // Grades from the average: 0 from 90, 1 from 60, 2 from 30, else 3.
  static constexpr f32 kGradeFloor[3] = {90.0f, 60.0f, 30.0f};
  // The graph's box: x from 629, 503 wide; y 356 at 0 up 160 for 120.
  static constexpr f32 kGraphLeft = 629.0f, kGraphWidth = 503.0f, kGraphBottom = 356.0f;
  static constexpr f32 kGraphHeight = 160.0f, kGraphTop = 120.0f;
  static constexpr f32 kMarkTop = 189.0f, kMarkBottom = 357.0f;
  // The x range of a timed run in samples, by variant.
  static constexpr f32 kTimedRange[2] = {220.0f, 45.0f};
  static constexpr u32 kGraphMax = 256, kMarkMax = 8;
  // Texts of this many characters or more go on two lines.
  static constexpr u32 kBreakLength = 30;
  enum Routine : u8 {
    kCaption = 0, kTitleIn = 1, kPlayLayout = 2, kCaptionEnd = 3, kTextIn = 4, kInput = 5, kLeave = 20, kTimeOut = 30
  };

  struct Vertex {
    f32 mX = 0, mY = 0;
    u32 mColour = 0;
  };
  struct Mark {
    Vertex mLine[2];
    s32 mFrame = 0;
  };

  uIdBenchEd00() = default;
  ~uIdBenchEd00() override;

  void init() override;
  void move() override;
  void draw(cTrans* context) override;

  bool isOver() const { return mDone || mTimedOut; }

  static s32 gradeOf(f32 average);
  // The graph's x range: the timed run's fixed one, else the sample count.
  static f32 graphRange(bool timedRun, u8 variant, s32 samples);
  // Fills out[0..n) from the samples' frame rates; n below 2 fills none.
  static s32 buildGraph(const f32* samples, s32 n, f32 range, Vertex* out);
  // The boundary lines of a list ended by 0 (at most kMarkMax read).
  static s32 buildMarks(const s16* starts, u32 count, f32 range, Mark* out);
  // Where a long text breaks: the last blank within its first 29
  // characters, else 29; -1 for a text that fits on one line.
  static s32 breakPoint(const char* text);

  // ---- Fields the in-game area reads.
  u8 mTimedOut = 0;

  rLayoutSpr* mpCaptionResource = nullptr;
  cUnitHandle mScheduler;
  f32 mTitleAlpha = 0;
  f32 mTextAlpha = 0;
  s32 mGrade = 3;
  f32 mAverage = 0;
  f32 mPartFps[4] = {};
  uIdBenchTexts mTexts;
  Vertex mGraph[kGraphMax];
  s32 mSampleNum = 0;
  f32 mReveal = 0;
  Mark mMarks[kMarkMax];
  s32 mMarkNum = 0;
  u8 mVariant = 0;
  f32 mTimer = 0;

private:
  void killScheduler();
  void showTexts();
  // A layout node's place (its own and its parents' positions summed), or
  // the fallback where the tree has no such node.
  void nodePlace(const char* name, s32 fallbackX, s32 fallbackY, s32* x, s32* y) const;
  void drawLongText(s32 size, s32 x, s32 y, const Colour* colour, const char* text);
};
