// Recording into the batcher: a Context per worker slot, the frame's
// texture-set table, the sub-scene views captured at begin, the writers'
// protocol with the screen-rectangle and decal writers, and the conversions
// between the renderer's screen and the virtual screen.
#include <algorithm>
#include <cstring>
#include <xmmintrin.h>

#include "render/device/sRender.h"
#include "render/prim/sPrim.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

namespace {

// Each primitive becomes a record in a cTrans arena plus an item holding its sort key and record
// pointer. begin must come first: it ties a Context to the trans, captures the sub-scene's view
// and sets the key's high and low parts. The draw writers turn a priority into the middle part and
// call recordPrimitive, which returns a zeroed record to fill, or null when the primitive is
// dropped. Texture sets and sub-scene views are shared between workers and published through
// atomic flags.
constexpr u32 kPrimDepthKeyMax = 32767;
constexpr s32 kPrimDepthRequest = 0x8000;
constexpr f32 kPrimWorldDepthLimit = 32765.0f;
constexpr s32 kPrimWorldDepthClamp = 32766;
constexpr s32 kPrimDecalDepthBase = 32766;
constexpr u32 kPrimTexelScale = 4096;
constexpr u32 kPrimScreenPhase = 13;
constexpr u32 kPrimBeginWorldPhase = 8;

u32 primRecordFrame() { return sRender::get() ? sRender::get()->getFrame() : 0; }

void primStampTexture(rTexture* texture, u32 frame) {
  if (texture && texture->mpTexture) texture->mpTexture->stamp(frame);
}

// 0xAARRGGBB into the vertex's R, G, B, A bytes.
void primPutColour(u8 out[4], u32 argb) {
  out[0] = u8(argb >> 16);
  out[1] = u8(argb >> 8);
  out[2] = u8(argb);
  out[3] = u8(argb >> 24);
}

// Maps -1 to 0, 0 to 128 and 1 to 255. The input must stay within -1 to 1, since the byte cast
// wraps: 1.01 would give 0.
u8 primPackUnit(f32 v) { return u8(s32(v * 127.5f + 128.0f)); }

sApp::Size primRendererScreen() {
  const sRender* render = sRender::get();
  return render ? render->getScreenSize() : sApp::Size{1280, 720};
}

// The nine view parameters a sub-scene view keeps, in its order.
u32 primViewParamId(u32 i) {
  switch (i) {
    case 0: return gQdView;
    case 1: return gQdViewI;
    case 2: return gQdProj;
    case 3: return gQdProjI;
    case 4: return gQdViewProj;
    case 5: return gQdViewProjI;
    case 6: return gQdEyePos;
    case 7: return gQdScreenOfs;
    default: return gQdScreenScale;
  }
}

}  // namespace

// ---- System side

sPrim::Context* sPrim::begin(cTrans* trans, u32 phase, const void* owner) {
  if (!trans) return nullptr;
  Context* c = mpContext[trans->mContextNo & (kContextNum - 1)];
  c->mpTrans = trans;
  c->mpModel = nullptr;
  const cTrans::PassState* s = trans->mpState;
  // The negated z column of the view matrix, so that a dot product with a world position grows
  // with distance in front of a camera looking down -z.
  if (s) c->mViewZ = ZeVector4(-s->mView.m[0].z, -s->mView.m[1].z, -s->mView.m[2].z, -s->mView.m[3].z);
  c->mTextureSetNo = registerTextureSet(nullptr, nullptr, nullptr);
  // recordPrimitive refuses once use has passed this mark, which keeps about a quarter of the
  // arena for other allocations. The product is taken in 64 bits so that a large arena cannot
  // overflow it.
  c->mArenaLimit = u32(u64(trans->getSize()) * 3 / 4);
  const u32 subScene = s ? (s->mKey >> cTrans::kKeySubSceneShift) & 31 : kScreenSubScene;
  captureSubScene(trans, subScene);
  // Nine bits, sub-scene above phase: sub-scene 3 in phase 8 gives 3 * 16 + 8 = 56.
  c->mKeyHigh = subScene << 4 | (phase & 15);
  // Bits 6 to 13 of the owner's address: equal for all items of one owner, but also for owners a
  // multiple of 16 KB apart.
  c->mKeyLow = u8(reinterpret_cast<std::uintptr_t>(owner) >> 6);
  return c;
}

