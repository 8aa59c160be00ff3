// The renderer system: the render device and its swap chain, the device
// capabilities, the frame targets, the gamma ramp, stereo and alternate-frame
// switches, the present, the result check of device calls, the shader-use log
// and the renderer's pools of shared device elements.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "core/app/sApp.h"
#include "core/object/cSystem.h"
#include "render/trans/cTrans.h"

namespace gpu {
class Device;
class Context;
class BlendState;
class RasterizerState;
class DepthStencilState;
struct BlendDesc;
struct RasterizerDesc;
struct DepthStencilDesc;
struct SamplerDesc;
class SwapChain;
class RenderTargetView;
class DepthStencilView;
class ShaderResourceView;
}  // namespace gpu

struct cTransBackBuffer;

class sRender : public cSystem {
  ZE_DTI_DECLARE(sRender)
public:
  using Size = sApp::Size;
  using Rect = sApp::Rect;
  class TempTexture;

  // What newInstance passes: start at 1280 x 720, 16 MiB of command arena, a
  // 2 MiB vertex buffer and 524,288 16-bit indices.
  static constexpr u32 kDefaultInitFlags = 2;
  static constexpr u32 kDefaultArenaBudget = 0x1000000;
  static constexpr u32 kDefaultVertexBytes = 0x200000;
  static constexpr u32 kDefaultIndexCount = 0x80000;
  enum InitFlag : u32 { kInit640 = 0x01, kInit1280 = 0x02, kInit1920 = 0x04, kInitVSync = 0x08,
                        kInitNoRenderThread = 0x80 };

  // Display-change request bits.
  enum ChangeBit : u32 { kChangeFullScreen = 0x001, kChangeRefreshRate = 0x002, kChangeSize = 0x004,
                         kChangeWindowFrame = 0x008, kChangeCreated = 0x010, kChangeHdr = 0x040,
                         kChangeAntiAliasing = 0x080, kChangeRestore = 0x200 };

  struct Caps {
    char mDeviceName[256];
    u32 mVideoMemory;
    u16 mVSVersion, mPSVersion;
    bool mPureDevice, mGammaCorrent, mHDRBlending, mHDRFiltering, mTexturePow2;
    u16 mHDRMSAA, mLDRMSAA, mMDRMSAA;
    u16 mHDRCSAA, mLDRCSAA;
    u32 mMDRCSAA;
    u32 mVTFetch;
    u32 mRTFormat;
  };
  static constexpr u32 kModeMax = 128;
  static constexpr u32 kRefreshMax = 16;
  struct ModeEntry {
    char mName[64];
    Size mBackBuffer;
    Size mScreen;
    u32 mFormat, mScanlineOrdering, mScaling;
    u8 mRates[kRefreshMax];
    u32 mRateCount;
  };
  struct RefreshEntry {
    char mName[8];
    u32 mRate;
    u32 mCount;
    u32 mNumerator, mDenominator;
  };
  struct Choice { const char* mpName; s32 mValue; };

  // Shader-use log: header of 16 bytes, then 8-byte records.
  static constexpr u32 kShaderLogMagic = 0x00474C53;
  static constexpr u32 kShaderLogVersion = 1;
  static constexpr const char* kShaderLogName = "shaderlog.slg";

  sRender(u32 initFlags = kDefaultInitFlags, u32 arenaBudget = kDefaultArenaBudget,
          u32 vertexBytes = kDefaultVertexBytes, u32 indexCount = kDefaultIndexCount);
  ~sRender() override;
  static sRender* newInstance();
  static sRender* get() { return spInstance; }

  void registerProperties(ZePropertyList* list) override;
  // Finishes the translation in flight, empties the draw contexts and both
  // merged lists and deletes every deferred element.
  void cleanup() override;
  // The recording step of the frame (sRenderFrame.cpp).
  void move() override;
  virtual void prepareScene(u32 scene) {}
  // The first step of each shown viewport's scene on each draw context.
  virtual void beginScene(cTrans* scene) {}
  // Draws the units of the contexts' viewport: one job per unit, or the
  // units in turn over the contexts; then the primitive batches.
  virtual void drawUnits(cTrans** contexts);

  gpu::Device* getDevice() const { return mpDevice; }
  gpu::Context* getContext() const;

