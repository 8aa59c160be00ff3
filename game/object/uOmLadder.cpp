// The ladders' records and rows, set-up, requests, sounds and the ladder's
// own actions.
#include "game/object/uOmLadder.h"

#include <cmath>
#include <iterator>

#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/cOmLadderEvent.h"
#include "game/object/uOmLadderV.h"
#include "game/pawn/character/uCharacter.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"
#include "game/view/sound/sNoxSound.h"

// Runs a ladder that can lie, stand, be climbed and be kicked down. A prompt press or
// requestUseByEnemy claims the shared slot, and the grant starts an action with the user as
// partner; that action starts a matching event on the character. Standing up and kicking wait for
// the event to raise mbEventReady before the ladder's own motion plays, and the wait action that
// follows gives the slot back. mLadderState tells which phase the ladder is in, and mPatternNo
// which way it rests. The V actions form a shorter cycle of waiting and climbing, with a zone
// taken from an area shape.
ZE_DTI_DEFINE_NOINSTANCE(uOmLadder, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOm002a, uOmLadder, 0, 0x06002a00u)
ZE_DTI_DEFINE(uOm002b, uOmLadder, 0, 0x06002a01u)
ZE_DTI_DEFINE(uOm08c9, uOmLadder, 0, 0x06002a02u)
ZE_DTI_DEFINE(uOmLadder::cOmLadderAction_base_actbtn, cAction, 0, 0)
ZE_DTI_DEFINE(uOmLadder::cOmLadderAction_wait, uOmLadder::cOmLadderAction_base_actbtn, 0, 0)
ZE_DTI_DEFINE(uOmLadder::cOmLadderAction_climb, uOmLadder::cOmLadderAction_base_actbtn, 0, 0)
ZE_DTI_DEFINE(uOmLadder::cOmLadderActionV_wait, uOmLadder::cOmLadderAction_base_actbtn, 0, 0)
ZE_DTI_DEFINE(uOmLadder::cOmLadderActionV_climb, uOmLadder::cOmLadderAction_base_actbtn, 0, 0)
ZE_DTI_DEFINE(uOmLadder::cOmLadderAction_stand, cAction, 0, 0)
ZE_DTI_DEFINE(uOmLadder::cOmLadderAction_kick, cAction, 0, 0)
ZE_DTI_DEFINE(uOmLadder::cOmLadderAction_dummy, cAction, 0, 0)

namespace omladder {

// Rows are picked by action number and must stay in step with the enum. The two waits share one
// class; the row's second value reaches it as mArg and tells it whether the ladder stands or lies.
const uPawn::ActionRow kActionRows[uOmLadder::kActionNum] = {
    {&uOmLadder::cOmLadderAction_wait::DTI, 0},  {&uOmLadder::cOmLadderAction_wait::DTI, 1},
    {&uOmLadder::cOmLadderAction_stand::DTI, 0}, {&uOmLadder::cOmLadderAction_kick::DTI, 0},
    {&uOmLadder::cOmLadderAction_climb::DTI, 0}, {&uOmLadder::cOmLadderActionV_wait::DTI, 0},
    {&uOmLadder::cOmLadderActionV_climb::DTI, 0},
};

#define GW_LADDER_ROWS(model, hit, sound, effect)                                                               \
  {                                                                                                             \
    {model, &rModel::DTI}, {"pawn\\om\\om002a\\motion\\Om002a", &rMotionList::DTI},                             \
        {"pawn\\om\\om002a\\motion\\Om002a_pm", &rMotionList::DTI},                                             \
        {"pawn\\om\\om002a\\motion\\Om002a_pf", &rMotionList::DTI},                                             \
        {"pawn\\om\\om002a\\motion\\om002a_em", &rMotionList::DTI}, {hit, &rHit::DTI},                          \
        {"pawn\\om\\om002a\\soft\\om002A", &rObjAdj::DTI}, {sound, &rSoundRequest::DTI},                        \
        {effect, &rCommonEffect::DTI},                                                                          \
  }
const uWork::ResourceRow kRows002a[] = GW_LADDER_ROWS("pawn\\om\\om002a\\model\\om002A", "pawn\\om\\om002a\\soft\\om002a",
                                                      "sound\\se\\om\\se_om002A", "effect\\cef\\om\\om002a");
const uWork::ResourceRow kRows002b[] = GW_LADDER_ROWS("pawn\\om\\om002B\\model\\om002B", "pawn\\om\\om002B\\soft\\om002b",
                                                      "sound\\se\\om\\se_om002B", "effect\\cef\\om\\om002b");
const uWork::ResourceRow kRows08c9[] = GW_LADDER_ROWS("pawn\\om\\om08c9\\model\\om08C9", "pawn\\om\\om08c9\\soft\\om08c9",
                                                      "sound\\se\\om\\se_om002B", "effect\\cef\\om\\om08c9");
#undef GW_LADDER_ROWS

bool sessionUp() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return network && network->isSessionUp();
}

