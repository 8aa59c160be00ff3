// The primitive batcher's system object: construction with its Contexts,
// item buffers, shader ids, vertex declaration and sampler states, its
// settings item and its property list.
#include "render/prim/sPrim.h"

#include <new>

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "render/device/sRender.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransElement.h"
#include "resource/sResource.h"

// Builds and tears down the batcher's shared object and exposes its settings. The constructor
// registers the instance, allocates the Contexts and two equally sized item buffers, then resolves
// shader ids and sets sampler states through those ids. It takes the vertex declaration and binds
// the quality item last. Shader system, renderer and application may each be absent, and their
// step is then skipped or filled with invalid ids. The destructor gives back what the object
// holds, and the property list works on the same public members that the recording and flush code
// use.
ZE_DTI_DEFINE(sPrim, cSystem, 0, 0)

sPrim* sPrim::spInstance = nullptr;
// 0x5400 has 4 in bits 8-11 (source factor), 5 in bits 12-15 (destination factor) and 0 in bits
// 5-7 (operation). Type and texture-set index are also 0.
const sPrim::Param sPrim::DefaultParam = {0x5400, 0};

namespace {

constexpr sApp::Choice kPrimQualityChoices[] = {{"LOW", 0}, {"HIGH", 1}, {nullptr, 0}};
constexpr const char* kPrimEffectQualityKey = "EffectQuality";
constexpr const char* kPrimTechnique = "tQdPrimStandard";

// Position, colour, texel coordinates and two byte quads (see sPrim::Vertex).
constexpr u32 kPrimVertexDecl[] = {0x8C00, 0x34C30, 0x3B840, 0xBA060, 0x13A070, 0};

struct PrimParamName {
  const char* mpName;
  u8 mType;
};
// Rows are indexed by sPrim::ParamName, so both must keep the same order: kDepthBlend is 4 and row
// 4 is "DepthBlend". A row inserted in only one of them shifts every later id onto the wrong
// parameter without a compile error.
constexpr PrimParamName kPrimParamNames[sPrim::kParamNameNum] = {
    {"ViewZ", sShader::kTypeVector},
    {"InvViewportSize", sShader::kTypeVector},
    {"InvTextureSize", sShader::kTypeVector},
    {"ZofsTrans", sShader::kTypeVector},
    {"DepthBlend", sShader::kTypeVector},
    {"ParallaxFactor", sShader::kTypeVector},
    {"ParallaxFade", sShader::kTypeVector},
    {"PrimUVClamp", sShader::kTypeVector},
    {"SceneUVClamp", sShader::kTypeVector},
    {"gQdVolumeDepth", sShader::kTypeF32},
    {"SceneClampRange", sShader::kTypeF32},
    {"gQdPrimType0", sShader::kTypeBool},
    {"gQdPrimType1", sShader::kTypeBool},
    {"gQdPrimType2", sShader::kTypeBool},
    {"gQdPrimDepthBlend", sShader::kTypeBool},
    {"QdPrimBasePointSampler", sShader::kTypeTexture},
    {"QdPrimBaseLinearSampler", sShader::kTypeTexture},
    {"QdPrimNormalLinearSampler", sShader::kTypeTexture},
    {"QdPrimMaskLinearSampler", sShader::kTypeTexture},
    {"QdPrimDepthPointSampler", sShader::kTypeTexture},
    {"QdPrimSceneSampler", sShader::kTypeTexture},
};

constexpr u32 kPrimFilterLinear = 2, kPrimMipNone = 0, kPrimMipPoint = 1, kPrimAddressClamp = 3;

ZeAllocator* primSystemHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotSystem); }

}  // namespace

// Index order is light, occlusion, Fresnel, UV clamp, which is not the bit order of the matching
// flags (occlusion 0x20 comes before lighting 0x80). Any index above 2 yields the UV clamp, so
// callers should stay within 0-3.
const void* sPrim::StateSet::member(u32 i) const {
  switch (i) {
    case 0: return mpLight;
    case 1: return mpOcclusion;
    case 2: return mpFresnel;
    default: return mpUVClamp;
  }
}

