// Material base: derived state words, sort keys, variation digits and their
// names, apply's technique selection and parameters, clone and the base map's
// references, and the property list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/object/ZePropertyList.h"
#include "render/material/cMaterial.h"
#include "render/material/cMaterialStandard.h"
#include "tests/render/material/MaterialTestSupport.h"

namespace {

using MaterialBase = MaterialFixture;

// A base material on the test technique with switches of 2, 3 and 4 values
// (strides 1, 2 and 6).
struct DigitsMaterial {
  // Writing the technique directly leaves the variation and digits as the constructor set them, so
  // tests call setVariation before they rely on digits.
  explicit DigitsMaterial(u32 technique) : mp(new cMaterial) { mp->mTechnique = s32(technique); }
  // The wrapper owns the material and deletes it when the test body ends, which is before TearDown
  // deletes the shader system and releases the textures. Keep it a local and do not copy it.
  ~DigitsMaterial() { delete mp; }
  cMaterial* operator->() const { return mp; }
  cMaterial* mp;
};

// This group uses plain TEST without the fixture: the state words need neither a technique nor a
// device, and -1 marks that no technique is set.
TEST(MaterialWords, NewMaterialStartsAsTypeOneWithZWriteAndZThrough) {
  cMaterial m;
  EXPECT_EQ(m.mState, 0x58000801u);
  EXPECT_EQ(m.mBlendWord, 0x01220122u);
  EXPECT_EQ(m.mDepthWord, 0x27D042A3u);
  EXPECT_EQ(m.mRefCount, 1);
  EXPECT_EQ(m.mTransparency, 1.0f);
  EXPECT_EQ(m.mTechnique, -1);
  EXPECT_EQ(m.getSolidPriority(), 1u);
  EXPECT_TRUE(m.getZWrite());
  EXPECT_TRUE(m.getZThrough());
}

TEST(MaterialWords, TypeBlendModeZWriteAndAlphaRefDeriveTheWords) {
  struct Case {
    u32 type, blend;
    bool zwrite;
    u32 alphaRef, blendWord, depthWord;
  };
  // The depth word carries the alpha reference shifted by 11 bits and Z write as bit 0x2. Type 2
  // with 128 and Z write gives 0x27D002A1 + 0x40000 + 2 = 0x27D402A3. Type 4 ignores both
  // settings: with reference 200 it still shows the 0x4000 of reference 8. Types 1 and 2 ignore
  // the blend mode, and modes 3 and 7 use the word of mode 0.
  const Case cases[] = {
      {1, 0, true, 8, 0x01220122, 0x27D042A3},    {1, 2, false, 8, 0x01220122, 0x27D042A1},
      {2, 0, true, 128, 0x01220122, 0x27D402A3},  {2, 1, false, 0, 0x01220122, 0x27D002A1},
      {4, 0, true, 8, 0x02A20625, 0x27D042A1},    {4, 0, false, 200, 0x02A20625, 0x27D042A1},
      {4, 1, true, 8, 0x02220222, 0x27D042A1},    {4, 2, true, 8, 0x02620262, 0x27D042A1},
      {4, 7, true, 8, 0x02A20625, 0x27D042A1},    {8, 1, true, 255, 0x02220222, 0x27D7FAA3},
      {8, 3, false, 16, 0x02A20625, 0x27D082A1},
  };
  for (const Case& c : cases) {
    cMaterial m;
    m.setBlend(c.blend);
    m.setZWrite(c.zwrite);
    m.setAlphaRef(c.alphaRef);
    // The type comes last, so its setter must derive both words from the settings already stored.
    m.setType(c.type);
    EXPECT_EQ(m.mBlendWord, c.blendWord) << c.type << "/" << c.blend;
    EXPECT_EQ(m.mDepthWord, c.depthWord) << c.type << "/" << c.blend;
  }
}

TEST(MaterialWords, UnlistedTypesKeepTheWordsTheMaterialHad) {
  cMaterial m;
  m.setType(4);
  // None of these types has a rule of its own, so neither the type nor the later setters may touch
  // the words left by type 4.
  for (u32 type : {0u, 3u, 5u, 16u, 255u}) {
    m.setType(type);
    m.setZWrite(false);
    m.setAlphaRef(99);
    EXPECT_EQ(m.mBlendWord, 0x02A20625u) << type;
    EXPECT_EQ(m.mDepthWord, 0x27D042A1u) << type;
    // Going back to type 4 gives each round the same starting words. The changed Z write and alpha
    // reference do not matter, because type 4 uses neither.
    m.setType(4);
  }
}

TEST_F(MaterialBase, SortKeysChangeOnlyPhaseAndOrder) {
  struct Case {
    u32 type;
    f32 transparency;
    bool zthrough;
    u8 skin;
    u32 priority, variation, order, phase, expected;
  };
  // An opaque key of type 1 or 2 ignores the order and packs priority << 18, (8 - skin) << 15 and
  // the low 15 bits of the variation. The second row gives 0x40000 + 0x30000 + 0x1234 = 0x71234.
  // Below full transparency, types 1 and 2 use the order plus the type instead, so 100 gives 101
  // or 102; with Z through the phase is 10 and the top bit is set, giving 0x80065.
  const Case cases[] = {
      {2, 1.0f, false, 0, 3, 0x9ABC, 77, 5, 0xC1ABC},
      {1, 1.0f, true, 2, 1, 0x1234, 5, 4, 0x71234},
      {1, 1.0f, false, 9, 0, 0x8001, 5, 4, 0xF8001},  // 8 - 9 wraps before the 20-bit mask
      {2, 0.5f, true, 0, 0, 0, 0x7FFFF, 10, 0x80001},  // the 19-bit field wraps
      {1, 0.5f, true, 0, 0, 0, 100, 10, 0x80065},
      {1, 0.5f, false, 0, 0, 0, 100, 8, 101},
      {2, 0.5f, false, 0, 0, 0, 100, 8, 102},
      {2, 0.5f, false, 0, 0, 0, 0xFFFFF, 8, 1},
      {8, 1.0f, true, 3, 2, 0x55, 0x123456, 8, 0x23456},
      {4, 1.0f, true, 3, 2, 0x7FF, 0x1FF, 7, 0x3FFFF},
      {3, 1.0f, true, 0, 0, 0x12, 0x102, 7, 0x812},
  };
  cTrans::PassState& s = *mCtx.getState();
  // Types 3 and 4 pack the low 8 bits of the order above the low 10 bits of the variation: order
  // 0x102 and variation 0x12 give 0x800 + 0x12 = 0x812. Type 8 keeps just the low 20 bits of the
  // order.
  for (const Case& c : cases) {
    cMaterial m;
    m.setType(c.type);
    m.mTransparency = c.transparency;
    m.setZThrough(c.zthrough);
    // The digit is written directly because setSkin would also change the variation, which is a
    // separate input in this table.
    m.mDigit[0] = c.skin;
    m.setSolidPriority(c.priority);
    m.mPipeline = c.variation;
    // All 24 bits of phase and order start as ones, so a key that is merely or-ed in would fail.
    // The upper byte 0xAB holds the 5 and 11 that must survive.
    s.mKey = 0xABFFFFFFu;
    m.setSortKey(&mCtx, c.order);
    EXPECT_EQ(s.mKey, cTrans::makeKey(5, 11, c.phase, c.expected)) << c.type << " " << c.order;
  }
}

TEST_F(MaterialBase, VariationSplitsIntoDigitsAndFragmentsSumThem) {
  DigitsMaterial m(mDigitsId);
  EXPECT_EQ(m->getSwitchCount(), 3u);
  struct Case {
    u32 variation, d0, d1, d2, fragmentSwitch, fragmentValue, after;
  };
  // With strides 1, 2 and 6, variation 17 is 1 + 2 * 2 + 6 * 2. Clearing one switch takes its
  // share away: 17 becomes 16, 11 becomes 7 and 23 becomes 5.
  const Case cases[] = {{17, 1, 2, 2, 0, 0, 16}, {11, 1, 2, 1, 1, 0, 7}, {23, 1, 2, 3, 2, 0, 5}};
  for (const Case& c : cases) {
    m->setVariation(c.variation);
    EXPECT_EQ(m->mPipeline, c.variation);
    EXPECT_EQ(m->getDigit(0), c.d0) << c.variation;
    EXPECT_EQ(m->getDigit(1), c.d1) << c.variation;
    EXPECT_EQ(m->getDigit(2), c.d2) << c.variation;
    m->setFragment(u8(c.fragmentValue), c.fragmentSwitch);
    EXPECT_EQ(m->mPipeline, c.after) << c.variation;
  }
  // A switch number past the 32 digits is ignored rather than written past them.
  m->setVariation(17);
  m->setFragment(3, 32);
  // The largest switch number also catches a bound check done after an addition that could
  // overflow.
  m->setFragment(3, 0xFFFFFFFFu);
  EXPECT_EQ(m->mPipeline, 17u);
  EXPECT_EQ(m->getDigit(0), 1u);
}

TEST_F(MaterialBase, SkinWriteReplacesTheLowBitsAndDigitZeroOnly) {
  DigitsMaterial m(mDigitsId);
  m->setVariation(17);
  // The variation is set apart from the digits on purpose, to show that the skin write works on
  // the stored number and does not rebuild it from the digits.
  m->mPipeline = 0x2F;
  m->setSkin(5);
  // The low three bits are replaced: 0x2F becomes 0x28 and then 0x2D. The skin is not checked
  // against the first switch, which has just two values here.
  EXPECT_EQ(m->mPipeline, 0x2Du);
  EXPECT_EQ(m->getDigit(0), 5u);
  EXPECT_EQ(m->getDigit(1), 2u);
  EXPECT_EQ(m->getDigit(2), 2u);
  m->mPipeline = 13;
  m->setSkin(3);
  // 13 is 8 + 5 and becomes 8 + 3 = 11. Clearing only two bits would have given 15, so this case
  // fixes the width at three.
  EXPECT_EQ(m->mPipeline, 11u);
}

TEST_F(MaterialBase, PipelineNamesReadAndWriteEverySwitchThatSharesAName) {
  DigitsMaterial m(mDigitsId);
  // The sum is 21, which picks value 1 in the first two switches and value 3 in the third.
  m->setVariation(1 + 2 * 1 + 6 * 3);
  EXPECT_STREQ(m->getPipeline(0), "Shared");
  EXPECT_STREQ(m->getPipeline(1), "B");
  EXPECT_STREQ(m->getPipeline(2), "Z");
  // An index past the last switch gives an empty string, not null, so callers can use the result
  // as text.
  EXPECT_STREQ(m->getPipeline(3), "");
  // Both switches name a value "shared" (in either case): both change.
  m->mPipeline = 0;
  // The index argument does not limit the search: 7 names no switch here, yet value 1 of the first
  // switch and value 2 of the second are both set, giving 1 + 4 = 5.
  m->setPipeline("SHARED", 7);
  EXPECT_EQ(m->mPipeline, 1u + 2 * 2);
  EXPECT_EQ(m->getDigit(0), 1u) << "the material's own digits stay";
  m->setPipeline("y", 0);
  // Although index 0 is passed, the name is found in the third switch and adds 6 * 2, so the
  // variation goes from 5 to 17.
  EXPECT_EQ(m->mPipeline, 1u + 2 * 2 + 6 * 2);
  m->setPipeline("nothing", 0);
  m->setPipeline(nullptr, 0);
  EXPECT_EQ(m->mPipeline, 1u + 2 * 2 + 6 * 2);
  // A digit at or past its switch's value count names nothing.
  m->mPipeline = 6 * 4;
  // 24 / 6 gives digit 4, while the third switch ends at 3. The first switch still reads 24 % 2 =
  // 0, so one bad digit does not blank the others.
  EXPECT_STREQ(m->getPipeline(2), "");
  EXPECT_STREQ(m->getPipeline(0), "Off");
}

TEST(MaterialWithoutTechnique, DigitsAndNamesAreEmpty) {
  cMaterial m;
  EXPECT_EQ(m.getSwitchCount(), 0u);
  EXPECT_STREQ(m.getTechniqueName(), "");
  EXPECT_STREQ(m.getPipeline(0), "");
  m.setVariation(17);
  // The number is stored as given, but with no switches there is nothing to split it into and the
  // digits stay 0.
  EXPECT_EQ(m.mPipeline, 17u);
  EXPECT_EQ(m.getDigit(0), 0u);
  m.setPipeline("On", 0);
  EXPECT_EQ(m.mPipeline, 17u);
  m.setFragment(1, 0);
  // setFragment rebuilds the variation as a sum over the switches. With no switches the sum is
  // empty, so the 17 is lost.
  EXPECT_EQ(m.mPipeline, 0u);
}

TEST_F(MaterialBase, ApplySelectsTheVariationOnlyOnAChangeAndKeepsTheStreamBits) {
  DigitsMaterial m(mDigitsId);
  m->setVariation(17);
  mCtx.mTechnique = 0;
  // Only the stream bit is set beforehand. Apply must add the shader bit without dropping it, or
  // the stream change would not reach the draw.
  mCtx.mSelect = cTrans::kStreamStale;
  m->apply(&mCtx);
  EXPECT_EQ(mCtx.mTechnique, mDigitsId);
  EXPECT_EQ(selectedVariation(), 17u);
  EXPECT_EQ(mCtx.mSelect & cTrans::kSelectPassMask, 0u);
  EXPECT_EQ(mCtx.mSelect & cTrans::kAllStale, cTrans::kStreamStale | cTrans::kShaderStale);
  struct Change {
    const char* what;
    u32 technique, select;
  };
  // Each row differs from the wanted selection in one respect alone, so each comparison inside
  // apply is tested by itself.
  const Change changes[] = {{"technique", mStandardId, 17u << 8},
                            {"pass", mDigitsId, (17u << 8) | 2},
                            {"variation", mDigitsId, 16u << 8}};
  for (const Change& c : changes) {
    mCtx.mTechnique = c.technique;
    mCtx.mSelect = c.select | cTrans::kDynamicStreamStale;
    m->apply(&mCtx);
    EXPECT_EQ(mCtx.mTechnique, mDigitsId) << c.what;
    // The whole word is compared: the variation sits from bit 8 up, the pass goes back to 0, and
    // the stream bit that was already set is kept.
    EXPECT_EQ(mCtx.mSelect, (17u << 8) | cTrans::kShaderStale | cTrans::kDynamicStreamStale) << c.what;
  }
  // Variations wider than the 21-bit field are cut to it.
  m->mPipeline = 0x00A00005;
  m->apply(&mCtx);
  // Both bits of 0xA00000 lie above the 21-bit field, so only the 5 is left and nothing spills
  // into the neighbouring bits.
  EXPECT_EQ(selectedVariation(), 0x5u);
}

TEST_F(MaterialBase, ApplyWritesStateWordsAndScalarsEveryTime) {
  struct Case {
    u32 type, alphaRef;
    f32 transparency, factorW;
    u32 blendWord;
    f32 clip, blendFactor;
  };
  // The clip value is the alpha reference over 256 for types 2 and 8, so 128 gives 0.5 and 64
  // gives 0.25; type 1 gets 0. The blend factor is transparency times the base map factor's w, as
  // in 0.25 * 2 = 0.5. A type 1 material below full transparency is drawn with the blending word
  // of type 4.
  const Case cases[] = {{1, 8, 1.0f, 1.0f, 0x01220122, 0.0f, 1.0f},
                        {2, 128, 1.0f, 0.5f, 0x01220122, 0.5f, 0.5f},
                        {1, 8, 0.5f, 1.0f, 0x02A20625, 0.0f, 0.5f},
                        {8, 64, 0.25f, 2.0f, 0x02A20625, 0.25f, 0.5f}};
  cTrans::PassState& s = *mCtx.getState();
  for (const Case& c : cases) {
    cMaterial m;
    m.setAlphaRef(c.alphaRef);
    m.setType(c.type);
    m.mTransparency = c.transparency;
    m.mBaseMapFactor.w = c.factorW;
    // The bit is cleared first, so finding it set afterwards can only come from the apply just
    // made.
    mCtx.mSelect &= ~cTrans::kShaderStale;
    m.apply(&mCtx);
    EXPECT_EQ(s.mDepthWord, m.mDepthWord) << c.type;
    EXPECT_EQ(s.mBlendWord, c.blendWord) << c.type;
    EXPECT_EQ(scalar(gQdAlphaClip), c.clip) << c.type;
    EXPECT_EQ(scalar(gQdBlendFactor), c.blendFactor) << c.type;
    // Applied again unchanged, the scalars still mark the shader record.
    mCtx.mSelect &= ~cTrans::kShaderStale;
    m.apply(&mCtx);
    EXPECT_NE(mCtx.mSelect & cTrans::kShaderStale, 0u) << c.type;
  }
}

TEST_F(MaterialBase, ApplyWritesBaseMapScaleAndAlbedoOnlyWhenTheyChange) {
  const f32 range[4] = {2, 4, 8, 0.5f};
  rTexture* base = makeTexture(3, range);
  rTexture* white = makeTexture(1);
  mpShader->setSystemTexture(white, 0);
  cMaterial m;
  m.mBaseMapFactor = ZeVector4(0.5f, 0.25f, 2, 3);

  // Without a base map: the system white texture and a unit scale.
  m.apply(&mCtx);
  EXPECT_EQ(bound(QdSamplerAlbedoMap), viewOf(white));
  const f32* unit = vec(gQdBaseMapScale);
  ASSERT_NE(unit, nullptr);
  // The base map factor is not 1 here, yet the scale is: without a map the factor is left out
  // altogether.
  EXPECT_EQ(std::vector<f32>(unit, unit + 4), (std::vector<f32>{1, 1, 1, 1}));

  m.setBaseMap(base);
  m.apply(&mCtx);
  EXPECT_EQ(bound(QdSamplerAlbedoMap), viewOf(base));
  EXPECT_EQ(base->mpTexture->getRefFrame(), s32(mpRender->getFrame() + 1)) << "stamped as used";
  const f32* scale = vec(gQdBaseMapScale);
  // Each colour component is factor times range: 0.5 * 2, 0.25 * 4 and 2 * 8. The last one is the
  // range's 0.5 alone, so the factor's 3 does not enter.
  EXPECT_EQ(std::vector<f32>(scale, scale + 4), (std::vector<f32>{1, 1, 16, 0.5f}));
  const u32 used = mCtx.getUsed();
  m.apply(&mCtx);
  // Comparing pointers, not values, is what shows that no second copy was made.
  EXPECT_EQ(vec(gQdBaseMapScale), scale) << "an unchanged scale takes no new arena copy";
  EXPECT_EQ(mCtx.getUsed(), used);

  // A base map without an element: unit scale and no view.
  rTexture* empty = makeTexture(0);
  m.setBaseMap(empty);
  m.apply(&mCtx);
  // The material holds a map, so the white system texture is not used, even though there is no
  // view to bind.
  EXPECT_EQ(bound(QdSamplerAlbedoMap), nullptr);
  EXPECT_EQ(vec(gQdBaseMapScale)[0], 1.0f);
  EXPECT_EQ(vec(gQdBaseMapScale)[2], 1.0f);
}

TEST_F(MaterialBase, CloneCopiesSettingsAndTakesABaseMapReference) {
  rTexture* base = makeTexture(1);
  cMaterial m;
  m.mTechnique = s32(mDigitsId);
  m.setVariation(17);
  m.setType(8);
  m.setBlend(2);
  m.setAlphaRef(40);
  m.mTransparency = 0.4f;
  // An odd count on the source shows that the copy starts with its own count of 1 and does not
  // take over the source's owners.
  m.mRefCount = 5;
  m.mBaseMapFactor = ZeVector4(1, 2, 3, 4);
  m.mDiffuseFactor = ZeVector4(5, 6, 7, 8);
  m.setBaseMap(base);
  EXPECT_EQ(base->mRefCount, 2);
  cMaterial* copy = m.clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getDTI(), &cMaterial::DTI);
  EXPECT_EQ(copy->mState, m.mState);
  EXPECT_EQ(copy->mBlendWord, 0x02620262u);
  EXPECT_EQ(copy->mDepthWord, m.mDepthWord);
  EXPECT_EQ(copy->mPipeline, 17u);
  EXPECT_EQ(copy->mTechnique, s32(mDigitsId));
  EXPECT_EQ(copy->mBaseMapFactor, m.mBaseMapFactor);
  EXPECT_EQ(copy->mDiffuseFactor, m.mDiffuseFactor);
  EXPECT_EQ(copy->mpBaseMap, base);
  EXPECT_EQ(base->mRefCount, 3);
  // Transparency is not among the copied settings; the copy has the constructor's 1.0 and not the
  // source's 0.4.
  EXPECT_EQ(copy->mTransparency, 1.0f);
  EXPECT_EQ(copy->mRefCount, 1);
  EXPECT_EQ(copy->getDigit(1), 0u) << "digits stay as the constructor set them";
  delete copy;
  // The copy's destructor gives back the reference that clone took, leaving those of the test and
  // the source.
  EXPECT_EQ(base->mRefCount, 2);

