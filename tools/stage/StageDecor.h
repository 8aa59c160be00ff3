// Stage 100's decor in object list 1 from set kDecorSetNo on: the parked
// rotor on the back building's roof, its blades turning (set 90); the flag
// on the walkway, waving from the frame and at the speed its name gives
// (91); the wall lamp on the building's front (92); the shop sign on the
// east wall that a blow drops (93); the planter and the bollard before the
// building's front (95, 96; the bench of set 94 is not placed: its class's
// files are the two-player box's, which would stand there at its length); the
// joke prop facing +z (97), whose routine is a bow; the statue corner: the
// pause pose (98) and a copy of player 1 (99), hidden until player 0 comes
// near.
// Their models are tools/model's, their
// sound sets tools/sound's; here are their rows, motions and effect sets.
#pragma once

#include <iterator>
#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/stage/StageObjects.h"
#include "tools/stage/StageSetPieces.h"

class rLayout;

namespace stagetool {

constexpr s16 kDecorSetNo = 90;
constexpr StageObjectRow kRotorRow = {"uOm1316", {-1200.0f, kStageLadderHeight, 1100.0f}, 0.0f};
// The flag's name holds its start frame and speed ("_MS", "_SP"). The lamp
// and the sign stand just off the faces of their walls (the building's
// front at z 660, the east wall at x 1960), which would push them out.
constexpr const char* kDecorFlagName = "flag_ms12_sp75";
constexpr SetPieceRow kDecorRows[] = {
    {kDecorSetNo, "rotor00", kRotorRow},
    {91, kDecorFlagName, {"uOm0818", {200.0f, 300.0f, 1450.0f}, 0.0f}},
    {92, "lamp00", {"uOm0938_Light", {-700.0f, 300.0f, 658.0f}, 0.0f}},
    {93, "sign00", {"uOm1315_Break", {1958.0f, 250.0f, -550.0f}, -1.57079633f}},
    {95, "planter00", {"uOm1330", {-850.0f, 0.0f, 640.0f}, 3.14159265f}},
    {96, "bollard00", {"uOm08e8", {-700.0f, 0.0f, 640.0f}, 3.14159265f}},
    {97, "joke00", {"uOm091e", {-1900.0f, 0.0f, 450.0f}, 0.0f}},
    {98, "pose00", {"uOmdd10_Pl1_1", {-1600.0f, 0.0f, 520.0f}, 0.0f}},
    {99, "copy00", {"uOmdd00_Pl1", {-1450.0f, 0.0f, 520.0f}, 0.0f}},
};
constexpr s16 kDecorLastSetNo = 99;
// The copy shows once player 0 comes within kCopyZoneRadius of it: a
// scenario zone raises game flag kCopyFlag, and the statue corner's machine
// orders "On/Off" 1 on the copy: moving and drawn, it copies player 0 afresh.
// The machine runs on the pause pose (the link list starts it once the pose
// is placed): a unit's machine steps with its unit, and the copy does not
// move until it is switched on.
constexpr s16 kCopySetNo = 99;
constexpr s16 kCopyMachineSetNo = 98;
constexpr u32 kCopyFlag = 43;
constexpr f32 kCopyZoneRadius = 300.0f;
constexpr const char* kCopyMachine = "s100om03";
constexpr const char* kCopyMachinePath = "stage\\s100\\soft\\s100om03";
constexpr const char* kCopyHiddenState = "Hidden";
constexpr const char* kCopyShownState = "Shown";
static_assert(kDecorRows[std::size(kDecorRows) - 1].mSetNo == kCopySetNo, "the copy's row ends the decor's");
static_assert(kDecorRows[std::size(kDecorRows) - 2].mSetNo == kCopyMachineSetNo, "the pose's row comes before it");

// The wall lamp's warm glow about its lantern, its live common effect.
constexpr const char* kDecorLampGlowList = "effect\\efl\\om\\om0938_glow";
// The parked rotor's dust, blown out over the roof under its blades.
constexpr const char* kDecorRotorDustList = "effect\\efl\\om\\om1316_dust";
void addDecor(rLayout* list);
bool writeDecorFiles(const std::string& root);
// The loop pieces' motion lists: the flag's wave, the lamp's sway, the
// sign's drop (motion 0 each).
std::vector<u8> decorFlagMotionList();
std::vector<u8> decorLampMotionList();
std::vector<u8> shopSignMotionList();
// The players' routine at the joke prop (list 15): 0xf01 the bow, long
// enough for the caption at frame 240; 0xf02 and 0xf05-0xf07 the same.
std::vector<u8> jokePlayerMotionList();
// The pause pose's list: 0 the body's stand, 0x10 the hands' (layer 1).
std::vector<u8> pausePoseMotionList();

}  // namespace stagetool
