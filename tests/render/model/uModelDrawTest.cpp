// The model draw entry and the scene-pass part drawing, read back from the
// recorded commands of a null-backend draw context: the frustum test by a
// table of planes, fog and draw origin, the dispatch by pass kind, depth and
// keys at their clamps, run joining, the primitive filters, binding on
// change, streams, lighting values and the lights of rigid runs, and the
// refusal of bad records.
#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "core/io/ZeMemoryStream.h"
#include "core/unit/uCoord.h"
#include "render/device/sRender.h"
#include "render/model/uModelDrawInternal.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/ModelLoadSupport.h"
#include "tests/render/ShaderPackageBuilder.h"
#include "tests/render/model/uModelDrawTestSupport.h"
#include "tools/formats/ModelWriter.h"
#include "tools/model/CharacterBuilder.h"

namespace {

// Bits 16, 17, 19 and 23. A primitive joins the run of the one before it only when its own flags
// hold all four, so clearing any one of them must start a new draw.
constexpr u32 kDrawTestJoin = 0x008B0000;

// A root unit whose position query answers as told.
class DrawTestRoot : public uCoord {
public:
  // Writes out only when it answers, so a caller that overlooks a false result keeps whatever it
  // had stored there itself.
  bool getPosition(ZeVector3* out) override {
    if (mAnswer) *out = mPosition;
    return mAnswer;
  }
  bool mAnswer = true;
  ZeVector3 mPosition{7, 8, 9};
};

}  // namespace

// Fixture for the tests on hand-made primitives. Its helpers change the bound model in place and
// call the part drawing directly, which leaves out the model's own frustum test and the dispatch
// by pass.
class ModelDraw : public DrawTestFixture {
protected:
  // LOD distances of the model resource: near up to 100, middle up to 1000.
  void setLodDistances(s32 nearMax, s32 farMin) {
    // The two limits are s32 values at byte offsets 0 and 4 of the header's extra bytes. They are
    // copied as raw bytes, so no alignment of that field is assumed.
    std::memcpy(model().mHeaderExtra, &nearMax, 4);
    std::memcpy(model().mHeaderExtra + 4, &farMin, 4);
  }
  void moveModel(f32 z) {
    // Sphere and box move together, because the frustum test reads both. The box is the cube of
    // half size 2 around the sphere of radius 2.
    unit().mBoundSphere = {0, 0, z, 2};
    unit().mBoundMin = {-2, -2, z - 2, 0};
    unit().mBoundMax = {2, 2, z + 2, 0};
  }
  void drawParts(s32 lod = -1) {
    ZeVector3 origin;
    unit().getDrawOrigin(&origin);
    // Mask 63 has the bits of all six planes set, which means the model counts as wholly inside.
    // Tests that want each primitive's own bounds checked pass 0 instead.
    unit().drawParts(&mCtx, &origin, 63, lod);
  }
  // Index ranges of the recorded draws as (start, count) pairs.
  std::vector<std::pair<u32, u32>> ranges(u32 from = 0) const {
    std::vector<std::pair<u32, u32>> out;
    // Reads only the draws recorded from item number from onwards. Taking itemCount() before a
    // step and passing it here isolates that step's draws without restarting the context.
    for (const DrawTestCommand& c : draws(from)) out.emplace_back(c.mStartIndex, c.mIndexCount);
    return out;
  }
  cTrans::Texture* lightMaskTexture(u32 w, u32 h) {
    if (!mpLightMask) mpLightMask = new cTrans::Texture(w, h, 1, gpu::kFormatR8G8B8A8Unorm, 0, 0, 0);
    // The renderer's own pointer is kept before it is replaced, so that TearDown can put it back.
    mSavedLightMask = mpRender->mpLightMaskTexture;
    mpRender->mpLightMaskTexture = mpLightMask;
    return mpLightMask;
  }
  void TearDown() override {
    if (mpLightMask) {
      // The renderer gets its old pointer back before the texture is released, so it never holds a
      // released one. Both happen before the base TearDown, while the fixture's renderer can still
      // be used.
      mpRender->mpLightMaskTexture = mSavedLightMask;
      mpLightMask->release();
    }
    DrawTestFixture::TearDown();
  }
  cTrans::Texture* mpLightMask = nullptr;
  cTrans::Texture* mSavedLightMask = nullptr;
};

// ---- Frustum test, fog, origin, dispatch

TEST_F(ModelDraw, FrustumTestByTable) {
  struct Case {
    const char* what;
    u32 level;
    f32 half;  // frustum box half size
    ZeVector4 sphere;
    ZeVector4 lo, hi;
    // Bit i is set when the bounds lie wholly inside plane i, and -1 means outside. With half size
    // 10, a sphere of radius 1 at x = 9 is 1 from plane 0, which is enough for the bit. At x = 9.5
    // it is only 0.5 away, so the box decides: a maximum of 9.9 gives 63, 10.5 gives 62, and a
    // minimum of 10.2 gives -1. In the row crossing all six planes the small box alone would give
    // 63, so the expected 0 shows that it was not consulted.
    s32 expected;
  };
  // Planes 0/1: x, 2/3: y, 4/5: z (see setCamera).
  const Case cases[] = {
      {"level 0 draws whatever the bounds", 0, 10, {0, 0, 500, 1}, {0, 0, 499, 0}, {1, 1, 501, 0}, 63},
      {"sphere wholly inside", 2, 10, {0, 0, 0, 1}, {-1, -1, -1, 0}, {1, 1, 1, 0}, 63},
      {"sphere outside one plane", 2, 10, {20, 0, 0, 1}, {19, -1, -1, 0}, {21, 1, 1, 0}, -1},
      {"sphere touching from outside is not out", 2, 10, {11, 0, 0, 1}, {10, -1, -1, 0}, {10, 1, 1, 0}, 62},
      {"d = r sets the plane's bit", 3, 10, {9, 0, 0, 1}, {8, -1, -1, 0}, {10, 1, 1, 0}, 63},
      {"crossing all six: 0, box not tested",
       2,
       1,
       {0, 0, 0, 5},
       {-0.1f, -0.1f, -0.1f, 0},
       {0.1f, 0.1f, 0.1f, 0},
       0},
      {"level 2 refines with the box",
       2,
       10,
       {9.5f, 0, 0, 1},
       {9, -0.1f, -0.1f, 0},
       {9.9f, 0.1f, 0.1f, 0},
       63},
      {"box crossing keeps the bit clear",
       2,
       10,
       {9.5f, 0, 0, 1},
       {9, -0.1f, -0.1f, 0},
       {10.5f, 0.1f, 0.1f, 0},
       62},
      {"level 1 answers 63 where level 2 refines",
       1,
       10,
       {9.5f, 0, 0, 1},
       {9, -0.1f, -0.1f, 0},
       {10.5f, 0.1f, 0.1f, 0},
       63},
      {"box outside a crossed plane, level 1",
       1,
       10,
       {9.5f, 0, 0, 1},
       {10.2f, -0.1f, -0.1f, 0},
       {10.8f, 0.1f, 0.1f, 0},
       -1},
      {"box outside a crossed plane, level 2",
       2,
       10,
       {9.5f, 0, 0, 1},
       {10.2f, -0.1f, -0.1f, 0},
       {10.8f, 0.1f, 0.1f, 0},
       -1},
      {"box outside a crossed plane, level 3",
       3,
       10,
       {9.5f, 0, 0, 1},
       {10.2f, -0.1f, -0.1f, 0},
       {10.8f, 0.1f, 0.1f, 0},
       -1},
      {"box outside a crossed plane, level 0",
       0,
       10,
       {9.5f, 0, 0, 1},
       {10.2f, -0.1f, -0.1f, 0},
       {10.8f, 0.1f, 0.1f, 0},
       63},
  };
  for (const Case& c : cases) {
    setCamera(1.0f, c.half);
    unit().mRenderInfo.mVFCullLevel = 0x300 | c.level;  // matrix class bits are not the level
    unit().mBoundSphere = c.sphere;
    unit().mBoundMin = c.lo;
    unit().mBoundMax = c.hi;
    EXPECT_EQ(unit().testFrustum(&mCtx), c.expected) << c.what;
  }
}

