// The texture blend unit: its shader names and properties, the checks of
// the three textures and the quads of every level and face.
#include "render/water/uTextureBlend.h"

#include <cstring>

#include "core/object/ZePropertyList.h"
#include "render/device/sRender.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"
#include "render/water/WaterDraw.h"

ZE_DTI_DEFINE(uTextureBlend, cUnit, 0, 0)

using namespace waterdraw;

namespace {

constexpr u32 kBlendLinear = 2, kBlendWrap = 1, kBlendClamp = 3;
constexpr u32 kBlendPassColour = 0xFFFFFFFFu;
constexpr u32 kBlendShortScreenDecl = 3;
constexpr u32 kBlendPhaseBegin = 0;
constexpr u32 kBlendKindCube = 3, kBlendKindOther = 4;
// POSITION float2 at 0, TEXCOORD0 float3 at 8.
constexpr u32 kBlendCubeDecl[] = {0x8800, 0x38C20, 0};
// Strip order: top left, top right, bottom left, bottom right. The cube quads are built from it,
// in the same order as the plane quad.
constexpr f32 kBlendCorners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};

// Uploaded byte for byte: three floats, a colour and two floats make 24 bytes, which must equal
// kPlaneVertexBytes, the stride of the draw.
struct BlendPlaneVertex {
  f32 mX, mY, mZ;
  u32 mColour;
  f32 mU, mV;
};
// Two floats of position and three of direction make 20 bytes, matching kCubeVertexBytes and the
// offsets in kBlendCubeDecl.
struct BlendCubeVertex {
  f32 mX, mY;
  f32 mDir[3];
};
// V is 0 at the top edge (y = 1) and 1 at the bottom.
constexpr BlendPlaneVertex kBlendPlaneQuad[4] = {{-1, 1, 1, 0xFFFFFFFFu, 0, 0},
                                       {1, 1, 1, 0xFFFFFFFFu, 1, 0},
                                       {-1, -1, 1, 0xFFFFFFFFu, 0, 1},
                                       {1, -1, 1, 0xFFFFFFFFu, 1, 1}};

void blendSetSampler(sShader* shader, u32 id, u32 addressUV, u32 addressW) {
  sShader::ParameterDesc* desc = shader ? shader->getParameterDesc(id) : nullptr;
  sShader::SamplerState* s = desc ? desc->getSamplerState() : nullptr;
  // An unknown parameter, or one that has no sampler state, is passed over.
  if (!s) return;
  s->setAddressU(addressUV);
  s->setAddressV(addressUV);
  s->setAddressW(addressW);
  s->setMinFilter(kBlendLinear);
  s->setMagFilter(kBlendLinear);
  s->setMipFilter(kBlendLinear);
}

// Four vertices inline in the command, drawn as a strip.
void blendDrawInline(cTrans* c, const void* vertices, u32 bytes, u32 stride) {
  u8* at = c->reserveVertices(bytes);
  // With no room for the vertices the quad is skipped and nothing is recorded.
  if (!at) return;
  std::memcpy(at, vertices, bytes);
  c->mSelect |= cTrans::kDynamicStreamStale;
  // The vertices are found by their byte offset from the context's vertex base, so the start
  // vertex stays 0.
  auto* draw = static_cast<cTransDraw*>(c->recordDynamicDraw(CMD_DRAW, sizeof(cTransDraw), stride,
                                                             u32(at - c->mpVertexBase)));
  if (!draw) return;
  draw->mTopologyCount = cTransTopologyCount(gpu::kTopologyTriangleStrip, 4);
  draw->mStartVertex = 0;
}

}  // namespace

uTextureBlend::uTextureBlend() {
  setTransMode(1);
  mDeltaTime = 1.0f;
  sShader* shader = sShader::get();
  // Rows follow the order of the Param enum, because the loop below stores each id under its row
  // number. A new parameter needs its place in both.
  const struct {
    const char* mpName;
    u8 mType;
  } params[kParamNum] = {{"gQdTextureBlendFactor", 3},
                         {"QdBlendBaseSampler0", 0},
                         {"QdBlendBaseSampler1", 0},
                         {"QdBlendBaseCubeSampler0", 0},
                         {"QdBlendBaseCubeSampler1", 0}};
  mTechnique = shader ? shader->findOrAddTechnique(sShader::hashName("tQdTextureBlend")) : sShader::kInvalidId;
  for (u32 i = 0; i < kParamNum; ++i)
    mParamId[i] = shader ? shader->findOrAddParameter(sShader::hashName(params[i].mpName), params[i].mType, 1)
                         : sShader::kInvalidId;
  // Needs the ids from the loop above. The plane samplers wrap in W and the cube samplers clamp
  // there; U and V clamp in all four.
  blendSetSampler(shader, mParamId[kSampler0], kBlendClamp, kBlendWrap);
  blendSetSampler(shader, mParamId[kSampler1], kBlendClamp, kBlendWrap);
  blendSetSampler(shader, mParamId[kCubeSampler0], kBlendClamp, kBlendClamp);
  blendSetSampler(shader, mParamId[kCubeSampler1], kBlendClamp, kBlendClamp);
  if (sRender* render = sRender::get()) mpCubeDecl = render->getVertexDecl(kBlendCubeDecl);
}

uTextureBlend::~uTextureBlend() {
  // The unit gives up one reference for each texture it still points to, so whoever sets these
  // pointers must leave it a reference of its own.
  for (rTexture** t : {&mpDestTex, &mpSrcTex0, &mpSrcTex1}) {
    if (*t) (*t)->release();
    *t = nullptr;
  }
  if (mpCubeDecl) mpCubeDecl->release();
  mpCubeDecl = nullptr;
}

