// Inner parts of the GL backend shared by its source files: the table of GL
// entry points, the command ring the GL thread drains, the format table and
// the records the GL thread keeps behind each device object.
#pragma once

#include <GL/glcorearb.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/gpu/DeviceCommon.h"
#include "platform/gpu/GlDevice.h"
#include "platform/gpu/GlShaderBlob.h"

namespace gpu::gl {

// Every entry point a 3.3 core context must give; one missing fails the device.
#define GW_GL_CORE_FUNCTIONS(X)                                                                                    \
  X(PFNGLGETSTRINGPROC, GetString) X(PFNGLGETSTRINGIPROC, GetStringi) X(PFNGLGETINTEGERVPROC, GetIntegerv)         \
  X(PFNGLGETERRORPROC, GetError) X(PFNGLENABLEPROC, Enable) X(PFNGLDISABLEPROC, Disable)                           \
  X(PFNGLVIEWPORTPROC, Viewport) X(PFNGLDEPTHRANGEPROC, DepthRange) X(PFNGLSCISSORPROC, Scissor)                   \
  X(PFNGLCLEARBUFFERFVPROC, ClearBufferfv) X(PFNGLCLEARBUFFERFIPROC, ClearBufferfi)                                \
  X(PFNGLCLEARBUFFERIVPROC, ClearBufferiv) X(PFNGLCLEARBUFFERUIVPROC, ClearBufferuiv)                              \
  X(PFNGLGENTEXTURESPROC, GenTextures) X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                  \
  X(PFNGLBINDTEXTUREPROC, BindTexture) X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                    \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D) X(PFNGLTEXIMAGE3DPROC, TexImage3D)                                            \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D) X(PFNGLTEXSUBIMAGE3DPROC, TexSubImage3D)                                \
  X(PFNGLCOMPRESSEDTEXIMAGE2DPROC, CompressedTexImage2D) X(PFNGLCOMPRESSEDTEXIMAGE3DPROC, CompressedTexImage3D)    \
  X(PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC, CompressedTexSubImage2D)                                                     \
  X(PFNGLCOMPRESSEDTEXSUBIMAGE3DPROC, CompressedTexSubImage3D)                                                     \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri) X(PFNGLTEXPARAMETERIVPROC, TexParameteriv)                              \
  X(PFNGLTEXIMAGE2DMULTISAMPLEPROC, TexImage2DMultisample) X(PFNGLGETTEXIMAGEPROC, GetTexImage)                    \
  X(PFNGLGETCOMPRESSEDTEXIMAGEPROC, GetCompressedTexImage) X(PFNGLPIXELSTOREIPROC, PixelStorei)                    \
  X(PFNGLGENBUFFERSPROC, GenBuffers) X(PFNGLDELETEBUFFERSPROC, DeleteBuffers) X(PFNGLBINDBUFFERPROC, BindBuffer)   \
  X(PFNGLBUFFERDATAPROC, BufferData) X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                      \
  X(PFNGLBINDBUFFERBASEPROC, BindBufferBase) X(PFNGLCOPYBUFFERSUBDATAPROC, CopyBufferSubData)                      \
  X(PFNGLGETBUFFERSUBDATAPROC, GetBufferSubData) X(PFNGLMAPBUFFERRANGEPROC, MapBufferRange)                        \
  X(PFNGLUNMAPBUFFERPROC, UnmapBuffer)                                                                             \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers) X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                  \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer) X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)              \
  X(PFNGLFRAMEBUFFERTEXTURELAYERPROC, FramebufferTextureLayer) X(PFNGLDRAWBUFFERSPROC, DrawBuffers)                \
  X(PFNGLREADBUFFERPROC, ReadBuffer) X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                                  \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus) X(PFNGLREADPIXELSPROC, ReadPixels)                    \
  X(PFNGLCREATESHADERPROC, CreateShader) X(PFNGLSHADERSOURCEPROC, ShaderSource)                                    \
  X(PFNGLCOMPILESHADERPROC, CompileShader) X(PFNGLGETSHADERIVPROC, GetShaderiv)                                    \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog) X(PFNGLDELETESHADERPROC, DeleteShader)                            \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram) X(PFNGLATTACHSHADERPROC, AttachShader)                                  \
  X(PFNGLLINKPROGRAMPROC, LinkProgram) X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                      \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog) X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                        \
  X(PFNGLUSEPROGRAMPROC, UseProgram) X(PFNGLGETUNIFORMBLOCKINDEXPROC, GetUniformBlockIndex)                        \
  X(PFNGLUNIFORMBLOCKBINDINGPROC, UniformBlockBinding) X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)          \
  X(PFNGLUNIFORM1IPROC, Uniform1i) X(PFNGLTRANSFORMFEEDBACKVARYINGSPROC, TransformFeedbackVaryings)                \
  X(PFNGLGETACTIVEUNIFORMBLOCKIVPROC, GetActiveUniformBlockiv) X(PFNGLGETACTIVEUNIFORMSIVPROC, GetActiveUniformsiv) \
  X(PFNGLGETACTIVEUNIFORMNAMEPROC, GetActiveUniformName)                                                           \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays) X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                  \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray) X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)        \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)                                                   \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer) X(PFNGLVERTEXATTRIBIPOINTERPROC, VertexAttribIPointer)      \
  X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor) X(PFNGLDRAWARRAYSPROC, DrawArrays)                          \
  X(PFNGLDRAWELEMENTSBASEVERTEXPROC, DrawElementsBaseVertex) X(PFNGLDRAWARRAYSINSTANCEDPROC, DrawArraysInstanced)  \
  X(PFNGLGENSAMPLERSPROC, GenSamplers) X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                                  \
  X(PFNGLBINDSAMPLERPROC, BindSampler) X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                            \
  X(PFNGLSAMPLERPARAMETERFPROC, SamplerParameterf) X(PFNGLSAMPLERPARAMETERFVPROC, SamplerParameterfv)              \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate) X(PFNGLBLENDEQUATIONSEPARATEPROC, BlendEquationSeparate)        \
  X(PFNGLBLENDCOLORPROC, BlendColor) X(PFNGLCOLORMASKIPROC, ColorMaski) X(PFNGLENABLEIPROC, Enablei)               \
  X(PFNGLDISABLEIPROC, Disablei) X(PFNGLSAMPLEMASKIPROC, SampleMaski) X(PFNGLDEPTHFUNCPROC, DepthFunc)             \
  X(PFNGLDEPTHMASKPROC, DepthMask) X(PFNGLSTENCILFUNCSEPARATEPROC, StencilFuncSeparate)                            \
  X(PFNGLSTENCILOPSEPARATEPROC, StencilOpSeparate) X(PFNGLSTENCILMASKSEPARATEPROC, StencilMaskSeparate)            \
  X(PFNGLFRONTFACEPROC, FrontFace) X(PFNGLCULLFACEPROC, CullFace) X(PFNGLPOLYGONMODEPROC, PolygonMode)             \
  X(PFNGLPOLYGONOFFSETPROC, PolygonOffset) X(PFNGLGENQUERIESPROC, GenQueries)                                      \
  X(PFNGLDELETEQUERIESPROC, DeleteQueries) X(PFNGLBEGINQUERYPROC, BeginQuery) X(PFNGLENDQUERYPROC, EndQuery)       \
  X(PFNGLGETQUERYOBJECTIVPROC, GetQueryObjectiv) X(PFNGLGETQUERYOBJECTUI64VPROC, GetQueryObjectui64v)              \
  X(PFNGLFENCESYNCPROC, FenceSync) X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync) X(PFNGLDELETESYNCPROC, DeleteSync)   \
  X(PFNGLFLUSHPROC, Flush) X(PFNGLFINISHPROC, Finish) X(PFNGLBINDBUFFERRANGEPROC, BindBufferRange)              \
  X(PFNGLBEGINTRANSFORMFEEDBACKPROC, BeginTransformFeedback) X(PFNGLENDTRANSFORMFEEDBACKPROC, EndTransformFeedback) \
  X(PFNGLGETQUERYOBJECTUIVPROC, GetQueryObjectuiv)

