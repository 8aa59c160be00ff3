// The jeep's 33 actions: the route on the two path models, the prompts and
// their results, the hits, the truck's rams, the guns' swing before the
// barricade, the death, the fall and the ride of stage 111.
#include <cmath>

#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/stage/aStageRows.h"
#include "game/flow/stage/aStageScript.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/uOmJeep.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWpGunEmpJeep.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "game/view/sound/sNoxSound.h"
#include "render/model/uModel.h"

// Runs whatever the jeep does on stages 109 and 111, one action at a time. An action number picks
// a row of kJeepRows, which pairs an action class with an argument, so one class serves several
// numbers. A start does the setup, and its move then advances through the mStep latches. Control
// passes by requestAction: a prompt picks a result, the result places the rails and asks for the
// next route segment, and hits and rams return to plain driving. The actions share the jeep's
// rails, guns, effect slots and damage switch, so what one leaves set the next may rely on. The
// stage acts at the end feed requests in from the stage script.
ZE_DTI_DEFINE_NOINSTANCE(cOmJeepAction, cAction, 0, 0)
#define GW_JEEP_ACTION_RECORD(Name) ZE_DTI_DEFINE(cOmJeepAction_om_act_##Name, cOmJeepAction, 0, 0)
GW_JEEP_ACTION_RECORD(wait)
GW_JEEP_ACTION_RECORD(dummy)
GW_JEEP_ACTION_RECORD(forward)
GW_JEEP_ACTION_RECORD(damage)
GW_JEEP_ACTION_RECORD(damage_fire)
GW_JEEP_ACTION_RECORD(damage_yoro)
GW_JEEP_ACTION_RECORD(die)
GW_JEEP_ACTION_RECORD(btn)
GW_JEEP_ACTION_RECORD(result)
GW_JEEP_ACTION_RECORD(ev_00)
GW_JEEP_ACTION_RECORD(truck_damage)
GW_JEEP_ACTION_RECORD(ev_01)
GW_JEEP_ACTION_RECORD(barricade_battle)
GW_JEEP_ACTION_RECORD(dead_fall)
GW_JEEP_ACTION_RECORD(ride)
#undef GW_JEEP_ACTION_RECORD

