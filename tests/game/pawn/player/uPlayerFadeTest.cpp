// The view fade of the player's materials (the test model has none, so the
// material step is driven on its own): the special-material table, the
// faded alpha, the draw-state switch of the special materials and the alpha
// of the blended ones, and the views the fade leaves alone.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/pawn/player/uPlayer.h"
#include "render/material/cMaterial.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace uplayerfadetest {

TEST(PlayerFade, SpecialMaterialTable) {
  struct Case {
    u32 character, costume;
    std::vector<u8> indices;
  };
  const Case cases[] = {{0, 0, {0, 5}},          {0, 3, {0, 5}},    {0, 4, {0}},     {0, 7, {0}},
                        {1, 6, {6, 10, 12, 14}}, {1, 7, {20, 26, 27}}, {1, 8, {}}, {2, 0, {}}, {3, 1, {}}};
  for (const Case& c : cases) {
    uPlayer::FadeMaterials m;
    EXPECT_EQ(uPlayer::getFadeMaterials(c.character, c.costume, &m), !c.indices.empty()) << c.character;
    if (c.indices.empty()) continue;
    EXPECT_EQ(std::vector<u8>(m.mIndex, m.mIndex + m.mNum), c.indices) << c.character << "/" << c.costume;
  }
}

TEST(PlayerFade, FadedAlphaRoundsDownAndCaps) {
  struct Case {
    f32 a;
    u32 base, alpha;
  };
  const Case cases[] = {{0.5f, 128, 191}, {1.0f, 128, 128}, {0.0f, 10, 255}, {1.5f, 255, 255}, {2.0f, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(uPlayer::fadedAlpha(c.a, c.base), c.alpha) << c.a << " " << c.base;
}

// Sixteen materials: odd ones blended, even ones opaque, base alpha 100 + i.
struct MaterialSet {
  MaterialSet() {
    for (u32 i = 0; i < kNum; ++i) {
      own[i] = std::make_unique<cMaterial>();
      own[i]->setType(i % 2 ? cMaterial::kTypeBlendAlphaTest : cMaterial::kTypeSolid);
      list[i] = own[i].get();
      base[i] = u8(100 + i);
    }
  }
  static constexpr u32 kNum = 16;
  std::unique_ptr<cMaterial> own[kNum];
  cMaterial* list[kNum] = {};
  u8 base[kNum] = {};
};

TEST(PlayerFade, SpecialMaterialsSwitchDrawStateAndBlendedOnesTakeTheAlpha) {
  MaterialSet set;
  uPlayer::FadeMaterials special;
  ASSERT_TRUE(uPlayer::getFadeMaterials(1, 6, &special));  // 6, 10, 12, 14
  uPlayer::fadeMaterials(set.list, set.base, MaterialSet::kNum, 0, &special, 0.5f, true, 0.5f);
  for (u32 i = 0; i < MaterialSet::kNum; ++i) {
    const bool listed = i == 6 || i == 10 || i == 12 || i == 14;
    const bool blended = listed || i % 2;
    EXPECT_EQ(set.list[i]->getType(), blended ? u32(cMaterial::kTypeBlendAlphaTest) : u32(cMaterial::kTypeSolid)) << i;
    if (blended) {
      EXPECT_EQ(set.list[i]->getAlphaRef(), uPlayer::fadedAlpha(0.5f, 100 + i)) << i;
    }
  }
  // Unfaded (f 1, fade mode 1.0): the listed ones opaque again, the blended at base alpha.
  uPlayer::fadeMaterials(set.list, set.base, MaterialSet::kNum, 0, &special, 1.0f, false, 0.5f);
  for (u32 i = 0; i < MaterialSet::kNum; ++i) {
    EXPECT_EQ(set.list[i]->getType(), i % 2 ? u32(cMaterial::kTypeBlendAlphaTest) : u32(cMaterial::kTypeSolid)) << i;
    if (i % 2) {
      EXPECT_EQ(set.list[i]->getAlphaRef(), 100 + i) << i;
    }
  }
  // No list (characters 2 and 3): no draw state changes, the blended still get their alpha.
  uPlayer::fadeMaterials(set.list, set.base, MaterialSet::kNum, 0, nullptr, 0.0f, true, 0.0f);
  for (u32 i = 0; i < MaterialSet::kNum; ++i) {
    EXPECT_EQ(set.list[i]->getType(), i % 2 ? u32(cMaterial::kTypeBlendAlphaTest) : u32(cMaterial::kTypeSolid)) << i;
    if (i % 2) {
      EXPECT_EQ(set.list[i]->getAlphaRef(), 255u) << i;
    }
  }
  // A run starting further on counts the listed numbers from its first index.
  uPlayer::fadeMaterials(set.list, set.base, 4, 10, &special, 0.5f, true, 1.0f);
  EXPECT_EQ(set.list[0]->getType(), u32(cMaterial::kTypeBlendAlphaTest)) << "material 10";
  EXPECT_EQ(set.list[2]->getType(), u32(cMaterial::kTypeBlendAlphaTest)) << "material 12";
}

// More materials than a block of 64 in one call: a listed number past the
// first block, and one before the run's first index, which names nothing.
TEST(PlayerFade, ListedMaterialsPastTheFirstSixtyFourAndBeforeTheRun) {
  constexpr u32 kNum = 72, kFirst = 5;
  std::unique_ptr<cMaterial> own[kNum];
  cMaterial* list[kNum] = {};
  u8 base[kNum] = {};
  for (u32 i = 0; i < kNum; ++i) {
    own[i] = std::make_unique<cMaterial>();
    own[i]->setType(cMaterial::kTypeSolid);
    list[i] = own[i].get();
    base[i] = 40;
  }
  const uPlayer::FadeMaterials special{3, {2, 69, 76}};  // 69 and 76: list entries 64 and 71
  uPlayer::fadeMaterials(list, base, kNum, kFirst, &special, 0.5f, true, 0.5f);
  for (u32 i = 0; i < kNum; ++i) {
    const bool listed = i == 64 || i == 71;
    EXPECT_EQ(list[i]->getType(), listed ? u32(cMaterial::kTypeBlendAlphaTest) : u32(cMaterial::kTypeSolid)) << i;
    if (listed) {
      EXPECT_EQ(list[i]->getAlphaRef(), uPlayer::fadedAlpha(0.5f, 40)) << i;
    }
  }
}

TEST(PlayerFade, TheModelTakesTheViewsFadeOnlyForViews0And1) {
  playerrig::PlayerWorld world;
  uPlayer* p = world.create(0, uPlayer::kControlPad);
  ASSERT_NE(p, nullptr);
  for (s32 view : {0, 2, 3}) {
    p->mViewFade[view] = 0.5f;
    p->mViewValue[view][uPawn::kValueTR] = 0.25f;
    p->mViewValue[view][uPawn::kValueLM] = 0.75f;
  }
  p->mFadeDrawByte = 3;
  p->applyViewFadeToMaterials(2);
  p->applyViewFadeToMaterials(3);
  EXPECT_EQ(p->mLightMask, 1.0f) << "views 2 and 3 untouched";
  EXPECT_EQ(p->mFadeDrawWord, 0u);
  p->applyViewFadeToMaterials(0);
  EXPECT_EQ(p->mLightMask, 0.75f);
  EXPECT_EQ(p->mFadeDrawWord, 3u);
  p->mViewExclude[1] = 1;
  p->mViewFade[1] = 0.5f;
  p->mViewValue[1][uPawn::kValueLM] = 0.5f;
  EXPECT_EQ(p->getLightGroupAt(1), 0u) << "excluded from view 1";
  EXPECT_EQ(p->mLightMask, 0.75f) << "and nothing applied";
  p->mViewFade[0] = 1.0f;
  EXPECT_EQ(p->getLightGroupAt(0), p->mLightGroup);
  EXPECT_EQ(p->mLightMask, 1.0f);
  EXPECT_EQ(p->mLightOfs, 0.0f);
  EXPECT_EQ(p->mFadeDrawWord, 0u);
}

}  // namespace uplayerfadetest
