// The depth, shadow and velocity draw paths of the model unit, read back from
// the recorded commands: filters, join masks, sort keys, state words,
// techniques and the parameters each command carries (a test package of the
// four pass techniques references them, so every command's shader record
// holds their values), on the small hand-built rig; and the test character
// drawn in the shadow and velocity passes, one command per run, translated
// on the null device.
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "render/material/cMaterialStandard.h"
#include "render/resource/rTexture.h"
#include "tests/render/ModelLoadSupport.h"
#include "tests/render/ShaderPackageBuilder.h"
#include "tests/render/model/uModelDrawTestSupport.h"
#include "tools/formats/ModelWriter.h"
#include "tools/model/CharacterBuilder.h"

namespace {

// Slots of the pass package's vertex-shader parameters, in record order.
enum PassTestSlot : u32 {
  // The order must match vs.mRefs in installPassTestPackage, since a slot is used as a plain index
  // into the command's parameter record. A parameter added there needs its slot before
  // kPassSlotNum, or passTestParam finds a different count and returns an empty value for every
  // command.
  kPassSlotBlendFactor,
  kPassSlotUVScroll,
  kPassSlotUVScroll2,
  kPassSlotStretch,
  kPassSlotVelocityFactor,
  kPassSlotShadowAlpha,
  kPassSlotShadowShadeAlpha,
  kPassSlotAlbedo,
  kPassSlotNum
};

// The four pass techniques with four passes and 1,024 variations each, all
// naming one vertex shader that reads the parameters the paths set.
std::unique_ptr<ShaderPackageBuilder::Installed> installPassTestPackage(sShader& shader) {
  ShaderPackageBuilder b;
  // 128 bytes hold the offsets given in mRefs below: one scalar at 0, four vectors at 16, 32, 48
  // and 64, and two scalars sharing the last row at 80 and 84, so the values end at byte 88.
  const u32 cb = b.addConstantBuffer("ModelPassTestValues", 128);
  const u32 blend = b.addParameter("gQdBlendFactor", 3, 1);
  const u32 scroll = b.addParameter("gQdUVScroll", 4, 1);
  const u32 scroll2 = b.addParameter("gQdUVScroll2", 4, 1);
  const u32 stretch = b.addParameter("gQdVelocityStretchEnable", 4, 1);
  const u32 factor = b.addParameter("gQdVelocityFactor", 4, 1);
  const u32 alpha = b.addParameter("QdShadowAlpha", 3, 1);
  const u32 shade = b.addParameter("QdShadowShadeAlpha", 3, 1);
  const u32 albedo = b.addParameter("QdSamplerAlbedoMap", 0, 1);
  ShaderPackageBuilder::Shader vs, ps;
  vs.mCode = {1, 2, 3, 4};
  vs.mConstants = {cb};
  // A fixed list of references gives every command eight parameters, whether or not the path wrote
  // them. A test can therefore also check that a path left a value alone.
  vs.mRefs = {{blend, 0, 0},  {scroll, 0, 16}, {scroll2, 0, 32}, {stretch, 0, 48},
              {factor, 0, 64}, {alpha, 0, 80},  {shade, 0, 84},   {albedo, 0, 0}};
  ps.mCode = {5, 6, 7, 8};
  // All four techniques share the same shader pair, so one set of slots reads the commands of
  // every path.
  for (const char* name :
       {"tQdMaterialZPass", "tQdMaterialShadowCaster", "tQdMaterialShadowReceiver", "tQdMaterialVelocity"}) {
    ShaderPackageBuilder::Technique& t = b.addTechnique(name);
    t.mPassNum = 4;
    // The count has to exceed the largest variation a path selects. The highest one expected below
    // is 381, from the receiver test: 5 + 8 * (1 + 2 + 4 + 8 + 32).
    t.mVariationNum = 1024;
    t.mVertex = {vs};
    t.mPixel = {ps};
  }
  return b.install(shader);
}

// Reads one recorded parameter. The count check keeps a command without a shader record, or with a
// record of another shape, from being indexed; the slot itself is not checked and must be below
// kPassSlotNum.
cTrans::Param passTestParam(const DrawTestCommand& c, u32 slot) {
  if (!c.mpShader || c.mpShader->mParamNum != kPassSlotNum) return {};
  return c.mpShader->params()[slot];
}
f32 passTestScalar(const DrawTestCommand& c, u32 slot) { return passTestParam(c, slot).asF32(); }
// The fallback of -99 in each component is a value no test expects. A vector that was never
// recorded thus fails the comparison instead of passing as the zero vector that several tests look
// for.
ZeVector4 passTestVector(const DrawTestCommand& c, u32 slot) {
  const f32* v = passTestParam(c, slot).asFloats();
  return v ? ZeVector4(v[0], v[1], v[2], v[3]) : ZeVector4(-99, -99, -99, -99);
}

// The sort key holds the layer in bits 20-23 and the order within the layer in bits 0-19. For
// example, 0x33FF07 splits into layer 3 and order 0x3FF07.
u32 passTestLayer(u32 key) { return (key >> 20) & 0xF; }
u32 passTestOrder(u32 key) { return key & 0xFFFFF; }

}  // namespace

// Fixture for the hand-built rig. A test makes materials and primitives, notes itemCount(), calls
// one of the draw wrappers and reads the new commands with draws(from). The context is shared by
// all the cases of a test, so parameters and pass flags set for one case are still there in the
// next unless they are written again.
class ModelDrawPass : public DrawTestFixture {
protected:
  void SetUp() override {
    DrawTestFixture::SetUp();
    mpPackage = installPassTestPackage(*mpShader);
    ASSERT_NE(mpPackage, nullptr);
    // No user clip plane, as a pass's view set-up leaves it.
    const f32 neutral[4] = {0, 0, 0, 1};
    // The plane (0, 0, 0, 1) gives the distance 1 for every point, so it cuts nothing away. The
    // clip plane test swaps it for a real plane to get the passes 2 and 3.
    mCtx.setVector(gQdClipPlane, neutral);
    // A vertex buffer 0 for the streams to name.
    mpVB = new cTrans::VertexBuffer(0, 256);
    // The model only borrows the pointer; the fixture holds the reference and gives it back in
    // TearDown.
    model().mpVertexBuffer = mpVB;
    // Level-of-detail distances 100 and 200: the rig at depth 10 is near.
    const s32 lod[2] = {100, 200};
    // With these distances a depth of 10 selects the near mask, which matches primitives with mLod
    // 1, and the depth of 5000 used further down selects the far mask, which matches mLod 4.
    std::memcpy(model().mHeaderExtra, lod, sizeof lod);
  }
  void TearDown() override {
    // The model lets go of the buffer before it is released, so the base TearDown never meets a
    // pointer to a released buffer.
    model().mpVertexBuffer = nullptr;
    // gtest runs TearDown even after a fatal failure in SetUp. If the package assertion fails
    // there, no buffer has been made yet and the pointer is still null.
    if (mpVB) mpVB->release();
    // The package was installed into *mpShader, so it goes before the base fixture is taken down.
    mpPackage.reset();
    DrawTestFixture::TearDown();
  }

