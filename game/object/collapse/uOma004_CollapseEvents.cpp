// The collapse escape's player events: the run beside the rail with its mash
// prompt and run camera, the timed button prompt, the success cut motions
// and the failure that kills the failing player.
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/object/collapse/uOma004_Collapse.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/pad/sNoxPad.h"
#include "resource/rMotionList.h"

#include <cmath>

// Moves each player through his part while the director's action runs. The base start takes hold
// of the player, turning off hits, stage adjustment and weapon drawing, and letGo gives him back.
// The run ties him to the moving director, the prompt times a button press, and the cuts play a
// motion at a fixed record. Results return through the director's judged bits, mDone and mbReady,
// on which its own actions wait.
ZE_DTI_DEFINE(uOma004_Collapse::cActPlBase, cEventAct, 0, 0)
ZE_DTI_DEFINE(uOma004_Collapse::cActPlRun, uOma004_Collapse::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOma004_Collapse::cActPlActBtn, uOma004_Collapse::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOma004_Collapse::cActPlSuccess, uOma004_Collapse::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOma004_Collapse::cActPlFailed, uOma004_Collapse::cActPlBase, 0, 0)

using Collapse = uOma004_Collapse;

namespace {

// The event list sits in slot 15 and its motions are played from 0xF00 up, so event motion 4 is
// 0xF04 and the run is number 2.
constexpr u32 kEventMotionBase = 0xF00, kRunMotion = 0xF02;
constexpr u32 kEventMotionList = 15;
constexpr s32 kRunKind = 6, kRunText = 1304, kRunButton = 66;
constexpr s32 kButtonKind = 7, kButtonNormal = 14, kTextNormal = 265, kTextAlt = 268, kTextFinal = 785;
constexpr s32 kButtonBehind = 67, kButtonAhead = 68;

// Without sFps the step is 0, so a prompt window stands still instead of running out.
f32 frameSeconds(const uPawn& unit) {
  const sFps* fps = sFps::get();
  return unit.mTimeScale * (fps ? fps->mDeltaSec : 0.0f);
}

bool motionDone(const uPlayer& p, u16 bits) { return (p.mMotion[0].mState & bits) != 0; }

// Turns the prompt off but keeps its entry, which the event's destructor removes.
void switchOff(cOmPromptRef& prompt) {
  if (cActionButton* request = prompt.get()) request->mEnable = request->mActive = 0;
}

}  // namespace

// ---- Tables

f32 Collapse::promptWindow(s32 level) {
  // The window in seconds by player level. Levels without a case, such as 0, 1, 4 and those above
  // 10, get the full second.
  switch (level) {
    case 2: case 5: return 0.97f;
    case 3: case 6: return 0.94f;
    case 7: return 0.91f;
    case 8: return 0.88f;
    case 9: return 0.84f;
    case 10: return 0.80f;
    default: return 1.0f;
  }
}

Collapse::PromptRow Collapse::promptRow(s32 action, s32 n) const {
  if (action == 12)
    return isBehind(n) ? PromptRow{kTextFinal, kButtonBehind, 11, 16} : PromptRow{kTextFinal, kButtonAhead, 15, 24};
  if (action != 4 && action != 7 && action != 10) return {0, kButtonNormal, 0, 0};
  aGame* game = aGame::get();
  const s32 level = game ? game->getPlayerLevel(n) : 0;
  const uPlayer* first = sPlayer::get() ? sPlayer::get()->getPlayer(0) : nullptr;
  const sNoxPad* pads = sNoxPad::get();
  // The random bit is read from player 0 whichever player is asked about, so two players of level
  // 5 or more get the same text.
  const bool alt = (level >= 5 && first && (first->mRandomU32 & 1u)) || (pads && pads->getInputKind() == 0);
  const s32 leg = action == 4 ? 0 : action == 7 ? 1 : 2;
  // Motion and record follow from the leg: action 7 is leg 1, which gives motion 5 and record 8.
  return {alt ? kTextAlt : kTextNormal, kButtonNormal, u32(3 + 2 * leg), 4 + 4 * leg};
}

