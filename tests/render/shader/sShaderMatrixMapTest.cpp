// Matrix map: first-fit allocation of blocks in rows, the handle checks, one
// lock per allocation and frame, binding, the rotation of the three copies,
// the parameter blend, and the upload of written rows only.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "render/trans/cTransTexture.h"
#include "tests/render/material/MaterialTestSupport.h"

namespace {

using MatrixMap = MaterialFixture;
using MatrixMapMembers = sShader::MatrixMap;

// Exercises the matrix map from allocation to upload and packs expected handles by hand: row in
// bits 0 to 11, first block in bits 12 to 23, block count from bit 24. A row is 4096 bytes with 21
// blocks of four 48-byte matrices, and each row has a bit mask of its taken blocks. Between
// beginMatrixMap and updateMatrixMap a handle can be locked for writing. The update blends the new
// rows with the previous frame's and uploads those that were written. The tests read the masks,
// pointers and texture bytes directly.
constexpr u32 matrixHandle(u32 row, u32 block, u32 blocks) { return row | (block << 12) | (blocks << 24); }

TEST_F(MatrixMap, AllocationIsFirstFitByRowThenBlock) {
  struct Step {
    bool alloc;  // else free the handle of step `freeStep`
    u32 count;
    u32 freeStep;
    u32 expected;
  };
  // The first 12 matrices take blocks 0 to 2 of row 0 and the next 40 take blocks 3 to 12. The 36
  // after them need 9 blocks, but row 0 has 8 left, so they open row 1. Later small requests go
  // back to row 0, and the block freed from step 4 is the next one handed out.
  const Step steps[] = {
      {true, 12, 0, matrixHandle(0, 0, 3)},  {true, 40, 0, matrixHandle(0, 3, 10)}, {true, 36, 0, matrixHandle(1, 0, 9)},
      {true, 4, 0, matrixHandle(0, 13, 1)},  {true, 4, 0, matrixHandle(0, 14, 1)},  {true, 8, 0, matrixHandle(0, 15, 2)},
      {false, 0, 4, 0},                  {true, 1, 0, matrixHandle(0, 14, 1)},  {true, 84, 0, matrixHandle(2, 0, 21)},
      {true, 85, 0, matrixHandle(3, 0, 21)}, {true, 86, 0, sShader::kMatrixMapNone},
      {true, 0, 0, matrixHandle(0, 0, 0)},  // no blocks: the first row not full answers
      {true, 16, 0, matrixHandle(0, 17, 4)}, {true, 4, 0, matrixHandle(1, 9, 1)},
  };
  std::vector<u32> handles;
  for (const Step& s : steps) {
    if (s.alloc) {
      handles.push_back(mpShader->allocMatrixMap(s.count));
      EXPECT_EQ(handles.back(), s.expected) << "step " << handles.size() - 1;
    } else {
      mpShader->freeMatrixMap(handles[s.freeStep]);
      // A free also takes a place in the list, so that freeStep can index handles by step number.
      handles.push_back(0);
    }
  }
  EXPECT_EQ(mpShader->mMatrixMap.mMatrixAlloc[0], sShader::kMatrixFullRow);
  // Row 1 holds the nine blocks of the third step and the one block of the last: bits 0 to 9.
  EXPECT_EQ(mpShader->mMatrixMap.mMatrixAlloc[1], 0x3FFu);
  // A full row is skipped even by a request of no matrices.
  EXPECT_EQ(mpShader->allocMatrixMap(0), matrixHandle(1, 0, 0));
}

TEST_F(MatrixMap, AFullMapAnswersNoneAndFreedRowsComeBack) {
  // 85 matrices take a whole row, so each call must move on to the next row.
  for (u32 r = 0; r < sShader::kMatrixRowNum; ++r) ASSERT_EQ(mpShader->allocMatrixMap(85), matrixHandle(r, 0, 21));
  EXPECT_EQ(mpShader->allocMatrixMap(1), sShader::kMatrixMapNone);
  EXPECT_EQ(mpShader->allocMatrixMap(0), sShader::kMatrixMapNone);
  // A handle is nothing but its position and size, so one built by hand frees the row as well as
  // the one returned.
  mpShader->freeMatrixMap(matrixHandle(300, 0, 21));
  EXPECT_EQ(mpShader->allocMatrixMap(20), matrixHandle(300, 0, 5));
}

// The first fit written out plainly: every row, every block, in order.
u32 plainFirstFit(std::vector<u32>& rows, u32 count) {
  if (count > 85) return sShader::kMatrixMapNone;
  u32 blocks = (count + 3) / 4;
  // 85 matrices round up to 22 blocks, one more than a row has. They still fit, since 85 x 48 =
  // 4080 bytes is within the 4096 of the row, with the last matrix behind block 20.
  if (blocks == 22) blocks = 21;
  for (u32 r = 0; r < rows.size(); ++r) {
    // This matters for a request of no matrices: its mask is 0 and would otherwise fit even a full
    // row.
    if (rows[r] == 0x1FFFFF) continue;
    for (u32 d = 0; d + blocks <= 21; ++d) {
      // Three blocks starting at block 3, for example, give 7 << 3 = 0x38.
      const u32 mask = ((1u << blocks) - 1) << d;
      if (!(rows[r] & mask)) {
        rows[r] |= mask;
        return r | (d << 12) | (blocks << 24);
      }
    }
  }
  return sShader::kMatrixMapNone;
}

TEST_F(MatrixMap, SeededAllocationsAndFreesMatchAPlainFirstFit) {
  // The fixed seed gives the same sequence on each run, so a failing step can be repeated.
  std::mt19937 random(1217);
  std::vector<u32> rows(sShader::kMatrixRowNum, 0);
  std::vector<u32> live;
  for (u32 step = 0; step < 6000; ++step) {
    const u32 action = random() % 8;
    if (action < 5 || live.empty()) {
      // The range 0 to 89 takes in the empty request and the sizes above 85 that must be refused.
      const u32 count = random() % 90;
      const u32 expected = plainFirstFit(rows, count);
      ASSERT_EQ(mpShader->allocMatrixMap(count), expected) << "step " << step << ", " << count << " matrices";
      if (expected != sShader::kMatrixMapNone) live.push_back(expected);
    } else {
      const u32 pick = random() % u32(live.size());
      const u32 h = live[pick];
      live[pick] = live.back();
      live.pop_back();
      // Clears the same bits in the model before the real free. A handle with no blocks has mask 0
      // and changes nothing.
      rows[h & 0xFFF] &= ~(((1u << (h >> 24)) - 1) << ((h >> 12) & 0xFFF));
      mpShader->freeMatrixMap(h);
    }
  }
  // Compares whole masks at the end, which also finds a wrong free that no later allocation ran
  // into.
  for (u32 r = 0; r < sShader::kMatrixRowNum; ++r) EXPECT_EQ(mpShader->mMatrixMap.mMatrixAlloc[r], rows[r]) << r;
}

TEST_F(MatrixMap, ForgedHandlesBindNothingLockNullAndFreeNothing) {
  const u32 h = mpShader->allocMatrixMap(8);
  ASSERT_EQ(h, matrixHandle(0, 0, 2));
  // The frame is opened first, so a null from lockMatrixMap below is due to the handle and not to
  // a closed frame.
  mpShader->beginMatrixMap();
  // Valid rows are 0 to 511, and the first block plus the count may not pass 21. Block 20 with two
  // blocks ends at 22, and block 21 is already outside the row.
  const u32 forged[] = {sShader::kMatrixMapNone, matrixHandle(512, 0, 1), matrixHandle(0xFFF, 0, 1), matrixHandle(0, 20, 2),
                        matrixHandle(0, 0, 22), matrixHandle(0, 21, 1), matrixHandle(0, 0xFFF, 0xFF)};
  const cTrans::Param before = mCtx.getParam(gQdMatrixMapFactor);
  const cTrans::Param samplerBefore = mCtx.getParam(QdSamplerMatrixMap);
  for (u32 f : forged) {
    EXPECT_FALSE(sShader::isMatrixMapHandle(f)) << std::hex << f;
    EXPECT_EQ(mpShader->lockMatrixMap(f), nullptr) << std::hex << f;
    mpShader->setMatrixMap(f, &mCtx);
    EXPECT_EQ(mCtx.getParam(gQdMatrixMapFactor), before) << std::hex << f;
    EXPECT_EQ(mCtx.getParam(QdSamplerMatrixMap), samplerBefore) << std::hex << f;
    mpShader->freeMatrixMap(f);
    EXPECT_EQ(mpShader->mMatrixMap.mMatrixAlloc[0], 0x3u) << std::hex << f;
  }
  // The real allocation can still be locked, so the forged handles did not use up its lock for
  // this frame.
  EXPECT_NE(mpShader->lockMatrixMap(h), nullptr);
  mpShader->updateMatrixMap();
}

TEST_F(MatrixMap, LocksOncePerFrameInsideTheFrameOnly) {
  // Fills rows 0 to 2, so that the handle under test has both a row and a block other than 0.
  for (u32 r = 0; r < 3; ++r) mpShader->allocMatrixMap(85);
  ASSERT_EQ(mpShader->allocMatrixMap(8), matrixHandle(3, 0, 2));
  const u32 h = mpShader->allocMatrixMap(4);
  ASSERT_EQ(h, matrixHandle(3, 2, 1));
  EXPECT_EQ(mpShader->lockMatrixMap(h), nullptr) << "before the first frame begin";
  mpShader->beginMatrixMap();
  u8* base = mpShader->mMatrixMap.mpMatrixWrite;
  ASSERT_NE(base, nullptr);
  // Row 3 x 4096 bytes plus block 2 x 192 bytes = 12288 + 384.
  EXPECT_EQ(mpShader->lockMatrixMap(h), base + 12672);
  EXPECT_EQ(mpShader->lockMatrixMap(h), nullptr) << "second lock in the frame";
  EXPECT_NE(mpShader->lockMatrixMap(matrixHandle(3, 0, 2)), nullptr) << "another allocation of the row";
  mpShader->updateMatrixMap();
  EXPECT_EQ(mpShader->lockMatrixMap(h), nullptr) << "after the frame end";
  mpShader->beginMatrixMap();
  EXPECT_NE(mpShader->lockMatrixMap(h), nullptr) << "a new frame";
  mpShader->updateMatrixMap();
}

TEST_F(MatrixMap, BindSetsBothMapsAndTheAddressFactor) {
  mpShader->beginMatrixMap();
  const MatrixMapMembers& m = mpShader->mMatrixMap;
  ASSERT_NE(m.mpMatrixTexture[0], nullptr);
  mpShader->setMatrixMap(matrixHandle(3, 2, 1), &mCtx);
  EXPECT_EQ(bound(QdSamplerMatrixMap), m.mpMatrixTexture[0]->mpSRView[0]);
  EXPECT_EQ(bound(QdSamplerPrevMatrixMap), m.mpMatrixTexture[1]->mpSRView[0]);
  EXPECT_EQ(m.mpMatrixTexture[0]->getRefFrame(), s32(mpRender->getFrame() + 1));
  const f32* f = vec(gQdMatrixMapFactor);
  ASSERT_NE(f, nullptr);
  // The first value is the first matrix in the row, block 2 x 4 = 8. The second is the row as a
  // fraction of the texture height, 3/512. The last two are 3/256 and 1/256, three groups of four
  // floats per matrix in a row of 256 groups. These fractions are exact in binary, so equality
  // holds.
  EXPECT_EQ(std::vector<f32>(f, f + 4), (std::vector<f32>{8, 0.005859375f, 0.01171875f, 0.00390625f}));
  mpShader->setMatrixMap(matrixHandle(511, 20, 1), &mCtx);
  f = vec(gQdMatrixMapFactor);
  EXPECT_EQ(std::vector<f32>(f, f + 4), (std::vector<f32>{80, 511 * 0.001953125f, 0.01171875f, 0.00390625f}));
  mpShader->updateMatrixMap();
}

TEST_F(MatrixMap, CopiesRotateAndAPauseKeepsThePreviousFrame) {
  MatrixMapMembers& m = mpShader->mMatrixMap;
  auto snapshot = [&] {
    return std::vector<const void*>{m.mpMatrixBuffer[0], m.mpMatrixBuffer[1], m.mpMatrixBuffer[2],
                                    m.mpMatrixTexture[0], m.mpMatrixTexture[1], m.mpMatrixTexture[2]};
  };
  const std::vector<const void*> a = snapshot();
  mpShader->beginMatrixMap();
  // The last copy comes to the front and the other two move back by one, buffers and textures in
  // step. What was just written thus becomes the previous frame at index 1.
  EXPECT_EQ(snapshot(), (std::vector<const void*>{a[2], a[0], a[1], a[5], a[3], a[4]}));
  EXPECT_EQ(m.mpMatrixWrite, a[2]);
  EXPECT_EQ(m.mpMatrixPrev, a[0]);
  EXPECT_EQ(m.mMatrixPitch, 4096u);
  mpShader->beginMatrixMap();  // already open: nothing moves
  EXPECT_EQ(m.mpMatrixWrite, a[2]);
  mpShader->updateMatrixMap();
  EXPECT_EQ(m.mpMatrixWrite, nullptr);
  EXPECT_EQ(m.mMatrixPitch, 0u);
  const std::vector<const void*> b = snapshot();
  mCamera.mPaused = true;
  for (int frame = 0; frame < 3; ++frame) {
    mpShader->beginMatrixMap();
    EXPECT_EQ(m.mpMatrixTexture[1], b[4]) << "the previous frame stays while paused";
    EXPECT_EQ(m.mpMatrixBuffer[1], b[1]);
    // While paused, copies 0 and 2 change places each frame and copy 1 stays: b[5] comes to the
    // front in the first frame, b[3] in the second, b[5] again in the third.
    EXPECT_EQ(m.mpMatrixTexture[0], frame % 2 ? b[3] : b[5]);
    EXPECT_EQ(m.mpMatrixWrite, frame % 2 ? b[0] : b[2]);
    mpShader->updateMatrixMap();
  }
}

TEST_F(MatrixMap, FrameEndBlendsAllocatedRowsAndUploadsWrittenRowsOnly) {
  const u32 a = mpShader->allocMatrixMap(8);   // row 0, blocks 0-1
  const u32 b = mpShader->allocMatrixMap(4);   // row 0, block 2
  for (u32 r = 1; r < 5; ++r) mpShader->allocMatrixMap(85);
  const u32 idle = matrixHandle(2, 0, 21);        // allocated, not written in the second frame
  const u32 c = matrixHandle(4, 0, 21);
  MatrixMapMembers& m = mpShader->mMatrixMap;
  auto fill = [](void* p, f32 v, u32 floats) {
    std::vector<f32> values(floats, v);
    std::memcpy(p, values.data(), floats * 4);
  };
  // Frame 1 writes 2.0 everywhere it writes.
  mpShader->beginMatrixMap();
  // A block is 48 floats, but 21 x 48 = 1008 would leave out the 85th matrix, so full rows are
  // filled with 85 x 12 = 1020.
  for (u32 h : {a, b, c, idle}) fill(mpShader->lockMatrixMap(h), 2.0f, (h >> 24) == 21 ? 85 * 12 : 48 * (h >> 24));
  mpShader->updateMatrixMap();
  // Frame 2: a and c write 6.0; blend 0.25 mixes in a quarter of frame 1.
  mpShader->beginMatrixMap();
  fill(mpShader->lockMatrixMap(a), 6.0f, 8 * 12);
  fill(mpShader->lockMatrixMap(c), 6.0f, 85 * 12);
  // Kept now because updateMatrixMap sets mpMatrixWrite to null, while the blended floats are
  // still to be read below.
  const u8* write = m.mpMatrixWrite;
  cTrans::Texture* texture = m.mpMatrixTexture[0];
  std::memset(const_cast<u8*>(write) + 5 * 4096, 0x7F, 4096);  // a row with no allocation
  mCamera.mParamBlend = 0.25f;
  mpControl->resetCounters();
  mpShader->updateMatrixMap();
  EXPECT_EQ(mpControl->totalCounters().get(gpu::NullCount::kUploads), 2u) << "rows 0 and 4, one call each";

  auto floatAt = [&](u32 row, u32 index) {
    f32 v;
    std::memcpy(&v, write + row * 4096 + index * 4, 4);
    return v;
  };
  EXPECT_EQ(floatAt(0, 0), 5.0f);              // 2 x 0.25 + 6 x 0.75
  // Float 100 lies in the block of b, which was written in frame 1 alone. The copy now in use
  // still has zeros there, so the blend leaves a quarter of the old 2.0.
  EXPECT_EQ(floatAt(0, 8 * 12 + 4), 0.5f);    // block 2 of row 0: 2 x 0.25 + 0 x 0.75
  EXPECT_EQ(floatAt(0, 1023), 0.0f);
  EXPECT_EQ(floatAt(2, 7), 0.5f) << "allocated but unwritten rows are blended too";
  EXPECT_EQ(floatAt(4, 85 * 12 - 1), 5.0f);
  u32 untouched;
  std::memcpy(&untouched, write + 5 * 4096 + 100, 4);
  EXPECT_EQ(untouched, 0x7F7F7F7Fu) << "rows without allocations are not blended";

  // The texture holds the uploaded rows only: bytes laid out by hand.
  const std::vector<u8> texels = read(texture->mpTexture[0]);
  ASSERT_EQ(texels.size(), 512u * 4096u);
  std::vector<u8> row0(4096, 0);
  const f32 five = 5.0f, half = 0.5f;
  for (u32 i = 0; i < 96; ++i) std::memcpy(&row0[i * 4], &five, 4);
  for (u32 i = 96; i < 144; ++i) std::memcpy(&row0[i * 4], &half, 4);
  EXPECT_EQ(std::memcmp(texels.data(), row0.data(), 4096), 0);
  // Byte 28 is float 7 of row 2, which the blend set to 0.5 in memory just above. The 0 here shows
  // that blending a row does not make it count as written.
  EXPECT_EQ(texels[2 * 4096 + 28], 0) << "the unwritten row was not uploaded";
  EXPECT_EQ(texels[5 * 4096 + 100], 0);
  f32 last;
  std::memcpy(&last, &texels[4 * 4096 + (85 * 12 - 1) * 4], 4);
  EXPECT_EQ(last, 5.0f);
}

}  // namespace
