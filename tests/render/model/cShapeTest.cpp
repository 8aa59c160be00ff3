// The shape blender: the maps and group bits a shape gives, node usability,
// the weights of the usable nodes and their frame steps, pause, the
// double-buffered second set, the "ShapeBlend" passes and the map a
// primitive samples.
#include "render/model/cShape.h"

#include "core/object/ZePropertyList.h"

#include <gtest/gtest.h>

#include "render/model/uModel.h"
#include "render/model/uModelDrawInternal.h"
#include "render/resource/rModel.h"
#include "render/resource/rShape.h"
#include "render/resource/rShapeWeight.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/ShaderPackageBuilder.h"
#include "tests/render/light/LightTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/ShapeWeightWriter.h"
#include "tools/formats/ShapeWriter.h"

namespace {

using namespace lighttest;

// One row of a shape's group table. The group owns the targets from first up to but not including
// first + count, and part is the number the blender's lookups such as findTarget and hasGroupBit
// take. A count of 0 is allowed and gives a group without targets.
struct Group {
  u16 part, width, height, first, count;
};

// A shape of the given groups over `targets` target maps.
std::vector<u8> shapeBytes(const std::vector<Group>& groups, u32 targets) {
  shapeWriter::Shape s;
  // The last field packs two numbers: the count in the low 16 bits and the first target in the
  // high 16. Group {5, 4, 4, 20, 1} gives 1 | 20 << 16 = 0x00140001.
  for (const Group& g : groups) s.targets.push_back({g.part, g.width, g.height, u32(g.count) | u32(g.first) << 16});
  // Each target map is one byte a texel (code 28) of its group's size.
  for (u32 k = 0; k < targets; ++k) {
    shapeWriter::Key key;
    // A target that no group claims keeps this size of 4 bytes and the key's default target index.
    u32 bytes = 4;
    for (u16 j = 0; j < groups.size(); ++j)
      if (k >= groups[j].first && k < u32(groups[j].first) + groups[j].count) {
        // The key names the group by its index j, not by its part number. Its data then takes one
        // byte per texel: in {7, 65, 33, 0, 2} targets 0 and 1 get 65 * 33 = 2145 bytes each.
        // Without a break, the last of several groups claiming the same target would win.
        key.target = j;
        bytes = u32(groups[j].width) * groups[j].height;
      }
    // The texels of a target hold its own number, so the maps differ in content as well as in
    // size.
    key.data.assign(bytes, u8(k));
    s.keys.push_back(key);
  }
  return shapeWriter::build(s);
}

// Weights of `values.size()` targets, each track a constant (its rest value).
std::vector<u8> weightBytes(const std::vector<f32>& values, u32 frames) {
  shapeWeightWriter::Weights w;
  w.frameNum = frames;
  w.firstId = 0;
  // The ids run from 0 to the number of values less one, so the list must not be empty: 0 - 1
  // would wrap to 0xFFFFFFFF.
  w.lastId = u32(values.size()) - 1;
  for (u32 i = 0; i < values.size(); ++i) {
    w.ids.push_back(s32(i));
    shapeWeightWriter::Track t;
    // The track gets a rest value and no keys, so the frame a node stands at has no influence on
    // the weight it yields.
    t.rest = values[i];
    w.tracks.push_back(t);
  }
  return shapeWeightWriter::build(w);
}

// Fixture that owns one reference to each resource its helpers make. The blenders of the tests
// take and drop references of their own, which is why the tests can compare mRefCount with 1 (the
// fixture alone) and 2 (one blender too).
class ShapeBlend : public LightFixture {
protected:
  void TearDown() override {
    // By now the test body has returned and its local blenders are destroyed, so this gives back
    // the reference that came with new. It runs before the base fixture's teardown, while what
    // that fixture set up still stands.
    for (cResource* r : mResources) r->release();
    mResources.clear();
    LightFixture::TearDown();
  }
  rShape* shape(const std::vector<Group>& groups, u32 targets) {
    auto* s = new rShape;
    // EXPECT is used since the function returns a value, and a fatal ASSERT needs a void function.
    // A failed load is reported, and the resource is still listed for release.
    EXPECT_TRUE(loadBytes(*s, shapeBytes(groups, targets)));
    mResources.push_back(s);
    return s;
  }
  // The frame count becomes the node's mFrameMax when the data is set. The default of 10 lets a
  // test step a few frames without reaching the end.
  rShapeWeight* weights(const std::vector<f32>& values, u32 frames = 10) {
    auto* w = new rShapeWeight;
    EXPECT_TRUE(loadBytes(*w, weightBytes(values, frames)));
    mResources.push_back(w);
    return w;
  }
  std::vector<cResource*> mResources;
};

TEST_F(ShapeBlend, DefaultsAndWhatAShapeGives) {
  cShape blender;
  EXPECT_EQ(blender.getFlags(), 0);
  // A new blender already carries the updated mark, before a shape or a weight is set.
  EXPECT_EQ(blender.getState(), cShape::kStateUpdated);
  for (u32 n = 0; n < cShape::kNodeNum; ++n) {
    const cShape::WeightNode& node = blender.getNode(n);
    EXPECT_EQ(node.mFrame, 0.0f);
    EXPECT_EQ(node.mFrameMax, 0.0f);
    EXPECT_EQ(node.mSpeed, 1.0f);
    EXPECT_EQ(node.mInterRate, 1.0f);
    EXPECT_FALSE(node.isUsable()) << "no data";
  }
  // A node set before the shape waits for it; one covering too few targets stays out.
  rShapeWeight* three = weights({0.5f, 0.5f, 0.5f}, 12);
  rShapeWeight* one = weights({0.5f});
  // Data is set on both nodes before the shape, so the later setShape has to judge nodes that are
  // already filled. The frame limit of 12 is known at once, while usability has to wait for the
  // target count.
  blender.setWeight(0, three);
  blender.setWeight(1, one);
  EXPECT_EQ(blender.getNode(0).mFrameMax, 12.0f);
  EXPECT_FALSE(blender.getNode(0).isUsable()) << "no shape yet";
  // The groups cover targets 0 to 1 and target 2, so a node needs three tracks. Node 0 has exactly
  // three and passes; node 1 has one and stays out.
  rShape* s = shape({{7, 65, 33, 0, 2}, {9, 4, 2, 2, 1}}, 3);
  blender.setShape(s);
  // One reference belongs to the fixture and one to the blender.
  EXPECT_EQ(s->mRefCount, 2);
  EXPECT_TRUE(blender.getNode(0).isUsable());
  EXPECT_FALSE(blender.getNode(1).isUsable()) << "one track for three targets";
  ASSERT_EQ(blender.getGroupNum(), 2u);
  for (u32 j = 0; j < 2; ++j) {
    const cTrans::Texture* map = blender.getGroupMap(j);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getFormat(), cShape::kMapFormat);
    EXPECT_EQ(map->getLevelCount(), 1u);
  }
  EXPECT_EQ(blender.getGroupMap(0)->getWidth(), 65u);
  EXPECT_EQ(blender.getGroupMap(0)->getHeight(), 33u);
  // The bits stand for part numbers 7 and 9, not for the group indices 0 and 1.
  EXPECT_TRUE(blender.hasGroupBit(7) && blender.hasGroupBit(9));
  EXPECT_FALSE(blender.hasGroupBit(8));
  EXPECT_EQ(blender.findTarget(9), blender.getGroupMap(1));
  EXPECT_EQ(blender.findTarget(8), nullptr);
  // No updateWeights has run yet. Node 1 is not usable and takes no share, so node 0's 0.5 arrives
  // undiluted.
  EXPECT_EQ(blender.getWeights()[2], 0.5f) << "the first weights come with the shape";
  // With the disable bit set the lookup answers null, although part 9 has a map that was found a
  // moment ago.
  blender.setFlags(cShape::kAttrDisable);
  EXPECT_EQ(blender.findTarget(9), nullptr);
  // The same shape changes nothing; none drops everything.
  blender.setShape(s);
  // Setting the bound shape again must not take a second reference, or the fixture's release would
  // leave the shape alive.
  EXPECT_EQ(s->mRefCount, 2);
  blender.setShape(nullptr);
  EXPECT_EQ(s->mRefCount, 1);
  EXPECT_EQ(blender.getGroupNum(), 0u);
  EXPECT_FALSE(blender.getNode(0).isUsable());
}

