// The draw context: its arena and items, scene and pass control, the view,
// viewport and target setters, parameter writes and draw recording.
#include "render/trans/cTrans.h"

#include <algorithm>
#include <cmath>

#include "core/math/ZeMath.h"
#include "core/object/ZePropertyList.h"
#include "geometry/ZeGeomMath.h"
#include "render/device/sRender.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransShaderLink.h"
#include "render/trans/cTransTexture.h"
#include "render/trans/cTransVectorCompare.h"

// Records a frame's draws, clears, copies, target changes and pass markers in one arena: sort
// items grow up from the bottom, records and parameter values grow down from the top, and a
// request that would make the two meet is dropped and counted. beginFrame hands over the arena and
// the dynamic buffer windows, beginScene opens the first pass-state block, and beginPass and
// endPass step through a small stack of such blocks. Setters change the current block and raise
// stale bits in mSelect. The next draw rebuilds the stale shader and stream records and points at
// them, so draws with equal state share one copy, and state must be set before the draw that needs
// it.
ZE_DTI_DEFINE(cTrans, ZeObject, 0, 0)

namespace {

constexpr u32 kTagPairBytes = 2 * sizeof(cTrans::Tag);  // an item and its scratch twin
constexpr s32 kDefaultDepthFormat = 45;                  // D24_UNORM_S8_UINT
constexpr u32 kEndMarkerPhase = 14;
constexpr u32 kEndMarkerOrder = 15;
constexpr u32 kEndMarkerColour = 0x00FFFFFF;
constexpr f32 kPlaneNormalMin = 1.1920929e-7f;
// The distance of a point (x, y, z, 1) to this plane is 1 wherever the point lies, so it cuts
// nothing. It stands in the parameter while the user plane is off.
constexpr f32 kNeutralClipPlane[4] = {0, 0, 0, 1};

// Clears the padding as well as the fields; refreshStreamRecord copies mStream byte for byte and
// relies on that.
void zeroBlock(cTrans::PassState* s) { std::memset(static_cast<void*>(s), 0, sizeof(*s)); }

ZeMatrix transposed(const ZeMatrix& m) {
  ZeMatrix t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t.m[r][c] = m.m[c][r];
  return t;
}

ZeVector3 ndcToWorld(const ZeMatrix& viewProjI, f32 x, f32 y, f32 z) {
  const ZeVector4 p = ZeGeomMath::transform4(ZeVector4(x, y, z, 1), viewProjI);
  return {p.x / p.w, p.y / p.w, p.z / p.w};
}

// The result satisfies dot(n, x) + d = 0 for points on the plane, with n along (e2 - b) x (e1 -
// b), so swapping e1 and e2 turns the plane round. When the three points nearly share a line, the
// normal keeps its tiny length instead of being divided by almost zero.
ZeVector4 planeThrough(const ZeVector3& b, const ZeVector3& e1, const ZeVector3& e2) {
  ZeVector3 n = (e2 - b).cross(e1 - b);
  const f32 len = ZeMath::sqrt(n.lengthSq());
  if (len >= kPlaneNormalMin) n *= 1.0f / len;
  return {n.x, n.y, n.z, -n.dot(b)};
}

u32 frameNow() { return sRender::get() ? sRender::get()->getFrame() : 0; }

// One slot per thread, so draws running on different job threads don't see each other's unit.
thread_local cTrans::UnitDraw tUnitDraw;

}  // namespace

cTrans::cTrans() {
  for (PassState& s : mState) zeroBlock(&s);
}

cTrans::UnitDraw cTrans::getUnitDraw() { return tUnitDraw; }

// mOuter takes the old value in the initializer list, before the body overwrites the slot; the
// destructor then puts it back, which makes nested scopes work.
cTrans::UnitDrawScope::UnitDrawScope(cTrans* context, const void* unit) : mOuter(tUnitDraw) {
  tUnitDraw = UnitDraw{context, unit};
}

cTrans::UnitDrawScope::~UnitDrawScope() { tUnitDraw = mOuter; }

