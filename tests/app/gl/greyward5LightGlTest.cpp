// Stage 100 played from the demo tree on the GL backend, its presented frame
// read back: the paving takes the stage's lights and is black without them,
// and the window's light shaft brightens its beam.
// Which ground points are seen, and which lie in a shadow, is worked out from
// the courtyard's own table of pieces by rays, independently of the shaders
// (the shadow case waits for the GL frame to fill the sun's map).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/app/sApp.h"
#include "core/unit/sUnit.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "geometry/ZeGeomMath.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"
#include "render/light/sLight.h"
#include "render/light/uInfiniteLight.h"
#include "render/light/uLightShaft.h"
#include "render/resource/rModel.h"
#include "render/shadow/uShadow.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tests/game/flow/stage/StorySessionTestSupport.h"
#include "tools/art/preview/PngFile.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageWriter.h"

class tuLightGlPlayer : public uPlayer {
  ZE_DTI_DECLARE(tuLightGlPlayer)
public:
  tuLightGlPlayer() = default;
};
ZE_DTI_DEFINE(tuLightGlPlayer, uPlayer, 0, 0x0103F301)

namespace {

constexpr s32 kTestProgress = 1100;
// Half the side of the square of pixels a ground point is measured over.
constexpr s32 kPatch = 3;

// An axis-aligned box a ray can hit.
struct Box {
  ZeVector3 lo, hi;
};
// Whether the segment a..b passes through the box (slab test).
bool segmentHits(const Box& box, const ZeVector3& a, const ZeVector3& b) {
  f32 t0 = 0.0f, t1 = 1.0f;
  for (int i = 0; i < 3; ++i) {
    const f32 d = b[i] - a[i];
    if (std::fabs(d) < 1e-6f) {
      if (a[i] < box.lo[i] || a[i] > box.hi[i]) return false;
      continue;
    }
    f32 n = (box.lo[i] - a[i]) / d, f = (box.hi[i] - a[i]) / d;
    if (n > f) std::swap(n, f);
    t0 = std::max(t0, n);
    t1 = std::min(t1, f);
    if (t0 > t1) return false;
  }
  return true;
}

class LightGl : public demogl::DemoStageGl {
protected:
  void SetUp() override {
    demogl::DemoStageGl::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const courtyard::Piece& piece : courtyard::level())
      if (courtyard::casts(piece))
        mPieces.push_back({ZeVector3(piece.mLo[0], piece.mLo[1], piece.mLo[2]),
                           ZeVector3(piece.mHi[0], piece.mHi[1], piece.mHi[2])});
  }

  // Plays stage 100 until its frames reach the screen.
  void play() {
    mApp.mbActive = true;
    ASSERT_NE(startMain(), nullptr);
    sNoxArea* areas = sNoxArea::get();
    ASSERT_TRUE(bootUntil([&] { return areas->isDemoArea() && areas->isDemoArea()->mInit; }));
    gametest::startStorySession(tuLightGlPlayer::DTI.getId(), stagetool::kStageNo, kTestProgress);
    ASSERT_TRUE(bootUntil([&] { return areas->isGameArea() && areas->isGameArea()->isPlaying(); }));
    mpPlayer = sPlayer::get()->getPlayer(0);
    ASSERT_NE(mpPlayer, nullptr);
    for (cUnit* u = sUnit::get()->getLine(stagetool::kShadowLine)->getTop(); u && !mpShadow; u = u->mpNext)
      mpShadow = u->castTo<uShadow>();
    ASSERT_NE(mpShadow, nullptr);
    for (u32 i = 0; i < sLight::get()->getLightNum() && !mpSun; ++i)
      mpSun = sLight::get()->getLight(i)->castTo<uInfiniteLight>();
    ASSERT_NE(mpSun, nullptr);
    present(30);
  }
  // The player stood at (x, 0, z), facing +z as at the start.
  void standAt(f32 x, f32 z) {
    for (u32 i = 0; i < 10; ++i) {
      mpPlayer->mPos = ZeVector3(x, 0, z);
      mpMain->move();
    }
    present(3);
  }
  // The player turned to face -z, where the sun throws its shadow (the
  // shoulder camera follows it round).
  void turnAround() {
    for (u32 i = 0; i < 20; ++i) {
      mpPlayer->mQuat = ZeQuaternion{0, 1, 0, 0};
      mpPlayer->mDesiredYaw = 3.14159265f;
      mpMain->move();
    }
    present(1);
  }
  // Frames, then the last one's picture.
  void present(u32 frames) {
    for (u32 i = 0; i < frames; ++i) mpMain->move();
    sRender::get()->finishTranslation();
    ASSERT_TRUE(gpu::glControl(sRender::get()->getDevice())->readPresented(&mImage, &mWidth, &mHeight));
    if (const char* shot = std::getenv("GW_LIGHT_GL_SHOT"))
      pngFile::write(std::string(shot) + std::to_string(mShots++) + ".png", mImage, mWidth, mHeight);
  }

