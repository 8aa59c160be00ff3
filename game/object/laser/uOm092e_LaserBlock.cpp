// The laser block: its kick zones and prompts, the host's decision on a
// kick and every member's side of it, its wait, ready, fall and fallen
// actions, and the kicking player's event action.
#include "game/object/laser/uOm092e_LaserBlock.h"

#include <cmath>

#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/interface/sActionButton.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "sound/rSoundRequest.h"

// Carries a kick from the prompt to the block's removal, by actions that hand over to one another.
// A press reaches onKickPress, which sends a request; onRequest tries to reserve the block, and
// onRequest2 stores the side in mFallSide and starts the ready action. That action starts
// cActPlKick on the player, whose motion calls for the fall, and the fall's last frame calls for
// the fallen action. mFallSide is the state they share: it picks the player's standing place, the
// fall motion and the effect, so it has to be set before the ready action starts.
ZE_DTI_DEFINE(uOm092e_LaserBlock, uOmLaserSub, 0, 0x06092e00u)
ZE_DTI_DEFINE(uOm092e_LaserBlock::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOm092e_LaserBlock::cActWait, uOm092e_LaserBlock::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm092e_LaserBlock::cActReady, uOm092e_LaserBlock::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm092e_LaserBlock::cActFall, uOm092e_LaserBlock::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm092e_LaserBlock::cActFallen, uOm092e_LaserBlock::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm092e_LaserBlock::cActPlBase, cEventAct, 0, 0)
ZE_DTI_DEFINE(uOm092e_LaserBlock::cActPlKick, uOm092e_LaserBlock::cActPlBase, 0, 0)

namespace laserblock {

using LaserBlockUnit = uOm092e_LaserBlock;
// Named apart: the unity batches put other files' own kLocal beside these.
constexpr u32 kBlockNetLocal = uPawn::kNetFlagLocal, kBlockNetShared = 0;

// Rows stand in the order of the Action enum, since actions are requested by that number.
const uPawn::ActionRow kBlockRows[LaserBlockUnit::kActionNum] = {
    {&LaserBlockUnit::cActWait::DTI, 0},
    {&LaserBlockUnit::cActReady::DTI, 0},
    {&LaserBlockUnit::cActFall::DTI, 0},
    {&LaserBlockUnit::cActFallen::DTI, 0},
};

// Eight rows and the empty end row.
const uWork::ResourceRow kBlockResources[] = {
    {"pawn\\om\\om092e\\model\\om092E", &rModel::DTI},
    {"pawn\\om\\om092e\\motion\\om092e", &rMotionList::DTI},
    {"sound\\se\\om\\se_om092e", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om092e", &rSoundMotionSe::DTI},
    {"pawn\\om\\om092e\\soft\\om092e", &rAreaHitShape::DTI},
    {"pawn\\om\\om092e\\soft\\om092e", &rObjAdj::DTI},
    {"pawn\\om\\om092e\\soft\\om092e", &rHit::DTI},
    {"effect\\cef\\om\\om092e", &rCommonEffect::DTI},
    {nullptr, nullptr},
};

constexpr f32 kHalfTurn = 3.14159265f;

// Rejects NaN, infinities and coordinates of 1e8 or more either way; the kick's slide asks this
// before it moves the player.
bool isWritable(const ZeVector3& p) {
  const auto in = [](f32 v) { return std::isfinite(v) && v > -1e8f && v < 1e8f; };
  return in(p.x) && in(p.y) && in(p.z);
}

}  // namespace laserblock

using namespace laserblock;

// ---- The block

uOm092e_LaserBlock::~uOm092e_LaserBlock() {
  // The same two steps as in preDelete, so zones and actions are also given up when the block is
  // destroyed without it. Where both run, the steps run twice.
  removeKickZones();
  clearActions();
}

void uOm092e_LaserBlock::preDelete() {
  removeKickZones();
  clearActions();
  uOmLaserSub::preDelete();
}

const uWork::ResourceRow* uOm092e_LaserBlock::getResourceTable() { return kBlockResources; }
// Counts the eight resource rows and the empty end row; a row added to the table has to raise this
// too.
u32 uOm092e_LaserBlock::getResourceCount() { return 9; }
const uPawn::ActionRow* uOm092e_LaserBlock::getActionTable() { return kBlockRows; }

void uOm092e_LaserBlock::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  // The table has to be built before the wait action is requested below.
  buildActionTable(getActionTable(), getActionCount());
  mScrAdj.mbSleep = false;
  mObjAdj.mbOff = 0;
  mObjAdj.setAllSkip(true);
  // The zones take the block's place and turn once, as they are made: a
  // placed block is made before its placement applies, so they are made
  // by its first wait, which runs once it stands where it is placed.
  requestAction(kActWait, kBlockNetLocal, nullptr, -1, 0);
}

