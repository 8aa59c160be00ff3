// The generated characters' presentation tables beside their models: the
// joint extensions ("jex": the costume skeleton's left and right partners),
// and the adhesion decal sets ("adh"), by resource class.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

class ZeDTI;

namespace characterTables {

// The costume skeleton's mirror pairs (left joint, right joint): arms,
// hands, legs, feet and thumbs.
constexpr s32 kMirrorPairs[][2] = {{40, 44}, {41, 45}, {42, 46}, {43, 14}, {47, 51},
                                   {48, 52}, {49, 53}, {50, 54}, {100, 101}};
// Decal sets: every group's set n is 4 + n across, drawn in the base colour
// of its group (blood, scorch, dust, water, paint).
constexpr u32 kGroupColours[5] = {0xFF2020A0u, 0xFF202020u, 0xFF8090A0u, 0x80FFC080u, 0xFF20C0FFu};

std::vector<u8> jointExFile();
std::vector<u8> adhesionFile();
// The file of a costume row of class `type`; empty for a class without one here.
std::vector<u8> fileOf(const ZeDTI* type);

}  // namespace characterTables