  // A material with everything the passes read set explicitly (the new
  // material's word has ZThrough on).
  u32 addPassMaterial(u32 type, f32 transparency = 1.0f, bool zWrite = true, u32 blend = 0, bool zThrough = false,
                      u8 skin = 0) {
    const u32 i = addMaterial(type);
    setUp(*material(i), type, transparency, zWrite, blend, zThrough, skin);
    return i;
  }
  // A standard material with UV offsets 1 and 2.
  u32 addScrollMaterial(u32 type, ZeVector2 uv1, ZeVector2 uv2) {
    auto* m = new cMaterialStandard;
    setUp(*m, type, 1.0f, true, 0, false, 0);
    // One vector packs both offsets: xy is offset 1 and zw is offset 2. The depth paths are
    // expected to split them again into gQdUVScroll and gQdUVScroll2, each with zero in z and w.
    m->mUVScroll2 = {uv1.x, uv1.y, uv2.x, uv2.y};
    mMaterials.push_back(m);
    // The push above may move the vector's storage, so the unit's table pointer and count are
    // written again after each material.
    unit().mpMaterial = mMaterials.data();
    unit().mMaterialNum = u32(mMaterials.size());
    return u32(mMaterials.size() - 1);
  }
  // Frees the materials made so far (the fixture frees the rest).
  void clearMaterials() {
    // The unit's table is emptied together with the vector, so it holds no freed materials.
    // Numbering then starts again at 0, which is why table tests can go on using material(0).
    // Primitives keep their material numbers, so these tests clear both lists.
    for (cMaterial* m : mMaterials) delete m;
    mMaterials.clear();
    unit().mpMaterial = nullptr;
    unit().mMaterialNum = 0;
  }
  static void setUp(cMaterial& m, u32 type, f32 transparency, bool zWrite, u32 blend, bool zThrough, u8 skin) {
    m.setType(type);
    m.setBlend(blend);
    m.setZWrite(zWrite);
    m.setZThrough(zThrough);
    m.mTransparency = transparency;
    // The skin digit comes back as the low three bits of the selected variation, the next digit
    // having the weight 8. Values used here must therefore stay below 8.
    m.mDigit[0] = skin;
  }
  // The group is a float parameter, like type, map and PCF, so tests can pass fractions, NaN and
  // values beyond the integer range. The blocker alone is an unsigned integer.
  void setShadowParams(f32 group, f32 type = 0, f32 map = 0, f32 pcf = 0, u32 blocker = 0) {
    mCtx.setParam(QdShadowGroup, cTrans::Param::ofF32(group));
    mCtx.setParam(QdShadowType, cTrans::Param::ofF32(type));
    mCtx.setParam(QdShadowMapType, cTrans::Param::ofF32(map));
    mCtx.setParam(QdShadowPCF, cTrans::Param::ofF32(pcf));
    mCtx.setParam(QdShadowBlocker, cTrans::Param::ofU32(blocker));
  }
  // The pass and variation come from the context and not from a recorded command, so they describe
  // the last selection made. After several commands they say nothing about the earlier ones.
  u32 selectedPass() const { return mCtx.mSelect & cTrans::kSelectPassMask; }
  u32 selectedVariation() const {
    return (mCtx.mSelect & cTrans::kSelectVariationMask) >> cTrans::kSelectVariationShift;
  }
  ZeVector3 origin() const { return ZeVector3(0, 0, -10); }

public:
  // The five paths with the rig's origin and a plane mask of 0.
  void drawPrepass() {
    // The wrappers are public because a test body is a class derived from this fixture, and C++
    // does not let it form &ModelDrawPass::drawPrepass for a protected member. They also share one
    // signature, so a test can loop over them through member pointers.
    const ZeVector3 o = origin();
    unit().drawZPrepass(&mCtx, &o, 0);
  }
  void drawAll() {
    const ZeVector3 o = origin();
    unit().drawZPassAll(&mCtx, &o, 0);
  }
  void drawCaster() {
    const ZeVector3 o = origin();
    unit().drawShadowCaster(&mCtx, &o, 0);
  }
  void drawReceiver() {
    const ZeVector3 o = origin();
    unit().drawShadowReceiver(&mCtx, &o, 0);
  }
  void drawVelocity() {
    const ZeVector3 o = origin();
    unit().drawVelocity(&mCtx, &o, 0);
  }

protected:

  std::unique_ptr<ShaderPackageBuilder::Installed> mpPackage;
  cTrans::VertexBuffer* mpVB = nullptr;
};

// ---- Depth passes

TEST_F(ModelDrawPass, DepthPassesFilterSortAndBindByMaterialTable) {
  struct Case {
    u32 type;
    f32 transparency;
    bool zWrite;
    u32 blend;
    bool zThrough;
    bool all;  // drawZPassAll, else the pre-pass
    bool drawn;
    u32 order;  // with skin 3
    u32 pass;
    f32 blendFactor;
  };
  // Bit 18 of the order means different things on the two paths. In the pre-pass it marks Type 8,
  // giving 3 | 0x80000 | 0x40000 = 0xC0003 with skin 3. In the all-depth pass the skin is left out
  // and 0xC0000 marks a translucent primitive of either parity, while an opaque Type 8 gets just
  // 0x80000.
  const Case cases[] = {
      // Type AND 0x0B = 0, blended or not writing depth: never.
      {4, 1.0f, true, 0, false, false, false, 0, 0, 0},
      {4, 1.0f, true, 0, false, true, false, 0, 0, 0},
      {1, 1.0f, true, 1, false, false, false, 0, 0, 0},
      {1, 1.0f, true, 1, false, true, false, 0, 0, 0},
      {1, 1.0f, false, 0, false, false, false, 0, 0, 0},
      {1, 1.0f, false, 0, false, true, false, 0, 0, 0},
      // Pre-pass: opaque only; odd Types by skin, even ones marked.
      {1, 1.0f, true, 0, true, false, true, 3, 0, 0.999f},
      {3, 1.0f, true, 0, false, false, true, 3, 0, 0.999f},
      {2, 1.0f, true, 0, false, false, true, 3 | 0x80000, 1, 0.75f},
      {8, 1.0f, true, 0, false, false, true, 3 | 0x80000 | 0x40000, 1, 0.999f},
      {1, 0.5f, true, 0, false, false, false, 0, 0, 0},
      // All-depth pass: translucent down to 0.03, not through.
      {1, 1.0f, true, 0, false, true, true, 0, 0, 0.03f},
      {2, 1.0f, true, 0, false, true, true, 0x80000, 1, 0.75f},
      {8, 1.0f, true, 0, false, true, true, 0x80000, 1, 0.03f},
      {1, 0.02f, true, 0, false, true, false, 0, 0, 0},
      {1, 0.03f, true, 0, false, true, true, 0xC0000, 0, 0.03f},
      {1, 0.03f, true, 0, true, true, false, 0, 0, 0},
      {2, 0.5f, true, 0, false, true, true, 0xC0000, 1, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " transparency " << c.transparency << " all "
                                      << c.all << " zWrite " << c.zWrite << " blend " << c.blend);
    model().mPrimitive.clear();
    clearMaterials();
    // Commands pile up in the context over the cases. Marking the count before the draw limits
    // draws(from) to what this case recorded.
    const u32 from = itemCount();
    addPassMaterial(c.type, c.transparency, c.zWrite, c.blend, c.zThrough, 3);
    addPrim({});
    c.all ? drawAll() : drawPrepass();
    const std::vector<DrawTestCommand> d = draws(from);
    ASSERT_EQ(d.size(), c.drawn ? 1u : 0u);
    if (!c.drawn) continue;
    EXPECT_EQ(passTestLayer(d[0].mKey), c.all ? 1u : 2u);
    EXPECT_EQ(passTestOrder(d[0].mKey), c.order);
    EXPECT_EQ(d[0].mBlendWord, 0x01220122u);
    EXPECT_EQ(d[0].mDepthWord, c.all ? 0x07D042A3u : 0x27D042A3u);
    EXPECT_EQ(mCtx.mTechnique, tQdMaterialZPass);
    EXPECT_EQ(selectedPass(), c.pass);
    EXPECT_EQ(selectedVariation(), 3u);
    EXPECT_EQ(passTestScalar(d[0], kPassSlotBlendFactor), c.blendFactor);
    EXPECT_EQ(d[0].mTopology, 5u);
    EXPECT_EQ(d[0].mIndexCount, 6u);
    // Stream 1 is cleared for the depth passes.
    EXPECT_EQ(d[0].mpStream->mStream[1].mpBuffer, nullptr);
    EXPECT_EQ(d[0].mpStream->mStream[1].mStride, 0u);
  }
}

