// The in-game area's flow requests: stage changes, chapter ends and area
// jumps asked for by stage scripts, orders and the co-op layer; event mode;
// player stop marks; stop groups; progress and flags kept in step with the
// peer. The play state (aGameTransition.cpp) consumes the requests.
#include <bit>
#include <cstring>

#include "core/object/ZeDTI.h"
#include "core/unit/cUnit.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/flow/area/aGame.h"
#include "game/flow/area/aGameState.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sStorage.h"
#include "game/interface/screen/uIdPause00.h"
#include "game/net/cNetRecordGame.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "input/sKeyboard.h"
#include "input/sPad.h"

namespace aGameFlow {

constexpr u32 kEventStopBits = 0x80000000u | 0x100000u | 0x800000u;
constexpr u32 kEventStopKept = 0x100000u;  // the one bit leaving event mode clears
constexpr u32 kStatusNoJump = 0x20000000u | 0x8000000u;

// Stages whose area jumps ignore players that are down (the special stages).
bool isSpecialStage(s32 stage) { return (stage >= 600 && stage <= 699) || stage == 803; }
bool isOnline() {
  const cGameSys* game = sInfoMan::env().mpGameSys;
  return game && game->mOnlineSession != 0;
}

s32 liveProgress() { return sInfoMan::getLiveProgress(); }

// The network layer, when an online game's session is up to carry a raise
// or a flag to the host; null offline, and also once the session has gone
// while the online byte still stands (a partner lost mid-event): the change
// is then made here, or it would be lost and the event that raised the
// progress would play again.
sNoxNetwork* carryingSession() {
  sNoxNetwork* network = sNoxNetwork::get();
  return isOnline() && network && network->isSessionUp() ? network : nullptr;
}

// The views that show a player: one bit per view 0-3, none while the camera
// system gives the player no view.
u32 viewMaskOfPlayer(s32 slot) {
  const sNoxCamera* camera = sNoxCamera::get();
  const s32 view = camera ? camera->getViewOfPlayer(slot) : -1;
  return view >= 0 && view < 4 ? 1u << view : 0u;
}

// The object layouts sleep through event mode.
void setLayoutsAsleep(bool on) {
  if (sObjModel* objects = sObjModel::get()) objects->getLotSelector().setSleep(on);
}

// An enemy's draw state as event mode keeps it: alive, drawn and visible.
u8 drawStateOf(cUnit& enemy) {
  constexpr u32 kDrawn = cUnit::kFlagTrans | cUnit::kFlagVisible;
  return enemy.isAlive() && (enemy.mFlags & kDrawn) == kDrawn ? 1 : 0;
}

// Enemy kinds that event mode never stills nor removes.
bool isEventKeptKind(u32 kindNo) { return kindNo == 13 || kindNo == 14; }
// Enemies that appeared during an event but stay when it ends.
bool isEventSurvivor(const uEnemy& enemy, u32 kindNo) {
  if (kindNo == 13 || kindNo == 14 || kindNo == 140) return true;
  if (kindNo != 52) return false;
  const u32 variant = enemy.getDTI()->getId() & 0xff;
  // Variant 1 stays only with bit 2 of its state word, which these enemies do
  // not carry yet: it is taken as clear.
  return variant == 2 || variant == 3;
}

// The area's jump record and the wire's carry the same fields under the same
// names; what only one of them has keeps its default.
template <class To, class From>
To copyJump(const From& in) {
  To out;
  out.mJumpNo = in.mJumpNo;
  out.mRaiseProgress = in.mRaiseProgress;
  out.mProgressNo = in.mProgressNo;
  out.mPlaceKind = in.mPlaceKind;
  out.mSetPos = in.mSetPos;
  out.mSetAngle = in.mSetAngle;
  out.mPlaceIndex = in.mPlaceIndex;
  std::memcpy(out.mPos, in.mPos, sizeof(out.mPos));
  std::memcpy(out.mAngle, in.mAngle, sizeof(out.mAngle));
  return out;
}

aGame::JumpRecord fromNet(const cNetRecordGameJump& in) { return copyJump<aGame::JumpRecord>(in); }
cNetRecordGameJump toNet(const aGame::JumpRecord& in) { return copyJump<cNetRecordGameJump>(in); }

}  // namespace aGameFlow