// Fills only the empty places, because the wait action calls this each time it starts, also after
// a kick that broke off. The side doubles as the shape's index; a side without a shape keeps a
// null zone.
void uOm092e_LaserBlock::createKickZones() {
  for (s32 side = 0; side < kSideNum; ++side) {
    if (mKickZone[side].get()) continue;
    AreaHitShape* shape = getAreaShape(u32(side));
    mKickZone[side].set(shape ? setZoneFromShape(nullptr, shape, kZoneFlags, kZoneFlags) : nullptr);
  }
}

void uOm092e_LaserBlock::removeKickZones() {
  for (cOmZoneRef& zone : mKickZone) zone.remove();
}

f32 uOm092e_LaserBlock::fallYaw(s32 side) {
  switch (side) {
    case 1: return kHalfTurn;
    case 2: return kHalfTurn * 0.5f;
    case 3: return -kHalfTurn * 0.5f;
    default: return 0.0f;
  }
}

// Both halves of a request pass through here, so a bad value is dropped and counted whether it
// comes from a press or over the net. The side must be 0 to 3, as it later serves as a motion
// number and an effect offset: side 4 would be dropped.
bool uOm092e_LaserBlock::isKnownRequest(s32 player, s32 type, s32 side) {
  if (coopobject::playerOf(player) && (type == kReqKick || type == kReqRefused) && side >= 0 && side < kSideNum)
    return true;
  ++mDroppedRequests;
  return false;
}

void uOm092e_LaserBlock::onRequest(s32 player, s32 type, s32 side) {
  if (!isKnownRequest(player, type, side)) return;
  if (type == kReqRefused) {
    onRequest2(player, kReqRefused, side);
    return;
  }
  // Taken: decided here at once, even in a session. Refused: the refusal
  // goes to every member in a session; offline it sends the player back.
  if (tryReserveShared(player))
    onRequest2(player, kReqKick, side);
  else
    coopobject::passOn(*this, player, kReqRefused, side);
}

void uOm092e_LaserBlock::onRequest2(s32 player, s32 type, s32 side) {
  if (!isKnownRequest(player, type, side)) return;
  uPlayer* p = coopobject::playerOf(player);
  if (type == kReqKick) {
    // Stored before the action is requested, because the player's kick reads it as soon as it is
    // set up. The player goes along as the action's partner, which is how the ready action finds
    // him.
    mFallSide = side;
    requestAction(kActReady, kBlockNetShared, p, -1, 0);
  } else {
    // Takes the player out of the event action that onKickPress put him in. The request is local
    // because in a session the refusal itself reaches every member.
    p->requestAction(0, kBlockNetLocal, nullptr, -1, 0);
  }
}

void uOm092e_LaserBlock::onKickPress(cUnit* owner, s32 slot, s32 side, s32, f32) {
  LaserBlockUnit* block = owner ? owner->castTo<LaserBlockUnit>() : nullptr;
  uPlayer* player = coopobject::playerOf(slot);
  if (!block || !player) return;
  // Comes before the request, which can be decided at once: started afterwards, this action would
  // displace the kick or undo the return to action 0.
  player->startEventAction(&cOmEventPL_ActPre::DTI, block, 0);
  block->request(slot, kReqKick, side);
}

// ---- The block's actions

uOm092e_LaserBlock* uOm092e_LaserBlock::cActBase::getBlock() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<LaserBlockUnit>() : nullptr;
}

// Steps and timer are cleared before onStart, which may set the timer itself, as the fall does
// with its attack delay.
void uOm092e_LaserBlock::cActBase::start() {
  mStep[0] = mStep[1] = mStep[2] = mStep[3] = 0;
  mTimer = 0.0f;
  if (LaserBlockUnit* block = getBlock()) onStart(*block);
}

void uOm092e_LaserBlock::cActBase::end() {
  if (LaserBlockUnit* block = getBlock()) onEnd(*block);
}

void uOm092e_LaserBlock::cActBase::move() {
  if (LaserBlockUnit* block = getBlock()) onMove(*block);
}

