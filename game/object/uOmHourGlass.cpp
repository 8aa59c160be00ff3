// The hourglass: its zone and prompt, the host's grant, the punch's delay,
// the time bonus and the vanishing.
#include "game/object/uOmHourGlass.h"

#include <cmath>
#include <iterator>

#include "game/flow/area/aGame.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "sound/rSoundRequest.h"

// Runs an object that a player punches to gain game time. The waiting action puts out a zone with
// a prompt; a press puts the player into a preparing action and asks for the break. The request is
// settled by reserving the object for one slot: the winner's grant starts the break action with
// that player as partner, and a refusal returns the player to action 0. The break action times the
// punch, pays the bonus, then squeezes the glass away and kills it.
ZE_DTI_DEFINE_NOINSTANCE(uOmHourGlass, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOmHourGlass::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOmHourGlass::cActWait, uOmHourGlass::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmHourGlass::cActBreak, uOmHourGlass::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm0100, uOmHourGlass, 0, uOm0100::kKindId)

namespace {

using Glass = uOmHourGlass;

const uPawn::ActionRow kHourGlassRows[2] = {{&Glass::cActWait::DTI, 0}, {&Glass::cActBreak::DTI, 0}};

constexpr uWork::ResourceRow kRows0100[] = {
    {"pawn\\om\\om0100\\model\\om0100", &rModel::DTI},
    {"pawn\\om\\om0100\\soft\\om0100", &rAreaHitShape::DTI},
    {"sound\\se\\om\\se_om0100", &rSoundRequest::DTI},
    {"effect\\cef\\om\\om0100", &rCommonEffect::DTI},
    {"", &cResource::DTI},
};

// The punch lands at a frame of each character's hook.
constexpr f32 kBreakDelay[4] = {0.6333333f, 0.6f, 0.5666667f, 0.7f};

}  // namespace

// An id outside 0-3 takes entry 1: id 7 waits 0.6 s, the same as id 1.
f32 uOmHourGlass::getBreakDelay(u32 charaId) { return kBreakDelay[charaId < 4 ? charaId : 1]; }

const uWork::ResourceRow* uOm0100::getResourceTable() { return kRows0100; }
u32 uOm0100::getResourceCount() { return u32(std::size(kRows0100)); }

uOmHourGlass::uOmHourGlass() {
  // The life is also the bonus: the break action passes what it holds at that moment to addTime,
  // so changing it changes the time gained.
  mLife = mLifeMax = kLife;
  setHitMasks(0, 16);
}

uOmHourGlass::~uOmHourGlass() { clearActions(); }

const uPawn::ActionRow* uOmHourGlass::getActionTable() { return kHourGlassRows; }

void uOmHourGlass::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  mObjAdj.enableAll();
  // Nothing is pushed out while the glass waits; the break action lifts this only for the length
  // of the punch.
  mObjAdj.setAllSkip(true);
}

void uOmHourGlass::preDelete() {
  uObjModel::preDelete();
  clearActions();
}

void uOmHourGlass::moveObject() {
  uObjModel::moveObject();
  updateViewFade();
}

ZeVector3 uOmHourGlass::getFocusPos() const {
  // Starts from the unit's own position, which stands should getWorldPos write nothing.
  ZeVector3 out = mPos;
  getWorldPos(&out, 0);
  out.y += kFocusHeight;
  return out;
}

void uOmHourGlass::spawnEffect(u32 number) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = 4;
  key.mWord[sNoxEffect::EffectKey::kIdHigh] = 1;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = 0;
  key.mWord[sNoxEffect::EffectKey::kNo] = number;
  const s32 handle = effects->spawnOnUnit(key, this);
  // Only the glow's handle is kept, because only the glow has to be ended by hand; the burst is
  // left to run out.
  if (number == kEffectGlow) mGlowEffect = handle;
}

void uOmHourGlass::endGlow() {
  if (sNoxEffect* effects = sNoxEffect::get(); effects && mGlowEffect >= 0) effects->endOwnerEffect(mGlowEffect);
  // Back to -1, the mark for no glow, so a second call ends nothing.
  mGlowEffect = -1;
}

// ---- The host's grant

void uOmHourGlass::onRequest(s32 n, s32 what, s32) {
  // A slot without a player reserves nothing.
  uPlayer* player = coopobject::playerOf(n);
  if (!player) return;
  // The reservation decides between players who press together: the slot that gets it goes on with
  // granted 1. A loser is answered with 0 through the net request in a session, or put back to
  // action 0 directly outside one.
  if (tryReserveShared(n)) {
    onNetEvent(n, what, 1);
    return;
  }
  const sNoxNetwork* network = sNoxNetwork::get();
  if (network && network->isSessionUp())
    sendNetRequest(n, what, 0);
  else
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
}

void uOmHourGlass::onNetEvent(s32 n, s32 what, s32 granted) {
  uPlayer* player = coopobject::playerOf(n);
  if (!player) return;
  if (!granted) {
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
    return;
  }
  // The player travels as the action's partner; cActBreak finds him through getPartner() and does
  // nothing without him.
  if (what == kWhatBreak) requestAction(kActBreak, 0, player, -1, 0);
}

void uOmHourGlass::onPromptPress(cUnit* owner, s32 slot, s32, s32, f32) {
  Glass* glass = owner ? owner->castTo<Glass>() : nullptr;
  uPlayer* player = coopobject::playerOf(slot);
  if (!glass || !player) return;
  // The preparing action has to start before the request. If the answer came within request(), the
  // reverse order would let this action replace the punch, or the return to action 0, that the
  // answer had just set.
  player->startEventAction(&cOmEventPL_ActPre::DTI, glass, 0);
  glass->request(slot, kWhatBreak, 0);
}

