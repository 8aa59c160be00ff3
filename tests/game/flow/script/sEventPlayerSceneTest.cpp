// Event player on real event archives: the scene timeline loaded from the
// event archive drives the player's properties, a timed prompt is answered
// through a scripted pad by way of the action-button system, and a replay of
// the same event is skipped with the pad's Select button. In a co-op session
// the scene meets the peer at the network system's wait point 8 first.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/object/ZeProperty.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/sEventPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/view/area/sNoxArea.h"
#include "game/flow/system/sNoxMain.h"
#include "game/flow/system/sTransition.h"
#include "game/view/screen/uFade.h"
#include "game/view/sound/sNoxSound.h"
#include "game/interface/sActionButton.h"
#include "game/interface/base/sMessage.h"
#include "game/net/cNetRecordGame.h"
#include "game/view/light_linker/sLightLinker.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/effect/sNoxEffect.h"
#include "input/sPad.h"
#include "platform/os/Clock.h"
#include "render/camera/uMotionCamera.h"
#include "render/filter/uToneMapFilter.h"
#include "render/prim/sPrim.h"
#include "resource/rArchive.h"
#include "resource/rScheduler.h"
#include "resource/sResource.h"
#include "resource/uScheduler.h"
#include "sound/rSoundStreamRequest.h"
#include "sound/sSoundN.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/flow/script/PromptSceneTestSupport.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/formats/SdlWriter.h"
#include "tools/stage/StageWriter.h"

namespace eventscene_test {

constexpr u32 kSceneFrames = 300;
constexpr u32 kPromptFrame = 60;    // the scene asks for prompt kind 1 here
constexpr u32 kDecisionFrame = 100;
constexpr u32 kFailFrame = 250;
constexpr u32 kSubtitleFrame = 20;
constexpr s32 kSubtitleNo = 3;

// Slot 0's player as the action-button system sees it: a local player on pad 0.
struct PadPlayerLink : sActionButton::Link {
  bool getPlayerState(s32 slot, sActionButton::PlayerState* out) override {
    if (slot != 0) return false;
    out->mbExists = out->mbAlive = out->mbMoving = true;
    out->mControlKind = cGameSys::kControlLocal;
    out->mPadNo = 0;
    return true;
  }
};

// Row 0's scene: the prompt's tracks and a subtitle keyed on the player.
std::vector<u8> promptScene() {
  using Track = SdlWriter::Track;
  SdlWriter w = gametest::promptSceneWriter({kSceneFrames, kPromptFrame, kDecisionFrame, kFailFrame});
  w.tracks.push_back(Track{gametest::kSceneTrackInteger, ZeProperty::kS32, gametest::kScenePlayerTrack,
                           "mEventMessageNo", 0, {0, kSubtitleFrame},
                           gametest::keyValues<s32>({-1, kSubtitleNo})});
  return w.build();
}

// A 40-frame scene of one unit track: `name`, a unit of `dti` on `line`.
std::vector<u8> oneUnitScene(u32 line, const char* name, const ZeDTI& dti) {
  using Track = SdlWriter::Track;
  constexpr u8 kRoot = 4, kNamed = 1, kUnit = 2;
  SdlWriter w;
  w.frameWord = 40;
  w.markerTrack = 1;
  w.tracks = {Track{kRoot, 0, 0, "", 0, {}, {}}, Track{kNamed, 0, 0, "Marker", 0, {0}, {}},
              Track{kUnit, 0, line, name, dti.getId(), {}, {}}};
  return w.build();
}

class EventScene : public ::testing::Test {
protected:
  void SetUp() override {
    mpMain = new sNoxMain;
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    mpMain->mFps = 30.0f;
    mpMain->mDeltaTime = 1.0f;
    cGameSys& gs = *sInfoMan::env().mpGameSys;
    gs.mActiveMask = 1;
    gs.mControlKind[0] = cGameSys::kControlLocal;
    gs.mControlKind[1] = cGameSys::kControlComputer;
    sActionButton::setLink(&mLink);
    sActionButton::get()->mbResource = true;  // the prompt art is not drawn here
    player().getHooks().mDrawSubtitle = [this](u32 message, f32) { mSubtitles.push_back(message); };
  }
  void TearDown() override {
    sActionButton::setLink(nullptr);
    delete mpMain;
  }

