// Renderer system: construction and device creation, capabilities, frame
// targets, gamma, present, the result check of device calls and the
// shader-use log; the shell's view of the renderer.
#include "render/device/sRender.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/ZeError.h"
#include "core/app/ZeRegistry.h"
#include "core/app/sAppHooks.h"
#include "core/io/ZeFile.h"
#include "core/memory/ZeAllocator.h"
#include "platform/gpu/Device.h"
#include "platform/online/Overlay.h"
#include "platform/os/CpuInfo.h"
#include "platform/os/GpuExtensions.h"
#include "platform/window/Window.h"
#include "render/device/sRenderTempTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"
#include "resource/cResource.h"
#include "resource/sResource.h"

// Owns the one renderer and carries it from device creation to shutdown. The constructor publishes
// the instance, then createDevice reads the settings, picks a size, makes device and swap chain,
// fills the capability record and builds the frame targets; the render thread starts last and the
// destructor stops it first. Each frame ends in present, which waits for translation, shows the
// back buffer, then purges deferred elements and applies display changes. Many device calls pass
// their result through checkHResult, which turns known failures into fatal errors. The device
// element list is shared between threads and walked under the lock.
ZE_DTI_DEFINE_WITH(sRender, &cSystem::DTI, 0, 0, return sRender::newInstance();)

sRender* sRender::spInstance = nullptr;

namespace {

constexpr const char kDisplaySection[] = "DISPLAY";
constexpr const char kFullScreenKey[] = "FullScreen";
constexpr const char kAspectKey[] = "AspectAdjust";
constexpr const char kVSyncKey[] = "VSYNC";
constexpr const char kResolutionKey[] = "Resolution";
// Compared without regard to case; this value counts as no setting, so chooseScreenSize keeps the
// size it derives from the desktop.
constexpr const char kResolutionUnknown[] = "Unknown";
constexpr u32 kOverlayVersion = 0x2002AF00;
constexpr u32 kWindowAssociation = 3;  // no window watching, no Alt+Enter
// Largest width or height taken from "Resolution" before the size rules run.
constexpr s32 kResolutionMax = 16384;

constexpr const char kErrInit[] = "ERR03 : Failed to initialize DirectX10.";
// Takes two ints, width then height; createDevice uses it when no enumerated mode suits the chosen
// screen size.
constexpr const char kErrMode[] = "ERR04 : Invalid display mode. %dx%d";
constexpr const char kErrMemory[] = "ERR08 : Memory overrun.";
constexpr const char kErrUnsupported[] = "ERR09 : Unsupported function.";

// Our own texts for the calls of this file.
constexpr const char kCallFactory[] = "sRender: createFactory";
// These texts go to checkHResult, which prints them after the name of the result, so a fatal
// message tells which call failed.
constexpr const char kCallSwapChain[] = "sRender: createSwapChain";
constexpr const char kCallGetBuffer[] = "sRender: SwapChain::getBuffer";
constexpr const char kCallBackBufferView[] = "sRender: createRenderTargetView (back buffer)";
constexpr const char kCallEnumAdapters[] = "sRender: Factory::enumAdapters";
constexpr const char kCallGammaCaps[] = "sRender: Output::getGammaControlCapabilities";
constexpr const char kCallGammaSet[] = "sRender: Output::setGammaControl";
constexpr const char kCallTargetTexture[] = "sRender: createTexture (off-screen target)";
constexpr const char kCallTargetView[] = "sRender: createRenderTargetView (off-screen target)";
constexpr const char kCallTargetResource[] = "sRender: createShaderResourceView (off-screen target)";
constexpr const char kCallDepthTexture[] = "sRender: createTexture (off-screen depth)";
constexpr const char kCallDepthView[] = "sRender: createDepthStencilView (off-screen depth)";
constexpr const char kCallDepthResource[] = "sRender: createShaderResourceView (off-screen depth)";

struct NamedResult {
  s32 mResult;
  const char* mpName;
};
// An entry here does more than give a name: checkHResult ends in a fatal error for each code it
// finds in this table, while a code that is not listed goes back to the caller. Adding a line
// therefore changes how that failure is handled.
constexpr NamedResult kNamedResults[] = {
    {gpu::kErrInvalidArg, "E_INVALIDARG"},
    {gpu::kErrFail, "E_FAIL"},
    {gpu::kErrWasStillDrawingOld, "D3DERR_WASSTILLDRAWING"},
    {gpu::kErrTooManyStateObjects, "D3D10_ERROR_TOO_MANY_UNIQUE_STATE_OBJECTS"},
    {gpu::kErrFileNotFound, "D3D10_ERROR_FILE_NOT_FOUND"},
    {gpu::kErrNotFound, "DXGI_ERROR_NOT_FOUND"},
    {gpu::kErrMoreData, "DXGI_ERROR_MORE_DATA"},
    {gpu::kErrDeviceRemoved, "DXGI_ERROR_DEVICE_REMOVED"},
    {gpu::kErrDeviceHung, "DXGI_ERROR_DEVICE_HUNG"},
    {gpu::kErrDeviceReset, "DXGI_ERROR_DEVICE_RESET"},
    {gpu::kErrWasStillDrawing, "DXGI_ERROR_WAS_STILL_DRAWING"},
    {gpu::kErrDriverInternal, "DXGI_ERROR_DRIVER_INTERNAL_ERROR"},
    {gpu::kErrNonExclusive, "DXGI_ERROR_NONEXCLUSIVE"},
};

// Render-target format classes: the frame targets' formats.
constexpr u32 kClassFormats[] = {gpu::kFormatR8G8B8A8Unorm, gpu::kFormatR10G10B10A2Unorm, gpu::kFormatR11G11B10Float,
                                 gpu::kFormatR16G16B16A16Float, gpu::kFormatR32G32B32A32Float};
constexpr u32 kCacheFrameClear = 0x80008000u;  // bytes 0x00, 0x80, 0x00, 0x80 in R, G, B, A

// The shell's view of the renderer.
class sRenderShellHook final : public sAppRenderHook {
public:
  // The other calls of this hook use sRender::get() without testing it, so the shell has to see
  // true here before it makes them.
  bool exists() override { return sRender::get() != nullptr; }
  bool preFrame() override { return sRender::get()->preFrame(); }
  bool isFullScreen() override { return sRender::get()->mFullScreen; }
  // Pending needs a shader log, warm-up under way and not yet finished. resetDeviceState sets the
  // two flags to finished and not under way, so a fresh device reports false.
  bool isWarmUpPending() override {
    const sRender* r = sRender::get();
    return r->getShaderLog() && r->mShaderWarming && !r->mShaderWarmed;
  }
  // mFullScreen is cleared before the call, so changeDisplayMode finds the renderer marked as
  // windowed whichever mode was in force.
  void resetDisplayMode(bool screenSize) override {
    sRender* r = sRender::get();
    r->mFullScreen = false;
    r->changeDisplayMode(screenSize ? r->mScreenSize : r->mBackBufferSize, true, true);
  }
  bool toggleFullScreen(bool* stateChanged) override { return sRender::get()->toggleFullScreen(stateChanged); }
  void updateViewport() override { sRender::get()->updatePresentRect(sRender::get()->mAdjustAspect); }
  // Goes to repaint and not to present, so it shows the buffer again without ending a frame: no
  // deferred purge and no display change happens here.
  void presentNow() override { sRender::get()->repaint(); }
  void getBackBufferSize(s32* w, s32* h) override {
    *w = sRender::get()->mBackBufferSize.mWidth;
    *h = sRender::get()->mBackBufferSize.mHeight;
  }
  void getScreenSize(s32* w, s32* h) override {
    *w = sRender::get()->mScreenSize.mWidth;
    *h = sRender::get()->mScreenSize.mHeight;
  }
};
sRenderShellHook sRenderHookInstance;

// Nulling the pointer makes a second call harmless, so the release paths can run over members that
// were never created or are already released.
template <class T>
void renderRelease(T*& object) {
  if (object) object->release();
  object = nullptr;
}
template <class T>
void renderReleaseElement(T*& element) {
  if (element) element->release();
  element = nullptr;
}

// A positive decimal number of at most kResolutionMax, the rest clamped;
// false for anything else.
bool renderParseDimension(const char* begin, const char* end, s32* out) {
  // An empty part fails, which rejects texts such as "x720" and "1280x".
  if (begin == end) return false;
  s64 value = 0;
  for (const char* p = begin; p < end; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + (*p - '0');
    // Clamping inside the loop also prevents overflow: the value entering the next step is at most
    // 16384, so that step gives at most 163849 however many digits follow.
    if (value > kResolutionMax) value = kResolutionMax;
  }
  // Catches "0" and also "000", since leading zeros are otherwise accepted.
  if (value == 0) return false;
  *out = s32(value);
  return true;
}

// Splits at the first lower-case x: "1280x720" gives 1280 and 720, "1280X720" fails, and in
// "1x2x3" the second part holds a non-digit and fails. *w may already be written when the height
// fails, so the outputs count only on true.
bool renderParseResolution(const char* text, s32* w, s32* h) {
  if (!text || !*text) return false;
  const char* x = std::strchr(text, 'x');
  if (!x) return false;
  return renderParseDimension(text, x, w) && renderParseDimension(x + 1, x + std::strlen(x), h);
}

// Folds ASCII letters only, which keeps the result independent of the locale.
bool renderEqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    const char ca = (*a >= 'A' && *a <= 'Z') ? char(*a + 32) : *a;
    const char cb = (*b >= 'A' && *b <= 'Z') ? char(*b + 32) : *b;
    if (ca != cb) return false;
  }
  // Equal only when both texts end together; a text that is just the start of the other leaves one
  // character non-zero here.
  return *a == *b;
}

}  // namespace

