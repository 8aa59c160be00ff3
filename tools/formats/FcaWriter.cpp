// Facial animation writer.
#include "tools/formats/FcaWriter.h"

#include "tools/formats/FormatBytes.h"

// Writes the header and 12-byte track records, then each track's 36-byte keys, patching the
// track's offset as its keys begin.
std::vector<u8> FcaWriter::build() const {
  FormatBytes out;
  out.putU32(0x00414346);
  out.putU32(2);
  out.putU32(u32(tracks.size()));
  out.putU32(frameNum);
  out.putU32(words[0]);
  out.putU32(words[1]);
  for (const Track& t : tracks) {
    out.putU32(u32(t.keys.size()));
    out.putF32(t.rest);
    out.putU32(0);  // patched below
  }
  for (size_t i = 0; i < tracks.size(); ++i) {
    // With four tracks the keys start at 24 + 48 = 72; two keys in the first put the second
    // track's at 144.
    out.u32At(u32(24 + 12 * i + 8), out.size());
    for (const Key& k : tracks[i].keys) {
      out.putS32(k.frame);
      out.putU32(k.interpolation);
      for (f32 v : {k.value, k.tangentOut, k.tangentIn, k.valueOut, k.valueIn, k.framesOut, k.framesIn}) out.putF32(v);
    }
  }
  return out.bytes;
}
