// The game model's drawing: the four draw steps behind the renderer's
// command-buffer limit, the culling that simple-culled models answer with
// one sphere, the dispatch by pass kind and the environment parameters.
#include <cmath>
#include <cstring>

#include "game/pawn/character/uNoxModel.h"
#include "game/view/cube_map/sCubeMapInterp.h"
#include "game/view/render/sNoxRender.h"
#include "render/shader/sShader.h"

namespace {
constexpr s32 kOutside = -1;
constexpr u32 kPlaneNum = 6;
constexpr u32 kCullLevelMask = 0xFF;

// Pass kinds of the draw context.
enum : u32 {
  // The values are single bits, but drawByPass compares them whole, so a combination of bits would
  // match no case.
  kPassScene = 1,
  kPassReflection = 2,
  kPassShadowReceive = 4,
  kPassShadowCast = 8,
  kPassEnvMap = 16,
  kPassVelocity = 32,
  kPassShadowBlock = 128,
};
constexpr s32 kAllLods = -1;
constexpr s32 kFarLod = 4;

// The environment parameters, looked up by name once per shader system.
struct EnvParams {
  // The shader system the ids below belong to; null until the first lookup.
  const sShader* mpShader = nullptr;
  u32 mEnable = 0, mPower = 0, mScale = 0, mMode = 0, mWeight0 = 0, mWeight1 = 0;
};
constexpr const char* kEnableCubeMapInterp = "gQdEnableCubeMapInterp";
constexpr const char* kEnvPower = "gQdEnvPower";
constexpr const char* kEnvScale = "gQdEnvScale";
constexpr const char* kCubeMapInterpMode = "gQdCubeMapInterpMode";
constexpr const char* kEnvWeight0 = "gQdEnvWeight0";
constexpr const char* kEnvWeight1 = "gQdEnvWeight1";
// Must agree with the two vectors setEnvPower copies.
constexpr u8 kEnvPowerRegisters = 2;
const ZeVector4 kPlainEnvPower[2] = {{0, 0.5f, 0, 0}, {0, 0.5f, 0, 0}};

const EnvParams* envParams() {
  // One cache per thread, so recording threads share no ids and need no lock.
  thread_local EnvParams params;
  sShader* shader = sShader::get();
  if (!shader) return nullptr;
  // Ids hold only for the shader system that gave them, so a different system pointer triggers a
  // fresh lookup.
  if (params.mpShader != shader) {
    params.mEnable = shader->getParameterIdByName(kEnableCubeMapInterp, sShader::kTypeF32, 1);
    params.mPower = shader->getParameterIdByName(kEnvPower, sShader::kTypeVector, kEnvPowerRegisters);
    params.mScale = shader->getParameterIdByName(kEnvScale, sShader::kTypeF32, 1);
    params.mMode = shader->getParameterIdByName(kCubeMapInterpMode, sShader::kTypeF32, 1);
    params.mWeight0 = shader->getParameterIdByName(kEnvWeight0, sShader::kTypeF32, 1);
    params.mWeight1 = shader->getParameterIdByName(kEnvWeight1, sShader::kTypeF32, 1);
    params.mpShader = shader;
  }
  return &params;
}

void setF32(cTrans* context, u32 id, f32 value) { context->setParam(id, cTrans::Param::ofF32(value)); }

// The two power vectors go into a block of the context's command buffer.
void setEnvPower(cTrans* context, u32 id, const ZeVector4 power[2]) {
  // The block comes unzeroed, which is fine because the copy fills all of it. The parameter is a
  // pointer, so copying also keeps later changes to the unit's vectors out of a draw already
  // recorded.
  void* block = context->allocRecordUnzeroed(u32(2 * sizeof(ZeVector4)), 16);
  // With no room in the buffer the parameter is left as it was.
  if (!block) return;
  std::memcpy(block, power, 2 * sizeof(ZeVector4));
  context->setParam(id, cTrans::Param::ofPointer(block));
}

// 0 without a pass state, which equals no pass kind.
u32 passKind(const cTrans* context) { return context->getState() ? context->getState()->getPassKind() : 0; }

bool isVFCullingOff() {
  const sNoxRender* render = sNoxRender::get();
  // A missing render system counts as culling on.
  return render && !render->mVFCulling;
}

// Positive on the inner side of the plane. It is a true distance only for a unit-length normal,
// which the radius comparison in cullModel relies on.
f32 planeDistance(const ZeVector4& n, f32 x, f32 y, f32 z) { return n.x * x + n.y * y + n.z * z + n.w; }
}  // namespace

