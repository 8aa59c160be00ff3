// The GL backend's device and immediate context on the calling threads: each
// call checks its arguments, then posts a command to the GL thread (or waits
// for one when it needs an answer or borrows the caller's memory).
#include <SDL.h>

#include <algorithm>
#include <mutex>

#include "platform/gpu/DeviceCommon.h"
#include "platform/gpu/GlDeviceInternal.h"
#include "platform/os/Report.h"
#include "platform/window/Window.h"

namespace gpu::gl {

namespace {

// Uploads up to this size travel inside the command; larger ones are copied
// into the ring's arena in bands of whole rows (or byte ranges) of at most
// kUploadBand bytes, one command per band: the GL thread stores one band
// while the caller copies the next, so a large upload costs the caller one
// copy of its bytes and no wait for the GL thread (or for that thread to be
// scheduled, which on a busy machine takes longer than the copy). Only a row
// too large for the arena waits for the GL thread, which then reads the
// caller's bytes.
constexpr u32 kInlineUpload = 256;
// A 2.5 MiB buffer upload goes as three commands of 1, 1 and 0.5 MiB. A texture upload with a row
// pitch of 4096 bytes goes 256 rows at a time (1048576 / 4096).
constexpr size_t kUploadBand = size_t(1) << 20;

// How long a caller waiting for a large upload spins before it sleeps: about
// as long as the driver takes to copy that many bytes at 1 GB/s (a microsecond
// a KiB), so the usual upload ends while the caller still spins; an upload
// slower than 2 ms costs the wake-up anyway, and the caller sleeps.
constexpr size_t kUploadSpinMaxMicros = 2000;
// The size in KiB read as microseconds, held between the ring's usual spin and the cap: 1.5 MiB
// gives 1536 (if the ring's floor is lower), 4 MiB gives 4096, cut to 2000.
u32 uploadSpinMicros(size_t bytes) {
  return u32(std::min<size_t>(std::max<size_t>(Ring::kCallSpinMicros, bytes >> 10), kUploadSpinMaxMicros));
}

// Every object keeps the device's shared state (and so its GL thread) alive
// and hands its record to the GL thread to delete.
class GlBuffer final : public Buffer {
public:
  // Takes over a record whose creation is already in the ring, so the delete posted by the
  // destructor comes behind it.
  GlBuffer(SharedPtr shared, BufferRec* rec) : mpShared(std::move(shared)), mpRec(rec) {}
  ~GlBuffer() override {
    Renderer* r = mpShared->mpRenderer.get();
    BufferRec* rec = mpRec;
    // The command captures the renderer and the record, not this object, which is gone by the time
    // the GL thread runs it. mpShared is released after this body ends, so the delete is in the
    // ring before the shared state can start to shut down.
    mpShared->mRing.post([r, rec] { r->deleteBuffer(rec); });
  }
  const BufferDesc& getDesc() const override { return mpRec->mDesc; }
  SharedPtr mpShared;
  BufferRec* mpRec;
  // Set by map and cleared by unmap with an atomic exchange, so of two threads that map the same
  // buffer at once one is refused.
  std::atomic<bool> mMapped{false};
};

// A texture as the caller holds it. Its description lives in the record and is filled in before
// the record is posted, so getDesc answers without asking the GL thread.
class GlTexture final : public Texture {
public:
  GlTexture(SharedPtr shared, TextureRec* rec)
      : mpShared(std::move(shared)), mpRec(rec), mMapped(new std::atomic<u8>[rec->subCount()]) {
    // One flag per subresource: different mips and slices can be mapped at the same time, the same
    // one cannot be mapped twice.
    for (u32 i = 0; i < rec->subCount(); ++i) mMapped[i] = 0;
  }
  ~GlTexture() override {
    Renderer* r = mpShared->mpRenderer.get();
    TextureRec* rec = mpRec;
    mpShared->mRing.post([r, rec] { r->deleteTexture(rec); });
  }
  Dimension getDimension() const override { return mpRec->mDimension; }
  const TextureDesc& getDesc() const override { return mpRec->mDesc; }
  SharedPtr mpShared;
  TextureRec* mpRec;
  std::unique_ptr<std::atomic<u8>[]> mMapped;
};

// One class for the three kinds of view. The record points at the texture's record, so the view
// holds a reference on its resource for as long as it lives.
template <class Base>
class GlView final : public Base {
public:
  GlView(SharedPtr shared, Resource* resource, ViewRec* rec) : mpShared(std::move(shared)), mpResource(resource), mpRec(rec) {
    resource->addRef();
  }
  ~GlView() override {
    Renderer* r = mpShared->mpRenderer.get();
    ViewRec* rec = mpRec;
    // The view's delete must be posted before the resource is released: that release may be the
    // last one and post the texture's own delete, and the view's record still points at the
    // texture's.
    mpShared->mRing.post([r, rec] { r->deleteView(rec); });
    mpResource->release();
  }
  Resource* getResource() const override { return mpResource; }
  const ViewDesc& getDesc() const override { return mpRec->mDesc; }
  SharedPtr mpShared;
  Resource* mpResource;
  ViewRec* mpRec;
};

// One class for the four state objects. Blend, depth and raster records are plain descriptions
// that need no creation command; a sampler has one, createSampler, and so takes its own path when
// it is deleted.
template <class Base, class Rec>
class GlState final : public Base {
public:
  GlState(SharedPtr shared, Rec* rec) : mpShared(std::move(shared)), mpRec(rec) {}
  ~GlState() override {
    Renderer* r = mpShared->mpRenderer.get();
    Rec* rec = mpRec;
    mpShared->mRing.post([r, rec] {
      if constexpr (std::is_same_v<Rec, SamplerRec>) {
        r->deleteSampler(rec);
      } else {
        // The renderer is told first, while the record is still valid, and then the record is
        // freed here on the GL thread. Freed on the calling side, it could vanish under state
        // commands still waiting in the ring.
        r->deleteState(rec);
        delete rec;
      }
    });
  }
  SharedPtr mpShared;
  Rec* mpRec;
};
using GlBlend = GlState<BlendState, BlendRec>;
using GlDepth = GlState<DepthStencilState, DepthRec>;
using GlRaster = GlState<RasterizerState, RasterRec>;
using GlSampler = GlState<SamplerState, SamplerRec>;

// One class for the three shader stages. The record reaches this wrapper after the GL thread has
// built the shader, so a wrapper exists only for a shader that did not fail.
template <class Base>
class GlShader final : public Base {
public:
  GlShader(SharedPtr shared, ShaderRec* rec) : mpShared(std::move(shared)), mpRec(rec) {}
  ~GlShader() override {
    Renderer* r = mpShared->mpRenderer.get();
    ShaderRec* rec = mpRec;
    mpShared->mRing.post([r, rec] { r->deleteShader(rec); });
  }
  SharedPtr mpShared;
  ShaderRec* mpRec;
};

// Holds the vertex elements already matched to the inputs of one vertex shader; createInputLayout
// does the matching.
class GlLayout final : public InputLayout {
public:
  GlLayout(SharedPtr shared, LayoutRec* rec) : mpShared(std::move(shared)), mpRec(rec) {}
  ~GlLayout() override {
    Renderer* r = mpShared->mpRenderer.get();
    LayoutRec* rec = mpRec;
    mpShared->mRing.post([r, rec] { r->deleteLayout(rec); });
  }
  SharedPtr mpShared;
  LayoutRec* mpRec;
};

// A query's record belongs to the GL thread, while its progress through begin and end is kept
// here, so misuse is refused without a wait.
class GlQuery final : public Query {
public:
  GlQuery(SharedPtr shared, QueryRec* rec) : mpShared(std::move(shared)), mpRec(rec) {}
  ~GlQuery() override {
    Renderer* r = mpShared->mpRenderer.get();
    QueryRec* rec = mpRec;
    mpShared->mRing.post([r, rec] { r->deleteQuery(rec); });
  }
  // The exact size getData demands when it is given memory: 8 bytes for an occlusion count, 4 for
  // an event.
  u32 getDataSize() const override { return mpRec->mType == kQueryOcclusion ? 8 : 4; }
  SharedPtr mpShared;
  QueryRec* mpRec;
  u8 mState = 0;  // 0 idle, 1 begun, 2 ended: checked on the calling side
};

// Null stays null, which is how an empty slot travels to the renderer. The cast is unchecked, so
// the buffer must have been made by this backend.
BufferRec* recOf(Buffer* b) { return b ? static_cast<GlBuffer*>(b)->mpRec : nullptr; }
template <class Base>
ViewRec* recOf(Base* v)
  requires std::is_base_of_v<View, Base>
{
  return v ? static_cast<GlView<Base>*>(v)->mpRec : nullptr;
}
// Base has to be the interface the shader was created as, since it picks the GlShader
// instantiation the cast goes to.
template <class Base>
ShaderRec* shaderOf(Base* s) {
  return s ? static_cast<GlShader<Base>*>(s)->mpRec : nullptr;
}
// Gives null for a null resource as well as for a buffer, so callers need one test for both. The
// cast goes by way of Texture because Resource is the base the two kinds share; asBuffer mirrors
// it.
GlTexture* asTexture(Resource* r) {
  return r && r->getDimension() != Dimension::kBuffer ? static_cast<GlTexture*>(static_cast<Texture*>(r)) : nullptr;
}
GlBuffer* asBuffer(Resource* r) {
  return r && r->getDimension() == Dimension::kBuffer ? static_cast<GlBuffer*>(static_cast<Buffer*>(r)) : nullptr;
}

// Device, context and test controls in one object. State calls check their arguments on the
// calling thread, post a command that captures plain records and values, and then log the call.
// Commands that are only posted must not capture this or the caller's pointers, since both may be
// gone when they run; those run through mRing.call may, because the caller stands still until they
// end.
class DeviceImpl final : public Context, public Device, public GlControl {
public:
  explicit DeviceImpl(SharedPtr shared) : mpShared(std::move(shared)), mRing(mpShared->mRing), mpR(mpShared->mpRenderer.get()) {}
  const SharedPtr& shared() const { return mpShared; }