TEST_F(ModelDrawPass, DepthJoinMasksByPathAndWalk) {
  struct Case {
    bool all;
    bool rigid;
    u32 flags;  // of both primitives
    size_t commands;
  };
  // The rows pair a mask that joins with the same mask less one bit. The pre-pass needs bits 16
  // and 18 (0x3D0000 joins, 0x3C0000 and 0x390000 do not). The all-depth pass needs bit 16 on the
  // skinned walk, and on the rigid walk also bits 22 and 23, so 0xBF0000 joins skinned primitives
  // but not rigid ones.
  const Case cases[] = {
      {false, false, 0x3D0000, 1}, {false, true, 0x3D0000, 1},  {false, false, 0x3C0000, 2},
      {false, false, 0x390000, 2}, {true, false, 0xBF0000, 1},  {true, false, 0xFF0000, 1},
      {true, false, 0xBE0000, 2},  {true, true, 0xBF0000, 2},   {true, true, 0xFF0000, 1},
      {true, true, 0x7F0000, 2},
  };
  addPassMaterial(cMaterial::kTypeSolid);
  // The rigid walk takes its depth from part records, so part 0 gets one at depth 10, inside the
  // near range.
  addPart(0, 0, 0, -10);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "all " << c.all << " rigid " << c.rigid << " flags " << std::hex << c.flags);
    // Attaching the rig again undoes the makeRigid() of an earlier case, so the rows do not depend
    // on their order.
    mHand.attach();
    if (c.rigid) makeRigid();
    model().mPrimitive.clear();
    DrawTestPrim p;
    p.mFlags = c.flags;
    addRun(2, p);
    const u32 from = itemCount();
    c.all ? drawAll() : drawPrepass();
    const std::vector<DrawTestCommand> d = draws(from);
    ASSERT_EQ(d.size(), c.commands);
    if (c.commands == 1) {
      // Each primitive has 6 indices, so a joined pair shows as one command with 12.
      EXPECT_EQ(d[0].mIndexCount, 12u);
    }
  }
}

TEST_F(ModelDrawPass, AllDepthPassNeverJoinsTranslucentWithOpaque) {
  const u32 opaque = addPassMaterial(cMaterial::kTypeSolid);
  const u32 glass = addPassMaterial(cMaterial::kTypeSolid, 0.5f);
  DrawTestPrim p;
  // All five primitives carry the flags that join on the skinned walk, and their index ranges
  // follow on from one another (0-11, 12-23, 24-29). Only the change between opaque and
  // translucent can break the run, which gives three commands.
  p.mFlags = 0xBF0000;
  p.mMaterial = u16(opaque);
  addRun(2, p, 0);
  p.mMaterial = u16(glass);
  addRun(2, p, 12);
  p.mMaterial = u16(opaque);
  addRun(1, p, 24);
  drawAll();
  const std::vector<DrawTestCommand> d = draws();
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].mIndexCount, 12u);
  EXPECT_EQ(passTestOrder(d[0].mKey), 0u);
  EXPECT_EQ(d[1].mStartIndex, 12u);
  EXPECT_EQ(d[1].mIndexCount, 12u);
  EXPECT_EQ(passTestOrder(d[1].mKey), 0xC0000u);
  EXPECT_EQ(d[2].mStartIndex, 24u);
}

TEST_F(ModelDrawPass, DepthPassIndexAndScrollByClipPlaneWalkAndType) {
  struct Case {
    bool all;
    bool rigid;
    bool clip;
    u32 type;
    u32 pass;
  };
  // The pass index is 2 with a clip plane, plus 1 when the UV offsets are used. Type 2 uses them
  // on either path, Type 1 does not, and Type 3 does so on the rigid walk or in the all-depth
  // pass. So Type 3 in the pre-pass, rigid and clipped, is 2 + 1 = 3, while skinned and unclipped
  // it is 0.
  const Case cases[] = {
      {false, false, false, 3, 0}, {false, true, false, 3, 1}, {false, false, true, 3, 2},
      {false, true, true, 3, 3},   {false, false, false, 1, 0}, {false, true, false, 1, 0},
      {false, false, true, 2, 3},  {true, false, false, 3, 1},  {true, false, true, 1, 2},
  };
  const ZeVector2 uv1{0.25f, 0.5f}, uv2{-1.0f, 2.0f};
  addPart(0, 0, 0, -10);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "all " << c.all << " rigid " << c.rigid << " clip " << c.clip << " type "
                                      << c.type);
    mHand.attach();
    if (c.rigid) makeRigid();
    model().mPrimitive.clear();
    clearMaterials();
    addScrollMaterial(c.type, uv1, uv2);
    addPrim({});
    const f32 neutral[4] = {0, 0, 0, 1}, plane[4] = {0, 1, 0, -3};
    mCtx.setVector(gQdClipPlane, c.clip ? plane : neutral);
    // Parameters outlive a case. Without this reset, a pass that sets no offsets would record
    // those of the case before, and the zeros expected below would not show that the path left
    // them alone.
    const f32 zero[4] = {0, 0, 0, 0};
    mCtx.setVector(gQdUVScroll, zero);
    mCtx.setVector(gQdUVScroll2, zero);
    const u32 from = itemCount();
    c.all ? drawAll() : drawPrepass();
    const std::vector<DrawTestCommand> d = draws(from);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(selectedPass(), c.pass);
    const bool scroll = c.pass % 2 == 1;
    EXPECT_EQ(passTestVector(d[0], kPassSlotUVScroll), scroll ? ZeVector4(0.25f, 0.5f, 0, 0) : ZeVector4(0, 0, 0, 0));
    EXPECT_EQ(passTestVector(d[0], kPassSlotUVScroll2), scroll ? ZeVector4(-1, 2, 0, 0) : ZeVector4(0, 0, 0, 0));
  }
}