// ---- Actions

void uOmHourGlass::cActBase::refresh() {
  // mpGlass is null when there is no owner or it is of another class, so every action step tests
  // it before use.
  cUnit* owner = getOwner();
  mpGlass = owner ? owner->castTo<uOmHourGlass>() : nullptr;
}

void uOmHourGlass::cActBase::start() {
  refresh();
  mStepNo = 0;
}

void uOmHourGlass::cActWait::removePrompt() {
  // The prompt was entered with the zone, so it goes before the zone does. Both pointers are then
  // emptied, which lets start() put out a new pair.
  if (sActionButton* buttons = sActionButton::get(); buttons && mpPrompt) buttons->remove(mpPrompt);
  mpPrompt = nullptr;
  uObjModel::removeZone(mpZone);
  mpZone = nullptr;
}

void uOmHourGlass::cActWait::start() {
  cActBase::start();
  uOmHourGlass* glass = mpGlass;
  if (!glass) return;
  glass->returnSharedToHost();
  AreaHitShape* shape = glass->getAreaShape(0);
  // A glass without an area shape gets no zone and so no prompt, though it still glows. The test
  // on mpZone keeps a repeated start from adding a second zone.
  if (shape && !mpZone) {
    u32 flags = kZoneFlags;
    if (shape->AngleFlag) flags |= kZoneAngle;
    if (shape->TowardFlag) flags |= kZoneFacing;
    mpZone = glass->setZoneFromShape(nullptr, shape, flags, flags);
    if (sActionButton* buttons = sActionButton::get(); buttons && mpZone)
      mpPrompt = buttons->entry(glass, 1, 4, kPromptKind, kPromptMode, kPromptCheck, kPromptArt, 0.0f, mpZone, nullptr,
                                0, nullptr, -1, &onPromptPress, 0, 0, 0.0f, nullptr, 0);
  }
  glass->spawnEffect(kEffectGlow);
}

void uOmHourGlass::cActWait::end() {
  cActBase::end();
  removePrompt();
}

void uOmHourGlass::cActBreak::start() {
  cActBase::start();
  cUnit* partner = getPartner();
  uPlayer* player = partner ? partner->castTo<uPlayer>() : nullptr;
  if (!mpGlass || !player) return;
  player->mpObjLink = mpGlass;
  // The punch places and turns the player by his action target's point: the
  // glass's, not a point an earlier command left there (he would punch the
  // air behind him).
  mpGlass->getJointPos(&player->mActionTarget.mPos, 0, 0.0f);
  player->mActionTarget.mpUnit = mpGlass;
  player->mTargetPos = player->mActionTarget.mPos;
  player->requestAction(kPlayerPunchAction, kNetFlagLocal, nullptr, -1, 0);
  // The character id sits in bits 8-23 of the kind id: 0x200 gives 2, a delay of about 0.567 s.
  mTimer = getBreakDelay((player->getKindId() >> 8) & 0xFFFFu);
  mpGlass->mObjAdj.setAllSkip(false);
}

void uOmHourGlass::cActBreak::move() {
  refresh();
  cUnit* partner = getPartner();
  uPlayer* player = partner ? partner->castTo<uPlayer>() : nullptr;
  uOmHourGlass* glass = mpGlass;
  if (!glass || !player) return;
  const sFps* fps = sFps::get();
  // Without the frame clock dt is 0 and the timers stand still; otherwise the glass's own time
  // rate scales the frame.
  const f32 dt = (fps ? fps->mDeltaSec : 0.0f) * glass->mDeltaTime;
  switch (mStepNo) {
    case 0:
      // The timer is tested before it is reduced, so the step changes one frame after it runs out.
      // With 0.7 s and frames of 0.25 s, three frames bring it to -0.05, the fourth moves on to
      // step 1 and the fifth pays the bonus.
      if (mTimer <= 0.0f) {
        mStepNo = 1;
        glass->mObjAdj.setAllSkip(true);
      }
      mTimer -= dt;
      break;
    case 1: {
      // This step runs for a single frame, since it ends by setting step 2; that is what keeps the
      // bonus from being added twice.
      if (aGame* game = aGame::get()) game->addTime(glass->mLife);
      glass->mHit.mSleep = true;
      ZeVector3 at = glass->mPos;
      at.y += kBonusSeHeight;
      glass->playSeAt(kBonusSe, at);
      glass->spawnEffect(kEffectBurst);
      glass->endGlow();
      player->requestVibration(kVibration, 0);
      mTimer = kVanishSeconds;
      glass->mMotion[0].mAttr = u16(glass->mMotion[0].mAttr | 0x40);
      mStepNo = 2;
      break;
    }
    default: {
      if (mTimer <= 0.0f) {
        glass->kill();
        break;
      }
      mTimer -= dt;
      // The glass narrows as it stretches upward. A timer of 2 gives s = 1 and the plain scale (1,
      // 1, 1); at 1, s is about 0.71, so the width is 0.71 and the height 1.29; at 0 the width is
      // 0 and the height 2. The kill follows on the next frame.
      const f32 s = std::sin(mTimer * cSub::kPi / 4.0f);
      glass->mScale = ZeVector3(s, 2.0f - s, s);
      break;
    }
  }
}
