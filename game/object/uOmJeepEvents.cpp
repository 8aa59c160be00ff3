// The jeep's event actions on the players and their guns: the body into the
// jeep's scene (control stopped, hits and push-out off, the scene's
// motions), the button prompts with their answers, the death and the fall,
// and the ride onto the guns.
#include "core/math/ZeRandom.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sPlayer.h"
#include "game/interface/sActionButton.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/uOmJeep.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWpGunEmpJeep.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/model/uModel.h"
#include "resource/rMotionList.h"

// Runs the jeep's scripted moments as event actions on a player, who is the owner, with the jeep
// as partner. Player actions open with startBody(), which resolves both units, stops control and
// turns hits and push-out off. Except for the ride, they then start a matching action on the gun
// at the player's seat, and a scene's player and gun motions come from one SceneMotion row. Each
// update first asks the base eventMove(), which aborts once a unit no longer resolves; after that
// the code dereferences both units freely.
ZE_DTI_DEFINE_NOINSTANCE(uOmJeep::cActPlBase, cEventAct, 0, 0)
ZE_DTI_DEFINE(uOmJeep::cActPlActBtn, uOmJeep::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOmJeep::cActPlActResult, uOmJeep::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOmJeep::cActPlActEv00, uOmJeep::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOmJeep::cActPlDmgFire, uOmJeep::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOmJeep::cActPlDead, uOmJeep::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOmJeep::cActPlDeadFall, uOmJeep::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOmJeep::cActPlRide, uOmJeep::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOmJeep::cActWepBase, cEventAct, 0, 0)
ZE_DTI_DEFINE(uOmJeep::cActWepDmgFire, uOmJeep::cActWepBase, 0, 0)
ZE_DTI_DEFINE(uOmJeep::cActWepDamageFire, uOmJeep::cActWepBase, 0, 0)
ZE_DTI_DEFINE(uOmJeep::cActWepActBtn, uOmJeep::cActWepBase, 0, 0)
ZE_DTI_DEFINE(uOmJeep::cActWepActResult, uOmJeep::cActWepBase, 0, 0)
ZE_DTI_DEFINE(uOmJeep::cActWepActEv00, uOmJeep::cActWepBase, 0, 0)
ZE_DTI_DEFINE(uOmJeep::cActWepDeadFall, uOmJeep::cActWepBase, 0, 0)

namespace jeep_events {
// List 15 sits above the low byte of a motion number, matching the slot given to
// setMotionList(list, 15). Motion 48 of that list is 0xF00 | 48 = 0xF30, so a motion index here
// must stay below 256.
constexpr u32 kEvList15 = 0xF00;
constexpr f32 kEvPi = 3.14159265358979f;
constexpr s32 kButtonKind = 67, kButtonKind7 = 88;

// Rows for prompt values 6, 7 and 8. Each row holds the player's motions by seat, then the motions
// of gun 0 and of the other gun, then the attribute. Rows 0 and 2 share their motions and differ
// in the attribute alone.
const uOmJeep::SceneMotion kPromptScenes[3] = {
    {{48, 64}, {96, 112}, 4}, {{51, 67}, {99, 115}, 4}, {{48, 64}, {96, 112}, 260}};
// Rows for results 14 to 19. The last two repeat the motions of the first two with attribute 260
// in place of 4.
const uOmJeep::SceneMotion kResultScenes[6] = {
    {{49, 65}, {97, 113}, 4},   {{50, 66}, {98, 114}, 4},   {{52, 68}, {100, 116}, 4},
    {{53, 69}, {101, 117}, 4},  {{49, 65}, {97, 113}, 260}, {{50, 66}, {98, 114}, 260}};

// An empty handle and a unit of another type both come back as null, so one test covers both
// cases.
template <class T> T* handleAs(const cUnitHandle& handle) {
  cUnit* unit = handle.get();
  return unit ? unit->castTo<T>() : nullptr;
}
// Keeps per-slot indices within 0 to 3: player number 3 gives slot 3, while 4 or more falls back
// to slot 0.
u8 slotOf(const uPlayer& p) { return p.mPlayerNo < 4 ? p.mPlayerNo : 0; }
// Only the last key word differs between effects: the callers pass 4 for seat 0 and 5 for the
// other seat. Without an effect manager nothing is spawned.
void jeepEffectOn(uPlayer& p, u32 no) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  sNoxEffect::EffectKey key;
  key.mWord[0] = 4, key.mWord[1] = 19, key.mWord[2] = 4, key.mWord[3] = no;
  effects->spawnOnUnit(key, &p);
}
// Goes one step further than startBody(), as it also takes the player off the stage adjuster. The
// base end() gives back the push-out only.
void freezeBody(uPlayer& p) {
  p.mHit.enableAllDamageNodes(false, 0, 0);
  p.mObjAdj.setAllSkip(true);
  p.setStageAdjust(false);
}
}  // namespace jeep_events
using namespace jeep_events;

