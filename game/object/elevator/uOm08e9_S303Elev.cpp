// Stage 303's falling elevator: its records, set-up and its sleep, wait,
// fall and end actions.
#include "game/object/elevator/uOm08e9_S303Elev.h"

#include <cmath>

#include "game/flow/area/aGame.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rPos.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sTransition.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/object/elevator/ElevatorActions.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Runs a cage whose ride is a scripted fall. Sleep and wait give way to each other as
// isTriggered() changes, and the wait offers the prompt that leads to the fall. cActFall::move()
// takes its motion, the players' places and its ending from mFallVariant: steps 10 and 11 land in
// place, steps 20 to 22 fade out and hand over to another area. The landing path goes on to
// cActEnd, which holds the last pose and clears the status bit set at the start of the fall.
ZE_DTI_DEFINE(uOm08e9_S303Elev, uOmElevator, 0, 0x0608b081u)
ZE_DTI_DEFINE(uOm08e9_S303Elev::cActSleep, uOmElevator::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm08e9_S303Elev::cActWaitFall, uOmElevator::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm08e9_S303Elev::cActFall, uOmElevator::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm08e9_S303Elev::cActEnd, uOmElevator::cActBase, 0, 0)

namespace s303elev {

using Elev = uOm08e9_S303Elev;

// In the order of the Action enum. The prompt's callback value 2 is the fall's index here, so the
// two have to change together.
const uPawn::ActionRow kRows[Elev::kFallActionNum] = {
    {&Elev::cActSleep::DTI, 0},
    {&Elev::cActWaitFall::DTI, 0},
    {&Elev::cActFall::DTI, 0},
    {&Elev::cActEnd::DTI, 0},
};

const uWork::ResourceRow kResources[] = {
    {"pawn\\om\\om08e9\\model\\om08E9", &rModel::DTI},
    {"pawn\\om\\om08e9\\motion\\om08e9", &rMotionList::DTI},
    {"sound\\se\\om\\se_om08e9", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om08e9", &rSoundMotionSe::DTI},
    {"pawn\\om\\om08e9\\soft\\om08e9", &rAreaHitShape::DTI},
    {"pawn\\om\\om08e9\\soft\\om08e9", &rPos::DTI},
    {"pawn\\om\\om08e9\\soft\\om08e9", &rObjAdj::DTI},
    {"pawn\\om\\om08e9\\havok\\om08E9", &rHkCollision::DTI},
};

// The limits themselves are outside, and one coordinate that is too large, infinite or NaN rejects
// the whole point.
bool inRange(const ZeVector3& p) {
  const auto in = [](f32 v) { return std::isfinite(v) && v > -uOmElevator::kPosLimit && v < uOmElevator::kPosLimit; };
  return in(p.x) && in(p.y) && in(p.z);
}

sNoxEffect::EffectKey stageKey(u32 number) {
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = Elev::kEffectStage;
  key.mWord[sNoxEffect::EffectKey::kNo] = number;
  return key;
}

// Gives 0 when there is no effect system, which the fall takes to mean that it has nothing to
// kill.
s32 spawnOnCage(Elev& lift, u32 number) {
  sNoxEffect* effects = sNoxEffect::get();
  return effects ? effects->spawnOnUnit(stageKey(number), &lift, Elev::kEffectJoint) : 0;
}

// The frame's seconds, not scaled by the unit's time factor.
f32 sFpsDelta() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}

// Changes the camera bit alone and keeps the other status bits as they are.
void setStatus(bool on) {
  if (cNoxMainState* main = cNoxMainState::get()) {
    if (on)
      main->mStatusFlag |= uOmElevator::kStatusCamera;
    else
      main->mStatusFlag &= ~uOmElevator::kStatusCamera;
  }
}

}  // namespace s303elev

uOm08e9_S303Elev::uOm08e9_S303Elev() {
  mFlags |= kUnitFlag;
  mLotRequest = 1;
  // The ride's camera: from behind the cage's corner, on its middle.
  setMovePath(0, 0, ZeVector3(-200, 5, -200), ZeVector3(0, 150, 0), 60.0f);
}

const uWork::ResourceRow* uOm08e9_S303Elev::getResourceTable() { return s303elev::kResources; }
const uPawn::ActionRow* uOm08e9_S303Elev::getActionTable() { return s303elev::kRows; }

