// Shader system: the matrix map. Skinned models own blocks of four matrices
// in rows of one float texture; each frame they write them into a CPU copy,
// and the rows written are uploaded at the frame's end. Three copies rotate so
// that shaders also read the previous frame's matrices at the same addresses.
#include <bit>
#include <cstring>
#include <utility>

#include "core/app/sMain.h"
#include "core/memory/ZeAllocator.h"
#include "platform/gpu/Device.h"
#include "render/device/sRender.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

sShader::CameraQuery* sShader::spCameraQuery = nullptr;

namespace {

constexpr u32 kMatrixMapWidth = 256;  // texels of a row
constexpr u32 kMatrixBufferBytes = sShader::kMatrixRowBytes * sShader::kMatrixRowNum;
constexpr u32 kMatrixRowFloats = sShader::kMatrixRowBytes / 4;
constexpr u32 kMatricesPerBlock = 4;
constexpr f32 kMatrixRowScale = 0.001953125f;  // 1 / 512
constexpr f32 kMatrixTexelsPerMatrix = 3.0f / 256.0f;
constexpr f32 kMatrixTexelWidth = 1.0f / 256.0f;

// Free blocks of a row as set bits.
u32 matrixFreeBlocks(u32 row) { return ~row & sShader::kMatrixFullRow; }

// The longest run of free blocks, built from runs of 16, 8, 4, 2 and 1 with
// no branch: f[k] has bit d set when blocks d to d + k - 1 are free, and
// `starts` where a run of the length found so far begins.
u32 matrixLongestRun(u32 row) {
  const u32 f1 = matrixFreeBlocks(row);
  const u32 f2 = f1 & (f1 >> 1), f4 = f2 & (f2 >> 2), f8 = f4 & (f4 >> 4), f16 = f8 & (f8 >> 8);
  const u32 runs[5] = {f16, f8, f4, f2, f1};
  u32 starts = sShader::kMatrixFullRow, length = 0;
  for (u32 i = 0; i < 5; ++i) {
    const u32 longer = starts & (runs[i] >> length);
    starts = longer ? longer : starts;
    length += longer ? 16u >> i : 0u;
  }
  return length;
}

// The lowest block that starts `blocks` free blocks in a row: after the
// loop, bit d is set when blocks d to d + len - 1 are all free.
u32 matrixFirstFit(u32 row, u32 blocks) {
  u32 m = matrixFreeBlocks(row);
  for (u32 len = 1; len < blocks;) {
    const u32 step = len < blocks - len ? len : blocks - len;
    m &= m >> step;
    len += step;
  }
  return u32(std::countr_zero(m));
}

// Index (0-7) of the first of eight run bytes that is at least `blocks`
// (1-21), or 8: each byte gets its top bit set and `blocks` subtracted, so
// the top bit survives exactly where the run is long enough; runs below 128
// never borrow from the next byte.
u32 matrixFirstAtLeast(const u8* runs, u32 blocks) {
  constexpr u64 kOnes = 0x0101010101010101ull, kTops = 0x8080808080808080ull;
  u64 word;
  std::memcpy(&word, runs, 8);
  const u64 hits = ((word | kTops) - blocks * kOnes) & kTops;
  return hits ? u32(std::countr_zero(hits)) / 8 : 8;
}

// The largest of eight run bytes, byte `at` replaced by `value`.
u8 matrixLargest8With(const u8* runs, u32 at, u8 value) {
  u64 word;
  std::memcpy(&word, runs, 8);
  word = (word & ~(u64(0xFF) << (at * 8))) | (u64(value) << (at * 8));
  u32 largest = 0;
  for (u32 i = 0; i < 8; ++i, word >>= 8) largest = u32(word & 0xFF) > largest ? u32(word & 0xFF) : largest;
  return u8(largest);
}

u32 matrixRowOf(u32 handle) { return handle & 0xFFF; }
u32 matrixBlockOf(u32 handle) { return (handle >> 12) & 0xFFF; }
u32 matrixCountOf(u32 handle) { return handle >> 24; }

}  // namespace