  // ---- Device
  Context& getContext() override { return *this; }
  Result getRemovedReason() override { return kOk; }
  // The device is not reference counted: one release destroys it. Objects it made stay usable for
  // their own cleanup because each holds the shared state.
  void release() override { delete this; }

  Result checkMultisampleQualityLevels(u32 format, u32 samples, u32* levels) override {
    if (!levels) return kErrInvalidArg;
    *levels = 0;
    const FormatGl* f = findFormatGl(format);
    if (!f || samples == 0 || samples > 32) return kErrInvalidArg;
    // An unsupported count is an answer, not an error: kOk with 0 levels. The bit test passes
    // powers of two: 4 & 3 is 0 and may be supported, 6 & 5 is 4 and is not.
    if (samples == 1) *levels = 1;
    else if ((samples & (samples - 1)) == 0 && samples <= mpR->maxSamples() && f->mKind != Kind::kCompressed) *levels = 1;
    return kOk;
  }

  Result createBuffer(const BufferDesc& desc, const void* init, Buffer** out) override {
    if (!out) return refusedCall("CreateBuffer", kErrInvalidArg);
    *out = nullptr;
    // Staging buffers cannot be bound, immutable ones must come with their contents since nothing
    // can fill them later, and a constant buffer's size is a multiple of 16 bytes: 32 passes, 20
    // is refused.
    if (desc.mByteWidth == 0 || !cpuAccessValid(desc.mUsage, desc.mCpuAccess) ||
        (desc.mUsage == kUsageStaging && desc.mBindFlags) || (desc.mUsage == kUsageImmutable && !init) ||
        ((desc.mBindFlags & kBindConstantBuffer) && desc.mByteWidth % 16))
      return refusedCall("CreateBuffer", kErrInvalidArg);
    auto* rec = new BufferRec;
    rec->mDesc = desc;
    // The shadow is the memory map hands out. It exists from creation, so mapping a dynamic buffer
    // needs no answer from the GL thread, and it starts with the initial data or with zeros.
    if (desc.mUsage == kUsageDynamic || desc.mUsage == kUsageStaging) {
      rec->mShadow.assign(desc.mByteWidth, 0);
      if (init) std::memcpy(rec->mShadow.data(), init, desc.mByteWidth);
    }
    // The initial data is the caller's and may be freed on return, so the call waits while the GL
    // thread reads it. Without data nothing is borrowed and the command is posted.
    if (init) mRing.call([&] { mpR->createBuffer(rec, init); });
    else mRing.post([r = mpR, rec] { r->createBuffer(rec, nullptr); });
    *out = new GlBuffer(mpShared, rec);
    return created("CreateBuffer");
  }

  Result createTexture(Dimension dimension, const TextureDesc& in, const void* init, Texture** out) override {
    if (!out) return refusedCall("CreateTexture", kErrInvalidArg);
    *out = nullptr;
    // Works on a copy, so the description kept in the record is the completed one: the field the
    // dimension does not use is set to 1 and a mip count of 0 becomes the full chain.
    TextureDesc d = in;
    const bool is3D = dimension == Dimension::kTexture3D;
    if (is3D) d.mArraySize = 1;
    else d.mDepth = 1;
    if (d.mWidth == 0 || d.mHeight == 0 || d.mDepth == 0 || d.mArraySize == 0)
      return refusedCall("CreateTexture", kErrInvalidArg);
    // A 256x64 texture has 9 levels, 256 down to 1, and asking for 10 is refused below.
    const u32 full = fullMipChain(d.mWidth, d.mHeight, d.mDepth);
    if (d.mMipLevels == 0) d.mMipLevels = full;
    const FormatGl* f = storageFormat(d.mFormat, d.mBindFlags);
    // Everything is checked before a record exists, so a refusal has nothing to undo. A
    // multisampled texture must be 2D with one mip and one slice and no initial data; a dynamic
    // one has a single subresource; compressed formats cannot be rendered to; the depth-stencil
    // binding needs a depth format.
    if (!f || (dimension != Dimension::kTexture2D && !is3D) || d.mMipLevels > full || d.mWidth > 8192 ||
        d.mHeight > 8192 || d.mDepth > 2048 || d.mArraySize > 512 || !cpuAccessValid(d.mUsage, d.mCpuAccess) ||
        (d.mUsage == kUsageImmutable && !init) || (d.mUsage == kUsageStaging && d.mBindFlags) ||
        (d.mSampleCount > 1 &&
         (d.mMipLevels != 1 || is3D || d.mArraySize > 1 || d.mSampleCount > mpR->maxSamples() || init)) ||
        (d.mUsage == kUsageDynamic && (d.mMipLevels != 1 || d.mArraySize != 1)) ||
        ((d.mBindFlags & kBindDepthStencil) && f->mKind != Kind::kDepth) ||
        (f->mKind == Kind::kCompressed && (d.mBindFlags & (kBindRenderTarget | kBindDepthStencil))))
      return refusedCall("CreateTexture", kErrInvalidArg);
    auto* rec = new TextureRec;
    rec->mDimension = dimension;
    rec->mDesc = d;
    rec->mpFormat = f;
    // The CPU copy is made on the calling thread so that map can give it out at once. The
    // subresource index serves as the mip index here because a dynamic texture has one mip and one
    // slice.
    if (d.mUsage == kUsageDynamic) {
      rec->mCpu.resize(rec->subCount());
      for (u32 s = 0; s < rec->subCount(); ++s) rec->mCpu[s].assign(size_t(rec->rowPitch(s)) * rec->rowCount(s), 0);
    }
    // The same rule as for buffers: wait when the caller's data is read, post when there is none.
    if (init) mRing.call([&] { mpR->createTexture(rec, init); });
    else mRing.post([r = mpR, rec] { r->createTexture(rec, nullptr); });
    *out = new GlTexture(mpShared, rec);
    return created("CreateTexture");
  }

  Result createRenderTargetView(Resource* resource, const ViewDesc* in, RenderTargetView** out) override {
    return createView<RenderTargetView>(resource, in, out, kBindRenderTarget, "CreateRenderTargetView");
  }
  Result createDepthStencilView(Resource* resource, const ViewDesc* in, DepthStencilView** out) override {
    return createView<DepthStencilView>(resource, in, out, kBindDepthStencil, "CreateDepthStencilView");
  }
  Result createShaderResourceView(Resource* resource, const ViewDesc* in, ShaderResourceView** out) override {
    return createView<ShaderResourceView>(resource, in, out, kBindShaderResource, "CreateShaderResourceView");
  }

  Result createBlendState(const BlendDesc& desc, BlendState** out) override {
    // No command is posted: the record is only the description, and the renderer first sees it
    // when the state is bound.
    if (!out) return refusedCall("CreateBlendState", kErrInvalidArg);
    *out = new GlBlend(mpShared, new BlendRec{desc});
    return created("CreateBlendState");
  }
  Result createDepthStencilState(const DepthStencilDesc& desc, DepthStencilState** out) override {
    if (!out) return refusedCall("CreateDepthStencilState", kErrInvalidArg);
    *out = new GlDepth(mpShared, new DepthRec{desc});
    return created("CreateDepthStencilState");
  }
  Result createRasterizerState(const RasterizerDesc& desc, RasterizerState** out) override {
    if (!out) return refusedCall("CreateRasterizerState", kErrInvalidArg);
    *out = new GlRaster(mpShared, new RasterRec{desc});
    return created("CreateRasterizerState");
  }
  Result createSamplerState(const SamplerDesc& desc, SamplerState** out) override {
    if (!out) return refusedCall("CreateSamplerState", kErrInvalidArg);
    auto* rec = new SamplerRec;
    rec->mDesc = desc;
    // Posted before the wrapper exists, and so ahead of any bind or delete of this sampler.
    mRing.post([r = mpR, rec] { r->createSampler(rec); });
    *out = new GlSampler(mpShared, rec);
    return created("CreateSamplerState");
  }