// ---- Shadow passes

TEST_F(ModelDrawPass, ShadowGroupAndCasterReceiverFlagsTable) {
  struct Case {
    f32 group;
    u32 castGroup, recvGroup;
    u32 flags;
    size_t casts, receives;
  };
  // Converting NaN or 3e9 to a 32-bit integer with a plain cast is undefined in C++, so these rows
  // fix a defined result. The group then selects one bit of each mask: 33 AND 31 is 1, which tests
  // bit 1, the mask value 2.
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  const Case cases[] = {
      {1, 2, 2, 3u << 29, 1, 1},
      {33, 2, 2, 3u << 29, 1, 1},  // modulo 32
      {33, 1, 1, 3u << 29, 0, 0},
      {1, 2, 1, 3u << 29, 1, 0},  // the two group masks are independent
      {1, 1, 2, 3u << 29, 0, 1},
      {1, 2, 2, 1u << 29, 1, 0},  // caster only
      {1, 2, 2, 1u << 30, 0, 1},  // receiver only
      {1, 2, 2, 0, 0, 0},
      {nan, 1, 1, 3u << 29, 1, 1},             // NaN: group 0
      {3e9f, 1u << 31, 1u << 31, 3u << 29, 1, 1},  // saturated to 2^31 - 1: group 31
      {-1, 1u << 31, 1u << 31, 3u << 29, 1, 1},  // -1 AND 31
      {1.9f, 2, 2, 3u << 29, 1, 1},            // truncated
  };
  addPassMaterial(cMaterial::kTypeSolid);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "group " << c.group << " flags " << std::hex << c.flags);
    model().mPrimitive.clear();
    DrawTestPrim p;
    p.mFlags = c.flags;
    addPrim(p);
    unit().mShadowCastGroup = c.castGroup;
    unit().mShadowRecvGroup = c.recvGroup;
    setShadowParams(c.group);
    u32 from = itemCount();
    drawCaster();
    EXPECT_EQ(draws(from).size(), c.casts);
    from = itemCount();
    drawReceiver();
    EXPECT_EQ(draws(from).size(), c.receives);
  }
}

TEST_F(ModelDrawPass, CastersUseTheFarMaskWithoutDrawPassBit2) {
  struct Case {
    bool rigid;
    u32 transMode;
    u8 primLod;
    size_t casts;
  };
  // The modes 0x23 and 0x27 differ in bit 2 alone. Without it the caster takes the far mask, so
  // mLod 4 is drawn even though the origin is at depth 10; with it, mLod 1 is drawn. The rigid
  // rows give the same results.
  const Case cases[] = {
      {false, 0x23, 4, 1}, {false, 0x23, 1, 0}, {false, 0x27, 4, 0}, {false, 0x27, 1, 1},
      {true, 0x23, 4, 1},  {true, 0x23, 1, 0},  {true, 0x27, 1, 1},  {true, 0x27, 4, 0},
  };
  addPassMaterial(cMaterial::kTypeSolid);
  // A part record far away: the rigid caster still takes the near mask.
  addPart(0, 0, 0, -5000);
  setShadowParams(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "rigid " << c.rigid << " mode " << c.transMode << " lod " << u32(c.primLod));
    mHand.attach();
    if (c.rigid) makeRigid();
    model().mPrimitive.clear();
    DrawTestPrim p;
    p.mFlags = 3u << 29;
    p.mLod = c.primLod;
    addPrim(p);
    unit().setTransMode(c.transMode);
    const u32 from = itemCount();
    drawCaster();
    EXPECT_EQ(draws(from).size(), c.casts);
  }
}

TEST_F(ModelDrawPass, ReceiversBelowTheShadowAlphaReferenceAreSkipped) {
  mpRender->mShadowAlphaRef = 0.25f;
  setShadowParams(0);
  // NaN is drawn because the path rejects on "less than the reference", which is false for NaN.
  // Turning the test round into "draw if at least the reference" would change that row. The equal
  // case is exact, as 0.25 has an exact float value.
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  const struct {
    f32 transparency;
    size_t receives;
  } cases[] = {{0.2499f, 0}, {0.25f, 1}, {0.5f, 1}, {0.0f, 0}, {nan, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.transparency);
    model().mPrimitive.clear();
    clearMaterials();
    addPassMaterial(cMaterial::kTypeSolid, c.transparency);
    DrawTestPrim p;
    p.mFlags = 1u << 30;
    addPrim(p);
    const u32 from = itemCount();
    drawReceiver();
    EXPECT_EQ(draws(from).size(), c.receives);
  }
}

TEST_F(ModelDrawPass, RenderModeBit4FlipsCullingOnlyWhileTheModelCasts) {
  addPassMaterial(cMaterial::kTypeSolid);
  DrawTestPrim p;
  p.mFlags = 1u << 29;
  addPrim(p);
  setShadowParams(0);
  for (const u32 passFlip : {0u, 1u}) {
    SCOPED_TRACE(passFlip);
    // The loop starts from both settings of the pass's own flag, which shows that the model
    // inverts it rather than setting it. With the flag at 1, mode 0x11 expects bit 28 of the depth
    // word to be 0, and mode 1 expects 1 again.
    state().mPassFlags = (state().mPassFlags & ~cTrans::kPassFlipCulling) | (passFlip << 8);
    const u32 before = state().mPassFlags;
    unit().mRenderInfo.mRenderMode = 0x11;
    u32 from = itemCount();
    drawCaster();
    std::vector<DrawTestCommand> d = draws(from);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ((d[0].mDepthWord >> 28) & 1, passFlip ^ 1);
    // The flip is written to pass state that the next model also reads, so it has to be undone
    // before the draw returns.
    EXPECT_EQ(state().mPassFlags, before);
    // The next model sees the pass's own value.
    unit().mRenderInfo.mRenderMode = 1;
    from = itemCount();
    drawCaster();
    d = draws(from);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ((d[0].mDepthWord >> 28) & 1, passFlip);
  }
}