  // A world point's pixel through view 0's camera; false behind the eye or
  // outside the viewport (with a margin of a patch).
  bool pixelOf(const ZeVector3& p, s32* x, s32* y) const {
    const sCamera::Viewport* vp = sCamera::get()->getViewport(0);
    const ZeVector4 c = ZeGeomMath::transform4(ZeVector4(p.x, p.y, p.z, 1), vp->mView * vp->mProj);
    if (c.w <= 1.0f) return false;
    const ZeRect& r = vp->mRegion;
    const f32 sx = f32(mWidth) / f32(mScreen.right - mScreen.left), sy = f32(mHeight) / f32(mScreen.bottom - mScreen.top);
    *x = s32((f32(r.left) + (c.x / c.w * 0.5f + 0.5f) * f32(r.right - r.left)) * sx);
    *y = s32((f32(r.top) + (0.5f - c.y / c.w * 0.5f) * f32(r.bottom - r.top)) * sy);
    return *x >= s32(r.left * sx) + kPatch && *y >= s32(r.top * sy) + kPatch &&
           *x < s32(r.right * sx) - kPatch && *y < s32(r.bottom * sy) - kPatch;
  }
  // The mean of the red channel and of all three over a ground point's patch.
  struct Patch {
    f64 mRed = 0, mSum = 0;
  };
  Patch measure(s32 x, s32 y) const {
    Patch p;
    u32 n = 0;
    for (s32 j = y - kPatch; j <= y + kPatch; ++j)
      for (s32 i = x - kPatch; i <= x + kPatch; ++i) {
        const u8* px = &mImage[(size_t(j) * mWidth + size_t(i)) * 4];
        p.mRed += px[0];
        p.mSum += f64(px[0]) + px[1] + px[2];
        ++n;
      }
    p.mRed /= n;
    p.mSum /= n;
    return p;
  }