void cTrans::registerProperties(ZePropertyList* list) {
  list->addMember(this, "mTagNum", ZeProperty::kU32, &mTagNum, 1);
  list->addAccessor<&cTrans::getUsedValue>(this, "Used", ZeProperty::kU32, 1);
  list->addAccessor<&cTrans::getSizeValue>(this, "Size", ZeProperty::kU32, 1);
}

// Counts both ends of the arena, with alignment gaps between records included. With 8-byte
// pointers a Tag takes 16 bytes and a pair 32, so 10 items and 400 record bytes give 720.
u32 cTrans::getUsed() const { return kTagPairBytes * mTagNum + u32(mpEnd - mpTop); }

u32 cTrans::arenaBytesFor(u32 items, u32 recordBytes) { return items * kTagPairBytes + recordBytes; }

// ---- Arena

void* cTrans::addRecord(u32 bytes, u32 align) {
  // The old top is kept so that a record whose item finds no room gives its bytes back; a record
  // without an item would never be reached by the sorted list. A call before beginScene has no key
  // to use and is refused and counted too.
  u8* saved = mpTop;
  void* record = mpState ? allocRecord(bytes, align) : nullptr;
  if (!record || !appendTag(record, mpState->mKey)) {
    mpTop = saved;
    ++mOverflow.mRecords;
    return nullptr;
  }
  return record;
}

f32* cTrans::allocValue(u32 bytes) {
  void* p = allocRecord(bytes, 16);
  if (!p) ++mOverflow.mValues;
  return static_cast<f32*>(p);
}

// All or nothing: a request larger than the rest of the window leaves the position where it was,
// so a smaller one may still succeed afterwards. Index refusals are added to the same counter.
u8* cTrans::reserveVertices(u32 bytes) {
  if (!mpVertexPos || bytes > u32(mpVertexEnd - mpVertexPos)) {
    ++mOverflow.mVertices;
    return nullptr;
  }
  u8* p = mpVertexPos;
  mpVertexPos += bytes;
  return p;
}

u16* cTrans::reserveIndices(u32 count) {
  if (!mpIndexPos || count > u32(mpIndexEnd - mpIndexPos)) {
    ++mOverflow.mVertices;
    return nullptr;
  }
  u16* p = mpIndexPos;
  mpIndexPos += count;
  return p;
}

// ---- Frame, scene and pass

void cTrans::beginFrame(void* arena, u32 arenaBytes, VertexBuffer* vertexBuffer, void* vertexData, u32 vertexOffset,
                        u32 vertexBytes, IndexBuffer* indexBuffer, void* indexData, u32 indexOffset, u32 indexCount) {
  // Nothing from the last frame may be reused, since the shared records lie in that frame's arena.
  // With mpState null, recording is refused until beginScene runs. mOverflow is not reset here, so
  // its counts run on over frames.
  mSelect = kAllStale;
  mpState = nullptr;
  mpParam = nullptr;
  mpStreamRecord = nullptr;
  mpShaderRecord = nullptr;
  mpDynamicStreamRecord = nullptr;
  mTagNum = 0;
  mpBottom = static_cast<u8*>(arena);
  mpTag = reinterpret_cast<Tag*>(mpBottom);
  mpTop = mpEnd = arena ? mpBottom + arenaBytes : nullptr;
  mDepth = 0;
  mpDynamicVertexBuffer = vertexBuffer;
  mpDynamicIndexBuffer = indexBuffer;
  const u32 frame = frameNow();
  if (vertexBuffer) vertexBuffer->stamp(frame);
  if (indexBuffer) indexBuffer->stamp(frame);
  mpVertexBase = static_cast<u8*>(vertexData);
  // vertexOffset and vertexBytes are in bytes, while indexOffset and indexCount below count 16-bit
  // indices, because the pointer arithmetic is on u16.
  mpVertexStart = mpVertexPos = mpVertexBase ? mpVertexBase + vertexOffset : nullptr;
  mpVertexEnd = mpVertexPos ? mpVertexPos + vertexBytes : nullptr;
  mpIndexBase = static_cast<u16*>(indexData);
  mpIndexStart = mpIndexPos = mpIndexBase ? mpIndexBase + indexOffset : nullptr;
  mpIndexEnd = mpIndexPos ? mpIndexPos + indexCount : nullptr;
}

