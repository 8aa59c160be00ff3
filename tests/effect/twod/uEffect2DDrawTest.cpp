// 2D effect drawing: the sprite record (sort key, texels and flips, blend
// word, alpha values), wrapping, rotation, the blend between steps, the
// entries drawn directly, and the three render-target passes recorded on
// the null device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "effect/system/sEffectVFR.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"
#include "tests/effect/draw/CommandDecoder.h"
#include "tests/effect/resource/EffectSetTestTree.h"
#include "tests/effect/twod/Effect2DRig.h"
#include "tests/render/light/LightTestSupport.h"
#include "tools/formats/RtxWriter.h"

namespace {

using namespace effect2dtest;
using E2 = uEffect2D;

// What a test needs of one batched sprite: the item's sort key, the record's two words and its
// four corners.
struct Sprite {
  u32 mKey, mWord0, mWord1;
  sPrim::Vertex mV[4];
};

// Lists the sprites in the order they were added, not sorted by key. Everything is copied out, so
// the result holds no pointers into the batch.
std::vector<Sprite> sprites(sPrim::Context* batch) {
  std::vector<Sprite> out;
  for (u32 i = 0; i < batch->mItemNum; ++i) {
    const auto* r = static_cast<const sPrim::Record*>(batch->mpItem[i].mpRecord);
    Sprite s{batch->mpItem[i].mKey, r->mWord0, r->mWord1, {}};
    std::memcpy(s.mV, r->vertices(), sizeof s.mV);
    out.push_back(s);
  }
  return out;
}

class Effect2DDraw : public Rig {
protected:
  // One particle of a 16 x 16 cell at (x, y), after one step.
  E2::Particle& one(const E2dScreen& screen = {}, E2dParticle p = steadyParticle()) {
    // The load has to come first: it detaches the unit, so the attach below builds its generators
    // from the new entry. The move then makes the particle, since none exists before the first
    // step. The returned reference points to the generator's own particle and must not be used
    // after another load.
    load({entry({}, p)}, screen);
    mUnit.setEffect2D(&mEffect);
    mUnit.move();
    E2::Particle& q = *gen().mpActiveHead;
    mBench.begin();
    return q;
  }
  void place(E2::Particle& q, f32 x, f32 y) {
    // Writes both stored states alike, so the drawn position is (x, y) whichever state the draw
    // takes or however it blends them.
    for (u32 k = 0; k < 2; ++k) q.mPos[k][0] = x, q.mPos[k][1] = y;
  }
  std::vector<Sprite> drawn() {
    mUnit.drawDirect(&mBench.trans());
    return sprites(mBench.batch());
  }
  drawtest::Bench mBench;
};

TEST_F(Effect2DDraw, TheSpriteRecordTakesItsKeyTexelsAndWords) {
  mBench.begin();
  sPrim::Context* batch = mBench.batch();
  const u8 frame[8] = {10, 0, 20, 0, 8, 0, 16, 0};  // u 10, v 20, 8 x 16
  const s32 pivot[2] = {0, 0};
  const f32 rect[4] = {100, 50, 8, 16};
  const u32 words[2] = {0x3440, 0};
  // Pairs of a key and its expected stored value, where -1 means that no record is written. The
  // stored key is 15 bits wide and starts at bit 8 of the item's key, so 50000 is held at 32767
  // while 200 stays as it is.
  for (const auto& [key, stored] : {std::pair<s32, s32>{-5, -1}, {50000, 32767}, {0x8000, 0}, {200, 200}}) {
    const u32 before = batch->mItemNum;
    E2::writeSprite(key, batch, rect, 0.0f, pivot, frame, 0xFF102030u, words, 0, 256);
    if (stored < 0) {
      EXPECT_EQ(batch->mItemNum, before) << key;
      continue;
    }
    ASSERT_EQ(batch->mItemNum, before + 1) << key;
    EXPECT_EQ((batch->mpItem[before].mKey >> 8) & 0x7FFF, u32(stored)) << key;
  }
  // Item 0 belongs to the key 50000, because the key -5 before it added nothing.
  const Sprite s = sprites(batch)[0];
  EXPECT_EQ(s.mWord0 & 0xFFFF, 0x3440u | 13u) << "the pass word's blend, as a screen quad";
  EXPECT_EQ(s.mV[0].mPos[0], 100.0f);
  // Corner 0 is top left, 1 top right, 2 bottom left and 3 bottom right, so corner 3 lies at 100 +
  // 8 and 50 + 16.
  EXPECT_EQ(s.mV[3].mPos[0], 108.0f);
  EXPECT_EQ(s.mV[3].mPos[1], 66.0f);
  EXPECT_EQ(s.mV[0].mColour[0], 0x10) << "red first";
  EXPECT_EQ(s.mV[0].mColour[2], 0x30);
  EXPECT_EQ(s.mV[1].mUV[0], 18) << "right = u + width";
  EXPECT_EQ(s.mV[2].mUV[1], 36);
  EXPECT_EQ(s.mV[0].mTex1[1], 1u) << "positions in pixels";
  EXPECT_EQ(s.mV[0].mTex2[2], 16u);
  // Flip 0x2000 mirrors u: left u + width - 1, right u - 1.
  const u32 flipped[2] = {0x3440, 0x2000};
  E2::writeSprite(0, batch, rect, 0.0f, pivot, frame, 0, flipped, 0, 256);
  const Sprite f = sprites(batch).back();
  EXPECT_EQ(f.mV[0].mUV[0], 17);
  EXPECT_EQ(f.mV[1].mUV[0], 9);
  // A frame of no width draws nothing.
  const u8 empty[8] = {10, 0, 20, 0, 0, 0, 16, 0};
  const u32 before = batch->mItemNum;
  EXPECT_FALSE(E2::writeSprite(0, batch, rect, 0.0f, pivot, empty, 0, words, 0, 256));
  EXPECT_EQ(batch->mItemNum, before);
}

TEST_F(Effect2DDraw, PassWordsBecomeBlendWords) {
  E2dParticle p = steadyParticle();
  p.passBlend[0] = 0x1234;
  E2::Particle& q = one({}, p);
  // Read before anything is drawn: the word is already converted when the first step ends, and the
  // draw takes it from the particle.
  EXPECT_EQ(q.mPassWords[0][0], 0x3440u);
}

TEST_F(Effect2DDraw, WrappingDrawsTheCopyFirstAndBringsPositionsIntoTheScreen) {
  // Whole screen widths are added or removed until the value lies inside: -830 + 2 x 800 = 770 and
  // 1700.25 - 2 x 800 = 100.25. The fraction survives.
  EXPECT_EQ(E2::wrapCoordinate(-830.0f, 800), 770.0f);
  EXPECT_EQ(E2::wrapCoordinate(-830.5f, 800), 769.5f);
  EXPECT_EQ(E2::wrapCoordinate(1700.25f, 800), 100.25f);
  EXPECT_EQ(E2::wrapCoordinate(400.0f, 800), 400.0f);
  E2dScreen screen;
  screen.wrapFlags = 1, screen.wrapWidth = 800, screen.wrapHeight = 600;
  E2::Particle& q = one(screen);
  place(q, 790, 100);
  // The 16-texel cell at 1.5625 reaches 25 pixels right of x.
  for (u32 k = 0; k < 2; ++k) q.mWidth[k] = q.mHeight[k] = 1.5625f;
  // The sprite spans 790 to 815 and crosses the right edge at 800, so a second one is drawn a
  // screen width to the left, at 790 - 800 = -10.
  const std::vector<Sprite> s = drawn();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_FLOAT_EQ(s[0].mV[0].mPos[0], -10.0f) << "the copy first";
  EXPECT_FLOAT_EQ(s[1].mV[0].mPos[0], 790.0f);
  mBench.begin();
  place(q, -830, 100);
  for (u32 k = 0; k < 2; ++k) q.mWidth[k] = q.mHeight[k] = 1.0f;
  const std::vector<Sprite> w = drawn();
  // From 770 the cell ends at 786, short of the edge, so no copy is added.
  ASSERT_EQ(w.size(), 1u);
  EXPECT_FLOAT_EQ(w[0].mV[0].mPos[0], 770.0f);
}

TEST_F(Effect2DDraw, RotationAlphaAndTheStateDrawn) {
  E2dParticle p = steadyParticle();
  p.pivot[0] = p.pivot[1] = 8;
  E2::Particle& q = one({}, p);
  place(q, 200, 200);
  // 0.78539816 is an eighth of a turn. Rotation and alpha go into both states, so the result does
  // not depend on which one is drawn.
  for (u32 k = 0; k < 2; ++k) q.mRotation[k] = 0.78539816f, q.mAlphaCopy[k] = 0.6f;
  std::vector<Sprite> s = drawn();
  ASSERT_EQ(s.size(), 1u);
  // Index 512: the top-left corner (-8, -8) turns to (0, -11.3).
  EXPECT_NEAR(s[0].mV[0].mPos[0], 200.0f, 1e-3f);
  EXPECT_NEAR(s[0].mV[0].mPos[1], 200.0f - 8.0f * std::sqrt(2.0f), 1e-3f);
  // 0.6 x 256 = 153.6, truncated. The scale runs to 256 for full alpha, not 255.
  EXPECT_EQ(s[0].mV[0].mUV[3], 153) << "alpha 0.6 in pass 0";
  // Passes 1 and 2: alpha value 256 and white.
  mBench.begin();
  // The same particle still holds alpha 0.6, so the 256 and the white below come from the pass and
  // not from its fields.
  mUnit.drawParticles(gen(), &mBench.trans(), mBench.batch(), 1, false);
  s = sprites(mBench.batch());
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].mV[0].mUV[3], 256);
  EXPECT_EQ(s[0].mV[0].mColour[0], 255);
  EXPECT_EQ(s[0].mV[0].mColour[1], 255);
  EXPECT_EQ(s[0].mV[0].mColour[2], 255);

  // A move that ends on a whole frame draws the previous state; with a
  // fraction left the draw blends toward the newest.
  q.mPos[q.prev()][0] = 100, q.mPos[q.cur()][0] = 140;
  for (u32 k = 0; k < 2; ++k) q.mRotation[k] = 0;
  // The flag is set by hand to choose the draw's branch without another move, which would also
  // step the particle. Cleared, the draw takes the previous state: 100 less the pivot's 8 is 92.
  mUnit.mBuilt &= ~E2::kBuiltFraction;
  mBench.begin();
  EXPECT_NEAR(drawn()[0].mV[0].mPos[0], 92.0f, 1e-3f);
  mUnit.mBuilt |= E2::kBuiltFraction;
  // Halfway from 100 to 140 is 120, less the pivot's 8 gives 112.
  mUnit.mTimeInterpolationRate = 0.5f;
  mBench.begin();
  EXPECT_NEAR(drawn()[0].mV[0].mPos[0], 112.0f, 1e-3f);
}

