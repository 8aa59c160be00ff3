// What the model unit's draw paths share: the primitive record's flag bits and
// filters, the view depth of a point and the depth key made from it, the
// per-part level-of-detail table of rigid models, the stream and technique
// set-up of a draw context, and the run joining that turns consecutive
// primitives into one indexed draw.
#pragma once

#include <cmath>
#include <cstdint>

#include "render/device/sRender.h"
#include "render/material/cMaterial.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "render/trans/cTransCommand.h"

namespace mdraw {

// ---- Primitive record

// Flag word bits.
constexpr u32 kFlagStride0Mask = 0xFF;      // bits 0-7: stride of stream 0
constexpr u32 kFlagStride1Shift = 8;        // bits 8-15: stride of stream 1
constexpr u32 kFlagJoinFollows = 1u << 16;  // cleared when the primitive does not follow on
constexpr u32 kFlagShape = 1u << 24;        // reads the shape-blend maps
constexpr u32 kFlagEnvMap = 1u << 25;       // drawn in environment-map passes
constexpr u32 kFlagReflection = 1u << 26;   // drawn in reflection passes
constexpr u32 kFlagShadowCaster = 1u << 29;
constexpr u32 kFlagShadowReceiver = 1u << 30;
constexpr u32 kFlagOwnDepth = 1u << 31;  // sorted by its own depth
constexpr u32 kOrderOffsetMask = 0x7F;

// Pass kinds of the draw context.
constexpr u32 kPassScene = 1;
constexpr u32 kPassReflection = 2;
constexpr u32 kPassShadowReceive = 4;
constexpr u32 kPassShadowCast = 8;
constexpr u32 kPassEnvMap = 16;
constexpr u32 kPassVelocity = 32;
constexpr u32 kPassShadowBlock = 128;

// Level-of-detail masks.
constexpr s32 kLodNear = 1;
constexpr s32 kLodFar = 4;

// Depth keys.
constexpr s32 kDepthMax = 4093;
constexpr s64 kKeyMax = 0xFFF00;

// The matrix class bits of the cull-level word: non-zero when the world
// matrix rotates or scales.
constexpr u32 kClassRotatedOrScaled = 0x300;

inline u32 stride0(const rModel::Primitive& p) { return p.mFlags & kFlagStride0Mask; }
inline u32 stride1(const rModel::Primitive& p) { return (p.mFlags >> kFlagStride1Shift) & 0xFF; }
// Vertex declaration ids: the depth, shadow and velocity passes' and the
// scene pass's (bytes 40 and 41 of the record).
inline u32 passDeclId(const rModel::Primitive& p) { return p.mStateANo; }
inline u32 sceneDeclId(const rModel::Primitive& p) { return p.mStateBNo; }
inline u32 orderOffset(const rModel::Primitive& p) { return p.mOrderOffset & kOrderOffsetMask; }

inline u32 passKind(const cTrans* context) { return context->getState()->getPassKind(); }

// The primitive's material, or null when its number is outside the unit's
// materials or the slot is empty: such a primitive is never drawn.
inline cMaterial* primMaterial(const uModel& m, const rModel::Primitive& p) {
  return p.mMaterialNo < m.mMaterialNum && m.mpMaterial ? m.mpMaterial[p.mMaterialNo] : nullptr;
}

// The first bound record, or null when the primitive has none.
inline const rModel::Bound* firstBound(const rModel::Primitive& p) {
  return p.mpBound && p.mBoundNum > 0 ? p.mpBound : nullptr;
}

// The shape maps a skinned primitive's vertex stages read: its group's
// (`uModel::setPrimShapeMaps`) when its flag asks for them, else the
// default map, which moves no vertex, so that the maps bound for another
// model's primitive never reach this one.
void bindShapeMaps(uModel& m, cTrans* context, const rModel::Primitive& p);

// The filters every path applies first: part shown, primitive enabled, and
// its vertices fit for drawing (the model's reader refuses the others).
inline bool primShown(const uModel& m, const rModel::Primitive& p) {
  return p.mEnable && !p.mbRefused && m.getPartDisp(p.mPartNo);
}

// The palette's matrix-map handle; -1 for an index outside the unit's
// palettes.
inline s32 paletteHandle(const uModel& m, u32 index) {
  return index < m.mPaletteNum && index < uModel::kPaletteMax ? m.mPaletteHandle[index] : -1;
}

// ---- Depth and keys

// p x M for a point (w = 1), row-vector convention.
inline ZeVector3 toWorld(const ZeMatrix& m, f32 x, f32 y, f32 z) {
  return ZeVector3(x * m[0].x + y * m[1].x + z * m[2].x + m[3].x,
                   x * m[0].y + y * m[1].y + z * m[2].y + m[3].y,
                   x * m[0].z + y * m[1].z + z * m[2].z + m[3].z);
}

// -trunc(z x S), z the view-space depth of the world point and S the pass's
// depth scale; saturated to the s32 range, NaN giving the farthest depth.
inline s32 viewDepth(const cTrans::PassState& s, f32 x, f32 y, f32 z) {
  const ZeMatrix& v = s.mView;
  const f32 zv = x * v[0].z + y * v[1].z + z * v[2].z + v[3].z;
  const double d = -double(zv * s.mPersScale);
  if (std::isnan(d)) return INT32_MAX;
  if (d >= 2147483647.0) return INT32_MAX;
  if (d <= -2147483648.0) return INT32_MIN;
  return s32(d);  // truncates toward zero
}
inline s32 viewDepth(const cTrans::PassState& s, const ZeVector3& p) { return viewDepth(s, p.x, p.y, p.z); }

// The depth key of a view depth: nearer gives larger keys, the priority bias
// moves by whole steps of 256; computed in 64 bits, then held to 0..0xFFF00.
inline u32 depthKey(s32 depth, s32 priorityBias) {
  const s64 c = depth < 0 ? 0 : depth > kDepthMax ? kDepthMax : depth;
  const s64 key = (s64(kDepthMax + 1) - c) * 256 + s64(priorityBias) * 256;
  return u32(key >= kKeyMax ? kKeyMax : key <= 0 ? 0 : key);
}

// A rigid model's key: the priority bias alone, not clamped (the bits a u32
// key keeps of bias x 256).
inline u32 rigidModelKey(s32 priorityBias) { return u32(priorityBias) << 8; }

// Whether the primitive is sorted by its own depth.
inline bool ownDepth(const uModel& m, const rModel::Primitive& p) {
  return (p.mFlags & kFlagOwnDepth) || m.mbSortEachPrim;
}

// The primitive's own depth key: the centre of its first bound record in
// world space (skinned: by the record's joint, rigid: by the unit's world
// matrix). A primitive without a record, or naming no joint, takes the model
// key instead.
inline u32 primDepthKey(const uModel& m, const cTrans::PassState& s, const rModel::Primitive& p, bool skinned,
                        u32 modelKey) {
  const rModel::Bound* b = firstBound(p);
  if (!b) return modelKey;
  const ZeMatrix* w = &m.mWorldMat;
  if (skinned) {
    if (b->mJoint >= m.mJointNum) return modelKey;
    w = &m.mJoint[b->mJoint].mWorldMat;
  }
  const ZeVector3 c = toWorld(*w, b->mSphere[0], b->mSphere[1], b->mSphere[2]);
  return depthKey(viewDepth(s, c), m.mRenderInfo.mPriorityBias);
}

// ---- Level of detail

// Rigid models: each part's level-of-detail mask from its centre's view
// depth. Part numbers without a part record keep the near mask; records
// numbering a part at or above 512 are ignored. Only the parts that have a
// record are written (a bit per part marks them), so a walk does not clear
// the whole table first.
struct PartLod {
  u32 mKnown[uModel::kPartWords];
  u8 mMask[uModel::kPartMax];  // read only where mKnown has the part's bit
  u8 mDefault;

