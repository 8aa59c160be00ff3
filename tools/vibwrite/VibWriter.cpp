// Vibration table writer.
#include "tools/vibwrite/VibWriter.h"

#include "tools/formats/FormatBytes.h"

namespace {
constexpr u32 kMagic = 0x00424956;
constexpr u32 kVersion = 0x20070514;
constexpr u32 kHeaderSize = 16;
constexpr u32 kEntrySize = 16;
// Both put functions must write exactly eleven 4-byte values, 44 bytes, because writeVib advances
// its offsets by this constant and not by the bytes written.
constexpr u32 kRecordSize = 44;

void putPad(FormatBytes& out, const VibDesc::Pad& pad) {
  out.putU32(pad.flags);
  out.putU32(0);
  out.putF32(pad.innerRadius);
  out.putF32(pad.outerRadius);
  out.putF32(pad.leftStart);
  out.putF32(pad.leftEnd);
  out.putU32(pad.leftDuration);
  out.putU32(0);
  out.putF32(pad.rightStart);
  out.putF32(pad.rightEnd);
  out.putU32(pad.rightDuration);
}

void putCamera(FormatBytes& out, const VibDesc::Camera& camera) {
  out.putU32(camera.flags);
  out.putU32(0);
  out.putF32(camera.innerRadius);
  out.putF32(camera.outerRadius);
  for (f32 a : camera.amplitude) out.putF32(a);
  out.putF32(camera.targetRatio);
  out.putU32(camera.period);
  out.putU32(camera.duration);
  out.putU32(camera.fadeOut);
}
}  // namespace

std::vector<u8> writeVib(const VibDesc& desc) {
  FormatBytes out;
  out.putU32(kMagic);
  out.putU32(kVersion);
  out.putU32(0);  // data size, patched below
  out.putU16(desc.baseFps);
  out.putU16(u16(desc.entries.size()));
  // Reserves the whole list so the slots can be filled once each record's place is known. A slot
  // whose record is absent keeps its zero word, as do the last two words of every entry.
  for (size_t i = 0; i < desc.entries.size(); ++i)
    for (u32 w = 0; w < kEntrySize / 4; ++w) out.putU32(0);
  // Records follow the list; an offset is counted from the data block's start.
  u32 at = u32(desc.entries.size()) * kEntrySize;
  for (size_t i = 0; i < desc.entries.size(); ++i) {
    const VibDesc::Entry& entry = desc.entries[i];
    const u32 slot = kHeaderSize + u32(i) * kEntrySize;
    if (entry.pad) {
      // The offset takes the upper 24 bits and the type the low 8. With four entries the list
      // takes 64 bytes, so a first record of type 1 gives 64 << 8 | 1 = 0x4001.
      out.u32At(slot, at << 8 | (entry.padType & 0xFFu));
      putPad(out, *entry.pad);
      at += kRecordSize;
    }
    // The camera record follows the same entry's pad record, so the write order must match the
    // order in which the offset advances.
    if (entry.camera) {
      out.u32At(slot + 4, at << 8 | (entry.cameraType & 0xFFu));
      putCamera(out, *entry.camera);
      at += kRecordSize;
    }
  }
  // The size leaves out the header: sampleVib's table has 64 bytes of list and four records, 240
  // in all.
  out.u32At(8, out.size() - kHeaderSize);
  return out.bytes;
}

VibDesc sampleVib() {
  VibDesc desc;
  desc.baseFps = 60;
  VibDesc::Pad pad;
  pad.leftStart = 1.0f, pad.leftEnd = 0.0f, pad.leftDuration = 30;
  pad.rightStart = 0.5f, pad.rightEnd = 0.25f, pad.rightDuration = 12;
  VibDesc::Camera camera;
  camera.flags = 0x80000000u;
  camera.innerRadius = 100.0f, camera.outerRadius = 1000.0f;
  camera.amplitude[0] = 2.0f, camera.amplitude[1] = 4.0f, camera.amplitude[2] = 0.0f;
  camera.targetRatio = 0.5f;
  camera.period = 8, camera.duration = 40, camera.fadeOut = 10;
  VibDesc::Entry padOnly, cameraOnly, both, neither;
  padOnly.pad = pad;
  cameraOnly.camera = camera;
  both.pad = pad;
  both.camera = camera;
  desc.entries = {padOnly, cameraOnly, both, neither};
  return desc;
}

VibDesc demoVib() {
  VibDesc desc;
  desc.baseFps = 60;
  VibDesc::Pad pad;
  pad.leftStart = 0.8f, pad.leftEnd = 0.0f, pad.leftDuration = 18;
  pad.rightStart = 0.5f, pad.rightEnd = 0.0f, pad.rightDuration = 12;
  VibDesc::Entry rumble;
  rumble.pad = pad;
  // The copies share nothing in the output: writeVib emits a separate pad record for each entry.
  desc.entries.assign(kDemoVibLists, rumble);
  return desc;
}
