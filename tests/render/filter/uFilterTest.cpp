// The filter base: sort keys, the in-place pass, the screen quad's vertices,
// the sample tables and the copy into a resource.
#include <gtest/gtest.h>

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "render/filter/uFilter.h"
#include "render/resource/rRenderTargetTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "tests/render/filter/FilterTestSupport.h"

namespace {

// A filter whose draw is the in-place pass with one parameter value.
class tInPlaceFilter : public uFilter {
public:
  // The first callback sets the parameters and the second has nothing to do. The vector is
  // constant, so two draws in a row ask for the same value, which the arena test below relies on.
  void draw(cTrans* context) override {
    drawInPlace(
        context, "TestFilter", tQdFilterStandard, 0,
        [](cTrans* c) {
          const f32 v[4] = {1, 2, 3, 4};
          c->setVectorIfChanged(gQdScaleColor, v);
        },
        [](cTrans*) {});
  }
};

class Filter : public ScreenFixture {
protected:
  // The pass and priority are set after construction, replacing the filter's defaults. Together
  // they decide the group and order of the recorded items.
  tInPlaceFilter* filter(u16 pass, u32 priority) {
    auto* f = make<tInPlaceFilter>();
    f->mPass = pass;
    f->mPriority = priority;
    return f;
  }
  // Returns copies in recording order, so index 0 is the first command with that code. An absent
  // code gives an empty list, and tests that index the result rely on the command having been
  // recorded.
  std::vector<lighttest::Item> ofCode(u32 code) const {
    std::vector<lighttest::Item> out;
    for (const lighttest::Item& i : lighttest::items(mCtx))
      if (i.mCode == code) out.push_back(i);
    return out;
  }
};

// The pass is an index into a table of groups and not the group itself: 3 gives 8, 5 gives 12 and
// 7 gives 14. The order is the priority's low 20 bits, so 0x200123 & 0xFFFFF leaves 0x00123.
TEST_F(Filter, KeysFollowThePassTable) {
  struct Case {
    u16 pass;
    u32 priority;
    u32 group, order;
  };
  const Case cases[] = {
      {3, 0x200123, 8, 0x00123},  // "TRANSPARENT", the priority kept to 20 bits
      {5, 32, 12, 32},            // the default "FILTER"
      {0, 1, 0, 1},               // "BEGIN"
      {7, 5, 14, 5},              // "END"
      {8, 7, 12, 7},              // past the table: read as "FILTER", never past it
      {0xFFFF, 9, 12, 9},
  };
  for (const Case& c : cases) {
    // Starting over drops the items of the previous case, which carry another key and would fail
    // the loop below.
    restartView(0);
    filter(c.pass, c.priority)->draw(&mCtx);
    const auto all = lighttest::items(mCtx);
    ASSERT_FALSE(all.empty()) << c.pass;
    // The markers are checked along with the draw: an item with a different key would be sorted
    // away from the rest of its pass.
    for (const lighttest::Item& i : all) {
      EXPECT_EQ(i.mGroup, c.group) << "pass " << c.pass;
      EXPECT_EQ(i.mOrder, c.order) << "pass " << c.pass;
    }
  }
}

TEST_F(Filter, InPlacePassRecordsItsStepsInOrder) {
  auto* f = filter(5, 32);
  f->draw(&mCtx);
  // The opening marker, the target, the quad, the copy back and the closing marker. The two
  // CMD_PASS entries are the markers, whose names are checked next.
  const std::vector<u32> expected = {CMD_PASS, CMD_TARGET, CMD_DRAW, CMD_COPY, CMD_PASS};
  EXPECT_EQ(codes(), expected);
  EXPECT_EQ(markers(), (std::vector<std::string>{"TestFilter", "end"}));
  const auto marks = ofCode(CMD_PASS);
  EXPECT_EQ(marks[0].as<cTransPass>().mColour, 0xFFFFFFFFu);
  EXPECT_EQ(marks[1].as<cTransPass>().mColour, 0xFFFFFFFFu);
  const auto& target = ofCode(CMD_TARGET)[0].as<cTransTarget>();
  EXPECT_EQ(target.mFlags, uFilter::kOwnColourBuffer);
  // The scene is bound to both samplers; the copy goes back to V's corner.
  EXPECT_EQ(mCtx.getParam(PointSampler0).asPointer(), mpScene->mpSRView[0]);
  // The scene is the source of the draw, so the result goes to another buffer first and reaches
  // the scene through the copy command.
  EXPECT_EQ(mCtx.getParam(LinearSampler0).asPointer(), mpScene->mpSRView[0]);
  restartView(0);
  // A view that starts away from the origin tells the corner from zero and edges from sizes: the
  // last source entry is the bottom edge 410, where a height would be 360.
  setView(ZeMatrix::identity(), ZeMatrix::identity(), {100, 50, 740, 410}, true);
  f->draw(&mCtx);
  const auto& copy = ofCode(CMD_COPY)[0].as<cTransCopy>();
  EXPECT_EQ(copy.mpDest, mpScene);
  EXPECT_EQ(copy.mSrcRect[0], 100);
  EXPECT_EQ(copy.mSrcRect[3], 410);
  EXPECT_EQ(copy.mDestX, 100);
  EXPECT_EQ(copy.mDestY, 50);
  const auto* h = draws()[0];
  EXPECT_EQ(h->mBlendWord, uFilter::kOpaqueBlendWord);
  // Bit 28 is masked out on both sides, so this comparison says nothing about it; the other bits
  // must match.
  EXPECT_EQ(h->mDepthWord & ~(1u << 28), uFilter::kScreenRasterWord & ~(1u << 28));
  EXPECT_EQ(h->mpStream->mpVertexDecl, mpShader->getSysVertexDecl(uFilter::kScreenVertexDecl));
  // Four vertices of 32 bytes make a quad of 128 bytes, the figure behind the offsets and the
  // short window in the tests below.
  EXPECT_EQ(h->mpStream->mStream[0].mStride, 32u);
}

TEST_F(Filter, NothingWithoutAColourTarget) {
  setView(ZeMatrix::identity(), ZeMatrix::identity(), {0, 0, 1280, 720}, false);
  filter(5, 1)->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty()) << "not even the markers";
}