TEST_F(ModelDraw, NoModelRecordsNothingAndOutsideSetsOnlyTheAlbedoEx) {
  const cTrans::Param sentinel = cTrans::Param::ofU32(0x1234);
  addMaterial();
  addPrim({});
  mCtx.setParam(QdSamplerAlbedoMapEx, sentinel);
  // 5 is neither of the values that a completed draw writes back, so finding it again proves that
  // the fog switch was not touched on the way out.
  mCtx.setParam(gQdFogEnable, cTrans::Param::ofU32(5));
  rModel* bound = unit().mpModel;
  unit().mpModel = nullptr;
  unit().draw(&mCtx);
  EXPECT_EQ(itemCount(), 0u);
  EXPECT_EQ(mCtx.getParam(QdSamplerAlbedoMapEx), sentinel) << "not even the albedo-ex texture";
  EXPECT_EQ(mCtx.getParam(gQdFogEnable).asU32(), 5u);

  unit().mpModel = bound;
  moveModel(-5000);  // behind the far plane
  // Read between the two draws, so the comparison below concerns only the draw that the frustum
  // test turns away.
  const cTrans::Param world = mCtx.getParam(gQdWorld);
  unit().draw(&mCtx);
  EXPECT_EQ(itemCount(), 0u);
  EXPECT_NE(mCtx.getParam(QdSamplerAlbedoMapEx), sentinel) << "the albedo-ex texture is set first";
  EXPECT_EQ(mCtx.getParam(gQdWorld), world) << "no shader parameters";
  EXPECT_EQ(mCtx.getParam(gQdFogEnable).asU32(), 5u) << "fog untouched";
}

TEST_F(ModelDraw, FogSwitchComesBackAsZeroOrOneAndMarksParametersDirty) {
  addMaterial();
  addPrim({});
  // Pass 1 records draws and pass 64 has no drawing path. The fog switch must come back normalised
  // in both.
  for (u32 pass : {1u, 64u}) {
    for (const auto& [before, after] : {std::pair{5u, 1u}, std::pair{0u, 0u}, std::pair{1u, 1u}}) {
      setPass(pass);
      mCtx.setParam(gQdFogEnable, cTrans::Param::ofU32(before));
      // The stale bit is cleared first, so finding it set afterwards can only come from this draw,
      // even where the fog value itself did not change.
      mCtx.mSelect &= ~cTrans::kShaderStale;
      unit().draw(&mCtx);
      EXPECT_EQ(mCtx.getParam(gQdFogEnable).asU32(), after) << pass << " " << before;
      EXPECT_TRUE(mCtx.mSelect & cTrans::kShaderStale);
    }
  }
}

TEST_F(ModelDraw, DrawOriginIsTheTopmostParentsPositionWhenItAnswers) {
  unit().mBoundSphere = {1, 2, 3, 4};
  DrawTestRoot root;
  uCoord middle;
  // A chain of three: unit, middle, root. Only the root returns 7, 8, 9, so that answer proves the
  // walk went past the direct parent.
  middle.setParentUnit(&root);
  ZeVector3 out;
  EXPECT_EQ(unit().getDrawOrigin(&out), &out);
  EXPECT_EQ(out, ZeVector3(1, 2, 3)) << "no parent";
  unit().setParentUnit(&middle);
  unit().getDrawOrigin(&out);
  EXPECT_EQ(out, ZeVector3(7, 8, 9)) << "the root's, not the direct parent's";
  root.mAnswer = false;
  unit().getDrawOrigin(&out);
  EXPECT_EQ(out, ZeVector3(1, 2, 3)) << "the root cannot answer";
  root.mAnswer = true;
  unit().mbRootDrawOrigin = false;
  unit().getDrawOrigin(&out);
  EXPECT_EQ(out, ZeVector3(1, 2, 3)) << "own centre by choice";
  // A loop of parent links keeps the own centre instead of walking forever.
  unit().mbRootDrawOrigin = true;
  // Two roots that are each other's parent have no topmost unit. Both would answer a position
  // query, so getting the own centre back shows that the walk gave up and did not settle on one of
  // them.
  DrawTestRoot a, b;
  a.setParentUnit(&b);
  b.setParentUnit(&a);
  unit().setParentUnit(&a);
  unit().getDrawOrigin(&out);
  EXPECT_EQ(out, ZeVector3(1, 2, 3));
  // The parents are locals of this test and end before the fixture's unit does, so the link is cut
  // here to keep it from dangling.
  unit().setParentUnit(nullptr);
}

TEST_F(ModelDraw, PassKindsWithoutAPathSetShaderParametersOnly) {
  addMaterial();
  addRun(2);
  // 3 and 255 contain bits of pass kinds that do draw. They must still record nothing, so the kind
  // is compared as a whole value and not bit by bit.
  for (u32 pass : {0u, 64u, 3u, 255u}) {
    setPass(pass);
    // The translation differs for each pass, so a value left by the previous round cannot satisfy
    // the check. Its x is read back from float 3, not float 12, because the parameter holds the
    // matrix transposed.
    unit().mWorldMat[3] = {f32(pass), 0, 0, 1};
    const u32 items = itemCount();
    unit().draw(&mCtx);
    EXPECT_EQ(itemCount(), items) << pass;
    EXPECT_EQ(mCtx.getParam(gQdWorld).asFloats()[3], f32(pass)) << "shader parameters still set";
  }
}

