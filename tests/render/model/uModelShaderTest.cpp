// Shader parameters and joint palettes: the per-draw parameters, palette rows
// against an Eigen product written once per block and frame, the motion-blur
// wait count, the lights of the scene-like passes, and the processor normal
// update against an Eigen recomputation (weights, masks, one lock, bytes
// outside the plan kept, nothing on a failed lock).
#include <cstring>
#include <string>
#include <vector>

#include "render/shader/sShader.h"
#include "render/trans/cTransElement.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/render/light/LightCallRecorder.h"
#include "tests/render/model/uModelJointTestSupport.h"

namespace {

// Checks what uModel::updateShaderParams leaves behind: context parameters, matrix rows in the
// shader's map, recorded light calls and bytes in a dynamic vertex buffer. The base fixture gives
// three joints seeded inverse bind and world matrices, kept in double precision too, so that
// expected values come from Eigen and not from the code under test. The derived fixture adds a
// hand-built normal plan and a patterned buffer. A map block must be allocated before a palette
// can be written, and a new frame is started by updateMatrixMap followed by beginMatrixMap.
Eigen::Matrix4d shaderTestRigid(std::mt19937& random) {
  std::uniform_real_distribution<f32> d(-3.0f, 3.0f);
  const ZeQuaternion q = jointTestQuat(random);
  // The three draws are named because C++ leaves the evaluation order of function arguments open;
  // drawing them inside the call could swap components between builds.
  const f32 x = d(random);
  const f32 y = d(random);
  const f32 z = d(random);
  return jointTestLocal(q, {x, y, z});
}

// Copies element for element without transposing: both sides keep the translation in row 3 and
// multiply row vectors from the left.
ZeMatrix shaderTestMatrix(const Eigen::Matrix4d& e) {
  ZeMatrix m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = f32(e(r, c));
  return m;
}

}  // namespace