  sEventPlayer& player() { return *sEventPlayer::get(); }
  sPad::Pad& pad0() { return sPad::get()->mPad[0]; }
  bool writeEventArchive(std::vector<u8> scene) {
    const std::vector<u8> image =
        stagetool::buildArchive({{stagetool::kEventScene, "rScheduler", std::move(scene)}});
    const std::string file = stagetool::archiveFile(mRoot.string(), stagetool::kEventArchive);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    return ArcWriter::writeFile(file, image);
  }
  // Whether the event archive is held (by anyone).
  bool archiveHeld() {
    cResource* found = sResource::get()->getResource(&rArchive::DTI, stagetool::kEventArchive, sResource::kFindOnly);
    if (found) found->release();
    return found != nullptr;
  }

  // One frame in the main system's order for these systems: frame rate, the
  // units (the scene timeline), the event player, then the prompts.
  void frame() {
    sFps::get()->move();
    sUnit* units = sUnit::get();
    units->move();
    units->moveAfter();
    units->moveLast();
    player().move();
    sActionButton::get()->move();
    mStates.push_back(player().getState());
  }
  bool frameUntil(u8 state, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (player().getState() == state) return true;
      frame();
    }
    return player().getState() == state;
  }

  gametest::ModelRoot mRoot;  // removed last: the main system leaves it first
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sNoxMain* mpMain = nullptr;
  PadPlayerLink mLink;
  std::vector<u32> mSubtitles;
  std::vector<u8> mStates;
};

TEST_F(EventScene, PromptAnsweredByThePadThenAReplayIsSkipped) {
  ASSERT_TRUE(writeEventArchive(promptScene()));
  sEventPlayer& ev = player();
  ASSERT_EQ(sEventPlayer::findEventEntry(stagetool::kStageNo, 2), stagetool::kEventRow);
  ASSERT_TRUE(ev.requestEvent(stagetool::kEventRow));
  ASSERT_TRUE(frameUntil(sEventPlayer::kPlay, 8));
  EXPECT_TRUE(archiveHeld());
  EXPECT_EQ(ev.mEndFrame, s32(kSceneFrames) - 1);

  // The scene asks for the prompt; pad 0 answers it before the decision frame.
  while (ev.getFrame() < kPromptFrame + 10 && ev.getState() == sEventPlayer::kPlay) frame();
  ASSERT_EQ(ev.getActButton(), 1u);
  EXPECT_EQ(ev.mJumpEventSuccess, kDecisionFrame);
  const cActionButton* prompt = ev.getPrompt();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->mCheckCode, 265);  // tier 0 without an in-game area
  EXPECT_EQ(ev.getActionButton().mRequired, 1);
  EXPECT_EQ(ev.getActionButton().mSuccess, 0);
  const u32 buttons = sActionButton::getButtonInfo(sActionButton::readButtonIndex(prompt)).mMask;
  ASSERT_NE(buttons, 0u);
  pad0().On = pad0().Trg = buttons;
  frame();
  pad0().On = pad0().Trg = 0;
  EXPECT_EQ(ev.getActionButton().mSuccess, 1);
  frame();  // the player decides on its next move
  EXPECT_EQ(ev.getActionButton().mFinalResult, 0);

  // Past the decision frame the scene plays on to its end: no failure jump.
  u32 last = ev.getFrame();
  while (ev.getState() == sEventPlayer::kPlay) {
    frame();
    if (ev.getState() != sEventPlayer::kPlay) break;
    ASSERT_GT(ev.getFrame(), last);
    ASSERT_LT(ev.getFrame(), kFailFrame > last + 2 ? kFailFrame : kSceneFrames);
    last = ev.getFrame();
  }
  EXPECT_EQ(ev.getState(), sEventPlayer::kEnd);
  EXPECT_GE(last, kSceneFrames - 3);
  EXPECT_FALSE(mSubtitles.empty());
  EXPECT_EQ(mSubtitles.back(), sEventPlayer::kEventTable[0].mMessageBase + kSubtitleNo);
  frame();
  EXPECT_EQ(ev.getState(), sEventPlayer::kIdle);
  EXPECT_EQ(ev.getPrompt(), nullptr);
  EXPECT_FALSE(archiveHeld());
  EXPECT_FALSE(sActionButton::get()->isEventMode());

  // The replay: pad 0's Select skips it at once (the scene has no cancel frame).
  ASSERT_TRUE(ev.requestEvent(stagetool::kEventRow));
  ASSERT_TRUE(frameUntil(sEventPlayer::kPlay, 8));
  for (int i = 0; i < 5; ++i) frame();
  const u32 skippedAt = ev.getFrame();
  pad0().Trg = sPad::kSelect;
  frame();
  pad0().Trg = 0;
  EXPECT_EQ(ev.getState(), sEventPlayer::kEnd);
  EXPECT_LT(skippedAt, kSubtitleFrame);
  frame();
  EXPECT_EQ(ev.getState(), sEventPlayer::kIdle);
  EXPECT_FALSE(archiveHeld());
  EXPECT_FALSE(mpMain->mStatusFlag & sEventPlayer::kStatusEvent);
  EXPECT_TRUE(mpMain->requestLineFreeze(1, 0, 0));  // the event's freeze is gone
  mpMain->releaseLineFreeze();
}

