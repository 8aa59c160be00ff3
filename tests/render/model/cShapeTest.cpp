// The shape blending's targets: a slot takes its part, size and maps from a
// shape resource, the lookup by part, the double-buffered second set and the
// disable flag.
#include "render/model/cShape.h"

#include <gtest/gtest.h>

#include "render/resource/rShape.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/ShapeWriter.h"

namespace {

// A shape of one target for part `part`, 4 x 2, with one key.
std::vector<u8> oneTargetShape(u16 part) {
  shapeWriter::Shape s;
  s.targets.push_back({part, 4, 2, 0});
  shapeWriter::Key k;
  k.data.assign(8, 0x40);
  s.keys.push_back(k);
  return shapeWriter::build(s);
}

class ShapeTargets : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    makeRender();
  }
};

TEST_F(ShapeTargets, SlotsTakeTheirPartAndMapsAndAreFoundByPart) {
  rShape* part7 = new rShape;
  rShape* part9 = new rShape;
  ASSERT_TRUE(loadBytes(*part7, oneTargetShape(7)));
  ASSERT_TRUE(loadBytes(*part9, oneTargetShape(9)));
  {
    cShape shape;
    shape.setTargetResource(1, part7);
    shape.setTargetResource(3, part9);
    shape.setTargetResource(4, part9);  // no such slot
    EXPECT_EQ(part9->mRefCount, 2);
    const cShape::Target* t = shape.getTarget(1);
    EXPECT_EQ(t->mPart, 7u);
    EXPECT_EQ(t->mWidth, 4);
    EXPECT_EQ(t->mHeight, 2);
    EXPECT_EQ(t->mpMap[0], part7->getTexture(0));
    EXPECT_EQ(t->mpMap[1], part7->getTexture(0)) << "one key: both maps are the same";
    EXPECT_EQ(shape.findTarget(7), shape.getTarget(1));
    EXPECT_EQ(shape.findTarget(9), shape.getTarget(3));
    EXPECT_EQ(shape.findTarget(8), nullptr);
    EXPECT_EQ(shape.findActiveTarget(7), nullptr) << "not double-buffered";

    shape.setFlags(cShape::kAttrDouble);
    EXPECT_TRUE(shape.hasSecondSet());
    EXPECT_EQ(shape.findActiveTarget(7), nullptr) << "the second set was just made";
    shape.updateWeights(1.0f);  // the first swap
    EXPECT_EQ(shape.findActiveTarget(7), shape.getTarget(1));
    EXPECT_EQ(shape.getTarget(1)->mBufferBit, 1);

    shape.setFlags(cShape::kAttrDouble | cShape::kAttrDisable);
    EXPECT_EQ(shape.findTarget(7), nullptr);
    EXPECT_EQ(shape.findActiveTarget(7), nullptr);
    shape.setFlags(0);
    EXPECT_FALSE(shape.hasSecondSet());

    shape.setTargetResource(1, nullptr);
    EXPECT_EQ(shape.findTarget(7), nullptr);
    EXPECT_EQ(shape.getTarget(1)->mpMap[0], nullptr);
  }
  EXPECT_EQ(part9->mRefCount, 1);
  part7->release();
  part9->release();
}

TEST(ShapeTarget, BufferBitAndRendererIndexPickTheMap) {
  cShape::Target t;
  auto* a = reinterpret_cast<cTrans::TextureBase*>(0x10);
  auto* b = reinterpret_cast<cTrans::TextureBase*>(0x20);
  t.mpMap[0] = a;
  t.mpMap[1] = b;
  EXPECT_EQ(t.getMap(1), a) << "buffer bit 0";
  t.mBufferBit = 1;
  EXPECT_EQ(t.getMap(0), a);
  EXPECT_EQ(t.getMap(1), b);
}

}  // namespace
