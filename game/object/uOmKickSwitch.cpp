// The kick switch: its records and rows, the host's grant, the four actions
// and the player's kick.
#include "game/object/uOmKickSwitch.h"

#include <cmath>
#include <iterator>

#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/light_linker/sLightLinker.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Turns a button press into a kicked state that scripts can read. A press claims the switch's
// shared slot, and the grant moves the switch to kActWaitKick, which starts cActPlKick on the
// player. The two then run side by side: the player is slid into place and kicks, and at the
// contact frame it raises mbReady, on which the switch goes to kActKicked. From there cancelAction
// sends it through kActReturn back to kActWait, whose start frees the slot for the next player.
ZE_DTI_DEFINE_NOINSTANCE(uOmKickSwitch, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOm08d5, uOmKickSwitch, 0, 0x0608d500u)
ZE_DTI_DEFINE(uOm0967, uOmKickSwitch, 0, 0x0608d501u)
ZE_DTI_DEFINE(uOmKickSwitch::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOmKickSwitch::cActWait, uOmKickSwitch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmKickSwitch::cActWaitKick, uOmKickSwitch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmKickSwitch::cActKicked, uOmKickSwitch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmKickSwitch::cActReturn, uOmKickSwitch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmKickSwitch::cActPlBase, cEventAct, 0, 0)
ZE_DTI_DEFINE(uOmKickSwitch::cActPlKick, uOmKickSwitch::cActPlBase, 0, 0)

namespace omkick {

const uPawn::ActionRow kKickRows[uOmKickSwitch::kActionNum] = {
    {&uOmKickSwitch::cActWait::DTI, 0},
    {&uOmKickSwitch::cActWaitKick::DTI, 0},
    {&uOmKickSwitch::cActKicked::DTI, 0},
    {&uOmKickSwitch::cActReturn::DTI, 0},
};

#define GW_KICK_ROWS(model, sound)                                                                              \
  {                                                                                                             \
    {model, &rModel::DTI}, {"pawn\\om\\om08d5\\motion\\om08d5_om", &rMotionList::DTI},                          \
        {"pawn\\om\\om08d5\\motion\\om08d5_pm", &rMotionList::DTI},                                             \
        {"pawn\\om\\om08d5\\motion\\om08d5_pf", &rMotionList::DTI},                                             \
        {"pawn\\om\\om08d5\\soft\\om08d5", &rAreaHitShape::DTI}, {sound, &rSoundRequest::DTI},                 \
        {sound, &rSoundMotionSe::DTI}, {"", &ZeObject::DTI},                                                    \
  }
const uWork::ResourceRow kRows08d5[] = GW_KICK_ROWS("pawn\\om\\om08d5\\model\\om08D5", "sound\\se\\om\\se_om08d5");
const uWork::ResourceRow kRows0967[] = GW_KICK_ROWS("pawn\\om\\om0967\\model\\om0967", "sound\\se\\om\\se_om0967");
#undef GW_KICK_ROWS

uPlayer* playerOf(s32 slot) { return uOmSwitch::playerOf(slot); }

bool sessionUp() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return network && network->isSessionUp();
}

}  // namespace omkick

#define GW_KICK_TABLE(name, rows)                                      \
  const uWork::ResourceRow* name::getResourceTable() { return rows; } \
  u32 name::getResourceCount() { return u32(std::size(rows)); }
GW_KICK_TABLE(uOm08d5, omkick::kRows08d5)
GW_KICK_TABLE(uOm0967, omkick::kRows0967)
#undef GW_KICK_TABLE

// ---- The switch

uOmKickSwitch::uOmKickSwitch() = default;

void uOmKickSwitch::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  if (sLightLinker* lights = sLightLinker::get()) lights->applyStageLightGroup(this);
}

const uPawn::ActionRow* uOmKickSwitch::getActionTable() { return omkick::kKickRows; }

// Only two states answer a cancel. While the player is still stepping up, the switch goes straight
// back to waiting, as nothing on it has moved yet; once kicked it has to play the return motion
// first. In kActWait and kActReturn the call does nothing.
void uOmKickSwitch::cancelAction() {
  if (mActionNo == kActWaitKick)
    requestAction(kActWait, 0, nullptr, -1, 0);
  else if (mActionNo == kActKicked)
    requestAction(kActReturn, 0, nullptr, -1, 0);
}

void uOmKickSwitch::moveObject() {
  uObjModel::moveObject();
  // mKickState passes through Now and then Old, one place per step. After it goes from 0 to 1, the
  // next step gives Now 1 and Old 0, and the one after gives 1 and 1, so isJustKicked holds for a
  // single step.
  stepKickState();
}

