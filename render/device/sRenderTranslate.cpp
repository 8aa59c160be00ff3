// Command translation: the merged, sorted items of a frame turned into device
// calls, with a shadow of the device state so that nothing unchanged is set
// again; state objects built from the records' state words and cached for the
// life of the device.
#include "render/device/sRender.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"

namespace {

using Shader = cTrans::Technique::Shader;

// Packed as describeStates reads it: bits 0 to 3 function, 4 to 7 pass, 8 to 11 fail, 12 to 15
// depth fail, then the read and write masks. Here that is function 8, three operations of 1 and
// two masks of 0xFF. It stands in for mStencilOp while the stencil is off, so leftover bits do not
// create extra combinations.
constexpr u32 kStencilOpDisabled = 0xFFFF1118;  // always; keep, keep, keep; masks 0xFF
constexpr u32 kStencilOpReset = 0x00001110;
constexpr u32 kStencilOpClear = 0xFFFF1138;  // always; replace on pass
// Clears bits 22 to 25, the colour write mask, and bit 2, the alpha-to-coverage flag; the depth
// test and culling bits stay.
constexpr u32 kDepthOnlyMask = 0xFC3FFFFB;   // no colour writes, no alpha-to-coverage
constexpr u32 kClearDepthColour = 0x03C842A0;
constexpr u32 kClearDepthNoColour = 0x000842A0;
// Goes into the upper half of the blend word. 0x0622 splits into source factor 2, operation 1 and
// destination factor 6.
constexpr u32 kHalfResolutionAlpha = 0x0622;  // alpha: one, add, inverse source alpha
constexpr u32 kIndexFormat16 = 57;            // R16_UINT
// Size of the mParams table. stageInputs skips ids from here up, which also keeps an id from ever
// equalling kNoOwner.
constexpr u32 kParamShadowMax = 1024;
constexpr u16 kNoOwner = 0xFFFF;
constexpr f32 kZeroBlendFactor[4] = {0, 0, 0, 0};

// Our own texts for the checked device calls of this file.
constexpr const char kCallBlendState[] = "sRender::getBlendState: createBlendState";
constexpr const char kCallRasterState[] = "sRender::getRasterizerState: createRasterizerState";
constexpr const char kCallDepthState[] = "sRender::getDepthStencilState: createDepthStencilState";
constexpr const char kCallSampler[] = "sRender::setSampler: createSamplerState";
constexpr const char kCallVertexShader[] = "sRender::translate: createVertexShader";
constexpr const char kCallPixelShader[] = "sRender::translate: createPixelShader";
constexpr const char kCallGeometryShader[] = "sRender::translate: createGeometryShader";
constexpr const char kCallStreamOutShader[] = "sRender::translate: createGeometryShaderWithStreamOutput";
constexpr const char kCallInputLayout[] = "sRender::translate: createInputLayout";

// Leaves the pointer null, so a later test for a missing object creates a new one instead of using
// the released one.
template <class T>
void releaseObject(T*& object) {
  if (object) object->release();
  object = nullptr;
}

// Takes alpha from the top byte but writes it last: 0x80FF0000 becomes (1, 0, 0, 0.502).
void colourOf(u32 argb, f32 out[4]) {
  out[0] = f32((argb >> 16) & 0xFF) / 255.0f;
  out[1] = f32((argb >> 8) & 0xFF) / 255.0f;
  out[2] = f32(argb & 0xFF) / 255.0f;
  out[3] = f32(argb >> 24) / 255.0f;
}

// An alpha factor that names a colour takes its alpha counterpart.
u32 alphaFactor(u32 f) {
  // Lets the packed word use the same factor numbers in both halves: an alpha destination factor
  // of 4 is described to the device as 6. Factors that are not listed pass through.
  switch (f) {
    case 3: return 5;   // source colour
    case 4: return 6;   // inverse source colour
    case 9: return 7;   // destination colour
    case 10: return 8;  // inverse destination colour
    case 16: return 5;  // second-source colour
    case 17: return 6;  // inverse second-source colour
    default: return f;
  }
}

// Clears the padding as well as the fields. findOrCreate compares whole descriptions with memcmp,
// and stray padding bytes would make equal states look different and fill the caches.
template <class Desc>
Desc zeroedDesc() {
  Desc d;
  std::memset(static_cast<void*>(&d), 0, sizeof d);
  return d;
}

}  // namespace

// ---- State caches and the per-translation shadow

struct sRender::TranslateState {
  // One complete state set under the four words that produce it. The words are stored after
  // setStateObjects has normalised them, and the three objects are non-null, each with a reference
  // owned by this entry.
  struct Combination {
    u32 mStencilControl, mStencilOp, mDepthWord, mBlendWord;
    gpu::RasterizerState* mpRaster;
    gpu::BlendState* mpBlend;
    gpu::DepthStencilState* mpDepth;
  };
  // The cache owns one reference to mpObject, separate from those that combinations hold.
  template <class Desc, class Object>
  struct Entry {
    Desc mDesc;
    Object* mpObject;
  };
  // Searched first. A hit skips building the descriptions and looking through the three caches
  // below.
  std::vector<Combination> mCombinations;
  std::vector<Entry<gpu::BlendDesc, gpu::BlendState>> mBlend;
  std::vector<Entry<gpu::RasterizerDesc, gpu::RasterizerState>> mRaster;
  std::vector<Entry<gpu::DepthStencilDesc, gpu::DepthStencilState>> mDepth;
  // Objects made past a full cache, released after the current draw.
  std::vector<gpu::Object*> mUncached;

  // Shadow of the device state, reset at the start of every translation.
  gpu::InputLayout* mpLayout;
  gpu::Object* mpVertexShader;
  gpu::Object* mpPixelShader;
  gpu::Object* mpGeometryShader;
  // Points into the frame's records, as mpViewport and mpShader do, so those records have to stay
  // in place until the translation ends.
  const cTrans::StreamRecord* mpStream;
  gpu::Buffer* mpIndexBuffer;
  bool mStreamsSet;
  cTrans::StreamRecord::Stream mStreams[4];
  const cTrans::ViewportRecord* mpViewport;
  bool mViewportSet;
  const cTrans::ShaderRecord* mpShader;
  // Tells whether the four words below match what was last set. When false, the next draw goes
  // through setStateObjects even if the words are equal.
  bool mStateWordsSet;
  u32 mDepthWord, mBlendWord, mStateStencilControl, mStateStencilOp;
  gpu::BlendState* mpCurBlend;
  gpu::RasterizerState* mpCurRaster;
  gpu::DepthStencilState* mpCurDepth;
  // Passed to the device together with the depth-stencil object, so a change of either one needs
  // the call.
  u32 mStencilRef;
  u32 mTopology;
  bool mHasTarget;
  // A pass drew into the screen texture itself (a target of it without the
  // own-buffer flag): the frame's own colour buffer is behind it until the
  // next own-buffer target takes the screen texture's picture.
  bool mScreenAhead;
  cTransTarget mTarget;
  bool mHasCopy;
  cTransCopy mCopy;
  bool mDrawSinceCopy;
  bool mDepthOnly;
  gpu::RenderTargetView* mpColourView;
  gpu::DepthStencilView* mpDepthView;
  u32 mTargetWidth, mTargetHeight;
  gpu::ShaderResourceView* mpViews[gpu::kStageCount][gpu::kSlotCount];
  u32 mSamplers[gpu::kStageCount][gpu::kSlotCount];  // sampler record + 1, 0 none
  gpu::Buffer* mpConstantBuffers[gpu::kStageCount][gpu::kSlotCount];
  // The last copy of one parameter: its value bits, which are an address for vectors and arrays,
  // and the buffer and offset it went to.
  struct ParamShadow {
    std::uintptr_t mValue;
    u32 mBuffer, mOffset;
    bool mSet;
  };
  ParamShadow mParams[kParamShadowMax];
  // Per constant buffer: which parameter each 4-byte word was copied from,
  // so that a parameter copied to the same place is skipped only while no
  // other shader's layout wrote over it; and whether the buffer waits for
  // its upload.
  std::vector<std::vector<u16>> mOwners;
  std::vector<u8> mDirty;
  std::vector<u32> mDirtyList;
  // Colour targets that hold one colour all over: cleared whole in this
  // translation with nothing drawn into them since. A copy of one is a
  // clear of its destination (a screen whose scene drew nothing copies its
  // cleared targets every frame, each a full-screen pass for a software
  // rasteriser).
  struct Uniform {
    gpu::RenderTargetView* mpView;
    f32 mColour[4];
  };
  std::vector<Uniform> mUniform;
  // The pointer leads into mUniform and is good until the next call that adds or removes an entry.
  const Uniform* uniformOf(const gpu::RenderTargetView* view) const {
    for (const Uniform& u : mUniform)
      if (u.mpView == view) return &u;
    return nullptr;
  }
  // Drops the old entry of the view first, so a view has at most one colour. A null view records
  // nothing.
  void setUniform(gpu::RenderTargetView* view, const f32 colour[4]) {
    forgetUniform(view);
    if (view) mUniform.push_back({view, {colour[0], colour[1], colour[2], colour[3]}});
  }
  void forgetUniform(const gpu::RenderTargetView* view) {
    std::erase_if(mUniform, [view](const Uniform& u) { return u.mpView == view; });
  }
  // Every view of a resource: what writes the texture writes each of them.
  void forgetUniformOf(const gpu::Resource* resource) {
    std::erase_if(mUniform, [resource](const Uniform& u) { return u.mpView->getResource() == resource; });
  }

