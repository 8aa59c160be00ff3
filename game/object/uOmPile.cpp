// Piles: set-up with the pieces fixed on their joints, the shot that makes
// the stack tumble (and knocks out the hit piece), and the break that drops
// the pile's item and fades it out.
#include "game/object/uOmPile.h"

#include "game/flow/manager/sItem.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/rHkRBInfoList.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/cOmPieceBuild.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Moves the pile's pieces between model joints and physics bodies. init places the bodies at the
// joints, and the move of the wait and break actions brings the bodies' poses back to the model.
// onHavokImpulse makes the bodies dynamic and, on breaking variants, requests the break action.
// That action's start sets mbBroken and drops the item, and its move counts down to the kill. The
// macros at the end give the per-number classes their resource rows and kind words.
ZE_DTI_DEFINE_NOINSTANCE(uOmPile, uOmHavok, 0x1, 0)
ZE_DTI_DEFINE(cOmPileAction_wait, cAction, 0, 0)
ZE_DTI_DEFINE(cOmPileAction_break, cAction, 0, 0)
ZE_DTI_DEFINE(cOmPileAction_dummy, cAction, 0, 0)

namespace {

// The index is the action number: 0 waits, 1 breaks, 2 to 5 do nothing of their own.
// getActionCount returns 6, so the two must change together.
const uPawn::ActionRow kPileRows[6] = {{&cOmPileAction_wait::DTI, 0},  {&cOmPileAction_break::DTI, 0},
                                       {&cOmPileAction_dummy::DTI, 0}, {&cOmPileAction_dummy::DTI, 0},
                                       {&cOmPileAction_dummy::DTI, 0}, {&cOmPileAction_dummy::DTI, 0}};

uOmPile* pileOf(const cAction& action) {
  cUnit* owner = action.getOwner();
  return owner ? owner->castTo<uOmPile>() : nullptr;
}

// True when there is no network object or no session, so a game played alone counts as its own
// host; within a session only the host gets true.
bool pileIsHost() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return !network || !network->isSessionUp() || network->isHost();
}

}  // namespace

uOmPile::~uOmPile() { clearActions(); }

void uOmPile::init() {
  startObject();
  mMotion[0].mAttr = kAttrJointScale;
  // Both matrix updates come before the bodies are placed, so that the bodies start from the
  // current joint poses.
  updateLocalMatrix();
  updateWorldMatrix();
  mHavok.placeBodiesAtModel(this, 2);
  mHavok.setCollisionFilterInfo(kFilterStanding);
}

bool uOmPile::setResource(cResource* resource, s32 index) {
  // The body set as the base builds it: the pieces bound to joints (those
  // named "null" are skipped), then the body infos.
  if (resource && (resource->castTo<rHkCollision>() || resource->castTo<rHkRBInfoList>()))
    return setHavokResource(resource, index);
  return uOmHavok::setResource(resource, index);
}

const uPawn::ActionRow* uOmPile::getActionTable() { return kPileRows; }

void uOmPile::knockOut(phys::Handle body, cUnit* source) {
  // The joint number is read while the body is still in the set, because the removal below comes
  // before the joint is used.
  const s32 joint = mHavok.getJointNoOf(body);
  mHavok.removeRigidBody(body);
  // A body whose name gives no joint of the table (outside 0-255) only leaves the set.
  if (!cHavok::isJointNo(joint)) return;
  uModel::Joint* j = getJoint(joint);
  if (!j) return;
  j->mScale = ZeVector3(0, 0, 0);
  // Without a source, or with one that is no pawn, the piece still vanishes but no hit effect is
  // spawned.
  const uPawn* pusher = source ? source->castTo<uPawn>() : nullptr;
  sNoxEffect* effects = sNoxEffect::get();
  if (!pusher || !effects) return;
  // Only mScale has changed so far, so the world matrix still holds the piece's last pose: row 3
  // gives the effect's position and row 2 its direction.
  const ZeMatrix& m = j->mWorldMat;
  effects->spawnHitEffects(this, ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z), ZeVector3(m.m[2].x, m.m[2].y, m.m[2].z),
                           pusher->getKindId(), nullptr, kHitEffectAxis);
}

