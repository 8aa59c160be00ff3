// Device resource elements: release rule, vertex declarations and their
// element writer, vertex and index buffers, the occlusion-query ring, the
// variation arithmetic of techniques and external output regions.
#include "render/trans/cTransElement.h"

#include <cmath>
#include <cstring>

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "render/device/sRender.h"

// Wraps device objects in counted elements that come from one heap slot and reach the device and
// context through the renderer, so without a renderer they stay empty and their calls do nothing.
// Buffers share one lock and unlock path, which keeps the locked state in the element's flags.
// Declarations are decoded once, so the inline element writer only reads ready slots. Queries are
// begun, ended and read in ring order. Listed buffers and regions register with the renderer and
// unregister on destruction. A last release deletes at once or goes to the renderer's deferred
// list.
ZE_DTI_DEFINE(cTrans::Element, ZeObject, 0, 0)
ZE_DTI_DEFINE(cTrans::VertexDecl, cTrans::Element, 0, 0)
ZE_DTI_DEFINE(cTrans::VertexBuffer, cTrans::Element, 0, 0)
ZE_DTI_DEFINE(cTrans::IndexBuffer, cTrans::Element, 0, 0)
ZE_DTI_DEFINE(cTrans::OcclusionQuery, cTrans::Element, 0, 0)
ZE_DTI_DEFINE(cTrans::Technique, cTrans::Element, 0, 0)
ZE_DTI_DEFINE(cTrans::ExternalRegion, cTrans::Element, 0, 0)

