// Device resource elements: reference-counted wrappers of one device object
// each, stamped with the last frame whose commands use them, so that a release
// during recording is deferred until that frame has been translated.
#pragma once

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "core/object/ZeObject.h"
#include "platform/gpu/Device.h"
#include "render/trans/cTrans.h"

class cTrans::Element : public ZeObject {
  ZE_DTI_DECLARE(cTrans::Element)
public:
  // Creation flags shared by all kinds.
  enum Flag : u32 {
    kFlagDynamic = 0x2,
    kFlagRenderTarget = 0x4,
    kFlagStaging = 0x8,
    kFlagUnlisted = 0x10,
    kFlagManaged = 0x40,
    kFlagDoubled = 0x80,
    kFlagScreenRelative = 0x4000,
    kFlagLocked = 0x8000,
    kFlagStreamOut = 0x10000,
  };

  Element() = default;
  ~Element() override = default;
  void registerProperties(ZePropertyList* list) override;
  virtual void releaseDeviceObjects() {}  // slot 5
  virtual void restoreDeviceObjects() {}  // slot 6

  void addRef() { mRefCount.fetch_add(1, std::memory_order_relaxed); }
  // The last release deletes the element now when no frame still to be
  // translated uses it, else hands it to the renderer's deferred list.
  void release();
  // A command of this frame refers to the element.
  void stamp(u32 frame) { mRefFrame.store(s32(frame + 1), std::memory_order_relaxed); }
  s32 getRefFrame() const { return mRefFrame.load(std::memory_order_relaxed); }
  s32 getRefCount() const { return mRefCount.load(std::memory_order_relaxed); }
  u32 getFlags() const { return mFlags; }
  // Staging, unlisted and managed elements stay off the renderer's list.
  static bool isListed(u32 flags) { return !(flags & (kFlagStaging | kFlagUnlisted | kFlagManaged)); }
  // True when no frame still to be translated refers to it.
  bool isIdle(u32 frame) const { return getRefFrame() < s32(frame); }

  // Instances come from the "Resource" heap, 16-byte aligned.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  std::atomic<s32> mRefFrame{-1};
  std::atomic<s32> mRefCount{1};
  u32 mFlags = 0;

private:
  s32 getRefCountValue() { return getRefCount(); }
  s32 getRefFrameValue() { return getRefFrame(); }
};

class cTrans::VertexDecl : public cTrans::Element {
  ZE_DTI_DECLARE(cTrans::VertexDecl)
public:
  static constexpr u32 kTypeCount = 25;
  static constexpr u32 kSemanticCount = 10;
  static constexpr u32 kSemanticPair = 8;  // a coordinate pair in an element's upper half

  // Fields of a packed element word.
  static u32 streamOf(u32 word) { return word & 3; }
  static u32 offsetOf(u32 word) { return (word >> 2) & 0xFF; }
  static u32 typeOf(u32 word) { return (word >> 10) & 0x1F; }
  static u32 semanticOf(u32 word) { return (word >> 15) & 0xF; }
  static u32 semanticIndexOf(u32 word) { return (word >> 19) & 7; }
  static u32 typeFormat(u32 type);
  static u32 typeSize(u32 type);
  static const char* semanticName(u32 semantic);

  VertexDecl() = default;
  ~VertexDecl() override;
  // A declaration from a zero-terminated word list, or null (counted) when a
  // word names a type or semantic outside the tables.
  static VertexDecl* create(const u32* words);
  static u32 getRefusedCount();

  u32 getStride(u32 stream) const;
  static void writeElement(const f32 value[4], const VertexDecl* decl, void* data, u32 vertex, u32 element);
  static u16 toHalf(f32 value);

  const gpu::InputElement* getHandle() const { return mElements.data(); }
  u32 getElementNum() const { return mElementNum; }
  const u32* getWords() const { return mWords.data(); }
  void registerProperties(ZePropertyList* list) override;

  std::vector<gpu::InputElement> mElements;
  gpu::InputLayout* mpLayout = nullptr;  // users may attach one; released with the declaration
  u32 mElementNum = 0;
  std::vector<u32> mWords;  // with the terminating zero
  u32 mStride[4] = {};      // per stream, summed once at creation
  // What the element writer needs of each element, decoded once.
  struct Slot {
    u32 mStride;
    u16 mOffset;
    u8 mType;
    u8 mPair;
  };
  std::vector<Slot> mSlots;
};