  // Returns the shadow to the state of a cleared context, which is how translateList leaves the
  // device. Nothing is released here: the state caches and their objects live on from frame to
  // frame.
  void reset() {
    mpLayout = nullptr;
    mpVertexShader = mpPixelShader = mpGeometryShader = nullptr;
    mpIndexBuffer = nullptr;
    mStreamsSet = false;
    std::memset(mStreams, 0, sizeof mStreams);
    mTopology = 0;
    mHasTarget = mHasCopy = mScreenAhead = false;
    std::memset(&mTarget, 0, sizeof mTarget);
    std::memset(&mCopy, 0, sizeof mCopy);
    mDrawSinceCopy = false;
    mDepthOnly = false;
    mpColourView = nullptr;
    mpDepthView = nullptr;
    mTargetWidth = mTargetHeight = 0;
    mpCurBlend = nullptr;
    mpCurRaster = nullptr;
    mpCurDepth = nullptr;
    mStencilRef = 0;
    forgetShaderInputs();
    // Also nulls the record pointers, which would otherwise still point at records of the previous
    // frame.
    forget(true);
    std::memset(mParams, 0, sizeof mParams);
    // Without an owner no word counts as already copied, so every constant is written again. That
    // matters because an address from an earlier frame can come back with different contents
    // behind it.
    for (auto& owners : mOwners) std::fill(owners.begin(), owners.end(), kNoOwner);
    std::fill(mDirty.begin(), mDirty.end(), 0);
    mDirtyList.clear();
    mUniform.clear();
  }
  // The cached shader capture, declaration, stream snapshot, viewport and
  // state words: the next draw sets them again where they differ.
  void forget(bool viewport) {
    mpShader = nullptr;
    mpStream = nullptr;
    // A null index buffer would equal the cleared shadow below. This flag is what makes streams()
    // send it regardless.
    mStreamsSet = false;
    mpIndexBuffer = nullptr;
    mpLayout = nullptr;
    if (viewport) {
      mpViewport = nullptr;
      mViewportSet = false;
    }
    mStateWordsSet = false;
  }
  // Everything the shadow knows, values included.
  void forgetAll() {
    // Called before each draw when mTranslateShadow is off, so the draw sets its states, shaders
    // and inputs afresh.
    forget(true);
    mpLayout = nullptr;
    mpVertexShader = mpPixelShader = mpGeometryShader = nullptr;
    mTopology = 0;
    // Clearing the depth object is enough to have the stencil reference sent again, as both go out
    // in one call.
    mpCurBlend = nullptr;
    mpCurRaster = nullptr;
    mpCurDepth = nullptr;
    forgetShaderInputs();
    std::memset(mParams, 0, sizeof mParams);
  }
  void forgetShaderInputs() {
    std::memset(mpViews, 0, sizeof mpViews);
    std::memset(mSamplers, 0, sizeof mSamplers);
    std::memset(mpConstantBuffers, 0, sizeof mpConstantBuffers);
  }
  // Gives back the draw's references to state objects that found no room in a cache.
  void releaseUncached() {
    for (gpu::Object* o : mUncached) o->release();
    mUncached.clear();
  }
  // Combinations and caches hold separate references to the same objects, so both sets have to be
  // released.
  ~TranslateState() {
    releaseUncached();
    for (auto& e : mBlend) e.mpObject->release();
    for (auto& e : mRaster) e.mpObject->release();
    for (auto& e : mDepth) e.mpObject->release();
    for (auto& c : mCombinations) {
      c.mpBlend->release();
      c.mpRaster->release();
      c.mpDepth->release();
    }
  }
};

// Defined here, where TranslateState is complete, because delete has to see its destructor.
void sRender::TranslateStateDeleter::operator()(TranslateState* state) const { delete state; }

// Made on first use, so the getters and inspection calls may come before any translation. The
// reset gives the plain fields defined values.
sRender::TranslateState& sRender::translateState() {
  if (!mpTranslate) {
    mpTranslate.reset(new TranslateState());
    mpTranslate->reset();
  }
  return *mpTranslate;
}

// ---- Sub-scenes

s32 sRender::reserveSubScenes(s32 n) {
  // The loop retries with the value another thread stored in between, since a failed exchange
  // reloads current. With 5 left, n = 8 gives 0 instead of -3, and a negative n raises the count
  // up to 31.
  s32 current = mEmptySubScene.load(std::memory_order_relaxed);
  s32 next;
  do {
    next = current - n;
    next = next < 0 ? 0 : next > 31 ? 31 : next;  // the key's 5-bit field
  } while (!mEmptySubScene.compare_exchange_weak(current, next, std::memory_order_relaxed));
  // The result is the new count after clamping, not the number that was taken.
  return next;
}

// ---- State objects

void sRender::describeStates(u32 stencilControl, u32 stencilOp, u32 depthWord, u32 blendWord, gpu::BlendDesc* b,
                             gpu::DepthStencilDesc* d, gpu::RasterizerDesc* r) {
  *b = zeroedDesc<gpu::BlendDesc>();
  // The default blend word is the sign for no blending; any other word turns it on for target 0.
  const bool blending = blendWord != cTrans::kDefaultBlendWord;
  // Bit 2 asks for alpha-to-coverage, which is honoured just for draws that do not blend.
  b->mAlphaToCoverage = (depthWord & 4) && !blending;
  b->mBlendEnable[0] = blending;
  b->mSrcBlend = blendWord & 0x1F;
  b->mBlendOp = (blendWord >> 5) & 7;
  b->mDestBlend = (blendWord >> 8) & 0xFF;
  b->mSrcBlendAlpha = alphaFactor((blendWord >> 16) & 0x1F);
  b->mBlendOpAlpha = (blendWord >> 21) & 7;
  b->mDestBlendAlpha = alphaFactor(blendWord >> 24);
  // Four bits from bit 22, one per channel. 0x03C00000 is the full mask, and zero turns colour
  // writes off.
  b->mWriteMask[0] = u8((depthWord >> 22) & 0xF);

  *d = zeroedDesc<gpu::DepthStencilDesc>();
  // Bit 0 enables the test, bit 1 the writes, bits 3 to 6 hold the function. A low byte of 0x43
  // means test on, write on, function 8.
  d->mDepthEnable = depthWord & 1;
  d->mDepthWriteMask = (depthWord >> 1) & 1;
  d->mDepthFunc = (depthWord >> 3) & 0xF;
  d->mStencilEnable = stencilControl & 1;
  d->mStencilReadMask = u8(stencilOp >> 16);
  d->mStencilWriteMask = u8(stencilOp >> 24);
  d->mFront.mFunc = stencilOp & 0xF;
  d->mFront.mPass = (stencilOp >> 4) & 0xF;
  d->mFront.mFail = (stencilOp >> 8) & 0xF;
  d->mFront.mDepthFail = (stencilOp >> 12) & 0xF;
  // The packed word has room for one set of operations, so both faces share it.
  d->mBack = d->mFront;

  *r = zeroedDesc<gpu::RasterizerDesc>();
  // Either of the two top bits selects 2, wireframe; otherwise it is 3, solid.
  r->mFillMode = (depthWord >> 30) ? 2 : 3;
  u32 cull = (depthWord >> 19) & 7;
  // Bit 28 reverses the facing: culling 2 becomes 3 and 3 becomes 2, while 1, no culling, is
  // unaffected.
  if (depthWord & (1u << 28)) cull = cull == 2 ? 3 : cull == 3 ? 2 : cull;
  r->mCullMode = cull;
  r->mFrontCounterClockwise = false;
  r->mDepthClip = true;
  r->mScissor = (depthWord >> 26) & 1;
  r->mMultisample = (depthWord >> 29) & 1;
  r->mAntialiasedLine = false;
}

// Looks a description up and creates the object on a miss. A non-null result carries one reference
// for the caller, whether it was found, newly cached or left uncached, so the caller treats the
// three cases alike. Null means the creation gave nothing, and then nothing is cached.
template <class Desc, class Object, class Create>
static Object* findOrCreate(std::vector<sRender::TranslateState::Entry<Desc, Object>>& cache, const Desc& desc,
                            bool* cached, u32* count, Create create) {
  for (auto& e : cache)
    if (std::memcmp(&e.mDesc, &desc, sizeof desc) == 0) {
      e.mpObject->addRef();
      *cached = true;
      return e.mpObject;
    }
  Object* object = create();
  *cached = false;
  if (!object) return nullptr;
  // A full cache does not evict. The new object goes out with the reference from its creation and
  // belongs to the caller alone.
  if (cache.size() < sRender::kStateCacheMax) {
    cache.push_back({desc, object});
    // The cache keeps the reference from the creation; this one is the caller's.
    object->addRef();
    *cached = true;
    *count = u32(cache.size());
  }
  return object;
}

gpu::BlendState* sRender::getBlendState(const gpu::BlendDesc& desc, bool* cached) {
  return findOrCreate(translateState().mBlend, desc, cached, &mBDStateNum, [&] {
    gpu::BlendState* s = nullptr;
    // Without a device the object stays null, and setStateObjects then stores no combination.
    if (mpDevice) checkHResult(mpDevice->createBlendState(desc, &s), kCallBlendState);
    return s;
  });
}

gpu::RasterizerState* sRender::getRasterizerState(const gpu::RasterizerDesc& desc, bool* cached) {
  return findOrCreate(translateState().mRaster, desc, cached, &mRSStateNum, [&] {
    gpu::RasterizerState* s = nullptr;
    if (mpDevice) checkHResult(mpDevice->createRasterizerState(desc, &s), kCallRasterState);
    return s;
  });
}