const uOmJeep::SceneMotion uOmJeep::kSceneEv00 = {{54, 70}, {102, 118}, 0};
const uOmJeep::SceneMotion uOmJeep::kSceneFall = {{55, 71}, {103, 119}, 4};
// Values outside 6 to 8 give null, and the callers then start no scene motion.
const uOmJeep::SceneMotion* uOmJeep::sceneMotionOfPrompt(s32 v) { return v >= 6 && v <= 8 ? &kPromptScenes[v - 6] : nullptr; }
// Result 18 gives row 4, which is player motion 49 or 65 by seat with attribute 260. Anything
// outside 14 to 19 gives null.
const uOmJeep::SceneMotion* uOmJeep::sceneMotionOfResult(s32 r) {
  return r >= 14 && r <= 19 ? &kResultScenes[r - 14] : nullptr;
}

// ---- The player base.

uPlayer* uOmJeep::cActPlBase::player() const { return handleAs<uPlayer>(mpPlayer); }
uOmJeep* uOmJeep::cActPlBase::jeep() const { return handleAs<uOmJeep>(mpJeep); }
uWpGunEmpJeep* uOmJeep::cActPlBase::seatGun() const {
  const uPlayer* p = player();
  const uOmJeep* j = jeep();
  return p && j ? j->getGun(seatOf(*p)) : nullptr;
}

// Returns false before the player is touched when either unit is missing or of the wrong type, so
// a derived start() must leave at once on false. The ride passes false for stageMotions because it
// takes its motion list from the gun instead.
bool uOmJeep::cActPlBase::startBody(bool stageMotions) {
  cEventAct::start();
  cUnit* owner = getOwner();
  cUnit* partner = getPartner();
  mpPlayer = owner ? owner->castTo<uPlayer>() : nullptr;
  mpJeep = partner ? partner->castTo<uOmJeep>() : nullptr;
  uPlayer* p = player();
  uOmJeep* j = jeep();
  if (!p || !j) return false;
  for (u8& s : mStep) s = 0;
  p->stopForEvent(1, 0, 1);
  p->mHit.enableAllDamageNodes(false, 0, 0);
  p->mObjAdj.setAllSkip(true);
  if (stageMotions) j->useStageMotions(p);
  return true;
}

void uOmJeep::cActPlBase::start() { startBody(true); }

void uOmJeep::cActPlBase::end() {
  cEventAct::end();
  // The push-out returns only while both units still resolve.
  if (uPlayer* p = player(); p && jeep()) p->mObjAdj.setAllSkip(false);
}

s32 uOmJeep::cActPlBase::eventMove() { return player() && jeep() ? kStateRunning : kStateAborted; }

// ---- The prompt.