void uNoxModel::draw(cTrans* context) {
  // Past the draw-buffer limit of this frame nothing more is recorded.
  sNoxRender* render = sNoxRender::get();
  if (!context || (render && (render->getOverBufferLimit() & 0xFF))) return;
  if (mbNoVelocity && passKind(context) == kPassVelocity) return;
  context->setTexture(QdSamplerAlbedoMapEx, mpNullWhite);
  // Fetched once before the steps. drawByPass reads mDrawPos again, so an override of an earlier
  // step that changes it also moves what is drawn.
  getDrawOrigin(&mDrawPos);
  s32 planeMask = -1;
  // Short-circuiting keeps the order: culling fills planeMask, the parameters are set, and only
  // then are the parts drawn.
  if (!cullForDraw(context, planeMask) || !applyStoredPos(context, planeMask) || !drawByPass(context, planeMask) ||
      !afterDraw(context, planeMask))
    return;
  // updateShaderParams may have switched interpolation on for this unit; switching it off keeps
  // the setting from leaking into whatever the context draws next.
  if (const EnvParams* env = envParams()) setF32(context, env->mEnable, 0.0f);
  context->mSelect |= cTrans::kShaderStale;
}

bool uNoxModel::cullForDraw(cTrans* context, s32& planeMask) {
  if (!mpModel) return false;
  planeMask = cullModel(context);
  if (planeMask < 0) return false;
  // A full mask makes testPrimSkinned and testPrimRigid accept each primitive untested. A model
  // wholly outside has already ended the draw above.
  if (isVFCullingOff()) planeMask = kAllPlanes;
  return true;
}

bool uNoxModel::applyStoredPos(cTrans* context, s32& planeMask) {
  // A copy, so the origin handed on stays fixed even if mDrawPos changes during the call.
  const ZeVector3 origin = mDrawPos;
  mShape.drawShapeBlend(context);
  updateShaderParams(context, &origin);
  return true;
}

bool uNoxModel::drawByPass(cTrans* context, s32& planeMask) {
  // Checked again because cullForDraw can be overridden and might answer true without a model or a
  // valid mask.
  if (!mpModel || planeMask < 0) return false;
  context->setTexture(QdSamplerAlbedoMapEx, mpNullWhite);
  // Remembered so that line-up of draws below may change the fog switch; it is put back after the
  // switch statement as plain 0 or 1.
  const bool fog = context->getParam(gQdFogEnable).asU32() != 0;
  switch (passKind(context)) {
    case kPassScene:
      // Depth goes first, so the parts drawn next can be rejected early where something nearer
      // covers them.
      drawZPrepass(context, &mDrawPos, planeMask);
      drawParts(context, &mDrawPos, planeMask, kAllLods);
      break;
    case kPassReflection:
    case kPassEnvMap:
      drawParts(context, &mDrawPos, planeMask, kFarLod);
      break;
    case kPassShadowReceive:
      drawShadowReceiver(context, &mDrawPos, planeMask);
      break;
    case kPassShadowCast:
    case kPassShadowBlock:
      drawShadowCaster(context, &mDrawPos, planeMask);
      break;
    case kPassVelocity:
      drawVelocity(context, &mDrawPos, planeMask);
      break;
    // An unlisted pass draws nothing but still answers true, so afterDraw runs.
    default:
      break;
  }
  context->setParam(gQdFogEnable, cTrans::Param::ofU32(fog ? 1 : 0));
  context->mSelect |= cTrans::kShaderStale;
  return true;
}