bool isHost() {
  const sNoxNetwork* network = sNoxNetwork::get();
  // Offline counts as host, so checks reserved for the host also run in a game without a session.
  return !network || !network->isSessionUp() || network->isHost();
}

// The partner still runs an event action (the ladder's event).
bool inEvent(const cUnit* partner) {
  const uPawn* pawn = partner ? const_cast<cUnit*>(partner)->castTo<uPawn>() : nullptr;
  return pawn && pawn->mActionNo == uPawn::kEventAction;
}

f32 ladderFrame(const uModel& model) { return model.mMotion[0].mFrame; }

}  // namespace omladder

#define GW_LADDER_TABLE(name, rows)                                    \
  const uWork::ResourceRow* name::getResourceTable() { return rows; } \
  u32 name::getResourceCount() { return u32(std::size(rows)); }
GW_LADDER_TABLE(uOm002a, omladder::kRows002a)
GW_LADDER_TABLE(uOm002b, omladder::kRows002b)
GW_LADDER_TABLE(uOm08c9, omladder::kRows08c9)
#undef GW_LADDER_TABLE

// ---- Tables

ZeVector3 uOmLadder::kickZoneOffset(u32 variant) {
  return tableEntry(variant) ? ZeVector3(0, 320, -215) : ZeVector3(0, 320, -225);
}
ZeVector3 uOmLadder::kickerPoint(u32 variant) {
  return tableEntry(variant) ? ZeVector3(0, 320, -183.3f) : ZeVector3(0, 320, -237.5f);
}
// The four entries match the values 0 to 3 that bodyIndexOf returns, and lifterYawDeg uses the
// same order, so the tables must change together. An index outside that range uses entry 0.
ZeVector3 uOmLadder::lifterPoint(s32 body) {
  static const ZeVector3 kPoints[4] = {
      {82.54f, 0, 152.43f}, {-83.9f, 0, 149.05f}, {83.9f, 0, 149.05f}, {-74.62f, 0, 143.278f}};
  return kPoints[body >= 0 && body < 4 ? body : 0];
}
f32 uOmLadder::lifterYawDeg(s32 body) {
  static const f32 kYaw[4] = {-90.0f, 90.0f, -90.0f, 0.0f};
  return kYaw[body >= 0 && body < 4 ? body : 0];
}
s32 uOmLadder::bodyIndexOf(const uCharacter& character) {
  if (const_cast<uCharacter&>(character).castTo<uPlayer>()) {
    if (character.mSex != 1) return 0;
    return character.mHandType == 1 ? 1 : 2;
  }
  return 3;
}
f32 uOmLadder::getLadderReach() {
  const sParameter* p = sParameter::get();
  return p ? p->mLadderReach : kLadderReach;
}
// One cycle for each 50 units above the first 200, rounded to the nearest: 520 gives 320 * 0.02 +
// 0.5 = 6.9 and so 6. Heights too low give 0, as does a height that is not finite, and the cap of
// 1000 is applied before the cast so that a huge float never reaches s32.
s32 uOmLadder::climbCycles(f32 height) {
  if (!std::isfinite(height)) height = 0.0f;
  const f32 n = std::trunc((height - 200.0f) * 0.02f + 0.5f);
  if (n <= 0.0f) return 0;
  return n >= 1000.0f ? 1000 : s32(n);
}