// Owns the shader, the light recorder and the context's arena, and offers the helpers that place
// palettes and read them back from the map.
class ModelShader : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    makeRender();
    mpShader = new sShader;
    mpLight = new tLightCallRecorder;
    mArena.assign((1u << 18) + 16, 0);
    // Rounds the start up to a multiple of 16. An address ending in 5 moves by 11, an aligned one
    // by (16 - 0) % 16 = 0; the 16 spare bytes allocated above cover the largest shift, 15.
    u8* arena = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mCtx.beginFrame(arena, 1u << 18, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mCtx.beginScene(2, 0);
    setPass(cTrans::kPassOrdinary);
    // Three joints with seeded inverse bind and world matrices.
    mHand.build({255, 0, 1}, {0, 1, 2});
    // The fixed seed makes each run see the same matrices. Both draws of a joint come from one
    // sequence, so inserting another draw shifts all later ones.
    std::mt19937 random(1814);
    for (u32 j = 0; j < 3; ++j) {
      mInv[j] = shaderTestRigid(random);
      mWorld[j] = shaderTestRigid(random);
      mHand.mModel.mJointBase[j] = shaderTestMatrix(mInv[j]);
      mHand.mJoints[j].mWorldMat = shaderTestMatrix(mWorld[j]);
    }
    unit().mBoundMin = {-1, 0, -2, 0};
    unit().mBoundMax = {1, 4, 2, 0};
    // Opens the map for writing, which block() relies on when it reads mpMatrixWrite.
    mpShader->beginMatrixMap();
  }
  void TearDown() override {
    // Also runs after a test that has already detached the hand itself, so detaching twice has to
    // stay harmless.
    mHand.detach();
    if (mpVB) mpVB->release();
    delete mpLight;
    delete mpShader;
    RenderFixture::TearDown();
  }
  uModel& unit() { return mHand.mUnit; }
  // Replaces the low byte of the pass flags and keeps the rest: 0x1204 with kind 2 becomes 0x1202.
  // The kind is not masked, so it must stay below 256.
  void setPass(u32 kind) { mCtx.getState()->mPassFlags = (mCtx.getState()->mPassFlags & ~0xFFu) | kind; }
  // Palettes of the given joint indices, each with its block in the map.
  void makePalettes(const std::vector<std::vector<u8>>& palettes) {
    // Clears the old palettes but does not free their map blocks; a second call in one test would
    // overwrite the handles still held.
    mHand.mModel.mPalette.clear();
    for (size_t p = 0; p < palettes.size(); ++p) {
      rModel::Palette pal{};
      pal.mNum = u32(palettes[p].size());
      for (size_t k = 0; k < palettes[p].size(); ++k) pal.mJoint[k] = palettes[p][k];
      mHand.mModel.mPalette.push_back(pal);
      // The handle sits at the same index as the palette, and block() and the update depend on
      // that pairing.
      unit().mPaletteHandle[p] = s32(mpShader->allocMatrixMap(pal.mNum));
    }
    mHand.mModel.mPaletteNum = u32(palettes.size());
    unit().mPaletteNum = u32(palettes.size());
  }
  // Decodes a handle into an address: the low 12 bits count rows, the next 12 count blocks, so
  // 0x2003 is row 3 of block 2. The palette must have a block, since -1 would decode to row and
  // block 4095. The address starts from the current write pointer, so fetch it again after a frame
  // change.
  const f32* block(u32 p) const {
    const u32 h = u32(unit_().mPaletteHandle[p]);
    const u8* base = mpShader->mMatrixMap.mpMatrixWrite + (h & 0xFFF) * sShader::kMatrixRowBytes +
                     ((h >> 12) & 0xFFF) * sShader::kMatrixBlockBytes;
    return reinterpret_cast<const f32*>(base);
  }
  const uModel& unit_() const { return mHand.mUnit; }
  // An entry is 12 floats: the first three columns of inverse bind times world, four floats each.
  // Float 3 is therefore the x translation, p(3, 0). The fourth column of a rigid matrix is 0, 0,
  // 0, 1 and is not stored.
  void expectEntry(const f32* entry, u32 joint) {
    const Eigen::Matrix4d p = mInv[joint] * mWorld[joint];
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 4; ++r) EXPECT_NEAR(entry[c * 4 + r], p(r, c), 1e-4) << "joint " << joint;
  }

  sShader* mpShader = nullptr;
  tLightCallRecorder* mpLight = nullptr;
  // Backs the context's frame memory, so it must not be resized after beginFrame has been given
  // its address.
  std::vector<u8> mArena;
  cTrans mCtx;
  HandModel mHand;
  Eigen::Matrix4d mInv[3], mWorld[3];
  // Stays null in the plain fixture; the derived one creates it and TearDown releases it.
  cTrans::VertexBuffer* mpVB = nullptr;
};

