// The command records shared by every recorder and the translator: codes, the
// fields of each record in order, the sub-records draws point at, and the item
// (record, sort key). Records are zeroed when taken, so whole-record compares
// of the translator see no stale padding.
#pragma once

#include <new>

#include "core/unit/cUnitHandle.h"
#include "platform/gpu/Device.h"
#include "render/trans/cTransElement.h"

enum cTransCommand : u32 {
  CMD_SCISSOR = 1,
  CMD_STENCIL = 2,
  CMD_DRAW_INDEXED = 3,
  CMD_DRAW = 4,
  CMD_TARGET = 5,
  CMD_CLEAR = 7,
  CMD_COPY = 8,
  CMD_DEPTH_ONLY = 9,
  CMD_CALLBACK = 10,
  CMD_DRAW_CALLBACK = 11,
  CMD_PASS = 16,
  CMD_DRAW_STREAM_OUT = 17,
  CMD_BACK_BUFFER = 18,
  CMD_DRAW_INSTANCED = 19,
  CMD_QUERY = 20,
};

// Shader record: the three shader descriptions, then one parameter entry per
// parameter of the vertex shader, the pixel shader and the geometry shader, in
// their lists' order.
struct cTrans::ShaderRecord {
  const Technique* mpTechnique;  // owns the three shaders' byte code
  const Technique::Shader* mpPixelShader;  // null when absent
  const Technique::Shader* mpVertexShader;
  const Technique::Shader* mpGeometryShader;  // null when absent
  u32 mParamNum;
  Param* params() { return reinterpret_cast<Param*>(this + 1); }
  const Param* params() const { return reinterpret_cast<const Param*>(this + 1); }
};

// Viewport record: four rectangles, only the first in use.
struct cTrans::ViewportRecord {
  s32 mRect[4][4];
  f32 mMinDepth[4];
  f32 mMaxDepth[4];
  u32 mCount;
};

// Topology in bits 0-7, count in bits 8-31.
constexpr u32 cTransTopologyCount(u32 topology, u32 count) { return (topology & 0xFF) | (count << 8); }

struct cTransDrawIndexed : cTrans::DrawHeader {
  u32 mTopologyCount;
  s32 mBaseVertex;
  u32 mStartIndex;  // in 16-bit indices from the buffer's start
};
struct cTransDraw : cTrans::DrawHeader {
  u32 mTopologyCount;
  u32 mStartVertex;
};
struct cTransDrawInstanced : cTrans::DrawHeader {
  u32 mTopologyCount;  // vertices per instance
  u32 mStartVertex;
  u32 mStartInstance;
  u32 mInstanceCount;
};
using cTransCallback = void (*)(void* object, std::uintptr_t argument);
struct cTransDrawCallback : cTrans::DrawHeader {
  void* mpObject;
  cTransCallback mpFunction;
  std::uintptr_t mArgument;
};
struct cTransDrawStreamOut : cTrans::DrawHeader {
  u32 mUnused[4];
  const gpu::StreamOutputEntry* mpDecl;
  u32 mDeclNum;
  u32 mStride;
};

struct cTransTarget {
  u32 mCode;
  gpu::RenderTargetView* mpView[8];
  u32 mViewNum;      // 1, or 0: the translator binds its own full-size target
  u32 mSampleCount;  // 1, 2, 4 or 8
  s32 mColourFormat; // -1: no colour target
  u32 mWidth, mHeight;
  s32 mDepthFormat;  // -1: no depth buffer
  u32 mHalfResolution;
  u32 mFlags;
};

// The back buffer: width and height where a target record has them.
struct cTransBackBuffer {
  u32 mCode;
  u32 mZero[11];
  u32 mWidth, mHeight;
  u32 mZero2[3];
  gpu::RenderTargetView* mpView;
  // When set, the texture's current copy is copied into the back buffer at
  // (mCopyX, mCopyY): the present's exact-size copy without a draw.
  cTrans::Texture* mpCopySource;
  s32 mCopyX, mCopyY;
};

struct cTransClear {
  enum Flag : u32 { kDepth = 1, kStencil = 2, kColour = 4 };
  u32 mCode;
  u32 mHasRect;
  u32 mFlags;
  u32 mColour;  // ARGB
  f32 mDepth;
  u32 mStencil;
  s32 mRect[4];  // only in the long form
  static constexpr u32 kShortSize = 6 * 4;
};

struct cTransCopy {
  // kResolve copies through the resolve technique; kDepth copies the depth
  // buffer (always through it); kFiltered picks its filtered forms.
  enum Flag : u32 { kDepth = 0x1, kFiltered = 0x2, kResolve = 0x10 };
  u32 mCode;
  cTrans::Texture* mpDest;
  u32 mZero;
  u32 mFlags;
  s32 mSrcRect[4];
  s32 mDestX, mDestY;
  u32 mSubresource;
  u32 mZero2;
  u32 mDepthWord;
  u32 mReserved;
};

struct cTransDepthOnly {
  u32 mCode;
  u32 mOn;
};

struct cTransCallbackRecord {
  u32 mCode;
  void* mpObject;
  cTransCallback mpFunction;
  std::uintptr_t mArgument;
  u8 mInvalidate;  // not 0: the translator forgets its cached state first
};

struct cTransPass {
  u32 mCode;
  u32 mEnd;       // 0 begin, 1 end
  u32 mSubScene;  // begin only
  const char* mpName;
  u32 mColour;
};

struct cTransQuery {
  u32 mCode;
  u32 mEnd;  // 0 begin, 1 end
  cTrans::OcclusionQuery* mpQuery;
};

struct cTransScissor {
  u32 mCode;
  s32 mRect[4];
};

struct cTransStencil {
  u32 mCode;
  u32 mItem;  // 128-135
  u32 mValue;
};

// The unit call of cTrans::addCall: the record's object is a handle in the
// frame arena, read when the context executes.
namespace cTransUnitCall {
template <auto Method, class Unit>
void run(void* handle, std::uintptr_t argument) {
  if (cUnit* unit = static_cast<const cUnitHandle*>(handle)->get()) (static_cast<Unit*>(unit)->*Method)(u32(argument));
}
}  // namespace cTransUnitCall

template <auto Method, class Unit>
bool cTrans::addCall(Unit* unit, u32 argument) {
  void* at = allocRecord(sizeof(cUnitHandle), alignof(cUnitHandle));
  if (!at) return false;
  auto* handle = new (at) cUnitHandle(unit);
  auto* r = addRecord<cTransCallbackRecord>();
  if (!r) return false;
  r->mCode = CMD_CALLBACK;
  r->mpObject = handle;
  r->mpFunction = &cTransUnitCall::run<Method, Unit>;
  r->mArgument = argument;
  return true;
}