// A scene sets the shape and a node's weights through "mpShape" and a
// "mWeightList" element's "mpWeight"; a resource of another class clears them.
TEST_F(ShapeBlend, TheSceneSetsTheShapeAndTheWeightsByProperty) {
  cShape blender;
  rShape* s = shape({{7, 4, 4, 0, 2}}, 2);
  rShapeWeight* w = weights({0.25f, 0.75f});
  ZePropertyList list;
  blender.registerProperties(&list);
  ZeProperty* shapeProperty = list.findByName("mpShape");
  ASSERT_NE(shapeProperty, nullptr);
  // The property has to act like setShape, not just store a pointer: the node below becomes usable
  // only if the shape's target count reached the blender.
  shapeProperty->setObject(s);
  EXPECT_EQ(blender.getShape(), s);
  EXPECT_EQ(shapeProperty->getObject(), s);
  ZePropertyList nodeList;
  blender.getNode(0).registerProperties(&nodeList);
  ZeProperty* weightProperty = nodeList.findByName("mpWeight");
  ASSERT_NE(weightProperty, nullptr);
  weightProperty->setObject(w);
  EXPECT_EQ(blender.getNode(0).getWeight(), w);
  EXPECT_TRUE(blender.getNode(0).isUsable());
  // The property accepts a generic resource, so the class is checked when it is set. A wrong class
  // clears the old value instead of leaving it in place.
  weightProperty->setObject(s);
  EXPECT_EQ(blender.getNode(0).getWeight(), nullptr) << "a shape is no weight data";
  shapeProperty->setObject(w);
  EXPECT_EQ(blender.getShape(), nullptr) << "weight data is no shape";
  // Both counts are back to the fixture's single reference, so the refused objects were not kept
  // and the replaced ones were let go.
  EXPECT_EQ(s->mRefCount, 1);
  EXPECT_EQ(w->mRefCount, 1);
}