TEST_F(ModelShader, JointlessModelSetsWorldLightParametersAndLightsInScenePasses) {
  // Takes the joints away, which selects the path that leaves both quantisation scales alone.
  mHand.detach();
  unit().mLightMask = 0.25f;
  unit().mLightOfs = -2.0f;
  unit().mWorldMat[3] = {1, 2, 3, 1};
  unit().mPrevWorldMat[3] = {4, 5, 6, 1};
  // Taken before the update so that the comparison below shows the parameters were left as they
  // were, whatever their initial value.
  const cTrans::Param quant = mCtx.getParam(gQdQuantPosScale);
  const cTrans::Param streamOut = mCtx.getParam(gQdStreamOutQuantPosScale);
  unit().updateShaderParams(&mCtx, nullptr);
  EXPECT_EQ(mCtx.getParam(gQdLightMask).asF32(), 0.25f);
  EXPECT_EQ(mCtx.getParam(gQdLightOfs).asF32(), -2.0f);
  // Transposed: the translation is the fourth float of the first three rows.
  const f32* world = mCtx.getParam(gQdWorld).asFloats();
  const f32* prev = mCtx.getParam(gQdPrevWorld).asFloats();
  ASSERT_TRUE(world && prev);
  EXPECT_EQ(world[3], 1.0f);
  EXPECT_EQ(world[7], 2.0f);
  EXPECT_EQ(prev[11], 6.0f);
  EXPECT_EQ(mCtx.getParam(gQdQuantPosScale), quant) << "untouched without joints";
  EXPECT_EQ(mCtx.getParam(gQdStreamOutQuantPosScale), streamOut);

  struct Case {
    u32 pass;
    bool lights;
  };
  const Case cases[] = {{1, true}, {2, true}, {16, true}, {4, false}, {8, false}, {32, false}, {128, false}};
  for (const Case& c : cases) {
    // The recorder's count keeps growing over the cases, so only the difference tells what this
    // pass added.
    const u32 before = mpLight->sphereCalls().mCount;
    setPass(c.pass);
    // The sphere holds its centre in x, y, z and its radius in w, which the light call must split
    // into separate values.
    unit().mBoundSphere = {1, 2, 3, 4};
    unit().mLightGroup = 0x15;
    unit().updateShaderParams(&mCtx, nullptr);
    const tLightCallRecorder::Call calls = mpLight->sphereCalls();
    EXPECT_EQ(calls.mCount - before, c.lights ? 1u : 0u) << c.pass;
    if (c.lights) {
      EXPECT_EQ(calls.mSphere.c, ZeVector3(1, 2, 3));
      EXPECT_EQ(calls.mSphere.radius(), 4.0f);
      EXPECT_EQ(calls.mPosition, ZeVector3(1, 2, 3)) << "evaluated at the centre";
      EXPECT_EQ(calls.mGroupMask, 0x15u);
      EXPECT_EQ(calls.mFlags, 26u);
      EXPECT_EQ(calls.mpUnit, &unit());
      EXPECT_EQ(calls.mpContext, &mCtx);
    }
  }
}

TEST_F(ModelShader, SkinnedModelSetsQuantisationAndFlatBoxGivesZeroInverseScale) {
  makePalettes({{0}});
  unit().updateShaderParams(&mCtx, nullptr);
  // Compares addresses, not values: the parameter refers to the model's own box, so the model has
  // to outlive the draw.
  EXPECT_EQ(mCtx.getParam(gQdQuantPosScale).asPointer(), &mHand.mModel.mBoxExtent);
  EXPECT_EQ(mCtx.getParam(gQdQuantPosOffset).asPointer(), &mHand.mModel.mBoxOrigin);
  const f32* s = mCtx.getParam(gQdStreamOutQuantPosScale).asFloats();
  const f32* inv = mCtx.getParam(gQdStreamOutQuantPosInvScale).asFloats();
  const f32* ofs = mCtx.getParam(gQdStreamOutQuantPosOffset).asFloats();
  ASSERT_TRUE(s && inv && ofs);
  // The scale is half the bound's size plus a tenth: x spans -1 to 1, giving 2 x 0.55 = 1.1, and y
  // spans 0 to 4, giving 2.2. The offset is the centre, for y (0 + 4) / 2 = 2.
  EXPECT_EQ(s[0], 2.0f * 0.55f);
  EXPECT_EQ(s[1], 4.0f * 0.55f);
  EXPECT_EQ(s[3], 0.0f);
  EXPECT_EQ(inv[0], 1.0f / (2.0f * 0.55f));
  EXPECT_EQ(inv[3], 1.0f);
  EXPECT_EQ(ofs[1], 2.0f);
  // Flat on y: the inverse is the zero vector, scale and offset still set.
  unit().mBoundMax.y = 0.0f;
  unit().updateShaderParams(&mCtx, nullptr);
  inv = mCtx.getParam(gQdStreamOutQuantPosInvScale).asFloats();
  // One flat axis clears all four components, even x, whose own inverse would be finite, and w,
  // which was 1 before.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(inv[i], 0.0f);
  EXPECT_EQ(mCtx.getParam(gQdStreamOutQuantPosScale).asFloats()[0], 2.0f * 0.55f);
  EXPECT_EQ(mCtx.getParam(gQdStreamOutQuantPosOffset).asFloats()[1], 0.0f);
}