// Entry points of extensions: null when the driver does not offer them.
#define GW_GL_OPTIONAL_FUNCTIONS(X) \
  X(PFNGLCLIPCONTROLPROC, ClipControl) X(PFNGLDEBUGMESSAGECALLBACKPROC, DebugMessageCallback)

struct Api {
#define GW_GL_MEMBER(type, name) type name = nullptr;
  GW_GL_CORE_FUNCTIONS(GW_GL_MEMBER)
  GW_GL_OPTIONAL_FUNCTIONS(GW_GL_MEMBER)
#undef GW_GL_MEMBER
};

constexpr u32 kStreamOutSlots = 4;

// ---- Formats
enum class Kind : u8 { kColour, kInteger, kDepth, kCompressed };
struct FormatGl {
  u32 mFormat;
  GLenum mInternal, mClient, mType;  // mClient/mType: the upload layout (0 for compressed)
  Kind mKind;
  u8 mSize;  // bytes per texel, or per 4 x 4 block
  bool mAlphaOnly;  // sampled as (0, 0, 0, red)
  bool mOpaque;     // alpha reads as one
};
const FormatGl* findFormatGl(u32 format);
// The format a typeless resource is given (its depth format when bound as
// depth); null for one without a mapping.
const FormatGl* storageFormat(u32 format, u32 bind);
// Decodes one 4 x 4 BC1, BC2 or BC3 block into 16 RGBA8 texels.
void decodeBlock(u32 format, const u8* block, u8 out[64]);
// Depth-stencil texel order: D3D keeps depth in the low 24 bits, GL in the high.
inline u32 depthStencilToGl(u32 v) { return (v << 8) | (v >> 24); }
inline u32 depthStencilFromGl(u32 v) { return (v >> 8) | (v << 24); }