uOmJeep::cActPlActBtn::Prompt uOmJeep::cActPlActBtn::choosePrompt(s32 v, s32 group, u32 random) {
  // v picks the prompt set, group narrows it by player level, and random picks among the choices.
  // The braces hold code, count and window in that order. With v 7, group 2 and random 5, 5 % 3 =
  // 2 gives code 0x416, count 4 and a window of 1.5.
  switch (v) {
    case 6:
      if (group == 0) return {0x416, 2, 2.0f};
      if (group == 1) return {0x416, 4, 2.0f};
      return {(random & 1) ? 0x418 : 0x416, 4, 2.0f};
    case 7:
      if (group == 0) return {0x418, 3, 1.5f};
      if (group == 1) return {(random & 1) ? 0x418 : 0x419, 4, 1.5f};
      {
        static constexpr s32 kCodes[3] = {0x418, 0x419, 0x416};
        return {kCodes[random % 3], 4, 1.5f};
      }
    case 8:
      if (group == 0) return {0x311, 0, 2.0f};
      if (group == 1) {
        static constexpr Prompt kChoices[3] = {{0x418, 4, 2.0f}, {0x419, 4, 2.0f}, {0x311, 0, 2.0f}};
        return kChoices[random % 3];
      }
      {
        static constexpr Prompt kChoices[4] = {{0x418, 4, 2.0f}, {0x419, 4, 2.0f}, {0x416, 4, 2.0f}, {0x311, 0, 2.0f}};
        // The mask works as an index because the table has exactly four entries. Random 7 gives
        // entry 3, the one with code 0x311 and a count of 0.
        return kChoices[random & 3];
      }
    default:
      // With a window of 0 the countdown in eventMove() is skipped, so the very first update
      // already tests for a missing answer.
      return {0x109, 0, 0.0f};
  }
}

void uOmJeep::cActPlActBtn::start() {
  if (!startBody(true)) return;
  uPlayer* p = player();
  uOmJeep* j = jeep();
  const s32 v = mArg;
  aGame* game = aGame::get();
  const s32 group = levelGroup(game ? game->getPlayerLevel(slotOf(*p)) : 0);
  const Prompt prompt = choosePrompt(v, group, ZeRandom::next());
  mWindow = prompt.mWindow;
  // The entry is kept in mpButton so that removePrompt() can take down this very prompt later.
  // Presses reach the jeep through pressCallback, not through this action.
  if (sActionButton* buttons = sActionButton::get())
    mpButton = buttons->entry(j, 1, slotOf(*p), 1, 0, prompt.mCode, v == 7 ? kButtonKind7 : kButtonKind,
                              f32(prompt.mCount), nullptr, nullptr, 0, nullptr, -1, &uOmJeep::pressCallback, 0, 0,
                              0.0f, nullptr, 0);
  // This flag is indexed by player slot, while the motions below are indexed by seat; the two
  // numbers need not agree.
  j->mScriptedMotion[slotOf(*p)] = 1;
  const SceneMotion* scene = sceneMotionOfPrompt(v);
  const s32 seat = seatOf(*p);
  // For prompt 7 on seat 1 this is 0xF00 | 67 = 0xF43 with attribute 4.
  if (scene) p->playMotion(kEvList15 | scene->mPlayer[seat], 0.0f, 0.0f, 1.0f, scene->mAttr);
  // The gun receives the same v, so its action looks up the same scene row as the player's.
  if (uWpGunEmpJeep* gun = seatGun()) gun->startEventAction(&cActWepActBtn::DTI, j, v, 0);
}

void uOmJeep::cActPlActBtn::removePrompt() {
  if (mpButton)
    if (sActionButton* buttons = sActionButton::get()) buttons->remove(mpButton);
  // Clearing the pointer makes a second call harmless, which matters because eventMove() and end()
  // can both come here for one prompt.
  mpButton = nullptr;
}

s32 uOmJeep::cActPlActBtn::eventMove() {
  const s32 base = cActPlBase::eventMove();
  // A set mStep[0] means the prompt is settled, so a further update neither counts down nor sends
  // another request.
  if (base != kStateRunning || mStep[0]) return base;
  uPlayer* p = player();
  uOmJeep* j = jeep();
  const u8 answer = j->getAnswer(slotOf(*p));
  // The update that brings mWindow to zero or below still returns from this branch, so a timeout
  // is decided one update later. An answer read in that last update still counts as given in time.
  if (mWindow > 0.0f) {
    mWindow -= j->getObjectStep();
    if (answer == kAnswerPressed || answer == kAnswerMissed) {
      removePrompt();
      mStep[0] = 1;
      return kStateFinished;
    }
    return kStateRunning;
  }
  if (answer == kAnswerNone) {
    // Time ran out with no answer, so the jeep is asked to settle this slot itself. Setting
    // mStep[0] right after keeps the request to a single one.
    j->request(slotOf(*p), 1, 0);
    removePrompt();
    mStep[0] = 1;
    return kStateFinished;
  }
  // The answer came after the window: the prompt stays until the next scene.
  return kStateRunning;
}