// ---- Requests

void aGame::requestStageChange(s32 stage, s32 area, s32 fadeKind) {
  mStageChangeReq = 1;
  mNextStage = stage;
  mNextArea = area;
  mFadeKind = fadeKind;
  if (cNoxMainState* main = cNoxMainState::get())
    main->setStopFlag(kStopStageChange, cNoxMainState::kStopSys);
}

void aGame::beginStageChange() {
  mStageChangeReq = 0;
  if (getState() == kStateStageChange) return;
  if (cNoxMainState* main = cNoxMainState::get()) main->setSystemFlag(kSysStageChange);
  setState(kStateStageChange);
}

void aGame::onStageMessage(s32 stage, s32 area, s32 fadeKind) {
  if (!isStory() || mStageChangeReq) return;
  if (stage == 115 && area == 1) {
    // Not a stage change: it only moves the story past the one step it names.
    if (aGameFlow::liveProgress() == 1175)
      if (sInfoMan* info = sInfoMan::get()) info->setProgressNo(1176, false);
    return;
  }
  requestStageChange(stage, area, fadeKind);
  // Game-flow 4 carries u16 stage, u8 area, u8 fade kind: one argument word.
  if (sNoxNetwork* network = sNoxNetwork::get())
    network->sendGameFlowMessage(
        cNetRecordGameStage::kType,
        s32((u32(stage) & 0xffff) | (u32(area) & 0xff) << 16 | (u32(fadeKind) & 0xff) << 24));
}

void aGame::requestStageEnd(s32 stage, s32 area) {
  if (mChapterEndReq) return;
  mChapterEndReq = 1;
  mNextStage = stage;
  mNextArea = area;
  if (cNoxMainState* main = cNoxMainState::get())
    main->setStopFlag(kStopStageChange, cNoxMainState::kStopSys);
}

bool aGame::isAreaJumpAllowed() {
  cNoxMainState* main = cNoxMainState::get();
  if (!aGameFlow::isSpecialStage(currentStage())) {
    if (main && (main->mStatusFlag & aGameFlow::kStatusNoJump)) return false;
    const cGameSys* game = gameSys();
    sPlayer* players = sPlayer::get();
    for (s32 slot = 0; slot < kSlotNum && game && players; ++slot) {
      if (!game->isActiveSlot(slot)) continue;
      uPlayer* player = players->getPlayer(slot);
      if (player && (player->isDead() || player->mLife == 1 || player->isInactive())) return false;
    }
  }
  if (main) main->setStatusFlag(kStatusJumpRequest);
  return true;
}

void aGame::requestAreaJump(const JumpRecord& record) {
  if (mJumpBusy == 1 || !isAreaJumpAllowed()) return;
  mJumpBusy = 1;
  mJumpPending = record.mJumpNo;
  mJumpPendingRecord = record;
  const cGameSys* game = gameSys();
  const bool guest = aGameFlow::isOnline() && game && !isHost();
  // A guest waits for the host's record, except during stage start, where
  // both take the stage's own jump and only the host's record goes out
  // (the host refuses an offer from a guest).
  if (getState() != kStateStageStart && guest) return;
  // The record goes to the peer as it stands (nothing leaves offline).
  if (!guest)
    if (sNoxNetwork* network = sNoxNetwork::get()) network->sendJumpRecord(aGameFlow::toNet(record));
  mJumpSent = 3;
}

void aGame::beginAreaJump() {
  mJumpCurrentRecord = mJumpPendingRecord;
  mJumpCurrent = mJumpPending;
  mJumpPending = -1;
  mJumpBusy = 1;
  setState(kStateAreaJump);
}

bool aGame::takeNetAreaJump(const u8* data, size_t size) {
  cNetRecordGameJump record;
  if (!record.validate(data, size)) return false;
  if (record.mTarget == 1) {
    mJumpSent = 3;
    return true;
  }
  if (mJumpBusy == 1) {
    // A jump already under way here: the host hears so, nothing else changes.
    if (sNoxNetwork* network = sNoxNetwork::get()) network->sendJumpAnswer(record);
    return true;
  }
  if (!isAreaJumpAllowed()) return true;
  mJumpBusy = 1;
  mJumpPending = record.mJumpNo;
  mJumpPendingRecord = aGameFlow::fromNet(record);
  mJumpSent = 3;
  return true;
}

