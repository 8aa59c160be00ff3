// The start-up scene's written menu model through the engine's own loaders:
// each entry's plate shows the font kit's rendering of its word on the face
// toward the camera, the right way round, its glow the same word's halo.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "render/resource/rModel.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTransElement.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/ModelLoadSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/font/FontKit.h"
#include "tools/model/CharacterBuilder.h"
#include "tools/model/MenuSceneBuilder.h"

namespace {

using namespace menuScene;

// Bytes of the 32-byte scene vertex the menu model is written in.
constexpr u32 kMenuNormalAt = 16, kMenuCoordAt = 24;

f32 menuHalfValue(u16 h) {
  const u32 e = (h >> 10) & 31, m = h & 1023;
  const f32 v = e ? std::ldexp(1.0f + f32(m) / 1024.0f, s32(e) - 15) : std::ldexp(f32(m), -24);
  return (h & 0x8000) ? -v : v;
}

struct MenuVertex {
  f32 pos[3];
  u8 normal[3];
  f32 uv[2];
};

class MenuModelLoad : public ModelLoadFixture {
protected:
  void SetUp() override {
    ModelLoadFixture::SetUp();
    const std::filesystem::path native = mFolder / "nativePC";
    ASSERT_TRUE(writeAssets(native.string()));
    mModelBytes = readFileBytes((native / "id/jpn/menu/top01/model/title_01_e.mod").string().c_str());
    ASSERT_TRUE(loadBytes(mModel, mModelBytes));
  }
  // The model gives its texture back while the manager is still there.
  void TearDown() override {
    mModel.unload();
    ModelLoadFixture::TearDown();
  }
  // The primitive drawn with the material of a group, or null.
  const rModel::Primitive* groupPrimitive(u32 group) const {
    for (const rModel::Primitive& p : mModel.mPrimitive)
      if (((mModel.mMaterial[p.mMaterialNo].mFlags >> charBuild::kMaterialIdShift) & 0xFF) == group)
        return &p;
    return nullptr;
  }
  // The primitive's vertices as the device holds them.
  std::vector<MenuVertex> vertices(const rModel::Primitive& p) {
    const std::vector<u8> bytes = read(mModel.mpVertexBuffer->mpVertexBuffer);
    const u32 stride = p.mFlags & 0xFF;
    std::vector<MenuVertex> out;
    for (u32 v = p.mVertexMin; v <= p.mVertexMax; ++v) {
      const u8* at = &bytes.at(size_t(v) * stride);
      MenuVertex x{};
      for (u32 a = 0; a < 3; ++a) {
        u16 q, h;
        std::memcpy(&q, at + 2 * a, 2);
        x.pos[a] = mModel.mBoxOrigin[a] + f32(q) / 32767.0f * mModel.mBoxExtent[a];
        x.normal[a] = at[kMenuNormalAt + a];
        if (a < 2) std::memcpy(&h, at + kMenuCoordAt + 2 * a, 2), x.uv[a] = menuHalfValue(h);
      }
      out.push_back(x);
    }
    return out;
  }
  // Texel (x, y) of a texture's first level: four bytes.
  const u8* texel(const std::vector<u8>& texels, u32 x, u32 y) const {
    return &texels.at((size_t(y) * kWordTextureWidth + x) * 4);
  }