TEST_F(ModelDrawPass, CasterStateWordsLayersAndVariationsByType) {
  struct Case {
    u32 type;
    bool rigid;
    u32 layer;
    u32 depthWord;
    u32 variation;  // skin 2, map 1
    bool scroll;
  };
  // Type 1 is the plain case, with layer 2 and no UV offsets; the others go to layer 8 and differ
  // in bit 2 of the depth word. Even Types add 1 to the second digit of the variation: Type 2
  // gives 2 + 8 * 3 = 26, while Type 3 gives 2 + 8 * 2 = 18.
  const Case cases[] = {
      {1, false, 2, 0x07D002A3, 2 + 8 * (0 + 2), false}, {2, false, 8, 0x07D002A7, 2 + 8 * (1 + 2), true},
      {8, false, 8, 0x07D002A7, 2 + 8 * (1 + 2), true},  {3, true, 8, 0x07D002A7, 2 + 8 * (0 + 2), true},
      {1, true, 2, 0x07D002A3, 2 + 8 * (0 + 2), false},
  };
  cTrans::VertexBuffer* vb = mpVB;
  setShadowParams(0, 3, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " rigid " << c.rigid);
    mHand.attach();
    if (c.rigid) makeRigid();
    model().mPrimitive.clear();
    clearMaterials();
    addScrollMaterial(c.type, {0.5f, 0.25f}, {1, 1});
    // addScrollMaterial leaves the skin digit at 0, so it is written afterwards.
    material(0)->mDigit[0] = 2;
    DrawTestPrim p;
    // The low bits of the flags carry the stride of stream 0: the 20 given here comes back as
    // mStride.
    p.mFlags = (1u << 29) | 20;
    p.mVertexOfs[0] = 40;
    addPrim(p);
    const f32 zero[4] = {0, 0, 0, 0};
    mCtx.setVector(gQdUVScroll, zero);
    const u32 from = itemCount();
    drawCaster();
    const std::vector<DrawTestCommand> d = draws(from);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(passTestLayer(d[0].mKey), c.layer);
    // The skinned key groups casters by vertex buffer, using ten bits of its address, with the
    // skin above them at bit 10. The address changes from run to run, so the expected value is
    // worked out from the pointer. The mask keeps it clear of the skin bits. The rigid key is the
    // skin alone.
    const u32 buffer = u32((reinterpret_cast<std::uintptr_t>(vb) >> 8) & 0x3FF);
    EXPECT_EQ(passTestOrder(d[0].mKey), c.rigid ? 2u : (buffer | (2u << 10)));
    EXPECT_EQ(d[0].mDepthWord, c.depthWord);
    EXPECT_EQ(d[0].mBlendWord, 0x01220122u);
    EXPECT_EQ(mCtx.mTechnique, tQdMaterialShadowCaster);
    EXPECT_EQ(selectedPass(), 3u);
    EXPECT_EQ(selectedVariation(), c.variation);
    EXPECT_EQ(passTestVector(d[0], kPassSlotUVScroll), c.scroll ? ZeVector4(0.5f, 0.25f, 0, 0) : ZeVector4(0, 0, 0, 0));
    // Stream 0 from the resource's own buffer, on both walks.
    EXPECT_EQ(d[0].mpStream->mStream[0].mOffset, 40u);
    EXPECT_EQ(d[0].mpStream->mStream[0].mStride, 20u);
  }
}

TEST_F(ModelDrawPass, ReceiverStateWordsVariationsAndKeysByType) {
  struct Case {
    u32 type;
    u32 blendWord;
    u32 depthWord;  // group 1: m = 2
    u32 t;
    f32 blendFactor;
  };
  // The group's bit lands in a different place by Type. With m = 2, odd Types get 0x02000000 and
  // so 0x261042A1, while even ones get 0x00800000 and so 0x249042A1.
  const Case cases[] = {
      {1, 0x01220122, (2u & 3) << 24 | 0x241042A1, 0, 0.03f},
      {3, 0x01220122, (2u & 3) << 24 | 0x241042A1, 1, 0.75f},
      {2, 0x02A20625, (2u & 0xF) << 22 | 0x241042A1, 1, 0.75f},
      {8, 0x02A20625, (2u & 0xF) << 22 | 0x241042A1, 1, 0.03f},
  };
  unit().mShadowRecvGroup = 2;
  unit().mShadowAlpha = 0.5f;
  unit().mShadowShadeAlpha = 0.125f;
  unit().setTransMode(0x2F);  // bit 3: d = 1
  setShadowParams(1, 2, 1, 1, 7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    model().mPrimitive.clear();
    clearMaterials();
    addPassMaterial(c.type, 1.0f, true, 0, false, 5);
    DrawTestPrim p;
    p.mFlags = 1u << 30;
    p.mOrder = 0x85;  // only bits 0-6, not doubled
    addPrim(p);
    const u32 from = itemCount();
    drawReceiver();
    const std::vector<DrawTestCommand> d = draws(from);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].mBlendWord, c.blendWord);
    EXPECT_EQ(d[0].mDepthWord, c.depthWord);
    EXPECT_EQ(mCtx.mTechnique, tQdMaterialShadowReceiver);
    EXPECT_EQ(selectedPass(), 2u);
    // With all the options on, the digit in brackets is 46 + t. Odd or even does not decide t:
    // Type 1 gives 5 + 8 * 46 = 373, and Types 2, 3 and 8 give 381.
    EXPECT_EQ(selectedVariation(), 5u + 8 * (c.t + 2 * 1 + 4 * 1 + 8 * 1 + 32 * 1));
    EXPECT_EQ(passTestScalar(d[0], kPassSlotBlendFactor), c.blendFactor);
    EXPECT_EQ(passTestScalar(d[0], kPassSlotShadowAlpha), 0.5f);
    EXPECT_EQ(passTestScalar(d[0], kPassSlotShadowShadeAlpha), 0.125f);
    // Depth 10: key (4094 - 10) << 8, held to 0x3FF00.
    const u32 near = 5 + 0x3FF00 + 2;
    EXPECT_EQ(passTestLayer(d[0].mKey), 3u);
    EXPECT_EQ(passTestOrder(d[0].mKey), c.type == 8 ? near | 0x80000 : c.type == 2 ? near | 0x40000 : 5u);
  }
}

