// The stage objects' engine-sound tables.
#include "tools/sound/ObjectSounds.h"

#include <cstdio>
#include <filesystem>

#include "game/flow/script/resource/rSoundEngine.h"
#include "resource/sResource.h"
#include "sound/rSoundRequest.h"
#include "tools/gameformats/GameFormatWriters.h"
#include "tools/sound/DemoSounds.h"

namespace objectSounds {

namespace {
// One curve playing request `no` of `set`, its volume and pitch points.
template <size_t N>
std::vector<u8> engineFile(const char* set, u16 no, const demoSounds::EnginePoint (&volume)[N],
                           const demoSounds::EnginePoint (&pitch)[N]) {
  // The curve's request reference is a property of the resource type, which
  // exists once a resource manager has been made; a tool makes none.
  sResource::registerResourcePropertyType();
  // Only the path is set on this request; the curve needs it as a reference to the set, not for
  // its contents.
  auto* request = new rSoundRequest;
  request->setPath(set);
  rSoundEngine table;
  bool made = table.resizeCurves(1);
  rSoundEngine::EngineCurveData* curve = made ? table.getCurve(0) : nullptr;
  // Each step runs only if the one before succeeded; any failure ends in an empty result, which
  // writeEngineFile turns into false.
  made = curve && curve->resizePoints(u32(N));
  if (made) {
    curve->setReqSe(request);
    curve->mReqNo = no;
    // Volume and pitch share a point's index but not its x: the boat's first point has volume 70
    // at 0.01 and pitch -400 at 0.05. Both lists must have the same length N.
    for (u32 i = 0; i < N; ++i) {
      rSoundEngine::EnginePointData* point = curve->getPoint(i);
      point->mVolumeX = volume[i].x;
      point->mVolumeY = volume[i].y;
      point->mPitchX = pitch[i].x;
      point->mPitchY = pitch[i].y;
    }
  }
  // Drops this function's own reference on the failed path too. The table is serialised
  // afterwards, so it relies on the curve's hold on the request.
  request->release();
  return made ? gameformats::document(table, rSoundEngine::kTag) : std::vector<u8>{};
}

// A set "sound\se\om\se_om1306" becomes nativePC/sound/se/om/se_om1306 plus the table's extension
// under the root.
bool writeEngineFile(const std::string& root, const char* set, const std::vector<u8>& bytes) {
  std::string path = set;
  for (char& c : path)
    if (c == '\\') c = '/';
  const std::filesystem::path file =
      std::filesystem::path(root) / "nativePC" / (path + "." + rSoundEngine::kExtension);
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  // Empty bytes open no file, so a table that could not be built leaves an existing file as it
  // was.
  std::FILE* out = error || bytes.empty() ? nullptr : std::fopen(file.c_str(), "wb");
  const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // The close comes before the test of the write, so a short write still closes the file; a failed
  // close counts as failure, since buffered data may be lost there.
  return out && std::fclose(out) == 0 && written;
}
}  // namespace

std::vector<u8> boatEngineFile() {
  return engineFile(demoSounds::kBoatSet, demoSounds::kBoatMotor, demoSounds::kBoatVolume, demoSounds::kBoatPitch);
}

std::vector<u8> jeepEngineFile() {
  return engineFile(demoSounds::kJeepSet, demoSounds::kJeepMotor, demoSounds::kJeepVolume, demoSounds::kJeepPitch);
}

std::vector<u8> motorBoatEngineFile() {
  return engineFile(demoSounds::kMotorBoatSet, demoSounds::kMotorBoatMotor, demoSounds::kMotorBoatVolume,
                    demoSounds::kMotorBoatPitch);
}

bool writeFiles(const std::string& root) {
  // Stops at the first failure; tables written before it stay on disk.
  return writeEngineFile(root, demoSounds::kBoatSet, boatEngineFile()) &&
         writeEngineFile(root, demoSounds::kMotorBoatSet, motorBoatEngineFile()) &&
         writeEngineFile(root, demoSounds::kJeepSet, jeepEngineFile());
}

}  // namespace objectSounds