void uTextureBlend::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  cUnit::registerProperties(list);
  // The list receives the members' addresses, so a change made through a property is seen by the
  // next draw.
  list->addMember(this, "mBlendMode", P::kU32, &mBlendMode);
  list->addMember(this, "mBlendFactor", P::kF32, &mBlendFactor);
  list->addCustom(this, "mpDestTex", "resource", &mpDestTex);
  list->addCustom(this, "mpSrcTex0", "resource", &mpSrcTex0);
  list->addCustom(this, "mpSrcTex1", "resource", &mpSrcTex1);
}

// Gives a point on the surface of the cube from -1 to 1, not a unit vector: the top left corner
// (-1, 1) of face 0 gives (1, 1, 1), the top right one (1, 1, -1). Across a face the interpolated
// value stays on that face's plane. Any face number above 4 is handled as -Z.
ZeVector3 uTextureBlend::faceDirection(u32 face, f32 x, f32 y) {
  switch (face) {
    case 0: return {1, y, -x};
    case 1: return {-1, y, x};
    case 2: return {x, 1, -y};
    case 3: return {x, -1, y};
    case 4: return {x, y, 1};
    default: return {-x, y, -1};
  }
}

bool uTextureBlend::hasTargetViews(const rTexture* dest, u32 faces) {
  const cTrans::TextureBase* t = dest ? dest->mpTexture : nullptr;
  if (!t) return false;
  // One view for each face of each level: a cube with 9 levels needs 54. The count is compared
  // first, so the loop never asks for a view past the end.
  const u32 views = t->getLevelCount() * faces;
  if (t->getViewCount() < views) return false;
  const u32 copy = t->getCopy();
  for (u32 v = 0; v < views; ++v)
    if (!t->getRTView(copy, v)) return false;
  return true;
}

void uTextureBlend::draw(cTrans* context) {
  if (!context || !context->getState() || !mpDestTex || !mpSrcTex0 || !mpSrcTex1) return;
  const u32 kind = rTexture::getTextureKind(mpDestTex);
  // All three textures must be of one kind, since a single technique pass and vertex layout serve
  // the whole blend.
  if (kind == kBlendKindOther || rTexture::getTextureKind(mpSrcTex0) != kind ||
      rTexture::getTextureKind(mpSrcTex1) != kind)
    return;
  const bool cube = kind == kBlendKindCube;
  const u32 faces = cube ? 6 : 1;
  // A destination the render core cannot draw into at some level or face
  // keeps its contents rather than half a blend.
  if (!hasTargetViews(mpDestTex, faces)) return;
  sRender* render = sRender::get();
  // Takes a sub-scene of its own for the pass; without a render core the pass goes to scene 0.
  const s32 scene = render ? render->reserveSubScenes(1) : 0;
  context->beginPass(u32(scene), u8(cTrans::kPassOrdinary), kPassName, kBlendPassColour);
  cTrans::PassState* s = context->getState();
  setPhase(context, kBlendPhaseBegin, 0);
  s->mDepthWord = kRasterWord;
  s->mBlendWord = cTrans::kDefaultBlendWord;
  if (cube) {
    // Mode 1 selects pass 1 for plain textures and pass 4 for cubes. Modes therefore have to stay
    // below kCubePassOffset, or a plain blend would select a cube pass.
    selectPass(context, mTechnique, mBlendMode + kCubePassOffset);
    s->mStream.mpVertexDecl = mpCubeDecl;
    context->setTexture(mParamId[kCubeSampler0], mpSrcTex0);
    context->setTexture(mParamId[kCubeSampler1], mpSrcTex1);
  } else {
    selectPass(context, mTechnique, mBlendMode);
    const sShader* shader = sShader::get();
    s->mStream.mpVertexDecl = shader ? shader->getSysVertexDecl(kBlendShortScreenDecl) : nullptr;
    context->setTexture(mParamId[kSampler0], mpSrcTex0);
    context->setTexture(mParamId[kSampler1], mpSrcTex1);
  }
  // The vertex declaration was written straight into the pass state, so the streams are marked
  // stale by hand.
  context->mSelect |= cTrans::kStreamStale | cTrans::kDynamicStreamStale;
  setScalar(context, mParamId[kFactor], mBlendFactor);

  cTrans::TextureBase* dest = mpDestTex->mpTexture;
  u32 w = dest->getWidth(), h = dest->getHeight();
  const u32 levels = dest->getLevelCount();
  // Levels form the outer loop because the size changes only between levels; the faces of one
  // level share it.
  for (u32 level = 0; level < levels; ++level) {
    for (u32 face = 0; face < faces; ++face) {
      context->setRenderTarget(dest, nullptr, 0, level, face, -1, -1);
      const s32 rect[4] = {0, 0, s32(w), s32(h)};
      context->setViewProjection(ZeMatrix::identity(), ZeMatrix::identity(), rect);
      // Written again for each quad, so a draw carries the number of the level it fills.
      setScalar(context, gQdMipMapLevel, f32(level));
      if (cube) {
        BlendCubeVertex quad[4];
        for (u32 k = 0; k < 4; ++k) {
          const f32 x = kBlendCorners[k][0], y = kBlendCorners[k][1];
          const ZeVector3 d = faceDirection(face, x, y);
          quad[k] = {x, y, {d.x, d.y, d.z}};
        }
        blendDrawInline(context, quad, sizeof(quad), kCubeVertexBytes);
      } else {
        blendDrawInline(context, kBlendPlaneQuad, sizeof(kBlendPlaneQuad), kPlaneVertexBytes);
      }
    }
    // Each side halves on its own and stops at 1: 8 by 2 is followed by 4 by 1, 2 by 1 and 1 by 1.
    if (w > 1) w /= 2;
    if (h > 1) h /= 2;
  }
  context->endPass();
}
