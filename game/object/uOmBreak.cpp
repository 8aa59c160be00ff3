// Breakable objects and buildings: the first impulse or the last hit point
// breaks them into their pieces, which fly apart, settle and go once no view
// sees them.
#include "game/object/uOmBreak.h"

#include "core/math/ZeRandom.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/sAI.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sEnemyShared.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/rHkRBInfoList.h"
#include "game/flow/physics/sHavok.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/cOmPieceBuild.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWeapon.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Runs each object as a small state machine whose action rows are picked by the act number given
// to requestAction. Impulses (breakables) or damage records (buildings) lower mLife and request
// the break act; that act's start does the one-time break and its move winds the object down until
// kill. While waiting and while breaking, the physics bodies drive the model, so each move copies
// them over. The objects hold the state that the actions share, such as mLife, mbBroken and
// mBreakerClassId, while an action keeps only its own timers, prompt and zone. Resource tables at
// the end bind each placed class to its files.
ZE_DTI_DEFINE_NOINSTANCE(uOmBreak, uOmHavok, 0, 0)
ZE_DTI_DEFINE_NOINSTANCE(uOmBldg, uOmBreak, 0, 0)
ZE_DTI_DEFINE(cOmBreakAction_base, cAction, 0, 0)
ZE_DTI_DEFINE(cOmBreakAction_wait, cOmBreakAction_base, 0, 0)
ZE_DTI_DEFINE(cOmBreakAction_break, cOmBreakAction_base, 0, 0)
ZE_DTI_DEFINE(cOmBreakAction_message, cOmBreakAction_base, 0, 0)
ZE_DTI_DEFINE(cOmBldgAction_wait, cOmBreakAction_base, 0, 0)
ZE_DTI_DEFINE(cOmBldgAction_break, cOmBreakAction_base, 0, 0)
ZE_DTI_DEFINE(cOmBldgAction_dummy, cOmBreakAction_base, 0, 0)

namespace {

// Indexed by uOmBreak::Act, so the rows must keep the order wait, break, message, and their number
// must match getActionCount.
const uPawn::ActionRow kBreakRows[3] = {
    {&cOmBreakAction_wait::DTI, 0}, {&cOmBreakAction_break::DTI, 0}, {&cOmBreakAction_message::DTI, 0}};
// Buildings share the act numbers 0 and 1 with breakables. Rows 2 to 5 are dummies, so kActMessage
// on a building lands in an action that does nothing of its own.
const uPawn::ActionRow kBldgRows[6] = {
    {&cOmBldgAction_wait::DTI, 0},  {&cOmBldgAction_break::DTI, 0}, {&cOmBldgAction_dummy::DTI, 0},
    {&cOmBldgAction_dummy::DTI, 0}, {&cOmBldgAction_dummy::DTI, 0}, {&cOmBldgAction_dummy::DTI, 0}};

// Indexed by variant, 0 to 11. An entry of 0, as at 1 and 6, starts the building with mLife 0.
constexpr s32 kBldgHitPoints[12] = {300, 0, 300, 300, 300, 450, 0, 100, 200, 100, 100, 1};
constexpr u32 kNavStandBit = 0x80000;
constexpr u32 kPlayerBreakAttr1 = 0x400, kPlayerBreakAttr2 = 0x80000;

// With no network or no session up the local machine counts as host, so items also drop in offline
// play. In a session only the host passes, which keeps a drop from being made once per machine.
bool breakIsHost() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return !network || !network->isSessionUp() || network->isHost();
}

// Gives a finder only once it has a navigation mesh; null means "not yet" and lets callers try
// again later.
cAIPathFinding* breakNavFinder() {
  sAI* ai = sAI::get();
  cAIPathFinding* finder = ai ? ai->findPathFinding(nullptr) : nullptr;
  return finder && finder->getNavigationMesh() ? finder : nullptr;
}

// The object's footprint on the navigation mesh: its bounds, 50 lower.
bool markBreakNav(uOmBreak& unit, bool set) {
  // False means that nothing was written. The wait actions rely on this: they stay in step 0 and
  // repeat the call on each move until a mesh is there.
  cAIPathFinding* finder = breakNavFinder();
  if (!finder) return false;
  ZeMatrix m;
  cSub::matrixFromPosAngles(m, unit.mPos + ZeVector3(0, -50.0f, 0), unit.getAngle());
  // The box is a fixed 100 per axis turned by the object's angle, whatever the size of the model.
  // Only kNavStandBit is touched, set or cleared by the flag.
  finder->setAttrInObb(ZeOBB(ZeVector3(100, 100, 100), m), 0, kNavStandBit, set, nullptr);
  return true;
}

