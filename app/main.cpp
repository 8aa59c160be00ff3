// Program entry of greyward5: the start-up checks (asset tree, display), the
// settings location, the application object, the single instance, window and
// main system, then the message loop.
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/ZeError.h"
#include "core/app/ZeRegistry.h"
#include "core/app/sApp.h"
#include "core/app/sBenchmark.h"
#include "core/object/ZePropertyAssign.h"
#include "game/flow/system/sCursor.h"
#include "game/flow/system/sNoxMain.h"
#include "platform/online/LocalOnline.h"
#include "platform/os/Clock.h"
#include "platform/os/File.h"
#include "platform/window/Window.h"
#include "render/device/sRender.h"
#include "render/shader/sShader.h"
#include "resource/rArchive.h"
#include "resource/sResource.h"

namespace {
constexpr const char kSettingsSubfolder[] = "\\ORVANE\\GREYWARD 5";

// What the program cannot start without, told in one line before a window
// opens: the asset tree in the current folder (its system shader package is
// the first file read) and a display.
bool checkStart() {
  char root[sResource::kFilePathMax];
  if (!os::getCurrentDirectory(root, sizeof root)) root[0] = 0;
  if (!sResource::checkAssetRoot(root, &rArchive::DTI, sShader::kArchivePath)) return false;
  std::string why;
  if (platform::window::startVideo(&why)) return true;
  ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: %s\n", sApp::kTitle, why.c_str());
  return false;
}

// Each "--property name=value" sets a registered property of the main system
// by name once it is made; one that cannot be set is told in one line and
// the program goes on without it.
void applyPropertyOptions(int argc, char** argv, ZeObject* main) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--property") != 0) continue;
    const char* assignment = i + 1 < argc ? argv[++i] : "";
    std::string why;
    if (ZePropertyAssign::assign(main, assignment, &why) != ZePropertyAssign::kSet)
      ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: --property %s: %s\n", sApp::kTitle, assignment,
                            why.c_str());
  }
}
// The test switch, "--test-clock FILE": the program's time is a clock the
// frame loop steps by 1/60 s a frame, frames come as fast as the machine
// makes them, and FILE holds the count of frames played (StepClock). What
// waits in the program's time (fades, logos, menus, loading waits, the
// network's and the lobby link's time-outs and keep-alives) then counts
// frames; what follows the machine's time still does (a socket's I/O and
// its waits, sleeps, the sound device's playing). Null without the option.
os::StepClock* startTestClock(int argc, char** argv, bool* refused) {
  constexpr u32 kFramesPerSecond = 60;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--test-clock") != 0) continue;
    const char* path = i + 1 < argc ? argv[i + 1] : "";
    auto* clock = new os::StepClock(kFramesPerSecond);
    if (!path[0] || !clock->countInto(path)) {
      ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: --test-clock %s: the frame count file cannot be made\n",
                            sApp::kTitle, path);
      delete clock;
      *refused = true;
      return nullptr;
    }
    os::setClock(clock);
    return clock;
  }
  return nullptr;
}

// The test switch "--test-draw-every N" (N from 1 to 8): of the frames one
// in N is drawn and shown (sRender::setDrawInterval). Whole-program tests
// play every frame of their test clock and read the window a few times a
// second; the game's own steps still run every frame. 1 without it.
u32 drawIntervalOption(int argc, char** argv, bool* refused) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--test-draw-every") != 0) continue;
    const char* text = i + 1 < argc ? argv[i + 1] : "";
    char* end = nullptr;
    const unsigned long n = std::strtoul(text, &end, 10);
    if (!text[0] || *end || n < 1 || n > 8) {
      ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: --test-draw-every %s: not a count from 1 to 8\n",
                            sApp::kTitle, text);
      *refused = true;
      return 1;
    }
    return u32(n);
  }
  return 1;
}

u64 programClockMs() { return os::clock().now() / (os::kClockFrequency / 1000); }
}  // namespace

int main(int argc, char** argv) {
  // SIGINT and SIGTERM close the window as its close button does.
  platform::window::installStopSignals();
  // Before anything reads the time.
  bool refused = false;
  os::StepClock* testClock = startTestClock(argc, argv, &refused);
  if (refused) return 1;
  const u32 drawInterval = drawIntervalOption(argc, argv, &refused);
  if (refused) return 1;
  // The benchmark system reads "-openautomate" from it when it is made.
  sBenchmark::setCommandLine(argc, argv);
  if (!checkStart()) return 1;
  ZeRegistry::get().setLocation(ZeRegistry::kKindDocuments, kSettingsSubfolder);
  // The local profile signs user 0 in; without one the game runs signed out.
  online::startLocalService();
  // The lobby link's sign-in wait, pings and retries count the program's time.
  if (testClock && online::localService()) online::localService()->setClock(&programClockMs);
  // With [NETWORK] Lobby (and its pinned LobbyKey) the profile signs in to
  // the local lobby too; without them the game stays on system link.
  {
    const ZeRegistry& reg = ZeRegistry::get();
    online::startLobbySignIn(reg.readString("Lobby", "NETWORK", "").getText(),
                             reg.readString("LobbyKey", "NETWORK", "").getText());
  }
  sApp* app = new sApp(0);
  if (!app) return 1;
  int code = 1;
  if (app->create(sApp::kTitle, sApp::kClassName, &sNoxMain::DTI)) {
    if (sCursor* cursor = sCursor::get()) cursor->init();
    applyPropertyOptions(argc, argv, sMain::get());
    if (testClock) sMain::get()->setStepClock(testClock);
    if (sRender* render = sRender::get()) render->setDrawInterval(drawInterval);
    code = app->run();
  }
  delete app;
  // The clock stays installed: threads of static objects may read it to the end.
  return code;
}