namespace {

// Relaxed order is enough: the number is only a tally and no other data is published through it.
std::atomic<u32> gRefusedDeclarations{0};

// Our own texts for the device calls of this file.
constexpr const char kElementCallCreateBuffer[] = "cTrans buffer: createBuffer";
constexpr const char kElementCallCreateManaged[] = "cTrans buffer: createBuffer (managed copy)";
constexpr const char kElementCallMap[] = "cTrans buffer: map";
constexpr const char kCallCreateQuery[] = "cTrans::OcclusionQuery: createQuery";
constexpr const char kCallRegionFactory[] = "cTrans::ExternalRegion: createFactory";
constexpr const char kCallRegionSwapChain[] = "cTrans::ExternalRegion: createSwapChain";
constexpr const char kCallRegionBuffer[] = "cTrans::ExternalRegion: getBuffer";
constexpr const char kCallRegionView[] = "cTrans::ExternalRegion: createRenderTargetView";

// Device format and byte size of one element type.
struct TypeInfo {
  u32 mFormat;
  u32 mSize;
};
// Indexed by the 5-bit type field of an element word. Types 25 to 31 fit the field but not the
// table, so every lookup needs a range check first. The sizes also add up to the stream strides.
constexpr TypeInfo kTypes[cTrans::VertexDecl::kTypeCount] = {
    {0, 0},   {41, 4},  {16, 8},  {6, 12},  {2, 16}, {28, 4}, {30, 4}, {28, 4}, {30, 4},
    {38, 4},  {37, 4},  {38, 4},  {37, 4},  {14, 8}, {13, 8}, {14, 8}, {13, 8}, {34, 4},
    {10, 8},  {28, 4},  {0, 8},   {0, 8},   {24, 8}, {0, 8},  {0, 8},
};
// Indexed by the semantic field. Entries 7 and 8 share a name because a packed pair is still a
// texture coordinate to the shader; only the index arithmetic in create tells them apart. Elements
// keep these pointers, which is valid since literals live as long as the program.
constexpr const char* kSemantics[cTrans::VertexDecl::kSemanticCount] = {
    "", "POSITION", "NORMAL", "TANGENT", "BLENDINDICES", "BLENDWEIGHT", "COLOR", "TEXCOORD", "TEXCOORD", "BINORMAL"};

gpu::Device* elementDevice() { return sRender::get() ? sRender::get()->getDevice() : nullptr; }
gpu::Context* elementContext() { return sRender::get() ? sRender::get()->getContext() : nullptr; }
s32 elementCheck(s32 result, const char* call) { return sRender::checkHResult(result, call); }

// Takes the pointer by reference and clears it, so a second release does nothing and the restore
// methods can tell by null that the object has to be made again.
template <class T>
void elementRelease(T*& object) {
  if (object) object->release();
  object = nullptr;
}

// Staging wins over dynamic when both flags are set, and it leaves the bind flags alone: such a
// buffer is for the CPU, not for the pipeline. Null comes back without a device, for size 0 or
// when creation fails, and the lock path accepts that null.
gpu::Buffer* createDeviceBuffer(u32 size, u32 flags, u32 bind) {
  gpu::Device* d = elementDevice();
  if (!d || size == 0) return nullptr;  // a 0-byte buffer gets no device buffer
  gpu::BufferDesc desc;
  desc.mByteWidth = size;
  if (flags & cTrans::Element::kFlagStaging) {
    desc.mUsage = gpu::kUsageStaging;
    desc.mCpuAccess = gpu::kCpuRead | gpu::kCpuWrite;
  } else if (flags & cTrans::Element::kFlagDynamic) {
    desc.mUsage = gpu::kUsageDynamic;
    desc.mCpuAccess = gpu::kCpuWrite;
    desc.mBindFlags = bind;
  } else {
    desc.mBindFlags = bind;
  }
  gpu::Buffer* buffer = nullptr;
  elementCheck(d->createBuffer(desc, nullptr, &buffer), kElementCallCreateBuffer);
  return buffer;
}

// The CPU-side twin of a managed buffer: locks map this one, and unlocking copies it to the device
// buffer.
gpu::Buffer* createManagedCopy(u32 size) {
  gpu::Device* d = elementDevice();
  if (!d || size == 0) return nullptr;
  gpu::BufferDesc desc;
  desc.mByteWidth = size;
  desc.mUsage = gpu::kUsageStaging;
  desc.mCpuAccess = gpu::kCpuRead | gpu::kCpuWrite;
  gpu::Buffer* buffer = nullptr;
  elementCheck(d->createBuffer(desc, nullptr, &buffer), kElementCallCreateManaged);
  return buffer;
}

// Lock of both buffer kinds: null when locked already or without a device
// buffer; a failed map leaves the buffer unlocked.
void* lockBuffer(cTrans::Element& e, gpu::Buffer* buffer, gpu::Buffer* managed, u32 mapType, void** data) {
  if ((e.mFlags & cTrans::Element::kFlagLocked) || !buffer) return nullptr;
  gpu::Context* c = elementContext();
  if (!c) return nullptr;
  gpu::Mapped mapped;
  // The managed copy is mapped for reading and writing whatever type the caller asked for, so its
  // earlier contents survive and a lock may change just a part of them.
  gpu::Buffer* target = managed ? managed : buffer;
  const s32 r = elementCheck(c->map(target, 0, managed ? gpu::kMapReadWrite : mapType, 0, &mapped), kElementCallMap);
  if (gpu::failed(r) || !mapped.mpData) return nullptr;
  // Set only after the map has succeeded, because unlockBuffer takes this flag as proof that there
  // is something to unmap.
  e.mFlags |= cTrans::Element::kFlagLocked;
  *data = mapped.mpData;
  return *data;
}

// With `ranges`, only those bytes were written (a managed copy still goes
// over whole).
void unlockBuffer(cTrans::Element& e, gpu::Buffer* buffer, gpu::Buffer* managed, void** data,
                  const gpu::ByteRange* ranges = nullptr, u32 count = 0) {
  // An unlock without a matching lock ends here, so a caller need not check whether its lock
  // returned null.
  if (!(e.mFlags & cTrans::Element::kFlagLocked)) return;
  e.mFlags &= ~u32(cTrans::Element::kFlagLocked);
  if (gpu::Context* c = elementContext()) {
    if (managed) {
      // The unmap has to come before the copy, since a mapped resource may not be a copy source.
      c->unmap(managed, 0);
      c->copyResource(buffer, managed);
    } else if (ranges) {
      // Reached only with a non-null range list; a null list means the whole buffer and takes the
      // plain unmap below.
      c->unmapWritten(buffer, ranges, count);
    } else {
      c->unmap(buffer, 0);
    }
  }
  *data = nullptr;
}

}  // namespace

// ---- Element

void* cTrans::Element::operator new(size_t size) noexcept {
  // Because this operator is noexcept, a null from the heap makes the new expression yield null
  // without running the constructor. VertexDecl::create relies on that when it tests its result.
  return ZeAllocator::getSlot(ZeAllocator::kSlotResource)->alloc(u32(size), 16);
}
void cTrans::Element::operator delete(void* p) noexcept { ZeAllocator::getSlot(ZeAllocator::kSlotResource)->free(p); }