// Climbs the parent chain to its root and tests only that root: a weapon parented to a player
// yields the player, one parented to anything else yields null.
uPlayer* topPlayerOf(cUnit* unit) {
  uCoord* coord = unit ? unit->castTo<uCoord>() : nullptr;
  while (coord && coord->getParent()) coord = coord->getParent();
  return coord ? coord->castTo<uPlayer>() : nullptr;
}

f32 breakStep(const uOmBreak& unit) { return unit.getObjectStep(); }

}  // namespace

// ---- The breakable

uOmBreak::~uOmBreak() { clearActions(); }

// Matches whole values, not single bits: 16 gives 3.0 and 8 gives 5.0, but a combined 24 matches
// no case and gets 2.0, as does 0 for an unknown breaker.
f32 uOmBreak::pieceStrengthOf(u32 kind) {
  switch (kind) {
    case 8: case 128: case 256: case 512: case 1024: return 5.0f;
    case 16: case 32: return 3.0f;
    default: return 2.0f;
  }
}

bool uOmBreak::isPieceVanishVariant(u32 v) { return v == 0 || v == 2 || v == 3 || v == 5 || v == 6 || v == 9; }

// Gates both the item drop in the break action and the examine prompt in the wait action, so a
// change here affects both.
bool uOmBreak::canDropItem() const {
  return mbDropItem && mSetArg == 1 && isPieceVanishVariant(getVariant());
}

// Compares the handle with the bodies still in the set, so a handle whose body was removed is
// found out before anything uses it.
bool uOmBreak::hasBody(phys::Handle body) const {
  for (u32 i = 0; i < mHavok.getRigidBodyNum(); ++i)
    if (mHavok.getRigidBody(i) == body) return true;
  return false;
}

void uOmBreak::init() {
  startObject();
  requestAction(kActWait, kNetFlagLocal);
  updateLocalMatrix();
  updateWorldMatrix();
  // It stands as fixed bodies until the first impulse breaks it: built
  // dynamic, a body on a floor the physics world has no ground for fell
  // away, and the standing body drives the model.
  mHavok.setMotionType(cHavok::kMotionFixed);
  // Needs the two matrix updates above, since the bodies are placed from the model's transform.
  mHavok.placeBodiesAtModel(this, 0);
  mHavok.setCollisionFilterInfo(1);
  // With mSetArg 1 the adjustment starts switched off, and breakApart raises mbObjAdjSwitch at the
  // break; otherwise it is on from the start.
  if (mSetArg == 1) {
    mObjAdj.setAllSkip(true);
    mbObjAdjSwitch = 0;
  } else {
    mbObjAdjSwitch = 1;
  }
}

// Chooses by the type of the resource, not by index, so the rows of a resource table may move
// without a change here. A null or unknown resource goes on to uOmHavok.
bool uOmBreak::setResource(cResource* resource, s32 index) {
  if (rHkCollision* collision = resource ? resource->castTo<rHkCollision>() : nullptr)
    return mHavok.createFromResource(collision, this, true, true, false);
  if (rHkRBInfoList* info = resource ? resource->castTo<rHkRBInfoList>() : nullptr) {
    mHavok.applyRigidBodyInfo(info);
    return true;
  }
  if (rModel* model = resource ? resource->castTo<rModel>() : nullptr) {
    // The count and the reference are handed over by address so that both models of a table can
    // arrive through this one branch; breakApart later swaps in what mBrokenModel holds.
    ompieces::takeModel(*this, model, &mModelCount, &mBrokenModel);
    return true;
  }
  return uOmHavok::setResource(resource, index);
}

const uPawn::ActionRow* uOmBreak::getActionTable() { return kBreakRows; }

