// The pawn's common effects (made from the resource's live entry, kept from
// others' kills, held, switched and killed with the pawn), its foot stain,
// the decals drawn after its model in the scene pass only, and the
// area-hit colour its adhesion takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/math/ZeRandom.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/object/uOmDisp.h"
#include "game/pawn/character/uCharacter.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "render/decal/uAdhesion.h"
#include "render/trans/cTrans.h"
#include "tests/game/pawn/PawnTestWorld.h"
#include "tests/game/pawn/work/PawnActionTestSupport.h"
#include "tests/game/flow/script/resource/CommonEffectTestSupport.h"

namespace {

class tEffCharacter : public uCharacter {
  ZE_DTI_DECLARE(tEffCharacter)
};
class tEffRotor : public uOm1316 {
  ZE_DTI_DECLARE(tEffRotor)
};

// The zones answer one colour for channel 2 everywhere.
class tZoneEffects : public sNoxEffect {
public:
  // Answering false for the other channels leaves out untouched, so a colour can only reach a
  // caller that asks with channel 2.
  bool findAreaHitColor(const ZeVector3& position, s32 channel, AHEffectColor* out) override {
    if (channel != 2) return false;
    out->Color = 0xFF0000FFu;
    out->R = 0.5f;
    out->Intensity = 1.0f;
    out->R2 = 0.0f;
    return true;
  }
};

}  // namespace
// The unnamed namespace is closed around these two definitions and reopened after them; its
// classes can still be named here, in the enclosing scope.
ZE_DTI_DEFINE(tEffCharacter, uCharacter, 0, 0)
ZE_DTI_DEFINE(tEffRotor, uOm1316, 0, 0)
namespace {

// A resource whose live entry holds effect lists 0 and 3.
rCommonEffect* makeCommonEffects() {
  // The caller owns the returned reference and must release it. Filling slots 0 and 3 leaves gaps,
  // so the tests can also check slots that have no list.
  auto* resource = new rCommonEffect;
  commoneffecttest::addEffectList(*resource, rCommonEffect::kLiveParam, 0);
  commoneffecttest::addEffectList(*resource, rCommonEffect::kLiveParam, 3);
  return resource;
}

// The effect system is declared before the pawn and so outlives it, which lets the pawn's end
// still reach its effects.
TEST(PawnCommonEffects, TheLiveEntryIsSpawnedOnThePawnAndKeptFromOthersKills) {
  sNoxEffect effects;
  rCommonEffect* resource = makeCommonEffects();
  tEffCharacter pawn;
  ASSERT_TRUE(pawn.setResource(resource, 0));
  // Slots 1 and 7 have no list in the live entry, and -1 marks a slot without an effect.
  EXPECT_EQ(pawn.mEffectHandle[1], -1);
  EXPECT_EQ(pawn.mEffectHandle[7], -1);
  for (u32 slot : {0u, 3u}) {
    uNoxEffect* live = effects.findOwnerEffect(pawn.mEffectHandle[slot]);
    ASSERT_NE(live, nullptr) << slot;
    EXPECT_EQ(live->getEffectList(), resource->getParam(rCommonEffect::kLiveParam)->getEffect(slot));
    EXPECT_NE(live->getEffectList(), nullptr);
    EXPECT_EQ(live->getParent(), &pawn);
    EXPECT_EQ(live->getJoint(), -1) << "on the pawn itself";
    EXPECT_EQ(live->mpCharacter.get(), &pawn);
    EXPECT_EQ(live->mpWatchUnit.get(), &pawn) << "it does not end with the pawn";
    EXPECT_TRUE(live->isFix());
    live->kill();  // others cannot kill it
    // No frame runs in this test, so the effect is still in its first state; finding it there
    // after the kill shows that the kill was refused.
    EXPECT_EQ(live->getState(), u32(cUnit::kStateInit));
  }
  uNoxEffect* first = effects.findOwnerEffect(pawn.mEffectHandle[0]);
  pawn.setEffectsHold(false);
  EXPECT_FALSE(first->mFlags & cUnit::kFlagTrans);
  pawn.setEffectsHold(true);
  EXPECT_TRUE(first->mFlags & cUnit::kFlagTrans);
  // The second argument is true in both calls, yet the restart flag is set only by the call that
  // switches the effects on.
  pawn.setEffectsActive(false, true);
  EXPECT_FALSE(first->mFlags & cUnit::kFlagMove);
  EXPECT_EQ(first->mEffectFlags & uNoxEffect::kEffectFlagRestart, 0u);
  pawn.setEffectsActive(true, true);
  EXPECT_TRUE(first->mFlags & cUnit::kFlagMove);
  EXPECT_NE(first->mEffectFlags & uNoxEffect::kEffectFlagRestart, 0u);
  // The handle is copied first because killEffects puts -1 in the slot, and looking that up would
  // not show that the effect is gone.
  const s32 handle = pawn.mEffectHandle[3];
  pawn.killEffects();
  EXPECT_EQ(effects.findOwnerEffect(handle), nullptr);
  EXPECT_EQ(pawn.mEffectHandle[3], -1);
  resource->release();
}

TEST(PawnCommonEffects, NothingWithoutResourceAndTheRotorBecomesCurrentUntilItGoes) {
  sNoxEffect effects;
  {
    pawnact::tActPawn plain;
    plain.createCommonEffects();
    for (s32 handle : plain.mEffectHandle) EXPECT_EQ(handle, -1);
  }
  rCommonEffect* resource = makeCommonEffects();
  // Kept outside the block so that the effect can still be looked up once the rotor is destroyed.
  s32 handle = -1;
  {
    tEffRotor rotor;
    rotor.setResource(resource, 0);
    handle = rotor.mEffectHandle[0];
    EXPECT_EQ(uOm1316::getCurrent(), &rotor);
    EXPECT_EQ(effects.findOwnerEffect(handle)->mpCharacter.get(), nullptr);  // not a character
  }
  EXPECT_EQ(effects.findOwnerEffect(handle), nullptr) << "the pawn's end kills its effects";
  EXPECT_EQ(uOm1316::getCurrent(), nullptr);
  resource->release();
}

TEST(PawnFootAdhesion, PlacesAFloorStainOnlyWithAnAdhesionResource) {
  pawntest::TestWorld world;
  sNoxEffect effects;
  pawnact::tActPawn pawn;
  // Without an adhesion resource the call registers nothing with the effect system, so the count
  // stays 0.
  pawn.addFootAdhesion();
  EXPECT_EQ(effects.getResourceNum(), 0u);
  auto* resource = new rAdhesion;
  pawn.mAdhesionResource.set(resource);
  pawn.mPos = ZeVector3(0, 0, 0);
  pawn.addFootAdhesion();
  // The ground decal holds the pawn's decals for the stage (its group-2 entry places the stain).
  ASSERT_EQ(effects.getResourceNum(), 1u);
  EXPECT_EQ(effects.getResource(0), resource);
  EXPECT_EQ(effects.getAdhParamNum(), 0u) << "no ground entry: no stain";
  resource->release();
}

class PawnDecalDraw : public ::testing::Test {
protected:
  static constexpr u32 kArenaBytes = 1u << 16;
  void SetUp() override {
    mArena.assign(kArenaBytes + 16, 0);
    // Moves the start up to a 16-byte boundary: an address ending in 9 moves by 7, an aligned one
    // by 0. The shift is at most 15, so the 16 extra bytes always leave kArenaBytes after it.
    u8* arena = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mTrans.beginFrame(arena, kArenaBytes, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mTrans.beginScene(0, 0);
    const u32 seed[4] = {1, 2, 3, 4};
    // A fixed seed gives every run the same random sequence.
    ZeRandom::setState(seed);
    auto* param = new AdhesionParam;
    param->Color = 0xFF808080u;
    param->UseAreaHitColor = true;
    // Matches the one channel that tZoneEffects answers.
    param->mColorCorrectType = 2;
    param->mAppear = 0.0f;
    param->mKeep = 100.0f;
    mResource->setParam(4, 1, param);
    mPawn.mAdhesionResource.set(mResource);
    mPawn.mDeltaTime = 1.0f;
  }
  void TearDown() override { mResource->release(); }
  // Replaces only the pass-kind bits and keeps the other pass flags.
  void setPass(u32 kind) {
    mTrans.mpState->mPassFlags = (mTrans.mpState->mPassFlags & ~cTrans::kPassKindMask) | kind;
  }

  // Declared before mTrans, which works in this memory, so that it is freed after mTrans is
  // destroyed.
  std::vector<u8> mArena;
  cTrans mTrans;
  rAdhesion* mResource = new rAdhesion;
  pawnact::tActPawn mPawn;
};

TEST_F(PawnDecalDraw, TheDecalsDrawInTheScenePassOnly) {
  s32 mask = -1;
  setPass(cTrans::kPassOrdinary);
  EXPECT_TRUE(mPawn.afterDraw(&mTrans, mask)) << "no decal unit yet";
  mPawn.setAdhesionEnable(1);
  const uAdhesion* decals = mPawn.mAdhesion.getDecalUnit();
  ASSERT_NE(decals, nullptr);
  // afterDraw returns true whether or not it draws, so only the drawn count tells these passes
  // from the ordinary one.
  for (u32 kind : {u32(cTrans::kPassReflection), u32(cTrans::kPassShadowCast), 32u}) {
    setPass(kind);
    EXPECT_TRUE(mPawn.afterDraw(&mTrans, mask));
  }
  EXPECT_EQ(decals->getDrawnNum(), 0u);
  setPass(cTrans::kPassOrdinary);
  EXPECT_TRUE(mPawn.afterDraw(&mTrans, mask));
  EXPECT_EQ(decals->getDrawnNum(), 1u);
}

TEST_F(PawnDecalDraw, TheAdhesionTakesTheAreaColourOfItsChannel) {
  mPawn.setAdhesionEnable(1);
  mPawn.mAdhesion.update();  // no effect system: the default colour, factor 0
  EXPECT_EQ(mPawn.mAdhesion.mEntry.Color & 0xFFFFFFu, 0x808080u);
  // From here an effect system exists, so the second update finds an area colour where the first
  // had none.
  tZoneEffects zones;
  mPawn.mAdhesion.update();
  // Blue moves halfway from 0x80 to 0xFF; red and green halfway to 0.
  EXPECT_EQ(mPawn.mAdhesion.mEntry.mAreaColor.Color, 0xFF0000FFu);
  // Red and green go from 128 to 64 (0x40); blue goes from 128 towards 255, and 191.5 is stored as
  // 191 (0xBF). The mask leaves the alpha byte out of the comparison.
  EXPECT_EQ(mPawn.mAdhesion.mEntry.Color & 0xFFFFFFu, 0x4040BFu);
}

}  // namespace