struct VertexFormatGl {
  u32 mFormat;
  GLint mComponents;
  GLenum mType;
  bool mNormalised;
  bool mInteger;  // read with glVertexAttribIPointer
};
const VertexFormatGl* findVertexFormat(u32 format);

// ---- The command ring
// A fixed ring of command slots: each holds a function and its captured
// arguments in place, so posting a command allocates nothing. Producers take a
// spin lock; the GL thread drains without one and sleeps when the ring is
// empty. Bytes a command needs beyond its slot (uploads) are copied into an
// arena beside the ring, claimed and freed in command order.
class Ring {
public:
  static constexpr u32 kSlots = 4096;
  Ring() = default;
  Ring(const Ring&) = delete;
  Ring& operator=(const Ring&) = delete;
  // Commands a ring given up never ran are destroyed (its consumer has
  // ended, or the ring is kept for good).
  ~Ring();
  static constexpr size_t kPayload = 368;
  static constexpr size_t kArenaBytes = size_t(8) << 20;  // small enough to stay in cache

  template <class F>
  void post(F&& f) {
    using Fn = std::decay_t<F>;
    static_assert(sizeof(Fn) <= kPayload && alignof(Fn) <= 16, "command too large for a ring slot");
    if (abandoned()) return;
    lockProducer();
    Slot* slot = claim();
    if (!slot) return unlockProducer();
    Slot& s = *slot;
    new (s.mPayload) Fn(std::forward<F>(f));
    s.mpRun = [](void* p) {
      Fn* fn = static_cast<Fn*>(p);
      (*fn)();
      fn->~Fn();
    };
    s.mpDrop = [](void* p) { static_cast<Fn*>(p)->~Fn(); };
    publish();
  }
  // Posts `f(copy)` with a copy of `size` bytes of `data` in the arena; false
  // (nothing posted) when the bytes are more than half the arena.
  template <class F>
  bool postBytes(const void* data, size_t size, F&& f) {
    if (size > kArenaBytes / 2) return false;
    struct Bound {
      std::decay_t<F> mFn;
      const u8* mpCopy;
      size_t mSpan;
      Ring* mpRing;
    };
    static_assert(sizeof(Bound) <= kPayload && alignof(Bound) <= 16, "command too large for a ring slot");
    // A ring given up takes nothing more: the bytes are dropped as if stored.
    if (abandoned()) return true;
    lockProducer();
    size_t span = 0;
    u8* copy = claimBytes(size, &span);
    Slot* slot = copy ? claim() : nullptr;
    if (!slot) {
      unlockProducer();
      return true;
    }
    std::memcpy(copy, data, size);
    Slot& s = *slot;
    new (s.mPayload) Bound{std::forward<F>(f), copy, span, this};
    s.mpRun = [](void* p) {
      Bound* b = static_cast<Bound*>(p);
      b->mFn(b->mpCopy);
      b->mpRing->mArenaTail.fetch_add(b->mSpan, std::memory_order_release);
      b->~Bound();
    };
    s.mpDrop = [](void* p) { static_cast<Bound*>(p)->~Bound(); };
    publish();
    return true;
  }
  // Runs `f` on the GL thread and waits for it: spinning for up to
  // `spinMicros`, then asleep. A wake from sleep costs tens of microseconds
  // on a busy machine, so a caller that knows its command takes longer than
  // the default spin (a large upload) asks for a longer one.
  //
  // False when the ring was given up (abandon) before `f` finished: then `f`
  // never ran, or, when `mayLeave` is set, it may still be running (and may
  // finish later). Only a command that touches nothing on the caller's stack
  // may be left running: a present, whose results go to the heap.
  static constexpr u32 kCallSpinMicros = 250;
  template <class F>
  bool call(F&& f, u32 spinMicros = kCallSpinMicros, bool mayLeave = false) {
    if (abandoned()) return false;
    // The state lives on the heap: a caller that gives up leaves it to the
    // GL thread, which may still look at it.
    auto state = std::make_shared<CallState>();
    // `f` travels in the slot: the GL thread reads its captures from the
    // line it fetches anyway, not from the caller's stack.
    post([fn = std::forward<F>(f), state]() mutable {
      u32 queued = kCallQueued;
      if (!state->mPhase.compare_exchange_strong(queued, kCallRunning, std::memory_order_acq_rel)) return;
      fn();
      state->mPhase.store(kCallDone, std::memory_order_release);
      wake(state->mPhase);
    });
    return waitDone(*state, spinMicros, mayLeave);
  }
  // The GL thread's loop: runs commands until `stop` is set by one of them
  // (or the ring is given up), calling `after` once after each.
  // The GL thread's loop: runs commands until `stop` is set by one of them,
  // calling `after` once after each.
  void drain(const bool& stop, u64* ran, void (*after)(void*), void* user);