gpu::DepthStencilState* sRender::getDepthStencilState(const gpu::DepthStencilDesc& desc, bool* cached) {
  return findOrCreate(translateState().mDepth, desc, cached, &mDSStateNum, [&] {
    gpu::DepthStencilState* s = nullptr;
    if (mpDevice) checkHResult(mpDevice->createDepthStencilState(desc, &s), kCallDepthState);
    return s;
  });
}

// Turns the current stencil words and the given depth and blend words into device state, sending
// just the objects that differ from those bound. It relies on mHalfResolution, which
// Translator::target sets, and on the stencil words from setRenderState.
void sRender::setStateObjects(gpu::Context* context, u32 depthWord, u32 blendWord) {
  TranslateState& t = translateState();
  const u32 control = mStencilControl;
  const u32 op = (control & 1) ? mStencilOp : kStencilOpDisabled;
  // describeStates does not read bits 11 to 18. Clearing them here lets words that differ only
  // there share one combination.
  depthWord &= ~(0xFFu << 11);
  if (mHalfResolution) {
    // Half-resolution targets collect coverage in alpha, so the alpha half of the blend word is
    // replaced and bit 25, the alpha write, is forced on. The colour half keeps the draw's own
    // blending.
    blendWord = (blendWord & 0xFFFF) | (kHalfResolutionAlpha << 16);
    depthWord |= 1u << 25;
  }
  gpu::BlendState* blend = nullptr;
  gpu::RasterizerState* raster = nullptr;
  gpu::DepthStencilState* depth = nullptr;
  for (const auto& c : t.mCombinations)
    if (c.mStencilControl == control && c.mStencilOp == op && c.mDepthWord == depthWord && c.mBlendWord == blendWord) {
      blend = c.mpBlend, raster = c.mpRaster, depth = c.mpDepth;
      break;
    }
  // A null blend means no combination matched, since stored combinations have all three objects.
  if (!blend) {
    gpu::BlendDesc bd;
    gpu::DepthStencilDesc dd;
    gpu::RasterizerDesc rd;
    describeStates(control, op, depthWord, blendWord, &bd, &dd, &rd);
    // Each object comes with one reference of its own: the combination's,
    // or, past the full combination cache, the draw's.
    bool cached;
    blend = getBlendState(bd, &cached);
    raster = getRasterizerState(rd, &cached);
    depth = getDepthStencilState(dd, &cached);
    // An incomplete set is not stored, so its creation is tried again at the next draw that needs
    // it.
    const bool keep = blend && raster && depth && t.mCombinations.size() < kStateCacheMax;
    if (keep) {
      // The references from the three getters move into the combination; nothing more is added or
      // released.
      t.mCombinations.push_back({control, op, depthWord, blendWord, raster, blend, depth});
      mStateObjectNum = u32(t.mCombinations.size());
    } else {
      // Past a full cache: the objects serve this draw and go after it.
      ++mUncachedStates;
      if (blend) t.mUncached.push_back(blend);
      if (raster) t.mUncached.push_back(raster);
      if (depth) t.mUncached.push_back(depth);
    }
  }
  if (blend != t.mpCurBlend) {
    context->setBlendState(blend, kZeroBlendFactor, 0xFFFFFFFFu);
    t.mpCurBlend = blend;
  }
  // Bits 1 to 8 of the control word, above the enable bit: 0x101 is enabled with reference 0x80.
  const u32 ref = (control >> 1) & 0xFF;
  if (depth != t.mpCurDepth || ref != t.mStencilRef) {
    context->setDepthStencilState(depth, ref);
    t.mpCurDepth = depth;
    t.mStencilRef = ref;
  }
  if (raster != t.mpCurRaster) {
    context->setRasterizerState(raster);
    t.mpCurRaster = raster;
  }
}

// Reads out the words of stored combination i and returns false past the end, so a caller can
// count up from 0 until it fails.
bool sRender::getStateCombination(u32 i, u32 words[4]) {
  const TranslateState& t = translateState();
  if (i >= t.mCombinations.size()) return false;
  const TranslateState::Combination& c = t.mCombinations[i];
  words[0] = c.mStencilControl, words[1] = c.mStencilOp, words[2] = c.mDepthWord, words[3] = c.mBlendWord;
  return true;
}

// Changes one field of the two packed stencil words and leaves the others alone. Items 0 and 1 are
// the enable bit and the reference, the rest functions, operations and masks; item 1 with 0x80
// sets control bits to 0x100. The device sees it at the next draw, when stateWords finds the words
// changed. Unknown items do nothing.
void sRender::setRenderState(u32 value, u32 item) {
  switch (item) {
    case 0: mStencilControl = (mStencilControl & ~1u) | (value & 1); break;
    case 1: mStencilControl = (mStencilControl & ~0x1FEu) | ((value & 0xFF) << 1); break;
    case 2: mStencilOp = (mStencilOp & ~0xFu) | (value & 0xF); break;
    case 3: mStencilOp = (mStencilOp & ~0xF0u) | ((value & 0xF) << 4); break;
    case 4: mStencilOp = (mStencilOp & ~0xFF000000u) | ((value & 0xFF) << 24); break;
    case 5: mStencilOp = (mStencilOp & ~0xF00u) | ((value & 0xF) << 8); break;
    case 6: mStencilOp = (mStencilOp & ~0xFF0000u) | ((value & 0xFF) << 16); break;
    case 7: mStencilOp = (mStencilOp & ~0xF000u) | ((value & 0xF) << 12); break;
    default: break;
  }
}

// ---- Samplers

void sRender::describeSampler(const u32 w[5], gpu::SamplerDesc* desc) {
  *desc = zeroedDesc<gpu::SamplerDesc>();
  // The class combines two 3-bit fields: 18 is 2 x 8 + 2, linear for both, and 10 is 1 x 8 + 2,
  // point minification with linear magnification.
  const u32 filterClass = (w[0] >> 24) & 0x3F;  // minification x 8 + magnification
  const bool mipLinear = (w[1] & 7) == 2;
  u32 filter;
  // In the filter value bit 0 is linear mipmapping, bit 2 linear magnification and bit 4 linear
  // minification, so class 18 with linear mipmaps gives 0x15.
  switch (filterClass) {
    case 9: filter = mipLinear ? 0x01 : 0x00; break;
    case 10: filter = mipLinear ? 0x05 : 0x04; break;
    case 17: filter = mipLinear ? 0x11 : 0x10; break;
    case 18: filter = mipLinear ? 0x15 : 0x14; break;
    // Minification 3 selects the anisotropic filter whatever the other fields say; other classes
    // fall back to point sampling.
    default: filter = ((w[0] >> 27) & 7) == 3 ? 0x55 : 0x00; break;
  }
  desc->mComparisonFunc = 1;
  // Comparison function 8, always, means an ordinary sampler. Any other value adds 0x80, the
  // comparison form of the filter: 0x15 becomes 0x95.
  if (w[4] != 8) {
    filter += 0x80;
    desc->mComparisonFunc = w[4];
  }
  desc->mFilter = filter;
  desc->mAddressU = w[0] & 0xF;
  desc->mAddressV = (w[0] >> 4) & 0xF;
  desc->mAddressW = (w[0] >> 8) & 0xF;
  // Bits 10 to 19 are a signed number in 1/32 steps. The left shift brings its sign to the top and
  // the right shift spreads it: a field of 0x3F0 is -16, a bias of -0.5.
  desc->mMipLodBias = f32(s32(w[1] << 12) >> 22) / 32.0f;
  // The 4-bit field stores one less than the value, giving 1 to 16.
  desc->mMaxAnisotropy = ((w[0] >> 20) & 0xF) + 1;
  colourOf(w[2], desc->mBorderColor);
  desc->mMinLod = 0;
  // The largest float, so the sampler sets no upper limit on the mipmap level.
  desc->mMaxLod = 3.402823466e38f;
}

void sRender::setSampler(u32 samplerIndex, gpu::Context* context, u32 slot, u32 stage) {
  sShader* shader = sShader::get();
  sShader::SamplerState* s =
      shader && samplerIndex < shader->getSamplerStateNum() ? shader->getSamplerState(samplerIndex) : nullptr;
  if (!s || !context || slot >= gpu::kSlotCount || stage >= gpu::kStageCount) return;
  // The check was taken when the object was made. If the sampler's words have changed since, the
  // object is dropped and made again from the new words.
  if (s->mpObject && s->mCheck != s->makeCheck()) releaseObject(s->mpObject);
  if (!s->mpObject && mpDevice) {
    const u32 words[5] = {s->mW0, s->mW1, s->mW2, s->mW3, s->mW4};
    gpu::SamplerDesc desc;
    describeSampler(words, &desc);
    checkHResult(mpDevice->createSamplerState(desc, &s->mpObject), kCallSampler);
    // Has to follow the creation, so the stored check describes the words this object was built
    // from.
    s->mCheck = s->makeCheck();
  }
  gpu::SamplerState* object = s->mpObject;
  context->setSamplers(stage, slot, 1, &object);
}

// ---- Translation

namespace {

using TS = sRender::TranslateState;

// Plays one frame's records through the device context for translateList. Draws go through
// viewport, streams, state words, shaders and constants in that order, each step comparing with
// the shadow t before it calls the device. Code that binds around the shadow has to correct it or
// call forget, or later draws skip calls they need. It owns none of its members.
struct Translator {
  sRender& r;
  TS& t;
  gpu::Context& c;
  gpu::Device* d;
  sShader* shaders;

  // The requested mode counts just when the device supports it, so both conditions decide between
  // copy and resolve.
  bool antiAliased() const { return r.mAntiAliasing && r.isAntiAliasingSupported(r.mAntiAliasing); }