  Result createVertexShader(const void* code, u32 size, VertexShader** out) override {
    return createShader<VertexShader>(code, size, kStageVertex, out, "CreateVertexShader");
  }
  Result createPixelShader(const void* code, u32 size, PixelShader** out) override {
    return createShader<PixelShader>(code, size, kStagePixel, out, "CreatePixelShader");
  }
  Result createGeometryShader(const void* code, u32 size, GeometryShader** out) override {
    return createShader<GeometryShader>(code, size, kStageGeometry, out, "CreateGeometryShader");
  }
  Result createGeometryShaderWithStreamOutput(const void* code, u32 size, const StreamOutputEntry* entries, u32 count,
                                              u32 stride, GeometryShader** out) override {
    // A null out is let through here and refused in createShader, after the declaration has been
    // checked.
    if (out) *out = nullptr;
    // At most 64 entries and a stride of 1 to 2048 bytes, whichever of the two capture modes the
    // entries turn out to need.
    if (!entries || count == 0 || count > 64 || stride == 0 || stride > 2048)
      return refusedCall("CreateGeometryShaderWithStreamOutput", kErrInvalidArg);
    // GL 3.3 captures whole varyings, packed: one per entry, in the blob's
    // varying table. All in slot 0 are interleaved, and must fill `stride`
    // exactly (GL 3.3 cannot leave gaps); otherwise each entry has a slot
    // (0-3) of its own.
    StreamOut so;
    so.mEntries = count;
    bool slots[kStreamOutSlots] = {};
    u32 packed = 0;
    for (u32 i = 0; i < count; ++i) {
      const StreamOutputEntry& e = entries[i];
      // An entry captures a run of components inside one four-component register: start 1 with 3
      // components fits, start 2 with 3 does not.
      if (e.mComponentCount == 0 || e.mStartComponent + e.mComponentCount > 4 || e.mOutputSlot >= kStreamOutSlots)
        return refusedCall("CreateGeometryShaderWithStreamOutput", kErrInvalidArg);
      // One entry outside slot 0 is enough to switch the whole declaration to separate streams.
      so.mSeparate = so.mSeparate || e.mOutputSlot != 0;
      slots[e.mOutputSlot] = true;
      // Right as it stands for separate streams, where a slot has one entry. For interleaved ones
      // it holds just the last entry's size and is replaced by the full stride below.
      so.mStrides[e.mOutputSlot] = 4u * e.mComponentCount;
      packed += 4u * e.mComponentCount;
    }
    if (so.mSeparate) {
      // Two entries sharing a slot leave fewer used slots than entries: slots 0, 0 and 1 give 2
      // against 3 and are refused.
      if (u32(std::count(std::begin(slots), std::end(slots), true)) != count)
        return refusedCall("CreateGeometryShaderWithStreamOutput", kErrInvalidArg);
    } else {
      // Entries of 4 and 3 components pack to 16 + 12 = 28 bytes, so a stride of 28 is accepted
      // and 32, which would leave a gap, is refused.
      if (packed != stride) return refusedCall("CreateGeometryShaderWithStreamOutput", kErrInvalidArg);
      so.mStrides[0] = stride;
    }
    return createShader<GeometryShader>(code, size, kStageGeometry, out,
                                        "CreateGeometryShaderWithStreamOutput", &so);
  }

  Result createInputLayout(const InputElement* elements, u32 count, const void* code, u32 codeSize,
                           InputLayout** out) override {
    if (!out) return refusedCall("CreateInputLayout", kErrInvalidArg);
    *out = nullptr;
    if (!elements || count == 0 || count > 16 || !code || codeSize == 0)
      return refusedCall("CreateInputLayout", kErrInvalidArg);
    ShaderBlob blob;
    std::string error;
    // The layout is matched against the shader's own input table, so the blob must parse and
    // belong to a vertex shader. When it parses, error is empty and the stage is the reason given.
    if (!readShaderBlob(code, codeSize, &blob, &error) || blob.mStage != kStageVertex)
      return refusedCall("CreateInputLayout",
                         refuseBlob(blob, error.empty() ? "not a vertex shader" : error));
    // Driven by the shader's inputs, not by the caller's elements: an element the shader does not
    // read is ignored, while an input without an element refuses the layout.
    auto* rec = new LayoutRec;
    for (const BlobInput& input : blob.mInputs) {
      const InputElement* e = nullptr;
      // Semantic names compare without regard to case, the index must match too, and the first
      // matching element wins.
      for (u32 i = 0; i < count && !e; ++i)
        if (elements[i].mpSemanticName && elements[i].mSemanticIndex == input.mIndex &&
            SDL_strcasecmp(elements[i].mpSemanticName, input.mSemantic.c_str()) == 0)
          e = &elements[i];
      // The record has not been posted yet, so it can be freed on this thread.
      if (!e || !findVertexFormat(e->mFormat) || e->mInputSlot >= kSlotCount) {
        delete rec;
        return refusedCall("CreateInputLayout", kErrInvalidArg);
      }
      // The shader's location is paired with the caller's slot, offset and format. Slot class 1
      // marks data that advances per instance, at the given step rate.
      rec->mElements.push_back({input.mLocation, e->mInputSlot, e->mAlignedByteOffset, e->mFormat,
                                e->mInputSlotClass == 1, e->mInstanceStepRate});
    }
    mRing.post([r = mpR, rec] { r->createLayout(rec); });
    *out = new GlLayout(mpShared, rec);
    return created("CreateInputLayout");
  }

  Result createQuery(u32 type, Query** out) override {
    if (!out) return refusedCall("CreateQuery", kErrInvalidArg);
    *out = nullptr;
    // Event and occlusion queries are the two kinds served; any other type is refused before a
    // record is made.
    if (type != kQueryEvent && type != kQueryOcclusion) return refusedCall("CreateQuery", kErrInvalidArg);
    auto* rec = new QueryRec;
    rec->mType = type;
    mRing.post([r = mpR, rec] { r->createQuery(rec); });
    *out = new GlQuery(mpShared, rec);
    return created("CreateQuery");
  }

