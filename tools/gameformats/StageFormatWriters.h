// Writers of the stage data formats: the archive pack index, the shape trees
// of a pawn and the ini text tables. Each answers the file's bytes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/ZeTypes.h"

class rNoxTree;

namespace gameformats {

using Bytes = std::vector<u8>;

// A pack index: per pack its number and its members' path hashes; the member
// lists follow the entries in pack order.
struct PackEntry {
  u16 mNo = 0;
  std::vector<u32> mMembers;
};
Bytes archivePack(const std::vector<PackEntry>& packs);
// The same with the hashes of member paths (ZeCrc::hashString).
struct PackPaths {
  u16 mNo = 0;
  std::vector<std::string> mPaths;
};
Bytes archivePackOfPaths(const std::vector<PackPaths>& packs);

// The binary form of a shape tree (its own save).
Bytes shapeTree(rNoxTree& tree);

// The sample files of the formats above: (file name, bytes).
std::vector<std::pair<std::string, Bytes>> stageSamples();

}  // namespace gameformats