  // Device shaders are made on first use and kept by their description.
  gpu::Object* vertexShader(const cTrans::Technique* tech, const Shader* s) {
    // The record holds the shader as const, but the device object is filled in on first use and
    // kept there for later frames.
    auto* shader = const_cast<Shader*>(s);
    if (!shader->mpShader && d && shader->mCodeSize) {
      gpu::VertexShader* out = nullptr;
      sRender::checkHResult(d->createVertexShader(tech->getCode(*s), s->mCodeSize, &out), kCallVertexShader);
      shader->mpShader = out;
    }
    // Still null without a device, without code or after a failed creation. bindShaders and
    // quadShaders then give the draw up.
    return shader->mpShader;
  }
  gpu::Object* pixelShader(const cTrans::Technique* tech, const Shader* s) {
    auto* shader = const_cast<Shader*>(s);
    if (!shader->mpShader && d && shader->mCodeSize) {
      gpu::PixelShader* out = nullptr;
      sRender::checkHResult(d->createPixelShader(tech->getCode(*s), s->mCodeSize, &out), kCallPixelShader);
      shader->mpShader = out;
    }
    return shader->mpShader;
  }
  // The stream-output declaration is read when the object is made. Later draws with the same
  // shader get that object, whatever declaration their record carries.
  gpu::Object* geometryShader(const cTrans::Technique* tech, const Shader* s, const cTransDrawStreamOut* so) {
    auto* shader = const_cast<Shader*>(s);
    if (!shader->mpShader && d && shader->mCodeSize) {
      gpu::GeometryShader* out = nullptr;
      if (so)
        sRender::checkHResult(d->createGeometryShaderWithStreamOutput(tech->getCode(*s), s->mCodeSize, so->mpDecl,
                                                                      so->mDeclNum, so->mStride, &out),
                              kCallStreamOutShader);
      else
        sRender::checkHResult(d->createGeometryShader(tech->getCode(*s), s->mCodeSize, &out), kCallGeometryShader);
      shader->mpShader = out;
    }
    return shader->mpShader;
  }

  // Up to four (declaration, layout) pairs per vertex shader; with all four
  // taken the layout stays as it is.
  gpu::InputLayout* layoutFor(const cTrans::Technique* tech, const Shader* s, const cTrans::VertexDecl* decl,
                              bool slotZero) {
    auto* shader = const_cast<Shader*>(s);
    if (!decl) return t.mpLayout;
    // Comparing addresses is enough because getVertexDecl hands out one shared object for equal
    // element lists.
    for (u32 k = 0; k < 4; ++k)
      if (shader->mpLayoutDecl[k] == decl && shader->mpLayout[k]) return shader->mpLayout[k];
    for (u32 k = 0; k < 4; ++k) {
      // Ordinary draws take the first free slot. The quad path is confined to slot 0 and may
      // replace what is there.
      if (shader->mpLayoutDecl[k] && !(slotZero && k == 0)) continue;
      if (slotZero && k > 0) break;
      if (!d) return t.mpLayout;
      releaseObject(shader->mpLayout[k]);
      gpu::InputLayout* layout = nullptr;
      // The vertex shader's code is needed because a layout is checked against that shader's input
      // signature, which is why layouts are kept per shader.
      sRender::checkHResult(d->createInputLayout(decl->getHandle(), decl->getElementNum(), tech->getCode(*s),
                                                 s->mCodeSize, &layout),
                            kCallInputLayout);
      shader->mpLayout[k] = layout;
      // The declaration is noted only when the layout exists, so a failed slot counts as free and
      // is tried again.
      shader->mpLayoutDecl[k] = layout ? decl : nullptr;
      return layout ? layout : t.mpLayout;
    }
    return t.mpLayout;
  }

  // The setters from here on skip a call when the shadow already holds the value, so binding must
  // go through them to keep the two in step.
  void setLayout(gpu::InputLayout* layout) {
    if (layout == t.mpLayout) return;
    c.setInputLayout(layout);
    t.mpLayout = layout;
  }
  void setVertexShader(gpu::Object* s) {
    if (s == t.mpVertexShader) return;
    c.setVertexShader(static_cast<gpu::VertexShader*>(s));
    t.mpVertexShader = s;
  }
  void setPixelShader(gpu::Object* s) {
    if (s == t.mpPixelShader) return;
    c.setPixelShader(static_cast<gpu::PixelShader*>(s));
    t.mpPixelShader = s;
  }
  void setGeometryShader(gpu::Object* s) {
    if (s == t.mpGeometryShader) return;
    c.setGeometryShader(static_cast<gpu::GeometryShader*>(s));
    t.mpGeometryShader = s;
  }
  void setTopology(u32 topology) {
    if (topology == t.mTopology) return;
    c.setTopology(topology);
    t.mTopology = topology;
  }
  void setViewport(s32 x, s32 y, s32 w, s32 h, f32 minZ, f32 maxZ) {
    gpu::Viewport v;
    v.mX = x, v.mY = y, v.mWidth = u32(std::max(w, 0)), v.mHeight = u32(std::max(h, 0));
    v.mMinDepth = minZ, v.mMaxDepth = maxZ;
    c.setViewports(1, &v);
  }
  // Records the words as the caller gave them, before setStateObjects normalises them, because
  // stateWords compares with words in that form.
  void setStates(u32 depthWord, u32 blendWord) {
    r.setStateObjects(&c, depthWord, blendWord);
    t.mDepthWord = depthWord;
    t.mBlendWord = blendWord;
    t.mStateStencilControl = r.mStencilControl;
    t.mStateStencilOp = r.mStencilOp;
    t.mStateWordsSet = true;
  }
  // Removes textures and samplers from all stages. A texture still bound as input could not be
  // used as a target, and the shadow is cleared along with it so later draws bind again.
  void unbindShaderInputs() {
    gpu::ShaderResourceView* views[gpu::kSlotCount] = {};
    gpu::SamplerState* samplers[gpu::kSlotCount] = {};
    for (u32 stage = 0; stage < gpu::kStageCount; ++stage) {
      c.setShaderResources(stage, 0, gpu::kSlotCount, views);
      c.setSamplers(stage, 0, gpu::kSlotCount, samplers);
    }
    std::memset(t.mpViews, 0, sizeof t.mpViews);
    std::memset(t.mSamplers, 0, sizeof t.mSamplers);
  }

  // ---- Draws

  void viewports(const cTrans::ViewportRecord* v) {
    // Equal rectangles in another record count as unchanged too. mViewportSet is tested first
    // because mpViewport may be null until a viewport was set.
    if (!v || (t.mViewportSet && (v == t.mpViewport || std::memcmp(v, t.mpViewport, sizeof *v) == 0))) return;
    t.mpViewport = v;
    t.mViewportSet = true;
    gpu::Viewport out[4];
    // out has four places, so a larger count is cut to four.
    const u32 n = std::min(v->mCount, 4u);
    for (u32 i = 0; i < n; ++i) {
      s32 w = v->mRect[i][2] - v->mRect[i][0], h = v->mRect[i][3] - v->mRect[i][1];
      // Just the size is halved, not the corner: a rectangle of 1280 x 720 at (0, 0) draws into
      // 640 x 360.
      if (r.mHalfResolution) w /= 2, h /= 2;
      out[i].mX = v->mRect[i][0];
      out[i].mY = v->mRect[i][1];
      out[i].mWidth = u32(std::max(w, 0));
      out[i].mHeight = u32(std::max(h, 0));
      out[i].mMinDepth = v->mMinDepth[i];
      out[i].mMaxDepth = v->mMaxDepth[i];
    }
    c.setViewports(n, out);
  }

  void streams(const cTrans::StreamRecord* s) {
    // The same record is known to be bound. Another record is still compared part by part below,
    // because different draws often carry equal buffers.
    if (!s || s == t.mpStream) return;
    t.mpStream = s;
    if (!t.mStreamsSet || s->mpIndexBuffer != t.mpIndexBuffer) {
      c.setIndexBuffer(s->mpIndexBuffer, kIndexFormat16, 0);
      t.mpIndexBuffer = s->mpIndexBuffer;
    }
    // The four streams are compared and sent as a block, so a change in one of them sends all
    // four.
    if (!t.mStreamsSet || std::memcmp(s->mStream, t.mStreams, sizeof t.mStreams) != 0) {
      gpu::Buffer* buffers[4];
      u32 strides[4], offsets[4];
      for (u32 i = 0; i < 4; ++i) {
        buffers[i] = s->mStream[i].mpBuffer;
        strides[i] = s->mStream[i].mStride;
        offsets[i] = s->mStream[i].mOffset;
      }
      c.setVertexBuffers(0, 4, buffers, strides, offsets);
      std::memcpy(t.mStreams, s->mStream, sizeof t.mStreams);
    }
    t.mStreamsSet = true;
  }

  void stateWords(const cTrans::DrawHeader* h) {
    // The record itself is left as it is; the mask applies to this translation's depth-only mode
    // alone.
    const u32 depth = t.mDepthOnly ? (h->mDepthWord & kDepthOnlyMask) : h->mDepthWord;
    // The stencil words are compared as well because setRenderState and quadClear change them
    // between draws without any device call.
    if (t.mStateWordsSet && depth == t.mDepthWord && h->mBlendWord == t.mBlendWord &&
        r.mStencilControl == t.mStateStencilControl && r.mStencilOp == t.mStateStencilOp)
      return;
    setStates(depth, h->mBlendWord);
  }