TEST_F(ModelDrawPass, ReceiverKeysStayBelowBit18) {
  // Says where the depth in the key comes from: one value for the whole model, or the primitive's
  // own sphere. Either bit 31 of the primitive's flags or the unit's mbSortEachPrim is enough to
  // ask for the latter.
  enum Own { kModelKey, kFlag31, kEachPrim };
  struct Case {
    f32 z;  // of the origin
    s32 bias;
    bool rigid;
    u32 key;
    Own own = kModelKey;
    f32 primZ = -10;  // of the primitive's first bound sphere
  };
  // For a skinned model the key is 4094 less the depth, at least 1, plus the bias, held to 0..1023
  // and shifted by 8. Depth 3500 with bias 100 gives 594 + 100 = 694; depth 5000 gives 1. The
  // limits must apply before the shift, because a bias of 1 << 30 or INT32_MIN does not survive a
  // shift by 8 in 32 bits.
  const Case cases[] = {
      {0, 0, false, 0x3FF00},          {-10, 0, false, 0x3FF00},        {-3500, 0, false, 594u << 8},
      {-3500, 100, false, 694u << 8},  {-3500, 1024, false, 0x3FF00},   {-10, 100, false, 0x3FF00},
      {-10, 1 << 30, false, 0x3FF00},  {-10, -5000, false, 0},          {-10, INT32_MIN, false, 0},
      {-5000, 0, false, 1u << 8},      {-10, -4000, false, 84u << 8},   {-10, 3, true, 3u << 8},
      {-10, -1, true, 0xFFF00},  // rigid model key: bias << 8, not clamped (order field of 20 bits)
      // Own depth: the primitive's sphere centre instead of the model key.
      {-3500, 0, false, 0x3FF00, kFlag31, -10},  {-10, 0, false, 594u << 8, kEachPrim, -3500},
      {-10, 3, true, 597u << 8, kFlag31, -3500}, {-10, 3, true, 0x3FF00, kEachPrim, -10},
  };
  setCamera(1.0f, 10000.0f);  // the far spheres in view
  setShadowParams(0);
  addPassMaterial(cMaterial::kTypeAlphaTest);
  addPart(0, 0, 0, -10);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "z " << c.z << " bias " << c.bias << " rigid " << c.rigid << " own "
                                      << c.own);
    mHand.attach();
    if (c.rigid) makeRigid();
    model().mPrimitive.clear();
    DrawTestPrim p;
    p.mFlags = (1u << 30) | (c.own == kFlag31 ? 1u << 31 : 0);
    // The box moves along with the sphere, so both place the primitive at the same depth.
    p.mSphere[2] = c.primZ;
    p.mMin[2] = c.primZ - 1;
    p.mMax[2] = c.primZ + 1;
    addPrim(p);
    unit().mbSortEachPrim = c.own == kEachPrim;
    unit().mRenderInfo.mPriorityBias = c.bias;
    const ZeVector3 o(0, 0, c.z);
    const u32 from = itemCount();
    unit().drawShadowReceiver(&mCtx, &o, 0);
    const std::vector<DrawTestCommand> d = draws(from);
    ASSERT_EQ(d.size(), 1u);
    // For example, 694 << 8 is 0x2B600; adding 2 and the mark at bit 18 gives 0x6B602. The mask
    // cuts the key to the 20 bits of the order field.
    EXPECT_EQ(passTestOrder(d[0].mKey), ((c.key + 2) | 0x40000) & 0xFFFFF);
  }
}

// Every path skips a primitive whose material number has no material (past
// the table, or an empty slot); rigid walks give a primitive whose part has
// no part record the near mask.
TEST_F(ModelDrawPass, PathsSkipPrimitivesWithoutMaterialAndUseNearMaskWithoutPartRecord) {
  // The velocity path records nothing unless the wait is 0, and it is one of the five paths in the
  // loop below.
  unit().mRenderInfo.mMotionBlurWait = 0;
  setShadowParams(0);
  addPassMaterial(cMaterial::kTypeSolid);
  // This array stands in for the fixture's material table. It lives on the stack, so the unit's
  // pointer is put back at the end of the test, before TearDown.
  cMaterial* table[2] = {material(0), nullptr};
  unit().mpMaterial = table;
  unit().mMaterialNum = 2;
  DrawTestPrim p;
  p.mFlags = 3u << 29;
  p.mMaterial = 1;  // empty slot
  addPrim(p);
  p.mMaterial = 7;  // past the table
  addPrim(p);
  p.mMaterial = 0;
  addPrim(p);
  using Draw = void (ModelDrawPass::*)();
  const Draw paths[] = {&ModelDrawPass::drawPrepass, &ModelDrawPass::drawAll, &ModelDrawPass::drawCaster,
                        &ModelDrawPass::drawReceiver, &ModelDrawPass::drawVelocity};
  for (const Draw path : paths) {
    const u32 from = itemCount();
    (this->*path)();
    const std::vector<DrawTestCommand> d = draws(from);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].mStartIndex, 0u);  // the third primitive alone
    EXPECT_EQ(d[0].mIndexCount, 6u);
  }
  // Rigid: part 9 has no record; the near primitive is drawn, the far one not.
  makeRigid();
  // Part 0 has a record far away while the primitives name part 9. If the walk fell back on the
  // wrong record, it would take the far mask and draw the other primitive.
  addPart(0, 0, 0, -5000);
  model().mPrimitive.clear();
  p.mPart = 9;
  p.mLod = 1;
  addPrim(p);
  p.mLod = 4;
  // The far primitive starts at index 6, so a start index of 0 shows that the near one was drawn.
  p.mIndexFirst = 6;
  addPrim(p);
  // Two paths are left out: the caster chooses its mask by the draw mode and not by the part, and
  // the velocity path draws nothing for a rigid model.
  for (const Draw path : {&ModelDrawPass::drawPrepass, &ModelDrawPass::drawAll, &ModelDrawPass::drawReceiver}) {
    const u32 from = itemCount();
    (this->*path)();
    const std::vector<DrawTestCommand> d = draws(from);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].mStartIndex, 0u);
  }
  unit().mpMaterial = mMaterials.data();
  unit().mMaterialNum = u32(mMaterials.size());
}

// ---- Velocity pass

TEST_F(ModelDrawPass, VelocityGatesByJointsWaitAndDistance) {
  struct Case {
    bool rigid;
    s32 wait;
    s32 dist;
    size_t commands;
  };
  // The path draws a model with joints when the wait is exactly 0, so -1 stops it as well as 1,
  // and when its depth is no greater than the distance. The rig is at depth 10: a limit of 10
  // still draws, 9 does not.
  const Case cases[] = {
      {false, 0, 10, 1}, {false, 0, 9, 0}, {false, 0, 5000, 1}, {false, 1, 10, 0}, {false, -1, 10, 0}, {true, 0, 10, 0},
  };
  addPassMaterial(cMaterial::kTypeSolid);
  addPart(0, 0, 0, -10);
  addPrim({});
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "rigid " << c.rigid << " wait " << c.wait << " dist " << c.dist);
    mHand.attach();
    if (c.rigid) makeRigid();
    unit().mRenderInfo.mMotionBlurWait = c.wait;
    unit().mRenderInfo.mMotionBlurDist = c.dist;
    const u32 from = itemCount();
    drawVelocity();
    EXPECT_EQ(draws(from).size(), c.commands);
  }
}