void Collapse::successRow(s32 action, s32 n, s32* record, u32* motion) const {
  struct Row {
    s32 mAction, mRecord;
    u32 mMotion;
  };
  static constexpr Row kRows[] = {{2, 2, 1}, {5, 6, 4}, {8, 10, 6}, {11, 14, 8}, {14, 22, 14}};
  *record = 0;
  *motion = 0;
  if (action == 13) {
    *record = isBehind(n) ? 18 : 20;
    *motion = isBehind(n) ? 12 : 13;
    return;
  }
  // An action with no row, such as 1, keeps record 0 and motion 0.
  for (const Row& row : kRows)
    if (row.mAction == action) *record = row.mRecord, *motion = row.mMotion;
}

// ---- The base

uPlayer* Collapse::cActPlBase::getPlayer() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uPlayer>() : nullptr;
}

Collapse* Collapse::cActPlBase::getDirector() const {
  // A director being killed is gone for its events.
  cUnit* partner = isPartnerValid() ? getPartner() : nullptr;
  return partner ? partner->castTo<Collapse>() : nullptr;
}

void Collapse::cActPlBase::start() {
  cEventAct::start();
  uPlayer* p = getPlayer();
  Collapse* d = getDirector();
  // Nothing is taken without both player and director. The derived starts repeat this test because
  // they cannot see the early return.
  if (!p || !d) return;
  p->stopForEvent(1, 0, 1);
  p->setHitEnable(0, 1);
  p->setStageAdjust(false);
  p->mObjAdj.setAllSkip(true);
  p->setMotionList(d->mpMotionList[p->mCharacterByte == 1 ? 2 : 1], kEventMotionList);
  p->setWeaponDraw(0, 1, 1);
  p->pushViewFadeMode(1);
  mbHeld = 1;
}

// mbHeld lets a second call pass without effect; otherwise an end after an abort would pop the
// view fade mode twice.
void Collapse::cActPlBase::letGo() {
  uPlayer* p = getPlayer();
  if (!p || !mbHeld) return;
  p->setHitEnable(1, 1);
  p->setStageAdjust(true);
  p->mObjAdj.setAllSkip(false);
  p->setWeaponDraw(1, 1, 1);
  p->popViewFadeMode();
  mbHeld = 0;
}

void Collapse::cActPlBase::end() {
  letGo();
  cEventAct::end();
}

// Derived moves call this first. Once it returns kStateRunning, player and director both exist,
// which is why they use them unchecked.
s32 Collapse::cActPlBase::eventMove() {
  if (getPlayer() && getDirector()) return kStateRunning;
  // An aborted event is not ended: a player is never left without hits or
  // collision once his director is gone.
  letGo();
  return kStateAborted;
}

void Collapse::cActPlBase::placeAtRecord(s32 r) const {
  uPlayer* p = getPlayer();
  const Collapse* d = getDirector();
  if (!p || !d) return;
  // Records come in pairs, one for each character: for record 8, character byte 1 stands at 9 and
  // the other at 8.
  d->placeAt(*p, r + (p->mCharacterByte == 1 ? 1 : 0));
  p->syncScrAdj();
}

void Collapse::cActPlBase::playEventMotion(u32 m) const {
  uPlayer* p = getPlayer();
  const Collapse* d = getDirector();
  if (!p || !d) return;
  p->setWaitPosture(s32(d->mRunFace));
  p->setStateByte(1);
  p->playMotion(kEventMotionBase + m, 0.0f, 0.0f, 1.0f, 4);
}

// ---- The run

Collapse::cActPlRun::~cActPlRun() {
  mPrompt.remove();
  if (cUnit* held = mHeld.get()) held->kill();
  mHeld = nullptr;
}

