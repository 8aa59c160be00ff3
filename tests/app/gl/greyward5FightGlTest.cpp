// The program's main system on the GL backend plays stage 100 from the demo
// tree past the story's weaponless opening walk, as a new game's opening
// leads there: player 0 takes the lot's handgun with F and its number key,
// raises it with the right mouse button into the aiming view with its
// sight, and fires until a humanoid on his line falls; the HUD rises by
// itself and counts the rounds down, a hit lowers the gauge. The play camera
// stays out of a crate and in front of a crowd, the pointer is held in play,
// and a pad (an SDL virtual controller) aims and fires with its triggers.
// The pictures stay in the build folder to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/app/sApp.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/base/sId.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/sound/sNoxSound.h"
#include "input/sMouse.h"
#include "input/sPad.h"
#include "platform/input/Input.h"
#include "sound/rSoundRequest.h"
#include "tests/app/LotHandgun.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/ai/FsmWriter.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageWriter.h"

namespace {

// Past the opening walk, where a new game's opening leaves the story.
constexpr s32 kFightProgress = s32(FsmWriter::kOpeningSceNo);
constexpr u32 kScanF = 0x21, kScan1 = 0x02, kScanBack = 0x0E;
// The main status bit of an open pause.
constexpr u32 kStatusPauseOpen = 0x1000;
constexpr s32 kActionReadyLoop = 28, kActionFire = 30, kActionChange = 32;
constexpr s32 kActionPickUpFirst = 87, kActionPickUpLast = 88;
constexpr u32 kMouseLeft = 0, kMouseRight = 1;
// The humanoid's damage actions begin here; its deaths follow them.
constexpr s32 kHumanoidDamageFirst = 108;

bool isPickingUp(const uPlayer* p) { return p->mActionNo >= kActionPickUpFirst && p->mActionNo <= kActionPickUpLast; }

uItem* lotItemOf(u32 id) {
  sItem* items = sItem::get();
  for (s32 n = 0; items && n < items->getWorkNum(); ++n) {
    uNoxModel* unit = items->getWork(n);
    uItem* item = unit ? unit->castTo<uItem>() : nullptr;
    if (item && item->isAlive() && item->getItemId() == id) return item;
  }
  return nullptr;
}

// The stage's humanoids (uEm10 and its kinds) alive, in manager order.
std::vector<uEm10*> liveHumanoids() {
  std::vector<uEm10*> out;
  sEnemy* enemies = sEnemy::get();
  for (s32 n = 0; enemies && n < enemies->getWorkNum(); ++n)
    if (uNoxModel* unit = enemies->getWork(n))
      if (uEm10* h = unit->castTo<uEm10>(); h && h->isAlive() && h->mLife > 0) out.push_back(h);
  return out;
}

void place(uPawn* pawn, const ZeVector3& at) {
  pawn->mPos = at;
  pawn->updateLocalMatrix();
  pawn->updateWorldMatrix();
}

// The mean channel difference of two pictures over the middle eighth of
// each side (where the sight sits).
f64 centreChange(const std::vector<u8>& a, const std::vector<u8>& b, u32 w, u32 h) {
  if (a.size() != b.size() || a.size() < size_t(w) * h * 4) return -1.0;
  s64 sum = 0, n = 0;
  for (u32 y = h * 7 / 16; y < h * 9 / 16; ++y)
    for (u32 x = w * 7 / 16; x < w * 9 / 16; ++x)
      for (u32 k = 0; k < 3; ++k, ++n) {
        const size_t at = (size_t(y) * w + x) * 4 + k;
        sum += a[at] > b[at] ? a[at] - b[at] : b[at] - a[at];
      }
  return n ? f64(sum) / f64(n) : -1.0;
}

class FightGl : public demogl::DemoStagePlayGl {
protected:
  // Stage 100 in play past the opening walk, the fade-in over, the pointer
  // over the picture (the mouse counts only there).
  void playFight() {
    ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, kFightProgress, &mClock));
    ASSERT_FALSE(sInfoMan::isOpeningWalk(100));
    mInput.mCursorX = mInput.mCursorY = 40;
    frames(120);
    mpPlayer = sPlayer::get()->getPlayer(0);
    ASSERT_NE(mpPlayer, nullptr);
  }
  void pressKey(u32 scan) {
    mInput.mKeys[scan] = 0x80;
    frames(1);
    mInput.mKeys[scan] = 0;
    frames(1);
  }
  template <class Done>
  bool runUntil(Done done, u32 limit) {
    return framesUntil(limit, done);
  }
  // The right button held until the ready loop runs.
  bool raise() {
    mInput.mMouse.mButtons[kMouseRight] = 0x80;
    return runUntil([&] { return mpPlayer->mActionNo == kActionReadyLoop; }, 120);
  }
  // One left click while the aim is held.
  void click() {
    mInput.mMouse.mButtons[kMouseLeft] = 0x80;
    frames(1);
    mInput.mMouse.mButtons[kMouseLeft] = 0;
    frames(1);
  }
  const uIdCockpit00::Record& hudOfPlayer() { return mpPlayer->mpIdCockpit.get()->mPlug.mRecord[0]; }

  uPlayer* mpPlayer = nullptr;
};