TEST_F(ModelDraw, ReflectionAndEnvironmentPassesDrawTheFarLevelWithTheirFlag) {
  addMaterial();
  setLodDistances(100, 1000);
  // This one carries both pass flags and fails only by its level of detail. If distance chose the
  // level, it would be drawn, since the model stands at 10 and near reaches to 100.
  DrawTestPrim nearOnly;
  nearOnly.mLod = 1;
  nearOnly.mFlags = mdraw::kFlagReflection | mdraw::kFlagEnvMap;
  DrawTestPrim farReflect = nearOnly;
  farReflect.mLod = 4;
  farReflect.mFlags = mdraw::kFlagReflection;
  // The first index serves as the primitive's name in the recorded ranges: 100 for the reflection
  // one, 200 for the environment one.
  farReflect.mIndexFirst = 100;
  DrawTestPrim farEnv = farReflect;
  farEnv.mFlags = mdraw::kFlagEnvMap;
  farEnv.mIndexFirst = 200;
  addPrim(nearOnly);
  addPrim(farReflect);
  addPrim(farEnv);
  moveModel(-10);  // near
  setPass(2);
  unit().draw(&mCtx);
  EXPECT_EQ(ranges(), (std::vector<std::pair<u32, u32>>{{100, 6}}));
  setPass(16);
  const u32 from = itemCount();
  unit().drawParts(&mCtx, nullptr, 63, 1);  // the argument is overridden
  EXPECT_EQ(ranges(from), (std::vector<std::pair<u32, u32>>{{200, 6}}));
}