TEST_F(ModelDrawPass, VelocityCommandsByMaterialAndStretchTable) {
  struct Case {
    u32 type;
    bool zThrough;
    f32 transparency;
    bool stretch;
    std::vector<f32> stretches;  // "gQdVelocityStretchEnable" of each command
  };
  // A primitive gives a plain copy (0) and, with the stretch parameter on, a stretched one (1)
  // after it. Type 0x12, with bit 4 set, has only the stretched copy, so it gives nothing when the
  // parameter is off. Type 4 is skipped, and so is a material that is both ZThrough and
  // translucent; either property alone is drawn.
  const Case cases[] = {
      {1, false, 1.0f, false, {0}},  {1, false, 1.0f, true, {0, 1}}, {0x12, false, 1.0f, false, {}},
      {0x12, false, 1.0f, true, {1}}, {4, false, 1.0f, true, {}},    {1, true, 0.5f, true, {}},
      {1, true, 1.0f, false, {0}},   {1, false, 0.5f, false, {0}},   {8, false, 1.0f, true, {0, 1}},
  };
  unit().mRenderInfo.mMotionBlurWait = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " through " << c.zThrough << " transparency "
                                      << c.transparency << " stretch " << c.stretch);
    model().mPrimitive.clear();
    clearMaterials();
    addPassMaterial(c.type, c.transparency, true, 0, c.zThrough, 4);
    DrawTestPrim p;
    p.mFlags = 0x290000 | 20;
    p.mVertexOfs[0] = 60;
    addRun(2, p);
    mCtx.setParam(gQdStretchMotionBlur, cTrans::Param::ofU32(c.stretch ? 1 : 0));
    const u32 from = itemCount();
    drawVelocity();
    const std::vector<DrawTestCommand> d = draws(from);
    ASSERT_EQ(d.size(), c.stretches.size());
    for (size_t i = 0; i < d.size(); ++i) {
      EXPECT_EQ(passTestVector(d[i], kPassSlotStretch).x, c.stretches[i]);
      // Both copies draw the same joined run.
      EXPECT_EQ(d[i].mIndexCount, 12u);
      EXPECT_EQ(d[i].mStartIndex, 0u);
      EXPECT_EQ(d[i].mDepthWord, 0x07D00423u);
      EXPECT_EQ(d[i].mBlendWord, 0x01220122u);
      EXPECT_EQ(d[i].mpStream->mStream[0].mOffset, 60u);
    }
    // When nothing was drawn, the context still holds the selection of an earlier case, so there
    // is nothing to check.
    if (!d.empty()) {
      EXPECT_EQ(mCtx.mTechnique, tQdMaterialVelocity);
      EXPECT_EQ(selectedPass(), 1u);
      EXPECT_EQ(selectedVariation(), 4u);
    }
  }
}

TEST_F(ModelDrawPass, VelocityRunsJoinOnlyWithTheSameStretchBit) {
  unit().mRenderInfo.mMotionBlurWait = 0;
  const u32 plain = addPassMaterial(cMaterial::kTypeSolid);
  // A second material with another Type bit set. It still joins the first one, which shows that
  // neither the material number nor the whole Type word has to match.
  const u32 plainToo = addPassMaterial(cMaterial::kTypeSolid | 0x20);
  const u32 stretched = addPassMaterial(0x12);
  DrawTestPrim p;
  p.mFlags = 0x290000;
  p.mMaterial = u16(plain);
  addRun(1, p, 0);
  p.mMaterial = u16(plainToo);
  addRun(1, p, 6);
  p.mMaterial = u16(stretched);
  addRun(1, p, 12);
  p.mFlags = 0x280000;  // bit 16 clear: no join
  p.mMaterial = u16(plain);
  addRun(1, p, 18);
  mCtx.setParam(gQdStretchMotionBlur, cTrans::Param::ofU32(1));
  drawVelocity();
  const std::vector<DrawTestCommand> d = draws();
  ASSERT_EQ(d.size(), 5u);
  // The first two primitives form one run, drawn plain and then stretched. The third has only its
  // stretched copy, and the fourth is kept apart by its flags and drawn twice: 2 + 1 + 2 = 5
  // commands. Both copies of a run come before the next run.
  const u32 starts[] = {0, 0, 12, 18, 18};
  const u32 counts[] = {12, 12, 6, 6, 6};
  const f32 stretches[] = {0, 1, 1, 0, 1};
  for (size_t i = 0; i < d.size(); ++i) {
    EXPECT_EQ(d[i].mStartIndex, starts[i]) << i;
    EXPECT_EQ(d[i].mIndexCount, counts[i]) << i;
    EXPECT_EQ(passTestVector(d[i], kPassSlotStretch).x, stretches[i]) << i;
  }
}

TEST_F(ModelDrawPass, VelocityLimitReplacesTheFactorOnlyDuringTheModel) {
  unit().mRenderInfo.mMotionBlurWait = 0;
  addPassMaterial(cMaterial::kTypeSolid);
  addPrim({});
  const f32 factor[4] = {2, 3, 4, 5};
  mCtx.setVector(gQdVelocityFactor, factor);
  const cTrans::Param before = mCtx.getParam(gQdVelocityFactor);
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  // Only a limit above zero takes effect. NaN fails that comparison and so counts as no limit.
  for (const f32 limit : {0.0f, -1.0f, nan}) {
    SCOPED_TRACE(limit);
    unit().mRenderInfo.mMotionBlurLimite = limit;
    const u32 from = itemCount();
    drawVelocity();
    const std::vector<DrawTestCommand> d = draws(from);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(passTestVector(d[0], kPassSlotVelocityFactor), ZeVector4(2, 3, 4, 5));
    EXPECT_EQ(mCtx.getParam(gQdVelocityFactor), before);  // never touched
  }
  unit().mRenderInfo.mMotionBlurLimite = 0.5f;
  const u32 from = itemCount();
  drawVelocity();
  const std::vector<DrawTestCommand> d = draws(from);
  ASSERT_EQ(d.size(), 1u);
  // The limit takes the place of y alone, 3 becoming 0.5. The command keeps this value although
  // the context's parameter is put back afterwards, since the record holds what was set when the
  // draw was made.
  EXPECT_EQ(passTestVector(d[0], kPassSlotVelocityFactor), ZeVector4(2, 0.5f, 4, 5));
  EXPECT_EQ(vectorParam(gQdVelocityFactor), ZeVector4(2, 3, 4, 5));
  // The line above compares the four numbers; this one compares the parameter entry itself with
  // the one saved before the draws.
  EXPECT_EQ(mCtx.getParam(gQdVelocityFactor), before);
}

// ---- The test character

