// The game model unit: its generic records, kind matching, start in split
// views, the draw steps and their stops, culling by sphere and box, the
// pass table and the one-frame velocity-pass suppression.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/pawn/character/uIm.h"
#include "game/pawn/character/uNoxModel.h"
#include "game/view/cube_map/sCubeMapInterp.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/render/sNoxRender.h"
#include "render/camera/uCamera.h"
#include "render/resource/rModel.h"
#include "render/shader/sShader.h"
#include "render/trans/cTrans.h"

namespace uNoxModelTest {

// Test classes with kind id words of kind bytes no game class uses: an id
// 0x10 in two variants, a subclass with its own word, another id, and a
// class of a second kind byte.
class tEm10 : public uNoxModel {
  ZE_DTI_DECLARE(tEm10)
};
class tEm10v5 : public uNoxModel {
  ZE_DTI_DECLARE(tEm10v5)
};
class tEm10Sub : public tEm10 {
  ZE_DTI_DECLARE(tEm10Sub)
};
class tEm20 : public uNoxModel {
  ZE_DTI_DECLARE(tEm20)
};
class tOm1000 : public uNoxModel {
  ZE_DTI_DECLARE(tOm1000)
};
// A kind word reads as a kind byte, a 16-bit id and a variant byte: 0x0e001005 is kind 0x0e, id
// 0x0010, variant 5. tEm10Sub takes variant 1 of the same id, so one word can cover parent and
// subclass together.
ZE_DTI_DEFINE(tEm10, uNoxModel, 0, 0x0e001000u)
ZE_DTI_DEFINE(tEm10v5, uNoxModel, 0, 0x0e001005u)
ZE_DTI_DEFINE(tEm10Sub, tEm10, 0, 0x0e001001u)
ZE_DTI_DEFINE(tEm20, uNoxModel, 0, 0x0e002000u)
ZE_DTI_DEFINE(tOm1000, uNoxModel, 0, 0x0f100000u)

TEST(NoxModelRecords, GenericRecordsAndTheirInstances) {
  EXPECT_EQ(uNoxModel::DTI.getId(), 0xff000000u);
  EXPECT_EQ(uNoxModel::DTI.getFlags(), 0);
  EXPECT_EQ(uNoxModel::DTI.getParent(), &uModel::DTI);
  EXPECT_EQ(uIm::DTI.getId(), 0xffffff00u);
  EXPECT_EQ(uIm::DTI.getFlags(), 0);
  EXPECT_EQ(uIm::DTI.getParent(), &uNoxModel::DTI);
  // Creation goes through the record, as it would for a class known only at run time, and the
  // object must report that same record. The address check covers the 16-byte alignment of what
  // newInstance allocates.
  for (ZeDTI* dti : {static_cast<ZeDTI*>(&uNoxModel::DTI), static_cast<ZeDTI*>(&uIm::DTI)}) {
    std::unique_ptr<ZeObject> object(dti->newInstance());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getDTI(), dti);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(object.get()) % 16, 0u);
  }
  const uNoxModel model;
  EXPECT_EQ(model.mSetGroup, -1);
  EXPECT_EQ(model.mSetNo, -1);
  EXPECT_EQ(model.mPlayerLot[3], -1);
  EXPECT_EQ(model.mWarpDistSq, -1.0f);
  EXPECT_EQ(model.mLightMapLightMask_, 0.75f);
  EXPECT_EQ(model.mRenderInfo.mMotionBlurDist, uNoxModel::kVelocityDist);
  EXPECT_EQ(model.mEnvPower[1].y, 0.5f);
}

