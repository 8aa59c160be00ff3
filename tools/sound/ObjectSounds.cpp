// The stage objects' engine-sound tables.
#include "tools/sound/ObjectSounds.h"

#include <cstdio>
#include <filesystem>
#include <iterator>

#include "game/flow/script/resource/rSoundEngine.h"
#include "resource/sResource.h"
#include "sound/rSoundRequest.h"
#include "tools/gameformats/GameFormatWriters.h"
#include "tools/sound/DemoSounds.h"

namespace objectSounds {

std::vector<u8> boatEngineFile() {
  // The curve's request reference is a property of the resource type, which
  // exists once a resource manager has been made; a tool makes none.
  sResource::registerResourcePropertyType();
  auto* request = new rSoundRequest;
  request->setPath(demoSounds::kBoatSet);
  rSoundEngine table;
  constexpr u32 kPoints = u32(std::size(demoSounds::kBoatVolume));
  static_assert(std::size(demoSounds::kBoatPitch) == kPoints);
  bool made = table.resizeCurves(1);
  rSoundEngine::EngineCurveData* curve = made ? table.getCurve(0) : nullptr;
  made = curve && curve->resizePoints(kPoints);
  if (made) {
    curve->setReqSe(request);
    curve->mReqNo = demoSounds::kBoatMotor;
    for (u32 i = 0; i < kPoints; ++i) {
      rSoundEngine::EnginePointData* point = curve->getPoint(i);
      point->mVolumeX = demoSounds::kBoatVolume[i].x;
      point->mVolumeY = demoSounds::kBoatVolume[i].y;
      point->mPitchX = demoSounds::kBoatPitch[i].x;
      point->mPitchY = demoSounds::kBoatPitch[i].y;
    }
  }
  request->release();
  return made ? gameformats::document(table, rSoundEngine::kTag) : std::vector<u8>{};
}

bool writeFiles(const std::string& root) {
  std::string path = demoSounds::kBoatSet;
  for (char& c : path)
    if (c == '\\') c = '/';
  const std::filesystem::path file =
      std::filesystem::path(root) / "nativePC" / (path + "." + rSoundEngine::kExtension);
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  const std::vector<u8> bytes = boatEngineFile();
  std::FILE* out = error || bytes.empty() ? nullptr : std::fopen(file.c_str(), "wb");
  const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return out && std::fclose(out) == 0 && written;
}

}  // namespace objectSounds