class cTrans::VertexBuffer : public cTrans::Element {
  ZE_DTI_DECLARE(cTrans::VertexBuffer)
public:
  VertexBuffer() = default;
  VertexBuffer(u32 flags, u32 size);
  ~VertexBuffer() override;
  void registerProperties(ZePropertyList* list) override;
  void restoreDeviceObjects() override;
  void create(u32 size, u32 flags);
  void* lock(bool noOverwrite);
  void unlock();
  // As unlock, when only `ranges` of the locked bytes were written.
  void unlockWritten(const gpu::ByteRange* ranges, u32 count);
  u32 getSize() const { return mSize; }

  gpu::Buffer* mpVertexBuffer = nullptr;
  void* mpVertexData = nullptr;
  gpu::Buffer* mpManaged = nullptr;
  u32 mSize = 0;

private:
  bool mbListed = false;
};

class cTrans::IndexBuffer : public cTrans::Element {
  ZE_DTI_DECLARE(cTrans::IndexBuffer)
public:
  IndexBuffer() = default;
  IndexBuffer(u32 flags, u32 size);
  ~IndexBuffer() override;
  void registerProperties(ZePropertyList* list) override;
  void restoreDeviceObjects() override;
  void create(u32 size, u32 flags);
  void* lock();
  void unlock();
  // As unlock, when only `ranges` (in bytes) of the locked data were written.
  void unlockWritten(const gpu::ByteRange* ranges, u32 count);
  u32 getSize() const { return mSize; }

  gpu::Buffer* mpIndexBuffer = nullptr;
  void* mpIndexData = nullptr;
  u32 mSize = 0;
  gpu::Buffer* mpManaged = nullptr;

private:
  bool mbListed = false;
};

// Four occlusion queries in a ring: at most three in flight.
class cTrans::OcclusionQuery : public cTrans::Element {
  ZE_DTI_DECLARE(cTrans::OcclusionQuery)
public:
  static constexpr u32 kRingSize = 4;
  OcclusionQuery();
  ~OcclusionQuery() override;
  bool begin();  // false when dropped
  bool end();
  // Reads the finished queries in order, at most `most` of them, never
  // waiting for one; the sample count of the last one read goes to
  // `samples`. The number read.
  u32 read(u64* samples, u32 most = ~0u);

  u32 mResultSize = 0;
  u32 mWriteIndex = 0;
  u32 mReadIndex = 0;
  u8 mBegun = 0;
  gpu::Query* mpQuery[kRingSize] = {};
};

// A compiled technique as a shader package installs it: its switches, the
// pipeline word of each pass and variation and its shader records. The
// records are native; the package's description block may be kept beside
// them in mDescBlock, the byte code in mCode.
class cTrans::Technique : public cTrans::Element {
  ZE_DTI_DECLARE(cTrans::Technique)
public:
  // Switch record: bits 24-31 the number of values, bits 0-23 the stride.
  static u32 switchValues(u32 record) { return record >> 24; }
  static u32 switchStride(u32 record) { return record & 0xFFFFFF; }

  // Pipeline word: the shaders of one pass and variation. An index at or
  // above the count of its kind means none.
  static u32 pixelIndex(u32 word) { return word & 0x7FF; }
  static u32 vertexIndex(u32 word) { return (word >> 11) & 0x7FF; }
  static u32 geometryIndex(u32 word) { return word >> 22; }
  static u32 makePipeline(u32 pixel, u32 vertex, u32 geometry) {
    return (pixel & 0x7FF) | ((vertex & 0x7FF) << 11) | (geometry << 22);
  }

  // Parameter reference word of a shader record: bits 0-9 the parameter id,
  // bits 10-13 the slot (texture and sampler slot for a texture, binding slot
  // for a caller-supplied buffer, else the index into the record's constant
  // buffer list). Textures: bits 20-27 the sampler record, 28-31 clear.
  // Values kept in a constant buffer: bits 14-27 the byte offset / 4.
  static u32 refParameter(u32 ref) { return ref & 0x3FF; }
  static u32 refSlot(u32 ref) { return (ref >> 10) & 0xF; }
  static u32 refSampler(u32 ref) { return (ref >> 20) & 0xFF; }
  static u32 refOffset(u32 ref) { return ((ref >> 14) & 0x3FFF) * 4; }
  static u32 makeValueRef(u32 parameter, u32 buffer, u32 offset) {
    return (parameter & 0x3FF) | ((buffer & 0xF) << 10) | (((offset / 4) & 0x3FFF) << 14);
  }
  static u32 makeTextureRef(u32 parameter, u32 slot, u32 sampler) {
    return (parameter & 0x3FF) | ((slot & 0xF) << 10) | ((sampler & 0xFF) << 20);
  }
  static constexpr u32 kConstantRefMax = 16;

