// The match HUD over a main system with a scripted match: its sprite
// table, the roll times and the catch-up at the finish, the banners' and
// combos' sounds, the leader's pulse, the capped digits and the two-panel
// placement on the demo kit's layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/hud/uIdSkirm00.h"
#include "game/view/sound/sNoxSound.h"
#include "resource/sResource.h"
#include "tests/game/interface/screen/SceneTestSupport.h"
#include "tools/formats/FormatBytes.h"
#include "tools/formats/TexWriter.h"
#include "tools/interface/MenuPageLayouts.h"

namespace {

constexpr f32 kFrame = 1.0f / 30.0f;

uIdSkirm00::Feed& scripted() {
  static uIdSkirm00::Feed feed;
  return feed;
}
void readScripted(const uIdSkirm00&, uIdSkirm00::Feed& feed) { feed = scripted(); }

TEST(SkirmHudTables, SpriteTableRollTimesDigitsAndPulse) {
  struct Name {
    s32 n;
    const char* name;
  };
  for (const Name& c : {Name{0, "SysRoot"}, Name{29, "no28"}, Name{30, "combo_no00"}, Name{40, "null_score"},
                        Name{50, "score40"}, Name{77, "score31"}, Name{79, "null_mission"}, Name{95, "combo05"},
                        Name{104, "combo12"}, Name{105, "null_bonustime"}, Name{119, "bonus12"}, Name{125, "time04"}})
    EXPECT_STREQ(uIdSkirm00::spriteName(c.n), c.name) << c.n;
  EXPECT_EQ(uIdSkirm00::spriteName(126), nullptr);
  struct Roll {
    f32 distance;
    bool finished;
    f32 seconds;
  };
  for (const Roll& c : {Roll{499, false, 1.0f}, Roll{500, false, 3.0f}, Roll{-2000, false, 3.0f},
                        Roll{3000, false, 5.5f}, Roll{9999, false, 5.5f}, Roll{10000, false, 7.5f},
                        Roll{12000, false, 7.5f}, Roll{12000, true, 1.5f}, Roll{10, true, 1.5f}})
    EXPECT_FLOAT_EQ(uIdSkirm00::rollSeconds(c.distance, c.finished), c.seconds) << c.distance;
  s32 d[6];
  uIdSkirm00::digitsOf(1234567, 6, d);
  for (s32 k = 0; k < 6; ++k) EXPECT_EQ(d[k], 9) << "capped at 999999";
  uIdSkirm00::digitsOf(42, 3, d);
  EXPECT_EQ(d[0] * 100 + d[1] * 10 + d[2], 42);
  EXPECT_EQ(d[0], 0);
  uIdSkirm00::digitsOf(-7, 2, d);
  EXPECT_EQ(d[0] + d[1], 0);
  EXPECT_FLOAT_EQ(uIdSkirm00::pulseOf(0), 0.0f);
  EXPECT_FLOAT_EQ(uIdSkirm00::pulseOf(750), 1.0f);
  EXPECT_NEAR(uIdSkirm00::pulseOf(1125), 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(uIdSkirm00::pulseOf(1500), 0.0f);
}

class SkirmHud : public scenetest::SceneWorld {
protected:
  void SetUp() override {
    scenetest::SceneWorld::SetUp();
    ASSERT_TRUE(menuPageLayouts::writeAll(mRoot.string()));
    // The sheet the layout's sprites name.
    const std::filesystem::path sheet = std::filesystem::path(mRoot.string()) / "nativePC" / "id" / "cockpit";
    std::filesystem::create_directories(sheet);
    ASSERT_TRUE(writeFormatFile((sheet / "cp_life_tex.tex").string().c_str(), texWriter::white()));
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    scripted() = uIdSkirm00::Feed();
    scripted().mMatchPhase = 0;
    uIdSkirm00::setFeedReader(&readScripted);
    mpGame->mPlayMode = cGameSys::kModeSkirm;
    mpGame->mPlayKind = 0;
    mpGame->mLocalSlot = 0;
  }
  void TearDown() override {
    uIdSkirm00::setFeedReader(nullptr);
    mpGame->mPlayMode = cGameSys::kModeStory;
    mpGame->setSceneState(0, false);
    scenetest::SceneWorld::TearDown();
  }
  std::unique_ptr<uIdSkirm00> open() {
    auto hud = std::make_unique<uIdSkirm00>();
    hud->init();
    return hud;
  }
  // Frames of 1/30 s; the last system sound played in them (-1 none).
  s32 run(uIdSkirm00& hud, s32 frames = 1) {
    sNoxSound::get()->mLastSystemSe = -1;
    for (s32 n = 0; n < frames; ++n) {
      sFps::get()->mDeltaSec = kFrame;
      hud.move();
    }
    return sNoxSound::get()->mLastSystemSe;
  }
};

// Phase 1 half a second after the match phase reached 0, with the start
// banner (100); running at phase 1; at phase 3 the finish banner (104) and
// the catch-up: a roll that would take more than 1.5 s more goes at 2/3 of
// its distance a second. A jump of 2,000 rolls in 3 s; after the finish
// every roll takes 1.5 s.
TEST_F(SkirmHud, PhasesBannersAndRollTimes) {
  auto hud = open();
  EXPECT_EQ(hud->mWorkMask, 1);
  EXPECT_EQ(run(*hud, 14), -1);
  EXPECT_EQ(hud->mStatus, uIdSkirm00::kStatusWaiting);
  EXPECT_EQ(run(*hud), uIdSkirm00::kSoundStart);
  EXPECT_EQ(hud->mStatus, uIdSkirm00::kStatusStarted);
  EXPECT_EQ(hud->mStart.on, 1);
  scripted().mMatchPhase = 1;
  run(*hud);
  EXPECT_EQ(hud->mStatus, uIdSkirm00::kStatusRunning);
  scripted().mScore[0] = 2000;
  run(*hud);
  EXPECT_NEAR(hud->rollSpeed(0), 2000.0f / 3.0f, 0.01f);
  run(*hud, 89);
  EXPECT_NEAR(hud->shownScore(0), 2000.0f, 1.0f);
  run(*hud);
  EXPECT_EQ(hud->shownScore(0), 2000.0f) << "lands on the target";
  EXPECT_EQ(hud->rollSpeed(0), 0.0f);
  EXPECT_EQ(hud->mStart.on, 0) << "the banner's latch ends at 70";

  scripted().mScore[0] = 14000;
  run(*hud, 30);
  EXPECT_NEAR(hud->shownScore(0), 2000.0f + 1600.0f, 2.0f) << "12,000 in 7.5 s";
  scripted().mMatchPhase = 3;
  EXPECT_EQ(run(*hud), uIdSkirm00::kSoundFinish);
  EXPECT_EQ(hud->mStatus, uIdSkirm00::kStatusFinished);
  EXPECT_NEAR(hud->rollSpeed(0), (14000.0f - 3600.0f) * 2.0f / 3.0f, 20.0f);
  run(*hud, 45);
  EXPECT_EQ(hud->shownScore(0), 14000.0f);
  scripted().mScore[0] = 14300;
  run(*hud);
  EXPECT_NEAR(hud->rollSpeed(0), 300.0f / 1.5f, 0.01f);
}

// Combos: a count that is a multiple of 100 plays 120, of 10 plays 116,
// others nothing; when the combo ends its pending bonus is the total shown.
TEST_F(SkirmHud, ComboSoundsAndTheTotal) {
  auto hud = open();
  scripted().mComboOn = 1;
  struct Case {
    s32 count, se;
  };
  for (const Case& c : {Case{1, -1}, Case{10, 116}, Case{105, -1}, Case{110, 116}, Case{100, 120}, Case{200, 120}}) {
    scripted().mCombo = c.count;
    scripted().mComboPoints = c.count * 10;
    EXPECT_EQ(run(*hud), c.se) << c.count;
    EXPECT_EQ(hud->mComboCount, c.count);
  }
  EXPECT_EQ(run(*hud), -1) << "an unchanged count";
  scripted().mComboOn = 0;
  run(*hud);
  EXPECT_EQ(hud->mComboRunning, 0);
  EXPECT_EQ(hud->mTotal.on, 1);
  EXPECT_EQ(hud->mTotalValue, 2000);
  run(*hud, 50);
  EXPECT_EQ(hud->mTotal.on, 0);
  EXPECT_EQ(hud->mTotalValue, 0);
}

// The layout of the demo kit: the table finds every sprite of a panel; two
// panels place the second one's score block 40 units higher.
TEST_F(SkirmHud, TwoPanelsPlaceTheSecondScoreBlockHigher) {
  mpGame->setSceneState(1, false);
  auto hud = open();
  ASSERT_EQ(hud->panelCount(), 2);
  const cockpit::cHudNodes one = hud->nodes(0), two = hud->nodes(1);
  for (s32 n = 0; n < uIdSkirm00::kSpriteNum; ++n) {
    EXPECT_NE(one.get(n), nullptr) << uIdSkirm00::spriteName(n);
    EXPECT_NE(two.get(n), nullptr) << uIdSkirm00::spriteName(n);
  }
  ASSERT_TRUE(one.get(uIdSkirm00::kNullScore) && two.get(uIdSkirm00::kNullScore));
  EXPECT_EQ(one.get(uIdSkirm00::kNullScore)->mPos.y - two.get(uIdSkirm00::kNullScore)->mPos.y, 40.0f);
  EXPECT_FLOAT_EQ(two.get(uIdSkirm00::kNullScore)->mScale.x, 0.7f);
  EXPECT_EQ(sLayoutSpr::get()->getSlotViewportMask(81), 1);
  EXPECT_EQ(sLayoutSpr::get()->getSlotViewportMask(82), 2);
  scripted().mScore[0] = 1234567;
  run(*hud, 226);  // the roll of 7.5 s
  EXPECT_EQ(hud->shownScore(0), 1234567.0f);
  // The digits are capped: six nines, each the glyph "no09".
  const cSprite* nine = one.get(uIdSkirm00::kNo + 9);
  for (s32 k = 0; k < 6; ++k) {
    const cSprite* digit = one.get(uIdSkirm00::groupFirst(0) + 2 + k);
    ASSERT_TRUE(digit && nine);
    EXPECT_TRUE(digit->mIsDisp);
    EXPECT_EQ(digit->mImageRect.left, nine->mImageRect.left) << k;
  }
  hud->kill();
}

}  // namespace
