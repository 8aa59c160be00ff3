// The edge model read back from a null-backend draw context: its blend word
// through the device tables (and the values outside them), the outline pass
// after the model (type 0, part set, view, ZThrough translucency), the
// edge factor by type, the depth key, the draw-order table and run joining.
#include <gtest/gtest.h>

#include "render/model/uModelEdge.h"
#include "tests/render/model/uModelDrawTestSupport.h"

namespace {

// Draws with an edge unit that borrows the base fixture's rig, then checks the commands the null
// context recorded. A test adds materials and primitives, calls lend() so that mEdge sees the
// materials, draws, and picks the outline draws out with outlines(). The context keeps its
// commands between draws, so a test that draws several times takes itemCount() first and reads
// only from there. Settings on mEdge also last from one draw to the next within a test.
class ModelEdge : public DrawTestFixture {
protected:
  void SetUp() override {
    DrawTestFixture::SetUp();
    lend();
  }
  void TearDown() override {
    // The borrowed pointers are dropped before the base class tears its rig down. mEdge is a
    // member and is destroyed only after TearDown(), so it would otherwise still point at the old
    // rig.
    mEdge.mpModel = nullptr;
    mEdge.mJoint = nullptr;
    mEdge.mJointNum = 0;
    mEdge.mpJointNoMap = uModel::sNoJointMap;
    mEdge.mpMaterial = nullptr;
    mEdge.mMaterialNum = 0;
    DrawTestFixture::TearDown();
  }
  // The fixture's rig, bounds and materials, lent to the edge unit.
  void lend() {
    // Pointers, counts and bounds are copied once, not linked. A change to the unit's material
    // array or count reaches mEdge only at the next lend(), while primitives sit in the shared
    // model and may be added afterwards.
    mEdge.mpModel = unit().mpModel;
    mEdge.mJoint = unit().mJoint;
    mEdge.mJointNum = unit().mJointNum;
    mEdge.mpJointNoMap = unit().mpJointNoMap;
    mEdge.mRenderInfo.mVFCullLevel = unit().mRenderInfo.mVFCullLevel;
    mEdge.mBoundSphere = unit().mBoundSphere;
    mEdge.mBoundMin = unit().mBoundMin;
    mEdge.mBoundMax = unit().mBoundMax;
    mEdge.mpMaterial = unit().mpMaterial;
    mEdge.mMaterialNum = unit().mMaterialNum;
  }
  // The draws recorded with the outline's raster word.
  std::vector<DrawTestCommand> outlines(u32 from = 0) const {
    std::vector<DrawTestCommand> out;
    for (const DrawTestCommand& c : draws(from))
      if (c.mDepthWord == uModelEdge::kEdgeRasterWord) out.push_back(c);
    return out;
  }
  void drawEdgeAt(f32 z) {
    // Runs the outline pass by itself, without the model draw that draw() also makes. The origin
    // moves along z only.
    const ZeVector3 origin(0, 0, z);
    mEdge.drawEdge(&origin, &mCtx, 63);
  }
  uModelEdge mEdge;
};

TEST_F(ModelEdge, DefaultsAndTheBlendWord) {
  EXPECT_EQ(mEdge.mEdgeType, 1u);
  EXPECT_EQ(mEdge.mEdgeColor, ZeVector4(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(mEdge.mEdgeFactor, ZeVector4(0, 1, 0, 0));
  EXPECT_EQ(mEdge.mEdgeWidth, 0.5f);
  EXPECT_TRUE(mEdge.getEdgePart(0) && mEdge.getEdgePart(511));
  EXPECT_EQ(mEdge.makeBlendState(), 0x02A20625u);
  struct Case {
    u32 src, dst, op;
    u32 low16;  // the colour half of the device word
  };
  // The expected words hold the source in the low five bits, the operation in the next three and
  // the destination from bit 8, each one above the setter's value. For {10, 10, 1} that is 11 + (2
  // << 5) + (11 << 8) = 0x0B4B. The fallback 0x0625 reads back the same way as source 4,
  // destination 5, operation 0.
  const Case cases[] = {
      {0, 1, 4, 0x02A1},   // zero / one / maximum
      {10, 10, 1, 0x0B4B},  // the last table entries
      {11, 5, 0, 0x0625},  // past the table: the default source alpha
      {4, 200, 0, 0x0625},  // past the table: the default inverse source alpha
      {4, 5, 7, 0x0625},   // past the operations: add
  };
  for (const Case& c : cases) {
    mEdge.setSrcBlend(c.src);
    mEdge.setDstBlend(c.dst);
    mEdge.setBlendOp(c.op);
    EXPECT_EQ(mEdge.makeBlendState() & 0xFFFF, c.low16) << c.src << " " << c.dst << " " << c.op;
    EXPECT_EQ(mEdge.makeBlendState() >> 16, 0x02A2u) << "the alpha half keeps one / one / maximum";
  }
  mEdge.setAllEdgeParts(false);
  EXPECT_FALSE(mEdge.getEdgePart(3));
  EXPECT_TRUE(mEdge.getEdgePart(512)) << "parts past the set count as on";
  mEdge.setEdgePart(true, 3);
  EXPECT_TRUE(mEdge.getEdgePart(3));
}

TEST_F(ModelEdge, TheOutlineFollowsTheModelWhereItIsDrawn) {
  addMaterial();
  lend();
  DrawTestPrim joined;
  joined.mFlags = 0x00AB0000;  // joins the scene's and the outline's runs
  addRun(2, joined);
  mEdge.mEdgeType = 0;
  mEdge.draw(&mCtx);
  // The type 0 count is the baseline for the rest of the test: one outline must give plain + 1,
  // and parts switched off must give plain again.
  const size_t plain = draws().size();
  EXPECT_GT(plain, 0u);
  EXPECT_TRUE(outlines().empty()) << "type 0 draws as the plain model";

  mEdge.mEdgeType = 1;
  u32 from = itemCount();
  mEdge.draw(&mCtx);
  EXPECT_EQ(draws(from).size(), plain + 1) << "the two joined primitives outline in one draw";
  const std::vector<DrawTestCommand> one = outlines(from);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].mIndexCount, 12u);
  EXPECT_EQ(one[0].mBlendWord, 0x02A20625u);
  // The context still holds the state of the last pass, so finding the edge technique here also
  // shows that the outline came after the model.
  EXPECT_EQ(mCtx.mTechnique, tQdMaterialEdge);
  EXPECT_EQ((mCtx.mSelect & cTrans::kSelectVariationMask) >> cTrans::kSelectVariationShift, 0u);

  mEdge.setAllEdgeParts(false);
  from = itemCount();
  mEdge.draw(&mCtx);
  EXPECT_EQ(draws(from).size(), plain) << "AllOff: the model alone";
  mEdge.setAllEdgeParts(true);

  // Sphere and box are moved together and agree: centre z 5000 with radius 2 gives 4998 to 5002.
  // Calling lend() after this would put the fixture's bounds back.
  mEdge.mBoundSphere = {0, 0, 5000, 2};
  mEdge.mBoundMin = {-2, -2, 4998, 0};
  mEdge.mBoundMax = {2, 2, 5002, 0};
  from = itemCount();
  mEdge.draw(&mCtx);
  EXPECT_TRUE(draws(from).empty()) << "out of view: neither model nor outline";
}

TEST_F(ModelEdge, TheEdgeFactorByType) {
  addMaterial();
  lend();
  addRun(1);
  mEdge.mEdgeWidth = 20;
  // The two 9s must not appear in the result. Only x and y are taken from mEdgeFactor; z is
  // written as 1 and w comes from the width, 0.2 for type 1 and the full 20 for type 2.
  mEdge.mEdgeFactor = ZeVector4(3, 4, 9, 9);
  mEdge.mEdgeColor = ZeVector4(1, 0, 0, 1);
  mEdge.draw(&mCtx);
  EXPECT_EQ(vectorParam(gQdEdgeFactor), ZeVector4(3, 4, 1, 20 * 0.01f)) << "width x 0.01";
  EXPECT_EQ(vectorParam(gQdEdgeColor), ZeVector4(1, 0, 0, 1));
  mEdge.mEdgeType = 2;
  mEdge.draw(&mCtx);
  EXPECT_EQ(vectorParam(gQdEdgeFactor), ZeVector4(3, 4, 1, 20));
  mEdge.mEdgeType = 3;
  // The width changes to 7 so that a write by type 3 would show. The 20 still read below was left
  // by the type 2 draw.
  mEdge.mEdgeWidth = 7;
  mEdge.draw(&mCtx);
  EXPECT_EQ(vectorParam(gQdEdgeFactor), ZeVector4(3, 4, 1, 20)) << "other types write no factor";
  EXPECT_EQ((mCtx.mSelect & cTrans::kSelectVariationMask) >> cTrans::kSelectVariationShift, 2u);
}

TEST_F(ModelEdge, LayersAndOrdersOfTheOutline) {
  struct Case {
    const char* what;
    u32 type;
    f32 transparency;
    bool zThrough;
    u8 skin;
    u32 layer, order;  // the depth key at z -300 is 0xED200; sort bias 3
  };
  // The Type 2 opaque row is the odd one out: it alone sits in layer 5, has a non-zero skin digit,
  // and has an order without the depth key, 2 + 0xFFFBF = 0xFFFC1.
  const Case cases[] = {
      {"translucent, Type 1", 1, 0.5f, false, 0, 8, 0xED202},
      {"translucent, Type 2", 2, 0.5f, false, 0, 8, 0xED209},
      {"opaque, Type 8", 8, 1.0f, false, 0, 8, 0xED207},
      {"opaque, Type 2", 2, 1.0f, false, 2, 5, (2 + 0xFFFBF) & 0xFFFFF},
      {"opaque, Type 1", 1, 1.0f, false, 0, 8, 0xED202},
      {"opaque ZThrough, Type 1", 1, 1.0f, true, 0, 8, 0xED202},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model().mPrimitive.clear();
    // The list holds raw pointers, so the materials are deleted before it is cleared. mEdge keeps
    // the old array until lend() below, so nothing may be drawn in between.
    for (cMaterial* m : mMaterials) delete m;
    mMaterials.clear();
    const u32 m = addMaterial(c.type);
    material(m)->mTransparency = c.transparency;
    material(m)->setZThrough(c.zThrough);
    material(m)->mDigit[0] = c.skin;
    lend();
    DrawTestPrim p;
    p.mOrder = 3;
    // The sphere centre matches the origin given to drawEdgeAt(), so both lie at the depth the
    // expected keys were worked out for.
    p.mSphere[2] = -300;
    addPrim(p);
    const u32 from = itemCount();
    drawEdgeAt(-300);
    const std::vector<DrawTestCommand> out = outlines(from);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ((out[0].mKey >> cTrans::kKeyPhaseShift) & 15, c.layer);
    EXPECT_EQ(out[0].mKey & cTrans::kKeyOrderMask, c.order);
    EXPECT_EQ(mCtx.mSelect & cTrans::kSelectPassMask, c.skin) << "sub-variation Skin";
  }
}

TEST_F(ModelEdge, PrimitivesTheOutlineSkips) {
  const u32 solid = addMaterial();
  const u32 through = addMaterial();
  material(through)->mTransparency = 0.5f;
  material(through)->setZThrough(true);
  const u32 blend = addMaterial(cMaterial::kTypeBlend);
  lend();
  DrawTestPrim p;
  p.mMaterial = u16(through);
  addPrim(p);
  p.mMaterial = u16(blend);
  // Each later primitive gets its own first index, which lets mStartIndex tell below which ones
  // were outlined.
  p.mIndexFirst = 6;
  addPrim(p);
  p.mMaterial = u16(solid);
  p.mIndexFirst = 12;
  p.mEnable = 0;
  addPrim(p);
  p.mEnable = 1;
  p.mIndexFirst = 18;
  // Byte 0x29 has bit 0x01 and the next primitive's 0x28 does not. The two share a material and
  // follow each other, yet they must stay separate draws.
  p.mFlags = 0x00290000;
  addPrim(p);
  p.mIndexFirst = 24;
  p.mFlags = 0x00280000;  // lacks bit 0x01 of the join byte
  addPrim(p);
  drawEdgeAt(-10);
  const std::vector<DrawTestCommand> out = outlines();
  ASSERT_EQ(out.size(), 2u) << "ZThrough translucency, Type 4 and a disabled primitive get none";
  EXPECT_EQ(out[0].mStartIndex, 18u);
  EXPECT_EQ(out[1].mStartIndex, 24u);

  // The primitives are unchanged, so the two outlines found above can vanish only because of the
  // pass.
  setPass(2);
  const u32 from = itemCount();
  drawEdgeAt(-10);
  EXPECT_TRUE(outlines(from).empty()) << "only the base pass outlines";
}

}  // namespace
