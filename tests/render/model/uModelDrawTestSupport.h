// Drawing a model unit into a null-backend draw context and reading the
// recorded draws back: a small hand-built rig (HandModel's joints, with
// primitives, bound records, parts and materials set up here instead of
// binding a file), a draw context with a plain camera (view = identity,
// depth scale 1: a point at z = -d has view depth d) and six frustum planes
// around a large box, and the recorded indexed draws in recording order.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "render/material/cMaterial.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransElement.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/render/light/LightCallRecorder.h"
#include "tests/render/model/uModelJointTestSupport.h"

// One recorded indexed draw as read back from the context.
struct DrawTestCommand {
  u32 mTopology;
  u32 mIndexCount;
  s32 mBaseVertex;
  u32 mStartIndex;
  u32 mBlendWord;
  u32 mDepthWord;
  u32 mKey;  // the item's sort key
  const cTrans::StreamRecord* mpStream;
  const cTrans::ShaderRecord* mpShader;
};

// A material that counts its bindings and keeps every sort order it was
// given, then does what the plain material does.
class DrawTestMaterial : public cMaterial {
public:
  void setSortKey(cTrans* trans, u32 order) override {
    mOrders.push_back(order);
    cMaterial::setSortKey(trans, order);
  }
  void apply(cTrans* trans) override {
    ++mApplies;
    cMaterial::apply(trans);
  }
  std::vector<u32> mOrders;
  u32 mApplies = 0;
};

// How a test primitive is made: the fields of the record the draw paths
// read, with its own first bound record.
struct DrawTestPrim {
  u16 mPart = 0;
  u16 mMaterial = 0;
  u8 mEnable = 1;
  u8 mLod = 7;
  u8 mOrder = 0;
  u32 mFlags = 0x008B0000;  // joinable with the previous one
  u32 mVertexOfs[2] = {0, 0};
  u32 mIndexFirst = 0;
  u32 mIndexNum = 6;
  u32 mBaseVertex = 0;
  u8 mPassDecl = 0;
  u8 mSceneDecl = 0;
  u8 mPalette = 0;
  bool mBound = true;
  u32 mJoint = 0;
  f32 mSphere[4] = {0, 0, -10, 1};  // joint or model space
  f32 mMin[3] = {-1, -1, -11};
  f32 mMax[3] = {1, 1, -9};
};

class DrawTestFixture : public RenderFixture {
protected:
  static constexpr u32 kArenaBytes = 1u << 20;

