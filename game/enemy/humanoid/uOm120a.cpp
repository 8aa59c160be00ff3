// The helmets: held on the wearer by three joint constraints, worn down by
// hits (or broken at random), breaking with a sound and an effect and going
// a second later.
#include "game/enemy/humanoid/uOm120a.h"

#include "core/math/ZeRandom.h"
#include "game/enemy/humanoid/uEmVariant.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/system/sFps.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "sound/rSoundRequest.h"

// Carries a helmet from worn to gone. The family base's move calls frameBegin and then update:
// frameBegin hands a flagged hit to takeHit while mHelmetStep is kStepWorn, and once broken it
// counts mBreakTimer up to the kill instead. A break by a hit and one ordered through breakNow
// both end in goBroken, which changes the step. The three derived classes override only the
// resource rows, the life and the break effect number, so this logic serves all four.
ZE_DTI_DEFINE(uOm120a, uOmChildEm10, 0, uOm120a::kKindId)
ZE_DTI_DEFINE(uOm120b, uOm120a, 0, uOm120b::kKindId)
ZE_DTI_DEFINE(uOm120c, uOm120a, 0, uOm120c::kKindId)
ZE_DTI_DEFINE(uOm120d, uOm120a, 0, uOm120d::kKindId)

namespace om_helmet {
// Sizes each table and is also the count given to the loader, so a row added to GW_HELMET_ROWS
// needs this raised with it.
constexpr u32 kRowNum = 4;
// Model, hit set, common effects and sound requests of one helmet.
#define GW_HELMET_ROWS(id)                                                                             \
  {                                                                                                    \
    {"pawn\\om\\" id "\\model\\" id, &rModel::DTI}, {"pawn\\om\\" id "\\soft\\" id, &rHit::DTI},       \
        {"effect\\cef\\om\\" id, &rCommonEffect::DTI}, {"sound\\se\\om\\se_" id, &rSoundRequest::DTI}, \
  }
constexpr u32 kHitGroup = 1;
constexpr s32 kJointEffect = 4;
constexpr u32 kEffectOwner = 4, kEffectIdHigh = 18;
constexpr f32 kGoneAfter = 1.0f;  // seconds from the break
bool isLive(const uPawn* pawn) { return pawn && pawn->mLife > 0 && !pawn->isDead(); }
// Without the frame timer this gives 0, so a broken helmet's countdown stands still rather than
// failing.
f32 deltaSec() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}
}  // namespace om_helmet

const uWork::ResourceRow* uOm120a::getResourceTable() {
  static const ResourceRow kRows[om_helmet::kRowNum] = GW_HELMET_ROWS("om120a");
  return kRows;
}
const uWork::ResourceRow* uOm120b::getResourceTable() {
  static const ResourceRow kRows[om_helmet::kRowNum] = GW_HELMET_ROWS("om120b");
  return kRows;
}
const uWork::ResourceRow* uOm120c::getResourceTable() {
  static const ResourceRow kRows[om_helmet::kRowNum] = GW_HELMET_ROWS("om120c");
  return kRows;
}
const uWork::ResourceRow* uOm120d::getResourceTable() {
  static const ResourceRow kRows[om_helmet::kRowNum] = GW_HELMET_ROWS("om120d");
  return kRows;
}
#undef GW_HELMET_ROWS
u32 uOm120a::getResourceCount() { return om_helmet::kRowNum; }

uEm12* uOm120a::getWearer() const {
  uCoord* parent = getParent();
  return parent ? parent->castTo<uEm12>() : nullptr;
}

// Null for an index of 3 or more; the pointer refers into mConstraint, so it is good only while
// the helmet exists.
ConstraintJointToJoint* uOm120a::getConstraint(u32 n) {
  return n < kConstraintNum ? &mConstraint[n].mConstraint : nullptr;
}

void uOm120a::releaseConstraints() {
  for (wp_table::BoundJoint& c : mConstraint) c.reset();
}

void uOm120a::init() {
  // Set ahead of the base init, because that call loads the resource rows, the hit set among them.
  mHitSetGroup[1] = om_helmet::kHitGroup;
  uOmChildEm10::init();
  mHit.mSleep = false;
  if (cHitTree::Node* node = mHit.getNode(0)) node->mAttr2 |= kArmourNodeFlag;
  // The life comes through the virtual getHelmetLife, so each kind gets its own; the largest,
  // 1500, fits the s16.
  mLifeMax = s16(getHelmetLife());
  setLife(getHelmetLife());
  // The helmet follows the wearer's head and neck when it has their joints.
  uCoord* parent = getParent();
  uModel* wearer = parent ? parent->castTo<uModel>() : nullptr;
  // All three joints must exist on the helmet and the parent must be a model; otherwise no
  // constraint is set at all, never just some of them.
  const bool mapped = getJoint(kBoundJoint[0]) && getJoint(kBoundJoint[1]) && getJoint(kBoundJoint[2]);
  if (!wearer || !mapped) return;
  for (u32 i = 0; i < kConstraintNum; ++i)
    mConstraint[i].follow(this, kBoundJoint[i], wearer, kBoundJoint[i]);
}

