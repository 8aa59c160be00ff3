// The HUD's partner marker and the versus tags.
#include <memory>

#include "game/view/camera/uCameraCtrl.h"
#include "render/device/sRender.h"
#include "tests/game/interface/hud/CockpitTestSupport.h"

namespace {

using cockpittest::CockpitWorld;

TEST(CockpitMarkerRules, TheLeaderTheFadeAndThePulse) {
  struct Leader {
    s32 mScores[4];
    s32 mLeader;
  };
  const Leader leaders[] = {
      {{5, 9, 1, 0}, 1},
      {{7, 7, 7, 7}, -1},     // all equal: no leader
      {{3, 8, 8, 1}, -1},     // a tie at the top
      {{-1, -1, -1, -1}, -1},  // all negative
      {{-1, -5, 0, -2}, 2},
  };
  for (const Leader& c : leaders) EXPECT_EQ(uIdCockpit00::leaderOf(c.mScores), c.mLeader);
  const f32 fades[][2] = {{0, 1}, {1300, 1}, {2400, 0.5f}, {3500, 0}, {9000, 0}};
  for (const auto& f : fades) EXPECT_NEAR(uIdCockpit00::tagFade(f[0]), f[1], 1e-5f) << f[0];
  EXPECT_NEAR(uIdCockpit00::leaderPulse(0), 0.0f, 1e-5f);
  EXPECT_NEAR(uIdCockpit00::leaderPulse(750), 1.0f, 1e-5f);
  EXPECT_NEAR(uIdCockpit00::leaderPulse(1500 + 375), 0.5f, 1e-5f);
  EXPECT_NEAR(uIdCockpit00::leaderPulse(1125), 0.5f, 1e-5f);
}

class CockpitMarkers : public CockpitWorld {
protected:
  void SetUp() override {
    CockpitWorld::SetUp();
    mpPlayer = makePlayer(0);
    mpPartner = makePlayer(1);
    pair(mpPlayer, mpPartner);
    mpHud = makeHud(mpPlayer);
    uCameraCtrl* camera = mpPlayer->getCameraCtrl();
    ASSERT_NE(camera, nullptr);
    camera->mCameraPos = ZeVector3(0, 0, 0);
    camera->mTargetPos = ZeVector3(0, 0, 100);
    camera->updateFrustum();
  }
  // A renderer without a device: the projection reads its back-buffer size.
  void useScreen() {
    if (!sRender::get()) mpRender = std::make_unique<sRender>();
    ASSERT_NE(sRender::get(), nullptr);
    sRender::get()->mBackBufferSize = {1280, 720};
    mCamera->getViewport(0)->mRegion = ZeRect{0, 0, 1280, 720};
  }
  bool shown(const char* name) {
    const cSprite* s = node(mpHud, name);
    return s && s->mIsDisp;
  }