namespace jeep_actions {
constexpr f32 kActPi = 3.14159265358979f;
// Or-ed with a motion number below 256 to select list 15: 0xF00 | 134 gives 0xF86, list 15 and
// motion 134. Such numbers need the stage list loaded first, through sceneLists or
// useStageMotions.
constexpr u32 kActList15 = 0xF00;
constexpr u32 kStatusRouteCamera = 0x200;
constexpr u32 kStatus2Clear = 0x80000000u | 0x00100000u;

#define ROW(Name, Arg) {&cOmJeepAction_om_act_##Name::DTI, Arg}
// The index is the action number, so the order is fixed. For btn, result and truck_damage the
// argument repeats the index (6 to 8, 14 to 19, 21 to 23), and their code subtracts the first
// number of the group to index its own tables. Argument 9 has no route row and means driving on
// without a new segment.
const uPawn::ActionRow kJeepRows[uOmJeep::kActionNum] = {
    ROW(wait, 0),        ROW(wait, 1),         ROW(forward, 9),      ROW(damage, 0),       ROW(damage_fire, 0),
    ROW(die, 0),         ROW(btn, 6),          ROW(btn, 7),          ROW(btn, 8),          ROW(forward, 0),
    ROW(forward, 1),     ROW(forward, 2),      ROW(forward, 3),      ROW(forward, 4),      ROW(result, 14),
    ROW(result, 15),     ROW(result, 16),      ROW(result, 17),      ROW(result, 18),      ROW(result, 19),
    ROW(ev_00, 0),       ROW(truck_damage, 21), ROW(truck_damage, 22), ROW(truck_damage, 23), ROW(ev_01, 0),
    ROW(barricade_battle, 0), ROW(dead_fall, 0), ROW(forward, 5),    ROW(forward, 6),      ROW(ride, 0),
    ROW(forward, 9),     ROW(damage_yoro, 0),  ROW(forward, 7),
};
#undef ROW

// Indexed by the forward argument. Rows 5 to 7 are the continue points and reuse the motion and
// place of rows 3, 2 and 4: row 5 enters motion 3 at frame 3032, row 6 enters motion 2 at frame
// 46, and row 7 starts motion 4 from its beginning.
const JeepRouteRow kRoute[8] = {
    {0, 1610.0f, {16000.0f, 0.0f, 17000.0f}, 24}, {1, 0.0f, {87000.0f, 0.0f, 27000.0f}, 29},
    {2, 0.0f, {116000.0f, 0.0f, 90000.0f}, 24},   {3, 0.0f, {111000.0f, 0.0f, 176000.0f}, 0},
    {4, 0.0f, {61000.0f, 0.0f, 259000.0f}, 0},    {3, 3032.0f, {111000.0f, 0.0f, 176000.0f}, 0},
    {2, 46.0f, {116000.0f, 0.0f, 90000.0f}, 24},  {4, 0.0f, {61000.0f, 0.0f, 259000.0f}, 0},
};
// Indexed by prompt argument minus 6. The first and third prompts share their stream and motions
// and differ in attribute, place and progress number.
const JeepPromptRow kPrompt[3] = {
    {21, 2.0f, 144, 176, 80, 128, 4, {56000.0f, 0.0f, -4300.0f}, 3408},
    {26, 1.5f, 147, 179, 83, 131, 4, {117400.0f, 0.0f, 52100.0f}, 3415},
    {21, 2.0f, 144, 176, 80, 128, 260, {100268.28f, 0.0f, 129050.09f}, 3425},
};
// Indexed by result argument minus 14, in pairs: the even place is success, the odd one failure.
// The third pair repeats the first, and the result's move tells them apart by the motion
// attribute.
const JeepResultRow kResult[6] = {
    {145, 177, 129, 81, 22, 0, 24}, {146, 178, 130, 82, 0, 24, 0}, {148, 180, 132, 84, 31, 0, 29},
    {149, 181, 133, 85, 0, 29, 0},  {145, 177, 129, 81, 22, 0, 24}, {146, 178, 130, 82, 0, 24, 0},
};
const ZeVector3 kFallPos(100570.93f, 0.0f, 219790.61f);
// Motion frame at which a failed result deals its damage, one entry per prompt.
constexpr f32 kFailFrame[3] = {102.0f, 120.0f, 102.0f};
// A failed prompt costs 500 life, but nothing when the jeep has less than 600, so a failure alone
// cannot finish it: 600 still takes the hit, 599 is spared.
constexpr s32 kFailDamage = 500, kFailSpareBelow = 600;

sPlayer* players() { return sPlayer::get(); }
uPlayer* playerAt(s32 n) { return players() ? players()->getPlayer(n) : nullptr; }
// Calls f with the player and his slot number for slots 0 to 3, passing over empty ones. Without a
// player manager it does nothing, so callers need no check of their own.
template <class F> void forPlayers(F f) {
  for (s32 n = 0; n < 4; ++n)
    if (uPlayer* p = playerAt(n)) f(*p, n);
}
bool jeepFlag(u32 n) { return aStageScript::gameFlag(n); }
// A joint's turn about the vertical axis, from its local matrix.
f32 jointYaw(const uModel::Joint& joint) {
  ZeMatrix m;
  joint.getLocalMat(&m);
  return cSub::yawOfMatrix(m);
}
// Rebuilds the rotation from the yaw alone and keeps the translation row. Any pitch, roll or scale
// in the old matrix is lost, so this suits a joint that turns about the vertical axis.
void setJointYaw(uModel::Joint& joint, f32 yaw) {
  ZeMatrix m;
  joint.getLocalMat(&m);
  ZeMatrix r = ZeMatrix::rotationY(yaw);
  r.m[3] = m.m[3];
  joint.setLocalMat(r);
}

// A model with no motion, or with a number it cannot find, counts as finished. Otherwise an action
// waiting for the end of a scene would never move on when the motion is absent.
bool actMotionOver(const uModel& model) {
  const u16 no = model.mMotion[0].mMotionNo;
  return no == uModel::kNoMotion || !model.findMotion(no) || coopobject::isMotionOver(model);
}
f32 actStep(const uOmJeep& jeep) { return jeep.getObjectStep(); }
// Gun n of a player: gun 1 for player 0, gun 2 for the others.
uWpGunEmpJeep* gunOfSlot(const uOmJeep& jeep, s32 slot) { return jeep.getGun(slot == 0 ? 0 : 1); }

// The stage's event list into slot 15 of the jeep, both path models, the
// driver and the antenna.
void sceneLists(uOmJeep& jeep) {
  jeep.useStageMotions(&jeep);
  for (s32 n = 0; n < 2; ++n) jeep.useStageMotions(jeep.getRail(n));
  jeep.useStageMotions(jeep.getDriver());
  jeep.useStageMotions(jeep.getAntenna());
}
// Starts the same motion on both rails; lead is added to the second rail's frame only, which lets
// it run ahead of the first.
void railsMotion(uOmJeep& jeep, u32 motion, f32 frame, f32 lead, u16 attr) {
  for (s32 n = 0; n < 2; ++n)
    if (uObjModel* rail = jeep.getRail(n)) rail->setMotion(0, motion, 0.0f, frame + (n ? lead : 0.0f), 1.0f, attr);
}
// Undoes the swing that ev_01 writes into joint 1 of the second gun, and drops the gun's motion so
// that nothing keeps playing on it.
void gun2Rest(uOmJeep& jeep) {
  if (uWpGunEmpJeep* gun = jeep.getGun(1)) {
    if (uModel::Joint* joint = gun->getJoint(1)) joint->mQuat = ZeQuaternion{};
    gun->setMotion(0, uModel::kNoMotion, 0.0f, 0.0f, 1.0f, 0);
  }
}
void spawnStageEffect(u32 kind, u32 no) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = kind;
  key.mWord[sNoxEffect::EffectKey::kIdHigh] = 0;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = 109;
  key.mWord[sNoxEffect::EffectKey::kNo] = no;
  effects->spawnById(key, ZeVector3(0, 0, 0));
}
// A sound of the stage's own request set, played on the jeep.
void playStageSe(uOmJeep& jeep, s32 no) {
  cResource* requests = jeep.mpStage ? jeep.mpStage->getStageSe() : nullptr;
  if (sNoxSound* sound = requests ? sNoxSound::get() : nullptr) sound->playSe(requests, no, &jeep);
}
void vibrateAll(s32 no) {
  forPlayers([&](uPlayer& p, s32) { p.requestVibration(no, 1); });
}
// The three hit actions raise this flag, and only on a route stage.
void setRouteFlag62() {
  if (uOmJeep::isRouteStage()) aStageScript::setGameFlag(62, true);
}
// The hit actions' shared end: after the timer, back to driving.
void hitMove(uOmJeep& jeep, u8* step, f32* timer) {
  // Counts the hit's timer down, then asks once for plain driving. step[0] is left to the caller,
  // which may use it for a first call of its own; step[1] is the latch here. The request is local,
  // so a member running this action makes its own return to driving.
  if (*timer > 0.0f) {
    *timer -= actStep(jeep);
  } else if (!step[1]) {
    step[1] = 1;
    jeep.requestAction(uOmJeep::kActDrive, uPawn::kNetFlagLocal, nullptr, -1, 0);
    jeep.enableAllDamage(true);
  }
  // Runs during the countdown too, so a button zone reached in the middle of a hit is still
  // noticed.
  jeep.checkButtonZones();
}
}  // namespace jeep_actions
using namespace jeep_actions;

const JeepRouteRow* jeepRouteRow(s32 k) { return k >= 0 && k < 8 ? &kRoute[k] : nullptr; }
const JeepPromptRow* jeepPromptRow(s32 v) { return v >= 6 && v <= 8 ? &kPrompt[v - 6] : nullptr; }
const JeepResultRow* jeepResultRow(s32 r) { return r >= 14 && r <= 19 ? &kResult[r - 14] : nullptr; }

const uPawn::ActionRow* uOmJeep::getActionTable() { return kJeepRows; }

