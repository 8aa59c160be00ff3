// The dive spot: its record and row, its zone, the host's grant, the wait
// and dive actions and the player's dive.
#include "game/object/uOmDive.h"

#include <iterator>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeomRecords.h"
#include "resource/rMotionList.h"

// Lets one player at a time dive from a placed spot. While the spot waits, a prompt stands on its
// zone; a press puts the player in a holding event action and sends a request, which onRequest
// settles by trying to reserve the shared slot. A session carries the answer as a net request,
// otherwise it goes straight to onNetEvent, where a grant starts cActDive on the spot and that
// starts cActPlDive on the player. The spot's action runs on a timer and the player's on the
// motion, so neither waits for the other.
ZE_DTI_DEFINE_NOINSTANCE(uOmDive, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOmf106_Dive, uOmDive, 0, 0x06f10600u)
ZE_DTI_DEFINE(uOmDive::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOmDive::cActWait, uOmDive::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmDive::cActDive, uOmDive::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmDive::cActPlBase, cEventAct, 0, 0)
ZE_DTI_DEFINE(uOmDive::cActPlDive, uOmDive::cActPlBase, 0, 0)

namespace omdive {

// Indexed by the Action enum, so the order here must follow it: row 0 is kActWait, row 1 is
// kActDive.
const uPawn::ActionRow kActionRows[uOmDive::kActionNum] = {
    {&uOmDive::cActWait::DTI, 0},
    {&uOmDive::cActDive::DTI, 0},
};
const uWork::ResourceRow kRowsF106[] = {
    {"pawn\\om\\omf106\\motion\\omf10600", &rMotionList::DTI},
};

bool sessionUp() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return network && network->isSessionUp();
}

}  // namespace omdive

const uWork::ResourceRow* uOmf106_Dive::getResourceTable() { return omdive::kRowsF106; }
u32 uOmf106_Dive::getResourceCount() { return u32(std::size(omdive::kRowsF106)); }

// ---- The spot

uOmDive::~uOmDive() {
  // preDelete removes the zone as well; nulling the pointer there keeps this call from passing on
  // a zone that is already gone.
  removeZone(mpZone);
  mpZone = nullptr;
}

const uPawn::ActionRow* uOmDive::getActionTable() { return omdive::kActionRows; }

cAreaHit* uOmDive::setAreaShape(AreaHitShape* shape) {
  auto* box = shape ? shape->castTo<AHShapeBoxRotate>() : nullptr;
  if (!box) return nullptr;
  // A centre at or past +-1e8 leaves the spot where it is; the angles are
  // taken either way.
  setPosChecked(box->getPos());
  setAngle(box->getAngle());
  // The current zone goes in and the answer replaces it, so the spot keeps track of one zone even
  // when a shape is set again.
  mpZone = setZoneFromShape(mpZone, box, kZoneAngle, kZonePlain);
  return mpZone;
}

void uOmDive::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  mbGroundContact = 0;
  setAreaShape(nullptr);
  buildActionTable(getActionTable(), getActionCount());
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
}

void uOmDive::preDelete() {
  removeZone(mpZone);
  mpZone = nullptr;
  clearActions();
}

void uOmDive::onButtonPress(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmDive* spot = owner ? owner->castTo<uOmDive>() : nullptr;
  uPlayer* player = uOmSwitch::playerOf(slot);
  if (!spot || !player) return;
  // The player is held before the answer is known, so each answer has to let go: a grant replaces
  // this action with cActPlDive, a refusal requests action 0.
  player->startEventAction(&cOmEventPL_ActPre::DTI, spot, 0);
  spot->request(slot, 0, 0);
}

void uOmDive::onRequest(s32 n, s32 what, s32) {
  // A slot past the players would hold the shared slot for good.
  uPlayer* player = uOmSwitch::playerOf(n);
  if (!player) return;
  const bool session = omdive::sessionUp();
  if (tryReserveShared(n)) {
    if (session)
      sendNetRequest(n, what, 1);
    else
      onNetEvent(n, what, 1);
  } else if (session) {
    sendNetRequest(n, what, 0);
  } else {
    // Does directly what onNetEvent does for a refusal.
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
  }
}

void uOmDive::onNetEvent(s32 n, s32 what, s32 granted) {
  uPlayer* player = uOmSwitch::playerOf(n);
  if (!player) return;
  if (!granted)
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
  else if (what == 0)
    requestAction(kActDive, kNetFlagLocal, player, -1, 0);
}

// ---- Actions

uOmDive* uOmDive::cActBase::getSpot() const {
  cUnit* owner = getOwner();
  uOmDive* spot = owner ? owner->castTo<uOmDive>() : nullptr;
  // A spot that is no longer alive counts as missing, so none of the three hooks run for it.
  return spot && spot->isAlive() ? spot : nullptr;
}

void uOmDive::cActBase::start() {
  mStep = 0;
  if (uOmDive* spot = getSpot()) startHook(*spot);
}

void uOmDive::cActBase::move() {
  if (uOmDive* spot = getSpot()) moveHook(*spot);
}

void uOmDive::cActBase::end() {
  if (uOmDive* spot = getSpot()) endHook(*spot);
}