TEST_F(ModelShader, PalettesAreWrittenOncePerBlockAndFrame) {
  // Palette 1 names a joint the unit does not have: that entry takes joint 0.
  makePalettes({{2, 0}, {1, 9, 2}});
  // Two palettes each take one from the count, so 2 ends at exactly 0.
  unit().mRenderInfo.mMotionBlurWait = 2;
  unit().updateShaderParams(&mCtx, nullptr);
  expectEntry(block(0), 2);
  // Entries follow each other without padding, 12 floats apart.
  expectEntry(block(0) + 12, 0);
  expectEntry(block(1), 1);
  expectEntry(block(1) + 12, 0);
  expectEntry(block(1) + 24, 2);
  EXPECT_EQ(unit().mRenderInfo.mMotionBlurWait, 0) << "once per palette taken";

  // A second draw in the frame sets parameters again but writes nothing.
  f32* poisoned = const_cast<f32*>(block(0));
  // Plants a value no palette would give in the block's first float; a second write in this frame
  // would replace it.
  poisoned[0] = 1234.0f;
  unit().mRenderInfo.mMotionBlurWait = 2;
  setPass(cTrans::kPassShadowCast);
  // Moving the unit between the draws shows that the world matrix is set per draw while the
  // palette is kept per frame.
  unit().mWorldMat[3] = {9, 9, 9, 1};
  unit().updateShaderParams(&mCtx, nullptr);
  EXPECT_EQ(block(0)[0], 1234.0f);
  EXPECT_EQ(unit().mRenderInfo.mMotionBlurWait, 2);
  EXPECT_EQ(mCtx.getParam(gQdWorld).asFloats()[3], 9.0f);

  // The next frame writes again; with the switch every entry is joint 0's.
  mpShader->updateMatrixMap();
  // Begins the next frame, in which the blocks are due again. The handles stay valid, and block()
  // picks up the current write pointer.
  mpShader->beginMatrixMap();
  unit().mbPaletteSwitch = true;
  unit().updateShaderParams(&mCtx, nullptr);
  for (u32 p = 0; p < 2; ++p)
    for (u32 k = 0; k < mHand.mModel.mPalette[p].mNum; ++k) expectEntry(block(p) + 12 * k, 0);
  EXPECT_EQ(unit().mRenderInfo.mMotionBlurWait, 0);
}

TEST_F(ModelShader, PaletteWithoutBlockIsSkipped) {
  makePalettes({{0}, {1}, {2}});
  // The block is given back before the handle is overwritten, as the handle is the only record of
  // it.
  mpShader->freeMatrixMap(u32(unit().mPaletteHandle[1]));
  unit().mPaletteHandle[1] = -1;
  unit().mRenderInfo.mMotionBlurWait = 3;
  unit().updateShaderParams(&mCtx, nullptr);
  // Two of the three palettes have a block, so the count goes from 3 to 1. The check of palette 2
  // shows that the gap does not end the loop.
  EXPECT_EQ(unit().mRenderInfo.mMotionBlurWait, 1);
  expectEntry(block(2), 2);
}

TEST_F(ModelShader, ShapeMapsWithoutShapeTargetsBindNoMap) {
  // No shape resource and no default shape map in this shader system.
  static const f32 kStale[4] = {1, 2, 3, 4};
  // Binds a pointer that is not null first, so that a null afterwards proves the call cleared the
  // slot.
  mCtx.setParam(QdSamplerShapeMap, cTrans::Param::ofPointer(kStale));
  mCtx.setParam(QdSamplerPrevShapeMap, cTrans::Param::ofPointer(kStale));
  rModel::Primitive prim{};
  prim.mPartNo = 3;
  unit().setPrimShapeMaps(&mCtx, &prim);
  EXPECT_EQ(mCtx.getParam(QdSamplerShapeMap).asPointer(), nullptr);
  EXPECT_EQ(mCtx.getParam(QdSamplerPrevShapeMap).asPointer(), nullptr);
}

