// The stage scheduler's unit tracks as the stage writer lays them out, for
// the writer's own files: a unit on a move line with its values held from
// frame 0, and a resource held by one of its properties.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "core/math/ZeVector.h"
#include "tools/formats/SdlWriter.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

// Each a vector (four lanes; three-lane properties take the first three), a
// float or an integer track named after its property.
struct StageValue {
  const char* mProperty;
  u8 mTrack;
  ZeVector4 mValue;  // vectors and floats
  s32 mInteger = 0;
};
StageValue vectorValue(const char* property, const ZeVector4& v);
StageValue floatValue(const char* property, f32 v);
StageValue integerValue(const char* property, s32 v);

// The unit's track number.
u32 addStageUnit(SdlWriter& w, u32 line, const char* name, const char* className, std::vector<StageValue> values);
// A resource track of `unit` setting `property` to the resource of
// `className` at `path`, from frame 0 (element `element` of an array).
void addStageResource(SdlWriter& w, u32 unit, const char* property, const char* className, const std::string& path,
                      u32 element = 0);

// A model of faces in one material of the sky's kind whose base map is
// `texture`, its texture coordinates from `uvOf`; drawn by `technique`
// when one is named.
std::vector<u8> textureModel(const std::string& texture, const std::vector<courtyard::Face>& faces,
                             void (*uvOf)(const courtyard::Face&, u32, f32[2]), const char* technique = nullptr);
// The same faces lit by the scene's lights, bent by the normal map `normal`.
std::vector<u8> litTextureModel(const std::string& texture, const std::string& normal,
                                const std::vector<courtyard::Face>& faces,
                                void (*uvOf)(const courtyard::Face&, u32, f32[2]));
// A panel on a north wall facing the yard (-z): centred at `centre` (its
// face at z = centre z + `out`), `size` wide and high; with panelUv its
// texture's u grows with x and v runs downwards.
courtyard::Face panelFace(const f32 centre[3], const f32 size[2], f32 out);
void panelUv(const courtyard::Face& face, u32 corner, f32 uv[2]);

// Stage 100's environment units on the light line (StageEnvUnits.cpp).
// The grille over the walkway: a projection shadow from 700 above the
// walkway deck along the sun's rays, reaching the paving south of it, its
// bars in the texture's alpha.
constexpr const char* kGrilleName = "grille";
constexpr const char* kGrilleTexture = "stage\\s100\\tex\\s100grille";
constexpr f32 kGrilleAim[3] = {-150.0f, 0.0f, 700.0f};  // the shade's middle, in the first view
constexpr f32 kGrilleSize = 600.0f;
constexpr f32 kGrilleFar = 2000.0f;
// The mirror on the north wall under the walkway, in line with the stage's
// door and in the players' first view, 5 in front of the wall and facing
// out of it (-z: "mAngle" a half turn about y, which sets mQuat), with the
// render-target texture the panel behind it shows.
constexpr const char* kMirrorName = "mirror";
constexpr const char* kMirrorTexture = "stage\\s100\\tex\\s100mirror_RTT";
constexpr f32 kMirrorPos[3] = {300.0f, 150.0f, 1495.0f};
constexpr f32 kMirrorYaw = 3.14159265f;
constexpr f32 kMirrorSize[2] = {200.0f, 300.0f};
constexpr u32 kMirrorTextureSize = 256;
// The panel behind the mirror showing its texture: a scroll model on the
// stage model line, 1 in front of the wall.
constexpr const char* kMirrorPanelName = "s100mirror";
constexpr const char* kMirrorPanelModel = "stage\\s100\\scr\\scr00\\s100mirror";
// The game environment map in the middle of the yard, its cube rebuilt
// over eight frames.
constexpr const char* kEnvMapName = "envmap";
constexpr f32 kEnvMapCentre[3] = {0.0f, 150.0f, 0.0f};
constexpr u32 kEnvMapInterval = 8;
// The grille light's place: the aim point moved back along the sun's
// direction until 700 above the walkway's deck.
void grilleLight(f32 pos[3], f32 dir[3]);