  // False when the draw cannot be made (no shader record, no vertex shader).
  bool bindShaders(const cTrans::DrawHeader* h, bool streamChanged) {
    const cTrans::ShaderRecord* sr = h->mpShader;
    // shaderInputs reads the vertex shader without a test, so this check has to come before it.
    if (!sr || !sr->mpVertexShader) return false;
    const auto* so = h->mCode == CMD_DRAW_STREAM_OUT ? static_cast<const cTransDrawStreamOut*>(h) : nullptr;
    const bool changed = sr != t.mpShader;
    if (changed) {
      gpu::Object* vs = vertexShader(sr->mpTechnique, sr->mpVertexShader);
      if (!vs) return false;
      // Depth-only drawing binds no pixel shader. CMD_DEPTH_ONLY clears t.mpShader so this choice
      // is made again when the mode changes.
      gpu::Object* ps = sr->mpPixelShader && !t.mDepthOnly ? pixelShader(sr->mpTechnique, sr->mpPixelShader) : nullptr;
      gpu::Object* gs = sr->mpGeometryShader ? geometryShader(sr->mpTechnique, sr->mpGeometryShader, so) : nullptr;
      setVertexShader(vs);
      setPixelShader(ps);
      setGeometryShader(gs);
      // Set after the shaders are bound; a vertex shader that could not be made leaves it
      // unchanged, so the next draw tries again.
      t.mpShader = sr;
    }
    // A new declaration under the same shaders needs its layout as well.
    if (changed || streamChanged)
      setLayout(layoutFor(sr->mpTechnique, sr->mpVertexShader, h->mpStream ? h->mpStream->mpVertexDecl : nullptr,
                          false));
    return t.mpVertexShader != nullptr;
  }

  // Copies one captured value into its constant buffer's shadow when it was
  // not copied there from the same value pointer since; the buffer is dirty.
  void copyValue(u32 id, const sShader::ParameterDesc& p, cTrans::Param value, u32 bufferId, u32 offset) {
    sShader::ConstantDesc* cb = shaders->getConstantDesc(bufferId);
    if (!cb || !cb->mpShadow) return;
    const void* source = nullptr;
    u32 size = 0;
    u32 scalar;
    switch (p.mType) {
      case sShader::kTypeBool:
      case sShader::kTypeS32:
      case sShader::kTypeF32:
        // A scalar is carried in the value itself, so it needs a local copy whose address can be
        // the source; the other types carry a pointer.
        scalar = value.asU32();
        source = &scalar;
        size = 4;
        break;
      case sShader::kTypeVector:
        source = value.asPointer();
        size = 16u * p.mCount;
        break;
      case sShader::kTypeArray: {
        const auto* a = static_cast<const sShader::ArrayValue*>(value.asPointer());
        if (!a || !a->mpData) return;
        source = a->mpData;
        // The top bit of the stored count is masked off. The shader's declared length limits the
        // copy: 80 entries for an array declared with 64 copy 64 x 16 = 1024 bytes.
        size = 16u * std::min<u32>(a->mCount & 0x7FFFFFFF, p.mCount);
        break;
      }
      default: return;
    }
    // Subtracting on the right avoids an overflow of offset + size. In a 64-byte buffer at offset
    // 48, a 32-byte value is refused because 32 > 16.
    if (!source || !size || offset > cb->mSize || size > cb->mSize - offset) return;
    if (t.mOwners.size() <= bufferId) t.mOwners.resize(bufferId + 1);
    std::vector<u16>& owners = t.mOwners[bufferId];
    // One owner per 4-byte word, so a 256-byte buffer has 64. A buffer with a new size starts
    // again with no owners.
    if (owners.size() != cb->mSize / 4) owners.assign(cb->mSize / 4, kNoOwner);
    TS::ParamShadow& shadow = t.mParams[id];
    const u32 first = offset / 4, words = (size + 3) / 4;
    // For vectors and arrays this compares addresses, not contents, so a captured value must not
    // change while the frame is translated.
    bool same = shadow.mSet && shadow.mValue == value.mBits && shadow.mBuffer == bufferId && shadow.mOffset == offset;
    // An equal value may have been overwritten by another parameter sharing the place. A vector at
    // offset 32 is skipped only if words 8 to 11 still carry its id.
    for (u32 w = 0; same && w < words && first + w < owners.size(); ++w) same = owners[first + w] == id;
    if (same) return;
    std::memcpy(cb->mpShadow + offset, source, size);
    for (u32 w = 0; w < words && first + w < owners.size(); ++w) owners[first + w] = u16(id);
    shadow = {value.mBits, bufferId, offset, true};
    if (t.mDirty.size() <= bufferId) t.mDirty.resize(bufferId + 1, 0);
    // The flag keeps a buffer from entering the list twice, so several changed parameters lead to
    // one upload.
    if (!t.mDirty[bufferId]) {
      t.mDirty[bufferId] = 1;
      t.mDirtyList.push_back(bufferId);
    }
  }

  void stageInputs(u32 stage, const Shader* s, const cTrans::Param* values) {
    using T = cTrans::Technique;
    gpu::ShaderResourceView* views[gpu::kSlotCount];
    // Works on a copy of the bound views, so unchanged slots lying between changed ones can be
    // sent with them in a single call.
    std::memcpy(views, t.mpViews[stage], sizeof views);
    bool viewsChanged = false;
    u32 lowSlot = gpu::kSlotCount, highSlot = 0;
    const u32 paramNum = shaders->getParameterNum();
    for (u32 i = 0; i < s->getParameterNum(); ++i) {
      const u32 ref = s->mParameter[i];
      const u32 id = T::refParameter(ref);
      if (id >= paramNum || id >= kParamShadowMax) continue;  // package data is checked, not trusted
      const sShader::ParameterDesc& p = shaders->mParameter[id];
      const u32 slot = T::refSlot(ref);
      switch (p.mType) {
        case sShader::kTypeTexture: {
          auto* view = static_cast<gpu::ShaderResourceView*>(const_cast<void*>(values[i].asPointer()));
          if (views[slot] != view) {
            views[slot] = view;
            viewsChanged = true;
            lowSlot = std::min(lowSlot, slot);
            highSlot = std::max(highSlot, slot);
          }
          const u32 sampler = T::refSampler(ref);
          // The stored value is one higher than the sampler number, which leaves 0 to mean that
          // nothing was bound.
          if (t.mSamplers[stage][slot] != sampler + 1) {
            r.setSampler(sampler, &c, slot, stage);
            t.mSamplers[stage][slot] = sampler + 1;
          }
          break;
        }
        case sShader::kTypeObject: {
          auto* buffer = static_cast<gpu::Buffer*>(const_cast<void*>(values[i].asPointer()));
          if (t.mpConstantBuffers[stage][slot] != buffer) {
            c.setConstantBuffers(stage, slot, 1, &buffer);
            t.mpConstantBuffers[stage][slot] = buffer;
          }
          break;
        }
        default:
          // For constants the slot is an index into the shader's own buffer list, which gives the
          // id of the shared buffer.
          if (slot < s->mConstant.size()) copyValue(id, p, values[i], s->mConstant[slot], T::refOffset(ref));
          break;
      }
    }
    if (viewsChanged) {
      // If slots 2 and 5 changed, this sends the four views 2 to 5; 3 and 4 go out again with
      // their old values.
      c.setShaderResources(stage, lowSlot, highSlot - lowSlot + 1, &views[lowSlot]);
      std::memcpy(t.mpViews[stage], views, sizeof views);
    }
  }

  // Binds the buffers in the shader's own list to slots of the same number, cut to the slots there
  // are.
  void bindConstantBuffers(u32 stage, const Shader* s) {
    const u32 n = std::min<u32>(u32(s->mConstant.size()), gpu::kSlotCount);
    for (u32 slot = 0; slot < n; ++slot) {
      sShader::ConstantDesc* cb = shaders->getConstantDesc(s->mConstant[slot]);
      gpu::Buffer* buffer = cb ? cb->mpConstantBuf : nullptr;
      if (t.mpConstantBuffers[stage][slot] == buffer) continue;
      c.setConstantBuffers(stage, slot, 1, &buffer);
      t.mpConstantBuffers[stage][slot] = buffer;
    }
  }

  void shaderInputs(const cTrans::ShaderRecord* sr) {
    if (!shaders) return;
    const Shader* stages[gpu::kStageCount] = {sr->mpVertexShader, t.mDepthOnly ? nullptr : sr->mpPixelShader,
                                              sr->mpGeometryShader};
    // The captured values follow the vertex, pixel and geometry lists.
    const u32 counts[gpu::kStageCount] = {sr->mpVertexShader->getParameterNum(),
                                          sr->mpPixelShader ? sr->mpPixelShader->getParameterNum() : 0,
                                          sr->mpGeometryShader ? sr->mpGeometryShader->getParameterNum() : 0};
    u32 first = 0;
    for (u32 stage = 0; stage < gpu::kStageCount; ++stage) {
      // Skips a stage whose values would run past the captured ones, so a short record is not read
      // beyond its end.
      if (stages[stage] && first + counts[stage] <= sr->mParamNum) stageInputs(stage, stages[stage], sr->params() + first);
      // Advances for stages that are not drawn as well. With 10 vertex and 6 pixel values the
      // geometry values start at 16, also in depth-only mode, where the pixel values are passed
      // over.
      first += counts[stage];
    }
    // Uploads once all stages have copied, so a buffer used by several stages goes to the device
    // once per draw.
    for (u32 id : t.mDirtyList) {
      if (sShader::ConstantDesc* cb = shaders->getConstantDesc(id)) cb->update();
      t.mDirty[id] = 0;
    }
    t.mDirtyList.clear();
    // Runs after the uploads and takes each buffer pointer as update() left it.
    for (u32 stage = 0; stage < gpu::kStageCount; ++stage)
      if (stages[stage]) bindConstantBuffers(stage, stages[stage]);
  }