// With no hook of a test, the event drives the game's own systems as the
// program wires them: the effect system and the light linker switch into and
// out of event mode, the camera system keeps the views and scene state it had
// and gets them back, the subtitle goes to the message system, and the
// event's streams are started through the sound system, whose queue shows the
// start and, while the stream has not started, the start posted again every
// ten moves.
TEST_F(EventScene, TheProgramsOwnWiringReachesTheGamesSystems) {
  // Row 0's scene with its subtitle and no prompt: it plays to its end.
  using Track = SdlWriter::Track;
  SdlWriter w = gametest::promptSceneWriter({kSceneFrames, kPromptFrame, kDecisionFrame, kFailFrame});
  std::erase_if(w.tracks, [](const Track& t) { return t.name == "mActButton"; });
  w.tracks.push_back(Track{gametest::kSceneTrackInteger, ZeProperty::kS32, gametest::kScenePlayerTrack,
                           "mEventMessageNo", 0, {0, kSubtitleFrame}, gametest::keyValues<s32>({-1, kSubtitleNo})});
  ASSERT_TRUE(writeEventArchive(w.build()));
  sEventPlayer& ev = player();
  ev.setHooks(sEventPlayer::Hooks());
  sNoxEffect* effects = sNoxEffect::get();
  sLightLinker* linker = sLightLinker::get();
  sNoxCamera* camera = sNoxCamera::get();
  sMessage* messages = sMessage::get();
  sSoundN* sound = sSoundN::get();
  ASSERT_TRUE(effects && linker && camera && messages && sound);
  cGameSys& gs = *sInfoMan::env().mpGameSys;
  gs.setSceneState(3, false);

  ASSERT_TRUE(ev.requestEvent(stagetool::kEventRow));
  EXPECT_TRUE(effects->mIsEventMode);
  EXPECT_TRUE(linker->isEventMode());
  EXPECT_EQ(linker->getEventRow(), stagetool::kEventRow);
  EXPECT_FALSE(sEventPlayer::isRowFlagSet(linker->getEventRow()));  // row 0's light flag is 0
  ASSERT_TRUE(frameUntil(sEventPlayer::kPlay, 8));
  EXPECT_EQ(camera->getCamStack(), 0);
  // Without a stage "lnk" the event brings its own colour filter.
  EXPECT_NE(linker->getEventColorFilter(), nullptr);
  EXPECT_EQ(gs.getSceneState(), 7);  // the scene's own layout while it plays
  EXPECT_TRUE(camera->mLayoutStep == 1 || camera->mSeenSceneState == 7) << "and the views are laid out for it";

  // The scene's subtitle, centred on the subtitle line.
  while (ev.getFrame() < kSubtitleFrame + 2 && ev.getState() == sEventPlayer::kPlay) frame();
  ASSERT_GT(messages->getDrawnNum(), 0u);
  const sMessage::MessageParam& subtitle = *messages->getDrawn(messages->getDrawnNum() - 1);
  EXPECT_EQ(subtitle.mTable, 6u);
  EXPECT_EQ(subtitle.mMessage, sEventPlayer::kEventTable[stagetool::kEventRow].mMessageBase + kSubtitleNo);
  EXPECT_EQ(subtitle.mX, sEventPlayer::kSubtitleX);  // no fonts yet: an empty box
  EXPECT_EQ(subtitle.mGlyphWidth, 42);
  EXPECT_EQ(subtitle.mGlyphHeight, 47);
  EXPECT_EQ(subtitle.mFlags, 0x2400u);
  // The area's subtitle switch holds them back.
  sNoxArea::get()->mSubtitleOff = 1;
  const u32 drawn = messages->getDrawnNum();
  frame();
  EXPECT_EQ(messages->getDrawnNum(), drawn);
  sNoxArea::get()->mSubtitleOff = 0;

  // A main stream: its start reaches the sound system's stream queue, and
  // while the stream has not started it is posted again ten moves later.
  rSoundStreamRequest* stream = new rSoundStreamRequest;
  ev.setEventStream(stream);
  ev.mMainRequest = 2;
  const u32 queued = sound->getStreamQueueCount();
  frame();
  EXPECT_EQ(sound->getStreamQueueCount(), queued + 1);
  for (int i = 0; i < 8; ++i) frame();
  EXPECT_EQ(sound->getStreamQueueCount(), queued + 1);
  frame();
  EXPECT_EQ(sound->getStreamQueueCount(), queued + 2);
  EXPECT_EQ(ev.getMainStreamNo(), 1u);

  // The end gives everything back; in demo play the sound system goes back
  // to its screen mode.
  sNoxSound* gameSound = sNoxSound::get();
  ASSERT_NE(gameSound, nullptr);
  gameSound->setMode(0);
  gs.mDemoPlay = 1;
  sPrim* prim = sPrim::get();
  ASSERT_NE(prim, nullptr);
  prim->mEventEndFlag[0] = prim->mEventEndFlag[1] = 0;
  ASSERT_TRUE(frameUntil(sEventPlayer::kIdle, int(kSceneFrames)));
  gs.mDemoPlay = 0;
  EXPECT_EQ(prim->mEventEndFlag[0], 1);
  EXPECT_EQ(prim->mEventEndFlag[1], 1);
  EXPECT_EQ(gameSound->getMode(), u32(sNoxSound::kModeScreen));
  EXPECT_FALSE(effects->mIsEventMode);
  EXPECT_FALSE(linker->isEventMode());
  EXPECT_EQ(linker->getEventColorFilter(), nullptr);
  EXPECT_EQ(camera->getCamStack(), -1);
  EXPECT_EQ(gs.getSceneState(), 3);
  EXPECT_EQ(camera->mViewport[0].mAttr, sNoxCamera::kMainViewAttr);  // full-screen viewports again
  EXPECT_EQ(ev.getMainStreamNo(), 0u);
  sound->move();  // the queued starts give their references back
  stream->release();
}

