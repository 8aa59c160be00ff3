// The figure viewer: the figure rows, the gallery's locked cells and cursor,
// the forced settings put back on every way out, the view's controls and
// their limits, the help that freezes them, the music guard on cancel, and
// the scene's model cap, missing archives and its release.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <algorithm>
#include <chrono>
#include <thread>

#include "core/unit/sUnit.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/screen/uIdViewer02.h"
#include "game/view/camera/uCameraBase.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"
#include "render/model/uModel.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/interface/screen/SceneTestSupport.h"
#include "tests/game/interface/screen/ScreenTestWorld.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/formats/SdlWriter.h"
#include "tools/interface/MenuPageLayouts.h"
#include "tools/model/MenuSceneBuilder.h"
#include "tools/sound/RequestWriter.h"

namespace {

using screenTest::kCancel;
using screenTest::kDecide;
namespace fs = std::filesystem;

constexpr u32 kModelLine = 10;

// An output stream doesn't create directories, so the parents are made first. The stream is a
// temporary, closed at the end of the statement, so the file is complete when this returns.
void writeFile(const fs::path& path, const std::vector<u8>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The path carries no extension. writeSchedule() stores the model as jointed.mod in the matching
// folder below nativePC, and the two must stay in step or the schedule names a model that isn't
// there.
constexpr const char* kJointedModel = "id\\figdata\\test\\jointed";

// A figure schedule of `models` model units; those from the second on take
// the jointed model when `jointed`.
std::vector<u8> figureSchedule(u32 models, bool jointed = false) {
  SdlWriter w;
  w.frameWord = 60;
  // This track takes index 0, so the first model unit is track 1.
  w.tracks.push_back({4, 0, 0, "", 0, {}, {}});
  const u32 model = w.addResource(ArcWriter::classIdOf("rModel"), kJointedModel);
  for (u32 i = 0; i < models; ++i) {
    // The index is read before the push, so it is the unit's own and the property track can name
    // it as parent. With three jointed models the units are tracks 1, 2 and 4, and their mpModel
    // tracks are 3 (parent 2) and 5 (parent 4).
    const u32 unit = u32(w.tracks.size());
    w.tracks.push_back({2, 0, kModelLine, "model" + std::to_string(i), ArcWriter::classIdOf("uModel"), {}, {}});
    // The first model never gets the jointed resource, even in a jointed schedule; tests look for
    // joints from the second model on.
    if (!jointed || i == 0) continue;
    std::vector<u8> value;
    // The property's value is the resource index that addResource() returned, stored as bytes.
    SdlWriter::append(value, model);
    w.tracks.push_back({11, 2, unit, "mpModel", 0, {0}, value});
  }
  return w.build();
}

// A small box model with the joints the figure fix-ups name: figure 46's
// followers and followed joints, and figure 17's turned joints.
std::vector<u8> jointedModel() {
  modelWriter::Model m = menuScene::cursorModel();
  // Each joint is pushed together with one local and one base matrix, which keeps the three lists
  // in the same order. Joint 5 moves up by 5 in its local matrix and down by 5 in its base matrix,
  // so the two cancel out.
  for (u8 number : {1, 2, 5, 6, 10, 11, 12, 62, 63, 64, 65, 66, 67, 68, 69}) {
    modelWriter::Joint joint;
    joint.number = number;
    joint.offset[1] = f32(number);
    m.joints.push_back(joint);
    m.localMatrices.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, f32(number), 0, 1});
    m.baseMatrices.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -f32(number), 0, 1});
  }
  return modelWriter::build(m);
}