  // ---- The watchdog of waits on the GL thread
  // A wait for the GL thread (a call, a present, room in a full ring) that
  // lasts `limitMicros` is told once, in one line, as a frame not presented:
  // the picture has stopped. When the program is then asked to stop, the
  // ring is given up: waits return, later commands are dropped and the GL
  // thread runs nothing more once it returns, so that the program can end
  // while the driver still holds that thread.
  struct Watch {
    u64 (*mNowMicros)() = nullptr;  // the steady clock when null
    bool (*mStopAsked)() = nullptr; // never asked when null
    u64 mLimitMicros = 5'000'000;
    // Called once, on the thread that gives the ring up.
    void (*mOnAbandon)(void*) = nullptr;
    void* mpAbandonUser = nullptr;
  };
  void setWatch(const Watch& watch) { mWatch = watch; }
  bool abandoned() const { return mAbandoned.load(std::memory_order_acquire); }
  // Stalls told since the ring was made.
  u64 stallsReported() const { return mStalls.load(std::memory_order_relaxed); }

private:
  enum : u32 { kCallQueued, kCallRunning, kCallDone, kCallDropped };
  struct CallState {
    std::atomic<u32> mPhase{kCallQueued};
  };
  // Futex sleeps with a time-out and wakes on a 32-bit word.
  static void sleepOn(const std::atomic<u32>& word, u32 value, u32 micros);
  static void wake(const std::atomic<u32>& word);
  u64 now() const;
  // True when a waiter that began at `since` is to give up: the ring was
  // given up, or is now (a stall was told and a stop is asked).
  bool giveUp(u64 since);
  void stallEnded(u64 since);
  void unlockProducer() { mProducer.clear(std::memory_order_release); }
  struct alignas(64) Slot {  // whole cache lines: a small command is one line
    void (*mpRun)(void*) = nullptr;
    void (*mpDrop)(void*) = nullptr;  // destroys a command that never ran
    alignas(16) unsigned char mPayload[kPayload];
  };
  void lockProducer();
  Slot* claim();  // under the producer lock; null when the ring was given up
  u8* claimBytes(size_t size, size_t* span);  // null when the ring was given up
  void publish();  // releases the producer lock
  static void spinPause(u32 i);
  bool waitDone(CallState& state, u32 spinMicros, bool mayLeave);