void cTrans::Element::registerProperties(ZePropertyList* list) {
  list->addAccessor<&cTrans::Element::getRefCountValue>(this, "mRefCount", ZeProperty::kS32, 3);
  list->addAccessor<&cTrans::Element::getRefFrameValue>(this, "mRefFrame", ZeProperty::kS32, 3);
}

void cTrans::Element::release() {
  // fetch_sub returns the count before the subtraction, so 1 becoming 0 marks the last owner.
  // Acquire-release order makes the other owners' earlier writes visible before the element is
  // destroyed.
  if (mRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1 != 0) return;
  sRender* render = sRender::get();
  // A stamp stores the frame plus 1 and idle means strictly below the current frame. An element
  // stamped in frame 10 holds 11, so it is deferred in frames 10 and 11 and deleted directly from
  // 12 on. A never stamped one holds -1 and goes at once.
  if (!render || isIdle(render->getFrame())) delete this;
  else render->deferRelease(this);
}

// ---- VertexDecl

u32 cTrans::VertexDecl::typeFormat(u32 type) { return type < kTypeCount ? kTypes[type].mFormat : 0; }
u32 cTrans::VertexDecl::typeSize(u32 type) { return type < kTypeCount ? kTypes[type].mSize : 0; }
const char* cTrans::VertexDecl::semanticName(u32 semantic) {
  return semantic < kSemanticCount ? kSemantics[semantic] : nullptr;
}
u32 cTrans::VertexDecl::getRefusedCount() { return gRefusedDeclarations.load(std::memory_order_relaxed); }

// Checks the whole list before allocating, then decodes it in two passes. The result has a
// reference count of 1, which belongs to the caller.
cTrans::VertexDecl* cTrans::VertexDecl::create(const u32* words) {
  if (!words) return nullptr;
  u32 n = 0;
  // A zero word ends the list, so an element whose fields are all 0 cannot be expressed.
  for (; words[n]; ++n)
    if (typeOf(words[n]) >= kTypeCount || semanticOf(words[n]) >= kSemanticCount) {
      gRefusedDeclarations.fetch_add(1, std::memory_order_relaxed);
      return nullptr;
    }
  VertexDecl* decl = new VertexDecl;
  if (!decl) return nullptr;
  decl->mElementNum = n;
  // Copies n + 1 words to keep the terminator, so getWords can be passed back to create.
  decl->mWords.assign(words, words + n + 1);
  decl->mElements.resize(n);
  u32 pairsBefore = 0;
  for (u32 i = 0; i < n; ++i) {
    const u32 w = words[i];
    gpu::InputElement& e = decl->mElements[i];
    const u32 semantic = semanticOf(w);
    e.mpSemanticName = kSemantics[semantic];
    e.mInputSlot = streamOf(w);
    e.mAlignedByteOffset = offsetOf(w);
    e.mFormat = kTypes[typeOf(w)].mFormat;
    e.mSemanticIndex = semanticIndexOf(w);
    // Texture coordinates number past the pairs packed into upper halves; an
    // index never goes below 0.
    if (semantic == 7 || semantic == kSemanticPair)
      e.mSemanticIndex = e.mSemanticIndex > pairsBefore ? e.mSemanticIndex - pairsBefore : 0;
    // Counted after the pair's own index is set, so a pair shifts only the elements behind it.
    // With one pair counted, index 2 becomes 1 and index 0 stays 0.
    if (semantic == kSemanticPair) ++pairsBefore;
    // The stride is the sum of the type sizes in the stream; offsets play no part. Types 3 and 5
    // on stream 0 give 12 + 4 = 16. The stream field has two bits, so it cannot leave the array of
    // four.
    decl->mStride[streamOf(w)] += typeSize(typeOf(w));
  }
  // Needs a second pass: a stream's stride is complete only once all words have been added.
  decl->mSlots.resize(n);
  for (u32 i = 0; i < n; ++i) {
    const u32 w = words[i];
    decl->mSlots[i] = {decl->mStride[streamOf(w)], u16(offsetOf(w)), u8(typeOf(w)), u8(semanticOf(w) == kSemanticPair)};
  }
  return decl;
}

cTrans::VertexDecl::~VertexDecl() { elementRelease(mpLayout); }

void cTrans::VertexDecl::registerProperties(ZePropertyList* list) {
  Element::registerProperties(list);
  list->addMember(this, "mElementNum", ZeProperty::kU32, &mElementNum, 1);
}

