// Camera list writer.
#include "tools/formats/LcmWriter.h"

#include "tools/formats/FormatBytes.h"

// Builds a camera list in two passes: first the records with zero array offsets, then the arrays,
// whose offsets are patched in through the remembered record positions. sampleTrack supplies
// tracks of rising numbers.
LcmWriter::Track LcmWriter::sampleTrack(u32 frames, f32 seed) {
  Track t;
  t.word = u32(seed) * 3 + 1;
  t.word2 = 0x5A5A0000u + frames;
  f32 v = seed;
  for (u32 f = 0; f < frames; ++f) {
    for (u32 i = 0; i < 3; ++i) t.positions.push_back(v += 0.5f);
    for (u32 i = 0; i < 3; ++i) t.targets.push_back(v += 0.25f);
    for (u32 i = 0; i < 4; ++i) t.rotations.push_back(v += 0.125f);
    t.fovs.push_back(v += 1.0f);
  }
  return t;
}

std::vector<u8> LcmWriter::build() const {
  FormatBytes out;
  out.putU32(0x004D434C);
  out.putU16(1);
  out.putU16(u16(slots.size()));
  for (size_t i = 0; i < slots.size(); ++i) out.putU32(0);
  std::vector<u32> recordAt(slots.size(), 0);
  for (size_t i = 0; i < slots.size(); ++i) {
    // An absent slot keeps offset 0 and gets no record.
    if (!present[i]) continue;
    recordAt[i] = out.size();
    out.u32At(u32(8 + 4 * i), out.size());
    out.putU32(slots[i].frameNum());
    out.putU32(slots[i].word);
    out.putU32(slots[i].word2);
    for (u32 a = 0; a < 4; ++a) out.putU32(0);
  }
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!present[i] || slots[i].frameNum() == 0) continue;
    const std::vector<f32>* arrays[4] = {&slots[i].positions, &slots[i].targets, &slots[i].rotations, &slots[i].fovs};
    for (u32 a = 0; a < 4; ++a) {
      // The four offsets start at byte 12 of the 28-byte record. With four slots, three of them
      // present, records start at 8 + 16 = 24 and the first array at 24 + 3 * 28 = 108.
      out.u32At(recordAt[i] + 12 + 4 * a, out.size());
      out.put(arrays[a]->data(), arrays[a]->size() * sizeof(f32));
    }
  }
  return out.bytes;
}