bool aGame::takeNetStageChange(const u8* data, size_t size) {
  cNetRecordGameStage record;
  if (!record.validate(data, size)) return false;
  if (!isStory() || mStageChangeReq) return true;
  requestStageChange(record.mStage, record.mArea, record.mFadeKind);
  return true;
}

void aGame::showItemGet(s32 slot, u32 itemId) {
  mItemGetSlot = slot;
  mItemGetId = itemId;
  if (cNoxMainState* main = cNoxMainState::get()) main->setStatusFlag(kStatusItemGet);
}

void aGame::requestItemBox() {
  cNoxMainState* main = cNoxMainState::get();
  if (!main) return;
  main->clearStatusFlag(kStatusItemBox);
  if (mNoItemBox) {
    mNoItemBox = 0;
    return;
  }
  sInfoMan* info = sInfoMan::get();
  const cGameInfo::Progress* progress = info ? &info->getLiveGameInfo().mProgress : nullptr;
  const s32 stage = progress ? progress->mStage : 0;
  if (stage == 100 || stage == 106 || stage == 109 || stage == 111 || stage == 610) return;
  // The user's area is the stage variant of the live progress record.
  if (stage == 115 && (!progress || progress->mVariant == 0)) return;
  main->setStatusFlag(kStatusItemBox);
}

void aGame::requestAutosave(s32 kind) {
  cGameSys* game = gameSys();
  if (game) {
    if (kind == 1) game->mSessionByte[0] = game->mSessionByte[1] = 0;
    if (kind == 2) game->mSessionByte[1] = 0;
    if (game->mPlayMode != cGameSys::kModeStory) return;
  }
  const s32 stage = currentStage();
  if (aGameFlow::isSpecialStage(stage) || sInfoMan::isExtraStage(stage)) return;
  if (kind == 1 || kind == 2) mSaveRequest = kind;
}

bool aGame::isSaving() const {
  if (mSaveRequest) return true;
  const cNoxMainState* main = cNoxMainState::get();
  return main && (main->mStatusFlag & (kStatusSaveFull | kStatusSaveCheckpoint));
}

// ---- Event mode

void aGame::bindStageCamera() {
  const aStageBase* stage = aStageBase::getCurrent();
  mBoundStageCamera = stage ? stage->getCameraCtrl() : nullptr;
}

bool aGame::setEventMode(bool on) {
  std::lock_guard<std::recursive_mutex> guard(mLock);
  if (u8(on) == mEventMode) return false;
  cNoxMainState* main = cNoxMainState::get();
  sEnemy* enemies = sEnemy::get();
  sPlayer* players = sPlayer::get();
  if (on) {
    if (main) main->setStatusFlag(kStatusEvent);
    aGameFlow::setLayoutsAsleep(true);
    if (main) main->setStopFlag(aGameFlow::kEventStopBits, cNoxMainState::kStopEvent);
    for (s32 slot = 0; slot < kSlotNum && players; ++slot)
      if (uPlayer* player = players->getPlayer(slot)) {
        player->setMove(false);
        player->mEventMode = 1;
      }
    mEventEnemies.clear();
    for (s32 i = 0; enemies && i < enemies->getWorkNum(); ++i) {
      uEnemy* enemy = enemies->getWork(i) ? enemies->getWork(i)->castTo<uEnemy>() : nullptr;
      if (!enemy || !enemy->isAlive() || aGameFlow::isEventKeptKind(getClassKindNo(enemy))) continue;
      EventEnemy entry;
      entry.mpEnemy = enemy;
      entry.mbMove = (enemy->mFlags & cUnit::kFlagMove) ? 1 : 0;
      entry.mbDraw = aGameFlow::drawStateOf(*enemy);
      entry.mbAttachedMove = 1;  // no attached unit
      mEventEnemies.push_back(entry);
      enemy->setMove(false);
      enemy->setDraw(false);
    }
    mEventMode = 1;
    mJumpBusy = 1;
    aGameState::holdBlack();
    return false;
  }
  if (main) main->clearStatusFlag(kStatusEvent);
  aGameFlow::setLayoutsAsleep(false);
  if (main) main->clearStopFlag(aGameFlow::kEventStopKept, cNoxMainState::kStopEvent);
  for (s32 slot = 0; slot < kSlotNum && players; ++slot) {
    uPlayer* player = players->getPlayer(slot);
    if (!player) continue;
    player->cancelHit();
    player->setMove(true);
    player->mEventMode = 0;
  }
  // Enemies that came during the event go, unless they were kept before it.
  for (s32 i = 0; enemies && i < enemies->getWorkNum(); ++i) {
    uEnemy* enemy = enemies->getWork(i) ? enemies->getWork(i)->castTo<uEnemy>() : nullptr;
    if (!enemy || !enemy->isAlive() || enemy->isFix()) continue;
    if (aGameFlow::isEventSurvivor(*enemy, getClassKindNo(enemy))) continue;
    bool listed = false;
    for (const EventEnemy& entry : mEventEnemies)
      if (entry.mpEnemy.get() == enemy) listed = true;
    if (!listed) enemies->remove(enemy);
  }
  for (EventEnemy& entry : mEventEnemies) {
    if (cUnit* enemy = entry.mpEnemy.get()) {
      enemy->setMove(entry.mbMove != 0);
      enemy->setDraw(entry.mbDraw != 0);
    }
  }
  mEventEnemies.clear();
  mEventMode = 0;
  aGameState::holdBlack();
  return false;
}