void uNoxModel::updateShaderParams(cTrans* context, const ZeVector3* origin) {
  uModel::updateShaderParams(context, origin);
  // The environment parameters are written in the scene pass alone; other passes get just the base
  // class's.
  if (!context || passKind(context) != kPassScene) return;
  const EnvParams* env = envParams();
  if (!env) return;
  const sCubeMapInterp* interp = sCubeMapInterp::get();
  // The unit's flag and the running system must both agree, since the fields are only meaningful
  // while the system fills them.
  if (mbCubeMapInterp && interp && interp->isInterpActive()) {
    setF32(context, env->mEnable, 1.0f);
    setEnvPower(context, env->mPower, mEnvPower);
    // Weighted sum of the two maps' scales, kept in the colours' w. With w of 1 and 0.5 and
    // weights 0.25 and 0.75 it gives 0.25 + 0.375 = 0.625.
    setF32(context, env->mScale, mEnvColor[0].w * mCubeMapWeight[0] + mEnvColor[1].w * mCubeMapWeight[1]);
    setF32(context, env->mMode, mCubeMapInterpMode);
    setF32(context, env->mWeight0, mCubeMapWeight[0]);
    setF32(context, env->mWeight1, mCubeMapWeight[1]);
  } else {
    // Every parameter of the other branch is written here too; one left out would keep the value
    // of the model drawn before.
    setF32(context, env->mEnable, 0.0f);
    setEnvPower(context, env->mPower, kPlainEnvPower);
    setF32(context, env->mScale, 1.0f);
    setF32(context, env->mMode, 0.0f);
    setF32(context, env->mWeight0, 0.0f);
    setF32(context, env->mWeight1, 0.0f);
  }
}

s32 uNoxModel::cullModel(cTrans* context) {
  const u32 level = mRenderInfo.mVFCullLevel & kCullLevelMask;
  const cTrans::PassState* s = context ? context->getState() : nullptr;
  // With culling off for this model, or no pass state to take planes from, it counts as wholly
  // inside.
  if (level == 0 || !s) return kAllPlanes;
  if (!mbSimpleCulling) return uModel::testFrustum(context);
  // One sphere stands for the whole model: no box test refines it.
  s32 mask = 0;
  for (u32 i = 0; i < kPlaneNum; ++i) {
    const f32 d = planeDistance(s->mPlane[i], mBoundSphere.x, mBoundSphere.y, mBoundSphere.z);
    // For radius 2, a distance of -3 puts the sphere fully behind this plane, and one such plane
    // is enough to drop the model. At -1 it straddles: it stays in, but gets no bit.
    if (d < -mBoundSphere.w) return kOutside;
    // Touching from inside counts as held whole: radius 2 at distance 2 sets the bit, which is 8
    // for plane 3.
    if (d >= mBoundSphere.w) mask |= 1 << i;
  }
  return mask <= 0 ? mask : s32(kAllPlanes);
}

s32 uNoxModel::testPrimSkinned(cTrans* context, const void* primitive, s32 planeMask) {
  // Under simple culling the model's one sphere has already decided for its primitives, and a full
  // mask leaves no plane that could cut one. Otherwise the base class tests against the mask.
  if (mbSimpleCulling || planeMask == s32(kAllPlanes)) return kAllPlanes;
  return uModel::testPrimSkinned(context, primitive, planeMask);
}

s32 uNoxModel::testPrimRigid(cTrans* context, const void* primitive, s32 planeMask) {
  // The same two shortcuts as for skinned primitives; the two tests should change together, or
  // rigid and skinned parts of one model would be culled by different rules.
  if (mbSimpleCulling || planeMask == s32(kAllPlanes)) return kAllPlanes;
  return uModel::testPrimRigid(context, primitive, planeMask);
}
