// The sample files of fmtwrite.
#include "tools/formats/FormatSamples.h"

#include "tools/formats/CfgWriter.h"
#include "tools/formats/FcaWriter.h"
#include "tools/formats/LcmWriter.h"
#include "tools/formats/LgeWriter.h"
#include "tools/formats/SdlWriter.h"

namespace formatSamples {

// Fills the format writers with small fixed tables and returns the bytes each one builds. The
// tables include edge cases, such as a section without columns, a track without keys and an absent
// camera slot. Each function stands alone and shares no state with the others.
std::vector<u8> config() {
  CfgWriter w;
  // tests/resource/make_config.py writes the same table independently.
  w.sections.push_back({"Render", {"default", "low", "high"},
                        {{"Shadow", {"on", "off", ""}}, {"Bloom", {"", "", "2"}}, {"Detail", {"mid", "1", ""}}}});
  w.sections.push_back({"Empty", {}, {{"Key", {}}}});
  w.sections.push_back({"render", {"default"}, {{"Fog", {"0.5"}}}});
  w.sections.push_back({"empty", {"default"}, {{"Key", {"found late"}}}});
  return w.build();
}

std::vector<u8> gridLight() {
  LgeWriter w;
  for (u32 a = 0; a < 3; ++a) {
    w.min[a] = -8;
    w.max[a] = 8;
    w.grid[a] = 4;
  }
  const f32 centers[2][3] = {{-2, 0, -2}, {3, 1, 2}};
  const f32 half[3] = {3, 2, 3}, reach[3] = {1.5f, 1.25f, 1.5f};
  const u32 n[2][3] = {{2, 2, 2}, {3, 1, 2}};
  for (u32 v = 0; v < 2; ++v) {
    w.volumes.push_back(LgeWriter::box(centers[v], half, 0.4f * f32(v), reach, n[v]));
    std::vector<f32>& probes = w.volumes.back().probes;
    // Multiples of 7 modulo 11 give varied values from 0 to 1: the first volume starts 0, 0.7,
    // 0.3.
    for (size_t i = 0; i < probes.size(); ++i) probes[i] = f32((i * 7 + v * 3) % 11) / 10.0f;
  }
  // Needs the volumes, limits and grid size in place, and must run before build, which just copies
  // list and cells.
  w.fillGrid();
  return w.build();
}

std::vector<u8> facialAnimation() {
  FcaWriter w;
  w.frameNum = 40;
  for (u32 t = 0; t < 3; ++t) {
    FcaWriter::Track track;
    track.rest = 0.1f * f32(t);
    for (u32 i = 0; i < 2 + t; ++i) {
      FcaWriter::Key k;
      k.frame = s32(i * 10);
      // The tracks have two, three and four keys, and together they take every value from 0 to 4;
      // the last key of the third wraps, (3 + 2) % 5 = 0.
      k.interpolation = (i + t) % 5;
      k.value = f32(i % 2);
      k.tangentOut = k.tangentIn = 0.5f;
      k.valueOut = 0.2f;
      k.valueIn = 0.8f;
      k.framesOut = 3;
      k.framesIn = -3;
      track.keys.push_back(k);
    }
    w.tracks.push_back(track);
  }
  w.tracks.push_back({});
  return w.build();
}

std::vector<u8> cameraList() {
  LcmWriter w;
  const s32 frames[4] = {4, -1, 0, 2};
  for (u32 i = 0; i < 4; ++i) {
    w.present.push_back(frames[i] >= 0);
    // A negative count marks an absent slot, 0 a present one without frames. The absent slot still
    // gets a track, so that slots and present stay the same length.
    w.slots.push_back(LcmWriter::sampleTrack(frames[i] > 0 ? u32(frames[i]) : 0, f32(i * 10)));
  }
  return w.build();
}

std::vector<u8> scheduler() {
  SdlWriter w;
  w.frameWord = 120;
  // Index of the Marker row in the tracks below, counted from 0; it has to move if a row is
  // inserted before that one.
  w.markerTrack = 4;
  // Text and resource are added first because the returned numbers go into the value bytes below.
  const u32 text = w.addText("line");
  const u32 resource = w.addResource(0, "sdl\\none");
  std::vector<u8> ints, texts, resources, floats, matrices;
  for (s32 v : {1, 5, -3}) SdlWriter::append(ints, v);
  for (u32 v : {text, 0u}) SdlWriter::append(texts, v);
  SdlWriter::append(resources, resource);
  for (f32 v : {0.5f, 2.0f}) SdlWriter::append(floats, v);
  for (u32 i = 0; i < 16; ++i) SdlWriter::append(matrices, f32(i));
  // Some words in the sixth field carry a second number in the top byte: 10 | 3u << 24 is
  // 0x0300000A. Rows with values hold one per word, a matrix being 16 floats.
  w.tracks = {
      {4, 0, 0, "", 0, {}, {}},
      {2, 0, 3, "unit", 0, {}, {}},
      {6, 10, 1, "mCount", 0, {0, 10 | 3u << 24, 50 | 5u << 24}, ints},
      {12, 14, 1, "mText", 0, {0, 20 | 2u << 24}, texts},
      {1, 0, 0, "Marker", 0, {0, 40, 80}, {}},
      {11, 58, 1, "mpRes", 0, {0}, resources},
      {8, 12, 1, "mSpeed", 0, {0, 60 | 1u << 24}, floats},
      {14, 19, 1, "mMatrix", 0, {0}, matrices},
  };
  return w.build();
}

}  // namespace formatSamples