void aGame::cleanupEventEnemies() {
  sEnemy* enemies = sEnemy::get();
  std::lock_guard<std::recursive_mutex> guard(mLock);
  for (size_t i = 0; i < mEventEnemies.size();) {
    cUnit* enemy = mEventEnemies[i].mpEnemy.get();
    bool listed = false;
    for (s32 n = 0; enemy && enemies && n < enemies->getWorkNum(); ++n)
      if (enemies->getWork(n) == enemy) listed = true;
    if (enemy && enemy->isAlive() && listed) {
      ++i;
      continue;
    }
    mEventEnemies.erase(mEventEnemies.begin() + std::ptrdiff_t(i));
  }
}

// ---- Players

void aGame::setPlayerStop(s32 slot, bool stop, bool allViews) {
  sPlayer* players = sPlayer::get();
  uPlayer* player = isSlot(slot) && players ? players->getPlayer(slot) : nullptr;
  if (!player) return;
  std::lock_guard<std::recursive_mutex> guard(mLock);
  if (mStopMarks[slot] == u8(stop)) return;
  mStopMarks[slot] = u8(stop);
  // The draw bit switched here belongs to the player's linked unit, which the
  // player does not carry yet: the player's own draw bit is left alone.
  player->setPadStop(stop);
  if (stop) {
    // Drawn in every view, or only in the views that do not show this player.
    player->setTransView(allViews ? 15u : (~aGameFlow::viewMaskOfPlayer(slot) & 15u));
  } else {
    player->setTransView(15u);
  }
}

u8 aGame::isPlayerStopped(s32 slot) {
  if (!isSlot(slot)) return 0;
  std::lock_guard<std::recursive_mutex> guard(mLock);
  return mStopMarks[slot];
}

// ---- Stop groups

void aGame::setStopGroupMain(bool on) {
  if (cNoxMainState* main = cNoxMainState::get())
    on ? main->setStopFlag(kStopGroupMain, cNoxMainState::kStopSys)
       : main->clearStopFlag(kStopGroupMain, cNoxMainState::kStopSys);
}

void aGame::setStopGroupUnits(bool on) {
  if (cNoxMainState* main = cNoxMainState::get())
    on ? main->setStopFlag(kStopGroupUnits, cNoxMainState::kStopSys)
       : main->clearStopFlag(kStopGroupUnits, cNoxMainState::kStopSys);
}

void aGame::setStopGroupPause(bool on) {
  if (cNoxMainState* main = cNoxMainState::get())
    on ? main->setStopFlag(kStopGroupPause, cNoxMainState::kStopSys)
       : main->clearStopFlag(kStopGroupPause, cNoxMainState::kStopSys);
}

// ---- Progress and flags

void aGame::raiseProgressNo(s32 n) {
  if (n <= aGameFlow::liveProgress()) return;
  // Online the host raises it for both machines (unit-id message 9); the
  // host is the receiver of its own message.
  if (sNoxNetwork* network = aGameFlow::carryingSession()) {
    network->sendUnitIdMessage(sNoxNetwork::kUnitIdProgress, n);
    return;
  }
  if (sInfoMan* info = sInfoMan::get()) info->setProgressNo(n, true);
}

