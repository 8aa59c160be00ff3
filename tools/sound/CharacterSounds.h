// The generated characters' sound tables: the attribute table ("ase") whose
// record per floor kind names that floor's footstep in the kit's request
// set, and the motion table ("mse") whose records play a footstep at each
// foot's contact event, chosen by the floor under the ankle.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

class ZeDTI;

namespace characterSounds {

// Floor kinds 0 paving, 1 wood, 2 metal: the row of the attribute table a
// footstep reads is the lowest set bit of the ground attribute word under
// the foot.
constexpr u32 kFloorPaving = 0, kFloorWood = 1, kFloorMetal = 2, kFloorNum = 3;
constexpr u32 groundAttribute(u32 floorKind) { return 1u << floorKind; }
// The foot-contact events (left, right), the motion table's records that
// sound them (the walk motions' sound-number table names these) and the
// ankle joints they sound at.
constexpr s16 kLeftFootEvent = 0, kRightFootEvent = 1;
constexpr u16 kLeftFootRecord = 0, kRightFootRecord = 1;
constexpr s32 kLeftAnkle = 49, kRightAnkle = 53;
// The ground probe from the ankle: 30 above it to 30 below it, vertical.
constexpr f32 kProbeUp = 30.0f, kProbeDown = -30.0f;

std::vector<u8> attributeFile();
std::vector<u8> motionFile();
// The file of a costume row of class `type`; empty for a class without one here.
std::vector<u8> fileOf(const ZeDTI* type);

}  // namespace characterSounds
