// One frame of the game's main system with every system it makes present and
// idle (the demo area up, nothing loading, no units), beside a hand-written
// idle frame of the same systems' work: the frame clock's step, the input
// pump and the keyboard, mouse and pad reads through SDL, one step of an
// empty Bullet world (the physics system's idle step), a walk of the unit
// manager's 32 empty move lines, and the renderer's idle frame as a plain
// program issues it on a null device of its own: the dynamic buffers mapped
// and unmapped, each pass unbinding the stages' textures before it binds its
// target, the scene and depth clears, the screen copies, the final pass's
// state and the present. Before timing, one frame of each side must make the
// same device calls (by name, in any order) and the same counts of binds,
// clears, copies, maps and uploads, and the reference's world must step once
// a frame.
// The sound system's frame step (its queue drain and voice updates; the mixer
// itself runs on its own thread on both sides) has no counterpart here. The
// frame's cost is also judged as a share of a 16.7 ms frame. The boot sequence
// reads its archives from a throw-away resource root written before the main
// system starts.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "bench/game/NoxBenchRoot.h"
#include "core/app/sApp.h"
#include "core/object/cSystem.h"
#include "game/flow/area/aDemo.h"
#include "game/view/area/sNoxArea.h"
#include "game/flow/system/sNoxMain.h"
#include "platform/gpu/NullDevice.h"
#include "platform/window/Window.h"
#include "render/device/sRender.h"

namespace {

constexpr double kNoxFrameSeconds = 16.7e-3;
// The window (and so the back buffer) of both sides: small, so the null
// device's clears and copies stay cheap.
constexpr u32 kNoxWidth = 320, kNoxHeight = 180;
// Frames the boot may take to reach the demo area; far above what it needs.
constexpr u32 kNoxBootFrameLimit = 20000;

// The main system booted to the demo area in a resource root of its own.
class NoxBenchWorld {
public:
  NoxBenchWorld() {
    if (!mRoot.ok()) return;
    mApp.mWindowSize = {s32(kNoxWidth), s32(kNoxHeight)};
    mpMain = std::make_unique<sNoxMain>();
    mpMain->setClock(&mClock);
    mbReady = mRoot.writeBootArchives() && bootToDemo();
  }
  ~NoxBenchWorld() { mpMain.reset(); }
  NoxBenchWorld(const NoxBenchWorld&) = delete;
  NoxBenchWorld& operator=(const NoxBenchWorld&) = delete;

