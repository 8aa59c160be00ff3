// Stage 108's update and its checks.
#include "game/flow/stage/aS108.h"

#include "game/flow/area/aGame.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/scenario/cScenarioArg.h"
#include "game/flow/stage/aStageScript.h"
#include "game/object/uOmBreak.h"
#include "game/object/uOmCoopBox.h"
#include "game/object/uOmGlass.h"
#include "game/object/uOmJoke.h"
#include "game/object/uOmWindow.h"
#include "game/pawn/motion/cSubAction.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpGunEmp.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/sound/sNoxSound.h"

// Holds everything past the base update until story progress reaches kGunProgress; step byte 4
// then creates the gun, and only afterwards do the other parts advance, each on its own byte. Byte
// 0 registers two scenario checks, one tying collision parts to buildings, the other playing a
// sound for broken window pairs and keeping its done bytes in the words block made at
// registration. Byte 1 takes the box from set-up through its motion to hidden, and byte 2 handles
// the sync flag and the joke object's reset.
ZE_DTI_DEFINE(aS108, aStageBase, 0, 0)

namespace {
// The window check's done bytes, one per pair, in the trigger's own words.
struct WindowWords {
  u8 mDone[aS108::kWindowPairNum];
};
constexpr u32 kCheckSteps = 2;  // step byte 0 counts 0, 1, 2 and registers at 2
}  // namespace

void aS108::update() {
  if (!updateBase()) return;
  switch (mStep[4]) {
    case 0:
      if (aStageScript::currentProgress() >= kGunProgress) mStep[4] = 1;
      return;
    case 1:
      // The step moves on before the creation, so the gun is tried once even when no unit comes
      // back.
      mStep[4] = 2;
      createGun();
      return;
    default:
      break;
  }
  // Two passes only count up and the third registers both checks; step 3 then matches neither
  // branch, so they are registered once.
  if (mStep[0] < kCheckSteps) {
    ++mStep[0];
  } else if (mStep[0] == kCheckSteps) {
    aStageScript::registerCheck(&checkBuildings, nullptr, nullptr);
    aStageScript::registerCheck(&checkWindows, nullptr,
                                cScenarioArg::initForStage(cScenarioArg::operatorNew(sizeof(WindowWords))));
    mStep[0] = kCheckSteps + 1;
  }
  updateBox();
  updateSync();
}

void aS108::createGun() {
  sItem* items = sItem::get();
  uNoxModel* unit = items ? items->create(&uWp2f::DTI, kGunLine, true, 1) : nullptr;
  if (!unit) return;
  unit->setPosChecked(kGunPos);
  unit->setAngle(kGunAngle);
  if (uWpGunEmp* gun = unit->castTo<uWpGunEmp>()) {
    gun->mLimitAngle = kGunAngle;
    gun->mLimitRange = kGunRange;
  }
}

void aS108::updateBox() {
  uOmCoopBox* box = aStageScript::findObjectOf<uOmCoopBox>(2, 0, kBoxSet);
  if (!box) return;
  switch (mStep[1]) {
    case 0:
      box->mUseMode = kBoxUseMode;
      box->setRanges(kBoxRanges);
      box->mbScrAdjOn = 0;
      mStep[1] = 1;
      return;
    case 1: {
      if (!box->isReady()) return;
      aStageScript::spawnStageEffect(getRowStage(), kBoxEffect);
      ZeObject* object = cSubAction::Motion::DTI.newInstance();
      if (auto* motion = object ? object->castTo<cSubAction::Motion>() : nullptr) {
        motion->init(box, 0);
        motion->set(kBoxMotion, 0.0f, 0.0f, 1.0f, kBoxMotionAttributes);
        // A motion that setEventAction refuses is still owned here and must be deleted; an
        // accepted one must not be.
        if (!box->setEventAction(motion, nullptr)) delete motion;
      } else {
        delete object;
      }
      box->mObjAdj.setAllSkip(true);
      for (s32 slot = 0; slot < aStageScript::kPlayerSlotNum; ++slot)
        if (box->isPlayerEngaged(slot))
          if (uPlayer* player = aStageScript::findPlayer(slot)) player->requestAction(0, 0, nullptr, -1, 0);
      mStep[1] = 2;
      return;
    }
    case 2:
      // The box stays drawn until its motion has stopped, then is hidden once.
      if (!box->isMotionStop()) return;
      box->setDrawEnable(false);
      mStep[1] = 3;
      return;
    default:
      return;
  }
}