  // A derived material clones into its own class.
  cMaterialStandard standard;
  cMaterial* derived = standard.clone();
  ASSERT_NE(derived, nullptr);
  // Clone is called on the derived object, and comparing class descriptors shows that the result
  // was not cut down to the base class.
  EXPECT_EQ(derived->getDTI(), &cMaterialStandard::DTI);
  delete derived;
}

TEST_F(MaterialBase, BaseMapReferencesMoveWithTheMap) {
  rTexture* a = makeTexture(1);
  rTexture* b = makeTexture(1);
  {
    // The inner scope ends the material's life before the last check, so that the release in its
    // destructor can be counted.
    cMaterial m;
    m.setBaseMap(a);
    m.setBaseMap(a);
    // One reference is the test's and one the material's. Setting the same map again must not
    // leave a second one behind.
    EXPECT_EQ(a->mRefCount, 2) << "the map already held changes no count";
    m.setBaseMap(b);
    EXPECT_EQ(a->mRefCount, 1);
    EXPECT_EQ(b->mRefCount, 2);
    m.setBaseMap(nullptr);
    EXPECT_EQ(b->mRefCount, 1);
    m.setBaseMap(b);
  }
  EXPECT_EQ(b->mRefCount, 1) << "the destructor releases the base map";
}

TEST_F(MaterialBase, PropertiesReachTheMaterialThroughItsAccessors) {
  DigitsMaterial m(mDigitsId);
  ZePropertyList list;
  m->registerProperties(&list);
  const char* names[] = {"Material", "TechniqueName", "mPipeline", "Pipeline", "Skin", "ID", "mRefCount",
                         "Type", "Blend", "ZWrite", "ZThrough", "mAlphaRef", "SolidPriority", "Fragment", "",
                         "Base", "BaseMap", "BaseMapFactor", "Transparency", "Light", "DiffuseFactor",
                         "SpecularFactor"};
  // Groups and the unnamed separator count as entries, so the names are compared by position, and
  // the count is checked first to keep the loop within both lists.
  ASSERT_EQ(list.count(), std::size(names));
  for (u32 i = 0; i < list.count(); ++i) EXPECT_STREQ(list.getAt(i)->mpName, names[i]) << i;

  // The package registered the technique by its hash only: no name to show.
  EXPECT_STREQ(list.findByName("TechniqueName")->getString(), "");
  EXPECT_TRUE(list.findByName("Type")->setU32(4));
  EXPECT_TRUE(list.findByName("Blend")->setU32(1));
  // With type 4 set just before, mode 1 must show at once in the derived word, which means the
  // property calls the setter.
  EXPECT_EQ(m->mBlendWord, 0x02220222u);
  EXPECT_TRUE(list.findByName("ZWrite")->setU8(0));
  // Type 4 hides the Z write setting, so the type goes back to 1 to reveal it: bit 0x2 is now
  // missing from the depth word.
  EXPECT_TRUE(list.findByName("Type")->setU32(1));
  EXPECT_EQ(m->mDepthWord, 0x27D042A1u);
  ZeProperty* fragment = list.findByName("Fragment");
  EXPECT_EQ(fragment->getCount(), 3u);
  // Array properties are read and written at mIndex, so the index is set before the access. Value
  // 3 in the third switch gives 6 * 3 = 18, which the Pipeline entry then reads back as "Z".
  fragment->mIndex = 2;
  EXPECT_TRUE(fragment->setU32(3));
  EXPECT_EQ(m->mPipeline, 18u);
  ZeProperty* pipeline = list.findByName("Pipeline");
  pipeline->mIndex = 2;
  EXPECT_STREQ(pipeline->getString(), "Z");
  EXPECT_TRUE(list.findByName("DiffuseFactor")->set(ZeVector3(0.5f, 0.25f, 2)));
  // The property carries three components while the stored vector has four; w holds the specular
  // factor and must keep its 1.
  EXPECT_EQ(m->mDiffuseFactor, ZeVector4(0.5f, 0.25f, 2, 1)) << "the specular factor stays";
  EXPECT_TRUE(list.findByName("Transparency")->setF32(0.75f));
  EXPECT_EQ(m->mTransparency, 0.75f);
  EXPECT_TRUE(list.findByName("Skin")->setU32(1));
  EXPECT_EQ(m->getDigit(0), 1u);
}

}  // namespace