  // The player's box: its position, a body's width each way, up to the
  // model's top.
  Box playerBox() const {
    const ZeVector3 at(mpPlayer->mWorldMat.m[3].x, mpPlayer->mWorldMat.m[3].y, mpPlayer->mWorldMat.m[3].z);
    return {at + ZeVector3(-50, 0, -50), at + ZeVector3(50, playerTop(), 50)};
  }
  f32 playerTop() const { return mpPlayer->mpModel ? std::max(mpPlayer->mpModel->mBoxMax.y, 100.0f) : 170.0f; }
  ZeVector3 eye() const {
    const ZeMatrix world = ZeGeomMath::inverse(sCamera::get()->getViewport(0)->mView);
    return ZeVector3(world.m[3].x, world.m[3].y, world.m[3].z);
  }
  // What stands between a ground point and the sun: 0 nothing, 1 a piece
  // of the level, 2 the player.
  int shadowOf(const ZeVector3& g) const {
    const ZeVector3 sun = g + mpSun->mDir * 5000.0f;
    for (const Box& b : mPieces)
      if (segmentHits(b, g + mpSun->mDir * 0.5f, sun)) return 1;
    return segmentHits(playerBox(), g, sun) ? 2 : 0;
  }
  // A ground point whose patch is seen (nothing between it and the eye, the
  // player's picture not over it) with the same shadow as the points a
  // margin around it.
  bool clearPoint(const ZeVector3& g, int shadow, s32* x, s32* y) const {
    if (!seen(g + ZeVector3(0, 0.5f, 0), x, y)) return false;
    for (f32 dx : {-30.0f, 0.0f, 30.0f})
      for (f32 dz : {-30.0f, 0.0f, 30.0f})
        if (shadowOf(g + ZeVector3(dx, 0, dz)) != shadow) return false;
    return true;
  }
  // A point whose patch is seen: on screen, nothing of the level between it
  // and the eye and (with `player`) the player's picture not over it.
  bool seen(const ZeVector3& g, s32* x, s32* y, bool player = true) const {
    if (!pixelOf(g, x, y)) return false;
    const ZeVector3 e = eye();
    for (const Box& b : mPieces)
      if (segmentHits(b, e, g)) return false;
    if (!player) return true;
    // The player's picture: the screen rectangle of its box's corners.
    const Box body = playerBox();
    s32 x0 = s32(mWidth), y0 = s32(mHeight), x1 = 0, y1 = 0;
    for (int c = 0; c < 8; ++c) {
      const ZeVector3 corner(c & 1 ? body.hi.x : body.lo.x, c & 2 ? body.hi.y : body.lo.y, c & 4 ? body.hi.z : body.lo.z);
      const sCamera::Viewport* vp = sCamera::get()->getViewport(0);
      const ZeVector4 p = ZeGeomMath::transform4(ZeVector4(corner.x, corner.y, corner.z, 1), vp->mView * vp->mProj);
      if (p.w <= 1.0f) {
        x0 = y0 = 0, x1 = s32(mWidth), y1 = s32(mHeight);  // the eye is inside it: all of the screen
        break;
      }
      const s32 cx = s32((p.x / p.w * 0.5f + 0.5f) * f32(mWidth)), cy = s32((0.5f - p.y / p.w * 0.5f) * f32(mHeight));
      x0 = std::min(x0, cx), y0 = std::min(y0, cy), x1 = std::max(x1, cx), y1 = std::max(y1, cy);
    }
    return !(*x + kPatch >= x0 && *x - kPatch <= x1 && *y + kPatch >= y0 && *y - kPatch <= y1);
  }
  // Pairs of seen ground points 100 to 200 apart, the first in a shadow of
  // the kind, the second lit, found over a grid of the yard.
  struct Pair {
    s32 sx, sy, lx, ly;
  };
  std::vector<Pair> shadowPairs(int kind) const {
    std::vector<Pair> out;
    constexpr f32 kStep = 50.0f;
    for (f32 z = -courtyard::kHalfZ + kStep; z < courtyard::kHalfZ; z += kStep)
      for (f32 x = -courtyard::kHalfX + kStep; x < courtyard::kHalfX; x += kStep) {
        const ZeVector3 g(x, 0, z);
        Pair p;
        if (!clearPoint(g, kind, &p.sx, &p.sy)) continue;
        bool found = false;
        for (f32 d : {100.0f, 150.0f, 200.0f})
          for (const ZeVector3& step : {ZeVector3(d, 0, 0), ZeVector3(-d, 0, 0), ZeVector3(0, 0, d), ZeVector3(0, 0, -d)})
            if (!found && clearPoint(g + step, 0, &p.lx, &p.ly)) found = true;
        if (found) out.push_back(p);
      }
    return out;
  }
  // Lit ground points seen, far from the shadows.
  std::vector<std::pair<s32, s32>> litPoints() const {
    std::vector<std::pair<s32, s32>> out;
    for (f32 z = -courtyard::kHalfZ + 100; z < courtyard::kHalfZ; z += 100)
      for (f32 x = -courtyard::kHalfX + 100; x < courtyard::kHalfX; x += 100) {
        s32 px, py;
        if (clearPoint(ZeVector3(x, 0, z), 0, &px, &py)) out.emplace_back(px, py);
      }
    return out;
  }
  void setLightsDrawn(bool on) {
    for (u32 i = 0; i < sLight::get()->getLightNum(); ++i) sLight::get()->getLight(i)->setDraw(on);
  }

  sApp mApp;
  std::vector<Box> mPieces;
  uPlayer* mpPlayer = nullptr;
  uShadow* mpShadow = nullptr;
  uInfiniteLight* mpSun = nullptr;
  std::vector<u8> mImage;
  u32 mWidth = 0, mHeight = 0, mShots = 0;
  ZeRect mScreen;
};