sPrim::Context* sPrim::beginSimple(cTrans* trans, u32 mode, const void* owner) {
  return begin(trans, mode == 2 ? kPrimScreenPhase : kPrimBeginWorldPhase, owner);
}

// The first worker to claim a sub-scene writes its view; a worker that finds
// it claimed leaves it alone (the values would be the same).
void sPrim::captureSubScene(cTrans* trans, u32 subScene) {
  SubSceneView& v = mSubSceneView[subScene & 31];
  const cTrans::PassState* s = trans->mpState;
  if (!s || v.mCaptured.load(std::memory_order_acquire)) return;
  u32 unclaimed = 0;
  // One worker wins the exchange. The others return at once, possibly before the view is filled,
  // so a reader has to wait for mCaptured and not rely on mClaim.
  if (!v.mClaim.compare_exchange_strong(unclaimed, 1, std::memory_order_acq_rel)) return;
  v.mView = s->mView;
  v.mProj = s->mProj;
  std::memcpy(v.mRect, s->mViewportRect, sizeof(v.mRect));
  for (u32 i = 0; i < SubSceneView::kViewParamNum; ++i) v.mViewParam[i] = trans->getParam(primViewParamId(i));
  std::memcpy(v.mClipPlane, s->mStream.mClipPlane, sizeof(v.mClipPlane));
  v.mClipEnable = u8(s->mStream.mClipFlags & 1);
  // Stored last with release order: whoever loads 1 with acquire also sees every field written
  // above.
  v.mCaptured.store(1, std::memory_order_release);
}

// Until this runs, captureSubScene keeps the views it already has. The relaxed stores order
// nothing, so no worker may be capturing or reading a view meanwhile.
void sPrim::clearSubSceneViews() {
  for (SubSceneView& v : mSubSceneView) {
    v.mCaptured.store(0, std::memory_order_relaxed);
    v.mClaim.store(0, std::memory_order_relaxed);
  }
}

u32 sPrim::registerTextureSet(rTexture* base, rTexture* normal, rTexture* mask) {
  // The counter keeps rising after the table is full, hence the clamp. Entry 0 is never filled;
  // its number is the answer when there is no room.
  const u32 known = std::min(mTextureSetNum.load(std::memory_order_acquire), kTextureSetMax - 1);
  for (u32 i = 1; i <= known; ++i) {
    const TextureSet& t = mTextureSet[i];
    // An entry may be counted but not yet filled by another worker, so its pointers are compared
    // only once mReady is seen.
    if (t.mReady.load(std::memory_order_acquire) && t.mpBase == base && t.mpNormal == normal && t.mpMask == mask)
      return i;
  }
  const u32 index = mTextureSetNum.fetch_add(1, std::memory_order_acq_rel) + 1;
  if (index >= kTextureSetMax) return 0;
  const u32 frame = primRecordFrame();
  primStampTexture(base, frame);
  primStampTexture(normal, frame);
  primStampTexture(mask, frame);
  TextureSet& t = mTextureSet[index];
  t.mpBase = base;
  t.mpNormal = normal;
  t.mpMask = mask;
  t.mReady.store(1, std::memory_order_release);
  return index;
}