void uOmDive::cActWait::startHook(uOmDive& spot) {
  mPrompt.remove();
  sActionButton* buttons = sActionButton::get();
  // The prompt needs the zone at this moment: moveHook only refreshes an existing prompt, so a
  // wait begun before setAreaShape made the zone stays without one.
  if (!buttons || !spot.mpZone) return;
  const s32 art = sItem::getStageNo() == kSnapStage ? kArtStage103 : kArt;
  mPrompt.set(buttons->entry(&spot, 1, 4, kPromptKind, 1, kPromptFlags, art, 0.0f, spot.mpZone, nullptr, 0, nullptr,
                             -1, &onButtonPress, 0, 0, 0.0f, nullptr, 0));
}

void uOmDive::cActWait::moveHook(uOmDive&) {
  if (cActionButton* p = mPrompt.get()) {
    p->mEnable = 1;
    p->mArmed = 1;
  }
}

void uOmDive::cActDive::startHook(uOmDive& spot) {
  // The slot goes back when the dive begins, before the player is checked, so a player lost in
  // between cannot keep it reserved.
  spot.returnSharedToHost();
  cUnit* partner = isPartnerValid() ? getPartner() : nullptr;
  uPlayer* player = partner ? partner->castTo<uPlayer>() : nullptr;
  if (!player || !player->isAlive()) return;
  player->startEventAction(&cActPlDive::DTI, &spot, 0);
  mTimer = kDiveSeconds;
}

void uOmDive::cActDive::moveHook(uOmDive& spot) {
  // Tested before the step is taken off: with steps of 0.25 the timer reads 1, 0.75, 0.5, 0.25, 0,
  // and the fifth move asks for the wait. The action number check keeps it from replacing an
  // action that already took over.
  if (mTimer <= 0.0f && spot.mActionNo == kActDive) spot.requestAction(kActWait, 0, nullptr, -1, 0);
  mTimer -= spot.getObjectStep();
}

// ---- The player's dive

uPlayer* uOmDive::cActPlBase::getPlayer() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uPlayer>() : nullptr;
}

uOmDive* uOmDive::cActPlBase::getSpot() const {
  cUnit* partner = getPartner();
  return partner && isPartnerValid() ? partner->castTo<uOmDive>() : nullptr;
}

void uOmDive::cActPlBase::start() {
  cEventAct::start();
  uPlayer* player = getPlayer();
  uOmDive* spot = getSpot();
  if (!player || !spot) return;
  mStep = 0;
  player->stopForEvent(1, 0, 1);
  player->setHitEnable(1, 1);
  player->mObjAdj.setAllSkip(true);
  startHook(*player, *spot);
}

void uOmDive::cActPlBase::end() {
  uPlayer* player = getPlayer();
  // Without the spot its skip and flag byte stay as they are.
  if (uOmDive* spot = getSpot(); player && spot) {
    player->mObjAdj.setAllSkip(false);
    endHook(*player, *spot);
  }
  // Runs even when the spot is gone, since start called the base unconditionally too.
  cEventAct::end();
}

s32 uOmDive::cActPlBase::eventMove() {
  uPlayer* player = getPlayer();
  uOmDive* spot = getSpot();
  if (!player || !spot) return kStateAborted;
  return moveHook(*player, *spot);
}

void uOmDive::cActPlDive::startHook(uPlayer& player, uOmDive& spot) {
  // The dive motions come from the spot's own list, so it must be in the player's slot before
  // moveHook asks for one.
  player.setMotionList(spot.mpMotionList[0], uOmSwitch::kPlMotionList);
  player.mbGroundContact = 1;
  const f32 yaw = spot.mDiveAngle * kDegToRad;
  // A player without a movement controller turns at once.
  if (player.mpPosHokan)
    player.moveToPointFacing(player.mPos, yaw, kTurnSeconds);
  else
    player.setAngleY(player.getAngle(), yaw);
}

// Step 1 clears this as well; here it covers a dive cut short before that.
void uOmDive::cActPlDive::endHook(uPlayer& player, uOmDive&) { player.mbGroundContact = 0; }

s32 uOmDive::cActPlDive::moveHook(uPlayer& player, uOmDive&) {
  switch (mStep) {
    case 0:
      // Step 0 lasts as long as the turn begun in startHook is still moving the player.
      if (player.moveByController(false)) break;
      player.setMotionLayer0(player.mSex == 1 ? 0xf01 : 0xf00, kBlend, 0.0f, 1.0f, 4);
      mStep = 1;
      break;
    case 1: {
      if (sItem::getStageNo() == kSnapStage)
        if (sNoxCollision* collision = sNoxCollision::get()) {
          // The line rises from 50 below the player to the player's position: at height 200 it
          // covers 150 to 200, and a hit in it becomes the new position.
          const ZeSegment segment(player.mPos - ZeVector3(0, kSnapDepth, 0), player.mPos);
          ZeVector3 hit;
          if (collision->checkLine(segment, &hit, nullptr, nullptr, 1, kSnapAttrMask, 0)) player.setPosChecked(hit);
        }
      // A dive motion that cannot play leaves the spot at once.
      const uModel::Motion& layer = player.mMotion[0];
      if ((layer.mState & uModel::Motion::kStatePassEnd) || (layer.mSequence[0] & 1u) ||
          uOmSwitch::isMotionEnded(player)) {
        player.mbGroundContact = 0;
        mStep = 2;
      }
      break;
    }
    case 2:
      if (!uOmSwitch::isMotionEnded(player)) break;
      player.requestAction(0, 0, nullptr, -1, 0);
      mStep = 3;
      break;
    default:
      // Step 3 only keeps the action running until the requested action 0 takes over.
      break;
  }
  return kStateRunning;
}
