// The GPU particle system: particle renderers hand many small particles to
// the GPU in one draw. Each emitter holds a batch, a run of 32-byte particle
// records inside a ring of dynamic vertex buffers of which one is mapped a
// frame; the renderer writes its particles straight into its run and records
// one point draw of "tQdPrimGpuParticleBatch", whose geometry stage expands
// each point into a textured, turned quad. The emulated path draws the same
// records as batcher sprites instead (its CPU reference).
#pragma once

#include <atomic>

#include "core/math/ZeMatrix.h"
#include "core/object/cSystem.h"
#include "render/trans/cTrans.h"

class rTexture;
struct GpuParticleBatch;

// What one draw context draws of a batch this frame.
struct GpuParticleView {
  GpuParticleBatch* mpBatch = nullptr;
  ZeVector4 mViewZ = {0, 0, 0, 0};  // the negated third column of the view matrix
  rTexture* mpTexture = nullptr;
  s32 mU0 = 0, mV0 = 0;  // the cell grid's origin in texels
  u32 mCellSize = 0;     // square cells, in texels
  u32 mCellsPerRow = 0;
  u32 mCellNum = 0;
  cTrans* mpContext = nullptr;
  u32 mPass = 0;
};
// One particle as the point draw reads it.
struct GpuParticleRecord {
  f32 mPos[3];
  u32 mColour;     // bytes R, G, B, A in memory
  u16 mSize;       // 8.8 fixed point
  u8 mByte18;
  u8 mCell;        // the pattern cell
  u16 mRotation;   // 4,096 a turn
  u16 mWord22;
  s16 mWords[2];
  u32 mWord28;
};
static_assert(sizeof(GpuParticleRecord) == 32);

struct GpuParticleBatch {
  // What the frame's re-lay touches comes first, in two cache lines.
  GpuParticleBatch* mpNext = nullptr;
  GpuParticleBatch* mpPrev = nullptr;
  GpuParticleRecord* mpRecords = nullptr;  // this frame's run, or null
  u32 mOffset = 0;              // in particles from the buffer's start
  u32 mCapacity = 0;
  u32 mFlags = 0;  // 1: dead (set by the owner); deleted at the next re-lay
  // 0 when the batch has its run this frame, 1 when not; a renderer
  // writes the records only when its increment raised it from 0 to 1.
  std::atomic<u32> mClaim{1};
  u32 mViewCount[8] = {};  // particles drawn this frame, by view record
  // Fills of the records this frame: 1 for a batch drawn, whatever the
  // number of views that drew it (the claim's winner alone writes).
  u32 mFillCount = 0;
  GpuParticleView mView[8];
  bool claimWrite() { return mClaim.fetch_add(1, std::memory_order_acq_rel) == 0 && mpRecords; }
};

class sGpuParticle : public cSystem {
  ZE_DTI_DECLARE(sGpuParticle)
public:
  static constexpr u32 kViewNum = 8;  // one view record per draw-context index
  static constexpr u32 kRingNum = 6;
  static constexpr u32 kRecordBytes = 32;
  static constexpr u32 kDefaultCapacity = 8192;
  static constexpr u32 kReductionPass = 9;
  // The pass-state words every GPU batch draws with before its own blend.
  static constexpr u32 kBlendWord = 0x02A20625;
  static constexpr u32 kDepthWord = 0x05C842A1;
  // The point record's layout: position, colour, and the four 16-bit words
  // size, byte 18 and cell, rotation, word 22.
  static const u32 kVertexDeclWords[4];

  using ViewRecord = GpuParticleView;
  using Record = GpuParticleRecord;
  using Batch = GpuParticleBatch;

  struct BufferRing {
    cTrans::VertexBuffer* mpBuffer[kRingNum] = {};
    void* mpMapped = nullptr;
    u32 mBytes = 0;
    u32 mCapacity = 0;
  };

  explicit sGpuParticle(u32 capacity = kDefaultCapacity);
  ~sGpuParticle() override;
  static sGpuParticle* get() { return spInstance; }
  void registerProperties(ZePropertyList* list) override;

  // Waits for the render thread's translation, releases the ring and makes
  // one of n particles a buffer (none for 0); false when that fails.
  bool setCapacity(u32 n);
  void beginFrame();
  void endFrame();
  // The re-lay beginFrame runs after mapping: the dead batches deleted,
  // every other given its run of the mapped buffer in creation order while
  // one fits (claim word 0), else none (claim word 1); counts cleared.
  void relay();
  // A batch of n particles, or null when inactive or the buffer would fill.
  Batch* createBatch(u32 n);
  ViewRecord* getViewRecord(cTrans* context, Batch* batch, u32 drawGroup);
  u32 drawBatch(ViewRecord* view, u32 count, const u32 drawWords[2], s32 key);
  // The context's blend word from a draw word's factors and operation.
  void setBlendState(cTrans* context, u32 drawWord);
  static u32 blendStateOf(u32 drawWord);

  const BufferRing& getRing() const { return mRing; }
  cTrans::VertexBuffer* getFirstBuffer() const { return mRing.mpBuffer[0]; }
  Batch* getFirstBatch() const { return mpFirstBatch; }
  bool isMapped() const { return mMapped != 0; }
  cTrans::VertexDecl* getVertexDecl() const { return mpVertexDecl; }
  u32 getTechnique() const { return mTechnique; }

  // Parameter names, in the order of mParamId.
  enum ParamName : u32 {
    kInvViewportSize, kInvTextureSize, kPatternSize, kPatternRowNum, kPatternTotalNum, kBaseLinearSampler,
    kPrimDepthBlend, kViewZ, kDepthBlend, kParamNameNum
  };

  u32 mParticleCount = 0;
  bool mForceReduction = false;
  bool mPrimEmulation = false;
  bool mActive = true;
  u32 mBatchParticleNum = 0;
  u32 mBatchParticleUse = 0;
  u32 mParamId[kParamNameNum] = {};
  // Counters for tests and the tool page: parameter writes that changed a
  // value, blend words outside the tables, maps of the ring.
  u32 mParamWrites = 0;
  u32 mBlendRefused = 0;
  u32 mMapCount = 0;

private:
  void releaseRing();
  bool makeRing(u32 n);
  bool mapFirst();
  void drawEmulated(const ViewRecord& view, u32 count, const u32 drawWords[2], s32 key);
  void drawGpu(const ViewRecord& view, u32 count, const u32 drawWords[2], s32 key);
  void setVector(cTrans* c, u32 name, f32 x, f32 y, f32 z, f32 w);
  void setWord(cTrans* c, u32 name, cTrans::Param value);

  static sGpuParticle* spInstance;
  BufferRing mRing;
  u32 mMapped = 0;
  Batch* mpFirstBatch = nullptr;
  Batch* mpLastBatch = nullptr;
  u32 mTechnique = 0;
  cTrans::VertexDecl* mpVertexDecl = nullptr;
};
