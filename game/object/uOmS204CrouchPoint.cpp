// The crouch points of the boat ride: rows, the beam's strike and its
// sparks, the prompt and its zone, the host's decision on a press and the
// player's duck.
#include "game/object/uOmS204CrouchPoint.h"

#include <algorithm>

#include "game/flow/manager/sAreaHit.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/stage/aStageScript.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/character/uCharacter.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/sound/sNoxSound.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"

using CrouchPt = uOmS204CrouchPoint;

// Runs a beam that strikes players and the prompt that lets one of them duck. The wait action puts
// up a zone and a prompt; a press puts the player into a preparatory action and sends a request to
// the point. onRequest tries to reserve the player and hands a success to onNetEvent, which starts
// the crouch action with him as partner, and that action starts the duck on the player himself. A
// refused press returns him to his normal action. moveObject keeps the beam's attack on
// throughout.
ZE_DTI_DEFINE_WITH(uOmS204CrouchPoint, &uObjModel::DTI, ZeDTI::kAbstract, 0, ZE_DTI_NONE)
ZE_DTI_DEFINE(uOmS204CrouchPoint::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOmS204CrouchPoint::cActWait, uOmS204CrouchPoint::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmS204CrouchPoint::cActCrouch, uOmS204CrouchPoint::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmS204CrouchPoint::cEventActBase, cEventAct, 0, 0)
ZE_DTI_DEFINE(uOmS204CrouchPoint::cEventActCrouch, uOmS204CrouchPoint::cEventActBase, 0, 0)
ZE_DTI_DEFINE(uOma011_CrouchPoint, uOmS204CrouchPoint, 0, uOma011_CrouchPoint::kKindId)
ZE_DTI_DEFINE(uOma012_CrouchPoint, uOmS204CrouchPoint, 0, uOma012_CrouchPoint::kKindId)

namespace omcrouch {

// No model and no motions: only the beam's hit file.
constexpr uWork::ResourceRow kRows[5] = {
    {nullptr, &rModel::DTI},      {nullptr, &rMotionList::DTI},
    {nullptr, &rMotionList::DTI}, {nullptr, &rMotionList::DTI},
    {"pawn\\om\\oma011\\soft\\oma011", &rHit::DTI},
};

// Indexed by Act, so the order of the rows must match the enum.
const uPawn::ActionRow kActions[2] = {{&CrouchPt::cActWait::DTI, 0}, {&CrouchPt::cActCrouch::DTI, 0}};

bool sessionUp() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return network && network->isSessionUp();
}

// Ends the preparatory action that onPress started; without it a refused player would stay in that
// action.
void backToNormal(uPlayer& player) { player.requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0); }

}  // namespace omcrouch

const uWork::ResourceRow* uOma011_CrouchPoint::getResourceTable() { return omcrouch::kRows; }
const uWork::ResourceRow* uOma012_CrouchPoint::getResourceTable() { return omcrouch::kRows; }
const uPawn::ActionRow* CrouchPt::getActionTable() { return omcrouch::kActions; }

// Inside a destructor the call resolves to this class's own preDelete, so the actions are cleared
// while the point's members still exist.
CrouchPt::~uOmS204CrouchPoint() { preDelete(); }

void CrouchPt::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
}

void CrouchPt::preDelete() { clearActions(); }

s32 CrouchPt::hitSoundOf(const uPlayer& player) {
  // Tested before the slot, so a computer partner in slot 0 gets 507 and not 107. A slot past the
  // table falls back to 107.
  if (player.isComputerControlled()) return 507;
  static constexpr s32 kBySlot[3] = {107, 307, 507};
  return player.mPlayerNo < 3 ? kBySlot[player.mPlayerNo] : 107;
}

void CrouchPt::moveObject() {
  uObjModel::moveObject();
  // Enabled on every run whatever the current action is, so the beam can strike during the wait
  // and the crouch alike.
  mHit.enableAttackNode(0, true, kAttackMask, kAttackHitParam);
  reactToHits();
}

void CrouchPt::reactToHits() {
  cUnit* victim = mHit.getVictim();
  // A missing victim counts as state 0. That value must differ from both accepted states, since
  // victim is used below without another test.
  const u32 state = victim ? victim->getState() : 0;
  if (state != cUnit::kStateInit && state != cUnit::kStateActive) return;
  const cHit::Node* node = mHit.getHittingNode();
  if (!node || !(node->isAttack() || node->isSensor())) return;
  cAtkParam* param = node->getAtkParam();
  if (!param) return;
  const uPlayer* player = victim->castTo<uPlayer>();
  sNoxEffect::EffectKey spark;
  spark.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
  spark.mWord[sNoxEffect::EffectKey::kIdLow] = kSparkStage;
  spark.mWord[sNoxEffect::EffectKey::kNo] = kSparkNo;
  // Capped so that the loop asks for no more hit units than the parameter can hold.
  const u32 num = std::min(param->mHitNum, cAtkParam::kHitUnitNum);
  for (u32 n = 0; n < num; ++n) {
    const cAtkParam::HitUnit* target = param->getHitUnit(n);
    if (!target) continue;
    if (sNoxEffect* effects = sNoxEffect::get()) effects->spawnById(spark, target->mPos);
    // Sparks mark each struck target, but the cry is added only when the victim is a player.
    if (player)
      if (sNoxSound* sound = sNoxSound::get()) {
        const f32 at[3] = {target->mPos.x, target->mPos.y, target->mPos.z};
        sound->playSystemSeAt(hitSoundOf(*player), this, at);
      }
  }
}

// ---- The host's decision on a press, and every machine's side of it

