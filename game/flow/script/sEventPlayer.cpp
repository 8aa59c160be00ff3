// The event player: the load, start, play, cancel-jump, finish and end steps
// of an event scene, its movie track, stream packets, skip votes and subtitle.
#include "game/flow/script/sEventPlayer.h"

#include <cmath>
#include <string>

#include "core/app/sMain.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/cUnitHandle.h"
#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sLoadMan.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/benchmark/sNoxBenchmark.h"
#include "game/view/sound/sNoxSound.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/sActionButton.h"
#include "game/interface/base/sMessage.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/light_linker/sLightLinker.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/effect/sNoxEffect.h"
#include "geometry/collision/sCollision.h"
#include "input/sPad.h"
#include "media/uMovie.h"
#include "render/camera/uMotionCamera.h"
#include "render/device/sRender.h"
#include "render/filter/uToneMapFilter.h"
#include "render/prim/sPrim.h"
#include "resource/rArchive.h"
#include "resource/rScheduler.h"
#include "resource/sResource.h"
#include "resource/uScheduler.h"
#include "sound/sSoundN.h"

ZE_DTI_DEFINE(sEventPlayer, cSystem, 0, 0)
ZE_DTI_DEFINE(sEventPlayer::entryPacket, ZeObject, 0, 0)

sEventPlayer* sEventPlayer::spInstance = nullptr;

