// The game's benchmark system: its stages, the run's intro and outro, the
// frame-rate samples and the results history.
#include "game/view/benchmark/sNoxBenchmark.h"

#include <cstdio>
#include <cstring>

#include "core/app/sMain.h"
#include "core/unit/cArea.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sStorage.h"
#include "game/flow/system/sTransition.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/sound/sNoxSound.h"

ZE_DTI_DEFINE(sNoxBenchmark, sBenchmark, 0, 0)

sNoxBenchmark* sNoxBenchmark::spInstance = nullptr;

sNoxBenchmark::sNoxBenchmark() { spInstance = this; }

sNoxBenchmark::~sNoxBenchmark() {
  if (spInstance == this) spInstance = nullptr;
}

s32 sNoxBenchmark::kindOfStage(s32 stageNo) {
  // The position in kStages is the kind; the rest of the class uses it to pick loadouts, history
  // rows and engine entries.
  for (u32 k = 0; k < kStageNum; ++k)
    if (kStages[k].mStageNo == stageNo) return s32(k);
  return -1;
}

void sNoxBenchmark::registerStages() {
  for (const Stage& stage : kStages) {
    char name[16];
    // Stage 803 gives "aS803". Stages without such an area class are skipped. The kind doubles as
    // the engine's entry index, so entries have to be added in table order.
    std::snprintf(name, sizeof name, "aS%03d", int(stage.mStageNo));
    if (ZeDTI* area = ZeDTI::findByName(name, &cArea::DTI)) addBenchmark(area, stage.mRunLength, name);
  }
}

void sNoxBenchmark::selectBenchmark(s32 stageNo) {
  const cGameSys* game = sInfoMan::env().mpGameSys;
  const s32 kind = kindOfStage(stageNo);
  // Takes effect only during demo play and for a stage listed in the table.
  if (!game || !game->mDemoPlay || kind < 0) return;
  runBenchmark(-1);
  // Set after runBenchmark so that the chosen entry is the one left standing.
  mBenchmarkIndex = u32(kind);
}

void sNoxBenchmark::stopBenchmark() {
  mMaxFrameTime = 0;
  mBenchmarkAll = false;
  mOAEnable = false;
}

void sNoxBenchmark::prepareRun() {
  mSampleTime = 0.0f;
  mSampleFrames = 0;
  mIntroDone = mOutroStarted = mCancelled = mRunEnded = false;
  mEnded = 0;
  mOutroTime = 0.0f;
  mIntroTime = kIntroSeconds;
  sInfoMan* info = sInfoMan::get();
  // The kind comes from the live stage number, which therefore has to be set before this call. An
  // unlisted stage falls back to kind 0.
  const s32 kind = kindOfStage(info ? info->getLiveGameInfo().mProgress.mStage : 0);
  mKind = u8(kind < 0 ? 0 : kind);
  // Kinds 0 and 4 start a chain; 1-3 go on filling its samples.
  if (mKind == 0 || mKind == 4) {
    mSampleCount = 0;
    std::memset(mFpsSample, 0, sizeof mFpsSample);
    std::memset(mSegmentStart, 0, sizeof mSegmentStart);
  }
  cGameSys* game = sInfoMan::env().mpGameSys;
  // This value later picks the history group in endRun: kind 4 is filed in group 1, the others in
  // group 0.
  if (game) game->mBenchmarkKind = mKind == 4 ? 1 : 0;
  if (sNoxSound* sound = sNoxSound::get()) {
    sound->setModeScreen();
    sound->setModeHold(true);
  }
  if (info) {
    info->setMainPlayer(0);
    info->setDifficulty(1);
    // Each kind has its own thousand: kind 2 gives progress number 42000.
    info->setProgressNo(s32(mKind) * 1000 + 40000, false);
    info->getLiveGameInfo().clearAllPlayerStats();
  }
  if (cNoxMainState* main = cNoxMainState::get()) main->clearStatusFlag(kStatusClearedAtRun);
  sStorage* storage = sStorage::getBase();
  if (game) {
    game->mPlayMode = cGameSys::kModeStory;
    // Kinds 0 to 3 play themselves: both slots are put under computer control with a loadout
    // chosen by kind and slot. Kind 4 skips this setup.
    if (mKind < 4) {
      for (u32 slot = 0; slot < 2 && info; ++slot) {
        cGameInfo& live = info->getLiveGameInfo();
        live.setPlayerItems(slot, slot, 0);
        live.setPlayerItemsFromTable(cPlayerInfo::kLive, slot, kLoadoutTables[mKind][slot]);
      }
      for (s32 slot = 0; slot < 2; ++slot) {
        game->setControlKind(slot, cGameSys::kControlComputer);
        game->setUserIndex(slot, slot == 0 ? sInfoMan::env().mMainUser : -1);
        game->setSlotValueC(slot, 0);
        game->setSlotValueD(slot, 0);
        game->setTeamNo(slot, 0);
        game->setExtraByte(slot, 0);
      }
    }
    if (storage) storage->requestPresence(mKind < 4 ? kStampChain : kStampTwoPlayers, 0);
  }
  if (info) info->applyUserOptionsToSlots();
  if (game) game->mSessionState = 2;
}

