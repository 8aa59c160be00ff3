// The start-up logo screen on a whole main system over a throw-away resource
// root: its states and their times, a texture that is missing or broken, the
// texture path by region, system flag and language, and the one screen
// rectangle it records.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/view/screen/uOrvLogo.h"
#include "render/prim/sPrim.h"
#include "render/resource/rTexture.h"
#include "tests/game/flow/manager/sObjModelTestWorld.h"

namespace {

// A frame of 1/32 s: every time the screen reaches is exact in binary, and
// 1/32 x 510 = 15.94 shows the alpha is truncated, not rounded.
constexpr f32 kOrvFrame = 1.0f / 32.0f;

struct OrvLogoWorld : objmodeltest::MainWorld {
  void SetUp() override { sFps::get()->mDeltaSec = kOrvFrame; }
  void TearDown() override { uOrvLogo::setFetch(nullptr); }

  // A screen of an index, made and initialised as the title flow's step does.
  static uOrvLogo* makeLogo(u32 index) {
    uOrvLogo* logo = uOrvLogo::create();
    logo->mLogoIndex = index;
    logo->init();
    return logo;
  }
  // Frames until done is set (at most `limit`), in the screen's order.
  struct Run {
    std::vector<u32> mStateStart;  // the frame each of states 1-5 began
    std::vector<u8> mAlpha;        // the alpha after each frame
    u32 mDoneFrame = 0;
  };
  static Run run(uOrvLogo* logo, u32 limit = 2000) {
    Run r;
    u32 state = logo->mRno;
    for (u32 frame = 1; frame <= limit && !logo->mDone; ++frame) {
      logo->move();
      r.mAlpha.push_back(logo->mAlpha);
      if (logo->mRno != state) r.mStateStart.push_back(frame);
      state = logo->mRno;
      if (logo->mDone) r.mDoneFrame = frame;
    }
    return r;
  }
};

// Stands in for a loaded texture: only its size is read.
rTexture* gOrvTexture = nullptr;
std::string gOrvAskedPath;
cResource* orvFetchFake(const char* path) {
  gOrvAskedPath = path ? path : "";
  if (!gOrvTexture) return nullptr;
  gOrvTexture->addRef();
  return gOrvTexture;
}

TEST_F(OrvLogoWorld, WaitsFadesHoldsForItsIndexAndFadesBeforeDone) {
  const struct Case {
    u32 mIndex;
    u32 mHoldFrames;
  } cases[] = {{0, 64}, {5, 64}, {6, 320}, {7, 96}, {9, 96}, {42, 64}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mIndex);
    uOrvLogo* logo = makeLogo(k.mIndex);
    EXPECT_EQ(logo->mRno, uOrvLogo::kRnoStart);
    const Run r = run(logo);
    // 0.5 s of waiting (counted from the first frame), 0.5 s of fade-in, the
    // hold, 0.5 s of fade-out: done only on the frame after all of them.
    const u32 half = 16;
    const std::vector<u32> starts = {1, half, 2 * half, 2 * half + k.mHoldFrames, 3 * half + k.mHoldFrames,
                                     3 * half + k.mHoldFrames + 1};
    ASSERT_EQ(r.mStateStart.size(), 5u);
    for (u32 s = 0; s < 5; ++s) EXPECT_EQ(r.mStateStart[s], starts[s]) << "state " << s + 1;
    EXPECT_EQ(r.mDoneFrame, starts[5]);
    EXPECT_EQ(logo->mRno, uOrvLogo::kRnoDone);

    // 0 while waiting, trunc(timer x 510) fading in, 255 held (from the frame
    // the fade-in ends to the frame the hold ends), the complement fading out.
    std::vector<u8> expected(r.mDoneFrame, 0);
    for (u32 i = 1; i < half; ++i) expected[half + i - 1] = u8(s32(f32(i) * kOrvFrame * 510.0f));
    for (u32 f = 2 * half; f <= 2 * half + k.mHoldFrames; ++f) expected[f - 1] = 255;
    for (u32 i = 1; i < half; ++i) expected[2 * half + k.mHoldFrames + i - 1] = u8(255 - s32(f32(i) * kOrvFrame * 510.0f));
    EXPECT_EQ(r.mAlpha, expected);
    EXPECT_EQ(r.mAlpha[half], 15) << "trunc(1/32 x 510)";
    EXPECT_EQ(r.mAlpha[2 * half + k.mHoldFrames], 240) << "the complement of the fade-in byte";
    delete logo;
  }
  EXPECT_EQ(uOrvLogo::holdSeconds(6), 10.0f);
}