// ---- Construction

sRender* sRender::newInstance() {
  return new sRender(kDefaultInitFlags, kDefaultArenaBudget, kDefaultVertexBytes, kDefaultIndexCount);
}

// The order of the steps matters: the settings from the flags come before createDevice, which
// reads them, and the device comes before the pipeline and buffers that are built for it.
sRender::sRender(u32 initFlags, u32 arenaBudget, u32 vertexBytes, u32 indexCount)
    : mInitFlags(initFlags), mVertexBytes(vertexBytes), mIndexCount(indexCount), mArenaBudget(arenaBudget) {
  // Set before the creation steps, so that code they call can already reach the renderer.
  spInstance = this;
  // Device elements register and unregister from the loader and job threads
  // while the frame walks their list, so the lock is always taken.
  setMultiThreaded(true);
  sApp::setRenderHook(&sRenderHookInstance);
  // The first flag found wins, and with none the member keeps its initial value. The size is a
  // fallback: createDevice uses it for a window only when there is no sApp to ask.
  if (initFlags & kInit1280) mScreenSize = {1280, 720};
  else if (initFlags & kInit640) mScreenSize = {640, 480};
  else if (initFlags & kInit1920) mScreenSize = {1920, 1080};
  // Serves as the default that readDisplaySettings hands to the registry read, so a stored setting
  // replaces it.
  mbVSync = (initFlags & kInitVSync) != 0;
  mPresentInterval = mbVSync ? 1 : 0;
  mTempTextures.reserve(256);
  mVertexDecls.reserve(256);
  mDepthViews.reserve(64);
  mDeviceResources.reserve(8192);
  mDeferred.reserve(1024);
  createDevice();
  createFramePipeline();
  createBuffers();
  registerItems();
  // Starts last, so the thread finds device, pipeline and buffers in place.
  startRenderThread();
}

