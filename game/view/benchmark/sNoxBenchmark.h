// The game's benchmark system, on the engine's: a benchmark run is one of the
// five benchmark stages played with the session's demo-play byte set. It
// registers the stages, keeps the intro and outro around the engine's
// measuring, samples the frame rate about once a second and keeps the last
// ten results of each kind for the results screen. The in-game area selects
// a run by its stage, prepares its repeats and stops it on a button.
#pragma once

#include "core/app/sBenchmark.h"

class sNoxBenchmark : public sBenchmark {
  ZE_DTI_DECLARE(sNoxBenchmark)
public:
  sNoxBenchmark();
  ~sNoxBenchmark() override;
  static sNoxBenchmark* get() { return spInstance; }
  void move() override;  // slot 6

  static constexpr u32 kStageNum = 5;
  static constexpr u32 kHistoryNum = 10;
  static constexpr u32 kSampleMax = 256;
  static constexpr u32 kSegmentNum = 8;
  static constexpr u32 kStateHeldEnd = 7;
  static constexpr f32 kIntroSeconds = 0.35f;
  static constexpr f32 kOutroSeconds = 1.2f;
  static constexpr f32 kSampleUnits = 60.0f;
  // The stages in kind order, with their run lengths in frame-time units.
  struct Stage {
    s32 mStageNo;
    u32 mRunLength;
  };
  static constexpr Stage kStages[kStageNum] = {{803, 2400}, {800, 3600}, {801, 3600}, {802, 3600}, {804, 2700}};
  // The kind of a stage number (803 0, 800-802 1-3, 804 4); -1 for others.
  static s32 kindOfStage(s32 stageNo);
  // Registers the stages whose area class ("aS%03d") exists.
  void registerStages();
  // Starts a chained run at the stage's kind when the session's benchmark
  // mode byte is set; other stage numbers change nothing.
  void selectBenchmark(s32 stageNo);
  bool isIdle() const { return mBenchmarkState == kStateCommand || mBenchmarkState == kStateIdle; }
  void stopBenchmark();
  // Readies the members and the session for a run of the live stage
  // number's kind: both players computer-played with the kind's loadouts.
  void prepareRun();
  // A run chosen from a menu (the title's or the options'), or started again
  // by nobody leaving its results: the live stage's run prepared, the whole
  // chain to follow, the result screen at its end.
  void startFromMenu();
  // The last run's result forgotten before the next one: its end byte and
  // the run-over marks.
  void clearResult();
  // The engine's start of an entry: the stage number from its name, the
  // session prepared, then the jump. False without the entry, the session,
  // the information system or the area system.
  bool startRun(BenchmarkInfo* entry);
  // The stage is ready once the game area plays (or runs an event) and no
  // area change is pending.
  bool isStageReady(BenchmarkInfo* entry) const;
  bool startBenchmark(BenchmarkInfo* entry) override { return startRun(entry); }        // slot 8
  bool isBenchmarkReady(BenchmarkInfo* entry) override { return isStageReady(entry); }  // slot 9
  // The loadout tables of a kind's players 0 and 1.
  static constexpr u32 kLoadoutTables[4][2] = {{8, 9}, {8, 9}, {10, 11}, {12, 13}};
  // The presence stamps of the one-player chain and of the two-player run.
  static constexpr s32 kStampChain = 14, kStampTwoPlayers = 15;
  // System-word bits that hold the outro back; the status bit that holds the
  // held end; the status bit set when a menu run has ended.
  static constexpr u32 kSystemHoldOutro = 0x100 | 0x400, kStatusHoldEnd = 0x10000000, kStatusMenuRunEnded = 0x800;
  static constexpr u32 kStatusClearedAtRun = 0x40000;
  struct Record {
    u32 mFrames = 0;
    f32 mElapsed = 0.0f;
    f32 mAverage = 0.0f;
  };
  // Record `entry` of the masked kinds (bits 0-3) of the group combined:
  // empty records skipped, 0 with none left.
  f32 averageFps(u32 group, u32 kindMask, u32 entry) const;
  // The newest first; the flag adds empty records to the later kinds of
  // the one-player chain so that its histories stay in step.
  void recordResult(u32 group, const Record& record, bool emptyLater);
  void endRun(s32 stageNo, u32 group);
  const Record& getHistory(u32 group, u32 kind, u32 n) const { return mHistory[group & 1][kind & 3][n % kHistoryNum]; }
  // One measuring frame: the intro's time and the frame-rate samples.
  void measureFrame(f32 frameSeconds, f32 frameUnits, f32 baseRate);
  // The engine's finished state (6) and the held end (7): the outro's fade,
  // then the end of the run once the game area may leave.
  void stepEnd();

  // The end byte: the game area's per-frame step stops a run with it set
  // (cleared by `prepareRun`); the overlay's hidden byte (the overlay flips it).
  u8 mEnded = 0;
  u8 mOverlayHidden = 0;
  // Set for a run started from a menu, whose parts run their fixed lengths,
  // so that a full run spans the result graph's width whatever it measured;
  // cleared for a run the automation driver starts.
  u8 mTimedRun = 0;

  bool mStartedFromMenu = false;
  u8 mKind = 0;
  bool mIntroDone = false;
  bool mOutroStarted = false;
  f32 mIntroTime = 0.0f;
  f32 mOutroTime = 0.0f;
  Record mHistory[2][4][kHistoryNum];
  s16 mSegmentStart[kSegmentNum] = {};
  f32 mFpsSample[kSampleMax] = {};
  f32 mSampleTime = 0.0f;
  u32 mSampleFrames = 0;
  u32 mSampleCount = 0;
  bool mCancelled = false;
  bool mRunEnded = false;

private:
  static sNoxBenchmark* spInstance;
};