// ---- Set-up and frame

uOmLadder::uOmLadder() {
  mPatternNo = kPatternLying;
  mHitSetGroup[0] = 16;
  mHitSetGroup[1] = 32;
}

const uPawn::ActionRow* uOmLadder::getActionTable() { return omladder::kActionRows; }

ZeVector3 uOmLadder::toWorld(const ZeVector3& local) const {
  ZeVector3 out;
  return cSub::transformPointByMatrix(out, local, mWorldMat);
}

void uOmLadder::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  const bool standing = mPatternNo == kPatternStanding;
  setMotionLayer0(standing ? 0 : 1, 0.0f, 0.0f, 1.0f, 4);
  updateLocalMatrix();
  updateWorldMatrix();
  // Its push-out set is on while it lies (the wait switches it by state).
  mObjAdj.setAllSkip(false);
  mObjAdj.setNodeAttrAll(2);
  requestAction(standing ? kActWaitStanding : kActWaitLying, kNetFlagLocal, nullptr, -1, 0);
}

void uOmLadder::moveObject() {
  uObjModel::moveObject();
  const u32 bits = mMotion[0].mSequence[0];
  // Only bits that have just risen count, so a bit held over several frames sounds once. With 0x4
  // before and 0xC now, fresh is 0x8 and only sound 1 plays. The sound number is the position in
  // kBits, not the bit number: 0x1 plays sound 2.
  const u32 fresh = bits & ~mLastEventBits;
  mLastEventBits = bits;
  static const u32 kBits[4] = {0x4, 0x8, 0x1, 0x2};
  sNoxSound* sound = sNoxSound::get();
  if (fresh && sound && mSoundResource.get()) {
    const f32 p[3] = {mPos.x, mPos.y, mPos.z};
    for (u32 n = 0; n < 4; ++n)
      if (fresh & kBits[n]) sound->playSeAt(mSoundResource.get(), s32(n), this, p);
  }
  mEnemyUseTimer -= getObjectStep();
  if (mEnemyUseTimer < 0.0f) mEnemyUseTimer = 0.0f;
}

void uOmLadder::backTo(s32 action, u8 netFlag) {
  requestAction(action, netFlag, nullptr, -1, 0);
  // The slot is given back here as well as in the start of the wait, so leaving an action this way
  // frees it without relying on which wait follows.
  returnSharedToHost();
}

// ---- Requests

namespace omladder {
void press(cUnit* owner, s32 slot, s32 kind) {
  uOmLadder* ladder = owner ? owner->castTo<uOmLadder>() : nullptr;
  uPlayer* player = uOmSwitch::playerOf(slot);
  if (!ladder || !player) return;
  // The player is parked in this event until the answer comes: a grant leads on to the ladder's
  // own event, a refusal to action 0.
  player->startEventAction(&cOmEventPL_ActPre::DTI, ladder, 0);
  ladder->request(slot, kind, 0);
}
}  // namespace omladder

void uOmLadder::onPressStand(cUnit* owner, s32 slot, s32, s32, f32) { omladder::press(owner, slot, kReqStand); }
void uOmLadder::onPressKick(cUnit* owner, s32 slot, s32, s32, f32) { omladder::press(owner, slot, kReqKick); }
void uOmLadder::onPressClimb(cUnit* owner, s32 slot, s32, s32, f32) { omladder::press(owner, slot, kReqClimb); }
void uOmLadder::onPressClimbV(cUnit* owner, s32 slot, s32, s32, f32) { omladder::press(owner, slot, kReqClimbV); }