namespace eventplayer {
// The transition system's request value names the direction: any value
// above 0 covers the screen at once (held while the scene starts and after
// it ends), 0 clears it, here over a tenth of a second once the scene plays.
constexpr f32 kFadeValue = 32.0f;
constexpr f32 kFadeInValue = 0.0f;
constexpr f32 kFadeInSec = 0.1f;
constexpr s32 kSceneStatePlay = 7;
constexpr s32 kMenuReturnTheatre = 2;
constexpr s32 kFinishLead = 100;
constexpr s32 kUnskippableFrame = 129;
constexpr s32 kSecondEndFrame = 319;
constexpr const char* kMovieTrack = "Movie";
// Subtitles: message table 6, centred, in glyphs of 42 by 47 unless the
// message system takes the table's own sizes.
constexpr u32 kSubtitleTable = 6;
constexpr u32 kSubtitleFlags = 0x2400;
constexpr s32 kSubtitleGlyphWidth = 42;
constexpr s32 kSubtitleGlyphHeight = 47;
constexpr const char* kToneMapTrack = "ToneMapFilter";

// The engine's timeline: a uScheduler unit on move line 0, held by a weak
// handle (the unit manager may delete it under us).
class SchedulerTimeline final : public sEventPlayer::Timeline {
public:
  explicit SchedulerTimeline(uScheduler* unit) : mUnit(unit) {}
  uScheduler* unit() const { return static_cast<uScheduler*>(mUnit.get()); }
  bool isAlive() const override { return unit() && unit()->isAlive(); }
  u32 getFrame() const override { return unit() ? unit()->getFrame() : 0; }
  void setFrame(u32 frame) override {
    if (unit()) unit()->setFrame(frame);
  }
  void setPause(bool on) override {
    if (unit()) unit()->setPause(on);
  }
  u32 getFrameNum() const override { return unit() ? unit()->getFrameNum() : 0; }
  bool hasScene() const override { return unit() && unit()->getScheduler(); }
  void kill() override {
    if (uScheduler* u = unit()) {
      // A borrowed unit leaves its track first: killing the scheduler kills
      // the units of its tracks, and this one belongs to the stage.
      if (mBorrowedTrack >= 0) u->setUnit(nullptr, u32(mBorrowedTrack));
      u->kill();
    }
    mUnit.clear();
    mBorrowedTrack = -1;
  }
  cUnit* findTrackUnit(const ZeDTI* dti, const char* name) const override {
    const uScheduler* u = unit();
    const s32 track = u && u->getScheduler() ? u->findTrack(dti, name) : -1;
    return track >= 0 ? u->getUnit(u32(track)) : nullptr;
  }
  uCamera* findCamera() const override {
    const uScheduler* u = unit();
    if (!u || !u->getScheduler()) return nullptr;
    for (u32 track = 0; track < u->getTrackNum(); ++track) {
      cUnit* unit = u->getUnit(track);
      if (uMotionCamera* camera = unit && unit->isAlive() ? unit->castTo<uMotionCamera>() : nullptr) return camera;
    }
    return nullptr;
  }
  bool bindTrackUnit(const ZeDTI* dti, const char* name, cUnit* target) override {
    uScheduler* u = unit();
    const s32 track = u && u->getScheduler() ? u->findTrack(dti, name) : -1;
    if (track < 0) return false;
    // The track's own unit is replaced, so it would only run beside the bound one.
    cUnit* own = u->getUnit(u32(track));
    u->setUnit(target, u32(track));
    if (own && own != target) own->kill();
    mBorrowedTrack = track;
    return true;
  }

private:
  cUnitHandle mUnit;
  s32 mBorrowedTrack = -1;
};

// A resource already loaded (the loading manager fetched the event archive),
// else loaded now from its file. A file that is not there gives null: loading
// it now would stop the program, and a missing scene only ends the event.
cResource* loadPresentNow(const ZeDTI* dti, const char* path) {
  sResource* resources = sResource::get();
  return resources ? resources->getPresentResource(dti, path) : nullptr;
}

sEventPlayer::Timeline* openSchedulerScene(const char* scenePath) {
  sResource* resources = sResource::get();
  sUnit* units = sUnit::get();
  if (!resources || !units) return nullptr;
  cResource* found = loadPresentNow(&rScheduler::DTI, scenePath);
  rScheduler* scene = found ? found->castTo<rScheduler>() : nullptr;
  if (!scene || !scene->isReady() || scene->isFailed()) {
    if (found) found->release();
    return nullptr;
  }
  uScheduler* unit = new uScheduler;
  if (!unit) {
    scene->release();
    return nullptr;
  }
  unit->setScheduler(scene);
  scene->release();  // the unit holds its own reference
  // An event plays once: a timeline that wraps at its end goes back to its
  // first frame whenever a long frame steps over the last one (a step of
  // several frames on a slow machine), and the event that waits for that
  // frame starts over. Held at the end it ends there.
  unit->mLoop = false;
  if (!units->addUnit(0, unit)) {
    delete unit;
    return nullptr;
  }
  return new SchedulerTimeline(unit);
}

// The event archive, loaded now and held while the event plays.
cResource* openArchive(const char* archivePath) {
  cResource* found = loadPresentNow(&rArchive::DTI, archivePath);
  if (found && !found->castTo<rArchive>()) {
    found->release();
    return nullptr;
  }
  return found;
}

// A full-screen renderer whose window has lost the foreground.
bool isFullScreenInactive() {
  const sRender* render = sRender::get();
  const cNoxMainState* main = cNoxMainState::get();
  return render && render->mFullScreen && main && !main->isWindowActive();
}

// The first live tone-map filter unit on the move lines.
cUnit* findToneMapFilter() {
  sUnit* units = sUnit::get();
  if (!units) return nullptr;
  for (u32 line = 0; line < sUnit::kLineNum; ++line) {
    sUnit::MoveLine* moveLine = units->getLine(line);
    for (cUnit* unit = moveLine ? moveLine->getTop() : nullptr; unit; unit = unit->mpNext)
      if (unit->isAlive() && unit->castTo<uToneMapFilter>()) return unit;
  }
  return nullptr;
}

// A user's pad: the Select button pressed this frame.
bool padSelectTrg(s32 user) {
  const sPad* pads = sPad::get();
  if (!pads || user < 0 || u32(user) >= sPad::kPadNum) return false;
  return (pads->mPad[user].Trg & sPad::kSelect) != 0;
}

// The keyboard's vote: its cancel key pressed this frame, or in demo play
// its back key.
bool keyboardSkipTrg(bool demo) {
  const sNoxPad* pads = sNoxPad::get();
  return pads && (demo ? pads->isKeyboardBackKeyTrg() : pads->isKeyboardCancelTrg());
}

s32 liveArea() {
  sInfoMan* info = sInfoMan::get();
  return info ? info->getLiveGameInfo().mProgress.mStage : 0;
}

bool isBenchmarkArea() {
  const s32 area = liveArea();
  return area >= sEventPlayer::kBenchmarkAreaFirst && area <= sEventPlayer::kBenchmarkAreaLast;
}

// The stage's collision groups, through the running stage area.
bool collisionGroupState(s32 group) {
  const aStageBase* stage = aStageBase::getCurrent();
  const sCollision* collision = sCollision::get();
  if (!stage || !collision) return false;
  const s32 handle = stage->getCollisionSlot(group);
  return handle >= 0 && collision->getEntryState(u32(handle)) != 0;
}

void setCollisionGroup(s32 group, bool on) {
  if (aStageBase* stage = aStageBase::getCurrent()) stage->setCollisionGroupFlag(group, on);
}

// An event played in the extras' theatre: the menus asked for it and take
// the game back after (the menu-return word 2). Its overlay shows the guide
// bar and takes the way out, and a skip there ends the event outright. The
// theatre sets up a story session, so the game mode cannot tell it.
bool isTheatreRun() {
  const cGameSys* gs = sEventPlayer::gameSys();
  return gs && gs->mMenuReturn == kMenuReturnTheatre;
}
}  // namespace eventplayer

void sEventPlayer::entryPacket::reset() {
  mpStream = nullptr;
  mRequest = -1;
  mRetry = 0;
  mInUse = 0;
}