// A node's share is its rate divided by the sum of the rates of the usable nodes. With rates 1 and
// 4, target 0 becomes 0.2 * 0.5 + 0.8 * 1.0 = 0.9. A result of 0 is raised to kZeroWeight, which
// is 0.01.
TEST_F(ShapeBlend, WeightsAreTheNodesSharesOfTheirCurves) {
  struct Case {
    const char* mName;
    f32 mRate[2];
    bool mSecond;
    f32 mWant[2];
  };
  // Node 0 curves (0.5, 0), node 1 curves (1, 0).
  const Case cases[] = {
      {"one node of rate 3: its curve", {3, 1}, false, {0.5f, 0.01f}},
      {"rates 1 and 4: shares 0.2 and 0.8", {1, 4}, true, {0.9f, 0.01f}},
      {"rates 0: no share", {0, 0}, true, {0.01f, 0.01f}},
  };
  rShape* s = shape({{0, 4, 4, 0, 2}}, 2);
  rShapeWeight* a = weights({0.5f, 0.0f});
  rShapeWeight* b = weights({1.0f, 0.0f});
  for (const Case& c : cases) {
    // A fresh blender for each case keeps the rates and node data of one row out of the next.
    cShape blender;
    blender.setShape(s);
    blender.setWeight(0, a);
    // Without data node 1 is not usable and its rate must not enter the sum. Otherwise the first
    // row would give 3 / 4 * 0.5 = 0.375 instead of 0.5.
    if (c.mSecond) blender.setWeight(1, b);
    blender.getNode(0).mInterRate = c.mRate[0];
    blender.getNode(1).mInterRate = c.mRate[1];
    // A delta of 0 takes the weights again with the new rates and leaves the frames where they
    // are.
    blender.updateWeights(0.0f);
    EXPECT_FLOAT_EQ(blender.getWeights()[0], c.mWant[0]) << c.mName;
    EXPECT_FLOAT_EQ(blender.getWeights()[1], c.mWant[1]) << c.mName << ": a zero weight becomes 0.01";
  }
  cShape none;
  none.setShape(s);
  // With no node to take from, the sum of rates is 0. The weight has to come out as the floor
  // value and not as the result of dividing by 0.
  none.updateWeights(1.0f);
  EXPECT_EQ(none.getWeights()[0], cShape::kZeroWeight) << "no usable node";
}

