// A demo stage played on the shared program (DemoTreeGlFixture.h): the
// program runs in the demo tree's mirror, which holds an empty archive for
// every player and item class, so that a story session can start on a demo
// stage with any player class.
//
// How a case joins a stage group: its fixture derives from DemoStageGl (or
// DemoStagePlayGl) and its case calls `playStage` with its player class,
// stage and progress. Each case gets the program started again from the
// boot area and its stage booted anew, so a case need not put back what it
// changes in the stage (places, lives, weapons, kills, objects, flags,
// progress, camera views): those go with the stage. What outlives the stage
// and the program puts back itself is listed in SharedProgram.h; anything
// else a case changes outside the stage (a system's setting, the GL
// configuration, an environment variable) it puts back before it ends. It
// uses `mApp` and `mClock` (the program's) rather than making its own.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/app/sApp.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/set/uEffectEmitter.h"
#include "effect/set/uEffectGenerator.h"
#include "core/object/ZeObject.h"
#include "game/view/effect/uEfCamRain.h"
#include "game/view/effect/uEfPlRain.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/sLoadMan.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/light_linker/sLightLinker.h"
#include "game/view/area/sNoxArea.h"
#include "platform/input/Input.h"
#include "platform/os/Clock.h"
#include "render/camera/sCamera.h"
#include "render/filter/uDirectionalGlowFilter.h"
#include "render/filter/uLightScatteringFilter.h"
#include "render/filter/uToneMapControl.h"
#include "core/unit/sUnit.h"
#include "render/filter/uToneMapFilter.h"
#include "resource/uScheduler.h"
#include "tests/app/gl/DemoTreeGlFixture.h"
#include "tests/game/flow/stage/StorySessionTestSupport.h"
#include "tools/art/preview/PngFile.h"
#include "tools/stage/StageEffects.h"
#include "tools/stage/StageWriter.h"

namespace demogl {

// The presented frame (RGBA), also written as art_preview/<file>.png; empty
// when the device gives none.
inline std::vector<u8> capturePresented(const std::string& file, u32* width, u32* height) {
  std::vector<u8> image;
  sRender::get()->finishTranslation();
  gpu::GlControl* gl = gpu::glControl(sRender::get()->getDevice());
  if (!gl) return {};
  // A frame the fixture left unrasterised has no picture to read.
  if (!gl->counters().mPresentedWhole) {
    ADD_FAILURE() << file << ": the last frame was not rasterised (end the frames before a read with drawn ones)";
    return {};
  }
  if (!gl->readPresented(&image, width, height)) return {};
  pngFile::write(std::string(GW_ART_PREVIEW_DIR) + "/" + file + ".png", image, *width, *height);
  return image;
}

// The point at offset o in the frame of a world matrix (a joint's).
inline ZeVector3 pointInFrame(const ZeMatrix& m, const f32 o[3]) {
  return ZeVector3(m.m[3].x + m.m[0].x * o[0] + m.m[1].x * o[1] + m.m[2].x * o[2],
                   m.m[3].y + m.m[0].y * o[0] + m.m[1].y * o[1] + m.m[2].y * o[2],
                   m.m[3].z + m.m[0].z * o[0] + m.m[1].z * o[1] + m.m[2].z * o[2]);
}

// The words in a box of a presented picture (x0, y0 to x1, y1 in a 1280 x
// 720 picture's terms), by OCR: the box cut out, its white glyphs (every
// channel above `light`) made black on white and scaled up four times, as
// "<file>.png", then read by tesseract; in lower case.
inline std::string readLinesIn(const std::vector<u8>& image, u32 w, u32 h, const std::string& file, u32 bx0, u32 by0,
                               u32 bx1, u32 by1, u8 light = 200) {
  const u32 x0 = bx0 * w / 1280, x1 = bx1 * w / 1280, y0 = by0 * h / 720, y1 = by1 * h / 720;
  constexpr u32 kScale = 4;
  const u32 cw = (x1 - x0) * kScale, ch = (y1 - y0) * kScale;
  std::vector<u8> cut(size_t(cw) * ch * 4, 255);
  for (u32 y = 0; y < ch; ++y)
    for (u32 x = 0; x < cw; ++x) {
      const u8* p = &image[(size_t(y0 + y / kScale) * w + x0 + x / kScale) * 4];
      if (p[0] > light && p[1] > light && p[2] > light) std::fill_n(&cut[(size_t(y) * cw + x) * 4], 3, u8(0));
    }
  const std::string path = std::string(GW_ART_PREVIEW_DIR) + "/" + file + ".png";
  if (!pngFile::write(path, cut, cw, ch)) return {};
  std::string text;
  if (FILE* ocr = popen(("tesseract '" + path + "' stdout --psm 6 2>/dev/null").c_str(), "r")) {
    char buffer[256];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, ocr)) > 0;) text.append(buffer, n);
    pclose(ocr);
  }
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}
// The words of player 0's message window: its lines' band below the player.
inline std::string readWindowLines(const std::vector<u8>& image, u32 w, u32 h, const std::string& file) {
  return readLinesIn(image, w, h, file, 300, 550, 1000, 640);
}
// The words of player 0's prompt row at the bottom left, its key art with
// them. Their thin strokes draw a little grey in a small window.
inline std::string readPromptLines(const std::vector<u8>& image, u32 w, u32 h, const std::string& file) {
  return readLinesIn(image, w, h, file, 60, 570, 640, 640, 170);
}