sShader::MatrixMap::MatrixMap() {
  ZeAllocator* heap = ZeAllocator::getSlot(ZeAllocator::kSlotSystem);
  for (u8*& buffer : mpMatrixBuffer) {
    buffer = static_cast<u8*>(heap->alloc(kMatrixBufferBytes, 32));
    if (buffer) std::memset(buffer, 0, kMatrixBufferBytes);
  }
  std::memset(mRowRun, kMatrixRowBlocks, sizeof mRowRun);
  std::memset(mGroupRun, kMatrixRowBlocks, sizeof mGroupRun);
  std::memset(mTopRun, kMatrixRowBlocks, sizeof mTopRun);
  sRender* render = sRender::get();
  if (!render || !render->getDevice()) return;
  for (cTrans::Texture*& texture : mpMatrixTexture)
    texture = new cTrans::Texture(kMatrixMapWidth, kMatrixRowNum, 1, gpu::kFormatR32G32B32A32Float, 1, 0, 0);
}

sShader::MatrixMap::~MatrixMap() {
  ZeAllocator* heap = ZeAllocator::getSlot(ZeAllocator::kSlotSystem);
  for (u8*& buffer : mpMatrixBuffer) heap->free(buffer), buffer = nullptr;
  for (cTrans::Texture*& texture : mpMatrixTexture)
    if (texture) texture->release(), texture = nullptr;
}

bool sShader::isMatrixMapHandle(u32 handle) {
  return handle != kMatrixMapNone && matrixRowOf(handle) < kMatrixRowNum &&
         matrixBlockOf(handle) + matrixCountOf(handle) <= kMatrixRowBlocks;
}

// Each group's bytes are read before the byte that changed is stored: a
// wide read right after a narrow store to the same bytes waits for the store.
void sShader::MatrixMap::updateRun(u32 r) {
  const u8 run = u8(matrixLongestRun(mMatrixAlloc[r]));
  if (mRowRun[r] == run) return;
  const u32 g = r / 8;
  const u8 group = matrixLargest8With(mRowRun + g * 8, r % 8, run);
  mRowRun[r] = run;
  if (mGroupRun[g] == group) return;
  const u8 top = matrixLargest8With(mGroupRun + g / 8 * 8, g % 8, group);
  mGroupRun[g] = group;
  mTopRun[g / 8] = top;
}

u32 sShader::MatrixMap::findRow(u32 blocks) const {
  const u32 t = matrixFirstAtLeast(mTopRun, blocks);
  if (t == 8) return kMatrixRowNum;
  const u32 g = t * 8 + matrixFirstAtLeast(mGroupRun + t * 8, blocks);
  return g * 8 + matrixFirstAtLeast(mRowRun + g * 8, blocks);
}

// First fit: the lowest row with room, then the lowest block in it. A request
// of no blocks takes block 0 of the first row that is not full.
u32 sShader::allocMatrixMap(u32 count) {
  if (count > kMatrixMaxCount) return kMatrixMapNone;
  u32 blocks = (count + 3) / kMatricesPerBlock;
  // 85 matrices fill a whole row, the 64 bytes past the 21st block included.
  if (blocks == kMatrixRowBlocks + 1) blocks = kMatrixRowBlocks;
  MatrixMap& m = mMatrixMap;
  Lock guard = lock();
  const u32 r = m.findRow(blocks ? blocks : 1);
  if (r == kMatrixRowNum) return kMatrixMapNone;
  const u32 d = blocks ? matrixFirstFit(m.mMatrixAlloc[r], blocks) : 0;
  m.mMatrixAlloc[r] |= ((1u << blocks) - 1) << d;
  m.updateRun(r);
  return r | (d << 12) | (blocks << 24);
}

void sShader::freeMatrixMap(u32 handle) {
  if (!isMatrixMapHandle(handle)) return;
  const u32 r = matrixRowOf(handle);
  Lock guard = lock();
  mMatrixMap.mMatrixAlloc[r] &= ~(((1u << matrixCountOf(handle)) - 1) << matrixBlockOf(handle));
  mMatrixMap.updateRun(r);
}

// One writer per allocation and frame. While other threads may lock too (the
// system is multi-threaded or job threads run: when the set step would take
// the system lock) the written bit is claimed atomically, so two threads
// locking the same handle cannot both get the address. Otherwise this thread
// is the only one, and a plain store sets it: a locked read-modify-write
// would wait for the matrices just written before it to leave the store
// buffer.
void* sShader::lockMatrixMap(u32 handle) {
  MatrixMap& m = mMatrixMap;
  if (!isMatrixMapHandle(handle) || !m.mpMatrixWrite) return nullptr;
  const u32 r = matrixRowOf(handle), d = matrixBlockOf(handle);
  const u32 bit = 1u << d;
  std::atomic<u32>& written = m.mMatrixWritten[r];
  const u32 seen = written.load(std::memory_order_relaxed);
  if (seen & bit) return nullptr;
  if (isMultiThreaded() || isParallelJobs()) {
    if (written.fetch_or(bit, std::memory_order_acq_rel) & bit) return nullptr;
  } else {
    written.store(seen | bit, std::memory_order_relaxed);
  }
  return m.mpMatrixWrite + r * m.mMatrixPitch + d * kMatrixBlockBytes;
}

