// The boot's mixer presets.
#include "tools/sound/BootPresets.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "game/flow/script/resource/rSoundEQ.h"
#include "game/flow/script/resource/rSoundReverb.h"
#include "sound/rSoundCurveSet.h"
#include "sound/rSoundDirectionalSet.h"
#include "tools/gameformats/GameFormatWriters.h"
#include "tools/sound/CurveSetWriter.h"
#include "tools/sound/DemoSounds.h"

namespace bootPresets {

// Builds four small preset files in memory and writes them under fixed names into one folder. Each
// builder fills a plain description from the header's constants and hands it to a format writer.
// The write function runs the builders in turn and stops at the first failure, leaving the files
// already written in place.
std::vector<u8> reverbFile() { return gameformats::reverbPresets({{0, kYardWet}, {1, kCorridorWet}}); }

// Entries are applied by number, so the push order is the numbering: buses 0-7 take 0-7, the
// master 8 and the four categories 9-12, which makes kEqNum's 13.
std::vector<u8> eqFile() {
  std::vector<gameformats::EqPreset> entries;
  for (u32 bus = 0; bus < kMasterBus; ++bus) entries.push_back({bus, 0, 0.0f});
  entries.push_back({kMasterBus, 0x1, kMasterLowGain});
  for (u32 category = 0; category < 4; ++category) entries.push_back({category, 0x1, kMuffledLowGain});
  return gameformats::eqPresets(entries);
}

std::vector<u8> curveSetFile() {
  ScstDesc desc;
  // The 0 and 1 index desc.curves below, so volume must stay ahead of send there.
  desc.entries = {{u16(demoSounds::kWorldCurve), 0, 1, -1}};
  ScstDesc::Curve volume;
  volume.maxDistance = kWorldReach;
  volume.minValue = 1.0f;
  volume.maxValue = 0.0f;
  // Distances are stored as fractions of the reach: 200 / 5000 = 0.04 and 1000 / 5000 = 0.2; the
  // last point, 0.5, lies at 2500 units.
  volume.points = {{kWorldNear / kWorldReach, 1.0f}, {kWorldHalf / kWorldReach, 0.5f}, {0.5f, 0.15f}};
  ScstDesc::Curve send;
  send.maxDistance = kWorldReach;
  send.minValue = 1.0f;
  send.maxValue = kWorldFarSend;
  desc.curves = {volume, send};
  return writeScst(desc);
}

std::vector<u8> directionalSetFile() {
  SdstDesc desc;
  desc.references = {{u32(demoSounds::kWorldCurve), 0}};
  desc.curves = {{1.0f, 1.0f, {}}};
  return writeSdst(desc);
}

namespace {
bool writeFile(const std::filesystem::path& file, const std::vector<u8>& bytes) {
  std::error_code error;
  // The error code is tested rather than the return value, which is also false when the folder
  // already exists.
  std::filesystem::create_directories(file.parent_path(), error);
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return !error && !bytes.empty() && bool(out);
}
}  // namespace

bool write(const std::string& folder) {
  // The trailing dot belongs to the file name; the extension is joined as a string because joining
  // it as a path would add a separator.
  const std::filesystem::path base = std::filesystem::path(folder) / "nox5.";
  const std::filesystem::path curves = std::filesystem::path(folder) / "nox5_00.";
  rSoundCurveSet curveSet;
  rSoundDirectionalSet directionalSet;
  return writeFile(base.string() + rSoundReverb::kExtension, reverbFile()) &&
         writeFile(base.string() + rSoundEQ::kExtension, eqFile()) &&
         writeFile(curves.string() + curveSet.getExtension(), curveSetFile()) &&
         writeFile(curves.string() + directionalSet.getExtension(), directionalSetFile());
}

}  // namespace bootPresets
