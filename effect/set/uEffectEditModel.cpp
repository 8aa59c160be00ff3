// The model renderers of type 5: every particle draws one primitive of the
// element's linked model, placed by the particle's basis rows and position.
// The model draw keys and textures its primitives itself, so the element
// has no depth key and registers no texture group.
#include <cmath>
#include <cstring>

#include "effect/particle/uEffectVFR.h"
#include "effect/set/ParticleBodies.h"
#include "effect/set/RecordField.h"
#include "effect/set/uEffectEdit.h"
#include "render/prim/sPrim.h"
#include "render/resource/rModel.h"
#include "render/trans/cTrans.h"

using effectset::ElementWork;
using effectset::field;
using effectset::ModelBody;
using effectset::Particle;

namespace {

constexpr f32 kModelTinyLength = 1.1920929e-7f;

}  // namespace

void uEffectEdit::drawModels(cTrans* context, ElementWork* e, bool blend) {
  auto* model = e->mpLinks ? dynamic_cast<rModel*>(e->mpLinks->mpPrimary) : nullptr;
  sPrim* prim = sPrim::get();
  if (!model || !prim || !context) return;
  sPrim::Context* batch = prim->begin(context, e->mDrawGroup, this);
  if (!batch) return;
  const u8* r = e->mpParam;
  const f32* world = e->mWorldMatrix;
  batch->bindEffectMaterial(model, field<u16>(r, kParamLightGroup),
                            ZeVector4(world[12], world[13], world[14], field<f32>(r, kParamCullRadius)), 0);
  const bool facing = field<u32>(r, kParamDrawFlagsWord) & kDrawFaceCamera;
  const u32 axis = r[kParamFaceAxis];
  const u8 vertexByte = r[kParamVertexByte];
  const f32 t = blend ? mTimeInterpolationRate : 0.0f;
  static const f32 kNoScroll[2] = {0.0f, 0.0f};
  // The camera is read only for facing particles.
  ZeVector3 eye(0, 0, 0);
  if (facing && context->mpState) {
    const ZeVector4& row = context->mpState->mViewI.m[3];
    eye = ZeVector3(row.x, row.y, row.z);
  }
  for (Particle* p = e->mpLiveFirst; p; p = p->mpNext) {
    if (p->mpNext) __builtin_prefetch(p->mpNext);
    const auto& b = *p->block<ModelBody>(effectset::kBodyAt);
    const u32 now = p->mBuffer & 1, last = now ^ 1;
    MeshState state;
    std::memcpy(state.mBasis, b.mBasis, sizeof state.mBasis);
    std::memcpy(state.mPos, p->mPos, sizeof state.mPos);
    // The plain state is copy (b XOR 1): the blend at fraction 0.
    ZeMatrix m;
    blendMeshMatrix(&m, state, u8(now), t);
    u32 colour = b.mColor[last];
    if (blend) uEffectVFR::lerpColorKeepAlpha(&colour, b.mColor[last], b.mColor[now], t);
    const f32 scale = b.mScale[last] + (b.mScale[now] - b.mScale[last]) * t;
    if (facing) {
      ZeVector3 v = ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z) - eye;
      const f32 length = std::sqrt(v.lengthSq());
      if (length >= kModelTinyLength) v = v * (1.0f / length);
      ZeMatrix turn;
      makeAxisRotation(axis, v, &turn);
      m = m * turn;
    }
    const sPrim::Param words{b.mWords.mWord[0], b.mWords.mWord[1]};
    batch->drawModelPrimitive(m, b.mPrimitive, colour, u32(s32(scale * 256.0f)), words, vertexByte, 1.0f, kNoScroll);
  }
}

void uEffectEdit::drawModel(cTrans* context, ElementWork* e) { drawModels(context, e, false); }
void uEffectEdit::drawModelLerp(cTrans* context, ElementWork* e) { drawModels(context, e, true); }