  // What only producers touch, the head the GL thread polls, the GL
  // thread's side and the sleep flags each have a cache line of their own:
  // the GL thread polling the head or storing the tail after every command
  // must not take the producer lock's line each time. Producers read the
  // tail only when the one they last saw says the ring is full.
  alignas(64) std::atomic_flag mProducer = ATOMIC_FLAG_INIT;
  u32 mSeenTail = 0;  // the tail as a producer last read it (producers)
  std::unique_ptr<Slot[]> mpSlots{new Slot[kSlots]};  // read once by the GL thread, at the start of drain
  std::unique_ptr<u8[]> mpArena;  // made at the first upload
  size_t mArenaHead = 0;          // bytes ever claimed (producers)
  alignas(64) std::atomic<u32> mHead{0};  // next slot written (producers)
  alignas(64) std::atomic<u32> mTail{0};  // next slot run (the GL thread)
  std::atomic<size_t> mArenaTail{0};      // bytes ever freed (the GL thread)
  alignas(64) std::atomic<u32> mSleeping{0};
  std::atomic<u32> mProducerWaiting{0};
  Watch mWatch;
  std::atomic<bool> mAbandoned{false};
  std::atomic<bool> mStallTold{false};
  std::atomic<u64> mStalls{0};
};

// ---- Records the GL thread keeps (made on any thread, touched by the GL
// thread only once their creation command has been posted).
struct BufferRec {
  GLuint mName = 0;
  BufferDesc mDesc;
  std::vector<u8> mShadow;  // dynamic buffers (written by the mapping thread) and staging memory
  u32 mStreamFilled = 0;    // bytes stream output has written (what drawAuto draws)
};
struct TextureRec {
  GLuint mName = 0;
  GLenum mTarget = 0;
  Dimension mDimension = Dimension::kTexture2D;
  TextureDesc mDesc;
  const FormatGl* mpFormat = nullptr;
  bool mDecoded = false;  // BC1-3 kept as RGBA8
  std::vector<std::vector<u8>> mCpu;  // staging memory, or a dynamic texture's shadow, per subresource
  // A clear of the whole texture not yet made (see Renderer::clearTarget).
  struct PendingClear {
    enum : u8 { kNone, kColour, kDepth } mKind = kNone;
    u8 mStencil = 0;
    u32 mFlags = 0;
    f32 mValue[4] = {};  // the colour, or the depth in [0]
  } mPending;
  u32 slices() const { return mDimension == Dimension::kTexture3D ? 1 : mDesc.mArraySize; }
  u32 subCount() const { return slices() * mDesc.mMipLevels; }
  u32 width(u32 mip) const { return std::max(1u, mDesc.mWidth >> mip); }
  u32 height(u32 mip) const { return std::max(1u, mDesc.mHeight >> mip); }
  u32 depth(u32 mip) const { return mDimension == Dimension::kTexture3D ? std::max(1u, mDesc.mDepth >> mip) : 1; }
  // D3D's packed row pitch and row count (blocks for compressed formats).
  u32 rowPitch(u32 mip) const;
  u32 rowCount(u32 mip) const;
};
struct ViewRec {
  TextureRec* mpTexture = nullptr;
  ViewDesc mDesc;
};
struct ShaderRec {
  GLuint mName = 0;  // 0 when the blob or the compile failed
  ShaderBlob mBlob;
  bool mFailed = false;
  // Stream output (a geometry shader made with a declaration): the blob's
  // varyings are captured, one buffer interleaved or one varying per buffer.
  bool mStreamOut = false;
  bool mSeparateStreams = false;
  u32 mStreamStrides[kStreamOutSlots] = {};  // bytes per vertex in each target
  GLenum mStreamPrimitive = GL_POINTS;       // what the stage emits
};
struct LayoutElement {
  u32 mLocation, mSlot, mOffset, mFormat;
  bool mInstanced;
  u32 mStepRate;
};
struct LayoutRec {
  GLuint mVao = 0;
  std::vector<LayoutElement> mElements;
};
struct QueryRec {
  GLuint mName = 0;
  u32 mType = 0;
  GLsync mFence = nullptr;
  bool mBegun = false, mEnded = false;
  // A draw inside the occlusion query was skipped for want of rasterising:
  // its count is not the pixels the draws would pass.
  bool mUncounted = false;
};