class ModelDrawPassCharacter : public ModelLoadFixture {
protected:
  void SetUp() override {
    ModelLoadFixture::SetUp();
    mpRender->mChangeFlags = 0;
    for (const char* path : {"chr/biped/skin", "chr/biped/cloth", "chr/biped/cloth_NM", "chr/biped/metal",
                             "obj/crate/wood"})
      writeTexture(path);
    mpPackage = installPassTestPackage(*mpShader);
    ASSERT_NE(mpPackage, nullptr);
    mArena.assign((1u << 20) + 16, 0);
    // The 16 spare bytes leave room to move the start up to a multiple of 16: an address ending in
    // 8 moves by 8, and one already aligned moves by (16 - 0) % 16 = 0. The pointer refers to the
    // vector's storage, so mArena must not be resized after this.
    mpArena = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
  }
  void TearDown() override {
    mpPackage.reset();
    ModelLoadFixture::TearDown();
  }
  std::unique_ptr<rModel> load(const modelWriter::Model& m) {
    auto model = std::make_unique<rModel>();
    model->setPath("chr\\biped\\biped30");
    std::vector<u8> bytes = modelWriter::build(m);
    ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
    // A gtest ASSERT needs a function returning void, so a failed load is only noted here and the
    // model is still returned.
    EXPECT_TRUE(model->load(&stream));
    return model;
  }
  // A pass over the whole view: view = identity, depth scale 1, the unit
  // inside all six planes.
  void beginPass(u32 kind) {
    // Each pass is given the same arena, so the commands of one pass have to be translated before
    // the next beginPass.
    mCtx.beginFrame(mpArena, 1u << 20, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mCtx.beginScene(0, 0);
    const s32 rect[4] = {0, 0, 320, 200};
    mCtx.setViewport(rect, 0, 1);
    cTrans::PassState& s = *mCtx.getState();
    // The pass kind fills the low eight bits; the flags above them are kept.
    s.mPassFlags = (s.mPassFlags & ~0xFFu) | kind;
    s.mView = ZeMatrix::identity();
    s.mPersScale = 1.0f;
    // A point is inside where x, y, z and 1 times the plane's components add up to a positive
    // number. Together the planes span -1000 to 1000 on each axis, and the units stand at z = -20.
    const ZeVector4 planes[6] = {{-1, 0, 0, 1000}, {1, 0, 0, 1000}, {0, -1, 0, 1000},
                                 {0, 1, 0, 1000},  {0, 0, 1, 1000}, {0, 0, -1, 1000}};
    for (int i = 0; i < 6; ++i) s.mPlane[i] = planes[i];
  }
  u32 drawCommands(u32 from) const {
    // Counts draw records only, as the tag list holds other commands too. A start other than 0
    // makes sense only before sortTags, which reorders the list.
    u32 n = 0;
    for (u32 i = from; i < mCtx.getTagNum(); ++i)
      n += static_cast<const cTrans::DrawHeader*>(mCtx.getTags()[i].mpRecord)->mCode == CMD_DRAW_INDEXED;
    return n;
  }
  // The runs a plain loop finds: the path's filters alone (the character's
  // primitives carry no join bits, so every accepted primitive is a run).
  template <class Filter>
  u32 expectedRuns(const uModel& u, Filter accept) const {
    u32 n = 0;
    for (const rModel::Primitive& p : u.mpModel->mPrimitive) {
      const cMaterial* m = p.mMaterialNo < u.mMaterialNum ? u.mpMaterial[p.mMaterialNo] : nullptr;
      // The order of the conditions matters: the material is tested first, so accept never gets a
      // reference from a null pointer.
      n += m && p.mEnable && u.getPartDisp(p.mPartNo) && accept(p, *m);
    }
    return n;
  }

  std::unique_ptr<ShaderPackageBuilder::Installed> mpPackage;
  std::vector<u8> mArena;
  u8* mpArena = nullptr;
  cTrans mCtx;
};

TEST_F(ModelDrawPassCharacter, ShadowAndVelocityRecordOneCommandPerRunAndTranslate) {
  std::unique_ptr<rModel> biped = load(*charBuild::biped(30));
  std::unique_ptr<rModel> prop = load(charBuild::prop());
  uModel character, crate;
  character.setModelResource(biped.get());
  crate.setModelResource(prop.get());
  // The two units cover both walks, one with joints and one without. These checks make sure the
  // built models still differ in this.
  ASSERT_GT(character.mJointNum, 0u);
  ASSERT_EQ(crate.mJointNum, 0u);
  for (uModel* u : {&character, &crate}) {
    u->mPos = {0, 0, -20};
    u->setState(cUnit::kStateActive);
    // The local matrix is built from the position set above, and the world matrix from the local
    // one, so the order has to stay.
    u->updateLocalMatrix();
    u->updateWorldMatrix();
    u->mRenderInfo.mMotionBlurWait = 0;
  }
  mpShader->beginMatrixMap();
  mpControl->setCallLog(false);

  struct PassCase {
    u32 kind;
    bool stretch;
  };
  // Kind 8 is the shadow caster pass, 4 the receiver pass and 32 the velocity pass, which runs
  // without and with stretched copies.
  for (const PassCase& pc : {PassCase{8, false}, PassCase{4, false}, PassCase{32, false}, PassCase{32, true}}) {
    SCOPED_TRACE(::testing::Message() << "pass " << pc.kind << " stretch " << pc.stretch);
    beginPass(pc.kind);
    mCtx.setParam(QdShadowGroup, cTrans::Param::ofF32(0));
    mCtx.setParam(gQdStretchMotionBlur, cTrans::Param::ofU32(pc.stretch));
    for (uModel* u : {&character, &crate}) {
      const u32 from = mCtx.getTagNum();
      u->draw(&mCtx);
      const ZeVector3 o(u->mBoundSphere.x, u->mBoundSphere.y, u->mBoundSphere.z);
      // The depth is cut to a whole number: a centre at z = -20.7 gives 20. A unit without joints
      // uses the near mask 1 instead, so its value here is not read.
      const s32 lod = u->mJointNum ? u->getLodMask(s32(-std::trunc(o.z))) : 0;
      u32 runs = 0;
      if (pc.kind == 8) {
        const s32 mask = u->mJointNum ? lod : 1;
        runs = expectedRuns(*u, [&](const rModel::Primitive& p, const cMaterial& m) {
          return (p.mLodMask & mask) && (p.mFlags & (1u << 29)) && (m.getType() & 0x0B);
        });
      } else if (pc.kind == 4) {
        runs = expectedRuns(*u, [&](const rModel::Primitive& p, const cMaterial& m) {
          return (p.mLodMask & (u->mJointNum ? lod : 1)) && (p.mFlags & (1u << 30)) && (m.getType() & 0x0B) &&
                 m.mTransparency >= mpRender->mShadowAlphaRef;
        });
      } else if (u->mJointNum) {
        runs = expectedRuns(*u, [&](const rModel::Primitive& p, const cMaterial& m) {
          return (p.mLodMask & lod) && !(m.getType() & 4) && !(m.getZThrough() && m.isTranslucent());
        });
        // Doubling is right only while no drawn material has Type bit 4, since such primitives
        // give just one command with stretching on and none with it off.
        runs *= pc.stretch ? 2 : 1;
      }
      // Keeps the comparison below from passing as 0 == 0. The one case where no commands are
      // right is the crate in the velocity pass.
      if (u->mJointNum || pc.kind != 32) {
        EXPECT_GT(runs, 0u);
      }
      EXPECT_EQ(drawCommands(from), runs) << (u == &character ? "character" : "crate");
    }
    mCtx.sortTags();
    // The counters are cleared just before translation, so they cover this pass alone. Each
    // recorded draw must then reach the device once, and none may be refused.
    mpControl->resetCounters();
    mpRender->translate(mCtx.getTags(), mCtx.getTagNum());
    const gpu::NullCounters counted = mpControl->totalCounters();
    EXPECT_EQ(counted.get(gpu::NullCount::kDraws), drawCommands(0));
    EXPECT_EQ(counted.get(gpu::NullCount::kRefused), 0u);
  }
  // Closes the matrix map opened by beginMatrixMap before the first pass; all the draws have to
  // lie between the two calls.
  mpShader->updateMatrixMap();
  character.setModelResource(nullptr);
  crate.setModelResource(nullptr);
}