void uOmPile::onHavokImpulse(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, cUnit* source,
                             bool atPoint) {
  // Made dynamic before the push, since fixed bodies would not react to it. Every variant gets
  // this far: variant 3 then returns, variant 2 goes on to break with all its pieces, and variants
  // 0 and 1 also lose the one that was hit.
  mHavok.setMotionType(cHavok::kMotionDynamic);
  pushBody(body, impulse, point, atPoint);
  const u32 variant = getVariant();
  if (!breaks(variant)) return;
  if (losesHitPiece(variant)) knockOut(body, source);
  playSeAt(kSeBreak, mPos);
  // The break action's start sets this flag. Later hits still push, knock out pieces and play the
  // sound, but neither restart the break nor change the killer.
  if (mbBroken) return;
  // The shooter is found through the weapon's root work. A source that is no weapon, or whose root
  // is no player, leaves mKillerSlot as it was.
  if (uWeapon* weapon = source ? source->castTo<uWeapon>() : nullptr) {
    uWork* root = weapon->getRootWork();
    if (uPlayer* player = root ? root->castTo<uPlayer>() : nullptr) mKillerSlot = s32(player->mPlayerNo);
  }
  requestAction(kActBreak, 0);
}

void cOmPileAction_wait::move() {
  if (uOmPile* pile = pileOf(*this)) pile->mHavok.applyBodiesToModel(pile, 2);
}

void cOmPileAction_break::start() {
  for (u8& b : mStep) b = 0;
  mStepNo = 0;
  mTimer = 0.0f;
  uOmPile* pile = pileOf(*this);
  if (!pile) return;
  pile->mbBroken = 1;
  pile->setLife(0);
  // In a session only the host drops the item; the other machines skip the call.
  if (pileIsHost())
    if (sItem* items = sItem::get()) items->dropItem(pile, true, false, false);
  pile->mHavok.placeBodiesAtModel(pile, 2);
  pile->playSeAt(uOmPile::kSeBreak, pile->mPos);
}

void cOmPileAction_break::move() {
  uOmPile* pile = pileOf(*this);
  if (!pile) return;
  if (mStepNo == 0) {
    // The first move only sets the timer and the filter; later moves hand over to stepBreakEnd.
    // The timer is reduced below in either case, so this first call leaves 3.0 less one object
    // step.
    mTimer = uOmPile::kFallSeconds;
    pile->mHavok.setCollisionFilterInfo(uOmPile::kFilterBroken);
    mStepNo = 1;
  } else {
    // stepBreakEnd takes the step through a u8 pointer while mStepNo is an s32, hence the local
    // that is copied in and back out.
    u8 step = u8(mStepNo);
    const bool unseen = ompieces::stepBreakEnd(*pile, &step, &mTimer, uOmPile::kFadeSeconds, true);
    mStepNo = step;
    if (unseen) pile->kill();
  }
  mTimer -= pile->getObjectStep();
  pile->mHavok.applyBodiesToModel(pile, 2);
}

// ---- Resource tables

namespace {

// Six rows, as getResourceCount answers. The file names are passed separately from the number
// because their letter case differs: 094d has the model "om094D" but the rigid-body file "om094d".
#define GW_PILE_ROWS(num, model, coll, rb)                                      \
  constexpr uWork::ResourceRow kPileRows##num[] = {                            \
      {"pawn\\om\\om" #num "\\model\\" model, &rModel::DTI},                   \
      {nullptr, &rMotionList::DTI},                                            \
      {"sound\\se\\om\\se_om" #num, &rSoundRequest::DTI},                      \
      {"pawn\\om\\om" #num "\\havok\\" coll, &rHkCollision::DTI},              \
      {"pawn\\om\\om" #num "\\soft\\" rb, &rHkRBInfoList::DTI},                \
      {"effect\\cef\\om\\om" #num, &rCommonEffect::DTI},                       \
  };
GW_PILE_ROWS(083f, "om083f", "om083f", "om083F")
GW_PILE_ROWS(0840, "om0840", "om0840", "om0840")
GW_PILE_ROWS(094d, "om094D", "om094D", "om094d")
GW_PILE_ROWS(08d9, "om08D9", "om08D9", "om08d9")
#undef GW_PILE_ROWS

}  // namespace

// The kind word carries the id 0xf803 in bits 8-23 and the class's own number, 0 to 3, in the low
// byte.
#define GW_PILE_DEFINE(num, kind)                                                          \
  ZE_DTI_DEFINE(uOm##num, uOmPile, 0, kind)                                                \
  const uWork::ResourceRow* uOm##num::getResourceTable() { return kPileRows##num; }
GW_PILE_DEFINE(083f, 0x06f80300u)
GW_PILE_DEFINE(0840, 0x06f80301u)
GW_PILE_DEFINE(094d, 0x06f80302u)
GW_PILE_DEFINE(08d9, 0x06f80303u)
#undef GW_PILE_DEFINE