sPrim::sPrim(u32 itemCapacity) {
  // The newest object becomes the one get() returns, before the rest of it is built.
  spInstance = this;
  for (Context*& c : mpContext) c = new Context;
  mItemCapacity = itemCapacity;
  // With 8-byte pointers an Item takes 16 bytes, so the default 65536 items need 1 MiB in each
  // buffer.
  const u32 bytes = itemCapacity * u32(sizeof(Item));
  mpItemBuffer = static_cast<Item*>(primSystemHeap()->alloc(bytes, 16));
  mpMergedBuffer = static_cast<Item*>(primSystemHeap()->alloc(bytes, 16));
  // One missing buffer is enough to zero the capacity, because both are sized for the same item
  // count. The other stays allocated until the destructor frees it.
  if (!mpItemBuffer || !mpMergedBuffer) mItemCapacity = 0;  // nothing is recorded

  if (sShader* shader = sShader::get()) {
    // The ids must be resolved before the sampler lookups below, which read mParamId.
    for (u32 i = 0; i < kParamNameNum; ++i)
      mParamId[i] = shader->getParameterIdByName(kPrimParamNames[i].mpName, kPrimParamNames[i].mType, 1);
    mTechnique = shader->getTechniqueIdByName(kPrimTechnique);
    // Yields null when the id is out of range or the parameter is not a texture, and the caller
    // then leaves that sampler alone. The type is read only after the range test has passed.
    auto sampler = [&](ParamName name) -> sShader::SamplerState* {
      sShader::ParameterDesc* desc = shader->getParameterDesc(mParamId[name]);
      return desc && mParamId[name] < shader->getParameterNum() && desc->mType == sShader::kTypeTexture
                 ? desc->getSamplerState()
                 : nullptr;
    };
    // Only the mip filter is set here; the minification and magnification filters keep what the
    // shader system gave them.
    if (auto* s = sampler(kBasePointSampler)) s->setMipFilter(kPrimMipPoint);
    for (ParamName linear : {kBaseLinearSampler, kNormalLinearSampler, kMaskLinearSampler})
      if (auto* s = sampler(linear)) {
        s->setMinFilter(kPrimFilterLinear);
        s->setMagFilter(kPrimFilterLinear);
        s->setMipFilter(kPrimMipPoint);
      }
    if (auto* s = sampler(kDepthPointSampler)) {
      s->setAddressU(kPrimAddressClamp);
      s->setAddressV(kPrimAddressClamp);
    }
    // The scene sampler filters linearly within one level and uses no mip levels, unlike the
    // linear material samplers above.
    if (auto* s = sampler(kSceneSampler)) {
      s->setAddressU(kPrimAddressClamp);
      s->setAddressV(kPrimAddressClamp);
      s->setMinFilter(kPrimFilterLinear);
      s->setMagFilter(kPrimFilterLinear);
      s->setMipFilter(kPrimMipNone);
    }
  } else {
    // Replaces the members' initial 0, so that an unresolved name holds the invalid id.
    for (u32& id : mParamId) id = sShader::kInvalidId;
    mTechnique = sShader::kInvalidId;
  }
  if (sRender* render = sRender::get()) mpVertexDecl = render->getVertexDecl(kPrimVertexDecl);
  registerItem();
}

// Hands over the address of mVolumeEnable, which starts at 1, the "HIGH" choice. Without an
// application object no item is added and the field keeps its value.
void sPrim::registerItem() {
  sApp* app = sApp::get();
  if (!app) return;
  // The field is a u32 read as the item's s32: the choices are 0 and 1.
  app->addChoiceItem(sApp::bindField(this, kPrimEffectQualityKey, &mVolumeEnable), sApp::kGroupGraphics,
                     kPrimQualityChoices);
}

sPrim::~sPrim() {
  if (mpEnvMap) {
    if (sResource* manager = sResource::get()) manager->releaseResource(mpEnvMap);
    mpEnvMap = nullptr;
  }
  // The scratch may come from a different allocator than the item buffers, so it has its own
  // release step instead of going to the system heap below.
  releaseScratch();
  // Both buffers came from the system slot and must go back to it.
  primSystemHeap()->free(mpItemBuffer);
  primSystemHeap()->free(mpMergedBuffer);
  for (Context*& c : mpContext) {
    delete c;
    c = nullptr;
  }
  if (mpVertexDecl) mpVertexDecl->release();  // deferred while the frame still uses it
  mpVertexDecl = nullptr;
  // If a newer object has replaced this one, its registration is left in place.
  if (spInstance == this) spInstance = nullptr;
}