// Starts the given event action on the players present, with this jeep as its source. carried also
// marks their slots in mEventCarried; the mark is only set here, not cleared.
void uOmJeep::pushPlayers(ZeDTI* record, s32 arg, bool carried) {
  forPlayers([&](uPlayer& p, s32 n) {
    p.startEventAction(record, this, arg, 0);
    if (carried) mEventCarried[n] = 1;
  });
}

// Looks the owner up again at each call and refreshes mpJeep, which becomes null when the owner is
// gone or is not a jeep. Moves call this instead of trusting the pointer kept from start.
uOmJeep* cOmJeepAction::jeep() {
  cUnit* owner = getOwner();
  mpJeep = owner ? owner->castTo<uOmJeep>() : nullptr;
  return mpJeep;
}

// The derived starts call this first, since it fills the mpJeep they read next and zeroes the
// latches their moves test. Timers are not reset here; an action that uses one sets it itself.
void cOmJeepAction::start() {
  for (u8& s : mStep) s = 0;
  if (uOmJeep* j = jeep()) {
    j->mObjState = s32(u32(j->mObjState) & ~uOmJeep::kEndRequest);
    j->mBusy = 0;
  }
}

// ---- wait, dummy

void cOmJeepAction_om_act_wait::start() { cOmJeepAction::start(); }
void cOmJeepAction_om_act_wait::move() {}
void cOmJeepAction_om_act_wait::end() {}
void cOmJeepAction_om_act_dummy::start() { cOmJeepAction::start(); }
void cOmJeepAction_om_act_dummy::move() {}
void cOmJeepAction_om_act_dummy::end() {}

// ---- forward

void cOmJeepAction_om_act_forward::start() {
  cOmJeepAction::start();
  uOmJeep* j = mpJeep;
  if (!j) return;
  const s32 k = mArg;
  // Plain driving leaves the rails, stream and effects as they are, so the jeep carries on along
  // its segment after a hit.
  if (k == 9) return;
  if (k == 0) {
    // The first segment ends the opening scene: event mode goes off again and the view state
    // pushed by ev_00's start is popped.
    j->setRideMode(1);
    if (aGame* game = aGame::get()) game->setEventMode(false);
    if (cNoxMainState* main = cNoxMainState::get()) main->clearStatusFlag(kStatusRouteCamera);
    if (sNoxCamera* cameras = sNoxCamera::get()) cameras->popViewState();
    j->enableAllDamage(true);
    gun2Rest(*j);
  } else if (k == 4) {
    // Leaving the barricade: clears the status bit that ev_01 set when the jeep stopped, and gives
    // the guns the cameras that barricade_battle took back.
    forPlayers([&](uPlayer& p, s32 n) {
      p.mStatus &= ~1u;
      if (uWpGunEmpJeep* gun = gunOfSlot(*j, n)) gun->bindCamera(&p);
    });
  } else if (k >= 5 && k <= 7) {
    if (k == 6) spawnStageEffect(1, 5);
    j->setRideMode(1);
    j->enableAllDamage(true);
    gun2Rest(*j);
    // After a continue the players are not on the jeep yet, so the ride action is started on them
    // here, with the segment number as its argument.
    j->pushPlayers(&uOmJeep::cActPlRide::DTI, k, true);
    j->playEngineCurve();
    j->recordLife();
    if (sPlayer* all = players()) all->setAllControlStop(0);
  }
  const JeepRouteRow* row = jeepRouteRow(k);
  if (!row) return;
  j->playStream(row->mStream);
  j->spawnEffectInto(uOmJeep::kEffectRoute, 17);
  j->spawnEffectInto(uOmJeep::kEffectRoute2, 6);
  // Segments 1 to 3 are left out because the result action that leads to them drives the rails
  // itself. Both rails must exist before the jeep is set on the path.
  if ((k == 0 || k >= 4) && j->getRail(0) && j->getRail(1)) {
    j->setMotion(0, 0, 10.0f, 0.0f, 1.0f, 0);
    j->driveRails(row->mPos, row->mMotion, row->mFrame, 6, false);
  }
}

void cOmJeepAction_om_act_forward::move() {
  uOmJeep* j = jeep();
  if (!j) return;
  // The first two calls are stages of their own. With argument 0, call one only advances, call two
  // mounts the gunners, and zones are checked from call three. With argument 9 zones are checked
  // from the first call, so returning from a hit leaves no gap.
  if (mStep[0] == 0) {
    mStep[0] = 1;
    // Two action numbers share argument 9, so the number itself decides whether the jeep's motion
    // is started afresh.
    if (mArg == 9 && j->mActionNo == uOmJeep::kActDrive30) j->setMotion(0, 0, 10.0f, 0.0f, 1.0f, 0);
    if (mArg == 9) j->checkButtonZones();
    return;
  }
  if (mStep[0] == 1) {
    mStep[0] = 2;
    if (mArg == 0) j->mountGunners();
    if (mArg == 9) j->checkButtonZones();
    return;
  }
  j->checkButtonZones();
}
void cOmJeepAction_om_act_forward::end() {}

// ---- damage, damage_fire, damage_yoro

void cOmJeepAction_om_act_damage::start() {
  cOmJeepAction::start();
  uOmJeep* j = mpJeep;
  if (!j) return;
  mTimer = 2.0f;
  j->spawnEffect(0);
  j->spawnEffect(7, ZeVector3(0, 150, 0));
  j->playSe(4);
  j->startBurningCheck();
  vibrateAll(30);
  setRouteFlag62();
  j->recordLife();
}
void cOmJeepAction_om_act_damage::move() {
  if (uOmJeep* j = jeep()) hitMove(*j, mStep, &mTimer);
}
void cOmJeepAction_om_act_damage::end() {}