  // ---- Context: state
  void setInputLayout(InputLayout* layout) override {
    // No reference is taken on what is bound. A later release posts its delete behind this
    // command, and ring order keeps the record valid while the command runs.
    LayoutRec* rec = layout ? static_cast<GlLayout*>(layout)->mpRec : nullptr;
    mRing.post([r = mpR, rec] { r->setLayout(rec); });
    logged("IASetInputLayout");
  }
  void setVertexBuffers(u32 first, u32 count, Buffer* const* buffers, const u32* strides, const u32* offsets) override {
    // The first two tests must stay in this order: once first is below kSlotCount the subtraction
    // cannot wrap, and a huge count is caught without adding it to first. All slots are checked
    // before the first command is posted, so a refused call changes no binding.
    if (first >= kSlotCount || count > kSlotCount - first || (count && (!buffers || !strides || !offsets)))
      return refused("IASetVertexBuffers");
    for (u32 i = 0; i < count; ++i) {
      BufferRec* rec = recOf(buffers[i]);
      // Stride and offset are read now, since the caller's arrays need not outlive the call.
      mRing.post([r = mpR, slot = first + i, rec, stride = strides[i], offset = offsets[i]] {
        r->setVertexBuffer(slot, rec, stride, offset);
      });
    }
    logged("IASetVertexBuffers");
  }
  void setIndexBuffer(Buffer* buffer, u32 format, u32 offset) override {
    // Of the index formats, codes 57 and 42 are accepted. A null buffer skips the test, so
    // unbinding works with any format value.
    if (buffer && format != 57 && format != 42) return refused("IASetIndexBuffer");
    mRing.post([r = mpR, rec = recOf(buffer), format, offset] { r->setIndexBuffer(rec, format, offset); });
    logged("IASetIndexBuffer");
  }
  void setTopology(u32 topology) override {
    mRing.post([r = mpR, topology] { r->setTopology(topology); });
    logged("IASetPrimitiveTopology");
  }
  void setVertexShader(VertexShader* s) override {
    mRing.post([r = mpR, rec = shaderOf(s)] { r->setShader(kStageVertex, rec); });
    logged("VSSetShader");
  }
  void setPixelShader(PixelShader* s) override {
    mRing.post([r = mpR, rec = shaderOf(s)] { r->setShader(kStagePixel, rec); });
    logged("PSSetShader");
  }
  void setGeometryShader(GeometryShader* s) override {
    mRing.post([r = mpR, rec = shaderOf(s)] { r->setShader(kStageGeometry, rec); });
    logged("GSSetShader");
  }
  void setShaderResources(u32 stage, u32 first, u32 count, ShaderResourceView* const* views) override {
    // The same wrap-free range test as for vertex buffers, with the stage checked as well because
    // it selects the set of slots.
    if (stage >= kStageCount || first >= kSlotCount || count > kSlotCount - first || (count && !views))
      return refused("SetShaderResources");
    for (u32 i = 0; i < count; ++i)
      mRing.post([r = mpR, stage, slot = first + i, rec = recOf(views[i])] { r->setView(stage, slot, rec); });
    logged("SetShaderResources");
  }
  void setSamplers(u32 stage, u32 first, u32 count, SamplerState* const* samplers) override {
    if (stage >= kStageCount || first >= kSlotCount || count > kSlotCount - first || (count && !samplers))
      return refused("SetSamplers");
    for (u32 i = 0; i < count; ++i) {
      // A null entry is allowed and posts a null record for its slot.
      SamplerRec* rec = samplers[i] ? static_cast<GlSampler*>(samplers[i])->mpRec : nullptr;
      mRing.post([r = mpR, stage, slot = first + i, rec] { r->setSampler(stage, slot, rec); });
    }
    logged("SetSamplers");
  }
  void setConstantBuffers(u32 stage, u32 first, u32 count, Buffer* const* buffers) override {
    if (stage >= kStageCount || first >= kSlotCount || count > kSlotCount - first || (count && !buffers))
      return refused("SetConstantBuffers");
    for (u32 i = 0; i < count; ++i)
      mRing.post([r = mpR, stage, slot = first + i, rec = recOf(buffers[i])] { r->setConstantBuffer(stage, slot, rec); });
    logged("SetConstantBuffers");
  }
  void setRenderTargets(u32 count, RenderTargetView* const* views, DepthStencilView* depth) override {
    if (count > kRenderTargetCount || (count && !views)) return refused("OMSetRenderTargets");
    // The array sits in a struct so that the lambda copies it whole. Slots from count upward stay
    // null, so the call replaces the full set of targets and not just the first ones.
    struct Targets {
      ViewRec* mTargets[kRenderTargetCount];
    } t = {};
    for (u32 i = 0; i < count; ++i) t.mTargets[i] = recOf(views[i]);
    mRing.post([r = mpR, t, d = recOf(depth)] { r->setTargets(t.mTargets, d); });
    logged("OMSetRenderTargets");
  }
  void setBlendState(BlendState* state, const f32 factor[4], u32 mask) override {
    BlendRec* rec = state ? static_cast<GlBlend*>(state)->mpRec : nullptr;
    // A null factor means 1 in all four channels. The values are copied because the command runs
    // after the caller's array may be gone.
    struct Factor {
      f32 mValue[4];
    } f = {{1, 1, 1, 1}};
    if (factor) std::memcpy(f.mValue, factor, sizeof(f.mValue));
    mRing.post([r = mpR, rec, f, mask] { r->setBlend(rec, f.mValue, mask); });
    logged("OMSetBlendState");
  }
  void setDepthStencilState(DepthStencilState* state, u32 ref) override {
    DepthRec* rec = state ? static_cast<GlDepth*>(state)->mpRec : nullptr;
    mRing.post([r = mpR, rec, ref] { r->setDepthState(rec, ref); });
    logged("OMSetDepthStencilState");
  }
  void setRasterizerState(RasterizerState* state) override {
    RasterRec* rec = state ? static_cast<GlRaster*>(state)->mpRec : nullptr;
    mRing.post([r = mpR, rec] { r->setRaster(rec); });
    logged("RSSetState");
  }
  void setViewports(u32 count, const Viewport* viewports) override {
    if (count > 16 || (count && !viewports)) return refused("RSSetViewports");
    // Up to 16 viewports are accepted, but the first is the one that takes effect; a count of 0
    // posts a default Viewport. Scissor rectangles are handled the same way.
    mRing.post([r = mpR, v = count ? viewports[0] : Viewport{}] { r->setViewport(v); });
    logged("RSSetViewports");
  }
  void setScissorRects(u32 count, const Rect* rects) override {
    if (count > 16 || (count && !rects)) return refused("RSSetScissorRects");
    mRing.post([r = mpR, rect = count ? rects[0] : Rect{0, 0, 0, 0}] { r->setScissor(rect); });
    logged("RSSetScissorRects");
  }
  void setStreamOutTargets(u32 count, Buffer* const* buffers, const u32* offsets) override {
    if (count > kStreamOutSlots || (count && !buffers)) return refused("SOSetTargets");
    struct Targets {
      BufferRec* mTargets[kStreamOutSlots];
      u32 mOffsets[kStreamOutSlots];
    } t = {};
    // The bindings are gathered first and sent as one command, so a bad buffer in the middle
    // leaves the earlier targets in place. A null entry is allowed, any other must be a buffer
    // created for stream output, and missing offsets count as 0.
    for (u32 i = 0; i < count; ++i) {
      GlBuffer* b = asBuffer(buffers[i]);
      if (buffers[i] && (!b || !(b->mpRec->mDesc.mBindFlags & kBindStreamOutput)))
        return refused("SOSetTargets");
      t.mTargets[i] = b ? b->mpRec : nullptr;
      t.mOffsets[i] = offsets ? offsets[i] : 0;
    }
    mRing.post([r = mpR, t] { r->setStreamOut(t.mTargets, t.mOffsets); });
    logged("SOSetTargets");
  }

  // ---- Context: draws
  void draw(u32 count, u32 start) override {
    // The first argument tells the renderer the kind of draw: 0 plain, 1 indexed, 2 instanced, 3
    // automatic, whose counts are all passed as 0.
    mRing.post([r = mpR, count, start] { r->draw(0, count, 1, start, 0); });
    logged("Draw");
  }
  void drawIndexed(u32 count, u32 start, s32 base) override {
    mRing.post([r = mpR, count, start, base] { r->draw(1, count, 1, start, base); });
    logged("DrawIndexed");
  }
  void drawInstanced(u32 perInstance, u32 instances, u32 start, u32) override {
    mRing.post([r = mpR, perInstance, instances, start] { r->draw(2, perInstance, instances, start, 0); });
    logged("DrawInstanced");
  }
  void drawAuto() override {
    mRing.post([r = mpR] { r->draw(3, 0, 0, 0, 0); });
    logged("DrawAuto");
  }

  // ---- Context: clears, copies, maps
  void clearRenderTargetView(RenderTargetView* view, const f32 colour[4]) override {
    if (!view || !colour) return refused("ClearRenderTargetView");
    struct Colour {
      f32 mValue[4];
    } c;
    std::memcpy(c.mValue, colour, sizeof(c.mValue));
    mRing.post([r = mpR, v = recOf(view), c] { r->clearTarget(v, c.mValue); });
    logged("ClearRenderTargetView");
  }
  void clearDepthStencilView(DepthStencilView* view, u32 flags, f32 depth, u8 stencil) override {
    // At least one of the two low flag bits must be set and no other. The depth test is written as
    // a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!view || !(flags & 3) || (flags & ~3u) || !(depth >= 0 && depth <= 1))
      return refused("ClearDepthStencilView");
    mRing.post([r = mpR, v = recOf(view), flags, depth, stencil] { r->clearDepth(v, flags, depth, stencil); });
    logged("ClearDepthStencilView");
  }

  void copyResource(Resource* dest, Resource* source) override {
    // The dimensions must agree, so once dest is known to be a buffer, source is one as well and
    // needs no null test.
    if (!dest || !source || dest == source || dest->getDimension() != source->getDimension())
      return refused("CopyResource");
    if (GlBuffer* d = asBuffer(dest)) {
      GlBuffer* s = asBuffer(source);
      if (d->mpRec->mDesc.mByteWidth != s->mpRec->mDesc.mByteWidth) return refused("CopyResource");
      mRing.post([r = mpR, d = d->mpRec, s = s->mpRec] { r->copyBuffer(d, 0, s, 0, d->mDesc.mByteWidth); });
      return logged("CopyResource");
    }
    TextureRec* d = asTexture(dest)->mpRec;
    TextureRec* s = asTexture(source)->mpRec;
    // Shape, mip count and slice count must match, but the formats may differ as long as a texel
    // or block has the same size. Multisampled textures are not copied this way.
    if (d->mDesc.mWidth != s->mDesc.mWidth || d->mDesc.mHeight != s->mDesc.mHeight || d->mDesc.mDepth != s->mDesc.mDepth ||
        d->mDesc.mMipLevels != s->mDesc.mMipLevels || d->mDesc.mArraySize != s->mDesc.mArraySize ||
        d->mDesc.mSampleCount != s->mDesc.mSampleCount || s->mDesc.mSampleCount > 1 ||
        formatSize(d->mDesc.mFormat) != formatSize(s->mDesc.mFormat))
      return refused("CopyResource");
    // One command per subresource, numbered slice by slice: with 4 mips, subresource 6 is mip 2 of
    // slice 1. Each box covers its whole mip.
    for (u32 sub = 0; sub < d->subCount(); ++sub) {
      const u32 mip = sub % d->mDesc.mMipLevels;
      const Box box = {0, 0, 0, d->width(mip), d->height(mip), d->depth(mip)};
      mRing.post([r = mpR, d, s, sub, box] { r->copyTexture(d, sub, 0, 0, 0, s, sub, box); });
    }
    logged("CopyResource");
  }