void uOmBreak::onHavokImpulse(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, cUnit* source,
                              bool atPoint) {
  // A piece removed earlier in this pass: its handle is stale.
  if (!hasBody(body)) return;
  if (!mbBroken) {
    // The shot's own push counts too: the body is dynamic before it.
    uOmHavok::onHavokImpulse(body, impulse, point, source, atPoint);
    // mLife drops to 0 with the request below, while mbBroken rises only in breakApart. This test
    // covers the time between: further impulses still push the body but do not request the break
    // or send the message again.
    if (mLife <= 0) return;
    // Without a weapon as source the object still breaks, but mBreakerClassId and mKillerSlot keep
    // their former values.
    if (uWeapon* weapon = source ? source->castTo<uWeapon>() : nullptr) {
      mBreakerClassId = s32(weapon->getKindId());
      if (uPlayer* player = topPlayerOf(weapon)) {
        // The other member's weapons only push: its machine breaks the object.
        if (player->isNetworkControlled()) return;
        mKillerSlot = s32(player->mPlayerNo);
      }
    }
    // The zero life also speaks to the message action: its move turns to the break, and
    // onMessagePrompt no longer asks for the wait act.
    requestAction(kActBreak, kNetFlagLocal);
    setLife(0);
    sendBreakMessage();
    return;
  }
  // From here on the object is already in pieces. Variants that do not vanish just take the push
  // and keep the body.
  pushBody(body, impulse, point, atPoint);
  if (!isPieceVanishVariant(getVariant())) return;
  // The joint number has to be read before the removal, because afterwards the body is no longer
  // in the set to be looked up.
  const s32 joint = mHavok.getJointNoOf(body);
  mHavok.removeRigidBody(body);
  // A zero scale hides the part of the model that belonged to the removed body; a negative number
  // means that no joint goes with it.
  if (joint >= 0)
    if (uModel::Joint* j = getJoint(joint)) j->mScale = ZeVector3(0, 0, 0);
  mModelFlag |= 0x40;
  ++mPieceGoneCount;
}

// Runs once, from the start of the break action. The model is swapped before the bodies are
// rebuilt, so that the rebuild works on the model that will be shown.
void uOmBreak::breakApart() {
  mbBroken = 1;
  mbBrokenByte = 1;
  setLife(0);
  // Variant 8 had this bit cleared under it while standing, by the wait action; the break sets it
  // again. Buildings do the reverse.
  if (getVariant() == 8) markBreakNav(*this, true);
  mbObjAdjSwitch = 1;
  if (rModel* broken = mBrokenModel.get() ? mBrokenModel.get()->castTo<rModel>() : nullptr)
    ompieces::swapModel(*this, broken, false);
  // Taken from the standing bodies, before the rebuild replaces them; pushApart uses it as the
  // point the pieces fly away from.
  const ZeVector3 centre = ompieces::centreOf(mHavok);
  // The pieces fly: whatever motion the file gives them, they are dynamic now.
  ompieces::rebuild(mHavok, this, true);
  playSeAt(kSeBreak, mPos);
  // A negative mBreakerClassId means that no weapon is known; the kind is then 0 and the pieces
  // get the default strength 2.0.
  const u32 kind = mBreakerClassId >= 0 ? sParameter::getDropItemOf(u32(mBreakerClassId)) : 0;
  if (getVariant() == 5 && (ZeRandom::next() & 1)) playSeAt(kSeBreakAlt, mPos);
  ZeVector3 up;
  // The world's up direction turned by the object's angle, so a tilted object throws its pieces
  // along its own up axis.
  cSub::transformPoint(up, ZeVector3(0, 1, 0), ZeVector3(0, 0, 0), getAngle());
  ompieces::pushApart(mHavok, centre, pieceStrengthOf(mBreakerClassId >= 0 ? kind : 0), up);
  if (sHavok* havok = sHavok::get())
    for (u32 i = 0; i < mHavok.getRigidBodyNum(); ++i) {
      // Maps a random 0 to 1 onto -kSpin to kSpin: 0.75 becomes 0.5 and then 0.005. Each axis
      // draws its own number, so the pieces tumble differently.
      const f32 x = (ZeRandom::nextFloat() * 2.0f - 1.0f) * kSpin;
      const f32 y = (ZeRandom::nextFloat() * 2.0f - 1.0f) * kSpin;
      const f32 z = (ZeRandom::nextFloat() * 2.0f - 1.0f) * kSpin;
      havok->applyBodyAngularImpulse(ZeVector3(x, y, z), mHavok.getRigidBody(i));
    }
}

// Called through the prompt that the wait action entered. Clearing mbExamine keeps later wait
// starts from offering the prompt again, so the object is examined once.
void uOmBreak::onExaminePrompt(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmBreak* object = owner ? owner->castTo<uOmBreak>() : nullptr;
  sPlayer* players = sPlayer::get();
  uPlayer* player = players ? players->getPlayer(slot) : nullptr;
  if (!object || !player) return;
  object->requestAction(kActMessage, kNetFlagLocal, player);
  object->mbExamine = 0;
  // One flag per player slot: slot 2 uses flag 82.
  if (cNoxMainState* state = cNoxMainState::get(); state && !state->checkGameFlag(kExamineFlagBase + u32(slot)))
    state->setGameFlag(kExamineFlagBase + u32(slot));
}