TEST_F(Filter, EqualKeysKeepTheirRecordingOrderAndTheViewMaskPicksViews) {
  auto* first = filter(5, 32);
  auto* second = filter(5, 32);
  ASSERT_TRUE(mpUnits->addUnit(5, first));
  ASSERT_TRUE(mpUnits->addUnit(5, second));
  // The mask has one bit for each view. The value 1 keeps the second filter in view 0 alone, while
  // the first keeps its default of 15 and is drawn in view 1 too.
  second->setTransView(1);
  mpUnits->draw(&mCtx, 0, 1, mpUnits->getLine(5));
  // Sorting has to be stable: with equal keys, recording order is all that decides which filter is
  // applied first.
  mCtx.sortTags();
  const auto targets = ofCode(CMD_DRAW);
  ASSERT_EQ(targets.size(), 2u);
  // Both quads have the same key: sorted, the first drawn (the first
  // vertices of the window) stays first.
  EXPECT_EQ(draws()[0]->mpStream->mStream[0].mOffset, 0u);
  // The second quad starts right after the first one's 4 * 32 bytes, so the offset tells which
  // filter a draw came from.
  EXPECT_EQ(draws()[1]->mpStream->mStream[0].mOffset, 128u);
  const u32 inView0 = u32(targets.size());
  restartView(1);
  mpUnits->draw(&mCtx, 1, 1, mpUnits->getLine(5));
  EXPECT_EQ(ofCode(CMD_DRAW).size(), 1u) << "the mask-1 filter stays out of view 1";
  restartView(0);
  // The third argument is matched against the units' mode, which is 1 by default; 2 & 1 is 0, so
  // neither filter draws.
  mpUnits->draw(&mCtx, 0, 2, mpUnits->getLine(5));
  EXPECT_TRUE(lighttest::items(mCtx).empty()) << "a mode mask without bit 0";
  EXPECT_EQ(inView0, 2u);
  // Both filters are taken off the line again, so that nothing of this test stays in the unit
  // system.
  mpUnits->removeUnit(first);
  mpUnits->removeUnit(second);
}