void uOmLadder::onRequest(s32 n, s32 kind, s32) {
  // A slot past the players would take the shared slot for good.
  uPlayer* player = uOmSwitch::playerOf(n);
  if (!player || kind < kReqStand || kind > kReqClimbV) return;
  if (tryReserveShared(n)) {
    // Here the grant is carried out first and then sent, unlike a refusal in a session, which is
    // only sent.
    onNetEvent(n, kind, 1);
    if (omladder::sessionUp()) sendNetRequest(n, kind, 1);
  } else if (omladder::sessionUp()) {
    sendNetRequest(n, kind, 0);
  } else {
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
  }
}

void uOmLadder::onNetEvent(s32 n, s32 kind, s32 granted) {
  uPlayer* player = uOmSwitch::playerOf(n);
  if (!player) return;
  if (!granted) {
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
    return;
  }
  switch (kind) {
    case kReqStand:
      // mPatternNo takes the resting position the ladder is heading for as soon as the grant
      // arrives, before any motion has played; the climbs leave it as it is.
      mPatternNo = kPatternStanding;
      requestAction(kActStand, 0, player, -1, 0);
      break;
    case kReqKick:
      mPatternNo = kPatternLying;
      requestAction(kActKick, 0, player, -1, 0);
      break;
    case kReqClimb:
      requestAction(kActClimb, 0, player, -1, 0);
      break;
    case kReqClimbV:
      requestAction(kActClimbV, 0, player, -1, 0);
      break;
    default:
      break;
  }
}

bool uOmLadder::requestUseByEnemy(cUnit* enemy) {
  // The timer is tested first, so an enemy that asks again too soon does not take the slot at all.
  if (!enemy || mEnemyUseTimer > 0.0f || !tryReserveShared(kEnemySlot)) return false;
  // Set even when the ladder then turns the enemy away (it is busy).
  mEnemyUseTimer = kEnemyUseSeconds;
  if (mLadderState == kStateLying) {
    // A lying ladder is only stood up by this call; climbing it takes a new request once the
    // ladder stands and the timer has run out.
    mPatternNo = kPatternStanding;
    requestAction(kActStand, 0, enemy, -1, 0);
  } else if (mLadderState == kStateStanding) {
    requestAction(kActClimb, 0, enemy, -1, 0);
  } else {
    return false;
  }
  mpClimber = enemy;
  return true;
}

// ---- The prompt-owning actions

uOmLadder* uOmLadder::cOmLadderAction_base_actbtn::getLadder() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmLadder>() : nullptr;
}

cAreaHit* uOmLadder::cOmLadderAction_base_actbtn::addZone(s32 kind, u32 flags) {
  sAreaHit* zones = sAreaHit::get();
  uOmLadder* ladder = getLadder();
  // Zones fill slot 0 and then slot 1. A third is refused before it is created, so no zone is made
  // that removeAll could not reach.
  if (!zones || !ladder || mZone[1].get()) return nullptr;
  cAreaHit* zone = zones->create(kind, ladder);
  if (!zone) return nullptr;
  zone->mFlags = flags;
  mZone[mZone[0].get() ? 1 : 0].set(zone);
  return zone;
}

void uOmLadder::cOmLadderAction_base_actbtn::addPrompt(s32 group, s32 button, cAreaHit* zone,
                                                       cActionButton::Callback callback) {
  sActionButton* buttons = sActionButton::get();
  uOmLadder* ladder = getLadder();
  if (!buttons || !ladder || mPromptNum >= 2) return;
  mPrompt[mPromptNum++].set(buttons->entry(ladder, 1, 4, group, 1, 0x101, button, 0.0f, zone, nullptr, 0, nullptr,
                                           -1, callback, 0, 0, 0.0f, nullptr, 0));
}