TEST(NoxModelKind, KindWordsMatchInTheirOrder) {
  tEm10 em10;
  tEm10v5 em10v5;
  tEm10Sub sub;
  tEm20 em20;
  tOm1000 om;
  uIm im;
  uNoxModel* units[] = {&em10, &em10v5, &sub, &em20, &om, &im};
  struct Case {
    u32 code;
    bool match[6];  // em10, em10v5, sub, em20, om, im
  };
  // A low byte of 0xff takes any variant, so 0x0e0010ff matches em10, em10v5 and sub, while
  // 0x0e001000 matches variant 0 alone. With id 0xffff the variant is ignored: 0x0effff05 also
  // matches em10, whose variant is 0. Kind byte 0xff matches nothing, not even im, whose own class
  // id is 0xffffff00.
  const Case cases[] = {
      {0x0e001000u, {true, false, false, false, false, false}},
      {0x0e0010ffu, {true, true, true, false, false, false}},
      {0x0effff05u, {true, true, true, true, false, false}},  // id 0xffff takes the whole kind byte
      {0x0effffffu, {true, true, true, true, false, false}},
      {0x0fffffffu, {false, false, false, false, true, false}},
      {0xff000000u, {}},
      {0xffffff00u, {}},
      {0xffffffffu, {}},
      {0x0e003000u, {}},
  };
  for (const Case& c : cases)
    for (int u = 0; u < 6; ++u)
      EXPECT_EQ(units[u]->isUnitKind(c.code), c.match[u]) << std::hex << c.code << " unit " << u;
  EXPECT_FALSE(uNoxModel::isUnitKind(nullptr, 0x0effffffu));

  // The generic records match through inheritance: each unit here derives from uNoxModel, but only
  // im passes for uIm.
  for (uNoxModel* unit : units) EXPECT_TRUE(unit->isClassOrKind(&uNoxModel::DTI));
  EXPECT_TRUE(im.isClassOrKind(&uIm::DTI));
  EXPECT_FALSE(em10.isClassOrKind(&uIm::DTI));
  // A concrete record matches its own class alone, none of its subclasses.
  EXPECT_TRUE(em10.isClassOrKind(&tEm10::DTI));
  EXPECT_FALSE(sub.isClassOrKind(&tEm10::DTI));
  EXPECT_FALSE(em10.isClassOrKind(nullptr));
}

// A camera that is active from construction and gives identity matrices, so a view can be filled
// without any camera setup.
class tViewCamera : public uCamera {
public:
  tViewCamera() { setState(kStateActive); }
  ZeMatrix* getViewMatrix(ZeMatrix* out) override {
    *out = ZeMatrix::identity();
    return out;
  }
  ZeMatrix* getProjectionMatrix(ZeMatrix* out) override {
    *out = ZeMatrix::identity();
    return out;
  }
};

TEST(NoxModelStart, SplitViewsKeepModelsOutOfTheVelocityPass) {
  sNoxCamera camera;
  tViewCamera a, b;
  camera.setView(0, &a, true);
  uNoxModel single;
  // The velocity distance is settled in init() from the views set at that moment. This model must
  // therefore start before view 1 gets its camera, and the next one after it.
  single.init();
  EXPECT_EQ(single.mRenderInfo.mMotionBlurDist, uNoxModel::kVelocityDist);
  camera.setView(1, &b, true);
  uNoxModel split;
  split.init();
  EXPECT_EQ(split.mRenderInfo.mMotionBlurDist, 0);

  uIm im;
  im.mFlags |= 1u << 21;
  im.init();
  EXPECT_EQ(im.mRenderInfo.mMotionBlurDist, 0);
  // The mask works out to 0x7 << 18, bits 18 to 20: init() must leave 18 and 19 set and 20 clear.
  // Bit 21, set by hand above, must be gone afterwards.
  EXPECT_EQ(im.mFlags & (0x7u << 19 >> 1), (1u << 18) | (1u << 19));
  EXPECT_EQ(im.mFlags & (1u << 21), 0u);
}

TEST(NoxModelShow, ShowsInEveryViewAndWakes) {
  uNoxModel model;
  // Both the view mask and the draw switch are turned off first, so the checks below can pass only
  // through what show() does. The 15 it must restore is the four low view bits.
  model.setTransView(0);
  model.setDrawEnable(false);
  model.show();
  EXPECT_EQ(model.getTransView(), 15u);
  EXPECT_EQ(model.mLotFlag, 0x10001u);
  EXPECT_TRUE(model.mbAwake);
  EXPECT_NE(model.mFlags & cUnit::kFlagTrans, 0u);
  model.setMoveEnable(false);
  EXPECT_EQ(model.mFlags & cUnit::kFlagMove, 0u);
}

// A model whose four draw steps are journaled and answer as told; the
// velocity and part paths of the model unit record nothing for an empty model.
class tStepModel : public uNoxModel {
public:
  bool cullForDraw(cTrans* c, s32& mask) override { return step("cull", uNoxModel::cullForDraw(c, mask)); }
  bool applyStoredPos(cTrans* c, s32& mask) override { return step("pos", uNoxModel::applyStoredPos(c, mask)); }
  bool drawByPass(cTrans* c, s32& mask) override {
    // Taken on entry, so it is the mask that the cull and position steps left behind. It keeps its
    // old value when a draw stops before this step.
    mMask = mask;
    return step("pass", uNoxModel::drawByPass(c, mask));
  }
  bool afterDraw(cTrans* c, s32& mask) override { return step("after", uNoxModel::afterDraw(c, mask)); }
  // The base step is an argument, so it has already run with all its effects when its name is
  // recorded. A step named by mStopAt is still journaled and then answers false; the empty default
  // matches no step.
  bool step(const char* name, bool result) {
    mJournal.push_back(name);
    return result && name != mStopAt;
  }
  std::vector<std::string> mJournal;
  std::string mStopAt;
  s32 mMask = 0;
};