namespace eventplayer {
// The loading manager names archives below the archive folder.
std::string belowArchiveFolder(const char* path) {
  const std::string folder = sLoadMan::archivePath("");
  const std::string whole = path ? path : "";
  return whole.compare(0, folder.size(), folder) == 0 ? whole.substr(folder.size()) : whole;
}

// The archives the loading manager fetches for an event before it starts:
// the two players' event models and the event's own archive.
bool eventArchives(s32 row, sLoadMan::EventArchives* out) {
  ZeString path;
  if (!out || !sEventPlayer::getArchivePath(row, path)) return false;
  out->mName = belowArchiveFolder(path.getText());
  for (s32 slot = 0; slot < 2; ++slot) out->mShared[slot] = belowArchiveFolder(sEventPlayer::getPlayerArchivePath(slot));
  return true;
}
}  // namespace eventplayer

sEventPlayer::sEventPlayer() {
  spInstance = this;
  sLoadMan::setEventSource(&eventplayer::eventArchives);
}

void sEventPlayer::releaseArchive() {
  if (!mpArchive) return;
  if (mHooks.mReleaseArchive)
    mHooks.mReleaseArchive(mpArchive);
  else
    mpArchive->release();
  mpArchive = nullptr;
}

sEventPlayer::~sEventPlayer() {
  killTimeline();
  // An event still running when the main system goes (one waiting in its
  // finish state for the in-game area) holds its archive: the resource
  // system outlives this system, so it is given back here.
  releaseArchive();
  if (spInstance == this) {
    spInstance = nullptr;
    sLoadMan::setEventSource(nullptr);
  }
}

cGameSys* sEventPlayer::gameSys() { return sInfoMan::env().mpGameSys; }

bool sEventPlayer::isDecider() {
  const cGameSys* gs = gameSys();
  return !gs || gs->mMemberIndex == gs->mHostIndex;
}

bool sEventPlayer::isGuest() {
  const cGameSys* gs = gameSys();
  return gs && gs->mOnlineSession && gs->mMemberIndex != gs->mHostIndex;
}

void sEventPlayer::registerProperties(ZePropertyList* list) {
  cSystem::registerProperties(list);
  constexpr u16 kReadOnly = ZeProperty::kAttrReadOnly;
  list->addMarker(this, ZeProperty::kGroup, "ACTIONBUTTON");
  list->addAccessor<&sEventPlayer::getActButton, &sEventPlayer::setActButton>(this, "mActButton",
                                                                              ZeProperty::kU32);
  list->addMember(this, "mJumpEventSuccess", ZeProperty::kU32, &mJumpEventSuccess);
  list->addMember(this, "mJumpEventFaild", ZeProperty::kU32, &mJumpEventFaild);
  list->addMember(this, "mJumpEventFaild1P", ZeProperty::kU32, &mJumpEventFaild1P);
  list->addMember(this, "mJumpEventFaild2P", ZeProperty::kU32, &mJumpEventFaild2P);
  list->addMember(this, "mJumpEventCancel", ZeProperty::kU32, &mJumpEventCancel);
  list->addMember(this, "mEndFrame", ZeProperty::kS32, &mEndFrame);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "MESSAGE");
  list->addMember(this, "mEventMessageNo", ZeProperty::kS32, &mEventMessageNo);
  list->addMember(this, "mEventMessageNoEN", ZeProperty::kS32, &mEventMessageNoEN);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "SOUND");
  // Not counted: the stream belongs to the event archive, held while the event plays.
  list->addCustomAccessor<&sEventPlayer::getEventStream, &sEventPlayer::setEventStream>(this, "mpEventStream",
                                                                                       "resource");
  list->addMember(this, "mMainRequest", ZeProperty::kS32, &mMainRequest);
  list->addMember(this, "mSubRequest", ZeProperty::kS32, &mSubRequest);
  list->addMember(this, "mStopRequest", ZeProperty::kS32, &mStopRequest);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "SOUND-DEBUG");
  list->addMember(this, "mMainRequestOld", ZeProperty::kS32, &mMainRequestOld, kReadOnly);
  list->addMember(this, "mSubRequestOld", ZeProperty::kS32, &mSubRequestOld, kReadOnly);
  list->addAccessor<&sEventPlayer::getMainStreamNo>(this, "mpMainStream", ZeProperty::kU32, kReadOnly);
  list->addAccessor<&sEventPlayer::getSubStreamNo>(this, "mpSubStream", ZeProperty::kU32, kReadOnly);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

u32 sEventPlayer::getMainStreamNo() const { return mpMainStream ? u32(mpMainStream - mPacket) + 1 : 0; }

u32 sEventPlayer::getSubStreamNo() const { return mpSubStream ? u32(mpSubStream - mPacket) + 1 : 0; }

u32 sEventPlayer::getFrame() const { return mpTimeline ? mpTimeline->getFrame() : 0; }

