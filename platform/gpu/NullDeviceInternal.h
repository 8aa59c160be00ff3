// Inner classes of the null backend, shared by its source files.
#pragma once

#include <memory>
#include <atomic>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "platform/gpu/NullDevice.h"

namespace gpu::null {

u32 formatFamily(u32 format);
bool isTypeless(u32 format);
bool isDepthFormat(u32 format);
bool isRenderableColour(u32 format);
bool packColour(u32 format, const f32 colour[4], u8* out);
bool packDepth(u32 format, u32 flags, f32 depth, u8 stencil, u8* inOut);

// The device lock: re-entrant (releasing a bound object inside a call takes it
// again) and cheap when uncontended, which is every call of a one-thread
// renderer; waiters yield.
class RecursiveSpin {
public:
  void lock() {
    const void* me = self();
    if (mOwner.load(std::memory_order_relaxed) == me) {
      ++mDepth;
      return;
    }
    const void* expected = nullptr;
    for (u32 tries = 0; !mOwner.compare_exchange_weak(expected, me, std::memory_order_acquire,
                                                      std::memory_order_relaxed);
         ++tries) {
      expected = nullptr;
      if (tries > 64) std::this_thread::yield();
    }
    mDepth = 1;
  }
  void unlock() {
    if (--mDepth == 0) mOwner.store(nullptr, std::memory_order_release);
  }

private:
  static const void* self() {
    static thread_local char tag __attribute__((tls_model("initial-exec")));
    return &tag;
  }
  std::atomic<const void*> mOwner{nullptr};
  u32 mDepth = 0;
};

// State shared by a device, its swap chains and every object it made; objects
// keep it alive, so releasing an object after its device is safe.
struct Shared {
  RecursiveSpin mMutex;
  NullConfig mConfig;
  NullCounters mFrame, mTotal;
  bool mLog = false;
  std::vector<std::string> mCalls;
  u32 mFailCount[u32(NullFault::kCount)] = {};
  Result mFailResult[u32(NullFault::kCount)] = {};
  u64 mBudget = 0;
  u64 mInUse = 0;
  bool mRemoved = false;
  bool mOccluded = false;
  u32 mPresents = 0;
  u32 mLive = 0;
  bool mHasGamma = false;
  std::unique_ptr<GammaControl> mpLastGamma;

  void count(NullCount kind, const char* call) {
    ++mFrame.mCount[u32(kind)];
    ++mTotal.mCount[u32(kind)];
    if (mLog) mCalls.emplace_back(call);
  }
  // A refused call: counted, logged with a mark, never acted on.
  void refuse(const char* call) {
    ++mFrame.mCount[u32(NullCount::kRefused)];
    ++mTotal.mCount[u32(NullCount::kRefused)];
    if (mLog) mCalls.emplace_back(std::string("refused ") + call);
  }
  // The injected failure of the next call of a kind, else kOk.
  Result takeFault(NullFault kind) {
    u32& n = mFailCount[u32(kind)];
    if (!n) return kOk;
    --n;
    return mFailResult[u32(kind)];
  }
};
using SharedPtr = std::shared_ptr<Shared>;

// What every null object carries: the shared state and its live count.
class Tracked {
public:
  explicit Tracked(SharedPtr shared, u64 bytes = 0);
  ~Tracked();
  Shared& shared() const { return *mpShared; }
  SharedPtr sharedPtr() const { return mpShared; }

private:
  SharedPtr mpShared;
  u64 mBytes;
};

class BufferImpl final : public Buffer, public Tracked {
public:
  BufferImpl(SharedPtr shared, const BufferDesc& desc) : Tracked(std::move(shared), desc.mByteWidth), mDesc(desc),
      mData(desc.mByteWidth) {}
  const BufferDesc& getDesc() const override { return mDesc; }
  BufferDesc mDesc;
  std::vector<u8> mData;
  bool mMapped = false;
};

class TextureImpl final : public Texture, public Tracked {
public:
  TextureImpl(SharedPtr shared, Dimension dimension, const TextureDesc& desc, u64 bytes);
  Dimension getDimension() const override { return mDimension; }
  const TextureDesc& getDesc() const override { return mDesc; }
  u32 subresourceCount() const { return u32(mSubs.size()); }
  u32 mipOf(u32 sub) const { return sub % mDesc.mMipLevels; }
  u32 sliceOf(u32 sub) const { return sub / mDesc.mMipLevels; }
  u32 widthOf(u32 sub) const;
  u32 heightOf(u32 sub) const;
  u32 depthOf(u32 sub) const;
  u32 rowPitch(u32 sub) const;
  u32 rowCount(u32 sub) const;  // rows of texels, or of blocks
  static u64 byteSize(Dimension dimension, const TextureDesc& desc);
  static u32 fullChain(u32 w, u32 h, u32 d);

  Dimension mDimension;
  TextureDesc mDesc;
  std::vector<std::vector<u8>> mSubs;
  std::vector<u8> mMapped;
};

template <class Base>
class ViewImpl final : public Base, public Tracked {
public:
  ViewImpl(SharedPtr shared, Resource* resource, const ViewDesc& desc)
      : Tracked(std::move(shared)), mpResource(resource), mDesc(desc) {
    resource->addRef();
  }
  ~ViewImpl() override { mpResource->release(); }
  Resource* getResource() const override { return mpResource; }
  const ViewDesc& getDesc() const override { return mDesc; }
  TextureImpl* texture() const { return static_cast<TextureImpl*>(mpResource); }
  Resource* mpResource;
  ViewDesc mDesc;
};
using RenderTargetViewImpl = ViewImpl<RenderTargetView>;
using DepthStencilViewImpl = ViewImpl<DepthStencilView>;
using ShaderResourceViewImpl = ViewImpl<ShaderResourceView>;

template <class Base, class Desc>
class StateImpl final : public Base, public Tracked {
public:
  StateImpl(SharedPtr shared, const Desc& desc) : Tracked(std::move(shared)), mDesc(desc) {}
  Desc mDesc;
};

template <class Base>
class ShaderImpl final : public Base, public Tracked {
public:
  ShaderImpl(SharedPtr shared, const void* code, u32 size)
      : Tracked(std::move(shared)), mCode(static_cast<const u8*>(code), static_cast<const u8*>(code) + size) {}
  std::vector<u8> mCode;
};

class InputLayoutImpl final : public InputLayout, public Tracked {
public:
  using Tracked::Tracked;
  std::vector<InputElement> mElements;
  std::vector<std::string> mNames;
};

class QueryImpl final : public Query, public Tracked {
public:
  QueryImpl(SharedPtr shared, u32 type) : Tracked(std::move(shared)), mType(type) {}
  u32 getDataSize() const override { return mType == kQueryOcclusion ? 8 : 4; }
  enum State : u8 { kIdle, kBegun, kEnded };
  u32 mType;
  State mState = kIdle;
  u64 mSamples = 0;
};

// A bound object: holds a reference while it is bound.
template <class T>
class Bound {
public:
  Bound() = default;
  Bound(const Bound&) = delete;
  Bound& operator=(const Bound&) = delete;
  ~Bound() { reset(nullptr); }
  void reset(T* p) {
    if (p == mp) return;
    if (p) p->addRef();
    if (mp) mp->release();
    mp = p;
  }
  T* get() const { return mp; }

private:
  T* mp = nullptr;
};

Result createNullDevice(const SharedPtr& shared, Device** out);
// The shared state of a null device; null for another backend's device.
SharedPtr sharedOf(Device* device);

}  // namespace gpu::null