void sNoxBenchmark::startFromMenu() {
  prepareRun();
  // Set after prepareRun. startRun clears mTimedRun only while this flag is off, so the timed run
  // lasts through the whole chain.
  mStartedFromMenu = true;
  mBenchmarkAll = true;
  mTimedRun = 1;
}

void sNoxBenchmark::clearResult() {
  mEnded = 0;
  mRunEnded = mCancelled = false;
}

bool sNoxBenchmark::startRun(BenchmarkInfo* entry) {
  sInfoMan* info = sInfoMan::get();
  cGameSys* game = sInfoMan::env().mpGameSys;
  if (!entry || !game || !info || !sArea::get()) return false;
  // "aS803": the stage number follows the first character.
  const char* name = entry->getName();
  // For "aS803" this passes "S803", and parseStageNo skips one more character to read 803. An
  // empty name gives -1 instead of a pointer past the terminator. The number is set ahead of
  // prepareRun, which reads the live stage.
  info->setStageNo(name[0] ? sNoxArea::parseStageNo(name + 1) : -1);
  if (!mStartedFromMenu) mTimedRun = 0;
  prepareRun();
  game->mDemoPlay = 1;
  mSampleTime = 0.0f;
  mSampleFrames = 0;
  // Later runs of a chain note where their samples begin: with 120 samples taken, the first free
  // entry becomes 120. Zero marks a free entry, so the run that starts at sample 0 is not noted.
  if (mSampleCount != 0) {
    for (s16& start : mSegmentStart) {
      if (start != 0) continue;
      start = s16(mSampleCount);
      break;
    }
  }
  return sBenchmark::startBenchmark(entry);
}

bool sNoxBenchmark::isStageReady(BenchmarkInfo*) const {
  const sNoxArea* areas = sNoxArea::get();
  const aGame* game = areas ? areas->isGameArea() : nullptr;
  // A non-null game implies a non-null areas, so the second test can use the pointer.
  if (!game || areas->isAreaChanging()) return false;
  return (game->mInit && game->getState() == aGame::kStatePlay) || game->mEventMode != 0;
}

void sNoxBenchmark::stepEnd() {
  const cNoxMainState* main = cNoxMainState::get();
  // First half of the ending: the engine's finish state is caught here, the outro starts once, and
  // the state is parked in kStateHeldEnd. A system hold flag puts all of this off.
  if (mBenchmarkState == kStateFinish && !(main && (main->mSystemFlag & kSystemHoldOutro))) {
    if (!mOutroStarted) {
      if (sNoxSound* sound = sNoxSound::get()) sound->setModeHold(true);
      if (sTransition* transition = sTransition::get()) transition->setFadeSec(1.0f, 32.0f);
      mOutroStarted = true;
      mOutroTime = kOutroSeconds;
    }
    sInfoMan* info = sInfoMan::get();
    // Stage 803 is parked even when its outro time has run out; other stages are parked only while
    // outro time remains.
    const s32 stage = info ? info->getLiveGameInfo().mProgress.mStage : 0;
    // The engine must not report yet.
    if (stage == 803 || mOutroTime > 0.0f) mBenchmarkState = kStateHeldEnd;
    return;
  }
  if (mBenchmarkState != kStateHeldEnd) return;
  const sNoxArea* areas = sNoxArea::get();
  const aGame* game = areas ? areas->isGameArea() : nullptr;
  // Second half: the run stays parked until the game area is there, no event plays, the status
  // hold is gone and the outro time is used up.
  if (!game || game->mEventMode != 0 || (main && (main->getStatusFlag() & kStatusHoldEnd)) || mOutroTime > 0.0f)
    return;
  // Gives the finish state back to the engine. move calls the engine's step right after stepEnd,
  // so it sees this in the same frame.
  mBenchmarkState = kStateFinish;
  sInfoMan* info = sInfoMan::get();
  const cGameSys* session = sInfoMan::env().mpGameSys;
  endRun(info ? info->getLiveGameInfo().mProgress.mStage : 0, session ? session->mBenchmarkKind : 0);
}