void cTrans::resetBlock(PassState* s, u32 key, u32 passKind) {
  zeroBlock(s);
  s->mKey = key;
  s->mBlendWord = kDefaultBlendWord;
  s->mDepthWord = kDefaultDepthWord;
  // The sample field is one-hot and starts at one sample: an ordinary pass (kind 1) gets 1 | 1 <<
  // 10 = 0x401.
  s->mPassFlags = (passKind & kPassKindMask) | (1u << kPassSampleShift);
}

void cTrans::fillDefaultsAndHook() {
  cTransShaderLink::fillDefaults(mpParam, kParamMax);
  cTransShaderLink::passHook(this);
}

void cTrans::beginScene(u32 scene, u32 viewportNo) {
  mDepth = 0;
  // The block and table pointers must be set before fillDefaultsAndHook, which writes through
  // them. Scene 1 starts with key 0x3F000000: scene bits 1, sub-scene 31, phase and order 0.
  mpState = &mState[0];
  mpParam = mpState->mParam;
  resetBlock(mpState, makeKey(scene, kMainSubScene, 0, 0), kPassOrdinary);
  mViewportNo = viewportNo;
  if (sRender* render = sRender::get()) render->resetSubScenes();
  fillDefaultsAndHook();
}

void cTrans::beginPass(u32 subScene, u8 passKind, const char* name, u32 colour) {
  if (!mpState || mDepth + 1 >= kPassStateMax) {
    ++mOverflow.mPasses;
    return;
  }
  const u32 encodeId = cTransShaderLink::id(cTransShaderLink::kLHDREncode),
            decodeId = cTransShaderLink::id(cTransShaderLink::kLHDRDecode);
  // Read while mpParam still points at the parent's table. They are written back after the
  // defaults and the hook, so the pass inherits the parent's encode and decode values whatever
  // those two steps put there.
  const Param encode = getParam(encodeId), decode = getParam(decodeId);
  const u32 parentKey = mpState->mKey;
  ++mDepth;
  mpState = &mState[mDepth];
  mpParam = mpState->mParam;
  // Only the scene bits come from the parent. Sub-scene 5 of scene 1 gets 0x25000000; with phase
  // and order 0, the marker added next has the lowest key of its sub-scene and sorts to its front.
  resetBlock(mpState, (parentKey & 0xE0000000u) | ((subScene & 31) << kKeySubSceneShift), passKind);
  if (auto* marker = addRecord<cTransPass>()) {
    marker->mCode = CMD_PASS;
    marker->mEnd = 0;
    marker->mSubScene = subScene & 31;
    marker->mpName = name;
    marker->mColour = colour;
  }
  fillDefaultsAndHook();
  if (encodeId < kParamMax) mpParam[encodeId] = encode;
  if (decodeId < kParamMax) mpParam[decodeId] = decode;
  mSelect |= kShaderStale;
}

void cTrans::writeViewParams(const PassState& s) {
  setMatrixTransposed(cTransShaderLink::id(cTransShaderLink::kView), s.mView);
  setMatrixTransposed(cTransShaderLink::id(cTransShaderLink::kViewI), s.mViewI);
  setMatrixTransposed(cTransShaderLink::id(cTransShaderLink::kProj), s.mProj);
  setMatrixTransposed(cTransShaderLink::id(cTransShaderLink::kViewProj), s.mViewProj);
  const ZeVector4 eye = s.mViewI.m[3];
  setVectorIfChanged(cTransShaderLink::id(cTransShaderLink::kEyePos), &eye.x);
}