// The track climbs from 0 at frame 0 to 1 at frame 5, so a weight tells which frame it was taken
// at: frame 4.5 gives 0.9 and frame 2.5 gives 0.5.
TEST_F(ShapeBlend, FramesAdvanceAfterTheWeightsAreTaken) {
  rShape* s = shape({{0, 4, 4, 0, 1}}, 1);
  shapeWeightWriter::Weights w;
  w.frameNum = 5;
  w.lastId = 0;
  w.ids = {0};
  shapeWeightWriter::Track t;
  t.keys.resize(2);
  t.keys[0].frame = 0;
  t.keys[0].value = 0.0f;
    t.keys[1].frame = 5;
  t.keys[1].value = 1.0f;
    w.tracks.push_back(t);
  auto* ramp = new rShapeWeight;
  ASSERT_TRUE(loadBytes(*ramp, shapeWeightWriter::build(w)));
  mResources.push_back(ramp);

  struct Case {
    u16 mAttr;
    f32 mWantFrame;
    bool mWantEnd;
  };
  // The step is speed 2 * delta 0.5 = 1 frame, which takes 4.5 to 5.5, past the limit of 5. With
  // the hold bit the frame stops at 5 and the end state is set. Without it the frame returns to 0,
  // dropping the extra 0.5, and no end state appears.
  for (const Case& c : {Case{cShape::WeightNode::kAttrHold, 5.0f, true}, Case{0, 0.0f, false}}) {
    cShape blender;
    blender.setShape(s);
    blender.setWeight(0, ramp);
    cShape::WeightNode& node = blender.getNode(0);
    node.mAttr = c.mAttr;
    node.mSpeed = 2.0f;
    // Moving the frame does not recompute the weights by itself; the update that follows does.
    node.setFrame(4.5f);
    blender.updateWeights(0.5f);
    EXPECT_EQ(node.mFrame, c.mWantFrame) << c.mAttr;
    EXPECT_EQ(bool(node.mState & cShape::WeightNode::kStateEnd), c.mWantEnd) << c.mAttr;
    EXPECT_NEAR(blender.getWeights()[0], 0.9f, 1e-5f) << "taken at 4.5, before the step";
  }

  // Pause: a delta of 0 still recomputes; any other delta changes nothing.
  cShape blender;
  blender.setShape(s);
  blender.setWeight(0, ramp);
  blender.mPause = true;
  blender.getNode(0).setFrame(2.5f);
  // The delta of 1 meets the pause, so neither the weights nor the frame react, and the frame set
  // just before stays at 2.5.
  blender.updateWeights(1.0f);
  EXPECT_EQ(blender.getWeights()[0], cShape::kZeroWeight) << "still the shape's first weights (frame 0)";
  EXPECT_EQ(blender.getNode(0).mFrame, 2.5f);
  // The pause lets a delta of 0 through, so a frame set by hand can still show: 2.5 of 5 gives
  // 0.5.
  blender.updateWeights(0.0f);
  EXPECT_NEAR(blender.getWeights()[0], 0.5f, 1e-5f);
  // Frozen by the blender's bit 1: weights taken, no step.
  blender.mPause = false;
  blender.setFlags(cShape::kAttrNoBlend);
  // The delta is not 0 and the pause is off, so the flag alone keeps the frame at 2.5.
  blender.updateWeights(1.0f);
  EXPECT_EQ(blender.getNode(0).mFrame, 2.5f);
}