// An event that is still on when the main system goes (here one held in its
// finish state, which only the in-game area ends) gives its archive back.
TEST_F(EventScene, EventStillOnWhenTheMainSystemGoesGivesItsArchiveBack) {
  ASSERT_TRUE(writeEventArchive(promptScene()));
  sEventPlayer& ev = player();
  u32 released = 0;
  ev.getHooks().mGetArchive = [](const char* path) {
    return sResource::get()->getResource(&rArchive::DTI, path, sResource::kLoadNow);
  };
  ev.getHooks().mReleaseArchive = [&released](cResource* archive) {
    ++released;
    archive->release();
  };
  ASSERT_TRUE(ev.requestEvent(stagetool::kEventRow));
  ASSERT_TRUE(frameUntil(sEventPlayer::kPlay, 8));
  ev.setState(sEventPlayer::kFinish);
  frame();
  ASSERT_TRUE(archiveHeld());
  delete mpMain;
  mpMain = nullptr;
  EXPECT_EQ(released, 1u);
}

// Without its archive the event ends before it plays and holds nothing.
TEST_F(EventScene, MissingArchiveEndsTheEvent) {
  sEventPlayer& ev = player();
  ASSERT_TRUE(ev.requestEvent(stagetool::kEventRow));
  ASSERT_TRUE(frameUntil(sEventPlayer::kIdle, 4));
  for (u8 state : mStates) EXPECT_NE(state, sEventPlayer::kPlay);
  EXPECT_FALSE(archiveHeld());
  EXPECT_FALSE(sActionButton::get()->isEventMode());
}

