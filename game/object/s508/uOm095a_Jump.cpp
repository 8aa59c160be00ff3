// The jump ledge: its wait and jump, and the players' jump and escape events.
#include "game/object/s508/uOm095a_Jump.h"

#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rPos.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Runs the ledge's own actions and two events that take over a player. The ledge waits, then plays
// its break motion once and asks for its end. The player events run on their own step counter: a
// short controlled move to an authored point, then a motion, then a return to action 0. The jump
// adds a landing test between its motion and the return.
ZE_DTI_DEFINE(uOm095a_Jump, uOmS508_Break, 0, uOm095a_Jump::kKindId)
ZE_DTI_DEFINE(uOm095a_Jump::cActWait, uOmS508_Break::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm095a_Jump::cActJump, uOmS508_Break::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm095a_Jump::cActPlJump, uOmS508_Break::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOm095a_Jump::cActPlEscape, uOmS508_Break::cActPlBase, 0, 0)

namespace s508jump {

// The index is the action number: 0 waits, 1 jumps, 2 disappears. The player events are not listed
// because they run on the player, not on the ledge.
const uPawn::ActionRow kRows[uOmS508_Break::kActionNum] = {
    {&uOm095a_Jump::cActWait::DTI, 0}, {&uOm095a_Jump::cActJump::DTI, 0}, {&uOmS508_Break::cActDisappear::DTI, 0}};

// getResourceCount returns 8, which includes the closing row with the null path.
const uWork::ResourceRow kResources[8] = {
    {"pawn\\om\\om095a\\model\\om095A", &rModel::DTI},
    {"pawn\\om\\om095a\\motion\\om095a", &rMotionList::DTI},
    {"pawn\\om\\om095a\\motion\\om095a_pl", &rMotionList::DTI},
    {"pawn\\om\\om095a\\soft\\om095a", &rAreaHitShape::DTI},
    {"pawn\\om\\om095a\\soft\\om095a", &rPos::DTI},
    {"sound\\se\\om\\se_om095a", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om095a", &rSoundMotionSe::DTI},
    {nullptr, &ZeObject::DTI},
};

const sParameter::DamageTuning& tuning() {
  // Static, so the returned reference stays valid after the call when there is no sParameter.
  static const sParameter::DamageTuning kDefaults;
  const sParameter* parameter = sParameter::get();
  return parameter ? parameter->mDamage : kDefaults;
}

// The end of the player's motion comes with the next advance.
bool isEndAhead(const uPlayer& player) { return (player.mMotion[0].mState & uOmS508_Break::kPassEnd) != 0; }

// A computer-controlled player has his partner logic's move state reset before action 0 is
// requested; other players only get the request.
void backToNormal(uPlayer& player) {
  if (player.isComputerControlled())
    if (cPlIntelNpcThink* think = player.getPartnerThink()) think->resetMoveState();
  player.requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
}

}  // namespace s508jump

const uPawn::ActionRow* uOm095a_Jump::getActionTable() { return s508jump::kRows; }
const uWork::ResourceRow* uOm095a_Jump::getResourceTable() { return s508jump::kResources; }

// Returns false, leaving the player where he is, before the probe frame, without collision or when
// no ground is found. The margin is measured downwards: with the player at height 100 and a drop
// of 20, ground at 80 is accepted and ground at 79 is refused.
bool uOm095a_Jump::landOnGround(uPlayer& player) {
  sNoxCollision* stage = sNoxCollision::get();
  if (!stage || player.mMotion[0].mFrame < s508jump::tuning().mBlowProbeFrame) return false;
  ZeVector3 ground = player.mPos;
  if (!stage->checkGround(player.mPos, player.mPos, &ground, nullptr)) return false;
  if (ground.y < player.mPos.y - s508jump::tuning().mBlowLandingDrop) return false;
  player.setPosChecked(ground);
  return true;
}

void uOm095a_Jump::cActWait::onStart(uOmS508_Break& piece) {
  // Clears the progress flags so that a ledge put back into its wait starts afresh.
  piece.mbStart = piece.mbDone = 0;
  piece.playPieceMotion(0);
}

void uOm095a_Jump::cActWait::onEnd(uOmS508_Break& piece) {
  mPrompt.remove();
  piece.enableZones(false);
}

void uOm095a_Jump::cActJump::onStart(uOmS508_Break& piece) {
  piece.mbStart = 1;
  piece.setLife(0);
  piece.playPieceMotion(1);
  // The handle is kept so that onEnd can kill the effect when the action is left; 0 stands for no
  // effect.
  mEffect = spawnGroupEffect(&piece, 0);
}

void uOm095a_Jump::cActJump::onMove(uOmS508_Break& piece) {
  // The motion can stay ended over several moves; mStep[0] makes sure the end is requested once.
  if (mStep[0] || !piece.isMotionEnded()) return;
  mStep[0] = 1;
  piece.requestEnd(kNetFlagLocal);
}

void uOm095a_Jump::cActJump::onEnd(uOmS508_Break&) {
  if (sNoxEffect* effects = sNoxEffect::get(); effects && mEffect) effects->killOwnerEffect(mEffect);
  mEffect = 0;
}

void uOm095a_Jump::cActPlJump::onStart(uPlayer& player, uOmS508_Break& piece) {
  piece.startToPoint(player, 0, kToPointSeconds);
}

void uOm095a_Jump::cActPlJump::onMove(uPlayer& player, uOmS508_Break&) {
  switch (step()) {
    case 0:
      // The jump motion must not start until the controlled move to the take-off point has
      // finished.
      if (player.moveByController(false)) return;
      player.playLayerMotion(0, kPlJump, kPlBlend, 0.0f, 1.0f, kAttrOnce);
      step() = 1;
      return;
    case 1:
      if (landOnGround(player)) {
        player.playLayerMotion(0, kPlLand, kPlBlend, 0.0f, 1.0f, kAttrOnce);
        step() = 2;
        // Leaves at once so that the end test below is not made in the same move that started the
        // landing motion.
        return;
      }
      // With no landing yet, the end of the jump motion also finishes the event, so a player who
      // never meets ground is still released.
      [[fallthrough]];
    case 2:
      if (!s508jump::isEndAhead(player)) return;
      s508jump::backToNormal(player);
      step() = 3;
      return;
    default: return;
  }
}

void uOm095a_Jump::cActPlEscape::onStart(uPlayer& player, uOmS508_Break& piece) {
  piece.startToPoint(player, 1, kToPointSeconds);
}

// Same steps as the jump but without a landing: reach the point, play the escape to its end,
// request action 0 once. Step 2 then idles until the action changes.
void uOm095a_Jump::cActPlEscape::onMove(uPlayer& player, uOmS508_Break&) {
  switch (step()) {
    case 0:
      if (player.moveByController(false)) return;
      player.playMotion(player.mSex == 1 ? kPlEscapeBody1 : kPlEscape, kPlBlend, 0.0f, 1.0f, kAttrOnce);
      step() = 1;
      return;
    case 1:
      if (!s508jump::isEndAhead(player)) return;
      player.requestAction(0, kNetFlagLocal, nullptr, -1, 0);
      step() = 2;
      return;
    default: return;
  }
}