TEST_F(ShapeBlend, TheSecondSetSwapsInAtTheNextUpdate) {
  rShape* s = shape({{3, 4, 4, 0, 1}}, 1);
  cShape blender;
  blender.setShape(s);
  // The shape is already bound, so the second set is made within this call and not at the next
  // update.
  blender.setFlags(cShape::kAttrDouble);
  EXPECT_TRUE(blender.hasSecondSet());
  EXPECT_TRUE(blender.getState() & cShape::kStateSecondNew);
  // The active map is the one completed before the swap. A set made this moment has no such map
  // yet, so the answer is null instead of a map without contents.
  EXPECT_EQ(blender.findActiveTarget(3), nullptr) << "just made";
  // The pointer is kept to follow the swap: after the update this same map must be the active one,
  // and findTarget must hand out the other.
  cTrans::Texture* first = blender.findTarget(3);
  blender.updateWeights(1.0f);
  EXPECT_FALSE(blender.getState() & cShape::kStateSecondNew);
  EXPECT_EQ(blender.findActiveTarget(3), first);
  EXPECT_NE(blender.findTarget(3), first);
  // Clearing the flag drops the second set at once, and with it the answer to the active lookup.
  blender.setFlags(0);
  EXPECT_FALSE(blender.hasSecondSet());
  EXPECT_EQ(blender.findActiveTarget(3), nullptr);
  // Flags set before the shape make the second set with it.
  cShape early;
  early.setFlags(cShape::kAttrDouble);
  // A flag without a shape is only remembered, since there are no groups to size the maps by.
  EXPECT_FALSE(early.hasSecondSet());
  early.setShape(s);
  EXPECT_TRUE(early.hasSecondSet());
}

// Adds a model, whose mShape is the blender under test, and an installed blend technique, so the
// tests can look at recorded passes and bound parameters.
class ShapeBlendPass : public ShapeBlend {
protected:
  void SetUp() override {
    // The base fixture goes first, as the package is installed into its mpShader below.
    ShapeBlend::SetUp();
    mpModel = new uModel;
    // The blend technique with one variation per slot count, so its quads are made.
    ShaderPackageBuilder b;
    ShaderPackageBuilder::Technique& t = b.addTechnique("tQdShapeBlend");
    // The pass picks its variation by the number of filled slots less one: one map uses 0 and
    // fifteen use 14. There must be kSlotMax of them for the fullest pass to find its own.
    t.mVariationNum = cShape::kSlotMax;
    t.mVertex = {{{1, 2, 3, 4}, {}, {}}};
    t.mPixel = {{{5, 6, 7, 8}, {}, {}}};
    mpPackage = b.install(*mpShader);
    // A fatal failure here keeps the test body from running, while TearDown still does.
    ASSERT_NE(mpPackage, nullptr);
  }
  // The order runs from user to owner. The model goes first because its blender holds references
  // to the shape and weights, then the package, and last the resources themselves.
  void TearDown() override {
    delete mpModel;
    mpPackage.reset();
    ShapeBlend::TearDown();
  }
  uModel* mpModel = nullptr;
  std::unique_ptr<ShaderPackageBuilder::Installed> mpPackage;
};