void cOmJeepAction_om_act_damage_fire::start() {
  cOmJeepAction::start();
  uOmJeep* j = mpJeep;
  if (!j) return;
  // On a route stage the players act out the fire through an event action. Elsewhere they get
  // effects only: one at the jeep and one attached to each player.
  if (uOmJeep::isRouteStage()) {
    j->pushPlayers(&uOmJeep::cActPlDmgFire::DTI, 0, false);
  } else {
    sNoxEffect* effects = sNoxEffect::get();
    if (effects) {
      sNoxEffect::EffectKey key;
      key.mWord[0] = 3, key.mWord[1] = 0, key.mWord[2] = 69, key.mWord[3] = 55;
      effects->spawnById(key, j->mPos);
      // The key is reused with another number: the effect at the jeep is already spawned, and this
      // one goes on the players.
      key.mWord[3] = 54;
      const sNoxCamera* cameras = sNoxCamera::get();
      forPlayers([&](uPlayer& p, s32 n) {
        // A handle of zero or less means no effect was made. A valid one is given the view mask of
        // the player it hangs on, so that it belongs to his view.
        const s32 handle = effects->spawnOnUnit(key, &p);
        if (uNoxEffect* effect = handle > 0 && cameras ? effects->findOwnerEffect(handle) : nullptr)
          effect->setTransView(cameras->getViewMaskOfPlayer(n));
      });
    }
  }
  mTimer = 3.0f;
  j->spawnEffect(0);
  setRouteFlag62();
  j->recordLife();
}
void cOmJeepAction_om_act_damage_fire::move() {
  if (uOmJeep* j = jeep()) hitMove(*j, mStep, &mTimer);
}
void cOmJeepAction_om_act_damage_fire::end() {}

void cOmJeepAction_om_act_damage_yoro::start() {
  cOmJeepAction::start();
  uOmJeep* j = mpJeep;
  if (!j) return;
  mTimer = 2.0f;
  j->playSe(10);
  j->startBurningCheck();
  forPlayers([&](uPlayer& p, s32) {
    p.playSe(204);
    p.requestVibration(30, 1);
  });
  if (!uOmJeep::isRouteStage())
    if (sNoxEffect* effects = sNoxEffect::get()) {
      sNoxEffect::EffectKey key;
      key.mWord[0] = 3, key.mWord[1] = 0, key.mWord[2] = 69, key.mWord[3] = 21;
      const sNoxCamera* cameras = sNoxCamera::get();
      forPlayers([&](uPlayer& p, s32 n) {
        const s32 handle = effects->spawnOnUnit(key, &p);
        if (uNoxEffect* effect = handle > 0 && cameras ? effects->findOwnerEffect(handle) : nullptr)
          effect->setTransView(cameras->getViewMaskOfPlayer(n));
      });
    }
  setRouteFlag62();
  j->recordLife();
}
void cOmJeepAction_om_act_damage_yoro::move() {
  uOmJeep* j = jeep();
  if (!j) return;
  // The swerve motion starts on the first call, which returns before the timer is touched; the
  // countdown begins with the second call.
  if (!mStep[0]) {
    mStep[0] = 1;
    j->setMotion(0, 30, 10.0f, 0.0f, 1.0f, 4);
    j->checkButtonZones();
    return;
  }
  hitMove(*j, mStep, &mTimer);
}
void cOmJeepAction_om_act_damage_yoro::end() {}

// ---- die

void cOmJeepAction_om_act_die::start() {
  cOmJeepAction::start();
  uOmJeep* j = mpJeep;
  if (!j) return;
  j->spawnEffect(0);
  j->playSe(4);
  // Two clocks run side by side: mTimer slows the jeep to a stop over 4, and mWait holds the
  // players' death back for 2, when the jeep is at about half speed.
  mTimer = mDuration = 4.0f;
  mWait = 2.0f;
  j->enableAllDamage(false);
  j->spawnEffect(9);
  if (aGame* game = aGame::get()) game->mGameOverKind = 3;
  if (cNoxMainState* main = cNoxMainState::get()) main->setStatusFlag(uOmJeep::kStatusJeepDead);
  j->pushPlayers(&uOmJeep::cActPlDead::DTI, 0, false);
  // A negative number means there is no statistic to count. Otherwise it goes up by one for
  // pad-controlled players only.
  const s32 stat = s32(j->mShared[0]);
  if (sInfoMan* info = sInfoMan::get(); info && stat >= 0)
    forPlayers([&](uPlayer& p, s32 n) {
      if (p.mControlKind == uPlayer::kControlPad) info->addPlayerStat(u32(n), u32(stat), 1);
    });
}
void cOmJeepAction_om_act_die::move() {
  uOmJeep* j = jeep();
  if (!j) return;
  if (!mStep[0]) {
    if (mTimer > 0.0f) {
      mTimer -= actStep(*j);
      if (mTimer < 0.0f) mTimer = 0.0f;
    }
    // Falls in a straight line from 1 to 0: with 1 left of 4 the speed is 0.25. The jeep and both
    // rails get the same value, so the body and the path under it stop together.
    const f32 speed = mDuration > 0.0f ? mTimer / mDuration : 0.0f;
    j->mMotion[0].mSpeed = speed;
    for (s32 n = 0; n < 2; ++n)
      if (uObjModel* rail = j->getRail(n)) rail->mMotion[0].mSpeed = speed;
    if (mTimer <= 0.0f) {
      j->stopEngineCurve();
      mStep[0] = 1;
    }
  }
  // Separate from the slowing above, which goes on whether or not this part has finished.
  if (!mStep[1]) {
    if (mWait > 0.0f) {
      mWait -= actStep(*j);
      return;
    }
    bool anyDead = false;
    // One player already dead holds the kill back for everybody. The latch then stays open and the
    // test is repeated on the next call.
    forPlayers([&](uPlayer& p, s32) { anyDead = anyDead || (p.mStatus & uPlayer::kStatusDead); });
    if (!anyDead) {
      forPlayers([&](uPlayer& p, s32) { p.dieInstantly(); });
      mStep[1] = 1;
    }
  }
}
void cOmJeepAction_om_act_die::end() {}

// ---- btn

