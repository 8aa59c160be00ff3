// Fuzz target: automation scripts, run as the driver's session of a benchmark
// system started with "-openautomate <script>": the script's commands list,
// report and set settings items and run benchmarks until its end answers
// exit. Whatever the script sets, every item keeps a value it allows.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/app/ZeRegistry.h"
#include "core/app/sApp.h"
#include "core/app/sBenchmark.h"
#include "fuzz/FuzzResource.h"
#include "platform/os/Automation.h"

namespace {

constexpr size_t kFuzzScriptMax = 1u << 16;

struct AutomationSettings {
  s32 mLod = 1;
  f32 mGamma = 1.0f;
  bool mVSync = true;
  s32 mThreads = 1;
};
constexpr sApp::Choice kFuzzLodChoices[] = {{"LOW", 0}, {"MIDDLE", 1}, {"HIGH", 2}, {nullptr, 0}};
constexpr f32 kFuzzGammaRange[2] = {0.5f, 2.0f};
constexpr f32 kFuzzThreadRange[2] = {1.0f, 4.0f};

// The settings items and the script's folder, made once; the folder goes at exit.
struct AutomationWorld {
  AutomationWorld() {
    fuzz::silenceDiagnostics();
    mFolder = std::filesystem::temp_directory_path() / ("gw_fuzz_automation_" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(mFolder);
    mScript = (mFolder / "driver.txt").string();
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, (mFolder / "config.ini").string().c_str());
    mpApp = new sApp(0);
    mpApp->addChoiceItem(sApp::bindField(&mSettings, "LOD", &mSettings.mLod), sApp::kGroupGraphics,
                         kFuzzLodChoices);
    mpApp->addRangeItem(sApp::bindField(&mSettings, "Gamma", &mSettings.mGamma), sApp::kGroupGraphics,
                        sApp::kItemFloat, kFuzzGammaRange[0], kFuzzGammaRange[1]);
    mpApp->addItem(sApp::bindField(&mSettings, "VSync", &mSettings.mVSync), sApp::kGroupDisplay,
                   sApp::kItemSwitch);
    mpApp->addRangeItem(sApp::bindField(&mSettings, "Threads", &mSettings.mThreads), sApp::kGroupCpu,
                        sApp::kItemInt, kFuzzThreadRange[0], kFuzzThreadRange[1]);
    mAutomation.setOutput([](const char*, void*) {}, nullptr);
  }
  ~AutomationWorld() {
    delete mpApp;
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }
  // Every value one a session may leave.
  bool settingsAllowed() const {
    return mSettings.mLod >= 0 && mSettings.mLod <= 2 && mSettings.mGamma >= kFuzzGammaRange[0] &&
           mSettings.mGamma <= kFuzzGammaRange[1] && f32(mSettings.mThreads) >= kFuzzThreadRange[0] &&
           f32(mSettings.mThreads) <= kFuzzThreadRange[1];
  }

  std::filesystem::path mFolder;
  std::string mScript;
  sApp* mpApp = nullptr;
  AutomationSettings mSettings;
  os::ScriptedAutomation mAutomation;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kFuzzScriptMax) return 0;
  static AutomationWorld world;
  std::ofstream(world.mScript, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  os::ScopedAutomation scope(world.mAutomation);
  const char* argv[] = {"greyward5", sBenchmark::kAutomationOption, world.mScript.c_str()};
  sBenchmark::setCommandLine(3, argv);
  {
    sBenchmark benchmark;
    // Entries that are no areas: a run of one fails its start and goes idle.
    benchmark.addBenchmark(&sBenchmark::DTI, 2, "Stage A");
    benchmark.addBenchmark(&sApp::DTI, 3);
    // Each frame takes at least one line or ends a state; idle goes back to
    // the commands as closing the window does.
    const size_t frames = 4 * size + 16;
    for (size_t frame = 0; frame < frames && benchmark.mOAEnable; ++frame) {
      benchmark.move();
      benchmark.canClose();
    }
    if (benchmark.mOAEnable) __builtin_trap();  // the script's end answers exit
  }
  world.mAutomation.close();
  if (!world.settingsAllowed()) __builtin_trap();
  return 0;
}
