// The flowing water unit: its shader names, properties, move and the culled,
// joined draw of its model's primitives.
#include "render/water/uFlowingWater.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "core/unit/QuatOfRotation.h"
#include "render/camera/sCamera.h"
#include "render/model/uModelDrawInternal.h"
#include "render/resource/rModel.h"
#include "render/resource/rShader.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/water/WaterDraw.h"
#include "resource/sResource.h"

// Places a model as a water surface and draws it blended into the scene. The constructor resolves
// the technique and parameter ids through sShader; move turns position, rotation and scale into
// mWorld and advances mTime, and draw depends on both. Drawing first rejects the whole model by
// its sphere, sends the shared parameters once, then hands a local Path to walkRuns, whose
// callbacks cull primitives, bind state and record the draws.
ZE_DTI_DEFINE(uFlowingWater, uWater, 0, 0)

const uFlowingWater::ParamInfo uFlowingWater::kParams[kParamNum] = {
    {"gQdFlowingWaterSampler", 0, 1}, {"gQdFlowingWaterColor", 4, 1}, {"gQdFlowingWaterReflectColor", 4, 1},
    {"gQdFlowingWaterHeight", 4, 1},  {"gQdFlowingWaterCycle", 4, 1}, {"gQdFlowingWaterTime", 3, 1},
    {"gQdFlowingWaterMipLevel", 3, 1},
};

namespace {

constexpr u32 kFlowLinear = 2;

// Outside one of the six planes: the box (centre c, half size h) wholly on
// the negative side.
bool boxOutside(const ZeVector4* planes, const ZeVector3& c, const ZeVector3& h) {
  // Adding the absolute normal times the half size gives the distance of the corner furthest along
  // the normal, so a negative sum puts the whole box behind the plane. With p = (1, 0, 0, 0) and
  // c.x = -3, a half size of 2 gives -1 and is outside, while 4 gives 1 and is kept.
  for (int i = 0; i < 6; ++i) {
    const ZeVector4& p = planes[i];
    if (p.x * c.x + p.y * c.y + p.z * c.z + p.w + std::fabs(p.x) * h.x + std::fabs(p.y) * h.y + std::fabs(p.z) * h.z <
        0.0f)
      return true;
  }
  return false;
}

// The vertices a stream holds from `offset` on, 0 when it holds none (no
// buffer, a zero stride or an offset at or past its end).
u32 streamVertices(const cTrans::VertexBuffer* vb, u32 offset, u32 stride) {
  // The offset test also keeps the unsigned subtraction below from wrapping. The division rounds
  // down: 100 bytes from offset 20 at stride 16 give 5 vertices, and from offset 90 give 0, so a
  // partial vertex does not count.
  if (!vb || !stride || offset >= vb->getSize()) return 0;
  return (vb->getSize() - offset) / stride;
}

}  // namespace

uFlowingWater::uFlowingWater() {
  setTransMode(1);
  mDeltaTime = 1.0f;
  // Both loads give this unit a reference that the destructor releases. Without a shader package
  // draw returns early.
  if (sResource* resources = sResource::get()) {
    mpShaderPackage =
        static_cast<rShader*>(resources->getResource(&rShader::DTI, kShaderPath, sResource::kLoadNow));
    mpNormalMap = static_cast<rTexture*>(resources->getResource(&rTexture::DTI, kNormalPath, sResource::kLoadNow));
  }
  sShader* shader = sShader::get();
  mTechnique = shader ? shader->findOrAddTechnique(sShader::hashName("tQdFlowingWater")) : sShader::kInvalidId;
  // Ids are stored in kParams order, so the table and the Param enum must stay in step:
  // mParamId[kTime] is right only while entry 5, counted from 0, names the time parameter.
  for (u32 i = 0; i < kParamNum; ++i)
    mParamId[i] = shader ? shader->findOrAddParameter(sShader::hashName(kParams[i].mpName), kParams[i].mType,
                                                      kParams[i].mCount)
                         : sShader::kInvalidId;
  sShader::ParameterDesc* desc = shader ? shader->getParameterDesc(mParamId[kSampler]) : nullptr;
  // The filters are written into the descriptor that sShader hands out, not into this unit, so
  // they go with the parameter and not with one water object.
  if (sShader::SamplerState* s = desc ? desc->getSamplerState() : nullptr) {
    s->setMinFilter(kFlowLinear);
    s->setMagFilter(kFlowLinear);
    s->setMipFilter(kFlowLinear);
  }
}

