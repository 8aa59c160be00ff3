// Stage 100's effects (StageEffects.cpp): every track the stage's effects
// add to its scheduler, in one table of names. The effect systems' tracks
// set the breeze both systems' force follows: the wind stepping on, its base
// direction and its range of speeds.
#pragma once

#include "core/ZeTypes.h"
#include <string>
#include <vector>

#include "tools/formats/SdlWriter.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

struct StageEffect {
  const char* mName;   // the track's name
  const char* mClass;  // the unit's or the system's class
  bool mbSystem;       // a running system the track finds, not a unit it makes
};
inline constexpr StageEffect kStageEffects[] = {
    {"sEffect", "sEffect", true},
    {"sNoxEffect", "sNoxEffect", true},
    {"hud_embers", "uEffect2D", false},  // placed by addEffect2DUnits
    {"board_fx", "uEffect2D", false},    // placed by addEffect2DUnits
    // placed by addLeafShadowUnit
    {"leaf_shadow", "uProjectionEffect", false},
};

constexpr f32 kWindBaseDir[3] = {0.8f, 0.0f, 0.6f};
// The wind's speed range, start and length: speeds 4 to 8.
constexpr f32 kWindSpeedStart = 4.0f, kWindSpeedLength = 4.0f;

// The table's tracks, after the stage scheduler's other tracks: the
// systems' breeze, then the 2D effect units.
void addStageEffects(SdlWriter& w);

// The effect beat: a scheduler unit of its own on the stage scheduler
// ("effect_beat"), whose timeline of kEffectBeatFrames (8 s) plays and
// loops while the stage's own stays on its first frame. Its units:
// - "soot_emitter": an effect emitter holding one effect of its own list on
//   view 0's camera, levelled (camera binding 1) and re-placed every frame
//   (control bit 0x1000), kSootAhead units before the lens: dark flakes
//   that drift down past it. Its emit flag is held raised, so a run-out
//   effect starts again; the held effect is drawn as the emitter's
//   mEffectTrans says (bit 0x4).
// - "dust_emitter": an emitter at the goal firing one dust puff of its list
//   each time the beat raises its emit flag, every kDustBeatFrames (2 s);
//   each puff lives on by itself, its creator the emitter.
// - "fireworks": an effect generator launched from the walkway deck at
//   kFireworksPos, restarted at the beat's first frame (every 8 s): it
//   climbs and arcs along its own path for kFireworksLifeFrames steps,
//   leaving a child spark burst every few steps on the line after its own,
//   then sleeps until the next restart.
// The lists and the sheets of the emitters are loose files; the beat's
// timeline and the fireworks' list go into the stage archive before the
// stage scheduler that names them.
constexpr const char* kEffectBeatName = "effect_beat";
constexpr const char* kEffectBeat = "effect\\sdl\\s100\\beat";
// The beat's frames are the game's (1/30 s).
constexpr u32 kEffectBeatFrames = 240;
constexpr const char* kSootEmitterName = "soot_emitter";
constexpr const char* kSootList = "effect\\efl\\s100\\cam_soot";
constexpr const char* kSootTexture = "effect\\tex\\s100\\soot";
constexpr f32 kSootAhead = 80.0f;
constexpr u32 kSootControl = 0x1000 | 0x4;
constexpr const char* kDustEmitterName = "dust_emitter";
constexpr const char* kDustList = "effect\\efl\\s100\\goal_dust";
constexpr const char* kDustTexture = "effect\\tex\\s100\\goal_dust";
constexpr u32 kDustBeatFrames = 60;
constexpr f32 kDustPos[3] = {-1220.0f, 0.0f, 715.0f};  // the goal marker's place
constexpr const char* kFireworksName = "fireworks";
constexpr const char* kFireworksList = "effect\\esl\\s100\\fireworks";
constexpr f32 kFireworksPos[3] = {-200.0f, 300.0f, 1450.0f};
constexpr u32 kFireworksLifeFrames = 150;
// The beat's unit on the stage scheduler and its timeline's units.
void addEffectBeat(SdlWriter& w);
std::vector<u8> effectBeatTimeline();
// The emitters' lists and sheets.
bool writeEmitterFiles(const std::string& root);

// The brazier in the first view, clear of the level's pieces: a scenery
// bowl (no collision) and on the effect move line the effect set unit
// "brazier_fx" burning at the bowl's top, its flame and smoke sets from
// the list, its sheets beside it.
constexpr f32 kBrazierPos[3] = {250.0f, 0.0f, 650.0f};
constexpr const char* kBrazierModel = "stage\\s100\\scr\\scr00\\s100brazier";
constexpr const char* kBrazierModelName = "s100brazier";
constexpr const char* kBrazierFxName = "brazier_fx";
constexpr u32 kBrazierFxLine = 8;
constexpr const char* kBrazierList = "effect\\esl\\s100\\brazier";
constexpr const char* kBrazierAnimation = "effect\\efa\\s100\\fire";
constexpr const char* kBrazierFireSheet = "effect\\tex\\s100\\fire_BM";
constexpr const char* kBrazierSmokeSheet = "effect\\tex\\s100\\smoke_BM";
void addBrazierUnits(SdlWriter& w);
// Three more effect set units on the effect move line, one set each, so
// that each can be hidden alone: "embers_fx" throws ribbon trails from the
// bowl's top that bounce on the paving, "wisp_fx" hangs a curling chain of
// pale smoke above it, "leaves_fx" lets leaves fall over the yard's west
// side (its box lies in the set, about the origin).
struct StageSetUnit {
  const char* mName;
  const char* mSetData;
  f32 mPos[3];
};
inline constexpr StageSetUnit kStageSetUnits[] = {
    {"embers_fx", "effect\\esd\\s100\\embers", {kBrazierPos[0], kBrazierPos[1] + 86.0f, kBrazierPos[2]}},
    {"wisp_fx", "effect\\esd\\s100\\wisp", {kBrazierPos[0], kBrazierPos[1] + 150.0f, kBrazierPos[2]}},
    {"leaves_fx", "effect\\esd\\s100\\leaves", {0.0f, 0.0f, 0.0f}},
    {"ash_fx", "effect\\esd\\s100\\ash", {0.0f, 0.0f, 0.0f}},
};
constexpr const char* kAshSheet = "effect\\tex\\s100\\ash_BM";
constexpr const char* kLeafAnimation = "effect\\efa\\s100\\leaf";
constexpr const char* kLeafSheet = "effect\\tex\\s100\\leaf_BM";