// Each pass is recorded twice from the same starting state, once through draw() and once by
// calling the expected paths directly, and the two lists of commands must agree in keys, state
// words and index ranges.
TEST_F(ModelDraw, EachPassKindRecordsWhatItsPathRecords) {
  addMaterial();
  DrawTestPrim p;
  // The flags of all the tested passes are set, so no path comes out empty merely because its
  // primitive filter refused everything.
  p.mFlags |=
      mdraw::kFlagEnvMap | mdraw::kFlagReflection | mdraw::kFlagShadowCaster | mdraw::kFlagShadowReceiver;
  addRun(2, p);
  unit().mRenderInfo.mMotionBlurWait = 0;
  using Path = void (uModel::*)(cTrans*, const ZeVector3*, s32);
  struct Case {
    u32 pass;
    std::vector<Path> paths;
    s32 lod;  // drawParts' level-of-detail argument after the paths, 0 = not called
  };
  const Case cases[] = {
      {1, {&uModel::drawZPrepass}, -1},
      {2, {}, 4},
      {16, {}, 4},
      {4, {&uModel::drawShadowReceiver}, 0},
      {8, {&uModel::drawShadowCaster}, 0},
      {128, {&uModel::drawShadowCaster}, 0},
      {32, {&uModel::drawVelocity}, 0},
  };
  auto restart = [&](u32 pass) {
    // The start is rounded up to a multiple of 16. The outer remainder keeps an aligned address
    // where it is: an address 8 past a boundary moves by 8, one on a boundary by 0 and not by 16.
    mCtx.beginFrame(mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16,
                    kArenaBytes, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mCtx.beginScene(2, 0);
    setPass(pass);
    // The camera is set again after each restart, because both recordings must see the same planes
    // and depth scale for their keys to be comparable.
    setCamera(1.0f, 1000.0f);
  };
  for (const Case& c : cases) {
    restart(c.pass);
    unit().draw(&mCtx);
    // Taken before the restart, which hands the same arena to the context again and lets the
    // second recording overwrite the first. Only plain values are compared later, nothing that
    // points into the arena.
    const std::vector<DrawTestCommand> viaDraw = draws();
    restart(c.pass);
    ZeVector3 origin;
    unit().getDrawOrigin(&origin);
    const s32 mask = unit().testFrustum(&mCtx);
    for (Path path : c.paths) (unit().*path)(&mCtx, &origin, mask);
    if (c.lod != 0) unit().drawParts(&mCtx, &origin, mask, c.lod);
    const std::vector<DrawTestCommand> direct = draws();
    // Without this check two empty recordings would count as equal.
    EXPECT_GT(direct.size(), 0u) << c.pass;
    EXPECT_EQ(viaDraw.size(), direct.size()) << c.pass;
    // With different lengths the loop below would read past the shorter list, and the mismatch has
    // already been reported.
    if (viaDraw.size() != direct.size()) continue;
    for (size_t i = 0; i < direct.size(); ++i) {
      EXPECT_EQ(viaDraw[i].mKey, direct[i].mKey) << c.pass;
      EXPECT_EQ(viaDraw[i].mDepthWord, direct[i].mDepthWord) << c.pass;
      EXPECT_EQ(viaDraw[i].mBlendWord, direct[i].mBlendWord) << c.pass;
      EXPECT_EQ(viaDraw[i].mStartIndex, direct[i].mStartIndex) << c.pass;
      EXPECT_EQ(viaDraw[i].mIndexCount, direct[i].mIndexCount) << c.pass;
    }
  }
}

// ---- Depth and keys

TEST_F(ModelDraw, ViewDepthSaturatesAndKeysClampIn64Bits) {
  // Depth is minus the view-space z times the scale, cut toward zero: -3 with scale 2.5 gives 7.5
  // and so 7. Results beyond the s32 range stick at its ends, and a NaN in either factor counts as
  // the farthest depth. The last row, -2147483520, is the largest magnitude below 2^31 that a
  // float can hold and must pass through unchanged.
  cTrans::PassState s{};
  s.mView = ZeMatrix::identity();
  struct DepthCase {
    f32 z, scale;
    s32 depth;
  };
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  const DepthCase depths[] = {
      {-10.9f, 1, 10},       {10.9f, 1, -10},     {-3, 2.5f, 7},        {-1e30f, 1, INT32_MAX},
      {1e30f, 1, INT32_MIN}, {nan, 1, INT32_MAX}, {-1, nan, INT32_MAX}, {-2147483520.0f, 1, 2147483520}};
  for (const DepthCase& c : depths) {
    s.mPersScale = c.scale;
    EXPECT_EQ(mdraw::viewDepth(s, 0, 0, c.z), c.depth) << c.z << " x " << c.scale;
  }
  // The key is 4094 minus the depth plus the bias, shifted up by 8. Depth is first held to 0..4093
  // and the sum to 0..4095. Depth 100 with bias 1 gives 3995, which is 0xF9B00. Depth 2000 with
  // bias -2000 gives 94. The rows with the extreme s32 values would wrap around if the sum were
  // formed in 32 bits.
  struct KeyCase {
    s32 depth, bias;
    u32 key;
  };
  const KeyCase keys[] = {{0, 0, 0xFFE00},         {-50, 0, 0xFFE00},     {4093, 0, 0x100},
                          {INT32_MAX, 0, 0x100},   {100, 1, 0xF9B00},     {0, 1, 0xFFF00},
                          {0, INT32_MAX, 0xFFF00}, {4093, INT32_MIN, 0},  {0, -4094, 0},
                          {0, -4093, 0x100},       {2000, -2000, 94 << 8}};
  for (const KeyCase& c : keys)
    EXPECT_EQ(mdraw::depthKey(c.depth, c.bias), c.key) << c.depth << " bias " << c.bias;
  // A rigid model's key is the bias alone, shifted by 8 and not clamped, so -1 becomes a very
  // large unsigned key.
  EXPECT_EQ(mdraw::rigidModelKey(3), 0x300u);
  EXPECT_EQ(mdraw::rigidModelKey(-1), 0xFFFFFF00u);
}

TEST_F(ModelDraw, SkinnedKeysFromTheOriginRigidFromTheBiasAlone) {
  addMaterial(cMaterial::kTypeBlendAlphaTest);
  DrawTestPrim p;
  // The low seven bits of 0x85 are 5, and the key's offset is twice that, 10. If bit 7 were
  // counted, the offset would be 266 and would spill into the depth part of the key.
  p.mOrder = 0x85;  // bit 7 is not part of the offset
  addPrim(p);
  DrawTestPrim own = p;
  // The second primitive differs by a flag that makes it sort by its own centre, at depth 300,
  // whatever the model's position is. The bias still applies to it: with -2 its depth part is 4094
  // - 302.
  own.mFlags |= mdraw::kFlagOwnDepth;
  own.mSphere[2] = -300;  // its own record's centre, joint 1 at the identity
  own.mJoint = 1;
  addPrim(own);
  struct Case {
    bool rigid;
    f32 z;
    s32 bias;
    u32 first, second;
  };
  const u32 order = 2 * 5;
  const Case cases[] = {
      {false, 0, 0, 0xFFE00 + order, ((4094 - 300) << 8) + order},
      {false, -100, 0, ((4094 - 100) << 8) + order, ((4094 - 300) << 8) + order},
      {false, -100, 5000, 0xFFF00 + order, 0xFFF00 + order},
      {false, -100, -5000, order, order},
      {true, -100, 0, order, ((4094 - 300) << 8) + order},
      {true, -3000, 7, 0x700 + order, ((4094 - 293) << 8) + order},
      {true, -3000, -2, 0xFFFFFE00u + order, ((4094 - 302) << 8) + order},
  };
  for (const Case& c : cases) {
    // The joints are attached again in each round, because makeRigid() in an earlier round would
    // otherwise carry over into the skinned cases.
    mHand.attach();
    if (c.rigid) makeRigid();
    moveModel(c.z);
    unit().mRenderInfo.mPriorityBias = c.bias;
    counted(0)->mOrders.clear();
    drawParts(1);
    ASSERT_EQ(counted(0)->mOrders.size(), 2u);
    EXPECT_EQ(counted(0)->mOrders[0], c.first) << c.rigid << " " << c.z << " " << c.bias;
    EXPECT_EQ(counted(0)->mOrders[1], c.second) << c.rigid << " " << c.z << " " << c.bias;
  }
  // A record naming no joint of the model sorts with the model key.
  mHand.attach();
  moveModel(-100);
  unit().mRenderInfo.mPriorityBias = 0;
  // The bounds record is copied before its joint number is changed, so the first primitive's
  // record stays as it was. The own-depth flag is still set, yet the expected key uses the model's
  // depth of 100 and not 300, which shows the fallback.
  model().mPrimitive[1].mpBound = &mBounds.emplace_back(*model().mPrimitive[1].mpBound);
  mBounds.back().mJoint = 9;
  counted(0)->mOrders.clear();
  drawParts(1);
  EXPECT_EQ(counted(0)->mOrders.at(1), ((4094 - 100) << 8) + order);
  // Every primitive sorts by its own depth with mbSortEachPrim.
  mHand.attach();
  unit().mRenderInfo.mPriorityBias = 0;
  // The first primitive has no own-depth flag, so only this switch can move its key from the
  // model's depth of 100 to its own 10.
  unit().mbSortEachPrim = true;
  counted(0)->mOrders.clear();
  drawParts(1);
  EXPECT_EQ(counted(0)->mOrders[0], ((4094 - 10) << 8) + order) << "the first record's centre, z = -10";
}

// A NaN view depth becomes the largest s32, is held to 4093 and gives 4094 - 4093 = 1, hence the
// key 0x100. The primitive exists only in the far level, so the single draw also proves which
// level was chosen.
TEST_F(ModelDraw, NanOriginSortsFarthestAndTakesTheFarLevel) {
  addMaterial(cMaterial::kTypeBlendAlphaTest);
  setLodDistances(100, 1000);
  DrawTestPrim p;
  p.mLod = 4;
  addPrim(p);
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  const ZeVector3 origin(0, 0, nan);
  unit().drawParts(&mCtx, &origin, 63, -1);
  ASSERT_EQ(counted(0)->mOrders.size(), 1u);
  EXPECT_EQ(counted(0)->mOrders[0], 0x100u);
  EXPECT_EQ(draws().size(), 1u);
}

// ---- Runs and filters

TEST_F(ModelDraw, JoinMaskBitsAndHiddenPrimitivesSplitRuns) {
  addMaterial();
  struct Case {
    const char* what;
    u32 secondFlags;
    bool hideMiddle, refuseMiddle;
    std::vector<std::pair<u32, u32>> ranges;
  };
  const Case cases[] = {
      {"all four bits", kDrawTestJoin, false, false, {{0, 12}}},
      {"all four and others", kDrawTestJoin | 0x00740000, false, false, {{0, 12}}},
      {"bit 16 clear", kDrawTestJoin & ~(1u << 16), false, false, {{0, 6}, {6, 6}}},
      {"bit 17 clear", kDrawTestJoin & ~(1u << 17), false, false, {{0, 6}, {6, 6}}},
      {"bit 19 clear", kDrawTestJoin & ~(1u << 19), false, false, {{0, 6}, {6, 6}}},
      {"bit 23 clear", kDrawTestJoin & ~(1u << 23), false, false, {{0, 6}, {6, 6}}},
      {"hidden between", kDrawTestJoin, true, false, {{0, 6}, {12, 6}}},
      // A primitive the model's reader refused is never drawn.
      {"refused between", kDrawTestJoin, false, true, {{0, 6}, {12, 6}}},
  };
  for (const Case& c : cases) {
    model().mPrimitive.clear();
    DrawTestPrim p;
    // The first primitive has nothing to join, so it starts a run even with no join bit set. Only
    // the flags of the later ones decide where runs break.
    p.mFlags = 0;  // the first one's join bits do not matter
    addPrim(p);
    p.mFlags = c.secondFlags;
    if (c.hideMiddle || c.refuseMiddle) {
      p.mIndexFirst = 6;
      // The middle primitive drops out either through its hidden part 3 or through its refused
      // mark. The third one has all the join bits and still starts a new run, because a run
      // continues only from the directly preceding record.
      p.mPart = c.hideMiddle ? 3 : 0;
      addPrim(p).mbRefused = c.refuseMiddle;
      p.mPart = 0;
      p.mFlags = kDrawTestJoin;
      p.mIndexFirst = 12;
    } else {
      p.mIndexFirst = 6;
    }
    addPrim(p);
    unit().setPartDisp(false, 3);
    const u32 from = itemCount();
    drawParts();
    EXPECT_EQ(ranges(from), c.ranges) << c.what;
    for (const DrawTestCommand& d : draws(from)) {
      EXPECT_EQ(d.mTopology, 5u);
      EXPECT_EQ(d.mBaseVertex, 0);
    }
  }
}

TEST_F(ModelDraw, RunCoversFromTheFirstPrimitiveToTheEndOfTheLast) {
  addMaterial();
  DrawTestPrim p;
  p.mIndexFirst = 40;
  p.mIndexNum = 5;
  p.mBaseVertex = 17;
  addPrim(p);
  p.mIndexFirst = 48;  // a gap of degenerate indices is drawn too
  p.mIndexNum = 9;
  p.mBaseVertex = 99;  // only the first primitive's base vertex counts
  addPrim(p);
  drawParts();
  const std::vector<DrawTestCommand> d = draws();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].mStartIndex, 40u);
  // 48 + 9 - 40 = 17: the count reaches from the first primitive's start to the last one's end and
  // so includes the gap 45 to 47. Adding up the two counts would give 14.
  EXPECT_EQ(d[0].mIndexCount, 17u);
  EXPECT_EQ(d[0].mBaseVertex, 17);
}

