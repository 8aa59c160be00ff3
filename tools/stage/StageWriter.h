// Writer of the test stage, stage 100: its stage archive and the archive of
// its first event, made with the project's own format writers only. Tests
// write it into a temporary resource root; stagebuild writes it into the
// demo tree.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "game/object/uOmDoor.h"
#include "tools/art/Textures.h"
#include "tools/formats/ModelWriter.h"

class rLayout;
class ZeDTI;

namespace stagetool {

constexpr s32 kStageNo = 100;
// The story progress whose row names the stage's event (row 0 of the event
// table: stage 100, event number 2).
constexpr u32 kProgress = 1100;
constexpr s32 kEventRow = 0;

// Archive resource paths, as the loading manager and the event player name them.
constexpr const char* kStageArchive = "Image\\Archive\\s100";
constexpr const char* kStageArchiveFormat = "Image\\Archive\\s%03d";
// The stage's name as its resource paths hold it; a copy under another
// number replaces it.
constexpr const char* kStageName = "s100";
// The stage a new story enters.
constexpr s32 kNewGameStage = 601;
constexpr const char* kEventArchive = "Image\\Archive\\event\\ev100_02";

// Resource paths inside the archives. The level's surfaces each have three
// maps (see texturePath); the sky has its two gradient maps.
constexpr const char* kTextureFormat = "stage\\s100\\tex\\s100%s_%s";
constexpr const char* kTextureSkyDay = "stage\\s100\\tex\\s100sky_day_BM";
constexpr const char* kTextureSkyDusk = "stage\\s100\\tex\\s100sky_dusk_BM";
// The level's models: the paving (which only takes shadows), everything
// standing on it (which casts them too) and the sky dome around it.
constexpr const char* kModelGround = "stage\\s100\\scr\\scr00\\s100ground";
constexpr const char* kModelWall = "stage\\s100\\scr\\scr00\\s100wall";
constexpr const char* kModelSky = "stage\\s100\\scr\\scr00\\s100sky";
// The walk mesh's navigation mesh, built from the level.
constexpr const char* kNavMesh = "stage\\s100\\ai\\s100";
// Way points at WayGrid::kStageSpacing over the walk mesh, beside its mesh.
constexpr const char* kWayPoints = kNavMesh;
constexpr const char* kCollisionScr = "stage\\s100\\scr\\s100_scr";
constexpr const char* kCollisionEff = "stage\\s100\\scr\\s100_eff";
// The level in the physics world: a fixed body of each part's triangles,
// which loose bodies (rolling drums, crates, pieces) land and rest on.
constexpr const char* kStagePhysics = "stage\\s100\\havok\\s100";
// The floor's surface attribute: bit 8, the lowest of the bits 8-29 that the
// stage queries select on. A triangle with none of them is passed over by
// every push-out and ground probe.
constexpr u32 kFloorAttr = 0x100;
constexpr const char* kMotionList = "stage\\s100\\soft\\s100";
constexpr const char* kCameraList = "stage\\s100\\camera\\s100cam";
constexpr const char* kCameraScheduler = "stage\\s100\\camera\\s100cam00";
constexpr const char* kStageScheduler = "stage\\s100\\soft\\s100_00";
constexpr const char* kGameScheduler = "stage\\game";
constexpr const char* kScenarioList = "stage\\s100\\soft\\s100_sce";
// Stage 100 takes the courtyard's scenario list there, and its link and
// screen-hiding lists; the other stages keep the one flag trigger.
constexpr const char* kLinkList = "stage\\s100\\soft\\s100link";
constexpr const char* kScreenHiding = "stage\\s100\\scr\\scr00\\s100hide";
constexpr const char* kEventScene = "event\\s100\\ev02\\ev_scene";
// Area-hit data: the stage's effect areas ("aef") and its water set ("ahs").
constexpr const char* kAreaEffects = "stage\\s100\\soft\\s100area";
constexpr const char* kWaterSet = "stage\\s100\\soft\\s100water";

// Placement lists: the text after the first "_" decides the manager, and the
// number after it the list index (enemies "em" and two digits, objects "id"
// and three, items any): each of the three is list 0 of its manager.
constexpr const char* kLayoutEnemies = "stage\\s100\\scr\\s100_em00";
constexpr const char* kLayoutObjects = "stage\\s100\\scr\\s100_id000";
constexpr const char* kLayoutItems = "stage\\s100\\scr\\s100_it00";
constexpr const char* kObjectClass = "uOm1003";
constexpr const char* kItemClass = "uItem";
// The placed object's class asks for an archive of its own name when the
// stage loads; the door takes nothing from it, so it is empty.
constexpr const char* kObjectArchive = "Image\\Archive\\uOm1003";
constexpr const char* kObjectName = "door00";
constexpr u32 kItemId = 1;
// The stages written from the courtyard: the test stage, the stage a new
// story enters (its opening event, the players held) and the second
// playable stage.
constexpr s32 kSecondStage = 114;
// The demo edition's second demo stage: the courtyard once more.
constexpr s32 kDemoStage = 105;
// The benchmark runs' scenes: the first of each run (803 for the four-part
// run, 804 for the one-part run) and the four-part run's later scenes.
constexpr s32 kBenchmarkStages[] = {800, 801, 802, 803, 804};
// The score-attack maps the flow loads for stages 0 and 1 (area 400 + stage).
constexpr s32 kScoreAttackStages[] = {400, 401};

// One table per placement list: each row places one unit in one stage.
// Enemies: none placed yet.
struct ObjectRow {
  s32 mStage;
  const char* mName;
  const char* mClass;
  f32 mPos[3];
  f32 mYaw;  // radians
};
constexpr ObjectRow kObjectRows[] = {
    // Turned a quarter: its leaf swings east, clear of the push box south of it.
    {kStageNo, kObjectName, kObjectClass, {300.0f, 0.0f, 0.0f}, 1.5707964f},
    {kNewGameStage, kObjectName, kObjectClass, {300.0f, 0.0f, 0.0f}, 1.5707964f},
    // In the back building's doorway.
    {kSecondStage, kObjectName, kObjectClass, {-1220.0f, 0.0f, 715.0f}, 0.0f},
    // Score-attack map 400's hourglass, ahead of the start.
    {kScoreAttackStages[0], "hourglass00", "uOm0100", {0.0f, 0.0f, 300.0f}, 0.0f},
};
// An item row: its id (kind << 8 | type), where it lies and how it comes
// in (cItemSetInfo's set types: 0 at the stage's start, 7 dropped by its
// owner placement, the object lot's record mOwnerSetNo).
struct ItemRow {
  s32 mStage;
  const char* mName;
  u32 mItemId;
  f32 mPos[3];
  u16 mSetType;
  s16 mOwnerSetNo;
  s16 mOwnerLotNo = 0;  // the owner's placement list
};
// Stage 100's treasure box: the first entry after the spots, the winch
// yard and the dive spot in placed-object list 1.
constexpr s16 kTreasureBoxLotNo = 1, kTreasureBoxSetNo = 9;
// Stage 100's item lot: the handgun, the rifle and a box of ammunition by
// the players' start, a first-aid spray further in, the key card by the back
// building, the ammunition the door drops when it opens and the box held in
// the co-op chest.
constexpr u32 kItemHandgun = 0x102, kItemRifle = 0x105, kItemAmmo = 513, kItemFirstAid = 774, kItemKeyCard = 0x503;
// The shotgun of the players' default lists (the kit sounds its shot as a shotgun's).
constexpr u32 kItemShotgun = 0x104;
constexpr u16 kItemSetAtStart = 0, kItemSetDropped = 2, kItemSetHeld = 3, kItemSetByOwner = 7;
constexpr ItemRow kItemRows[] = {
    {kStageNo, "handgun", kItemHandgun, {150.0f, 0.0f, 150.0f}, kItemSetAtStart, -1},
    {kStageNo, "rifle", kItemRifle, {-150.0f, 0.0f, 150.0f}, kItemSetAtStart, -1},
    {kStageNo, "ammo", kItemAmmo, {0.0f, 0.0f, 250.0f}, kItemSetAtStart, -1},
    {kStageNo, "firstaid", kItemFirstAid, {400.0f, 0.0f, 500.0f}, kItemSetAtStart, -1},
    {kStageNo, "keycard", kItemKeyCard, {-1100.0f, 0.0f, 500.0f}, kItemSetAtStart, -1},
    {kStageNo, "doorammo", kItemAmmo, {300.0f, 0.0f, 0.0f}, kItemSetByOwner, 0},
    // Held in the co-op chest (placement 9 of the object list) until it opens.
    {kStageNo, "chestammo", kItemAmmo, {1300.0f, 0.0f, -350.0f}, kItemSetHeld, 9},
    // Seated in the treasure box (list 1, placement 8) until it opens.
    {kStageNo, "boxspray", kItemFirstAid, {900.0f, 0.0f, -600.0f}, kItemSetHeld, kTreasureBoxSetNo, kTreasureBoxLotNo},
    // Held in the display case (list 1, placement 85: StageGlassProps.h) on
    // its stand's top until the case breaks.
    {kStageNo, "casespray", kItemFirstAid, {-1700.0f, 72.0f, 250.0f}, kItemSetHeld, 85, 1},
    // Dropped by the pile of boxes (list 1, placement 83: StagePile.h) when
    // it breaks.
    {kStageNo, "pileammo", kItemAmmo, {-1650.0f, 0.0f, -330.0f}, kItemSetDropped, 83, 1},
    {kSecondStage, "item00", kItemId, {0.0f, 0.0f, 0.0f}, kItemSetAtStart, -1},
    // Stage 114's handgun, a short walk ahead of the chapter's start (the
    // players arrive with nothing in the ring's cells).
    {kSecondStage, "handgun", kItemHandgun, {0.0f, 0.0f, 400.0f}, kItemSetAtStart, -1},
    // A box of rounds south of the crates' cover spots (in a partner's guard
    // range of a player there, out of it at the start) and a first-aid spray
    // west of them.
    {kSecondStage, "ammo", kItemAmmo, {-1000.0f, 0.0f, -250.0f}, kItemSetAtStart, -1},
    {kSecondStage, "firstaid", kItemFirstAid, {-1100.0f, 0.0f, -100.0f}, kItemSetAtStart, -1},
};
// The rows of a stage's item lot, in lot order.
std::vector<ItemRow> stageItemRows(s32 stage);
// Every file the classes of a stage's item lot and of the players' starting
// inventories load, where none is written yet: their class archives, the
// held weapons' and pick-ups' models, every other resource row an empty file (which fails to load softly; a missing
// file ends the program).
bool writeLotItemFiles(const std::string& root, s32 stage);
// One item's loose resource files (its class's resource table), each empty
// but the held or pick-up model the lot's items show.
bool writeItemFiles(const std::string& root, u32 itemId);
// The same for a unit of any class: its model files hold `model`, every
// other file (and every model file when `model` is null) is empty.
bool writeUnitFiles(const std::string& root, const ZeDTI* unitClass, const modelWriter::Model* model);
// A stage's door row (null for none).
const ObjectRow* stageDoor(s32 stage);

// Frames of the stage schedulers and of the event timeline.
constexpr u32 kStageSchedulerFrames = 600;
// The stage scheduler's lights, units on the light move line: the sun (an
// infinite light, mDir pointing towards it) and the sky's fill (a
// hemisphere light, its colour from above, the reverse colour from below).
constexpr u32 kLightLine = 3;
// Every courtyard light's group mask: the level's groups (bits 0 and 1, a
// light's default), bit 3, the group the players take on stage 100, and
// bit 5, the placed objects' (their kinds' group word 0x8020).
constexpr s32 kCourtyardLightGroup = 0x3 | 0x8 | 0x20;
// The level's models, scroll model units on the stage model line (the
// scheduler's first units after the sky model unit: ground, then walls).
constexpr u32 kScrModelLine = 3;
constexpr const char* kScrGroundName = "s100ground";
constexpr const char* kScrWallName = "s100wall";
constexpr const char* kSunName = "sun";
constexpr f32 kSunDir[3] = {0.36f, 0.8f, 0.48f};
constexpr f32 kSunColour[4] = {1.0f, 0.95f, 0.85f, 1.0f};
constexpr const char* kFillName = "fill";
constexpr f32 kFillColour[3] = {0.35f, 0.4f, 0.5f};
constexpr f32 kFillRevColour[3] = {0.15f, 0.13f, 0.1f};
// A point lamp over each of the courtyard's doorways (the south wall's gate
// and the back building's door), 250 above the sill and just out into the
// yard, its warm light reaching the paving in front.
struct DoorwayLamp {
  const char* mName;
  f32 mPos[3];
};
constexpr DoorwayLamp kDoorwayLamps[] = {
    {"gateLamp", {0.0f, 250.0f, -1450.0f}},
    {"buildingLamp", {-1220.0f, 250.0f, 660.0f}},
};
constexpr f32 kDoorwayLampStart = 100.0f, kDoorwayLampEnd = 800.0f;
constexpr f32 kDoorwayLampColour[4] = {1.0f, 0.6f, 0.3f, 1.0f};
// Stage 100's game lights on the light line: the corridor lamp by the far
// wall, a flicker light pulsing once in 60 updates, and the door's lamp, a
// spot-map light aimed at the floor with its pattern turned by mRot.
constexpr const char* kLampName = "lamp";
constexpr f32 kLampPos[3] = {0.0f, 300.0f, 900.0f};
constexpr f32 kLampColour[4] = {1.0f, 0.8f, 0.55f, 1.0f};
constexpr f32 kLampSpeed = 6.0f;
constexpr f32 kLampMin = 0.4f, kLampMax = 1.6f;
constexpr f32 kLampEnd = 900.0f;
constexpr const char* kDoorLampName = "doorLamp";
constexpr const char* kDoorLampPattern = "stage\\s100\\tex\\s100doorlamp";
constexpr f32 kDoorLampPos[3] = {300.0f, 350.0f, 150.0f};
constexpr f32 kDoorLampRot[3] = {0.0f, 0.0f, 0.5f};
// Stage 100's light shaft on the light line: a beam from the back
// building's upper window (its centre, the window 120 across) down onto the
// paving 600 out from the wall, through the round cookie; each slice adds
// kShaftDensity of light per unit of depth, fading over kShaftDecayLength.
constexpr const char* kShaftName = "window";
constexpr const char* kShaftCookie = "stage\\s100\\tex\\s100shaftcookie";
constexpr f32 kShaftPos[3] = {-860.0f, 440.0f, 700.0f};
constexpr f32 kShaftAim[3] = {-860.0f, 0.0f, 100.0f};
constexpr f32 kShaftFov = 25.0f, kShaftNear = 10.0f, kShaftFar = 900.0f;
constexpr u32 kShaftPlanes = 64;
constexpr f32 kShaftDensity = 0.004f, kShaftDecayLength = 1100.0f;
// Stage 100's shadow-map unit of the sun, on the shadow line: the chooser's
// type 4 with PCF 2 (a single light-space map), its map size and distance;
// its light direction is the sun's reversed.
constexpr u32 kShadowLine = 4;
constexpr const char* kShadowName = "sunShadow";
constexpr u32 kShadowType = 4;
constexpr u32 kShadowPcf = 2;
constexpr u32 kShadowMapSize = 1024;
constexpr f32 kShadowDistance = 3000.0f;
// The tone-map filter on the screen filters' line (4) of stage 100: glare
// only ("EnableToneMapping" off: the frame keeps the exposure the light
// linker's tone-map control gives it), type 4 (the cross screen filter: a
// four-line star at 25 degrees, bloom and ghosts) applied by its
// "GlareTypeDefault" key at frame 0. The bright passes threshold the light
// the view shows (1 is the display's white). The bloom takes each colour
// over its threshold, so the sky glows in its own blue (its blue channel is
// the only one over it, but at the horizon's pale band) and the sunlit pale
// stone and the flames in theirs; by luminance it would add white onto the
// sky's blue, which the display has no more of, and pale the sky over the
// walls. The star and the ghosts threshold the luminance, and only the
// light over white (the brazier's flame, glints): by colour the blue sky
// would streak and ghost the whole picture blue. The rest of the picture
// stays as it was.
constexpr u32 kGlareLine = 4;
constexpr const char* kGlareName = "glare";
constexpr s32 kGlareType = 4;
constexpr f32 kGlareBloomThreshold = 0.8f;
constexpr f32 kGlareBloomOffset = 6.0f;
constexpr f32 kGlareStarThreshold = 1.05f;
constexpr f32 kGlareStarOffset = 3.0f;
constexpr f32 kGlareGhostThreshold = 1.2f;
constexpr f32 kGlareGhostOffset = 4.0f;
// Stage 100's motion blur on the same line, under the track name the game
// state's switch looks for: the camera's smear reaches its full scale (a
// tenth of the screen) at a quick turn, figures nearer than the depth limit
// stretch along their own motion.
constexpr u32 kMotionBlurLine = 4;
constexpr const char* kMotionBlurName = "MotionBlurFilter";
constexpr f32 kMotionBlurDepthLimit = 2000.0f;
constexpr f32 kMotionBlurLimit = 0.1f;
constexpr f32 kMotionBlurScale = 0.5f;
constexpr f32 kMotionBlurDepthBias = 40.0f;
// Stage 100's sky and distance on the same line: a light scattering with
// the sun's colour and direction (a bluish in-scatter that grows with the
// distance, the sky above the far walls too) and a directional glow 20000
// along the sun's direction from the yard's middle, so shafts stream from
// the sun when the camera looks up towards it.
constexpr u32 kLensLine = 4;
constexpr const char* kScatterName = "scattering";
constexpr f32 kScatterRayleigh[3] = {40.0f, 30.0f, 20.0f};
constexpr f32 kScatterMie = 100.0f;
constexpr f32 kScatterDirective = 0.3f;
constexpr f32 kScatterBlend = 0.5f;
constexpr const char* kSunGlowName = "sunglow";
constexpr f32 kSunGlowDistance = 20000.0f;
constexpr f32 kSunGlowLength = 0.6f;
constexpr f32 kSunGlowAlpha = 0.6f;
constexpr f32 kSunGlowThreshold = 0.5f;
constexpr f32 kSunGlowOffset = 0.4f;
// Stage 114's misty evening courtyard, on the screen filters' line: a
// paler, cooler picture (saturation down, a cool tone curve, blue scaled
// up, the blacks lifted), a colour fog over the distance, a ground mist of
// noise fog that stays in the world, faint additive motes drifting along
// (1, 0, 0.3), and a depth-weighted haze over the far walls.
constexpr u32 kMistLine = 4;
constexpr const char* kMistToneCurvePath = "stage\\s114\\tex\\s114curve";
constexpr f32 kMistSaturation = -0.25f;
constexpr f32 kMistColourScale[3] = {0.94f, 1.0f, 1.08f};
constexpr f32 kMistOutputBlack = 0.04f;
constexpr f32 kMistFogColour[4] = {0.55f, 0.6f, 0.7f, 1.0f};
constexpr f32 kMistFogStart = 500.0f, kMistFogEnd = 6000.0f;
constexpr f32 kMistGroundStart = 300.0f, kMistGroundEnd = 5000.0f;
constexpr f32 kMistGroundTop = 120.0f, kMistGroundFull = 0.0f;
constexpr f32 kMistGroundColour[4] = {0.8f, 0.83f, 0.9f, 0.6f};
constexpr f32 kMistMoteColour[4] = {1.0f, 0.97f, 0.9f, 0.12f};
constexpr f32 kMistMoteDrift[3] = {1.0f, 0.0f, 0.3f};
constexpr f32 kMistHazeStart = 2000.0f, kMistHazeEnd = 8000.0f;
constexpr u32 kEventFrames = 300;
// The scenario list's one trigger: a flag trigger (task type 4) in row 2
// that sets game flag 2 and remembers its hit in the same flag.
constexpr u32 kTriggerTaskType = 4;
constexpr u32 kTriggerFlag = 2;
constexpr u32 kTriggerPriority = 2;
constexpr u32 kTriggerHitMemType = 1;

// A level surface's map path, by the map's suffix.
constexpr const char* kAlbedoMap = "BM";
constexpr const char* kNormalMap = "NM";
constexpr const char* kGlossMap = "GM";
constexpr const char* kSurfaceMaps[] = {kAlbedoMap, kNormalMap, kGlossMap};
std::string texturePath(art::Surface surface, const char* map, s32 stage = kStageNo);
// The level's models and its navigation mesh's file (empty when the build
// fails).
std::vector<u8> groundModel(s32 stage = kStageNo);
std::vector<u8> wallModel(s32 stage = kStageNo);
std::vector<u8> skyModel(s32 stage = kStageNo);
// The walk mesh of a stage's level as its navigation mesh, and its way points.
std::vector<u8> navigationMesh(s32 stage);
std::vector<u8> wayPoints(s32 stage);  // StageWayPoints.cpp

// One entry of an archive: its resource path, class name and file bytes.
struct Entry {
  std::string mPath;
  std::string mClassName;
  std::vector<u8> mData;
};

// The stage archive's entries in file order (textures before the models that
// name them, the camera list before the scheduler that holds it).
std::vector<Entry> stageEntries(s32 stage = kStageNo);
std::vector<Entry> eventEntries();
std::vector<u8> buildArchive(const std::vector<Entry>& entries);

// Single files of the stage.
std::vector<u8> scenarioList();
std::vector<u8> cameraScheduler(s32 stage = kStageNo);
std::vector<u8> stageScheduler(s32 stage = kStageNo);
std::vector<u8> gameScheduler();
std::vector<u8> eventScene();
// Stage 601's opening (event 0): the event scene with its screen units.
// Beside the zone blur, the afterimage and the letterbox: a depth of field
// focused on the actor (the yard behind him softens); a cross fade that
// freezes the first frame and fades it out over the first frames; a
// feedback blur shown while the camera pushes in; and an additive radial
// blur about the actor's head (a world point, mode 1) at the end.
constexpr f32 kOpeningDofFocal = 220.0f, kOpeningDofNear = 120.0f, kOpeningDofFar = 420.0f;
constexpr u32 kOpeningFadeFrames = 60;
constexpr u32 kOpeningFeedbackFirst = 150, kOpeningFeedbackLast = 210;
constexpr f32 kOpeningFeedbackWidth = 0.02f;
constexpr u32 kOpeningRadialFirst = 240;
constexpr f32 kOpeningRadialAt[3] = {0.0f, 150.0f, 300.0f};
constexpr u32 kOpeningRadialSamples = 12;
constexpr f32 kOpeningRadialWidth = -0.06f;
constexpr f32 kOpeningRadialThreshold = 0.5f;
// Additive: source alpha times the gather added to the frame (factor codes
// 5 and 2, operation 1).
constexpr u32 kOpeningRadialSrcBlend = 5, kOpeningRadialDstBlend = 2, kOpeningRadialBlendOp = 1;
// The opening starts as a blurred peep that sharpens and flattens: a
// blur (type 1, two rounds) whose colour's alpha falls from 1 to 0 over the
// first frames and a fish eye whose curvature falls from 0.35 to 0 over the
// same frames; a contrast of 0.85 (a little stronger) for the whole event.
constexpr u32 kOpeningPeepFrames = 45;
constexpr u32 kOpeningPeepRounds = 2;
constexpr f32 kOpeningPeepCurvature = 0.35f;
constexpr f32 kOpeningContrast = 0.85f;
std::vector<u8> openingEventScene();
// The opening's close (stage 601, event 10, which the opening's jump chains
// to before the stage change to stage 100): a short scene held black by a
// fade unit on the transition's line, so the screen stays black between the
// opening and the loading of stage 100 instead of showing an event with
// nothing in it. It shows nothing but black, so it lasts only the few
// frames the event player needs to pass through it: every frame more is a
// black wait between Start and play.
constexpr s32 kOpeningCloseEvent = 10;
constexpr u32 kOpeningCloseFrames = 4;
constexpr u32 kOpeningCloseLine = 30;
std::vector<u8> openingCloseScene();
// The effect areas, in entry order: rain over a cylinder in the courtyard, a
// colour over a box around the stage's door, and the far corner's box whose
// effect-list data (in the entry's effect-list slot) plays the drifting
// motes while a view's camera stands in it.
enum : u32 { kAreaRain, kAreaDoorColor, kAreaCorner, kAreaEffectNum };
constexpr u32 kAreaEffectListSlot = 3;
constexpr const char* kCornerMotes = "effect\\efl\\s100\\s100_motes";
// The motes' effect list (stage 100's only; a loose file): warm points
// drifting in the corner's box, drawn by the GPU particle batch.
std::vector<u8> cornerMotesList();
constexpr u32 kDoorAreaColor = 0xFF4060A0u;
constexpr f32 kDoorAreaHalf = 100.0f;
// The door box's base stands this far above the floor: a zone's line of
// sight runs to the middle of its base, and a line to a point on the floor
// ends in the floor.
constexpr f32 kDoorAreaBase = 10.0f;
std::vector<u8> areaEffectList(s32 stage = kStageNo);
// The water set: one polygon away from where the players walk.
std::vector<u8> waterSet();

// A stage's three placement lists (enemies, objects, items) from their
// tables as the managers take them, each with its resource path set (the
// test stage's: stageEntries renames them).
std::vector<std::unique_ptr<rLayout>> placementLists(s32 stage = kStageNo);
// A placement list's file, and the same list as an XML object document (its
// root a "class" element named kLayoutXmlRoot), the source form an editor
// keeps.
std::vector<u8> placementListFile(rLayout& list);
constexpr const char* kLayoutXmlRoot = "rLayout";
std::string placementListXml(rLayout& list);

// The file a resource path lands in under a resource root ("nativePC", the
// separators turned, the extension appended).
std::string nativeFile(const std::string& root, const char* path, const char* extension);
// The file of an archive path.
std::string archiveFile(const std::string& root, const char* archivePath);
// The file a resource of class `type` at engine path `path` loads from
// ("" for a class that is no resource).
std::string resourceFile(const std::string& root, const ZeDTI& type, const char* path);
// Writes `bytes` as `file`, making its folders; false for no file, no bytes,
// a texture this run wrote before with other bytes (the effects' sheets are
// shared by path), or a failed write.
bool writeLooseFile(const std::string& file, const std::vector<u8>& bytes);
// Writes `bytes` as the file of a resource path, making its folders; false
// for a null or unknown path, no bytes, or a failed write.
bool writeResourceFile(const std::string& root, const ZeDTI& type, const char* path, const std::vector<u8>& bytes);
inline bool writeResourceFile(const std::string& root, const ZeDTI& type, const std::string& path,
                              const std::vector<u8>& bytes) {
  return writeResourceFile(root, type, path.c_str(), bytes);
}
// The in-game area's action-button art (a sprite layout document holding no
// sprites yet) in every language's folder, where the area asks for it.
std::vector<u8> actionButtonArt();
bool writeActionButtonArt(const std::string& root);
// Writes both archives, the placed object's archive, the players' (empty)
// event-model archives and the action-button art under `root`, making their
// folders; false on a write failure.
bool writeStage100(const std::string& root);
// The path with the test stage's name replaced by stage's ("s601").
std::string forStage(const std::string& path, s32 stage);
// Empty archives for every player and item class (id kinds 1 and 7) that
// has none under the root yet; writeClassArchives does one class (a player
// class also gets its character's effects archive, a weapon the cartridge
// object its row names).
constexpr u32 kKindPlayer = 0x01, kKindItem = 0x07;
bool writePlayerSet(const std::string& root);
bool writeClassArchives(const std::string& root, const ZeDTI& record);
// An empty archive of the class `name` (kept when one is there).
bool writeEmptyArchive(const std::string& root, const std::string& name);
// Another stage's archive: the courtyard under that stage's number, with
// that stage's placements.
bool writeStageCopy(const std::string& root, s32 stage);
// The archives of every event of a stage in the event table, each holding
// the test event's scene under that event's own scene path.
bool writeStageEvents(const std::string& root, s32 stage);

}  // namespace stagetool