  void fill(uModel& m, const cTrans::PassState& s) {
    setAll(u8(kLodNear));
    if (!m.mpModel) return;
    const ZeMatrix& w = m.mWorldMat;
    for (const rModel::Part& part : m.mpModel->mPart) {
      if (part.mNo >= uModel::kPartMax) continue;
      const ZeVector3 c = toWorld(w, part.mCentre[0], part.mCentre[1], part.mCentre[2]);
      mMask[part.mNo] = u8(m.getLodMask(viewDepth(s, c)));
      mKnown[part.mNo >> 5] |= 1u << (part.mNo & 31);
    }
  }
  // Every part number, with or without a record, takes `mask`.
  void setAll(u8 mask) {
    for (u32& word : mKnown) word = 0;
    mDefault = mask;
  }
  s32 get(u32 partNo) const {
    return partNo < uModel::kPartMax && (mKnown[partNo >> 5] >> (partNo & 31) & 1u) ? mMask[partNo] : mDefault;
  }
};

// ---- Draw context set-up (compare with the current state, mark only changes)

inline u32 renderFrame() {
  const sRender* render = sRender::get();
  return render ? render->getFrame() : 0;
}

inline void setIndexBuffer(cTrans* t, cTrans::IndexBuffer* ib) {
  gpu::Buffer* handle = ib ? ib->mpIndexBuffer : nullptr;
  if (ib) ib->stamp(renderFrame());
  cTrans::StreamRecord& s = t->getState()->mStream;
  if (s.mpIndexBuffer == handle) return;
  s.mpIndexBuffer = handle;
  t->mSelect |= cTrans::kStreamStale;
}

// Stream 0 or 1; a null buffer clears the stream (offset 0, stride 0, count
// -1). The vertex count is (size - offset) / stride, -1 for stride 0.
inline void setVertexStream(cTrans* t, u32 stream, cTrans::VertexBuffer* vb, u32 offset, u32 stride) {
  cTrans::StreamRecord::Stream& s = t->getState()->mStream.mStream[stream & 1];
  gpu::Buffer* handle = vb ? vb->mpVertexBuffer : nullptr;
  if (!vb) offset = stride = 0;
  if (vb) vb->stamp(renderFrame());
  const u32 size = vb ? vb->getSize() : 0;
  const u32 count = stride && offset <= size ? (size - offset) / stride : 0xFFFFFFFFu;
  if (s.mpBuffer == handle && s.mOffset == offset && s.mStride == stride) {
    s.mReserved = count;
    return;
  }
  s.mpBuffer = handle;
  s.mOffset = offset;
  s.mStride = stride;
  s.mReserved = count;
  t->mSelect |= cTrans::kStreamStale;
}

inline void setVertexDecl(cTrans* t, cTrans::VertexDecl* decl) {
  if (decl) decl->stamp(renderFrame());
  cTrans::StreamRecord& s = t->getState()->mStream;
  if (s.mpVertexDecl == decl) return;
  s.mpVertexDecl = decl;
  t->mSelect |= cTrans::kStreamStale;
}

// Technique, pass (0-255) and variation (21 bits); the shader record is
// resolved again only when one of them changed.
inline void setTechnique(cTrans* t, u32 technique, u32 pass, u32 variation) {
  const u32 fields = cTrans::kSelectPassMask | cTrans::kSelectVariationMask;
  const u32 selection = (pass & cTrans::kSelectPassMask) |
                        ((variation << cTrans::kSelectVariationShift) & cTrans::kSelectVariationMask);
  if (t->mTechnique == technique && (t->mSelect & fields) == selection) return;
  t->mTechnique = technique;
  t->mSelect = (t->mSelect & ~fields) | selection | cTrans::kShaderStale;
}

// The layer (bits 20-23) and order (bits 0-19) of the pass's item sort key.
inline void setSortKey(cTrans* t, u32 layer, u32 order) {
  cTrans::PassState& s = *t->getState();
  s.mKey = cTrans::withPhase(s.mKey, layer, order);
}
inline void setSortOrder(cTrans* t, u32 order) {
  cTrans::PassState& s = *t->getState();
  s.mKey = (s.mKey & ~cTrans::kKeyOrderMask) | (order & cTrans::kKeyOrderMask);
}

// ---- Run joining

// Consecutive primitives drawn as one indexed triangle strip.
struct Run {
  const rModel::Primitive* mpFirst = nullptr;
  const rModel::Primitive* mpLast = nullptr;
  u32 mLastIndex = 0;

