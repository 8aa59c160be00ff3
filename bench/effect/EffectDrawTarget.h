// The effect draw benchmarks' target: a batcher and one draw context with
// its own arena, begun on a camera at the origin looking down -z with every
// frustum plane passing, in the ordinary pass.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"

struct EffectDrawTarget {
  std::unique_ptr<sPrim> mpPrim;
  cTrans mTrans;
  std::vector<u8> mArena;
  alignas(16) u8 mVertices[256] = {};
  u16 mIndices[16] = {};
  sPrim::Context* mpBatch = nullptr;

  EffectDrawTarget(u32 items, u32 arenaBytes)
      : mpPrim(std::make_unique<sPrim>(items + 16)), mArena(size_t(arenaBytes) + 16) {}
  // A fresh frame: an empty arena and item list, and the batch of phase 8 begun.
  sPrim::Context* begin() {
    const u32 bytes = u32(mArena.size() - 16);
    u8* arena = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mTrans.beginFrame(arena, bytes, nullptr, mVertices, 0, sizeof(mVertices), nullptr, mIndices, 0, 16);
    mTrans.beginScene(0, 0);
    ZeMatrix proj;
    ZeMatrix::makePerspective(proj, 1.0f, 10000.0f, 1.0f, 16.0f / 9.0f);
    const s32 rect[4] = {0, 0, 1280, 720};
    mTrans.setViewProjection(ZeMatrix::identity(), proj, rect);
    mTrans.mpState->mPersScale = 1.0f;
    mTrans.mpState->mPassFlags = cTrans::kPassOrdinary;
    mpPrim->beginFrame();
    mpBatch = mpPrim->begin(&mTrans, 8, this);
    return mpBatch;
  }
};