  void copySubresourceRegion(Resource* dest, u32 destSub, u32 x, u32 y, u32 z, Resource* source, u32 sourceSub,
                             const Box* box) override {
    GlTexture* dt = asTexture(dest);
    GlTexture* st = asTexture(source);
    if (!dt || !st) {
      GlBuffer* db = asBuffer(dest);
      GlBuffer* sb = asBuffer(source);
      // Both must be buffers: a mix of buffer and texture ends here. Buffers have subresource 0
      // alone, and copies within one buffer are refused.
      if (!db || !sb || destSub || sourceSub || db == sb) return refused("CopySubresourceRegion");
      // For buffers the box is a byte range in mLeft and mRight; its other edges are not read.
      const u32 from = box ? box->mLeft : 0, to = box ? box->mRight : sb->mpRec->mDesc.mByteWidth;
      // Subtracting after the bound is known avoids overflow in x + length: with a 128-byte
      // destination and x = 100, 28 bytes are left, so a copy of 40 is refused.
      if (from >= to || to > sb->mpRec->mDesc.mByteWidth || x > db->mpRec->mDesc.mByteWidth ||
          to - from > db->mpRec->mDesc.mByteWidth - x)
        return refused("CopySubresourceRegion");
      mRing.post([r = mpR, d = db->mpRec, s = sb->mpRec, x, from, n = to - from] { r->copyBuffer(d, x, s, from, n); });
      return logged("CopySubresourceRegion");
    }
    TextureRec* d = dt->mpRec;
    TextureRec* s = st->mpRec;
    // Copying within one texture is allowed between different subresources, not from one onto
    // itself.
    if (destSub >= d->subCount() || sourceSub >= s->subCount() || formatSize(d->mDesc.mFormat) != formatSize(s->mDesc.mFormat) ||
        d->mDesc.mSampleCount != s->mDesc.mSampleCount || s->mDesc.mSampleCount > 1 || (d == s && destSub == sourceSub))
      return refused("CopySubresourceRegion");
    const u32 sMip = sourceSub % s->mDesc.mMipLevels, dMip = destSub % d->mDesc.mMipLevels;
    Box b = box ? *box : Box{0, 0, 0, s->width(sMip), s->height(sMip), s->depth(sMip)};
    // Empty and inverted boxes are refused, as is any box that leaves the source mip. The sizes
    // below are therefore at least 1 and their subtractions cannot wrap.
    if (b.mLeft >= b.mRight || b.mTop >= b.mBottom || b.mFront >= b.mBack || b.mRight > s->width(sMip) ||
        b.mBottom > s->height(sMip) || b.mBack > s->depth(sMip))
      return refused("CopySubresourceRegion");
    const u32 w = b.mRight - b.mLeft, h = b.mBottom - b.mTop, dd = b.mBack - b.mFront;
    if (x > d->width(dMip) || w > d->width(dMip) - x || y > d->height(dMip) || h > d->height(dMip) - y ||
        z > d->depth(dMip) || dd > d->depth(dMip) - z)
      return refused("CopySubresourceRegion");
    // Compressed data moves in blocks of 4x4 texels, so both origins must lie on a block. The far
    // edges are not tested, because the last block of a small mip reaches past the mip's edge.
    if (isBlockCompressed(s->mDesc.mFormat) && (b.mLeft % 4 || b.mTop % 4 || x % 4 || y % 4))
      return refused("CopySubresourceRegion");
    mRing.post([r = mpR, d, destSub, x, y, z, s, sourceSub, b] { r->copyTexture(d, destSub, x, y, z, s, sourceSub, b); });
    logged("CopySubresourceRegion");
  }

  void updateSubresource(Resource* dest, u32 sub, const Box* box, const void* data, u32 rowPitch,
                         u32 depthPitch) override {
    // The data is either copied before this returns or read while the caller waits, so the caller
    // may reuse its memory straight after.
    if (!dest || !data) return refused("UpdateSubresource");
    if (GlBuffer* b = asBuffer(dest)) {
      const u32 from = box ? box->mLeft : 0, to = box ? box->mRight : b->mpRec->mDesc.mByteWidth;
      // Only default-usage resources are updated this way; dynamic ones are written through map,
      // and an update here would leave their CPU copy behind.
      if (sub || b->mpRec->mDesc.mUsage != kUsageDefault || from >= to || to > b->mpRec->mDesc.mByteWidth)
        return refused("UpdateSubresource");
      uploadBuffer(b->mpRec, from, data, to - from);
      return logged("UpdateSubresource");
    }
    TextureRec* t = asTexture(dest)->mpRec;
    if (sub >= t->subCount() || t->mDesc.mUsage != kUsageDefault || t->mDesc.mSampleCount > 1)
      return refused("UpdateSubresource");
    const u32 mip = sub % t->mDesc.mMipLevels;
    const Box b = box ? *box : Box{0, 0, 0, t->width(mip), t->height(mip), t->depth(mip)};
    if (b.mLeft >= b.mRight || b.mTop >= b.mBottom || b.mFront >= b.mBack || b.mRight > t->width(mip) ||
        b.mBottom > t->height(mip) || b.mBack > t->depth(mip))
      return refused("UpdateSubresource");
    const bool block = isBlockCompressed(t->mDesc.mFormat);
    // Counted in blocks for compressed formats, rounding the far edge up: texels 4 to 10 give (10
    // + 3) / 4 - 4 / 4 = 2 blocks.
    const u32 cols = block ? (b.mRight + 3) / 4 - b.mLeft / 4 : b.mRight - b.mLeft;
    const u32 rows = block ? (b.mBottom + 3) / 4 - b.mTop / 4 : b.mBottom - b.mTop;
    // The pitches must cover the box, or the upload would read rows that overlap. The depth pitch
    // matters, and is checked, only when the box is more than one slice deep.
    if (rowPitch < cols * formatSize(t->mDesc.mFormat) ||
        (b.mBack - b.mFront > 1 && depthPitch < rowPitch * rows))
      return refused("UpdateSubresource");
    uploadTexture(t, sub, b, data, rowPitch, depthPitch);
    logged("UpdateSubresource");
  }

  void resolveSubresource(Resource* dest, u32 destSub, Resource* source, u32 sourceSub, u32 format) override {
    GlTexture* d = asTexture(dest);
    GlTexture* s = asTexture(source);
    // The source must be multisampled and the destination not, at equal sizes. The source's mip 0
    // is compared because multisampled textures are created with one mip.
    if (!d || !s || destSub >= d->mpRec->subCount() || sourceSub >= s->mpRec->subCount() ||
        s->mpRec->mDesc.mSampleCount < 2 || d->mpRec->mDesc.mSampleCount != 1 ||
        d->mpRec->width(destSub % d->mpRec->mDesc.mMipLevels) != s->mpRec->width(0) ||
        d->mpRec->height(destSub % d->mpRec->mDesc.mMipLevels) != s->mpRec->height(0) || !findFormatGl(format))
      return refused("ResolveSubresource");
    mRing.post([r = mpR, d = d->mpRec, destSub, s = s->mpRec, sourceSub] { r->resolve(d, destSub, s, sourceSub); });
    logged("ResolveSubresource");
  }