u32 cTrans::VertexDecl::getStride(u32 stream) const { return stream < 4 ? mStride[stream] : 0; }

// ---- VertexBuffer and IndexBuffer

cTrans::VertexBuffer::VertexBuffer(u32 flags, u32 size) {
  create(size, flags);
  // The outcome is kept in mbListed so that the destructor unregisters only what was registered. A
  // default-constructed buffer filled later through create stays off the list.
  if (isListed(flags) && sRender::get()) {
    sRender::get()->registerDeviceResource(this);
    mbListed = true;
  }
}

cTrans::VertexBuffer::~VertexBuffer() {
  if (mbListed && sRender::get()) sRender::get()->unregisterDeviceResource(this);
  elementRelease(mpVertexBuffer);
  elementRelease(mpManaged);
}

void cTrans::VertexBuffer::registerProperties(ZePropertyList* list) {
  Element::registerProperties(list);
  list->addAccessor<&cTrans::VertexBuffer::getSize>(this, "Size", ZeProperty::kU32, 1);
}

// Overwrites the buffer pointers without releasing them, so call it only on an element that holds
// no buffers.
void cTrans::VertexBuffer::create(u32 size, u32 flags) {
  mSize = size;
  mFlags = flags;
  const u32 bind = gpu::kBindVertexBuffer | ((flags & kFlagStreamOut) ? u32(gpu::kBindStreamOutput) : 0u);
  mpVertexBuffer = createDeviceBuffer(size, flags, bind);
  mpVertexData = nullptr;
  if (flags & kFlagManaged) mpManaged = createManagedCopy(size);
}

void cTrans::VertexBuffer::restoreDeviceObjects() {
  // Buffers do not override releaseDeviceObjects, so this acts only on one that has no device
  // buffer, for example when it was constructed before the device existed. The locked flag is
  // dropped because create stores the flags as given, and a stale one would make every later lock
  // fail.
  if (!mpVertexBuffer) create(mSize, mFlags & ~u32(kFlagLocked));
}

void* cTrans::VertexBuffer::lock(bool noOverwrite) {
  // noOverwrite matters only for dynamic buffers: the caller promises not to touch bytes the GPU
  // may still read. Without it the old contents are discarded, so everything still needed must be
  // written again.
  const u32 type = (mFlags & kFlagDynamic) ? (noOverwrite ? gpu::kMapWriteNoOverwrite : gpu::kMapWriteDiscard)
                                           : gpu::kMapWrite;
  return lockBuffer(*this, mpVertexBuffer, (mFlags & kFlagManaged) ? mpManaged : nullptr, type, &mpVertexData);
}

void cTrans::VertexBuffer::unlock() {
  unlockBuffer(*this, mpVertexBuffer, (mFlags & kFlagManaged) ? mpManaged : nullptr, &mpVertexData);
}

void cTrans::VertexBuffer::unlockWritten(const gpu::ByteRange* ranges, u32 count) {
  unlockBuffer(*this, mpVertexBuffer, (mFlags & kFlagManaged) ? mpManaged : nullptr, &mpVertexData, ranges, count);
}

cTrans::IndexBuffer::IndexBuffer(u32 flags, u32 size) {
  create(size, flags);
  if (isListed(flags) && sRender::get()) {
    sRender::get()->registerDeviceResource(this);
    mbListed = true;
  }
}

cTrans::IndexBuffer::~IndexBuffer() {
  if (mbListed && sRender::get()) sRender::get()->unregisterDeviceResource(this);
  elementRelease(mpIndexBuffer);
  elementRelease(mpManaged);
}

void cTrans::IndexBuffer::registerProperties(ZePropertyList* list) {
  Element::registerProperties(list);
  list->addAccessor<&cTrans::IndexBuffer::getSize>(this, "Size", ZeProperty::kU32, 1);
}

void cTrans::IndexBuffer::create(u32 size, u32 flags) {
  mSize = size;
  mFlags = flags;
  mpIndexBuffer = createDeviceBuffer(size, flags, gpu::kBindIndexBuffer);
  mpIndexData = nullptr;
  if (flags & kFlagManaged) mpManaged = createManagedCopy(size);
}

void cTrans::IndexBuffer::restoreDeviceObjects() {
  if (!mpIndexBuffer) create(mSize, mFlags & ~u32(kFlagLocked));
}

