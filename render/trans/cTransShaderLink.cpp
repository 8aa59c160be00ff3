// The draw context's side of the shader system: built-in ids, parameter
// defaults, the pass hook and the capture of shader records.
#include "render/trans/cTransShaderLink.h"

#include <cstring>

#include "render/device/sRender.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"

u32 cTransShaderLink::id(Builtin which) {
  if (!sShader::get()) return cTrans::kParamMax;
  switch (which) {
    case kProj: return gQdProj;
    case kViewProj: return gQdViewProj;
    case kWorld: return gQdWorld;
    case kProjI: return gQdProjI;
    case kView: return gQdView;
    case kViewI: return gQdViewI;
    case kViewProjI: return gQdViewProjI;
    case kEyePos: return gQdEyePos;
    case kClipPlane: return gQdClipPlane;
    case kScreenOfs: return gQdScreenOfs;
    case kScreenScale: return gQdScreenScale;
    case kScreen: return gQdScreen;
    case kLHDREncode: return gQdLHDREncodeFactor;
    case kLHDRDecode: return gQdLHDRDecodeFactor;
    default: return cTrans::kParamMax;
  }
}

void cTransShaderLink::fillDefaults(cTrans::Param* table, u32 capacity) {
  sShader* shader = sShader::get();
  if (!shader) return;
  const u32 n = shader->getParameterNum() < capacity ? shader->getParameterNum() : capacity;
  for (u32 i = 0; i < n; ++i) table[i] = cTrans::Param{shader->mParameter[i].mDefault};
}

void cTransShaderLink::passHook(cTrans* context) {
  if (sShader* shader = sShader::get()) shader->setupPass(context);
}

cTrans::ShaderRecord* cTransShaderLink::capture(cTrans* context, bool* ok) {
  *ok = true;
  sShader* system = sShader::get();
  if (!system) return context->mpShaderRecord;
  const u32 pass = context->mSelect & cTrans::kSelectPassMask;
  const u32 variation = (context->mSelect & cTrans::kSelectVariationMask) >> cTrans::kSelectVariationShift;
  // A technique no package holds, a word outside its table or one without a
  // vertex shader has nothing to draw with: the draws get no record and the
  // translation skips them. (The previous record would draw them with
  // another technique's shaders, whose inputs the stream may not hold.)
  auto refused = [&]() -> cTrans::ShaderRecord* {
    system->tellRefusedTechnique(context->mTechnique, pass, variation);
    return nullptr;
  };
  const cTrans::Technique* technique = system->getTechnique(context->mTechnique);
  if (!technique) return refused();
  const_cast<cTrans::Technique*>(technique)->stamp(sRender::get() ? sRender::get()->getFrame() : 0);
  u32 word;
  if (!technique->getPipeline(pass, variation, &word)) return refused();
  using T = cTrans::Technique;
  const u32 vi = T::vertexIndex(word), pi = T::pixelIndex(word), gi = T::geometryIndex(word);
  if (vi >= technique->mVertexShader.size()) return refused();
  const T::Shader* vs = &technique->mVertexShader[vi];
  const T::Shader* ps = pi < technique->mPixelShader.size() ? &technique->mPixelShader[pi] : nullptr;
  const T::Shader* gs = gi < technique->mGeometryShader.size() ? &technique->mGeometryShader[gi] : nullptr;
  const u32 n = vs->getParameterNum() + (ps ? ps->getParameterNum() : 0) + (gs ? gs->getParameterNum() : 0);
  // Only the header is zeroed (its padding): every parameter entry is
  // written below.
  auto* record = static_cast<cTrans::ShaderRecord*>(
      context->allocRaw(u32(sizeof(cTrans::ShaderRecord) + n * sizeof(cTrans::Param)), alignof(cTrans::ShaderRecord)));
  if (!record) {
    *ok = false;
    return context->mpShaderRecord;
  }
  std::memset(static_cast<void*>(record), 0, sizeof(cTrans::ShaderRecord));
  record->mpTechnique = technique;
  record->mpPixelShader = ps;
  record->mpVertexShader = vs;
  record->mpGeometryShader = gs;
  record->mParamNum = n;
  cTrans::Param* out = record->params();
  const cTrans::Param* table = context->mpParam;
  for (const T::Shader* s : {vs, ps, gs}) {
    if (!s) continue;
    for (u32 ref : s->mParameter) {
      const u32 id = T::refParameter(ref);
      *out++ = id < cTrans::kParamMax && table ? table[id] : cTrans::Param{};
    }
  }
  return record;
}