void uOmJeep::cActPlActBtn::end() {
  cActPlBase::end();
  // Runs even when the player or jeep is gone, so an aborted action does not leave its prompt
  // behind. Only the carried-event flag needs both units.
  removePrompt();
  if (uPlayer* p = player(); p && jeep()) jeep()->mEventCarried[slotOf(*p)] = 0;
}

// ---- Result, opening event.

void uOmJeep::cActPlActResult::start() {
  if (!startBody(true)) return;
  uPlayer* p = player();
  uOmJeep* j = jeep();
  if (uWpGunEmpJeep* gun = seatGun()) gun->startEventAction(&cActWepActResult::DTI, j, mArg, 0);
  j->mScriptedMotion[slotOf(*p)] = 1;
  // An argument outside 14 to 19 starts no motion here, and eventMove() then waits on whatever
  // motion the player already has.
  if (const SceneMotion* scene = sceneMotionOfResult(mArg))
    p->playMotion(kEvList15 | scene->mPlayer[seatOf(*p)], 0.0f, 0.0f, 1.0f, scene->mAttr);
}

s32 uOmJeep::cActPlActResult::eventMove() {
  const s32 base = cActPlBase::eventMove();
  if (base != kStateRunning) return base;
  return coopobject::isMotionOver(*player()) ? kStateFinished : kStateRunning;
}

void uOmJeep::cActPlActEv00::start() {
  if (!startBody(true)) return;
  uPlayer* p = player();
  uOmJeep* j = jeep();
  if (uWpGunEmpJeep* gun = seatGun()) gun->startEventAction(&cActWepActEv00::DTI, j, 0, 0);
  // The zero position and angle are meant relative to the jeep, so the parent has to be set along
  // with them; without it they would name the world origin.
  p->setParent(j, 0);
  p->mPos = ZeVector3(0, 0, 0);
  p->setAngle(ZeVector3(0, 0, 0));
  freezeBody(*p);
  p->mHit.mDamageEnable = false;
  j->mScriptedMotion[slotOf(*p)] = 1;
  p->playMotion(kEvList15 | kSceneEv00.mPlayer[seatOf(*p)], 0.0f, 0.0f, 1.0f, kSceneEv00.mAttr);
  p->setWeaponDraw(0, 0, 1);
}

// ---- Fire hit, death, fall.

void uOmJeep::cActPlDmgFire::start() {
  if (!startBody(true)) return;
  uPlayer* p = player();
  uOmJeep* j = jeep();
  // Fills slot 15 from the jeep's own list 1, which motion 0xF00 below is read from. Motion 17 for
  // seat 0 carries no list bits and does not depend on it.
  if (auto* list = j->mpMotionList[1]) p->setMotionList(list, 15);
  for (u8& s : mStep) s = 0;
  p->stopForGrab();
  freezeBody(*p);
  if (seatOf(*p) == 0) {
    jeepEffectOn(*p, 4);
    p->playMotion(17, 0.0f, 0.0f, 1.0f, 0);
    p->mPos.z -= 20.0f;
  } else {
    p->playMotion(kEvList15 | 0, 0.0f, 0.0f, 1.0f, 4);
    jeepEffectOn(*p, 5);
  }
  p->requestVibration(34, 1);
  if (uWpGunEmpJeep* gun = seatGun()) gun->startEventAction(&cActWepDamageFire::DTI, j, 0, 0);
}

s32 uOmJeep::cActPlDmgFire::eventMove() {
  const s32 base = cActPlBase::eventMove();
  if (base != kStateRunning) return base;
  uPlayer* p = player();
  // The action does not report itself finished. When the hit motion ends it asks once for the
  // on-gun action, and mStep[0] stops the request from being repeated on later updates.
  if (!mStep[0] && coopobject::isMotionOver(*p)) {
    mStep[0] = 1;
    p->requestAction(uWpGunEmpJeep::kPlActOnGun, 0, nullptr, -1, 1);
    p->mHit.enableAllDamageNodes(false, 0, 0);
  }
  return kStateRunning;
}