void* cTrans::IndexBuffer::lock() {
  // There is no form that keeps the contents here: a dynamic buffer without a managed copy loses
  // its old indices on each lock.
  const u32 type = (mFlags & kFlagDynamic) ? gpu::kMapWriteDiscard : gpu::kMapWrite;
  return lockBuffer(*this, mpIndexBuffer, (mFlags & kFlagManaged) ? mpManaged : nullptr, type, &mpIndexData);
}

void cTrans::IndexBuffer::unlock() {
  unlockBuffer(*this, mpIndexBuffer, (mFlags & kFlagManaged) ? mpManaged : nullptr, &mpIndexData);
}

void cTrans::IndexBuffer::unlockWritten(const gpu::ByteRange* ranges, u32 count) {
  unlockBuffer(*this, mpIndexBuffer, (mFlags & kFlagManaged) ? mpManaged : nullptr, &mpIndexData, ranges, count);
}

// ---- OcclusionQuery

cTrans::OcclusionQuery::OcclusionQuery() {
  gpu::Device* d = elementDevice();
  if (!d) return;
  for (u32 i = 0; i < kRingSize; ++i) {
    // A failed creation leaves a null slot, which begin refuses to use.
    gpu::Query* q = nullptr;
    elementCheck(d->createQuery(gpu::kQueryOcclusion, &q), kCallCreateQuery);
    mpQuery[i] = q;
  }
  // read accepts only 8-byte results, so with any other size reported here it returns 0.
  if (mpQuery[0]) mResultSize = mpQuery[0]->getDataSize();
}

cTrans::OcclusionQuery::~OcclusionQuery() {
  for (gpu::Query*& q : mpQuery) elementRelease(q);
}

bool cTrans::OcclusionQuery::begin() {
  gpu::Context* c = elementContext();
  // One slot stays free so that equal indices can mean an empty ring. With read at 0 and write at
  // 3, (3 + 1) % 4 is 0 and the begin is dropped.
  if (!c || !mpQuery[0] || mBegun || (mWriteIndex + 1) % kRingSize == mReadIndex || !mpQuery[mWriteIndex]) return false;
  c->begin(mpQuery[mWriteIndex]);
  mBegun = 1;
  return true;
}

bool cTrans::OcclusionQuery::end() {
  gpu::Context* c = elementContext();
  if (!c || !mpQuery[0] || !mBegun) return false;
  c->end(mpQuery[mWriteIndex]);
  // The index moves on here and not in begin, so read never reaches a query that is still open.
  mWriteIndex = (mWriteIndex + 1) % kRingSize;
  mBegun = 0;
  return true;
}

u32 cTrans::OcclusionQuery::read(u64* samples, u32 most) {
  gpu::Context* c = elementContext();
  u32 n = 0;
  while (c && n < most && mReadIndex != mWriteIndex && mpQuery[mReadIndex]) {
    u64 value = 0;
    // An unfinished query stops the loop even if later ones are ready, which keeps the results in
    // order; it is tried again on the next call.
    if (mResultSize != sizeof(value) || c->getData(mpQuery[mReadIndex], &value, sizeof(value), 0) != gpu::kOk) break;
    mReadIndex = (mReadIndex + 1) % kRingSize;
    if (samples) *samples = value;
    ++n;
  }
  return n;
}

// ---- Technique

// Mixed-radix digits, peeled from the last switch down. A switch without a
// stride holds no digit (its division would be undefined).
u32 cTrans::Technique::replaceVariationDigit(u32 variation, u32 switchNo, u32 value) const {
  // Strides must ascend with the switch number. With strides 1 and 2, variation 5 splits into
  // digits 1 and 2; setting switch 0 to 0 gives 2 * 2 + 0 = 4. The value is not checked against
  // the switch's range, so one that is too large spills into the next switch.
  u32 result = 0;
  for (size_t i = mSwitches.size(); i-- > 0;) {
    const u32 stride = switchStride(mSwitches[i]);
    if (!stride) continue;
    const u32 digit = variation / stride;
    variation %= stride;
    result += (i == switchNo ? value : digit) * stride;
  }
  return result;
}

// Device objects the translator made for the shaders go with the technique.
cTrans::Technique::~Technique() {
  for (std::vector<Shader>* list : {&mVertexShader, &mPixelShader, &mGeometryShader})
    for (Shader& shader : *list) {
      if (shader.mpShader) shader.mpShader->release();
      for (gpu::InputLayout*& layout : shader.mpLayout)
        if (layout) layout->release(), layout = nullptr;
      shader.mpShader = nullptr;
    }
}