bool sEventPlayer::requestEvent(s32 row) {
  // Rows past the table would index past it.
  if (mState != kIdle || row < 0 || row > kRowMax) return false;
  setState(kLoad);
  mEventRow = row;
  if (sActionButton* buttons = sActionButton::get()) buttons->setEventMode(true);
  switchEventMode(true);
  if (cNoxMainState* main = cNoxMainState::get()) main->requestLineFreeze(kLineFreezeMask, 0, 0);
  return true;
}

void sEventPlayer::killTimeline() {
  if (!mpTimeline) return;
  mpTimeline->kill();
  delete mpTimeline;
  mpTimeline = nullptr;
}

void sEventPlayer::move() {
  if (mpTimeline && !mpTimeline->isAlive()) {
    delete mpTimeline;
    mpTimeline = nullptr;
    setState(kEnd);
  }
  switch (mState) {
    case kLoad:
      moveLoad();
      break;
    case kStart:
      moveStart();
      break;
    case kPlay:
      movePlay();
      break;
    case kCancelJump:
      moveCancelJump();
      break;
    case kFinish:
      moveFinish();
      break;
    case kEnd:
      moveEnd();
      break;
    default:
      break;
  }
  if (mState == kPlay) drawSubtitle();
  if (mState != kIdle)
    if (sNoxCamera* camera = sNoxCamera::get()) camera->updateViewLayout();
  if (mState >= kStart && mState <= kFinish) showSceneCamera();
}

// The views show the scene through its own camera. A layout change empties
// the views again (the event's own change to the letterbox layout comes a
// frame or two into the scene), so the camera is put back after each layout
// step; the views from before the event come back when it ends.
void sEventPlayer::showSceneCamera() {
  uCamera* camera = mpTimeline ? mpTimeline->findCamera() : nullptr;
  sNoxCamera* cameras = sNoxCamera::get();
  if (!camera || !cameras) return;
  cSystem::Lock guard = cameras->lock();
  for (s32 view = 0; view < cameras->mViewCount && u32(view) < sCamera::kViewportNum; ++view)
    if (cameras->getViewportCamera(u32(view)) != camera) cameras->setViewportCamera(u32(view), camera);
}

void sEventPlayer::moveLoad() {
  // The archive and scene are touched on the second move after the request.
  if (++mStep < 2) return;
  const EventRow& row = kEventTable[mEventRow];
  ZeString scenePath;
  scenePath.format("event\\%s", row.mScenePath);
  ZeString archivePath;
  getArchivePath(mEventRow, archivePath);
  mpArchive = mHooks.mGetArchive ? mHooks.mGetArchive(archivePath.getText())
                                 : eventplayer::openArchive(archivePath.getText());
  mpTimeline = mHooks.mOpenScene ? mHooks.mOpenScene(scenePath.getText())
                                 : eventplayer::openSchedulerScene(scenePath.getText());
  if (!mpTimeline) {
    setState(kEnd);
    return;
  }
  mEndFrame = s32(mpTimeline->getFrameNum()) - 1;
  if (mpTimeline->hasScene()) mpTimeline->setFrame(u32(row.mStartFrame));
  bindToneMap();

  if (inGameArea()) {
    for (s32 group = 0; group < kCollisionGroupNum; ++group) {
      const bool on = mHooks.mGetCollisionState ? mHooks.mGetCollisionState(group)
                                                : eventplayer::collisionGroupState(group);
      mCollisionState[group] = on ? 1 : 0;
      if (!on) continue;
      if (mHooks.mSetCollisionGroup)
        mHooks.mSetCollisionGroup(group, false);
      else
        eventplayer::setCollisionGroup(group, false);
    }
  }
  setUpEventView();
  if (cNoxMainState* main = cNoxMainState::get()) main->setStatusFlag(kStatusEvent);

  mActionButton.request(0, gameLevel());
  mActButton = 0;
  mJumpEventSuccess = mJumpEventFaild = mJumpEventFaild1P = mJumpEventFaild2P = mJumpEventCancel = 0;
  mEventMessageNo = mEventMessageNoEN = -1;
  resetStreams();
  dropMovie();
  mReadyMask = 0;
  setState(kStart);
}

void sEventPlayer::setWaitPoint() {
  if (mHooks.mSetWaitPoint)
    mHooks.mSetWaitPoint(kWaitPoint);
  else if (sNoxNetwork* net = sNoxNetwork::get())
    net->setWaitPoint(kWaitPoint);
}

// Over once every member reached the point (offline at once); the point's
// marks go then, all but a partner's for the next scene's point, which can
// come in before this machine passes this one.
bool sEventPlayer::waitPointPassed() {
  if (mHooks.mUpdateWaitTimer) return mHooks.mUpdateWaitTimer(kWaitPoint);
  sNoxNetwork* net = sNoxNetwork::get();
  return !net || net->isWaitPointDone(kWaitPoint);
}