sRender::~sRender() {
  stopRenderThread();  // no translation may touch what goes below
  if (mpDevice) mpDevice->getContext().flush();
  for (u32 i = 0; i < 2; ++i) {
    renderReleaseElement(mpVertexBuffer[i]);
    renderReleaseElement(mpIndexBuffer[i]);
  }
  // Must come before the temporary textures are emptied below, because it hands the light mask
  // back to that pool.
  releaseFrameTargets();
  renderReleaseElement(mpConstantBuffer);
  for (TempTexture* entry : mTempTextures) {
    if (entry->mpTexture) entry->mpTexture->release();
    delete entry;
  }
  mTempTextures.clear();
  // Goes while the device it was created from still exists.
  if (mStereoHandle) os::gpuExtensions().destroyStereoHandle(mStereoHandle);
  mStereoHandle = nullptr;
  for (cTrans::VertexDecl* decl : mVertexDecls) decl->release();
  mVertexDecls.clear();
  releaseDepthViews();
  renderRelease(mpBackBufferSurface);
  // Everything still waiting goes now, used or not.
  std::vector<cTrans::Element*> deferred;
  // Moved into a local vector first, so the destruction of an element cannot change the list being
  // walked. The deletes run before the device is released.
  deferred.swap(mDeferred);
  for (cTrans::Element* e : deferred) delete e;
  online::Overlay::get().shutdown();
  if (mpDevice) {
    mpDevice->release();
    mpDevice = nullptr;
  }
  if (mpSwapChain) {
    // DXGI does not allow a swap chain to be released in full-screen mode, so it is asked for its
    // real state and switched to windowed first.
    bool fullScreen = false;
    mpSwapChain->getFullscreenState(&fullScreen, nullptr);
    if (fullScreen) mpSwapChain->setFullscreenState(false, nullptr);
    renderRelease(mpSwapChain);
  }
  // Both tests leave a renderer or hook installed in the meantime untouched.
  if (spInstance == this) spInstance = nullptr;
  if (sApp::getRenderHook() == &sRenderHookInstance) sApp::setRenderHook(nullptr);
}

gpu::Context* sRender::getContext() const { return mpDevice ? &mpDevice->getContext() : nullptr; }

void* sRender::allocate(u32 size) { return ZeAllocator::getSlot(ZeAllocator::kSlotResource)->alloc(size, 16); }
// Takes back only memory from allocate, since both work on the resource slot.
void sRender::deallocate(void* p) { ZeAllocator::getSlot(ZeAllocator::kSlotResource)->free(p); }

// ---- Device creation

void sRender::resetDeviceState() {
  // The pointers are overwritten without a release, so this may run only when no device or swap
  // chain is held.
  mpDevice = nullptr;
  mpSwapChain = nullptr;
  mChangeFlags = 0;
  mModeCount = mRefreshCount = 0;
  mAntiAliasing = 0;
  mSLI = mStereo = mSLIEnable = false;
  mStereoHandle = nullptr;
  // -1 stands for no mode chosen; createDevice sets an index only in full screen.
  mModeIndex = -1;
  mFullScreenAvailable = true;
  // Equal values tell applyStereo that there is no switch to make.
  mStereoActive = mStereoApplied = true;
  mDepthViews.clear();
  s32 w = 0, h = 0;
  platform::window::getScreenSize(&w, &h);
  mBaseDisplaySize = {w, h};
  mShaderWarmed = true;
  mShaderWarming = false;
  mHdrMode = 0;
  mStateObjectNum = mBDStateNum = mRSStateNum = mDSStateNum = 0;
}

void sRender::readDisplaySettings() {
  const ZeRegistry& registry = ZeRegistry::get();
  mFullScreen = registry.readDisplayBool(kFullScreenKey, true);
  mAdjustAspect = registry.readDisplayBool(kAspectKey, false);
  mbVSync = registry.readDisplayBool(kVSyncKey, mbVSync);
  mPresentInterval = mbVSync ? 1 : 0;
  // A render thread needs a second logical processor to gain anything, and the init flag can rule
  // it out.
  mParallelRendering = os::cpuInfo().logicalProcessorCount() > 1 && !(mInitFlags & kInitNoRenderThread);
}

sRender::Size sRender::chooseScreenSize(bool fullScreen, Size desktop, const char* resolution, Size client) {
  // A window takes its client size as it is; the rules below are for full screen only.
  if (!fullScreen) return client;
  // A 4:3 desktop starts at 1280 x 960, a wider one at 1280 x 720.
  const f32 ratio = desktop.mWidth > 0 ? f32(desktop.mHeight) / f32(desktop.mWidth) : 0.5625f;
  // Picks the nearer of the two shapes. A 1920 x 1080 desktop has ratio 0.5625, and 0 > 0.1875 is
  // false, so 1280 x 720; a 1024 x 768 one has 0.75, and 0.1875 > 0 gives 1280 x 960, which the
  // desktop limit below then cuts to 1024 x 768.
  Size size = (ratio - 0.5625f) > (0.75f - ratio) ? Size{1280, 960} : Size{1280, 720};
  s32 w = 0, h = 0;
  const bool known = resolution && !renderEqualNoCase(resolution, kResolutionUnknown) && renderParseResolution(resolution, &w, &h);
  if (known) size = {w, h};
  else if (size.mWidth > desktop.mWidth || size.mHeight > desktop.mHeight) size = desktop;
  // A stored size wider than the desktop is cut to the desktop width rounded up to a multiple of
  // 8, with a 16:9 height. For 1920 x 1080 on a 1366 x 768 desktop the width becomes 1368, and
  // 1368 / 16 * 9 = 765 rounds up to 768.
  if (size.mWidth > desktop.mWidth) {
    size.mWidth = (desktop.mWidth + 7) & ~7;
    size.mHeight = ((size.mWidth / 16) * 9 + 7) & ~7;
  }
  if (size.mHeight > desktop.mHeight) size.mHeight = (desktop.mHeight + 7) & ~7;
  return size;
}