class NoxModelDraw : public ::testing::Test {
protected:
  void SetUp() override {
    mpShader = std::make_unique<sShader>();  // the parameter ids
    mArena.assign(kArenaBytes + 16, 0);
    // The buffer is 16 bytes longer than the arena so that its start can be moved up to a 16-byte
    // boundary: an address ending in 8 moves by 8, an aligned one by 0.
    u8* arena = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mCtx.beginFrame(arena, kArenaBytes, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mCtx.beginScene(2, 0);
    setPass(1);
    // Planes of the box |x|, |y|, |z| <= 100.
    const ZeVector4 planes[6] = {{-1, 0, 0, 100}, {1, 0, 0, 100}, {0, -1, 0, 100},
                                 {0, 1, 0, 100},  {0, 0, 1, 100}, {0, 0, -1, 100}};
    // A point is inside a plane when its dot product with the normal plus w is not negative. Plane
    // 0 gives 100 - x, which is 5 at x = 95 and -100 at x = 200.
    for (int i = 0; i < 6; ++i) mCtx.getState()->mPlane[i] = planes[i];
    mModel.mpModel = &mResource;
    mModel.mRenderInfo.mVFCullLevel = 2;
    place(0, 10);
  }
  // The model only borrows the fixture's resource, so the pointer is dropped before the members
  // are destroyed.
  void TearDown() override { mModel.mpModel = nullptr; }
  // Only the low byte is replaced; the other pass flags of the scene state stay. A kind may
  // combine bits, as 3 does in the fog test.
  void setPass(u32 kind) { mCtx.getState()->mPassFlags = (mCtx.getState()->mPassFlags & ~0xFFu) | kind; }
  // Sphere of radius r at x, the box its cube.
  void place(f32 x, f32 r) {
    mModel.mBoundSphere = {x, 0, 0, r};
    mModel.mBoundMin = {x - r, -r, -r, 0};
    mModel.mBoundMax = {x + r, r, r, 0};
  }
  static constexpr u32 kArenaBytes = 1u << 16;
  std::unique_ptr<sShader> mpShader;
  std::vector<u8> mArena;
  cTrans mCtx;
  rModel mResource;
  tStepModel mModel;
};

TEST_F(NoxModelDraw, StepsRunInOrderAndStopAtTheFirstFalse) {
  mModel.draw(&mCtx);
  EXPECT_EQ(mModel.mJournal, (std::vector<std::string>{"cull", "pos", "pass", "after"}));
  mModel.mJournal.clear();
  mModel.mStopAt = "pos";
  mModel.draw(&mCtx);
  // The step that answers false is in the journal, the ones after it are not.
  EXPECT_EQ(mModel.mJournal, (std::vector<std::string>{"cull", "pos"}));
  mModel.mJournal.clear();
  mModel.mpModel = nullptr;  // no model resource: the first step stops
  mModel.draw(&mCtx);
  EXPECT_EQ(mModel.mJournal, (std::vector<std::string>{"cull"}));
}

TEST_F(NoxModelDraw, EveryPassRestoresTheFogSwitch) {
  // The parameter id is used directly as an index into the context's parameters, so it has to be
  // in range before the loop writes through it.
  ASSERT_LT(gQdFogEnable, cTrans::kParamMax);
  for (u32 pass : {1u, 2u, 4u, 8u, 16u, 32u, 64u, 128u, 3u}) {
    for (u32 fog : {0u, 1u}) {
      setPass(pass);
      // The switch goes in as 7 and must read back as 1, so a draw restores on or off and not the
      // raw number.
      mCtx.setParam(gQdFogEnable, cTrans::Param::ofU32(fog ? 7 : 0));
      mModel.mJournal.clear();
      mModel.draw(&mCtx);
      EXPECT_EQ(mModel.mJournal.size(), 4u) << pass;
      EXPECT_EQ(mCtx.getParam(gQdFogEnable).asU32(), fog) << "pass " << pass;
    }
  }
}

TEST_F(NoxModelDraw, CullingBySphereAndBox) {
  struct Case {
    f32 x, r;
    u32 level;
    bool simple;
    s32 mask;
  };
  // Bit i of the mask is set when the model lies wholly inside plane i; 63 is all six, and -1
  // means outside. At x = 95 with radius 10 the model reaches 105, crosses plane 0 and loses bit
  // 0, which gives 0x3E. Simple culling and level 1 report such a model as 63, and level 0 keeps
  // even the one at x = 200.
  const Case cases[] = {
      {0, 10, 2, false, 63},     {200, 10, 2, false, -1},  {95, 10, 2, false, 0x3E},
      {95, 10, 2, true, 63},     {200, 10, 2, true, -1},   {95, 10, 1, false, 63},
      {95, 10, 0, false, 63},    {200, 10, 0, false, 63},
      // The sphere reaches past x = 100 but the box stays inside.
      {85, 20, 2, false, 63},
  };
  for (const Case& c : cases) {
    place(c.x, c.r);
    // The sphere still reaches 105, but the trimmed box ends at 99. The box decides, so plane 0
    // keeps its bit.
    if (c.x == 85) mModel.mBoundMax.x = 99;
    mModel.mRenderInfo.mVFCullLevel = c.level;
    mModel.mbSimpleCulling = c.simple;
    EXPECT_EQ(mModel.cullModel(&mCtx), c.mask) << c.x << " level " << c.level << " simple " << c.simple;
  }
  mModel.mbSimpleCulling = true;
  // The primitive is null, so simple culling has to answer 63 before looking at it, whatever mask
  // comes in.
  EXPECT_EQ(mModel.testPrimRigid(&mCtx, nullptr, 0), 63);
  EXPECT_EQ(mModel.testPrimSkinned(&mCtx, nullptr, 5), 63);
  mModel.mbSimpleCulling = false;
  // Without simple culling a full mask leaves no plane to test, so here too the null primitive
  // must not be read.
  EXPECT_EQ(mModel.testPrimRigid(&mCtx, nullptr, 63), 63);
}

TEST_F(NoxModelDraw, FrustumCullingSwitchDrawsPartlyVisibleModelsWhole) {
  // The model is not handed this object; draw() finds it by itself. The fixture's other tests
  // create none, so drawing has to work without one as well.
  sNoxRender render;
  place(95, 10);
  mModel.draw(&mCtx);
  EXPECT_EQ(mModel.mMask, 0x3E);
  render.mVFCulling = false;
  mModel.draw(&mCtx);
  EXPECT_EQ(mModel.mMask, 63);
  place(300, 10);  // wholly outside: still skipped
  mModel.mJournal.clear();
  mModel.draw(&mCtx);
  EXPECT_EQ(mModel.mJournal, (std::vector<std::string>{"cull"}));

  place(0, 10);
  render.mEnableBufferLimit = true;
  render.mBufferLimit = 100;
  // A total equal to the limit still draws; only going over it stops drawing.
  render.noteBufferTotal(100);
  mModel.mJournal.clear();
  mModel.draw(&mCtx);
  EXPECT_EQ(mModel.mJournal.size(), 4u);
  render.noteBufferTotal(101);  // past the limit: nothing more is drawn until the next scene
  render.noteBufferTotal(0);
  mModel.mJournal.clear();
  mModel.draw(&mCtx);
  // Even the cull step is missing, unlike for a model outside the view: draw() returns before its
  // first step.
  EXPECT_TRUE(mModel.mJournal.empty());
  // The stop is latched. Noting a total of 0 did not lift it, only the start of a scene does.
  render.beginScene(nullptr);
  mModel.draw(&mCtx);
  EXPECT_EQ(mModel.mJournal.size(), 4u);
}

TEST_F(NoxModelDraw, AJumpSkipsTheVelocityPassForOneFrame) {
  setPass(32);
  mModel.mbNoVelocity = true;  // set by the pawn step after a teleport
  mModel.draw(&mCtx);
  EXPECT_TRUE(mModel.mJournal.empty());
  setPass(1);
  mModel.draw(&mCtx);
  EXPECT_EQ(mModel.mJournal.size(), 4u) << "other passes still draw";
  mModel.mpModel = nullptr;  // the move needs no resource to clear the switch
  // move() is what ends the suppression. The resource is put back afterwards because the cull step
  // would otherwise stop the draw.
  mModel.move();
  mModel.mpModel = &mResource;
  setPass(32);
  mModel.mJournal.clear();
  mModel.draw(&mCtx);
  EXPECT_EQ(mModel.mJournal.size(), 4u);
}

TEST_F(NoxModelDraw, SimpleCullingBoundsAreTheResourceSphere) {
  mResource.mBoundSphere = {1, 2, 3, 4};
  mModel.mbSimpleCulling = true;
  mModel.mScale = ZeVector3(1, 3, 2);
  mModel.mWorldMat.m[3] = ZeVector4{10, 20, 30, 1};
  mModel.updateBounds();
  // The centre is offset by the translation but not scaled: (1, 2, 3) plus (10, 20, 30). The
  // radius takes the largest scale component, 4 * 3 = 12.
  EXPECT_EQ(mModel.mBoundSphere, (ZeVector4{11, 22, 33, 12}));
  EXPECT_GT(mModel.mBoundMin.x, mModel.mBoundMax.x);  // empty box
  mModel.mpModel = nullptr;
  mModel.mBoundSphere = {5, 5, 5, 5};
  // With no resource there is no sphere to take, so the old bounds stay.
  mModel.updateBounds();
  EXPECT_EQ(mModel.mBoundSphere, (ZeVector4{5, 5, 5, 5}));
}

TEST_F(NoxModelDraw, EnvironmentParametersInTheScenePassOnly) {
  sShader& shader = *mpShader;
  const u32 enable = shader.getParameterIdByName("gQdEnableCubeMapInterp", sShader::kTypeF32, 1);
  const u32 scale = shader.getParameterIdByName("gQdEnvScale", sShader::kTypeF32, 1);
  const u32 weight1 = shader.getParameterIdByName("gQdEnvWeight1", sShader::kTypeF32, 1);
  const u32 power = shader.getParameterIdByName("gQdEnvPower", sShader::kTypeVector, 2);
  const ZeVector3 origin;
  setPass(2);
  // 7 is a marker that neither the plain values nor the blend below produce, so an unwanted write
  // would show.
  mCtx.setParam(scale, cTrans::Param::ofF32(7.0f));
  mModel.updateShaderParams(&mCtx, &origin);
  EXPECT_EQ(mCtx.getParam(scale).asF32(), 7.0f) << "other passes leave the environment alone";

  setPass(1);
  mModel.updateShaderParams(&mCtx, &origin);  // no blend: the plain values
  EXPECT_EQ(mCtx.getParam(enable).asF32(), 0.0f);
  EXPECT_EQ(mCtx.getParam(scale).asF32(), 1.0f);
  ASSERT_NE(mCtx.getParam(power).asFloats(), nullptr);
  // The parameter holds two vectors laid out as eight floats; index 5 is y of the second one, the
  // default of mEnvPower[1].
  EXPECT_EQ(mCtx.getParam(power).asFloats()[5], 0.5f);

  sCubeMapInterp interp;
  auto* resource = new sCubeMapInterp::rCubeMapInterp;
  resource->addCubeMapInfo(new sCubeMapInterp::BakeInfo);  // interpolation needs a bake
  interp.setResource(resource);
  // The interpolator keeps its own reference, so the test can give up the one from new. Setting
  // null at the end drops the interpolator's.
  resource->release();
  mModel.mbCubeMapInterp = true;
  mModel.mCubeMapWeight[0] = 0.25f;
  mModel.mCubeMapWeight[1] = 0.75f;
  mModel.mEnvColor[0].w = 2.0f;
  mModel.mEnvColor[1].w = 4.0f;
  mModel.mEnvPower[1] = {1, 2, 3, 4};
  mModel.updateShaderParams(&mCtx, &origin);
  EXPECT_EQ(mCtx.getParam(enable).asF32(), 1.0f);
  // The scale is the weighted sum of the w components: 0.25 * 2 + 0.75 * 4 = 3.5.
  EXPECT_EQ(mCtx.getParam(scale).asF32(), 3.5f);
  EXPECT_EQ(mCtx.getParam(weight1).asF32(), 0.75f);
  EXPECT_EQ(mCtx.getParam(power).asFloats()[7], 4.0f);
  mModel.draw(&mCtx);
  // The model still has its blend switch on. The draw must clear the shader parameter itself, or
  // whatever is drawn next in this context would inherit the blend.
  EXPECT_EQ(mCtx.getParam(enable).asF32(), 0.0f) << "a finished draw switches the blend off";
  interp.setResource(nullptr);
}

}  // namespace uNoxModelTest