// The effect resources the stage's effects share, beside the fire: the ash
// cells and the grid the GPU particles read, the strip of the bowl's rim the
// embers are born on, and the HUD embers' animation records.
constexpr const char* kAshAnimation = "effect\\efa\\s100\\ash";
constexpr const char* kRimStrip = "effect\\efs\\s100\\rim";
constexpr const char* kEmberAnim = "effect\\ean\\ui\\ember";
// Its sheets and animation, then the list that names them, the bowl, and
// the shared resources above.
void addBrazierEntries(std::vector<Entry>* out);

// The 2D effects on the stage's scheduler: "hud_embers", warm embers rising
// from the bottom edge of the screen over the interface (no render targets,
// drawn in the frame's pass in the interface's sprite group, after the
// screen filters), from the first frame 90 effect frames in.
constexpr const char* kHudEmbersName = kStageEffects[2].mName;
constexpr const char* kHudEmbers = "effect\\e2d\\ui\\embers";
constexpr const char* kEmberSheet = "effect\\tex\\ui\\ember_BM";
constexpr f32 kHudEmbersPos[2] = {640.0f, 720.0f};
constexpr u32 kHudEmbersLoopFrame = 90;
// "board_fx" draws its sparks into the three render targets below (over
// the parchment), which the noticeboard on the north wall under the walkway
// shows as its base and normal maps: a scroll model facing the yard (-z),
// centred at kNoticeboardPos, kNoticeboardSize across. The unit sits at
// the targets' centre.
constexpr const char* kBoardFxName = kStageEffects[3].mName;
constexpr const char* kBoardFx = "effect\\e2d\\s100\\board";
constexpr const char* kBoardTargets[3] = {"effect\\e2d\\s100\\board_RTT", "effect\\e2d\\s100\\board_nrm_RTT",
                                          "effect\\e2d\\s100\\board_msk_RTT"};
constexpr u32 kBoardTargetLevels = 4;
constexpr const char* kParchment = "effect\\tex\\s100\\parchment_BM";
constexpr const char* kNoticeboardName = "noticeboard";
constexpr const char* kNoticeboardModel = "stage\\s100\\scr\\scr00\\s100noticeboard";
constexpr f32 kNoticeboardPos[3] = {-150.0f, 150.0f, 1495.0f};
constexpr f32 kNoticeboardSize[2] = {200.0f, 150.0f};
void addEffect2DUnits(SdlWriter& w);
void addEffect2DEntries(std::vector<Entry>* out);

// "leaf_shadow": a projected effect unit above the east half of the paving,
// between the fountain and the east wall (the set's falling leaves keep the
// west side). Its list's leaves tumble down through the box over the shade
// (x kLeafShadeX, z kLeafShadeZ) from kLeafFallTop to kLeafFallBottom, seen
// in the scene and, from kLeafShadowHeight straight above, drawn into the
// render target, which its shadow unit casts down onto the paving by its
// alpha: a shade that moves with the leaves.
constexpr const char* kLeafShadowName = kStageEffects[4].mName;
constexpr const char* kLeafShadowList = "effect\\efl\\s100\\leaves";
constexpr const char* kLeafShadowTarget = "effect\\tex\\s100\\leaves_rt";
constexpr u32 kLeafShadowTargetSize = 256;
constexpr f32 kLeafShadeX[2] = {1500.0f, 1800.0f}, kLeafShadeZ[2] = {-100.0f, 300.0f};
constexpr f32 kLeafFallTop = 400.0f, kLeafFallBottom = 240.0f, kLeafShadowHeight = 800.0f;
constexpr f32 kLeafShadowFar = 1000.0f;
void addLeafShadowUnit(SdlWriter& w);
// Its render target (in the stage's archive).
void addLeafShadowEntries(std::vector<Entry>* out);
// Its list, a loose file (in the archive it would play as the stage's own
// effect); false on a write failure.
bool writeLeafShadowFiles(const std::string& root);
// The brazier list's fourth set throws glowing coals (the coal model, in
// the archive before the list). On the effect move line, unbound: the
// door lamp's lens flare, "lamp_flare_fx", at the bulb of the lamp over the
// back building's door, and "goal_fx", the goal's column of cyan light with
// its glow on top, standing on the goal marker. Their lists after the
// sheets and animations they name.
constexpr const char* kCoalModel = "effect\\mod\\s100\\coal";
constexpr const char* kLampFlareName = "lamp_flare_fx";
constexpr const char* kLampFlareList = "effect\\esl\\s100\\lamp_flare";
constexpr const char* kLampFlareAnimation = "effect\\efa\\s100\\flare";
constexpr const char* kGoalFxName = "goal_fx";
constexpr const char* kGoalList = "effect\\esl\\s100\\goal";
constexpr const char* kGoalAnimation = "effect\\efa\\s100\\goal";
constexpr const char* kGoalSheet = "effect\\tex\\s100\\goal_BM";
void addGlowUnits(SdlWriter& w);
void addGlowEntries(std::vector<Entry>* out);

}  // namespace stagetool