// Dismisses the message early. The life test keeps a late press from replacing a requested break
// with the wait act.
void uOmBreak::onMessagePrompt(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmBreak* object = owner ? owner->castTo<uOmBreak>() : nullptr;
  sPlayer* players = sPlayer::get();
  uPlayer* player = players ? players->getPlayer(slot) : nullptr;
  if (object && player && object->mLife > 0) object->requestAction(kActWait, 0, player);
}

uOmBreak* cOmBreakAction_base::getBreak() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmBreak>() : nullptr;
}

// The steps are cleared before the early returns, because move uses them even when no prompt is
// wanted.
void cOmBreakAction_wait::start() {
  for (u8& b : mStep) b = 0;
  uOmBreak* object = getBreak();
  if (!object || !object->canDropItem() || enemyshared::stageNo() != uOmBreak::kExamineStage || !object->mbExamine) return;
  sAreaHit* zones = sAreaHit::get();
  sActionButton* buttons = sActionButton::get();
  if (!zones || !buttons) return;
  sAreaHit::Desc desc;
  desc.mType = 3;
  desc.mFlags = 0xb101810;
  desc.mPos = ZeVector3(0, -100, 0);
  desc.mShapeSize = 100.0f;
  desc.mHeight = 200.0f;
  // The zone comes first because the prompt entry takes it as an argument; end takes them down in
  // the opposite order.
  mpZone = zones->createFromDesc(desc, object);
  mpPrompt = buttons->entry(object, 1, 4, 64, 1, 257, 0, 0.0f, mpZone, nullptr, 0, nullptr, -1,
                            &uOmBreak::onExaminePrompt, 0, 0, 0.0f, nullptr, 0);
}

void cOmBreakAction_wait::move() {
  uOmBreak* object = getBreak();
  if (!object) return;
  // Only variant 8 has navigation work to do, and it repeats each move until a mesh takes the
  // change. The others go straight to step 1.
  if (mStep[0] == 0 && (object->getVariant() != 8 || markBreakNav(*object, false))) mStep[0] = 1;
  object->mHavok.applyBodiesToModel(object, 2);
}

// Start may have returned before making either, so both pointers can be null here. They are reset
// so that a restarted action does not hold on to removed entries.
void cOmBreakAction_wait::end() {
  if (sActionButton* buttons = sActionButton::get(); buttons && mpPrompt) buttons->remove(mpPrompt);
  mpPrompt = nullptr;
  uObjModel::removeZone(mpZone);
  mpZone = nullptr;
}

void cOmBreakAction_break::start() {
  for (u8& b : mStep) b = 0;
  mTimer = 0.0f;
  if (uOmBreak* object = getBreak()) object->breakApart();
}

void cOmBreakAction_break::move() {
  uOmBreak* object = getBreak();
  if (!object) return;
  // Counts down before the switch, so the value set in step 0 loses nothing in the same move.
  mTimer -= breakStep(*object);
  object->mHavok.applyBodiesToModel(object, 2);
  switch (mStep[0]) {
    case 0:
      // Step 0 runs for one move only, which limits the drop to once.
      if (object->canDropItem() && breakIsHost())
        if (sItem* items = sItem::get()) items->dropItem(object, true, false, false);
      mTimer = uOmBreak::kDropSeconds;
      object->mHavok.setCollisionFilterInfo(4);
      object->mFlags |= ompieces::kBreakFlag;
      mStep[0] = 1;
      break;
    default:
      // stepBreakEnd gets the step and the timer by address and advances both; the object is
      // killed only when it returns true.
      if (ompieces::stepBreakEnd(*object, &mStep[0], &mTimer, uOmBreak::kCullSeconds, true)) object->kill();
      break;
  }
}

// The partner is the player passed to requestAction. Without one nothing is opened, and move sends
// the object back to waiting.
void cOmBreakAction_message::start() {
  for (u8& b : mStep) b = 0;
  mTimer = 0.0f;
  uOmBreak* object = getBreak();
  uPlayer* player = getPartner() ? getPartner()->castTo<uPlayer>() : nullptr;
  if (!object || !player) return;
  const u32 text = player->mCharacterByte == 1 ? 267 : 269;
  if (sMessage* messages = sMessage::get()) mMessage = messages->openMessage(0, 0, text, 3.0f, player->mPlayerNo, 1);
  // Holds the player still while the text is up. Every stop made here has to be released by end,
  // or the player would stay held.
  if (aGame* game = aGame::get()) game->setPlayerStop(player->mPlayerNo, true, false);
  if (sActionButton* buttons = sActionButton::get())
    mpPrompt = buttons->entry(object, 0, player->mPlayerNo, 2, 0, 257, 256, 0.0f, nullptr, nullptr, 0, nullptr, -1,
                              &uOmBreak::onMessagePrompt, 0, 0, 0.0f, nullptr, 0);
}