  // Presentation and checks.
  bool isAntiAliasingSupported(u32 mode) const;
  void present();
  void repaint();
  // For the whole-program tests only: of the frames one in `n` (1, the
  // default: every one) is translated and shown, the others record as
  // usual and are dropped unshown. Those tests play every frame of the
  // program's time on a software rasteriser, where the drawing is most of a
  // frame's cost, and read the window's picture a few times a second.
  void setDrawInterval(u32 n) { mDrawInterval = n ? n : 1; }
  u32 getDrawInterval() const { return mDrawInterval; }
  // Translations that drew (every one but those of a display change, of
  // rendering off or dropped by the draw interval).
  u32 getDrawnCount() const { return mDrawnCount.load(std::memory_order_acquire); }
  static s32 checkHResult(s32 result, const char* callText);
  // While one lives on the calling thread, a device call that runs out of
  // memory hands its result back (the caller gets no object and reports the
  // failure) instead of ending the program: loaders of files that may ask
  // for more than the device holds refuse the file instead.
  class CreationFailureScope {
  public:
    CreationFailureScope();
    ~CreationFailureScope();
    CreationFailureScope(const CreationFailureScope&) = delete;
    CreationFailureScope& operator=(const CreationFailureScope&) = delete;
  };
  void saveShaderLog();
  void setShaderWarming(bool on) { mShaderWarming = on; }
  void setGammaRamp(f32 exponent);
  void setGamma(f32 gamma) {
    mGamma = gamma;
    mGammaDirty = true;
  }
  f32 getGamma() const { return mGamma; }
  // The frame start's gamma step: the ramp of 1 / gamma when it is dirty.
  void updateGamma();

  // The stereo step of every translation: the driver's convergence follows
  // the wanted one, and switching stereo off keeps the separation for later.
  void applyStereo();
  // Stereo is on when the "Stereo" setting is or the driver gave a stereo
  // handle; the viewports and the shadow code widen their culling for it.
  bool isStereoEnabled() const { return mStereo || mStereoHandle != nullptr; }
  // The eye being drawn, 0 or 1, flipped every frame; read with isStereoEnabled.
  u32 getCurrentEye() const { return mCurrentEye; }

  // ---- Frame pipeline (sRenderFrame.cpp). One frame deep: while the main
  // thread records frame N into half mBufferIndex of every double store, the
  // render thread (or the present) translates frame N - 1 from the other half.
  static constexpr u32 kContextMax = 8;
  static constexpr u32 kPassNum = 15;
  static constexpr u32 kMergedMax = 65536;        // items of one merged list before it grows
  static constexpr u32 kArenaReserve = 0x80000;   // taken off each arena half
  // Sort-key group and orders of the frame's last records on context 0.
  static constexpr u32 kFinalGroup = 14;
  static constexpr u32 kFinalOrder = 0xFFFF7;
  static constexpr u32 kBackBufferOrder = 0xFFFFD;
  class Pass;
  // Skipped while a translation is pending; otherwise publishes the next
  // frame and buffer index and starts the previous frame's translation.
  void beginFrame();
  // Waits for (or, without the render thread, runs) the translation that the
  // frame's begin started.
  void finishTranslation();
  // The translation of the other half's merged list, timed.
  void translateFrame();
  bool isTranslatePending() const { return mTranslatePending; }
  cTrans* getTrans(u32 i) { return i < kContextMax ? &mTrans[i] : nullptr; }
  Pass* getPass(u32 i);
  // The contexts recording this frame (the job threads of the frame).
  u32 getContextNum() const { return mContextNum; }
  u32 getArenaSize() const { return mArenaSize; }
  const cTrans::Tag* getMergedTags(u32 half) const;
  u32 getMergedCount(u32 half) const { return mMergedCount[half & 1]; }
  u32 getMergedCapacity(u32 half) const;
  u32 getStreamIndex() const { return mStreamIndex; }
  u32 getTranslationCount() const { return mTranslationCount.load(std::memory_order_acquire); }
  // Times a merged list grew past its capacity.
  u32 getMergeGrowths() const { return mMergeGrowths; }

