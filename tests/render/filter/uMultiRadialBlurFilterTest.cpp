// The multi radial blur: the request record's layout against bytes written
// by hand, the table's capacity, the selection table of request keys, the
// screen fade, a world request's aim, the blend choice and the passes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "render/device/sRender.h"
#include "render/filter/uMultiRadialBlurFilter.h"
#include "render/trans/cTransCommand.h"
#include "tests/render/filter/FilterTestSupport.h"

namespace {

using MRB = uMultiRadialBlurFilter;
using Request = MRB::Request;

class MultiRadialBlurFilter : public ScreenFixture {
protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    mpRender->mScreenSize = {1024, 768};
    mpRender->mBackBufferSize = {1024, 768};
    mpFrame = new cTrans::Texture(1024, 768, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    ZeMatrix::makePerspective(mProj, 10.0f, 100000.0f, 1.0f, 4.0f / 3.0f);
    frame(0);
  }
  void TearDown() override {
    for (cUnit* u : mOwned) delete u;
    mOwned.clear();
    mpFrame->release();
    ScreenFixture::TearDown();
  }
  void frame(u32 view) {
    restartView(view);
    setView(ZeMatrix::identity(), mProj, {0, 0, 1024, 768}, true);
    mCtx.getState()->mpRefTexture = mpFrame;
    mCtx.getState()->mPersScale = 1.0f;
  }
  // A screen request at the centre, view 0, 8 samples, unblended.
  static Request screenRequest() {
    Request r{};
    r.mPos[0] = r.mPos[1] = 0.5f;
    for (f32& c : r.mColor) c = 1.0f;
    r.mViewMask = 1;
    r.mSamples = 8;
    r.mBlurWidth = -0.2f;
    r.mXInner = r.mYInner = 0.2f;
    r.mXOuter = r.mYOuter = 0.4f;
    r.mFadeFar = 10000.0f;
    return r;
  }
  MRB* filterWith(std::vector<Request> requests) {
    auto* f = make<MRB>();
    f->setRequestCapacity(u32(requests.size()));
    for (size_t i = 0; i < requests.size(); ++i) f->mpRadialBlurEntry[i] = requests[i];
    f->mRadialBlurEntry = u32(requests.size());
    return f;
  }