// Builds a normal plan by hand whose four primitives cover a written, a disabled, a hidden and a
// second written case, so each reason to skip has its own bytes to check.
class ModelNormals : public ModelShader {
protected:
  static constexpr u32 kStride = 20;
  static constexpr u32 kVertexNum = 6;

  void SetUp() override {
    ModelShader::SetUp();
    makePalettes({{0, 1, 2}});
    rModel& model = mHand.mModel;
    model.mBoxExtent = {2, 4, 1, 0};
    model.mBoxOrigin = {-1, -2, 0.5f, 0};
    // Bit p stands for part p, so only part 3 takes part in the normal update.
    model.mNormalPartMask = 1u << 3;
    // Quantised positions, weights and joints per vertex. Vertex 2's third
    // weight follows a zero and must not be read; vertex 5 is in no triangle.
    const VertexData vertices[kVertexNum] = {
        {{0, 0, 0}, {255, 0, 0, 0}, {0, 0, 0, 0}},
        {{32767, 1000, 2000}, {128, 127, 0, 0}, {0, 1, 0, 0}},
        {{5000, 32767, 100}, {255, 0, 200, 0}, {1, 0, 2, 0}},
        {{20000, 20000, 32767}, {100, 100, 55, 0}, {0, 1, 2, 0}},
        {{9000, 3000, 15000}, {50, 50, 50, 105}, {2, 1, 0, 1}},
        {{100, 200, 300}, {255, 0, 0, 0}, {2, 0, 0, 0}},
    };
    model.mNormalVertex.assign(kVertexNum * 16, 0);
    plan().mVertexNum = kVertexNum;
    for (u32 v = 0; v < kVertexNum; ++v) {
      // A source vertex is 16 bytes: three u16 positions at 0, two bytes left zero, four weights
      // at 8 and four joints at 12.
      std::memcpy(&model.mNormalVertex[v * 16], vertices[v].q, 6);
      std::memcpy(&model.mNormalVertex[v * 16 + 8], vertices[v].w, 4);
      std::memcpy(&model.mNormalVertex[v * 16 + 12], vertices[v].j, 4);
      for (int k = 0; k < 4; ++k) plan().mVertexJoint.push_back(vertices[v].j[k]);
      mVertices.push_back(vertices[v]);
    }
    plan().mTriangle = {0, 1, 2, 1, 3, 2, 2, 3, 4};
    // Primitives: part 3 enabled, part 3 disabled, part 4 (hidden below),
    // part 3 enabled again.
    const u16 parts[4] = {3, 3, 4, 3};
    const u8 enabled[4] = {1, 0, 1, 1};
    model.mPrimitive.assign(4, rModel::Primitive{});
    for (u32 p = 0; p < 4; ++p) {
      model.mPrimitive[p].mPartNo = parts[p];
      model.mPrimitive[p].mEnable = enabled[p];
    }
    model.mPrimitiveNum = 4;
    unit().setPartDisp(false, 4);
    // Writes: vertex v's normal at v x stride + 8; the fourth primitive also
    // writes vertices 5 and 1 into a second run of the buffer.
    const u32 writes[][2] = {{0, 8}, {1, 28}, {2, 48}, {3, 68}, {4, 88}, {5, 128}, {1, 148}};
    for (const auto& w : writes) plan().mWrite.push_back({w[0], w[1]});
    // Each entry is primitive, first write, number of writes. {3, 5, 2} covers writes 5 and 6,
    // that is vertices 5 and 1; vertices 3 and 4 belong only to the disabled and the hidden
    // primitive.
    plan().mPrim = {{0, 0, 3}, {1, 3, 1}, {2, 4, 1}, {3, 5, 2}};
    // Working arrays sized beforehand: 12 floats per palette entry, then per vertex 4 for
    // position, 12 for the blended matrix and 4 for the normal sum.
    plan().mSkin.assign(3 * 12, 0.0f);
    plan().mPos.assign(kVertexNum * 4, 0.0f);
    plan().mBlend.assign(kVertexNum * 12, 0.0f);
    plan().mSum.assign(kVertexNum * 4, 0.0f);
    unit().mUpdateNormal = true;
    // The dynamic buffer of this frame's parity, filled with a pattern.
    mpVB = new cTrans::VertexBuffer(cTrans::Element::kFlagDynamic, kBufferBytes);
    ASSERT_NE(mpVB->mpVertexBuffer, nullptr);
    u8* data = static_cast<u8*>(mpVB->lock(false));
    ASSERT_NE(data, nullptr);
    std::memset(data, 0xAB, kBufferBytes);
    // Must come before the update, because a buffer still locked would refuse the update's own
    // lock.
    mpVB->unlock();
    // The slot follows the frame's parity, so the frame number must not advance between here and
    // the update.
    unit().mpDynamicVB[mpRender->getFrame() & 1] = mpVB;
  }
  void TearDown() override {
    plan() = uModel::NormalPlan{};
    ModelShader::TearDown();
  }
  uModel::NormalPlan& plan() { return mHand.mUnit.mNormalPlan; }
  std::vector<u8> bufferBytes() { return read(mpVB->mpVertexBuffer); }

