// Program entry of greyward5: settings location, the application object, the
// single instance, window and main system, then the message loop.
#include "core/app/ZeRegistry.h"
#include "core/app/sApp.h"
#include "core/app/sBenchmark.h"
#include "game/flow/system/sCursor.h"
#include "game/flow/system/sNoxMain.h"
#include "platform/online/LocalOnline.h"
#include "platform/window/Window.h"

namespace {
constexpr const char kSettingsSubfolder[] = "\\ORVANE\\GREYWARD 5";
}

int main(int argc, char** argv) {
  // SIGINT and SIGTERM close the window as its close button does.
  platform::window::installStopSignals();
  // The benchmark system reads "-openautomate" from it when it is made.
  sBenchmark::setCommandLine(argc, argv);
  ZeRegistry::get().setLocation(ZeRegistry::kKindDocuments, kSettingsSubfolder);
  // The local profile signs user 0 in; without one the game runs signed out.
  online::startLocalService();
  sApp* app = new sApp(0);
  if (!app) return 1;
  int code = 1;
  if (app->create(sApp::kTitle, sApp::kClassName, &sNoxMain::DTI)) {
    if (sCursor* cursor = sCursor::get()) cursor->init();
    code = app->run();
  }
  delete app;
  return code;
}