TEST_F(ShapeBlendPass, OnePassPerShownGroupOfAtMostFifteenMaps) {
  // Group 0: part 2, 20 targets; group 1: part 5 (hidden); group 2: part 6, none.
  rShape* s = shape({{2, 8, 4, 0, 20}, {5, 4, 4, 20, 1}, {6, 2, 2, 0, 0}}, 21);
  cShape& blender = mpModel->mShape;
  mpModel->setPartDisp(false, 5);
  blender.setShape(s);
  // One weight for each of the 21 targets. Fewer would leave the node unusable, and the slots
  // would not carry 0.25.
  blender.setWeight(0, weights(std::vector<f32>(21, 0.25f)));
  blender.updateWeights(0.0f);
  blender.drawShapeBlend(&mCtx);
  const std::vector<Pass> blends = passesNamed(mCtx, "ShapeBlend");
  // Group 0 and the empty group 2 each get a pass. Having no targets does not skip a group; having
  // its part hidden does.
  ASSERT_EQ(blends.size(), 2u) << "the hidden group's part is not blended";
  EXPECT_EQ(blends[0].mSubScene, 29u) << "two numbers below the scene's";
  EXPECT_EQ(blends[1].mSubScene, 30u);
  for (const Pass& p : blends) {
    EXPECT_EQ(p.mColour, 0xFFFFFFFFu);
    ASSERT_EQ(p.count(CMD_CLEAR), 1u);
    // The map starts from 0, so nothing of an earlier blend stays in it, and the flags ask for
    // colour alone since the pass has no depth to clear.
    EXPECT_EQ(p.first(CMD_CLEAR)->as<cTransClear>().mColour, 0u);
    EXPECT_EQ(p.first(CMD_CLEAR)->as<cTransClear>().mFlags, u32(cTransClear::kColour));
    ASSERT_EQ(p.count(CMD_TARGET), 1u);
  }
  // The width identifies the first pass as that of group 0, whose map is 8 by 4.
  EXPECT_EQ(blends[0].first(CMD_TARGET)->as<cTransTarget>().mWidth, 8u);
  EXPECT_FALSE(blender.getState() & cShape::kStateUpdated) << "cleared by the pass";
  // The first pass's own parameters stay in its nested block.
  const std::vector<ZeVector4> quant = array(nestedParam(mCtx, gQdShapeQuant));
  // The last pass (the empty group) leaves the default map with weight 1.
  ASSERT_EQ(quant.size(), 1u);
  EXPECT_EQ(quant[0].w, 1.0f);
  EXPECT_EQ(mCtx.mTechnique, tQdShapeBlend);
  // One slot is filled, so the variation is 1 - 1 = 0.
  EXPECT_EQ((mCtx.mSelect & cTrans::kSelectVariationMask) >> cTrans::kSelectVariationShift, 0u);

  // Alone, the big group's pass fills 15 slots.
  mpModel->setPartDisp(false, 6);
  restart(0);
  // The draw above cleared the updated mark. Without another update the next draw would record no
  // pass.
  blender.updateWeights(0.0f);
  blender.drawShapeBlend(&mCtx);
  ASSERT_EQ(passesNamed(mCtx, "ShapeBlend").size(), 1u);
  const std::vector<ZeVector4> fifteen = array(nestedParam(mCtx, gQdShapeQuant));
  // Group 0 has 20 targets and the pass has 15 slots, so 5 targets are left out. Each filled slot
  // carries its target's weight in w.
  ASSERT_EQ(fifteen.size(), 15u);
  EXPECT_EQ(fifteen[14].w, 0.25f);
  EXPECT_EQ((mCtx.mSelect & cTrans::kSelectVariationMask) >> cTrans::kSelectVariationShift, 14u);
  EXPECT_NE(nestedParam(mCtx, ShapeSampler14).asPointer(), nullptr);
  const Pass p = passesNamed(mCtx, "ShapeBlend")[0];
  ASSERT_EQ(p.count(CMD_DRAW), 1u);
  const auto& draw = p.first(CMD_DRAW)->as<cTransDraw>();
  EXPECT_EQ(draw.mBlendWord, 0x01220122u);
  // The mask leaves the top four bits out of the comparison, so the test makes no demand on them.
  EXPECT_EQ(draw.mDepthWord & 0x0FFFFFFFu, 0x07C842A0u);

  // Not moved since: no pass.
  restart(0);
  blender.drawShapeBlend(&mCtx);
  EXPECT_TRUE(passesNamed(mCtx, "ShapeBlend").empty());
  // Bit 1 on: no pass either.
  blender.updateWeights(0.0f);
  // The flag is set after an update, so the updated mark is on and the missing pass can come from
  // this bit alone.
  blender.setFlags(cShape::kAttrNoBlend);
  blender.drawShapeBlend(&mCtx);
  EXPECT_TRUE(passesNamed(mCtx, "ShapeBlend").empty());
}

TEST_F(ShapeBlendPass, TheModelsMoveTakesTheWeights) {
  rShape* s = shape({{0, 4, 4, 0, 1}}, 1);
  mpModel->mShape.setShape(s);
  mpModel->mShape.setWeight(0, weights({0.5f}, 10));
  // At the default speed of 1 this delta moves node 0 from frame 0 to 0.5, well short of its 10
  // frames.
  mpModel->mDeltaTime = 0.5f;
  mpModel->move();
  EXPECT_EQ(mpModel->mShape.getNode(0).mFrame, 0.5f);
  EXPECT_TRUE(mpModel->mShape.getState() & cShape::kStateUpdated);
}