void sRender::createDevice() {
  // Clears what an earlier state left, above all mChangeFlags and the warm-up flags, before the
  // settings are read.
  resetDeviceState();
  char path[1024];
  loadShaderLog(shaderLogPath(path, sizeof(path)));
  readDisplaySettings();

  const Size client = sApp::get() ? sApp::get()->mWindowSize : mScreenSize;
  const ZeString resolution = ZeRegistry::get().readString(kResolutionKey, kDisplaySection, "");
  mScreenSize = chooseScreenSize(mFullScreen, mBaseDisplaySize, resolution.isEmpty() ? nullptr : resolution.getText(),
                                 client);
  mBackBufferSize = mScreenSize;

  gpu::Factory* factory = nullptr;
  if (gpu::failed(gpu::createFactory(&factory)) || !factory) ZeError::fatal(ZeMessageSink::global(), kErrInit);
  if (sApp::get()) factory->makeWindowAssociation(nullptr, kWindowAssociation);
  gpu::Adapter* adapter = nullptr;
  factory->enumAdapters(0, &adapter);
  const s32 created = factory->createDevice(adapter, 0, &mpDevice);
  if (adapter) adapter->release();
  if (gpu::failed(created) || !mpDevice) ZeError::fatal(ZeMessageSink::global(), kErrInit);
  gpu::SwapChainDesc sd;
  sd.mBufferDesc.mWidth = u32(mBackBufferSize.mWidth);
  sd.mBufferDesc.mHeight = u32(mBackBufferSize.mHeight);
  sd.mBufferDesc.mRefreshNumerator = 60;
  sd.mBufferDesc.mFormat = gpu::kFormatR8G8B8A8Unorm;
  sd.mWindowed = !mFullScreen;
  sd.mFlags = mFullScreen ? 2 : 0;
  if (gpu::failed(checkHResult(factory->createSwapChain(mpDevice, sd, &mpSwapChain), kCallSwapChain)) ||
      !mpSwapChain)
    ZeError::fatal(ZeMessageSink::global(), kErrInit);
  factory->release();

  mRefreshRate = u32(ZeRegistry::get().readRefreshRate());
  // Needs the device, and must precede the anti-aliasing test, which looks at the masks it fills.
  readCaps();
  if (!isAntiAliasingSupported(mAntiAliasing)) mAntiAliasing = 0;
  enumerateDisplayModes();

  // Full screen can only use a mode the display offers, so the wish is replaced by the nearest
  // enumerated one, and both sizes may change here.
  if (mFullScreen) {
    const s32 mode = findNearestDisplayMode(mScreenSize);
    if (mode < 0) ZeError::fatal(ZeMessageSink::global(), kErrMode, mScreenSize.mWidth, mScreenSize.mHeight);
    mModeIndex = mode;
    mBackBufferSize = mModes[mode].mBackBuffer;
    mScreenSize = mModes[mode].mScreen;
    // The swap chain was made with the wished size. The resize has to come before getBuffer below,
    // because DXGI refuses to resize while references to its buffers are held.
    if (mBackBufferSize.mWidth != s32(sd.mBufferDesc.mWidth) || mBackBufferSize.mHeight != s32(sd.mBufferDesc.mHeight))
      mpSwapChain->resizeBuffers(1, u32(mBackBufferSize.mWidth), u32(mBackBufferSize.mHeight), 0, 0);
  }
  mPresentRect = {0, 0, mScreenSize.mWidth, mScreenSize.mHeight};
  updatePresentRect(mAdjustAspect);

  gpu::Texture* backBuffer = nullptr;
  checkHResult(mpSwapChain->getBuffer(0, &backBuffer), kCallGetBuffer);
  if (backBuffer) {
    gpu::ViewDesc view;
    view.mFormat = gpu::kFormatR8G8B8A8Unorm;
    checkHResult(mpDevice->createRenderTargetView(backBuffer, &view, &mpBackBufferSurface), kCallBackBufferView);
    // The view keeps its own reference to the texture, so this one can go.
    backBuffer->release();
  }
  mpConstantBuffer = new cTrans::VertexBuffer(cTrans::Element::kFlagDynamic, kConstantBufferBytes);
  mStateObjectNum = 0;
  createFrameTargets();

  // The flag is cleared just before the call, so changeDisplayMode finds the renderer marked as
  // windowed although the setting asked for full screen.
  if (mFullScreen) {
    mFullScreen = false;
    changeDisplayMode(mScreenSize, true, false);
  }
  // Combined with OR, so flags set during the mode change above are kept.
  mChangeFlags |= kChangeCreated | kChangeSize;

  // The overlay's own failure leaves it drawing nothing; the device goes on.
  online::Overlay::get().initialize(mpDevice, u32(mBackBufferSize.mWidth), u32(mBackBufferSize.mHeight),
                                    sApp::get() ? u32(sApp::get()->mLanguage) : 0, kOverlayVersion);
  initExtensions();
}