// F by the gun takes it into a cell of the ring, the cell's number key
// (the key table's default: the digit one above the cell) brings it into
// the hand, and the right button raises it: the shoulder camera goes into
// its aiming view and the sight shows, so the middle of the picture changes.
TEST_F(FightGl, TheHandgunTakenWithFComesToHandOnItsKeyAndTheRightButtonAimsIt) {
  ASSERT_NO_FATAL_FAILURE(playFight());
  for (uEm10* h : liveHumanoids()) h->setDrawEnable(false);
  uItem* gun = lotItemOf(stagetool::kItemHandgun);
  ASSERT_NE(gun, nullptr) << "no handgun in the stage's lot";
  ASSERT_TRUE(runUntil([&] {
    place(mpPlayer, ZeVector3(gun->mPos.x - 50.0f, gun->mPos.y, gun->mPos.z));
    mpPlayer->setAngleY(1.5707964f);
    return sItem::get()->findPromptItem(0) == gun;
  }, 120)) << "the gun's prompt is never player 0's";
  ASSERT_TRUE(runUntil([&] {
    if (!isPickingUp(mpPlayer)) pressKey(kScanF);
    return isPickingUp(mpPlayer);
  }, 30)) << "F did not answer the prompt";
  ASSERT_TRUE(runUntil([&] { return !isPickingUp(mpPlayer); }, 240));
  const cItem* taken = mpPlayer->mItemManager.findItem(stagetool::kItemHandgun);
  ASSERT_TRUE(taken && taken->SlotNo < u32(cItemManager::kRingSlotNum)) << "the gun is in no cell";
  frames(60);  // the item action's lock on the ring runs out
  mInput.mKeys[kScan1 + taken->SlotNo] = 0x80;
  const bool changed = runUntil([&] { return mpPlayer->mActionNo == kActionChange; }, 30);
  mInput.mKeys[kScan1 + taken->SlotNo] = 0;
  ASSERT_TRUE(changed) << "the cell's number key changed no weapon: action " << mpPlayer->mActionNo;
  ASSERT_TRUE(runUntil([&] { return mpPlayer->mActionNo != kActionChange; }, 120));
  const cItem* held = mpPlayer->mItemManager.getSlot(cItemManager::kSelectEquip1);
  ASSERT_TRUE(held && held->Id == stagetool::kItemHandgun) << "the gun is not in his hand";

  // Out in the yard, looking down it.
  for (u32 i = 0; i < 30; ++i) {
    place(mpPlayer, ZeVector3(0.0f, 0.0f, 400.0f));
    mpPlayer->setAngleY(0.0f);
    frame(i + kDrawnFrames >= 30);
  }
  const std::vector<u8> before = demogl::capturePresented("fight_before_aim", &mW, &mH);
  ASSERT_TRUE(raise()) << "the right button raised no gun: action " << mpPlayer->mActionNo;
  frames(30);
  const std::vector<u8> aiming = demogl::capturePresented("fight_aiming", &mW, &mH);
  mInput.mMouse.mButtons[kMouseRight] = 0;
  ASSERT_FALSE(before.empty());
  EXPECT_TRUE(mpPlayer->getCameraCtrl()->mQFPS.mbReadyMode) << "the camera is not in its aiming view";
  EXPECT_GT(centreChange(before, aiming, mW, mH), 8.0) << "the middle of the picture stays as it was";
}