void uOmKickSwitch::onPressKick(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmKickSwitch* sw = owner ? owner->castTo<uOmKickSwitch>() : nullptr;
  uPlayer* player = omkick::playerOf(slot);
  if (!sw || !player) return;
  // The player enters the holding event before the request goes out. A refusal answers with action
  // 0, which ends that event; in the other order an immediate refusal could be overwritten by it.
  player->startEventAction(&cOmEventPL_ActPre::DTI, sw, 0);
  sw->request(slot, kWhatKick, 0);
}

void uOmKickSwitch::onRequest(s32 playerNo, s32 what, s32) {
  // The kick is the only request: anything else, or a slot past the players,
  // must not take the shared slot (it would never be given back).
  if (what != kWhatKick || !omkick::playerOf(playerNo)) return;
  const bool session = omkick::sessionUp();
  // In a session the outcome, 1 or 0, is only sent out here and the change itself is made in
  // onNetEvent. Offline a grant calls onNetEvent directly, and a refusal puts the player back to
  // action 0.
  if (tryReserveShared(playerNo)) {
    if (session)
      sendNetRequest(playerNo, what, 1);
    else
      onNetEvent(playerNo, what, 1);
  } else if (session) {
    sendNetRequest(playerNo, what, 0);
  } else {
    omkick::playerOf(playerNo)->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
  }
}

void uOmKickSwitch::onNetEvent(s32 playerNo, s32 what, s32 granted) {
  uPlayer* player = omkick::playerOf(playerNo);
  if (!player) return;
  if (!granted)
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
  else if (what == kWhatKick)
    requestAction(kActWaitKick, kNetFlagLocal, player, -1, 0);
}

// ---- Actions

uOmKickSwitch* uOmKickSwitch::cActBase::getSwitch() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmKickSwitch>() : nullptr;
}

uPlayer* uOmKickSwitch::cActBase::getPlayer() const {
  cUnit* partner = getPartner();
  return partner && isPartnerValid() ? partner->castTo<uPlayer>() : nullptr;
}

void uOmKickSwitch::cActWait::start() {
  uOmKickSwitch* sw = getSwitch();
  if (!sw) return;
  // Every way back to kActWait, be it a kick that failed, a cancel or a finished return, passes
  // here, so the slot taken in onRequest does not stay held once the switch is idle.
  sw->returnSharedToHost();
  sw->setMotionLayer0(0, 0.0f, 0.0f, 0.0f, 4);
  mPrompt.remove();
  mZone.remove();
  // Without its shape the switch shows no prompt.
  AreaHitShape* shape = sw->getAreaShape(0);
  if (!shape) return;
  mZone.set(sw->setZoneFromShape(nullptr, shape, kZoneAngle, kZonePlain));
  if (sActionButton* buttons = sActionButton::get(); buttons && mZone.get())
    mPrompt.set(buttons->entry(sw, 1, 4, kButtonKick, cActionButton::kModeFlags, kPromptId, kArtKick, 0.0f,
                               mZone.get(), nullptr, 0, nullptr, -1, &onPressKick, 0, 0, 0.0f, nullptr, 0));
}

void uOmKickSwitch::cActWait::end() {
  mPrompt.remove();
  mZone.remove();
}

void uOmKickSwitch::cActWaitKick::start() {
  // mStep[0] is 0 while the switch waits for the kick and 1 once a follow-up action has been
  // requested, which keeps move from requesting another.
  mStep[0] = 0;
  uOmKickSwitch* sw = getSwitch();
  if (!sw) return;
  uPlayer* player = getPlayer();
  if (player && player->canInteract(0)) {
    player->startEventAction(&cActPlKick::DTI, sw, 0);
    // Nothing else lowers mbReady, so without this a 1 left from the last kick would send the
    // switch to kActKicked before the player has touched it.
    sw->mbReady = 0;
  } else {
    sw->requestAction(kActWait, 0, nullptr, -1, 0);
    mStep[0] = 1;
  }
}

void uOmKickSwitch::cActWaitKick::move() {
  uOmKickSwitch* sw = getSwitch();
  if (!sw || mStep[0]) return;
  uPlayer* player = getPlayer();
  // Tested before mbReady: a player who drops out during the approach sends the switch back to
  // waiting even if contact was signalled in the same step.
  if (!player || !player->canInteract(0)) {
    sw->requestAction(kActWait, 0, nullptr, -1, 0);
    mStep[0] = 1;
  } else if (sw->mbReady) {
    sw->requestAction(kActKicked, 0, player, -1, 0);
    mStep[0] = 1;
  }
}