void Collapse::cActPlRun::start() {
  cActPlBase::start();
  uPlayer* p = getPlayer();
  Collapse* d = getDirector();
  if (!p || !d) return;
  const s32 n = p->mPlayerNo;
  if (p->mpOpeWepSlot) p->mpOpeWepSlot->reset();
  if (sActionButton* buttons = sActionButton::get())
    mPrompt.set(buttons->entry(d, 1, n, kRunKind, 0, kRunText, kRunButton, 0.0f, nullptr, nullptr, 0, nullptr, -1,
                               &runPressCallback, 0, 0, 0.0f, nullptr, 0));
  d->resetPlayerRun(n);
  p->setWaitPosture(s32(d->mRunFace));
  p->setMoveOverride(1, ZeVector3(0, 0, 0));
  p->playMotion(kRunMotion, 0.0f, 0.0f, mMotionSpeed, 1);
  d->mBobNow = d->mBobBefore = 0.0f;
  uCameraCtrl* camera = p->getCameraCtrl();
  if (n > 1 || !camera) return;
  CameraDriver& driver = d->mCameraDriver[n];
  // The driver lives in the director and is filled before its address is handed to the camera. The
  // handle is kept so that end can take the callback off again.
  driver.mpDirector = d;
  driver.mPlayer = p;
  driver.mPhase = driver.mbBlending = 0;
  driver.mHandle = camera->addCallback(&cameraCallback, &driver, kCameraPriority);
}

s32 Collapse::cActPlRun::eventMove() {
  if (cActPlBase::eventMove() == kStateAborted) return kStateAborted;
  uPlayer* p = getPlayer();
  Collapse* d = getDirector();
  // Puts the runners on either side of the director. At yaw 0 the rail heads along +z, character 0
  // runs mDistPair to the +x side and the other as far to the -x side. The place is rebuilt on
  // each move, so a runner cannot drift away.
  const f32 dist = p->mCharacterByte == 0 ? d->mDistPair : -d->mDistPair;
  const f32 yaw = d->getAngleY();
  p->setPosChecked(d->mPos + ZeVector3(dist * std::cos(yaw), 0.0f, -dist * std::sin(yaw)));
  p->setAngle(d->getAngle());
  p->syncScrAdj();
  p->mMotion[0].mSpeed = p->mControlKind == uPlayer::kControlPad ? d->getRunSpeedFactor(p->mPlayerNo) : 1.0f;
  return kStateRunning;
}

void Collapse::cActPlRun::end() {
  // Both are fetched before the base end, so the clean-up below does not depend on what that
  // leaves of owner and partner.
  uPlayer* p = getPlayer();
  Collapse* d = getDirector();
  cActPlBase::end();
  mPrompt.remove();
  if (!p || !d) return;
  const s32 n = p->mPlayerNo;
  p->setMoveOverride(0, ZeVector3(0, 0, 0));
  // A member tells the host a local runner's count at the leg's end (his own entry).
  if (!isHost() && p->mControlKind == uPlayer::kControlPad) d->sendObjType5(n);
  if (n > 1) return;
  CameraDriver& driver = d->mCameraDriver[n];
  if (uCameraCtrl* camera = p->getCameraCtrl(); camera && driver.mHandle) camera->removeCallback(driver.mHandle);
  driver.mHandle = 0;
  driver.mpDirector = nullptr;
}

// ---- The button prompt

Collapse::cActPlActBtn::~cActPlActBtn() { mPrompt.remove(); }

void Collapse::cActPlActBtn::start() {
  cActPlBase::start();
  uPlayer* p = getPlayer();
  Collapse* d = getDirector();
  if (!p || !d) return;
  const s32 n = p->mPlayerNo;
  aGame* game = aGame::get();
  mWindow = promptWindow(game ? game->getPlayerLevel(n) : 0);
  const PromptRow row = d->promptRow(mArg, n);
  if (sActionButton* buttons = sActionButton::get())
    mPrompt.set(buttons->entry(d, 1, n, kButtonKind, 0, row.mText, row.mButton, 0.0f, nullptr, nullptr, 0, nullptr,
                               -1, &buttonPressCallback, 0, 0, 0.0f, nullptr, 0));
  placeAtRecord(row.mRecord);
  playEventMotion(row.mMotion);
  d->mBobNow = d->mBobBefore = 0.0f;
  if (n >= 0 && n < kPlayerNum) d->mDone[n] = 0;
}