TEST_F(Effect2DDraw, AnEntryWithoutAPass0TextureDrawsNothingDirectly) {
  E2::Particle& q = one();
  place(q, 10, 10);
  EXPECT_EQ(drawn().size(), 1u);
  // The link is cleared on the resource while the unit stays attached, so the draw has to look the
  // texture up each time.
  mEffect.getLinks(0)->mpTexture[0] = nullptr;
  mBench.begin();
  EXPECT_EQ(drawn().size(), 0u);
  // Sleeping units draw nothing.
  mEffect.getLinks(0)->mpTexture[0] = &mTexture;
  // The texture is linked again first, so the empty batch below is not owed to a missing texture.
  mUnit.setSleep(true);
  mBench.begin();
  mUnit.draw(&mBench.trans());
  EXPECT_EQ(mBench.batch()->mItemNum, 0u);
}

// The render-target passes on the null device: targets from the resource
// tree, one context of the fixture's own.
class Effect2DTargets : public effecttest::SetTree {
protected:
  void SetUp() override {
    SetTree::SetUp();
    // Created after the base's setup and deleted before its teardown, so it lives entirely within
    // the resource tree's lifetime.
    mpPrim = new sPrim(4096);
    mArena.assign((4u << 20) + 16, 0);
    mVertices.assign(1u << 16, 0);
    mIndices.assign(1u << 12, 0);
    // Rounds the start up to a 16-byte boundary: an address ending in 8 skips 8 bytes, an aligned
    // one skips none. The 16 spare bytes keep the full 4 MiB behind it. mArena must not be resized
    // afterwards, or this pointer dangles.
    mCtxArena = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mCtx.beginFrame(mCtxArena, 4u << 20, nullptr, mVertices.data(), 0, u32(mVertices.size()), nullptr,
                    mIndices.data(), 0, u32(mIndices.size()));
    mCtx.beginScene(0, 0);
    mpPrim->beginFrame();
  }
  void TearDown() override {
    delete mpPrim;
    SetTree::TearDown();
  }
  sEffectVFR mEffects;
  sPrim* mpPrim = nullptr;
  std::vector<u8> mArena, mVertices;
  u8* mCtxArena = nullptr;
  std::vector<u16> mIndices;
  cTrans mCtx;
};