void cOmBreakAction_message::move() {
  uOmBreak* object = getBreak();
  if (!object) return;
  uPlayer* player = getPartner() ? getPartner()->castTo<uPlayer>() : nullptr;
  // Tested first, so that an object shot while being examined breaks instead of returning to the
  // wait act.
  if (object->mLife <= 0) {
    object->requestAction(uOmBreak::kActBreak, uPawn::kNetFlagLocal);
    return;
  }
  if (!player) {
    object->requestAction(uOmBreak::kActWait);
    return;
  }
  if (player->mStatus & 1) object->requestAction(uOmBreak::kActWait, 0, player);
  mTimer += breakStep(*object);
  // The prompt is enabled late so that the press that opened the message does not close it at
  // once. With a step of 0.25 it is enabled on the 2nd move, mStep[0] becomes 1 on the 12th, and
  // the 13th asks for the wait act.
  if (mStep[0] == 0) {
    if (mTimer >= 0.5f && mpPrompt) mpPrompt->mEnable = 1;
    if (mTimer >= 3.0f) mStep[0] = 1;
    return;
  }
  object->requestAction(uOmBreak::kActWait, uPawn::kNetFlagLocal, player);
}

// Undoes start piece by piece, with a test for each, since start may have made only some of them.
// It serves each way out: timeout, dismissal or break.
void cOmBreakAction_message::end() {
  uPlayer* player = getPartner() ? getPartner()->castTo<uPlayer>() : nullptr;
  if (sMessage* messages = sMessage::get(); messages && mMessage >= 0) messages->closeMessage(mMessage);
  mMessage = -1;
  if (aGame* game = aGame::get(); game && player) game->setPlayerStop(player->mPlayerNo, false, false);
  if (sActionButton* buttons = sActionButton::get(); buttons && mpPrompt) buttons->remove(mpPrompt);
  mpPrompt = nullptr;
}

// ---- The building

s32 uOmBldg::hitPointsOf(u32 variant) {
  if (variant >= 12) return 0;
  const s32 v = kBldgHitPoints[variant];
  // Init stores the result as s16, where a value with bit 0x8000 would turn negative; it counts as
  // 0 instead. The largest entry now is 450.
  return (v & 0x8000) ? 0 : v;
}

bool uOmBldg::isNavVariant(u32 v) { return (v >= 2 && v <= 5) || v == 7 || v == 8 || v == 11; }

// Either pointer may be null. Variant 11 gives 9 and 84 and returns true; variant 2 writes -1 to
// both and returns false.
bool uOmBldg::dustOf(u32 variant, s32* list, s32* number) {
  s32 l = -1, n = -1;
  switch (variant) {
    case 0: l = 8; n = 157; break;
    case 9: l = 8; n = 5; break;
    case 10: l = 8; n = 103; break;
    case 11: l = 9; n = 84; break;
    default: break;
  }
  if (list) *list = l;
  if (number) *number = n;
  return l >= 0;
}

void uOmBldg::init() {
  const u32 variant = getVariant();
  // Set ahead of the base init because setResource reads it when it creates the bodies, and
  // breakBuilding will not swap the model without it.
  if (variant == 5 || variant == 8) mbHasBrokenModel = 1;
  uOmBreak::init();
  // Overrides what the base init chose from mSetArg: a building's adjustment stays off until
  // breakBuilding, whatever the argument.
  mbObjAdjSwitch = 0;
  mObjAdj.setAllSkip(true);
  requestAction(kActWait, kNetFlagLocal);
  // Replaces the single hit point that the uOmBreak constructor gives.
  mLife = mLifeMax = s16(hitPointsOf(variant));
  mHavok.setMotionType(cHavok::kMotionFixed);
  updateLocalMatrix();
  updateWorldMatrix();
  mHavok.placeBodiesAtModel(this, 2);
  if (variant == 7) mHavok.setQualityType(6);
  mbScrAdjOn = 1;
}

