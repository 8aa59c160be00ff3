// The test player's camera sets, and the whole set written to a folder. Apart
// from the rest of the player set: the camera lists are game documents, so
// this part links the game.
#include <fstream>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/flow/script/areahit/rAHCamera.h"
#include "game/view/camera/uCameraQFPS.h"
#include "tools/model/PlayerSetBuilder.h"

namespace playerBuild {

namespace {

bool writeFile(const std::string& path, const std::vector<u8>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

}  // namespace

std::vector<u8> cameraSet(u32 n) {
  // Entries 0-7 the normal sets, 12-20 the ready sets, each three points (up,
  // level, down) of the shoulder camera's own poses; entries 8-11 no points,
  // so a camera sent there keeps the sets it has.
  rAHCamera set;
  for (u32 entry = 0; entry < kCameraEntryNum; ++entry) {
    auto* info = new AHCameraInfo;
    info->Id = entry;
    const uCameraQFPS::Pose* poses = entry < kCameraNormalEntryNum ? uCameraQFPS::kNormalPoses
                                     : entry >= kCameraReadyEntryFirst ? uCameraQFPS::kReadyPoses
                                                                       : nullptr;
    for (u32 i = 0; poses && i < uCameraQFPS::kPoseNum; ++i) {
      auto* point = new CameraSequenceInfo;
      point->mValues.mCamera = poses[i].mCameraOfs;
      point->mValues.mTarget = poses[i].mTargetOfs;
      point->mValues.mRoll = poses[i].mSpare;
      point->mValues.mFov = poses[i].mFov;
      if (!info->Array.push(point)) delete point;
    }
    auto* element = new AHCameraElement;
    element->setInfo(info);
    set.addElement(element);
  }
  ZeMemoryStream stream;
  if (!set.save(&stream)) return {};
  return writtenBytes(stream);
}

bool writeSet(const std::string& folder) {
  if (!writeFile(folder + "/" + modelFile(), modelWriter::build(model()))) return false;
  for (u32 bank = 0; bank < kBankNum; ++bank)
    if (!writeFile(folder + "/" + motionFile(bank), motionWriter::buildLmt(motionList(bank)))) return false;
  for (u32 n = 0; n < kCameraSetNum; ++n)
    if (!writeFile(folder + "/" + cameraFile(n), cameraSet(n))) return false;
  return true;
}

}  // namespace playerBuild