// Shot after shot at a humanoid held on the line of fire: each round spent
// comes off the HUD's count (the HUD up by itself on stage 100 once the
// walk is over), the humanoid's life falls with each hit and it reacts,
// and it dies within the magazine: the game's record of kills counts it.
TEST_F(FightGl, FiringSpendsTheHudsRoundsAndFellsAHumanoidTheKillsRecordCounts) {
  ASSERT_NO_FATAL_FAILURE(playFight());
  apptest::liftStageOneHundredsCoin();
  ASSERT_NE(apptest::handTheLotsHandgun(mpPlayer), nullptr);
  std::vector<uEm10*> humanoids = liveHumanoids();
  ASSERT_FALSE(humanoids.empty());
  uEm10* target = humanoids[0];
  ASSERT_TRUE(raise());
  frames(10);
  uIdCockpit00* hud = mpPlayer->mpIdCockpit.get();
  ASSERT_NE(hud, nullptr);
  EXPECT_TRUE(runUntil([&] { return hud->mShown && hud->mPanelVisible; }, 120))
      << "the HUD's panel does not rise on stage 100";
  const aGame* game = sNoxArea::get()->isGameArea();
  const s32 killsBefore = game->getKillCount();
  const cItem* held = mpPlayer->mItemManager.getSlot(cItemManager::kSelectEquip1);
  ASSERT_NE(held, nullptr);
  // On the floor under the line of fire, 250 out.
  const auto standOnTheLine = [&] {
    ZeVector3 ahead = mpPlayer->mShotTarget - mpPlayer->mShotOrigin;
    ahead.y = 0.0f;
    if (ahead.length() <= 1.0f) return;
    const ZeVector3 at = mpPlayer->mShotOrigin + ahead * (250.0f / ahead.length());
    place(target, ZeVector3(at.x, 0.0f, at.z));
  };
  bool reacted = false, died = false;
  s32 hits = 0, shots = 0, firstDrop = 0;
  for (; shots < 8 && !died; ++shots) {
    standOnTheLine();
    const s32 rounds = held->Num, life = target->mLife;
    click();
    for (u32 i = 0; i < 16; ++i) {
      if (target->mLife > 0) standOnTheLine();
      frame(i + kDrawnFrames >= 16);
      reacted |= target->mActionNo >= kHumanoidDamageFirst;
    }
    EXPECT_EQ(held->Num, rounds - 1) << "shot " << shots;
    EXPECT_EQ(hudOfPlayer().mLoaded, held->Num) << "the HUD's count after shot " << shots;
    if (target->mLife < life) ++hits;
    // The first hit tells the gun's damage: two more like it are left to
    // take, so the fall comes within the magazine.
    if (hits == 1 && !firstDrop) {
      firstDrop = life - target->mLife;
      if (target->mLife > 2 * firstDrop) target->mLife = s16(2 * firstDrop);
    }
    died = target->mLife <= 0;
  }
  mInput.mMouse.mButtons[kMouseRight] = 0;
  EXPECT_GT(hits, 1) << "the shots did not hurt it";
  EXPECT_TRUE(reacted) << "the humanoid never reacted to a hit";
  ASSERT_TRUE(died) << "alive after " << shots << " shots, life " << target->mLife;
  EXPECT_TRUE(runUntil([&] { return game->getKillCount() == killsBefore + 1; }, 120)) << "no kill recorded";
}

// A hit lowers player 0's life, the HUD's record follows and the gauge's
// shown life comes down after its hold; the panel rises for it.
TEST_F(FightGl, AHitLowersTheGauge) {
  ASSERT_NO_FATAL_FAILURE(playFight());
  uIdCockpit00* hud = mpPlayer->mpIdCockpit.get();
  ASSERT_NE(hud, nullptr);
  const s32 life = mpPlayer->mLife;
  ASSERT_GT(life, 100);
  mpPlayer->damage(100, 0.5f);
  frames(1);
  EXPECT_EQ(hudOfPlayer().mLife, mpPlayer->mLife);
  EXPECT_LT(mpPlayer->mLife, life);
  EXPECT_TRUE(runUntil([&] { return hudOfPlayer().mShownLife == mpPlayer->mLife; }, 90)) << "the gauge stays up";
  EXPECT_TRUE(hud->mPanelVisible) << "the hit raised no panel";
}