  // The packed normal of every vertex, recomputed in double precision.
  std::vector<u32> expectedNormals() {
    const rModel& model = mHand.mModel;
    std::vector<Eigen::Vector3d> pos(kVertexNum), sum(kVertexNum, Eigen::Vector3d::Zero());
    std::vector<Eigen::Matrix3d> rot(kVertexNum);
    for (u32 v = 0; v < kVertexNum; ++v) {
      const VertexData& d = mVertices[v];
      Eigen::RowVector4d p;
      p << d.q[0] / 32767.0 * model.mBoxExtent.x + model.mBoxOrigin.x,
          d.q[1] / 32767.0 * model.mBoxExtent.y + model.mBoxOrigin.y,
          d.q[2] / 32767.0 * model.mBoxExtent.z + model.mBoxOrigin.z, 1.0;
      Eigen::Matrix4d b = Eigen::Matrix4d::Zero();
      for (int i = 0; i < 4; ++i) {
        // The first weight is used even when zero; after it, the first zero ends the list. Vertex
        // 2 has weights 255, 0, 200, so its 200 is ignored.
        if (i > 0 && d.w[i] == 0) break;
        b += d.w[i] / 255.0 * (mInv[d.j[i]] * mWorld[d.j[i]]);
      }
      pos[v] = (p * b).head<3>().transpose();
      rot[v] = b.topLeftCorner<3, 3>();
    }
    for (size_t t = 0; t < plan().mTriangle.size(); t += 3) {
      const u32 a = plan().mTriangle[t], b = plan().mTriangle[t + 1], c = plan().mTriangle[t + 2];
      // Left unnormalised, so larger triangles weigh more in the sum. The order c - a, then b - a
      // fixes the sign; swapping the factors flips each normal.
      const Eigen::Vector3d n = (pos[c] - pos[a]).cross(pos[b] - pos[a]);
      sum[a] += n;
      sum[b] += n;
      sum[c] += n;
    }
    std::vector<u32> packed(kVertexNum);
    for (u32 v = 0; v < kVertexNum; ++v) {
      Eigen::Vector3d n = sum[v];
      if (n.norm() > 0) n.normalize();
      // Positions are multiplied as rows from the left but the normal as a column from the right,
      // which applies the transpose. For a pure rotation that is the inverse, taking the posed
      // normal back to the unposed frame.
      n = rot[v] * n;
      if (n.norm() > 0) n.normalize();
      packed[v] = 0;
      // Maps -1..1 to 0..255 and truncates, x in the lowest byte. A zero component gives 127.5, so
      // 127 or 0x7F; the top byte stays 0.
      for (int i = 0; i < 3; ++i) packed[v] |= u32(s32((n[i] * 0.5 + 0.5) * 255.0) & 0xFF) << (8 * i);
    }
    return packed;
  }

