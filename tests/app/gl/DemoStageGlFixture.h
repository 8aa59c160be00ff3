// The demo tree mirrored into the test's folder (folders made, files
// linked), with an empty archive for every player and item class the
// program knows where the tree has none (the stand-in units take nothing
// from them), so that a story session can start on a demo stage.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/app/sApp.h"
#include "core/object/ZeObject.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sLoadMan.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/area/sNoxArea.h"
#include "platform/input/Input.h"
#include "platform/os/Clock.h"
#include "render/camera/sCamera.h"
#include "tests/app/gl/DemoTreeGlFixture.h"
#include "tests/game/flow/stage/StorySessionTestSupport.h"
#include "tools/art/preview/PngFile.h"

namespace demogl {

// The presented frame (RGBA), also written as art_preview/<file>.png; empty
// when the device gives none.
inline std::vector<u8> capturePresented(const std::string& file, u32* width, u32* height) {
  std::vector<u8> image;
  sRender::get()->finishTranslation();
  gpu::GlControl* gl = gpu::glControl(sRender::get()->getDevice());
  if (!gl || !gl->readPresented(&image, width, height)) return {};
  pngFile::write(std::string(GW_ART_PREVIEW_DIR) + "/" + file + ".png", image, *width, *height);
  return image;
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

class DemoStageGl : public DemoTreeGl {
protected:
  void SetUp() override {
    DemoTreeGl::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    mTree = mFolder / "tree";
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(GW_DEMO_TREE)) {
      const fs::path to = mTree / fs::relative(e.path(), GW_DEMO_TREE);
      if (e.is_directory()) fs::create_directories(to);
      else fs::create_symlink(e.path(), to);
    }
    fs::current_path(mTree);
    std::ifstream empty(mTree / "nativePC/Image/Archive/LoadResource.arc", std::ios::binary);
    mEmptyArchive.assign(std::istreambuf_iterator<char>(empty), {});
    ASSERT_EQ(mEmptyArchive.size(), 8u) << "the tree's load archive is no longer the empty one";
    addPlayerSet(&ZeObject::DTI);
  }
  void addPlayerSet(ZeDTI* record) {
    constexpr u32 kKindPlayer = 0x01, kKindItem = 0x07;
    for (ZeDTI* child = record->getChild(); child; child = child->getNext()) {
      const u32 kind = child->getId() >> 24;
      if (kind == kKindPlayer || kind == kKindItem) {
        std::string path = sLoadMan::archivePath(child->getName());
        for (char& c : path)
          if (c == '\\') c = '/';
        const fs::path file = mTree / "nativePC" / (path + ".arc");
        if (!fs::exists(file)) std::ofstream(file, std::ios::binary).write(
            reinterpret_cast<const char*>(mEmptyArchive.data()), std::streamsize(mEmptyArchive.size()));
      }
      addPlayerSet(child);
    }
  }

  gpu::GlControl* gl() { return gpu::glControl(sRender::get()->getDevice()); }

  // The main system booted through the demo area into free play on `stage`
  // (live progress `progress`) with player 0 of the class named
  // `playerClass`; each frame after that takes 1/60 s of `clock`, when one
  // is given. Fails the test when a step does not come.
  //
  // With `mbBootOnClock` the story session boots on `clock` too. The stage's
  // units and orders run from the stage start's second step, a dozen frames
  // before play, and on the machine's clock a loaded machine's slow frames
  // make those up to half a second of game time each (the arrival line may
  // have closed and the yard's enemies come out before the test's first
  // frame). On `clock` a boot frame is as long as the main loop's shortest,
  // whatever the loader takes, and play then waits for the stage to settle
  // (settleStage) before the test's own steps.
  void playStage(const char* playerClass, s32 stage, s32 progress, os::ManualClock* clock = nullptr) {
    ASSERT_NE(sApp::get(), nullptr);
    sApp::get()->mbActive = true;
    ASSERT_NE(startMain(), nullptr);
    sNoxArea* areas = sNoxArea::get();
    ASSERT_TRUE(bootUntil([&] { return areas->isDemoArea() && areas->isDemoArea()->mInit; }));
    const ZeDTI* player = ZeDTI::findByName(playerClass, &ZeObject::DTI);
    ASSERT_NE(player, nullptr) << playerClass;
    if (clock && mbBootOnClock) takeClock(clock);
    gametest::startStorySession(player->getId(), stage, progress);
    ASSERT_TRUE(bootUntil([&] { return areas->isGameArea() && areas->isGameArea()->isPlaying(); }));
    fs::create_directories(GW_ART_PREVIEW_DIR);
    if (clock && !mbBootOnClock) takeClock(clock);
    if (clock && mbBootOnClock) settleStage();
  }
  // Booted on the test's clock, play begins a sixth of a second of game
  // time into the stage, before the stage shows what it shows a player (a
  // boot on the machine's clock played that time in its slow frames). Up to
  // 10 s of frames until, by the game's own state:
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
  void takeClock(os::ManualClock* clock) {
    mpClock = clock;
    clock->keepTimeOnThisThread();
    clock->setStepPerRead(10000);
    mpMain->setClock(clock);
  }
  // Frames of 1/60 s each on the clock `playStage` was given.
  void frames(u32 n) {
    for (u32 i = 0; i < n; ++i) {
      if (mpClock) mpClock->advance(os::kClockFrequency / 60);
      mpMain->move();
    }
  }
  // `n` frames with player 0's camera held at `eye` looking at `target`,
  // then the presented picture of the last (capturePresented); empty
  // without a camera.
  std::vector<u8> captureHeld(const ZeVector3& eye, const ZeVector3& target, u32 n, const std::string& file, u32* width,
                              u32* height) {
    if (!holdView(eye, target, n)) return {};
    return capturePresented(file, width, height);
  }
  // `n` frames with player 0's camera held at `eye` looking at `target`;
  // false without a camera.
  bool holdView(const ZeVector3& eye, const ZeVector3& target, u32 n) {
    uPlayer* player = sPlayer::get()->getPlayer(0);
    uCameraCtrl* camera = player ? player->getCameraCtrl() : nullptr;
    if (!camera) return false;
    for (u32 i = 0; i < n; ++i) {
      camera->mQFPS.mForceEye = eye;
      camera->mQFPS.mForceTarget = target;
      camera->mQFPS.mbForceEye = camera->mQFPS.mbForceTarget = 1;
      frames(1);
    }
    return true;
  }

  fs::path mTree;
  std::vector<u8> mEmptyArchive;
  os::ManualClock* mpClock = nullptr;
  // Off unless a case asks: the others were written against a boot on the
  // machine's clock.
  bool mbBootOnClock = false;
};

// The stage played by a test: scripted input, the program's application,
// a frame clock to hand to `playStage`, and the last picture's size.
class DemoStagePlayGl : public DemoStageGl {
protected:
  platform::input::ScriptedInput mInput;
  platform::input::ScopedInput mScope{mInput};
  sApp mApp;
  os::ManualClock mClock;
  u32 mW = 0, mH = 0;
};

}  // namespace demogl