// The test stage's own event archive plays through to its end frame.
TEST_F(EventScene, TestStageEventPlaysToItsEnd) {
  ASSERT_TRUE(stagetool::writeStage100(mRoot.string()));
  sEventPlayer& ev = player();
  ASSERT_TRUE(ev.requestEvent(stagetool::kEventRow));
  ASSERT_TRUE(frameUntil(sEventPlayer::kPlay, 8));
  EXPECT_EQ(ev.mEndFrame, s32(stagetool::kEventFrames) - 1);
  ASSERT_TRUE(frameUntil(sEventPlayer::kIdle, int(stagetool::kEventFrames) + 4));
  EXPECT_GE(mStates.size(), size_t(stagetool::kEventFrames) - 2);
  EXPECT_FALSE(archiveHeld());
}

// The opening's chained close plays for a moment under an opaque black
// fade unit: black, not an event with nothing in it, from its first frame
// to its end.
TEST_F(EventScene, TheOpeningsCloseIsAShortBlackScene) {
  ASSERT_TRUE(stagetool::writeStageEvents(mRoot.string(), stagetool::kNewGameStage));
  const s32 row = sEventPlayer::findEventEntry(stagetool::kNewGameStage, stagetool::kOpeningCloseEvent);
  ASSERT_GE(row, 0);
  sEventPlayer& ev = player();
  ASSERT_TRUE(ev.requestEvent(row));
  ASSERT_TRUE(frameUntil(sEventPlayer::kPlay, 8));
  EXPECT_EQ(ev.mEndFrame, s32(stagetool::kOpeningCloseFrames) - 1);
  u32 covered = 0, played = 0;
  while (ev.getState() == sEventPlayer::kPlay && played < 100) {
    frame();
    if (ev.getState() != sEventPlayer::kPlay) break;
    ++played;
    const uFade* black = nullptr;
    for (cUnit* unit = sUnit::get()->getLine(stagetool::kOpeningCloseLine)->getTop(); unit && !black; unit = unit->mpNext)
      if (unit->isAlive()) black = unit->castTo<uFade>();
    covered += black && black->getColor() == 0xFF000000u && !black->isRunning();
  }
  EXPECT_GT(played, 0u);
  EXPECT_LE(played, stagetool::kOpeningCloseFrames);
  EXPECT_EQ(covered, played) << "a frame of the close showed the screen";
}

// A slow machine's frame counts several frames (up to 16): the step that
// passes the scene's last frame ends the event there, where a timeline
// wrapping to its start played the scene again until a step happened to
// land on the last frame.
TEST_F(EventScene, LongFramesThatStepOverTheLastFrameEndTheEvent) {
  ASSERT_TRUE(stagetool::writeStage100(mRoot.string()));
  sEventPlayer& ev = player();
  for (const f32 step : {7.0f, 16.0f}) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(ev.requestEvent(stagetool::kEventRow));
    ASSERT_TRUE(frameUntil(sEventPlayer::kPlay, 8));
    const int playFrames = int(f32(stagetool::kEventFrames) / step) + 1;
    u32 last = 0;
    for (int i = 0; i < playFrames + 2 && ev.getState() == sEventPlayer::kPlay; ++i) {
      EXPECT_GE(ev.getFrame(), last);
      last = ev.getFrame();
      // Set each frame: the scene's fade-in starts the frame timing afresh.
      mpMain->mDeltaTime = step;
      frame();
    }
    EXPECT_NE(ev.getState(), sEventPlayer::kPlay);
    mpMain->mDeltaTime = 1.0f;
    ASSERT_TRUE(frameUntil(sEventPlayer::kIdle, 4));
  }
}