// Files go below nativePC in the test's own root: a test writes a schedule, then viewing() unlocks
// the figure, opens the gallery and steps into the view. Schedules have to be written before the
// view is entered, since the scene is built from them there.
class FigureViewer : public screenTest::ScreenWorld {
protected:
  gametest::ModelRoot mRoot;
  fs::path mNative;
  void SetUp() override {
    ScreenWorld::SetUp();
    mNative = fs::path(mRoot.string()) / "nativePC";
    ASSERT_TRUE(menuPageLayouts::writeAll(mRoot.string()));
    scenetest::writeNullWhite(mNative);
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    setMaps({{0, 1}, {123, 47}, {124, 2}, {229, 1}});
    sInfoMan::get()->getLiveSystemInfo().resetProgress();
  }
  // Figures count from 1 and bits from 0, so figure 46 is bit 45. Figure 0 would wrap round to a
  // huge bit number and must not be passed.
  void unlock(u32 figure) { sInfoMan::get()->getLiveSystemInfo().setBit(cSystemInfo::kSetA, figure - 1); }
  void writeSchedule(s32 figure, u32 models, bool jointed = false) {
    std::string path = uIdViewer02::schedulePath(figure) + ".sdl";
    // schedulePath() uses backslashes, which are plain characters in a file name outside Windows.
    // With them replaced, figure 7 gives id/figdata/fig07/fig_main.sdl.
    std::replace(path.begin(), path.end(), '\\', '/');
    writeFile(mNative / path, figureSchedule(models, jointed));
    if (jointed) writeFile(mNative / "id" / "figdata" / "test" / "jointed.mod", jointedModel());
  }
  // The figure music's request set: figure 6's request, naming no stream
  // (nothing to open when it plays).
  void writeMusic() {
    StrqDesc desc;
    StrqDesc::Request request;
    request.reqNo = 106;
    desc.requests = {request};
    writeFile(mNative / "sound" / "bgm" / "st_figure.stq", writeStrq(desc));
  }
  void step(uIdViewer02& s, u32 trg = 0, u32 rep = 0) {
    input(trg);
    for (u32& w : mpPad->mRep) w = 0;
    mpPad->mRep[mpPad->getActivePad()] = rep;
    s.move();
    // Pressed keys are cleared after the move, so pressKey() lasts exactly one step, while
    // holdKey() stays down until it is called again with false.
    for (s32 key = 0; key < 256; ++key) mpPad->setKeyPressed(key, false);
  }
  void stepTo(uIdViewer02& s, u8 routine) {
    for (s32 n = 0; n < 40 && s.getRoutine() != routine; ++n) step(s);
    ASSERT_EQ(s.getRoutine(), routine);
  }
  std::unique_ptr<uIdViewer02> gallery() {
    auto screen = std::make_unique<uIdViewer02>();
    screen->init();
    stepTo(*screen, uIdViewer02::kGallery);
    takeSe();
    return screen;
  }
  // The gallery opened on figure n, stepped until its scene is ready.
  std::unique_ptr<uIdViewer02> viewing(s32 figure) {
    // The unlock comes before the gallery opens because the screen holds its own bits in mUnlock,
    // and a locked cell would refuse the decide below.
    unlock(u32(figure));
    auto screen = gallery();
    screen->mCursor = figure - 1;
    step(*screen, kDecide);
    stepTo(*screen, uIdViewer02::kView);
    // The scene waits for the loader thread's archives, at its own pace.
    for (s32 n = 0; n < 400 && !screen->mSceneReady; ++n) {
      step(*screen);
      // The sleep happens just while something is loading. At 5 ms a frame, 400 frames allow the
      // loader about 2 seconds, and a scene with nothing to load isn't slowed down.
      if (sResource::get()->isLoading()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A function that returns a value can't use ASSERT_TRUE, so a scene that never gets ready is
    // noted here and the screen is still returned. Tests that depend on the scene assert
    // mSceneReady again.
    EXPECT_TRUE(screen->mSceneReady) << "scene step " << int(screen->getSceneStep());
    takeSe();
    return screen;
  }
  void useKeyboard() { mpPad->mInputKind = sNoxPad::kInputKeyboardMouse; }
  void holdKey(s32 key, bool on) { mpPad->setKeyHeld(key, on); }
  void pressKey(s32 key) { mpPad->setKeyPressed(key, true); }
};

// A list ends with the figure's own archive, numbered with two digits, and its names all get the
// same folder in front. Figures 0 and 47 lie just outside the 46 rows and give no archives.
TEST(FigureRows, ArchivesSplitAtCommasSkipEmptyOnesAndEndWithTheFiguresOwn) {
  const struct {
    s32 figure;
    std::vector<std::string> names;
  } cases[] = {
      {1, {"uOm0019", "uPl00DorinNormal", "uWp02", "fig01"}},
      {12, {"uOm0019", "uEm97Butcher", "fig12"}},
      {45, {"uOm0019", "uPl02MaraCos2", "uWp1f", "fig45"}},
      {46, {"uOm0019", "uEm82", "uEm8c", "fig46"}},
      {0, {}},
      {47, {}},
  };
  for (const auto& c : cases) {
    std::string out[uIdViewer02::kArchiveMax];
    ASSERT_EQ(uIdViewer02::figureArchives(c.figure, out), c.names.size()) << c.figure;
    for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(out[i], "Image\\Archive\\" + c.names[i]) << c.figure;
  }
  for (s32 n = 1; n <= 46; ++n)
    EXPECT_EQ(std::string(uIdViewer02::figureRow(n)).rfind("uOm0019,", 0), 0u) << "every row starts with the pedestal";
  EXPECT_EQ(uIdViewer02::schedulePath(7), "id\\figdata\\fig07\\fig_main");
  EXPECT_EQ(uIdViewer02::helpMessage(15, 0), 2398);
  EXPECT_EQ(uIdViewer02::helpMessage(15, 1), 2412);
  EXPECT_EQ(uIdViewer02::helpMessage(16, 1), 2399);
  EXPECT_EQ(uIdViewer02::helpMessage(19, 1), 2414);
  EXPECT_EQ(uIdViewer02::helpMessage(14, 1), 2392) << "rows outside 15-19 keep their message";
}

// The turn of the recorded joints: M x R(a), R about the vertical axis.
TEST(FigureRows, RecordedJointsTurnAboutTheVerticalAxis) {
  // The fixed seed makes the engine give the same numbers on each run, so a failure can be
  // repeated.
  std::mt19937 random(131);
  std::uniform_real_distribution<f32> value(-100.0f, 100.0f);
  ZeMatrix in[8], out[8];
  for (ZeMatrix& m : in)
    for (ZeVector4& row : m.m) {
      // The values are drawn into variables first because the evaluation order of constructor
      // arguments is unspecified, and compilers could otherwise put them in different places.
      const f32 x = value(random), y = value(random), z = value(random), w = value(random);
      row = ZeVector4(x, y, z, w);
    }
  // This float is about 4.4e-8 above a true quarter turn, so its cosine isn't quite zero. With
  // values up to 100 the error in x and z stays near 4.4e-6, well inside their 1e-4 tolerance.
  const f32 quarter = 1.5707964f;
  uIdViewer02::turnMatrices(in, 8, quarter, out);
  for (u32 i = 0; i < 8; ++i)
    for (u32 r = 0; r < 4; ++r) {
      // A quarter turn takes (x, y, z) to (z, y, -x) for row vectors.
      EXPECT_NEAR(out[i].m[r].x, in[i].m[r].z, 1e-4f);
      EXPECT_NEAR(out[i].m[r].y, in[i].m[r].y, 1e-6f);
      EXPECT_NEAR(out[i].m[r].z, -in[i].m[r].x, 1e-4f);
      // The turn never touches w, so it is compared exactly.
      EXPECT_EQ(out[i].m[r].w, in[i].m[r].w);
    }
  // The turn of the translation row (0, 0, 1, 1) by a: (sin a, 0, cos a).
  ZeMatrix t;
  t.m[3] = ZeVector4(0, 0, 1, 1);
  ZeMatrix turned;
  // An angle off the quarter turn shows that sine and cosine sit in the right places: 0.5 should
  // give about (0.479, 0, 0.878).
  uIdViewer02::turnMatrices(&t, 1, 0.5f, &turned);
  EXPECT_NEAR(turned.m[3].x, std::sin(0.5f), 1e-6f);
  EXPECT_NEAR(turned.m[3].z, std::cos(0.5f), 1e-6f);
}

TEST_F(FigureViewer, LockedCellsAreRefusedAndShowTheLockedName) {
  auto screen = gallery();
  EXPECT_EQ(screen->mUnlock[0] | screen->mUnlock[1], 0u);
  for (s32 cell : {0, 17, 45}) {
    screen->mCursor = cell;
    step(*screen, kDecide);
    EXPECT_EQ(takeSe(), 71);
    EXPECT_EQ(screen->getRoutine(), uIdViewer02::kGallery);
  }
  // The first screen was opened with nothing unlocked, so a new gallery is made after the unlock.
  unlock(46);
  auto fresh = gallery();
  fresh->mCursor = 45;
  step(*fresh, kDecide);
  EXPECT_EQ(takeSe(), 69);
  // Cells count from 0 and figures from 1, so cell 45 is figure 46. The accepted decide leaves the
  // gallery routine within the same frame.
  EXPECT_EQ(fresh->mFigNo, 46u);
  EXPECT_EQ(fresh->getRoutine(), uIdViewer02::kExit);
}

// The 46 cells fill four rows of ten and a last row of six, 40 to 45. Down from 35 reaches 45, but
// down from 36 would need cell 46, so the cursor stays. Left and right run on over row ends, 9 to
// 10 and back, and stop at cells 0 and 45.
TEST_F(FigureViewer, TheCursorMovesOverRowsOfTenWithoutWrapping) {
  const struct {
    s32 from;
    u32 rep;
    s32 to;
  } cases[] = {
      {0, uIdBase::kLeft, 0},   {45, uIdBase::kRight, 45}, {9, uIdBase::kRight, 10}, {10, uIdBase::kLeft, 9},
      {5, uIdBase::kDown, 15},  {5, uIdBase::kUp, 5},      {36, uIdBase::kDown, 36}, {35, uIdBase::kDown, 45},
      {45, uIdBase::kUp, 35},
  };
  auto screen = gallery();
  for (const auto& c : cases) {
    screen->mCursor = c.from;
    step(*screen, 0, c.rep);
    EXPECT_EQ(screen->mCursor, c.to) << c.from << " " << std::hex << c.rep;
    // Sound 66 marks a real move and -1 means none was made. Reading it for each case also clears
    // it for the next.
    EXPECT_EQ(takeSe(), c.to != c.from ? 66 : -1) << c.from;
  }
}

TEST_F(FigureViewer, SettingsAndConvergenceComeBackOnEveryWayOut) {
  cNoxMainState* main = cNoxMainState::get();
  ASSERT_NE(main, nullptr);
  // All three differ from the forced HIGH, ON and ON, so a setting that isn't put back shows up.
  const char* before[3] = {"LOW", "OFF", "OFF"};
  for (s32 k = 0; k < 3; ++k) main->setConfigValue(uIdViewer02::kConfigKeys[k], before[k]);
  ASSERT_STREQ(main->getConfigValueText("Lighting"), "LOW");
  // The camera lives on this test's stack, which is why the viewport is set back to null on the
  // last line, before it is destroyed.
  uCameraBase menuCamera;
  sCamera::get()->setViewportCamera(0, &menuCamera);
  writeSchedule(1, 3);
  // A figure archive that is there (a queued request) and its others missing.
  writeFile(mNative / "Image" / "Archive" / "fig01.arc", {'A', 'R', 'C', 0});

  // The forced values are already expected in the gallery, before a figure is chosen.
  const auto expectForced = [main] {
    EXPECT_STREQ(main->getConfigValueText("Lighting"), "HIGH");
    EXPECT_STREQ(main->getConfigValueText("NormalMapping"), "ON");
    EXPECT_STREQ(main->getConfigValueText("Specular"), "ON");
    EXPECT_FLOAT_EQ(sRender::get()->getConvergence(), 500.0f);
  };
  const auto expectRestored = [&] {
    for (s32 k = 0; k < 3; ++k) EXPECT_STREQ(main->getConfigValueText(uIdViewer02::kConfigKeys[k]), before[k]);
    EXPECT_FLOAT_EQ(sRender::get()->getConvergence(), 32.0f);
    EXPECT_EQ(sCamera::get()->getViewportCamera(0), &menuCamera);
  };
  // Left on the first frame of the view, while its archives load.
  {
    unlock(1);
    auto screen = gallery();
    expectForced();
    step(*screen, kDecide);
    stepTo(*screen, uIdViewer02::kView);
    step(*screen);
    ASSERT_TRUE(screen->isSceneBuilt());
    // Figure 1 lists four archives and just fig01.arc was written, so one is requested and three
    // are passed over.
    EXPECT_EQ(screen->getArchiveCount(), 1u) << "the missing archives are skipped";
    EXPECT_NE(sCamera::get()->getViewportCamera(0), &menuCamera);
    // Nothing else closes this screen, so its destruction alone has to put back the settings, the
    // convergence and the menu's camera.
    screen.reset();
    expectRestored();
  }
  // Killed while a figure shows.
  {
    auto screen = viewing(1);
    ASSERT_TRUE(screen->mSceneReady);
    expectForced();
    screen->kill();
    // kill() itself must bring back the convergence and the camera. The three settings are checked
    // after the screen is destroyed.
    EXPECT_FLOAT_EQ(sRender::get()->getConvergence(), 32.0f);
    EXPECT_EQ(sCamera::get()->getViewportCamera(0), &menuCamera);
    screen->releaseScene();  // safe a second time
    screen.reset();
    expectRestored();
  }
  // Cancelled from the gallery: the closing fade runs the close hook.
  {
    auto screen = gallery();
    step(*screen, kCancel);
    EXPECT_EQ(takeSe(), 78);
    stepTo(*screen, uIdViewer02::kEnded);
    step(*screen);
    EXPECT_EQ(screen->getResult(), -1);
    // The convergence is back once the closing fade has ended, while the screen still exists.
    EXPECT_FLOAT_EQ(sRender::get()->getConvergence(), 32.0f);
    screen.reset();
    expectRestored();
  }
  sCamera::get()->setViewportCamera(0, nullptr);
}

TEST_F(FigureViewer, TheSceneCollectsAtMost32ModelsAndTheFirstWithoutParentTurns) {
  // The schedule holds 40 model units, 8 more than the scene can collect.
  writeSchedule(2, 40);
  auto screen = viewing(2);
  ASSERT_TRUE(screen->mSceneReady);
  EXPECT_EQ(screen->getModelCount(), 32u);
  EXPECT_EQ(screen->getMainModel(), screen->getModel(0));
  for (u32 i = 0; i < 32; ++i) {
    EXPECT_TRUE(screen->getModel(i)->isVisible());
    EXPECT_FALSE(screen->getModel(i)->mFootAdjust);
  }
  EXPECT_EQ(sCamera::get()->getViewportCamera(0), screen->getCamera());
  EXPECT_FLOAT_EQ(screen->getCamera()->mFov, 34.0f) << "the reset zoom 0.4";
  EXPECT_FLOAT_EQ(screen->getCamera()->mNearPlane, 16.0f);
  EXPECT_FLOAT_EQ(screen->getCamera()->mFarPlane, 4000000.0f);
}

TEST_F(FigureViewer, AFigureWithoutScheduleStillShowsAndPansButCannotTurn) {
  auto screen = viewing(3);
  ASSERT_TRUE(screen->mSceneReady);
  EXPECT_EQ(screen->getModelCount(), 0u);
  useKeyboard();
  holdKey(uIdViewer02::kKeyDown, true);
  holdKey(uIdViewer02::kKeyA, true);
  // One frame with both keys down: the tilt stays at its reset value of 0.03 while the pan moves
  // by its step of 3, so the refused tilt doesn't block the pan.
  step(*screen);
  EXPECT_FLOAT_EQ(screen->mCamAngle, 0.03f) << "tilting needs a main model";
  EXPECT_FLOAT_EQ(screen->mDefOfsPos.x, 3.0f);
}

// Figure 17's eight joints of the third model are recorded once the scene
// is ready and turn with the figure about the vertical axis; figure 46's
// joints of its third to fifth models follow the second model's, and let
// go of the viewer's links when the scene goes.
TEST_F(FigureViewer, FigureJointsTurnWithTheFigureAndFollowTheSecondModel) {
  writeSchedule(17, 3, true);
  unlock(17);
  // viewing() can't be used here. It steps on until the scene is ready, and by then the joints
  // have been recorded and it is too late to place them.
  auto screen = gallery();
  screen->mCursor = 16;
  step(*screen, kDecide);
  stepTo(*screen, uIdViewer02::kView);
  // While its models are hidden, the turned joints take known places.
  for (s32 n = 0; n < 3 && screen->getModelCount() < 3; ++n) step(*screen);
  ASSERT_EQ(screen->getModelCount(), 3u);
  uModel* third = screen->getModel(2);
  ASSERT_NE(third->getJoint(69), nullptr);
  for (u8 number : {62, 63, 64, 65, 66, 67, 68, 69}) {
    ZeMatrix m;
    // Each joint gets its own distance from the axis; joint 62 stands at (72, 5, 0).
    m.m[3] = ZeVector4(10.0f + number, 5.0f, 0.0f, 1.0f);
    third->getJoint(number)->setWorldMat(m);
  }
  for (s32 n = 0; n < 20 && !screen->mSceneReady; ++n) step(*screen);
  ASSERT_TRUE(screen->mSceneReady);
  uModel* main = screen->getMainModel();
  // The turn counts from mFigDefAngle, the angle that belongs to the recorded pose. A quarter turn
  // more takes joint 62 from (72, 5, 0) to (0, 5, -72).
  main->setAngleY(screen->mFigDefAngle + 1.5707964f);
  step(*screen);
  for (u8 number : {62, 63, 64, 65, 66, 67, 68, 69}) {
    ZeMatrix m;
    third->getJoint(number)->getWorldMat(&m);
    EXPECT_NEAR(m.m[3].x, 0.0f, 1e-3f) << int(number);
    EXPECT_NEAR(m.m[3].z, -(10.0f + number), 1e-3f) << int(number) << ": a quarter turn about the vertical";
    EXPECT_NEAR(m.m[3].y, 5.0f, 1e-5f);
  }
  // Figure 17's screen and its scene go before figure 46 opens.
  screen.reset();

  writeSchedule(46, 5, true);
  auto figure46 = viewing(46);
  ASSERT_EQ(figure46->getModelCount(), 5u);
  // Models 2, 3 and 4 must all be tied to model 1. The followed joint can have another number than
  // the follower: joint 6 follows 237, while 1 and 12 follow their own numbers.
  for (u32 i = 2; i < 5; ++i)
    for (const auto& [joint, follows] : {std::pair{1, 1}, std::pair{6, 237}, std::pair{12, 12}}) {
      const auto* link = dynamic_cast<const ConstraintJointToJoint*>(figure46->getModel(i)->getJoint(joint)->mpConstraint);
      ASSERT_NE(link, nullptr) << i << " " << joint;
      EXPECT_EQ(link->getModel(), figure46->getModel(1));
      EXPECT_EQ(link->mJointNo, follows);
    }
  EXPECT_EQ(figure46->getModel(1)->getJoint(1)->mpConstraint, nullptr) << "the second model follows nothing";
  uModel* held = figure46->getModel(2);
  // Releasing the scene may destroy the model, so a handle is taken beforehand and the raw pointer
  // is used again only if the handle still finds its unit.
  cUnitHandle heldHandle(held);
  figure46->releaseScene();
  if (heldHandle.get()) {
    EXPECT_EQ(held->getJoint(1)->mpConstraint, nullptr);
  }
}

TEST_F(FigureViewer, ControlsStopAtTheirLimits) {
  writeSchedule(4, 2);
  const struct {
    s32 key;
    f32 zoom, angle, x, y;
  } cases[] = {
      {uIdViewer02::kKeyPageUp, 0.0f, 0.03f, 0, 0},
      {uIdViewer02::kKeyPageDown, 1.0f, 0.03f, 0, 0},
      {uIdViewer02::kKeyDown, 0.4f, uIdViewer02::kTiltLimit, 0, 0},
      {uIdViewer02::kKeyUp, 0.4f, -uIdViewer02::kTiltLimit, 0, 0},
      {uIdViewer02::kKeyA, 0.4f, 0.03f, 50, 0},
      {uIdViewer02::kKeyD, 0.4f, 0.03f, -50, 0},
      {uIdViewer02::kKeyW, 0.4f, 0.03f, 0, -74},
      {uIdViewer02::kKeyS, 0.4f, 0.03f, 0, 85},
  };
  auto screen = viewing(4);
  ASSERT_TRUE(screen->mSceneReady);
  useKeyboard();
  for (const auto& c : cases) {
    // The reset starts each case from zoom 0.4, tilt 0.03 and no pan, so limits reached earlier
    // don't add up. These are also the values the table expects for controls the key doesn't move.
    pressKey(uIdViewer02::kKeyR);
    step(*screen);
    holdKey(c.key, true);
    // 200 frames are far more than needed: at 3 a frame the sideways pan reaches 50 in 17 frames,
    // and the rest show that it stays there.
    for (s32 n = 0; n < 200; ++n) step(*screen);
    holdKey(c.key, false);
    EXPECT_FLOAT_EQ(screen->mZoom, c.zoom) << c.key;
    EXPECT_FLOAT_EQ(screen->mCamAngle, c.angle) << c.key;
    EXPECT_FLOAT_EQ(screen->mDefOfsPos.x, c.x) << c.key;
    EXPECT_FLOAT_EQ(screen->mDefOfsPos.y, c.y) << c.key;
    EXPECT_FLOAT_EQ(screen->getCamera()->mFov, uIdViewer02::fovOf(c.zoom)) << c.key;
  }
  // The camera looks at the pivot from mCamLength away, up across the tilt.
  const ZeVector3 eye = screen->getCamera()->mCameraPos, up = screen->getCamera()->mCameraUp;
  const f32 a = screen->mCamAngle;
  EXPECT_NEAR(eye.y, 76.0f + 85.0f + std::sin(a) * 460.0f, 1e-3f);
  EXPECT_NEAR(eye.z, std::cos(a) * 460.0f, 1e-3f);
  EXPECT_NEAR(up.z, -std::sin(a), 1e-6f);
  // The arrows turn the figure by 3 degrees a frame.
  uModel* main = screen->getMainModel();
  ASSERT_NE(main, nullptr);
  const f32 start = main->getAngleY();
  holdKey(uIdViewer02::kKeyRight, true);
  for (s32 n = 0; n < 10; ++n) step(*screen);
  holdKey(uIdViewer02::kKeyRight, false);
  // The turn is measured from the angle before the key went down; ten frames make 30 degrees.
  EXPECT_NEAR(main->getAngleY() - start, 10 * uIdViewer02::kTurnStep, 1e-4f);
  pressKey(uIdViewer02::kKeyR);
  step(*screen);
  EXPECT_NEAR(main->getAngleY(), screen->mFigDefAngle, 1e-6f) << "reset turns it back";
}

TEST_F(FigureViewer, TheHelpFreezesEveryControlUntilClosed) {
  writeSchedule(5, 1);
  auto screen = viewing(5);
  useKeyboard();
  pressKey(uIdViewer02::kKeyF1);
  step(*screen);
  ASSERT_TRUE(screen->mHelp);
  // The keys go down after the help has opened and stay down past its closing, so they press on
  // the frozen view for all five frames.
  holdKey(uIdViewer02::kKeyPageUp, true);
  holdKey(uIdViewer02::kKeyRight, true);
  holdKey(uIdViewer02::kKeyW, true);
  const f32 angle = screen->getMainModel()->getAngleY();
  for (s32 n = 0; n < 5; ++n) step(*screen);
  EXPECT_FLOAT_EQ(screen->mZoom, 0.4f);
  EXPECT_FLOAT_EQ(screen->mDefOfsPos.y, 0.0f);
  EXPECT_FLOAT_EQ(screen->getMainModel()->getAngleY(), angle);
  step(*screen, kCancel);
  EXPECT_FALSE(screen->mHelp);
  EXPECT_EQ(screen->getRoutine(), uIdViewer02::kView) << "cancel closes the help, not the view";
  // The keys are still held, so the first frame after the help closes must move the zoom again
  // without a new press.
  step(*screen);
  EXPECT_LT(screen->mZoom, 0.4f);
  holdKey(uIdViewer02::kKeyPageUp, false);
  holdKey(uIdViewer02::kKeyRight, false);
  holdKey(uIdViewer02::kKeyW, false);
  pressKey(uIdViewer02::kKeyF1);
  step(*screen);
  ASSERT_TRUE(screen->mHelp);
  pressKey(uIdViewer02::kKeyEscape);
  step(*screen);
  EXPECT_FALSE(screen->mHelp) << "Escape closes it too";
  EXPECT_EQ(screen->getRoutine(), uIdViewer02::kView);
}

TEST_F(FigureViewer, TheMusicButtonHoldsCancelOffForATenthOfASecond) {
  // The run without music has to come first, because the request file stays in the root once it is
  // written. In that run the button starts no guard time and the cancel works at once.
  for (const bool music : {false, true}) {
    if (music) writeMusic();
    writeSchedule(6, 1);
    auto screen = viewing(6);
    useKeyboard();
    const auto mouseCancel = [&] {
      // The pointer is off the entries and step() can't pass a mouse button, so this frame is made
      // by hand and the repeat words are cleared here too.
      input(0, screenTest::outside(), 2);
      for (u32& w : mpPad->mRep) w = 0;
      screen->move();
      input(0);  // the button let go
    };
    mouseCancel();
    EXPECT_EQ(screen->getRoutine(), uIdViewer02::kView) << "the button is not a cancel here";
    EXPECT_EQ(screen->mMusicGuardTime > 0.0f, music);
    step(*screen, kCancel);
    if (music) {
      EXPECT_EQ(screen->getRoutine(), uIdViewer02::kView) << "0.033 s after";
      step(*screen);
      step(*screen);
      // This is the fourth frame after the button, about 0.133 s, so the tenth of a second is over
      // and the cancel goes through. The refused one came after a single frame.
      step(*screen, kCancel);
    }
    EXPECT_EQ(screen->getRoutine(), uIdViewer02::kGallery) << music;
    EXPECT_EQ(takeSe(), 64);
    // Going back to the gallery releases the figure's scene, and sound 64 marks the return where
    // leaving the gallery itself gives 78.
    EXPECT_FALSE(screen->isSceneBuilt());
    EXPECT_EQ(screen->mMode, uIdViewer02::kModeGallery);
  }
}

}  // namespace
