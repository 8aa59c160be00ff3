// The render-device layer: factory, adapter, output, swap chain, device and its
// immediate context, in the shape and numbers of the Direct3D 10 / DXGI calls the
// renderer makes (format, usage, bind and blend numbers are the ones records
// store). Backends implement these classes; nothing here is backend-specific.
#pragma once

#include <atomic>

#include "platform/os/OsTypes.h"

namespace gpu {

using ::os::u8, ::os::u16, ::os::u32, ::os::u64, ::os::s32, ::os::f32;

// Results: the HRESULT numbers the renderer checks.
using Result = s32;
enum : Result {
  kOk = 0,
  kStatusOccluded = 0x087A0001,  // success: the present was not shown
  kErrOutOfMemory = s32(0x8007000E),
  kErrInvalidArg = s32(0x80070057),
  kErrFail = s32(0x80004005),
  kErrNotImplemented = s32(0x80004001),  // what the null backend's configured failures give
  kErrInvalidCall = s32(0x887A0001),
  kErrNotFound = s32(0x887A0002),
  kErrMoreData = s32(0x887A0003),
  kErrUnsupported = s32(0x887A0004),
  kErrDeviceRemoved = s32(0x887A0005),
  kErrDeviceHung = s32(0x887A0006),
  kErrDeviceReset = s32(0x887A0007),
  kErrWasStillDrawing = s32(0x887A000A),
  kErrDriverInternal = s32(0x887A0020),
  kErrNonExclusive = s32(0x887A0021),
  // The same two failures in the older facility's numbers.
  kErrInvalidCallOld = s32(0x8876086C),
  kErrWasStillDrawingOld = s32(0x8876021C),
  kErrTooManyStateObjects = s32(0x88790001),
  kErrFileNotFound = s32(0x88790002),
};
inline bool failed(Result r) { return r < 0; }

// Formats (DXGI numbers).
enum Format : u32 {
  kFormatUnknown = 0,
  kFormatR32G32B32A32Float = 2,
  kFormatR32G32B32Float = 6,
  kFormatR16G16B16A16Float = 10,
  kFormatR16G16B16A16Unorm = 11,
  kFormatR16G16B16A16Snorm = 13,
  kFormatR16G16B16A16Sint = 14,
  kFormatR32G32Float = 16,
  kFormatR10G10B10A2Unorm = 24,
  kFormatR11G11B10Float = 26,
  kFormatR8G8B8A8Typeless = 27,
  kFormatR8G8B8A8Unorm = 28,
  kFormatR8G8B8A8UnormSrgb = 29,
  kFormatR8G8B8A8Uint = 30,
  kFormatR16G16Float = 34,
  kFormatR16G16Unorm = 35,
  kFormatR16G16Snorm = 37,
  kFormatR16G16Sint = 38,
  kFormatR32Typeless = 39,
  kFormatD32Float = 40,
  kFormatR32Float = 41,
  kFormatR24G8Typeless = 44,
  kFormatD24UnormS8Uint = 45,
  kFormatR24UnormX8Typeless = 46,
  kFormatR8G8Unorm = 49,
  kFormatR16Float = 54,
  kFormatD16Unorm = 55,
  kFormatR16Unorm = 56,
  kFormatR8Unorm = 61,
  kFormatA8Unorm = 65,
  kFormatBC1Unorm = 71,
  kFormatBC1UnormSrgb = 72,
  kFormatBC2Unorm = 74,
  kFormatBC2UnormSrgb = 75,
  kFormatBC3Unorm = 77,
  kFormatBC3UnormSrgb = 78,
  kFormatBC4Unorm = 80,
  kFormatBC5Unorm = 83,
  kFormatB5G6R5Unorm = 85,
  kFormatB5G5R5A1Unorm = 86,
  kFormatB8G8R8A8Unorm = 87,
  kFormatB8G8R8X8Unorm = 88,
};
// Bytes per pixel, or per 4 x 4 block for block-compressed formats; 0 for a
// format this layer does not know.
u32 formatSize(u32 format);
bool isBlockCompressed(u32 format);

enum Usage : u32 { kUsageDefault = 0, kUsageImmutable = 1, kUsageDynamic = 2, kUsageStaging = 3 };
enum Bind : u32 {
  kBindVertexBuffer = 0x1,
  kBindIndexBuffer = 0x2,
  kBindConstantBuffer = 0x4,
  kBindShaderResource = 0x8,
  kBindStreamOutput = 0x10,
  kBindRenderTarget = 0x20,
  kBindDepthStencil = 0x40,
};
enum CpuAccess : u32 { kCpuWrite = 0x10000, kCpuRead = 0x20000 };
enum Misc : u32 { kMiscTextureCube = 0x4 };
enum Map : u32 { kMapRead = 1, kMapWrite = 2, kMapReadWrite = 3, kMapWriteDiscard = 4, kMapWriteNoOverwrite = 5 };
enum ClearFlag : u32 { kClearDepth = 1, kClearStencil = 2 };

enum class Dimension : u32 { kUnknown, kBuffer, kTexture2D, kTexture3D };
enum class ViewDimension : u32 {
  kUnknown,
  kTexture2D,
  kTexture2DArray,
  kTexture2DMS,
  kTexture2DMSArray,
  kTexture3D,
  kTextureCube,
};

struct BufferDesc {
  u32 mByteWidth = 0;
  u32 mUsage = kUsageDefault;
  u32 mBindFlags = 0;
  u32 mCpuAccess = 0;
  u32 mMiscFlags = 0;
};

struct TextureDesc {
  u32 mWidth = 0;
  u32 mHeight = 0;
  u32 mDepth = 1;      // 3D textures only
  u32 mMipLevels = 1;  // 0: the full chain
  u32 mArraySize = 1;  // 2D textures only
  u32 mFormat = kFormatUnknown;
  u32 mSampleCount = 1;
  u32 mSampleQuality = 0;
  u32 mUsage = kUsageDefault;
  u32 mBindFlags = 0;
  u32 mCpuAccess = 0;
  u32 mMiscFlags = 0;
};

// One description for render-target, depth-stencil and shader-resource views.
// A format of 0 takes the texture's.
struct ViewDesc {
  u32 mFormat = kFormatUnknown;
  ViewDimension mDimension = ViewDimension::kTexture2D;
  u32 mMostDetailedMip = 0;  // shader-resource views; the level of the others
  u32 mMipLevels = 1;        // shader-resource views
  u32 mFirstArraySlice = 0;
  u32 mArraySize = 1;
};

struct Box { u32 mLeft, mTop, mFront, mRight, mBottom, mBack; };

// Bytes [mBegin, mEnd) of a buffer.
struct ByteRange {
  u32 mBegin = 0;
  u32 mEnd = 0;
};

struct Mapped {
  void* mpData = nullptr;
  u32 mRowPitch = 0;
  u32 mDepthPitch = 0;
};

struct BlendDesc {
  bool mAlphaToCoverage = false;
  bool mBlendEnable[8] = {};
  u32 mSrcBlend = 2, mDestBlend = 1, mBlendOp = 1;            // one, zero, add
  u32 mSrcBlendAlpha = 2, mDestBlendAlpha = 1, mBlendOpAlpha = 1;
  u8 mWriteMask[8] = {15, 15, 15, 15, 15, 15, 15, 15};
};
struct DepthStencilOp { u32 mFail = 1, mDepthFail = 1, mPass = 1, mFunc = 8; };
struct DepthStencilDesc {
  bool mDepthEnable = true;
  u32 mDepthWriteMask = 1;
  u32 mDepthFunc = 2;  // less
  bool mStencilEnable = false;
  u8 mStencilReadMask = 0xFF;
  u8 mStencilWriteMask = 0xFF;
  DepthStencilOp mFront, mBack;
};
struct RasterizerDesc {
  u32 mFillMode = 3;  // solid; 2 wireframe
  u32 mCullMode = 3;  // back; 1 none, 2 front
  bool mFrontCounterClockwise = false;
  s32 mDepthBias = 0;
  f32 mDepthBiasClamp = 0, mSlopeScaledDepthBias = 0;
  bool mDepthClip = true, mScissor = false, mMultisample = false, mAntialiasedLine = false;
};
struct SamplerDesc {
  u32 mFilter = 0;
  u32 mAddressU = 1, mAddressV = 1, mAddressW = 1;
  f32 mMipLodBias = 0;
  u32 mMaxAnisotropy = 1;
  u32 mComparisonFunc = 1;
  f32 mBorderColor[4] = {};
  f32 mMinLod = 0, mMaxLod = 3.402823466e38f;
};
struct InputElement {
  const char* mpSemanticName = nullptr;
  u32 mSemanticIndex = 0;
  u32 mFormat = kFormatUnknown;
  u32 mInputSlot = 0;
  u32 mAlignedByteOffset = 0;
  u32 mInputSlotClass = 0;  // per-vertex
  u32 mInstanceStepRate = 0;
};
struct StreamOutputEntry {
  const char* mpSemanticName = nullptr;
  u32 mSemanticIndex = 0;
  u8 mStartComponent = 0, mComponentCount = 0, mOutputSlot = 0;
};
struct Viewport { s32 mX = 0, mY = 0; u32 mWidth = 0, mHeight = 0; f32 mMinDepth = 0, mMaxDepth = 1; };
struct Rect { s32 mLeft, mTop, mRight, mBottom; };
enum QueryType : u32 { kQueryEvent = 0, kQueryOcclusion = 1 };
enum Topology : u32 { kTopologyUndefined = 0, kTopologyPointList = 1, kTopologyLineList = 2, kTopologyLineStrip = 3,
                      kTopologyTriangleList = 4, kTopologyTriangleStrip = 5 };
enum Stage : u32 { kStageVertex = 0, kStagePixel = 1, kStageGeometry = 2, kStageCount = 3 };
constexpr u32 kSlotCount = 16;        // texture, sampler, constant-buffer and vertex-buffer slots
constexpr u32 kRenderTargetCount = 8;

// Reference-counted device object, released like a COM object: the last
// release deletes it. Counts are atomic (objects are shared across threads).
class Object {
public:
  u32 addRef() { return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }
  u32 release();
  u32 getRefCount() const { return mRefCount.load(std::memory_order_relaxed); }

protected:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

private:
  std::atomic<u32> mRefCount{1};
};

class Resource : public Object {
public:
  virtual Dimension getDimension() const = 0;
};
class Buffer : public Resource {
public:
  Dimension getDimension() const override { return Dimension::kBuffer; }
  virtual const BufferDesc& getDesc() const = 0;
};
// 2D (also arrays, cubes and multisampled) and 3D textures.
class Texture : public Resource {
public:
  virtual const TextureDesc& getDesc() const = 0;  // mMipLevels is the created count
};
class View : public Object {
public:
  virtual Resource* getResource() const = 0;
  virtual const ViewDesc& getDesc() const = 0;  // mFormat is the resolved one
};
class RenderTargetView : public View {};
class DepthStencilView : public View {};
class ShaderResourceView : public View {};
class BlendState : public Object {};
class DepthStencilState : public Object {};
class RasterizerState : public Object {};
class SamplerState : public Object {};
class VertexShader : public Object {};
class PixelShader : public Object {};
class GeometryShader : public Object {};
class InputLayout : public Object {};
class Query : public Object {
public:
  virtual u32 getDataSize() const = 0;
};

// The immediate context: every state, draw, clear, copy and map call.
class Context {
public:
  virtual ~Context() = default;
  virtual void setInputLayout(InputLayout* layout) = 0;
  virtual void setVertexBuffers(u32 firstSlot, u32 count, Buffer* const* buffers, const u32* strides,
                                const u32* offsets) = 0;
  virtual void setIndexBuffer(Buffer* buffer, u32 format, u32 offset) = 0;
  virtual void setTopology(u32 topology) = 0;
  virtual void setVertexShader(VertexShader* shader) = 0;
  virtual void setPixelShader(PixelShader* shader) = 0;
  virtual void setGeometryShader(GeometryShader* shader) = 0;
  virtual void setShaderResources(u32 stage, u32 firstSlot, u32 count, ShaderResourceView* const* views) = 0;
  virtual void setSamplers(u32 stage, u32 firstSlot, u32 count, SamplerState* const* samplers) = 0;
  virtual void setConstantBuffers(u32 stage, u32 firstSlot, u32 count, Buffer* const* buffers) = 0;
  virtual void setRenderTargets(u32 count, RenderTargetView* const* views, DepthStencilView* depth) = 0;
  virtual void setBlendState(BlendState* state, const f32 factor[4], u32 sampleMask) = 0;
  virtual void setDepthStencilState(DepthStencilState* state, u32 stencilRef) = 0;
  virtual void setRasterizerState(RasterizerState* state) = 0;
  virtual void setViewports(u32 count, const Viewport* viewports) = 0;
  virtual void setScissorRects(u32 count, const Rect* rects) = 0;
  virtual void setStreamOutTargets(u32 count, Buffer* const* buffers, const u32* offsets) = 0;
  virtual void draw(u32 vertexCount, u32 startVertex) = 0;
  virtual void drawIndexed(u32 indexCount, u32 startIndex, s32 baseVertex) = 0;
  virtual void drawInstanced(u32 verticesPerInstance, u32 instanceCount, u32 startVertex, u32 startInstance) = 0;
  virtual void drawAuto() = 0;
  virtual void clearRenderTargetView(RenderTargetView* view, const f32 colour[4]) = 0;
  virtual void clearDepthStencilView(DepthStencilView* view, u32 flags, f32 depth, u8 stencil) = 0;
  virtual void copyResource(Resource* dest, Resource* source) = 0;
  virtual void copySubresourceRegion(Resource* dest, u32 destSub, u32 x, u32 y, u32 z, Resource* source,
                                     u32 sourceSub, const Box* box) = 0;
  virtual void updateSubresource(Resource* dest, u32 destSub, const Box* box, const void* data, u32 rowPitch,
                                 u32 depthPitch) = 0;
  virtual void resolveSubresource(Resource* dest, u32 destSub, Resource* source, u32 sourceSub, u32 format) = 0;
  // A failed map leaves `out` empty.
  virtual Result map(Resource* resource, u32 subresource, u32 mapType, u32 flags, Mapped* out) = 0;
  virtual void unmap(Resource* resource, u32 subresource) = 0;
  // Unmaps a mapped buffer of which only `ranges` (any order, overlaps
  // allowed) were written since its map: a device that holds the buffer
  // apart from the mapped memory carries just those bytes to it. A range past
  // the buffer's end carries the whole buffer instead.
  virtual void unmapWritten(Resource* resource, const ByteRange* ranges, u32 count) = 0;
  virtual void begin(Query* query) = 0;
  virtual void end(Query* query) = 0;
  // kOk with the data, kStatusFalse-like 1 when not ready, a failure otherwise.
  virtual Result getData(Query* query, void* data, u32 size, u32 flags) = 0;
  virtual void clearState() = 0;
  virtual void flush() = 0;
};

// Every creation hands its object back through `out` (left null on failure).
class Device {
public:
  virtual ~Device() = default;
  virtual Context& getContext() = 0;
  virtual Result getRemovedReason() = 0;
  virtual Result checkMultisampleQualityLevels(u32 format, u32 sampleCount, u32* levels) = 0;
  virtual Result createBuffer(const BufferDesc& desc, const void* initialData, Buffer** out) = 0;
  virtual Result createTexture(Dimension dimension, const TextureDesc& desc, const void* initialData,
                               Texture** out) = 0;
  virtual Result createRenderTargetView(Resource* resource, const ViewDesc* desc, RenderTargetView** out) = 0;
  virtual Result createDepthStencilView(Resource* resource, const ViewDesc* desc, DepthStencilView** out) = 0;
  virtual Result createShaderResourceView(Resource* resource, const ViewDesc* desc, ShaderResourceView** out) = 0;
  virtual Result createBlendState(const BlendDesc& desc, BlendState** out) = 0;
  virtual Result createDepthStencilState(const DepthStencilDesc& desc, DepthStencilState** out) = 0;
  virtual Result createRasterizerState(const RasterizerDesc& desc, RasterizerState** out) = 0;
  virtual Result createSamplerState(const SamplerDesc& desc, SamplerState** out) = 0;
  // Shaders from opaque byte code; the backend keeps or translates it.
  virtual Result createVertexShader(const void* code, u32 size, VertexShader** out) = 0;
  virtual Result createPixelShader(const void* code, u32 size, PixelShader** out) = 0;
  virtual Result createGeometryShader(const void* code, u32 size, GeometryShader** out) = 0;
  virtual Result createGeometryShaderWithStreamOutput(const void* code, u32 size, const StreamOutputEntry* entries,
                                                      u32 entryCount, u32 stride, GeometryShader** out) = 0;
  virtual Result createInputLayout(const InputElement* elements, u32 count, const void* shaderCode, u32 codeSize,
                                   InputLayout** out) = 0;
  virtual Result createQuery(u32 type, Query** out) = 0;
  // The device object is released by `release`.
  virtual void release() = 0;
};

struct ModeDesc {
  u32 mWidth = 0, mHeight = 0;
  u32 mRefreshNumerator = 0, mRefreshDenominator = 1;
  u32 mFormat = kFormatR8G8B8A8Unorm;
  u32 mScanlineOrdering = 0, mScaling = 0;
};
struct GammaCaps {
  bool mScaleAndOffset = false;
  f32 mMaxConvertedValue = 1, mMinConvertedValue = 0;
  u32 mControlPointCount = 0;
  f32 mControlPoints[1025] = {};
};
struct GammaControl {
  f32 mScale[3] = {1, 1, 1};
  f32 mOffset[3] = {};
  f32 mCurve[1025][3] = {};
};

class Output : public Object {
public:
  // With `modes` null, the count; else up to *count modes and the count written
  // (kErrMoreData when more exist).
  virtual Result getDisplayModeList(u32 format, u32 flags, u32* count, ModeDesc* modes) = 0;
  virtual Result getGammaControlCapabilities(GammaCaps* caps) = 0;
  virtual Result setGammaControl(const GammaControl& gamma) = 0;
};

struct AdapterDesc {
  char16_t mDescription[128] = {};
  u64 mDedicatedVideoMemory = 0;
};
class Adapter : public Object {
public:
  virtual Result getDesc(AdapterDesc* desc) = 0;
  virtual Result enumOutputs(u32 index, Output** out) = 0;  // kErrNotFound past the last
};

struct SwapChainDesc {
  ModeDesc mBufferDesc;
  u32 mSampleCount = 1, mSampleQuality = 0;
  u32 mBufferUsage = 0x20;  // render-target output
  u32 mBufferCount = 1;
  void* mpWindow = nullptr;
  bool mWindowed = true;
  u32 mSwapEffect = 0;  // discard
  u32 mFlags = 0;       // 2: allow mode switch
};
class SwapChain : public Object {
public:
  virtual Result getBuffer(u32 index, Texture** out) = 0;
  virtual Result present(u32 syncInterval, u32 flags) = 0;  // flags 1: test only
  virtual Result setFullscreenState(bool fullScreen, Output* target) = 0;
  virtual Result getFullscreenState(bool* fullScreen, Output** target) = 0;
  virtual Result getContainingOutput(Output** out) = 0;
  virtual Result resizeBuffers(u32 count, u32 width, u32 height, u32 format, u32 flags) = 0;
  virtual Result resizeTarget(const ModeDesc& mode) = 0;
  virtual Result getDesc(SwapChainDesc* desc) = 0;
};

class Factory : public Object {
public:
  virtual Result enumAdapters(u32 index, Adapter** out) = 0;  // kErrNotFound past the last
  virtual Result makeWindowAssociation(void* window, u32 flags) = 0;
  virtual Result createDevice(Adapter* adapter, u32 flags, Device** out) = 0;
  virtual Result createSwapChain(Device* device, const SwapChainDesc& desc, SwapChain** out) = 0;
};

// The factory of the backend in use (the null backend unless another is
// selected); null stands for a missing device library.
Result createFactory(Factory** out);

}  // namespace gpu