bool uOmBldg::setResource(cResource* resource, s32 index) {
  if (rHkCollision* collision = resource ? resource->castTo<rHkCollision>() : nullptr)
    return mHavok.createFromResource(collision, this, mbHasBrokenModel != 0, true, false);
  if (rModel* model = resource ? resource->castTo<rModel>() : nullptr) {
    // Buildings keep their models in their own members, so the base class's mBrokenModel stays
    // empty for them. Types not handled here, such as the body info list, go to the base.
    ompieces::takeModel(*this, model, &mBldgModelCount, &mBldgBrokenModel);
    return true;
  }
  return uOmBreak::setResource(resource, index);
}

const uPawn::ActionRow* uOmBldg::getActionTable() { return kBldgRows; }

void uOmBldg::preAction() { updateDamage(); }

// Unlike the base version this never breaks anything. The source is ignored, so the breaker of a
// building comes from onDamage alone.
void uOmBldg::onHavokImpulse(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, cUnit*,
                             bool atPoint) {
  if (hasBody(body)) pushBody(body, impulse, point, atPoint);
}

bool uOmBldg::onDamage() {
  DmgInfo* record = mHit.getDmgInfo();
  if (!record || !record->Flag) return false;
  // Comes before the filters below, so even a hit that costs no life starts the timer.
  if (!mbBroken && mTimer <= 0.0f) mTimer = 0.5f;
  uCoord* attacker = cHit::getAttackerRoot(record);
  if (attacker && attacker->castTo<uPlayer>()) {
    // A player's own hit needs both attribute bits, a weapon as root attacker only the first, and
    // other attackers neither. A player hit with Attribute1 0x400 but Attribute2 0 is refused
    // here.
    if (!(record->Attribute1 & kPlayerBreakAttr1) || !(record->Attribute2 & kPlayerBreakAttr2)) return false;
  } else if (attacker && attacker->castTo<uWeapon>()) {
    if (!(record->Attribute1 & kPlayerBreakAttr1)) return false;
  }
  if (getVariant() == 5 && attacker && attacker->castTo<uEm10>()) return false;
  // Once the break act runs, more hits must not request it or send the message again.
  if (mActionNo == kActBreak) return false;
  damage(record->DmgPoint, record->MutekiTimer);
  if (mLife < 1) {
    // This holds the attacker's class id, or -1 for none, whereas a breakable stores the weapon's
    // kind id in the same member.
    mBreakerClassId = attacker ? s32(attacker->getDTI()->getId()) : -1;
    requestAction(kActBreak, kNetFlagLocal);
    sendBreakMessage();
  }
  return true;
}

void uOmBldg::breakBuilding() {
  const u32 variant = getVariant();
  // Turned off first, so the falling building takes no more damage.
  mHit.enableAllDamageNodes(false, 0, 0);
  if (mbHasBrokenModel)
    if (rModel* broken = mBldgBrokenModel.get() ? mBldgBrokenModel.get()->castTo<rModel>() : nullptr)
      ompieces::swapModel(*this, broken, false);
  if (aStageBase* stage = aStageBase::getCurrent()) {
    // Swaps the stage collision: the part for the standing building goes off and the one for the
    // broken state comes on. A slot of -1 has no part and is skipped.
    if (mCollisionSlot[0] >= 0) stage->setCollisionPartEnable(mCollisionSlot[0], 0, false);
    if (mCollisionSlot[1] >= 0) stage->setCollisionPartEnable(mCollisionSlot[1], 0, true);
  }
  mbObjAdjSwitch = 1;
  mbBroken = 1;
  mbBrokenByte = 1;
  ompieces::rebuild(mHavok, this, true);
  mHavok.setCollisionFilterInfo(4);
  sHavok* havok = sHavok::get();
  for (u32 i = 0; havok && i < mHavok.getRigidBodyNum(); ++i) {
    const phys::Handle body = mHavok.getRigidBody(i);
    // Starts at the building's own position as a fallback, then takes that of the body.
    ZeVector3 p = mPos;
    havok->getBodyPosition(&p, body);
    f32 strength = variant == 5 ? 30.0f : 3.0f;
    // These variants shift each piece's start by up to 30 in x and z before the direction is
    // worked out, so that pieces close to the centre line scatter. A random 0.75 shifts by +15.
    if (variant == 9 || variant == 10) {
      p.x += (ZeRandom::nextFloat() * 2.0f - 1.0f) * 30.0f;
      p.z += (ZeRandom::nextFloat() * 2.0f - 1.0f) * 30.0f;
      havok->applyBodyAngularImpulse(ZeVector3(0, 0, 0.2618f), body);
      strength = 30.0f;
    }
    havok->applyBodyImpulse(ompieces::apartDirection(p, mPos, ZeVector3(0, 1, 0)) * strength, body);
  }
  playSeAt(kSeBreak, mPos);
  // Undoes the mark made by the wait action. mbNavMarked drops only if a mesh was there to take
  // the change.
  if (isNavVariant(variant) && markBreakNav(*this, false)) mbNavMarked = 0;
  dustOf(variant, &mDust[0], &mDust[1]);
}

