// The particle draw tests' bench: a batcher and one draw context with its own
// arena (any size, so that a small one shows the room limit), begun on a
// camera at the origin looking down -z (a point's depth key is its distance
// in front), and a decoder of the commands the writers recorded, in recording
// order.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"

namespace drawtest {

// One recorded command: its sort item and header, and its vertices' bytes.
struct Command {
  u32 mSortKey = 0;
  u32 mWord0 = 0, mWord1 = 0, mCount = 0;
  const sPrim::StateSet* mpState = nullptr;
  std::vector<sPrim::Vertex> mVertices;

  u32 kind() const { return mWord0 & 31; }
  u32 textureSet() const { return mWord0 >> 16; }
  u32 depthKey() const { return (mSortKey >> 8) & 0x7FFF; }
  // Vertex i's bytes from offset `at` as a little-endian u16 (s16).
  u16 word(u32 i, u32 at) const {
    const u8* b = reinterpret_cast<const u8*>(&mVertices.at(i));
    return u16(b[at] | b[at + 1] << 8);
  }
  s16 signedWord(u32 i, u32 at) const { return s16(word(i, at)); }
  u8 byte(u32 i, u32 at) const { return reinterpret_cast<const u8*>(&mVertices.at(i))[at]; }
};

class Bench {
public:
  explicit Bench(u32 arenaBytes = 1u << 20) : mArena(arenaBytes + 16) {
    mpPrim = std::make_unique<sPrim>(4096);
    mTrans.mContextNo = 0;
    begin();
  }
  // A fresh frame: an empty arena and item list, the batch begun again.
  sPrim::Context* begin(u32 phase = 8) {
    const u32 bytes = u32(mArena.size() - 16);
    u8* arena = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mTrans.beginFrame(arena, bytes, nullptr, mVertices, 0, sizeof(mVertices), nullptr, mIndices, 0, 16);
    mTrans.beginScene(0, 0);
    ZeMatrix proj;
    ZeMatrix::makePerspective(proj, 1.0f, 10000.0f, 1.0f, 16.0f / 9.0f);
    const s32 rect[4] = {0, 0, 1280, 720};
    mTrans.setViewProjection(ZeMatrix::identity(), proj, rect);
    mTrans.mpState->mPersScale = 1.0f;
    mpPrim->beginFrame();
    mpBatch = mpPrim->begin(&mTrans, phase, this);
    return mpBatch;
  }
  sPrim::Context* batch() { return mpBatch; }
  cTrans& trans() { return mTrans; }
  sPrim& prim() { return *mpPrim; }

  std::vector<Command> commands() const {
    std::vector<Command> out;
    for (u32 i = 0; i < mpBatch->mItemNum; ++i) {
      const auto* r = static_cast<const sPrim::Record*>(mpBatch->mpItem[i].mpRecord);
      Command c;
      c.mSortKey = mpBatch->mpItem[i].mKey;
      c.mWord0 = r->mWord0, c.mWord1 = r->mWord1, c.mCount = r->mCount, c.mpState = r->mpState;
      // The vertex count is not in the header for every kind: a sprite's
      // (and a screen sprite's) count word is 1 for its four vertices.
      const u32 kind = r->mWord0 & 31;
      const u32 n = kind == 4 || kind == 13 ? 4 * r->mCount : r->mCount;
      c.mVertices.assign(r->vertices(), r->vertices() + n);
      out.push_back(std::move(c));
    }
    return out;
  }

private:
  std::unique_ptr<sPrim> mpPrim;
  cTrans mTrans;
  std::vector<u8> mArena;
  alignas(16) u8 mVertices[256] = {};
  u16 mIndices[16] = {};
  sPrim::Context* mpBatch = nullptr;
};

}  // namespace drawtest