  ZeMatrix mProj;
  cTrans::Texture* mpFrame = nullptr;
};

TEST_F(MultiRadialBlurFilter, RequestRecordMatchesItsBytes) {
  static_assert(offsetof(Request, mColor) == 12 && offsetof(Request, mViewMask) == 28 &&
                offsetof(Request, mMode) == 29 && offsetof(Request, mSamples) == 30 &&
                offsetof(Request, mBlendOp) == 31 && offsetof(Request, mSrcBlend) == 32 &&
                offsetof(Request, mDstBlend) == 33 && offsetof(Request, mPriority) == 34 &&
                offsetof(Request, mBrightThreshold) == 36 && offsetof(Request, mBlurStart) == 40 &&
                offsetof(Request, mBlurWidth) == 44 && offsetof(Request, mFadeNear) == 48 &&
                offsetof(Request, mFadeFar) == 52 && offsetof(Request, mYInner) == 56 &&
                offsetof(Request, mYOuter) == 60 && offsetof(Request, mXInner) == 64 &&
                offsetof(Request, mXOuter) == 68 && offsetof(Request, mKey) == 72 &&
                offsetof(Request, mSecondaryPriority) == 84 && alignof(Request) == 32);
  // Bytes as the owner writes them (little-endian): mode 2, 9 samples,
  // operation 1, factors 5 and 2, priority 0x0102, key word 0 = 7,
  // secondary 3, the blur width -0.25 (0xBE800000).
  u8 bytes[MRB::kEntryBytes] = {};
  bytes[28] = 0x04;
  bytes[29] = 2;
  bytes[30] = 9;
  bytes[31] = 1;
  bytes[32] = 5;
  bytes[33] = 2;
  bytes[34] = 0x02;
  bytes[35] = 0x01;
  bytes[44] = 0x00, bytes[45] = 0x00, bytes[46] = 0x80, bytes[47] = 0xBE;
  bytes[72] = 7;
  bytes[84] = 3;
  Request r;
  std::memcpy(&r, bytes, sizeof r);
  EXPECT_EQ(r.mViewMask, 4u);
  EXPECT_EQ(r.mMode, 2u);
  EXPECT_EQ(r.mSamples, 9u);
  EXPECT_EQ(r.mBlendOp, 1u);
  EXPECT_EQ(r.mSrcBlend, 5u);
  EXPECT_EQ(r.mDstBlend, 2u);
  EXPECT_EQ(r.mPriority, 0x0102u);
  EXPECT_EQ(r.mBlurWidth, -0.25f);
  EXPECT_EQ(r.mKey[0], 7u);
  EXPECT_EQ(r.mSecondaryPriority, 3u);
}

TEST_F(MultiRadialBlurFilter, Capacity) {
  auto* f = make<MRB>();
  ASSERT_NE(f->mpTempTexture, nullptr);
  EXPECT_EQ(f->mPriority, 1u);
  f->setRequestCapacity(4);
  ASSERT_NE(f->mpRadialBlurEntry, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(f->mpRadialBlurEntry) % 32, 0u);
  f->mRadialBlurEntry = 2;
  const Request* table = f->mpRadialBlurEntry;
  f->setRequestCapacity(4);
  EXPECT_EQ(f->mpRadialBlurEntry, table) << "the same count changes nothing";
  EXPECT_EQ(f->mRadialBlurEntry, 2u);
  f->setRequestCapacity(2);
  EXPECT_EQ(f->mRadialBlurNum, 2u);
  EXPECT_EQ(f->mRadialBlurEntry, 0u);
  const u8* bytes = reinterpret_cast<const u8*>(f->mpRadialBlurEntry);
  EXPECT_TRUE(std::all_of(bytes, bytes + 2 * MRB::kEntryBytes, [](u8 b) { return b == 0; })) << "zero-filled";
  f->setRequestCapacity(0);
  EXPECT_EQ(f->mpRadialBlurEntry, nullptr);
  EXPECT_EQ(f->mRadialBlurNum, 0u);
  f->setRequestCapacity(0xFFFFFFFFu);
  EXPECT_EQ(f->mpRadialBlurEntry, nullptr) << "a table past the address range is refused";
  EXPECT_EQ(f->mRadialBlurNum, 0u);
}

// Which of two requests a view draws: the second when it wins, else the first.
TEST_F(MultiRadialBlurFilter, SelectionTable) {
  struct Keys {
    u16 priority;
    u32 secondary;
    f32 z;  // the world point's distance ahead; 0 for a screen request
    u32 key[3];
  };
  const struct {
    Keys a, b;
    s32 chosen;
  } cases[] = {
      {{5, 0, 0, {0, 0, 0}}, {7, 0, 0, {0, 0, 0}}, 1},          // priority 7 over 5
      {{7, 0, 0, {0, 0, 0}}, {5, 9, 0, {9, 9, 9}}, 0},          // priority first
      {{3, 1, 0, {0, 0, 0}}, {3, 2, 0, {0, 0, 0}}, 1},          // then the secondary
      {{3, 2, 300, {0, 0, 0}}, {3, 2, 200, {0, 0, 0}}, 1},      // then the nearer
      {{3, 2, 200, {0, 0, 0}}, {3, 2, 300, {9, 9, 9}}, 0},      // nearer before the key
      {{3, 2, 0, {0, 9, 9}}, {3, 2, 0, {1, 0, 0}}, 1},          // then the key, first word first
      {{3, 2, 0, {1, 0, 5}}, {3, 2, 0, {1, 0, 4}}, 0},
      {{3, 2, 0, {1, 2, 3}}, {3, 2, 0, {1, 2, 3}}, 0},          // a full tie keeps the earlier
      {{0, 0, 70000, {0, 0, 0}}, {0, 0, 80000, {0, 0, 0}}, -1},  // past the far depth: never
      {{0, 0, 70000, {0, 0, 0}}, {0, 0, 0, {0, 0, 0}}, 1},      // a screen request with those keys is
  };
  for (const auto& c : cases) {
    std::vector<Request> rs;
    for (const Keys& k : {c.a, c.b}) {
      Request r = screenRequest();
      r.mPriority = k.priority;
      r.mSecondaryPriority = k.secondary;
      std::memcpy(r.mKey, k.key, sizeof r.mKey);
      if (k.z != 0.0f) {
        r.mMode = MRB::kModeWorld;
        r.mPos[0] = r.mPos[1] = 0.0f;
        r.mPos[2] = -k.z;
      }
      rs.push_back(r);
    }
    MRB* f = filterWith(rs);
    EXPECT_EQ(f->select(0, ZeMatrix::identity(), 1.0f), c.chosen)
        << c.a.priority << "/" << c.b.priority << " " << c.a.z << "/" << c.b.z;
    destroy(f);
  }
}

TEST_F(MultiRadialBlurFilter, SkippedRequestsAndTheCountInUse) {
  Request good = screenRequest();
  good.mPriority = 1;
  Request best = screenRequest();
  best.mPriority = 9;
  const struct {
    void (*spoil)(Request&);
  } spoilers[] = {{[](Request& r) { r.mSamples = 1; }},  {[](Request& r) { r.mBlendOp = 6; }},
                  {[](Request& r) { r.mSrcBlend = 14; }}, {[](Request& r) { r.mDstBlend = 14; }},
                  {[](Request& r) { r.mViewMask = 2; }}};
  for (const auto& s : spoilers) {
    Request bad = best;
    s.spoil(bad);
    MRB* f = filterWith({good, bad});
    EXPECT_EQ(f->select(0, ZeMatrix::identity(), 1.0f), 0);
    destroy(f);
  }
  // View 1 draws only requests with bit 1.
  Request other = best;
  other.mViewMask = 2;
  MRB* f = filterWith({good, other});
  EXPECT_EQ(f->select(1, ZeMatrix::identity(), 1.0f), 1);
  // Entries past the capacity are never read, whatever the count says.
  f->mRadialBlurEntry = 40;
  EXPECT_EQ(f->select(0, ZeMatrix::identity(), 1.0f), 0);
  f->mRadialBlurEntry = 1;
  EXPECT_EQ(f->select(1, ZeMatrix::identity(), 1.0f), -1);
  frame(1);
  f->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty()) << "nothing selected: nothing, no markers";
}

