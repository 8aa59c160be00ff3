// The null render device's cost per state call and per draw beside a context
// that only stores and counts; element reference counting from eight threads
// beside std::shared_ptr; the vertex element writer beside a hand-written packer.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "platform/gpu/NullDevice.h"
#include "render/trans/cTransElement.h"

namespace {

using namespace gpu;

// The reference: the same interface, storing what it is given and counting.
class StoreCountContext final : public Context {
public:
  // The setters that bind something add one to mBinds per call, not per slot, so binding eight
  // buffers at once still counts as one.
  void setInputLayout(InputLayout* l) override { mLayout = l, ++mBinds; }
  void setVertexBuffers(u32 first, u32 count, Buffer* const* b, const u32* s, const u32* o) override {
    // first + count must stay within kSlotCount, the size of these arrays; slots outside the given
    // run keep what they held.
    for (u32 i = 0; i < count; ++i) mVb[first + i] = b[i], mStride[first + i] = s[i], mOffset[first + i] = o[i];
    ++mBinds;
  }
  void setIndexBuffer(Buffer* b, u32, u32) override { mIb = b, ++mBinds; }
  void setTopology(u32 t) override { mTopology = t, ++mBinds; }
  void setVertexShader(VertexShader* s) override { mVs = s, ++mBinds; }
  void setPixelShader(PixelShader* s) override { mPs = s, ++mBinds; }
  void setGeometryShader(GeometryShader* s) override { mGs = s, ++mBinds; }
  void setShaderResources(u32 stage, u32 first, u32 count, ShaderResourceView* const* v) override {
    for (u32 i = 0; i < count; ++i) mSrv[stage][first + i] = v[i];
    ++mBinds;
  }
  void setSamplers(u32 stage, u32 first, u32 count, SamplerState* const* s) override {
    for (u32 i = 0; i < count; ++i) mSampler[stage][first + i] = s[i];
    ++mBinds;
  }
  void setConstantBuffers(u32 stage, u32 first, u32 count, Buffer* const* b) override {
    for (u32 i = 0; i < count; ++i) mCb[stage][first + i] = b[i];
    ++mBinds;
  }
  void setRenderTargets(u32 count, RenderTargetView* const* v, DepthStencilView* d) override {
    for (u32 i = 0; i < count; ++i) mRtv[i] = v[i];
    mDsv = d, ++mBinds;
  }
  // Only the state pointer is kept; the blend factors and the mask are dropped.
  void setBlendState(BlendState* s, const f32*, u32) override { mBlend = s, ++mBinds; }
  void setDepthStencilState(DepthStencilState* s, u32 r) override { mDepth = s, mRef = r, ++mBinds; }
  void setRasterizerState(RasterizerState* s) override { mRaster = s, ++mBinds; }
  // The count is ignored and entry 0 is always read, so the caller must pass at least one
  // viewport; the scissor setter below works the same way.
  void setViewports(u32, const Viewport* v) override { mViewport = v[0], ++mBinds; }
  void setScissorRects(u32, const Rect* r) override { mScissor = r[0], ++mBinds; }
  void setStreamOutTargets(u32, Buffer* const*, const u32*) override { ++mBinds; }
  void draw(u32, u32) override { ++mDraws; }
  void drawIndexed(u32, u32, s32) override { ++mDraws; }
  void drawInstanced(u32, u32, u32, u32) override { ++mDraws; }
  void drawAuto() override { ++mDraws; }
  // The benchmarks below time no clears, copies, maps or queries, so these bodies are empty and
  // leave both counters alone.
  void clearRenderTargetView(RenderTargetView*, const f32*) override {}
  void clearDepthStencilView(DepthStencilView*, u32, f32, u8) override {}
  void copyResource(Resource*, Resource*) override {}
  void copySubresourceRegion(Resource*, u32, u32, u32, u32, Resource*, u32, const Box*) override {}
  void updateSubresource(Resource*, u32, const Box*, const void*, u32, u32) override {}
  void resolveSubresource(Resource*, u32, Resource*, u32, u32) override {}
  Result map(Resource*, u32, u32, u32, Mapped*) override { return kOk; }
  void unmap(Resource*, u32) override {}
  void begin(Query*) override {}
  void end(Query*) override {}
  Result getData(Query*, void*, u32, u32) override { return kOk; }
  void clearState() override {}
  void flush() override {}