void cTrans::endPass() {
  if (!mpState || mDepth == 0) return;
  // addRecord takes its key from the block, so the key is changed first. For scene 1, sub-scene 5
  // it becomes 0x25E0000F, which sorts behind everything the pass recorded in phases 0 to 13.
  mpState->mKey = withPhase(mpState->mKey, kEndMarkerPhase, kEndMarkerOrder);
  if (auto* marker = addRecord<cTransPass>()) {
    marker->mCode = CMD_PASS;
    marker->mEnd = 1;
    marker->mSubScene = 0;
    marker->mpName = "";
    marker->mColour = kEndMarkerColour;
  }
  --mDepth;
  mpState = &mState[mDepth];
  mpParam = mpState->mParam;
  writeViewParams(*mpState);
  const s32 rect[4] = {mpState->mViewportRect[0], mpState->mViewportRect[1], mpState->mViewportRect[2],
                       mpState->mViewportRect[3]};
  setViewport(rect, 0.0f, 1.0f);
  // The shared shader and stream records may have been built from the inner block, so the parent's
  // next draw must build its own.
  mSelect |= kAllStale;
}

// ---- Parameters

void cTrans::setParam(u32 id, Param value) {
  if (id >= kParamMax || !mpParam) {
    ++mOverflow.mParamIds;
    return;
  }
  // Compares bits, so for a pointer entry equal means the same address, not equal contents. An
  // unchanged write keeps the current shader record in use.
  if (mpParam[id] == value) return;
  mpParam[id] = value;
  mSelect |= kShaderStale;
}

// setVector folds a bad id and a full arena into one null pointer; the id is tested again here to
// pick the right counter.
void cTrans::refuseValue(u32 id) {
  if (id >= kParamMax || !mpParam) ++mOverflow.mParamIds;
  else ++mOverflow.mValues;
}

// The entry is read as a pointer to four floats, so the id must belong to a vector parameter, not
// to one holding a plain bool, integer or float.
bool cTrans::setVectorIfChanged(u32 id, const f32 v[4]) {
  if (id >= kParamMax || !mpParam) {
    ++mOverflow.mParamIds;
    return false;
  }
  if (transvector::sameVector(mpParam[id].asFloats(), v)) return false;
  setVector(id, v);
  return true;
}

void cTrans::setMatrixTransposed(u32 id, const ZeMatrix& m) { setMatrix(id, transposed(m)); }

// Takes a new 64-byte copy at each call without comparing, so repeated writes of the same matrix
// use up arena and make the shader record stale. If the copy does not fit, the entry keeps its
// former value.
void cTrans::setMatrix(u32 id, const ZeMatrix& m) {
  if (id >= kParamMax || !mpParam) {
    ++mOverflow.mParamIds;
    return;
  }
  f32* copy = allocValue(sizeof(ZeMatrix));
  if (!copy) return;
  std::memcpy(copy, &m, sizeof(ZeMatrix));
  mpParam[id] = Param::ofPointer(copy);
  mSelect |= kShaderStale;
}

void cTrans::setArray(u32 id, const f32* data, u32 count) {
  if (id >= kParamMax || !mpParam) {
    ++mOverflow.mParamIds;
    return;
  }
  // The header goes just below the top and the data below it, as the
  // translator reads them.
  u8* saved = mpTop;
  auto* header = static_cast<ArrayValue*>(allocRaw(sizeof(ArrayValue), alignof(ArrayValue)));
  f32* copy = header ? allocValue(16 * count) : nullptr;
  if (!copy) {
    mpTop = saved;
    // allocValue has already counted its own failure, so only a missing header is counted here;
    // either way the call adds one. Restoring the top also returns a header whose data did not
    // fit.
    if (!header) ++mOverflow.mValues;
    return;
  }
  std::memcpy(copy, data, 16 * size_t(count));
  header->mCount = count & 0x7FFFFFFFu;
  header->mpData = reinterpret_cast<const ZeVector4*>(copy);
  mpParam[id] = Param::ofPointer(header);
  mSelect |= kShaderStale;
}

// ---- View, viewport and targets