TEST_F(MultiRadialBlurFilter, ScreenFadeWorldAimAndBlend) {
  Request r = screenRequest();
  r.mPos[0] = 0.85f;  // 0.35 out of 0.2 - 0.4: H = 0.25
  r.mColor[0] = 0.6f;
  r.mColor[3] = 0.8f;
  MRB* f = filterWith({r});
  f->draw(&mCtx);
  EXPECT_EQ((std::vector<std::string>{"MultiRadialBlurFilter", "end"}), markers());
  EXPECT_EQ(selectedVariation(), 6u) << "8 samples, unblended: n - 2";
  const f32 h = 0.25f;
  EXPECT_TRUE(lighttest::near(lighttest::vector(mCtx, gQdScaleColor),
                              ZeVector4(((1 - h) + h * 0.6f) / 8, 1.0f / 8, 1.0f / 8, 0.8f), 1e-6f));
  auto quads = draws();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[1]->mBlendWord, uFilter::kOpaqueBlendWord);
  EXPECT_NEAR(lighttest::vector(mCtx, gQdScreenCenter).x, 0.85f, 1e-6f);

  // Blended: variation n + 13, the word from the factors, alpha x H.
  f->mpRadialBlurEntry[0].mBlendOp = 1;
  f->mpRadialBlurEntry[0].mSrcBlend = 5;
  f->mpRadialBlurEntry[0].mDstBlend = 2;
  frame(0);
  f->draw(&mCtx);
  EXPECT_EQ(selectedVariation(), 21u);
  quads = draws();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[1]->mBlendWord, 0x2A20225u);
  EXPECT_TRUE(lighttest::near(lighttest::vector(mCtx, gQdScaleColor), ZeVector4(0.6f, 1, 1, 0.8f * h), 1e-6f));

  // A world request 2500 ahead of 0-10000: faded 0.75, at the centre; mode
  // 2 shortens the width by the fade.
  Request w = screenRequest();
  w.mMode = MRB::kModeWorldShorten;
  w.mPos[0] = w.mPos[1] = 0.0f;
  w.mPos[2] = -2500.0f;
  const MRB::Aim a = MRB::aim(w, ZeMatrix::identity(), mProj, ZeVector3(0, 0, 0));
  EXPECT_NEAR(a.mFade, 0.75f, 1e-6f);
  EXPECT_NEAR(a.mX, 0.5f, 1e-6f);
  EXPECT_NEAR(a.mY, 0.5f, 1e-6f);
  EXPECT_NEAR(a.mWidth, -0.2f * 0.75f, 1e-7f);
  // At the camera: projected from p - a, still finite.
  w.mPos[2] = 0.0f;
  const MRB::Aim at = MRB::aim(w, ZeMatrix::identity(), mProj, ZeVector3(0, 0, 0));
  EXPECT_TRUE(std::isfinite(at.mX) && std::isfinite(at.mY));
  EXPECT_NEAR(at.mX, 0.5f, 1e-6f);
}

TEST_F(MultiRadialBlurFilter, CopyPassThenTheBlurIntoTheFrame) {
  Request r = screenRequest();
  r.mBrightThreshold = 0.4f;
  r.mBlurStart = 0.1f;
  MRB* f = filterWith({r});
  f->draw(&mCtx);
  std::vector<const cTransTarget*> targets;
  for (const lighttest::Item& i : lighttest::items(mCtx))
    if (i.mCode == CMD_TARGET) targets.push_back(&i.as<cTransTarget>());
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0]->mpView[0], f->mpTempTexture->getRTView(f->mpTempTexture->getCopy(), 0));
  EXPECT_NE(targets[1]->mDepthFormat, -1) << "the frame given as its own depth argument";
  EXPECT_EQ(lighttest::scalarF32(mCtx, gQdBrightPassThreshold), 0.4f);
  EXPECT_EQ(lighttest::scalarF32(mCtx, gQdBlurStart), 0.1f);
  EXPECT_EQ(boundView(LinearSampler0), f->mpTempTexture->mpSRView[f->mpTempTexture->getCopy()]);
  // No table, no count, no colour target: nothing.
  f->mRadialBlurEntry = 0;
  frame(0);
  f->draw(&mCtx);
  EXPECT_TRUE(lighttest::items(mCtx).empty());
}

}  // namespace