void sPrim::toVirtualScreen(s32 out[2], const s32 in[2]) const {
  const sApp::Size b = primRendererScreen();
  const s32 sw = mScreenSize.mWidth, sh = mScreenSize.mHeight;
  out[0] = in[0];
  out[1] = in[1];
  if (b.mWidth <= 0 || b.mHeight <= 0 || sw <= 0 || sh <= 0) return;
  const f32 bw = f32(b.mWidth), bh = f32(b.mHeight);
  switch (mScreenLayout) {
    case 1:
      out[0] = s32(s64(sw) * in[0] / b.mWidth);
      out[1] = s32(s64(sh) * in[1] / b.mHeight);
      break;
    case 2: {
      // Ratio of the two aspects; x is scaled by it about the centre. From 1280x720 to 1024x768, g
      // is about 1.33 and x = 0 lands at -170, so the sides fall outside the virtual screen.
      const f32 g = (bw / bh) / (f32(sw) / f32(sh));
      out[0] = s32(((f32(in[0]) / bw) * g - (g - 1.0f) * 0.5f) * f32(sw));
      out[1] = s32((f32(in[1]) / bh) * f32(sh));
      break;
    }
    case 3: {
      // The inverse ratio, applied to y: with the same two screens g is about 0.75, and the
      // picture covers roughly rows 96 to 672 of 768.
      const f32 g = (f32(sw) / f32(sh)) / (bw / bh);
      out[0] = s32((f32(in[0]) / bw) * f32(sw));
      out[1] = s32(((f32(in[1]) / bh) * g - (g - 1.0f) * 0.5f) * f32(sh));
      break;
    }
    default: break;
  }
}

// Takes left, top, right and bottom edges. Every layout but 0 stretches each axis on its own here,
// without the centring toVirtualScreen does for layouts 2 and 3.
void sPrim::rectToVirtualScreen(s32 out[4], const s32 in[4]) const {
  const sApp::Size b = primRendererScreen();
  std::memcpy(out, in, 4 * sizeof(s32));
  if (mScreenLayout == 0 || b.mWidth <= 0 || b.mHeight <= 0) return;
  out[0] = s32(s64(mScreenSize.mWidth) * in[0] / b.mWidth);
  out[1] = s32(s64(mScreenSize.mHeight) * in[1] / b.mHeight);
  out[2] = s32(s64(mScreenSize.mWidth) * in[2] / b.mWidth);
  out[3] = s32(s64(mScreenSize.mHeight) * in[3] / b.mHeight);
}

sPrim::VirtualViewport sPrim::virtualViewport(const s32 viewport[4]) const {
  VirtualViewport v;
  rectToVirtualScreen(v.mRect, viewport);
  v.mWidth = f32(v.mRect[2] - v.mRect[0]), v.mHeight = f32(v.mRect[3] - v.mRect[1]);
  const s32 pw = viewport[2] - viewport[0], ph = viewport[3] - viewport[1];
  // An empty viewport gets factor 1 instead of a division by zero.
  v.mToWidth = pw ? v.mWidth / f32(pw) : 1.0f;
  v.mToHeight = ph ? v.mHeight / f32(ph) : 1.0f;
  return v;
}

// ---- Context: the writers' protocol

s32 sPrim::Context::depthKeyOf(s32 priority, const f32* firstVertex) const {
  if (priority < 0) return -1;
  // Without a vertex the request value falls through to the clamp below and becomes 32767, whereas
  // primScreenDepthKey turns it into 0.
  if (priority == kPrimDepthRequest && firstVertex) {
    const cTrans::PassState* s = mpTrans ? mpTrans->mpState : nullptr;
    const f32 scale = s ? s->mPersScale : 1.0f;
    const f32 d = (firstVertex[0] * mViewZ.x + firstVertex[1] * mViewZ.y + firstVertex[2] * mViewZ.z + mViewZ.w) * scale;
    // Negated so that a NaN depth is refused along with points behind the eye.
    if (!(d >= 0.0f)) return -1;
    return d > kPrimWorldDepthLimit ? kPrimWorldDepthClamp : s32(d);
  }
  return s32(std::min(u32(priority), kPrimDepthKeyMax));
}

// Null means either that no state was asked for or that the arena is full, so the caller tests the
// flag first. The copy keeps later changes to mState away from primitives already recorded.
const sPrim::StateSet* sPrim::Context::pushTextureState(const Param& param) {
  if (!(param.mWord1 & kFlagStateSet) || !mpTrans) return nullptr;
  auto* copy = static_cast<StateSet*>(mpTrans->allocRecord(sizeof(StateSet), 16));
  if (copy) *copy = mState;
  return copy;
}

