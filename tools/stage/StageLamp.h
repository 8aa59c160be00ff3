// Stage 100's hanging lamp (StageLamp.cpp): a wooden beam over the back
// building's door, named so that a parent-connect unit finds it, and an iron
// lamp hung from the beam's end through that unit. The lamp is the unit's
// child: it follows the beam and hides and shows with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/formats/SdlWriter.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

constexpr const char* kLampBeamModel = "stage\\s100\\scr\\scr00\\s100lampbeam";
// A model unit goes by its model file's name (the path's last part), so the
// connect unit looks the beam up by that, and the beam's unit is named so too.
constexpr std::string_view kLampBeamName =
    std::string_view(kLampBeamModel).substr(std::string_view(kLampBeamModel).rfind('\\') + 1);
constexpr const char* kLampConnectName = "lampconnect";
constexpr const char* kHangingLampName = "hanglamp";
constexpr const char* kLampModel = "stage\\s100\\scr\\scr00\\s100lamp";
// The beam's root on the building's front (z 700), above the doorway.
constexpr f32 kLampBeamPos[3] = {-1220.0f, 330.0f, 700.0f};
// Where the lamp hangs, from the beam's root: under its end, over the
// doorway's light.
constexpr f32 kLampHang[3] = {0.0f, -8.0f, -45.0f};

// "lamp_flame_fx", a small flame on the lamp's bulb: an effect set unit
// bound to the lamp model itself (joint 255: the lamp has no joints, so its
// own matrix), at the bulb's foot in the lamp's space (from its centre the
// bulb would hide the tongues); should the lamp go,
// the flame finishes where it was. Its list goes into the archive after the
// fire's sheet and animation it names.
constexpr const char* kLampFlameName = "lamp_flame_fx";
constexpr const char* kLampFlameList = "effect\\esl\\s100\\lamp_flame";
constexpr u8 kLampFlameJoint = 255;

// The beam on the stage model line, the connect unit after it (searching
// that line for the beam and watching it for its children) and the lamp,
// whose parent is the connect unit.
void addLampUnits(SdlWriter& w);
// Their models into stage 100's archive.
void addLampEntries(std::vector<Entry>* out);

}  // namespace stagetool
