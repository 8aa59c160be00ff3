// Inner classes of the null backend, shared by its source files.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/gpu/DeviceCommon.h"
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

// The context lock. The immediate context is called by one thread at a time in
// practice (the render thread), yet any thread may call it. The thread that
// holds the bias enters with a plain store to its own busy mark and a load of
// the bias (no atomic read-modify-write); any other thread takes the spin lock,
// clears the bias, makes a process-wide memory barrier (after it, the owner's
// busy mark is visible or the owner sees the bias gone), waits for the owner to
// leave and takes the bias over. The barrier interrupts every processor that
// runs one of the process's threads, so the bias pays only while one thread
// makes nearly every call: once it has changed hands kRevocationsToSpin times
// (a render thread and the frame thread taking turns every frame), the lock
// stays a spin lock. Without that barrier (an old kernel, a thread sanitizer
// that cannot see it) every thread holds the spin lock for its call.
// Not re-entrant: a context call never takes it again (objects that it
// releases take only the device's mutex).
class ContextLock {
public:
  // A thread's busy mark (inside a context lock it holds the bias of): written
  // by its thread only. A thread holds one context lock at a time.
  struct ThreadMark {
    std::atomic<u32> mBusy{0};
    bool mHoldsSpin = false;  // its lock was taken with the spin lock, which its unlock releases
    ThreadMark* mpNext = nullptr;
  };
  static constexpr u32 kRevocationsToSpin = 16;
  [[gnu::always_inline]] static ThreadMark* mine() {
    static thread_local ThreadMark* mark __attribute__((tls_model("initial-exec"))) = nullptr;
    if (!mark) mark = newMark();
    return mark;
  }

  ContextLock();

  void lock() { lock(mine()); }
  void unlock() { unlock(mine()); }
  [[gnu::always_inline]] void lock(ThreadMark* me) {
    me->mBusy.store(1, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);  // the revoker's barrier orders it for the CPU
    if (mBiased.load(std::memory_order_acquire) == me) [[likely]]
      return;
    me->mBusy.store(0, std::memory_order_release);
    lockSlow(me);
  }
  [[gnu::always_inline]] void unlock(ThreadMark* me) {
    me->mBusy.store(0, std::memory_order_release);
    if (me->mHoldsSpin) [[unlikely]] {
      me->mHoldsSpin = false;
      unlockSpin();
    }
  }
  // Whether the bias is given up for good (tests).
  bool isSpinOnly();

private:
  static ThreadMark* newMark();
  [[gnu::cold]] void lockSlow(ThreadMark* me);
  void unlockSpin();

  std::atomic<ThreadMark*> mBiased{nullptr};
  std::atomic<bool> mSpin{false};
  bool mSpinOnly;         // read and written under mSpin only
  u32 mRevocations = 0;   // under mSpin
};

// What the swap chain asks of the device's context (under the context lock).
class PinSweeper {
public:
  virtual void sweepPins() = 0;

protected:
  ~PinSweeper() = default;
};

// Holds the context lock for a scope (inlined, unlike a library guard).
class ContextGuard {
public:
  [[gnu::always_inline]] explicit ContextGuard(ContextLock& lock) : mLock(lock), mpMark(ContextLock::mine()) {
    mLock.lock(mpMark);
  }
  [[gnu::always_inline]] ~ContextGuard() { mLock.unlock(mpMark); }
  ContextGuard(const ContextGuard&) = delete;
  ContextGuard& operator=(const ContextGuard&) = delete;

private:
  ContextLock& mLock;
  ContextLock::ThreadMark* mpMark;
};

