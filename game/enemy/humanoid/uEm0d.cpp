// The parasite heads: their rows, their set-up on the host and their steps.
#include "game/enemy/humanoid/uEm0d.h"

#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/enemy/cJointEx.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "render/chain/rChain.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "render/trans/cTrans.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Runs two kinds of head that ride on a uEm10 host. The shared helpers find the host through the
// parent link, set life and draw settings, copy the host's view fade and return attacker counter
// 0. In frameBegin both classes let uEnemy step first, then use the host's state to pick the next
// motion once layer 0 has reached its end. uEm0d also writes a sub-part state back into the host
// and plays its own death when the host no longer lives. uEm0e instead eases its lights and resets
// its joint helper once, after its first motion.
ZE_DTI_DEFINE(uEm0d, uEnemy, 0, uEm0d::kKindId)
ZE_DTI_DEFINE(uEm0e, uEnemy, 0, uEm0e::kKindId)

namespace skarn_head {
constexpr f32 kBlendHit = 30.0f, kBlendDie = 10.0f, kBlendBack = 20.0f, kBlendFirst = 30.0f;
constexpr u32 kHostHeldBits = 0x4 | 0x8;  // the host caught or held
bool motionEnded(const uModel& m) { return (m.mMotion[0].mState & uModel::Motion::kStateReachedEnd) != 0; }
u32 motionOf(const uModel& m) { return m.mMotion[0].mMotionNo; }
// Null counts as not living, so callers can pass a host that was not found without testing it
// first.
bool lives(const uPawn* host) { return host && host->mLife > 0 && !host->isDead(); }
}  // namespace skarn_head

// ---- Shared

static_assert(uEmSkarnHead::kLightNum == uEm10::kLightLinkNum, "a head keeps one light per host light link");

// Null comes back both without a parent and with a parent of another class, so callers have one
// pointer to test.
uEm10* uEmSkarnHead::hostOf(const uEnemy* head) {
  uCoord* parent = head->getParent();
  return parent ? parent->castTo<uEm10>() : nullptr;
}

// Called after uEnemy::init by both heads. The rows come through the virtual getters, so this one
// call loads eight rows for a uEm0d and ten for a uEm0e.
void uEmSkarnHead::initCommon(uEnemy* head) {
  head->mLifeMax = s16(kLife);
  head->setLife(kLife);
  head->setTransMode(uEm10::kHeavyDrawPass);
  head->mRenderInfo.mRenderMode = uEm10::kHeavyRenderMode;
  head->loadResources(head->getResourceTable(), head->getResourceCount());
}

// A call closes a tenth of the gap that is left, so a channel going from 1.0 toward 0.0 passes
// 0.9, 0.81 and 0.729. The step is not scaled by frame time, so the speed of the fade follows the
// rate of the calls.
void uEmSkarnHead::easeLights(uEmHeadLight* lights, bool toKept) {
  static const ZeVector4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
  for (u32 i = 0; i < kLightNum; ++i) {
    ZeVector4& c = lights[i].mColor;
    const ZeVector4& to = toKept ? lights[i].mKept : kWhite;
    c.x += (to.x - c.x) * kLightEase;
    c.y += (to.y - c.y) * kLightEase;
    c.z += (to.z - c.z) * kLightEase;
  }
}

void uEmSkarnHead::takeHostFade(uEnemy* head, const uEnemy* host, s32 view) {
  // The view number arrives cast from a viewport number, so both ends are checked before it is
  // used as an index. Without a living host the head keeps the fade it has.
  if (!skarn_head::lives(host) || view < 0 || view >= s32(uPawn::kFadeViewNum)) return;
  head->setViewFade(view, host->getViewFade(view));
}

void uEmSkarnHead::giveCounterBack() {
  if (sEnemy* enemies = sEnemy::get()) enemies->decAttackerCount(0);
}

// ---- uEm0d

uEm0d::uEm0d() { setMotionLayerNum(1); }

uEm0d::~uEm0d() { uEmSkarnHead::giveCounterBack(); }

const uWork::ResourceRow* uEm0d::getResourceTable() {
  static const ResourceRow kRows[uEmSkarnHead::kResourceNumD] = {
      {"pawn\\em\\em0d\\model\\em0d00", &rModel::DTI},  {"pawn\\em\\em0d\\motion\\em0d", &rMotionList::DTI},
      {"pawn\\em\\em0d\\soft\\em0d", &rHit::DTI},       {"effect\\adh\\em\\em0d", &rAdhesion::DTI},
      {"effect\\cef\\em\\em0d", &rCommonEffect::DTI},   {"sound\\se\\em\\se_em0d", &rSoundRequest::DTI},
      {"sound\\se\\em\\se_em0d", &rSoundMotionSe::DTI}, {"sound\\se\\em\\se_em0d", &rSoundAttributeSe::DTI},
  };
  return kRows;
}