  uPlayer* mpPlayer = nullptr;
  uPlayer* mpPartner = nullptr;
  uIdCockpit00* mpHud = nullptr;
  std::unique_ptr<sRender> mpRender;
};

// A partner off screen straight ahead: 150 above the player gets the top
// arrow, 50 above none; one to the side gets that side's arrow.
TEST_F(CockpitMarkers, AnOffScreenPartnerGetsTheArrowOfItsEdge) {
  struct Case {
    ZeVector3 mPos;
    const char* mShown;  // null: no arrow
  };
  const Case cases[] = {
      {{0, 150, 30}, "attention15"},
      {{0, 50, 30}, nullptr},
      {{0, -150, 30}, "attention19"},
      {{-500, 0, 10}, "attention07"},  // +x is the camera's left: the angle grows
      {{500, 0, 10}, "attention11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mShown ? c.mShown : "none");
    mpHud->hideShownNodes();
    mpPartner->mPos = c.mPos;
    mpHud->mPartnerNeedsHelp = 1;
    mpHud->mHalfState[1] = 0;
    mpHud->composeMarkers();
    for (const char* arrow : {"attention15", "attention19", "attention07", "attention11"})
      EXPECT_EQ(shown(arrow), c.mShown && std::string_view(arrow) == c.mShown) << arrow;
    EXPECT_FALSE(mpHud->mPartnerMarkerShown);
  }
  // States 2-4 use the three-part arrow in the state's colour.
  mpHud->hideShownNodes();
  mpPartner->mPos = ZeVector3(0, 150, 30);
  mpHud->mHalfState[1] = 2;
  mpHud->composeMarkers();
  EXPECT_TRUE(shown("attention12") && shown("attention13") && shown("attention14"));
  EXPECT_EQ(node(mpHud, "attention12")->mColor & 0xFFFFFF, 0xFFC000u);
  // Without the help flag nothing shows.
  mpHud->hideShownNodes();
  mpHud->mPartnerNeedsHelp = 0;
  mpHud->composeMarkers();
  EXPECT_FALSE(shown("attention12"));
}

// A partner in view: the ring over its marker point, scaled by 1000 / d
// (d clamped to 1000-10000) and coloured by its half state.
TEST_F(CockpitMarkers, APartnerInViewGetsTheRingOverItsMarkerPoint) {
  useScreen();
  struct Case {
    f32 mAhead;  // the partner's distance straight ahead of the player
    s32 mState;
    f32 mScale;
    u32 mColour;
  };
  const Case cases[] = {
      {2000, 1, 0.5f, 0x005CFFu},
      {500, 0, 1.0f, 0xFF8000u},     // nearer than 1000 counts as 1000
      {20000, 2, 0.1f, 0xFFC000u},  // farther than 10000 counts as 10000
  };
  mpHud->mHudScale = 1.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mAhead);
    mpHud->hideShownNodes();
    mpPartner->mPos = ZeVector3(0, 0, c.mAhead);
    mpPartner->mbMarkerPos = 1;
    mpPartner->mMarkerPos = ZeVector3(0, 0, 1500);  // the point drawn at; d follows mPos
    mpHud->mPartnerNeedsHelp = 1;
    mpHud->mHalfState[1] = c.mState;
    mpHud->composeMarkers();
    ASSERT_TRUE(mpHud->mPartnerMarkerShown);
    EXPECT_NEAR(mpHud->mPartnerMarkerPos[0], 640.0f, 1.0f);
    EXPECT_NEAR(mpHud->mPartnerMarkerPos[1], 360.0f, 1.0f);
    const cSprite* mark = node(mpHud, "null_attention01");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->mIsDisp);
    EXPECT_NEAR(mark->mScale.x, c.mScale, 1e-4f);
    for (const char* ring : {"attention00", "attention01", "attention02", "attention03"}) {
      EXPECT_TRUE(shown(ring)) << ring;
      EXPECT_EQ(node(mpHud, ring)->mColor & 0xFFFFFF, c.mColour) << ring;
    }
    for (const char* arrow : {"attention15", "attention12", "attention07", "attention11"}) EXPECT_FALSE(shown(arrow));
  }
  // A marker point just behind the eye is off screen: no ring, an arrow.
  mpHud->hideShownNodes();
  mpPartner->mMarkerPos = ZeVector3(0, 0, -50);
  mpPartner->mPos = ZeVector3(600, 0, 10);
  mpHud->mHalfState[1] = 0;
  mpHud->composeMarkers();
  EXPECT_FALSE(mpHud->mPartnerMarkerShown);
  EXPECT_FALSE(shown("attention00"));
  EXPECT_TRUE(shown("attention11"));
  // A back buffer of no size (a lost device) places no marker: the partner
  // in plain view gets neither the ring nor a position.
  sRender::get()->mBackBufferSize = {0, 0};
  mpHud->hideShownNodes();
  mpPartner->mPos = ZeVector3(0, 0, 2000);
  mpPartner->mMarkerPos = ZeVector3(0, 0, 1500);
  mpHud->composeMarkers();
  EXPECT_FALSE(mpHud->mPartnerMarkerShown);
  EXPECT_FALSE(shown("attention00"));
}

TEST_F(CockpitMarkers, VersusTagsSkipTheLocalSlotAndFadeWithDistance) {
  mSession->mPlayMode = cGameSys::kModeVersus;
  mSession->mPlayKind = 2;  // teams: no pulse
  mSession->mLocalSlot = 0;
  mSession->setTeamNo(1, 1);
  mpHud->mPartnerNeedsHelp = 0;
  mpPartner->mPos = ZeVector3(0, -20, 2400);  // inside the view, 2400 from the eye
  useScreen();
  mpHud->composeMarkers();
  EXPECT_FALSE(shown("tag1p"));
  ASSERT_TRUE(shown("tag2p"));
  const cSprite* tag = node(mpHud, "tag2p");
  EXPECT_NEAR(tag->mScale.x, 1.1f, 1e-3f);  // k 0.5 at 2,400
  EXPECT_EQ(tag->mColor & 0xFFFFFF, 0xA6B378u);
  EXPECT_NEAR(f32(tag->mColor >> 24), 255.0f * (1.0f - 0.5f * 0.75f), 1.0f);
  // Behind the eye: no tag.
  mpHud->hideShownNodes();
  mpPartner->mPos = ZeVector3(0, 0, -500);
  mpHud->composeMarkers();
  EXPECT_FALSE(shown("tag2p"));
}

}  // namespace