// A world point's pixel in a width x height picture through viewport 0's
// view and projection; false off the screen (or within 5% of its edges).
inline bool pixelOfPoint(const ZeVector3& p, u32 width, u32 height, u32* px, u32* py) {
  const sCamera::Viewport* vp = sCamera::get()->getViewport(0);
  const ZeMatrix m = vp->mView * vp->mProj;
  f32 c[4];
  for (int k = 0; k < 4; ++k)
    c[k] = p.x * (&m.m[0].x)[k] + p.y * (&m.m[1].x)[k] + p.z * (&m.m[2].x)[k] + (&m.m[3].x)[k];
  if (c[3] <= 0.0f) return false;
  const f32 x = c[0] / c[3], y = c[1] / c[3];
  if (x < -0.95f || x > 0.95f || y < -0.95f || y > 0.95f) return false;
  *px = u32((x * 0.5f + 0.5f) * f32(width));
  *py = u32((0.5f - y * 0.5f) * f32(height));
  return true;
}

// The mean channel difference of two width x height pictures over the
// (2 half + 1) square about a world point's pixel; -1 off the screen.
inline f64 meanChangeAround(const std::vector<u8>& a, const std::vector<u8>& b, const ZeVector3& p, u32 half, u32 width,
                            u32 height) {
  u32 px = 0, py = 0;
  if (a.size() != b.size() || a.size() < size_t(width) * height * 4 || !pixelOfPoint(p, width, height, &px, &py) ||
      px < half || py < half || px + half >= width || py + half >= height)
    return -1.0;
  s64 sum = 0;
  for (u32 row = py - half; row <= py + half; ++row)
    for (u32 col = px - half; col <= px + half; ++col)
      for (u32 k = 0; k < 3; ++k) {
        const size_t at = (size_t(row) * width + col) * 4 + k;
        sum += a[at] > b[at] ? a[at] - b[at] : b[at] - a[at];
      }
  const f64 side = 2.0 * half + 1.0;
  return f64(sum) / (side * side * 3.0);
}

// The mean colour of a width x height picture over the (2 half + 1) square
// about a world point's pixel; false off the screen.
inline bool meanColourAround(const std::vector<u8>& image, const ZeVector3& p, u32 half, u32 width, u32 height,
                             f64 rgb[3]) {
  u32 px = 0, py = 0;
  if (image.size() < size_t(width) * height * 4 || !pixelOfPoint(p, width, height, &px, &py) || px < half ||
      py < half || px + half >= width || py + half >= height)
    return false;
  rgb[0] = rgb[1] = rgb[2] = 0.0;
  for (u32 row = py - half; row <= py + half; ++row)
    for (u32 col = px - half; col <= px + half; ++col)
      for (u32 k = 0; k < 3; ++k) rgb[k] += image[(size_t(row) * width + col) * 4 + k];
  const f64 n = (2.0 * half + 1.0) * (2.0 * half + 1.0);
  for (u32 k = 0; k < 3; ++k) rgb[k] /= n;
  return true;
}

