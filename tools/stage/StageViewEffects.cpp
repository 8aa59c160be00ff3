// The view units' loose files and stage 100's camera and player rain lists.
#include "tools/stage/StageViewEffects.h"

#include <filesystem>
#include <system_error>

#include "effect/particle/rEffectList.h"
#include "game/view/effect/uLaserSight.h"
#include "render/resource/rModel.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/effect/DemoLists.h"
#include "tools/effect/EflBuilder.h"
#include "tools/model/BeamModel.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

// Builds the byte images of the view units' effect lists and writes the loose ones to disk
// together with the sight's beam model. The bare list comes from one function, which both writers
// use, while the two rain lists are only returned as bytes for a caller to place. Each writer asks
// resourceFile for a path under the root, makes the parent folders, writes, and stops at the first
// failure, leaving earlier files in place.
std::vector<u8> viewEffectList() { return effectkit::emptyList(); }

std::vector<u8> cameraRainList() { return effectkit::burstList(effectkit::cameraRain()); }

std::vector<u8> playerRainList() { return effectkit::burstList(effectkit::playerRain()); }

bool writeBareEffectLists(const std::string& root, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    const std::string file = resourceFile(root, rEffectList::DTI, path.c_str());
    std::error_code error;
    if (file.empty()) return false;
    // The error_code form reports failure through error instead of throwing, and a folder that
    // already exists is no error, so the writer can run again over the same root.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    if (error || !ArcWriter::writeFile(file, viewEffectList())) return false;
  }
  return true;
}

bool writeViewEffectFiles(const std::string& root) {
  // Class, path and bytes stay together because resourceFile needs the class as well as the path
  // to name a file.
  const struct {
    const ZeDTI* mType;
    const char* mPath;
    std::vector<u8> mBytes;
  } files[] = {{&rEffectList::DTI, kSightDotList, viewEffectList()},
               {&rEffectList::DTI, kDyingList, viewEffectList()},
               {&rModel::DTI, uLaserSight::kBeamModel, modelWriter::build(beamModel::model())}};
  for (const auto& f : files) {
    const std::string file = resourceFile(root, *f.mType, f.mPath);
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    if (error || file.empty() || f.mBytes.empty() || !ArcWriter::writeFile(file, f.mBytes)) return false;
  }
  return true;
}

}  // namespace stagetool
