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
#include <iostream>
#include <string>
#include <vector>

#include "core/app/sApp.h"
#include "core/unit/sUnit.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/set/uEffectEdit.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/light_linker/sLightLinker.h"
#include "geometry/ZeGeomMath.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"
#include "render/light/sLight.h"
#include "render/light/uInfiniteLight.h"
#include "render/light/uLightShaft.h"
#include "render/resource/rModel.h"
#include "render/shadow/uProjectionShadow.h"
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
ZE_DTI_DEFINE(tuLightGlPlayer, uPlayer, 0, 0x0103F304)

namespace {

constexpr s32 kTestProgress = 1100;
// Half the side of the square of pixels a ground point is measured over.
constexpr s32 kPatch = 3;
// How far round a ground point the rays must agree: a shadowed point's
// neighbours all in the same shadow, a lit point's clear of the soft edge
// the sun's map gives a shadow far from the eye.
constexpr f32 kShadowMargin = 30.0f;
constexpr f32 kLitMargin = 60.0f;
// Where the partner is held: behind the start's camera, its shadow falling
// further away from the paving in view.
const ZeVector3 kPartnerPlace(300.0f, 0.0f, -600.0f);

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
  // Each case measures the pictures of the start's view against the
  // courtyard's own table: a new main system for each (after a second boot
  // the view and the shadows came out of the last case's camera and light
  // systems: a different view, walls unshadowed).
  LightGl() { mbFreshBoot = true; }
  void SetUp() override {
    demogl::DemoStageGl::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const courtyard::Piece& piece : courtyard::level())
      if (courtyard::casts(piece))
        mPieces.push_back({ZeVector3(piece.mLo[0], piece.mLo[1], piece.mLo[2]),
                           ZeVector3(piece.mHi[0], piece.mHi[1], piece.mHi[2])});
  }

  // Plays stage 100 until its frames reach the screen, player 0 of the
  // class (the test's own player has no figure: it neither shows nor casts).
  // The boot runs on the test's clock too, and play waits for the stage to
  // settle: every run's pictures come at the same time of the stage.
  void play(const ZeDTI* player = &tuLightGlPlayer::DTI) {
    ASSERT_NE(player, nullptr);
    mbBootOnClock = true;
    ASSERT_NO_FATAL_FAILURE(playStage(player->getName(), stagetool::kStageNo, kTestProgress, &mClock));
    mpPlayer = sPlayer::get()->getPlayer(0);
    ASSERT_NE(mpPlayer, nullptr);
    // The placed objects (the crate, the push box, the switch, the chain…)
    // stand on the paving and cast; the tests measure the level's own
    // surfaces, whose boxes are all the occluders they know. (Hidden once
    // the stage has settled: the stage's own records show them before.)
    if (sObjModel* objects = sObjModel::get())
      for (s32 n = 0; n < objects->getWorkNum(); ++n)
        if (uNoxModel* unit = objects->getWork(n)) unit->setDraw(false);
    for (cUnit* u = sUnit::get()->getLine(stagetool::kShadowLine)->getTop(); u && !mpShadow; u = u->mpNext)
      mpShadow = u->castTo<uShadow>();
    ASSERT_NE(mpShadow, nullptr);
    for (cUnit* u = sUnit::get()->getLine(stagetool::kLightLine)->getTop(); u && !mpGrille; u = u->mpNext)
      mpGrille = u->castTo<uProjectionShadow>();
    for (u32 i = 0; i < sLight::get()->getLightNum() && !mpSun; ++i)
      mpSun = sLight::get()->getLight(i)->castTo<uInfiniteLight>();
    ASSERT_NE(mpSun, nullptr);
    present(30);
  }
  // Frames with the partner held behind the start's camera, out of the
  // picture: its computer walks it after player 0, its box and its shadow
  // over the paving the cases measure.
  void frames(u32 n) {
    for (u32 i = 0; i < n; ++i) {
      if (uPlayer* other = sPlayer::get()->getPlayer(1); other && other != mpPlayer) other->mPos = kPartnerPlace;
      frame(i + kDrawnFrames >= n);
    }
  }
  // The player stood at (x, 0, z), facing +z as at the start.
  void standAt(f32 x, f32 z) {
    for (u32 i = 0; i < 10; ++i) {
      mpPlayer->mPos = ZeVector3(x, 0, z);
      frame(i + kDrawnFrames >= 10);
    }
    present(3);
  }
  // View 0 seen from `eye` towards `target` (world points), the shoulder
  // camera held there frame by frame until it has settled.
  void viewFrom(const ZeVector3& eye, const ZeVector3& target) {
    uCameraCtrl* camera = mpPlayer->getCameraCtrl();
    ASSERT_NE(camera, nullptr);
    for (u32 i = 0; i < 40; ++i) {
      camera->mQFPS.mForceEye = eye;
      camera->mQFPS.mForceTarget = target;
      camera->mQFPS.mbForceEye = camera->mQFPS.mbForceTarget = 1;
      frame(i + kDrawnFrames >= 40);
    }
    present(0);
  }
  // Frames, then the last one's picture.
  void present(u32 frames) {
    this->frames(frames);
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

  // A figure's box: its position, a body's width each way, up to its
  // model's top, grown by `grow` on every side. (The test's own player has
  // no model: it neither shows nor casts, and stands for a figure's box of
  // 170 only in the shadows looked for.)
  static Box figureBox(const uPlayer* figure, f32 grow = 0.0f) {
    const ZeVector3 at(figure->mWorldMat.m[3].x, figure->mWorldMat.m[3].y, figure->mWorldMat.m[3].z);
    const rModel* m = figure->mpModel;
    const f32 top = m ? std::max(m->mBoxMax.y, 100.0f) : 170.0f;
    // Its model's reach from its axis whichever way it faces, at most a body's width.
    f32 half = 50.0f;
    if (m) half = std::min(half, std::max({std::fabs(m->mBoxMin.x), std::fabs(m->mBoxMax.x), std::fabs(m->mBoxMin.z),
                                            std::fabs(m->mBoxMax.z)}));
    return {at + ZeVector3(-half - grow, -grow, -half - grow), at + ZeVector3(half + grow, top + grow, half + grow)};
  }
  // The partner's figure, if it has one.
  const uPlayer* partner() const {
    const uPlayer* other = sPlayer::get()->getPlayer(1);
    return other && other != mpPlayer && other->mpModel ? other : nullptr;
  }
  ZeVector3 eye() const {
    const ZeMatrix world = ZeGeomMath::inverse(sCamera::get()->getViewport(0)->mView);
    return ZeVector3(world.m[3].x, world.m[3].y, world.m[3].z);
  }
  // What stands between a ground point and the sun: 0 nothing, 1 a piece
  // of the level, 2 the player's trunk, 5 the rest of the player's box, 3
  // the partner, 4 the grille's beam (within half its box's diagonal of the
  // beam's axis).
  int shadowOf(const ZeVector3& g) const {
    const ZeVector3 sun = g + mpSun->mDir * 5000.0f;
    for (const Box& b : mPieces)
      if (segmentHits(b, g + mpSun->mDir * 0.5f, sun)) return 1;
    if (mpPlayer->mpModel) {
      // The trunk's shadow, and the rest of the figure's (its edge, 5).
      const Box all = figureBox(mpPlayer);
      const ZeVector3 mid = (all.lo + all.hi) * 0.5f;
      const Box trunk{ZeVector3(mid.x - 12, all.hi.y * 0.4f, mid.z - 12), ZeVector3(mid.x + 12, all.hi.y * 0.8f, mid.z + 12)};
      if (segmentHits(trunk, g, sun)) return 2;
      if (segmentHits(all, g, sun)) return 5;
    } else if (segmentHits(figureBox(mpPlayer), g, sun)) {
      return 5;
    }
    if (partner() && segmentHits(figureBox(partner()), g, sun)) return 3;
    if (mpGrille && mpGrille->isDraw()) {
      const ZeVector3 d = ZeGeomMath::normalizeOrKeep(mpGrille->mLightDir), r = g - mpGrille->mLightPos;
      const ZeVector3 across = r - d * r.dot(d);
      const f32 reach = 0.5f * std::hypot(mpGrille->mWidth, mpGrille->mHeight);
      if (across.dot(across) < reach * reach) return 4;
    }
    return 0;
  }
  // A ground point whose patch is seen (nothing between it and the eye, no
  // figure in front of it) with the same shadow as the points `margin`
  // around it.
  bool clearPoint(const ZeVector3& g, int shadow, s32* x, s32* y, f32 margin) const {
    if (shadowOf(g) != shadow || !seen(g + ZeVector3(0, 0.5f, 0), x, y)) return false;
    for (f32 dx : {-margin, -0.5f * margin, 0.0f, 0.5f * margin, margin})
      for (f32 dz : {-margin, -0.5f * margin, 0.0f, 0.5f * margin, margin})
        if (shadowOf(g + ZeVector3(dx, 0, dz)) != shadow) return false;
    return true;
  }
  // A point whose patch is seen: on screen, nothing of the level between it
  // and the eye and (with `figures`) no figure's box, grown by the patch's
  // reach, in front of it. (A figure round the eye shows only its inside,
  // which its faces' culling leaves out.)
  bool seen(const ZeVector3& g, s32* x, s32* y, bool figures = true) const {
    if (!pixelOf(g, x, y)) return false;
    const ZeVector3 e = eye();
    for (const Box& b : mPieces)
      if (segmentHits(b, e, g)) return false;
    if (!figures) return true;
    auto inFront = [&](const uPlayer* figure) {
      if (!figure || !figure->mpModel) return false;
      const Box box = figureBox(figure, 15.0f);
      return segmentHits(box, e, g) && !segmentHits(box, e, e);
    };
    return !inFront(mpPlayer) && !inFront(partner());
  }
  // Seen ground points in a shadow of the kind, each with the lit ones 100
  // to 300 from it along the axes (the paving's tiles differ in shade, so
  // a shadow is measured against their mean), found over a grid of the yard.
  struct Pair {
    s32 sx, sy;
    std::vector<std::pair<s32, s32>> lit;
  };
  // A figure's shadow is looked for on a finer grid, its points only a
  // little inside it.
  std::vector<Pair> shadowPairs(int kind) const {
    std::vector<Pair> out;
    const bool figure = kind == 2;
    const f32 step = figure ? 10.0f : 50.0f, margin = figure ? 5.0f : kShadowMargin;
    for (f32 z = -courtyard::kHalfZ + step; z < courtyard::kHalfZ; z += step)
      for (f32 x = -courtyard::kHalfX + step; x < courtyard::kHalfX; x += step) {
        const ZeVector3 g(x, 0, z);
        Pair p;
        if (!clearPoint(g, kind, &p.sx, &p.sy, margin)) continue;
        for (f32 d : {100.0f, 150.0f, 200.0f, 250.0f, 300.0f})
          for (const ZeVector3& step : {ZeVector3(d, 0, 0), ZeVector3(-d, 0, 0), ZeVector3(0, 0, d), ZeVector3(0, 0, -d)}) {
            s32 lx, ly;
            if (clearPoint(g + step, 0, &lx, &ly, kLitMargin)) p.lit.emplace_back(lx, ly);
          }
        if (!p.lit.empty()) out.push_back(std::move(p));
      }
    return out;
  }
  // Lit ground points seen, far from the shadows.
  std::vector<std::pair<s32, s32>> litPoints() const {
    std::vector<std::pair<s32, s32>> out;
    for (f32 z = -courtyard::kHalfZ + 100; z < courtyard::kHalfZ; z += 100)
      for (f32 x = -courtyard::kHalfX + 100; x < courtyard::kHalfX; x += 100) {
        s32 px, py;
        if (clearPoint(ZeVector3(x, 0, z), 0, &px, &py, kLitMargin)) out.emplace_back(px, py);
      }
    return out;
  }
  // Every light's draw bit cleared; then each put back as it was (the
  // program goes on to the next case: a light drawn that was not, or the
  // other way round, would light its stage otherwise).
  void setLightsDrawn(bool on) {
    if (on) {
      for (const auto& [light, drawn] : mLightsDrawn) light->setDraw(drawn);
      return;
    }
    sLight* lights = sLight::get();
    mLightsDrawn.clear();
    for (u32 i = 0; i < lights->getLightNum(); ++i) {
      cUnit* light = lights->getLight(i);
      mLightsDrawn.emplace_back(light, light->isDraw());
      light->setDraw(false);
    }
  }
  std::vector<std::pair<cUnit*, bool>> mLightsDrawn;

  std::vector<Box> mPieces;
  uPlayer* mpPlayer = nullptr;
  // The sun's shadow off: the light linker draws the stage's shadows and
  // sets their draw bits every frame, so it is its shadow quality 0.
  void shadowsOff() {
    mpShadow->setDraw(false);
    if (sLightLinker* linker = sLightLinker::get()) linker->setShadowQuality(0);
  }
  uShadow* mpShadow = nullptr;
  uProjectionShadow* mpGrille = nullptr;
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
  f64 dimmest = 255.0, brightest = 0.0;
  for (const auto& [x, y] : lit) {
    const f64 red = measure(x, y).mRed;
    EXPECT_GE(red, 64.0) << x << ", " << y;
    dimmest = std::min(dimmest, red);
  }
  // Every light's draw bit cleared: the registry leaves them out of every
  // set-up, and the paving has nothing to reflect. Every effect unit is
  // hidden too: the items' glows by the start and the brazier's flame are no
  // lights, but they draw over the paving round them.
  setLightsDrawn(false);
  for (u32 line = 0; line < sUnit::get()->getLineNum(); ++line)
    for (cUnit* unit = sUnit::get()->getLine(line)->getTop(); unit; unit = unit->mpNext)
      if (unit->isKindOf(&uEffectVFR::DTI) || unit->isKindOf(&uEffectEdit::DTI)) unit->setDraw(false);
  present(3);
  for (const auto& [x, y] : lit) {
    const f64 red = measure(x, y).mRed;
    EXPECT_LE(red, 8.0) << x << ", " << y;
    brightest = std::max(brightest, red);
  }
  setLightsDrawn(true);
  std::cout << "lit paving: " << lit.size() << " points, red at least " << dimmest << " lit and at most " << brightest
            << " without the lights\n";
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

// Player 0 in Dorin's normal costume, whose figure casts.
TEST_F(LightGl, TheWallsAndThePlayerShadowThePavingUntilTheShadowsDrawBitIsCleared) {
  play(ZeDTI::findByName("uPl00DorinNormal", &ZeObject::DTI));
  if (HasFatalFailure()) return;
  sCamera::get()->getScreenRect(&mScreen);
  // The grille's shade lies beside the walkway's shadow in the first view:
  // the stage lights test looks at it; here it would leave no lit paving
  // next to the shadow.
  ASSERT_NE(mpGrille, nullptr);
  mpGrille->setDraw(false);
  present(3);
  auto ratios = [&](const std::vector<Pair>& pairs) {
    std::vector<f64> out;
    for (const Pair& p : pairs) {
      f64 lit = 0;
      for (const auto& [x, y] : p.lit) lit += measure(x, y).mSum;
      out.push_back(measure(p.sx, p.sy).mSum / std::max(lit / f64(p.lit.size()), 1.0));
    }
    return out;
  };
  // The walkway's and the pillars' shadows, seen from the start.
  const std::vector<Pair> walls = shadowPairs(1);
  ASSERT_FALSE(walls.empty()) << "no wall shadow in sight";
  const std::vector<f64> wallRatios = ratios(walls);
  for (size_t i = 0; i < walls.size(); ++i) EXPECT_LE(wallRatios[i], 0.6) << walls[i].sx << ", " << walls[i].sy;
  // The player's, seen from across the way it falls (the shoulder camera
  // is too close to the player to see the paving round its feet).
  const ZeVector3 foot(mpPlayer->mWorldMat.m[3].x, 0, mpPlayer->mWorldMat.m[3].z);
  const ZeVector3 across = ZeVector3(-mpSun->mDir.z, 0, mpSun->mDir.x) * (400.0f / std::hypot(mpSun->mDir.x, mpSun->mDir.z));
  const ZeVector3 middle = foot - ZeVector3(mpSun->mDir.x, 0, mpSun->mDir.z) * (0.5f * figureBox(mpPlayer).hi.y / mpSun->mDir.y);
  viewFrom(middle + across + ZeVector3(0, 300, 0), middle);
  if (HasFatalFailure()) return;
  const std::vector<Pair> body = shadowPairs(2);
  ASSERT_FALSE(body.empty()) << "the player's shadow is not in sight";
  const std::vector<f64> bodyRatios = ratios(body);
  for (size_t i = 0; i < body.size(); ++i) EXPECT_LE(bodyRatios[i], 0.6) << body[i].sx << ", " << body[i].sy;
  // Its draw bit cleared: the same points are as bright as the lit paving
  // (on the whole: each tile has its own shade).
  shadowsOff();
  viewFrom(middle + across + ZeVector3(0, 300, 0), middle);
  f64 mean = 0;
  for (f64 r : ratios(body)) mean += r / f64(body.size());
  EXPECT_NEAR(mean, 1.0, 0.1);
  std::cout << "shadows: " << walls.size() << " wall points, ratio at most "
            << *std::max_element(wallRatios.begin(), wallRatios.end()) << "; " << body.size()
            << " player points, ratio at most " << *std::max_element(bodyRatios.begin(), bodyRatios.end())
            << ", mean " << mean << " with the shadow's draw bit cleared\n";
}

// Sunlit wall faces (the sides turned to the sun and to the eye, nothing
// between them and the sun) keep their brightness under the sun's shadow
// map: the receiver's bias lifts a face clear of the map's texels of that
// same face, so it does not shadow itself.
TEST_F(LightGl, SunlitWallFacesKeepTheirBrightnessWithTheShadowDrawn) {
  play();
  if (HasFatalFailure()) return;
  sCamera::get()->getScreenRect(&mScreen);
  ASSERT_NE(mpGrille, nullptr);
  mpGrille->setDraw(false);
  // Seen from the sun's side of the widest wall in the yard's half away from
  // the sun, 600 out from the middle of its side that faces along z.
  const int facing = mpSun->mDir.z > 0.0f ? 2 : 0;
  const Box* widest = nullptr;
  for (const Box& b : mPieces)
    if ((b.lo[facing] + b.hi[facing]) < 0.0f &&  // its sunlit side faces into the yard
        (!widest || (b.hi.x - b.lo.x) * (b.hi.y - b.lo.y) > (widest->hi.x - widest->lo.x) * (widest->hi.y - widest->lo.y)))
      widest = &b;
  ASSERT_NE(widest, nullptr);
  ZeVector3 middle = (widest->lo + widest->hi) * 0.5f;
  middle[facing] = widest->hi[facing];
  ZeVector3 out(0, 200, 0);
  out[facing] = 600.0f;
  viewFrom(middle + out, middle);
  if (HasFatalFailure()) return;
  const ZeVector3 e = eye();
  std::vector<std::pair<s32, s32>> points;
  for (const Box& b : mPieces)
    for (int axis : {0, 2}) {
      if (mpSun->mDir[axis] <= 0.1f) continue;  // a side the sun lights
      ZeVector3 n(0, 0, 0);
      n[axis] = 1.0f;
      const int other = 2 - axis;
      for (f32 u = 0.2f; u < 0.85f; u += 0.2f)
        for (f32 v = 0.3f; v < 0.85f; v += 0.2f) {
          ZeVector3 p;
          p[axis] = b.hi[axis] + 1.0f;
          p[other] = b.lo[other] + (b.hi[other] - b.lo[other]) * u;
          p.y = b.lo.y + (b.hi.y - b.lo.y) * v;
          const ZeVector3 toEye = e - p;
          if (toEye.dot(n) < 0.3f * std::sqrt(toEye.dot(toEye))) continue;  // seen edge-on or from behind
          bool lit = true;
          for (f32 d : {-20.0f, 0.0f, 20.0f}) {
            ZeVector3 q = p;
            q[other] += d;
            q.y += d;
            lit = lit && shadowOf(q) == 0;
          }
          s32 x, y;
          if (lit && seen(p, &x, &y)) points.emplace_back(x, y);
        }
    }
  ASSERT_GE(points.size(), 3u) << "no sunlit wall face in sight";
  std::vector<f64> with;
  for (const auto& [x, y] : points) with.push_back(measure(x, y).mSum);
  shadowsOff();
  viewFrom(middle + out, middle);
  f64 mean = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const f64 without = std::max(measure(points[i].first, points[i].second).mSum, 1.0);
    EXPECT_NEAR(with[i] / without, 1.0, 0.1) << points[i].first << ", " << points[i].second;
    mean += with[i] / without / f64(points.size());
  }
  std::cout << "sunlit wall faces: " << points.size() << " points, mean ratio with / without the shadow " << mean
            << "\n";
}

}  // namespace