void aGame::setGameFlagSync(u32 n, bool set) {
  cNoxMainState* main = cNoxMainState::get();
  if (!main || main->checkGameFlag(n) == set) return;
  // Online the host applies it on both machines (unit-id message 10).
  if (sNoxNetwork* network = aGameFlow::carryingSession()) {
    network->sendUnitIdMessage(sNoxNetwork::kUnitIdGameFlag, s32(n | (set ? sNoxNetwork::kGameFlagSet : 0u)));
    return;
  }
  set ? main->setGameFlag(n) : main->clearGameFlag(n);
}

// ---- Shared helpers

s32 aGame::clampInt(s32 value, s32 a, s32 b) {
  const s32 low = a < b ? a : b;
  const s32 high = a < b ? b : a;
  return value < low ? low : (value > high ? high : value);
}

u32 aGame::getClassKindNo(const ZeObject* object) {
  return object ? (object->getDTI()->getId() >> 8) & 0xffff : 0;
}

// ---- Co-op: pads and joined players

u32 aGame::getPlayerPad(s32 slot) const {
  const cNoxMainState* main = cNoxMainState::get();
  const cGameSys* game = gameSys();
  const sPad* pads = sPad::get();
  if (!isSlot(slot) || !game || !pads || (main && (main->mStatusFlag & kStatusPadLock))) return 0;
  const s32 user = game->getUserIndex(slot);
  return user >= 0 && u32(user) < sPad::kPadNum ? pads->mPad[user].Trg : 0;
}

u32 aGame::getAnyPlayerPad() const {
  const cGameSys* game = gameSys();
  const sPad* pads = sPad::get();
  if (!game || !pads) return 0;
  if (aGameFlow::isOnline()) {
    if (!isHost()) return 0;
    const s32 user = sInfoMan::env().mMainUser;
    return user >= 0 && u32(user) < sPad::kPadNum ? pads->mPad[user].Trg : 0;
  }
  u32 buttons = 0;
  for (s32 slot = 0; slot < kSlotNum; ++slot)
    if (game->isLocalSlot(slot)) buttons |= getPlayerPad(slot);
  return buttons;
}

bool aGame::isSlotRecorded(s32 slot) const {
  const sStorage* storage = sStorage::getBase();
  const cGameSys* game = gameSys();
  return storage && game && isSlot(slot) && storage->isActiveSignedIn() &&
         storage->isSignedIn(game->getUserIndex(slot));
}

void aGame::setLocalPlayerJoined(bool join, s32 slot, s32 user) {
  cGameSys* game = gameSys();
  if (!game || !isSlot(slot)) return;
  if (join) {
    game->mLocalMask |= 1u << slot;
    game->setControlKind(slot, cGameSys::kControlLocal);
    game->setUserIndex(slot, user);
  } else {
    game->mLocalMask &= ~(1u << slot);
    game->setControlKind(slot, cGameSys::kControlComputer);
    game->setUserIndex(slot, -1);
  }
}

// ---- Co-op: session check, session watch, join latch, join check

namespace aGameFlow {
constexpr u32 kStatusGuestAlone =
    aGame::kStatusMenu | aGame::kStatusSaveBusy | aGame::kStatusScreen | aGame::kStatusDying;
constexpr u32 kStatusVersusAlone = aGame::kStatusDying | aGame::kStatusSaveBusy;
}  // namespace aGameFlow

bool aGame::isGuestSessionEnded() const {
  const sNoxNetwork* network = sNoxNetwork::get();
  if (!network || !network->isGuest()) return false;
  return network->hasError() || network->isCoopEnded() || !network->isMemberPresent(network->getHostMember());
}

void aGame::noteMemberLeft() {
  if (cGameSys* game = gameSys()) game->mSessionState = kSessionJoinLeft;
  mSessionNotice = 4;
  mSessionTimer = kNoticeSeconds;
}