uFlowingWater::~uFlowingWater() {
  if (mpShaderPackage) static_cast<cResource*>(mpShaderPackage)->release();
  if (mpModel) static_cast<cResource*>(mpModel)->release();
  if (mpNormalMap) mpNormalMap->release();
  mpShaderPackage = nullptr;
  mpModel = nullptr;
  mpNormalMap = nullptr;
}

void uFlowingWater::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using S = uFlowingWater;
  constexpr u16 kGroupAttr = 6, kEndAttr = 2, kCoordAttr = 0x600, kAngleAttr = 0x82;
  uWater::registerProperties(list);
  list->addMarker(this, P::kGroup, "Coord", kGroupAttr);
  list->addMember(this, "mPos", P::kVector3, &mPos, kCoordAttr);
  list->addAccessor<&S::getAngle, &S::setAngle>(this, "mAngle", P::kVector3, kAngleAttr);
  list->addMember(this, "mScale", P::kVector3, &mScale, kCoordAttr);
  list->addMarker(this, P::kGroupEnd, "", kEndAttr);
  list->addMarker(this, P::kGroup, "ModelData", kGroupAttr);
  // The model goes through its accessors so that setModel keeps the reference counts right;
  // writing the pointer directly would leave the old model unreleased.
  list->addCustomAccessor<&S::getModel, &S::setModel>(this, "mpModel", "resource");
  list->addMarker(this, P::kGroupEnd, "", kEndAttr);
  list->addMarker(this, P::kGroup, "FlowingWater", kGroupAttr);
  list->addMember(this, "mFresnel", P::kVector4, &mFresnel);
  list->addMember(this, "mWaterColor", P::kVector4, &mWaterColor);
  list->addMember(this, "mReflectColor", P::kVector4, &mReflectColor);
  list->addMember(this, "mWaveHeight", P::kF32, &mWaveHeight);
  list->addMember(this, "mWaveHeightRatio", P::kVector4, &mWaveHeightRatio);
  list->addMember(this, "mWaveCycle", P::kVector4, &mWaveCycle);
  list->addMember(this, "mFlowSpeed", P::kF32, &mFlowSpeed);
  list->addMember(this, "mMipLevel", P::kF32, &mMipLevel);
  list->addCustom(this, "mpNormalMap", "resource", &mpNormalMap);
  list->addMarker(this, P::kGroupEnd, "", kEndAttr);
}

ZeVector3* uFlowingWater::getAngle(ZeVector3* out) const {
  *out = angleOfQuat(mRot);
  return out;
}

void uFlowingWater::setAngle(const ZeVector3& angle) { mRot = quatOfAngle(angle); }

void uFlowingWater::setModel(rModel* model) {
  if (model == mpModel) return;
  // The new model is referenced before the old one is released, so it survives even if the old one
  // was keeping it alive. Null is accepted and leaves the unit without a model.
  if (model) static_cast<cResource*>(model)->addRef();
  if (mpModel) static_cast<cResource*>(mpModel)->release();
  mpModel = model;
}

void uFlowingWater::move() {
  ZeMatrix r = ZeMatrix::identity();
  rotationRowsOfQuat(mRot, r);
  mWorld = ZeMatrix::identity();
  for (int i = 0; i < 3; ++i) {
    const f32 s = mScale[i];
    mWorld.m[i] = {r.m[i].x * s, r.m[i].y * s, r.m[i].z * s, 0};
  }
  mWorld.m[3] = {mPos.x, mPos.y, mPos.z, 1};
  // The wrap keeps the time small enough for a float to resolve the step: 99.5 plus 1 becomes 0.5.
  // fmod keeps the sign, so a negative flow speed runs between -100 and 0.
  mTime = std::fmod(mTime + mFlowSpeed * mDeltaTime, 100.0f);
}

void uFlowingWater::setShaderParameters(cTrans& c) {
  using namespace waterdraw;
  c.setTexture(mParamId[kSampler], mpNormalMap);
  c.setVectorIfChanged(mParamId[kColor], &mWaterColor.x);
  c.setVectorIfChanged(mParamId[kReflectColor], &mReflectColor.x);
  const ZeVector4& r = mWaveHeightRatio;
  // One overall height scales the four ratios: with the default ratios, a height of 2 sends 2, 1,
  // 0.6 and 0.2.
  setVector(&c, mParamId[kHeight], r.x * mWaveHeight, r.y * mWaveHeight, r.z * mWaveHeight, r.w * mWaveHeight);
  c.setVectorIfChanged(mParamId[kCycle], &mWaveCycle.x);
  setScalar(&c, mParamId[kTime], mTime);
  setScalar(&c, mParamId[kMipLevel], mMipLevel);
  c.setMatrixTransposed(gQdWorld, mWorld);
  c.setVectorIfChanged(gQdFresnelFactor, &mFresnel.x);
}