TEST_F(ModelDraw, PrimitiveFiltersByTable) {
  addMaterial();
  const u32 never = addMaterial(0x10 | cMaterial::kTypeSolid);
  const u32 nullSlot = addMaterial();
  // The slot stays in the table but holds null, which is a different case from a material number
  // beyond the table's end.
  delete mMaterials[nullSlot];
  mMaterials[nullSlot] = nullptr;
  setLodDistances(100, 1000);
  struct Case {
    const char* what;
    u32 pass;
    // A primitive is drawn when its level mask shares a bit with this argument. Mask 5 has bits 1
    // and 4, so argument 2 misses it. With -1 the level comes from the distance.
    s32 lodArg;
    DrawTestPrim p;
    bool drawn;
  };
  DrawTestPrim base;
  // Each row is the base primitive with only the named fields changed, so a refusal can be traced
  // to them. The first row shows that the base itself is drawn.
  auto with = [&](auto change) {
    DrawTestPrim p = base;
    change(p);
    return p;
  };
  const Case cases[] = {
      {"plain", 1, -1, base, true},
      {"disabled", 1, -1, with([](DrawTestPrim& p) { p.mEnable = 0; }), false},
      {"part hidden", 1, -1, with([](DrawTestPrim& p) { p.mPart = 9; }), false},
      {"part number past 511", 1, -1, with([](DrawTestPrim& p) { p.mPart = 600; }), false},
      {"Type bit 4", 1, -1, with([&](DrawTestPrim& p) { p.mMaterial = u16(never); }), false},
      {"material past the table", 1, -1, with([](DrawTestPrim& p) { p.mMaterial = 50; }), false},
      {"null material", 1, -1, with([&](DrawTestPrim& p) { p.mMaterial = u16(nullSlot); }), false},
      {"LOD mask misses", 1, 2, with([](DrawTestPrim& p) { p.mLod = 5; }), false},
      {"LOD argument 1 draws near", 1, 1, with([](DrawTestPrim& p) { p.mLod = 1; }), true},
      {"pass 2 without bit 26", 2, -1, with([](DrawTestPrim& p) { p.mFlags = mdraw::kFlagEnvMap; }), false},
      {"pass 2 without LOD bit 2", 2, -1, with([](DrawTestPrim& p) {
         p.mFlags = mdraw::kFlagReflection;
         p.mLod = 3;
       }),
       false},
      {"pass 2 with both", 2, -1, with([](DrawTestPrim& p) {
         p.mFlags = mdraw::kFlagReflection;
         p.mLod = 4;
       }),
       true},
      {"pass 16 without bit 25", 16, -1, with([](DrawTestPrim& p) { p.mFlags = mdraw::kFlagReflection; }),
       false},
      {"pass 16 with bit 25", 16, -1, with([](DrawTestPrim& p) { p.mFlags = mdraw::kFlagEnvMap; }), true},
      {"outside the frustum", 1, -1, with([](DrawTestPrim& p) { p.mSphere[2] = -5000; }), false},
  };
  unit().setPartDisp(false, 9);
  for (const Case& c : cases) {
    model().mPrimitive.clear();
    addPrim(c.p);
    setPass(c.pass);
    const u32 from = itemCount();
    ZeVector3 origin(0, 0, -10);
    // Mask 0 says no plane is known to contain the model, so the primitive's own sphere is tested.
    // With 63 the row at z = -5000 would be drawn.
    unit().drawParts(&mCtx, &origin, 0, c.lodArg);
    EXPECT_EQ(draws(from).size(), c.drawn ? 1u : 0u) << c.what;
  }
}

TEST_F(ModelDraw, LodArgumentOneIsNearForSkinnedButRigidKeepsPartDistances) {
  addMaterial();
  setLodDistances(100, 1000);
  DrawTestPrim nearPrim;
  nearPrim.mLod = 1;
  nearPrim.mPart = 1;
  addPrim(nearPrim);
  DrawTestPrim farPrim = nearPrim;
  farPrim.mLod = 4;
  farPrim.mPart = 2;
  farPrim.mIndexFirst = 6;
  // No join bits, so if both levels were wrongly drawn they would show up as two separate ranges.
  farPrim.mFlags = 0;
  addPrim(farPrim);
  addPart(1, 0, 0, -5000);  // far away
  addPart(2, 0, 0, -5000);
  moveModel(-5000);
  // The planes are moved far out, so that at a distance of 5000 only the level of detail can drop
  // a primitive.
  setCamera(1.0f, 100000.0f);
  drawParts(1);
  EXPECT_EQ(ranges(), (std::vector<std::pair<u32, u32>>{{0, 6}})) << "skinned: near at any distance";
  makeRigid();
  const u32 from = itemCount();
  drawParts(1);
  EXPECT_EQ(ranges(from), (std::vector<std::pair<u32, u32>>{{6, 6}})) << "rigid: by each part's distance";
  // A part number with no part record takes the near mask; a record
  // numbering part 512 or more is ignored.
  model().mPart.clear();
  addPart(700, 0, 0, -5000);
  const u32 again = itemCount();
  drawParts(1);
  EXPECT_EQ(ranges(again), (std::vector<std::pair<u32, u32>>{{0, 6}}));
}

// ---- Binding