bool aGame::checkSessionLost() {
  cNoxMainState* main = cNoxMainState::get();
  if (main && (main->mStatusFlag & kStatusJumpRequest)) return false;
  mSessionEnd = 0;
  sNoxNetwork* network = sNoxNetwork::get();
  const cGameSys* game = gameSys();
  if (!network || !game) return false;
  // Only the co-op layer's own error words count: they can be set only while
  // a session is up, so an offline game never loses one.
  const bool failed = network->hasError();
  if (game->mPlayMode != cGameSys::kModeStory) {
    if (game->isSkirmNormal() || game->isSkirmKind2()) {
      if (failed) mSessionEnd = kSessionEndPeerLeft;
    } else if (network->isGuest() && network->isCoopEnded()) {
      if (main) main->clearStatusFlag(aGameFlow::kStatusVersusAlone);
      return true;
    } else if (failed) {
      mSessionEnd = kSessionEndError;
    } else if (network->isEndRequested()) {
      mSessionEnd = kSessionEndClosed;
      network->startSessionTask(0);
    }
  } else if (network->isGuest()) {
    if (mEventMode) return false;
    if (!isGuestSessionEnded()) return false;
    // The guest goes on alone: what waited on the host is dropped, and the
    // session is left so that its error words do not count again.
    if (main) main->clearStatusFlag(aGameFlow::kStatusGuestAlone);
    mJumpBusy = 0;
    mSaveRequest = 0;
    network->startSessionTask(0);
    return true;
  } else if (failed) {
    mSessionEnd = kSessionEndPeerLeft;
  }
  if (!mSessionEnd) return false;
  setState(kStateSessionLost);
  return true;
}

bool aGame::runSessionCheck() {
  if (checkSessionLost()) return true;
  updateSessionWatch(aGameState::frameSeconds());
  const u8 state = getState();
  updateJoinLatch();
  return getState() != state;
}

bool aGame::countNoticeTime(f32 seconds) {
  mSessionTimer -= seconds;
  if (mSessionTimer < 0.0f) mSessionTimer = 0.0f;
  return mSessionTimer <= 0.0f;
}

void aGame::updateSessionWatch(f32 seconds) {
  const bool timeUp = countNoticeTime(seconds);
  cGameSys* game = gameSys();
  sNoxNetwork* network = sNoxNetwork::get();
  if (!game) return;
  s32 state = game->mSessionState;
  if (state == kSessionPartnerLeft) {
    if (!timeUp) return;
    mSessionNotice = 0;
    state = kSessionWaiting;
  }
  switch (state) {
    case kSessionWaiting: {
      mSessionNotice = 0;
      u8 record[sNoxNetwork::kMemberRecordBytes] = {};
      const s32 member = network ? network->findOtherMember(&record) : -1;
      if (member < 0 || member >= sNoxNetwork::kMemberMax || !network->isMemberPresent(member)) return;
      if (network->getJoinedCount() < 2) {
        game->mSessionState = kSessionJoining;
        game->mJoinMember = member;
        const sNoxNetwork::Member* entry = network->getMember(member);
        if (entry) std::memcpy(game->mSessionSettings, entry->mRecord, sizeof(game->mSessionSettings));
        mSessionNotice = 1;
        mSessionTimer = kNoticeSeconds;
      } else {
        network->sendSessionMessage(2, u32(member));
      }
      return;
    }
    case kSessionJoining:
      if (game->mJoinMember < 0) {
        game->mSessionState = kSessionJoinLeft;
        mSessionNotice = 4;
        return;
      }
      if (network && network->isMemberPresent(game->mJoinMember)) {
        // The host lets the joining member in from the notice: the stage
        // starts again from its checkpoint with both players, as the
        // pause's retry would.
        if (isPlaying() && isJoinAccepted()) {
          mSessionNotice = 0;
          setState(kStateRetry);
          return;
        }
        if (!timeUp) return;
        // 1, 2, then 3 only while playing.
        const s32 last = isPlaying() ? 3 : 2;
        mSessionNotice = mSessionNotice >= last || mSessionNotice < 1 ? 1 : mSessionNotice + 1;
        mSessionTimer = kNoticeSeconds;
        return;
      }
      game->mSessionState = kSessionJoinLeft;
      mSessionNotice = 4;
      mSessionTimer = kNoticeSeconds;
      return;
    case kSessionJoinLeft:
      if (timeUp) game->mSessionState = kSessionWaiting;
      return;
    case kSessionPlaying:
      if (timeUp) mSessionNotice = 0;
      if (!network || !network->isMemberPresent(game->mJoinMember)) {
        game->mSessionState = kSessionPartnerLeft;
        mSessionNotice = kNoticePartnerLeft;
        mSessionTimer = kLeftNoticeSeconds;
      }
      return;
    case kSessionPaused:
      if (timeUp) mSessionNotice = 0;
      return;
    case kSessionMemberGone: {
      const u32 left = network ? network->getLeftMask() : 0;
      if (!left) return;
      const s32 member = __builtin_ctz(left);
      network->clearLeftBit(member);
      if (member == s32(network->getOwnMember())) return;
      game->mSessionState = kSessionMemberNotice;
      game->mJoinMember = member;
      mSessionNotice = 5;
      mSessionTimer = kLeftNoticeSeconds;
      return;
    }
    case kSessionMemberNotice:
      if (!timeUp) return;
      game->mSessionState = kSessionMemberGone;
      mSessionNotice = 0;
      return;
    default:  // 0, 7 and the others
      mSessionNotice = 0;
      return;
  }
}