void sRender::initExtensions() {
  os::GpuExtensions& ext = os::gpuExtensions();
  // On failure mStereoHandle stays null and mSLIEnable false, as resetDeviceState left them, and
  // applyStereo does nothing.
  if (!ext.initialize()) return;
  if (ext.isStereoEnabled()) {
    ext.createStereoProfileKey();
    mStereoHandle = ext.createStereoHandle(mpDevice);
    if (mStereoHandle) {
      // The driver's current values become the renderer's own, so the first applyStereo does not
      // overwrite what the user had set.
      mSeparation = ext.getSeparation(mStereoHandle);
      mConvergence = ext.getConvergence(mStereoHandle);
    }
  }
  u32 groups = 0;
  mSLIEnable = ext.getAlternateFrameGroups(&groups) && groups > 1;
}

// Stereo is switched off by setting the separation to 0, not by destroying the handle; convergence
// is written whenever it differs, whether stereo is on or off.
void sRender::applyStereo() {
  if (!mStereoHandle) return;
  os::GpuExtensions& ext = os::gpuExtensions();
  if (ext.getConvergence(mStereoHandle) != mConvergence) ext.setConvergence(mStereoHandle, mConvergence);
  // Besides sparing driver calls, this protects mSeparation: a second pass with stereo off would
  // read back 0 and lose the value to restore.
  if (mStereoActive == mStereoApplied) return;
  if (!mStereoActive) {
    mSeparation = ext.getSeparation(mStereoHandle);
    ext.setSeparation(mStereoHandle, 0.0f);
  } else {
    ext.setSeparation(mStereoHandle, mSeparation);
  }
  mStereoApplied = mStereoActive;
}