void uFlowingWater::draw(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s || s->getPassKind() != cTrans::kPassOrdinary) return;
  sCamera* cameras = sCamera::get();
  if (!cameras || !cameras->getViewportCamera(context->mViewportNo) || !mpShaderPackage || !mpModel) return;
  const rModel& model = *mpModel;
  const ZeVector3 move(mWorld.m[3].x, mWorld.m[3].y, mWorld.m[3].z);
  const ZeVector4& sphere = model.mBoundSphere;
  const ZeVector3 centre = ZeVector3(sphere.x, sphere.y, sphere.z) + move;
  for (int i = 0; i < 6; ++i) {
    const ZeVector4& p = s->mPlane[i];
    // The sphere is out once its centre lies further behind a plane than its radius: with radius
    // 5, a distance of -6 returns and -4 goes on. No state has been set yet at this point.
    if (p.x * centre.x + p.y * centre.y + p.z * centre.z + p.w < -sphere.w) return;
  }
  setShaderParameters(*context);
  mdraw::setSortKey(context, kPhaseTransparent, kOrder);
  s->mBlendWord = kBlendWord;
  s->mDepthWord = kRasterWord;
  mdraw::setIndexBuffer(context, model.mpIndexBuffer);

  struct Path {
    uFlowingWater& w;
    const rModel& m;
    cTrans* t;
    const sShader* shader;
    ZeVector3 move;
    // The frustum's planes, read once: the state setting between two
    // primitives would otherwise make every box test reload them.
    ZeVector4 planes[6];
    bool accept(u32, const rModel::Primitive& p) const {
      if (p.mbRefused) return false;
      // A stream that cannot be read would draw with an unbounded count.
      if (!streamVertices(m.mpVertexBuffer, p.mVertexOfs[0], mdraw::stride0(p))) return false;
      if (mdraw::stride1(p) && !streamVertices(m.mpVertexBuffer2, p.mVertexOfs[1], mdraw::stride1(p))) return false;
      // A primitive without a bound skips the box test and is accepted. The corners become centre
      // and half size for boxOutside: -2 to 4 gives 1 and 3, and the move then shifts the centre
      // alone.
      if (const rModel::Bound* b = p.mpBound) {
        const ZeVector3 lo(b->mMin[0], b->mMin[1], b->mMin[2]), hi(b->mMax[0], b->mMax[1], b->mMax[2]);
        const ZeVector3 c = (lo + hi) * 0.5f + move, h = (hi - lo) * 0.5f;
        if (boxOutside(planes, c, h)) return false;
      }
      return true;
    }
    bool joins(u32, const rModel::Primitive&) const { return true; }
    void setup(u32, const rModel::Primitive& p) {
      // The bounds test comes first, so a bad material number takes pass 0 instead of reading past
      // the array. Flags of 0x18000000 hold 3 in bits 27 to 29 and select pass 1.
      const bool passOne = p.mMaterialNo < m.mMaterial.size() &&
                           ((m.mMaterial[p.mMaterialNo].mFlags >> 27) & 7) == kPassOneBlendMode;
      mdraw::setTechnique(t, w.mTechnique, passOne ? 1 : 0, 0);
      mdraw::setVertexDecl(t, shader ? shader->getSysVertexDecl(mdraw::sceneDeclId(p)) : nullptr);
      mdraw::setVertexStream(t, 0, m.mpVertexBuffer, p.mVertexOfs[0], mdraw::stride0(p));
      // Stream 1 is cleared when the primitive has none, otherwise the buffer bound for an earlier
      // run would stay attached.
      if (mdraw::stride1(p))
        mdraw::setVertexStream(t, 1, m.mpVertexBuffer2, p.mVertexOfs[1], mdraw::stride1(p));
      else
        mdraw::setVertexStream(t, 1, nullptr, 0, 0);
    }
    void flush(const mdraw::Run& run) { run.record(t); }
  };
  Path path{*this, model, context, sShader::get(), move, {}};
  for (int i = 0; i < 6; ++i) path.planes[i] = s->mPlane[i];
  mdraw::walkRuns(model, kJoinMask, path);
}