void cOmJeepAction_om_act_btn::start() {
  cOmJeepAction::start();
  uOmJeep* j = mpJeep;
  if (!j) return;
  // Drops the pending hit record, so a hit taken just before the prompt is not acted on during it.
  if (DmgInfo* record = j->mHit.getDmgInfo()) record->Flag = false;
  j->setRideMode(0);
  j->pushPlayers(&uOmJeep::cActPlActBtn::DTI, mArg, true);
  // Answers from an earlier prompt must go before this one begins, because the move counts
  // whatever is stored when the scene ends.
  j->clearAnswers();
  j->enableAllDamage(false);
  const JeepPromptRow* row = jeepPromptRow(mArg);
  if (!j->mpStage || !row) return;
  j->playStream(row->mStream);
  mTimer = row->mTimer;
  // Has to come before the motions below, whose numbers point into list 15.
  sceneLists(*j);
  for (s32 n = 0; n < 2; ++n)
    if (uObjModel* rail = j->getRail(n)) {
      // The scene motions play from a fixed place and heading, so the rails are put there first.
      // The result action turns them back to angle 0 when it ends.
      rail->setAngle(ZeVector3(0, kJeepPromptRailYaw, 0));
      rail->mPos = row->mPos;
    }
  j->setMotion(0, kActList15 | row->mJeep, 0.0f, 0.0f, 1.0f, row->mAttr);
  if (uObjModel* antenna = j->getAntenna()) antenna->setMotion(0, kActList15 | row->mAntenna, 0.0f, 0.0f, 1.0f, row->mAttr);
  if (uObjModel* driver = j->getDriver()) driver->setMotion(0, kActList15 | row->mDriver, 0.0f, 0.0f, 1.0f, 4);
  railsMotion(*j, kActList15 | row->mRail, 2.0f, 0.0f, row->mAttr);
  mEffect = j->spawnEffect(1);
  if (uWpGunEmpJeep* gun = j->getGun(0)) gun->setAngle(ZeVector3(0, 0, 0));
  if (sInfoMan* info = sInfoMan::get()) info->setProgressNo(row->mProgress, true);
}
void cOmJeepAction_om_act_btn::move() {
  uOmJeep* j = jeep();
  if (!j || mStep[0]) return;
  if (!actMotionOver(*j)) return;
  // Latched before the host test, so the other members also stop here and simply wait for the
  // host's request.
  mStep[0] = 1;
  if (!uOmJeep::isHostHere()) return;
  s32 missed = 0;
  // A single missed answer is enough to fail the prompt for the whole team.
  for (s32 n = 0; n < 4; ++n)
    if (j->getAnswer(n) == uOmJeep::kAnswerMissed) ++missed;
  const s32 i = mArg - 6;
  if (i < 0 || i > 2) return;
  // Even numbers are success, odd ones failure. Prompt 7 with one miss gives i = 1 and 14 + 2 + 1
  // = 17, the failed result of the second prompt. Net flags of 0 send it to the peers.
  j->requestAction(uOmJeep::kActResult14 + 2 * i + (missed ? 1 : 0), 0, nullptr, -1, 0);
}
void cOmJeepAction_om_act_btn::end() {
  // Ends the prompt's effect however the action is left; zeroing the handle keeps a second call
  // from ending it again.
  if (mEffect)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mEffect);
  mEffect = 0;
}

// ---- result

void cOmJeepAction_om_act_result::start() {
  cOmJeepAction::start();
  uOmJeep* j = mpJeep;
  if (!j) return;
  j->enableAllDamage(false);
  mTimer = 3.0f;
  j->pushPlayers(&uOmJeep::cActPlActResult::DTI, mArg, false);
}
void cOmJeepAction_om_act_result::move() {
  uOmJeep* j = jeep();
  const JeepResultRow* row = jeepResultRow(mArg);
  if (!j || !row) return;
  const s32 b = mArg - 14;
  const bool failed = (mArg & 1) != 0;
  if (!mStep[0]) {
    mStep[0] = 1;
    sceneLists(*j);
    // The third prompt's results, 18 and 19, use the same attribute as that prompt did.
    const u16 attr = mArg >= 18 ? 260 : 4;
    j->setMotion(0, kActList15 | row->mJeep, 0.0f, 0.0f, 1.0f, attr);
    if (uObjModel* antenna = j->getAntenna()) antenna->setMotion(0, kActList15 | row->mAntenna, 0.0f, 0.0f, 1.0f, attr);
    railsMotion(*j, kActList15 | row->mRail, 2.0f, 0.0f, attr);
    if (uObjModel* driver = j->getDriver()) {
      driver->setMotion(0, kActList15 | row->mDriver, 0.0f, 0.0f, 1.0f, 4);
      driver->setDrawEnable(true);
    }
    j->playStream(row->mPlay);
    j->fadeStream(row->mFade);
    j->stopStream(row->mStop);
    j->spawnEffect(u32(10 + b));
    return;
  }
  const s32 i = b / 2;
  // Argument 17 gives b = 3 and i = 1, so the damage falls once the jeep's motion reaches frame
  // 120. The test is for reaching or passing the frame, since a step may jump over the exact
  // value; the latch keeps it to one hit.
  if (failed && !mStep[1] && j->mMotion[0].mFrame >= kFailFrame[i]) {
    mStep[1] = 1;
    j->damage(j->mLife < kFailSpareBelow ? 0 : kFailDamage, 0.0f);
    vibrateAll(31);
  }
  if (mStep[2] || !actMotionOver(*j)) return;
  mStep[2] = 1;
  const s32 segment = i + 1;
  // Prompt i leads to segment i + 1, so results 16 and 17 both go on to segment 2. The request is
  // local, as the members each reach the end of the scene themselves.
  j->requestAction(uOmJeep::kActRoute1 + i, uPawn::kNetFlagLocal, nullptr, -1, 0);
  // Puts the players back on their guns with their own damage nodes off, so that hits count
  // against the jeep, and turns the guns half a turn.
  forPlayers([&](uPlayer& p, s32 n) {
    p.requestAction(uWpGunEmpJeep::kPlActOnGun, uPawn::kNetFlagLocal, nullptr, -1, 0);
    p.mHit.enableAllDamageNodes(false, 0, 0);
    if (uWpGunEmpJeep* gun = gunOfSlot(*j, n)) {
      gun->requestAction(19, 0, nullptr, -1, 0);
      gun->setAngle(ZeVector3(0, kActPi, 0));
    }
  });
  j->enableAllDamage(true);
  j->setMotion(0, 0, 0.0f, 0.0f, 1.0f, 0);
  // Takes back the scene's pose: the rails lose the prompt's yaw and the joints return to rest
  // before the path motion starts.
  for (s32 n = 0; n < 2; ++n)
    if (uObjModel* rail = j->getRail(n)) rail->setAngleY(0.0f);
  uOmJeep::resetJointsToRest(*j, -1);
  j->setRideMode(1);
  if (sInfoMan* info = sInfoMan::get()) info->setProgressNo(3410 + 10 * i, true);
  const JeepRouteRow* route = jeepRouteRow(segment);
  // Done here because the forward action does not drive the rails for segments 1 to 3.
  if (route && j->getRail(0) && j->getRail(1)) {
    j->setMotion(0, 0, 10.0f, 0.0f, 1.0f, 0);
    j->driveRails(route->mPos, route->mMotion, route->mFrame, 6, true);
  }
  forPlayers([&](uPlayer& p, s32 n) {
    if (uWpGunEmpJeep* gun = gunOfSlot(*j, n)) gun->bindCamera(&p);
  });
}
void cOmJeepAction_om_act_result::end() {}

