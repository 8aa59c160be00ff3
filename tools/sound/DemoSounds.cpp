// The demo tree's system sounds and title music.
#include "tools/sound/DemoSounds.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "tools/sound/FwseWriter.h"
#include "tools/sound/OggWriter.h"
#include "tools/sound/PackageWriter.h"
#include "tools/sound/RequestWriter.h"

namespace demoSounds {

namespace {

constexpr const char* kSystemSet = "sound\\se\\core\\se_core00";
constexpr const char* kMusicSource = "sound\\bgm\\title";
// The interface's requests and the pitch of each one's tone: cursor moves
// high and short, decisions brighter, refusals and cancels low.
struct SystemTone {
  u16 request;
  f64 hz;
  f64 seconds;
};
constexpr SystemTone kSystemTones[] = {{60, 660, 0.10}, {64, 330, 0.12}, {66, 880, 0.05}, {67, 990, 0.15},
                                       {69, 784, 0.12}, {70, 523, 0.20}, {71, 196, 0.15}, {74, 1046, 0.05},
                                       {76, 740, 0.12}, {78, 294, 0.12}};
// The title music's two requests (one per region) and its loop.
constexpr u16 kMusicRequests[] = {157, 158};
constexpr u32 kRate = 48000, kMusicSeconds = 4;
constexpr f64 kMusicNotes[] = {220.0, 277.18, 329.63, 440.0};

std::string nativeFile(const std::string& root, const char* path, const char* extension) {
  std::string file = root + "/nativePC/" + path + "." + extension;
  for (char& c : file)
    if (c == '\\') c = '/';
  return file;
}

bool write(const std::string& file, const std::vector<u8>& bytes) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
  std::FILE* out = error || bytes.empty() ? nullptr : std::fopen(file.c_str(), "wb");
  const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return out && std::fclose(out) == 0 && written;
}

// One program of one split per tone; request n plays its own program.
bool writeSystemSet(const std::string& root) {
  SpacDesc package;
  SreqDesc requests;
  requests.packages = {kSystemSet};
  for (u32 i = 0; i < std::size(kSystemTones); ++i) {
    FwseDesc tone;
    tone.samples = makeTone(1, kSystemTones[i].hz, -12.0, kSystemTones[i].seconds);
    package.sources.push_back(writeFwse(tone));
    package.programs.push_back({i + 1, 1, 127, 0});
    SpacDesc::Split split;
    split.programID = i + 1;
    split.source = s32(i);
    package.splits.push_back(split);
    SreqDesc::Request r;
    r.reqNo = kSystemTones[i].request;
    r.package = 0;
    r.program = s16(i + 1);
    r.split = 0;
    requests.requests.push_back(r);
  }
  return write(nativeFile(root, kSystemSet, "spc"), writeSpac(package)) &&
         write(nativeFile(root, kSystemSet, "srq"), writeSreq(requests));
}

// Four notes rising a beat each, looped whole.
bool writeTitleMusic(const std::string& root) {
  OggDesc music;
  const u32 frames = kRate * kMusicSeconds, beat = frames / u32(std::size(kMusicNotes));
  music.samples.resize(size_t(frames) * music.channels);
  for (u32 f = 0; f < frames; ++f) {
    const f64 t = f64(f % beat) / kRate, hz = kMusicNotes[f / beat];
    const f32 v = f32(0.25 * std::sin(2.0 * M_PI * hz * t) * std::exp(-2.0 * t));
    for (u32 c = 0; c < music.channels; ++c) music.samples[size_t(f) * music.channels + c] = v;
  }
  music.comments = {"LoopStart=0", "LoopEnd=" + std::to_string(frames)};
  const std::vector<u8> ogg = writeOgg(music);
  StrqDesc streams;
  streams.streams = {{kMusicSource, u32(ogg.size()), frames, music.channels, 0, s32(frames)}};
  for (u16 request : kMusicRequests) {
    StrqDesc::Request r;
    r.reqNo = request;
    r.stream = 0;
    streams.requests.push_back(r);
  }
  return write(nativeFile(root, kMusicSource, "sngw"), ogg) &&
         write(nativeFile(root, "sound\\bgm\\st_bgm", "stq"), writeStrq(streams));
}

}  // namespace

bool writeAll(const std::string& root) { return writeSystemSet(root) && writeTitleMusic(root); }

}  // namespace demoSounds