// The first coordinates are the source edges divided by the texture size: 320 / 1280 = 0.25 and
// 540 / 720 = 0.75. The second coordinates go through as given, even past 1 as in the second case.
TEST_F(Filter, ScreenQuadVertices) {
  struct Case {
    s32 source[4];
    s32 size[2];
    f32 u1[4];  // second coordinates given (left, top, right, bottom)
    // Expected first coordinates of vertices 0, 1 and 3: left top, left bottom and right bottom.
    f32 first0[2], first1[2], first3[2];
  };
  const Case cases[] = {
      {{320, 180, 960, 540}, {1280, 720}, {0, 0, 1, 1}, {0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}},
      {{0, 0, 640, 360}, {1280, 720}, {0.5f, 0.25f, 2, 3}, {0, 0}, {0, 0.5f}, {0.5f, 0.5f}},
  };
  // The destination ends up in the viewport as edges and leaves the vertices alone, so the
  // positions below are the same for any rectangle.
  const s32 dest[4] = {10, 20, 30, 40};
  for (const Case& c : cases) {
    restartView(0);
    uFilter::drawScreenPass(&mCtx, dest, c.source, c.size, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord,
                            0xFF00FF00u, c.u1[0], c.u1[1], c.u1[2], c.u1[3]);
    ASSERT_EQ(draws().size(), 1u);
    const auto& d = *static_cast<const cTransDraw*>(draws()[0]);
    EXPECT_EQ(d.mTopologyCount, cTransTopologyCount(gpu::kTopologyTriangleStrip, 4));
    EXPECT_EQ(d.mpViewport->mRect[0][0], 10);
    EXPECT_EQ(d.mpViewport->mRect[0][3], 40);
    const uFilter::ScreenVertex* v = quad(draws()[0]);
    // Strip order: left top, left bottom, right top, right bottom. Position y points up while v
    // points down, so the top vertices have y = 1 and the smaller v.
    const f32 pos[4][2] = {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(v[i].mX, pos[i][0]);
      EXPECT_EQ(v[i].mY, pos[i][1]);
      EXPECT_EQ(v[i].mZ, 0.0f);
      EXPECT_EQ(v[i].mColour, 0xFF00FF00u);
    }
    EXPECT_FLOAT_EQ(v[0].mU0, c.first0[0]);
    EXPECT_FLOAT_EQ(v[0].mV0, c.first0[1]);
    EXPECT_FLOAT_EQ(v[1].mU0, c.first1[0]);
    EXPECT_FLOAT_EQ(v[1].mV0, c.first1[1]);
    EXPECT_FLOAT_EQ(v[3].mU0, c.first3[0]);
    EXPECT_FLOAT_EQ(v[3].mV0, c.first3[1]);
    // Second coordinates: (left, top), (left, bottom), (right, top), (right, bottom).
    EXPECT_EQ(v[0].mU1, c.u1[0]);
    EXPECT_EQ(v[0].mV1, c.u1[1]);
    EXPECT_EQ(v[1].mV1, c.u1[3]);
    EXPECT_EQ(v[2].mU1, c.u1[2]);
    EXPECT_EQ(v[3].mU1, c.u1[2]);
    EXPECT_EQ(v[3].mV1, c.u1[3]);
  }
}

// The draws are recorded one after another without a restart, so they are told apart by index: the
// plain quad, the identity transform and the scaled one.
TEST_F(Filter, TransformedQuadCarriesTheFirstCoordinates) {
  const s32 dest[4] = {0, 0, 1280, 720}, size[2] = {1280, 720};
  const s32 source[4] = {320, 180, 960, 540};
  uFilter::drawScreenPass(&mCtx, dest, source, size, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord,
                          uFilter::kWhite);
  uFilter::drawScreenPassTransformed(&mCtx, dest, ZeMatrix::identity(), source, size, uFilter::kWhite,
                                     uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord);
  ZeMatrix scale = ZeMatrix::identity();
  scale.m[0].x = 2;
  scale.m[1].y = 2;
  // The right bottom corner is 480 / 1280 = 0.375 and 270 / 720 = 0.375 before the transform, and
  // 0.75 after doubling. The scale thus works from the texture's origin; from its centre it would
  // give 0.25.
  const s32 small[4] = {0, 0, 480, 270};
  uFilter::drawScreenPassTransformed(&mCtx, dest, scale, small, size, uFilter::kWhite, uFilter::kScreenRasterWord,
                                     uFilter::kOpaqueBlendWord);
  ASSERT_EQ(draws().size(), 3u);
  const uFilter::ScreenVertex* plain = quad(draws()[0]);
  const uFilter::ScreenVertex* same = quad(draws()[1]);
  // A comparison of whole vertices, so the colour and the default second coordinates must agree
  // too, bit for bit.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(std::memcmp(&plain[i], &same[i], sizeof(plain[i])), 0) << i;
  const uFilter::ScreenVertex* scaled = quad(draws()[2]);
  EXPECT_FLOAT_EQ(scaled[3].mU0, 0.75f);
  EXPECT_FLOAT_EQ(scaled[3].mV0, 0.75f);
  // The matrix touches the first coordinates alone: vertex 1 still has the untransformed (0, 1)
  // here.
  EXPECT_EQ(scaled[1].mU1, 0.0f);
  EXPECT_EQ(scaled[1].mV1, 1.0f);
}