  bool isReady() const { return mbReady; }
  sNoxMain& main() { return *mpMain; }
  void frame() {
    mClock.nextFrame(mpMain->mFps);
    mpMain->move();
  }

private:
  bool inDemo() {
    const sNoxArea* areas = sNoxArea::get();
    return areas && areas->isDemoArea() && areas->isDemoArea()->mInit;
  }
  bool bootToDemo() {
    for (u32 n = 0; n < kNoxBootFrameLimit && !inDemo(); ++n) {
      frame();
      std::this_thread::yield();  // the loader threads share the cores
    }
    return inDemo();
  }
  noxbench::Root mRoot{"gw_noxmainbench"};
  noxbench::FrameClock mClock;
  sApp mApp;
  std::unique_ptr<sNoxMain> mpMain;
  bool mbReady = false;
};

std::unique_ptr<NoxBenchWorld> gNoxWorld;

// The argument is the "JobThread" setting (participants of a job run, the
// frame thread included; limited to the logical processors).
void BM_NoxMainFrame(benchmark::State& state) {
  NoxBenchWorld& w = *gNoxWorld;
  const u32 kept = w.main().getJobThreadNum();
  w.main().setJobThreadNum(u32(state.range(0)));
  // Frames with the new setting before the timing: the pool wakes once.
  for (u32 i = 0; i < 60; ++i) w.frame();
  for (auto _ : state) w.frame();
  state.counters["job_threads"] = double(w.main().getJobThreadNum());
  // Seconds per frame over a hundredth of the frame budget: the share in percent.
  state.counters["frame_share_pct"] = benchmark::Counter(
      kNoxFrameSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  w.main().setJobThreadNum(kept);
}
BENCHMARK(BM_NoxMainFrame)->Arg(1)->Arg(7)->UseRealTime();

// ---- The reference: the idle frame written by hand.
class NoxHandWrittenFrame {
public:
  bool start() {
    mpWorld = std::make_unique<btDiscreteDynamicsWorld>(&mDispatcher, &mBroadphase, &mSolver, &mCollisionConfig);
    mpWorld->setGravity(btVector3(0, -980, 0));
    if (gpu::failed(gpu::createFactory(&mpFactory)) || gpu::failed(mpFactory->createDevice(nullptr, 0, &mpDevice)))
      return false;
    gpu::SwapChainDesc sd;
    sd.mBufferDesc.mWidth = kNoxWidth;
    sd.mBufferDesc.mHeight = kNoxHeight;
    sd.mBufferDesc.mFormat = gpu::kFormatR8G8B8A8Unorm;
    sd.mpWindow = platform::window::nativeWindow();
    gpu::Texture* back = nullptr;
    if (gpu::failed(mpFactory->createSwapChain(mpDevice, sd, &mpSwapChain)) || gpu::failed(mpSwapChain->getBuffer(0, &back)))
      return false;
    mpBack = keep(back);
    mpBackView = keep(targetView(mpBack));
    mpScene = keep(texture(gpu::kFormatR8G8B8A8Unorm, gpu::kBindRenderTarget | gpu::kBindShaderResource));
    mpSceneView = keep(targetView(mpScene));
    mpCopy = keep(texture(gpu::kFormatR8G8B8A8Unorm, gpu::kBindRenderTarget | gpu::kBindShaderResource));
    mpCopyView = keep(targetView(mpCopy));
    mpDepth = keep(texture(gpu::kFormatD24UnormS8Uint, gpu::kBindDepthStencil));
    gpu::DepthStencilView* depthView = nullptr;
    mpDevice->createDepthStencilView(mpDepth, nullptr, &depthView);
    mpDepthView = keep(depthView);
    mpVertices = keep(dynamicBuffer(2u << 20, gpu::kBindVertexBuffer));
    mpIndices = keep(dynamicBuffer(1u << 20, gpu::kBindIndexBuffer));
    gpu::BlendState* blend = nullptr;
    gpu::DepthStencilState* depth = nullptr;
    gpu::RasterizerState* raster = nullptr;
    mpDevice->createBlendState(gpu::BlendDesc{}, &blend);
    mpDevice->createDepthStencilState(gpu::DepthStencilDesc{}, &depth);
    mpDevice->createRasterizerState(gpu::RasterizerDesc{}, &raster);
    mpBlend = keep(blend), mpDepthState = keep(depth), mpRaster = keep(raster);
    mpControl = gpu::nullControl(mpDevice);
    mLast = std::chrono::steady_clock::now();
    for (std::vector<void*>& line : mMoveLines) line.reserve(64);
    return mpControl && mpBack && mpBackView && mpSceneView && mpCopyView && mpDepthView && mpVertices &&
           mpIndices && mpBlend && mpDepthState && mpRaster;
  }
  ~NoxHandWrittenFrame() {
    for (gpu::Object* o : mObjects) o->release();
    if (mpSwapChain) mpSwapChain->release();
    if (mpDevice) mpDevice->release();
    if (mpFactory) mpFactory->release();
  }

  void frame() {
    step();
    readInput();
    mSubsteps += u32(mpWorld->stepSimulation(1.0f / 60.0f, 1, 1.0f / 60.0f));
    for (std::vector<void*>& line : mMoveLines)
      for (void* unit : line) benchmark::DoNotOptimize(unit);
    render();
  }
  gpu::NullControl& control() { return *mpControl; }
  u32 mSubsteps = 0;
  u32 mPresents = 0;

private:
  // The frame clock: frames of 60 per second since the last step, capped.
  void step() {
    const auto now = std::chrono::steady_clock::now();
    const f64 frames = std::chrono::duration<f64>(now - mLast).count() * 60.0;
    mLast = now;
    mDeltaTime = f32(frames > 16.0 ? 16.0 : frames);
    benchmark::DoNotOptimize(mDeltaTime);
  }
  void readInput() {
    SDL_PumpEvents();
    int keys = 0;
    const Uint8* state = SDL_GetKeyboardState(&keys);
    benchmark::DoNotOptimize(state);
    int x = 0, y = 0;
    benchmark::DoNotOptimize(SDL_GetMouseState(&x, &y));
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) benchmark::DoNotOptimize(SDL_IsGameController(i));
  }
  // A pass unbinds the textures of the vertex, geometry and pixel stages
  // before it binds its target (a target still bound as a texture is refused).
  void pass(gpu::RenderTargetView* target, gpu::DepthStencilView* depth) {
    gpu::Context& c = mpDevice->getContext();
    gpu::ShaderResourceView* const noViews[kUnboundSlots] = {};
    gpu::SamplerState* const noSamplers[kUnboundSlots] = {};
    for (u32 stage = 0; stage < 3; ++stage) {
      c.setShaderResources(stage, 0, kUnboundSlots, noViews);
      c.setSamplers(stage, 0, kUnboundSlots, noSamplers);
    }
    c.setRenderTargets(1, &target, depth);
    c.setScissorRects(1, &mFull);
  }
  void screenState() {
    gpu::Context& c = mpDevice->getContext();
    c.setViewports(1, &mViewport);
    c.setIndexBuffer(mpIndices, kIndexFormat16, 0);
    const u32 stride = 32, offset = 0;
    c.setVertexBuffers(0, 1, &mpVertices, &stride, &offset);
  }
  void render() {
    gpu::Context& c = mpDevice->getContext();
    gpu::Mapped vertices, indices;
    c.map(mpVertices, 0, gpu::kMapWriteDiscard, 0, &vertices);
    c.map(mpIndices, 0, gpu::kMapWriteDiscard, 0, &indices);
    c.unmap(mpVertices, 0);
    c.unmap(mpIndices, 0);
    c.setScissorRects(1, &mFull);
    // The scene: its target and depth cleared, the frame copies kept.
    pass(mpSceneView, mpDepthView);
    c.clearRenderTargetView(mpSceneView, kBlack);
    c.clearDepthStencilView(mpDepthView, 3, 1.0f, 0);
    c.copySubresourceRegion(mpCopy, 0, 0, 0, 0, mpScene, 0, nullptr);
    c.clearRenderTargetView(mpCopyView, kBlack);
    c.copySubresourceRegion(mpCopy, 0, 0, 0, 0, mpScene, 0, nullptr);
    c.clearRenderTargetView(mpBackView, kBlack);
    pass(mpSceneView, mpDepthView);
    // The filter and screen passes, then the copy to the back buffer.
    pass(mpCopyView, nullptr);
    c.copySubresourceRegion(mpCopy, 0, 0, 0, 0, mpScene, 0, nullptr);
    pass(mpBackView, nullptr);
    screenState();
    const f32 factor[4] = {1, 1, 1, 1};
    c.setBlendState(mpBlend, factor, 0xFFFFFFFFu);
    c.setDepthStencilState(mpDepthState, 0);
    c.setRasterizerState(mpRaster);
    pass(mpBackView, nullptr);
    screenState();
    c.copySubresourceRegion(mpBack, 0, 0, 0, 0, mpCopy, 0, nullptr);
    pass(mpBackView, nullptr);
    c.setRenderTargets(1, &mpBackView, nullptr);
    c.setScissorRects(1, &mFull);
    screenState();
    // The present: the overlay's target and viewport on a cleared state.
    c.clearState();
    c.setRenderTargets(1, &mpBackView, nullptr);
    c.setViewports(1, &mViewport);
    c.clearState();
    mPresents += mpSwapChain->present(0, 0) == gpu::kOk;
  }

  template <class T>
  T* keep(T* o) {
    if (o) mObjects.push_back(o);
    return o;
  }
  gpu::Texture* texture(u32 format, u32 bind) {
    gpu::TextureDesc d;
    d.mWidth = kNoxWidth, d.mHeight = kNoxHeight, d.mFormat = format, d.mBindFlags = bind;
    gpu::Texture* t = nullptr;
    mpDevice->createTexture(gpu::Dimension::kTexture2D, d, nullptr, &t);
    return t;
  }
  gpu::RenderTargetView* targetView(gpu::Texture* t) {
    gpu::RenderTargetView* v = nullptr;
    if (t) mpDevice->createRenderTargetView(t, nullptr, &v);
    return v;
  }
  gpu::Buffer* dynamicBuffer(u32 bytes, u32 bind) {
    gpu::BufferDesc d;
    d.mByteWidth = bytes, d.mBindFlags = bind, d.mUsage = gpu::kUsageDynamic, d.mCpuAccess = gpu::kCpuWrite;
    gpu::Buffer* b = nullptr;
    mpDevice->createBuffer(d, nullptr, &b);
    return b;
  }

  static constexpr u32 kUnboundSlots = 16;
  static constexpr u32 kIndexFormat16 = 57;  // R16_UINT
  static constexpr f32 kBlack[4] = {0, 0, 0, 0};
  // Small pools: the world is empty, and the library's memory comes from the
  // game's physics heap once the game has set its hooks.
  static btDefaultCollisionConstructionInfo smallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 64;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
    return info;
  }
  btDefaultCollisionConfiguration mCollisionConfig{smallPools()};
  btCollisionDispatcher mDispatcher{&mCollisionConfig};
  btDbvtBroadphase mBroadphase;
  btSequentialImpulseConstraintSolver mSolver;
  std::unique_ptr<btDiscreteDynamicsWorld> mpWorld;
  std::chrono::steady_clock::time_point mLast;
  f32 mDeltaTime = 1.0f;
  std::vector<void*> mMoveLines[32];
  gpu::Factory* mpFactory = nullptr;
  gpu::Device* mpDevice = nullptr;
  gpu::SwapChain* mpSwapChain = nullptr;
  gpu::NullControl* mpControl = nullptr;
  std::vector<gpu::Object*> mObjects;
  gpu::Texture *mpBack = nullptr, *mpScene = nullptr, *mpCopy = nullptr, *mpDepth = nullptr;
  gpu::RenderTargetView *mpBackView = nullptr, *mpSceneView = nullptr, *mpCopyView = nullptr;
  gpu::DepthStencilView* mpDepthView = nullptr;
  gpu::Buffer *mpVertices = nullptr, *mpIndices = nullptr;
  gpu::BlendState* mpBlend = nullptr;
  gpu::DepthStencilState* mpDepthState = nullptr;
  gpu::RasterizerState* mpRaster = nullptr;
  const gpu::Rect mFull = {0, 0, s32(kNoxWidth), s32(kNoxHeight)};
  const gpu::Viewport mViewport = {0, 0, kNoxWidth, kNoxHeight, 0.0f, 1.0f};
};