void sEventPlayer::moveStart() {
  switch (mStep) {
    case 0:
      if (isMovieOpening()) return;
      runStreamRequests();
      if (!isPacketReady(mpMainStream) || !isPacketReady(mpSubStream)) return;
      setWaitPoint();
      mStep = 1;
      return;
    case 1:
      if (!waitPointPassed()) return;
      clearSkip();
      if (sTransition* t = sTransition::get()) t->setFadeAlpha(0, eventplayer::kFadeValue);
      mStep = 2;
      return;
    default: {
      if (!eventplayer::isBenchmarkArea())
        if (cGameSys* gs = gameSys()) gs->setSceneState(eventplayer::kSceneStatePlay, true);
      if (cNoxMainState* main = cNoxMainState::get()) main->setNowLoading(false, 0.0f);
      if (sTransition* t = sTransition::get())
        t->setFadeSec(eventplayer::kFadeInSec, eventplayer::kFadeInValue);
      if (eventplayer::isTheatreRun()) {
        if (aGame* game = aGame::get()) game->openViewerScreen();
        // Its overlay asks for the skip through the ready word: one left
        // from before the event is no request.
        if (sNoxNetwork* network = sNoxNetwork::get()) network->clearReadyMask();
      }
      if (uMovie* movie = getMovie()) {
        movie->setAudioEnable(true);
        movie->play();
      }
      // The main stream waits paused once it is loaded; it starts with the scene.
      if (mpMainStream && streamState(mpMainStream) == 2) playMainStream(true);
      if (mpTimeline) mpTimeline->setPause(false);
      setState(kPlay);
      return;
    }
  }
}

void sEventPlayer::movePlay() {
  moveMovie();
  runStreamRequests();
  const s32 frame = s32(getFrame());
  bool skipAllowed = true;
  if (mJumpEventCancel != 0 && frame >= s32(mJumpEventCancel)) {
    skipAllowed = false;
    clearSkip();
  }
  const bool theatre = eventplayer::isTheatreRun();
  if (!theatre) {
    if (mEventRow == kUnskippableRow) {
      skipAllowed = false;
      if (frame > eventplayer::kUnskippableFrame) setActButton(kActEnd);
    }
    if (mEventRow == kSecondEndRow && frame > eventplayer::kSecondEndFrame) setActButton(kActEnd);
  }
  if (mActButton != 0) {
    runPrompt(frame);
    if (mState != kPlay) return;
  }
  if (skipAllowed) collectSkipVotes();
  if (theatre) takeTheatreSkip();

  bool ending = false;
  // The peer's vote alone is a round of votes too (its prompt shows here).
  const sNoxNetwork* shared = mHooks.mIsEveryoneReady ? nullptr : sharedVotes();
  if ((mReadyMask || (shared && shared->getReadyMask())) && everyoneReady()) {
    mReadyMask = 0;
    clearSkip();
    if (theatre || mJumpEventCancel == 0) {
      ending = true;
    } else if (skipAllowed) {
      mpTimeline->setFrame(mJumpEventCancel);
      mpTimeline->setPause(true);
      dropPacket(mpSubStream);
      setState(kCancelJump);
      moveCancelJump();
      return;
    }
  }
  if (isGuest() && mEventRow != kUnskippableRow && mEventRow != kSecondEndRow) {
    const cNoxMainState* main = cNoxMainState::get();
    if ((mHooks.mGuestDisconnected && mHooks.mGuestDisconnected()) ||
        (main && (main->mStatusFlag & kStatusGuestEnd)))
      ending = true;
  }
  const bool benchmark = eventplayer::isBenchmarkArea();
  if (benchmark && eventplayer::isFullScreenInactive()) ending = true;
  if (frame >= mEndFrame || ending) {
    if (benchmark) endInBenchmarkArea();
    if (mpTimeline) mpTimeline->setPause(true);
    if (sTransition* t = sTransition::get()) t->setFadeAlpha(0, eventplayer::kFadeValue);
    if (theatre)
      if (aGame* game = aGame::get()) game->closeViewerScreen();
    setState(kEnd);
  }
}

void sEventPlayer::moveCancelJump() {
  if (mStep == 0) {
    runStreamRequests();
    if (!isPacketReady(mpMainStream)) return;
    setWaitPoint();
    mStep = 1;
  }
  if (!waitPointPassed()) return;
  clearSkip();
  playMainStream(true);
  if (mpTimeline) mpTimeline->setPause(false);
  setState(kPlay);
}

void sEventPlayer::moveFinish() {
  runStreamRequests();
  const s32 frame = s32(getFrame());
  if (mStep == 0 && frame >= mEndFrame - eventplayer::kFinishLead) {
    if (cNoxMainState* main = cNoxMainState::get()) main->setStatusFlag(kStatusEventEnd);
    mStep = 1;
  }
  if (mStep == 1 && frame >= mEndFrame - 1) {
    if (mpTimeline) mpTimeline->setPause(true);
    mStep = 2;
  }
  // Then the in-game area ends the event (state 6).
}