struct SamplerRec {
  GLuint mName = 0;
  SamplerDesc mDesc;
};
struct BlendRec { BlendDesc mDesc; };
struct DepthRec { DepthStencilDesc mDesc; };
struct RasterRec { RasterizerDesc mDesc; };

class Renderer;
// State shared by a device, its objects and its swap chains: the ring, the GL
// thread and what it owns. Objects hold it, so it outlives the last of them.
struct Shared {
  Shared() = default;
  ~Shared();
  Ring mRing;
  std::thread mThread;
  std::unique_ptr<Renderer> mpRenderer;  // lives on and is used by the GL thread only
  void* mpWindow = nullptr;              // SDL_Window
  bool mOwnWindow = false;
  bool mStop = false;                    // set on the GL thread by its last command
  GlConfig mConfig;
  std::atomic<u64> mBlobFailures{0};     // blobs refused on the calling threads
  CallLog mLog;
  std::vector<u8> mPresented;            // written by a waited present
  u32 mPresentedWidth = 0, mPresentedHeight = 0;
  std::weak_ptr<Shared> mpSelf;

  // Starts the GL thread and the context on it; false with `error` set.
  bool startThread(std::string* error);
  // Arms the ring's watchdog from the configuration.
  void watch();
};
using SharedPtr = std::shared_ptr<Shared>;

// Context attributes for SDL (3.3 core, debug in test and debug builds).
void setContextAttributes();
// The adapter name of the last device started (GL_RENDERER).
std::string lastRendererName();
void setLastRendererName(const std::string& name);
Result createGlDevice(const GlConfig& config, Device** out);
SharedPtr sharedOf(Device* device);
TextureRec* textureRecOf(Texture* texture);  // a texture of a GL device

// The GL thread's side: the context, the state it has set and every GL call.
// Each method runs on the GL thread, posted through the ring.
class Renderer {
public:
  explicit Renderer(Shared& shared) : mShared(shared) {}
  ~Renderer();
  // Makes the context current on this thread and loads the entry points;
  // false with `error` set when the context is below 3.3 or a function is missing.
  bool start(std::string* error);
  void stop();
  std::string rendererName() const { return mRendererName; }
  GlCounters counters() const { return mCounters; }
  // Off: draws are skipped (stream output aside) until it is on again.
  void setRasterising(bool on) { mRasterising = on; }
  bool clipControl() const { return mClipControl; }
  bool s3tc() const { return mS3tc; }
  u32 maxSamples() const { return u32(mMaxSamples); }
  void afterCommand();

  // Objects.
  void createBuffer(BufferRec* b, const void* init);
  void deleteBuffer(BufferRec* b);
  void createTexture(TextureRec* t, const void* init);
  void deleteTexture(TextureRec* t);
  void deleteView(ViewRec* v);
  void createShader(ShaderRec* s, u32 stage);
  void deleteShader(ShaderRec* s);
  void createLayout(LayoutRec* l);
  void deleteLayout(LayoutRec* l);
  void createSampler(SamplerRec* s);
  void deleteSampler(SamplerRec* s);
  void deleteState(const void* state);
  void createQuery(QueryRec* q);
  void deleteQuery(QueryRec* q);