  // ---- Screen quads (sRenderScreenQuad.cpp): draws the renderer records itself.
  void drawPresentQuad(cTrans* context);
  // The screen texture copies into the back buffer as it is: both are plain
  // single-sample 2D textures of one format.
  bool presentCopies() const;
  // Binds the back buffer at the context's key; null when the arena is full.
  cTransBackBuffer* recordBackBuffer(cTrans* context);
  void storeFrame(cTrans* context);
  void drawCacheFrame(cTrans* context, u32 colour, u32 blendWord);
  // Opaque unless a blend word is given.
  void drawScreenQuad(const s32 destRect[4], const s32 sourceRect[4], cTrans* context, const s32 sourceSize[2],
                      u32 colour, u32 depthWord, u32 blendWord = cTrans::kDefaultBlendWord);
  void generateMipmaps(cTrans* context, cTrans::Texture* texture, f32 scale, bool alternateFlag, bool normalFlag);
  // Makes the context's current pass cover the whole back buffer (the screen
  // size when no back buffer exists yet): its viewport and the screen-size
  // parameters, the colour word kept on the pass and the mode word as the
  // pass's blend word. Records no draw.
  void setFullScreenPass(cTrans* context, u32 colour, u32 mode);

  // Frame globals (the frame pipeline advances them).
  u32 getFrame() const { return mFrame; }
  void setFrame(u32 frame) { mFrame = frame; }
  u32 getBufferIndex() const { return mBufferIndex; }
  void setBufferIndex(u32 index) { mBufferIndex = index & 1; }
  // Copy index of doubled resources: the buffer index while alternate-frame
  // rendering is on, else 0.
  u32 getSLIFlag() const { return (mSLI || mSLIEnable) ? mBufferIndex : 0; }
  bool isAlternateFrame() const { return mSLI || mSLIEnable; }
  Size getScreenSize() const { return mScreenSize; }
  Size getBackBufferSize() const { return mBackBufferSize; }

  // Pools.
  static void* allocate(u32 size);
  static void deallocate(void* p);
  cTrans::Texture* getTempTexture(const char* poolName, const char* name, u32 width, u32 height, u32 levels,
                                  u32 format, u32 flags, u32 reserved);
  void releaseTempTexture(cTrans::Texture* texture, const char* poolName, const char* name);
  void sweepTempTextures();
  cTrans::VertexDecl* getVertexDecl(const u32* elements);
  gpu::DepthStencilView* getDepthStencilView(u32 width, u32 height);
  void releaseDepthViews();
  void registerDeviceResource(cTrans::Element* element);
  void unregisterDeviceResource(cTrans::Element* element);
  void deferRelease(cTrans::Element* element);
  void purgeDeferred();
  u32 getTempTextureCount() const { return u32(mTempTextures.size()); }
  TempTexture* getTempTextureEntry(u32 n) const { return n < mTempTextures.size() ? mTempTextures[n] : nullptr; }
  u32 getDeviceResourceCount() const { return u32(mDeviceResources.size()); }
  cTrans::Element* getDeviceResource(u32 n) const { return n < mDeviceResources.size() ? mDeviceResources[n] : nullptr; }
  u32 getDeferredCount() const { return u32(mDeferred.size()); }
  // Device reset: every listed element gives up its device objects, then
  // makes them again (at the new screen size).
  void releaseDeviceResources();
  void restoreDeviceResources();

  // Steps of device creation, open to tests.
  static Size chooseScreenSize(bool fullScreen, Size desktop, const char* resolution, Size client);
  static void copyAdapterName(const char16_t* name, char* out);
  static void antiAliasingSampling(u32 mode, u32* samples, u32* quality);
  // Loads the shader-use log from the path; false when none is kept.
  bool loadShaderLog(const char* path);
  // True when the bytes are a log to keep: magic, version 1 and every record
  // the count names. A truncated log gets one diagnostic naming `name`.
  static bool checkShaderLog(const u8* bytes, u64 size, const char* name);
  const u8* getShaderLog() const { return mShaderLog.empty() ? nullptr : mShaderLog.data(); }
  void enumerateDisplayModes();
  void createFrameTargets();
  void releaseFrameTargets();
  s32 findNearestDisplayMode(Size size) const;
  u32 getModeCount() const { return mModeCount; }
  const ModeEntry& getMode(u32 i) const { return mModes[i]; }

  u32 getRefreshCount() const { return mRefreshCount; }
  const RefreshEntry& getRefresh(u32 i) const { return mRefresh[i]; }
  // The choice lists of "Resolution" and "RefreshRate", ended by a null pair.
  const Choice* getModeChoices() const { return mModeChoices; }
  const Choice* getRefreshChoices() const { return mRefreshChoices; }
  // The rate of the mode's list nearest to mRefreshRate (the first among
  // equals), 0 for an empty list.
  u32 findNearestRefreshRate(const ModeEntry& mode) const;