  // Gives out the CPU copy, never driver memory. The caller writes there, and for dynamic
  // resources unmap sends the bytes on; staging resources are filled by copies on the GL thread.
  Result map(Resource* resource, u32 sub, u32 mapType, u32 flags, Mapped* out) override {
    if (!out) return refusedCall("Map", kErrInvalidArg);
    *out = Mapped{};
    if (!resource || (flags & ~0x100000u) || mapType < kMapRead || mapType > kMapWriteNoOverwrite)
      return refusedCall("Map", kErrInvalidArg);
    const bool read = mapType == kMapRead || mapType == kMapReadWrite;
    const bool write = mapType != kMapRead;
    // Dynamic resources take the two write modes that never look at old contents. Staging ones
    // take plain read, write or both, each only with the matching CPU access flag. The comparison
    // with kMapReadWrite relies on the order of the map type values.
    auto fits = [&](u32 usage, u32 access) {
      return usage == kUsageDynamic ? (mapType == kMapWriteDiscard || mapType == kMapWriteNoOverwrite)
             : usage == kUsageStaging
                 ? (mapType <= kMapReadWrite && (!read || (access & kCpuRead)) && (!write || (access & kCpuWrite)))
                 : false;
    };
    if (GlBuffer* b = asBuffer(resource)) {
      BufferRec* rec = b->mpRec;
      // The exchange stands last on purpose: it sets the flag, so a call refused for any other
      // reason must not reach it or the buffer would stay marked as mapped.
      if (sub || !fits(rec->mDesc.mUsage, rec->mDesc.mCpuAccess) || b->mMapped.exchange(true))
        return refusedCall("Map", kErrInvalidArg);
      // Staging memory is written by copies on the GL thread: they finish first.
      if (rec->mDesc.mUsage == kUsageStaging) mRing.call([] {});
      // A dynamic buffer needs no wait even if an earlier upload is still queued: uploads carry
      // their own copy of the bytes, so the shadow can be overwritten at once.
      out->mpData = rec->mShadow.data();
      out->mRowPitch = out->mDepthPitch = rec->mDesc.mByteWidth;
      return mapped(write);
    }
    GlTexture* t = asTexture(resource);
    TextureRec* rec = t->mpRec;
    // Textures cannot be mapped without overwrite. As for buffers, setting the mapped flag is the
    // last test.
    if (sub >= rec->subCount() || mapType == kMapWriteNoOverwrite || !fits(rec->mDesc.mUsage, rec->mDesc.mCpuAccess) ||
        t->mMapped[sub].exchange(1))
      return refusedCall("Map", kErrInvalidArg);
    if (rec->mDesc.mUsage == kUsageStaging) mRing.call([] {});
    const u32 mip = sub % rec->mDesc.mMipLevels;
    out->mpData = rec->mCpu[sub].data();
    out->mRowPitch = rec->rowPitch(mip);
    // The pitch of one slice: rows of texels, or rows of blocks for compressed formats, times the
    // row pitch.
    out->mDepthPitch = rec->rowPitch(mip) * rec->rowCount(mip);
    return mapped(write);
  }

  void unmap(Resource* resource, u32 sub) override {
    if (GlBuffer* b = asBuffer(resource)) {
      // Clearing the flag also tells whether it was set, so an unmap without a map, or a second
      // one, is refused.
      if (sub || !b->mMapped.exchange(false)) return refused("Unmap");
      // The whole shadow is uploaded because the written part is not known here; unmapWritten is
      // the way to send less. Staging buffers are not uploaded.
      if (b->mpRec->mDesc.mUsage == kUsageDynamic) uploadBuffer(b->mpRec, 0, b->mpRec->mShadow.data(), b->mpRec->mDesc.mByteWidth);
      return logged("Unmap");
    }
    GlTexture* t = asTexture(resource);
    if (!t || sub >= t->mpRec->subCount() || !t->mMapped[sub].exchange(0)) return refused("Unmap");
    TextureRec* rec = t->mpRec;
    // A staging texture has nothing to send to the GL thread on unmap: the CPU copy is itself the
    // content.
    if (rec->mDesc.mUsage != kUsageDynamic) return logged("Unmap");
    const u32 mip = sub % rec->mDesc.mMipLevels;
    const Box box = {0, 0, 0, rec->width(mip), rec->height(mip), 1};
    uploadTexture(rec, sub, box, rec->mCpu[sub].data(), rec->rowPitch(mip), rec->rowPitch(mip) * rec->rowCount(mip));
    logged("Unmap");
  }

  // Unmaps a dynamic buffer and uploads only the bytes the caller says it wrote. Bytes written
  // outside the ranges stay in the shadow and do not reach the GL buffer with this call, so the
  // ranges must cover every write. Anything but a dynamic buffer takes the plain unmap of
  // subresource 0.
  void unmapWritten(Resource* resource, const ByteRange* ranges, u32 count) override {
    GlBuffer* b = asBuffer(resource);
    if (!b || b->mpRec->mDesc.mUsage != kUsageDynamic) return unmap(resource, 0);
    if (!b->mMapped.exchange(false)) return refused("Unmap");
    BufferRec* rec = b->mpRec;
    const u32 size = rec->mDesc.mByteWidth;
    // Sorted and joined where they touch; more ranges than this, or a range
    // the buffer does not hold, and the whole buffer travels.
    constexpr u32 kMaxRanges = 32;
    ByteRange sorted[kMaxRanges];
    u32 n = 0;
    // The count limit also keeps the loop below inside the sorted array. A null ranges pointer
    // means the whole buffer; a valid pointer with a count of 0 means nothing was written, and
    // nothing is uploaded.
    bool whole = !ranges || count > kMaxRanges;
    for (u32 i = 0; !whole && i < count; ++i) {
      // A bad range ends the loop and sends the whole buffer, which costs more but loses no write.
      // Empty ranges are dropped.
      if (ranges[i].mBegin > ranges[i].mEnd || ranges[i].mEnd > size) whole = true;
      else if (ranges[i].mBegin < ranges[i].mEnd) sorted[n++] = ranges[i];
    }
    if (whole) {
      uploadBuffer(rec, 0, rec->mShadow.data(), size);
      return logged("Unmap");
    }
    std::sort(sorted, sorted + n, [](const ByteRange& a, const ByteRange& c) { return a.mBegin < c.mBegin; });
    // With ranges 64-96, 0-16 and 16-32 the sorted list starts 0-16 and 16-32, which touch and
    // become 0-32, so two uploads go out: 32 bytes at 0 and 32 at 64. Taking the larger end also
    // covers a range that lies inside the one before it.
    for (u32 i = 0; i < n;) {
      ByteRange r = sorted[i++];
      while (i < n && sorted[i].mBegin <= r.mEnd) r.mEnd = std::max(r.mEnd, sorted[i++].mEnd);
      uploadBuffer(rec, r.mBegin, rec->mShadow.data() + r.mBegin, r.mEnd - r.mBegin);
    }
    logged("Unmap");
  }

  void begin(Query* query) override {
    auto* q = static_cast<GlQuery*>(query);
    // An event query has no beginning, and a query already begun must be ended before it begins
    // again.
    if (!q || q->mpRec->mType == kQueryEvent || q->mState == 1) return refused("Begin");
    q->mState = 1;
    mRing.post([r = mpR, rec = q->mpRec] { r->beginQuery(rec); });
    logged("Begin");
  }
  void end(Query* query) override {
    auto* q = static_cast<GlQuery*>(query);
    // An occlusion query must have been begun. An event query is only ever ended, and may be ended
    // again to be reused.
    if (!q || (q->mpRec->mType == kQueryOcclusion && q->mState != 1)) return refused("End");
    q->mState = 2;
    mRing.post([r = mpR, rec = q->mpRec] { r->endQuery(rec); });
    logged("End");
  }
  Result getData(Query* query, void* data, u32 size, u32) override {
    auto* q = static_cast<GlQuery*>(query);
    // Asking between begin and end is refused. With null data the size is not checked, which lets
    // a caller poll for completion alone.
    if (!q || q->mState == 1 || (data && size != q->getDataSize()))
      return refusedCall("GetData", kErrInvalidCall);
    // A query that was never ended has no result to wait for, so this is answered without going to
    // the GL thread.
    if (q->mState != 2) return 1;
    Result result = kOk;
    // Waits for the GL thread to run the call, not for the GPU to finish: the result says which it
    // was.
    mRing.call([&] { result = mpR->queryData(q->mpRec, data, size); });
    return result;
  }
  void clearState() override {
    mRing.post([r = mpR] { r->clearState(); });
    logged("ClearState");
  }
  void flush() override {
    mRing.post([r = mpR] { r->flush(); });
    logged("Flush");
  }

