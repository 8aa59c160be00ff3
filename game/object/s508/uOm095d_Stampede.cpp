// The stampede barrier: shootable in its wait, the host's mark of the second
// player in the danger zone, the fall that lets the stampede loose and the
// trampled players' event.
#include "game/object/s508/uOm095d_Stampede.h"

#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Waits for the barrier to be shot, decides who is caught and plays the trample. The host makes
// the decision in the wait and stores it in the piece's player bits; the fall reads those bits and
// starts the trampled event on each marked player. Marking therefore has to come before the break
// request. The fall also switches on a brief attack of its own, while the player event places the
// victim and times his death.
ZE_DTI_DEFINE(uOm095d_Stampede, uOmS508_Break, 0, uOm095d_Stampede::kKindId)
ZE_DTI_DEFINE(uOm095d_Stampede::cActWait, uOmS508_Break::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm095d_Stampede::cActFall, uOmS508_Break::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm095d_Stampede::cActPlStamped, uOmS508_Break::cActPlBase, 0, 0)

const ZeVector3 uOm095d_Stampede::kTramplePos(6025.0f, 130.0f, -3171.0f);

namespace s508stampede {

// Action 2 is cActEnd here, not a disappearing action.
const uPawn::ActionRow kRows[uOmS508_Break::kActionNum] = {
    {&uOm095d_Stampede::cActWait::DTI, 0}, {&uOm095d_Stampede::cActFall::DTI, 0}, {&uOmS508_Break::cActEnd::DTI, 0}};

const uWork::ResourceRow kResources[8] = {
    {"pawn\\om\\om095d\\model\\om095D", &rModel::DTI},
    {"pawn\\om\\om095d\\motion\\om095d", &rMotionList::DTI},
    {"pawn\\om\\om095d\\motion\\om095d_pl", &rMotionList::DTI},
    {"pawn\\om\\om095d\\soft\\om095d", &rHit::DTI},
    {"pawn\\om\\om095d\\soft\\om095d", &rAreaHitShape::DTI},
    {"sound\\se\\om\\se_om095d", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om095d", &rSoundMotionSe::DTI},
    {nullptr, &ZeObject::DTI},
};

}  // namespace s508stampede

const uPawn::ActionRow* uOm095d_Stampede::getActionTable() { return s508stampede::kRows; }
const uWork::ResourceRow* uOm095d_Stampede::getResourceTable() { return s508stampede::kResources; }

void uOm095d_Stampede::cActWait::onStart(uOmS508_Break& piece) {
  piece.mbStart = piece.mbDone = 0;
  piece.enableZones(true);
  piece.playPieceMotion(0);
}

void uOm095d_Stampede::cActWait::onEnd(uOmS508_Break& piece) { piece.enableZones(false); }

void uOm095d_Stampede::cActWait::onMove(uOmS508_Break& piece) {
  // takeHits stands first so that it runs on each move, on members as well as on the host and even
  // after the break was requested. The tests after it limit the decision to the host, once.
  if (!piece.takeHits() || mStep[0] || !uOmSwitch::isHostHere()) return;
  const uPlayer* player = coopobject::playerOf(kCaughtPlayer);
  // Returns before mStep[0] is set, so without a second player no break is requested and a later
  // hit can try again.
  if (!player) return;
  mStep[0] = 1;
  // Only the second player is ever caught; the members start the trample
  // from this word, so it goes out before the fall is asked for.
  if (piece.isPlayerInZone0(s32(player->mPlayerNo))) {
    // Old marks are dropped first, leaving the second player's bit as the only one set.
    piece.clearPlayerBits();
    piece.setPlayerBit(kCaughtPlayer);
    const sNoxNetwork* network = sNoxNetwork::get();
    if (network && network->isSessionUp()) piece.sendState();
  }
  // Requested whether or not anyone was caught; the zone test only decides about the mark.
  piece.requestAction(kActBreak, 0, nullptr, -1, 0);
}

void uOm095d_Stampede::cActFall::onStart(uOmS508_Break& piece) {
  piece.mbStart = 1;
  piece.setLife(0);
  piece.playPieceMotion(1);
  spawnGroupEffect(&piece, 3);
  // Both players are checked by their bits, so the fall relies on the marks alone and does not
  // test the zone again. Absent and inactive players are passed over.
  for (s32 n = 0; n < 2; ++n)
    if (uPlayer* player = coopobject::playerOf(n); player && piece.testPlayerBit(n) && !player->isInactive())
      player->startEventAction(&cActPlStamped::DTI, &piece, 0, 0);
}

void uOm095d_Stampede::cActFall::onMove(uOmS508_Break& piece) {
  // The trample's attack is on for one frame; then the set is spent.
  if (mStep[1] == 0) {
    // mStep[1] goes from 0 to 1 to 2, one value per move: the attack goes on in the first move, is
    // marked resolved in the second and is left alone after that.
    piece.mHit.enableAllAttackNodes(true, kTrampleHitParam, kTrampleAttack);
    mStep[1] = 1;
  } else if (mStep[1] == 1) {
    piece.mHit.mbResolved = true;
    mStep[1] = 2;
  }
  // Uses its own counter, so the end request depends on the motion and not on the attack.
  if (mStep[0] || !piece.isMotionEnded()) return;
  mStep[0] = 1;
  piece.requestEnd(kNetFlagLocal);
}

void uOm095d_Stampede::cActPlStamped::onStart(uPlayer& player, uOmS508_Break& piece) {
  piece.setHitDisable(true);
  // The victim is moved to one fixed place and angle wherever he stood, so the motion plays at the
  // same spot each time.
  player.setPosChecked(kTramplePos);
  player.setAngleY(kTrampleYaw);
  player.resetPosition();
  player.playMotion(player.mSex == 1 ? kPlTrampledBody1 : kPlTrampled, kPlBlend, 0.0f, 1.0f, kAttrOnce);
  // The dead status is set from the start of the motion, well before dieInstantly is called.
  player.mStatus |= uPlayer::kStatusDead;
  if (sNoxCamera* cameras = sNoxCamera::get()) cameras->setFocusPlayer(s32(player.mPlayerNo));
}

void uOm095d_Stampede::cActPlStamped::onMove(uPlayer& player, uOmS508_Break&) {
  const uModel::Motion& motion = player.mMotion[0];
  // Death comes 30 frames before the motion's end: with 120 frames it falls at frame 90. A motion
  // of 30 frames or fewer brings it on the first move.
  if (step() || motion.mFrame < motion.mFrameMax - kDeathBeforeEnd) return;
  step() = 1;
  player.dieInstantly();
}