void uEm0d::init() {
  uEnemy::init();
  uEmSkarnHead::initCommon(this);
  uEm10* host = uEmSkarnHead::hostOf(this);
  // Kept as a unit reference: frameBegin and cullForDraw ask it for the host, not the parent link.
  mpHost = host;
  for (u32 i = 0; i < 2; ++i) {
    // Both sides use the same joint number: 0 is bound to the host's 0, and 100 to its 100.
    mBind[i].mTargetJoint = kBindJoint[i];
    mBind[i].mSourceJoint = kBindJoint[i];
    mBind[i].mpSource = host;
  }
  if (host) host->copyRenderFlags(this);
}

bool uEm0d::cullForDraw(cTrans* context, s32& planeMask) {
  // Copied before the base call, so that uEnemy's culling already works with this view's fade.
  if (context) uEmSkarnHead::takeHostFade(this, mpHost.get(), s32(context->mViewportNo));
  return uEnemy::cullForDraw(context, planeMask);
}

// The order decides. A bite at frame 100 gives 3 even while the host is held, and rearing or going
// back gives 0 even then. A bite at frame 90 gives 1 if the host is held and -1 if not.
s32 uEm0d::hostStateFor(u32 motion, f32 frame, u32 hostActFlag) {
  if (motion == kMotBite && frame >= 95.0f && frame <= 108.0f) return 3;
  if (motion == kMotRear || motion == kMotBack) return 0;
  if (motion == kMotWeak0 || motion == kMotWeak1 || (hostActFlag & skarn_head::kHostHeldBits)) return 1;
  return -1;
}

// A held host outranks low life. With a maximum of 600 the limit is 300: life 299 gives kMotWeak1,
// life 300 does not. Above it a head left alone alternates, stand to look and look to stand.
u32 uEm0d::nextMotion(u32 ended, u32 hostActFlag, s32 life, s32 lifeMax) {
  if (hostActFlag & skarn_head::kHostHeldBits) return kMotHit;
  if (life < lifeMax / 2) return kMotWeak1;
  if (ended == kMotStand) return kMotLook;
  return kMotStand;
}

void uEm0d::frameBegin() {
  uEnemy::frameBegin();
  using namespace skarn_head;
  uEm10* host = mpHost.get();
  const u32 motion = motionOf(*this);
  if (lives(host)) {
    const s32 state = hostStateFor(motion, mMotion[0].mFrame, host->mActFlag);
    if (state >= 0) host->setSubPartState(0, state, 0);
    const DmgInfo* record = mHit.getDmgInfo();
    // A hit is tested before the motion end, so it cuts into whatever motion is running. The sound
    // needs a player as attacker, the hit motion does not.
    if (record && record->Flag) {
      cUnit* attacker = record->mpAttacker.get();
      if (attacker && attacker->castTo<uPlayer>())
        if (sNoxSound* sound = sNoxSound::get())
          sound->playSeOnJoint(mSoundResource.get(), kSeHitByPlayer, attacker, attacker, 3);
      playMotion(kMotHit, kBlendHit, 0.0f, 1.0f, 0);
    } else if (motionEnded(*this)) {
      // Bite and back are blended out over 20; the other motions go straight into their successor.
      const f32 blend = motion == kMotBite || motion == kMotBack ? kBlendBack : 0.0f;
      playMotion(nextMotion(motion, host->mActFlag, mLife, mLifeMax), blend, 0.0f, 1.0f, 0);
    }
    return;
  }
  // The host is gone: the head sinks back into the neck and dies once.
  mPos = mPos * (1.0f - kEaseHome);
  // Without this latch the death motion would restart on each frame and never reach its end.
  if (!mbDying) {
    mbDying = true;
    // Read before setLife(0), after which this test would be false and the effect would never
    // spawn.
    const bool wasActive = lives(this);
    setLife(0);
    playMotion(kMotDie, kBlendDie, 0.0f, 1.0f, 0);
    if (wasActive)
      if (sNoxEffect* effects = sNoxEffect::get()) {
        sNoxEffect::EffectKey key;
        key.mWord[0] = 3, key.mWord[1] = 0, key.mWord[2] = 13;
        effects->spawnOnUnit(key, this);
      }
    playSe(kVoiceDie);
    return;
  }
  // The head is hidden and its hit set put to sleep once the death motion is over; the unit itself
  // is not deleted here.
  if (motion == kMotDie && motionEnded(*this)) {
    setDrawEnable(false);
    mHit.mSleep = true;
  }
}

// ---- uEm0e

uEm0e::uEm0e() { setMotionLayerNum(1); }

uEm0e::~uEm0e() { uEmSkarnHead::giveCounterBack(); }