// A key moved in the key table (what the keyboard page writes) acts in
// play at once: Aim on K raises the gun, and the right button no longer does.
TEST_F(FightGl, AKeyMovedInTheKeyTableActsInPlay) {
  ASSERT_NO_FATAL_FAILURE(playFight());
  ASSERT_NE(apptest::handTheLotsHandgun(mpPlayer), nullptr);
  constexpr s32 kAimAction = 12, kKeyIdK = 41;  // key ids 31-56 are the letters
  constexpr u32 kScanK = 0x25;
  sInfoMan::get()->setOption(kAimAction, kKeyIdK);
  mInput.mMouse.mButtons[kMouseRight] = 0x80;
  frames(30);
  EXPECT_NE(mpPlayer->mActionNo, kActionReadyLoop) << "the right button still aims";
  mInput.mMouse.mButtons[kMouseRight] = 0;
  frames(10);
  mInput.mKeys[kScanK] = 0x80;
  EXPECT_TRUE(runUntil([&] { return mpPlayer->mActionNo == kActionReadyLoop; }, 120)) << "K raised no gun";
  mInput.mKeys[kScanK] = 0;
}

// In play the pointer is held (the input layer's capture): 3,000 pixels of
// motion, more than two window widths, turn player 0 all the way, the last
// part as much as the first; the pause and an inactive window let it go.
TEST_F(FightGl, ThePointerIsHeldInPlayAndTurnsPastTheWindowsWidth) {
  ASSERT_NO_FATAL_FAILURE(playFight());
  for (uEm10* h : liveHumanoids()) h->kill();
  frames(2);
  EXPECT_TRUE(mInput.mbMouseCaptured) << "the pointer is not held in play";
  // 60 frames of 50 pixels; the turn is summed frame by frame.
  f32 turned[2] = {};
  f32 yaw = mpPlayer->getAngleY();
  for (u32 i = 0; i < 60; ++i) {
    mInput.mMouse.mDx = 50;
    frames(1);
    const f32 now = mpPlayer->getAngleY();
    f32 d = now - yaw;
    while (d > 3.14159265f) d -= 6.2831853f;
    while (d < -3.14159265f) d += 6.2831853f;
    turned[i < 26 ? 0 : 1] += d;  // the first 1,300 pixels, then the rest
    yaw = now;
  }
  EXPECT_GT(std::fabs(turned[0]), 0.5f) << "the first window's width turned nothing";
  EXPECT_GT(std::fabs(turned[1]), std::fabs(turned[0])) << "the turn stopped at the window's edge";
  // The focus lost lets it go and pauses the game; the pause keeps it free
  // until BackSpace closes it and play goes on.
  mApp.mbActive = false;
  frames(2);
  EXPECT_FALSE(mInput.mbMouseCaptured) << "held while the window has no focus";
  mApp.mbActive = true;
  ASSERT_TRUE(runUntil([&] { return (cNoxMainState::get()->getStatusFlag() & kStatusPauseOpen) != 0; }, 60))
      << "no pause";
  frames(12);
  EXPECT_FALSE(mInput.mbMouseCaptured) << "held on the pause";
  // A press the pause does not take yet (it is still opening) is pressed
  // again, as a player would.
  const auto paused = [] { return (cNoxMainState::get()->getStatusFlag() & kStatusPauseOpen) != 0; };
  for (u32 i = 0; i < 6 && paused(); ++i) {
    pressKey(kScanBack);
    runUntil([&] { return !paused(); }, 60);
  }
  EXPECT_TRUE(runUntil([&] { return mInput.mbMouseCaptured; }, 120))
      << "not held again once play goes on; the pause " << (paused() ? "open" : "closed") << ", wanted "
      << sNoxPad::get()->isMouseCaptureWanted() << ", a screen " << sId::get()->isAnySlotEnabled() << ", playing "
      << sNoxArea::get()->isGameArea()->isPlaying() << ", system 0x" << std::hex << cNoxMainState::get()->mSystemFlag
      << ", input kind " << int(sNoxPad::get()->getInputKind());
}