void uOmLadder::cOmLadderAction_base_actbtn::removeAll() {
  // Prompts go before the zones they were entered with, and the count returns to 0 so that
  // addPrompt can fill both places again.
  for (cOmPromptRef& p : mPrompt) p.remove();
  for (cOmZoneRef& z : mZone) z.remove();
  mPromptNum = 0;
}

namespace omladder {
// The standing ladder's kick box at the top: 160 x 100 x (reach + 30).
cAreaHit* kickZone(uOmLadder::cOmLadderAction_base_actbtn& action, uOmLadder& ladder) {
  cAreaHit* zone = action.addZone(AreaHitShape::kBoxRotate, uOmLadder::kZoneKick);
  auto* box = zone ? zone->getShape()->castTo<AHShapeBoxRotate>() : nullptr;
  if (!box) return zone;
  const f32 hx = 80.0f, hz = (uOmLadder::getLadderReach() + uOmLadder::kKickDepthExtra) * 0.5f;
  // Corners in the order every box runs them: x up, then z down.
  box->setCorner(ZeVector3(-hx, 0, hz), 0);
  box->setCorner(ZeVector3(hx, 0, hz), 1);
  box->setCorner(ZeVector3(hx, 0, -hz), 2);
  box->setCorner(ZeVector3(-hx, 0, -hz), 3);
  box->mHeight = 100.0f;
  zone->setPos(uOmLadder::kickZoneOffset(ladder.getVariant()));
  // Angle 0 here and pi in the climbing zone: the two checks point half a turn apart, which ties
  // the kick and climb prompts to opposite directions.
  zone->mCheckAngle = 0.0f;
  zone->mCheckRange = cSub::kPi;
  return zone;
}

cAreaHit* cylinderZone(uOmLadder::cOmLadderAction_base_actbtn& action, u32 flags, const ZeVector3& centre) {
  cAreaHit* zone = action.addZone(AreaHitShape::kCylinder, flags);
  auto* cylinder = zone ? zone->getShape()->castTo<AHShapeCylinder>() : nullptr;
  if (!cylinder) return zone;
  cylinder->mRadius = 100.0f;
  cylinder->mHeight = 100.0f;
  zone->setPos(centre);
  return zone;
}
}  // namespace omladder

void uOmLadder::cOmLadderAction_wait::start() {
  uOmLadder* ladder = getLadder();
  if (!ladder) return;
  removeAll();
  // From here on the ladder's state is the row's value; requestUseByEnemy reads it to choose
  // between standing the ladder up and climbing it.
  ladder->mLadderState = mArg;
  if (mArg == kStateLying) {
    ladder->setMotionLayer0(1, 0.0f, 0.0f, 1.0f, 4);
    // The lying zone is centred on a world position, whereas the zones of the standing ladder get
    // offsets from the ladder itself, so the two kinds of centre cannot be swapped.
    cAreaHit* zone = omladder::cylinderZone(*this, kZoneLying, ladder->mPos - ZeVector3(0, 5, 0));
    addPrompt(33, 6, zone, &onPressStand);
  } else {
    ladder->setMotionLayer0(0, 0.0f, 0.0f, 1.0f, 4);
    addPrompt(32, 5, omladder::kickZone(*this, *ladder), &onPressKick);
    cAreaHit* climb = omladder::cylinderZone(*this, kZoneClimb, ZeVector3(0, -5, 0));
    if (climb) {
      climb->mCheckAngle = cSub::kPi;
      climb->mCheckRange = 1.5f * cSub::kPi;
    }
    addPrompt(33, 21, climb, &onPressClimb);
  }
  ladder->mObjAdj.setAllSkip(mArg != kStateLying);
  ladder->mbEventReady = 0;
  ladder->returnSharedToHost();
}

void uOmLadder::cOmLadderAction_climb::start() {
  uOmLadder* ladder = getLadder();
  if (!ladder) return;
  removeAll();
  if (cUnit* partner = getPartner(); partner && partner->castTo<uCharacter>())
    partner->castTo<uCharacter>()->startEventAction(&cOmLadderEvent_climb::DTI, ladder, 0);
  // The kick box stays up during the climb, but its prompt has no callback, so pressing it sends
  // no kick request.
  addPrompt(33, 256, omladder::kickZone(*this, *ladder), nullptr);
  ladder->mLadderState = kStateClimbed;
  ladder->mbEventReady = 0;
}