  // Twelve strides: six vertices in the first run and six in the second, where vertex 5's normal
  // lands at 6 x 20 + 8 = 128.
  static constexpr u32 kBufferBytes = 12 * kStride;
  struct VertexData {
    u16 q[3];
    u8 w[4];
    u8 j[4];
  };
  std::vector<VertexData> mVertices;
};

TEST_F(ModelNormals, NormalsMatchARecomputationAndOnlyPlannedBytesChange) {
  // Switched on only after SetUp has locked the buffer itself, so that lock is not counted.
  mpControl->setCallLog(true);
  unit().updateShaderParams(&mCtx, nullptr);
  const std::vector<std::string> calls = mpControl->takeCallLog();
  u32 maps = 0;
  for (const std::string& c : calls) maps += c == "Map";
  EXPECT_EQ(maps, 1u) << "one lock of the dynamic buffer";

  const std::vector<u32> expected = expectedNormals();
  EXPECT_EQ(expected[5], 0x007F7F7Fu) << "a vertex of no triangle";
  const std::vector<u8> bytes = bufferBytes();
  ASSERT_EQ(bytes.size(), kBufferBytes);
  // Written: vertices 0-2 (first primitive), 5 and 1 again (fourth).
  struct Written {
    u32 offset, vertex;
  };
  const Written written[] = {{8, 0}, {28, 1}, {48, 2}, {128, 5}, {148, 1}};
  std::vector<bool> touched(kBufferBytes, false);
  for (const Written& w : written) {
    for (u32 i = 0; i < 4; ++i) {
      touched[w.offset + i] = true;
      const s32 want = s32((expected[w.vertex] >> (8 * i)) & 0xFF);
      // One step of slack, since truncation can turn a tiny float difference into a neighbouring
      // value.
      EXPECT_NEAR(s32(bytes[w.offset + i]), want, 1) << "vertex " << w.vertex << " byte " << i;
    }
  }
  for (u32 i = 0; i < kBufferBytes; ++i)
    if (!touched[i]) {
      EXPECT_EQ(bytes[i], 0xAB) << "byte " << i;
    }
}

TEST_F(ModelNormals, NothingIsWrittenWithoutTheSwitchesOrOnAFailedLock) {
  struct Case {
    bool unitSwitch;
    bool shaderSwitch;
    u32 partMask;
    bool failLock;
  };
  const Case cases[] = {
      {false, true, 1u << 3, false},
      {true, false, 1u << 3, false},
      {true, true, 0, false},
      {true, true, 1u << 3, true},
  };
  // The cases share one buffer and its pattern, which holds only while none of them writes; the
  // assert on the bytes therefore stops the test at the first change.
  for (const Case& c : cases) {
    unit().mUpdateNormal = c.unitSwitch;
    mpShader->mNormalUpdate = c.shaderSwitch;
    mHand.mModel.mNormalPartMask = c.partMask;
    // A buffer that is locked already gives no address.
    if (c.failLock) {
      // The test holds the lock itself, so the update's attempt gets no address.
      ASSERT_NE(mpVB->lock(true), nullptr);
    }
    mpShader->updateMatrixMap();
    mpShader->beginMatrixMap();
    unit().updateShaderParams(&mCtx, nullptr);
    if (c.failLock) {
      EXPECT_TRUE(mpVB->mFlags & cTrans::Element::kFlagLocked) << "not unlocked by the update";
      // Released by the test, which took it, before the bytes are read back.
      mpVB->unlock();
    }
    const std::vector<u8> bytes = bufferBytes();
    for (u32 i = 0; i < kBufferBytes; ++i) ASSERT_EQ(bytes[i], 0xAB) << "byte " << i;
  }
}