// Opened and resumed by its cancel key, the pause hands its mouse slot back:
// none of the interface's request slots stays enabled in play (one left
// enabled keeps the pointer shown over the game and its map answering).
TEST_F(FightGl, ThePauseClosedByCancelLeavesNoInterfaceSlotEnabled) {
  ASSERT_NO_FATAL_FAILURE(playFight());
  const auto paused = [] { return (cNoxMainState::get()->getStatusFlag() & kStatusPauseOpen) != 0; };
  mApp.mbActive = false;
  frames(2);
  mApp.mbActive = true;
  ASSERT_TRUE(runUntil(paused, 60)) << "no pause";
  frames(30);
  const sId* ids = sId::get();
  ASSERT_NE(ids, nullptr);
  EXPECT_FALSE(ids->getSlot(0)->mDisabled) << "the pause's list put no map into slot 0";
  for (u32 i = 0; i < 6 && paused(); ++i) {
    pressKey(kScanBack);
    runUntil([&] { return !paused(); }, 60);
  }
  ASSERT_FALSE(paused()) << "the cancel key did not resume";
  frames(10);
  EXPECT_FALSE(ids->isAnySlotEnabled()) << "slot 0 still enabled after the pause, map " << ids->getSlotMap(0);
}

// A humanoid that sees nobody (no sight reach), 800 behind player 0 and
// facing away, hears his shot: it notices him, goes to its combat think and
// turns to the shooter. Without the shot it stays unaware.
TEST_F(FightGl, AHumanoidFacingAwayHearsAShotAndTurnsToTheShooter) {
  ASSERT_NO_FATAL_FAILURE(playFight());
  apptest::liftStageOneHundredsCoin();
  ASSERT_NE(apptest::handTheLotsHandgun(mpPlayer), nullptr);
  std::vector<uEm10*> humanoids = liveHumanoids();
  ASSERT_FALSE(humanoids.empty());
  uEm10* listener = humanoids[0];
  for (size_t i = 1; i < humanoids.size(); ++i) humanoids[i]->kill();
  listener->mSightDist = listener->mSightDistNear = 0.0f;
  uEmIntel* intel = listener->getIntel();
  const uEmIntel10* brain = intel ? intel->castTo<uEmIntel10>() : nullptr;
  ASSERT_NE(brain, nullptr);
  const ZeVector3 stand(0.0f, 0.0f, 400.0f), behind(0.0f, 0.0f, -400.0f);
  const auto facing = [&] {  // the cosine between its facing and the way to him
    ZeVector3 to = mpPlayer->mPos - listener->mPos;
    to.y = 0.0f;
    const f32 yaw = listener->getAngleY();
    return to.length() > 1.0f ? (std::sin(yaw) * to.x + std::cos(yaw) * to.z) / to.length() : 0.0f;
  };
  for (u32 i = 0; i < 60; ++i) {
    place(mpPlayer, stand);
    mpPlayer->setAngleY(0.0f);
    place(listener, behind);
    listener->setAngleY(3.1415927f);
    frame(i + kDrawnFrames >= 60);
  }
  ASSERT_LT(facing(), -0.9f);
  ASSERT_EQ(u32(brain->mThinkMode), uEmIntel10::kThinkIdle) << "it noticed him before the shot";
  ASSERT_TRUE(raise());
  frames(10);
  click();
  mInput.mMouse.mButtons[kMouseRight] = 0;
  EXPECT_TRUE(runUntil([&] { return listener->mbNoticed != 0; }, 30)) << "the shot was not heard";
  EXPECT_EQ(u32(brain->mThinkMode), uEmIntel10::kThinkCombat);
  EXPECT_TRUE(runUntil([&] { return facing() > 0.7f; }, 180)) << "it did not turn to him: " << facing();
}