void sRender::copyAdapterName(const char16_t* name, char* out) {
  // UTF-16 to UTF-8 within 256 bytes (255 and the terminator), never cutting
  // a character.
  u32 n = 0;
  for (u32 i = 0; i < 128 && name[i]; ++i) {
    u32 c = name[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < 128 && name[i + 1] >= 0xDC00 && name[i + 1] < 0xE000) {
      // Each half carries 10 bits: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      // The extra ++i skips the second half.
      c = 0x10000 + ((c - 0xD800) << 10) + (u32(name[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;  // a lone surrogate
    }
    u8 bytes[4];
    u32 len;
    // The length follows the size of the code point; 0xE9 takes the two-byte form and becomes 0xC3
    // 0xA9.
    if (c < 0x80) bytes[0] = u8(c), len = 1;
    else if (c < 0x800) bytes[0] = u8(0xC0 | (c >> 6)), bytes[1] = u8(0x80 | (c & 0x3F)), len = 2;
    else if (c < 0x10000)
      bytes[0] = u8(0xE0 | (c >> 12)), bytes[1] = u8(0x80 | ((c >> 6) & 0x3F)), bytes[2] = u8(0x80 | (c & 0x3F)), len = 3;
    else
      bytes[0] = u8(0xF0 | (c >> 18)), bytes[1] = u8(0x80 | ((c >> 12) & 0x3F)), bytes[2] = u8(0x80 | ((c >> 6) & 0x3F)),
      bytes[3] = u8(0x80 | (c & 0x3F)), len = 4;
    // Needed because 128 units of three bytes each would take 384 bytes. A character that does not
    // fit whole ends the copy, which leaves room for the terminator.
    if (n + len > 255) break;
    std::memcpy(out + n, bytes, len);
    n += len;
  }
  out[n] = 0;
}

void sRender::readCaps() {
  Caps& caps = mCaps;
  // The values down to mRTFormat are fixed, not queried; the multisample masks, the adapter name
  // and the memory size come from the device and adapter.
  caps.mVSVersion = caps.mPSVersion = 0x400;
  caps.mPureDevice = false;
  caps.mGammaCorrent = true;
  caps.mHDRBlending = true;
  caps.mHDRFiltering = true;
  caps.mTexturePow2 = false;
  caps.mVTFetch = 14;
  caps.mRTFormat = 15;
  caps.mHDRMSAA = caps.mLDRMSAA = caps.mMDRMSAA = 0;
  caps.mHDRCSAA = caps.mLDRCSAA = 0;
  caps.mMDRCSAA = 0;
  // A failed query counts as zero quality levels, that is, as not supported.
  auto levels = [this](u32 format, u32 samples) {
    u32 n = 0;
    if (gpu::failed(mpDevice->checkMultisampleQualityLevels(format, samples, &n))) return 0u;
    return n;
  };
  // Bit i stands for 1 << i samples, so bits 1, 2 and 3 mean 2, 4 and 8 samples and match the
  // anti-aliasing modes of the same numbers.
  for (u32 i = 0; i < 5; ++i) {
    const u32 samples = 1u << i;
    if (levels(gpu::kFormatR8G8B8A8Unorm, samples)) caps.mLDRMSAA |= u16(1u << i);
    if (levels(gpu::kFormatR10G10B10A2Unorm, samples)) caps.mMDRMSAA |= u16(1u << i);
    if (levels(gpu::kFormatR16G16B16A16Float, samples)) caps.mHDRMSAA |= u16(1u << i);
  }
  // Same pairs in the same order as modes 5 to 8 of antiAliasingSampling, so bit b belongs to mode
  // 5 + b. A quality index must be below the level count, hence the strict comparison: quality 8
  // needs at least 9 levels.
  const struct { u32 samples, more; } csaa[] = {{4, 8}, {8, 8}, {4, 16}, {8, 16}};
  for (u32 b = 0; b < 4; ++b) {
    if (levels(gpu::kFormatR8G8B8A8Unorm, csaa[b].samples) > csaa[b].more) caps.mLDRCSAA |= u16(1u << b);
    if (levels(gpu::kFormatR10G10B10A2Unorm, csaa[b].samples) > csaa[b].more) caps.mMDRCSAA |= 1u << b;
    if (levels(gpu::kFormatR16G16B16A16Float, csaa[b].samples) > csaa[b].more) caps.mHDRCSAA |= u16(1u << b);
  }
  // Cleared first, so an early return or a failed description leaves an empty name and 0 bytes.
  caps.mDeviceName[0] = 0;
  caps.mVideoMemory = 0;
  gpu::Factory* factory = nullptr;
  if (gpu::failed(checkHResult(gpu::createFactory(&factory), kCallFactory)) || !factory) return;
  gpu::Adapter* adapter = nullptr;
  if (!gpu::failed(checkHResult(factory->enumAdapters(0, &adapter), kCallEnumAdapters)) && adapter) {
    gpu::AdapterDesc desc;
    if (!gpu::failed(adapter->getDesc(&desc))) {
      copyAdapterName(desc.mDescription, caps.mDeviceName);
      // The record keeps 32 bits; larger memories read as the largest value.
      caps.mVideoMemory = desc.mDedicatedVideoMemory > 0xFFFFFFFFull ? 0xFFFFFFFFu : u32(desc.mDedicatedVideoMemory);
    }
    adapter->release();
  }
  factory->release();
}

void sRender::antiAliasingSampling(u32 mode, u32* samples, u32* quality) {
  // Indexed by mode as samples and quality: mode 3 is 8 samples at quality 0, mode 6 is 8 samples
  // at quality 8. Mode 4 and modes past the table mean no anti-aliasing. Keep modes 5 to 8 in step
  // with the list in readCaps.
  static constexpr u32 kSampling[9][2] = {{1, 0}, {2, 0}, {4, 0}, {8, 0}, {1, 0}, {4, 8}, {8, 8}, {4, 16}, {8, 16}};
  *samples = mode < 9 ? kSampling[mode][0] : 1;
  *quality = mode < 9 ? kSampling[mode][1] : 0;
}

// The answer depends on mHdrMode, since each format class has its own masks; a mode accepted for
// one class has to be tested again after the class changes.
bool sRender::isAntiAliasingSupported(u32 mode) const {
  const bool hdr = mHdrMode == 3 || mHdrMode == 4;
  const bool mdr = mHdrMode == 1 || mHdrMode == 2;
  const u32 msaa = hdr ? mCaps.mHDRMSAA : mdr ? mCaps.mMDRMSAA : mCaps.mLDRMSAA;
  const u32 csaa = hdr ? mCaps.mHDRCSAA : mdr ? mCaps.mMDRCSAA : mCaps.mLDRCSAA;
  switch (mode) {
    case 0: return true;
    case 1:
    case 2:
    // With a mask of binary 00111, mode 2 gives 1 and mode 3 gives 0.
    case 3: return (msaa >> mode) & 1;
    case 5:
    case 6:
    case 7:
    case 8: return (csaa >> (mode - 5)) & 1;
    default: return false;
  }
}

// ---- Frame targets

void sRender::createFrameTargets() {
  gpu::Device* d = mpDevice;
  // The index follows mHdrMode; a value past the table falls back to the first format.
  const u32 format = kClassFormats[mHdrMode < 5 ? mHdrMode : 0];
  const bool supported = isAntiAliasingSupported(mAntiAliasing);
  antiAliasingSampling(supported ? mAntiAliasing : 0, &mSampleCount, &mSampleQuality);
  // Decides the view dimension of both targets and whether the depth can be read by shaders.
  const bool ms = mSampleCount > 1;
  const u32 w = u32(mScreenSize.mWidth), h = u32(mScreenSize.mHeight);

  gpu::TextureDesc desc;
  desc.mWidth = w;
  desc.mHeight = h;
  desc.mFormat = format;
  desc.mSampleCount = mSampleCount;
  desc.mSampleQuality = mSampleQuality;
  desc.mBindFlags = gpu::kBindRenderTarget | gpu::kBindShaderResource;
  gpu::Texture* target = nullptr;
  checkHResult(d->createTexture(gpu::Dimension::kTexture2D, desc, nullptr, &target), kCallTargetTexture);
  if (target) {
    gpu::ViewDesc view;
    view.mFormat = format;
    view.mDimension = ms ? gpu::ViewDimension::kTexture2DMS : gpu::ViewDimension::kTexture2D;
    checkHResult(d->createRenderTargetView(target, &view, &mpOffScreenTarget), kCallTargetView);
    checkHResult(d->createShaderResourceView(target, &view, &mpOffScreenTargetResource), kCallTargetResource);
    target->release();
  }

  // Typeless, because two views read the same memory differently: D24S8 for the depth test and
  // R24X8 for shaders. The rest of the description is reused, so size and sampling match the
  // colour target, as binding them together requires.
  desc.mFormat = gpu::kFormatR24G8Typeless;
  desc.mBindFlags = gpu::kBindDepthStencil | (ms ? 0u : u32(gpu::kBindShaderResource));
  gpu::Texture* depth = nullptr;
  checkHResult(d->createTexture(gpu::Dimension::kTexture2D, desc, nullptr, &depth), kCallDepthTexture);
  if (depth) {
    gpu::ViewDesc view;
    view.mFormat = gpu::kFormatD24UnormS8Uint;
    view.mDimension = ms ? gpu::ViewDimension::kTexture2DMS : gpu::ViewDimension::kTexture2D;
    checkHResult(d->createDepthStencilView(depth, &view, &mpOffScreenDepth), kCallDepthView);
    // Mirrors the bind flags above: a multisampled depth texture was made without shader access,
    // so no shader view is created for it.
    if (!ms) {
      view.mFormat = gpu::kFormatR24UnormX8Typeless;
      checkHResult(d->createShaderResourceView(depth, &view, &mpOffScreenDepthResource), kCallDepthResource);
    }
    depth->release();
  }

  const u32 flags = cTrans::Element::kFlagRenderTarget | cTrans::Element::kFlagScreenRelative;
  const bool stereo = mStereo || mStereoHandle;
  mpScreenTexture = new cTrans::Texture(w, h, 1, format, flags, 0, 0);
  mpScreenZTexture = new cTrans::Texture(w, h, 1, gpu::kFormatR8G8B8A8Unorm, flags, 0, 0);
  mpScreenPrevTexture = nullptr;
  // A quarter of each side normally, so 1280 x 720 gives 320 x 180; with stereo it keeps the full
  // size.
  mpScreenQTexture = new cTrans::Texture(stereo ? w : w / 4, stereo ? h : h / 4, 1, format, flags, 0, 0);
  mpCacheFrameTexture = new cTrans::Texture(w / 2, h, 1, gpu::kFormatR8G8B8A8Unorm, flags, 0, kCacheFrameClear);
  // Comes from the temporary pool; releaseFrameTargets returns it under the same two names.
  mpLightMaskTexture = getTempTexture("sRender", "LightMask", w, h, 1, gpu::kFormatR8G8B8A8Unorm, flags, 0);
}

void sRender::releaseFrameTargets() {
  renderRelease(mpOffScreenTarget);
  renderRelease(mpOffScreenTargetResource);
  renderRelease(mpOffScreenDepth);
  renderRelease(mpOffScreenDepthResource);
  renderReleaseElement(mpScreenTexture);
  renderReleaseElement(mpScreenZTexture);
  renderReleaseElement(mpScreenPrevTexture);
  renderReleaseElement(mpScreenQTexture);
  renderReleaseElement(mpCacheFrameTexture);
  // Returned to the pool, not released: the pool entry owns the texture.
  if (mpLightMaskTexture) releaseTempTexture(mpLightMaskTexture, "sRender", "LightMask");
  mpLightMaskTexture = nullptr;
}

void sRender::createBuffers() {
  for (u32 i = 0; i < 2; ++i) {
    mpVertexBuffer[i] = new cTrans::VertexBuffer(cTrans::Element::kFlagDynamic, mVertexBytes);
    // Two bytes for each index, so the buffers hold 16-bit indices.
    mpIndexBuffer[i] = new cTrans::IndexBuffer(cTrans::Element::kFlagDynamic, mIndexCount * 2);
  }
}

// ---- Gamma and present

void sRender::updateGamma() {
  if (!mGammaDirty) return;
  mGammaDirty = false;
  // A gamma of 2 gives the exponent 0.5; zero would divide by zero, so it gives a straight ramp.
  setGammaRamp(mGamma != 0 ? 1.0f / mGamma : 1.0f);
}

void sRender::setGammaRamp(f32 exponent) {
  if (!mpSwapChain) return;
  bool fullScreen = false;
  gpu::Output* output = nullptr;
  // DXGI gamma control works only on a full-screen output. The call may still have handed over an
  // output, which is released on this path too.
  if (gpu::failed(mpSwapChain->getFullscreenState(&fullScreen, &output)) || !fullScreen || !output) {
    renderRelease(output);
    return;
  }
  auto caps = std::make_unique<gpu::GammaCaps>();
  if (!gpu::failed(checkHResult(output->getGammaControlCapabilities(caps.get()), kCallGammaCaps)) &&
      caps->mControlPointCount > 0) {
    auto gamma = std::make_unique<gpu::GammaControl>();
    // 1025 is the number of points in DXGI's gamma curve, so a larger count is cut to stay inside
    // mCurve.
    const u32 n = caps->mControlPointCount < 1025 ? caps->mControlPointCount : 1025;
    const f32 range = caps->mMaxConvertedValue - caps->mMinConvertedValue;
    for (u32 i = 0; i < n; ++i) {
      // With exponent 0.5, 1024 points and a range from 0 to 1, point 256 becomes the root of
      // 0.25, which is 0.5. All three channels get the same curve.
      const f32 v = std::pow(f32(i) / f32(n), exponent) * range + caps->mMinConvertedValue;
      gamma->mCurve[i][0] = gamma->mCurve[i][1] = gamma->mCurve[i][2] = v;
    }
    checkHResult(output->setGammaControl(*gamma), kCallGammaSet);
  }
  output->release();
}

void sRender::present() {
  // Comes before anything else, as the context and the lists below must not be used while a
  // translation is still running.
  finishTranslation();
  if (!mpSwapChain || !mpDevice) return;
  // A frame the draw interval dropped drew nothing: the window keeps the
  // last one shown.
  if (!mPresentSkipped) {
    gpu::Context& c = mpDevice->getContext();
    const bool minimised = sApp::get() && sApp::get()->mbMinimized;
    // A minimised window gets no overlay drawing, but present is still called.
    if (!minimised) {
      c.setRenderTargets(1, &mpBackBufferSurface, nullptr);
      gpu::Viewport vp;
      vp.mWidth = u32(mBackBufferSize.mWidth);
      vp.mHeight = u32(mBackBufferSize.mHeight);
      c.setViewports(1, &vp);
      online::Overlay::get().render();
      // Unbinds the back buffer along with all other state, so the next frame has to set whatever
      // it needs.
      c.clearState();
    }
    mpSwapChain->present(mPresentInterval, 0);
  }
  {
    // Other threads register and unregister elements, so the walk holds the lock; the inner scope
    // ends it before the steps below. It also runs for a skipped frame.
    Lock guard = lock();
    for (cTrans::Element* e : mDeviceResources)
      if (e->isKindOf(&cTrans::ExternalRegion::DTI)) static_cast<cTrans::ExternalRegion*>(e)->notify();
  }
  if (sShader* shader = sShader::get()) shader->updateMatrixMap();
  purgeDeferred();
  // Last, so sizes and targets change between frames and not under one being shown.
  applyDisplayChanges();
}

void sRender::repaint() {
  if (!mpSwapChain) return;
  // Interval 0 does not wait for the vertical blank, whatever the VSYNC setting says.
  mpSwapChain->present(0, 0);
  Lock guard = lock();
  for (cTrans::Element* e : mDeviceResources)
    if (e->isKindOf(&cTrans::ExternalRegion::DTI)) static_cast<cTrans::ExternalRegion*>(e)->notify();
}

namespace {
// Open creation failure scopes of this thread.
thread_local u32 tCreationFailureScopes = 0;
}  // namespace

// A count rather than a flag, so scopes can nest; it is kept per thread, so a scope on a loader
// thread does not alter how other threads handle running out of memory.
sRender::CreationFailureScope::CreationFailureScope() { ++tCreationFailureScopes; }
sRender::CreationFailureScope::~CreationFailureScope() { --tCreationFailureScopes; }

// Returns the result unchanged, so calls can be wrapped in place. A listed code is fatal with its
// name and the call text, for example "DXGI_ERROR_DEVICE_REMOVED : sRender: SwapChain::getBuffer".
s32 sRender::checkHResult(s32 result, const char* callText) {
  if (result == 0) return 0;
  if (result == gpu::kErrOutOfMemory && tCreationFailureScopes) return result;  // the caller reports it
  if (result == gpu::kErrOutOfMemory) ZeError::fatal(ZeMessageSink::global(), "%s", kErrMemory);
  if (result == gpu::kErrUnsupported || result == gpu::kErrInvalidCall || result == gpu::kErrInvalidCallOld)
    ZeError::fatal(ZeMessageSink::global(), "%s", kErrUnsupported);
  for (const NamedResult& named : kNamedResults)
    if (named.mResult == result)
      ZeError::fatal(ZeMessageSink::global(), "%s : %s", named.mpName, callText ? callText : "");
  // Reached by codes without an entry in the table; the caller has to test for these itself.
  return result;
}

// ---- Shader-use log

const char* sRender::shaderLogPath(char* out, u32 size) const {
  const sResource* resource = sResource::get();
  const char* base = resource ? resource->getRootDirectory() : "";
  // Without a root directory the bare name is used, which resolves against the working directory.
  if (!base || !*base) std::snprintf(out, size, "%s", kShaderLogName);
  else std::snprintf(out, size, "%s\\%s", base, kShaderLogName);
  return out;
}

bool sRender::checkShaderLog(const u8* bytes, u64 size, const char* name) {
  // Copied with memcpy because the bytes carry no promise of alignment.
  auto word = [bytes](u32 at) {
    u32 v;
    std::memcpy(&v, bytes + at, 4);
    return v;
  };
  // The null and size tests stand first, so no word is read outside the 16-byte header.
  if (!bytes || size < 16 || word(0) != kShaderLogMagic || word(4) != kShaderLogVersion) return false;
  // Held in 64 bits, so 8 * count cannot wrap for any stored value. Three records need 16 + 24 =
  // 40 bytes; bytes beyond that are accepted.
  const u64 count = word(8);
  if (size >= 16 + 8 * count) return true;
  const ZeMessageSink& sink = ZeMessageSink::global();
  if (sink.mOutput[ZeMessageSink::kOutputError]) {
    char text[512];
    std::snprintf(text, sizeof(text), "%s: truncated shader-use log (%llu records, %llu bytes)\n", name ? name : "",
                  static_cast<unsigned long long>(count), static_cast<unsigned long long>(size));
    sink.mOutput[ZeMessageSink::kOutputError](text, sink.mpUser[ZeMessageSink::kOutputError]);
  }
  return false;
}

// Kept only with the magic, version 1 and records for the count it gives.
bool sRender::loadShaderLog(const char* path) {
  // Emptied first, so every failing return leaves no log rather than an old one.
  mShaderLog.clear();
  if (!path) return false;
  ZeFile file;
  if (!file.open(path, ZeFile::kModeRead)) return false;  // a missing log is no error
  std::vector<u8> bytes(file.getSize());
  // An empty file skips the read and is then refused by checkShaderLog for its size.
  if (!bytes.empty() && file.read(bytes.data(), u32(bytes.size())) != bytes.size()) return false;
  if (!checkShaderLog(bytes.data(), bytes.size(), path)) return false;
  // The kept bytes include the 16-byte header, so the records start at offset 16.
  mShaderLog.swap(bytes);
  return true;
}

// Every combination whose shaders the device already made, as the shader
// system lists them (two words each).
void sRender::saveShaderLog() {
  char path[1024];
  shaderLogPath(path, sizeof(path));
  std::vector<u32> records;
  if (const sShader* shader = sShader::get()) shader->getShaderLogRecords(&records);
  // A record is two words, so 10 words are written as a count of 5 and the file has 16 + 40 = 56
  // bytes. The last word fills the header up to the 16 bytes checkShaderLog expects.
  const u32 header[4] = {kShaderLogMagic, kShaderLogVersion, u32(records.size() / 2), 0};
  ZeFile file;
  // A file that cannot be opened ends the save without a message.
  if (!file.open(path, ZeFile::kModeWrite)) return;
  file.write(header, sizeof(header));
  // With no records the file is the header alone with count 0, which loadShaderLog accepts.
  if (!records.empty()) file.write(records.data(), u32(records.size() * sizeof(u32)));
}