void sNoxBenchmark::measureFrame(f32 frameSeconds, f32 frameUnits, f32 baseRate) {
  if (mIntroTime > 0.0f) mIntroTime -= frameSeconds;
  // The sound hold set in prepareRun is lifted once, when the intro time reaches zero.
  if (mIntroTime <= 0.0f && !mIntroDone) {
    if (sNoxSound* sound = sNoxSound::get()) {
      sound->setModeHold(false);
      sound->setModeDefault();
      if (mKind == 4) sound->setModeCameraDemo();
    }
    mIntroDone = true;
  }
  mSampleTime += frameUnits;
  ++mSampleFrames;
  if (mSampleTime <= kSampleUnits) return;
  // Average rate over the sample: at base rate 60, 60 units in 120 frames make 1000 / (16.67 * 60
  // / 120), or 120 fps. Once the array is full further samples are dropped, but the counters below
  // still restart.
  if (mSampleCount < kSampleMax && mSampleFrames > 0)
    mFpsSample[mSampleCount++] = 1000.0f / (1000.0f / baseRate * mSampleTime / f32(mSampleFrames));
  mSampleTime = 0.0f;
  mSampleFrames = 0;
}

void sNoxBenchmark::move() {
  const sMain* main = sMain::get();
  // Frame time is counted in units of one base-rate frame, so dividing by the rate gives seconds:
  // 2 units at 60 are 1/30 s. Sampling runs only in the measuring state.
  if (mBenchmarkState == kStateMeasure && main)
    measureFrame(main->mDeltaTime / (main->mFps > 0.0f ? main->mFps : 60.0f), main->mDeltaTime, main->mFps);
  // Comes before the engine's own step, so that a finish can be held back before the engine acts
  // on it.
  stepEnd();
  sBenchmark::move();
  if (mOutroStarted && mOutroTime > 0.0f && main) mOutroTime -= main->mDeltaTime / (main->mFps > 0.0f ? main->mFps : 60.0f);
}

f32 sNoxBenchmark::averageFps(u32 group, u32 kindMask, u32 entry) const {
  if (group > 1 || entry >= kHistoryNum) return 0.0f;
  u32 frames = 0, used = 0;
  f32 elapsed = 0.0f, single = 0.0f;
  for (u32 k = 0; k < 4; ++k) {
    // Bit k selects kind k: mask 5 takes kinds 0 and 2.
    if (!(kindMask >> k & 1)) continue;
    const Record& r = mHistory[group][k][entry];
    if (r.mFrames == 0) continue;
    frames += r.mFrames;
    elapsed += r.mElapsed;
    single = r.mAverage;
    ++used;
  }
  if (used == 0) return 0.0f;
  // A single record returns its stored average as it is, without recomputing.
  if (used == 1) return single;
  const sMain* main = sMain::get();
  const f32 base = main && main->mFps > 0.0f ? main->mFps : 60.0f;
  // Several records are pooled by time, not averaged rate by rate. At base rate 60, 120 frames in
  // 60 units and 120 frames in 120 units give 240 frames in 180 units, or 80 fps, where the mean
  // of 120 and 60 would be 90.
  return 1000.0f / (1000.0f / base * elapsed / f32(frames));
}

void sNoxBenchmark::recordResult(u32 group, const Record& record, bool emptyLater) {
  if (group > 1) return;
  // Kind 4 wraps to row 0, which is free for it because endRun files it under group 1.
  const u32 slot = mKind & 3u;
  auto push = [this, group](u32 kind, const Record& r) {
    Record* h = mHistory[group][kind];
    // Shifts from the end so that no record is overwritten before it is copied; the oldest one
    // drops out.
    for (u32 i = kHistoryNum - 1; i > 0; --i) h[i] = h[i - 1];
    h[0] = r;
  };
  push(slot, record);
  if (!emptyLater || group != 0) return;
  // The kinds not reached get an empty record, which keeps one entry number on the same chain
  // across all rows. A stop at kind 1 fills kinds 2 and 3; averageFps skips them for having no
  // frames.
  for (u32 k = slot + 1; k < 4; ++k) push(k, Record{});
}

void sNoxBenchmark::endRun(s32 stageNo, u32 group) {
  mRunEnded = true;
  const BenchmarkInfo* entry = mKind < getBenchmarkNum() ? getInfo(mKind) : nullptr;
  const Record record{mFrameCount, mFrameTime, entry ? entry->mAvgFPS : 0.0f};
  // Stages other than 802 and 804 lead on to the next one, so the result is filed and the menu
  // flag stays set. The code below handles the end of a chain or a cancelled run.
  if (stageNo != 802 && stageNo != 804 && !mCancelled) return recordResult(group, record, false);
  recordResult(group, record, true);
  // A run started from the menu also switches off the run through all stages and moves the game
  // area to its benchmark end state.
  if (mStartedFromMenu) {
    mBenchmarkAll = false;
    mOAEnable = false;
    if (cNoxMainState* main = cNoxMainState::get()) main->setStatusFlag(kStatusMenuRunEnded);
    const sNoxArea* areas = sNoxArea::get();
    if (aGame* game = areas ? areas->isGameArea() : nullptr) game->setState(aGame::kStateBenchmarkEnd);
  }
  mStartedFromMenu = false;
}