TEST_F(ShapeBlendPass, APrimitiveSamplesItsGroupsMap) {
  // The first map has sides whose texel steps are exact fractions: 1 / (65 - 1) = 0.015625 and 1 /
  // (33 - 1) = 0.03125. The second has one texel a side, where the same formula would divide by 0.
  rShape* s = shape({{4, 65, 33, 0, 1}, {5, 1, 1, 1, 1}}, 2);
  mpModel->mShape.setShape(s);
  rModel::Primitive prim{};
  prim.mPartNo = 4;
  // The primitive's part number chooses the group; its other fields stay zero.
  mpModel->setPrimShapeMaps(&mCtx, &prim);
  const cTrans::Texture* map = mpModel->mShape.getGroupMap(0);
  EXPECT_EQ(mCtx.getParam(QdSamplerShapeMap).asPointer(), map->mpSRView[map->getCopy()]);
  // The blender has no second set, so both samplers get the same view, that of the map's current
  // copy.
  EXPECT_EQ(mCtx.getParam(QdSamplerPrevShapeMap).asPointer(), map->mpSRView[map->getCopy()]);
  EXPECT_EQ(vector(mCtx, gQdShapeMapSizeInv), ZeVector4(0.015625f, 0.03125f, 1, 1));
  prim.mPartNo = 5;
  mpModel->setPrimShapeMaps(&mCtx, &prim);
  EXPECT_EQ(vector(mCtx, gQdShapeMapSizeInv), ZeVector4(0, 0, 1, 1)) << "a side of one texel: 0, not 1 / 0";
}

// A skinned primitive's vertex stages always read some shape map: one
// without the shape flag binds the default map over whatever the primitive
// drawn before it left bound, so another model's offsets never reach it.
TEST_F(ShapeBlendPass, APrimitiveWithoutTheShapeFlagBindsTheDefaultMapOverAnothersMap) {
  rShape* s = shape({{4, 8, 8, 0, 1}}, 1);
  mpModel->mShape.setShape(s);
  rModel::Primitive shaped{};
  shaped.mPartNo = 4;
  shaped.mFlags = mdraw::kFlagShape;
  mdraw::bindShapeMaps(*mpModel, &mCtx, shaped);
  const cTrans::Texture* map = mpModel->mShape.getGroupMap(0);
  const void* group = map->mpSRView[map->getCopy()];
  ASSERT_EQ(mCtx.getParam(QdSamplerShapeMap).asPointer(), group);

  rModel::Primitive plain = shaped;
  plain.mFlags = 0;
  rModel::Primitive unmatched = shaped;
  // The flag alone is not enough: with no group of part 9 the primitive must fall back just like
  // the one without the flag.
  unmatched.mPartNo = 9;  // flagged, but no group of its part
  // This model has no shape, so the map of the first model is the only group map that could be
  // left over.
  uModel other;
  for (const rModel::Primitive* p : {&plain, &unmatched}) {
    // The first model's map is bound again in each round. Otherwise the second round would start
    // from the default map, and the comparison would no longer show that the binding was replaced.
    mdraw::bindShapeMaps(*mpModel, &mCtx, shaped);
    mdraw::bindShapeMaps(other, &mCtx, *p);
    const void* bound = mCtx.getParam(QdSamplerShapeMap).asPointer();
    EXPECT_NE(bound, group);
    EXPECT_EQ(mCtx.getParam(QdSamplerPrevShapeMap).asPointer(), bound);
  }
  // Both land on the same default map.
  mdraw::bindShapeMaps(other, &mCtx, plain);
  const void* byPlain = mCtx.getParam(QdSamplerShapeMap).asPointer();
  mdraw::bindShapeMaps(other, &mCtx, unmatched);
  EXPECT_EQ(mCtx.getParam(QdSamplerShapeMap).asPointer(), byPlain);
}

}  // namespace