// The mean difference of two pictures' colour channels, 0 to 255 (255 when
// they are not alike in size).
inline f64 meanDifference(const std::vector<u8>& a, const std::vector<u8>& b) {
  if (a.size() != b.size() || a.empty()) return 255.0;
  u64 sum = 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (i % 4 != 3) sum += u64(a[i] > b[i] ? a[i] - b[i] : b[i] - a[i]);
  return f64(sum) / f64(a.size() / 4 * 3);
}

// The centre of the brightest 9 x 9 block in the top third of a width x
// height picture (the sky over the walls).
inline void brightestAbove(const std::vector<u8>& image, u32 width, u32 height, u32* bx, u32* by) {
  u64 best = 0;
  *bx = width / 2;
  *by = height / 6;
  if (image.size() < size_t(width) * height * 4) return;
  for (u32 y = 12; y + 12 < height / 3; y += 3)
    for (u32 x = 32; x + 32 < width; x += 3) {
      u64 sum = 0;
      for (u32 dy = 0; dy < 9; ++dy)
        for (u32 dx = 0; dx < 9; ++dx)
          for (u32 k = 0; k < 3; ++k) sum += image[(size_t(y + dy - 4) * width + x + dx - 4) * 4 + k];
      if (sum > best) {
        best = sum;
        *bx = x;
        *by = y;
      }
    }
}

// The mean channel value over the ring 6 to 24 pixels round (x, y); -1
// when none of it is on the picture.
inline f64 ringAround(const std::vector<u8>& image, u32 width, u32 height, u32 x, u32 y) {
  if (image.size() < size_t(width) * height * 4) return -1.0;
  u64 sum = 0, n = 0;
  for (s32 dy = -24; dy <= 24; ++dy)
    for (s32 dx = -24; dx <= 24; ++dx) {
      const s32 r2 = dx * dx + dy * dy, px = s32(x) + dx, py = s32(y) + dy;
      if (r2 < 36 || r2 > 576 || px < 0 || py < 0 || px >= s32(width) || py >= s32(height)) continue;
      for (u32 k = 0; k < 3; ++k, ++n) sum += image[(size_t(py) * width + u32(px)) * 4 + k];
    }
  return n ? f64(sum) / f64(n) : -1.0;
}

class DemoStageGl : public DemoTreeGl {
protected:
  void SetUp() override {
    DemoTreeGl::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    mTree = apptest::SharedProgram::get().tree();
  }

  gpu::GlControl* gl() { return gpu::glControl(sRender::get()->getDevice()); }