void aS108::updateSync() {
  if (mStep[2] == 0) {
    if (!aStageScript::gameFlag(kSyncFlag)) return;
    // The host clears its own copy and sets it again through the session so
    // that the peer gets it too.
    if (cScenario::isSessionHost()) {
      sNoxArea* areas = sNoxArea::get();
      if (aGame* game = areas ? areas->isGameArea() : nullptr) {
        aStageScript::setGameFlag(kSyncFlag, false);
        game->setGameFlagSync(kSyncFlag, true);
      }
    }
    // Host and peer both take this step, which ends the flag test, so the host's own clearing and
    // setting cannot start it again; the joke object is reset on the next update.
    mStep[2] = 1;
  } else if (mStep[2] == 1) {
    if (uOmJoke* joke = aStageScript::findObjectOf<uOmJoke>(2, 0, kJokeSet)) joke->reset();
    mStep[2] = 2;
  }
}

s32 aS108::checkBuildings(cScenarioArg* arg) {
  aStageBase* stage = aStageBase::getCurrent();
  if (arg->mStep || !stage) return cScenarioArg::kTaskContinue;
  arg->mStep = 1;
  // Both slots' parts go off first, so an absent building leaves its parts off; one that is found
  // turns them back on and gets the key for both slots.
  for (u32 n = 0; n < kBuildingNum; ++n) {
    const u32 key = kBuildingKey[n];
    stage->setCollisionPartEnable(0, key, false);
    stage->setCollisionPartEnable(1, key, false);
    uOm089d* building = aStageScript::findObjectOf<uOm089d>(2, 0, kBuildingSet[n]);
    if (!building) continue;
    // The building stands in for the parts until it falls.
    stage->setCollisionPartEnable(0, key, true);
    stage->setCollisionPartEnable(1, key, true);
    building->mCollisionKey[0] = building->mCollisionKey[1] = key;
  }
  return cScenarioArg::kTaskContinue;
}

s32 aS108::checkWindows(cScenarioArg* arg) {
  WindowWords* words = arg->getStageWordsAs<WindowWords>();
  if (!words) return cScenarioArg::kTaskContinue;
  if (arg->mStep == 0) {
    // The first call only clears the done bytes and requests the glass action; windows are watched
    // from the second call on.
    arg->mStep = 1;
    *words = WindowWords{};
    if (uOmGlass* glass = aStageScript::findObjectOf<uOmGlass>(2, 0, kGlassSet))
      glass->requestAction(kGlassAction, 1, nullptr, -1, 0);
    return cScenarioArg::kTaskContinue;
  }
  aStageBase* stage = aStageBase::getCurrent();
  sNoxSound* sound = sNoxSound::get();
  for (u32 n = 0; n < kWindowPairNum; ++n) {
    if (words->mDone[n]) continue;
    // Pair n covers two neighbouring sets: pair 0 takes offsets 0 and 1, pair 1 takes 2 and 3.
    const s32 first = kFirstWindowSet + s32(2 * n);
    const uOmWindow* a = aStageScript::findObjectOf<uOmWindow>(2, 0, first);
    const uOmWindow* b = aStageScript::findObjectOf<uOmWindow>(2, 0, first + 1);
    if (!(a && a->isBroken()) && !(b && b->isBroken())) continue;
    // One broken window settles the pair, so breaking its partner later plays nothing.
    words->mDone[n] = 1;
    if (sound && stage) sound->playSe(stage->getStageSe(), kWindowSound[n], stage);
  }
  return cScenarioArg::kTaskContinue;
}