  // State.
  void setLayout(LayoutRec* l);
  void setVertexBuffer(u32 slot, BufferRec* b, u32 stride, u32 offset);
  void setIndexBuffer(BufferRec* b, u32 format, u32 offset);
  void setTopology(u32 topology) { mTopology = topology; }
  void setShader(u32 stage, ShaderRec* s);
  void setView(u32 stage, u32 slot, ViewRec* v);
  void setSampler(u32 stage, u32 slot, SamplerRec* s);
  void setConstantBuffer(u32 stage, u32 slot, BufferRec* b);
  void setTargets(ViewRec* const* targets, ViewRec* depth);
  void setBlend(BlendRec* b, const f32 factor[4], u32 mask);
  void setDepthState(DepthRec* d, u32 ref);
  void setRaster(RasterRec* r);
  void setViewport(const Viewport& v);
  void setScissor(const Rect& r);
  void setStreamOut(BufferRec* const* targets, const u32* offsets);
  void clearState();

  // Work.
  void draw(u32 kind, u32 count, u32 instances, u32 start, s32 baseVertex);
  // Vertices (or instances) the bound streams hold for the layout's elements
  // of that rate; ~0u when no element of that rate reads a buffer.
  u32 streamCapacity(bool instanced) const;
  // The draw's counts cut to what its buffers hold; false when nothing is left.
  bool clampToBuffers(u32 kind, u32& count, u32& instances, u32 start);
  void clearTarget(ViewRec* v, const f32 colour[4]);
  void clearDepth(ViewRec* v, u32 flags, f32 depth, u8 stencil);
  // Makes the texture's pending clear, before anything reads or writes it.
  void settle(TextureRec* t) {
    if (t && t->mPending.mKind != TextureRec::PendingClear::kNone) [[unlikely]]
      settleClear(t);
  }
  void copyBuffer(BufferRec* dest, u32 destOffset, BufferRec* source, u32 sourceOffset, u32 size);
  void copyTexture(TextureRec* dest, u32 destSub, u32 x, u32 y, u32 z, TextureRec* source, u32 sourceSub,
                   const Box& box);
  void updateBuffer(BufferRec* b, u32 offset, const void* data, u32 size);
  void updateTexture(TextureRec* t, u32 sub, const Box& box, const void* data, u32 rowPitch, u32 depthPitch);
  void resolve(TextureRec* dest, u32 destSub, TextureRec* source, u32 sourceSub);
  void beginQuery(QueryRec* q);
  void endQuery(QueryRec* q);
  Result queryData(QueryRec* q, void* data, u32 size);
  Result present(TextureRec* backBuffer, u32 interval, bool capture, std::vector<u8>* captured);
  void paceSwap(void* window, u32 interval);
  bool blockOffsets(ShaderRec* vs, ShaderRec* ps, const char* block, std::vector<std::pair<std::string, u32>>* out,
                    ShaderRec* gs = nullptr);
  bool readBuffer(BufferRec* buffer, std::vector<u8>* out);
  void flush();

private:
  struct Attachment {
    TextureRec* mpTexture = nullptr;
    u32 mLevel = 0, mLayer = 0;
    bool operator==(const Attachment&) const = default;
  };
  struct Fbo {
    Attachment mColour[kRenderTargetCount];
    Attachment mDepth;
    GLuint mName = 0;
  };
  struct Program {
    ShaderRec* mpShaders[kStageCount];
    GLuint mName = 0;
    bool mFailed = false;
    struct Sampler { u32 mStage, mTextureSlot, mSamplerSlot; };
    std::vector<Sampler> mSamplers;
    const ShaderRec* mpStreamOut = nullptr;  // the stage whose varyings are captured
  };