bool cTrans::Technique::getPipeline(u32 pass, u32 variation, u32* word) const {
  // Checked on its own because a variation that is too large would land in the next pass: with 6
  // variations, pass 0 variation 6 is the entry of pass 1 variation 0. A count of 0 refuses
  // everything.
  if (variation >= mVariationNum) return false;
  // 64-bit arithmetic keeps a huge pass number from wrapping back into the table.
  const u64 at = u64(pass) * mVariationNum + variation;
  if (at >= mPipeline.size()) return false;
  *word = mPipeline[size_t(at)];
  return true;
}

u32 cTrans::Technique::getVariationDigit(u32 variation, u32 switchNo) const {
  for (size_t i = mSwitches.size(); i-- > 0;) {
    const u32 stride = switchStride(mSwitches[i]);
    if (!stride) continue;
    if (i == switchNo) {
      const u32 values = switchValues(mSwitches[i]);
      // The modulo keeps the top switch in range when the variation exceeds the table. For
      // variation 5 with strides 1 and 2 and value counts 2 and 3, switch 1 gives 2 and switch 0
      // gives 1. An unknown switch gives 0.
      return values ? (variation / stride) % values : 0;
    }
    variation %= stride;
  }
  return 0;
}

// ---- ExternalRegion

// Made through its class record only; this window layer opens no second
// window, so a region has a window only when its owner gives one.
cTrans::ExternalRegion::ExternalRegion() {
  // mpWindow is still null here, so the restore call below returns at once. The swap chain is made
  // by a later restore, after the owner has set the window and the rectangle.
  if (sRender::get()) sRender::get()->registerDeviceResource(this);
  restoreDeviceObjects();
}

cTrans::ExternalRegion::~ExternalRegion() {
  elementRelease(mpBackBuffer);
  elementRelease(mpSwapChain);
  mpWindow = nullptr;
  std::memset(mRect, 0, sizeof(mRect));
  if (sRender::get()) sRender::get()->unregisterDeviceResource(this);
}

void cTrans::ExternalRegion::releaseDeviceObjects() {
  if (!mpWindow) return;
  // The view goes before the swap chain whose buffer it refers to. Clearing mpSwapChain is what
  // allows the next restore to build a new one.
  elementRelease(mpBackBuffer);
  elementRelease(mpSwapChain);
}

void cTrans::ExternalRegion::restoreDeviceObjects() {
  sRender* render = sRender::get();
  // Needs a window, a non-empty rectangle, a device and windowed mode; an existing swap chain is
  // kept, so repeated calls are harmless.
  if (!mpWindow || mRect[0] == mRect[2] || mRect[1] == mRect[3] || !render || render->mFullScreen ||
      !render->getDevice() || mpSwapChain)
    return;
  gpu::Factory* factory = nullptr;
  if (gpu::failed(elementCheck(gpu::createFactory(&factory), kCallRegionFactory)) || !factory) return;
  gpu::SwapChainDesc sd;
  // The rectangle holds left, top, right and bottom: {100, 50, 740, 530} gives 640 x 480. Right
  // and bottom must be the larger values, since the difference is turned into an unsigned number.
  sd.mBufferDesc.mWidth = u32(mRect[2] - mRect[0]);
  sd.mBufferDesc.mHeight = u32(mRect[3] - mRect[1]);
  sd.mBufferDesc.mRefreshNumerator = 60;
  sd.mpWindow = mpWindow;
  elementCheck(factory->createSwapChain(render->getDevice(), sd, &mpSwapChain), kCallRegionSwapChain);
  factory->makeWindowAssociation(mpWindow, 3);
  // Released before the swap chain is tested, so the failure path does not leak the factory.
  factory->release();
  if (!mpSwapChain) return;
  gpu::Texture* buffer = nullptr;
  elementCheck(mpSwapChain->getBuffer(0, &buffer), kCallRegionBuffer);
  if (!buffer) return;
  gpu::ViewDesc view;
  view.mFormat = gpu::kFormatR8G8B8A8Unorm;
  elementCheck(render->getDevice()->createRenderTargetView(buffer, &view, &mpBackBuffer), kCallRegionView);
  // getBuffer handed out a reference of its own. The view keeps the texture alive, so this one is
  // given back whether or not the view was made.
  buffer->release();
}