std::unique_ptr<NoxHandWrittenFrame> gHandWritten;

// One frame's device calls by name and its counts, after a frame to settle.
struct NoxFrameWork {
  std::vector<std::string> mCalls;
  gpu::NullCounters mCounts;
};
template <class Frame>
NoxFrameWork frameWork(gpu::NullControl& control, Frame frame) {
  frame();
  control.resetCounters();
  control.setCallLog(true);
  frame();
  NoxFrameWork work{control.takeCallLog(), control.totalCounters()};
  control.setCallLog(false);
  // By name, in any order: the game's render thread translates the previous
  // frame while the frame thread maps this frame's buffers, so the two
  // threads' calls interleave differently from run to run.
  std::sort(work.mCalls.begin(), work.mCalls.end());
  return work;
}

// Both sides make the same device work in a frame, and the reference's world
// steps once a frame and presents every frame.
bool sameFrameWork() {
  gpu::NullControl* ours = gpu::nullControl(sRender::get() ? sRender::get()->getDevice() : nullptr);
  if (!ours) return false;
  const NoxFrameWork game = frameWork(*ours, [] { gNoxWorld->frame(); });
  const u32 substeps = gHandWritten->mSubsteps, presents = gHandWritten->mPresents;
  const NoxFrameWork hand = frameWork(gHandWritten->control(), [] { gHandWritten->frame(); });
  bool counts = true;
  for (u32 i = 0; i < u32(gpu::NullCount::kCount); ++i) counts = counts && game.mCounts.mCount[i] == hand.mCounts.mCount[i];
  const bool stepped = gHandWritten->mSubsteps - substeps == 2 && gHandWritten->mPresents - presents == 2;
  if (game.mCalls != hand.mCalls || !counts || !stepped) {
    std::fprintf(stderr, "the hand-written frame does other work: %zu device calls against the game's %zu, counts %s, world steps and presents %s\n",
                 hand.mCalls.size(), game.mCalls.size(), counts ? "equal" : "differ", stepped ? "one a frame" : "missing");
    for (size_t i = 0; i < std::max(game.mCalls.size(), hand.mCalls.size()); ++i) {
      const char* a = i < game.mCalls.size() ? game.mCalls[i].c_str() : "-";
      const char* b = i < hand.mCalls.size() ? hand.mCalls[i].c_str() : "-";
      if (std::string(a) != b) std::fprintf(stderr, "  call %zu: game %s, hand-written %s\n", i, a, b);
    }
    return false;
  }
  return true;
}

