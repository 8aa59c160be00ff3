// Cloth definition writer.
#include "tools/formats/CdfWriter.h"

#include "tools/formats/FormatBytes.h"

// Chains are written in order into one buffer, with zero padding before each part that needs a
// boundary.
std::vector<u8> CdfWriter::build() const {
  FormatBytes out;
  for (u8 b : {u8('C'), u8('D'), u8('F'), u8(3)}) out.put(&b, 1);
  out.putU32(u32(chains.size()));
  out.putU32(16);
  out.alignZero(16);
  for (const Chain& chain : chains) {
    out.alignZero(16);
    const u8 head[6] = {chain.type, chain.axis, u8(chain.applyWpos ? 1 : 0), u8(chain.joints.size()),
                        u8(chain.constraints.size()), chain.iteration};
    out.put(head, sizeof(head));
    for (f32 v : {chain.blendRate, chain.gravity, chain.tailLength}) out.putF32(v);
    out.putU32(24);
    // Both stored offsets describe the chain in memory, not the file: with 3 joints this one is
    // 48, although the joint numbers start 28 bytes into the chain's file record.
    out.putU32(constraintListOffset(u32(chain.joints.size())));
    out.alignZero(4);
    for (u32 joint : chain.joints) out.putU32(joint);
    out.alignZero(16);
    for (const Constraint& c : chain.constraints) {
      const u8 bytes[4] = {c.index, c.type, c.target, c.axis};
      out.put(bytes, sizeof(bytes));
      for (f32 v : c.min) out.putF32(v);
      for (f32 v : c.max) out.putF32(v);
      out.putF32(c.power);
    }
  }
  return out.bytes;
}