  // One vertex, pixel or geometry shader.
  struct Shader {
    gpu::Object* mpShader = nullptr;  // the device shader of its kind, made on first use
    u32 mCodeOffset = 0, mCodeSize = 0;  // in mCode
    gpu::InputLayout* mpLayout[4] = {};  // vertex shaders: layouts by declaration
    const VertexDecl* mpLayoutDecl[4] = {};
    u32 mFlags = 0;                // carried bits of the package's flag word
    std::vector<u32> mConstant;   // constant-buffer ids (at most 16)
    std::vector<u32> mParameter;  // parameter reference words
    u32 getConstantNum() const { return u32(mConstant.size()); }
    u32 getParameterNum() const { return u32(mParameter.size()); }
  };
  // Names of a switch and of its values, in switch order.
  struct SwitchText {
    std::string mName;
    std::vector<std::string> mValues;
  };

  Technique() = default;
  ~Technique() override;
  u32 replaceVariationDigit(u32 variation, u32 switchNo, u32 value) const;
  u32 getVariationDigit(u32 variation, u32 switchNo) const;

  u32 getPassNum() const { return mVariationNum ? u32(mPipeline.size()) / mVariationNum : 0; }
  u32 getVariationNum() const { return mVariationNum; }
  // The pipeline word of a pass and variation; false when either is outside
  // the table.
  bool getPipeline(u32 pass, u32 variation, u32* word) const;
  const u8* getCode(const Shader& shader) const { return mCode.data() + shader.mCodeOffset; }

  std::vector<u32> mSwitches;  // of the compiled description
  std::vector<SwitchText> mSwitchText;
  u32 mVariationNum = 0;
  std::vector<u32> mPipeline;  // pass x variation count + variation
  std::vector<Shader> mVertexShader, mPixelShader, mGeometryShader;
  std::vector<u8> mCode;
  std::vector<u8> mDescBlock;
};

// A second window's swap chain that the renderer notifies after each present.
class cTrans::ExternalRegion : public cTrans::Element {
  ZE_DTI_DECLARE(cTrans::ExternalRegion)
public:
  using Client = void (*)(void* user, u32 a, u32 b);
  ExternalRegion();
  ~ExternalRegion() override;
  void releaseDeviceObjects() override;
  void restoreDeviceObjects() override;
  bool hasClient() const { return mpClient != nullptr; }
  void notify() {
    if (mpClient) mpClient(mpClientUser, 0, 0);
  }

  void* mpWindow = nullptr;
  gpu::SwapChain* mpSwapChain = nullptr;
  gpu::RenderTargetView* mpBackBuffer = nullptr;
  s32 mRect[4] = {};
  Client mpClient = nullptr;
  void* mpClientUser = nullptr;
};

// ---- The element writer, inline: vertex writers call it per element.

namespace cTransWrite {
// Truncation toward zero, with NaN and values outside 32 bits giving the
// minimum, as x86 does.
inline s32 truncate32(f32 v) {
  if (!(v >= -2147483648.0f && v < 2147483648.0f)) return s32(0x80000000u);
  return s32(v);
}
inline void put16(u8* p, f32 v) {
  const u16 x = u16(u32(truncate32(v)));
  std::memcpy(p, &x, 2);
}
inline void putHalf(u8* p, f32 v) {
  const u16 h = cTrans::VertexDecl::toHalf(v);
  std::memcpy(p, &h, 2);
}
inline u32 low8(f32 v) { return u32(truncate32(v)) & 0xFF; }
inline u64 low16(f32 v) { return u64(u32(truncate32(v)) & 0xFFFF); }
// Whole words are stored at once: byte stores would make every later read
// of the inputs a reload (bytes may alias anything).
inline void store4x8(u8* p, u32 b0, u32 b1, u32 b2, u32 b3) {
  const u32 w = b0 | (b1 << 8) | (b2 << 16) | (b3 << 24);
  std::memcpy(p, &w, 4);
}
inline void store4x16(u8* p, f32 a, f32 b, f32 c, f32 d) {
  const u64 w = low16(a) | (low16(b) << 16) | (low16(c) << 32) | (low16(d) << 48);
  std::memcpy(p, &w, 8);
}
inline f32 byteValue(u32 type, f32 c) {
  switch (type) {
    case 5: return (c + 1.0f) / 2.0f * 255.0f;
    case 6: return c + 128.0f;
    case 7: return c * 255.0f;
    default: return c;
  }
}
}  // namespace cTransWrite