// Base class properties come first, then entries in call order. Each entry passes the address of
// the live member, so its kind must match the field's type, such as kU32 for mVolumeEnable, which
// is not a bool.
void sPrim::registerProperties(ZePropertyList* list) {
  cSystem::registerProperties(list);
  list->addMember(this, "mOverwriteFog", ZeProperty::kBool, &mOverwriteFog);
  list->addMember(this, "mEnableFog", ZeProperty::kBool, &mEnableFog);
  list->addMember(this, "mSceneClampRange", ZeProperty::kF32, &mSceneClampRange);
  // This page stays open until the kPageEnd marker near the end, so the setting groups lie inside
  // it along with the counters. Each kGroup needs its kGroupEnd before the next group starts.
  list->addMarker(this, ZeProperty::kPageBegin, "Performance Info", 6);
  list->addMember(this, "mPrimNum", ZeProperty::kU32, &mPrimNum, 3);
  list->addMember(this, "mDrawPrimitiveNum", ZeProperty::kU32, &mDrawPrimitiveNum, 3);
  list->addMember(this, "mDrawSplitNum", ZeProperty::kU32, &mDrawSplitNum, 3);
  list->addMember(this, "mDepthSplitNum", ZeProperty::kU32, &mDepthSplitNum, 3);
  list->addMember(this, "mStateChangeNum", ZeProperty::kU32, &mStateChangeNum, 3);
  list->addMember(this, "mTextureChangeNum", ZeProperty::kU32, &mTextureChangeNum, 3);
  list->addMarker(this, ZeProperty::kGroup, "VirtualScreen");
  list->addMember(this, "mScreenSize", ZeProperty::kSize, &mScreenSize);
  list->addMember(this, "mScreenLayout", ZeProperty::kU32, &mScreenLayout);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "Volume Blend");
  list->addMember(this, "mVolumeScale", ZeProperty::kF32, &mVolumeScale);
  list->addMember(this, "mVolumeEnable", ZeProperty::kU32, &mVolumeEnable);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "Parallax Mapping");
  list->addMember(this, "mParallaxScale", ZeProperty::kF32, &mParallaxScale);
  list->addMember(this, "mParallaxMinLoop", ZeProperty::kU32, &mParallaxMinLoop);
  list->addMember(this, "mParallaxMaxLoop", ZeProperty::kU32, &mParallaxMaxLoop);
  list->addMember(this, "mParallaxFadeStart", ZeProperty::kF32, &mParallaxFadeStart);
  list->addMember(this, "mParallaxFadeEnd", ZeProperty::kF32, &mParallaxFadeEnd);
  list->addMember(this, "mParallaxEnable", ZeProperty::kBool, &mParallaxEnable);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "Reduction");
  list->addMember(this, "mReductionDist", ZeProperty::kU32, &mReductionDist);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "Depth Blend");
  list->addMember(this, "mNearStart", ZeProperty::kF32, &mNearStart);
  list->addMember(this, "mNearEnd", ZeProperty::kF32, &mNearEnd);
  list->addMember(this, "mFarStart", ZeProperty::kF32, &mFarStart);
  list->addMember(this, "mFarEnd", ZeProperty::kF32, &mFarEnd);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kPageEnd, "", 2);
  // Passes the address of the pointer, not the texture; the destructor releases whatever texture
  // the member holds by then.
  list->addCustom(this, "mpEnvMap", "resource", &mpEnvMap);
  list->addMember(this, "mTrans", ZeProperty::kBool, &mTrans);
  list->addMember(this, "mForceToneMap", ZeProperty::kBool, &mForceToneMap);
}

// Values are stored as given. Since "DepthBlend" carries 1 / range, each start must differ from
// its end: the default near pair 256 and 512 gives 1 / 256.
void sPrim::setDepthBlendRange(f32 nearStart, f32 nearEnd, f32 farStart, f32 farEnd) {
  mNearStart = nearStart;
  mNearEnd = nearEnd;
  mFarStart = farStart;
  mFarEnd = farEnd;
}