// Life brought to a fifth of the maximum puts the gauge's record in its
// danger state and its blink runs; the next hit downs him: the gauge goes
// to its dying form with the dying cue requested, and once his down time
// is out he dies and the stage goes to its game over. The partner is kept
// away so that nobody helps him up.
TEST_F(FightGl, LowLifeWarnsOnTheGaugeWithItsCueAndDeathEndsInGameOver) {
  // The case ends in a game over, which a second boot does not put back (the
  // next case's player found no camera in the view): a main system of its own.
  ASSERT_NO_FATAL_FAILURE(bootFresh());
  ASSERT_NO_FATAL_FAILURE(playFight());
  for (uEm10* h : liveHumanoids()) h->kill();
  uIdCockpit00* hud = mpPlayer->mpIdCockpit.get();
  ASSERT_NE(hud, nullptr);
  uPlayer* partner = mpPlayer->getPartner(1);
  const auto keepPartnerAway = [&] {
    if (partner) place(partner, mpPlayer->mPos + ZeVector3(3000.0f, 0.0f, 3000.0f));
  };
  constexpr s32 kLifeStateDying = 3, kLifeStateDanger = 5, kCueDying = 33;
  const s32 low = mpPlayer->mLifeMax / 5;
  ASSERT_GT(low, 2);
  mpPlayer->setLife(low);
  keepPartnerAway();
  frames(2);
  ASSERT_EQ(mpPlayer->mLife, low);
  EXPECT_TRUE(mpPlayer->isLifeDanger());
  EXPECT_EQ(hudOfPlayer().mLifeState, kLifeStateDanger);
  EXPECT_TRUE(runUntil([&] { return hud->mPanelVisible && hud->mDanger[0].mStep == 1; }, 60))
      << "the danger blink does not run";

  sNoxSound* sound = sNoxSound::get();
  ASSERT_NE(sound, nullptr);
  frames(60);  // past the hit's invincibility
  bool cue = false;
  // Far more than his life: the stage's damage scaling still leaves it lethal.
  mpPlayer->damage(30000, 0.0f);
  for (u32 i = 0; i < 30 && !cue; ++i) {
    keepPartnerAway();
    const u32 before = sound->mSystemSeNum;
    frames(1);
    cue = sound->mSystemSeNum != before && sound->mLastSystemSe == kCueDying && sound->mpLastSystemSeTarget == hud;
  }
  ASSERT_EQ(mpPlayer->mLife, 1) << "the hit did not down him";
  EXPECT_EQ(hudOfPlayer().mLifeState, kLifeStateDying);
  EXPECT_EQ(hud->mDyingAnim[0].mStep, 1) << "the gauge is not in its dying form";
  EXPECT_TRUE(cue) << "no dying cue; the last system sound " << sound->mLastSystemSe;
  // The tree's system set must answer the cue, or the request plays nothing.
  cResource* systemSet = sound->getSystemSe();
  const rSoundRequest* requests = systemSet ? systemSet->castTo<rSoundRequest>() : nullptr;
  ASSERT_NE(requests, nullptr);
  for (s32 n : {kCueDying, kCueDying + 1}) {
    const rSoundRequest::Request* r = requests->findRequest(n);
    EXPECT_TRUE(r && r->mpPackage) << "the system sounds have no request " << n;
  }
  demogl::capturePresented("fight_dying", &mW, &mH);

  // The down time nearly out: he dies, and the stage goes to its game over.
  mpPlayer->mDownTimer = std::min(mpPlayer->mDownTimer, 0.2f);
  const aGame* game = sNoxArea::get()->isGameArea();
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(runUntil([&] {
    keepPartnerAway();
    return game->getState() == aGame::kStateGameOver;
  }, 900)) << "no game over: life " << mpPlayer->mLife << ", action " << mpPlayer->mActionNo << ", state "
           << int(game->getState()) << ", status 0x" << std::hex << cNoxMainState::get()->getStatusFlag();
  EXPECT_EQ(mpPlayer->mLife, 0);
}