void cOmBldgAction_wait::move() {
  uOmBldg* building = getOwner() ? getOwner()->castTo<uOmBldg>() : nullptr;
  if (!building) return;
  const u32 variant = building->getVariant();
  // Step 0 repeats until the mesh takes the mark. Step 1 follows a move later and, for variants 2
  // to 5 and 8, records whether adjustment node 0 exists; the other variants rest in step 1.
  if (mStep[0] == 0) {
    if (!uOmBldg::isNavVariant(variant)) mStep[0] = 1;
    else if (markBreakNav(*building, true)) {
      building->mbNavMarked = 1;
      mStep[0] = 1;
    }
  } else if (mStep[0] == 1 && ((variant >= 2 && variant <= 5) || variant == 8)) {
    building->mbBlockShape = building->mObjAdj.getNode(0) ? 1 : 0;
    mStep[0] = 2;
  }
  building->mHavok.applyBodiesToModel(building, 2);
}

void cOmBldgAction_break::start() {
  for (u8& b : mStep) b = 0;
  mTimerA = mTimerB = 0.0f;
  if (uOmBldg* building = getOwner() ? getOwner()->castTo<uOmBldg>() : nullptr) building->breakBuilding();
}

void cOmBldgAction_break::move() {
  uOmBldg* building = getOwner() ? getOwner()->castTo<uOmBldg>() : nullptr;
  if (!building) return;
  const f32 dt = building->getObjectStep();
  mTimerA -= dt;
  mTimerB -= dt;
  building->mHavok.applyBodiesToModel(building, 2);
  switch (mStep[0]) {
    case 0: {
      const u32 v = building->getVariant();
      // Leaves variants 0, 2, 3 and 4 to drop items. Unlike a breakable, a building does not ask
      // canDropItem.
      if (v <= 4 && v != 1 && breakIsHost())
        if (sItem* items = sItem::get()) items->dropItem(building, true, false, false);
      mTimerA = uOmBldg::kFirstTimer;
      mTimerB = 4.0f;
      building->mFlags |= ompieces::kBreakFlag;
      mStep[0] = 1;
      break;
    }
    default: {
      // Keeps the damage nodes off on each move of the first kFirstTimer, on top of the call in
      // breakBuilding.
      if (mStep[0] == 1 && mTimerA > 0.0f) building->mHit.enableAllDamageNodes(false, 0, 0);
      // The step from before the call shows the change from 1 to 2, so the body parameter is set
      // once and not on every later move.
      const u8 before = mStep[0];
      if (ompieces::stepBreakEnd(*building, &mStep[0], &mTimerB, 5.0f, true)) building->kill();
      if (before == 1 && mStep[0] == 2) building->mHavok.setBodyParam(0.1f);
      break;
    }
  }
}

// ---- The placed classes

