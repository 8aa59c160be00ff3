// Recording and flushing on eight job threads: every worker records into its
// own thread's context, registers texture sets and captures sub-scene views
// at the same time; the flush sorts and batches on the same threads.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "render/resource/rTexture.h"
#include "tests/render/prim/PrimTestSupport.h"

namespace {

struct primThreadWork {
  sPrim* mpPrim;
  rTexture* mpTextures;
  std::atomic<u32> mRecorded{0};
};

// One unit's drawing: quads, a strip and a polyline on its own texture set.
void primThreadDraw(void* object, void* context, std::uintptr_t arg) {
  auto* work = static_cast<primThreadWork*>(object);
  cTrans* trans = static_cast<cTrans*>(context);
  sPrim::Context* c = work->mpPrim->begin(trans, arg % 2 ? 8 : 13, reinterpret_cast<const void*>(arg << 6));
  c->mTextureSetNo = work->mpPrim->registerTextureSet(&work->mpTextures[arg % 4], nullptr, nullptr);
  u32 recorded = 0;
  for (u32 i = 0; i < 48; ++i) {
    const u32 before = c->mItemNum;
    c->drawRect(f32(i), f32(arg), 4, 4, 0, 0xFF808080, sPrim::DefaultParam, s32(arg * 97 % 3000), 0);
    recorded += c->mItemNum - before;
  }
  for (u32 type : {u32(sPrim::kTypeStrip), u32(sPrim::kTypeLine)}) {
    if (sPrim::Record* r = c->recordPrimitive(sPrim::DefaultParam, type, 0, 5, 5, s32(arg % 500)))
      ++recorded, r->vertices()[0].mPos[0] = f32(arg);
  }
  work->mRecorded += recorded;
}

}  // namespace

using PrimThreads = PrimFixture;

TEST_F(PrimThreads, EightJobThreadsRecordAndFlush) {
  std::unique_ptr<rTexture[]> textures(new rTexture[4]);
  useJobThreads(8);
  for (int frame = 0; frame < 2; ++frame) {
    beginFrame(8);
    ASSERT_EQ(mpPrim->getJobNum(), 8u);
    for (u32 i = 0; i < sMain::kJobThreadMax; ++i) mpMain->getJobThread(i)->mpContext = mContexts[i];
    primThreadWork work{mpPrim, textures.get()};
    for (u32 unit = 0; unit < 96; ++unit) ASSERT_TRUE(mpMain->addJob(&work, &primThreadDraw, unit));
    mpMain->executeJobs(sMain::kJobCallContextArg);
    const u32 recorded = work.mRecorded.load();
    EXPECT_EQ(recorded, 96u * 50);
    flush();
    EXPECT_EQ(mpPrim->mPrimNum, recorded);
    size_t drawn = 0;
    for (u32 i = 0; i < 8; ++i) drawn += draws(i).size();
    EXPECT_GE(drawn, 96u);
    EXPECT_EQ(mpPrim->getMergeDropped(), 0u);
    for (u32 i = 0; i < 8; ++i) EXPECT_EQ(mpPrim->getContext(i)->mItemNum, 0u);
  }
}