// Their scheduler tracks, and the archive entries they name (before the
// scheduler's).
void addEnvUnits(SdlWriter& w);
void addEnvEntries(std::vector<Entry>* out);

// Stage 100's pool (StagePool.cpp): a reflective water unit "pool" on the
// stage model line covering the basin's inner rectangle at the water's
// height, its waves low and slow, its bumps from a normal map of ripples
// and its below-water caustics thrown on the basin's floor. Both textures
// are written here; the ripples' map tiles kPoolBumpFreq times across.
constexpr const char* kPoolName = "pool";
constexpr const char* kPoolNormalMap = "stage\\s100\\tex\\s100water_NM";
constexpr const char* kPoolCaustics = "stage\\s100\\tex\\s100caustics";
constexpr f32 kPoolWaveHeight = 1.5f;
constexpr u32 kPoolBumpFreq = 6;
constexpr u32 kPoolTextureSide = 128;
// The side of the pool's reflection and refraction images.
constexpr u32 kPoolImageSize = 256;
art::Image poolNormalPicture();
art::Image poolCausticsPicture();
// The pool's environment cube kPoolEnvCube (a render target of
// kPoolEnvEdge and its full chain), which the texture blend "poolenv"
// renders each frame from the sky's day and dusk cubes at the sky's own
// blend, kSkyDuskBlend.
constexpr const char* kPoolEnvName = "poolenv";
constexpr const char* kPoolEnvCube = "stage\\s100\\tex\\s100poolenv_CM";
constexpr const char* kSkyDayCube = "stage\\s100\\tex\\s100sky_day_CM";
constexpr const char* kSkyDuskCube = "stage\\s100\\tex\\s100sky_dusk_CM";
constexpr u32 kPoolEnvEdge = 32, kSkyCubeEdge = 16;
constexpr f32 kSkyDuskBlend = 0.15f;
void addPoolUnit(SdlWriter& w);
void addPoolEntries(std::vector<Entry>* out);

// Stage 100's moving water (StageMotionWater.cpp): the interactive water
// "fountain" in its basin, and the sea "sea" beyond the north wall, its near
// edge on the wall's outer face.
constexpr const char* kFountainName = "fountain";
constexpr const char* kSeaName = "sea";
constexpr f32 kSeaLevel = -150.0f;
// The gutter "gutter" along the inside of the east wall: a model on the
// paving (no level piece) of eight lengths running south, two pairs of them
// joined into one draw each and the last two falling into the drain; its
// water flows south over the normal map kGutterNormalMap.
constexpr const char* kGutterName = "gutter";
constexpr const char* kGutterModel = "stage\\s100\\scr\\scr00\\s100gutter";
constexpr const char* kGutterNormalMap = "system\\texture\\FlowingWaterNormal_NM";
constexpr f32 kGutterX0 = 1890.0f, kGutterX1 = 1990.0f;
constexpr f32 kGutterZ0 = -480.0f, kGutterZ1 = 350.0f;
constexpr f32 kGutterY = 1.5f;
constexpr u32 kGutterLengths = 8, kGutterDrainLengths = 2;
void addMotionWaterUnits(SdlWriter& w);
std::vector<u8> gutterModel();
// Stage 114's flat water "dockwater" flooding the loading dock's top
// kDockFloodDepth deep, rising and falling kDockTideAmp with the tide; its
// normal map is the unit's own default, kFlatWaterNormalMap.
constexpr const char* kDockWaterName = "dockwater";
constexpr const char* kFlatWaterNormalMap = "sample\\texture\\waves2_NM";
constexpr f32 kDockFloodDepth = 6.0f;
constexpr f32 kDockTideAmp = 3.0f;
constexpr f32 kDockTideFreq = 0.2f;
void addFlatWaterUnit(SdlWriter& w);