TEST_F(ModelDraw, MaterialAndPaletteBoundOnlyOnChange) {
  const u32 a = addMaterial();
  const u32 b = addMaterial();
  // The second material goes through another binding path, so the apply counts cover both that
  // path and the usual one.
  material(b)->mOverride = 1;  // custom binding: through the two-light-map binding
  unit().mPaletteNum = 2;
  unit().mPaletteHandle[0] = s32(mpShader->allocMatrixMap(8));
  unit().mPaletteHandle[1] = s32(mpShader->allocMatrixMap(40));
  struct Step {
    u16 material;
    u8 palette;
  };
  // The material goes a, a, b, b, a, which makes two bindings of a and one of b. The palette
  // changes once, in the middle of b's stretch, and must not cause b to be bound again.
  const Step steps[] = {{u16(a), 0}, {u16(a), 0}, {u16(b), 0}, {u16(b), 1}, {u16(a), 1}};
  for (u32 i = 0; i < 5; ++i) {
    DrawTestPrim p;
    p.mMaterial = steps[i].material;
    p.mPalette = steps[i].palette;
    // Each primitive starts where the last one ended and keeps the default join bits, so all five
    // can become a single draw.
    p.mIndexFirst = 6 * i;
    addPrim(p);
  }
  drawParts();
  EXPECT_EQ(counted(a)->mApplies, 2u);
  EXPECT_EQ(counted(b)->mApplies, 1u);
  EXPECT_EQ(counted(a)->mOrders.size() + counted(b)->mOrders.size(), 5u) << "sort key for every primitive";
  EXPECT_EQ(draws().size(), 1u) << "binding does not break a run";
  // The factor left by the last step, which used palette 1. It must survive the bad index 7, and
  // the later return to palette 0 must change it, which shows that the comparison can tell the
  // palettes apart.
  const ZeVector4 second = vectorParam(gQdMatrixMapFactor);
  // A palette index past the unit's palettes binds nothing (handle -1).
  model().mPrimitive.clear();
  DrawTestPrim bad;
  bad.mPalette = 7;
  addPrim(bad);
  drawParts();
  EXPECT_EQ(vectorParam(gQdMatrixMapFactor), second);
  EXPECT_EQ(mdraw::paletteHandle(unit(), 7), -1);
  EXPECT_EQ(mdraw::paletteHandle(unit(), 1), unit().mPaletteHandle[1]);
  // The first palette again.
  model().mPrimitive.clear();
  addPrim({});
  drawParts();
  EXPECT_NE(vectorParam(gQdMatrixMapFactor), second);
  mpShader->freeMatrixMap(u32(unit().mPaletteHandle[0]));
  mpShader->freeMatrixMap(u32(unit().mPaletteHandle[1]));
}

TEST_F(ModelDraw, StreamsFromTheFlagsAndTheFrameParitysDynamicBuffer) {
  addMaterial();
  auto* vb = new cTrans::VertexBuffer(0, 4096);
  auto* vb2 = new cTrans::VertexBuffer(0, 2048);
  auto* dyn0 = new cTrans::VertexBuffer(cTrans::Element::kFlagDynamic, 4096);
  auto* dyn1 = new cTrans::VertexBuffer(cTrans::Element::kFlagDynamic, 4096);
  for (cTrans::VertexBuffer* b : {vb, vb2, dyn0, dyn1}) ASSERT_NE(b->mpVertexBuffer, nullptr);
  model().mpVertexBuffer = vb;
  model().mpVertexBuffer2 = vb2;
  DrawTestPrim p;
  // The low byte of the flags is the stride of stream 0 and the next byte that of stream 1: 0x0C20
  // gives 32 and 12 bytes.
  p.mFlags = kDrawTestJoin | 0x0C20;
  p.mVertexOfs[0] = 64;
  p.mVertexOfs[1] = 24;
  addPrim(p);
  struct Case {
    bool update;
    bool shaderOn;
    // Even frames read dynamic buffer 0 and odd ones buffer 1, so 7 selects the second. This holds
    // only while both the unit's and the shader's normal-update switches are on; otherwise the
    // model's own buffer is used.
    u32 frame;
    cTrans::VertexBuffer* expected;
  };
  const Case cases[] = {
      {false, true, 0, vb}, {true, true, 0, dyn0}, {true, true, 7, dyn1}, {true, false, 7, vb}};
  for (const Case& c : cases) {
    unit().mUpdateNormal = c.update;
    unit().mpDynamicVB[0] = dyn0;
    unit().mpDynamicVB[1] = dyn1;
    mpShader->mNormalUpdate = c.shaderOn;
    mpRender->setFrame(c.frame);
    const u32 from = itemCount();
    drawParts();
    const std::vector<DrawTestCommand> d = draws(from);
    ASSERT_EQ(d.size(), 1u);
    const cTrans::StreamRecord::Stream* s = d[0].mpStream->mStream;
    EXPECT_EQ(s[0].mpBuffer, c.expected->mpVertexBuffer) << c.update << c.shaderOn << c.frame;
    EXPECT_EQ(s[0].mOffset, 64u);
    EXPECT_EQ(s[0].mStride, 0x20u);
    // The number of whole vertices left after the offset: 4096 - 64 = 4032 bytes, at 32 bytes
    // each, is 126.
    EXPECT_EQ(s[0].mReserved, (4096u - 64) / 0x20);
    EXPECT_EQ(s[1].mpBuffer, vb2->mpVertexBuffer);
    EXPECT_EQ(s[1].mOffset, 24u);
    EXPECT_EQ(s[1].mStride, 0x0Cu);
  }
  // Without a second buffer stream 1 is cleared.
  model().mpVertexBuffer2 = nullptr;
  const u32 from = itemCount();
  drawParts();
  const cTrans::StreamRecord::Stream& s1 = draws(from).at(0).mpStream->mStream[1];
  EXPECT_EQ(s1.mpBuffer, nullptr);
  EXPECT_EQ(s1.mStride, 0u);
  EXPECT_EQ(s1.mReserved, 0xFFFFFFFFu);
  model().mpVertexBuffer = nullptr;
  for (cTrans::VertexBuffer* b : {vb, vb2, dyn0, dyn1}) b->release();
}

TEST_F(ModelDraw, SceneLightingOnlyInTheScenePassWithDrawPassBit2) {
  addMaterial();
  addPrim({});
  cTrans::Texture* mask = lightMaskTexture(640, 360);
  mpShader->mAmbientColor = {0.5f, 0.25f, 1.0f, 2.0f};
  unit().mAmbientColorScale = {2, 4, 0.5f, 1};
  unit().mLightMapLightMask_ = 0.125f;
  unit().mEnvMapLightMask = 0.375f;
  unit().mShadowMapShadowMask = 0.625f;
  drawParts();
  EXPECT_EQ(vectorParam(gQdBaseLightMaskSelector), ZeVector4(1, 1, 1, 1));
  EXPECT_EQ(mCtx.getParam(gQdLightMapMaskEffect).asF32(), 0.125f);
  EXPECT_EQ(mCtx.getParam(gQdEnvMapMaskEffect).asF32(), 0.375f);
  // The product of scene colour and unit scale, component by component: 0.5 x 2, 0.25 x 4, 1 x 0.5
  // and 2 x 1. The alpha is multiplied too.
  EXPECT_EQ(vectorParam(gQdAmbientColor), ZeVector4(1, 1, 0.5f, 2));
  EXPECT_EQ(mCtx.getParam(gQdShadowMapShadowMask).asF32(), 0.625f);
  EXPECT_EQ(vectorParam(gQdScreen), ZeVector4(1, 1, 1.0f / 640, 1.0f / 360));
  const cTrans::Param lit = mCtx.getParam(QdSamplerLightMaskMap);
  // The expected parameter is obtained by setting the texture directly. That overwrites the slot,
  // so what the draw had left there is saved first.
  mCtx.setTexture(QdSamplerLightMaskMap, static_cast<cTrans::TextureBase*>(mask));
  EXPECT_EQ(lit, mCtx.getParam(QdSamplerLightMaskMap)) << "the light-mask texture's view";

  // The next model without bit 2, and a reflection pass: values left, black sampler.
  struct Case {
    u32 pass;
    u32 transMode;
  };
  // 0x23 is 0x27 without bit 2. The first case therefore fails by the unit's draw-pass bits and
  // the second only by the pass kind.
  for (const Case& c : {Case{1, 0x23}, Case{2, 0x27}}) {
    unit().setTransMode(c.transMode);
    setPass(c.pass);
    // 9 differs from what the first draw stored, so a lighting value written by mistake would be
    // noticed.
    unit().mLightMapLightMask_ = 9;
    unit().mShadowMapShadowMask = 9;
    model().mPrimitive.clear();
    DrawTestPrim p;
    p.mFlags = mdraw::kFlagReflection;
    addPrim(p);
    drawParts();
    EXPECT_EQ(mCtx.getParam(gQdLightMapMaskEffect).asF32(), 0.125f) << c.pass;
    EXPECT_EQ(mCtx.getParam(gQdShadowMapShadowMask).asF32(), 0.625f) << c.pass;
    EXPECT_EQ(vectorParam(gQdAmbientColor), ZeVector4(1, 1, 0.5f, 2));
    const cTrans::Param black = mCtx.getParam(QdSamplerLightMaskMap);
    mCtx.setTexture(QdSamplerLightMaskMap, mpShader->getSystemTexture(2));
    EXPECT_EQ(black, mCtx.getParam(QdSamplerLightMaskMap)) << "the NullBlack system texture";
    EXPECT_NE(black, lit);
  }
}