TEST_F(OrvLogoWorld, MissingOrBrokenTextureDrawsNothingAndStillReachesDone) {
  // The maker logo's file is absent; the rating logo's is there but holds no
  // texture. Neither ends the program.
  const std::filesystem::path broken =
      std::filesystem::path(mRoot.string()) / "nativePC" / "etc" / "ratinglogo_j_NOMIP_BM.tex";
  std::filesystem::create_directories(broken.parent_path());
  std::ofstream(broken, std::ios::binary) << "placeholder";
  mMain.mRegion = 0;

  cTrans trans;
  std::vector<u8> arena(1u << 16);
  for (u32 index : {uOrvLogo::kLogoMaker, uOrvLogo::kLogoRating}) {
    SCOPED_TRACE(index);
    uOrvLogo* logo = makeLogo(index);
    EXPECT_EQ(logo->getTexture(), nullptr);
    const Run r = run(logo);
    EXPECT_EQ(logo->mDone, 1);
    EXPECT_EQ(r.mDoneFrame, 3 * 16 + 64 + 1u);

    sPrim::get()->beginFrame();
    trans.beginFrame(arena.data(), u32(arena.size()), nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    logo->mAlpha = 255;
    logo->draw(&trans);
    EXPECT_EQ(sPrim::get()->getContext(0)->mItemNum, 0u);
    delete logo;
  }
}

TEST_F(OrvLogoWorld, PathFollowsRegionSystemFlagAndLanguage) {
  const struct Case {
    u32 mIndex, mLanguage, mRegion, mSystemFlag;
    const char* mPath;  // null: no screen
  } cases[] = {
      {5, 0, 0, 0, "etc\\ratinglogo_j_NOMIP_BM"},
      {5, 1, 0, 1, "etc\\ratinglogo_j_NOMIP_BM"},  // region 0 wins over the flag
      {5, 1, 1, 0, "etc\\ratinglogo_e_NOMIP_BM"},
      {5, 0, 2, 0, "etc\\ratinglogo_e_NOMIP_BM"},
      {5, 1, 1, 1, "etc\\ratinglogo_t_NOMIP_BM"},
      {5, 1, 3, 0x3, "etc\\ratinglogo_t_NOMIP_BM"},
      {5, 1, 1, 0x2, "etc\\ratinglogo_e_NOMIP_BM"},  // only bit 0 counts
      {0, 3, 0, 0, "etc\\logo_maker_NOMIP_BM"},
      {4, 7, 1, 1, "etc\\logo_partner4_NOMIP_BM"},
      {6, 0, 1, 0, "etc\\notice_disclaimer_j_NOMIP_BM"},
      {6, 1, 0, 0, "etc\\notice_disclaimer_e_NOMIP_BM"},
      {6, 2, 0, 0, "etc\\notice_disclaimer_g_NOMIP_BM"},
      {6, 5, 0, 0, "etc\\notice_disclaimer_i_NOMIP_BM"},
      {6, 6, 0, 0, "etc\\notice_disclaimer_e_NOMIP_BM"},  // 6-9 read the English one
      {6, 9, 0, 0, "etc\\notice_disclaimer_e_NOMIP_BM"},
      {6, 10, 0, 0, "etc\\notice_disclaimer_j_NOMIP_BM"},  // outside the table: language 0
      {9, 4, 0, 0, "etc\\notice_health3_NOMIP_BM"},
      {10, 1, 1, 0, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.mIndex << " " << k.mLanguage << " " << k.mRegion << " " << k.mSystemFlag);
    const char* path = uOrvLogo::logoPath(k.mIndex, k.mLanguage, k.mRegion, k.mSystemFlag);
    if (!k.mPath) {
      EXPECT_EQ(path, nullptr);
      continue;
    }
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, k.mPath);
  }

  // Init reads the region and flag of the main system and the live user's
  // language.
  uOrvLogo::setFetch(orvFetchFake);
  gOrvTexture = nullptr;
  mMain.mRegion = 1;
  mMain.mSystemFlag = 1;
  sInfoMan::get()->getLiveSystemInfo().mLive.mLanguage = 3;
  for (const auto& [index, path] : {std::pair<u32, const char*>{5, "etc\\ratinglogo_t_NOMIP_BM"},
                                    {6, "etc\\notice_disclaimer_f_NOMIP_BM"}}) {
    gOrvAskedPath.clear();
    uOrvLogo* logo = makeLogo(index);
    EXPECT_EQ(gOrvAskedPath, path);
    delete logo;
  }
}