void CrouchPt::onRequest(s32 n, s32 kind, s32) {
  // Only the point's own press (kind 0) of a player who is there counts.
  if (kind != 0 || !uOmSwitch::playerOf(n)) {
    ++mDroppedRequests;
    return;
  }
  // A reservation that succeeds is applied at once through onNetEvent. If it fails while a session
  // is up, the matter goes out over the network instead of being settled here; without a session
  // the player is released immediately.
  if (tryReserveShared(n)) {
    onNetEvent(n, kind, 1);
  } else if (omcrouch::sessionUp()) {
    sendNetRequest(n, kind, 0);
  } else {
    omcrouch::backToNormal(*uOmSwitch::playerOf(n));
  }
}

void CrouchPt::onNetEvent(s32 n, s32 kind, s32 accept) {
  uPlayer* player = uOmSwitch::playerOf(n);
  if (!player || kind != 0) {
    ++mDroppedRequests;
    return;
  }
  // The player is passed as the action's partner, which is how cActCrouch::start finds whom to
  // duck. Any answer other than 1 releases him.
  if (accept == 1)
    requestAction(kActCrouch, 0, player, -1, 0);
  else
    omcrouch::backToNormal(*player);
}

void CrouchPt::onPress(cUnit* owner, s32 slot, s32, s32, f32) {
  CrouchPt* point = owner ? owner->castTo<CrouchPt>() : nullptr;
  uPlayer* player = uOmSwitch::playerOf(slot);
  if (!point || !player) return;
  // Started before the request, so that an answer given inside request replaces this action and is
  // not overwritten by it.
  player->startEventAction(&cOmEventPL_ActPre::DTI, point, 0, 0);
  point->request(slot, 0, 0);
}

s32 CrouchPt::onPromptTest(cUnit*, s32, s32) {
  // The test always passes; its real work is the side effect of raising the game flag whenever the
  // prompt is tested.
  aStageScript::setGameFlag(kPromptFlag, true);
  return 1;
}

// ---- Actions

CrouchPt* CrouchPt::cActBase::getPoint() const {
  cUnit* owner = mpOwner.get();
  return owner ? owner->castTo<CrouchPt>() : nullptr;
}

void CrouchPt::cActBase::start() { std::fill(std::begin(mStep), std::end(mStep), u8(0)); }

void CrouchPt::cActWait::start() {
  cActBase::start();
  CrouchPt* point = getPoint();
  if (!point) return;
  // The zone must be created before the prompt, because the prompt entry takes it as an argument.
  if (sAreaHit* zones = sAreaHit::get()) {
    sAreaHit::Desc desc;
    desc.mType = 5;
    desc.mFlags = kZoneFlags;
    desc.mPos = ZeVector3(0.0f, -400.0f, 500.0f);
    desc.mBoxSize = ZeVector3(800.0f, 600.0f, 800.0f);
    desc.mParam1 = 3.1415927f;
    desc.mParam2 = 6.2831855f;
    mZone.set(zones->createFromDesc(desc, point));
  }
  if (sActionButton* buttons = sActionButton::get())
    mPrompt.set(buttons->entry(point, 1, point->mPlayerNo, kPromptKind, kPromptMode, kPromptCheck, kPromptButton, 0.0f,
                               mZone.get(), nullptr, 0, nullptr, -1, &onPress, 0, 0, 0.0f, &onPromptTest, 0));
}

void CrouchPt::cActWait::end() {
  // Removed in the reverse order of creation, so the prompt never outlives the zone it was given.
  mPrompt.remove();
  mZone.remove();
}

void CrouchPt::cActCrouch::start() {
  cActBase::start();
  // Without a partner player nothing is started, and the point simply stays in this action.
  if (uPlayer* player = getPartnerPlayer()) player->startEventAction(&cEventActCrouch::DTI, getPoint(), 0, 0);
}

void CrouchPt::cEventActCrouch::start() {
  // This class descends from cEventAct and not from cActBase, so it clears its own steps;
  // eventMove relies on beginning at step 0.
  std::fill(std::begin(mStep), std::end(mStep), u8(0));
  cUnit* owner = mpOwner.get();
  if (uCharacter* body = owner ? owner->castTo<uCharacter>() : nullptr) body->resetLayerWeights();
}

s32 CrouchPt::cEventActCrouch::eventMove() {
  cUnit* owner = mpOwner.get();
  uPlayer* player = owner ? owner->castTo<uPlayer>() : nullptr;
  if (!player) return kStateFinished;
  // Each step starts a motion and the next one waits for it: down, low, up. The low hold goes by
  // the timer and not by its motion; with a frame time of 0.1 s, the 0.5 s run out over about five
  // calls, and a later call starts the rise.
  switch (mStep[0]) {
    case 0:
      player->playMotion(kMotionDown, 10.0f, 0.0f, 1.0f, 4);
      mStep[0] = 1;
      break;
    case 1:
      if (uOmSwitch::isMotionEnded(*player)) {
        player->playMotion(kMotionLow, 0.0f, 0.0f, 1.0f, 4);
        mStep[0] = 2;
        mTimer = kLowTime;
      }
      break;
    case 2: {
      if (mTimer <= 0.0f) {
        player->playMotion(kMotionUp, 0.0f, 0.0f, 1.0f, 4);
        mStep[0] = 3;
        break;
      }
      const sFps* fps = sFps::get();
      mTimer -= fps ? fps->mDeltaSec : 0.0f;
      break;
    }
    case 3:
      // The duck ends by requesting the player's action 0, not by returning kStateFinished. The
      // step stays at 3, so the request is repeated if this runs again.
      if (uOmSwitch::isMotionEnded(*player)) player->requestAction(0, 0, nullptr, -1, 0);
      break;
    default: return kStateFinished;
  }
  return kStateRunning;
}