  // ---- Controls
  GlCounters counters() override {
    GlCounters c;
    mRing.call([&] { c = mpR->counters(); });
    // Blobs refused on the calling side never reach the renderer, so their count is kept in the
    // shared state and added to the renderer's own shader failures.
    c.mShaderFailures += mpShared->mBlobFailures.load();
    c.mStalls = mRing.stallsReported();
    c.mAbandoned = mRing.abandoned();
    return c;
  }
  bool usesClipControl() override {
    bool on = false;
    mRing.call([&] { on = mpR->clipControl(); });
    return on;
  }
  bool usesS3tc() override {
    bool on = false;
    mRing.call([&] { on = mpR->s3tc(); });
    return on;
  }
  bool readPresented(std::vector<u8>* rgba, u32* width, u32* height) override {
    bool whole = true;
    // The call does two jobs: it waits until presents posted earlier have run, and it fetches
    // whether the picture is complete. The pixels are read here only after that, so no present may
    // be posted from another thread meanwhile.
    mRing.call([&] { whole = mpR->counters().mPresentedWhole; });
    if (mpShared->mPresented.empty() || !whole) return false;
    *rgba = mpShared->mPresented;
    *width = mpShared->mPresentedWidth;
    *height = mpShared->mPresentedHeight;
    return true;
  }
  bool blockOffsets(VertexShader* vs, PixelShader* ps, const char* block, std::vector<std::pair<std::string, u32>>* out,
                    GeometryShader* gs) override {
    bool ok = false;
    mRing.call([&] { ok = mpR->blockOffsets(shaderOf(vs), shaderOf(ps), block, out, gs ? shaderOf(gs) : nullptr); });
    return ok;
  }
  // The function runs later on the GL thread, so what user points at must live until then.
  void postForTest(void (*fn)(void*), void* user) override { mRing.post([fn, user] { fn(user); }); }
  void setRasterising(bool on) override { mRing.post([r = mpR, on] { r->setRasterising(on); }); }
  void setCallLog(bool on) override { mpShared->mLog.setOn(on); }
  std::vector<std::string> takeCallLog() override { return mpShared->mLog.take(); }
  bool readBuffer(Buffer* buffer, std::vector<u8>* out) override {
    GlBuffer* b = asBuffer(buffer);
    if (!b || !out) return false;
    bool ok = false;
    mRing.call([&] { ok = mpR->readBuffer(b->mpRec, out); });
    return ok;
  }

private:
  ~DeviceImpl() override = default;

  // The test call log, in the null backend's names (CallLog).
  void logged(const char* call) {
    if (mpShared->mLog.on()) [[unlikely]]
      mpShared->mLog.add(call);
  }
  void refused(const char* call) {
    if (mpShared->mLog.on()) [[unlikely]]
      mpShared->mLog.add(std::string("refused ") + call);
  }
  // Lets a failing path log and return in one statement; created does the same for success.
  Result refusedCall(const char* call, Result result) {
    refused(call);
    return result;
  }
  Result created(const char* call) {
    logged(call);
    return kOk;
  }
  // A mapping that may write adds a second entry after "Map", so a log tells read mappings from
  // write mappings.
  Result mapped(bool write) {
    logged("Map");
    if (write) logged("Map for writing");
    return kOk;
  }

  // Uploads go with a copy of their bytes (in the command, or in the ring's
  // arena) and do not wait; only a row too large for the arena waits.
  void uploadBuffer(BufferRec* rec, u32 offset, const void* data, u32 size) {
    // The struct makes the bytes part of the command, copied by value. The command is the same
    // size for 4 bytes as for 256; size says how many of them count.
    if (size <= kInlineUpload) {
      struct Bytes {
        u8 mData[kInlineUpload];
      } bytes;
      std::memcpy(bytes.mData, data, size);
      mRing.post([r = mpR, rec, offset, size, bytes] { r->updateBuffer(rec, offset, bytes.mData, size); });
      return;
    }
    const u8* from = static_cast<const u8*>(data);
    for (u32 done = 0; done < size;) {
      const u32 part = u32(std::min<size_t>(size - done, kUploadBand));
      const u32 at = offset + done;
      // The bytes are copied into the arena before this returns, and the command receives the
      // address of that copy. Bands run in ring order, so a later draw sees all of them.
      mRing.postBytes(from + done, part, [r = mpR, rec, at, part](const u8* copy) { r->updateBuffer(rec, at, copy, part); });
      done += part;
    }
  }
  void uploadTexture(TextureRec* t, u32 sub, const Box& box, const void* data, u32 rowPitch, u32 depthPitch) {
    // The box and pitches must have been checked by the caller: the arithmetic below takes them as
    // valid and divides by rowPitch.
    const bool block = isBlockCompressed(t->mDesc.mFormat);
    const u32 cols = block ? (box.mRight + 3) / 4 - box.mLeft / 4 : box.mRight - box.mLeft;
    const u32 rows = block ? (box.mBottom + 3) / 4 - box.mTop / 4 : box.mBottom - box.mTop;
    // The last row of a band counts as rowBytes and not as a full pitch, since the caller's memory
    // may end right after its texels. 256 rows at pitch 4096 with 4000 used bytes need 255 * 4096
    // + 4000 = 1048480 bytes.
    const size_t rowBytes = size_t(cols) * formatSize(t->mDesc.mFormat);
    // Bands start on a row of texels (a row of blocks): a block box that does
    // not begin on a block row is stored whole.
    const u32 bandRows = block && box.mTop % 4 ? rows : u32(std::max<size_t>(1, kUploadBand / rowPitch));
    // A row longer than a band still makes a band of one row. If even the largest band would take
    // more than half the arena, the GL thread reads the caller's memory directly, and this thread
    // must wait until it has.
    if (size_t(std::min(bandRows, rows) - 1) * rowPitch + rowBytes > Ring::kArenaBytes / 2) {
      mRing.call([r = mpR, t, sub, box, data, rowPitch, depthPitch] { r->updateTexture(t, sub, box, data, rowPitch, depthPitch); },
                 uploadSpinMicros(size_t(box.mBack - box.mFront) * depthPitch + size_t(rows) * rowPitch));
      return;
    }
    // Turns rows of data into rows of texels for the box: a data row of a compressed format covers
    // 4.
    const u32 texelRows = block ? 4 : 1;
    // Slice by slice, so a band is one slice deep and the depth pitch is used only to find where a
    // slice starts in the caller's memory.
    for (u32 z = box.mFront; z < box.mBack; ++z) {
      const u8* slice = static_cast<const u8*>(data) + size_t(z - box.mFront) * depthPitch;
      for (u32 row = 0; row < rows; row += bandRows) {
        const u32 count = std::min(bandRows, rows - row);
        // For a compressed box from row 0 to 1022 in bands of 100 block rows, the second band
        // covers texel rows 400 to 800 and the last, 200 to 256, would end at 1024 and is cut to
        // 1022.
        const Box band{box.mLeft, box.mTop + row * texelRows, z, box.mRight,
                       std::min(box.mBottom, box.mTop + (row + count) * texelRows), z + 1};
        mRing.postBytes(slice + size_t(row) * rowPitch, size_t(count - 1) * rowPitch + rowBytes,
                        [r = mpR, t, sub, band, rowPitch, depthPitch](const u8* copy) {
                          r->updateTexture(t, sub, band, copy, rowPitch, depthPitch);
                        });
      }
    }
  }

  Result refuseBlob(const ShaderBlob& blob, const std::string& error) {
    // Counted atomically, since several threads may create shaders at once. The blob may have been
    // read only in part, so the technique name can be empty.
    ++mpShared->mBlobFailures;
    os::report(os::ReportKind::kError, "gl: shader of technique %s refused: %s",
               blob.mTechnique.empty() ? "(unnamed)" : blob.mTechnique.c_str(), error.c_str());
    return kErrInvalidArg;
  }

  // The checked stream-output declaration on its way to createShader: how many varyings the blob
  // must have, whether slots are captured separately, and the bytes per vertex in each slot.
  struct StreamOut {
    u32 mEntries = 0;
    bool mSeparate = false;
    u32 mStrides[kStreamOutSlots] = {};
  };

  template <class Base>
  Result createShader(const void* code, u32 size, u32 stage, Base** out, const char* call,
                      const StreamOut* so = nullptr) {
    if (!out) return refusedCall(call, kErrInvalidArg);
    *out = nullptr;
    if (!code || size == 0) return refusedCall(call, kErrInvalidArg);
    auto* rec = new ShaderRec;
    std::string error;
    // The blob is parsed and matched on the calling thread, so a bad one costs no trip to the GL
    // thread. For stream output the number of varyings must equal the number of declared entries,
    // because they are captured one for one.
    if (!readShaderBlob(code, size, &rec->mBlob, &error) || rec->mBlob.mStage != stage ||
        (so && rec->mBlob.mVaryings.size() != so->mEntries)) {
      const Result r = refuseBlob(rec->mBlob, !error.empty()                   ? error
                                              : rec->mBlob.mStage != stage ? "shader of another stage"
                                                                           : "varyings do not match the stream-output declaration");
      // The renderer has not seen this record, so it is freed directly; after the call below it
      // has to go back through the GL thread.
      delete rec;
      return refusedCall(call, r);
    }
    if (so) {
      rec->mStreamOut = true;
      rec->mSeparateStreams = so->mSeparate;
      std::copy(std::begin(so->mStrides), std::end(so->mStrides), rec->mStreamStrides);
    }
    // Waits, because the caller must learn now whether the shader was built; mFailed can be read
    // once the GL thread has finished with the record. The stream-output fields are set before
    // this, as the renderer takes them from the record.
    mRing.call([&] { mpR->createShader(rec, stage); });
    if (rec->mFailed) {
      mRing.post([r = mpR, rec] { r->deleteShader(rec); });
      return refusedCall(call, kErrInvalidArg);
    }
    *out = new GlShader<Base>(mpShared, rec);
    return created(call);
  }