TEST_F(Filter, AFullVertexWindowDrawsNothingAndKeepsTheMarkers) {
  restartView(0, 127);  // one byte short of four 32-byte vertices
  filter(5, 1)->draw(&mCtx);
  EXPECT_TRUE(draws().empty());
  EXPECT_EQ(markers(), (std::vector<std::string>{"TestFilter", "end"}));
  // The refused request is counted, so a full window can be noticed although the draw itself is
  // dropped.
  EXPECT_EQ(mCtx.getOverflow().mVertices, 1u);
}

// The entries of an array parameter.
std::vector<ZeVector4> table(const cTrans& c, u32 id) {
  // The parameter holds a pointer to a record of data and count. An unset parameter gives an empty
  // table, which the size checks of the caller then report.
  const auto* a = static_cast<const cTrans::ArrayValue*>(c.getParam(id).asPointer());
  if (!a) return {};
  return std::vector<ZeVector4>(a->mpData, a->mpData + a->mCount);
}

// Each setter replaces the table of the one before, so the entries are read back after every call.
// Offsets are in texture coordinates, that is texels divided by the size passed in.
TEST_F(Filter, SampleTables) {
  uFilter::setSampleOffsets4x4(&mCtx, 64, 32);
  auto t = table(mCtx, gQdSampleOffsets);
  ASSERT_EQ(t.size(), 16u);
  // Entry 5 is 1 * 4 + 1, the second place both ways, and the offsets run from -2 to 1 texels:
  // entry 0 is at -2, entry 5 at -1, entry 10 at 0 and entry 15 at 1.
  EXPECT_FLOAT_EQ(t[5].x, -1.0f / 64);
  EXPECT_FLOAT_EQ(t[5].y, -1.0f / 32);
  EXPECT_EQ(t[10].x, 0.0f);
  EXPECT_EQ(t[10].y, 0.0f);
  EXPECT_FLOAT_EQ(t[0].x, -2.0f / 64);
  EXPECT_FLOAT_EQ(t[15].y, 1.0f / 32);

  uFilter::setSampleOffsets2x2(&mCtx, 100, 50);
  t = table(mCtx, gQdSampleOffsets);
  ASSERT_EQ(t.size(), 4u);
  EXPECT_FLOAT_EQ(t[3].x, 1.0f / 100);
  EXPECT_FLOAT_EQ(t[3].y, 1.0f / 50);

  uFilter::setPoissonOffsets8(&mCtx, 320, 180);
  t = table(mCtx, gQdSampleOffsets);
  ASSERT_EQ(t.size(), 8u);
  // In texels this is 0.0016494906 * 320 = 0.5278 across and -0.00047704444 * 180 = -0.0859 down.
  EXPECT_FLOAT_EQ(t[1].x, 0.0016494906f);
  EXPECT_FLOAT_EQ(t[1].y, -0.00047704444f);

  uFilter::setGaussianWeights13(&mCtx, 1024, 512, 512, 256, 2.0f);
  t = table(mCtx, gQdSampleWeights);
  ASSERT_EQ(t.size(), 13u);
  EXPECT_FLOAT_EQ(t[0].x, -0.0078125f);
  EXPECT_EQ(t[0].y, 0.0f);
  // The first weight is the centre's times e^-2, 0.183858 * 0.135335 = 0.02488, as for a Gaussian
  // two deviations out. These thirteen weights are scaled to add up to 1, unlike the fifteen
  // below.
  EXPECT_NEAR(t[0].w, 0.0248825f, 1e-6);
  EXPECT_EQ(t[6].x, 0.0f);
  EXPECT_NEAR(t[6].w, 0.183858f, 1e-6);
  f32 sum = 0;
  for (const ZeVector4& e : t) sum += e.w;
  EXPECT_NEAR(sum, 1.0f, 1e-6);

  const s32 size[2] = {256, 128};
  uFilter::setGaussianWeights15(&mCtx, size, true);
  t = table(mCtx, gQdSampleWeights);
  ASSERT_EQ(t.size(), 15u);
  EXPECT_EQ(t[3].x, 0.0f);
  // With the flag true the offsets run along y and use the height: 3 / 128 = 0.0234375. Entry 10
  // is the mirror image of entry 3, seven places on, with the same weight and the opposite sign.
  EXPECT_FLOAT_EQ(t[3].y, 0.0234375f);
  EXPECT_NEAR(t[3].w, 0.1613138f, 1e-6);
  EXPECT_FLOAT_EQ(t[10].y, -0.0234375f);
  EXPECT_EQ(t[10].w, t[3].w);
  sum = 0;
  for (const ZeVector4& e : t) sum += e.w;
  EXPECT_NEAR(sum, 1.976f, 1e-3) << "kept unnormalised";
  uFilter::setGaussianWeights15(&mCtx, size, false);
  t = table(mCtx, gQdSampleWeights);
  // With the flag false the same entry moves to x and is divided by the width, 256.
  EXPECT_FLOAT_EQ(t[3].x, 3.0f / 256);
  EXPECT_EQ(t[3].y, 0.0f);
}