void uOmLadder::cOmLadderAction_climb::move() {
  uOmLadder* ladder = getLadder();
  if (!ladder || ladder->mActionNo != kActClimb) return;
  cUnit* partner = isPartnerValid() ? getPartner() : nullptr;
  // The climb lasts as long as the partner's event does; a partner who is gone or in another
  // action ends it. A uEm10 never counts as climbing, so the ladder goes back to waiting on the
  // first move and does not hold the slot for that enemy.
  const bool climbing = partner && partner->castTo<uCharacter>() && omladder::inEvent(partner) && !partner->castTo<uEm10>();
  if (!climbing) ladder->backTo(kActWaitStanding, kNetFlagLocal);
}

void uOmLadder::cOmLadderActionV_wait::start() {
  uOmLadder* ladder = getLadder();
  if (!ladder) return;
  removeAll();
  // A ladder without area shape 0 gets no zone and no prompt, yet the slot is still returned
  // below.
  if (AreaHitShape* shape = ladder->getAreaShape(0)) {
    u32 flags = shape->AngleFlag ? uOmLadderV::kZoneVAngle : uOmLadderV::kZoneV;
    if (shape->TowardFlag) flags |= uOmLadderV::kZoneVToward;
    if (sAreaHit* zones = sAreaHit::get())
      if (cAreaHit* zone = zones->create(0, ladder)) {
        zone->setShapeFrom(shape);
        zone->mFlags = flags;
        mZone[0].set(zone);
        addPrompt(33, 21, zone, &onPressClimbV);
      }
  }
  ladder->mbEventReady = 0;
  ladder->returnSharedToHost();
}

void uOmLadder::cOmLadderActionV_wait::move() {
  if (uOmLadder* ladder = getLadder()) {
    // Rebuilt on each move so that mWorldMat, and with it toWorld, follows a ladder whose position
    // changes while it waits.
    ladder->updateLocalMatrix();
    ladder->updateWorldMatrix();
  }
}

void uOmLadder::cOmLadderActionV_climb::start() {
  uOmLadder* ladder = getLadder();
  if (!ladder) return;
  if (cUnit* partner = getPartner(); partner && partner->castTo<uCharacter>())
    partner->castTo<uCharacter>()->startEventAction(&cOmLadderEventV_climb::DTI, ladder, 0);
  ladder->mLadderState = kStateClimbed;
  ladder->mbEventReady = 0;
}

void uOmLadder::cOmLadderActionV_climb::move() {
  uOmLadder* ladder = getLadder();
  // Unlike cOmLadderAction_climb this does not watch the partner: it waits until mLadderState, set
  // to kStateClimbed at the start, has been put back to kStateStanding.
  if (ladder && ladder->mActionNo == kActClimbV && ladder->mLadderState == kStateStanding)
    ladder->backTo(kActWaitV, kNetFlagLocal);
}

// ---- Standing up and kicking down

void uOmLadder::cOmLadderAction_stand::start() {
  // mSub is 0 while waiting for the event, 1 while the ladder's motion plays and 2 once the next
  // action has been requested.
  mSub = 0;
  uOmLadder* ladder = getOwner() ? getOwner()->castTo<uOmLadder>() : nullptr;
  if (!ladder) return;
  if (cUnit* partner = getPartner(); partner && partner->castTo<uCharacter>())
    partner->castTo<uCharacter>()->startEventAction(&cOmLadderEvent_stand::DTI, ladder, 0);
  // Lowered once the event is started, so that a value left from the last use cannot begin the
  // motion early; move waits for the event to raise it.
  ladder->mbEventReady = 0;
  ladder->mLadderState = kStateStandingUp;
}