void sEventPlayer::moveEnd() {
  killTimeline();
  dropMovie();
  mActionButton.clear();
  if (inGameArea())
    for (s32 group = 0; group < kCollisionGroupNum; ++group) {
      if (!mCollisionState[group]) continue;
      if (mHooks.mSetCollisionGroup)
        mHooks.mSetCollisionGroup(group, true);
      else
        eventplayer::setCollisionGroup(group, true);
    }
  for (u8& state : mCollisionState) state = 0;
  cNoxMainState* main = cNoxMainState::get();
  if (main) main->clearStatusFlag(kStatusJumpMark);
  switchEventMode(false);
  if (sActionButton* buttons = sActionButton::get()) buttons->setEventMode(false);
  releaseArchive();
  if (main) main->releaseLineFreeze();
  resetStreams();
  // The stream lived in the archive just released.
  mpEventStream = nullptr;
  if (main) main->clearStatusFlag(kStatusEvent);
  const cGameSys* gs = gameSys();
  if (gs && gs->mDemoPlay)
    if (sNoxSound* sound = sNoxSound::get()) sound->setMode(sNoxSound::kModeScreen);
  mReadyMask = 0;
  mActButton = 0;
  setState(kIdle);
}

bool sEventPlayer::inGameArea() const {
  return mHooks.mInGameArea ? mHooks.mInGameArea() : aGame::get() != nullptr;
}

s32 sEventPlayer::gameLevel() const {
  if (mHooks.mGameLevel) return mHooks.mGameLevel();
  aGame* game = aGame::get();
  return game ? game->getGameLevel() : -1;
}

// ---- Skip votes.

// Online a player's vote goes to the session's ready mask (game flow 17,
// set on every member on receipt) and the event ends on both machines once
// every player there and here has voted: a vote kept here alone ended only
// this machine's event, and the peer still playing it timed out the next
// wait point and dropped the session. Offline the votes stay here.
sNoxNetwork* sEventPlayer::sharedVotes() const {
  const cGameSys* gs = gameSys();
  sNoxNetwork* network = sNoxNetwork::get();
  return gs && gs->mOnlineSession && !gs->mDemoPlay && network && network->isSessionUp() ? network : nullptr;
}

// The network layer's skip word, cleared at the points the scene sets.
void sEventPlayer::clearSkip() {
  if (mHooks.mClearSkip)
    mHooks.mClearSkip();
  else if (sNoxNetwork* network = sNoxNetwork::get())
    network->clearReadyMask();
}

void sEventPlayer::collectSkipVotes() {
  const cGameSys* gs = gameSys();
  if (gs && gs->mDemoPlay) {
    const bool pressed = mHooks.mDemoSkipPressed ? mHooks.mDemoSkipPressed()
                                                 : eventplayer::padSelectTrg(0) || eventplayer::keyboardSkipTrg(true);
    if (pressed) mReadyMask |= 1;
    return;
  }
  for (s32 slot = 0; slot < cGameSys::kSlotNum; ++slot) {
    const s32 user = gs ? gs->getUserIndex(slot) : (slot == 0 ? 0 : -1);
    if (user < 0 || (gs && !gs->isLocalSlot(slot))) continue;
    const bool pressed = mHooks.mSkipPressed ? mHooks.mSkipPressed(user)
                                             : eventplayer::padSelectTrg(user) || eventplayer::keyboardSkipTrg(false);
    if (!pressed) continue;
    mReadyMask |= u8(1u << slot);
    if (sNoxNetwork* network = mHooks.mIsEveryoneReady ? nullptr : sharedVotes()) network->setReady(slot);
  }
}

// The theatre's overlay asks for a skip through the network's ready word
// (a decide skips the event, leaving also stops the run): that counts as
// every local player's vote, and the word is cleared as it is taken.
void sEventPlayer::takeTheatreSkip() {
  sNoxNetwork* network = sNoxNetwork::get();
  if (!network || !network->getReadyMask()) return;
  network->clearReadyMask();
  mReadyMask = 0xFF;
}

bool sEventPlayer::everyoneReady() const {
  if (mHooks.mIsEveryoneReady) return mHooks.mIsEveryoneReady();
  if (const sNoxNetwork* network = sharedVotes()) return network->isEveryoneReady(true);
  const cGameSys* gs = gameSys();
  if (!gs || gs->mDemoPlay) return mReadyMask & 1;
  for (s32 slot = 0; slot < cGameSys::kSlotNum; ++slot)
    if (gs->isLocalSlot(slot) && gs->getUserIndex(slot) >= 0 && !(mReadyMask >> slot & 1)) return false;
  return true;
}

// ---- Stream packets.

void sEventPlayer::resetStreams() {
  for (entryPacket& packet : mPacket) {
    if (packet.mInUse && packet.mpStream) stopStream(&packet);
    packet.reset();
  }
  mpMainStream = mpSubStream = nullptr;
  mMainRequest = mMainRequestOld = mSubRequest = mSubRequestOld = mStopRequest = -1;
}