  void draw(const cTrans::DrawHeader* h) {
    if (!r.mTranslateShadow) t.forgetAll();
    viewports(h->mpViewport);
    // Has to be worked out before streams(), which makes the shadow point at this record and would
    // hide the change.
    const bool streamChanged = h->mpStream && h->mpStream != t.mpStream;
    streams(h->mpStream);
    stateWords(h);
    if (!bindShaders(h, streamChanged)) return;
    shaderInputs(h->mpShader);
    switch (h->mCode) {
      case CMD_DRAW_INDEXED: {
        const auto* rec = static_cast<const cTransDrawIndexed*>(h);
        // The low byte is the topology and the rest the count: 0x605 is topology 5 with 6
        // vertices. The other draw records are packed the same way.
        setTopology(rec->mTopologyCount & 0xFF);
        c.drawIndexed(rec->mTopologyCount >> 8, rec->mStartIndex, rec->mBaseVertex);
        break;
      }
      case CMD_DRAW: {
        const auto* rec = static_cast<const cTransDraw*>(h);
        setTopology(rec->mTopologyCount & 0xFF);
        c.draw(rec->mTopologyCount >> 8, rec->mStartVertex);
        break;
      }
      case CMD_DRAW_INSTANCED: {
        const auto* rec = static_cast<const cTransDrawInstanced*>(h);
        setTopology(rec->mTopologyCount & 0xFF);
        c.drawInstanced(rec->mTopologyCount >> 8, rec->mInstanceCount, rec->mStartVertex, rec->mStartInstance);
        break;
      }
      case CMD_DRAW_CALLBACK: {
        const auto* rec = static_cast<const cTransDrawCallback*>(h);
        // The callback draws with the state, shaders and constants set above; a null function
        // leaves just that set-up.
        if (rec->mpFunction) rec->mpFunction(rec->mpObject, rec->mArgument);
        break;
      }
      default: break;  // stream output: the set-up without a draw
    }
    t.releaseUncached();
    t.mDrawSinceCopy = true;
    forgetDrawnTargets(h->mCode == CMD_DRAW_CALLBACK);
  }

  // What a draw wrote is no longer one colour: the bound targets, or, after
  // a callback that may have drawn anywhere, every target.
  void forgetDrawnTargets(bool anywhere) {
    // A callback may have written to targets that were not bound by a record, so all known colours
    // are dropped. An empty list ends here too, which spares most draws the search.
    if (anywhere || t.mUniform.empty()) {
      t.mUniform.clear();
      return;
    }
    // Goes by resource, so other views of the same texture lose their colour as well.
    if (t.mpColourView) t.forgetUniformOf(t.mpColourView->getResource());
    if (t.mHasTarget)
      for (u32 i = 0; i < std::min(t.mTarget.mViewNum, 8u); ++i)
        if (t.mTarget.mpView[i]) t.forgetUniformOf(t.mTarget.mpView[i]->getResource());
  }

  // ---- Targets, clears and copies

  void target(const cTransTarget* rec) {
    // Runs even when the target turns out to be the bound one, so the next draw sets its viewport
    // and state words again.
    t.forget(true);
    if (t.mHasTarget && std::memcmp(rec, &t.mTarget, sizeof *rec) == 0) return;
    t.mHasTarget = true;
    std::memcpy(&t.mTarget, rec, sizeof *rec);
    // Stored before any draw into the target, because the viewports and the state objects both
    // depend on it.
    r.mHalfResolution = rec->mHalfResolution != 0;
    gpu::RenderTargetView* colour = rec->mpView[0];
    // A missing view with a colour format stands for the renderer's own colour buffer; a negative
    // format means no colour at all.
    if (!colour && rec->mColourFormat >= 0) colour = r.mpOffScreenTarget;
    gpu::DepthStencilView* depth = nullptr;
    if (rec->mDepthFormat >= 0) {
      // The own colour buffer goes with the own depth buffer. A screen-sized texture can share
      // that depth, but not with anti-aliasing, when the sample counts would differ. Other sizes
      // use a cached view of their size.
      if (colour && colour == r.mpOffScreenTarget)
        depth = r.mpOffScreenDepth;
      else if (s32(rec->mWidth) == r.mScreenSize.mWidth && s32(rec->mHeight) == r.mScreenSize.mHeight && !antiAliased())
        depth = r.mpOffScreenDepth;
      else
        depth = r.getDepthStencilView(rec->mWidth, rec->mHeight);
    }
    // Done before the own buffer is bound, since drawing that follows has to blend onto the newer
    // picture.
    if (colour && colour == r.mpOffScreenTarget && t.mScreenAhead) takeScreenPicture();
    if (colour && colour != r.mpOffScreenTarget && isScreenTexture(colour->getResource())) t.mScreenAhead = true;
    // The new target may still be bound as a texture from an earlier pass, and a resource cannot
    // be input and output at once.
    unbindShaderInputs();
    if (rec->mViewNum < 2) {
      c.setRenderTargets(1, &colour, depth);
    } else {
      gpu::RenderTargetView* const* views = rec->mpView;
      c.setRenderTargets(std::min(rec->mViewNum, 8u), views, depth);
    }
    t.mpColourView = colour;
    t.mpDepthView = depth;
    t.mTargetWidth = rec->mWidth;
    t.mTargetHeight = rec->mHeight;
    // Opens the scissor to the whole target, so a rectangle set for the previous target does not
    // cut this one.
    const gpu::Rect scissor = {0, 0, s32(rec->mWidth), s32(rec->mHeight)};
    c.setScissorRects(1, &scissor);
  }

  bool isScreenTexture(const gpu::Resource* resource) const {
    const cTrans::Texture* screen = r.mpScreenTexture;
    return screen && resource && (resource == screen->mpTexture[0] || resource == screen->mpTexture[1]);
  }

  // The filters keep the frame in the screen texture and pass it through the
  // own colour buffer, copying each pass back. A pass that drew into the
  // screen texture directly (the colour fog, the haze's last step) leaves the
  // own buffer behind: a later pass that blends onto the own buffer would
  // copy the older picture back over it. So the own buffer takes the screen
  // texture's picture first. A multisampled own buffer cannot take a copy;
  // there the screen texture's picture stays where it is.
  void takeScreenPicture() {
    t.mScreenAhead = false;
    const cTrans::Texture* screen = r.mpScreenTexture;
    gpu::Resource* own = r.mpOffScreenTarget->getResource();
    // A doubled texture has two copies; getCopy() picks the one this frame uses.
    gpu::Texture* from = screen ? screen->mpTexture[screen->getCopy()] : nullptr;
    if (!from || !own || antiAliased()) return;
    const gpu::TextureDesc& d = from->getDesc();
    const gpu::Box box = {0, 0, 0, d.mWidth, d.mHeight, 1};
    c.copySubresourceRegion(own, 0, 0, 0, 0, from, 0, &box);
    // The buffer now holds a picture, so a colour remembered from an earlier clear no longer
    // describes it.
    t.forgetUniformOf(own);
  }

  void backBuffer(const cTransBackBuffer* rec) {
    gpu::RenderTargetView* view = rec->mpView;
    c.setRenderTargets(1, &view, nullptr);
    // The next target record is then bound even if it equals the last one, and copy() does nothing
    // while the back buffer is bound.
    t.mHasTarget = false;
    t.mpColourView = view;
    t.mpDepthView = nullptr;
    t.mTargetWidth = rec->mWidth;
    t.mTargetHeight = rec->mHeight;
    if (rec->mpCopySource) copyIntoBackBuffer(rec);
  }

  void copyIntoBackBuffer(const cTransBackBuffer* rec) {
    const cTrans::Texture* tex = rec->mpCopySource;
    gpu::Texture* source = tex->mpTexture[tex->getCopy()];
    gpu::Resource* dest = rec->mpView ? rec->mpView->getResource() : nullptr;
    if (!source || !dest || rec->mCopyX < 0 || rec->mCopyY < 0) return;
    const gpu::TextureDesc& d = source->getDesc();
    const u32 x = u32(rec->mCopyX), y = u32(rec->mCopyY);
    // Needed before the subtractions below, which are unsigned and would wrap for a corner outside
    // the back buffer.
    if (x >= rec->mWidth || y >= rec->mHeight) return;
    // Cut to what the back buffer holds from the copy's corner on.
    const gpu::Box box = {0, 0, 0, std::min(d.mWidth, rec->mWidth - x), std::min(d.mHeight, rec->mHeight - y), 1};
    c.copySubresourceRegion(dest, 0, x, y, 0, source, 0, &box);
    // Done after the copy so the back buffer is no longer taken for a cleared one.
    t.forgetUniformOf(dest);
  }

  // The quad of a technique's pass-0, variation-v shaders over a viewport,
  // from the screen-quad declaration through layout slot 0.
  bool quadShaders(u32 techniqueId, u32 variation, bool pixel) {
    if (!shaders) return false;
    const cTrans::Technique* tech = shaders->getTechnique(techniqueId);
    u32 word;
    // word packs the shader indices of the chosen pass and variation; a combination the technique
    // does not have ends the quad here.
    if (!tech || !tech->getPipeline(0, variation, &word)) return false;
    using T = cTrans::Technique;
    const u32 vi = T::vertexIndex(word), pi = T::pixelIndex(word);
    if (vi >= tech->mVertexShader.size()) return false;
    gpu::Object* vs = vertexShader(tech, &tech->mVertexShader[vi]);
    if (!vs) return false;
    // A missing pixel shader is allowed, since clears that write depth or stencil alone run
    // without one.
    gpu::Object* ps = pixel && pi < tech->mPixelShader.size() ? pixelShader(tech, &tech->mPixelShader[pi]) : nullptr;
    // The quad's vertex format is the fixed system declaration 3, so one layout slot is enough for
    // it.
    setLayout(layoutFor(tech, &tech->mVertexShader[vi], shaders->getSysVertexDecl(3), true));
    setVertexShader(vs);
    setPixelShader(ps);
    setGeometryShader(nullptr);
    // The bound shaders no longer belong to a draw record. Clearing this makes the next draw bind
    // its own, even if its record is the one used before.
    t.mpShader = nullptr;
    return true;
  }