  template <class Base>
  Result createView(Resource* resource, const ViewDesc* in, Base** out, u32 bind, const char* call) {
    if (!out) return refusedCall(call, kErrInvalidArg);
    *out = nullptr;
    GlTexture* t = asTexture(resource);
    // Views are made of textures only, and of those created with the matching bind flag.
    if (!t || !(t->mpRec->mDesc.mBindFlags & bind)) return refusedCall(call, kErrInvalidArg);
    const TextureDesc& td = t->mpRec->mDesc;
    ViewDesc d;
    const bool ms = td.mSampleCount > 1;
    if (in) {
      d = *in;
    } else {
      // The default dimension follows the texture, the first match winning: 3D, cube, array,
      // multisampled, plain. A cube is a cube only to shaders; as a render target with 6 slices it
      // becomes a 2D array.
      d.mDimension = t->mpRec->mDimension == Dimension::kTexture3D ? ViewDimension::kTexture3D
                     : (td.mMiscFlags & kMiscTextureCube) && bind == kBindShaderResource ? ViewDimension::kTextureCube
                     : td.mArraySize > 1 ? (ms ? ViewDimension::kTexture2DMSArray : ViewDimension::kTexture2DArray)
                     : ms ? ViewDimension::kTexture2DMS : ViewDimension::kTexture2D;
      // By default a shader view covers all mips and slices, a target or depth view one of each.
      d.mMipLevels = bind == kBindShaderResource ? td.mMipLevels : 1;
      d.mArraySize = bind == kBindShaderResource ? td.mArraySize : 1;
    }
    if (d.mFormat == kFormatUnknown) d.mFormat = td.mFormat;
    // The first slice is checked before it is subtracted, so the last test cannot wrap: with 6
    // slices and a first slice of 4, at most 2 may follow.
    if (!findFormatGl(d.mFormat) || d.mMostDetailedMip >= td.mMipLevels || d.mFirstArraySlice >= td.mArraySize ||
        d.mArraySize == 0 || d.mArraySize > td.mArraySize - d.mFirstArraySlice)
      return refusedCall(call, kErrInvalidArg);
    // A target or depth view has one mip even when the caller's description says otherwise.
    if (bind != kBindShaderResource) d.mMipLevels = 1;
    auto* rec = new ViewRec{t->mpRec, d};
    *out = new GlView<Base>(mpShared, resource, rec);
    return created(call);
  }

  // Must stay the first of the three members: the constructor sets the ring and renderer from it,
  // and it keeps both alive.
  SharedPtr mpShared;
  Ring& mRing;
  Renderer* mpR;
};

// Guards the name, which device creation writes and any thread may ask for.
std::mutex gRendererNameMutex;
std::string gRendererName;

}  // namespace

// SDL applies these attributes when a window or context is created, so this has to run before
// either; createGlDevice calls it before it may make the hidden window.
void setContextAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#ifdef GW_GL_DEBUG
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG | SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
  // The back buffer is ours: the window needs only colour to show it.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

std::string lastRendererName() {
  std::lock_guard<std::mutex> guard(gRendererNameMutex);
  return gRendererName;
}
void setLastRendererName(const std::string& name) {
  std::lock_guard<std::mutex> guard(gRendererNameMutex);
  gRendererName = name;
}

// Runs when the device and every object made from it are gone. The renderer is stopped on the GL
// thread by a command, behind all deletes already posted, and that command also sets the flag that
// ends the drain loop.
Shared::~Shared() {
  if (mThread.joinable()) {
    Renderer* r = mpRenderer.get();
    const bool stopped = mRing.call([this, r] {
      r->stop();
      mStop = true;
    });
    if (!stopped) {
      // The driver holds the GL thread: it keeps the renderer it is in.
      mThread.detach();
      (void)mpRenderer.release();
      return;
    }
    // The thread must have ended before the renderer is destroyed, since its loop still uses it.
    mThread.join();
  }
  mpRenderer.reset();
}

// Has to run before the thread starts and the first call waits, and after mpSelf is set, which the
// abandon handler needs.
void Shared::watch() {
  Ring::Watch w;
  w.mNowMicros = mConfig.mClockMicros;
  w.mStopAsked = mConfig.mStopAsked ? mConfig.mStopAsked : &platform::window::stopAsked;
  // Widened to 64 bits before the multiplication, so a long limit in milliseconds does not
  // overflow as microseconds: 5000 becomes 5000000.
  w.mLimitMicros = u64(mConfig.mStallLimitMillis) * 1000;
  // A device given up is kept for good: the GL thread, when the driver lets
  // it go, still reads the ring and the renderer.
  w.mOnAbandon = [](void* user) {
    // The copy of the shared pointer on the heap is left there deliberately, so the count cannot
    // reach zero.
    Shared* self = static_cast<Shared*>(user);
    if (SharedPtr kept = self->mpSelf.lock()) new SharedPtr(std::move(kept));
  };
  w.mpAbandonUser = this;
  mRing.setWatch(w);
}

namespace {

// The hidden window that carries contexts when the program has no window of
// its own (tests, tools). Made once and kept: destroying the last GL window
// would unload the driver, and a driver loaded afresh per device costs more
// than the window.
SDL_Window* hiddenWindow() {
  static std::mutex mutex;
  static SDL_Window* window = nullptr;
  std::lock_guard<std::mutex> guard(mutex);
  // A failed attempt leaves the pointer null, so the next device tries again instead of inheriting
  // the failure.
  if (window) return window;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    os::report(os::ReportKind::kError, "gl: the video system did not start: %s", SDL_GetError());
    return nullptr;
  }
  window = SDL_CreateWindow("greyward5", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) {
    os::report(os::ReportKind::kError, "gl: no window for the context: %s", SDL_GetError());
    // Balances the SDL_InitSubSystem above, which SDL counts. On success the count is kept, as the
    // window needs the video system.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  return window;
}

}  // namespace

bool Shared::startThread(std::string* error) {
  // The renderer must exist before the thread does, because the thread's first act is to read the
  // pointer.
  mpRenderer = std::make_unique<Renderer>(*this);
  mThread = std::thread([this] {
    Renderer* r = mpRenderer.get();
    u64 ran = 0;
    // The GL thread's whole life: it runs commands from the ring until mStop is set and gives the
    // renderer its afterCommand hook in between.
    mRing.drain(mStop, &ran, [](void* user) { static_cast<Renderer*>(user)->afterCommand(); }, r);
  });
  bool ok = false;
  // Starting has to happen on the GL thread, where the renderer will work. On failure the thread
  // is still draining the ring; ~Shared ends it.
  mRing.call([&] { ok = mpRenderer->start(error); });
  return ok;
}

// Builds the shared state, picks a window, starts the GL thread and only then makes the device. On
// failure out is not written, and dropping the shared state stops the thread if it was started.
Result createGlDevice(const GlConfig& config, Device** out) {
  auto shared = std::make_shared<Shared>();
  shared->mConfig = config;
  // Held weakly, so the state does not keep itself alive.
  shared->mpSelf = shared;
  shared->watch();
  auto* window = static_cast<SDL_Window*>(platform::window::nativeWindow());
  setContextAttributes();
  // The program's window serves only if it was created for OpenGL; otherwise the hidden one
  // carries the context.
  if (window && (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
    shared->mpWindow = window;
  } else {
    window = hiddenWindow();
    if (!window) return kErrUnsupported;
    shared->mpWindow = window;
    shared->mOwnWindow = true;
  }
  std::string error;
  if (!shared->startThread(&error)) {
    os::report(os::ReportKind::kError, "gl: the device did not start: %s", error.c_str());
    return kErrUnsupported;
  }
  Renderer* r = shared->mpRenderer.get();
  std::string name;
  // The name is asked for on the GL thread and kept outside the device, so lastRendererName still
  // answers after the device is gone.
  shared->mRing.call([&] { name = r->rendererName(); });
  setLastRendererName(name);
  *out = new DeviceImpl(shared);
  return kOk;
}

// For textures of this backend only: the cast is unchecked and null is not accepted.
TextureRec* textureRecOf(Texture* texture) { return static_cast<GlTexture*>(texture)->mpRec; }

SharedPtr sharedOf(Device* device) {
  // Checked, unlike the object casts: a device of another backend gives null instead of a wrong
  // pointer.
  auto* impl = dynamic_cast<DeviceImpl*>(device);
  return impl ? impl->shared() : nullptr;
}

}  // namespace gpu::gl

namespace gpu {
// A cast across to a sibling base, which works because DeviceImpl derives from both. It gives null
// for a null device and for one that has no GL controls.
GlControl* glControl(Device* device) { return dynamic_cast<GlControl*>(device); }
}  // namespace gpu