void uOm092e_LaserBlock::cActWait::onStart(LaserBlockUnit& block) {
  // Zones come first, since each prompt below is given the zone of its side.
  block.createKickZones();
  if (sActionButton* buttons = sActionButton::get())
    for (s32 side = 0; side < kSideNum; ++side)
      mPrompt[side].set(buttons->entry(&block, 1, cActionButton::kPlayerAny, kKickKind, kKickMode, kKickWord,
                                       kKickMessage, 0.0f, block.mKickZone[side].get(), nullptr, 0, nullptr, -1,
                                       &onKickPress, side, 0, 0.0f, nullptr, 0));
  block.returnSharedToHost();
}

// Prompts last only as long as the wait, so no second press can come in during a kick; the zones
// stay for the next wait.
void uOm092e_LaserBlock::cActWait::onEnd(LaserBlockUnit&) {
  for (cOmPromptRef& prompt : mPrompt) prompt.remove();
}

void uOm092e_LaserBlock::cActReady::onStart(LaserBlockUnit& block) {
  if (uPlayer* player = getPartnerPlayer()) player->startEventAction(&cActPlKick::DTI, &block, 0);
}

void uOm092e_LaserBlock::cActReady::onMove(LaserBlockUnit& block) {
  const uPlayer* player = getPartnerPlayer();
  // The way back when a kick breaks off. A kick that runs through asks for the fall while its
  // event action is still running, and so leaves this action first.
  if (!player || player->mActionNo != uPawn::kEventAction) block.requestAction(kActWait, kBlockNetShared, nullptr, -1, 0);
}

void uOm092e_LaserBlock::cActFall::onStart(LaserBlockUnit& block) {
  block.setMotion(0, u32(block.mFallSide), 0.0f, 0.0f, 1.0f, kMotionOnce);
  if (sNoxEffect* effects = sNoxEffect::get()) {
    sNoxEffect::EffectKey key;
    key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
    key.mWord[sNoxEffect::EffectKey::kIdLow] = kEffectStage;
    // The four effects follow one another by side: side 2 gives 19 + 2 = 21.
    key.mWord[sNoxEffect::EffectKey::kNo] = kEffectFallFirst + u32(block.mFallSide);
    effects->spawnOnUnit(key, &block);
  }
  block.mObjAdj.mbOff = 1;
  mTimer = kAttackDelay;
}

void uOm092e_LaserBlock::cActFall::onMove(LaserBlockUnit& block) {
  switch (step()) {
    case 0:
      // Strictly below 0: at 1/16 s a step the 0.5 s run out in the eighth
      // step and the attack comes with the ninth.
      if (mTimer < 0.0f) {
        block.mHit.enableAttackNode(0, true, kFallAttackValue, s32(kFallHitParam));
        // Switched off once, together with the first strike; neither onEnd nor the fallen action
        // switches it on again.
        block.mHit.enableDamageNode(1, false, 0, 0);
        step() = 1;
      }
      mTimer -= block.getObjectStep();
      break;
    case 1:
      // The object's hit pass switches its attack nodes off after every
      // frame: the falling block strikes on until its fall ends.
      block.mHit.enableAttackNode(0, true, kFallAttackValue, s32(kFallHitParam));
      step() = 2;
      break;
    case 2:
      block.mHit.enableAttackNode(0, true, kFallAttackValue, s32(kFallHitParam));
      if (block.mMotion[0].mState & uModel::Motion::kStateReachedEnd) {
        block.requestAction(kActFallen, kBlockNetShared, nullptr, -1, 0);
        // Step 3 does nothing, so the fallen action is requested only once.
        step() = 3;
      }
      break;
    default:
      break;
  }
}

// The last step of the fall still switches the attack on, so it has to be switched off here,
// however the action ends.
void uOm092e_LaserBlock::cActFall::onEnd(LaserBlockUnit& block) { block.mHit.enableAttackNode(0, false, 0, 0); }

void uOm092e_LaserBlock::cActFallen::onStart(LaserBlockUnit& block) {
  block.mObjAdj.mbOff = 1;
  const rMotionList* list = block.mpMotionList[0];
  const rMotionList::Motion* motion = list ? list->getMotion(u32(block.mFallSide)) : nullptr;
  const f32 last = motion ? f32(motion->mFrameNum) : 0.0f;
  // Starts the fall motion at its last frame, so the block lies flat even if this action begins
  // without the fall having played out. Without a motion list or motion the frame is 0.
  block.setMotion(0, u32(block.mFallSide), 0.0f, last, 1.0f, kMotionOnce);
  mTimer = 0.0f;
}