  GLuint fboFor(const Attachment* colour, u32 count, const Attachment& depth);
  GLuint fboForView(ViewRec* v, bool depth);
  static bool wholeTexture(const ViewRec* v);
  void settleClear(TextureRec* t);
  void clearTargetNow(ViewRec* v, const f32 colour[4]);
  void clearDepthNow(ViewRec* v, u32 flags, f32 depth, u8 stencil);
  GLuint fboForSub(TextureRec* t, u32 sub);
  Program* programFor();
  bool linkProgram(Program& p);
  bool compile(ShaderRec* s, u32 stage);
  void applyState();
  void applyBlend();
  void applyDepth();
  void applyRaster();
  void applyVertexInput();
  void applyTextures(const Program& p);
  void restoreAfterClear();
  void bindScratch(GLenum target, GLuint name);
  void setUnpack(GLint rowLength, GLint imageHeight);
  bool beginStreamOut(const ShaderRec& s, GLuint query);
  void endStreamOut(const ShaderRec& s, GLuint query);
  void uploadSub(TextureRec* t, u32 mip, u32 layer, u32 x, u32 y, u32 z, u32 w, u32 h, u32 d, const u8* data,
                 u32 rowPitch, u32 depthPitch);
  void readSub(TextureRec* t, u32 sub, std::vector<u8>* out);
  void forgetTexture(TextureRec* t);
  void checkError(const char* what);
  static void APIENTRY debugMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                      const GLchar* message, const void* user);

  Shared& mShared;
  Api mGl;
  void* mpContext = nullptr;  // SDL_GLContext
  std::string mRendererName;
  GlCounters mCounters;
  bool mRasterising = true, mUnrasterisedSincePresent = false;
  QueryRec* mpCountingQuery = nullptr;  // the occlusion query begun and not yet ended
  bool mClipControl = false, mS3tc = false, mDebugOutput = false;
  GLint mMaxSamples = 1;
  GLuint mEmptyVao = 0;
  GLint mScratchUnit = 47;
  GLuint mAppliedTexture[kStageCount * kSlotCount] = {};
  GLuint mAppliedSampler[kStageCount * kSlotCount] = {};
  GLuint mAppliedUniforms[kStageCount * kMaxBlocks] = {};
  bool mProgramDirty = true;
  // GL state set outside the draw's own (uploads and reads on the scratch
  // unit), kept so unchanged values are not set again: the active unit, the
  // scratch unit's texture (~0u: not known) and the unpack layout.
  GLint mActiveUnit = -1;
  GLuint mScratchTexture = ~0u;
  GLenum mScratchTarget = 0;
  GLint mUnpackRowLength = 0, mUnpackImageHeight = 0;
  // The blend state GL has, so a change sets only what differs (not known
  // after a clear, which sets colour masks of its own).
  BlendDesc mAppliedBlend;
  f32 mAppliedFactor[4] = {};
  u32 mAppliedSampleMask = 0;
  bool mBlendKnown = false;

  // What the device has bound; applied to GL at the next draw.
  LayoutRec* mpLayout = nullptr;
  BufferRec* mpVertexBuffers[kSlotCount] = {};
  u32 mStrides[kSlotCount] = {}, mOffsets[kSlotCount] = {};
  BufferRec* mpIndexBuffer = nullptr;
  u32 mIndexFormat = 0, mIndexOffset = 0;
  u32 mTopology = 0;
  ShaderRec* mpShaders[kStageCount] = {};
  ViewRec* mpViews[kStageCount][kSlotCount] = {};
  SamplerRec* mpSamplers[kStageCount][kSlotCount] = {};
  BufferRec* mpConstants[kStageCount][kSlotCount] = {};
  ViewRec* mpTargets[kRenderTargetCount] = {};
  ViewRec* mpDepth = nullptr;
  BlendRec* mpBlend = nullptr;
  f32 mBlendFactor[4] = {1, 1, 1, 1};
  u32 mSampleMask = 0xFFFFFFFFu;
  DepthRec* mpDepthState = nullptr;
  u32 mStencilRef = 0;
  RasterRec* mpRaster = nullptr;
  BufferRec* mpStreamOut[kStreamOutSlots] = {};
  u32 mStreamOffsets[kStreamOutSlots] = {};  // ~0u: go on after what the buffer holds
  GLuint mStreamQuery = 0;
  Viewport mViewport;
  Rect mScissor = {0, 0, 0, 0};
  bool mTargetsDirty = true, mBlendDirty = true, mDepthDirty = true, mRasterDirty = true, mInputDirty = true;
  bool mViewportDirty = true;
  // What GL has now.
  LayoutRec* mpAppliedLayout = nullptr;
  Program* mpAppliedProgram = nullptr;
  u32 mSwapInterval = ~0u;
  u64 mLastSwapNanos = 0;  // steady clock at the end of the last synced present

  std::vector<Fbo> mFbos;
  std::vector<std::unique_ptr<Program>> mPrograms;
};

}  // namespace gpu::gl
