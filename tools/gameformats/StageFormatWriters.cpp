// Writers of the stage data formats.
#include "tools/gameformats/StageFormatWriters.h"

#include "core/io/ZeMemoryStream.h"
#include "core/math/ZeCrc.h"
#include "game/flow/script/resource/rArchivePack.h"
#include "game/flow/script/resource/rNoxTree.h"

namespace gameformats {

namespace {
template <class T>
void putValue(Bytes& out, T value) {
  const u8* bytes = reinterpret_cast<const u8*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof value);
}
}  // namespace

Bytes archivePack(const std::vector<PackEntry>& packs) {
  Bytes out;
  putValue<u32>(out, rArchivePack::kMagic);
  putValue<u16>(out, u16(rArchivePack::kVersion));
  putValue<u16>(out, u16(packs.size()));
  u32 offset = rArchivePack::kHeaderSize + u32(packs.size()) * rArchivePack::kEntrySize;
  for (const PackEntry& pack : packs) {
    putValue<u16>(out, pack.mNo);
    putValue<u16>(out, u16(pack.mMembers.size()));
    putValue<u32>(out, offset);
    offset += 4 * u32(pack.mMembers.size());
  }
  for (const PackEntry& pack : packs)
    for (u32 hash : pack.mMembers) putValue<u32>(out, hash);
  return out;
}

Bytes archivePackOfPaths(const std::vector<PackPaths>& packs) {
  std::vector<PackEntry> entries;
  for (const PackPaths& pack : packs) {
    PackEntry& entry = entries.emplace_back();
    entry.mNo = pack.mNo;
    for (const std::string& path : pack.mPaths) entry.mMembers.push_back(ZeCrc::hashString(path.c_str()));
  }
  return archivePack(entries);
}

Bytes shapeTree(rNoxTree& tree) {
  ZeMemoryStream out;
  if (!tree.save(&out)) return {};
  return Bytes(out.getBuffer(), out.getBuffer() + out.tell());
}

std::vector<std::pair<std::string, Bytes>> stageSamples() {
  return {
      {"stage.apk", archivePackOfPaths({{1, {"stage\\s100\\s100", "stage\\s100\\s100_lot"}},
                                        {2, {"stage\\s100\\s100", "stage\\s100\\s100_lot", "pawn\\em\\em10"}},
                                        {7, {}}})},
      {"empty.apk", archivePack({})},
  };
}

}  // namespace gameformats