void uOm092e_LaserBlock::cActFallen::onMove(LaserBlockUnit& block) {
  switch (step()) {
    case 0:
      mTimer = kLieSeconds;
      step() = 1;
      break;
    case 1:
      // Tested before the time is taken off: at 1/16 s a step, 10 s reach exactly 0 after 160
      // steps, and the 161st makes the request. The kill follows one step later.
      if (mTimer <= 0.0f) {
        block.mbRemoveRequest = 1;
        step() = 2;
      }
      mTimer -= block.getObjectStep();
      break;
    case 2:
      // The object manager keeps no removal request to acknowledge: the
      // request stands acknowledged as it is made.
      block.kill();
      step() = 3;
      break;
    default:
      break;
  }
}

// ---- The kicking player's event action

uPlayer* uOm092e_LaserBlock::cActPlBase::getPlayer() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uPlayer>() : nullptr;
}

uOm092e_LaserBlock* uOm092e_LaserBlock::cActPlBase::getBlock() const {
  cUnit* partner = getPartner();
  // A block that died during the kick counts as none, which makes eventMove abort the event.
  return partner && partner->isAlive() ? partner->castTo<LaserBlockUnit>() : nullptr;
}

void uOm092e_LaserBlock::cActPlBase::start() {
  cEventAct::start();
  uPlayer* player = getPlayer();
  LaserBlockUnit* block = getBlock();
  // Leaving early here is enough, as the next eventMove finds the same piece missing and aborts.
  if (!player || !block) return;
  mStep[0] = mStep[1] = mStep[2] = mStep[3] = 0;
  player->stopForEvent(1, 0, 1);
  player->setHitEnable(1, 1);
  player->mObjAdj.setAllSkip(true);
  onStart(*player, *block);
}

void uOm092e_LaserBlock::cActPlBase::end() {
  // Undoes the skip set in start, and needs only the player, so it also happens when the block is
  // gone.
  if (uPlayer* player = getPlayer()) player->mObjAdj.setAllSkip(false);
  cEventAct::end();
}

s32 uOm092e_LaserBlock::cActPlBase::eventMove() {
  uPlayer* player = getPlayer();
  LaserBlockUnit* block = getBlock();
  if (!player || !block) return kStateAborted;
  return onEventMove(*player, *block);
}

void uOm092e_LaserBlock::cActPlKick::onStart(uPlayer& player, LaserBlockUnit& block) {
  // Lends the player the block's own motion list, before step 1 plays the kick.
  player.setMotionList(block.mpMotionList[0], kPlMotionList);
}

s32 uOm092e_LaserBlock::cActPlKick::onEventMove(uPlayer& player, LaserBlockUnit& block) {
  switch (step()) {
    case 0: {
      const f32 a = fallYaw(block.mFallSide);
      // The place lies 120 units back from the block against the fall's direction, facing it. For
      // side 2 the yaw is pi/2, the sine 1 and the cosine about 0, so the player stands at the
      // block's x - 120 and looks along +x.
      const ZeVector3 to = block.mPos - ZeVector3(std::sin(a), 0.0f, std::cos(a)) * kKickDistance;
      const ZeVector3 toAngles(0.0f, a, 0.0f);
      const ZeVector3 from = player.mPos, fromAngles = player.getAngle();
      mSlide.setup(&from, &fromAngles, &to, &toAngles, kKickSlideSeconds, true);
      step() = 1;
      [[fallthrough]];
    }
    case 1: {
      ZeVector3 pos = player.mPos, angles = player.getAngle();
      const bool going = mSlide.step(block.getObjectStep(), &pos, &angles);
      // A bad position drops the angles with it, and the player stays where he is for this step;
      // the slide still runs on to its end.
      if (isWritable(pos)) {
        player.mPos = pos;
        player.setAngle(angles);
      }
      if (!going) {
        player.playMotion(kKickMotion[player.mSex == 1 ? 1 : 0], 10.0f, 0.0f, 1.0f, kMotionOnce);
        step() = 2;
      }
      break;
    }
    case 2:
      // The kick motion itself marks the moment of the blow, so the block starts to fall with the
      // foot and not with the end of the motion.
      if (player.mMotion[0].mSequence[0] & kKickEventBit) {
        block.requestAction(kActFall, kBlockNetShared, &player, -1, 0);
        step() = 3;
      }
      break;
    case 3:
      if (player.mMotion[0].mState & uModel::Motion::kStateReachedEnd) {
        player.requestAction(0, kBlockNetShared, nullptr, -1, 0);
        step() = 4;
      }
      break;
    default:
      break;
  }
  // Reports running even after the last step: the event ends through the request for action 0, not
  // through this value.
  return kStateRunning;
}