  // The main system booted through the demo area into free play on `stage`
  // (live progress `progress`) with player 0 of the class named
  // `playerClass`, all on the test's clock (the program's, or `clock` when
  // a case gives its own): each boot frame as long as the main loop's
  // shortest, whatever the loader takes, and each frame of the case's after
  // that 1/60 s. Play then waits for the stage to settle (settleStage)
  // before the case's own steps. Fails the test when a step does not come.
  //
  // (A boot on the machine's clock played a loaded machine's slow frames
  // as up to half a second of game time each: the stage's units and orders
  // run from the stage start's second step, a dozen frames before play, so
  // the arrival line may have closed and the yard's enemies come out
  // before the case's first frame. No case boots so any more.)
  void playStage(const char* playerClass, s32 stage, s32 progress, os::ManualClock* clock = nullptr) {
    ASSERT_NE(sApp::get(), nullptr);
    sApp::get()->mbActive = true;
    ASSERT_NE(startMain(), nullptr);
    // No picture of the boot, the loading or the stage's settling is read.
    setDrawn(false);
    sNoxArea* areas = sNoxArea::get();
    ASSERT_TRUE(bootUntil([&] { return areas->isDemoArea() && areas->isDemoArea()->mInit; }));
    const ZeDTI* player = ZeDTI::findByName(playerClass, &ZeObject::DTI);
    ASSERT_NE(player, nullptr) << playerClass;
    takeClock(clock ? clock : &mClock);
    gametest::startStorySession(player->getId(), stage, progress);
    ASSERT_TRUE(bootUntil([&] { return areas->isGameArea() && areas->isGameArea()->isPlaying(); }));
    fs::create_directories(GW_ART_PREVIEW_DIR);
    settleStage();
    // The screen effects (the HUD embers) would move every picture's
    // bottom edge: held off but in their own cases.
    hideEffectsExcept("");
    setDrawn(true);
  }
  // Play begins a sixth of a second of game time into the stage, before
  // the stage shows what it shows a player. Up to 10 s of frames until, by
  // the game's own state:
  // - the loader is idle and no placed object or enemy waits to join its
  //   manager;
  // - the placed objects' show and hide records due at the live progress
  //   have applied: the lot selector applies them 10 of the game's frames
  //   after it is built, and a unit hidden before that (the light cases'
  //   chain and door, a killed carrier's crate) is shown again;
  // - the enemies' detail control has made its first pass, half a second
  //   into the stage: until then a humanoid takes the detail his model's
  //   own distances give, the yard's far ones the coarsest figure.
  // A test's hiding, killing and pictures come after this.
  void settleStage() {
    sEnemy* enemies = sEnemy::get();
    sObjModel* objects = sObjModel::get();
    ASSERT_TRUE(enemies && objects && sLoadMan::get());
    const sObjModel::LotSelector& lots = objects->getLotSelector();
    const auto loaded = [&] {
      return !sLoadMan::get()->isLoading() && objects->getEntryNum() == 0 && enemies->getEntryNum() == 0;
    };
    const auto placed = [&] {
      if (!lots.getLomEnable()) return true;
      const sObjModel::LotSelector::MoveEntry* due = lots.getMoveEntry(lots.getLomIndex());
      return lots.mLomTimer < 0.0f && (!due || due->mThreshold > u32(sInfoMan::getLiveProgress()));
    };
    // A pass sets the timer back to 0; it counts the seconds up to the next.
    bool detailed = false;
    for (u32 i = 0; i < 600 && !(loaded() && placed() && detailed); ++i) {
      const f32 before = enemies->mLodCtrl.mLODTimer;
      frames(1);
      detailed = detailed || enemies->mLodCtrl.mLODTimer < before;
    }
    ASSERT_TRUE(loaded()) << "10 s into play the loader is busy or units wait to join their managers";
    ASSERT_TRUE(placed()) << "10 s into play the placed objects' records due at the progress have not applied "
                          << "(record " << lots.getLomIndex() << " of " << lots.getMoveEntryNum() << ")";
    ASSERT_TRUE(detailed) << "10 s into play the enemies' detail control has made no pass";
  }
  // The main system's frames on `clock`: the program's, or a case's own,
  // set to the program's time first (the time only moves forward). The
  // program's comes back when the case ends.
  void takeClock(os::ManualClock* clock) {
    if (clock != &mClock) clock->set(mClock.now());
    mpClock = clock;
    clock->keepTimeOnThisThread();
    clock->setStepPerRead(apptest::SharedProgram::kStepPerRead);
    mpMain->setClock(clock);
  }
  // Frames of 1/60 s each on the test's clock. A case reads the picture of
  // a run's last frame: the frames before its last kDrawnFrames skip the
  // rasteriser's work (setRasterising), unless the case draws every frame
  // (mbDrawEveryFrame: a picture that carries what earlier frames drew).
  void frames(u32 n) {
    for (u32 i = 0; i < n; ++i) frame(i + kDrawnFrames >= n);
  }
  void frame(bool drawn) {
    setDrawn(drawn || mbDrawEveryFrame);
    if (!mbAdaptExposure) holdExposure();
    if (!mbScreenGlow) holdGlow();
    mpClock->advance(os::kClockFrequency / 60);
    mpMain->move();
  }
  // Each view's exposure held at factor 1, the one the demo's art is made
  // for: the views' tone-map controls keep measuring and adapting, but
  // publish tone-map type 0, whose decode leaves the exposure factor out. A
  // picture then shows what the case looks at, not what the views before it
  // saw (a dark view opens the exposure for the second after it). The light
  // linker never writes the type, and the controls go with the stage.
  static void holdExposure() {
    sLightLinker* linker = sLightLinker::get();
    for (u32 i = 0; linker && i < sLightLinker::kViewNum; ++i)
      if (uToneMapControl* control = linker->getToneMapControl(i)) control->mToneMapType = 0;
  }
  // The stage's light scattering and sun glow off (the lens line's): they
  // tint and brighten the sky over the scene, after the scene the glare
  // reads, so a case of the sky's own light turns them off.
  static void hideLensLight() {
    if (sUnit::MoveLine* line = sUnit::get() ? sUnit::get()->getLine(stagetool::kLensLine) : nullptr)
      for (cUnit* u = line->getTop(); u; u = u->mpNext)
        if (u->castTo<uLightScatteringFilter>() || u->castTo<uDirectionalGlowFilter>()) u->setDraw(false);
  }
  // The stage's glare (the tone-map filters of its glare line) and the light
  // links' bloom off: they light the picture's bright parts and throw halos
  // and star streaks over what a case reads beside them (a flame's flicker,
  // a tail's colour, a notice's text). The cases of the glow itself keep them.
  static void holdGlow() {
    if (sUnit::MoveLine* line = sUnit::get() ? sUnit::get()->getLine(stagetool::kGlareLine) : nullptr)
      for (cUnit* u = line->getTop(); u; u = u->mpNext)
        if (u->castTo<uToneMapFilter>()) u->setDraw(false);
    sLightLinker* linker = sLightLinker::get();
    for (u32 n = 0; linker && n < linker->getLinkNum(); ++n)
      if (sLightLinker::LightLink* link = linker->getLink(n); link && link->mpLinker)
        link->mpLinker->mViewFilter.mEnableBloom = false;
  }
  void setDrawn(bool drawn) {
    if (drawn == mbDrawn) return;
    if (gpu::GlControl* control = gl()) control->setRasterising(drawn);
    mbDrawn = drawn;
  }
  static constexpr u32 kDrawnFrames = 2;
  // `n` bare moves of the main system (no step of the test's clock of its
  // own), the last kDrawnFrames of them rasterised for a picture read after
  // them; the ones before skip the rasteriser's work.
  void moves(u32 n) {
    for (u32 i = 0; i < n; ++i) {
      setDrawn(i + kDrawnFrames >= n || mbDrawEveryFrame);
      mpMain->move();
    }
  }
  // Unrasterised bare moves until `done` answers true, `limit` at most;
  // true when it did.
  template <typename Done>
  bool movesUntil(u32 limit, Done done) {
    setDrawn(mbDrawEveryFrame);
    for (u32 i = 0; i < limit; ++i) {
      if (done()) return true;
      mpMain->move();
    }
    return done();
  }
  // Unrasterised frames until `done` answers true, `limit` at most; true
  // when it did. A picture read after it needs drawn frames first.
  template <typename Done>
  bool framesUntil(u32 limit, Done done) {
    for (u32 i = 0; i < limit; ++i) {
      if (done()) return true;
      frame(false);
    }
    return done();
  }
  // `n` frames with player 0's camera held at `eye` looking at `target`,
  // then the presented picture of the last (capturePresented); empty
  // without a camera.
  std::vector<u8> captureHeld(const ZeVector3& eye, const ZeVector3& target, u32 n, const std::string& file, u32* width,
                              u32* height) {
    if (!holdView(eye, target, n)) return {};
    return capturePresented(file, width, height);
  }
  // Run before every held frame when set (a case whose player rides a gun
  // takes the gun's camera back from him there).
  std::function<void()> mBeforeHeldFrame;
  // `n` frames with player 0's camera held at `eye` looking at `target`;
  // false without a camera. With `seen` false none of them is rasterised
  // (a frame of a wait whose picture is not read).
  bool holdView(const ZeVector3& eye, const ZeVector3& target, u32 n, bool seen = true) {
    uPlayer* player = sPlayer::get()->getPlayer(0);
    uCameraCtrl* camera = player ? player->getCameraCtrl() : nullptr;
    if (!camera) return false;
    for (u32 i = 0; i < n; ++i) {
      if (mBeforeHeldFrame) mBeforeHeldFrame();
      camera->mQFPS.mForceEye = eye;
      camera->mQFPS.mForceTarget = target;
      camera->mQFPS.mbForceEye = camera->mQFPS.mbForceTarget = 1;
      frame(seen && i + kDrawnFrames >= n);
    }
    return true;
  }