void uOmJeep::cActPlDead::start() {
  if (!startBody(true)) return;
  uPlayer* p = player();
  p->stopForGrab();
  freezeBody(*p);
  if (seatOf(*p) == 1) {
    p->playMotion(kEvList15 | 72, 10.0f, 0.0f, 0.7f, 0);
    jeepEffectOn(*p, 5);
  } else {
    jeepEffectOn(*p, 4);
    p->playMotion(17, 10.0f, 0.0f, 0.7f, 0);
  }
  p->requestVibration(33, 1);
  if (uWpGunEmpJeep* gun = seatGun()) gun->startEventAction(&cActWepDamageFire::DTI, jeep(), 0, 0);
  // Holds the death back for a moment after the motion and effect start; eventMove() counts this
  // down by the jeep's object step.
  mTimer = 0.1f;
}

s32 uOmJeep::cActPlDead::eventMove() {
  const s32 base = cActPlBase::eventMove();
  if (base != kStateRunning) return base;
  uPlayer* p = player();
  if (mTimer > 0.0f) {
    mTimer -= jeep()->getObjectStep();
    return kStateRunning;
  }
  if (mStep[0]) return kStateRunning;
  // Set before the control check, so the action finishes on every machine, including those where
  // this player is not killed.
  mStep[0] = 1;
  // Only this machine's own pad players die here; the others die on theirs.
  if (p->mControlKind == uPlayer::kControlPad) {
    p->dieInstantly();
    if (sNoxCamera* cameras = sNoxCamera::get()) cameras->setFocusPlayer(slotOf(*p));
  }
  return kStateFinished;
}

void uOmJeep::cActPlDeadFall::start() {
  if (!startBody(true)) return;
  uPlayer* p = player();
  uOmJeep* j = jeep();
  uWpGunEmpJeep* gun = seatGun();
  if (gun) gun->startEventAction(&cActWepDeadFall::DTI, j, 0, 0);
  j->mScriptedMotion[slotOf(*p)] = 1;
  p->playMotion(kEvList15 | kSceneFall.mPlayer[seatOf(*p)], 0.0f, 0.0f, 1.0f, kSceneFall.mAttr);
  p->requestVibration(33, 1);
  if (gun) gun->takeCameraBack();
  mTimer = 1.0f;
}

s32 uOmJeep::cActPlDeadFall::eventMove() {
  const s32 base = cActPlBase::eventMove();
  if (base != kStateRunning) return base;
  uPlayer* p = player();
  // Copied on each update, ahead of the timer, so a change in the jeep's motion speed carries over
  // to the falling player. The gun's fall action does the same.
  p->mMotion[0].mSpeed = jeep()->mMotion[0].mSpeed;
  if (mTimer > 0.0f) {
    mTimer -= jeep()->getObjectStep();
    return kStateRunning;
  }
  if (mStep[0]) return kStateRunning;
  mStep[0] = 1;
  p->dieInstantly();
  return kStateFinished;
}

// ---- The ride onto the guns.

void uOmJeep::cActPlRide::start() {
  if (!startBody(false)) return;
  freezeBody(*player());
}

s32 uOmJeep::cActPlRide::eventMove() {
  const s32 base = cActPlBase::eventMove();
  if (base != kStateRunning) return base;
  uPlayer* p = player();
  uWpGunEmpJeep* gun = seatGun();
  // Without a gun the step stays where it is, so the ride simply tries again on the next update.
  if (!gun) return kStateRunning;
  // Boarding takes two updates: the first sets the motions up, the second hands the gun its user.
  // The gun therefore meets a player who already has the ride motions.
  if (mStep[0] == 0) {
    mStep[0] = 1;
    const s32 seat = seatOf(*p);
    if (rMotionList* list = gun->mpMotionList[seat == 0 ? 1 : 2]) p->setMotionList(list, 15);
    static constexpr u32 kRideMotion[3] = {26, 27, 25};
    for (s32 layer = 0; layer < 3; ++layer)
      p->playMotionOnLayer(layer, kEvList15 | kRideMotion[layer], 0.0f, 0.0f, 1.0f, 0, 3);
    // All three layers are loaded, but only layer 0 carries weight at first: the blends are 1, 0,
    // 0.
    for (s32 layer = 0; layer < 3; ++layer) p->mMotion[layer].mBlend = layer == 0 ? 1.0f : 0.0f;
  } else if (mStep[0] == 1) {
    mStep[0] = 2;
    gun->setVehicleUser(p);
  }
  return kStateRunning;
}

