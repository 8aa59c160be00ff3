// The 2D effect tests' rig: an effect system (for the build's scratch slices
// and the kill range), a resource loaded from effectkit's bytes whose entries
// are linked to a test animation and texture (no resource manager), and a
// unit that plays it. One move is one effect step once the first is done
// (the file's 60 frames a second against the main system's 60).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "effect/resource/rEffect2D.h"
#include "effect/resource/rEffectAnim.h"
#include "effect/system/sEffectVFR.h"
#include "effect/twod/uEffect2D.h"
#include "render/resource/rTexture.h"
#include "tests/effect/resource/EffectTestFiles.h"
#include "tools/effect/E2dBuilder.h"
#include "tools/effect/EffectKit.h"

namespace effect2dtest {

using effectkit::E2dEntry;
using effectkit::E2dEnvelope;
using effectkit::E2dGenerator;
using effectkit::E2dMotion;
using effectkit::E2dParticle;
using effectkit::E2dScreen;

// One animation of `frames` cells of 16 x 16 texels in a row.
inline std::vector<u8> cellAnim(u32 frames = 4, u16 width = 16) {
  effectkit::AnimRecord r;
  r.cellWidth = r.cellHeight = 16;
  for (u32 f = 0; f < frames; ++f) r.frames.push_back({u8(16 * f), 0, 0, 0, u8(width), 0, 16, 0});
  return effectkit::buildAnim(effectkit::buildAnimRecords({r}), 0);
}

// An entry: generator, sprite particle, and optional life and motion.
inline E2dEntry entry(const E2dGenerator& g, const E2dParticle& p, u8 genKind = 1) {
  E2dEntry e;
  e.blocks[0] = effectkit::buildE2dGenerator(g);
  e.blocks[1] = effectkit::buildE2dParticle(p);
  e.kinds[0] = genKind;
  return e;
}
// A particle that lives as long as the test looks: no size or scale change.
inline E2dParticle steadyParticle() {
  E2dParticle p;
  p.textures[0] = "t";
  p.animPath = "a";
  p.counterFlags = 0;  // the frame counter stands still
  return p;
}

class Rig : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(effecttest::loadBytes(mAnim, cellAnim()));
    mTexture.mWidth = mTexture.mHeight = 64;
  }
  void TearDown() override { unlink(); }
  void unlink() {
    for (u32 e = 0; e < mEffect.getListNum(); ++e) {
      rEffect2D::EntryLinks* links = mEffect.getLinks(e);
      links->mpAnim = nullptr;
      links->mpTexture[0] = nullptr;
    }
  }
  // Loads the file and links every entry to the rig's animation and texture.
  // The rig's unit lets the old data go first (the same resource attached
  // again keeps playing).
  void load(const std::vector<E2dEntry>& entries, const E2dScreen& screen = {}, f32 fps = 60.0f) {
    mUnit.setEffect2D(nullptr);
    unlink();
    ASSERT_TRUE(effecttest::loadBytes(mEffect, effectkit::buildE2d(screen, entries, fps)));
    for (u32 e = 0; e < mEffect.getListNum(); ++e) {
      rEffect2D::EntryLinks* links = mEffect.getLinks(e);
      links->mMissing = 0;
      links->mpAnim = &mAnim;
      links->mpTexture[0] = &mTexture;
    }
  }
  uEffect2D::Generator& gen(u32 k = 0) { return *mUnit.getGenerator(k); }
  u32 live(u32 k = 0) {
    u32 n = 0;
    for (auto* p = gen(k).mpActiveHead; p; p = p->mpNext) ++n;
    return n;
  }

  sEffectVFR mEffects;
  rEffectAnim mAnim;
  rTexture mTexture;
  rEffect2D mEffect;
  uEffect2D mUnit;
};

}  // namespace effect2dtest