  bool empty() const { return mpFirst == nullptr; }
  // Whether primitive `index` with `flags` may join the run: all bits of the
  // join mask set and the index right after the run's last primitive.
  bool continues(u32 index, u32 flags, u32 joinMask) const {
    return mpFirst && (flags & joinMask) == joinMask && index == mLastIndex + 1;
  }
  void add(u32 index, const rModel::Primitive& p) {
    if (!mpFirst) mpFirst = &p;
    mpLast = &p;
    mLastIndex = index;
  }
  // The run as one draw command (topology 5, the triangle strip): base vertex
  // and start index of its first primitive, the index count up to the end of
  // its last. Does not empty the run.
  bool record(cTrans* t) const {
    if (!mpFirst) return false;
    auto* draw = t->recordDraw<cTransDrawIndexed>(CMD_DRAW_INDEXED);
    if (!draw) return false;
    const u32 count = mpLast->mIndexFirst + mpLast->mIndexNum - mpFirst->mIndexFirst;
    draw->mTopologyCount = cTransTopologyCount(gpu::kTopologyTriangleStrip, count);
    draw->mBaseVertex = s32(mpFirst->mBaseVertex);
    draw->mStartIndex = mpFirst->mIndexFirst;
    return true;
  }
  void clear() { mpFirst = mpLast = nullptr; }
};

// The walk every draw path makes over the model's primitives in table order.
// The path object provides:
//   bool accept(u32 index, const rModel::Primitive& p)   all filters; false skips
//   bool joins(u32 index, const rModel::Primitive& p)    the extra join condition
//   void setup(u32 index, const rModel::Primitive& p)    the primitive's state
//   void flush(const Run& run)                            records the run (e.g. run.record)
// A primitive that is accepted flushes the pending run unless it continues
// it (join mask, next index, extra condition); then its state is set and it
// is added. Skipped primitives break runs, since the index test compares
// with the last primitive added. The pending run is flushed at the end.
template <class Path>
void walkRuns(const rModel& model, u32 joinMask, Path& path) {
  Run run;
  const rModel::Primitive* prims = model.mPrimitive.data();
  const u32 num = u32(model.mPrimitive.size());
  for (u32 i = 0; i < num; ++i) {
    const rModel::Primitive& p = prims[i];
    if (!path.accept(i, p)) continue;
    if (!run.empty() && !(run.continues(i, p.mFlags, joinMask) && path.joins(i, p))) {
      path.flush(run);
      run.clear();
    }
    path.setup(i, p);
    run.add(i, p);
  }
  if (!run.empty()) path.flush(run);
}

}  // namespace mdraw

// ---- Depth, shadow and velocity passes (uModelDrawDepth.cpp)
namespace mdraw {

// "gQdUVScroll" and "gQdUVScroll2" = (u, v, 0, 0) of a standard material's
// UV offsets 1 and 2, each written only when it differs; any other material
// scrolls by zero.
void setUVScroll(cTrans* t, const cMaterial& material);

}  // namespace mdraw
