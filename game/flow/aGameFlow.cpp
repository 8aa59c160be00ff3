// The in-game area's flow requests: stage changes, chapter ends and area
// jumps asked for by stage scripts, orders and the co-op layer; event mode;
// player stop marks; stop groups; progress and flags kept in step with the
// peer. The play state (aGameTransition.cpp) consumes the requests.
#include <cstring>

#include "core/object/ZeDTI.h"
#include "core/unit/cUnit.h"
#include "game/enemy/uEnemy.h"
#include "game/flow/aGame.h"
#include "game/flow/cGameInfo.h"
#include "game/flow/cGameSys.h"
#include "game/flow/sEnemy.h"
#include "game/flow/sInfoMan.h"
#include "game/flow/sNoxMain.h"
#include "game/flow/sPlayer.h"
#include "game/flow/sTransition.h"
#include "game/net/cNetRecordGame.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/uPlayer.h"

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

s32 liveProgress() {
  sInfoMan* info = sInfoMan::get();
  return info ? info->getLiveGameInfo().mProgress.mProgress : 0;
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

void holdBlack() {
  if (sTransition* transition = sTransition::get()) transition->setFadeAlpha(0, 1.0f);
}

aGame::JumpRecord fromNet(const cNetRecordGameJump& in) {
  aGame::JumpRecord out;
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

}  // namespace aGameFlow

// ---- Requests

void aGame::requestStageChange(s32 stage, s32 area, s32 fadeKind) {
  mStageChangeReq = 1;
  mNextStage = stage;
  mNextArea = area;
  mFadeKind = fadeKind;
  if (sNoxMain* main = noxMain()) main->setStopFlag(kStopStageChange, sNoxMain::kStopSys);
}

void aGame::beginStageChange() {
  mStageChangeReq = 0;
  if (getState() == kStateStageChange) return;
  if (sNoxMain* main = noxMain()) main->setSystemFlag(kSysStageChange);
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
  if (sNoxMain* main = noxMain()) main->setStopFlag(kStopStageChange, sNoxMain::kStopSys);
}

bool aGame::isAreaJumpAllowed() {
  sNoxMain* main = noxMain();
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
  // A guest waits for the host's record, except during stage start.
  if (getState() != kStateStageStart && aGameFlow::isOnline() && game && !isHost()) return;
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
  if (mJumpBusy == 1 || !isAreaJumpAllowed()) return true;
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
  if (sNoxMain* main = noxMain()) main->setStatusFlag(kStatusItemGet);
}

void aGame::requestItemBox() {
  sNoxMain* main = noxMain();
  if (!main) return;
  main->clearStatusFlag(kStatusItemBox);
  if (mNoItemBox) {
    mNoItemBox = 0;
    return;
  }
  const s32 stage = currentStage();
  if (stage == 100 || stage == 106 || stage == 109 || stage == 111 || stage == 610) return;
  // The live record keeps no area word of its own: the stage's area is the
  // one this area was entered with.
  if (stage == 115 && mNextArea == 0) return;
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
  const sNoxMain* main = noxMain();
  return main && (main->mStatusFlag & (kStatusSaveFull | kStatusSaveCheckpoint));
}

// ---- Event mode

bool aGame::setEventMode(bool on) {
  std::lock_guard<std::recursive_mutex> guard(mLock);
  if (u8(on) == mEventMode) return false;
  sNoxMain* main = noxMain();
  sEnemy* enemies = sEnemy::get();
  sPlayer* players = sPlayer::get();
  if (on) {
    if (main) {
      main->setStatusFlag(kStatusEvent);
      main->setStopFlag(aGameFlow::kEventStopBits, sNoxMain::kStopEvent);
    }
    for (s32 slot = 0; slot < kSlotNum && players; ++slot)
      if (uPlayer* player = players->getPlayer(slot)) player->setMove(false);
    mEventEnemies.clear();
    for (s32 i = 0; enemies && i < enemies->getWorkNum(); ++i) {
      uEnemy* enemy = enemies->getWork(i) ? enemies->getWork(i)->castTo<uEnemy>() : nullptr;
      if (!enemy || !enemy->isAlive() || aGameFlow::isEventKeptKind(getClassKindNo(enemy))) continue;
      EventEnemy entry;
      entry.mpEnemy = enemy;
      entry.mbMove = (enemy->mFlags & cUnit::kFlagMove) ? 1 : 0;
      entry.mbDraw = (enemy->mFlags & (cUnit::kFlagTrans | cUnit::kFlagVisible)) ? 1 : 0;
      entry.mbAttachedMove = 1;  // no attached unit
      mEventEnemies.push_back(entry);
      enemy->setMove(false);
      enemy->setDraw(false);
    }
    mEventMode = 1;
    mJumpBusy = 1;
    aGameFlow::holdBlack();
    return false;
  }
  if (main) {
    main->clearStatusFlag(kStatusEvent);
    main->clearStopFlag(aGameFlow::kEventStopKept, sNoxMain::kStopEvent);
  }
  for (s32 slot = 0; slot < kSlotNum && players; ++slot)
    if (uPlayer* player = players->getPlayer(slot)) player->setMove(true);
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
  aGameFlow::holdBlack();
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
  if (stop) {
    // Drawn in every view, or only in the views that do not show this player.
    player->setTransView(allViews ? 15u : (~player->getTransView() & 15u));
    player->setDraw(false);
  } else {
    player->setTransView(15u);
    player->setDraw(true);
  }
}

u8 aGame::isPlayerStopped(s32 slot) {
  if (!isSlot(slot)) return 0;
  std::lock_guard<std::recursive_mutex> guard(mLock);
  return mStopMarks[slot];
}

// ---- Stop groups

void aGame::setStopGroupMain(bool on) {
  if (sNoxMain* main = noxMain())
    on ? main->setStopFlag(kStopGroupMain, sNoxMain::kStopSys)
       : main->clearStopFlag(kStopGroupMain, sNoxMain::kStopSys);
}

void aGame::setStopGroupUnits(bool on) {
  if (sNoxMain* main = noxMain())
    on ? main->setStopFlag(kStopGroupUnits, sNoxMain::kStopSys)
       : main->clearStopFlag(kStopGroupUnits, sNoxMain::kStopSys);
}

void aGame::setStopGroupPause(bool on) {
  if (sNoxMain* main = noxMain())
    on ? main->setStopFlag(kStopGroupPause, sNoxMain::kStopSys)
       : main->clearStopFlag(kStopGroupPause, sNoxMain::kStopSys);
}

// ---- Progress and flags

void aGame::raiseProgressNo(s32 n) {
  if (n <= aGameFlow::liveProgress()) return;
  // Online the host raises it for both machines (unit-id message 9).
  if (aGameFlow::isOnline()) return;
  if (sInfoMan* info = sInfoMan::get()) info->setProgressNo(n, true);
}

void aGame::setGameFlagSync(u32 n, bool set) {
  sNoxMain* main = noxMain();
  if (!main || main->checkGameFlag(n) == set) return;
  // Online the host applies it on both machines (unit-id message 10).
  if (aGameFlow::isOnline()) return;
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