// ---- ev_00

void cOmJeepAction_om_act_ev_00::start() {
  cOmJeepAction::start();
  uOmJeep* j = mpJeep;
  if (!j) return;
  if (aGame* game = aGame::get()) game->setEventMode(true);
  if (cNoxMainState* main = cNoxMainState::get()) main->clearSystemFlag(kStatus2Clear);
  j->enableAllDamage(false);
  j->pushPlayers(&uOmJeep::cActPlActEv00::DTI, 0, false);
  forPlayers([&](uPlayer& p, s32) {
    // View and camera changes apply only to players of kind group 0; the event action above was
    // started on the others as well.
    if (p.getKindGroup() != 0) return;
    sNoxCamera* cameras = sNoxCamera::get();
    if (cameras) cameras->pushViewState();
    if (cGameSys* sys = sInfoMan::env().mpGameSys) sys->setSceneState(7, true);
    // His camera in every view (not the focus, whose event stop would hold
    // every prompt's art hidden after the scene).
    if (cameras) {
      cameras->updateViewLayout();
      cameras->updateViewLayout();
      if (uCamera* camera = p.getCameraCtrl()) cameras->setCameraForAllViews(camera);
    }
  });
  if (sNoxSound* sound = sNoxSound::get()) sound->setModeCameraDemo();
  j->setRideMode(0);
  j->playEngineCurve();
  mEffect = j->spawnEffect(1);
  j->playStream(20);
  playStageSe(*j, 26);
  spawnStageEffect(1, 4);
  // Spawned only when the slot is empty, so replaying the scene does not stack a second effect. A
  // failed spawn is stored as 0, which reads as empty.
  if (!j->mEffect[uOmJeep::kEffectStage])
    if (sNoxEffect* effects = sNoxEffect::get()) {
      sNoxEffect::EffectKey key;
      key.mWord[0] = 1, key.mWord[1] = 0, key.mWord[2] = 109, key.mWord[3] = 1;
      const s32 handle = effects->spawnOnUnit(key, j);
      j->mEffect[uOmJeep::kEffectStage] = handle > 0 ? handle : 0;
    }
}
void cOmJeepAction_om_act_ev_00::move() {
  uOmJeep* j = jeep();
  if (!j) return;
  if (!mStep[0]) {
    mStep[0] = 1;
    j->useStageMotions(j->getDriver());
    j->useStageMotions(j->getAntenna());
    j->setMotion(0, 0, 0.0f, 0.0f, 1.0f, 0);
    railsMotion(*j, 0, 100.0f, 0.0f, 4);
    if (uObjModel* driver = j->getDriver()) {
      driver->setMotion(0, kActList15 | 86, 0.0f, 0.0f, 1.0f, 0);
      driver->setDrawEnable(true);
    }
    if (uObjModel* antenna = j->getAntenna()) antenna->setMotion(0, kActList15 | 182, 0.0f, 0.0f, 1.0f, 0);
    return;
  }
  // Waits for the stage script to raise flag 51, then once fades the stream begun in start and
  // plays the closing sound. The action does not end itself; the script moves the jeep on by
  // asking for the route start.
  if (!mStep[1] && uOmJeep::isRouteStage() && jeepFlag(51)) {
    mStep[1] = 1;
    j->fadeStream(20);
    playStageSe(*j, 28);
  }
}
void cOmJeepAction_om_act_ev_00::end() {
  if (mEffect)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mEffect);
  mEffect = 0;
}

// ---- truck_damage

void cOmJeepAction_om_act_truck_damage::start() {
  cOmJeepAction::start();
  uOmJeep* j = mpJeep;
  if (!j) return;
  // Only the first two slots are handled here, unlike the loops over four players elsewhere.
  for (s32 n = 0; n < 2; ++n)
    if (uPlayer* p = playerAt(n)) {
      p->mHit.enableAllDamageNodes(false, 0, 0);
      p->requestVibration(31, 1);
    }
  j->enableAllDamage(false);
  j->spawnEffect(7, ZeVector3(0, 150, 0));
  j->playSe(4);
  j->startBurningCheck();
}
void cOmJeepAction_om_act_truck_damage::move() {
  uOmJeep* j = jeep();
  if (!j) return;
  // Repeated at each call, so damage stays off for the whole ram even if something else switches
  // it on.
  j->enableAllDamage(false);
  if (!mStep[0]) {
    mStep[0] = 1;
    j->useStageMotions(j);
    // Numbers 21 to 23 become 0 to 2, which choose motions 150 to 152 and the frame after which
    // the ram effect ends. For the third ram that frame is 0, so the effect goes as soon as the
    // motion has advanced.
    const s32 t = mArg - uOmJeep::kActTruck21;
    static constexpr f32 kImpactEnd[3] = {120.0f, 270.0f, 0.0f};
    if (t >= 0 && t < 3) {
      j->setMotion(0, kActList15 | u32(150 + t), 0.0f, 0.0f, 1.0f, 0);
      mEndFrame = kImpactEnd[t];
    }
    j->spawnEffectInto(uOmJeep::kEffectRam, 3);
  } else {
    if (j->mEffect[uOmJeep::kEffectRam] && j->mMotion[0].mFrame > mEndFrame) j->endEffect(uOmJeep::kEffectRam);
    if (!mStep[1] && actMotionOver(*j)) {
      mStep[1] = 1;
      j->setMotion(0, 0, 15.0f, 0.0f, 1.0f, 0);
      j->requestAction(uOmJeep::kActDrive, 0, nullptr, -1, 0);
    }
  }
  j->checkButtonZones();
}
void cOmJeepAction_om_act_truck_damage::end() {
  // Covers an action cut short before its end frame. Calling jeep() refreshes mpJeep, so the
  // effect is ended on a jeep that still exists.
  if (mpJeep && jeep()) mpJeep->endEffect(uOmJeep::kEffectRam);
}

