// The null backend's device and immediate context: resources in memory, every
// call validated, counted and optionally logged; tests read bytes back.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/gpu/DeviceCommon.h"
#include "platform/gpu/NullDeviceInternal.h"

namespace gpu {

using ::os::s64;

// fetch_sub returns the count before the decrement, so one less is what remains: a count of 1
// gives 0 and the object deletes itself. Acquire-release ordering makes what other holders wrote
// before their own release visible to the thread that runs the destructor. The result is a local,
// so it can still be returned once the object is gone.
u32 Object::release() {
  const u32 left = mRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

namespace null {

// Adds the object to the live count and its bytes to the memory in use. The create calls already
// hold this mutex when they construct an object, so it has to be a recursive one. The body goes
// through the member, because the parameter has been moved from by then.
Tracked::Tracked(SharedPtr shared, u64 bytes) : mpShared(std::move(shared)), mBytes(bytes) {
  std::lock_guard<RecursiveSpin> guard(mpShared->mMutex);
  ++mpShared->mLive;
  mpShared->mInUse += bytes;
}

// Takes off exactly the bytes the constructor added, so mBytes must not change in between. The
// object holds its own pointer to the shared state, and members are destroyed after this body, so
// the guard unlocks before that pointer goes.
Tracked::~Tracked() {
  std::lock_guard<RecursiveSpin> guard(mpShared->mMutex);
  --mpShared->mLive;
  mpShared->mInUse -= mBytes;
}

// Sums the mip levels of one slice in 64 bits, then multiplies by the slices. An 8x8 texture of
// 4-byte texels with 4 mips has 64 + 16 + 4 + 1 = 85 texels, so 340 bytes, and six slices take
// 2040. A 3D texture has no slices; its depth halves with each mip instead. The sample count is
// not included.
u64 TextureImpl::byteSize(Dimension dimension, const TextureDesc& desc) {
  const u32 size = formatSize(desc.mFormat);
  const bool block = isBlockCompressed(desc.mFormat);
  const u32 slices = dimension == Dimension::kTexture3D ? 1 : desc.mArraySize;
  u64 total = 0;
  for (u32 m = 0; m < desc.mMipLevels; ++m) {
    // Each side stops at 1 while the others go on halving: 8x2 becomes 4x1, 2x1, 1x1. Without the
    // lower bound a narrow texture's last mips would count as no bytes.
    u64 w = std::max(1u, desc.mWidth >> m), h = std::max(1u, desc.mHeight >> m);
    const u64 d = dimension == Dimension::kTexture3D ? std::max(1u, desc.mDepth >> m) : 1;
    if (block) {
      // The format size of a compressed format is that of a 4x4 block, so sides become block
      // counts, rounded up: a 10-texel side takes 3 blocks and a 1-texel mip still takes a whole
      // one.
      w = (w + 3) / 4;
      h = (h + 3) / 4;
    }
    total += w * h * d * size;
  }
  return total * slices;
}

TextureImpl::TextureImpl(SharedPtr shared, Dimension dimension, const TextureDesc& desc, u64 bytes)
    : Tracked(std::move(shared), bytes), mDimension(dimension), mDesc(desc) {
  const u32 slices = dimension == Dimension::kTexture3D ? 1 : desc.mArraySize;
  // One entry per mip of each slice, with all the mips of a slice together: index = slice x mip
  // count + mip. With 4 mips, subresource 9 is mip 1 of slice 2. The mapped flags and uniform
  // texels use the same index.
  mSubs.resize(size_t(slices) * desc.mMipLevels);
  mMapped.resize(mSubs.size());
  mUniform.resize(mSubs.size());
  for (u32 s = 0; s < mSubs.size(); ++s) mSubs[s].resize(size_t(rowPitch(s)) * rowCount(s) * depthOf(s));
  // A new texture is zero throughout; a later clear of part of each texel
  // (the depth of a depth-stencil target) then keeps it one texel.
  const u8 zero[16] = {};
  const u32 size = formatSize(desc.mFormat);
  if (size <= sizeof zero)
    for (u32 s = 0; s < mSubs.size(); ++s) setUniform(s, zero, size);
}

// Records that every texel of the subresource has this value and leaves the stored bytes as they
// are, so a clear costs one small copy whatever the size. From here until bytes() runs, mSubs[sub]
// is out of date; code that reads it directly has to test isUniform first.
void TextureImpl::setUniform(u32 sub, const u8* texel, u32 size) {
  Uniform& u = mUniform[sub];
  std::memcpy(u.mTexel, texel, size);
  u.mSize = u8(size);
}

// The way to the real bytes: a pending uniform texel is written out over the whole subresource and
// its mark dropped, after which mSubs is current again. Callers that write only part of a
// subresource need this, or the texels around their region would be stale.
std::vector<u8>& TextureImpl::bytes(u32 sub) {
  Uniform& u = mUniform[sub];
  if (u.mSize) {
    fillTexels(mSubs[sub].data(), mSubs[sub].size(), u.mTexel, u.mSize);
    u.mSize = 0;
  }
  return mSubs[sub];
}

// One texel, then ever larger copies of what is already written.
void fillTexels(u8* bytes, size_t count, const u8* texel, u32 size) {
  // Rounds down to whole texels: 10 bytes with a 4-byte texel fills 8 and leaves the last 2 alone.
  // A size of 0 gives a total of 0 and returns before the division of work below.
  const size_t total = size ? count - count % size : 0;
  if (!total) return;
  std::memcpy(bytes, texel, size);
  for (size_t done = size; done < total;) {
    // The filled part doubles each time: for a 4-byte texel and 40 bytes the chunks are 4, 8, 16
    // and then the remaining 8. A chunk is at most what is already written, so source and
    // destination do not overlap and memcpy is allowed.
    const size_t chunk = std::min(done, total - done);
    std::memcpy(bytes + done, bytes, chunk);
    done += chunk;
  }
}

u32 TextureImpl::widthOf(u32 sub) const { return std::max(1u, mDesc.mWidth >> mipOf(sub)); }
u32 TextureImpl::heightOf(u32 sub) const { return std::max(1u, mDesc.mHeight >> mipOf(sub)); }
u32 TextureImpl::depthOf(u32 sub) const {
  return mDimension == Dimension::kTexture3D ? std::max(1u, mDesc.mDepth >> mipOf(sub)) : 1;
}
// Rows are packed with no padding, and for block formats a row is a row of blocks: width 10 with
// 8-byte blocks gives 3 x 8 = 24 bytes. Initial data, mapped pointers and the copy loops all rely
// on this pitch.
u32 TextureImpl::rowPitch(u32 sub) const {
  const u32 w = widthOf(sub);
  return (isBlockCompressed(mDesc.mFormat) ? (w + 3) / 4 : w) * formatSize(mDesc.mFormat);
}
// Counts rows of blocks for compressed formats, to match rowPitch; pitch x row count x depth is
// the size of a subresource. Using the texel height here would make it up to four times too large.
u32 TextureImpl::rowCount(u32 sub) const {
  const u32 h = heightOf(sub);
  return isBlockCompressed(mDesc.mFormat) ? (h + 3) / 4 : h;
}

namespace {

using Lock = std::lock_guard<RecursiveSpin>;

bool stagingBindValid(u32 usage, u32 bind) { return usage != kUsageStaging || bind == 0; }

// Gives null for a null resource and for a buffer, and callers use that null as their type test.
// The cast goes through Texture because the implementation derives from the interface, and the
// dimension is what proves the downcast right.
TextureImpl* asTexture(Resource* r) {
  return r && r->getDimension() != Dimension::kBuffer ? static_cast<TextureImpl*>(static_cast<Texture*>(r)) : nullptr;
}
BufferImpl* asBuffer(Resource* r) {
  return r && r->getDimension() == Dimension::kBuffer ? static_cast<BufferImpl*>(static_cast<Buffer*>(r)) : nullptr;
}

// Region of a subresource, checked: false when the box leaves it (block
// formats: whole blocks only, except at the subresource's edge).
struct Region {
  u32 mX0, mY0, mZ0, mX1, mY1, mZ1;
};
// Turns an optional box into half-open texel ranges. No box means the whole subresource at that
// mip's own size. Empty and inverted boxes are refused, so later code can subtract the ends
// without wrapping and has at least one row to copy.
bool regionOf(const TextureImpl& t, u32 sub, const Box* box, Region* out) {
  const u32 w = t.widthOf(sub), h = t.heightOf(sub), d = t.depthOf(sub);
  if (!box) {
    *out = {0, 0, 0, w, h, d};
    return true;
  }
  if (box->mLeft >= box->mRight || box->mTop >= box->mBottom || box->mFront >= box->mBack) return false;
  if (box->mRight > w || box->mBottom > h || box->mBack > d) return false;
  if (isBlockCompressed(t.mDesc.mFormat)) {
    // A compressed box may end off the 4-texel grid only where the subresource itself ends: in a
    // mip 10 wide, a right side of 8 or 10 passes and 9 does not, as it would split a block.
    auto aligned = [](u32 v, u32 edge) { return v % 4 == 0 || v == edge; };
    if (!aligned(box->mLeft, w) || !aligned(box->mTop, h) || !aligned(box->mRight, w) || !aligned(box->mBottom, h))
      return false;
  }
  *out = {box->mLeft, box->mTop, box->mFront, box->mRight, box->mBottom, box->mBack};
  return true;
}

// Byte span of a region row: block formats address blocks.
void rowSpan(const TextureImpl& t, const Region& r, u32* x0, u32* bytes, u32* y0, u32* rows) {
  // Converts texels into a byte offset and length within a row, and rows into rows of blocks where
  // needed. With 8-byte blocks, x from 4 to 10 gives offset 8 and (3 - 1) x 8 = 16 bytes. Depth is
  // not converted, since blocks are one texel deep.
  const u32 size = formatSize(t.mDesc.mFormat);
  if (isBlockCompressed(t.mDesc.mFormat)) {
    *x0 = r.mX0 / 4 * size;
    *bytes = ((r.mX1 + 3) / 4 - r.mX0 / 4) * size;
    *y0 = r.mY0 / 4;
    *rows = (r.mY1 + 3) / 4 - r.mY0 / 4;
  } else {
    *x0 = r.mX0 * size;
    *bytes = (r.mX1 - r.mX0) * size;
    *y0 = r.mY0;
    *rows = r.mY1 - r.mY0;
  }
}

// The context first: its calls are the hot ones and need no adjusting thunk.
class DeviceImpl final : public Context, public Device, public NullControl, public PinSweeper {
public:
  // Registers this object as the context of the shared state, under the context lock; the
  // destructor takes the entry out again. The device and its immediate context are one object, so
  // getContext returns the object itself.
  explicit DeviceImpl(SharedPtr shared) : mpShared(std::move(shared)), mS(*mpShared) {
    ContextGuard lock(mS.mContextLock);
    mS.mpContext = this;
  }

  // ---- Device
  Context& getContext() override { return *this; }
  Result getRemovedReason() override {
    Lock lock(mS.mMutex);
    return mS.mRemoved ? kErrDeviceRemoved : kOk;
  }
  // The device keeps no reference count: one call ends it. Objects it created may outlive it,
  // since each holds its own pointer to the shared state.
  void release() override { delete this; }

  Result checkMultisampleQualityLevels(u32 format, u32 samples, u32* levels) override {
    Lock lock(mS.mMutex);
    if (!levels) return refuse("CheckMultisampleQualityLevels", kErrInvalidArg);
    *levels = 0;
    if (!formatSize(format) || samples == 0 || samples > 32) return refuse("CheckMultisampleQualityLevels", kErrInvalidArg);
    // A configured entry decides first, even over the built-in answers. Otherwise one sample has 1
    // level for any known format, and 2, 4 or 8 samples have 1 for a renderable colour. Other
    // counts up to 32, such as 3, return kOk with 0 levels: unsupported is an answer here and not
    // a refusal.
    for (const NullQualityLevels& q : mS.mConfig.mQualityLevels)
      if (q.mFormat == format && q.mSampleCount == samples) {
        *levels = q.mLevels;
        return kOk;
      }
    if (samples == 1) *levels = 1;
    else if ((samples == 2 || samples == 4 || samples == 8) && isRenderableColour(format)) *levels = 1;
    return kOk;
  }

  Result createBuffer(const BufferDesc& desc, const void* init, Buffer** out) override {
    Lock lock(mS.mMutex);
    if (!out) return refuse("CreateBuffer", kErrInvalidArg);
    *out = nullptr;
    // A constant buffer may have no other bind flag and needs a width in multiples of 16, so 64
    // passes and 20 does not. An immutable buffer must bring its bytes now, because updates and
    // writing maps are refused for that usage.
    if (desc.mByteWidth == 0 || !cpuAccessValid(desc.mUsage, desc.mCpuAccess) ||
        !stagingBindValid(desc.mUsage, desc.mBindFlags) || (desc.mUsage == kUsageImmutable && !init) ||
        (desc.mBindFlags & (kBindRenderTarget | kBindDepthStencil | kBindShaderResource)) ||
        ((desc.mBindFlags & kBindConstantBuffer) && (desc.mBindFlags != kBindConstantBuffer || desc.mByteWidth % 16)))
      return refuse("CreateBuffer", kErrInvalidArg);
    // Faults come after the argument checks in the create calls, so that a call refused as invalid
    // does not use up an injected failure.
    if (Result r = creationFault(desc.mByteWidth); r != kOk) return r;
    BufferImpl* b = new BufferImpl(mpShared, desc);
    // Reads mByteWidth bytes from the caller, who must supply that many; no length is passed to
    // check against.
    if (init) std::memcpy(b->mData.data(), init, desc.mByteWidth);
    mS.count(NullCount::kCreations, "CreateBuffer");
    *out = b;
    return kOk;
  }

  Result createTexture(Dimension dimension, const TextureDesc& in, const void* init, Texture** out) override {
    Lock lock(mS.mMutex);
    if (!out) return refuse("CreateTexture", kErrInvalidArg);
    *out = nullptr;
    TextureDesc desc = in;
    const bool is3D = dimension == Dimension::kTexture3D;
    // Forces the extent that the dimension does not use to 1 before anything is computed from it.
    // A stray depth in a 2D description would otherwise count in the mip chain, and a stray array
    // size in a 3D one would multiply its slices.
    if (is3D) desc.mArraySize = 1;
    else desc.mDepth = 1;
    const u32 full = fullMipChain(desc.mWidth, desc.mHeight, desc.mDepth);
    // Zero asks for the whole chain. The resolved number goes into the texture's own description,
    // which the subresource arithmetic divides and multiplies by.
    if (desc.mMipLevels == 0) desc.mMipLevels = full;
    // The terms run in order and stop at the first that holds, so samplingValid sees only
    // descriptions that passed the ones before it. A cube needs square faces and slices in sixes:
    // 12 pass, 8 do not. A dynamic texture has a single subresource. A depth texture to be read by
    // shaders has to be created typeless, because a depth format with the shader-resource flag is
    // refused.
    const bool bad =
        (dimension != Dimension::kTexture2D && !is3D) || desc.mWidth == 0 || desc.mHeight == 0 || desc.mDepth == 0 ||
        desc.mArraySize == 0 || desc.mWidth > 8192 || desc.mHeight > 8192 || desc.mDepth > 2048 ||
        desc.mArraySize > 512 || !formatSize(desc.mFormat) || desc.mMipLevels > full ||
        !cpuAccessValid(desc.mUsage, desc.mCpuAccess) || !stagingBindValid(desc.mUsage, desc.mBindFlags) ||
        (desc.mUsage == kUsageImmutable && !init) ||
        (desc.mBindFlags & (kBindVertexBuffer | kBindIndexBuffer | kBindConstantBuffer | kBindStreamOutput)) ||
        ((desc.mBindFlags & kBindRenderTarget) && !isRenderableColour(desc.mFormat) && !isTypeless(desc.mFormat)) ||
        ((desc.mBindFlags & kBindDepthStencil) &&
         (is3D || (!isDepthFormat(desc.mFormat) && !isTypeless(desc.mFormat)))) ||
        (isDepthFormat(desc.mFormat) && (desc.mBindFlags & kBindShaderResource)) ||
        ((desc.mMiscFlags & kMiscTextureCube) && (is3D || desc.mArraySize % 6 || desc.mWidth != desc.mHeight)) ||
        (is3D && (desc.mBindFlags & kBindDepthStencil)) || !samplingValid(desc, is3D) ||
        (desc.mUsage == kUsageDynamic && (desc.mMipLevels != 1 || desc.mArraySize != 1)) ||
        (isBlockCompressed(desc.mFormat) && (desc.mBindFlags & (kBindRenderTarget | kBindDepthStencil)));
    if (bad) return refuse("CreateTexture", kErrInvalidArg);
    // The budget is charged for all samples, though the texture stores one value per pixel: a
    // 4-sample target of 1 MB counts as 4 MB.
    const u64 bytes = TextureImpl::byteSize(dimension, desc) * desc.mSampleCount;
    // The budget test and the addition made by the Tracked constructor happen under one hold of
    // the mutex, so two threads cannot both pass the test on the same free bytes.
    if (Result r = creationFault(bytes); r != kOk) return r;
    TextureImpl* t = new TextureImpl(mpShared, dimension, desc, bytes);
    if (init) {
      const u8* p = static_cast<const u8*>(init);
      // Initial data is one tightly packed run in subresource order, mips of slice 0 first, then
      // slice 1. For a 4x4 texture of 4-byte texels with 3 mips, the levels start at bytes 0, 64
      // and 80. Each subresource is overwritten in full, so its zero texel does not have to be
      // written out first.
      for (u32 i = 0; i < t->subresourceCount(); ++i) {
        std::vector<u8>& sub = t->replaceBytes(i);
        std::memcpy(sub.data(), p, sub.size());
        p += sub.size();
      }
    }
    mS.count(NullCount::kCreations, "CreateTexture");
    *out = t;
    return kOk;
  }

  Result createRenderTargetView(Resource* resource, const ViewDesc* in, RenderTargetView** out) override {
    return createView<RenderTargetViewImpl>(resource, in, out, kBindRenderTarget, "CreateRenderTargetView");
  }
  Result createDepthStencilView(Resource* resource, const ViewDesc* in, DepthStencilView** out) override {
    return createView<DepthStencilViewImpl>(resource, in, out, kBindDepthStencil, "CreateDepthStencilView");
  }
  Result createShaderResourceView(Resource* resource, const ViewDesc* in, ShaderResourceView** out) override {
    return createView<ShaderResourceViewImpl>(resource, in, out, kBindShaderResource, "CreateShaderResourceView");
  }

  Result createBlendState(const BlendDesc& desc, BlendState** out) override {
    return createState<BlendState>(desc, out, "CreateBlendState");
  }
  Result createDepthStencilState(const DepthStencilDesc& desc, DepthStencilState** out) override {
    return createState<DepthStencilState>(desc, out, "CreateDepthStencilState");
  }
  Result createRasterizerState(const RasterizerDesc& desc, RasterizerState** out) override {
    return createState<RasterizerState>(desc, out, "CreateRasterizerState");
  }
  Result createSamplerState(const SamplerDesc& desc, SamplerState** out) override {
    return createState<SamplerState>(desc, out, "CreateSamplerState");
  }
  Result createVertexShader(const void* code, u32 size, VertexShader** out) override {
    return createShader<VertexShader>(code, size, out, "CreateVertexShader");
  }
  Result createPixelShader(const void* code, u32 size, PixelShader** out) override {
    return createShader<PixelShader>(code, size, out, "CreatePixelShader");
  }
  Result createGeometryShader(const void* code, u32 size, GeometryShader** out) override {
    return createShader<GeometryShader>(code, size, out, "CreateGeometryShader");
  }
  Result createGeometryShaderWithStreamOutput(const void* code, u32 size, const StreamOutputEntry* entries,
                                              u32 count, u32 stride, GeometryShader** out) override {
    // Cleared before the entry checks, so the caller also finds null after a refusal. The entries
    // and stride are checked for presence and range only; the lock is taken just for the refusal
    // because createShader takes its own.
    if (out) *out = nullptr;
    if (!entries || count == 0 || count > 64 || stride == 0 || stride > 2048) {
      Lock lock(mS.mMutex);
      return refuse("CreateGeometryShaderWithStreamOutput", kErrInvalidArg);
    }
    return createShader<GeometryShader>(code, size, out, "CreateGeometryShaderWithStreamOutput");
  }

  Result createInputLayout(const InputElement* elements, u32 count, const void* code, u32 codeSize,
                           InputLayout** out) override {
    Lock lock(mS.mMutex);
    if (!out) return refuse("CreateInputLayout", kErrInvalidArg);
    *out = nullptr;
    if (!elements || count == 0 || count > 16 || !code || codeSize == 0) return refuse("CreateInputLayout", kErrInvalidArg);
    // The slot bound matters beyond this call: rangeInside uses an element's slot to index the
    // vertex buffer, stride and offset arrays without testing it again.
    for (u32 i = 0; i < count; ++i)
      if (!elements[i].mpSemanticName || !formatSize(elements[i].mFormat) || elements[i].mInputSlot >= kSlotCount ||
          isBlockCompressed(elements[i].mFormat))
        return refuse("CreateInputLayout", kErrInvalidArg);
    if (Result r = creationFault(0); r != kOk) return r;
    InputLayoutImpl* layout = new InputLayoutImpl(mpShared);
    layout->mNames.reserve(count);
    for (u32 i = 0; i < count; ++i) {
      layout->mNames.emplace_back(elements[i].mpSemanticName);
      layout->mElements.push_back(elements[i]);
    }
    // The elements point at the layout's own copies of the names, so the caller's strings may go
    // away. The pointers are taken only when all names are in place, because a growing vector
    // moves its strings and a short string's characters move with it.
    for (u32 i = 0; i < count; ++i) layout->mElements[i].mpSemanticName = layout->mNames[i].c_str();
    mS.count(NullCount::kCreations, "CreateInputLayout");
    *out = layout;
    return kOk;
  }

  Result createQuery(u32 type, Query** out) override {
    Lock lock(mS.mMutex);
    if (!out) return refuse("CreateQuery", kErrInvalidArg);
    *out = nullptr;
    if (type != kQueryEvent && type != kQueryOcclusion) return refuse("CreateQuery", kErrInvalidArg);
    if (Result r = creationFault(0); r != kOk) return r;
    mS.count(NullCount::kCreations, "CreateQuery");
    *out = new QueryImpl(mpShared, type);
    return kOk;
  }

  // ---- Context: state
  // The state calls and draws are the hot ones: kept together and on cache-line
  // boundaries, so that their cost does not swing with the code around them.
  [[gnu::hot, gnu::aligned(64)]] void setInputLayout(InputLayout* layout) override {
    ContextGuard lock(mS.mContextLock);
    // A refused state call returns before it binds anything, so the previous state stays in force.
    if (!madeBy(layout, mS)) return refuseVoid("IASetInputLayout");
    bind(mLayout, layout);
    // The layout decides which slots, offsets and formats a draw reads, so a range that was inside
    // the buffers under the old layout proves nothing under the new one.
    forgetCheckedDraws();
    counted(NullCount::kBinds, "IASetInputLayout");
  }
  [[gnu::hot, gnu::aligned(64)]] void setVertexBuffers(u32 first, u32 count, Buffer* const* buffers, const u32* strides, const u32* offsets) override {
    ContextGuard lock(mS.mContextLock);
    // The count is compared with the slots left after first, which cannot wrap since first is
    // already below kSlotCount. Testing first + count instead would let a huge count wrap round to
    // a small sum.
    if (first >= kSlotCount || count > kSlotCount - first || (count && (!buffers || !strides || !offsets)))
      return refuseVoid("IASetVertexBuffers");
    // Every buffer is checked before the first is bound, so a bad entry late in the array does not
    // leave half of the call applied. The other array setters keep the same two passes.
    for (u32 i = 0; i < count; ++i)
      if (buffers[i] && (!madeBy(buffers[i], mS) || !(implOf(buffers[i])->mDesc.mBindFlags & kBindVertexBuffer)))
        return refuseVoid("IASetVertexBuffers");
    for (u32 i = 0; i < count; ++i) {
      bind(mVertexBuffers[first + i], buffers[i]);
      mStrides[first + i] = strides[i];
      mOffsets[first + i] = offsets[i];
    }
    forgetCheckedDraws();
    counted(NullCount::kBinds, "IASetVertexBuffers");
  }
  [[gnu::hot, gnu::aligned(64)]] void setIndexBuffer(Buffer* buffer, u32 format, u32 offset) override {
    ContextGuard lock(mS.mContextLock);
    // indexRange reads format 42 as 4-byte indices and the other accepted one, 57, as 2-byte.
    // Unbinding with a null buffer skips these tests, so any format may come with it.
    if (buffer && (!madeBy(buffer, mS) || !(buffer->getDesc().mBindFlags & kBindIndexBuffer) || (format != 57 && format != 42)))
      return refuseVoid("IASetIndexBuffer");
    bind(mIndexBuffer, buffer);
    mIndexFormat = format;
    mIndexOffset = offset;
    forgetCheckedDraws();
    counted(NullCount::kBinds, "IASetIndexBuffer");
  }
  [[gnu::hot, gnu::aligned(64)]] void setTopology(u32 topology) override {
    ContextGuard lock(mS.mContextLock);
    if (topology > kTopologyTriangleStrip && topology != 10 && topology != 11 && topology != 12 && topology != 13)
      return refuseVoid("IASetPrimitiveTopology");
    // Topology, like the shaders, does not enter the buffer range check, so remembered draws stay
    // valid. drawCall tests for an undefined topology on each draw instead.
    mTopology = topology;
    counted(NullCount::kBinds, "IASetPrimitiveTopology");
  }
  [[gnu::hot, gnu::aligned(64)]] void setVertexShader(VertexShader* shader) override {
    ContextGuard lock(mS.mContextLock);
    if (!madeBy(shader, mS)) return refuseVoid("VSSetShader");
    bind(mVertexShader, shader);
    counted(NullCount::kBinds, "VSSetShader");
  }
  [[gnu::hot, gnu::aligned(64)]] void setPixelShader(PixelShader* shader) override {
    ContextGuard lock(mS.mContextLock);
    if (!madeBy(shader, mS)) return refuseVoid("PSSetShader");
    bind(mPixelShader, shader);
    counted(NullCount::kBinds, "PSSetShader");
  }
  [[gnu::hot, gnu::aligned(64)]] void setGeometryShader(GeometryShader* shader) override {
    ContextGuard lock(mS.mContextLock);
    if (!madeBy(shader, mS)) return refuseVoid("GSSetShader");
    bind(mGeometryShader, shader);
    counted(NullCount::kBinds, "GSSetShader");
  }
  [[gnu::hot, gnu::aligned(64)]] void setShaderResources(u32 stage, u32 first, u32 count, ShaderResourceView* const* views) override {
    ContextGuard lock(mS.mContextLock);
    if (stage >= kStageCount || first >= kSlotCount || count > kSlotCount - first || (count && !views))
      return refuseVoid("SetShaderResources");
    for (u32 i = 0; i < count; ++i)
      if (!madeBy(views[i], mS)) return refuseVoid("SetShaderResources");
    for (u32 i = 0; i < count; ++i) bind(mViews[stage][first + i], views[i]);
    counted(NullCount::kBinds, "SetShaderResources");
  }
  [[gnu::hot, gnu::aligned(64)]] void setSamplers(u32 stage, u32 first, u32 count, SamplerState* const* samplers) override {
    ContextGuard lock(mS.mContextLock);
    if (stage >= kStageCount || first >= kSlotCount || count > kSlotCount - first || (count && !samplers))
      return refuseVoid("SetSamplers");
    for (u32 i = 0; i < count; ++i)
      if (!madeBy(samplers[i], mS)) return refuseVoid("SetSamplers");
    for (u32 i = 0; i < count; ++i) bind(mSamplers[stage][first + i], samplers[i]);
    counted(NullCount::kBinds, "SetSamplers");
  }
  [[gnu::hot, gnu::aligned(64)]] void setConstantBuffers(u32 stage, u32 first, u32 count, Buffer* const* buffers) override {
    ContextGuard lock(mS.mContextLock);
    if (stage >= kStageCount || first >= kSlotCount || count > kSlotCount - first || (count && !buffers))
      return refuseVoid("SetConstantBuffers");
    for (u32 i = 0; i < count; ++i)
      if (buffers[i] && (!madeBy(buffers[i], mS) || !(implOf(buffers[i])->mDesc.mBindFlags & kBindConstantBuffer)))
        return refuseVoid("SetConstantBuffers");
    for (u32 i = 0; i < count; ++i) bind(mConstantBuffers[stage][first + i], buffers[i]);
    counted(NullCount::kBinds, "SetConstantBuffers");
  }
  [[gnu::hot, gnu::aligned(64)]] void setRenderTargets(u32 count, RenderTargetView* const* views, DepthStencilView* depth) override {
    ContextGuard lock(mS.mContextLock);
    if (count > kRenderTargetCount || (count && !views)) return refuseVoid("OMSetRenderTargets");
    // Every bound target and the depth view must agree in size and sampling.
    u32 w = 0, h = 0, samples = 0;
    // The first view present sets the size and sample count and later ones must match it; null
    // views are skipped. A sample count of 0 can stand for none seen yet because createTexture
    // refuses textures with 0 samples.
    auto agrees = [&](auto* v) {
      if (!v) return true;
      if (!madeBy(v, mS)) return false;
      const auto* t = static_cast<TextureImpl*>(static_cast<Texture*>(v->getResource()));
      // The mip number serves as the subresource index: size depends on the mip alone, so slice 0
      // answers for any slice. A view of mip 1 of a 512x512 texture counts as 256x256.
      const u32 sub = v->getDesc().mMostDetailedMip;
      const u32 vw = t->widthOf(sub), vh = t->heightOf(sub), vs = t->mDesc.mSampleCount;
      if (!samples) {
        w = vw, h = vh, samples = vs;
        return true;
      }
      return vw == w && vh == h && vs == samples;
    };
    for (u32 i = 0; i < count; ++i)
      if (!agrees(views[i])) return refuseVoid("OMSetRenderTargets");
    if (!agrees(depth)) return refuseVoid("OMSetRenderTargets");
    // Writes every target slot, so slots past the count are unbound. Binding one target after four
    // leaves only slot 0 set.
    for (u32 i = 0; i < kRenderTargetCount; ++i) bind(mTargets[i], i < count ? views[i] : nullptr);
    bind(mDepth, depth);
    counted(NullCount::kBinds, "OMSetRenderTargets");
  }
  [[gnu::hot, gnu::aligned(64)]] void setBlendState(BlendState* state, const f32*, u32 mask) override {
    ContextGuard lock(mS.mContextLock);
    if (!madeBy(state, mS)) return refuseVoid("OMSetBlendState");
    bind(mBlend, state);
    mSampleMask = mask;
    counted(NullCount::kBinds, "OMSetBlendState");
  }
  [[gnu::hot, gnu::aligned(64)]] void setDepthStencilState(DepthStencilState* state, u32 ref) override {
    ContextGuard lock(mS.mContextLock);
    if (!madeBy(state, mS)) return refuseVoid("OMSetDepthStencilState");
    bind(mDepthState, state);
    mStencilRef = ref;
    counted(NullCount::kBinds, "OMSetDepthStencilState");
  }
  [[gnu::hot, gnu::aligned(64)]] void setRasterizerState(RasterizerState* state) override {
    ContextGuard lock(mS.mContextLock);
    if (!madeBy(state, mS)) return refuseVoid("RSSetState");
    bind(mRaster, state);
    counted(NullCount::kBinds, "RSSetState");
  }
  [[gnu::hot, gnu::aligned(64)]] void setViewports(u32 count, const Viewport* viewports) override {
    ContextGuard lock(mS.mContextLock);
    if (count > 16 || (count && !viewports)) return refuseVoid("RSSetViewports");
    // The test is written as a negated conjunction so that a NaN depth, which fails every
    // comparison, is refused as well.
    for (u32 i = 0; i < count; ++i)
      if (!(viewports[i].mMinDepth >= 0 && viewports[i].mMaxDepth <= 1 && viewports[i].mMinDepth <= viewports[i].mMaxDepth))
        return refuseVoid("RSSetViewports");
    // All the viewports are checked but only the first is kept; a count of 0 puts back the default
    // one.
    mViewport = count ? viewports[0] : Viewport{};
    counted(NullCount::kBinds, "RSSetViewports");
  }
  [[gnu::hot, gnu::aligned(64)]] void setScissorRects(u32 count, const Rect* rects) override {
    ContextGuard lock(mS.mContextLock);
    if (count > 16 || (count && !rects)) return refuseVoid("RSSetScissorRects");
    mScissor = count ? rects[0] : Rect{};
    counted(NullCount::kBinds, "RSSetScissorRects");
  }
  [[gnu::hot, gnu::aligned(64)]] void setStreamOutTargets(u32 count, Buffer* const* buffers, const u32*) override {
    ContextGuard lock(mS.mContextLock);
    if (count > 4 || (count && !buffers)) return refuseVoid("SOSetTargets");
    for (u32 i = 0; i < count; ++i)
      if (buffers[i] && (!madeBy(buffers[i], mS) || !(implOf(buffers[i])->mDesc.mBindFlags & kBindStreamOutput)))
        return refuseVoid("SOSetTargets");
    for (u32 i = 0; i < 4; ++i) bind(mStreamOut[i], i < count ? buffers[i] : nullptr);
    counted(NullCount::kBinds, "SOSetTargets");
  }

  // ---- Context: draws
  [[gnu::hot, gnu::aligned(64)]] void draw(u32 count, u32 start) override {
    // Draws that are not instanced pass one instance. With 0 they would count as empty, skip the
    // range check and add nothing to an active query.
    drawCall<kDrawPlain>({count, start, 0, 1, 0}, "Draw");
  }
  [[gnu::hot, gnu::aligned(64)]] void drawIndexed(u32 count, u32 start, s32 base) override {
    drawCall<kDrawIndexed>({count, start, base, 1, 0}, "DrawIndexed");
  }
  [[gnu::hot, gnu::aligned(64)]] void drawInstanced(u32 perInstance, u32 instances, u32 start,
                                                    u32 startInstance) override {
    drawCall<kDrawInstanced>({perInstance, start, 0, instances, startInstance}, "DrawInstanced");
  }
  // What stream output wrote: the device keeps no count of it to check.
  void drawAuto() override { drawCall<kDrawPlain>({0, 0, 0, 0, 0}, "DrawAuto"); }

  // ---- Context: clears, copies, maps
  void clearRenderTargetView(RenderTargetView* view, const f32 colour[4]) override {
    ContextGuard lock(mS.mContextLock);
    if (!view || !colour || !madeBy(view, mS)) return refuseVoid("ClearRenderTargetView");
    auto* v = static_cast<RenderTargetViewImpl*>(view);
    TextureImpl* t = v->texture();
    u8 texel[16];
    // Packs with the view's format, because the texture's own may be typeless. createView allows
    // only formats of the same family.
    if (!packColour(v->mDesc.mFormat, colour, texel)) return refuseVoid("ClearRenderTargetView");
    const u32 size = formatSize(v->mDesc.mFormat);
    forEachViewSub(*t, v->mDesc, [&](u32 sub) {
      // A mapped subresource's bytes are in the caller's hands: they change at once.
      if (t->mMapped[sub]) fillTexels(t->bytes(sub).data(), t->mSubs[sub].size(), texel, size);
      else t->setUniform(sub, texel, size);
    });
    counted(NullCount::kClears, "ClearRenderTargetView");
  }
  void clearDepthStencilView(DepthStencilView* view, u32 flags, f32 depth, u8 stencil) override {
    ContextGuard lock(mS.mContextLock);
    // The depth must lie in 0 to 1 even when only stencil is cleared, and the negated form refuses
    // NaN too.
    if (!view || !madeBy(view, mS) || !(flags & (kClearDepth | kClearStencil)) || (flags & ~3u) || !(depth >= 0 && depth <= 1))
      return refuseVoid("ClearDepthStencilView");
    auto* v = static_cast<DepthStencilViewImpl*>(view);
    TextureImpl* t = v->texture();
    const u32 format = v->mDesc.mFormat;
    const u32 size = formatSize(format);
    // A clear that sets every byte of a texel (depth and stencil, or depth of
    // a format without stencil) gives the same texel whatever was there.
    u8 low[16] = {}, high[16];
    // Packs the same clear over all zeros and all ones. A depth-only clear of a format that has
    // stencil leaves those bits at 0 in one and 1 in the other, so the two differ and the old
    // texels have to be merged.
    std::memset(high, 0xFF, sizeof high);
    packDepth(format, flags, depth, stencil, low);
    packDepth(format, flags, depth, stencil, high);
    const bool whole = std::memcmp(low, high, size) == 0;
    forEachViewSub(*t, v->mDesc, [&](u32 sub) {
      // Three routes. A uniform subresource stays uniform even for a partial clear, since merging
      // into its one texel gives the result for all. A clear of the whole texel replaces whatever
      // was there. The rest, mapped subresources among them, are merged texel by texel in the real
      // bytes, where the holder of the mapped pointer sees them.
      if (t->isUniform(sub) && !t->mMapped[sub]) {
        u8 texel[16];
        std::memcpy(texel, t->uniformTexel(sub), size);
        packDepth(format, flags, depth, stencil, texel);
        t->setUniform(sub, texel, size);
      } else if (whole && !t->mMapped[sub]) {
        t->setUniform(sub, low, size);
      } else {
        std::vector<u8>& bytes = t->bytes(sub);
        for (size_t i = 0; i + size <= bytes.size(); i += size) packDepth(format, flags, depth, stencil, &bytes[i]);
      }
    });
    counted(NullCount::kClears, "ClearDepthStencilView");
  }

  void copyResource(Resource* dest, Resource* source) override {
    ContextGuard lock(mS.mContextLock);
    // The null tests are needed here because ours() answers true for null. Equal dimensions let
    // the code below test only the destination's type before it casts both.
    if (!dest || !source || dest == source || !ours(dest) || !ours(source) ||
        dest->getDimension() != source->getDimension())
      return refuseVoid("CopyResource");
    if (BufferImpl* db = asBuffer(dest)) {
      BufferImpl* sb = asBuffer(source);
      if (db->mDesc.mByteWidth != sb->mDesc.mByteWidth || db->mMapped || sb->mMapped ||
          db->mDesc.mUsage == kUsageImmutable)
        return refuseVoid("CopyResource");
      db->mData = sb->mData;
      // The destination may be bound as an index buffer, where new bytes can mean higher indices
      // than those checked.
      forgetCheckedDraws();
    } else {
      TextureImpl* d = asTexture(dest);
      TextureImpl* s = asTexture(source);
      const TextureDesc &dd = d->mDesc, &sd = s->mDesc;
      if (dd.mWidth != sd.mWidth || dd.mHeight != sd.mHeight || dd.mDepth != sd.mDepth || dd.mMipLevels != sd.mMipLevels ||
          dd.mArraySize != sd.mArraySize || dd.mSampleCount != sd.mSampleCount ||
          formatFamily(dd.mFormat) != formatFamily(sd.mFormat) || dd.mUsage == kUsageImmutable || anyMapped(*d) ||
          anyMapped(*s))
        return refuseVoid("CopyResource");
      for (u32 sub = 0; sub < s->subresourceCount(); ++sub) {
        // A uniform source passes on its texel and neither side is written out. The test has to
        // come first, as the stored bytes of a uniform subresource are out of date.
        if (s->isUniform(sub)) {
          d->setUniform(sub, s->uniformTexel(sub), formatSize(s->mDesc.mFormat));
        } else {
          d->replaceBytes(sub) = s->mSubs[sub];
        }
      }
    }
    counted(NullCount::kCopies, "CopyResource");
  }

  void copySubresourceRegion(Resource* dest, u32 destSub, u32 x, u32 y, u32 z, Resource* source, u32 sourceSub,
                             const Box* box) override {
    ContextGuard lock(mS.mContextLock);
    if (!ours(dest) || !ours(source)) return refuseVoid("CopySubresourceRegion");
    TextureImpl* d = asTexture(dest);
    TextureImpl* s = asTexture(source);
    // Reached for two buffers and for any other mix; a null resource or a buffer paired with a
    // texture leaves db or sb null and is refused below.
    if (!d || !s) {
      // Buffers: a byte range.
      BufferImpl* db = asBuffer(dest);
      BufferImpl* sb = asBuffer(source);
      if (!db || !sb || destSub || sourceSub || db == sb || db->mMapped || sb->mMapped) return refuseVoid("CopySubresourceRegion");
      const u32 from = box ? box->mLeft : 0, to = box ? box->mRight : sb->mDesc.mByteWidth;
      // The length is compared with the room left after x, once x is known to be within the
      // buffer, so nothing wraps. Copying 32 bytes to offset 48 of a 64-byte buffer is refused: 32
      // is more than 16.
      if (from >= to || to > sb->mDesc.mByteWidth || x > db->mDesc.mByteWidth || to - from > db->mDesc.mByteWidth - x)
        return refuseVoid("CopySubresourceRegion");
      std::memcpy(db->mData.data() + x, sb->mData.data() + from, to - from);
      forgetCheckedDraws();
      counted(NullCount::kCopies, "CopySubresourceRegion");
      return;
    }
    Region src;
    // regionOf stands last so that it runs only with a valid subresource index; when the whole
    // condition is false, src has been filled. Copying a subresource onto itself is refused, so
    // source and destination below are separate vectors.
    if (destSub >= d->subresourceCount() || sourceSub >= s->subresourceCount() ||
        formatFamily(d->mDesc.mFormat) != formatFamily(s->mDesc.mFormat) || d->mDesc.mSampleCount != s->mDesc.mSampleCount ||
        d->mMapped[destSub] || s->mMapped[sourceSub] || d->mDesc.mUsage == kUsageImmutable ||
        (d == s && destSub == sourceSub) || !regionOf(*s, sourceSub, box, &src))
      return refuseVoid("CopySubresourceRegion");
    const Box destBox = {x, y, z, x + (src.mX1 - src.mX0), y + (src.mY1 - src.mY0), z + (src.mZ1 - src.mZ0)};
    Region dst;
    // Unsigned sums wrap, and a wrapped end is smaller than its start: x = 4294967290 plus a width
    // of 10 gives 4. Such a box could otherwise look as if it fitted.
    const bool overflow = destBox.mRight < x || destBox.mBottom < y || destBox.mBack < z;
    // A block-format copy may end at the source's partial edge block.
    Box clipped = destBox;
    if (isBlockCompressed(d->mDesc.mFormat)) {
      clipped.mRight = std::min(clipped.mRight, std::max(d->widthOf(destSub), ((clipped.mRight + 3) / 4) * 4));
      clipped.mBottom = std::min(clipped.mBottom, std::max(d->heightOf(destSub), ((clipped.mBottom + 3) / 4) * 4));
    }
    if (overflow || !regionOf(*d, destSub, &clipped, &dst) || (isBlockCompressed(d->mDesc.mFormat) && (x % 4 || y % 4)))
      return refuseVoid("CopySubresourceRegion");
    u32 sx, sbytes, sy, srows, dx, dbytes, dy, drows;
    rowSpan(*s, src, &sx, &sbytes, &sy, &srows);
    rowSpan(*d, dst, &dx, &dbytes, &dy, &drows);
    const u32 bytes = std::min(sbytes, dbytes), rows = std::min(srows, drows);
    const u32 sp = s->rowPitch(sourceSub), dp = d->rowPitch(destSub);
    // A byte's place is z x slice + row x pitch + x, with the slice computed in size_t. With a
    // 40-byte pitch and 8 rows the slice is 320, and byte 4 of row 2 in slice 1 is at 320 + 80 + 4
    // = 404.
    const size_t sSlice = size_t(sp) * s->rowCount(sourceSub), dSlice = size_t(dp) * d->rowCount(destSub);
    const u32 depth = src.mZ1 - src.mZ0;
    if (s->isUniform(sourceSub)) {
      // One colour in: a copy over the whole destination makes it that colour,
      // a partial one writes the texel into the region's rows.
      const u32 size = formatSize(s->mDesc.mFormat);
      if (dx == 0 && dy == 0 && dst.mZ0 == 0 && bytes == dp && rows == d->rowCount(destSub) &&
          depth == d->depthOf(destSub)) {
        d->setUniform(destSub, s->uniformTexel(sourceSub), size);
      } else {
        std::vector<u8>& out = d->bytes(destSub);
        for (u32 k = 0; k < depth; ++k)
          for (u32 r = 0; r < rows; ++r)
            fillTexels(&out[(dst.mZ0 + k) * dSlice + size_t(dy + r) * dp + dx], bytes, s->uniformTexel(sourceSub), size);
      }
      counted(NullCount::kCopies, "CopySubresourceRegion");
      return;
    }
    // The destination's uniform texel is written out before the copy, since the region may cover
    // only part of it. The source is read from mSubs directly, which is current here because the
    // uniform case has returned above.
    std::vector<u8>& out = d->bytes(destSub);
    const std::vector<u8>& in = s->mSubs[sourceSub];
    for (u32 k = 0; k < depth; ++k)
      for (u32 r = 0; r < rows; ++r)
        std::memmove(&out[(dst.mZ0 + k) * dSlice + size_t(dy + r) * dp + dx],
                     &in[(src.mZ0 + k) * sSlice + size_t(sy + r) * sp + sx], bytes);
    counted(NullCount::kCopies, "CopySubresourceRegion");
  }

  void updateSubresource(Resource* dest, u32 sub, const Box* box, const void* data, u32 rowPitch,
                         u32 depthPitch) override {
    ContextGuard lock(mS.mContextLock);
    if (!dest || !data || !ours(dest)) return refuseVoid("UpdateSubresource");
    if (BufferImpl* b = asBuffer(dest)) {
      const u32 from = box ? box->mLeft : 0, to = box ? box->mRight : b->mDesc.mByteWidth;
      if (sub || b->mDesc.mUsage != kUsageDefault || b->mMapped || from >= to || to > b->mDesc.mByteWidth)
        return refuseVoid("UpdateSubresource");
      // The data pointer stands for the start of the box, not the start of the buffer: with a box
      // from 16 to 32, the first source byte lands at offset 16.
      std::memcpy(b->mData.data() + from, data, to - from);
      forgetCheckedDraws();
      counted(NullCount::kUploads, "UpdateSubresource");
      return;
    }
    TextureImpl* t = asTexture(dest);
    Region region;
    if (sub >= t->subresourceCount() || t->mDesc.mUsage != kUsageDefault || t->mDesc.mSampleCount > 1 ||
        t->mMapped[sub] || !regionOf(*t, sub, box, &region))
      return refuseVoid("UpdateSubresource");
    u32 x0, bytes, y0, rows;
    rowSpan(*t, region, &x0, &bytes, &y0, &rows);
    // The caller's rows may be padded but not shorter than the region's. The depth pitch matters
    // only from the second slice on, so a 2D update can pass 0. Both rows and bytes are in blocks
    // for compressed formats.
    if (rowPitch < bytes || (region.mZ1 - region.mZ0 > 1 && depthPitch < rowPitch * rows))
      return refuseVoid("UpdateSubresource");
    const u32 pitch = t->rowPitch(sub);
    const size_t slice = size_t(pitch) * t->rowCount(sub);
    const u8* in = static_cast<const u8*>(data);
    std::vector<u8>& out = t->bytes(sub);
    for (u32 k = 0; k < region.mZ1 - region.mZ0; ++k)
      for (u32 r = 0; r < rows; ++r)
        std::memcpy(&out[(region.mZ0 + k) * slice + size_t(y0 + r) * pitch + x0],
                    in + size_t(k) * depthPitch + size_t(r) * rowPitch, bytes);
    counted(NullCount::kUploads, "UpdateSubresource");
  }

  void resolveSubresource(Resource* dest, u32 destSub, Resource* source, u32 sourceSub, u32 format) override {
    ContextGuard lock(mS.mContextLock);
    TextureImpl* d = asTexture(dest);
    TextureImpl* s = asTexture(source);
    // asTexture gives null for null, so the first two terms cover missing resources as well as
    // buffers. The sample counts, at least 2 against exactly 1, also rule out resolving a texture
    // into itself. The format argument is only checked: it must be renderable and share the family
    // of both textures.
    if (!d || !s || !ours(dest) || !ours(source) || d->mDimension != Dimension::kTexture2D || s->mDimension != Dimension::kTexture2D ||
        destSub >= d->subresourceCount() || sourceSub >= s->subresourceCount() || s->mDesc.mSampleCount < 2 ||
        d->mDesc.mSampleCount != 1 || d->widthOf(destSub) != s->widthOf(sourceSub) ||
        d->heightOf(destSub) != s->heightOf(sourceSub) || !isRenderableColour(format) ||
        formatFamily(format) != formatFamily(d->mDesc.mFormat) || formatFamily(format) != formatFamily(s->mDesc.mFormat) ||
        d->mMapped[destSub] || d->mDesc.mUsage == kUsageImmutable)
      return refuseVoid("ResolveSubresource");
    // Samples are kept as one value per pixel, so the resolve is a copy.
    if (s->isUniform(sourceSub)) {
      d->setUniform(destSub, s->uniformTexel(sourceSub), formatSize(s->mDesc.mFormat));
    } else {
      d->replaceBytes(destSub) = s->mSubs[sourceSub];
    }
    counted(NullCount::kResolves, "ResolveSubresource");
  }

  Result map(Resource* resource, u32 sub, u32 mapType, u32 flags, Mapped* out) override {
    ContextGuard lock(mS.mContextLock);
    // The context lock is taken before the device lock, here and in the control calls that need
    // both. Releasing pins under the context lock takes the device lock as well, through the
    // Tracked destructor, so the opposite order somewhere could deadlock.
    Lock device(mS.mMutex);  // injected faults and removal
    if (!out) return refuseCall("Map", kErrInvalidArg);
    *out = Mapped{};
    if (!resource || !ours(resource) || flags & ~0x100000u || mapType < kMapRead || mapType > kMapWriteNoOverwrite)
      return refuseCall("Map", kErrInvalidArg);
    if (mS.mRemoved) return kErrDeviceRemoved;
    u32 usage, access;
    bool* mappedFlag = nullptr;
    u8* mappedByte = nullptr;
    if (BufferImpl* b = asBuffer(resource)) {
      // A buffer is a single subresource, so any index but 0 is refused.
      if (sub) return refuseCall("Map", kErrInvalidArg);
      usage = b->mDesc.mUsage;
      access = b->mDesc.mCpuAccess;
      mappedFlag = &b->mMapped;
      // No-overwrite is for vertex and index buffers only.
      if (mapType == kMapWriteNoOverwrite && !(b->mDesc.mBindFlags & (kBindVertexBuffer | kBindIndexBuffer)))
        return refuseCall("Map", kErrInvalidArg);
    } else {
      TextureImpl* t = asTexture(resource);
      if (sub >= t->subresourceCount() || mapType == kMapWriteNoOverwrite) return refuseCall("Map", kErrInvalidArg);
      usage = t->mDesc.mUsage;
      access = t->mDesc.mCpuAccess;
      mappedByte = &t->mMapped[sub];
    }
    // Read-write counts as both read and write. A staging resource with read access alone can be
    // mapped for reading, but read-write fails on its write half. Dynamic resources accept discard
    // and no-overwrite only, and the other usages cannot be mapped. The comparison with
    // kMapReadWrite leaves out the discard and no-overwrite types for staging.
    const bool read = mapType == kMapRead || mapType == kMapReadWrite;
    const bool write = mapType != kMapRead;
    const bool typeFits = usage == kUsageDynamic ? (mapType == kMapWriteDiscard || mapType == kMapWriteNoOverwrite)
                          : usage == kUsageStaging
                              ? (mapType <= kMapReadWrite && (!read || (access & kCpuRead)) && (!write || (access & kCpuWrite)))
                              : false;
    // A buffer has one mapped flag and a texture one per subresource, so different mips can be
    // mapped together but none twice.
    if (!typeFits || (mappedFlag && *mappedFlag) || (mappedByte && *mappedByte)) return refuseCall("Map", kErrInvalidArg);
    // The injected fault is taken after validation, so an invalid map does not consume it. A
    // failed map still counts as a map, but it sets no flag and must not be unmapped.
    if (Result r = mS.takeFault(NullFault::kMap); r != kOk) {
      counted(NullCount::kMaps, "Map (failed)");
      return r;
    }
    if (BufferImpl* b = asBuffer(resource)) {
      b->mMapped = true;
      forgetCheckedDraws();
      // The caller gets the vector's own storage, so nothing may reallocate it while the flag is
      // set; the copies and updates refuse a mapped buffer.
      out->mpData = b->mData.data();
      out->mRowPitch = out->mDepthPitch = b->mDesc.mByteWidth;
    } else {
      TextureImpl* t = asTexture(resource);
      t->mMapped[sub] = 1;
      // bytes() writes out a pending uniform texel first, so the caller sees the true contents. A
      // discard map gets the same storage with its old contents and no fresh block.
      out->mpData = t->bytes(sub).data();
      out->mRowPitch = t->rowPitch(sub);
      out->mDepthPitch = t->rowPitch(sub) * t->rowCount(sub);
    }
    counted(NullCount::kMaps, "Map");
    if (write) counted(NullCount::kUploads, "Map for writing");
    return kOk;
  }

  void unmap(Resource* resource, u32 sub) override {
    ContextGuard lock(mS.mContextLock);
    // ours() lets null through, and the last branch below refuses it, being neither a buffer nor a
    // texture.
    if (!ours(resource)) return refuseVoid("Unmap");
    if (BufferImpl* b = asBuffer(resource)) {
      if (sub || !b->mMapped) return refuseVoid("Unmap");
      b->mMapped = false;
      // The map has forgotten the remembered draws already, but a draw made while the buffer was
      // mapped may have been remembered since, and the caller could write new indices after it.
      forgetCheckedDraws();
    } else if (TextureImpl* t = asTexture(resource)) {
      if (sub >= t->subresourceCount() || !t->mMapped[sub]) return refuseVoid("Unmap");
      t->mMapped[sub] = 0;
    } else {
      return refuseVoid("Unmap");
    }
    counted(NullCount::kBinds, "Unmap");
  }

  // The mapped memory is the buffer's own: nothing travels.
  void unmapWritten(Resource* resource, const ByteRange*, u32) override { unmap(resource, 0); }

  void begin(Query* query) override {
    ContextGuard lock(mS.mContextLock);
    auto* q = static_cast<QueryImpl*>(query);
    // An event query has no begin, only an end. A query already begun has to be ended before it
    // can begin again, which keeps its running count from being reset halfway.
    if (!q || !madeBy(query, mS) || q->mType == kQueryEvent || q->mState == QueryImpl::kBegun) return refuseVoid("Begin");
    q->mState = QueryImpl::kBegun;
    q->mSamples = 0;
    // One query collects at a time: beginning another redirects the count, and the first keeps
    // what it had until it is ended.
    bind(mActiveQuery, q);
    counted(NullCount::kBinds, "Begin");
  }
  void end(Query* query) override {
    ContextGuard lock(mS.mContextLock);
    auto* q = static_cast<QueryImpl*>(query);
    if (!q || !madeBy(query, mS) || (q->mType == kQueryOcclusion && q->mState != QueryImpl::kBegun))
      return refuseVoid("End");
    q->mState = QueryImpl::kEnded;
    // Only the query that is collecting is detached, so ending an earlier one does not stop the
    // count of the one begun after it.
    if (mActiveQuery.get() == q) bind(mActiveQuery, nullptr);
    counted(NullCount::kBinds, "End");
  }
  Result getData(Query* query, void* data, u32 size, u32) override {
    ContextGuard lock(mS.mContextLock);
    auto* q = static_cast<QueryImpl*>(query);
    // A query still running is refused, whereas one not yet ended returns 1 for not ready. After
    // end the result is there at once, as nothing runs asynchronously. Null data only polls;
    // otherwise the size must match the query's exactly.
    if (!q || !madeBy(query, mS) || q->mState == QueryImpl::kBegun || (data && size != q->getDataSize()))
      return refuseCall("GetData", kErrInvalidCall);
    if (q->mState != QueryImpl::kEnded) return 1;  // not ready
    if (data) {
      // The occlusion result is the sum of vertices or indices x instances that drawCall added,
      // not covered pixels: two draws of 6 give 12. An event writes a non-zero value.
      if (q->mType == kQueryOcclusion) std::memcpy(data, &q->mSamples, 8);
      else std::memset(data, 1, 4);
    }
    return kOk;
  }

  void clearState() override {
    ContextGuard lock(mS.mContextLock);
    clearBindings();
    counted(NullCount::kBinds, "ClearState");
  }
  // Puts null in the binding slots and then sweeps. The sweep has to come last, since it keeps the
  // pin of whatever is still bound. An active query is left in place, so clearState does not end
  // it.
  void clearBindings() {
    bind(mLayout, nullptr);
    for (u32 i = 0; i < kSlotCount; ++i) bind(mVertexBuffers[i], nullptr);
    bind(mIndexBuffer, nullptr);
    forgetCheckedDraws();
    mTopology = kTopologyUndefined;
    bind(mVertexShader, nullptr);
    bind(mPixelShader, nullptr);
    bind(mGeometryShader, nullptr);
    for (u32 s = 0; s < kStageCount; ++s)
      for (u32 i = 0; i < kSlotCount; ++i) {
        bind(mViews[s][i], nullptr);
        bind(mSamplers[s][i], nullptr);
        bind(mConstantBuffers[s][i], nullptr);
      }
    for (auto& t : mTargets) bind(t, nullptr);
    bind(mDepth, nullptr);
    bind(mBlend, nullptr);
    bind(mDepthState, nullptr);
    bind(mRaster, nullptr);
    for (auto& so : mStreamOut) bind(so, nullptr);
    mViewport = Viewport{};
    sweepPins();
  }
  // There is no queue to submit; the call serves as a regular point to drop the pins of objects no
  // longer bound.
  void flush() override {
    ContextGuard lock(mS.mContextLock);
    sweepPins();
    if (mS.mLog.on()) mS.mLog.add("Flush");
  }

  // ---- Control
  NullCounters frameCounters() override {
    ContextGuard context(mS.mContextLock);
    Lock lock(mS.mMutex);
    NullCounters c = mS.mFrame;
    // Context calls are counted in running totals, so the frame's share is the total less its
    // value at the frame's start: 120 against 100 gives 20. Device calls are counted in mFrame and
    // are added to that.
    for (u32 k = 0; k < u32(NullCount::kCount); ++k) c.mCount[k] += mS.mContextTotal[k] - mS.mContextFrameStart[k];
    return c;
  }
  NullCounters totalCounters() override {
    ContextGuard context(mS.mContextLock);
    Lock lock(mS.mMutex);
    NullCounters c = mS.mTotal;
    for (u32 k = 0; k < u32(NullCount::kCount); ++k) c.mCount[k] += mS.mContextTotal[k];
    return c;
  }
  void resetCounters() override {
    ContextGuard context(mS.mContextLock);
    Lock lock(mS.mMutex);
    mS.mFrame = mS.mTotal = NullCounters{};
    // The totals and the frame's starting values are zeroed together; resetting only the totals
    // would make the unsigned difference in frameCounters wrap.
    for (u32 k = 0; k < u32(NullCount::kCount); ++k) mS.mContextTotal[k] = mS.mContextFrameStart[k] = 0;
  }
  void setCallLog(bool on) override { mS.mLog.setOn(on); }
  std::vector<std::string> takeCallLog() override { return mS.mLog.take(); }
  void failNext(NullFault kind, u32 count, Result result) override {
    Lock lock(mS.mMutex);
    mS.mFailCount[u32(kind)] = count;
    mS.mFailResult[u32(kind)] = result;
  }
  void setMemoryBudget(u64 bytes) override {
    Lock lock(mS.mMutex);
    mS.mBudget = bytes;
  }
  u64 getMemoryInUse() override {
    ContextGuard context(mS.mContextLock);
    // An object the caller has released can live on through its pin alone. Sweeping first lets
    // such objects go, so that the figure covers only what is still referenced.
    sweepPins();
    Lock lock(mS.mMutex);
    return mS.mInUse;
  }
  void setDeviceRemoved(bool removed) override {
    Lock lock(mS.mMutex);
    mS.mRemoved = removed;
  }
  void setPresentOccluded(bool occluded) override {
    Lock lock(mS.mMutex);
    mS.mOccluded = occluded;
  }
  u32 getPresentCount() override {
    Lock lock(mS.mMutex);
    return mS.mPresents;
  }
  bool readSubresource(Resource* resource, u32 sub, std::vector<u8>* out) override {
    ContextGuard lock(mS.mContextLock);
    if (BufferImpl* b = asBuffer(resource)) {
      if (sub) return false;
      *out = b->mData;
      return true;
    }
    TextureImpl* t = asTexture(resource);
    if (!t || sub >= t->subresourceCount()) return false;
    *out = t->bytes(sub);
    return true;
  }
  u32 getRowPitch(Resource* resource, u32 sub) override {
    ContextGuard lock(mS.mContextLock);
    if (BufferImpl* b = asBuffer(resource)) return sub ? 0 : b->mDesc.mByteWidth;
    TextureImpl* t = asTexture(resource);
    return t && sub < t->subresourceCount() ? t->rowPitch(sub) : 0;
  }
  RenderTargetView* getRenderTarget(u32 slot) override {
    ContextGuard lock(mS.mContextLock);
    // The pointer is borrowed: no reference is added for the caller, and a slot out of range gives
    // null.
    return slot < kRenderTargetCount ? mTargets[slot].get() : nullptr;
  }
  DepthStencilView* getDepthTarget() override {
    ContextGuard lock(mS.mContextLock);
    return mDepth.get();
  }
  Viewport getViewport() override {
    ContextGuard lock(mS.mContextLock);
    return mViewport;
  }
  bool getLastGamma(GammaControl* out) override {
    Lock lock(mS.mMutex);
    if (!mS.mpLastGamma) return false;
    *out = *mS.mpLastGamma;
    return true;
  }
  u32 getLiveObjectCount() override {
    ContextGuard context(mS.mContextLock);
    // Sweeps for the same reason as getMemoryInUse, or a test looking for leaks would count
    // objects held by nothing but their pins.
    sweepPins();
    Lock lock(mS.mMutex);
    return mS.mLive;
  }

private:
  // Private, so that release() is the way to end a device. The sweep in clearBindings keeps the
  // active query's pin because that query is still bound; it is unbound next and the second sweep
  // drops it.
  ~DeviceImpl() override {
    ContextGuard lock(mS.mContextLock);
    clearBindings();
    mActiveQuery.set(nullptr);
    sweepPins();
    mS.mpContext = nullptr;
  }

  // Binds with a pin taken the first time (the pin's flag lives in the
  // object, so rebinding reads it and writes nothing there).
  template <class T>
  [[gnu::always_inline]] void bind(Bound<T>& slot, std::type_identity_t<T>* p) {
    // The pin is one counted reference for however many slots the object sits in, and it lasts
    // until a sweep finds it bound nowhere. T is deduced from the slot alone, which lets callers
    // pass a plain nullptr or a derived pointer.
    if (p && !implOf(p)->mPinned) [[unlikely]]
      pin(p, implOf(p));
    slot.set(p);
  }
  // Both pointers name the same object through different bases: one carries the reference count,
  // the other the pin and sweep flags.
  struct Pin {
    Object* mpObject;
    Tracked* mpTracked;
  };
  [[gnu::noinline]] void pin(Object* object, Tracked* tracked) {
    if (mPins.size() >= mPinLimit) {
      sweepPins();
      // After a sweep the limit is twice what survived, and at least kPinSweep. If 200 of 256 pins
      // survive, the next sweep waits for 400, so a large bound set does not cause a sweep on
      // every new pin.
      mPinLimit = std::max<size_t>(kPinSweep, mPins.size() * 2);
    }
    object->addRef();
    tracked->mPinned = true;
    mPins.push_back({object, tracked});
  }
  template <class F>
  void forEachBinding(F f) {
    // Has to visit every Bound member. A slot left out would look unbound to the sweep, which
    // could then delete an object still in use, so a new binding must be added here and in
    // clearBindings.
    auto each = [&](auto& slot) {
      if (slot.get()) f(static_cast<Tracked*>(implOf(slot.get())));
    };
    each(mLayout);
    for (auto& b : mVertexBuffers) each(b);
    each(mIndexBuffer);
    each(mVertexShader);
    each(mPixelShader);
    each(mGeometryShader);
    for (u32 s = 0; s < kStageCount; ++s)
      for (u32 i = 0; i < kSlotCount; ++i) {
        each(mViews[s][i]);
        each(mSamplers[s][i]);
        each(mConstantBuffers[s][i]);
      }
    for (auto& t : mTargets) each(t);
    each(mDepth);
    each(mBlend);
    each(mDepthState);
    each(mRaster);
    for (auto& so : mStreamOut) each(so);
    each(mActiveQuery);
  }

public:
  // Drops the pins of objects no longer bound; a dropped pin may delete its
  // object (after the list is consistent again).
  void sweepPins() override {
    // Marks what is bound, keeps the marked pins by moving them to the front of the list, then
    // clears the marks by the same walk. Bindings do not change in between, so no mark is left
    // over to keep a pin in a later sweep.
    forEachBinding([](Tracked* t) { t->mSweepMark = true; });
    // The list borrows a kept buffer, so a frame's sweep allocates nothing.
    std::vector<Object*> dropped;
    dropped.swap(mDroppedSpare);
    dropped.clear();
    size_t kept = 0;
    for (const Pin& p : mPins) {
      if (p.mpTracked->mSweepMark) {
        mPins[kept++] = p;
      } else {
        // The flag is cleared before the release, so an object that survives through other
        // references is pinned afresh when it is next bound.
        p.mpTracked->mPinned = false;
        dropped.push_back(p.mpObject);
      }
    }
    mPins.resize(kept);
    forEachBinding([](Tracked* t) { t->mSweepMark = false; });
    for (Object* o : dropped) o->release();
    dropped.clear();
    mDroppedSpare.swap(dropped);
  }

private:
  std::vector<Object*> mDroppedSpare;

  // Device calls, under mMutex.
  Result refuse(const char* call, Result result) {
    mS.refuse(call);
    return result;
  }
  // Context calls, under the context lock: counted per context.
  [[gnu::always_inline]] void counted(NullCount kind, const char* call) {
    Shared& s = mS;
    const bool log = s.mLog.on();
    ++s.mContextTotal[u32(kind)];
    if (log) [[unlikely]]
      logCall(call);
  }
  [[gnu::cold, gnu::noinline]] void refuseVoid(const char* call) {
    ++mS.mContextTotal[u32(NullCount::kRefused)];
    if (mS.mLog.on()) logCall(std::string("refused ") + call);
  }
  Result refuseCall(const char* call, Result result) {
    refuseVoid(call);
    return result;
  }
  [[gnu::cold, gnu::noinline]] void logCall(std::string call) { mS.mLog.add(std::move(call)); }

  // A resource of this device (or null): another device's is refused.
  bool ours(Resource* r) const {
    // Objects belong together when they point at the same shared state, so comparing addresses is
    // enough. Null answers true, and callers for whom null is an error test it themselves.
    if (BufferImpl* b = asBuffer(r)) return &b->shared() == &mS;
    if (TextureImpl* t = asTexture(r)) return &t->shared() == &mS;
    return true;
  }

  // Removal, injected faults and the memory budget, in that order.
  Result creationFault(u64 bytes) {
    if (mS.mRemoved) return kErrDeviceRemoved;
    if (Result r = mS.takeFault(NullFault::kCreate); r != kOk) return r;
    // A budget of 0 falls back to the configured memory, and if that is 0 too there is no limit.
    // Subtracting from the limit avoids overflow: with a limit of 100 and 80 in use, 20 more
    // passes and 30 fails. The caller must hold mMutex so that mInUse stays put.
    const u64 limit = mS.mBudget ? mS.mBudget : mS.mConfig.mVideoMemory;
    if (limit && (bytes > limit || mS.mInUse > limit - bytes)) return kErrOutOfMemory;
    return kOk;
  }

  bool samplingValid(const TextureDesc& d, bool is3D) {
    if (d.mSampleCount == 1) return d.mSampleQuality == 0;
    // Multisampling is for 2D textures of default usage with one mip that are not cubes. Quality
    // counts from 0, so 1 level allows only quality 0, and an unsupported sample count, with 0
    // levels, allows none. The query below takes mMutex again, which works because it is
    // recursive.
    if (is3D || d.mMipLevels != 1 || d.mUsage != kUsageDefault || (d.mMiscFlags & kMiscTextureCube)) return false;
    u32 levels = 0;
    const u32 format = isTypeless(d.mFormat) ? typelessProbe(d.mFormat) : d.mFormat;
    checkMultisampleQualityLevels(format, d.mSampleCount, &levels);
    return d.mSampleQuality < levels;
  }
  // A typeless format is sampled as the first colour or depth format of its family.
  static u32 typelessProbe(u32 format) {
    switch (format) {
      case kFormatR24G8Typeless: return kFormatR8G8B8A8Unorm;
      case kFormatR32Typeless: return kFormatR32Float;
      default: return kFormatR8G8B8A8Unorm;
    }
  }

  template <class Impl, class Out>
  Result createView(Resource* resource, const ViewDesc* in, Out** out, u32 bind, const char* call) {
    Lock lock(mS.mMutex);
    if (!out) return refuse(call, kErrInvalidArg);
    *out = nullptr;
    TextureImpl* t = asTexture(resource);
    if (!t || &t->shared() != &mS || !(t->mDesc.mBindFlags & bind)) return refuse(call, kErrInvalidArg);
    ViewDesc d;
    const bool ms = t->mDesc.mSampleCount > 1;
    const bool cube = t->mDesc.mMiscFlags & kMiscTextureCube;
    if (in) {
      d = *in;
    } else {
      // Without a description the view covers what its kind can: a shader view takes all mips,
      // while target and depth views take mip 0, with the texture's slices. A cube texture becomes
      // a cube view only for shaders; as a render target it is seen as an array of its faces.
      d.mDimension = t->mDimension == Dimension::kTexture3D ? ViewDimension::kTexture3D
                     : cube && bind == kBindShaderResource ? ViewDimension::kTextureCube
                     : t->mDesc.mArraySize > 1 ? (ms ? ViewDimension::kTexture2DMSArray : ViewDimension::kTexture2DArray)
                     : ms ? ViewDimension::kTexture2DMS : ViewDimension::kTexture2D;
      d.mMipLevels = bind == kBindShaderResource ? t->mDesc.mMipLevels : 1;
      d.mArraySize = t->mDesc.mArraySize;
    }
    // An unknown format means the texture's own. Typeless formats are refused just below, so a
    // view of a typeless texture has to name a concrete format.
    if (d.mFormat == kFormatUnknown) d.mFormat = t->mDesc.mFormat;
    const u32 levels = t->mDesc.mMipLevels, slices = t->mDesc.mArraySize;
    bool ok = formatFamily(d.mFormat) == formatFamily(t->mDesc.mFormat) && !isTypeless(d.mFormat);
    ok = ok && (bind == kBindDepthStencil ? isDepthFormat(d.mFormat) : !isDepthFormat(d.mFormat));
    if (bind == kBindRenderTarget) ok = ok && isRenderableColour(d.mFormat);
    if (bind != kBindShaderResource) d.mMipLevels = 1;
    // The mip count is compared with the levels left after the first one. With 4 levels, starting
    // at mip 3 leaves 1, so asking for 2 is refused and the sum cannot wrap.
    ok = ok && d.mMipLevels >= 1 && d.mMostDetailedMip < levels && d.mMipLevels <= levels - d.mMostDetailedMip;
    switch (d.mDimension) {
      case ViewDimension::kTexture2D:
      case ViewDimension::kTexture2DMS:
        ok = ok && t->mDimension == Dimension::kTexture2D && ms == (d.mDimension == ViewDimension::kTexture2DMS) &&
             slices >= 1;
        // A view that is not an array means slice 0 only, whatever the description says. Setting
        // the slice fields here is what makes forEachViewSub touch a single subresource when such
        // a view is cleared.
        d.mFirstArraySlice = 0;
        d.mArraySize = 1;
        break;
      case ViewDimension::kTexture2DArray:
      case ViewDimension::kTexture2DMSArray:
        ok = ok && t->mDimension == Dimension::kTexture2D && ms == (d.mDimension == ViewDimension::kTexture2DMSArray) &&
             d.mArraySize >= 1 && d.mFirstArraySlice < slices && d.mArraySize <= slices - d.mFirstArraySlice;
        break;
      case ViewDimension::kTexture3D:
        // 3D views are for shaders only, so clears and target binding do not have to handle depth
        // slices.
        ok = ok && t->mDimension == Dimension::kTexture3D && bind == kBindShaderResource;
        break;
      case ViewDimension::kTextureCube:
        ok = ok && cube && bind == kBindShaderResource;
        d.mFirstArraySlice = 0;
        d.mArraySize = 6;
        break;
      default: ok = false;
    }
    if (!ok) return refuse(call, kErrInvalidArg);
    if (Result r = creationFault(0); r != kOk) return r;
    mS.count(NullCount::kCreations, call);
    *out = new Impl(mpShared, resource, d);
    return kOk;
  }

  template <class Base, class Desc>
  Result createState(const Desc& desc, Base** out, const char* call) {
    Lock lock(mS.mMutex);
    if (!out) return refuse(call, kErrInvalidArg);
    *out = nullptr;
    if (Result r = creationFault(0); r != kOk) return r;
    mS.count(NullCount::kCreations, call);
    *out = new StateImpl<Base, Desc>(mpShared, desc);
    return kOk;
  }

  template <class Base>
  Result createShader(const void* code, u32 size, Base** out, const char* call) {
    Lock lock(mS.mMutex);
    if (!out) return refuse(call, kErrInvalidArg);
    *out = nullptr;
    if (!code || size == 0) return refuse(call, kErrInvalidArg);
    // The code's length is tested against the memory budget, whereas states, views, layouts and
    // queries pass 0 and fail for memory only when the limit is already exceeded.
    if (Result r = creationFault(size); r != kOk) return r;
    mS.count(NullCount::kCreations, call);
    *out = new ShaderImpl<Base>(mpShared, code, size);
    return kOk;
  }

  enum DrawKind : u32 { kDrawPlain, kDrawIndexed, kDrawInstanced, kDrawKinds };
  struct DrawRange {
    u32 mCount;  // indices, or vertices per instance
    u32 mStart;  // first index, or first vertex
    s32 mBaseVertex;
    u32 mInstances;
    u32 mStartInstance;
  };
  // The last draw of each kind found inside its buffers: the same draw again
  // (the common case of a frame's repeated state) is not checked again until
  // the layout, the vertex or index buffers or a buffer's bytes change, which
  // forget it. No draw of 0 vertices is kept, so a count of 0 marks none.
  struct CheckedDraw {
    DrawRange mRange{};
  };
  void forgetCheckedDraws() {
    for (CheckedDraw& c : mChecked) c.mRange.mCount = 0;
  }

  // A draw needs a vertex shader and an input layout (except a draw that reads
  // no vertex buffer at all) and an indexed one an index buffer; a draw without
  // a pixel shader is valid (depth-only draws, the clear quad). Every index it
  // takes lies inside the index buffer and every element of every vertex it
  // reaches inside its bound vertex buffer: the GL backend reads them
  // unchecked.
  template <DrawKind kKind>
  [[gnu::always_inline]] void drawCall(const DrawRange& d, const char* call) {
    ContextGuard lock(mS.mContextLock);
    // readsInside stands last because it uses the layout and, for indexed draws, the index buffer
    // without testing them for null.
    if (!mVertexShader.get() || !mLayout.get() || mTopology == kTopologyUndefined ||
        (kKind == kDrawIndexed && !mIndexBuffer.get()) || !readsInside<kKind>(d))
      return refuseVoid(call);
    if (mActiveQuery.get())
      static_cast<QueryImpl*>(mActiveQuery.get())->mSamples += u64(d.mCount) * d.mInstances;
    counted(NullCount::kDraws, call);
  }

  // Only what a kind's calls pass is compared: the rest is fixed per kind.
  template <DrawKind kKind>
  [[gnu::always_inline]] bool readsInside(const DrawRange& d) {
    const CheckedDraw& c = mChecked[kKind];
    // A forgotten entry has count 0 and can match only a draw of 0, which checkReads would accept
    // too, so the shortcut gives no wrong answer.
    bool same = c.mRange.mCount == d.mCount && c.mRange.mStart == d.mStart;
    if constexpr (kKind == kDrawIndexed) same = same && c.mRange.mBaseVertex == d.mBaseVertex;
    if constexpr (kKind == kDrawInstanced)
      same = same && c.mRange.mInstances == d.mInstances && c.mRange.mStartInstance == d.mStartInstance;
    return same || checkReads(kKind, d);
  }
  [[gnu::noinline]] bool checkReads(DrawKind kind, const DrawRange& d) {
    // A draw of nothing reads nothing and passes even with no usable buffers; drawAuto relies on
    // this by passing zeros. It returns before the store below, so it does not replace the
    // remembered draw.
    if (d.mCount == 0 || d.mInstances == 0) return true;
    if (!rangeInside(kind == kDrawIndexed, d)) return false;
    // Only a draw that passed is stored. One that failed is checked again each time, and the last
    // good draw of that kind stays remembered.
    mChecked[kind] = {d};
    return true;
  }

  // The lowest and highest index of an indexed draw's run; false when the run
  // leaves the index buffer.
  bool indexRange(const DrawRange& d, u32* low, u32* high) const {
    const BufferImpl* ib = implOf(mIndexBuffer.get());
    const bool wide = mIndexFormat == 42;
    // Done in 64 bits, since start x 4 can exceed 32. With 2-byte indices, offset 0 and start 6, a
    // draw of 6 covers bytes 12 to 24 and just fits a 24-byte buffer.
    const u64 size = wide ? 4 : 2, first = u64(mIndexOffset) + u64(d.mStart) * size;
    if (first + u64(d.mCount) * size > ib->mData.size()) return false;
    const u8* at = ib->mData.data() + first;
    // The starting values are the opposite extremes, so the first index replaces both. checkReads
    // has already turned away a count of 0, which would leave them crossed.
    u32 lo = 0xFFFFFFFFu, hi = 0;
    for (u32 i = 0; i < d.mCount; ++i) {
      u32 index;
      if (wide) {
        // Copied with memcpy because the byte offset comes from the caller and need not be aligned
        // for the index type.
        std::memcpy(&index, at + 4 * size_t(i), 4);
      } else {
        u16 narrow;
        std::memcpy(&narrow, at + 2 * size_t(i), 2);
        index = narrow;
      }
      lo = std::min(lo, index), hi = std::max(hi, index);
    }
    *low = lo, *high = hi;
    return true;
  }

  bool rangeInside(bool indexed, const DrawRange& d) const {
    // Signed 64-bit values hold every start plus count as well as a negative base vertex. The
    // range includes both ends: start 4 and count 3 give vertices 4 to 6.
    s64 low = d.mStart, high = s64(d.mStart) + d.mCount - 1;
    if (indexed) {
      u32 lo = 0, hi = 0;
      if (!indexRange(d, &lo, &hi)) return false;
      // The base shifts the indices: indices 2 to 10 with a base of -2 reach vertices 0 to 8,
      // while a base of -3 gives -1, which the test on the first element below refuses.
      low = s64(d.mBaseVertex) + lo, high = s64(d.mBaseVertex) + hi;
    }
    for (const InputElement& e : implOf(mLayout.get())->mElements) {
      const BufferImpl* vb = implOf(mVertexBuffers[e.mInputSlot].get());
      if (!vb) continue;  // an unbound slot reads zeros
      s64 first = low, last = high;
      if (e.mInputSlotClass != 0) {
        // Per-instance data steps once every rate instances: 5 instances at rate 2 from instance 3
        // read elements 3 to 3 + 4 / 2 = 5. A rate of 0 keeps the first element for the whole
        // draw.
        const u32 rate = e.mInstanceStepRate;
        first = d.mStartInstance;
        last = s64(d.mStartInstance) + (rate ? (d.mInstances - 1) / rate : 0);
      }
      const s64 stride = mStrides[e.mInputSlot], base = s64(mOffsets[e.mInputSlot]) + e.mAlignedByteOffset;
      // Needs room for the element itself, not for a full last stride. With stride 32, a 12-byte
      // element at offset 12 and last vertex 3, the end is 12 + 96 + 12 = 120, inside a 128-byte
      // buffer. Checking the two ends covers everything between them.
      if (base + first * stride < 0 || base + last * stride + formatSize(e.mFormat) > s64(vb->mData.size()))
        return false;
    }
    return true;
  }

  static bool anyMapped(const TextureImpl& t) {
    return std::any_of(t.mMapped.begin(), t.mMapped.end(), [](u8 m) { return m != 0; });
  }
  template <class F>
  static void forEachViewSub(TextureImpl& t, const ViewDesc& d, F f) {
    // Visits the view's first mip in each of its slices. With 4 mips, a view of mip 1 over slices
    // 2 and 3 gives subresources 9 and 13.
    for (u32 slice = d.mFirstArraySlice; slice < d.mFirstArraySlice + d.mArraySize; ++slice)
      f(slice * t.mDesc.mMipLevels + d.mMostDetailedMip);
  }

  // Declared before the reference that is bound to what it points at: members are initialised in
  // this order, so swapping the two would bind mS through a pointer not yet set.
  SharedPtr mpShared;
  Shared& mS;

public:
  const SharedPtr& sharedState() const { return mpShared; }

private:
  Bound<InputLayout> mLayout;
  // One entry per kind of draw, so alternating plain and indexed draws do not push each other out.
  CheckedDraw mChecked[kDrawKinds];
  Bound<Buffer> mVertexBuffers[kSlotCount];
  u32 mStrides[kSlotCount] = {}, mOffsets[kSlotCount] = {};
  Bound<Buffer> mIndexBuffer;
  u32 mIndexFormat = 0, mIndexOffset = 0;
  u32 mTopology = kTopologyUndefined;
  Bound<VertexShader> mVertexShader;
  Bound<PixelShader> mPixelShader;
  Bound<GeometryShader> mGeometryShader;
  Bound<ShaderResourceView> mViews[kStageCount][kSlotCount];
  Bound<SamplerState> mSamplers[kStageCount][kSlotCount];
  Bound<Buffer> mConstantBuffers[kStageCount][kSlotCount];
  Bound<RenderTargetView> mTargets[kRenderTargetCount];
  Bound<DepthStencilView> mDepth;
  Bound<BlendState> mBlend;
  Bound<DepthStencilState> mDepthState;
  Bound<RasterizerState> mRaster;
  Bound<Buffer> mStreamOut[4];
  u32 mSampleMask = 0xFFFFFFFFu, mStencilRef = 0;
  Viewport mViewport;
  Rect mScissor = {};
  Bound<Query> mActiveQuery;
  static constexpr size_t kPinSweep = 256;
  std::vector<Pin> mPins;
  size_t mPinLimit = kPinSweep;
};

}  // namespace

SharedPtr sharedOf(Device* device) {
  // Gives null for a null device and for one of another backend, so the caller can test the result
  // instead of the device's type.
  auto* impl = dynamic_cast<DeviceImpl*>(device);
  return impl ? impl->sharedState() : nullptr;
}

Result createNullDevice(const SharedPtr& shared, Device** out) {
  *out = new DeviceImpl(shared);
  // The caller owns the new device and ends it with one release(). Creation itself has no failure
  // path here.
  return kOk;
}

}  // namespace null

// NullControl is a sibling base of Device, which a static_cast cannot reach; the dynamic cast
// finds it through the full object and gives null for another backend's device.
NullControl* nullControl(Device* device) { return dynamic_cast<NullControl*>(device); }

}  // namespace gpu
