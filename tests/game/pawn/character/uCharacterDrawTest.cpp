// The character's draw steps: the per-view hidden flag ends the draw before
// culling, and each shape-flagged part gets its target's map, the previous
// map and the map's size from the character's shape-blend member.
#include <gtest/gtest.h>

#include <vector>

#include "game/pawn/character/cShapeEx.h"
#include "render/resource/rModel.h"
#include "render/resource/rShape.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"
#include "tests/game/pawn/character/CharacterTestSupport.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/ShapeWriter.h"

namespace {

using chrtest::tCharacter;

class CharacterShapeMaps : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    makeRender();
    mpShader = new sShader;
    // Sixteen spare bytes let the start move up to a 16-byte boundary and still leave the full 1
    // << 16. An address with remainder 8 moves by 8; the outer % 16 turns a shift of 16 into 0
    // when the address is already aligned.
    mArena.assign((1u << 16) + 16, 0);
    u8* arena = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mCtx.beginFrame(arena, 1u << 16, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mCtx.beginScene(2, 0);
    mUnit.init();
    // A 5 x 3 target for part 4.
    shapeWriter::Shape s;
    s.targets.push_back({4, 5, 3, 0});
    shapeWriter::Key k;
    // 5 x 3 texels at one byte each.
    k.data.assign(15, 0x20);
    s.keys.push_back(k);
    mpTarget = new rShape;
    ASSERT_TRUE(loadBytes(*mpTarget, shapeWriter::build(s)));
  }
  void TearDown() override {
    // The unit goes first, so its shape-blend member is gone before the test gives up its own
    // reference to the target.
    mUnit.destroy();
    mpTarget->release();
    delete mpShader;
    RenderFixture::TearDown();
  }
  const void* param(u32 id) const { return mCtx.getParam(id).asPointer(); }
  // Reads the view at the texture's own copy index, so a comparison holds whichever copy is
  // current.
  const void* viewOf(const cTrans::TextureBase* t) const { return t->mpSRView[t->getCopy()]; }
  void bindPart(u16 part) {
    // Everything but the part number stays zero; the part is what the target is looked up by.
    rModel::Primitive prim{};
    prim.mPartNo = part;
    mUnit.setPrimShapeMaps(&mCtx, &prim);
  }

  sShader* mpShader = nullptr;
  std::vector<u8> mArena;
  cTrans mCtx;
  tCharacter mUnit;
  rShape* mpTarget = nullptr;
};

TEST_F(CharacterShapeMaps, WithoutAShapeResourceBothSamplersAreCleared) {
  static const f32 kStale[4] = {1, 2, 3, 4};
  // Stale pointers go in first, so a null afterwards proves that the samplers were cleared and not
  // just left unset.
  mCtx.setParam(QdSamplerShapeMap, cTrans::Param::ofPointer(kStale));
  mCtx.setParam(QdSamplerPrevShapeMap, cTrans::Param::ofPointer(kStale));
  bindPart(4);
  EXPECT_EQ(param(QdSamplerShapeMap), nullptr);
  EXPECT_EQ(param(QdSamplerPrevShapeMap), nullptr);
}

TEST_F(CharacterShapeMaps, ThePartsTargetGivesMapSizeAndPreviousMap) {
  // One resource serves as both the shape and target 0, so both samplers can be checked against
  // the same map.
  mUnit.mpShapeEx->setResources(mpTarget, mpTarget, nullptr, nullptr, nullptr);
  mUnit.mpShapeEx->activateTarget(0, 0);
  bindPart(4);
  const cTrans::TextureBase* map = mpTarget->getTexture(0);
  EXPECT_EQ(param(QdSamplerShapeMap), viewOf(map));
  EXPECT_EQ(param(QdSamplerPrevShapeMap), viewOf(map)) << "no active target: the first stands in";
  const f32* size = static_cast<const f32*>(param(gQdShapeMapSizeInv));
  ASSERT_NE(size, nullptr);
  // The scale is one over size minus one: 5 wide gives 1/4 and 3 high gives 1/2.
  EXPECT_EQ(size[0], 1.0f / 4.0f);
  EXPECT_EQ(size[1], 1.0f / 2.0f);
  EXPECT_EQ(size[2], 1.0f);
  EXPECT_EQ(mUnit.mpShapeEx->getTarget(0)->mUsedFrame, 1u) << "kept for the next frame";

  static const f32 kStale[4] = {1, 2, 3, 4};
  // The earlier bind left a valid map here. The stale value makes sure that the null comes from
  // part 5's own bind.
  mCtx.setParam(QdSamplerShapeMap, cTrans::Param::ofPointer(kStale));
  bindPart(5);  // no target for this part
  EXPECT_EQ(param(QdSamplerShapeMap), nullptr);
}

TEST_F(CharacterShapeMaps, AViewTheCharacterIsHiddenInEndsTheDraw) {
  // The flag is kept per view, and this sets the entry of view 0.
  mUnit.mbViewHidden[0] = 1;
  s32 planes = 0;
  EXPECT_FALSE(mUnit.cullForDraw(&mCtx, planes));
}

}  // namespace