void uOm08e9_S303Elev::init() {
  // Goes straight to uObjModel's set-up and past uOmElevator::init(), so the steps this cage needs
  // are listed here. The resources are loaded before the ride zones are made, and the action table
  // is built before the first request.
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  mScrAdj.mbSleep = false;
  mObjAdj.mbOff = 0;
  mObjAdj.setAllSkip(true);
  createRideZones();
  requestAction(kActSleep, kNetFlagLocal, nullptr, -1, 0);
}

void uOm08e9_S303Elev::preDelete() {
  // The actions go first, while the elevator they reach through getElevator() is still whole.
  clearActions();
  uOmElevator::preDelete();
}

ZeVector3 uOm08e9_S303Elev::getBoardPos(s32 playerNo) {
  const uPlayer* player = uOmSwitch::playerOf(playerNo);
  // An absent player gives the origin, which a caller cannot tell from a player standing there.
  return player ? player->mPos : ZeVector3(0, 0, 0);
}

ZeVector3 uOm08e9_S303Elev::getBoardAngle(s32 playerNo) {
  const uPlayer* player = uOmSwitch::playerOf(playerNo);
  return player ? player->getAngle() : ZeVector3(0, 0, 0);
}

bool uOm08e9_S303Elev::isTriggered() const {
  const cNoxMainState* main = cNoxMainState::get();
  // A trigger flag of 0 or less means no trigger. The test comes before the cast, which would turn
  // -1 into 4294967295.
  return main && mTriggerFlag > 0 && main->checkGameFlag(u32(mTriggerFlag));
}

void uOm08e9_S303Elev::placePlayersAt(u32 first) {
  const rPos* list = mPosResource.getAs<rPos>();
  // The records lie in the cage's frame, as the generic cage's boarding
  // points do: the class's one list serves each of the stage's cages.
  // Players 2 and 3 get no record: the stages with these cages have two.
  const f32 yaw = getAngleY(), c = std::cos(yaw), s = std::sin(yaw);
  for (s32 n = 0; n < 2; ++n) {
    uPlayer* player = uOmSwitch::playerOf(n);
    const cPos* record = list ? list->getPos(first + u32(n)) : nullptr;
    if (!player || !record) continue;
    const ZeVector3& p = record->mPos;
    // Turns the record by the cage's yaw and adds the cage's position. At a yaw of 90 degrees (c =
    // 0, s = 1), with the cage at (1000, 0, 2000), the record (100, 0, 50) gives (1050, 0, 1900).
    const ZeVector3 at = mPos + ZeVector3(p.x * c + p.z * s, p.y, -p.x * s + p.z * c);
    // A place out of range leaves the player where he was, but his angles are still set and his
    // position is still synchronised.
    if (s303elev::inRange(at)) player->mPos = at;
    player->setAngle(record->mAngle + getAngle());
    player->syncWarpPosition(true, true);
  }
}

// ---- Actions

void uOm08e9_S303Elev::cActSleep::start() {
  cActBase::start();
  uOmElevator* lift = getElevator();
  if (!lift) return;
  // Sleep is entered at set-up and again whenever the trigger goes out during the wait. Players
  // present with their bit set on this lift are given action 0.
  for (s32 n = 0; n < 4; ++n)
    if (uPlayer* player = uOmSwitch::playerOf(n); player && lift->testPlayerBit(n))
      player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
}

void uOm08e9_S303Elev::cActSleep::move() {
  auto* lift = getElevator() ? getElevator()->castTo<uOm08e9_S303Elev>() : nullptr;
  if (lift && lift->isTriggered()) lift->requestAction(kActWaitFall, 0, nullptr, -1, 0);
}

void uOm08e9_S303Elev::cActWaitFall::start() {
  cActBase::start();
  uOmElevator* lift = getElevator();
  if (!lift) return;
  // The value handed back on a press is 2, the same as getGoAction() and kActFall.
  cActionButton* p = omelevatoract::prompt(*lift, 4, kGroupPrompt, kRideButton, lift->getZone(1), &onPressBoard, kRideCallbackValue);
  if (p) p->mCheckCode = lift->getCoopPromptId();
  mPrompt.set(p);
}

void uOm08e9_S303Elev::cActWaitFall::move() {
  auto* lift = getElevator() ? getElevator()->castTo<uOm08e9_S303Elev>() : nullptr;
  if (!lift) return;
  omelevatoract::followLock(mPrompt, *lift);
  // When the flag goes out the offer is withdrawn: the lift goes back to sleep, and end() takes
  // the prompt away.
  if (!lift->isTriggered()) lift->requestAction(kActSleep, 0, nullptr, -1, 0);
}

void uOm08e9_S303Elev::cActWaitFall::end() { mPrompt.remove(); }

