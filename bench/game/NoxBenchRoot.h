// What the benchmarks that run the whole main system share: a frame clock
// that steps one frame of the base rate per frame, and a throw-away resource
// root with the null-white texture, windowed settings and the boot archives
// the main system opens on its way to the demo area.
#pragma once

#include <atomic>
#include <cmath>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/ZeRegistry.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sLoadMan.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/formats/TexWriter.h"

namespace noxbench {

// The main system's frame clock: every frame takes exactly one frame of the
// game's base rate, however fast the frames really run, so the game steps as
// it would at that rate, its rate cap never makes a frame wait, and every run
// takes the same frames. Only the main system reads it; the loader, mixer and
// streaming threads keep the system clock and its real sleeps. Each reading
// adds a microsecond, so that the main system's first frame, which measures
// from that frame's own start, sees its minimum step come.
class FrameClock final : public os::Clock {
public:
  u64 now() override { return mNow.fetch_add(kReadStep, std::memory_order_relaxed); }
  void sleep(u32 ms) override {
    mNow.fetch_add(u64(ms) * (os::kClockFrequency / 1000), std::memory_order_relaxed);
  }
  void nextFrame(f32 baseRate) {
    // Rounded up: the frame must not measure a hair under one step.
    const f64 rate = baseRate > 0.0f ? f64(baseRate) : 30.0;
    mNow.fetch_add(u64(std::ceil(f64(os::kClockFrequency) / rate)), std::memory_order_relaxed);
  }

private:
  static constexpr u64 kReadStep = 1000;
  std::atomic<u64> mNow{1};
};

// A resource root of its own with windowed settings (a small window keeps
// the null device's per-frame clears cheap), the null-white texture every
// model unit asks for and the shadow receivers' noise texture. Setting a
// resource root makes it the working folder, so the root puts the working
// folder back before it removes itself.
class Root {
public:
  explicit Root(const char* name) {
    namespace fs = std::filesystem;
    std::error_code error;
    mCwd = fs::current_path(error);
    std::string pattern = (fs::temp_directory_path() / (std::string(name) + "_XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return;
    mPath = pattern;
    const fs::path texture = mPath / "nativePC" / "system" / "texture" / "NullWhite.tex";
    fs::create_directories(texture.parent_path(), error);
    constexpr std::string_view kWindowed = "[DISPLAY]\nFullScreen=off\n";
    const std::string settings = (mPath / "config.ini").string();
    // The shadow receivers' noise texture: a stage whose scheduler makes a
    // shadow-map unit cannot start without it.
    const fs::path noise = texture.parent_path() / "QdPCFNoise.tex";
    // And the light shafts' noise: a stage with a light shaft stops its load
    // without it.
    const fs::path shaftNoise = texture.parent_path() / "LightShaftNoise.tex";
    mbReady = ArcWriter::writeFile(texture.string(), texWriter::sample()) &&
              ArcWriter::writeFile(noise.string(), texWriter::pcfNoise()) &&
              ArcWriter::writeFile(shaftNoise.string(), texWriter::lightShaftNoise()) &&
              ArcWriter::writeFile(settings, std::vector<u8>(kWindowed.begin(), kWindowed.end()));
    if (mbReady) ZeRegistry::get().setLocation(ZeRegistry::kKindPath, settings.c_str());
  }
  ~Root() {
    std::error_code error;
    if (!mCwd.empty()) std::filesystem::current_path(mCwd, error);
    if (!mPath.empty()) std::filesystem::remove_all(mPath, error);
  }
  Root(const Root&) = delete;
  Root& operator=(const Root&) = delete;

  bool ok() const { return mbReady; }
  std::string string() const { return mPath.string(); }

  // An empty archive at a resource path ("a\b", without ".arc").
  bool writeArchive(std::string path) const {
    for (char& c : path)
      if (c == '\\') c = '/';
    const std::filesystem::path file = mPath / "nativePC" / (path + ".arc");
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    return ArcWriter().write(file.string());
  }
  // Makes this the resource root and writes the (empty) archives the boot
  // opens: the stand-in areas take nothing from them. Needs the main system.
  bool writeBootArchives() const {
    sResource::get()->setRootDirectory(mPath.string().c_str());
    bool written = true;
    for (const char* name : {"LoadResource", "CoreResource", "coreEff", "TitleResource"})
      written = writeArchive(sLoadMan::archivePath(name)) && written;
    return writeArchive(sInfoMan::get()->makeLanguagePath(sLoadMan::archivePath("MsgResource").c_str())) &&
           written;
  }

private:
  std::filesystem::path mCwd;
  std::filesystem::path mPath;
  bool mbReady = false;
};

}  // namespace noxbench