sPrim::Record* sPrim::Context::recordPrimitive(const Param& param, u32 type, u32 textureSet, u32 count, u32 vertexNum,
                                               s32 depthKey) {
  cTrans* trans = mpTrans;
  if (!trans || depthKey < 0 || count == 0 || vertexNum == 0) return nullptr;
  if (trans->getUsed() > mArenaLimit) {
    ++mArenaDropped;
    return nullptr;
  }
  if (mItemNum >= mCapacity) {
    ++mFullDropped;  // the slice has no room: the item storage ends there
    return nullptr;
  }
  static_assert(sizeof(Record) % 16 == 0 && sizeof(Vertex) % 16 == 0);
  const u32 bytes = u32(sizeof(Record) + vertexNum * sizeof(Vertex));
  // Remembered so that the record can be given back if the state copy fails.
  u8* const top = trans->mpTop;
  auto* r = static_cast<Record*>(trans->allocRecordUnzeroed(bytes, 16));
  if (!r) {
    ++mArenaDropped;
    return nullptr;
  }
  // Zeroed as every record is, by whole 16-byte stores: records and vertices
  // are 16-byte multiples, and a string store costs more to start than a
  // record of a few vertices takes to clear.
  const __m128 zero = _mm_setzero_ps();
  for (f32 *p = reinterpret_cast<f32*>(r), *end = p + bytes / 4; p != end; p += 4) _mm_store_ps(p, zero);
  const StateSet* state = nullptr;
  if (param.mWord1 & kFlagStateSet) {
    state = pushTextureState(param);
    if (!state) {
      trans->mpTop = top;  // the record goes back: a primitive is taken whole or not at all
      ++mArenaDropped;
      return nullptr;
    }
  }
  // Added only after both allocations succeeded. The depth key must fit 15 bits, between the owner
  // byte and bit 23: high part 56 and depth 100 give 0x1C006400 plus that byte.
  mpItem[mItemNum++] = Item{mKeyHigh << 23 | u32(depthKey) << 8 | mKeyLow, r};
  // Bits 0 to 4 hold the type, 5 to 15 come from the caller, and the texture set starts at bit 16.
  r->mWord0 = (param.mWord0 & 0xFFE0u) | (type & 31) | (textureSet << 16);
  r->mWord1 = param.mWord1;
  r->mCount = count;
  r->mpState = state;
  return r;
}

namespace {

// The four corners of a screen rectangle with the writers' fixed bytes.
void primFillRect(sPrim::Vertex* v, const f32 rect[4], f32 z, u32 colour, u8 tag2, s16 tag) {
  const f32 xs[4] = {rect[0], rect[0] + rect[2], rect[0], rect[0] + rect[2]};
  const f32 ys[4] = {rect[1], rect[1], rect[1] + rect[3], rect[1] + rect[3]};
  for (int i = 0; i < 4; ++i) {
    v[i].mPos[0] = xs[i];
    v[i].mPos[1] = ys[i];
    v[i].mPos[2] = z;
    primPutColour(v[i].mColour, colour);
    // mUV[0], mUV[1] and the last two bytes of mTex1 are not written here; they rely on the record
    // having been zeroed.
    v[i].mUV[2] = 0;
    v[i].mUV[3] = tag;
    v[i].mTex1[0] = 0;
    v[i].mTex1[1] = 1;
    v[i].mTex2[0] = 128;
    v[i].mTex2[1] = 128;
    v[i].mTex2[2] = 16;
    v[i].mTex2[3] = tag2;
  }
}

s32 primScreenDepthKey(s32 priority) {
  if (priority < 0) return -1;
  if (priority == kPrimDepthRequest) return 0;
  return s32(std::min(u32(priority), kPrimDepthKeyMax));
}

}  // namespace