  // Display requests (sRenderDisplay.cpp): the setters record the wanted
  // state and change bits at once; the device follows after the next present.
  bool preFrame();
  // The last step of a present: pending requests reach the swap chain (they
  // wait while the swap chain cannot present).
  void applyDisplayChanges();
  void changeDisplayMode(Size size, bool fullScreen, bool restore);
  void updatePresentRect(bool adjustAspect);
  bool toggleFullScreen(bool* stateChanged);
  // Alt+Enter switches the display only while a display options page exists;
  // each player's page opens and closes its own hold (two can be open at once).
  void holdDisplaySwitchOpen() { ++mDisplaySwitchHolds; }
  void releaseDisplaySwitch() {
    if (mDisplaySwitchHolds > 0) --mDisplaySwitchHolds;
  }
  bool isDisplaySwitchBlocked() const { return mDisplaySwitchHolds == 0; }
  void setFullScreen(bool on);
  void setResolution(s32 index);
  s32 getResolution() const;
  void setRefreshRate(u32 rate);
  u32 getRefreshRate() const { return mRefreshRate; }
  void setVSync(bool on) { mPresentInterval = on ? 1 : 0; }
  bool getVSync() const { return mPresentInterval != 0; }
  void setHdrMode(u32 formatClass);
  u32 getHdrMode() const { return mHdrMode; }
  bool getAdjustAspect() const { return mAdjustAspect; }
  bool isFullScreenAvailable() const { return mFullScreenAvailable; }
  u32 getAntiAliasingChoices() const;
  u32 getHdrChoices() const;

  u32 mDisplaySwitchHolds = 0;
  // Members, in the renderer's order.
  bool mFullScreen = false;
  u32 mInitFlags = 0;
  gpu::Device* mpDevice = nullptr;
  gpu::SwapChain* mpSwapChain = nullptr;
  Rect mPresentRect = {};
  Size mScreenSize = {1280, 720};
  f32 mGamma = 1.0f;
  bool mGammaDirty = true;
  u32 mScaleMode = 0;
  Size mBackBufferSize = {};
  Size mBaseDisplaySize = {};
  u32 mPresentInterval = 0;
  u32 mPresentThreshold = 0;
  u32 mLodOffset = 0;
  f32 mLodLengthOffset[3] = {};
  f32 mShadowAlphaRef = 0.001f;
  u32 mAntiAliasing = 0;
  bool mSLI = false;
  bool mStereo = false;
  u32 mCurrentEye = 0;
  Caps mCaps = {};
  u32 mChangeFlags = 0;
  u32 mHdrMode = 0;
  gpu::RenderTargetView* mpOffScreenTarget = nullptr;
  gpu::DepthStencilView* mpOffScreenDepth = nullptr;
  gpu::RenderTargetView* mpBackBufferSurface = nullptr;
  bool mShaderWarmed = true;
  bool mShaderWarming = false;
  Size mDisplaySize = {};
  s32 mModeIndex = -1;
  bool mFullScreenAvailable = true;
  void* mStereoHandle = nullptr;
  f32 mConvergence = 0, mSeparation = 0;
  bool mStereoActive = true, mStereoApplied = true;
  bool mSLIEnable = false;
  gpu::ShaderResourceView* mpOffScreenTargetResource = nullptr;
  gpu::ShaderResourceView* mpOffScreenDepthResource = nullptr;
  u32 mSampleCount = 1, mSampleQuality = 0;
  u32 mRefreshRate = 60;
  bool mAdjustAspect = false;

  // Frame pipeline state read here.
  f32 mPersRate = 0.5f;
  bool mDynamicTrans = true;
  bool mParallelTrans = true;
  bool mParallelRendering = false;
  bool mDisableRendering = false;

  // Frame targets.
  cTrans::Texture* mpScreenTexture = nullptr;
  cTrans::Texture* mpScreenPrevTexture = nullptr;
  cTrans::Texture* mpScreenZTexture = nullptr;
  cTrans::Texture* mpScreenQTexture = nullptr;
  cTrans::Texture* mpCacheFrameTexture = nullptr;
  cTrans::Texture* mpLightMaskTexture = nullptr;
  // The renderer's small CPU-writable buffer: the clear quad's four vertices.
  cTrans::VertexBuffer* mpConstantBuffer = nullptr;
  static constexpr u32 kConstantBufferBytes = 96;
  // The dynamic vertex and index buffers, one pair per buffer index.
  cTrans::VertexBuffer* mpVertexBuffer[2] = {};
  cTrans::IndexBuffer* mpIndexBuffer[2] = {};