sEventPlayer::entryPacket* sEventPlayer::takePacket(cResource* stream, s32 request) {
  for (entryPacket& packet : mPacket) {
    if (packet.mInUse) continue;
    packet.mpStream = stream;
    packet.mRequest = request;
    packet.mRetry = kPacketRetry;
    packet.mInUse = 1;
    return &packet;
  }
  return nullptr;  // a full pool: nothing plays for the request
}

void sEventPlayer::dropPacket(entryPacket*& packet) {
  if (!packet) return;
  if (packet->mpStream) {
    const s32 state = streamState(packet);
    if (state != 0 && state != 4) stopStream(packet);
  }
  packet->reset();
  packet = nullptr;
}

bool sEventPlayer::isPacketReady(entryPacket* packet) {
  if (!packet || !packet->mpStream || packet->mRequest < 0) return true;
  const s32 state = streamState(packet);
  return state == 1 || state == 2;
}

void sEventPlayer::tickPacket(entryPacket* packet) {
  if (!packet || !packet->mpStream || packet->mRequest < 0) return;
  if (streamState(packet) != 0 || --packet->mRetry > 0) return;
  postStreamStart(packet);
  packet->mRetry = kPacketRetry;
}

// The event's streams belong to the player: the sound system finds them by
// the player as their owner.
std::uintptr_t sEventPlayer::soundOwner() const { return reinterpret_cast<std::uintptr_t>(this); }

s32 sEventPlayer::streamState(const entryPacket* packet) const {
  if (mHooks.mStreamState) return mHooks.mStreamState(packet->mpStream, packet->mRequest);
  const sSoundN* sound = sSoundN::get();
  return sound ? sound->getRequestState(packet->mpStream, packet->mRequest, soundOwner()) : 2;
}

void sEventPlayer::postStreamStart(const entryPacket* packet) {
  if (mHooks.mPostStart) {
    mHooks.mPostStart(packet->mpStream, packet->mRequest);
  } else if (sSoundN* sound = sSoundN::get()) {
    sound->postStart(packet->mpStream, packet->mRequest, soundOwner());
  }
}

void sEventPlayer::stopStream(const entryPacket* packet) {
  if (mHooks.mStopStream) {
    mHooks.mStopStream(packet->mpStream, packet->mRequest);
  } else if (sSoundN* sound = sSoundN::get()) {
    sound->stopStreamNow(packet->mpStream, packet->mRequest, soundOwner(), false);
  }
}

void sEventPlayer::playMainStream(bool play) {
  if (!mpMainStream || !mpMainStream->mpStream) return;
  if (mHooks.mPlayStream) {
    mHooks.mPlayStream(mpMainStream->mpStream, mpMainStream->mRequest, play);
  } else if (sSoundN* sound = sSoundN::get()) {
    if (play)
      sound->postStreamResume(mpMainStream->mpStream, mpMainStream->mRequest, soundOwner(), false);
    else
      sound->postStreamPause(mpMainStream->mpStream, mpMainStream->mRequest, soundOwner(), false);
  }
}

void sEventPlayer::runStreamRequests() {
  if (!mpEventStream) return;
  if (mMainRequest != mMainRequestOld) {
    entryPacket* next = takePacket(mpEventStream, mMainRequest);
    dropPacket(mpMainStream);
    if (next && next->mpStream) postStreamStart(next);
    mpMainStream = next;
    dropPacket(mpSubStream);
    mMainRequestOld = mMainRequest;
  }
  if (mSubRequest != mSubRequestOld) {
    entryPacket* next = takePacket(mpEventStream, mSubRequest);
    dropPacket(mpSubStream);
    if (next && next->mpStream) postStreamStart(next);
    mpSubStream = next;
    mSubRequestOld = mSubRequest;
  }
  // Packets that have not started yet are posted again every ten moves.
  tickPacket(mpMainStream);
  tickPacket(mpSubStream);
}

// ---- Subtitle.

void sEventPlayer::drawSubtitle() {
  sMessage* messages = sMessage::get();
  const s32 n = messages && messages->mbSecondLanguage ? mEventMessageNoEN : mEventMessageNo;
  if (n < 0 || eventplayer::isBenchmarkArea()) return;
  const sNoxArea* areas = sNoxArea::get();
  if (areas && areas->mSubtitleOff) return;
  const u32 message = kEventTable[mEventRow].mMessageBase + u32(n);
  if (mHooks.mDrawSubtitle) {
    mHooks.mDrawSubtitle(message, mSubtitleX);
    return;
  }
  if (!messages) return;
  // Centred on the subtitle line: measured first, then drawn half its width
  // to the left of the centre.
  const s32 glyphWidth = messages->mbTableGlyphSize ? -1 : eventplayer::kSubtitleGlyphWidth;
  const s32 glyphHeight = messages->mbTableGlyphSize ? -1 : eventplayer::kSubtitleGlyphHeight;
  sMessage::MessageBox box;
  messages->drawMessage(eventplayer::kSubtitleTable, message, &box, eventplayer::kSubtitleFlags, glyphWidth,
                        glyphHeight, -1);
  sMessage::MessageParam param;
  param.mTable = eventplayer::kSubtitleTable;
  param.mMessage = message;
  param.mX = mSubtitleX - box.mWidth * 0.5f;
  param.mGlyphWidth = glyphWidth;
  param.mGlyphHeight = glyphHeight;
  param.mFlags = eventplayer::kSubtitleFlags;
  messages->drawMessageParam(param);
}