// Stood by a crate with the camera swung behind him into it, and again with
// a crowd of humanoids packed behind him: the eye stays out of the crate's
// box, and in front of the crowd, so that nothing stands between it and him.
TEST_F(FightGl, ThePlayCameraKeepsOutOfACrateAndInFrontOfACrowd) {
  ASSERT_NO_FATAL_FAILURE(playFight());
  std::vector<uEm10*> crowd = liveHumanoids();
  uCameraCtrl* camera = mpPlayer->getCameraCtrl();
  ASSERT_NE(camera, nullptr);
  // Crate "crate_a": its near corner at (-900, 0, 200), side 100. He stands
  // 60 out from its +z face facing away (+z): the camera sits behind him.
  constexpr f32 kCrateX0 = -900.0f, kCrateZ0 = 200.0f, kCrateSide = 100.0f;
  const ZeVector3 by(kCrateX0 + kCrateSide * 0.5f, 0.0f, kCrateZ0 + kCrateSide + 60.0f);
  for (uEm10* h : crowd) place(h, ZeVector3(2000.0f, 0.0f, 2000.0f));
  for (u32 i = 0; i < 30; ++i) {
    place(mpPlayer, by);
    mpPlayer->setAngleY(0.0f);
    frame(i + kDrawnFrames >= 30);
  }
  const ZeVector3 eye = camera->mCameraPos;
  const bool inside = eye.x > kCrateX0 && eye.x < kCrateX0 + kCrateSide && eye.z > kCrateZ0 &&
                      eye.z < kCrateZ0 + kCrateSide && eye.y < kCrateSide;
  EXPECT_FALSE(inside) << "the eye at (" << eye.x << ", " << eye.y << ", " << eye.z << ") is in the crate";
  demogl::capturePresented("fight_by_the_crate", &mW, &mH);

  // The crowd: in the yard's middle, five humanoids in a row behind him.
  ASSERT_GE(crowd.size(), 5u);
  const ZeVector3 middle(0.0f, 0.0f, 400.0f);
  for (u32 i = 0; i < 30; ++i) {
    place(mpPlayer, middle);
    mpPlayer->setAngleY(0.0f);
    for (u32 k = 0; k < 5; ++k) place(crowd[k], middle + ZeVector3(-100.0f + 50.0f * f32(k), 0.0f, -90.0f));
    frames(1);
  }
  const ZeVector3 crowdEye = camera->mCameraPos;
  // In front of the row's middles (the sweep stops at their shapes' near side).
  EXPECT_GT(crowdEye.z, middle.z - 90.0f + 5.0f) << "the eye at z " << crowdEye.z << " is in or behind the crowd";
  demogl::capturePresented("fight_in_a_crowd", &mW, &mH);
}

// The pad's game-controller buttons as SDL's virtual controller gives them,
// in a new profile's control type (3: the remap row that moves the
// triggers): the left trigger raises the gun, the right one fires it. The
// program reads the SDL backend here (no scripted input).
class FightPadGl : public demogl::DemoStageGl {};

TEST_F(FightPadGl, TheLeftTriggerAimsAndTheRightOneFires) {
  namespace vd = platform::input::virtualdevice;
  ASSERT_TRUE(vd::startSdl());
  const s32 pad = vd::attachController("fight pad");
  ASSERT_GE(pad, 0);
  // Detached however the case ends: the program goes on to the next case,
  // whose menus would read a plugged pad.
  struct Detach {
    s32 mPad;
    ~Detach() { platform::input::virtualdevice::detach(mPad); }
  } detach{pad};
  // A new main system, made with the controller attached: the program's
  // input layer takes SDL's controllers as it starts.
  ASSERT_NO_FATAL_FAILURE(bootFresh());
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, kFightProgress, &mClock));
  frames(120);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  ASSERT_NE(apptest::handTheLotsHandgun(player), nullptr);
  const cItem* held = player->mItemManager.getSlot(cItemManager::kSelectEquip1);
  ASSERT_NE(held, nullptr);
  // SDL's controller axes 4 and 5 are the left and right triggers.
  constexpr u32 kAxisLeftTrigger = 4, kAxisRightTrigger = 5;
  ASSERT_TRUE(vd::setAxis(pad, kAxisLeftTrigger, 32767));
  bool raised = false;
  for (u32 i = 0; i < 180 && !raised; ++i) {
    frames(1);
    raised = player->mActionNo == kActionReadyLoop;
  }
  ASSERT_TRUE(raised) << "the left trigger raised no gun: action " << player->mActionNo << ", input kind "
                      << int(sNoxPad::get()->getInputKind()) << ", pad 0 kind " << int(sPad::get()->mPad[0].Kind)
                      << " on 0x" << std::hex << sPad::get()->mPad[0].On << ", the player's pad word 0x"
                      << player->getIntelPad()->On;
  const s32 rounds = held->Num;
  ASSERT_TRUE(vd::setAxis(pad, kAxisRightTrigger, 32767));
  frames(2);
  ASSERT_TRUE(vd::setAxis(pad, kAxisRightTrigger, 0));
  bool fired = false;
  for (u32 i = 0; i < 40; ++i) {
    frame(i + kDrawnFrames >= 40);
    fired |= player->mActionNo == kActionFire;
  }
  vd::setAxis(pad, kAxisLeftTrigger, 0);
  EXPECT_TRUE(fired) << "the right trigger fired nothing";
  EXPECT_EQ(held->Num, rounds - 1);
}

}  // namespace