void sShader::setMatrixMap(u32 handle, cTrans* ctx) {
  if (!ctx || !isMatrixMapHandle(handle)) return;
  const MatrixMap& m = mMatrixMap;
  ctx->setTexture(QdSamplerMatrixMap, m.mpMatrixTexture[0]);
  ctx->setTexture(QdSamplerPrevMatrixMap, m.mpMatrixTexture[1]);
  const f32 factor[4] = {f32(kMatricesPerBlock * matrixBlockOf(handle)), f32(matrixRowOf(handle)) * kMatrixRowScale, kMatrixTexelsPerMatrix,
                         kMatrixTexelWidth};
  ctx->setVectorIfChanged(gQdMatrixMapFactor, factor);
}

void sShader::beginMatrixMap() {
  MatrixMap& m = mMatrixMap;
  if (m.mpMatrixWrite || !m.mpMatrixBuffer[0] || !m.mpMatrixBuffer[1] || !m.mpMatrixBuffer[2]) return;
  const sMain* main = sMain::get();
  const bool paused = (main && main->isPaused()) || (spCameraQuery && spCameraQuery->isPaused());
  if (paused) {
    // [1] stays: the previous-frame matrices stay those of the last frame that ran.
    std::swap(m.mpMatrixBuffer[0], m.mpMatrixBuffer[2]);
    std::swap(m.mpMatrixTexture[0], m.mpMatrixTexture[2]);
  } else {
    u8* buffer = m.mpMatrixBuffer[2];
    m.mpMatrixBuffer[2] = m.mpMatrixBuffer[1];
    m.mpMatrixBuffer[1] = m.mpMatrixBuffer[0];
    m.mpMatrixBuffer[0] = buffer;
    cTrans::Texture* texture = m.mpMatrixTexture[2];
    m.mpMatrixTexture[2] = m.mpMatrixTexture[1];
    m.mpMatrixTexture[1] = m.mpMatrixTexture[0];
    m.mpMatrixTexture[0] = texture;
  }
  m.mpMatrixWrite = m.mpMatrixBuffer[0];
  m.mpMatrixPrev = m.mpMatrixBuffer[1];
  m.mMatrixPitch = kMatrixRowBytes;
  for (std::atomic<u32>& w : m.mMatrixWritten) w.store(0, std::memory_order_relaxed);
}

void sShader::updateMatrixMap() {
  MatrixMap& m = mMatrixMap;
  if (!m.mpMatrixWrite) return;
  const f32 f = spCameraQuery ? spCameraQuery->getParamBlend() : 0.0f;
  if (f > 0.0f) {
    const f32 keep = 1.0f - f;
    for (u32 r = 0; r < kMatrixRowNum; ++r) {
      if (!m.mMatrixAlloc[r]) continue;
      f32* current = reinterpret_cast<f32*>(m.mpMatrixWrite + r * kMatrixRowBytes);
      const f32* prev = reinterpret_cast<const f32*>(m.mpMatrixPrev + r * kMatrixRowBytes);
      for (u32 i = 0; i < kMatrixRowFloats; ++i) current[i] = prev[i] * f + current[i] * keep;
    }
  }
  sRender* render = sRender::get();
  gpu::Context* device = render ? render->getContext() : nullptr;
  cTrans::Texture* texture = m.mpMatrixTexture[0];
  gpu::Texture* target = texture ? texture->mpTexture[texture->getCopy()] : nullptr;
  if (device && target)
    for (u32 r = 0; r < kMatrixRowNum; ++r) {
      if (!m.mMatrixWritten[r].load(std::memory_order_relaxed)) continue;
      const gpu::Box box{0, r, 0, kMatrixMapWidth, r + 1, 1};
      device->updateSubresource(target, 0, &box, m.mpMatrixWrite + r * kMatrixRowBytes, kMatrixRowBytes,
                                kMatrixRowBytes);
    }
  m.mpMatrixWrite = nullptr;
  m.mMatrixPitch = 0;
}