  // The stage's rains stop drawing: their drops change every picture of the
  // courtyard, which a case comparing two pictures would see. A player's
  // rain decides its draw by its player at every move: it is let go of him
  // (a case that shows it binds it again).
  static void hideRains() {
    aStageBase* stage = aStageBase::getCurrent();
    for (u32 n = 0; stage && n < stage->getAutoEffectNum(); ++n) {
      cUnit* unit = stage->getAutoEffect(n);
      if (auto* rain = unit ? unit->castTo<uEfCamRain>() : nullptr) rain->setDraw(false);
      if (auto* rain = unit ? unit->castTo<uEfPlRain>() : nullptr) {
        rain->mPlayer = -1;
        rain->setDraw(false);
      }
    }
  }
  // Every unit of the stage's effect table and every one of its point and
  // polygon effect units but the one named `keep` stops drawing, so that a
  // picture shows that effect alone, and so do the stage's rains. The table's system rows draw nothing of their own
  // and are passed over.
  static void hideEffectsExcept(const char* keep) {
    hideRains();
    aStageBase* stage = aStageBase::getCurrent();
    uScheduler* scheduler = stage ? stage->getStageSchedulerUnit(0) : nullptr;
    if (!scheduler) return;
    auto hide = [&](const char* name) {
      if (std::strcmp(name, keep) == 0) return;
      const s32 track = scheduler->findTrack(&cUnit::DTI, name);
      if (cUnit* unit = track >= 0 ? scheduler->getUnit(u32(track)) : nullptr) unit->setDraw(false);
    };
    for (const stagetool::StageEffect& row : stagetool::kStageEffects)
      if (!row.mbSystem) hide(row.mName);
    for (const stagetool::StageSetUnit& row : stagetool::kStageSetUnits) hide(row.mName);
    for (const char* name : {stagetool::kLampFlareName, stagetool::kGoalFxName}) hide(name);
    hideEffectBeatExcept(keep);
  }
  // The unit of the stage's effect beat (its own timeline's track `name`)
  // as a T; null when there is none.
  template <class T>
  static T* effectBeatUnit(const char* name) {
    aStageBase* stage = aStageBase::getCurrent();
    uScheduler* scheduler = stage ? stage->getStageSchedulerUnit(0) : nullptr;
    const s32 track = scheduler ? scheduler->findTrack(&uScheduler::DTI, stagetool::kEffectBeatName) : -1;
    cUnit* unit = track >= 0 ? scheduler->getUnit(u32(track)) : nullptr;
    uScheduler* beat = unit ? unit->castTo<uScheduler>() : nullptr;
    const s32 own = beat ? beat->findTrack(&cUnit::DTI, name) : -1;
    cUnit* found = own >= 0 ? beat->getUnit(u32(own)) : nullptr;
    return found ? found->castTo<T>() : nullptr;
  }
  // The beat's units draw nothing themselves: the emitters' effects follow
  // their mEffectTrans (the held soot every frame; the dust's puffs from
  // their start, those already out here), the generator's children its
  // viewport mask (the new ones from it, those already out here).
  static void hideEffectBeatExcept(const char* keep) {
    using namespace stagetool;
    for (const char* name : {kSootEmitterName, kDustEmitterName}) {
      auto* emitter = effectBeatUnit<uEffectEmitter>(name);
      if (!emitter) continue;
      emitter->mEffectTrans = std::strcmp(name, keep) == 0;
      const sUnit::MoveLine* line = sUnit::get()->getLine(emitter->mEffectMoveLine);
      for (cUnit* unit = line ? line->getTop() : nullptr; unit; unit = unit->mpNext)
        if (auto* effect = unit->castTo<uEffectVFR>();
            effect && effect->getEffectList() == static_cast<cResource*>(emitter->getEffectList()))
          effect->setDraw(emitter->mEffectTrans);
    }
    if (auto* fireworks = effectBeatUnit<uEffectGenerator>(kFireworksName)) {
      const u32 views = std::strcmp(kFireworksName, keep) == 0 ? 15u : 0u;
      fireworks->setTransView(views);
      const sUnit::MoveLine* line = sUnit::get()->getLine(fireworks->getChildLine());
      for (cUnit* unit = line ? line->getTop() : nullptr; unit; unit = unit->mpNext)
        if (auto* child = unit->castTo<uEffectEdit>(); child && child->getSetDataList() == fireworks->getSetDataList())
          child->setTransView(views);
    }
  }