// ---- Movie track and tone map.

uMovie* sEventPlayer::getMovie() const {
  cUnit* unit = mMovie.get();
  return unit ? unit->castTo<uMovie>() : nullptr;
}

void sEventPlayer::dropMovie() {
  mMovie.clear();
  mMovieFrameRate = 0.0f;
  mMovieTime = 0;
  mMovieRestart = kMovieRestart;
}

bool sEventPlayer::isMovieOpening() {
  cUnit* unit = mpTimeline ? mpTimeline->findTrackUnit(&uMovie::DTI, eventplayer::kMovieTrack) : nullptr;
  uMovie* movie = unit ? unit->castTo<uMovie>() : nullptr;
  mMovie = movie;
  if (!movie || !movie->isAlive()) return false;
  const u32 state = movie->getMovieState();
  return state == 1 || state == 2;
}

void sEventPlayer::moveMovie() {
  if (!mMovie.get() && !mMovieTime && mMovieFrameRate == 0.0f) return;
  uMovie* movie = getMovie();
  const u32 state = movie && movie->isAlive() ? movie->getMovieState() : 0;
  if (state >= uMovie::kMoviePlaying && state <= uMovie::kMoviePaused) {
    mMovieTime = movie->getElapsedTime();
    mMovieFrameRate = movie->mFrameRate;
    if (mpTimeline) {
      // The scene follows the movie's clock.
      const f64 at = std::floor(f64(mMovieTime) * f64(mMovieFrameRate) * 0.001 + 0.5);
      const f64 last = f64(mpTimeline->getFrameNum());
      mpTimeline->setFrame(u32(at < 0.0 ? 0.0 : at > last ? last : at));
    }
    const f32 seconds = f32(mMovieTime) * 0.001f;
    if (movie->isSoundIdle()) movie->stop(seconds);
    if (movie->isEnd()) {
      const sMain* main = sMain::get();
      mMovieRestart -= main ? main->mDeltaTime : 1.0f;
      if (mMovieRestart < 0.0f) movie->stop(seconds);
    } else {
      mMovieRestart = kMovieRestart;
    }
    return;
  }
  if (state == uMovie::kMovieStopped) {
    movie->play();
    return;
  }
  if ((state >= 1 && state <= uMovie::kMovieReady) || state == uMovie::kMovieStopping) return;
  dropMovie();
}

void sEventPlayer::bindToneMap() {
  if (!mpTimeline) return;
  cUnit* filter = mHooks.mFindToneMap ? mHooks.mFindToneMap() : eventplayer::findToneMapFilter();
  if (filter && filter->castTo<uToneMapFilter>())
    mpTimeline->bindTrackUnit(&uToneMapFilter::DTI, eventplayer::kToneMapTrack, filter);
}

void sEventPlayer::endInBenchmarkArea() {
  if (mHooks.mBenchmarkEnd) {
    mHooks.mBenchmarkEnd();
  } else if (sNoxBenchmark* benchmark = sNoxBenchmark::get()) {
    benchmark->stopBenchmark();
  }
}

// ---- Event mode of the other systems.

void sEventPlayer::switchEventMode(bool on) {
  if (mHooks.mEventMode) {
    mHooks.mEventMode(on);
    return;
  }
  if (sNoxEffect* effects = sNoxEffect::get()) effects->setEventMode(on);
  if (sLightLinker* linker = sLightLinker::get()) {
    linker->setEventMode(on, mEventRow);
    if (!on) linker->deleteEventColorFilter();
  }
  if (on) return;
  if (sPrim* prim = sPrim::get()) prim->mEventEndFlag[0] = prim->mEventEndFlag[1] = 1;
  if (sNoxCamera* camera = sNoxCamera::get()) {
    camera->resetViewports();
    camera->popViewState();
  }
}

// Once the scene is loaded: the camera system keeps the views it shows until
// the event gives them back, and the light linker shows the event's colour filter.
void sEventPlayer::setUpEventView() {
  if (mHooks.mEventMode) return;
  if (sNoxCamera* camera = sNoxCamera::get()) camera->pushViewState();
  if (sLightLinker* linker = sLightLinker::get()) {
    linker->createEventColorFilter();
    linker->showEventColorFilters();
  }
}