// The scene's "ToneMapFilter" track takes the stage's tone-map filter for the
// scene (its own unit goes), and the end of the scene leaves the stage's
// filter alive.
TEST_F(EventScene, ToneMapTrackBorrowsTheStageFilter) {
  constexpr u32 kFilterLine = 5, kTrackLine = 7;
  ASSERT_TRUE(writeEventArchive(oneUnitScene(kTrackLine, "ToneMapFilter", uToneMapFilter::DTI)));
  auto* stageFilter = new uToneMapFilter;
  ASSERT_TRUE(sUnit::get()->addUnit(kFilterLine, stageFilter));

  sEventPlayer& ev = player();
  ASSERT_TRUE(ev.requestEvent(stagetool::kEventRow));
  ASSERT_TRUE(frameUntil(sEventPlayer::kPlay, 8));
  uScheduler* timeline = nullptr;
  for (cUnit* u = sUnit::get()->getLine(0)->getTop(); u && !timeline; u = u->mpNext)
    timeline = u->castTo<uScheduler>();
  ASSERT_NE(timeline, nullptr);
  const s32 track = timeline->findTrack(&uToneMapFilter::DTI, "ToneMapFilter");
  ASSERT_GE(track, 0);
  EXPECT_EQ(timeline->getUnit(u32(track)), stageFilter);
  u32 filters = 0;  // no second filter runs beside it
  for (u32 line = 0; line < sUnit::kLineNum; ++line)
    for (cUnit* u = sUnit::get()->getLine(line)->getTop(); u; u = u->mpNext)
      filters += u->isAlive() && u->castTo<uToneMapFilter>();
  EXPECT_EQ(filters, 1u);

  ASSERT_TRUE(frameUntil(sEventPlayer::kIdle, 60));
  EXPECT_TRUE(stageFilter->isAlive());
  sUnit::get()->removeUnit(stageFilter);
  delete stageFilter;
}

// The screen is covered while the scene starts, cleared within a few frames
// of its start, and covered again once it has ended.
TEST_F(EventScene, TheScreenClearsAsTheScenePlaysAndIsCoveredAtItsEnd) {
  ASSERT_TRUE(stagetool::writeStage100(mRoot.string()));
  sEventPlayer& ev = player();
  ASSERT_TRUE(ev.requestEvent(stagetool::kEventRow));
  ASSERT_TRUE(frameUntil(sEventPlayer::kPlay, 8));
  sTransition* transition = sTransition::get();
  u32 frames = 0;
  for (; frames < 20 && transition->isFading(); ++frames) {
    EXPECT_EQ(transition->getFade()->getType(), u32(uFade::kTypeFadeIn)) << frames;
    frame();
    transition->move();
  }
  EXPECT_FALSE(transition->isFading()) << "the scene plays under a black screen";
  ASSERT_TRUE(frameUntil(sEventPlayer::kIdle, int(stagetool::kEventFrames) + 4));
  ASSERT_TRUE(transition->isFading());
  EXPECT_EQ(transition->getFade()->getType(), u32(uFade::kTypeFadeOut));
}