TEST_F(ModelDraw, RigidRunsTakeLightsForTheirBox) {
  addMaterial();
  makeRigid();
  // A recognisable group mask, checked below to reach the light selection unchanged.
  unit().mLightGroup = 0x42;
  DrawTestPrim p;
  p.mSphere[0] = 0;
  p.mSphere[1] = 0;
  p.mSphere[2] = -10;
  p.mSphere[3] = 1;
  addPrim(p);
  p.mIndexFirst = 6;
  p.mSphere[0] = 3;
  p.mMin[0] = 2;
  p.mMax[0] = 4;
  addPrim(p);
  // Only translated: the record boxes moved by the translation.
  unit().mWorldMat = ZeMatrix::identity();
  unit().mWorldMat[3] = {10, 20, -30, 1};
  unit().mRenderInfo.mVFCullLevel = 2;
  setCamera(1.0f, 1000.0f);
  drawParts();
  tLightCallRecorder::Call calls = mpLight->boxCalls();
  EXPECT_EQ(calls.mCount, 1u) << "one run, one light selection";
  // The two record boxes together span x -1..4, y -1..1 and z -11..-9. Moved by (10, 20, -30) they
  // give these corners. The boxes are used as they are because the matrix class says the unit is
  // only translated.
  EXPECT_EQ(calls.mBox.min, ZeVector3(9, 19, -41));
  EXPECT_EQ(calls.mBox.max, ZeVector3(14, 21, -39));
  EXPECT_EQ(calls.mPosition, ZeVector3(11.5f, 20, -40)) << "evaluated at the box centre";
  EXPECT_EQ(calls.mGroupMask, 0x42u);
  EXPECT_EQ(calls.mFlags, 0x18u);
  EXPECT_EQ(calls.mpUnit, &unit());
  // Rotated a quarter turn about y and scaled by 2: the spheres, scaled.
  ZeMatrix w = ZeMatrix::identity();
  // Each row is where one axis goes: x turns to -z and z to x, both doubled. A box with sides
  // along the axes does not survive such a turn tightly, so spheres are used, their radius growing
  // from 1 to 2.
  w[0] = {0, 0, -2, 0};
  w[1] = {0, 2, 0, 0};
  w[2] = {2, 0, 0, 0};
  w[3] = {1, 2, 3, 1};
  unit().mWorldMat = w;
  unit().mRenderInfo.mVFCullLevel = 0x302;
  drawParts();
  calls = mpLight->boxCalls();
  EXPECT_EQ(calls.mCount, 2u);
  // Centres (0,0,-10) -> (-19, 2, 3) and (3,0,-10) -> (-19, 2, -3), radius 2.
  EXPECT_EQ(calls.mBox.min, ZeVector3(-21, 0, -5));
  EXPECT_EQ(calls.mBox.max, ZeVector3(-17, 4, 5));
  // Two runs: each its own box, emptied between.
  model().mPrimitive[1].mFlags = 0;
  drawParts();
  calls = mpLight->boxCalls();
  EXPECT_EQ(calls.mCount, 4u);
  EXPECT_EQ(calls.mBox.min, ZeVector3(-21, 0, -5));
  EXPECT_EQ(calls.mBox.max, ZeVector3(-17, 4, -1));
  // Skinned models take no box lights.
  mHand.attach();
  drawParts();
  EXPECT_EQ(mpLight->boxCalls().mCount, 4u);
}

// ---- The test character and the prop in the scene pass, translated

