// Stage 100's sound tables.
#include "tools/stage/StageSound.h"

#include <filesystem>
#include <system_error>

#include "game/flow/script/resource/rNoxBgmMap.h"
#include "game/flow/script/resource/rSoundReverbTable.h"
#include "game/flow/script/resource/rSoundSeGenerator.h"
#include "resource/sResource.h"
#include "sound/rSoundStreamRequest.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/gameformats/GameFormatWriters.h"
#include "tools/sound/DemoSounds.h"
#include "tools/stage/Courtyard.h"

namespace stagetool {

namespace {

struct MusicRow {
  s32 mSceNo;
  bool mBattle;
  s32 mReqNo;
};
constexpr MusicRow kMusicRows[] = {
    {0, false, demoSounds::kStageMusicRequest},
    {0, true, demoSounds::kBattleMusicRequest},
    {kLateMusicProgress, false, demoSounds::kLateStageMusicRequest},
};

// A floor or room box of the layout from (x0, z0) to (x1, z1), `height` high,
// its corners wound as the generator's point test reads them (S1 from S0
// toward z1, S3 from S0 toward x1).
rSoundSeGenerator::LayoutInfo* area(const char* name, f32 x0, f32 z0, f32 x1, f32 z1, f32 height) {
  auto* info = new rSoundSeGenerator::LayoutInfo;
  const ZeVector3 corners[4] = {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}};
  for (u32 c = 0; c < 4; ++c) info->setSetPos(c, corners[c]);
  info->setHeight(height);
  info->mComment = ZeString(name);
  return info;
}

}  // namespace

std::vector<u8> musicMap() {
  // The entries' stream reference is a property of the resource type, which
  // exists once a resource manager has been made; a tool makes none, and a
  // property of an unknown custom type is written empty.
  sResource::registerResourcePropertyType();
  rNoxBgmMap map;
  // One stream set for every entry: the reference is written by its path and
  // taken from the boot's copy when the stage loads the map.
  auto* streams = new rSoundStreamRequest;
  streams->setPath(demoSounds::kStreamSet);
  for (const MusicRow& row : kMusicRows) {
    auto* entry = new rNoxBgmMap::BGM_ENTRY;
    entry->sce_no = row.mSceNo;
    entry->battle = row.mBattle;
    entry->req_no = row.mReqNo;
    entry->setStream(streams);
    map.addEntry(entry);
  }
  streams->release();
  return gameformats::document(map, rNoxBgmMap::kTag);
}

std::vector<u8> reverbTable() {
  const s16 slots[4] = {kYardReverb, kCorridorReverb, -1, -1};
  return gameformats::reverbTable(slots);
}

std::vector<u8> soundLayout() {
  using courtyard::kHalfX;
  using courtyard::kHalfZ;
  rSoundSeGenerator layout;
  // The paving, then the corridor under the walkway, which sets its reverb.
  layout.addLayoutInfo(area("yard", -kHalfX, -kHalfZ, kHalfX, kHalfZ, courtyard::kWallHeight));
  rSoundSeGenerator::LayoutInfo* corridor =
      area("corridor", -400.0f, 1100.0f, kHalfX, kHalfZ, courtyard::kWalkwayTop - 20.0f);
  corridor->mBlock.mSuccess = rSoundSeGenerator::kSuccessReverb;
  corridor->mBlock.mSetReverb = kCorridorReverb;
  layout.addLayoutInfo(corridor);
  return gameformats::document(layout, rSoundSeGenerator::kTag);
}

bool writeMusicStandIn(const std::string& root) {
  const std::string file = nativeFile(root, demoSounds::kStreamSet, "stq");
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
  return !error && (std::filesystem::exists(file) || ArcWriter::writeFile(file, {}));
}

void addSoundEntries(std::vector<Entry>* out) {
  out->push_back({kMusicMapPath, "rNoxBgmMap", musicMap()});
  out->push_back({kReverbTablePath, "rSoundReverbTable", reverbTable()});
  out->push_back({kSoundLayoutPath, "rSoundSeGenerator", soundLayout()});
}

}  // namespace stagetool