  std::vector<u8> mModelBytes;
  rModel mModel;
};

TEST_F(MenuModelLoad, EachEntrysFrontFaceShowsItsWordTheRightWayRound) {
  const rModel::Primitive* first = groupPrimitive(1);
  ASSERT_NE(first, nullptr);
  const rTexture* words = mModel.mMaterial[first->mMaterialNo].mpBaseMap;
  ASSERT_NE(words, nullptr) << "the entries' texture did not load";
  ASSERT_NE(words->mpTexture, nullptr);
  ASSERT_EQ(words->mpTexture->getWidth(), kWordTextureWidth);
  const std::vector<u8> texels = read(words->mpTexture->mpTexture[0]);

  for (u32 i = 0; i < kEntryNum; ++i) {
    SCOPED_TRACE(kEntryWords[i]);
    const rModel::Primitive* plate = groupPrimitive(i + 1);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(mModel.mMaterial[plate->mMaterialNo].mpBaseMap, words);
    // The face toward the camera (normal +z); its left corners take the
    // band's left edge, its top corners the band's top.
    f32 u0 = 2, u1 = -1, v0 = 2, v1 = -1;
    u32 front = 0;
    for (const MenuVertex& v : vertices(*plate)) {
      if (v.normal[2] != 255) {
        // The other faces show one texel of bare plate.
        const u8* t = texel(texels, u32(v.uv[0] * kWordTextureWidth), u32(v.uv[1] * kWordTextureHeight));
        EXPECT_EQ(t[0], kPlateGrey);
        continue;
      }
      ++front;
      const bool left = v.pos[0] < 0;
      const bool top = v.pos[1] > kEntryTop - kEntryStep * f32(i);
      (left ? u0 : u1) = v.uv[0];
      (top ? v0 : v1) = v.uv[1];
    }
    ASSERT_EQ(front, 4u);
    ASSERT_LT(u0, u1);
    ASSERT_LT(v0, v1);

    // Inside the face's coordinates the texels are the word's coverage on
    // the plate's grey, as the font kit renders it; the glow band beside it
    // is white, its alpha covering at least the word's ink.
    std::vector<u8> coverage;
    ASSERT_TRUE(fontKit::renderLine(fontKit::kBold, kEntryWords[i], kWordPixelSize, kWordWidth, kWordHeight,
                                    kWordMargin, &coverage));
    const u32 x0 = u32(std::lround(u0 * kWordTextureWidth)), x1 = u32(std::lround(u1 * kWordTextureWidth));
    const u32 y0 = u32(std::lround(v0 * kWordTextureHeight)), y1 = u32(std::lround(v1 * kWordTextureHeight));
    // One texel inside the band, which starts at column 0 and row 64 i.
    ASSERT_EQ(x0, 1u);
    ASSERT_EQ(y0, i * kWordHeight + 1);
    const rModel::Primitive* glow = groupPrimitive(i + 10);
    ASSERT_NE(glow, nullptr);
    const std::vector<MenuVertex> quad = vertices(*glow);
    ASSERT_EQ(quad.size(), 4u);
    f32 glowU = 2;
    for (const MenuVertex& v : quad) glowU = std::min(glowU, v.uv[0]);
    const u32 glowLeft = u32(std::lround(glowU * kWordTextureWidth)) - 1;
    u32 ink = 0, mismatched = 0, uncovered = 0, firstInkColumn = x1;
    for (u32 y = y0; y < y1; ++y)
      for (u32 x = x0; x < x1; ++x) {
        const u32 c = coverage[size_t(y - i * kWordHeight) * kWordWidth + x];
        const u8* face = texel(texels, x, y);
        const u8* halo = texel(texels, glowLeft + x, y);
        mismatched += face[0] != kPlateGrey + (255 - kPlateGrey) * c / 255 || face[3] != 255;
        uncovered += halo[0] != 255 || halo[3] < c;
        if (c > 128) ++ink, firstInkColumn = std::min(firstInkColumn, x);
      }
    EXPECT_EQ(mismatched, 0u);
    EXPECT_EQ(uncovered, 0u);
    EXPECT_GT(ink, 1000u) << "too little ink for a word";
    // The word reads from the left: its first letter's ink starts in the
    // left half of the face.
    EXPECT_LT(firstInkColumn, (x0 + x1) / 2);
    // The glow is a blended quad just before the face.
    EXPECT_GT(quad[0].pos[2], kEntryHalf[2]);
    EXPECT_EQ(mModel.mMaterial[glow->mMaterialNo].mpBaseMap, words);
    EXPECT_EQ((mModel.mMaterial[glow->mMaterialNo].mFlags >> 2) & 0xFFF, 32u) << "a blended type";
  }
}

TEST_F(MenuModelLoad, EntryJointsStandAtTheFacesTopLeftCorners) {
  for (u32 i = 0; i < kEntryNum; ++i) {
    const u8 index = mModel.mJointMap[i];
    ASSERT_LT(index, mModel.mJointNum) << i;
    EXPECT_EQ(mModel.mJoint[index].mOffset[0], -kEntryHalf[0]) << i;
    EXPECT_EQ(mModel.mJoint[index].mOffset[1], kEntryTop - kEntryStep * f32(i) + kEntryHalf[1]) << i;
    EXPECT_EQ(mModel.mJoint[index].mOffset[2], kEntryHalf[2]) << i;
  }
}

}  // namespace