namespace {
// The id is pasted into each path: 0823 with broken true gives a second model ending in
// "om0823_01". An absent file keeps its row with a null path, so the row positions stay the same
// for all breakables.
#define GW_BREAK_ROWS(id, broken, soft)                                                                    \
  constexpr uWork::ResourceRow kRows##id[] = {                                                             \
      {"pawn\\om\\om" #id "\\model\\om" #id, &rModel::DTI},                                                \
      {broken ? "pawn\\om\\om" #id "\\model\\om" #id "_01" : nullptr, &rModel::DTI},                        \
      {nullptr, &rMotionList::DTI},                                                                        \
      {soft ? "pawn\\om\\om" #id "\\soft\\om" #id : nullptr, &rObjAdj::DTI},                                \
      {"pawn\\om\\om" #id "\\havok\\om" #id, &rHkCollision::DTI},                                          \
      {"pawn\\om\\om" #id "\\soft\\om" #id, &rHkRBInfoList::DTI},                                          \
      {"effect\\cef\\om\\om" #id, &rCommonEffect::DTI},                                                    \
      {"sound\\se\\om\\se_om" #id, &rSoundRequest::DTI},                                                   \
  };
// Differs from the breakable rows by the rHit row, which buildings need to take damage, and by an
// optional motion list. Files of different types may share one path, as the "soft" rows do; the
// type tells them apart.
#define GW_BLDG_ROWS(id, broken, motion)                                                                   \
  constexpr uWork::ResourceRow kRows##id[] = {                                                             \
      {"pawn\\om\\om" #id "\\model\\om" #id, &rModel::DTI},                                                \
      {broken ? "pawn\\om\\om" #id "\\model\\om" #id "_01" : nullptr, &rModel::DTI},                        \
      {motion ? "pawn\\om\\om" #id "\\motion\\Om" #id : nullptr, &rMotionList::DTI},                        \
      {"pawn\\om\\om" #id "\\soft\\om" #id, &rHit::DTI},                                                   \
      {"pawn\\om\\om" #id "\\soft\\om" #id, &rObjAdj::DTI},                                                \
      {"pawn\\om\\om" #id "\\havok\\om" #id, &rHkCollision::DTI},                                          \
      {"pawn\\om\\om" #id "\\soft\\om" #id, &rHkRBInfoList::DTI},                                          \
      {"effect\\cef\\om\\om" #id, &rCommonEffect::DTI},                                                    \
      {"sound\\se\\om\\se_om" #id, &rSoundRequest::DTI},                                                   \
  };
// A building with a second model needs both broken set to true here and its variant listed in
// uOmBldg::init, which raises mbHasBrokenModel.
GW_BREAK_ROWS(0823, true, false)
GW_BREAK_ROWS(087a, false, false)
GW_BREAK_ROWS(087b, false, true)
GW_BREAK_ROWS(0890, false, false)
GW_BREAK_ROWS(0889, false, false)
GW_BREAK_ROWS(091d, false, false)
GW_BREAK_ROWS(08bd, false, false)
GW_BLDG_ROWS(089d, false, false)
GW_BLDG_ROWS(0847, false, false)
GW_BLDG_ROWS(0848, false, false)
GW_BLDG_ROWS(084c, false, false)
GW_BLDG_ROWS(0859, true, false)
GW_BLDG_ROWS(094a, false, false)
GW_BLDG_ROWS(0857, true, false)
GW_BLDG_ROWS(0805, false, true)
GW_BLDG_ROWS(0867, false, false)
GW_BLDG_ROWS(0954, false, false)
#undef GW_BREAK_ROWS
#undef GW_BLDG_ROWS
}  // namespace

// Used for both parents. The class must be declared in the header and have a kRows table of the
// same id; the count comes from that table's size, so added rows need no change here.
#define GW_BREAK_DEFINE(id, parent, kind)                                                   \
  ZE_DTI_DEFINE(uOm##id, parent, 0, kind)                                                   \
  const uWork::ResourceRow* uOm##id::getResourceTable() { return kRows##id; }               \
  u32 uOm##id::getResourceCount() { return u32(sizeof kRows##id / sizeof kRows##id[0]); }
GW_BREAK_DEFINE(0823, uOmBreak, 0x06f80200u)
GW_BREAK_DEFINE(087a, uOmBreak, 0x06f80202u)
GW_BREAK_DEFINE(087b, uOmBreak, 0x06f80203u)
GW_BREAK_DEFINE(0890, uOmBreak, 0x06f80205u)
GW_BREAK_DEFINE(0889, uOmBreak, 0x06f80206u)
GW_BREAK_DEFINE(091d, uOmBreak, 0x06f80208u)
GW_BREAK_DEFINE(08bd, uOmBreak, 0x06f80209u)
GW_BREAK_DEFINE(089d, uOmBldg, 0x06f80500u)
GW_BREAK_DEFINE(0847, uOmBldg, 0x06f80502u)
GW_BREAK_DEFINE(0848, uOmBldg, 0x06f80503u)
GW_BREAK_DEFINE(084c, uOmBldg, 0x06f80504u)
GW_BREAK_DEFINE(0859, uOmBldg, 0x06f80505u)
GW_BREAK_DEFINE(094a, uOmBldg, 0x06f80507u)
GW_BREAK_DEFINE(0857, uOmBldg, 0x06f80508u)
GW_BREAK_DEFINE(0805, uOmBldg, 0x06f80509u)
GW_BREAK_DEFINE(0867, uOmBldg, 0x06f8050au)
GW_BREAK_DEFINE(0954, uOmBldg, 0x06f8050bu)
#undef GW_BREAK_DEFINE