TEST_F(Effect2DTargets, ThreePassesClearDrawCopyAndPublishTheirTargets) {
  rtxWriter::Target t;
  t.width = 128, t.height = 64;
  for (const char* name : {"base", "nrm", "mask"})
    write(std::string("e\\rt\\") + name + ".rtex", rtxWriter::build(t));
  writeTexture("e\\tex\\bg");
  writeTexture("e\\tex\\spark");
  write("e\\anm\\spark.ean", cellAnim());
  E2dScreen screen;
  screen.targets[0] = "e\\rt\\base", screen.targets[1] = "e\\rt\\nrm", screen.targets[2] = "e\\rt\\mask";
  screen.backgrounds[0] = "e\\tex\\bg";
  screen.tempMode = 3;
  screen.baseColor = 0x40302010u;
  screen.maskAlpha = 0x77;
  E2dParticle p = steadyParticle();
  // Each pass gets a texture, so the particle can be drawn in all three; the item count at the end
  // relies on this.
  for (auto& tex : p.textures) tex = "e\\tex\\spark";
  p.animPath = "e\\anm\\spark";
  write("e\\fx\\board.e2d", effectkit::buildE2d(screen, {entry({}, p)}));
  auto* effect = static_cast<rEffect2D*>(mpManager->getPresentResource(&rEffect2D::DTI, "e\\fx\\board"));
  ASSERT_NE(effect, nullptr);
  ASSERT_EQ(effect->getRenderTargetNum(), 3u);
  {
    // The inner scope destroys the unit before the test gives up its reference to the effect.
    uEffect2D unit;
    unit.setEffect2D(effect);
    EXPECT_EQ(unit.getTransMode(), 1u);
    EXPECT_EQ(unit.mPrimGroup, 13u);
    EXPECT_EQ(unit.getPassNum(), 3u);
    ASSERT_NE(unit.mpTempTexture, nullptr) << "screen byte 20 asks for one";
    // The temporary texture has the size of the targets written above, 128 x 64.
    EXPECT_EQ(unit.mpTempTexture->getWidth(), 128u);
    EXPECT_EQ(unit.mpTempTexture->getHeight(), 64u);
    EXPECT_EQ(unit.mRTBaseMapColor, 0x40302010u);
    unit.move();
    // A frame's first render-target draw names its context; a draw in any
    // other context of that frame records nothing, the next frame's first
    // draw takes its own.
    mpRender->setFrame(7);
    // The first context to draw carries number 1 and the refused one number 0, so the order of the
    // draws decides and not the lower number.
    mCtx.mContextNo = 1;
    unit.draw(&mCtx);
    ASSERT_EQ(lighttest::passesNamed(mCtx, effect->getPath()).size(), 3u) << "the frame's first";
    cTrans other;
    // This context needs an arena of its own. It gets no vertex or index buffers, as its draw is
    // expected to record nothing.
    std::vector<u8> arena((1u << 20) + 16);
    other.beginFrame(arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16, 1u << 20,
                     nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    other.beginScene(0, 0);
    other.mContextNo = 0;
    unit.draw(&other);
    EXPECT_TRUE(lighttest::passes(other).empty()) << "a second context in the same frame";
    mpRender->setFrame(8);
    // Both the context and the sprite batches begin anew, so the counts below hold the commands
    // and sprites of frame 8 alone.
    mCtx.beginFrame(mCtxArena, 4u << 20, nullptr, mVertices.data(), 0, u32(mVertices.size()), nullptr,
                    mIndices.data(), 0, u32(mIndices.size()));
    mCtx.beginScene(0, 0);
    mpPrim->beginFrame();
    mCtx.mContextNo = 0;
    unit.draw(&mCtx);
    const std::vector<lighttest::Pass> passes = lighttest::passesNamed(mCtx, effect->getPath());
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes[1].mSubScene, passes[0].mSubScene + 1) << "used in order";
    EXPECT_EQ(passes[2].mSubScene, passes[1].mSubScene + 1);
    // Pass 0 clears to the screen's baseColor and pass 2 to maskAlpha in the top byte, 0x77 << 24.
    // The middle colour is not among the values this test sets.
    const u32 clears[3] = {0x40302010u, 0xFF8080FFu, 0x77000000u};
    for (u32 i = 0; i < 3; ++i) {
      const lighttest::Item* clear = passes[i].first(CMD_CLEAR);
      ASSERT_NE(clear, nullptr) << i;
      EXPECT_EQ(clear->as<cTransClear>().mColour, clears[i]) << i;
      EXPECT_EQ(clear->as<cTransClear>().mFlags, 5u) << i;
    }
    // Only backgrounds[0] is named, so of the three passes just the first draws one.
    EXPECT_EQ(passes[0].count(CMD_DRAW), 1u) << "the background";
    EXPECT_EQ(passes[1].count(CMD_DRAW), 1u) << "the copy of the temporary texture";
    EXPECT_EQ(passes[2].count(CMD_DRAW), 0u);
    // Particles go into the sprite batch and are not counted as draw commands, which is why pass 2
    // can show no draw and still have its sprite. Batch 0 is read because mCtx now carries number
    // 0.
    EXPECT_EQ(mpPrim->getContext(0)->mItemNum, 3u) << "the particle in each pass";
  }
  mpManager->releaseResource(effect);
}

}  // namespace