// ---- ev_01

void cOmJeepAction_om_act_ev_01::start() {
  cOmJeepAction::start();
  uOmJeep* j = mpJeep;
  if (!j) return;
  forPlayers([&](uPlayer& p, s32) { p.mHit.enableAllDamageNodes(false, 0, 0); });
  j->enableAllDamage(false);
  mRamp = 0.0f;
}
void cOmJeepAction_om_act_ev_01::move() {
  uOmJeep* j = jeep();
  if (!j) return;
  uObjModel* rail1 = j->getRail(0);
  if (!mStep[0]) {
    mStep[0] = 1;
    j->setMotion(0, 0, 10.0f, 0.0f, 1.0f, 0);
    // The second rail starts 90 frames ahead of the first, at 3190. The guns begin to swing when
    // the first rail has passed that same frame.
    if (rail1) rail1->setMotion(0, 3, 0.0f, 3100.0f, 1.0f, 4);
    if (uObjModel* rail2 = j->getRail(1)) rail2->setMotion(0, 3, 0.0f, 3190.0f, 1.0f, 4);
    return;
  }
  if (!rail1) return;
  uWpGunEmpJeep* gun1 = j->getGun(0);
  uWpGunEmpJeep* gun2 = j->getGun(1);
  uModel::Joint* joint2 = gun2 ? gun2->getJoint(1) : nullptr;
  if (!mStep[2] && rail1->mMotion[0].mFrame > 3190.0f) {
    // An ease-in that starts slowly and is complete at 0.8: a ramp of 0.4 gives 0.5 squared, or
    // 0.25 of the turn. The ramp grows after e is taken, so the first call has e = 0 and the guns
    // do not jump.
    const f32 e = mRamp >= 0.8f ? 1.0f : (1.25f * mRamp) * (1.25f * mRamp);
    mRamp += actStep(*j);
    // Start angles are read once, when the swing begins. Reading them again at later calls would
    // add the turn to an angle already turned.
    if (!mStep[1]) {
      mStep[1] = 1;
      mYaw1 = gun1 ? gun1->getAngleY() : 0.0f;
      mYaw2 = joint2 ? jointYaw(*joint2) : 0.0f;
      // The targets are -160 and 30 degrees. From 180 degrees the plain difference to -160 is
      // -340, the same heading as a turn of 20; the wrap avoids swinging nearly full circle.
      mTurn1 = cSub::wrapAngle(-2.7925270f - mYaw1);
      mTurn2 = cSub::wrapAngle(0.5235988f - mYaw2);
    }
    // The first gun turns as a whole model, the second only through its joint 1, which is why
    // gun2Rest later has to reset that joint.
    if (gun1) gun1->setAngleY(mYaw1 + mTurn1 * e);
    if (joint2) setJointYaw(*joint2, mYaw2 + mTurn2 * e);
  }
  // The first rail's motion decides the arrival. The jeep is then held at speed 0, the status bit
  // is set that segment 4 clears, and the latch also stops the swing.
  if (!mStep[2] && actMotionOver(*rail1)) {
    mStep[2] = 1;
    j->setMotion(0, 0, 15.0f, 0.0f, 1.0f, 0);
    j->mMotion[0].mSpeed = 0.0f;
    j->endEffect(uOmJeep::kEffectRoute);
    forPlayers([&](uPlayer& p, s32) { p.mStatus |= 1u; });
    j->enableAllDamage(true);
  }
}
void cOmJeepAction_om_act_ev_01::end() {}

// ---- barricade_battle

void cOmJeepAction_om_act_barricade_battle::start() {
  cOmJeepAction::start();
  uOmJeep* j = mpJeep;
  if (!j) return;
  forPlayers([&](uPlayer& p, s32) { p.mHit.enableAllDamageNodes(false, 0, 0); });
  j->setRideMode(1);
}
void cOmJeepAction_om_act_barricade_battle::move() {
  uOmJeep* j = jeep();
  if (!j || mStep[0]) return;
  mStep[0] = 1;
  // Done once, at the first move: the guns hand their cameras back until segment 4 binds them
  // again.
  forPlayers([&](uPlayer&, s32 n) {
    if (uWpGunEmpJeep* gun = gunOfSlot(*j, n)) gun->takeCameraBack();
  });
}
void cOmJeepAction_om_act_barricade_battle::end() {}

// ---- dead_fall