  InputLayout* mLayout = nullptr;
  Buffer* mVb[kSlotCount] = {};
  u32 mStride[kSlotCount] = {}, mOffset[kSlotCount] = {};
  Buffer* mIb = nullptr;
  u32 mTopology = 0;
  VertexShader* mVs = nullptr;
  PixelShader* mPs = nullptr;
  GeometryShader* mGs = nullptr;
  ShaderResourceView* mSrv[kStageCount][kSlotCount] = {};
  SamplerState* mSampler[kStageCount][kSlotCount] = {};
  Buffer* mCb[kStageCount][kSlotCount] = {};
  RenderTargetView* mRtv[kRenderTargetCount] = {};
  DepthStencilView* mDsv = nullptr;
  BlendState* mBlend = nullptr;
  DepthStencilState* mDepth = nullptr;
  RasterizerState* mRaster = nullptr;
  u32 mRef = 0;
  Viewport mViewport;
  Rect mScissor = {};
  u64 mBinds = 0, mDraws = 0;
};

// Objects of a null device that both sides bind: two of each, so every call
// changes state.
struct Scene {
  Factory* mpFactory = nullptr;
  Device* mpDevice = nullptr;
  VertexShader* mVs[2] = {};
  PixelShader* mPs[2] = {};
  BlendState* mBlend[2] = {};
  DepthStencilState* mDepth[2] = {};
  RasterizerState* mRaster[2] = {};
  ShaderResourceView* mSrv[2] = {};
  Buffer* mCb[2] = {};
  InputLayout* mLayout = nullptr;
  Buffer* mVb = nullptr;
  Buffer* mIb = nullptr;
  Texture* mTex = nullptr;