  u32 mStateObjectNum = 0, mBDStateNum = 0, mRSStateNum = 0, mDSStateNum = 0;

  // Command translation (sRenderTranslate.cpp): the sorted items of one frame
  // turned into device calls.
  static constexpr u32 kStateCacheMax = 256;  // combinations, and objects of each kind
  void translate(const cTrans::Tag* tags, u32 count);
  // Finds or builds the state objects of the words and the current stencil
  // words, and sets those that changed.
  void setStateObjects(gpu::Context* context, u32 depthWord, u32 blendWord);
  // A cached object of an identical description (one more reference), or a
  // new one; `cached` is false for an object made past a full cache, which
  // the caller releases after its draw.
  gpu::BlendState* getBlendState(const gpu::BlendDesc& desc, bool* cached);
  gpu::RasterizerState* getRasterizerState(const gpu::RasterizerDesc& desc, bool* cached);
  gpu::DepthStencilState* getDepthStencilState(const gpu::DepthStencilDesc& desc, bool* cached);
  void setSampler(u32 samplerIndex, gpu::Context* context, u32 slot, u32 stage);
  void setRenderState(u32 value, u32 item);
  // The descriptions the state words stand for.
  static void describeStates(u32 stencilControl, u32 stencilOp, u32 depthWord, u32 blendWord, gpu::BlendDesc* blend,
                             gpu::DepthStencilDesc* depth, gpu::RasterizerDesc* raster);
  static void describeSampler(const u32 words[5], gpu::SamplerDesc* desc);
  // The words (stencil control, stencil operation, depth, blend) of cached
  // combination i; false past the count.
  bool getStateCombination(u32 i, u32 words[4]);
  u32 mStencilControl = 0;
  u32 mStencilOp = 0x00001110;
  // Off: every draw sets its whole state again (what the shadow saves is
  // measured against this).
  bool mTranslateShadow = true;
  bool mHalfResolution = false;
  // What the caches refused: objects made for one draw and released after it.
  u32 mUncachedStates = 0;
  struct TranslateState;
  struct TranslateStateDeleter {
    void operator()(TranslateState* state) const;
  };

  bool mStoreFrame = false;  // the store-frame request of the frame pipeline

  // Frame pipeline state.
  bool mTranslatePending = false;
  bool mThreadedThisFrame = false;
  u32 mContextNum = 1;
  u32 mStreamIndex = 0;
  cTrans mTrans[kContextMax];

  // Property accessors.
  // Translations per second from the last translation's duration; 0 before
  // the first.
  f32 getRenderFps();
  u32 getPresentInterval() { return mPresentInterval; }
  void setPresentInterval(u32 n) { mPresentInterval = n < 4 ? n : 0; }
  u32 getPresentThreshold() { return mPresentThreshold; }
  u32 getScaleMode() { return mScaleMode; }
  void setScaleMode(u32 mode) { mScaleMode = mode; }
  bool isStereoActive() { return mStereoHandle && mStereoActive; }
  void setStereoActive(bool on) {
    if (mStereoHandle) mStereoActive = on;
  }
  f32 getConvergence() { return mConvergence; }
  void setConvergence(f32 value) { mConvergence = value; }
  f32 getGammaValue() { return mGamma; }
  u32 getAntiAliasing() const { return isAntiAliasingSupported(mAntiAliasing) ? mAntiAliasing : 0; }
  void setAntiAliasing(u32 mode) {
    if (mode == mAntiAliasing || !isAntiAliasingSupported(mode)) return;
    mAntiAliasing = mode;
    mChangeFlags |= kChangeAntiAliasing;
  }
  s32 getEmptySubScene() { return mEmptySubScene.load(std::memory_order_relaxed); }
  // Sub-scene numbers for passes: n numbers below the last reserved, the
  // lowest returned; the counter never goes below 0. A scene start resets it.
  s32 reserveSubScenes(s32 n);
  void resetSubScenes() { mEmptySubScene.store(31, std::memory_order_relaxed); }
  u32 getVertexDeclNum() { return u32(mVertexDecls.size()); }
  ZeObject* getPassProfile(u32 i);
  ZeObject* getTransObject(u32 i) { return getTrans(i); }
  u32 getPassNum() { return kPassNum; }
  u32 getTransNum() { return kContextMax; }
  ZeObject* getTempTextureObject(u32 n);
  u32 getTempTextureNum() { return getTempTextureCount(); }
  void requestStoreFrame() { mStoreFrame = true; }
  const char* getDeviceName() { return mCaps.mDeviceName; }