// The sky (StageSkyUnit.cpp): a sky model unit "sky" on the stage model line
// holding the dome, the day gradient as base map 0 and the dusk gradient as
// base map 1, a little of the way to the dusk: after the tone map a sky
// mixed further than about a fifth no longer reads blue above the walls.
constexpr const char* kSkyName = "sky";
constexpr f32 kSkyLerp = 0.15f;
// The dome's light: its gradients (sky blues under white) times this, the
// sky model material's light-map factor, stored over the tone-map range as
// every surface's light is. Brighter than the sunlit paving, yet with its
// red and green well under white where it shows over the walls: at the
// widest exposure (1.25) the sky there still reads blue, and takes the
// glare's and the links' bloom (each colour over its threshold) in its
// blue. (At twice the gradients, its blue over white at factor 1 already,
// an exposure opening a fifth paled it to cream-white.)
constexpr f32 kSkyLight = 1.5f;
void addSkyUnit(SdlWriter& w, s32 stage);
// The system files the environment units load under a resource root: the
// shader packages of the environment map and the mirror, the engine
// environment map's cube and the game's baked one.
bool writeEnvSystemFiles(const std::string& root);

// Stage 601's opening actor (StageActor.cpp): a figure as the actor model
// unit "actor00" on the stage model line, offset into the yard, its scale
// from its montage, and its face "face00" after it, turning the eyes up to
// kActorEyeTurn radians either way and opening the jaw over kActorFaceFrames
// frames. Its shape map holds one texel of float offsets per vertex,
// kActorShapeMapWidth texels a row.
constexpr const char* kActorName = "actor00";
constexpr const char* kActorFaceName = "face00";
constexpr f32 kActorPos[3] = {0.0f, 0.0f, 300.0f};
constexpr f32 kActorYaw = 3.14159265f;
constexpr f32 kActorScale = 1.0f;  // the montage rows' scale: the figure is in centimetres
constexpr u32 kActorFaceFrames = 60;
constexpr f32 kActorEyeTurn = 0.5f;
constexpr u32 kActorShapeMapWidth = 64;
constexpr u32 kActorShapeCode = 116;  // four floats a texel
constexpr f32 kActorShapePush = 3.0f;  // cm
constexpr s32 kActorLod = 1;  // the level mask the actor draws: the near level
// The opening's own camera "camera00", a noisy motion camera on the camera
// line that the event shows in its views: it moves in on the actor's face
// over the event, from the first eye and target to the second, swaying as
// a hand-held camera would (its first noise record: a sideways and a
// vertical sway, periods in frames, amplitudes in cm).
constexpr const char* kActorCameraName = "camera00";
constexpr const char* kActorCameraClass = "uMotionCameraNoise";
constexpr u32 kActorCameraSwayMode = 1;
constexpr f32 kActorCameraSwayCycle[3] = {96.0f, 70.0f, 0.0f};
constexpr f32 kActorCameraSwayAmplitude[3] = {2.5f, 1.5f, 0.0f};
constexpr f32 kActorCameraEye[2][3] = {{90.0f, 150.0f, 40.0f}, {40.0f, 160.0f, 140.0f}};
constexpr f32 kActorCameraTarget[2][3] = {{0.0f, 140.0f, 300.0f}, {0.0f, 150.0f, 300.0f}};
// The two players as the opening's actor models, one each side behind the
// actor and facing the camera: each shows its player's live model, joint
// extension and costume montage (the character's own files without one).
constexpr const char* kOpeningPlayerNames[2] = {"actorpl00", "actorpl01"};
constexpr const char* kOpeningPlayerClasses[2] = {"uNoxActorPL00", "uNoxActorPL01"};
constexpr f32 kOpeningPlayerPos[2][3] = {{-100.0f, 0.0f, 440.0f}, {100.0f, 0.0f, 460.0f}};
// Each player's face: a face unit of its character hung from the player
// actor's head joint, its model path a format of the costume's face id.
constexpr const char* kOpeningFaceNames[2] = {"actorface00", "actorface01"};
constexpr const char* kOpeningFaceClasses[2] = {"uNoxActorPL00Face", "uNoxActorPL01Face"};
std::vector<u8> actorFace();
std::vector<u8> actorShape(u32 vertexNum);
std::vector<u8> actorShapeWeights();
std::vector<u8> actorMontage();
// The units' tracks in the opening event's scheduler, and the archive
// entries they name (textures before the model).
void addActorUnits(SdlWriter& w);
void addActorEntries(std::vector<Entry>* out);

}  // namespace stagetool