void BM_HandWrittenFrame(benchmark::State& state) {
  NoxHandWrittenFrame& f = *gHandWritten;
  for (auto _ : state) f.frame();
}
BENCHMARK(BM_HandWrittenFrame)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Headless: SDL's dummy drivers unless the caller chose others.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  gNoxWorld = std::make_unique<NoxBenchWorld>();
  if (!gNoxWorld->isReady()) {
    std::fprintf(stderr, "the main system did not boot to the demo area\n");
    gNoxWorld.reset();
    return 1;
  }
  gHandWritten = std::make_unique<NoxHandWrittenFrame>();
  if (!gHandWritten->start() || !sameFrameWork()) {
    std::fprintf(stderr, "the hand-written frame did not start or does other work than the game's\n");
    gHandWritten.reset();
    gNoxWorld.reset();
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_NoxMainFrame/1/real_time", "BM_HandWrittenFrame/real_time", 0,
        "one idle frame (1 job thread) vs a hand-written idle frame"},
       {"BM_NoxMainFrame/7/real_time", "BM_HandWrittenFrame/real_time", 0,
        "one idle frame (7 job threads) vs a hand-written idle frame"}},
      {{"BM_NoxMainFrame/1/real_time", "frame_share_pct", 2.0, "share of a 16.7 ms frame, 1 job thread (%)"}});
  gHandWritten.reset();
  gNoxWorld.reset();
  return result;
}