void cTrans::setViewProjection(const ZeMatrix& v, const ZeMatrix& p, const s32 rect[4]) {
  if (!mpState) return;
  PassState& s = *mpState;
  s.mView = v;
  s.mProj = p;
  s.mProjI = ZeGeomMath::inverse(p);
  // The view holds no scale: its inverse is the transposed rotation.
  ZeMatrix vi;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) vi.m[r][c] = v.m[c][r];
    vi.m[r][3] = 0;
  }
  const ZeVector3 t(v.m[3].x, v.m[3].y, v.m[3].z);
  // Each component is minus the dot product of the view translation with a row of the rotation,
  // which gives the eye position in row 3. With no rotation and a translation of (0, 0, -10), the
  // eye is at (0, 0, 10).
  for (int k = 0; k < 3; ++k) vi.m[3][k] = -(t.x * v.m[k].x + t.y * v.m[k].y + t.z * v.m[k].z);
  vi.m[3][3] = 1;
  s.mViewI = vi;
  s.mViewProj = v * p;
  s.mViewProjI = ZeGeomMath::inverse(s.mViewProj);
  std::memcpy(s.mViewportRect, rect, sizeof(s.mViewportRect));
  const f32 persRate = sRender::get() ? sRender::get()->mPersRate : 0.5f;
  // With no render system the rate is 0.5, so a projection whose m[1][1] is 1 gives a scale of 2.
  s.mPersScale = 1.0f / (persRate * p.m[1][1]);

  // In the first eight points the even indices lie on the far face (z 1) and the odd ones on the
  // near face (z 0). The last three lie at half height and span the middle plane.
  static constexpr f32 kCorners[11][3] = {{1, 1, 1},   {1, 1, 0},   {-1, 1, 1}, {-1, 1, 0}, {1, -1, 1}, {1, -1, 0},
                                          {-1, -1, 1}, {-1, -1, 0}, {1, 0, 0},  {-1, 0, 0}, {-1, 0, 1}};
  ZeVector3 w[11];
  for (int i = 0; i < 11; ++i) w[i] = ndcToWorld(s.mViewProjI, kCorners[i][0], kCorners[i][1], kCorners[i][2]);
  // Rows follow the order of mPlane, and the order of points within a row sets the normal's side.
  // Row 0 takes (1,-1,1), (1,1,1), (1,1,0): in these coordinates its normal is +x, out of the
  // volume, as the other five faces also point outwards. The middle plane's normal is +y.
  static constexpr int kPlanePoints[7][3] = {{4, 0, 1}, {2, 6, 3}, {0, 2, 1}, {6, 4, 5},
                                             {0, 4, 2}, {5, 1, 3}, {8, 10, 9}};
  for (int i = 0; i < 7; ++i) s.mPlane[i] = planeThrough(w[kPlanePoints[i][0]], w[kPlanePoints[i][1]], w[kPlanePoints[i][2]]);

  using L = cTransShaderLink;
  setMatrixTransposed(L::id(L::kProj), p);
  setMatrixTransposed(L::id(L::kViewProj), s.mViewProj);
  setMatrixTransposed(L::id(L::kWorld), ZeMatrix::identity());
  setMatrixTransposed(L::id(L::kProjI), s.mProjI);
  setMatrixTransposed(L::id(L::kView), v);
  setMatrixTransposed(L::id(L::kViewI), s.mViewI);
  setMatrixTransposed(L::id(L::kViewProjI), s.mViewProjI);
  const ZeVector4 eye = s.mViewI.m[3];
  setVectorIfChanged(L::id(L::kEyePos), &eye.x);
  setVectorIfChanged(L::id(L::kClipPlane), kNeutralClipPlane);
  mSelect |= kShaderStale;
  setViewport(rect, 0.0f, 1.0f);
}