TEST_F(OrvLogoWorld, DrawsOneCentredRectangleOfTheWholeTextureWithItsAlpha) {
  gOrvTexture = new rTexture;
  gOrvTexture->mWidth = 256;
  gOrvTexture->mHeight = 128;
  uOrvLogo::setFetch(orvFetchFake);
  uOrvLogo* logo = makeLogo(uOrvLogo::kLogoMaker);
  gOrvTexture->release();  // the logo's hold is the last
  rTexture* texture = gOrvTexture;
  gOrvTexture = nullptr;
  ASSERT_EQ(logo->getTexture(), texture);
  EXPECT_EQ(logo->getTransMode(), 1u);

  cTrans trans;
  std::vector<u8> arena(1u << 16);
  sPrim* prim = sPrim::get();
  prim->beginFrame();
  trans.beginFrame(arena.data(), u32(arena.size()), nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
  logo->mAlpha = 0x80;
  logo->draw(&trans);

  const sPrim::Context* c = prim->getContext(0);
  ASSERT_EQ(c->mItemNum, 1u);
  EXPECT_EQ((c->mpItem[0].mKey >> 8) & 0x7FFF, 0x7FFFu) << "priority";
  const auto* r = static_cast<const sPrim::Record*>(c->mpItem[0].mpRecord);
  EXPECT_EQ(r->mWord0 & 31, u32(sPrim::kTypeScreenQuad));
  EXPECT_EQ(prim->getTextureSet(r->mWord0 >> 16).mpBase, texture);
  // (1280 - 256) / 2 = 512, (720 - 128) / 2 = 296; corners top-left,
  // top-right, bottom-left, bottom-right.
  const f32 xy[4][2] = {{512, 296}, {768, 296}, {512, 424}, {768, 424}};
  const s16 uv[4][2] = {{0, 0}, {256, 0}, {0, 128}, {256, 128}};
  for (int i = 0; i < 4; ++i) {
    const sPrim::Vertex& v = r->vertices()[i];
    EXPECT_EQ(v.mPos[0], xy[i][0]) << i;
    EXPECT_EQ(v.mPos[1], xy[i][1]) << i;
    EXPECT_EQ(v.mUV[0], uv[i][0]) << i;
    EXPECT_EQ(v.mUV[1], uv[i][1]) << i;
    const u8 rgba[4] = {0xFF, 0xFF, 0xFF, 0x80};
    EXPECT_EQ(std::memcmp(v.mColour, rgba, 4), 0) << i;
  }
  delete logo;
}

}  // namespace