void uOmKickSwitch::cActKicked::start() {
  uOmKickSwitch* sw = getSwitch();
  if (!sw) return;
  sw->setMotionLayer0(0, 0.0f, 0.0f, 1.0f, 4);
  if (sNoxEffect* effects = sNoxEffect::get()) {
    sNoxEffect::EffectKey key;
    key.set(sw, 0);
    effects->spawnOnUnit(key, sw, -1, ZeVector3(0, 0, 0));
  }
  sw->mKickState = 1;
  const uPlayer* player = getPlayer();
  // Player numbers 0 to 3 are stored as they are; a lost partner or a higher number gives 255. The
  // copy lets scripts read the number even if the player leaves while the switch stays kicked.
  sw->mKickerNo = player && player->mPlayerNo < 4 ? u8(player->mPlayerNo) : kKickerNone;
}

void uOmKickSwitch::cActKicked::end() {
  if (uOmKickSwitch* sw = getSwitch()) {
    // Both values last just as long as kActKicked. The fall to 0 is not reported by isJustKicked,
    // which needs Now to be 1.
    sw->mKickState = 0;
    sw->mKickerNo = kKickerNone;
  }
}

void uOmKickSwitch::cActReturn::start() {
  mStep[0] = 0;
  if (uOmKickSwitch* sw = getSwitch()) sw->setMotionLayer0(1, 0.0f, 0.0f, 1.0f, 4);
}

void uOmKickSwitch::cActReturn::move() {
  uOmKickSwitch* sw = getSwitch();
  if (!sw || mStep[0] || !uOmSwitch::isMotionEnded(*sw)) return;
  sw->requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  mStep[0] = 1;
}

// ---- The kick

uOmKickSwitch* uOmKickSwitch::cActPlBase::getSwitch() const {
  cUnit* partner = getPartner();
  return partner && isPartnerValid() ? partner->castTo<uOmKickSwitch>() : nullptr;
}

uPlayer* uOmKickSwitch::cActPlBase::getPlayer() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uPlayer>() : nullptr;
}

void uOmKickSwitch::cActPlBase::start() {
  cEventAct::start();
  mStep[0] = 0;
  uPlayer* player = getPlayer();
  uOmKickSwitch* sw = getSwitch();
  // mbUsable records whether start got as far as changing the player: end undoes the skip only in
  // that case, and eventMove aborts when it is 0.
  mbUsable = player && sw ? 1 : 0;
  if (!mbUsable) return;
  player->stopForEvent(1, 0, 1);
  player->setMotionList(sw->mpMotionList[player->mSex ? 2 : 1], uOmSwitch::kPlMotionList);
  player->mObjAdj.setAllSkip(true);
}

void uOmKickSwitch::cActPlBase::end() {
  if (uPlayer* player = mbUsable ? getPlayer() : nullptr) player->mObjAdj.setAllSkip(false);
  cEventAct::end();
}

void uOmKickSwitch::cActPlKick::start() {
  cActPlBase::start();
  if (!mbUsable) return;
  uPlayer* player = getPlayer();
  uOmKickSwitch* sw = getSwitch();
  // The stand point lies d units out along the switch's own facing, and the player looks back at
  // it. With a yaw of 0, back is pi, its sine is 0 and its cosine -1, so the point is mPos plus
  // (0, 0, d): 160 units away for mSex 1, 120 otherwise.
  const f32 d = player->mSex == 1 ? kStandSecond : kStandFirst;
  const ZeVector3 angles = sw->getAngle();
  const f32 back = angles.y + cSub::kPi;
  const ZeVector3 point = sw->mPos + ZeVector3(-d * std::sin(back), 0, -d * std::cos(back));
  const ZeVector3 facing(angles.x, cSub::wrapAngle(back), angles.z);
  const ZeVector3 from = player->mPos, fromAngle = player->getAngle();
  mHokan.setup(&from, &fromAngle, &point, &facing, kPlaceSeconds, true);
}

s32 uOmKickSwitch::cActPlKick::eventMove() {
  uPlayer* player = getPlayer();
  uOmKickSwitch* sw = getSwitch();
  if (!mbUsable || !player || !sw) return kStateAborted;
  switch (mStep[0]) {
    case 0: {
      ZeVector3 pos = player->mPos, angle = player->getAngle();
      // step returns true while the slide is still going, so the pose is written first and the
      // last one is applied in the same pass that starts the kick motion.
      const bool moving = mHokan.step(player->getTimerStep(), &pos, &angle);
      player->mPos = pos;
      player->setAngle(angle);
      if (moving) break;
      player->setMotionLayer0(kPlKick, kKickBlend, 0.0f, 1.0f, 4);
      mStep[0] = 1;
      break;
    }
    case 1:
      // The contact frame; a kick that cannot play meets the switch at once.
      if (!(player->mMotion[0].mSequence[0] & 1u) && !uOmSwitch::isMotionEnded(*player)) break;
      sw->mbReady = 1;
      mStep[0] = 2;
      break;
    case 2:
      if (!uOmSwitch::isMotionEnded(*player)) break;
      player->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
      mStep[0] = 3;
      break;
    default:
      break;
  }
  return kStateRunning;
}
