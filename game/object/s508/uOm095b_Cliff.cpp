// The cliff edge: its wait on the second player, the fall, and the players'
// slide-and-hang and fall events.
#include "game/object/s508/uOm095b_Cliff.h"

#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rPos.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Breaks the edge away under the second player and carries him from slide to hang to grasp. The
// wait watches zone 0 and requests the break; the fall then starts the slide event on that player,
// who moves through it on his own step counter while the piece finishes its motion separately. The
// fatal fall is a separate player event that the piece's own actions do not start.
ZE_DTI_DEFINE(uOm095b_Cliff, uOmS508_Break, 0, uOm095b_Cliff::kKindId)
ZE_DTI_DEFINE(uOm095b_Cliff::cActWait, uOmS508_Break::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm095b_Cliff::cActFall, uOmS508_Break::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm095b_Cliff::cActPlCliff, uOmS508_Break::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOm095b_Cliff::cActPlFall, uOmS508_Break::cActPlBase, 0, 0)

namespace s508cliff {

const uPawn::ActionRow kRows[uOmS508_Break::kActionNum] = {
    {&uOm095b_Cliff::cActWait::DTI, 0}, {&uOm095b_Cliff::cActFall::DTI, 0}, {&uOmS508_Break::cActDisappear::DTI, 0}};

const uWork::ResourceRow kResources[8] = {
    {"pawn\\om\\om095b\\model\\om095B", &rModel::DTI},
    {"pawn\\om\\om095b\\motion\\om095b", &rMotionList::DTI},
    {"pawn\\om\\om095b\\motion\\om095b_pl", &rMotionList::DTI},
    {"pawn\\om\\om095b\\soft\\om095b", &rAreaHitShape::DTI},
    {"pawn\\om\\om095b\\soft\\om095b", &rPos::DTI},
    {"sound\\se\\om\\se_om095b", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om095b", &rSoundMotionSe::DTI},
    {nullptr, &ZeObject::DTI},
};

}  // namespace s508cliff

const uPawn::ActionRow* uOm095b_Cliff::getActionTable() { return s508cliff::kRows; }
const uWork::ResourceRow* uOm095b_Cliff::getResourceTable() { return s508cliff::kResources; }

void uOm095b_Cliff::cActWait::onStart(uOmS508_Break& piece) {
  piece.mbStart = piece.mbDone = 0;
  // The zones are on only while the piece waits; onEnd turns them off again.
  piece.enableZones(true);
  piece.playPieceMotion(0);
}

void uOm095b_Cliff::cActWait::onEnd(uOmS508_Break& piece) { piece.enableZones(false); }

void uOm095b_Cliff::cActWait::onMove(uOmS508_Break& piece) {
  // A network player 1 is asked for by his own machine, never here.
  const uPlayer* player = coopobject::playerOf(kCliffPlayer);
  if (mStep[0] || !player || player->isNetworkControlled() || !piece.isPlayerInZone0(kCliffPlayer)) return;
  // Set before the request so that a player who stays in the zone is not asked for again on the
  // next move.
  mStep[0] = 1;
  piece.requestPlayerUse(kCliffPlayer, kActBreak);
}

void uOm095b_Cliff::cActFall::onStart(uOmS508_Break& piece) {
  piece.mbStart = 1;
  piece.setLife(0);
  piece.playPieceMotion(1);
  spawnGroupEffect(&piece, 1);
  // The fall still plays when there is no second player; only the slide event is left out.
  if (uPlayer* player = coopobject::playerOf(kCliffPlayer))
    player->startEventAction(&cActPlCliff::DTI, &piece, 0, 0);
}

void uOm095b_Cliff::cActFall::onMove(uOmS508_Break& piece) {
  if (mStep[0] || !piece.isMotionEnded()) return;
  mStep[0] = 1;
  piece.requestEnd(kNetFlagLocal);
}

void uOm095b_Cliff::cActPlCliff::onStart(uPlayer& player, uOmS508_Break& piece) {
  // Tested before anything is changed: without the first point the player keeps his weapon, place
  // and motion.
  if (!piece.getPoint(0)) return;
  player.setWeaponDraw(0, 1, 1);
  piece.placeAtPoint(player, 0);
  player.playMotion(kPlSlide, kPlBlend, 0.0f, 1.0f, kAttrOnce);
  player.setStatusFlags(kStatusCliff, 0.0f);
}

void uOm095b_Cliff::cActPlCliff::onMove(uPlayer& player, uOmS508_Break& piece) {
  switch (step()) {
    case 0:
      // The slide motion itself carries the cue for the hang, so the switch follows the
      // animation's sequence bit and not a timer.
      if (!(player.mMotion[0].mSequence[0] & kEventHang)) return;
      piece.placeAtPoint(player, 1);
      // Enters the hang motion at frame 30, not at its beginning.
      player.playMotion(kPlHang, kPlBlend, kHangFrame, 1.0f, kAttrOnce);
      step() = 1;
      return;
    case 1: {
      if (!(player.mMotion[0].mState & kReachedEnd)) return;
      // Puts him on the hang point again, so the grasp action starts from the authored place. The
      // turn adds half a circle to the point's angle: 0.5 becomes about 3.64 before wrapping.
      piece.placeAtPoint(player, 1);
      // He hangs facing the cliff: the grasp takes its turn from the edge's.
      if (const cPos* point = piece.getPoint(1)) player.mDesiredYaw = cSub::wrapAngle(point->mAngle.y + cSub::kPi);
      // Comes after the place and turn are set, since the grasp takes over from there. Step 2
      // keeps the request from being repeated.
      player.requestAction(kPlActGraspCliff, kNetFlagLocal, nullptr, -1, 0);
      step() = 2;
      return;
    }
    default: return;
  }
}

// Starts at frame 16 with no blend, so the pose changes at once.
void uOm095b_Cliff::cActPlFall::onStart(uPlayer& player, uOmS508_Break&) {
  player.setWeaponDraw(0, 1, 1);
  player.playMotion(kPlFall, 0.0f, kFallFrame, 1.0f, kAttrOnce);
}

void uOm095b_Cliff::cActPlFall::onMove(uPlayer& player, uOmS508_Break&) {
  // Death waits for the motion's end, and the step counter lets it happen only once.
  if (step() || !(player.mMotion[0].mState & kReachedEnd)) return;
  step() = 1;
  player.dieInstantly();
}