void uOmLadder::cOmLadderAction_stand::move() {
  uOmLadder* ladder = getOwner() ? getOwner()->castTo<uOmLadder>() : nullptr;
  if (!ladder || ladder->mActionNo != kActStand || mSub > 1) return;
  cUnit* partner = isPartnerValid() ? getPartner() : nullptr;
  const bool gone = !partner || !omladder::inEvent(partner);
  if (mSub == 0) {
    // Giving up is left to the host, so one machine decides that the partner has gone. The other
    // outcomes, here and below, are reached without a host test.
    if (omladder::isHost() && gone) {
      ladder->backTo(kActWaitLying, 0);
      mSub = 2;
    } else if (ladder->mbEventReady) {
      ladder->setMotionLayer0(partner && partner->castTo<uPlayer>() ? 4 : 5, 0.0f, 0.0f, 1.0f, 4);
      mSub = 1;
    }
    return;
  }
  // Past frame 40 the stand-up is committed: only the motion's end counts.
  if (omladder::ladderFrame(*ladder) <= kCommitFrame && omladder::isHost() && gone) {
    // Up to and including kCommitFrame a lost partner lets the ladder drop back to lying; after it
    // this branch is out of reach and the motion runs out to standing even with nobody there.
    ladder->backTo(kActWaitLying, 0);
    mSub = 2;
  } else if (uOmSwitch::isMotionEnded(*ladder)) {
    ladder->backTo(kActWaitStanding, kNetFlagLocal);
    mSub = 2;
  }
}

void uOmLadder::cOmLadderAction_kick::start() {
  mSub = 0;
  uOmLadder* ladder = getOwner() ? getOwner()->castTo<uOmLadder>() : nullptr;
  if (!ladder) return;
  if (cUnit* partner = getPartner(); partner && partner->castTo<uPlayer>())
    partner->castTo<uPlayer>()->startEventAction(&cOmLadderEvent_kick::DTI, ladder, 0);
  ladder->mbEventReady = 0;
  ladder->mLadderState = kStateKicked;
}

void uOmLadder::cOmLadderAction_kick::move() {
  uOmLadder* ladder = getOwner() ? getOwner()->castTo<uOmLadder>() : nullptr;
  if (!ladder || ladder->mActionNo != kActKick || mSub > 1) return;
  if (mSub == 0) {
    if (!ladder->mbEventReady) return;
    ladder->setMotionLayer0(tableEntry(ladder->getVariant()) ? 3 : 2, 0.0f, 0.0f, 1.0f, 4);
    mSub = 1;
    // The frame is not looked at until the next pass, so the hit window below is judged on the
    // kick motion and not on the one before it.
    return;
  }
  const f32 frame = omladder::ladderFrame(*ladder);
  const bool live = frame >= kKickHitFirst && frame <= kKickHitLast;
  // Written on each pass, not just at the edges: outside the window, whose two end frames are
  // included, the same call turns the attack off with 255 and 0.
  ladder->mHit.enableAttackNode(0, live, live ? 3 : 255, live ? 16 : 0);
  // The same bit plays sound 3 in moveObject, so effect and sound hang on one mark in the motion.
  if (ladder->mMotion[0].mSequence[0] & 0x2u)
    if (sNoxEffect* effects = sNoxEffect::get()) {
      sNoxEffect::EffectKey key;
      key.set(ladder, tableEntry(ladder->getVariant()) ? 43 : 42);
      effects->spawnByIdAtMatrix(key, ladder->mWorldMat, sNoxEffect::SpawnParam());
    }
  if (uOmSwitch::isMotionEnded(*ladder)) {
    // No later pass would do this: mSub becomes 2 and move then returns early, so an attack still
    // live when the motion ends has to be shut off here.
    ladder->mHit.enableAttackNode(0, false, 255, 0);
    ladder->backTo(kActWaitLying, kNetFlagLocal);
    mSub = 2;
  }
}
