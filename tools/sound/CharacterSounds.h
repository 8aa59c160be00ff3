// The generated characters' sound tables: the attribute table ("ase") whose
// one record names the footstep of each floor kind, and the motion table
// ("mse") whose records play a footstep at each foot's contact event.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

class ZeDTI;

namespace characterSounds {

// Floor kinds 0 paving, 1 wood, 2 metal; every other kind steps as paving.
constexpr u32 kFloorWood = 1, kFloorMetal = 2;
// The foot-contact events (left, right) and the ankle joints they sound at.
constexpr s16 kLeftFootEvent = 0, kRightFootEvent = 1;
constexpr s32 kLeftAnkle = 49, kRightAnkle = 53;

std::vector<u8> attributeFile();
std::vector<u8> motionFile();
// The file of a costume row of class `type`; empty for a class without one here.
std::vector<u8> fileOf(const ZeDTI* type);

}  // namespace characterSounds