void cTrans::setViewport(const s32 rect[4], f32 minZ, f32 maxZ) {
  if (!mpState) return;
  PassState& s = *mpState;
  // The record gets no sort item: draws reach it through the pointer in their header. If it does
  // not fit, the block keeps the previous viewport record.
  auto* record = static_cast<ViewportRecord*>(allocRecord(sizeof(ViewportRecord), alignof(ViewportRecord)));
  if (!record) {
    ++mOverflow.mRecords;
    return;
  }
  std::memcpy(record->mRect[0], rect, 16);
  record->mMinDepth[0] = minZ;
  record->mMaxDepth[0] = maxZ;
  record->mCount = 1;
  const f32 width = f32(rect[2] - rect[0]), height = f32(rect[3] - rect[1]);
  const f32 refW = s.mpRefTexture ? f32(s.mRefWidth) : width;
  const f32 refH = s.mpRefTexture ? f32(s.mRefHeight) : height;
  // Together with the offsets this maps -1..1 to the rect's share of the reference size, as (x +
  // ox) * sx, with y flipped. For the rect 640,0,1280,360 in a 1280x720 reference, sx is 0.25 and
  // ox is 3, so x runs from 0.5 to 1 and y from 0.5 up to 0. The rect must have a non-zero width
  // and height, as both end up as divisors.
  const f32 sx = width / refW * 0.5f, sy = height / refH * 0.5f;
  const f32 ox = f32(rect[0]) / refW / sx + 1.0f, oy = -(f32(rect[1]) / refH / sy + 1.0f);
  using L = cTransShaderLink;
  const f32 ofs[4] = {ox, oy, 0, 0}, scale[4] = {sx, -sy, 0, 0};
  setVectorIfChanged(L::id(L::kScreenOfs), ofs);
  setVectorIfChanged(L::id(L::kScreenScale), scale);
  s.mpViewportRecord = record;
}

void cTrans::setRenderTarget(TextureBase* colour, TextureBase* depth, u32 flags, u32 level, u32 slice,
                             s32 colourFormat, s32 depthFormat) {
  TextureBase* source = colour ? colour : depth;
  if (!source || !mpState) return;
  source->stamp(frameNow());
  // Shifting a 32-bit value by 32 or more is undefined, hence the cap. A width of 1280 at level 2
  // gives 320, and small levels stop at 1.
  const u32 shift = std::min(level, 31u);
  const u32 w = std::max(1u, source->getWidth() >> shift), h = std::max(1u, source->getHeight() >> shift);
  const f32 screen[4] = {f32(w), f32(h), 1.0f / f32(w), 1.0f / f32(h)};
  setVectorIfChanged(cTransShaderLink::id(cTransShaderLink::kScreen), screen);
  auto* r = addRecord<cTransTarget>();
  if (!r) return;
  r->mCode = CMD_TARGET;
  r->mFlags = flags;
  r->mHalfResolution = (flags >> 2) & 1;
  if (flags & 0x80) {
    r->mViewNum = 0;
    // The largest count wins: 0x100 gives 8 samples, then bit 1 gives 4, then bit 0 gives 2. Flags
    // 0x82 mean no colour view and 4 samples.
    r->mSampleCount = (flags & 0x100) ? 8 : (flags & 2) ? 4 : (flags & 1) ? 2 : 1;
  } else {
    // A depth-only call without the flag binds no colour view.
    if (colour) {
      colour->stamp(frameNow());
      // Views are numbered level first, then slice: level 1 of slice 2 in a texture with 10 levels
      // is 1 + 2 * 10 = 21.
      r->mpView[0] = colour->getRTView(colour->getCopy(), level + slice * colour->getLevelCount());
    }
    r->mViewNum = 1;
    r->mSampleCount = 1;
  }
  // A negative format argument asks for the default: the colour texture's own format, or the fixed
  // depth format. In the record, -1 means that there is no such target.
  r->mColourFormat = colourFormat >= 0 ? colourFormat : colour ? s32(colour->getFormat()) : -1;
  r->mDepthFormat = depth ? (depthFormat >= 0 ? depthFormat : kDefaultDepthFormat) : -1;
  r->mWidth = w;
  r->mHeight = h;
}

void cTrans::setRenderTargetResource(rTexture* colour, rTexture* depth, u32 flags, u32 level, u32 slice,
                                     s32 colourFormat, s32 depthFormat) {
  setRenderTarget(colour ? colour->mpTexture : nullptr, depth ? depth->mpTexture : nullptr, flags, level, slice,
                  colourFormat, depthFormat);
}