  // The order matters: the configuration is reset before the factory exists, the device comes from
  // the factory, and all the other objects come from the device.
  Scene() {
    resetNullConfig();
    createFactory(&mpFactory);
    mpFactory->createDevice(nullptr, 0, &mpDevice);
    const u8 code[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    TextureDesc t;
    t.mWidth = t.mHeight = 4;
    t.mFormat = kFormatR8G8B8A8Unorm;
    t.mBindFlags = kBindShaderResource;
    // The texture must be made before the loop, because both shader resource views are created on
    // it.
    mpDevice->createTexture(Dimension::kTexture2D, t, nullptr, &mTex);
    for (int i = 0; i < 2; ++i) {
      mpDevice->createVertexShader(code, 8, &mVs[i]);
      mpDevice->createPixelShader(code, 8, &mPs[i]);
      mpDevice->createBlendState(BlendDesc{}, &mBlend[i]);
      mpDevice->createDepthStencilState(DepthStencilDesc{}, &mDepth[i]);
      mpDevice->createRasterizerState(RasterizerDesc{}, &mRaster[i]);
      mpDevice->createShaderResourceView(mTex, nullptr, &mSrv[i]);
      BufferDesc cb;
      cb.mByteWidth = 64;
      cb.mBindFlags = kBindConstantBuffer;
      mpDevice->createBuffer(cb, nullptr, &mCb[i]);
    }
    // One element of three 32-bit floats makes a 12-byte vertex, the stride that prepareDraws
    // binds.
    InputElement e;
    e.mpSemanticName = "POSITION";
    e.mFormat = kFormatR32G32B32Float;
    mpDevice->createInputLayout(&e, 1, code, 8, &mLayout);
    BufferDesc vb;
    vb.mByteWidth = 1024;
    vb.mBindFlags = kBindVertexBuffer;
    mpDevice->createBuffer(vb, nullptr, &mVb);
    // The same 1024-byte description serves the index buffer with only the bind flag changed. The
    // 36 indices of a draw would take 144 bytes even at four bytes each, so they fit.
    vb.mBindFlags = kBindIndexBuffer;
    mpDevice->createBuffer(vb, nullptr, &mIb);
  }
};

// Built on the first call and then shared by the benchmarks. The callers fetch it before their
// timed loops, so creating the objects is not measured.
Scene& scene() {
  static Scene s;
  return s;
}

// Must equal the number of calls in stateCalls, because it divides the measured time. With an
// eighth call there and 7 here, the reported time per call would be 8/7 of the real one.
constexpr int kStateCalls = 7;

// Both sides are called as the renderer calls a device: through the virtual
// interface. GCC would otherwise guess the one context class it sees here,
// compare each call against it and inline the reference's body, so that the
// reference skipped its calls and the null device paid for the guess.
#if defined(__GNUC__) && !defined(__clang__)
#define GW_NO_GUESSED_CALLS [[gnu::optimize("no-devirtualize-speculatively")]]
#else
#define GW_NO_GUESSED_CALLS
#endif

// i selects one object of each pair and must be 0 or 1. It is also passed as the stencil
// reference, so that value changes between passes too.
GW_NO_GUESSED_CALLS void stateCalls(Context& c, const Scene& s, int i) {
  c.setVertexShader(s.mVs[i]);
  c.setPixelShader(s.mPs[i]);
  c.setBlendState(s.mBlend[i], nullptr, 0xFFFFFFFFu);
  c.setDepthStencilState(s.mDepth[i], u32(i));
  c.setRasterizerState(s.mRaster[i]);
  c.setShaderResources(kStagePixel, 0, 1, &s.mSrv[i]);
  c.setConstantBuffers(kStageVertex, 0, 1, &s.mCb[i]);
}

GW_NO_GUESSED_CALLS void runStateCalls(benchmark::State& state, Context& c) {
  const Scene& s = scene();
  int i = 0;
  for (auto _ : state) {
    stateCalls(c, s, i);
    // Flips between 0 and 1, so consecutive iterations bind different members of each pair.
    i ^= 1;
  }
  // kIsRate divides the number of calls by the elapsed time and kInvert turns that into seconds
  // per call. A million iterations in 0.07 s are 7 million calls, or 100 million a second, which
  // is reported as 1e-8, that is 10 ns.
  state.counters["s_per_call"] =
      benchmark::Counter(double(state.iterations()) * kStateCalls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Binds what an indexed draw needs. runDraws calls it once before its loop, so these calls stay
// out of the time per draw.
GW_NO_GUESSED_CALLS void prepareDraws(Context& c, const Scene& s) {
  const u32 stride = 12, offset = 0;
  c.setInputLayout(s.mLayout);
  c.setVertexBuffers(0, 1, &s.mVb, &stride, &offset);
  c.setIndexBuffer(s.mIb, 57, 0);
  c.setTopology(kTopologyTriangleList);
  c.setVertexShader(s.mVs[0]);
  c.setPixelShader(s.mPs[0]);
}

GW_NO_GUESSED_CALLS void runDraws(benchmark::State& state, Context& c) {
  prepareDraws(c, scene());
  // The draw is the only call in the loop, so iterations and draws are the same number and the
  // counter below needs no factor.
  for (auto _ : state) c.drawIndexed(36, 0, 0);
  state.counters["s_per_call"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_NullStateCall(benchmark::State& state) { runStateCalls(state, scene().mpDevice->getContext()); }
BENCHMARK(BM_NullStateCall);
// Called through an opaque pointer, as the null device is: no devirtualising.
void BM_StoreCountStateCall(benchmark::State& state) {
  StoreCountContext c;
  Context* context = &c;
  benchmark::DoNotOptimize(context);
  runStateCalls(state, *context);
  // Uses the final count after the loop, so that the counting cannot be dropped as work without a
  // result.
  benchmark::DoNotOptimize(c.mBinds);
}
BENCHMARK(BM_StoreCountStateCall);
void BM_NullDraw(benchmark::State& state) { runDraws(state, scene().mpDevice->getContext()); }
BENCHMARK(BM_NullDraw);
void BM_StoreCountDraw(benchmark::State& state) {
  StoreCountContext c;
  Context* context = &c;
  benchmark::DoNotOptimize(context);
  runDraws(state, *context);
  benchmark::DoNotOptimize(c.mDraws);
}
BENCHMARK(BM_StoreCountDraw);

// Reference counting from eight threads at once on one shared object.
cTrans::Element* sharedElement() {
  // A local static is initialised once even when several threads arrive together, so all eight
  // count on the same object.
  static cTrans::Element* e = new cTrans::Element;
  return e;
}
void BM_ElementAddRefRelease(benchmark::State& state) {
  cTrans::Element* e = sharedElement();
  for (auto _ : state) {
    // Each thread adds before it releases, so its loop leaves the count as it found it and never
    // gives up a reference it did not take.
    e->addRef();
    e->release();
  }
}
// The repetitions, real time and thread count become part of the benchmark's name, which main
// spells out in full; change one here and the name there must follow.
BENCHMARK(BM_ElementAddRefRelease)->Threads(8)->UseRealTime()->Repetitions(5);
void BM_SharedPtrCopy(benchmark::State& state) {
  static const std::shared_ptr<int> shared = std::make_shared<int>(1);
  for (auto _ : state) {
    // The copy adds a reference and its destructor at the end of the body drops it, one pair per
    // iteration like addRef and release above. The static pointer keeps its own reference, so the
    // int is never freed in the loop.
    std::shared_ptr<int> copy = shared;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_SharedPtrCopy)->Threads(8)->UseRealTime()->Repetitions(5);

// The first declaration of the tests: POSITION as three floats, COLOR as
// bytes in the B, G, R, A order; 16 bytes a vertex.
constexpr u32 kDeclWords[] = {0x8C00, 0x34C30, 0};
constexpr u32 kVertices = 1024;

// Per-vertex inputs, so that neither side can hoist the conversions.
struct VertexInputs {
  // Four floats a vertex in both arrays, although only the first three of a position are packed.
  std::vector<f32> position, colour;
  VertexInputs() : position(kVertices * 4), colour(kVertices * 4) {
    for (u32 i = 0; i < kVertices * 4; ++i) {
      position[i] = f32(i % 97) * 0.37f - 9.0f;
      // Runs from 0 to 1 inclusive in steps of 1/12, so the colours scale to 0 to 255 and stay
      // within a byte.
      colour[i] = f32(i % 13) / 12.0f;
    }
  }
};

void BM_WriteElement(benchmark::State& state) {
  cTrans::VertexDecl* decl = cTrans::VertexDecl::create(kDeclWords);
  std::vector<u8> data(kVertices * 16);
  const VertexInputs in;
  for (auto _ : state) {
    for (u32 v = 0; v < kVertices; ++v) {
      // The last argument picks the element of the declaration: 0 takes the position here and 1
      // the colour.
      cTrans::VertexDecl::writeElement(&in.position[v * 4], decl, data.data(), v, 0);
      cTrans::VertexDecl::writeElement(&in.colour[v * 4], decl, data.data(), v, 1);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
  // Released only after the loop, since every writeElement call is given the declaration.
  decl->release();
}
BENCHMARK(BM_WriteElement);

void BM_HandPacker(benchmark::State& state) {
  std::vector<u8> data(kVertices * 16);
  const VertexInputs in;
  // Scales by 255, truncates and keeps the low byte; it wraps and does not clamp. 0.5 gives 127.5
  // and then 127, while 2.0 gives 510, whose low byte is 254. The range test comes before the cast
  // because converting an out-of-range float to an integer is undefined in C++. NaN fails both
  // comparisons, so it takes the 0x80000000 branch too and ends as 0.
  auto byte = [](f32 c) {
    const f32 v = c * 255.0f;
    return u8(u32(v >= -2147483648.0f && v < 2147483648.0f ? s32(v) : s32(0x80000000u)));
  };
  for (auto _ : state) {
    for (u32 v = 0; v < kVertices; ++v) {
      u8* p = data.data() + v * 16;
      const f32* c = &in.colour[v * 4];
      std::memcpy(p, &in.position[v * 4], 12);
      // The input is in R, G, B, A order, so indices 2 and 0 change places. A colour of {1, 0.5,
      // 0, 1} is stored as 0, 127, 255, 255.
      p[12] = byte(c[2]);
      p[13] = byte(c[1]);
      p[14] = byte(c[0]);
      p[15] = byte(c[3]);
    }
    benchmark::ClobberMemory();
  }
  // Counts vertices, as BM_WriteElement does, so the two item rates can be compared directly.
  state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_HandPacker);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The names must match the registered ones exactly, suffixes included, and the s_per_call limits
  // are in seconds, so 50e-9 is 50 ns. The result becomes the exit code of the process.
  return runBenchmarksWithRatios(
      {
          {"BM_NullStateCall", "BM_StoreCountStateCall", 1.0 / 3.0, "null device state call vs store-and-count"},
          {"BM_NullDraw", "BM_StoreCountDraw", 1.0 / 3.0, "null device draw vs store-and-count"},
          {"BM_ElementAddRefRelease/repeats:5/real_time/threads:8", "BM_SharedPtrCopy/repeats:5/real_time/threads:8", 1.0,
           "element addRef/release from 8 threads vs std::shared_ptr copies"},
          {"BM_WriteElement", "BM_HandPacker", 0.7, "writeElement of the first declaration vs a hand-written packer"},
      },
      {
          {"BM_NullStateCall", "s_per_call", 50e-9, "null device: under 50 ns per state call"},
          {"BM_NullDraw", "s_per_call", 100e-9, "null device: under 100 ns per draw"},
      });
}