void uOmJeep::cActPlRide::end() {
  cActPlBase::end();
  if (uPlayer* p = player(); p && jeep()) jeep()->mEventCarried[slotOf(*p)] = 0;
}

// ---- The guns.

uWpGunEmpJeep* uOmJeep::cActWepBase::gun() const { return handleAs<uWpGunEmpJeep>(mpGun); }
uOmJeep* uOmJeep::cActWepBase::jeep() const { return handleAs<uOmJeep>(mpJeep); }

void uOmJeep::cActWepBase::start() {
  cEventAct::start();
  cUnit* owner = getOwner();
  cUnit* partner = getPartner();
  mpGun = owner ? owner->castTo<uWpGunEmpJeep>() : nullptr;
  mpJeep = partner ? partner->castTo<uOmJeep>() : nullptr;
  uWpGunEmpJeep* g = gun();
  uOmJeep* j = jeep();
  if (!g || !j) return;
  // Reached only with both units present. Derived start() methods get no result from here, so
  // startScene() repeats the test before it uses them.
  for (u8& s : mStep) s = 0;
  j->useStageMotions(g);
  for (s32 layer = 0; layer < 3; ++layer) g->mMotion[layer].mBlend = layer == 0 ? 1.0f : 0.0f;
}

void uOmJeep::cActWepBase::end() {
  cEventAct::end();
  cUnit* owner = getOwner();
  cUnit* partner = getPartner();
  mpGun = owner ? owner->castTo<uWpGunEmpJeep>() : nullptr;
  mpJeep = partner ? partner->castTo<uOmJeep>() : nullptr;
}

s32 uOmJeep::cActWepBase::eventMove() { return gun() && jeep() ? kStateRunning : kStateAborted; }

void uOmJeep::cActWepBase::startScene(u32 motion1, u32 motion2, u16 attr) {
  uWpGunEmpJeep* g = gun();
  uOmJeep* j = jeep();
  if (!g || !j) return;
  // Gun 0 takes the first motion and any other gun the second. In the opening event that is 0xF66
  // for gun 0 and 0xF76 for the other, which is also turned half round below.
  const bool first = g == j->getGun(0);
  resetJointsToRest(*g, first ? -1 : 1);
  g->setMotion(0, kEvList15 | (first ? motion1 : motion2), 0.0f, 0.0f, 1.0f, attr);
  if (!first) g->setAngleY(kEvPi);
}

void uOmJeep::cActWepActBtn::start() {
  cActWepBase::start();
  if (const SceneMotion* scene = sceneMotionOfPrompt(mArg)) startScene(scene->mGun[0], scene->mGun[1], scene->mAttr);
}
s32 uOmJeep::cActWepActBtn::eventMove() {
  const s32 base = cActWepBase::eventMove();
  if (base != kStateRunning) return base;
  return coopobject::isMotionOver(*gun()) ? kStateFinished : kStateRunning;
}
void uOmJeep::cActWepActResult::start() {
  cActWepBase::start();
  if (const SceneMotion* scene = sceneMotionOfResult(mArg)) startScene(scene->mGun[0], scene->mGun[1], scene->mAttr);
}
s32 uOmJeep::cActWepActResult::eventMove() {
  const s32 base = cActWepBase::eventMove();
  if (base != kStateRunning) return base;
  return coopobject::isMotionOver(*gun()) ? kStateFinished : kStateRunning;
}
void uOmJeep::cActWepActEv00::start() {
  cActWepBase::start();
  startScene(kSceneEv00.mGun[0], kSceneEv00.mGun[1], kSceneEv00.mAttr);
}
void uOmJeep::cActWepDeadFall::start() {
  cActWepBase::start();
  startScene(kSceneFall.mGun[0], kSceneFall.mGun[1], kSceneFall.mAttr);
}
s32 uOmJeep::cActWepDeadFall::eventMove() {
  const s32 base = cActWepBase::eventMove();
  if (base != kStateRunning) return base;
  // Written before the end test and on each update, which keeps the gun's fall at the jeep's pace.
  gun()->mMotion[0].mSpeed = jeep()->mMotion[0].mSpeed;
  return coopobject::isMotionOver(*gun()) ? kStateFinished : kStateRunning;
}
