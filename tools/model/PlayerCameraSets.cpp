// The test player's camera sets, written through the game's own area-hit
// camera list (this is the only part of the player set that needs the game
// library, so the rest stays usable by engine-level tests), and the writer
// of the whole set.
#include <fstream>

#include "core/io/ZeMemoryStream.h"
#include "game/flow/script/areahit/rAHCamera.h"
#include "tools/formats/ModelWriter.h"
#include "tools/formats/MotionWriter.h"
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
  // No camera entries yet: the play cameras' own sets come with them.
  rAHCamera set;
  ZeMemoryStream stream;
  if (!set.save(&stream)) return {};
  return std::vector<u8>(stream.getBuffer(), stream.getBuffer() + stream.tell());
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