void cOmJeepAction_om_act_dead_fall::start() {
  cOmJeepAction::start();
  uOmJeep* j = mpJeep;
  if (!j) return;
  j->spawnEffect(0);
  j->spawnEffect(19);
  j->playSe(4);
  j->enableAllDamage(false);
  if (aGame* game = aGame::get()) game->mGameOverKind = 3;
  j->pushPlayers(&uOmJeep::cActPlDeadFall::DTI, 0, false);
  j->setRideMode(0);
  mTimer = mDuration = 1.0f;
}
void cOmJeepAction_om_act_dead_fall::move() {
  uOmJeep* j = jeep();
  if (!j) return;
  if (!mStep[0]) {
    mStep[0] = 1;
    sceneLists(*j);
    // The fall is played from one fixed place, wherever on the route the jeep was lost.
    for (s32 n = 0; n < 2; ++n)
      if (uObjModel* rail = j->getRail(n)) rail->mPos = kFallPos;
    j->setMotion(0, kActList15 | 153, 0.0f, 0.0f, 1.0f, 4);
    if (uObjModel* driver = j->getDriver()) {
      driver->setMotion(0, kActList15 | 87, 0.0f, 0.0f, 1.0f, 4);
      driver->setDrawEnable(true);
    }
    if (uObjModel* antenna = j->getAntenna()) antenna->setMotion(0, kActList15 | 183, 0.0f, 0.0f, 1.0f, 4);
    railsMotion(*j, kActList15 | 134, 2.0f, 0.0f, 4);
    // Clears any scene or slot state still active, so that the fall is not shown in a leftover
    // view layout; when both are already 0 the layout is left alone.
    if (cGameSys* sys = sInfoMan::env().mpGameSys; sys && (sys->getSceneState() != 0 || sys->getSlotState(0) != 0)) {
      sys->setSceneState(0, false);
      sys->setSlotState(0, 0);
      if (sNoxCamera* cameras = sNoxCamera::get()) cameras->setLayoutRequest(1, 0);
    }
    if (cNoxMainState* main = cNoxMainState::get()) main->setStatusFlag(kStatusRouteCamera);
    j->playStream(33);
    return;
  }
  if (actMotionOver(*j)) {
    j->stopEngineCurve();
    return;
  }
  // Copies the speed the first rail was given on the previous call, because the rails get their
  // new speed further down.
  if (uObjModel* rail1 = j->getRail(0)) j->mMotion[0].mSpeed = rail1->mMotion[0].mSpeed;
  mTimer = std::fmax(mTimer - actStep(*j), 0.0f);
  const f32 t = mDuration > 0.0f ? mTimer / mDuration : 0.0f;
  // Eases from 1 down to one half: t = 0.5 gives (0.25 + 1) * 0.5 = 0.625. The speed does not go
  // below 0.5, so the fall still reaches its end.
  for (s32 n = 0; n < 2; ++n)
    if (uObjModel* rail = j->getRail(n)) rail->mMotion[0].mSpeed = (t * t + 1.0f) * 0.5f;
}
void cOmJeepAction_om_act_dead_fall::end() {}

// ---- ride (stage 111)

void cOmJeepAction_om_act_ride::start() {
  cOmJeepAction::start();
  if (!mpJeep) return;
  forPlayers([&](uPlayer& p, s32) {
    p.mHit.enableAllDamageNodes(false, 0, 0);
    p.mStatus |= 1u;
  });
}
void cOmJeepAction_om_act_ride::move() {
  uOmJeep* j = jeep();
  if (!j) return;
  if (!mStep[0]) {
    mStep[0] = 1;
    // Done here instead of through pushPlayers because seating goes with it: the position is
    // zeroed and the player is then attached to the jeep at 1 for seat 1, or 0 for the others.
    // Without the matching gun he is left unattached.
    forPlayers([&](uPlayer& p, s32 n) {
      p.startEventAction(&uOmJeep::cActPlRide::DTI, j, 0, 0);
      j->mEventCarried[n] = 1;
      p.mPos = ZeVector3(0, 0, 0);
      if (uOmJeep::seatOf(p) == 1) {
        if (j->getGun(1)) p.setParent(j, 1);
      } else if (j->getGun(0)) {
        p.setParent(j, 0);
      }
    });
    j->setRideMode(1);
    j->enableAllDamage(true);
    gun2Rest(*j);
  } else if (mStep[0] == 1) {
    // Driving is asked for one call after the players were seated, and the latch value 2 keeps the
    // request from repeating.
    mStep[0] = 2;
    j->requestAction(uOmJeep::kActDrive, uPawn::kNetFlagLocal, nullptr, -1, 0);
  }
  j->checkButtonZones();
}
void cOmJeepAction_om_act_ride::end() {}

// ---- The acts of stages 109 and 111: each asks the stage's jeep for one of
// its actions and finishes; without a jeep there is nothing to ask.

namespace jeep_acts {
// The action asked for, sent to the peers unless every member asks itself
// (the restart and stage 111's ride run on every member).
s32 askJeep(s32 state, s32 action, u32 netFlags) {
  // An aborted act keeps its state and asks for nothing; otherwise the act finishes in this same
  // call, without waiting for the jeep's action to run.
  if (state == cEventAct::kStateAborted) return state;
  const sObjModel* objects = sObjModel::get();
  if (uOmJeep* jeep = objects ? objects->findJeep() : nullptr) jeep->requestAction(action, netFlags, nullptr, -1, 0);
  return cEventAct::kStateFinished;
}
}  // namespace jeep_acts

s32 aS109::cActJeepEv00::eventMove() { return jeep_acts::askJeep(mState, uOmJeep::kActEv00, 0); }
s32 aS109::cActJeepRideOn::eventMove() { return jeep_acts::askJeep(mState, uOmJeep::kActRouteStart, 0); }
s32 aS109::cActJeepEv01::eventMove() { return jeep_acts::askJeep(mState, uOmJeep::kActEv01, 0); }
s32 aS109::cActJeepRestart::eventMove() {
  return jeep_acts::askJeep(mState, uOmJeep::kActRestart, uPawn::kNetFlagLocal);
}
s32 aS109::cActBarricadeBattleStart::eventMove() { return jeep_acts::askJeep(mState, uOmJeep::kActBarricade, 0); }
s32 aS109::cActJeepContinue::eventMove() {
  // Arguments 0 to 2 select the continue actions, which lead to route rows 5 to 7. Another
  // argument is treated as an ordinary stage act and leaves the jeep alone.
  static constexpr s32 kContinue[3] = {uOmJeep::kActContinue5, uOmJeep::kActContinue6, uOmJeep::kActContinue7};
  if (mArg < 0 || mArg > 2) return stageShellActMove(mState);
  return jeep_acts::askJeep(mState, kContinue[mArg], 0);
}
s32 aS111::cActJeepRideOn::eventMove() { return jeep_acts::askJeep(mState, uOmJeep::kActRide, uPawn::kNetFlagLocal); }