// Half floats by truncation, as the element writer stores them.
inline u16 cTrans::VertexDecl::toHalf(f32 value) {
  u32 bits;
  std::memcpy(&bits, &value, 4);
  const u32 sign = (bits >> 16) & 0x8000u;
  const u32 e = (bits >> 23) & 0xFF;
  const u32 m = bits & 0x7FFFFFu;
  if (e == 255) {
    if (!m) return u16(sign | 0x7C00u);
    const u32 top = m >> 13;
    return u16(sign | 0x7C00u | (top ? top : 1));
  }
  if (e >= 143) return u16(sign | 0x7C00u);
  if (e >= 113) return u16(sign | ((e - 112) << 10) | (m >> 13));
  if (e >= 102) return u16(sign | (((m + 0x800000u) >> (113 - e)) >> 13));
  return 0;
}

inline void cTrans::VertexDecl::writeElement(const f32 v[4], const VertexDecl* decl, void* data, u32 vertex,
                                             u32 element) {
  using namespace cTransWrite;
  if (!decl || !data || element >= decl->mElementNum) return;
  const Slot& slot = decl->mSlots[element];
  u8* p = static_cast<u8*>(data) + size_t(vertex) * slot.mStride + slot.mOffset;
  const u32 type = slot.mType;
  switch (type) {
    case 1: std::memcpy(p, v, 4); break;
    case 2: std::memcpy(p, v, 8); break;
    case 3: std::memcpy(p, v, 12); break;
    case 4:
      if (slot.mPair) std::memcpy(p + 8, v, 8);
      else std::memcpy(p, v, 16);
      break;
    case 5:
    case 6:
    case 7:
    case 8:
      if (slot.mPair) {
        u32 word;
        std::memcpy(&word, p, 4);
        word = (word & 0xFFFFu) | ((u32(truncate32(byteValue(type, v[0]))) & 0xFF) << 16) |
               ((u32(truncate32(byteValue(type, v[1]))) & 0xFF) << 24);
        std::memcpy(p, &word, 4);
      } else {
        store4x8(p, low8(byteValue(type, v[0])), low8(byteValue(type, v[1])), low8(byteValue(type, v[2])),
                 low8(byteValue(type, v[3])));
      }
      break;
    case 9: put16(p, v[0]), put16(p + 2, v[1]); break;
    case 10: put16(p, v[0] * 32767.0f), put16(p + 2, v[1] * 32767.0f); break;
    case 12: put16(p, v[0] * 65535.0f), put16(p + 2, v[1] * 65535.0f); break;
    case 14:
    case 16: {
      const f32 scale = type == 14 ? 32767.0f : 65535.0f;
      if (slot.mPair) put16(p + 4, v[0] * scale), put16(p + 6, v[1] * scale);
      else store4x16(p, v[0] * scale, v[1] * scale, v[2] * scale, v[3] * scale);
      break;
    }
    case 17: putHalf(p, v[0]), putHalf(p + 2, v[1]); break;
    case 18:
      if (slot.mPair) putHalf(p + 4, v[0]), putHalf(p + 6, v[1]);
      else
        for (u32 i = 0; i < 4; ++i) putHalf(p + 2 * i, v[i]);
      break;
    case 19:  // x into byte 2, y byte 1, z byte 0, w byte 3
      store4x8(p, low8(v[2] * 255.0f), low8(v[1] * 255.0f), low8(v[0] * 255.0f), low8(v[3] * 255.0f));
      break;
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
      store4x16(p, v[0] * 32767.0f, v[1] * 32767.0f, v[2] * 32767.0f, v[3] * 32767.0f);
      break;
    default: break;  // 0, 11, 13 and 15 store nothing
  }
}