  // What the settings items read and write: copies of the display state.
  // The choice items go through the setters at once; a switch written by the
  // settings store is taken up by the next frame step.
  bool mbFullScreenEnable = false;  // "FullScreen"
  s32 mResolution = 0;
  s32 mRefreshRateChoice = 60;
  bool mbVSync = false;
  s32 mHdrChoice = 0;
  s32 mAntiAliasingChoice = 0;
  bool mbAdjustAspectItem = false;
  void syncItems();

private:
  void resetDeviceState();
  void readDisplaySettings();
  void createDevice();
  void readCaps();
  void createBuffers();
  void initExtensions();
  void registerItems();
  bool testPresent() const;
  void blockSystemKeys(bool on);
  const char* shaderLogPath(char* out, u32 size) const;

  static sRender* spInstance;
  u32 mFrame = 0;
  u32 mBufferIndex = 0;
  u32 mVertexBytes = 0;
  u32 mIndexCount = 0;
  u32 mArenaBudget = 0;
  std::vector<u8> mShaderLog;
  ModeEntry mModes[kModeMax] = {};
  RefreshEntry mRefresh[kRefreshMax] = {};
  u32 mModeCount = 0, mRefreshCount = 0;
  Choice mModeChoices[kModeMax + 1] = {};
  Choice mRefreshChoices[kRefreshMax + 1] = {};
  std::vector<sApp::Choice> mResolutionItems;
  std::vector<sApp::Choice> mRefreshItems;

  // Pools.
  std::vector<TempTexture*> mTempTextures;
  std::vector<cTrans::VertexDecl*> mVertexDecls;
  struct DepthView { u32 mWidth, mHeight; gpu::DepthStencilView* mpView; };
  std::vector<DepthView> mDepthViews;
  std::vector<cTrans::Element*> mDeviceResources;
  std::vector<cTrans::Element*> mDeferred;
  std::atomic<s32> mEmptySubScene{31};
  std::unique_ptr<TranslateState, TranslateStateDeleter> mpTranslate;
  TranslateState& translateState();

  // Frame pipeline (sRenderFrame.cpp): the render thread and its events, the
  // arenas and merged lists of both halves, the pass records.
  struct FrameState;
  struct FrameStateDeleter {
    void operator()(FrameState* state) const;
  };
  std::unique_ptr<FrameState, FrameStateDeleter> mpFrame;
  void createFramePipeline();
  static void initPassProfile(Pass* passes);
  void startRenderThread();
  void stopRenderThread();
  static u32 renderThreadMain(void* render);
  // The translation itself, after the frame's begin decided it runs.
  void translateList(const cTrans::Tag* tags, u32 count);
  void mapDynamicBuffers(u32 n);
  void unmapDynamicBuffers();
  void recordFinalLayer();
  void sortContexts(u32 n);
  void mergeContexts(u32 n);
  bool mTranslateSkipped = false;  // the frame's begin found rendering off or a change pending
  bool mPresentSkipped = false;    // the frame's begin dropped it by the draw interval
  u32 mDrawInterval = 1;
  std::atomic<u32> mDrawnCount{0};
  u32 mArenaSize = 0;
  u32 mMergedCount[2] = {};
  u32 mMergeGrowths = 0;
  std::atomic<u64> mTranslateTicks{0};
  std::atomic<u32> mTranslationCount{0};
};

// One record of the pass profile: a pass kind of the frame with the counters
// the editor shows for it. The pipeline neither reads nor counts into them.
class sRender::Pass : public ZeObject {
  ZE_DTI_DECLARE(sRender::Pass)
public:
  void registerProperties(ZePropertyList* list) override;

  bool mEnable = true;
  const char* mName = "";
  u32 mFillMode = 1;
  u32 mVSGPR = 64;
  u32 mCommand = 0, mMesh = 0, mMaterial = 0, mVShader = 0, mPShader = 0, mVSConstant = 0, mPSConstant = 0,
      mDrawState = 0, mBlendState = 0, mSamplerState = 0, mPolygon = 0, mPrimitive = 0, mClear = 0, mResolve = 0;
};