TEST_F(LightGl, ThePlayFrameShowsThePavingLitByTheStagesLightsAndBlackWithoutThem) {
  play();
  if (HasFatalFailure()) return;
  sCamera::get()->getScreenRect(&mScreen);
  ASSERT_GT(mScreen.right - mScreen.left, 0);
  u64 total = 0;
  for (size_t i = 0; i < mImage.size(); i += 4) total += mImage[i] + mImage[i + 1] + mImage[i + 2];
  EXPECT_GT(total, u64(mWidth) * mHeight * 3 * 8) << "the play frame is black";

  const std::vector<std::pair<s32, s32>> lit = litPoints();
  ASSERT_GE(lit.size(), 4u) << "no lit paving in sight";
  for (const auto& [x, y] : lit) EXPECT_GE(measure(x, y).mRed, 64.0) << x << ", " << y;
  // Every light's draw bit cleared: the registry leaves them out of every
  // set-up, and the paving has nothing to reflect.
  setLightsDrawn(false);
  present(3);
  for (const auto& [x, y] : lit) EXPECT_LE(measure(x, y).mRed, 8.0) << x << ", " << y;
  setLightsDrawn(true);
}

// The window's beam: points along its axis, seen against the building's
// shaded front, are brighter with the shaft drawn than with its draw bit
// cleared.
TEST_F(LightGl, TheWindowsBeamLightsItsRegionAboveWhatItShowsWithoutTheShaft) {
  play();
  if (HasFatalFailure()) return;
  sCamera::get()->getScreenRect(&mScreen);
  uLightShaft* shaft = nullptr;
  for (cUnit* u = sUnit::get()->getLine(stagetool::kLightLine)->getTop(); u && !shaft; u = u->mpNext)
    shaft = u->castTo<uLightShaft>();
  ASSERT_NE(shaft, nullptr);
  // South of the beam and a little east of it: the beam stands right of the
  // middle of the view, the building's front behind it. (The shoulder camera
  // is then too close to the player to leave its picture out of the test.)
  standAt(shaft->mPosition.x + 150.0f, shaft->mLookAt.z - 700.0f);
  std::vector<std::pair<s32, s32>> beam;
  for (f32 t = 0.25f; t < 0.95f; t += 0.1f) {
    const ZeVector3 p = shaft->mPosition + (shaft->mLookAt - shaft->mPosition) * t;
    s32 x, y;
    if (seen(p, &x, &y, false)) beam.emplace_back(x, y);
  }
  ASSERT_GE(beam.size(), 3u) << "the beam is not in sight";
  std::vector<f64> with;
  for (const auto& [x, y] : beam) with.push_back(measure(x, y).mSum);
  shaft->setDraw(false);
  present(3);
  for (size_t i = 0; i < beam.size(); ++i)
    EXPECT_GT(with[i], measure(beam[i].first, beam[i].second).mSum + 12.0) << beam[i].first << ", " << beam[i].second;
  shaft->setDraw(true);
}

// Off until the GL frame fills the sun's map: the casting pass is recorded
// with its casters (the headless flow test sees them), and the receivers
// read the map over the whole yard, but what they read is the map's clear
// value everywhere, even with the casters writing depth 0, so nothing is
// ever in shadow on the GL backend.
TEST_F(LightGl, DISABLED_TheWallsAndThePlayerShadowThePavingUntilTheShadowsDrawBitIsCleared) {
  play();
  if (HasFatalFailure()) return;
  sCamera::get()->getScreenRect(&mScreen);
  auto ratios = [&](const std::vector<Pair>& pairs) {
    std::vector<f64> out;
    for (const Pair& p : pairs) out.push_back(measure(p.sx, p.sy).mSum / std::max(measure(p.lx, p.ly).mSum, 1.0));
    return out;
  };
  // The walkway's and the pillars' shadows, seen from the start.
  const std::vector<Pair> walls = shadowPairs(1);
  ASSERT_FALSE(walls.empty()) << "no wall shadow in sight";
  for (f64 r : ratios(walls)) EXPECT_LE(r, 0.6);
  // The player's, with the player turned towards where it falls.
  turnAround();
  const std::vector<Pair> body = shadowPairs(2);
  ASSERT_FALSE(body.empty()) << "the player's shadow is not in sight";
  for (f64 r : ratios(body)) EXPECT_LE(r, 0.6);
  mpShadow->setDraw(false);
  present(3);
  for (f64 r : ratios(body)) EXPECT_NEAR(r, 1.0, 0.1);
}

}  // namespace