const uWork::ResourceRow* uEm0e::getResourceTable() {
  static const ResourceRow kRows[uEmSkarnHead::kResourceNumE] = {
      {"pawn\\em\\em0e\\model\\em0e00", &rModel::DTI},
      {"pawn\\em\\em0e\\motion\\em0e", &rMotionList::DTI},
      {"pawn\\em\\em0e\\soft\\em0e", &rHit::DTI},
      {"effect\\adh\\em\\em0e", &rAdhesion::DTI},
      {"effect\\cef\\em\\em0e", &rCommonEffect::DTI},
      {"pawn\\em\\em0e\\model\\em0e00", &rChain::DTI},
      {"sound\\se\\em\\se_em0e", &rSoundRequest::DTI},
      {"sound\\se\\em\\se_em0e", &rSoundMotionSe::DTI},
      {nullptr, &rSoundAttributeSe::DTI},
      {"pawn\\em\\em0e\\model\\em0e00", &rChainCol::DTI},
  };
  return kRows;
}

void uEm0e::init() {
  uEnemy::init();
  uEmSkarnHead::initCommon(this);
  uEm10* host = uEmSkarnHead::hostOf(this);
  if (host) {
    host->copyRenderFlags(this);
    // The static_assert on kLightNum keeps this index inside the host's array as well as the
    // head's.
    for (u32 i = 0; i < uEmSkarnHead::kLightNum; ++i) mLight[i].mKept = host->mLightLink[i].mColor;
  }
  // With the host in action 133 the head appears without a blend. In other actions, or without a
  // host, it blends into its stand motion over 30.
  const bool appearB = host && host->mActionNo == uEmSkarnHead::kHostActAppearB;
  playMotion(appearB ? kMotAppearB : kMotStand, appearB ? 0.0f : skarn_head::kBlendFirst, 0.0f, 1.0f, 0);
  // Group 10 stays off afterwards, because frameBegin switches on groups 5 to 9 and no others.
  mHit.enableDamageNode(kOffNodeGroup, false, 0, 0);
  mIsFly = true;
  mScrAdj.mbSleep = true;
  if (mpJointEx) {
    mpJointEx->mModeWord[0] = 1;
    mpJointEx->reset();
  }
}

// Host actions outside 0 to 3 and 6 reach the last line, where motion 41 leads into 40 and the
// rest lead back to stand.
u32 uEm0e::nextMotion(u32 ended, s32 hostAction) {
  if (hostAction == 0 || hostAction == 1) return kMotStand;
  if (hostAction == 2 || hostAction == 3) return kMotWalk;
  if (hostAction == 6) return kMotTurn;
  return ended == kMotRestIn ? kMotRest : kMotStand;
}

void uEm0e::frameBegin() {
  uEnemy::frameBegin();
  mQuat = ZeQuaternion{0, 0, 0, 1};
  // Repeated each frame, so a group switched off elsewhere comes back at the next frame's start.
  for (u32 group = 5; group <= 9; ++group) mHit.enableDamageNode(group, true, 0, 0);
  const DmgInfo* record = mHit.getDmgInfo();
  if (record && record->Flag && (record->Attribute2 & kHitBurstBit))
    if (sNoxEffect* effects = sNoxEffect::get()) {
      sNoxEffect::EffectKey key;
      key.mWord[0] = 3, key.mWord[1] = 0, key.mWord[2] = kHitBurstEffect;
      effects->spawnOnUnit(key, this);
    }
  // Placed before the host test, so the lights go on easing while a motion is unfinished or the
  // host is dead.
  uEmSkarnHead::easeLights(mLight, lightsToKept(skarn_head::motionOf(*this)));
  const uEm10* host = uEmSkarnHead::hostOf(this);
  if (!skarn_head::lives(host) || !skarn_head::motionEnded(*this)) return;
  const u32 next = nextMotion(skarn_head::motionOf(*this), host->mActionNo);
  playMotion(next, 0.0f, 0.0f, 1.0f, 0);
  // Going back to stand also clears whatever scale the root joint still carries.
  if (next == kMotStand)
    if (uModel::Joint* root = getJoint(0)) root->mScale = {1, 1, 1};
}

bool uEm0e::cullForDraw(cTrans* context, s32& planeMask) {
  if (context) uEmSkarnHead::takeHostFade(this, uEmSkarnHead::hostOf(this), s32(context->mViewportNo));
  return uEnemy::cullForDraw(context, planeMask);
}

void uEm0e::update() {
  uEnemy::update();
  // A one-time step: mbReleased is set at the first motion end even when there is no joint helper
  // to reset.
  if (mbReleased || !skarn_head::motionEnded(*this)) return;
  if (mpJointEx) mpJointEx->reset();
  mbReleased = 1;
}