s32 Collapse::cActPlActBtn::eventMove() {
  if (cActPlBase::eventMove() == kStateAborted) return kStateAborted;
  uPlayer* p = getPlayer();
  Collapse* d = getDirector();
  const s32 n = p->mPlayerNo;
  if (mStep[0] == 0) {
    // A closed window only switches the prompt off; the verdict comes later. The test precedes the
    // subtraction, so at 1/60 s a move and normal time scale, 0.97 s closes on the 60th move.
    if (mWindow <= 0.0f || d->isPassed(n)) {
      switchOff(mPrompt);
      mStep[0] = 1;
    }
    mWindow -= frameSeconds(*p);
  }
  // Judged only once the button motion ends (or its next step will end it).
  if (mStep[1] == 0 && motionDone(*p, uModel::Motion::kStatePassEnd | uModel::Motion::kStateReachedEnd)) {
    switchOff(mPrompt);
    // A pad player without a verdict by now has missed. mDone is set for the other players too,
    // because the director's prompt action waits for it.
    if (p->mControlKind == uPlayer::kControlPad && !d->isJudged(n)) d->judgeFailed(n);
    if (n >= 0 && n < kPlayerNum) d->mDone[n] = 1;
    mStep[1] = 1;
  }
  return kStateRunning;
}

// ---- The success cuts

void Collapse::cActPlSuccess::start() {
  cActPlBase::start();
  const uPlayer* p = getPlayer();
  const Collapse* d = getDirector();
  if (!p || !d) return;
  s32 record = 0;
  d->successRow(mArg, p->mPlayerNo, &record, &mMotion);
  placeAtRecord(record);
}

s32 Collapse::cActPlSuccess::eventMove() {
  if (cActPlBase::eventMove() == kStateAborted) return kStateAborted;
  uPlayer* p = getPlayer();
  Collapse* d = getDirector();
  // The motion starts on the first move and its end is looked for from the second on, so the end
  // state of an earlier motion is not taken for this one's.
  if (mStep[0] == 0) {
    playEventMotion(mMotion);
    mStep[0] = 1;
  } else if (mStep[0] == 1 && motionDone(*p, uModel::Motion::kStateReachedEnd)) {
    d->mbReady = 1;
    mStep[0] = 2;
  }
  return kStateRunning;
}

// ---- The failure

void Collapse::cActPlFailed::start() {
  cActPlBase::start();
  uPlayer* p = getPlayer();
  Collapse* d = getDirector();
  if (!p || !d) return;
  // 16, 18 and 20 fail character 0, the odd numbers character 1. In 19, character 1 gets motion 10
  // at record 49 and character 0 motion 18 at record 54.
  const s32 failing = mArg == 16 || mArg == 18 || mArg == 20 ? 0 : 1;
  mbFlagged = p->mCharacterByte == failing ? 1 : 0;
  s32 motion = -1, record = 0;
  switch (mArg) {
    case 18: case 19:
      motion = mbFlagged ? 10 : 18, record = mbFlagged ? 48 : 54;
      d->playSceneryMotion(66, 2);
      break;
    case 20: case 21: motion = mbFlagged ? 16 : 17, record = mbFlagged ? 52 : 56; break;
    case 16: case 17:
      if (mbFlagged) {
        motion = 9, record = 50;
        d->spawnEffect(p->mCharacterByte != 0 ? 33 : 32);
      } else {
        p->setDrawEnable(false);
      }
      break;
    default: break;
  }
  placeAtRecord(record);
  if (motion >= 0) playEventMotion(u32(motion));
}

// Drawing is switched back on whichever part was played, which undoes the hiding done in 16 and
// 17.
void Collapse::cActPlFailed::end() {
  uPlayer* p = getPlayer();
  cActPlBase::end();
  if (p) p->setDrawEnable(true);
}

s32 Collapse::cActPlFailed::eventMove() {
  if (cActPlBase::eventMove() == kStateAborted || !mbFlagged) return kStateAborted;
  uPlayer* p = getPlayer();
  // One move passes before the death, and step 2 keeps it from being repeated. During demo play
  // the player is spared.
  if (mStep[0] == 0) {
    mStep[0] = 1;
  } else if (mStep[0] == 1) {
    if (!sPlayer::isDemoPlayRunning()) p->dieInstantly();
    mStep[0] = 2;
  }
  return kStateRunning;
}