// State shared by a device, its swap chains and every object it made; objects
// keep it alive, so releasing an object after its device is safe.
struct Shared {
  RecursiveSpin mMutex;  // the device, its objects' lives and the test controls
  // Guards the immediate context's state, the pins of what it binds and its
  // counts (plain per-call increments; the frame's count is the total less the
  // total at the last present). Taken before mMutex, never after.
  ContextLock mContextLock;
  u64 mContextTotal[u32(NullCount::kCount)] = {};
  CallLog mLog;                     // beside the context's counts: read by every context call
  PinSweeper* mpContext = nullptr;  // the live device's context
  u64 mContextFrameStart[u32(NullCount::kCount)] = {};
  NullConfig mConfig;
  NullCounters mFrame, mTotal;  // device calls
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
    if (mLog.on()) mLog.add(call);
  }
  // A refused call: counted, logged with a mark, never acted on.
  void refuse(const char* call) {
    ++mFrame.mCount[u32(NullCount::kRefused)];
    ++mTotal.mCount[u32(NullCount::kRefused)];
    if (mLog.on()) mLog.add(std::string("refused ") + call);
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
  // Under the context lock: the context holds a reference (a pin) on it, and
  // the mark of a sweep of the pins.
  bool mPinned = false;
  bool mSweepMark = false;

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

  // A subresource that a clear (or a copy of a cleared one) made one colour
  // throughout keeps that texel instead of its bytes, until something reads
  // its bytes or writes a part of them: targets cleared every frame and never
  // read back cost no pixel writes. Under the context lock.
  bool isUniform(u32 sub) const { return mUniform[sub].mSize != 0; }
  const u8* uniformTexel(u32 sub) const { return mUniform[sub].mTexel; }
  void setUniform(u32 sub, const u8* texel, u32 size);
  // The bytes of a subresource, written out from its texel first when it is uniform.
  std::vector<u8>& bytes(u32 sub);
  // The bytes, for a caller that overwrites all of them: the texel is dropped unwritten.
  std::vector<u8>& replaceBytes(u32 sub) {
    mUniform[sub].mSize = 0;
    return mSubs[sub];
  }

  Dimension mDimension;
  TextureDesc mDesc;
  std::vector<std::vector<u8>> mSubs;  // stale where a subresource is uniform
  std::vector<u8> mMapped;

private:
  struct Uniform {
    u8 mTexel[16] = {};
    u8 mSize = 0;  // 0: the bytes hold the content
  };
  std::vector<Uniform> mUniform;
};

// Every whole texel of `bytes` set to `texel` (a partial one at the end is left).
void fillTexels(u8* bytes, size_t count, const u8* texel, u32 size);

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

// The null object behind an interface pointer (every object a null device
// binds is one of these).
inline InputLayoutImpl* implOf(InputLayout* p) { return static_cast<InputLayoutImpl*>(p); }
inline BufferImpl* implOf(Buffer* p) { return static_cast<BufferImpl*>(p); }
inline QueryImpl* implOf(Query* p) { return static_cast<QueryImpl*>(p); }
template <class Base>
ShaderImpl<Base>* implOf(Base* p)
  requires std::is_same_v<Base, VertexShader> || std::is_same_v<Base, PixelShader> ||
           std::is_same_v<Base, GeometryShader>
{
  return static_cast<ShaderImpl<Base>*>(p);
}
template <class Base>
ViewImpl<Base>* implOf(Base* p)
  requires std::is_base_of_v<View, Base>
{
  return static_cast<ViewImpl<Base>*>(p);
}
inline auto* implOf(BlendState* p) { return static_cast<StateImpl<BlendState, BlendDesc>*>(p); }
inline auto* implOf(DepthStencilState* p) { return static_cast<StateImpl<DepthStencilState, DepthStencilDesc>*>(p); }
inline auto* implOf(RasterizerState* p) { return static_cast<StateImpl<RasterizerState, RasterizerDesc>*>(p); }
inline auto* implOf(SamplerState* p) { return static_cast<StateImpl<SamplerState, SamplerDesc>*>(p); }

// A binding of the context: a plain pointer. The context keeps what it binds
// alive with a pin (one reference, taken when an object is first bound) and
// drops the pins of objects no longer bound at the end of a frame, on
// clearState and when the pins grow many, so that binding costs no atomic
// operation (see DeviceImpl::bind).
template <class T>
class Bound {
public:
  T* get() const { return mp; }
  void set(T* p) { mp = p; }

private:
  T* mp = nullptr;
};

// Whether an object (or null) was made by the device of `shared`: binding
// another device's object is refused.
template <class T>
bool madeBy(T* p, const Shared& shared) {
  return !p || &implOf(p)->shared() == &shared;
}

Result createNullDevice(const SharedPtr& shared, Device** out);
// The shared state of a null device; null for another backend's device.
SharedPtr sharedOf(Device* device);

}  // namespace gpu::null