// The scene's motion camera shows the scene: while the event plays it is the
// camera of the layout's views, put back after the letterbox layout's reset,
// and it leaves the views with the scene.
TEST_F(EventScene, TheScenesMotionCameraIsTheViewsCameraWhileItPlays) {
  constexpr u32 kCameraLine = 8;
  ASSERT_TRUE(writeEventArchive(oneUnitScene(kCameraLine, "shot", uMotionCamera::DTI)));
  auto* stageCamera = new uMotionCamera;
  ASSERT_TRUE(sUnit::get()->addUnit(kCameraLine, stageCamera));
  sNoxCamera* cameras = sNoxCamera::get();
  cameras->setViewportCamera(0, stageCamera);

  sEventPlayer& ev = player();
  ASSERT_TRUE(ev.requestEvent(stagetool::kEventRow));
  ASSERT_TRUE(frameUntil(sEventPlayer::kPlay, 8));
  const uCamera* shot = nullptr;
  u32 shown = 0, frames = 0;
  for (; ev.getState() == sEventPlayer::kPlay && frames < 60; ++frames) {
    frame();
    const uCamera* camera = cameras->getViewportCamera(0);
    if (camera && camera != stageCamera && !shot) shot = camera;
    shown += camera && camera == shot;
  }
  ASSERT_NE(shot, nullptr) << "the scene's camera never reached view 0";
  EXPECT_EQ(shot->getDTI(), &uMotionCamera::DTI);
  EXPECT_GE(shown + 2, frames) << "the layout's reset took the camera away";
  ASSERT_TRUE(frameUntil(sEventPlayer::kIdle, 60));
  EXPECT_NE(cameras->getViewportCamera(0), shot);
  cameras->setViewportCamera(0, nullptr);
  sUnit::get()->removeUnit(stageCamera);
  delete stageCamera;
}

}  // namespace eventscene_test

namespace eventcoop_test {

class StillTimeline : public sEventPlayer::Timeline {
public:
  bool isAlive() const override { return true; }
  u32 getFrame() const override { return mFrame; }
  void setFrame(u32 frame) override { mFrame = frame; }
  void setPause(bool on) override { mbPaused = on; }
  u32 getFrameNum() const override { return 200; }
  bool hasScene() const override { return true; }
  void kill() override {}
  u32 mFrame = 0;
  bool mbPaused = true;
};

class EventCoop : public cooptest::CoopWorld {
protected:
  void TearDown() override {
    sEventPlayer& ev = *sEventPlayer::get();
    if (ev.isActive()) {
      ev.setState(sEventPlayer::kEnd);
      ev.move();
    }
    ev.setHooks(sEventPlayer::Hooks());
    cooptest::CoopWorld::TearDown();
  }
};

TEST_F(EventCoop, SceneStartsOnceThePeerReachedWaitPointEight) {
  for (u8 own : {kHost, kGuest}) {
    SCOPED_TRACE(int(own));
    openCoop(own);
    sEventPlayer& ev = *sEventPlayer::get();
    StillTimeline* timeline = nullptr;
    sEventPlayer::Hooks hooks;
    hooks.mOpenScene = [&timeline](const char*) -> sEventPlayer::Timeline* { return timeline = new StillTimeline; };
    hooks.mInGameArea = [] { return false; };
    ev.setHooks(hooks);
    ASSERT_TRUE(ev.requestEvent(0));
    for (int i = 0; i < 12; ++i) ev.move();
    EXPECT_EQ(ev.getState(), sEventPlayer::kStart);
    ASSERT_NE(timeline, nullptr);
    EXPECT_TRUE(timeline->mbPaused);
    EXPECT_EQ(sentWaitPoints(), 1u);
    relayOwnWaits();
    EXPECT_TRUE(net().hasSyncFlag(own, sEventPlayer::kWaitPoint));

    ASSERT_TRUE(deliver(peerWait(sEventPlayer::kWaitPoint)));
    ev.move();
    ev.move();
    EXPECT_EQ(ev.getState(), sEventPlayer::kPlay);
    EXPECT_FALSE(timeline->mbPaused);
    // Past the point both marks are gone.
    EXPECT_FALSE(net().hasSyncFlag(own, sEventPlayer::kWaitPoint));
    EXPECT_FALSE(net().hasSyncFlag(peer(), sEventPlayer::kWaitPoint));
    ev.setState(sEventPlayer::kEnd);
    ev.move();
    net().clearSessionState();
  }
}

}  // namespace eventcoop_test