TEST_F(Filter, TheSameParameterValueTwiceTakesOneArenaValue) {
  auto* f = filter(5, 1);
  f->draw(&mCtx);
  const auto* first = mCtx.getParam(gQdScaleColor).asPointer();
  ASSERT_NE(first, nullptr);
  f->draw(&mCtx);
  // Addresses are compared because a second copy would hold the same four numbers at another
  // place.
  EXPECT_EQ(mCtx.getParam(gQdScaleColor).asPointer(), first) << "the unchanged value is not copied again";
}

TEST_F(Filter, CopyIntoAResourceReadsItsRectangleOfTheScene) {
  auto* resource = new rRenderTargetTexture;
  resource->mpTexture = new cTrans::Texture(256, 128, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
  setView(ZeMatrix::identity(), ZeMatrix::identity(), {0, 0, 1280, 720}, true);
  const s32 rect[4] = {0, 0, 256, 128};
  uFilter::copyTargetToTexture(resource, &mCtx, rect);
  const auto targets = ofCode(CMD_TARGET);
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0].as<cTransTarget>().mpView[0], resource->mpTexture->getRTView(0, 0));
  // The second target command puts the scene back, so later passes don't draw into the resource.
  EXPECT_EQ(targets[1].as<cTransTarget>().mpView[0], mpScene->getRTView(0, 0));
  EXPECT_EQ(mCtx.mTechnique, u32(tQdFilterStandard));
  EXPECT_EQ(selectedVariation(), 1u);
  ASSERT_EQ(draws().size(), 1u);
  const uFilter::ScreenVertex* v = quad(draws()[0]);
  // The divisor is the scene's size and not the resource's: 256 / 1280 = 0.2 and 128 / 720 =
  // 0.178, so the scene's corner is copied pixel for pixel.
  EXPECT_FLOAT_EQ(v[3].mU0, 256.0f / 1280);  // the rectangle in the scene's pixels
  EXPECT_FLOAT_EQ(v[3].mV0, 128.0f / 720);
  EXPECT_EQ(mCtx.getState()->mpViewportRecord->mRect[0][2], 1280) << "the viewport comes back";

  // Without a resource, its render texture or the scene: nothing at all.
  restartView(0);
  // The three refusals run without a restart between them, so the one check at the end covers them
  // all.
  uFilter::copyTargetToTexture(nullptr, &mCtx, rect);
  auto* empty = new rRenderTargetTexture;
  uFilter::copyTargetToTexture(empty, &mCtx, rect);
  setView(ZeMatrix::identity(), ZeMatrix::identity(), {0, 0, 1280, 720}, false);
  uFilter::copyTargetToTexture(resource, &mCtx, rect);
  EXPECT_TRUE(lighttest::items(mCtx).empty());
  empty->release();
  resource->release();
}

TEST_F(Filter, DisplayLevelGroupHoldsPassAndPriority) {
  auto* f = filter(5, 1);
  ZePropertyList list;
  f->registerProperties(&list);
  const ZeProperty* group = list.findProperty(ZeProperty::kGroup, "DisplayLevel");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->mAttribute, 6u);
  EXPECT_NE(list.findProperty(ZeProperty::kU16, "mPass"), nullptr);
  EXPECT_NE(list.findProperty(ZeProperty::kU32, "mPriority"), nullptr);
  EXPECT_EQ(f->getTransMode(), 1u);
  // All four low bits are set, so a filter appears in views 0 to 3 unless setTransView narrows it.
  EXPECT_EQ(f->getTransView(), 15u);
}

}  // namespace