void sPrim::Context::drawRect(f32 x, f32 y, f32 w, f32 h, f32 z, u32 colour, const Param& param, s32 priority,
                              s16 tag) {
  Record* r = recordPrimitive(param, kTypeScreenQuad, 0, 1, 4, primScreenDepthKey(priority));
  if (!r) return;
  const f32 rect[4] = {x, y, w, h};
  primFillRect(r->vertices(), rect, z, colour, 0, tag);
}

void sPrim::Context::drawRectUV(const f32 rect[4], f32 z, u8 tag2, const u16 uv[4], u32 colour, const Param& param,
                                s32 priority, s16 tag) {
  Record* r = recordPrimitive(param, kTypeScreenQuad, mTextureSetNo, 1, 4, primScreenDepthKey(priority));
  if (!r) return;
  Vertex* v = r->vertices();
  primFillRect(v, rect, z, colour, tag2, tag);
  const s32 u = uv[0], vv = uv[1], w = uv[2], h = uv[3];
  const bool flipU = param.mWord1 & kFlagFlipU, flipV = param.mWord1 & kFlagFlipV;
  // A flip runs from the last texel to one before the first: u = 10, w = 4 goes 10 to 14 plainly
  // and 13 to 9 flipped. Signed values are needed, as a flip at 0 ends at -1.
  const s32 u0 = flipU ? u + w - 1 : u, u1 = flipU ? u - 1 : u + w;
  const s32 v0 = flipV ? vv + h - 1 : vv, v1 = flipV ? vv - 1 : vv + h;
  // Corners in the order top-left, top-right, bottom-left, bottom-right.
  s32 corners[4][2];
  if (param.mWord1 & kFlagTurn) {
    // A quarter turn: moving right on screen steps through v, moving down steps back through u.
    const s32 turned[4][2] = {{u1 - 1, v0}, {u1, v1}, {u0, v0}, {u0 + 1, v1}};
    std::memcpy(corners, turned, sizeof(corners));
  } else {
    const s32 plain[4][2] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
    std::memcpy(corners, plain, sizeof(corners));
  }
  for (int i = 0; i < 4; ++i) {
    v[i].mUV[0] = s16(corners[i][0]);
    v[i].mUV[1] = s16(corners[i][1]);
  }
}

void sPrim::Context::drawDecalTriangle(const DecalVertex& a, const DecalVertex& b, const DecalVertex& c, u8 tag2,
                                       s16 tag, s32 priority, Param param) {
  if (priority > kPrimDecalDepthBase) return;
  // Reversed against the other writers: priority 1 gives key 32765 and 32766 gives 0. Zero and
  // negative priorities are still drawn, at 32766.
  const s32 depth = priority >= 1 ? kPrimDecalDepthBase - priority : kPrimDecalDepthBase;
  Record* r = recordPrimitive(param, kTypeStripTextured, mTextureSetNo, 3, 3, depth);
  if (!r) return;
  const DecalVertex* src[3] = {&a, &b, &c};
  Vertex* v = r->vertices();
  for (int i = 0; i < 3; ++i) {
    std::memcpy(v[i].mPos, src[i]->mPos, sizeof(v[i].mPos));
    // 1.0 becomes 4096, so the 16-bit result holds -8 up to just under 8; 8.0 would wrap to
    // -32768.
    v[i].mUV[0] = s16(s32(src[i]->mU * f32(kPrimTexelScale)));
    v[i].mUV[1] = s16(s32(src[i]->mV * f32(kPrimTexelScale)));
    // Colour, word, normal, tangent and byte come from the first vertex for the whole triangle; b
    // and c supply only position and texture coordinates.
    primPutColour(v[i].mColour, a.mColour);
    v[i].mUV[2] = tag;
    v[i].mUV[3] = s16(a.mWord);
    for (int k = 0; k < 3; ++k) {
      v[i].mTex1[k] = primPackUnit(a.mNormal[k]);
      v[i].mTex2[k] = primPackUnit(a.mTangent[k]);
    }
    v[i].mTex1[3] = a.mByte;
    v[i].mTex2[3] = tag2;
  }
}
