// Stage 100 from the demo tree on the GL backend with the benchmark's two
// screens over it: the overlay's black panel with the frame rate and the
// machine's four lines while a part measures, then the result screen's
// average, parts and the frame-rate graph drawn in over a second. Frames are
// left as art_preview/benchmark_overlay.png and benchmark_result.png.
#include <gtest/gtest.h>

#include <vector>

#include "core/app/sApp.h"
#include "core/unit/cUnitHandle.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/screen/uIdBenchEd00.h"
#include "game/interface/screen/uIdBenchmark00.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/benchmark/sNoxBenchmark.h"
#include "platform/os/Clock.h"
#include "tests/app/gl/DemoStageGlFixture.h"

class tuBenchGlPlayer : public uPlayer {
  ZE_DTI_DECLARE(tuBenchGlPlayer)
public:
  tuBenchGlPlayer() = default;
};
ZE_DTI_DEFINE(tuBenchGlPlayer, uPlayer, 0, 0x0103F30B)

namespace {

constexpr u32 kBenchGlLine = 26;

class BenchmarkGl : public demogl::DemoStageGl {
protected:
  void play() { DemoStageGl::playStage(tuBenchGlPlayer::DTI.getName(), 100, 1100, &mClock); }
  template <typename Match>
  static u32 count(const std::vector<u8>& image, u32 w, u32 h, f32 x0, f32 y0, f32 x1, f32 y1, Match match) {
    return countPixels(image, w, h, x0, y0, x1, y1, match);
  }
  static bool benchWhite(const u8* p) { return p[0] >= 0xC0 && p[1] >= 0xC0 && p[2] >= 0xC0; }
  static bool benchBlack(const u8* p) { return p[0] <= 0x08 && p[1] <= 0x08 && p[2] <= 0x08; }
  static bool benchGreen(const u8* p) { return p[1] >= 0x80 && p[1] > p[2] + 0x40 && p[0] >= 0x50; }

};

TEST_F(BenchmarkGl, TheOverlayShowsItsPanelAndTheResultDrawsItsGraph) {
  play();
  ASSERT_FALSE(HasFatalFailure());
  frames(120);  // the stage's fade-in covers the interface too
  sNoxBenchmark* benchmark = sNoxBenchmark::get();
  ASSERT_NE(benchmark, nullptr);
  // A part measuring, with a length the test never reaches.
  benchmark->mBenchmarkState = sBenchmark::kStateMeasure;
  benchmark->mMaxFrameTime = 1000000;
  benchmark->mEnded = 0;
  benchmark->mOverlayHidden = 0;
  sInfoMan::env().mpGameSys->mBenchmarkKind = 0;
  // The progress figure's few white pixels over the sky, beside the sky's
  // own there without the overlay (a pale sky counts as white).
  u32 w = 0, h = 0;
  const std::vector<u8> bare = demogl::capturePresented("benchmark_bare", &w, &h);
  ASSERT_FALSE(bare.empty());
  const u32 skyWhite = count(bare, w, h, 20, 40, 95, 75, benchWhite);
  auto* overlay = new uIdBenchmark00;
  ASSERT_TRUE(sUnit::get()->addUnit(kBenchGlLine, overlay));
  cUnitHandle held(overlay);
  frames(6);
  ASSERT_TRUE(overlay->isShowing());
  const std::vector<u8> image = demogl::capturePresented("benchmark_overlay", &w, &h);
  ASSERT_FALSE(image.empty());
  EXPECT_GT(count(image, w, h, 80, 500, 655, 650, benchBlack), 20000u) << "no black panel";
  EXPECT_GT(count(image, w, h, 80, 480, 400, 530, benchWhite), 80u) << "no frame rate";
  EXPECT_GT(count(image, w, h, 110, 545, 655, 640, benchWhite), 300u) << "no machine lines";
  EXPECT_GT(count(image, w, h, 20, 40, 95, 75, benchWhite), skyWhite + 20u) << "no progress";
  overlay->kill();
  frames(1);

  // The run's end: four parts and a minute of samples for the graph.
  benchmark->mBenchmarkState = sBenchmark::kStateIdle;
  for (u32 k = 0; k < 4; ++k) benchmark->mHistory[0][k][0] = sNoxBenchmark::Record{3000, 3000.0f, 50.0f + 5.0f * f32(k)};
  benchmark->mSampleCount = 60;
  for (u32 i = 0; i < 60; ++i) benchmark->mFpsSample[i] = 45.0f + f32((i * 7) % 30);
  benchmark->mSegmentStart[0] = 15;
  benchmark->mSegmentStart[1] = 30;
  benchmark->mSegmentStart[2] = 45;
  benchmark->mSegmentStart[3] = 0;
  auto* result = new uIdBenchEd00;
  ASSERT_TRUE(sUnit::get()->addUnit(kBenchGlLine, result));
  cUnitHandle shown(result);
  framesUntil(600, [&] { return result->mRno == uIdBenchEd00::kInput; });
  ASSERT_EQ(result->mRno, uIdBenchEd00::kInput);
  frames(70);  // the graph draws in over a second
  const std::vector<u8> picture = demogl::capturePresented("benchmark_result", &w, &h);
  ASSERT_FALSE(picture.empty());
  EXPECT_GT(count(picture, w, h, 629, 189, 1132, 357, benchGreen), 200u) << "no graph";
  EXPECT_GT(count(picture, w, h, 250, 240, 480, 300, benchWhite), 150u) << "no average";
  EXPECT_GT(count(picture, w, h, 640, 320, 1100, 370, benchWhite), 150u) << "no parts";
  result->kill();
  frames(1);
}

}  // namespace