void uOm120a::update() {
  uCoord* parent = getParent();
  // A parent that is gone or is no pawn counts as not live, so the constraints are dropped before
  // the base update runs.
  if (!om_helmet::isLive(parent ? parent->castTo<uPawn>() : nullptr)) releaseConstraints();
  uOmChildEm10::update();
}

void uOm120a::frameBegin() {
  uOmChildEm10::frameBegin();
  if (mHelmetStep == kStepWorn) {
    // A record can be present without its Flag set; only a flagged one is a hit to handle.
    if (const DmgInfo* record = mHit.getDmgInfo(); record && record->Flag) takeHit(*record);
    return;
  }
  // Reached only after the break, so further hits no longer matter. The step is scaled by
  // mTimeScale: at half speed the helmet stays two seconds instead of one.
  mBreakTimer += mTimeScale * om_helmet::deltaSec();
  if (mBreakTimer < om_helmet::kGoneAfter) return;
  setFix(false);
  kill();
}

// Applies the damage first, then decides between a break and a plain hit sound. A break follows
// when the life is used up or, with life left, when the random draw says so.
void uOm120a::takeHit(const DmgInfo& record) {
  damage(record.DmgPoint, record.MutekiTimer);
  bool randomBreak = true;
  if (uEm12* wearer = getWearer(); wearer && record.DmgPoint > 0) {
    wearer->mHeadGearByte[uEm12::kGearHit] = 1;
    // Off the wearer's owning machine the owner decides the break; the
    // break comes back with the wearer's enemy flags.
    const sNoxNetwork* net = sNoxNetwork::get();
    sEnemy* enemies = sEnemy::get();
    // On a machine that does not own the wearer, life is put back to 1 even if the damage used it
    // up, and the random draw is turned off. Such a hit therefore ends in the hit sound only,
    // never in a break.
    if (net && net->isSessionUp() && enemies && !enemies->isLocalOwner(wearer)) {
      setLife(1);
      randomBreak = false;
    }
  }
  // The generator is asked only when life is left and a random break is allowed. With 150 life
  // left, a word of 8 gives 8 & 3 = 0 and breaks the helmet; a word of 6 gives 2 and only the
  // sound plays.
  if (mLife < 1)
    setLife(0);
  else if (randomBreak && breaksAtRandom(ZeRandom::next()))
    setLife(0);
  else
    playSeAt(record.Attribute2 & kHitBlast ? kSeHitBlast : kSeHit, worldPos());
  if (mLife > 0) return;
  playBreakEffect();
  setLife(0);
  goBroken();
}

ZeVector3 uOm120a::worldPos() const {
  ZeVector3 at;
  copyPos(&at);
  return at;
}

// Hides the model but keeps the object alive, since frameBegin still has to count the second down
// before the kill.
void uOm120a::goBroken() {
  if (uEm12* wearer = getWearer()) wearer->dropHelmet();
  setDrawEnable(false);
  mHelmetStep = kStepBroken;
  mBreakTimer = 0.0f;
}

// Life goes to 0 before the effect, as takeHit does it, because playBreakEffect reads mLife for
// the flag it passes.
void uOm120a::breakNow() {
  setLife(0);
  playBreakEffect();
  goBroken();
}

void uOm120a::playBreakEffect() {
  playSeAt(kSeBreak, worldPos());
  sNoxEffect* effects = sNoxEffect::get();
  // The sound has already been requested by now, so a missing effect manager costs only the visual
  // part.
  if (!effects) return;
  sNoxEffect::EffectKey key;
  key.mWord[0] = om_helmet::kEffectOwner, key.mWord[1] = om_helmet::kEffectIdHigh,
  key.mWord[2] = getBreakEffectNo();
  ZeVector3 at;
  jointToWorld(&at, om_helmet::kJointEffect, {0, 0, 0});
  // The fourth word is the alive flag, as the break passes it.
  effects->spawnById(key, at, {0, 0, 0}, mLife > 0 ? 1 : 0, sNoxEffect::SpawnParam());
}