  void SetUp() override {
    RenderFixture::SetUp();
    makeRender();
    mpShader = new sShader;
    mpLight = new tLightCallRecorder;
    mArena.assign(kArenaBytes + 16, 0);
    u8* arena = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mCtx.beginFrame(arena, kArenaBytes, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mCtx.beginScene(2, 0);
    setPass(1);
    setCamera(1.0f, 1000.0f);
    // Two joints at the identity; the rig counts as skinned until makeRigid.
    mHand.build({255, 0}, {0, 1});
    unit().mRenderInfo.mVFCullLevel = 2;
    unit().mBoundSphere = {0, 0, -10, 2};
    unit().mBoundMin = {-2, -2, -12, 0};
    unit().mBoundMax = {2, 2, -8, 0};
  }
  void TearDown() override {
    mHand.detach();
    unit().mpMaterial = nullptr;
    unit().mMaterialNum = 0;
    for (cMaterial* m : mMaterials) delete m;
    mMaterials.clear();
    delete mpLight;
    delete mpShader;
    RenderFixture::TearDown();
  }

  uModel& unit() { return mHand.mUnit; }
  rModel& model() { return mHand.mModel; }
  cTrans::PassState& state() { return *mCtx.getState(); }
  void setPass(u32 kind) { state().mPassFlags = (state().mPassFlags & ~0xFFu) | kind; }
  // View = identity, the given depth scale, planes of the box |x|,|y|,|z| <= half.
  void setCamera(f32 depthScale, f32 half) {
    state().mView = ZeMatrix::identity();
    state().mPersScale = depthScale;
    const ZeVector4 planes[6] = {{-1, 0, 0, half}, {1, 0, 0, half}, {0, -1, 0, half},
                                 {0, 1, 0, half},  {0, 0, 1, half}, {0, 0, -1, half}};
    for (int i = 0; i < 6; ++i) state().mPlane[i] = planes[i];
  }
  // No joints: the rigid walk (the model resource stays).
  void makeRigid() {
    unit().mJoint = nullptr;
    unit().mJointNum = 0;
  }

  // A material of the given Type, owned by the fixture and listed in the
  // unit's material table; its index.
  u32 addMaterial(u32 type = cMaterial::kTypeSolid) { return addMaterialOf(new DrawTestMaterial, type); }
  // The same for a material of the test's own class (the fixture deletes it).
  u32 addMaterialOf(cMaterial* m, u32 type) {
    m->setType(type);
    mMaterials.push_back(m);
    unit().mpMaterial = mMaterials.data();
    unit().mMaterialNum = u32(mMaterials.size());
    return u32(mMaterials.size() - 1);
  }
  cMaterial* material(u32 i) { return mMaterials[i]; }
  // A material made by addMaterial.
  DrawTestMaterial* counted(u32 i) { return static_cast<DrawTestMaterial*>(mMaterials[i]); }

  rModel::Primitive& addPrim(const DrawTestPrim& d) {
    rModel::Primitive p{};
    p.mPartNo = d.mPart;
    p.mMaterialNo = d.mMaterial;
    p.mEnable = d.mEnable;
    p.mLodMask = d.mLod;
    p.mOrderOffset = d.mOrder;
    p.mFlags = d.mFlags;
    p.mVertexOfs[0] = d.mVertexOfs[0];
    p.mVertexOfs[1] = d.mVertexOfs[1];
    p.mIndexFirst = d.mIndexFirst;
    p.mIndexNum = d.mIndexNum;
    p.mBaseVertex = d.mBaseVertex;
    p.mStateANo = d.mPassDecl;
    p.mStateBNo = d.mSceneDecl;
    p.mPaletteNo = d.mPalette;
    if (d.mBound) {
      rModel::Bound b{};
      b.mJoint = d.mJoint;
      std::memcpy(b.mSphere, d.mSphere, sizeof b.mSphere);
      std::memcpy(b.mMin, d.mMin, 3 * sizeof(f32));
      std::memcpy(b.mMax, d.mMax, 3 * sizeof(f32));
      mBounds.push_back(b);
      p.mpBound = &mBounds.back();
      p.mBoundNum = 1;
    }
    model().mPrimitive.push_back(p);
    model().mPrimitiveNum = u32(model().mPrimitive.size());
    return model().mPrimitive.back();
  }
  // `num` primitives, each following on from the previous one in the index
  // buffer (6 indices each from `first`).
  void addRun(u32 num, DrawTestPrim d = {}, u32 first = 0) {
    for (u32 i = 0; i < num; ++i) {
      d.mIndexFirst = first + 6 * i;
      addPrim(d);
    }
  }
  void addPart(u32 no, f32 x, f32 y, f32 z) {
    rModel::Part part{};
    part.mNo = no;
    part.mCentre[0] = x;
    part.mCentre[1] = y;
    part.mCentre[2] = z;
    model().mPart.push_back(part);
    model().mPartNum = u32(model().mPart.size());
  }

  // The indexed draws recorded since the context's frame began (or since
  // `from` items), in recording order.
  std::vector<DrawTestCommand> draws(u32 from = 0) const {
    std::vector<DrawTestCommand> out;
    const cTrans::Tag* tags = mCtx.getTags();
    for (u32 i = from; i < mCtx.getTagNum(); ++i) {
      const auto* h = static_cast<const cTrans::DrawHeader*>(tags[i].mpRecord);
      if (h->mCode != CMD_DRAW_INDEXED) continue;
      const auto* d = static_cast<const cTransDrawIndexed*>(h);
      out.push_back({d->mTopologyCount & 0xFF, d->mTopologyCount >> 8, d->mBaseVertex, d->mStartIndex,
                     d->mBlendWord, d->mDepthWord, tags[i].mKey, d->mpStream, d->mpShader});
    }
    return out;
  }
  u32 itemCount() const { return mCtx.getTagNum(); }
  // The four floats a vector parameter points at (zeros when unset).
  ZeVector4 vectorParam(u32 id) const {
    const f32* v = mCtx.getParam(id).asFloats();
    return v ? ZeVector4(v[0], v[1], v[2], v[3]) : ZeVector4(0, 0, 0, 0);
  }

  sShader* mpShader = nullptr;
  tLightCallRecorder* mpLight = nullptr;
  std::vector<u8> mArena;
  cTrans mCtx;
  HandModel mHand;
  std::vector<cMaterial*> mMaterials;
  std::deque<rModel::Bound> mBounds;  // stable addresses for the records
};