void cTrans::copyTexture(Texture* dest, u32 flags, const s32* srcRect, const s32* destPoint, u32 subresource) {
  if (!dest || !mpState) return;
  dest->stamp(frameNow());
  auto* r = addRecord<cTransCopy>();
  if (!r) return;
  const TextureBase* base = dest;
  r->mCode = CMD_COPY;
  r->mpDest = dest;
  r->mFlags = flags;
  if (srcRect) std::memcpy(r->mSrcRect, srcRect, 16);
  else r->mSrcRect[2] = base->getWidth(), r->mSrcRect[3] = base->getHeight();
  if (destPoint) r->mDestX = destPoint[0], r->mDestY = destPoint[1];
  r->mSubresource = subresource;
  r->mDepthWord = mpState->mDepthWord;
}

void cTrans::clear(u32 flags, u32 colour, f32 depth, u32 stencil, const s32* rect) {
  // The short form ends before mRect, so those bytes belong to another record; mRect may be
  // touched only when mHasRect is 1.
  auto* c = rect ? addRecord<cTransClear>() : addRecord<cTransClear>(cTransClear::kShortSize);
  if (!c) return;
  c->mCode = CMD_CLEAR;
  c->mHasRect = rect ? 1 : 0;
  c->mFlags = flags;
  c->mColour = colour;
  c->mDepth = depth;
  c->mStencil = stencil;
  if (rect) std::memcpy(c->mRect, rect, 16);
}

void cTrans::fillOutsideRect(const s32 rect[4], const s32 size[2], u32 colour) {
  const s32 w = size[0], h = size[1];
  // Order is top, bottom, left, right. For the rect 100,50,700,550 in 800x600 the top strip is
  // 0,0,800,50 and the right one 700,0,800,600. Strips overlap in the corners, which does not
  // matter as they share one colour. Sides where the rect reaches the edge are skipped.
  const s32 strips[4][4] = {{0, 0, w, rect[1]}, {0, rect[3], w, h}, {0, 0, rect[0], h}, {rect[2], 0, w, h}};
  const bool wanted[4] = {rect[1] > 0, rect[3] < h, rect[0] > 0, rect[2] < w};
  for (int i = 0; i < 4; ++i) {
    if (!wanted[i]) continue;
    auto* r = addRecord<cTransClear>();
    if (!r) return;
    r->mCode = CMD_CLEAR;
    r->mHasRect = 1;
    r->mFlags = cTransClear::kColour;
    r->mColour = colour;
    r->mDepth = 1.0f;
    r->mStencil = 0;
    std::memcpy(r->mRect, strips[i], 16);
  }
}

void cTrans::setTexture(u32 id, TextureBase* texture) {
  const gpu::ShaderResourceView* view = nullptr;
  if (texture) {
    // Stamped only when not yet this frame: the store would dirty a line
    // that other contexts read.
    const u32 frame = frameNow();
    if (texture->getRefFrame() != s32(frame + 1)) texture->stamp(frame);
    // The view of the copy current at this moment is stored, so a texture that moves on to another
    // copy has to be set again.
    view = texture->mpSRView[texture->getCopy()];
  }
  setParam(id, Param::ofPointer(view));
}

void cTrans::setTexture(u32 id, rTexture* resource) { setTexture(id, resource ? resource->mpTexture : nullptr); }

// The plane itself stays in the stream state while off, so switching it on again brings back the
// last one set.
void cTrans::setClipPlaneEnable(bool on) {
  if (!mpState || bool(mpState->mStream.mClipFlags & 1) == on) return;
  mpState->mStream.mClipFlags = (mpState->mStream.mClipFlags & ~1u) | (on ? 1u : 0u);
  mSelect |= kStreamStale | kDynamicStreamStale;
  setVectorIfChanged(cTransShaderLink::id(cTransShaderLink::kClipPlane),
                     on ? mpState->mStream.mClipPlane : kNeutralClipPlane);
}

void cTrans::setClipPlane(const f32 plane[4]) {
  if (!mpState) return;
  // The caller may pass the block's own plane to refresh the parameter; memcpy onto itself would
  // be undefined.
  if (plane != mpState->mStream.mClipPlane) std::memcpy(mpState->mStream.mClipPlane, plane, 16);
  mSelect |= kStreamStale | kDynamicStreamStale;
  setVectorIfChanged(cTransShaderLink::id(cTransShaderLink::kClipPlane),
                     (mpState->mStream.mClipFlags & 1) ? mpState->mStream.mClipPlane : kNeutralClipPlane);
}