class ModelDrawScene : public ModelLoadFixture {
protected:
  void SetUp() override {
    ModelLoadFixture::SetUp();
    mpRender->mChangeFlags = 0;
    // The textures are written during set-up, ahead of any model the tests load.
    for (const char* path :
         {"chr/biped/skin", "chr/biped/cloth", "chr/biped/cloth_NM", "chr/biped/metal", "obj/crate/wood"})
      writeTexture(path);
    // The 16 spare bytes let the start move up to a 16-byte boundary while a full megabyte remains
    // behind it. The vector must not be resized afterwards, because mpArena points into it.
    mArena.assign((1u << 20) + 16, 0);
    mpArena = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
  }
  void TearDown() override {
    // Techniques are taken out of the shader while the package that holds their element is still
    // alive. If the package was never installed, the list of ids is empty and the null pointer is
    // not used.
    for (u32 id : mInstalledIds) mpShader->uninstallTechnique(id, mpPackage->getElement(0));
    mpPackage.reset();
    ModelLoadFixture::TearDown();
  }
  std::unique_ptr<rModel> load(const modelWriter::Model& m) {
    auto model = std::make_unique<rModel>();
    model->setPath("chr\\biped\\biped30");
    std::vector<u8> bytes = modelWriter::build(m);
    ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
    // An expectation and not an assertion, because the fatal form returns without a value and
    // cannot be used in a function that returns one.
    EXPECT_TRUE(model->load(&stream));
    return model;
  }
  // One technique with enough variations for every material, and the pass
  // techniques of the pre-pass, installed in the materials' technique slots.
  void installFor(const std::vector<uModel*>& units) {
    // Collects the technique ids the units' materials ask for, without repeats, together with the
    // highest pipeline number. A material picks its variation by that number, so the count has to
    // be one more than the maximum.
    u32 variations = 1;
    std::set<u32> ids;
    for (uModel* u : units)
      for (u32 i = 0; i < u->mMaterialNum; ++i) {
        ids.insert(u32(u->mpMaterial[i]->mTechnique));
        variations = std::max(variations, u->mpMaterial[i]->mPipeline + 1);
      }
    ShaderPackageBuilder b;
    ShaderPackageBuilder::Shader vs, ps;
    vs.mCode = {1, 2, 3, 4};
    ps.mCode = {5, 6, 7, 8};
    for (const char* name : {"tQdModelDrawTest", "tQdMaterialZPass"}) {
      ShaderPackageBuilder::Technique& t = b.addTechnique(name);
      t.mPassNum = 4;
      t.mVariationNum = std::max(variations, 1024u);
      t.mVertex = {vs};
      t.mPixel = {ps};
    }
    mpPackage = b.install(*mpShader);
    ASSERT_NE(mpPackage, nullptr);
    // The same element goes into each collected slot. An id is noted only after its installation
    // succeeded, so TearDown undoes exactly what was done.
    for (u32 id : ids) {
      ASSERT_TRUE(mpShader->installTechnique(id, mpPackage->getElement(0))) << id;
      mInstalledIds.push_back(id);
    }
  }
  void beginScenePass() {
    mCtx.beginFrame(mpArena, 1u << 20, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mCtx.beginScene(0, 0);
    const s32 rect[4] = {0, 0, 320, 200};
    mCtx.setViewport(rect, 0, 1);
    cTrans::PassState& s = *mCtx.getState();
    // Only the low byte holds the pass kind. It is replaced by 1, the scene pass, and the other
    // flags stay as beginScene left them.
    s.mPassFlags = (s.mPassFlags & ~0xFFu) | 1;
    s.mView = ZeMatrix::identity();
    s.mPersScale = 1.0f;
    // The normals point inward: the first plane's distance is 1000 - x, positive inside. The order
    // is the x pair, the y pair, then the z pair, and the six enclose a cube of half size 1000.
    const ZeVector4 planes[6] = {{-1, 0, 0, 1000}, {1, 0, 0, 1000}, {0, -1, 0, 1000},
                                 {0, 1, 0, 1000},  {0, 0, 1, 1000}, {0, 0, -1, 1000}};
    for (int i = 0; i < 6; ++i) s.mPlane[i] = planes[i];
  }
  u32 drawCommands(u32 from) const {
    u32 n = 0;
    for (u32 i = from; i < mCtx.getTagNum(); ++i)
      n += static_cast<const cTrans::DrawHeader*>(mCtx.getTags()[i].mpRecord)->mCode == CMD_DRAW_INDEXED;
    return n;
  }
  // The runs of the scene pass found by a plain loop over the records: the
  // filters, then a run continues while the join bits are all set and the
  // primitives follow one another.
  static u32 sceneRuns(uModel& u, s32 lod) {
    u32 runs = 0;
    // Starts at -2 because -1 would make primitive 0 look like the successor of an earlier one,
    // and a first primitive with all its join bits set would then not be counted as a run.
    s64 last = -2;
    const std::vector<rModel::Primitive>& prims = u.mpModel->mPrimitive;
    for (u32 i = 0; i < prims.size(); ++i) {
      const rModel::Primitive& p = prims[i];
      const cMaterial* m = p.mMaterialNo < u.mMaterialNum ? u.mpMaterial[p.mMaterialNo] : nullptr;
      if (!m || !p.mEnable || !u.getPartDisp(p.mPartNo) || (m->getType() & 0x10) || !(p.mLodMask & lod))
        continue;
      // A filtered primitive leaves last where it was, so the next drawn one is no longer adjacent
      // and opens a new run. This is the rule by which hidden and refused records split draws.
      if (!((p.mFlags & 0x008B0000) == 0x008B0000 && s64(i) == last + 1)) ++runs;
      last = i;
    }
    return runs;
  }

  std::unique_ptr<ShaderPackageBuilder::Installed> mpPackage;
  std::vector<u32> mInstalledIds;
  std::vector<u8> mArena;
  u8* mpArena = nullptr;
  cTrans mCtx;
};

TEST_F(ModelDrawScene, CharacterAndPropRecordOneCommandPerRunAndTranslate) {
  std::unique_ptr<rModel> biped = load(*charBuild::biped(30));
  std::unique_ptr<rModel> prop = load(charBuild::prop());
  uModel character, crate;
  character.setModelResource(biped.get());
  crate.setModelResource(prop.get());
  // The character has joints and the crate has none, so the skinned and the rigid paths are both
  // taken.
  ASSERT_GT(character.mJointNum, 0u);
  ASSERT_EQ(crate.mJointNum, 0u);
  installFor({&character, &crate});
  for (uModel* u : {&character, &crate}) {
    // The view matrix is the identity and depth grows toward negative z, so this puts both models
    // 20 in front of the camera and inside the planes.
    u->mPos = {0, 0, -20};
    u->setState(cUnit::kStateActive);
    // The local matrix has to be built first, since the world matrix is derived from it.
    u->updateLocalMatrix();
    u->updateWorldMatrix();
  }
  mpShader->beginMatrixMap();
  mpControl->setCallLog(false);
  beginScenePass();
  u32 paths = 0;
  for (uModel* u : {&character, &crate}) {
    SCOPED_TRACE(u == &character ? "character" : "crate");
    u->mRenderInfo.mLOD = 1;  // every path draws the near level
    ZeVector3 origin;
    u->getDrawOrigin(&origin);
    // The part drawing alone: one command per run of the plain loop.
    u32 from = mCtx.getTagNum();
    // Mask 0 has each primitive's bounds tested, but sceneRuns knows no frustum filter. The counts
    // agree only while the whole model lies within the planes.
    u->drawParts(&mCtx, &origin, 0, 1);
    const u32 runs = sceneRuns(*u, 1);
    EXPECT_GT(runs, 0u);
    EXPECT_EQ(drawCommands(from), runs);
    // The whole scene draw: the pre-pass's commands and the same runs again.
    from = mCtx.getTagNum();
    u->drawZPrepass(&mCtx, &origin, 0);
    const u32 prepass = drawCommands(from);
    from = mCtx.getTagNum();
    u->draw(&mCtx);
    EXPECT_EQ(drawCommands(from), prepass + runs);
    // Each unit was drawn twice: the parts alone and the pre-pass alone, then both again through
    // draw(). The total below catches any command recorded outside these calls.
    paths += 2 * runs + 2 * prepass;
  }
  EXPECT_EQ(drawCommands(0), paths);
  mCtx.sortTags();
  // The counters are reset between recording and translation, so they count only what the recorded
  // commands cause. Each draw command must end as one device draw, with none refused.
  mpControl->resetCounters();
  mpRender->translate(mCtx.getTags(), mCtx.getTagNum());
  const gpu::NullCounters counted = mpControl->totalCounters();
  EXPECT_EQ(counted.get(gpu::NullCount::kDraws), drawCommands(0));
  EXPECT_EQ(counted.get(gpu::NullCount::kRefused), 0u);
  mpShader->updateMatrixMap();
  character.setModelResource(nullptr);
  crate.setModelResource(nullptr);
}