  void bindQuadStream(gpu::Buffer* buffer) {
    // Stream 0 has the 24-byte quad vertices; the other three are emptied so nothing from the last
    // draw stays bound.
    gpu::Buffer* buffers[4] = {buffer, nullptr, nullptr, nullptr};
    const u32 strides[4] = {24, 0, 0, 0}, offsets[4] = {0, 0, 0, 0};
    c.setVertexBuffers(0, 4, buffers, strides, offsets);
    t.mpStream = nullptr;
    t.mStreamsSet = false;
    setTopology(gpu::kTopologyTriangleStrip);
  }

  void clear(const cTransClear* rec) {
    // The viewport is kept because a whole clear does not change it; quadClear forgets it
    // separately after setting its own.
    t.forget(false);
    const s32 tw = s32(t.mTargetWidth), th = s32(t.mTargetHeight);
    s32 rc[4] = {0, 0, tw, th};
    if (rec->mHasRect) {
      // The rectangle is cut to the target: (-10, 0, 50, 50) on a 40 x 40 target becomes (0, 0,
      // 40, 40) and counts as a whole clear.
      rc[0] = std::max(rec->mRect[0], 0), rc[1] = std::max(rec->mRect[1], 0);
      rc[2] = std::min(rec->mRect[2], tw), rc[3] = std::min(rec->mRect[3], th);
      if (rc[2] <= rc[0] || rc[3] <= rc[1]) return;  // nothing of the target
    }
    const bool whole = rc[0] == 0 && rc[1] == 0 && rc[2] == tw && rc[3] == th;
    // The device's clear calls used below cover a whole view, so a partial rectangle is drawn as a
    // quad instead.
    if (!whole) return quadClear(rec, rc);
    if ((rec->mFlags & cTransClear::kColour) && t.mpColourView) {
      f32 rgba[4];
      colourOf(rec->mColour, rgba);
      c.clearRenderTargetView(t.mpColourView, rgba);
      // Remembered so that a later whole copy of this target can become a clear; a draw into it
      // removes the entry.
      t.setUniform(t.mpColourView, rgba);
    }
    if ((rec->mFlags & (cTransClear::kDepth | cTransClear::kStencil)) && t.mpDepthView)
      c.clearDepthStencilView(t.mpDepthView, rec->mFlags & 3, rec->mDepth, u8(rec->mStencil));
  }

  void quadClear(const cTransClear* rec, const s32 rc[4]) {
    // After a partial clear the target may hold two colours, so it no longer counts as uniform.
    forgetDrawnTargets(false);
    // The clear borrows the renderer's stencil words. They are put back at the end, or the records
    // after it would change the clear's settings instead of the frame's.
    const u32 savedControl = r.mStencilControl, savedOp = r.mStencilOp;
    if (rec->mFlags & cTransClear::kStencil) {
      r.mStencilOp = kStencilOpClear;
      r.mStencilControl = 1 | ((rec->mStencil & 0xFF) << 1);
    } else {
      r.mStencilControl &= ~1u;
    }
    u32 depth = (t.mpColourView && (rec->mFlags & cTransClear::kColour)) ? kClearDepthColour : kClearDepthNoColour;
    // Both branches set function 8, always, so the quad is not rejected by the depth already
    // there. With depth, 0x03C842A0 becomes 0x03C842C3, test and write on; without depth both bits
    // are cleared.
    depth = (t.mpDepthView && (rec->mFlags & cTransClear::kDepth)) ? ((depth & ~0x38u) | 0x43) : ((depth & ~0x3Bu) | 0x40);
    setStates(depth, cTrans::kDefaultBlendWord);
    // Used as a vertex buffer here: it receives the four corners of the clear quad.
    cTrans::VertexBuffer* quad = r.mpConstantBuffer;
    if (quadShaders(tQdScreenClear, 0, ((depth >> 22) & 0xF) != 0) && quad && quad->mpVertexBuffer) {
      if (u8* v = static_cast<u8*>(quad->lock(false))) {
        static constexpr f32 kCorners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
        // Bytes in the order red, green, blue, alpha, taken out of the packed colour whose top
        // byte is alpha.
        const u8 rgba[4] = {u8(rec->mColour >> 16), u8(rec->mColour >> 8), u8(rec->mColour), u8(rec->mColour >> 24)};
        for (u32 i = 0; i < 4; ++i) {
          // The clear depth is the vertices' z, and the viewport's 0 to 1 range lets it through
          // unchanged.
          const f32 pos[3] = {kCorners[i][0], kCorners[i][1], rec->mDepth};
          // Maps clip space to texture space with y turned over: corner (-1, 1) gets (0, 0) and
          // (1, -1) gets (1, 1).
          const f32 uv[2] = {(kCorners[i][0] + 1) * 0.5f, (1 - kCorners[i][1]) * 0.5f};
          std::memcpy(v + 24 * i, pos, 12);
          std::memcpy(v + 24 * i + 12, rgba, 4);
          std::memcpy(v + 24 * i + 16, uv, 8);
        }
        quad->unlock();
        bindQuadStream(quad->mpVertexBuffer);
        setViewport(rc[0], rc[1], rc[2] - rc[0], rc[3] - rc[1], 0.0f, 1.0f);
        // The quad's viewport bypassed the shadow, so the next draw has to set its own again.
        t.mpViewport = nullptr;
        t.mViewportSet = false;
        c.draw(4, 0);
      }
    }
    // The shadow still holds the clear's stencil words, so the next draw sees a difference and
    // sets the restored ones.
    r.mStencilControl = savedControl;
    r.mStencilOp = savedOp;
    t.releaseUncached();
  }

  void copy(const cTransCopy* rec) {
    // The source is the bound target; without one, for example after backBuffer(), there is
    // nothing to copy from.
    if (!t.mHasTarget) return;
    if (t.mHasCopy && !t.mDrawSinceCopy && std::memcmp(rec, &t.mCopy, sizeof *rec) == 0) return;
    t.mHasCopy = true;
    std::memcpy(&t.mCopy, rec, sizeof *rec);
    t.mDrawSinceCopy = false;
    t.forget(true);
    cTrans::Texture* tex = rec->mpDest;
    if (!t.mpColourView || !tex) return;
    const u32 copyIndex = tex->getCopy();
    gpu::Texture* dest = tex->mpTexture[copyIndex];
    gpu::Resource* source = t.mpColourView->getResource();
    if (!dest || !source) return;
    // Cut to the target's size, since a copy box must lie within its source. An empty rest ends
    // the copy below.
    s32 src[4] = {std::max(rec->mSrcRect[0], 0), std::max(rec->mSrcRect[1], 0),
                  std::min(rec->mSrcRect[2], s32(t.mTargetWidth)), std::min(rec->mSrcRect[3], s32(t.mTargetHeight))};
    if (src[2] <= src[0] || src[3] <= src[1]) return;
    const bool depthCopy = rec->mFlags & cTransCopy::kDepth;
    // A direct copy needs the screen texture's format and no resolve or depth flag; the other
    // cases are drawn by resolveCopy.
    const bool plain = !(rec->mFlags & cTransCopy::kResolve) && !depthCopy && r.mpScreenTexture &&
                       tex->getFormat() == r.mpScreenTexture->getFormat();
    if (plain && copyAsClear(rec, tex, copyIndex, src)) return;
    // The destination is about to be written, whichever way is taken from here.
    t.forgetUniformOf(dest);
    if (plain) {
      const bool wholeScreen = src[0] == 0 && src[1] == 0 && src[2] == r.mScreenSize.mWidth && src[3] == r.mScreenSize.mHeight;
      // A resolve works on a whole subresource, so it is used for the complete screen alone.
      if (antiAliased() && wholeScreen) {
        c.resolveSubresource(dest, rec->mSubresource, source, 0, tex->getFormat());
      } else {
        const gpu::Box box = {u32(src[0]), u32(src[1]), 0, u32(src[2]), u32(src[3]), 1};
        c.copySubresourceRegion(dest, rec->mSubresource, u32(std::max(rec->mDestX, 0)), u32(std::max(rec->mDestY, 0)),
                                0, source, 0, &box);
      }
      return;
    }
    resolveCopy(rec, tex, copyIndex, src, depthCopy);
  }