void uOm08e9_S303Elev::cActFall::start() {
  cActBase::start();
  uOmElevator* lift = getElevator();
  if (!lift) return;
  lift->playCamera();
  // Each push is matched by a pop in end(), so both loops have to cover the same players.
  for (s32 n = 0; n < 2; ++n)
    if (uPlayer* player = uOmSwitch::playerOf(n)) player->pushViewFadeMode(1);
}

void uOm08e9_S303Elev::cActFall::end() {
  for (s32 n = 0; n < 2; ++n)
    if (uPlayer* player = uOmSwitch::playerOf(n)) player->popViewFadeMode();
}

void uOm08e9_S303Elev::cActFall::move() {
  auto* lift = getElevator() ? getElevator()->castTo<uOm08e9_S303Elev>() : nullptr;
  if (!lift) return;
  switch (mSub) {
    case 0:
      mTimer = 0.0f;
      s303elev::setStatus(true);
      mSub = 1;
      [[fallthrough]];
    case 1: {
      lift->setLinkedAreas(true);
      mEffect = s303elev::spawnOnCage(*lift, kEffectSparks);
      // Motion, first position record and next step by variant.
      static constexpr struct {
        u32 mMotion, mFirstRecord;
        u8 mNext;
      } kVariants[3] = {{0, 0, 10}, {1, 2, 10}, {0, 4, 20}};
      // Variant 1, for example, plays motion 1, puts players 0 and 1 at records 2 and 3 and goes
      // on to step 10.
      if (lift->mFallVariant < 3) {
        const auto& v = kVariants[lift->mFallVariant];
        lift->setMotionLayer0(v.mMotion, 0.0f, 0.0f, 1.0f, 4);
        lift->placePlayersAt(v.mFirstRecord);
        mSub = v.mNext;
      } else {
        // No case handles step 2, so the default leaves the fall standing there.
        mSub = 2;
      }
      // Has to follow placePlayersAt(): getBoardPos() answers with the player's present position,
      // so he is held at the place he has just been given.
      lift->boardEverybody();
      break;
    }
    case 10:
      if (!omelevatoract::motionOver(*lift)) break;
      lift->releaseRiders();
      lift->setLinkedAreas(false);
      lift->requestAction(kActEnd, kNetFlagLocal, nullptr, -1, 0);
      // The sparks' handle may be 0 if they could not be spawned. It is cleared after the kill, so
      // the old handle is not used again.
      if (sNoxEffect* effects = sNoxEffect::get(); effects && mEffect) effects->killOwnerEffect(mEffect);
      mEffect = 0;
      s303elev::spawnOnCage(*lift, kEffectDust);
      lift->finishCamera();
      mSub = 11;
      break;
    case 20:
      // The timer enters this step at 0, which is not below 0, so the first call just subtracts
      // and the fade starts on the next one.
      if (mTimer < 0.0f) {
        if (sTransition* transition = sTransition::get()) transition->startFadeOut(kFadeSec, kFadeArgument);
        mTimer = kFadeSec;
        mSub = 21;
      }
      mTimer -= s303elev::sFpsDelta();
      break;
    case 21:
      // The end of the motion or of the fade's second, whichever comes first, ends the ride.
      if (omelevatoract::motionOver(*lift) || mTimer < 0.0f) {
        lift->releaseRiders();
        lift->finishCamera();
        // Each machine releases its riders and camera, but the host alone sends the stage message.
        // The progress number is raised after it, and just when the jump asks for that.
        if (omelevatoract::isHost())
          if (aGame* game = aGame::get()) {
            game->onStageMessage(s32(lift->mAreaJump.mStageNo), lift->mAreaJump.mPosNo, 0);
            if (lift->mAreaJump.mbSetSceNo) game->raiseProgressNo(lift->mAreaJump.mSceNo);
          }
        lift->finishCamera();
        mSub = 22;
      }
      mTimer -= s303elev::sFpsDelta();
      break;
    default:
      break;
  }
}

void uOm08e9_S303Elev::cActEnd::move() {
  auto* lift = getElevator() ? getElevator()->castTo<uOm08e9_S303Elev>() : nullptr;
  // The step makes this a one-time job; later calls return here.
  if (!lift || mSub) return;
  // Holds the motion the fall has played: motion 1 for variant 1, motion 0 otherwise, as in the
  // fall's variant table.
  omelevatoract::holdAtEnd(*lift, lift->mFallVariant == 1 ? 1 : 0);
  s303elev::setStatus(false);
  mSub = 1;
}