bool aGame::isJoinAccepted() const {
  const cGameSys* game = gameSys();
  if (!game || !isStory() || !isHost()) return false;
  const cUnit* pause = getScreen(kScreenPause);
  const uIdPause00* menu = pause ? const_cast<cUnit*>(pause)->castTo<uIdPause00>() : nullptr;
  if (menu && menu->isOpen()) return false;
  if (const sKeyboard* keyboard = sKeyboard::get(); keyboard && keyboard->isTrg(kKeyJoinAccept)) return true;
  const sPad* pads = sPad::get();
  for (s32 slot = 0; pads && slot < kSlotNum; ++slot) {
    const s32 user = game->getUserIndex(slot);
    if (!game->isLocalSlot(slot) || user < 0 || user >= s32(sPad::kPadNum)) continue;
    if (pads->mPad[user].Trg & sPad::kSelect) return true;
  }
  return false;
}

void aGame::updateJoinLatch() {
  if (!isStory()) return;
  const cGameSys* game = gameSys();
  const cNoxMainState* main = cNoxMainState::get();
  if (!game || !main) return;
  if (game->mSessionState != kSessionJoining) {
    mJoinLatch = 0;
    return;
  }
  if (main->mStatusFlag & (kStatusSaveFull | kStatusSaveCheckpoint)) {
    mJoinLatch = 1;
    return;
  }
  // The autosave that held the join back is over: restart the stage with
  // the new member.
  if (mJoinLatch && isPlaying()) setState(kStateRetry);
}

s32 aGame::checkJoin(bool askOnly) {
  cGameSys* game = gameSys();
  if (!game || !isStory() || !isHost()) return 0;
  if (game->mSessionState == kSessionJoining) return 1;
  if (game->mSessionState == kSessionPlaying || (game->mFinishedMask & 0xf) == 0) return 0;
  if (askOnly) return -1;
  sInfoMan* info = sInfoMan::get();
  game->restoreFinishedSlot(info ? &info->getLiveSystemInfo() : nullptr);
  return -1;
}

bool aGame::takeNetKillRecord(const u8* data, size_t size, KillRecord* taken) {
  cNetRecordGameKill wrapper;
  if (!wrapper.validate(data, size)) return false;
  KillRecord record;
  if (!KillRecord::validate(wrapper.mBytes, sizeof(wrapper.mBytes), &record)) return false;
  // A guest credits the slots it drives, everyone, or the one player who
  // killed an enemy the guest drives (the host's shot at a humanoid that
  // dies on the guest).
  if (record.mKillerMask != 15 && !std::has_single_bit(u32(record.mKillerMask)))
    for (s32 slot = 0; slot < kSlotNum; ++slot)
      if ((record.mKillerMask >> slot & 1) && cNetRecord::checkSenderSlot(slot, wrapper.mMember))
        return cNetRecord::report("kill record", cNetRecord::kFaultSlot);
  // The team bonus is the host's to set.
  if (record.mTeamBonus) return cNetRecord::report("kill record", "team bonus (a guest's is 0)");
  // The host applies a guest's kill as its own: the session's kill count
  // (score attack ends at its limit) and the match's time bonus count it.
  if (!applyHostKillRecord(record)) return false;
  if (taken) *taken = record;
  return true;
}