  // A whole copy of a target that holds one colour into a texture of its
  // size is a clear of the texture to that colour: the same texels, without
  // the copy's pass. False when the copy has to run.
  bool copyAsClear(const cTransCopy* rec, cTrans::Texture* tex, u32 copyIndex, const s32 src[4]) {
    const TS::Uniform* u = t.uniformOf(t.mpColourView);
    if (!u) return false;
    // The copy reads the target's first subresource: the view has to be all
    // of it, in the destination's format.
    const gpu::Resource* source = t.mpColourView->getResource();
    if (source->getDimension() != gpu::Dimension::kTexture2D) return false;
    const gpu::TextureDesc& from = static_cast<const gpu::Texture*>(source)->getDesc();
    const gpu::Texture* dest = tex->mpTexture[copyIndex];
    // A single mipmap and a single array slice mean the cleared view covers all of the source, and
    // equal formats mean the colour is stored the same way.
    if (from.mMipLevels != 1 || from.mArraySize != 1 || from.mFormat != dest->getDesc().mFormat) return false;
    const s32 w = s32(t.mTargetWidth), h = s32(t.mTargetHeight);
    const bool whole = src[0] == 0 && src[1] == 0 && src[2] == w && src[3] == h && rec->mDestX <= 0 && rec->mDestY <= 0;
    if (!whole || s32(from.mWidth) != w || s32(from.mHeight) != h || s32(tex->getWidth()) != w ||
        s32(tex->getHeight()) != h)
      return false;
    gpu::RenderTargetView* view = tex->getRTView(copyIndex, rec->mSubresource);
    // The views' formats can differ even over equal textures, and then the same clear colour could
    // be stored as different texels.
    if (!view || view->getDesc().mFormat != t.mpColourView->getDesc().mFormat) return false;
    // Copied out first because u points into mUniform, which setUniform changes below.
    const f32 colour[4] = {u->mColour[0], u->mColour[1], u->mColour[2], u->mColour[3]};
    c.clearRenderTargetView(view, colour);
    // Lets a further copy of that texture become a clear in turn.
    t.setUniform(view, colour);
    return true;
  }

  void resolveCopy(const cTransCopy* rec, cTrans::Texture* tex, u32 copyIndex, const s32 src[4], bool depthCopy) {
    // Draws the bound picture through a resolve shader into the destination, for the copies that a
    // direct copy cannot do. The source is the own colour or depth buffer, read as a texture, so
    // that buffer has to be bound away from the output first.
    gpu::RenderTargetView* view = tex->getRTView(copyIndex, rec->mSubresource);
    gpu::ShaderResourceView* input = depthCopy ? r.mpOffScreenDepthResource : r.mpOffScreenTargetResource;
    cTrans::VertexBuffer* quad = shaders ? shaders->getScreenQuad() : nullptr;
    if (!view || !input || !quad || !quad->mpVertexBuffer) return;
    const u32 samples = r.mSampleCount;
    // Picks the shader by sample count: 4 samples give 2, or 7 when filtered, as 5 is added. Depth
    // has the single variation 4, which the filter flag does not change.
    u32 sub = samples >= 8 ? 3 : samples >= 4 ? 2 : samples >= 2 ? 1 : 0;
    if (depthCopy) sub = 4;
    else if (rec->mFlags & cTransCopy::kFiltered) sub += 5;
    // Clears old inputs before the destination is bound, as it may be among them.
    unbindShaderInputs();
    if (!quadShaders(tQdResolve, sub, true)) return;
    c.setRenderTargets(1, &view, nullptr);
    c.setShaderResources(gpu::kStagePixel, 0, 1, &input);
    // The view was set around stageInputs, so the shadow is told about it.
    t.mpViews[gpu::kStagePixel][0] = input;
    // Clearing the two lowest bits turns the depth test and write off; no depth buffer is bound
    // for this draw.
    setStates(rec->mDepthWord & ~3u, cTrans::kDefaultBlendWord);
    bindQuadStream(quad->mpVertexBuffer);
    setViewport(rec->mDestX, rec->mDestY, src[2] - src[0], src[3] - src[1], 0.0f, 1.0f);
    c.draw(4, 0);
    t.releaseUncached();
    // Binds the pass's own targets again, so draws after the copy continue where they were.
    c.setRenderTargets(1, &t.mpColourView, t.mpDepthView);
  }

  void alternateFrameClears() {
    static constexpr f32 kBlack[4] = {0, 0, 0, 0};
    // Clears the colour of both own targets to zero and the depth to 1, the farthest value, with
    // flags 3 for depth and stencil together.
    if (r.mpOffScreenTarget) c.clearRenderTargetView(r.mpOffScreenTarget, kBlack);
    if (r.mpBackBufferSurface) c.clearRenderTargetView(r.mpBackBufferSurface, kBlack);
    if (r.mpOffScreenDepth) c.clearDepthStencilView(r.mpOffScreenDepth, 3, 1.0f, 0);
  }
};

}  // namespace

void sRender::translate(const cTrans::Tag* tags, u32 count) {
  // Leaves the frame out while rendering is switched off or a device change is pending in
  // mChangeFlags.
  if (mDisableRendering || mChangeFlags) return;
  translateList(tags, count);
}

// Plays the sorted records of one frame in order. It starts from a reset shadow and default
// stencil words, dispatches each record by its code to the Translator or the context, and ends
// with a cleared context that the next call's reset relies on. Without a device it does nothing.
void sRender::translateList(const cTrans::Tag* tags, u32 count) {
  if (!mpDevice) return;
  applyStereo();
  gpu::Context& context = mpDevice->getContext();
  TranslateState& t = translateState();
  // Must come before anything is bound, as the comparisons of the whole translation start from
  // here.
  t.reset();
  mStencilControl = 0;
  // Stencil records change single fields of these words, so each frame starts from the same values
  // and not from where the last one ended.
  mStencilOp = kStencilOpReset;
  mHalfResolution = false;
  // Until a target record arrives, clears are cut to the back buffer's size; a negative size
  // counts as 0.
  t.mTargetWidth = u32(std::max(mBackBufferSize.mWidth, 0));
  t.mTargetHeight = u32(std::max(mBackBufferSize.mHeight, 0));
  Translator tr{*this, t, context, mpDevice, sShader::get()};
  if (isAlternateFrame()) {
    tr.alternateFrameClears();
    for (const DepthView& dv : mDepthViews)
      if (dv.mpView) context.clearDepthStencilView(dv.mpView, 3, 1.0f, 0);
    static constexpr f32 kBlack[4] = {0, 0, 0, 0};
    // Held while the list is walked, because elements enter and leave it under the same lock.
    Lock guard = lock();
    const u32 copyIndex = getSLIFlag();
    for (cTrans::Element* e : mDeviceResources) {
      auto* texture = e->castTo<cTrans::TextureBase>();
      // Elements that are not textures come back null from the cast, and textures not made as
      // render targets have nothing to clear here.
      if (!texture || !(texture->getFlags() & cTrans::Element::kFlagRenderTarget)) continue;
      for (u32 v = 0; v < texture->getViewCount(); ++v)
        if (gpu::RenderTargetView* view = texture->getRTView(copyIndex, v)) context.clearRenderTargetView(view, kBlack);
    }
  }
  for (u32 i = 0; i < count; ++i) {
    const void* record = tags[i].mpRecord;
    if (!record) continue;
    u32 code;
    // Each record begins with its 4-byte code, which is read before the record's type is known.
    std::memcpy(&code, record, 4);
    switch (code) {
      case CMD_SCISSOR: {
        const auto* rec = static_cast<const cTransScissor*>(record);
        // Left and top are raised to 0; right and bottom go through as recorded.
        const gpu::Rect rect = {std::max(rec->mRect[0], 0), std::max(rec->mRect[1], 0), rec->mRect[2], rec->mRect[3]};
        context.setScissorRects(1, &rect);
        break;
      }
      case CMD_STENCIL: {
        const auto* rec = static_cast<const cTransStencil*>(record);
        // Items 128 to 135 correspond to setRenderState's 0 to 7, so 129 sets the reference.
        // Others are ignored.
        if (rec->mItem >= 128 && rec->mItem <= 135) setRenderState(rec->mValue, rec->mItem - 128);
        break;
      }
      case CMD_DRAW_INDEXED:
      case CMD_DRAW:
      case CMD_DRAW_CALLBACK:
      case CMD_DRAW_STREAM_OUT:
      case CMD_DRAW_INSTANCED: tr.draw(static_cast<const cTrans::DrawHeader*>(record)); break;
      case CMD_TARGET: tr.target(static_cast<const cTransTarget*>(record)); break;
      case CMD_CLEAR: tr.clear(static_cast<const cTransClear*>(record)); break;
      case CMD_COPY: tr.copy(static_cast<const cTransCopy*>(record)); break;
      case CMD_DEPTH_ONLY:
        t.mDepthOnly = static_cast<const cTransDepthOnly*>(record)->mOn != 0;
        // Together with the cleared shader below, this makes the next draw apply or drop the
        // colour write mask, even when its words are the same as before.
        t.mStateWordsSet = false;
        t.mpShader = nullptr;  // the pixel shader follows the mode
        break;
      case CMD_CALLBACK: {
        const auto* rec = static_cast<const cTransCallbackRecord*>(record);
        // Done before the call, so a draw after a callback that changes device state sets its own
        // again.
        if (rec->mInvalidate) t.forget(true);
        if (rec->mpFunction) rec->mpFunction(rec->mpObject, rec->mArgument);
        t.mUniform.clear();  // it may have drawn anywhere
        break;
      }
      case CMD_BACK_BUFFER: tr.backBuffer(static_cast<const cTransBackBuffer*>(record)); break;
      case CMD_QUERY: {
        const auto* rec = static_cast<const cTransQuery*>(record);
        if (rec->mpQuery) {
          // Begin and end are separate records, so the query covers the draws sorted between them.
          if (rec->mEnd) rec->mpQuery->end();
          else rec->mpQuery->begin();
        }
        break;
      }
      default: break;  // CMD_PASS markers and codes nobody writes
    }
  }
  // Catches objects left by a draw that was given up after its states were set.
  t.releaseUncached();
  // Unbinds everything, so the device keeps no frame resources bound and matches the shadow after
  // its next reset.
  context.clearState();
}