  // The demo tree's mirror the program runs in.
  fs::path mTree;
  os::ManualClock* mpClock = &mClock;
  // Every boot is on the test's clock now; kept for the cases that still
  // set it.
  bool mbBootOnClock = true;
  // Whether the frames are rasterised now (each case starts with them on),
  // and whether every frame of `frames` and `holdView` is.
  bool mbDrawn = true, mbDrawEveryFrame = false;
  // Whether the views' exposure adapts in the case's pictures (the cases of
  // the exposure itself), or is held at factor 1 (holdExposure).
  bool mbAdaptExposure = false;
  // Whether the stage's glare and the links' bloom draw (their own cases),
  // or are held off (holdGlow).
  bool mbScreenGlow = false;
};

// The stage played by a test: scripted input of its own (a clean one for
// each case), and the last picture's size. (`mApp` and `mClock`, the
// program's, are the base fixture's.)
class DemoStagePlayGl : public DemoStageGl {
protected:
  // Stage 100 in play past its fade-in, its enemies and players not drawn.
  void playWithoutCharacters() {
    ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
    frames(120);  // the fade-in
    for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
      if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* player = sPlayer::get()->getPlayer(slot)) player->setDrawEnable(false);
  }
  // Whether pixel i (RGBA) of two pictures differs by more than 24 over
  // its three colours: the pixels a unit covers, between the picture with
  // it and without it.
  static bool isChangedPixel(const std::vector<u8>& a, const std::vector<u8>& b, size_t i) {
    s32 change = 0;
    for (u32 c = 0; c < 3; ++c) change += std::abs(s32(a[4 * i + c]) - s32(b[4 * i + c]));
    return change > 24;
  }
  // The picture (and the one without `unit`) and the mean row (0 at the
  // top) of the pixels that change by more than 24 when `unit` is hidden
  // for a frame, and their count.
  // `settle` frames before the shown picture: the camera glides to a new
  // view; once there, two frames take a moving unit where it is.
  f64 meanRowOf(uNoxModel* unit, const ZeVector3& eye, const ZeVector3& target, const std::string& file,
                size_t* count, std::vector<u8>* picture = nullptr, u32 settle = 30,
                std::vector<u8>* hiddenPicture = nullptr) {
    const std::vector<u8> shown = captureHeld(eye, target, settle, file, &mW, &mH);
    unit->setDrawEnable(false);
    const std::vector<u8> hidden = captureHeld(eye, target, 2, file + "_hidden", &mW, &mH);
    unit->setDrawEnable(true);
    f64 sum = 0;
    *count = 0;
    for (size_t i = 0; i + 3 < shown.size() && i + 3 < hidden.size(); i += 4) {
      if (!isChangedPixel(shown, hidden, i / 4)) continue;
      sum += f64(i / 4 / mW);
      ++*count;
    }
    if (picture) *picture = shown;
    if (hiddenPicture) *hiddenPicture = hidden;
    return *count ? sum / f64(*count) : 0.0;
  }

  platform::input::ScriptedInput mInput;
  platform::input::ScopedInput mScope{mInput};
  u32 mW = 0, mH = 0;
};

}  // namespace demogl
