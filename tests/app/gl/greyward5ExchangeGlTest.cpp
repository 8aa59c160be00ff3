// The exchange screen and the bonus hub on the GL backend over the demo
// stage: the exchange's title, points, list names and bottom text; the
// hub's three entries. The frames are left as art_preview/exchange.png and
// art_preview/bonus_hub.png.
#include <gtest/gtest.h>

#include <vector>

#include "core/app/sApp.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/app/gl/DemoStageGlFixture.h"

class tuExchangeGlPlayer : public uPlayer {
  ZE_DTI_DECLARE(tuExchangeGlPlayer)
public:
  tuExchangeGlPlayer() = default;
};
ZE_DTI_DEFINE(tuExchangeGlPlayer, uPlayer, 0, 0x0103F3C1)

namespace {

constexpr s32 kExchangeGlStage = 100;
constexpr s32 kExchangeGlProgress = 1100;
constexpr u32 kExchangeGlLine = 26;

class ExchangeGl : public demogl::DemoStageGl {
protected:
  uIdBase* openScreen(const ZeDTI& record) {
    uIdBase* screen = uIdScreens::create(record);
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    EXPECT_TRUE(sUnit::get()->addUnit(kExchangeGlLine, screen));
    moves(40);
    return screen;
  }
};

bool exchangeGlLight(const u8* p) { return p[0] >= 0xC0 && p[1] >= 0xC0 && p[2] >= 0xC0; }

TEST_F(ExchangeGl, TheExchangeAndTheHubShowTheirWords) {
  DemoStageGl::playStage(tuExchangeGlPlayer::DTI.getName(), kExchangeGlStage, kExchangeGlProgress);
  ASSERT_FALSE(HasFatalFailure());
  cSystemInfo& sys = sInfoMan::get()->getLiveSystemInfo();
  sys.resetProgress();
  sys.mLive.mBalance[0] = 1500;
  uIdBase* exchange = openScreen(uIdShop00::DTI);
  ASSERT_NE(exchange, nullptr);
  // The page with the two free figures, the cursor on the first of them.
  auto* shop = exchange->castTo<uIdShop00>();
  ASSERT_NE(shop, nullptr);
  shop->mScroll = 5;
  shop->mCursor = 4;
  moves(3);
  u32 w = 0, h = 0;
  const std::vector<u8> image = demogl::capturePresented("exchange", &w, &h);
  ASSERT_FALSE(image.empty());
  EXPECT_GT(countPixels(image, w, h, 540, 76, 740, 118, exchangeGlLight), 20u) << "no title";
  EXPECT_GT(countPixels(image, w, h, 800, 136, 1152, 166, exchangeGlLight), 20u) << "no points";
  for (s32 line : {0, 1, 7})
    EXPECT_GT(countPixels(image, w, h, 584, f32(182 + 40 * line), 900, f32(212 + 40 * line), exchangeGlLight), 10u)
        << "no name on line " << line;
  EXPECT_GT(countPixels(image, w, h, 300, 537, 980, 573, exchangeGlLight), 20u) << "no bottom text";
  exchange->kill();
  moves(3);

  // The hub's entries: small words over the live stage, whose smoke and
  // sparks pass behind them. Counted as the pixels the hub's picture has
  // brighter by 60 or more than the stage's picture just before it opened.
  const std::vector<u8> stageImage = demogl::capturePresented("bonus_hub_before", &w, &h);
  uIdBase* hub = openScreen(uIdViewer00::DTI);
  ASSERT_NE(hub, nullptr);
  const std::vector<u8> hubImage = demogl::capturePresented("bonus_hub", &w, &h);
  ASSERT_FALSE(hubImage.empty());
  ASSERT_EQ(hubImage.size(), stageImage.size());
  const u8* const base = stageImage.data();
  const u8* const shown = hubImage.data();
  const auto brighter = [&](const u8* p) {
    const u8* q = base + (p - shown);
    return s32(p[0]) + p[1] + p[2] >= s32(q[0]) + q[1] + q[2] + 3 * 60;
  };
  for (const s32 y : {250, 300, 350}) {
    const u32 words = countPixels(hubImage, w, h, 440, f32(y - 18), 840, f32(y + 18), brighter);
    std::cout << "hub entry at y " << y << ": " << words << " pixels brighter\n";
    EXPECT_GT(words, 20u) << "entry at y " << y;
  }
  hub->kill();
}

}  // namespace
