// Stage 100's spike trap on the path along the yard's south wall, west of
// the gate (the laser corner holds the place east of it), placed in object
// list 1 at set kSpikeTrapSetNo: a steel plate whose spikes spring
// out kSpikeTrapUpWait after a player steps into its zone, stay out
// kSpikeTrapDownWait and go back in. Its model and shape trees are
// tools/model's; here are its row, motions and the dust it raises.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/stage/StageObjects.h"

class rLayout;

namespace stagetool {

constexpr s16 kSpikeTrapSetNo = 86;
constexpr StageObjectRow kSpikeTrapRow = {"uOm08c6", {-300.0f, 0.0f, -1350.0f}, 0.0f};
constexpr f32 kSpikeTrapUpWait = 0.5f, kSpikeTrapDownWait = 2.0f;
// Its zone: a box over the plate, 200 high.
constexpr f32 kSpikeTrapZoneHalf = 90.0f, kSpikeTrapZoneHeight = 200.0f;
// Its motions: 0 the spikes out, 1 back in.
constexpr u32 kSpikeOutFrames = 6, kSpikeInFrames = 24;
std::vector<u8> spikeTrapMotionList();

// The row at its set number, after the list's own.
void addSpikeTrap(rLayout* list);
// The class archive, its loose files, its motions and its two dust lists.
bool writeSpikeTrapFiles(const std::string& root);

}  // namespace stagetool
