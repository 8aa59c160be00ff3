// The batcher tests' fixture.
#include "tests/render/prim/PrimTestSupport.h"

#include "core/math/ZeMatrix.h"
#include "render/trans/cTransTexture.h"

// Builds the batcher and its draw contexts, restarts them for each frame and finds what a flush
// recorded. SetUp() only creates the objects; beginFrame() gives the contexts their memory and
// must come before recording. The lookups walk a slot's tags and resolve a draw's offsets against
// that slot's own buffers, so their results are good only until its next beginFrame().
ZE_DTI_DEFINE(primTestMain, sMain, 0, 0)

void PrimFixture::SetUp() {
  ShaderFixture::SetUp();
  for (u32 i = 0; i < sPrim::kContextNum; ++i) {
    mSlots[i].mpTrans = new cTrans;
    mSlots[i].mpTrans->mContextNo = i;
    // flush() takes this array, indexed like the slots.
    mContexts[i] = mSlots[i].mpTrans;
  }
  mpPrim = new sPrim;
}

void PrimFixture::TearDown() {
  delete mpPrim;
  mpPrim = nullptr;
  for (Slot& s : mSlots) {
    delete s.mpTrans;
    s.mpTrans = nullptr;
  }
  delete mpMain;
  mpMain = nullptr;
  ShaderFixture::TearDown();
}

void PrimFixture::useJobThreads(u32 n) {
  // Made once and reused, so a later call only changes the thread count.
  if (!mpMain) mpMain = new primTestMain;
  mpMain->mCPULogicalProcessorNum = sMain::kJobThreadMax;
  mpMain->setJobThreadNum(n);
  mpMain->setClock(&mClock);
  mpMain->move();  // the count takes effect at the timing step
}

void PrimFixture::beginFrame(u32 n, u32 itemCapacity) {
  // A non-zero capacity replaces the batcher, so settings made on the old one are lost and
  // pointers to it go stale.
  if (itemCapacity) {
    delete mpPrim;
    mpPrim = new sPrim(itemCapacity);
  }
  const ZeMatrix view = ZeMatrix::identity();
  ZeMatrix proj;
  ZeMatrix::makePerspective(proj, 1.0f, 10000.0f, 1.0f, 16.0f / 9.0f);
  const s32 rect[4] = {0, 0, 1280, 720};
  for (u32 i = 0; i < n; ++i) {
    Slot& s = mSlots[i];
    s.mArena.assign(kArenaBytes + 16, 0);
    s.mVertices.assign(kVertexBytes, 0);
    s.mIndices.assign(kIndexCount, 0);
    // Rounds up to 16 bytes using the spare 16: an address ending in 8 moves by 8, an aligned one
    // by 0.
    u8* arena = s.mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(s.mArena.data()) % 16) % 16;
    s.mpTrans->beginFrame(arena, kArenaBytes, nullptr, s.mVertices.data(), 0, kVertexBytes, nullptr,
                          s.mIndices.data(), 0, kIndexCount);
    s.mpTrans->beginScene(0, 0);
    s.mpTrans->setViewProjection(view, proj, rect);
    s.mpTrans->mpState->mPersScale = 1.0f;  // view depth is the depth key
    s.mpTrans->mpState->mpRefTexture = mpRender->mpScreenTexture;
    s.mpTrans->mpState->mpRefDepthTexture = mpRender->mpScreenZTexture;
  }
  mpPrim->beginFrame();
}

std::vector<const cTransDrawIndexed*> PrimFixture::draws(u32 i) const {
  std::vector<const cTransDrawIndexed*> out;
  const cTrans* t = mSlots[i].mpTrans;
  for (u32 k = 0; k < t->getTagNum(); ++k) {
    const auto* h = static_cast<const cTrans::DrawHeader*>(t->getTags()[k].mpRecord);
    if (h->mCode == CMD_DRAW_INDEXED) out.push_back(static_cast<const cTransDrawIndexed*>(h));
  }
  return out;
}

std::vector<u32> PrimFixture::drawKeys(u32 i) const {
  std::vector<u32> out;
  const cTrans* t = mSlots[i].mpTrans;
  for (u32 k = 0; k < t->getTagNum(); ++k)
    if (static_cast<const cTrans::DrawHeader*>(t->getTags()[k].mpRecord)->mCode == CMD_DRAW_INDEXED)
      out.push_back(t->getTags()[k].mKey);
  return out;
}

const sPrim::Vertex* PrimFixture::vertexAt(const cTransDrawIndexed* d, u32 i) const {
  // The stream offset is in bytes from the start of the slot's vertices.
  return reinterpret_cast<const sPrim::Vertex*>(mSlots[i].mVertices.data() + d->mpStream->mStream[0].mOffset);
}

const u16* PrimFixture::indicesOf(const cTransDrawIndexed* d, u32 i) const {
  // mStartIndex counts indices, not bytes.
  return mSlots[i].mIndices.data() + d->mStartIndex;
}