// Takes effect at the next setViewport, which works out the screen offset and scale. A null
// texture leaves the old sizes behind, but they are not read while the pointer is null.
void cTrans::setReferenceTexture(TextureBase* texture) {
  if (!mpState) return;
  mpState->mpRefTexture = texture;
  if (texture) {
    mpState->mRefWidth = texture->getWidth();
    mpState->mRefHeight = texture->getHeight();
  }
}

// ---- Recording

cTrans::ShaderRecord* cTrans::captureShaderState() {
  bool ok = true;
  return cTransShaderLink::capture(this, &ok);
}

cTrans::DrawHeader* cTrans::recordDraw(u32 code, u32 size) { return recordWith(code, size, alignof(DrawHeader), false, 0, 0); }

cTrans::DrawHeader* cTrans::recordDynamicDraw(u32 code, u32 size, u32 stride, u32 batchOffset) {
  return recordWith(code, size, alignof(DrawHeader), true, stride, batchOffset);
}

bool cTrans::refreshShaderRecord() {
  bool ok = true;
  ShaderRecord* record = cTransShaderLink::capture(this, &ok);
  // On failure the stale bit stays set, so the next draw tries again instead of using the old
  // record.
  if (!ok) return false;
  mpShaderRecord = record;
  mSelect &= ~kShaderStale;
  return true;
}

bool cTrans::refreshStreamRecord() {
  // Every byte is copied (padding included, zero in the state), so the
  // record needs no zeroing first.
  auto* copy = static_cast<StreamRecord*>(allocRaw(sizeof(StreamRecord), alignof(StreamRecord)));
  if (!copy) return false;
  std::memcpy(static_cast<void*>(copy), &mpState->mStream, sizeof(StreamRecord));
  mpStreamRecord = copy;
  mSelect &= ~kStreamStale;
  return true;
}

// Runs only while the dynamic bit is stale, so a caller that changes stride or batch offset must
// raise that bit, or the draw keeps the earlier binding. Fields not set here stay zero.
bool cTrans::refreshDynamicStreamRecord(u32 stride, u32 batchOffset) {
  auto* r = static_cast<StreamRecord*>(allocRecord(sizeof(StreamRecord), alignof(StreamRecord)));
  if (!r) return false;
  r->mpVertexDecl = mpState->mStream.mpVertexDecl;
  r->mpIndexBuffer = mpDynamicIndexBuffer ? mpDynamicIndexBuffer->mpIndexBuffer : nullptr;
  r->mStream[0] = {mpDynamicVertexBuffer ? mpDynamicVertexBuffer->mpVertexBuffer : nullptr, batchOffset, stride, 0};
  mpDynamicStreamRecord = r;
  mSelect &= ~kDynamicStreamStale;
  return true;
}

void cTrans::projectToScreen(f32 out[4], const f32 p[3]) const {
  if (!mpState) {
    out[0] = out[1] = out[2] = 0;
    out[3] = 1;
    return;
  }
  const PassState& s = *mpState;
  ZeVector4 c = ZeGeomMath::transform4(ZeVector4(p[0], p[1], p[2], 1), s.mViewProj);
  const f32 w = c.w;
  c = ZeVector4(c.x / w, c.y / w, c.z / w, c.w / w);
  // The result is relative to the viewport's corner, as the rect's left and top are not added. In
  // a 1280x720 viewport, projected coordinates (0.5, 0.5) give 960, 180, with y counted downwards.
  out[0] = f32(s.mViewportRect[2] - s.mViewportRect[0]) * (c.x + 1.0f) * 0.5f;
  out[1] = f32(s.mViewportRect[3] - s.mViewportRect[1]) * (1.0f - c.y) * 0.5f;
  out[2] = c.z;
  out[3] = 1.0f;
}

void cTrans::projectToScreenPixel(s32 out[2], const f32 p[3]) const {
  f32 v[4];
  projectToScreen(v, p);
  out[0] = cTransWrite::truncate32(v[0]);
  out[1] = cTransWrite::truncate32(v[1]);
}
