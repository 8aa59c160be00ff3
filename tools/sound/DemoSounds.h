// The demo tree's sounds, all made by the synthesiser (Synth.h): the
// interface's system sounds in the system set "sound\se\core\se_core00"
// (request table and its package), the kit's effects (footsteps, shots,
// impacts, voices) in the set "sound\se\demo\se_kit00", and four music
// loops (title, stage, battle, menus) in the area stream set "sound\bgm\st_bgm".
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/sound/Synth.h"

namespace demoSounds {

constexpr const char* kSystemSet = "sound\\se\\core\\se_core00";
constexpr const char* kKitSet = "sound\\se\\demo\\se_kit00";
constexpr const char* kStreamSet = "sound\\bgm\\st_bgm";
// The figure gallery's stream set: figure n's theme on request 100 + n,
// each its own stream "sound\bgm\figNN".
constexpr const char* kFigureStreamSet = "sound\\bgm\\st_figure";
constexpr u32 kFigureNum = 46;
constexpr u16 kFigureMusicBase = 100;

// The system set's requests and the sound each plays: the menus' sounds,
// and the HUD gauge's cues of a player going down (33) and lying dying (34,
// at each turn of its loop), for the partner's half 400 on and for a
// second view 200 on.
struct SystemSound {
  u16 request;
  synth::MenuSound sound;
  f32 pitch;
};
inline constexpr SystemSound kSystemSounds[] = {
    {60, synth::kMenuOpen, 1.0f},   {64, synth::kMenuCancel, 1.0f}, {66, synth::kMenuMove, 1.0f},
    {67, synth::kMenuDecide, 1.0f}, {69, synth::kMenuDecide, 0.9f}, {70, synth::kMenuOpen, 0.8f},
    {71, synth::kMenuRefuse, 1.0f}, {74, synth::kMenuMove, 1.12f},  {76, synth::kMenuOpen, 1.2f},
    {78, synth::kMenuRefuse, 0.8f}, {33, synth::kWarnDown, 1.0f},   {34, synth::kWarnPulse, 1.0f},
    {233, synth::kWarnDown, 1.0f},  {234, synth::kWarnPulse, 1.0f}, {433, synth::kWarnDown, 0.9f},
    {434, synth::kWarnPulse, 0.9f},
};

// The kit set's requests: footsteps on paving, wood and metal, a shot of
// each weapon kind, impacts on stone, metal and bodies, the hurt and death
// cries of a low and a high voice, a blast, glass and wood breaking, and a
// spring let go.
enum KitRequest : u16 {
  kStepPaving = 100,
  kStepWood = 101,
  kStepMetal = 102,
  kShotHandgun = 110,
  kShotRifle = 111,
  kShotShotgun = 112,
  kBlast = 113,
  kImpactStone = 120,
  kImpactMetal = 121,
  kImpactFlesh = 122,
  kImpactGlass = 123,
  kImpactWood = 124,
  kSpring = 125,
  kHurtLow = 130,
  kDeathLow = 131,
  kHurtHigh = 132,
  kDeathHigh = 133,
};
// (Programs are numbered in this order: later sounds are added at the end.)
inline constexpr u16 kKitRequests[] = {kStepPaving,  kStepWood,    kStepMetal,   kShotHandgun, kShotRifle,
                                       kShotShotgun, kImpactStone, kImpactMetal, kImpactFlesh, kHurtLow,
                                       kDeathLow,    kHurtHigh,    kDeathHigh,   kBlast,       kImpactGlass,
                                       kImpactWood,  kSpring};

// The boot curve set's curve id (BootPresets.h) that every world sound's
// request names: its volume falls off with the distance to the listener.
// The interface's sounds and the music name none.
constexpr s32 kWorldCurve = 0;

// The stream set's music: the title's two requests (one per region) and
// the stage's and the battle's loops; the stage's later music is the battle
// loop under a request of its own.
inline constexpr u16 kTitleRequests[] = {157, 158};
constexpr u16 kStageMusicRequest = 170, kBattleMusicRequest = 171, kLateStageMusicRequest = 172;
// The opening event's own stream: the stage loop in the system category
// (4), which the event sound mode an entry event plays in keeps audible
// while it silences the music, and which no sound mode stops (a stop there
// and the event player's start again every ten frames would play it a
// second on, a second off); the event's end stops it.
constexpr u16 kOpeningStreamRequest = 173;
constexpr u32 kEventStreamCategory = 4;
constexpr u8 kEventStreamPriority = 1;
constexpr const char* kOpeningStreamSet = "sound\\event\\ev_opening";
constexpr const char* kOpeningStreamSource = "sound\\event\\opening";
// The jeep's stream set "sound\\bgm\\st_camera": the chase's cues (its opening
// scene's 20, the prompts' 21 and 26, the results' 22 and 31, the route's 24
// and 29, the fall's 33), each the battle loop's stream.
constexpr const char* kJeepStreamSet = "sound\\bgm\\st_camera";
inline constexpr u16 kJeepStreamRequests[] = {20, 21, 22, 24, 26, 29, 31, 33};
// The requests the menus and the game's own screens start on the area's
// set: the menus' music (the start-up menus, the score-attack menus), the
// sub-menus' (records, credits, extras), the game over's and the results'.
constexpr u16 kMenuMusicRequest = 152, kSubMenuMusicRequest = 153, kScoreAttackMusicRequest = 160;
constexpr u16 kGameOverMusicRequest = 151, kResultMusicRequest = 154;
// The music loops' ending requests: a cut and a one-second fade-out (the
// game's end of a stage fades by a request of its own).
constexpr u16 kMusicCut = 0, kMusicFadeOut = 1, kStageFadeOut = 12;
// Every request of the stream set, for the checks that each one a screen
// names is there.
inline constexpr u16 kStreamSetRequests[] = {
    kMusicCut,          kMusicFadeOut,         kStageFadeOut,        kTitleRequests[0],    kTitleRequests[1],
    kStageMusicRequest, kBattleMusicRequest,   kLateStageMusicRequest, kMenuMusicRequest,  kSubMenuMusicRequest,
    kScoreAttackMusicRequest, kGameOverMusicRequest, kResultMusicRequest};

// The request sets that route units' own request numbers to the kit's
// package: each held gun's set ("sound\\se\\wp\\se_wpII").
struct KitRoute {
  u16 entry;  // the unit's request number
  u16 kit;    // the kit request it plays
};
struct KitWeapon {
  u8 id;  // low byte of the weapon id
  u16 shot;
};
inline constexpr KitWeapon kKitWeapons[] = {
    {0x02, kShotHandgun}, {0x0b, kShotHandgun}, {0x10, kShotHandgun}, {0x11, kShotHandgun},
    {0x03, kShotRifle},   {0x05, kShotRifle},   {0x09, kShotRifle},   {0x13, kShotRifle},
    {0x20, kShotRifle},   {0x04, kShotShotgun}, {0x5d, kShotShotgun},
};
struct KitSet {
  std::string path;
  std::vector<KitRoute> routes;
};
std::vector<KitRoute> weaponKitRoutes(u16 shot);
std::vector<KitSet> kitSets();
// A player's own request set ("sound\\se\\pl\\se_plNN", written with the
// costume's other files, its package beside its table at the same path):
// its fist and kick blows (1, 67) sound the kit's flesh impact; its hurt and
// death cries, each by view (101/301/501 and 103/303/503, 105/505), the
// character's voice; the ice cracking under it (108, 508) the stone impact.
inline constexpr u16 kPlayerBlows[] = {1, 67};
inline constexpr u16 kPlayerCries[] = {101, 301, 501, 103, 303, 503, 105, 505};
inline constexpr u16 kPlayerIce[] = {108, 508};
// The package's programs 1-3 in that order.
constexpr s16 kPlayerBlowProgram = 1, kPlayerCryProgram = 2, kPlayerIceProgram = 3;
// A request table of the routes, its one package the kit's.
std::vector<u8> writeKitRouteSet(const std::vector<KitRoute>& routes);

// Stage 100's own request set, in the stage's archive with its package
// (the stage holds it as its sound table): the gate's clank, which the
// entrance's prism of the stage's sound layout plays, and the east wall's
// hum, which the layout's group of wall quads sounds, looped whole, an
// ambience (so the pause's mode lowers it with the music) whose muffling
// is evaluated anew every frame.
constexpr const char* kStageSet = "stage\\s100\\se\\se_s100";
// 51 and 55: the card reader's default sounds, its chime as the card is
// taken and its buzz when pressed without one.
// Request 13 is the tone a laser target rings on its joint as the beam
// lights it (the targets ask the stage's set for it on any stage; going
// dark stops it).
enum StageRequest : u16 { kGateClank = 1, kWallHum = 2, kLaserTargetTone = 13, kReaderUse = 51, kReaderCheck = 55 };
constexpr u32 kAmbienceCategory = 2;

// A request set's two files: its package (one program of one split per
// sound) and its request table, request `requests[i]` playing sound i.
struct SetSound {
  std::vector<f32> samples;
  bool looped = false;    // the source loops whole
  u32 category = 0;       // the mixer's: 0 effects, 2 ambience
  s32 volumeCurve = kWorldCurve;
  // Free-area word 6 = 1: the game's voice callback evaluates the voice's
  // listener gains (its muffling by walls) every frame, not once at its
  // start. A long sound that moves with a player needs it.
  bool regains = false;
};
struct SetFiles {
  std::vector<u8> package, table;
};
SetFiles setFiles(const char* set, const std::vector<u16>& requests, const std::vector<SetSound>& sounds);
// The same with the requests of each sound: every number of `requests[i]`
// plays sound i.
SetFiles setFiles(const char* set, const std::vector<std::vector<u16>>& requests, const std::vector<SetSound>& sounds);
SetFiles stageSetFiles();
SetFiles playerSetFiles(const char* set, bool highVoice);

// The boat's set "sound\\se\\om\\se_om1306": its motor, looped, under
// request kBoatMotor. Its engine-sound table (objectSounds::boatEngineFile)
// plays that request through one curve, louder and higher as the boat's
// engine value (0.05 at rest, 0.9 at full throttle) rises.
constexpr const char* kBoatSet = "sound\\se\\om\\se_om1306";
constexpr u16 kBoatMotor = 1;
struct EnginePoint {
  f32 x;
  s32 y;
};
inline constexpr EnginePoint kBoatVolume[] = {{0.01f, 70}, {0.9f, 127}};
inline constexpr EnginePoint kBoatPitch[] = {{0.05f, -400}, {0.9f, 700}};  // cents
SetFiles boatSetFiles();
// The river's motor boat's set "sound\\se\\om\\se_om1307": its outboard,
// looped, under request kMotorBoatMotor. Its engine-sound table
// (objectSounds::motorBoatEngineFile) plays it through one curve over the
// boat's engine value (0.03 idle at a stop, 0.1 at walking pace, rising
// with the measured speed to 1.0 at 2000 a second): louder and higher as
// the boat speeds up.
constexpr const char* kMotorBoatSet = "sound\\se\\om\\se_om1307";
constexpr u16 kMotorBoatMotor = 1;
inline constexpr EnginePoint kMotorBoatVolume[] = {{0.03f, 60}, {0.8f, 127}};
inline constexpr EnginePoint kMotorBoatPitch[] = {{0.03f, -700}, {1.0f, 600}};  // cents
SetFiles motorBoatSetFiles();
// The jeep's set "sound\\se\\om\\se_om1304": its motor (a deeper idle of 24
// firings a second), looped, under request kJeepMotor, and the curve of its
// engine-sound table (objectSounds::jeepEngineFile) over the jeep's engine
// value (its speed over 1900 a second: about 0.1 on the yard's loop).
constexpr const char* kJeepSet = "sound\\se\\om\\se_om1304";
constexpr u16 kJeepMotor = 1;
inline constexpr EnginePoint kJeepVolume[] = {{0.0f, 80}, {0.2f, 127}};
inline constexpr EnginePoint kJeepPitch[] = {{0.0f, -600}, {0.2f, 300}};  // cents
SetFiles jeepSetFiles();

// The score-attack hourglass's set "sound\\se\\om\\se_om0100": the bright
// chime of the time bonus as a punch breaks it (request 11).
constexpr const char* kHourglassSet = "sound\\se\\om\\se_om0100";
// The free-standing ladder's set: the four sounds its motions mark.
constexpr const char* kFreeLadderSet = "sound\\se\\om\\se_om002A";
// The control corner's sets, each of two sounds its motions mark: the power
// switch's and the lever's clank at a stop (0) and knock laid back (1); the
// kick plate's thud kicked flat (0) and clank standing up (1); the pulley's
// ratchet as it is cranked (0) and its car's rattle on the cable (1).
constexpr const char* kSwitchSet = "sound\\se\\om\\se_om08bc";
constexpr const char* kKickPlateSet = "sound\\se\\om\\se_om08d5";
constexpr const char* kPulleySet = "sound\\se\\om\\se_om08ec";
constexpr u16 kHourglassBonus = 11;
SetFiles hourglassSetFiles();
// The goods lift's set: the hoist's hum (two seconds, which its ride
// motions mark again every two seconds) and the gate's clank at its stops.
constexpr const char* kGoodsLiftSet = "sound\\se\\om\\se_om08b1";
constexpr u16 kLiftHum = 0, kLiftClank = 1;
SetFiles goodsLiftSetFiles(const char* set = kGoodsLiftSet);
// The rides' own sets, each the goods lift's hum and clank under the same
// requests (the S203 lift, the closing cage, the lever lift, the tram and
// the fire pump).
constexpr const char* kRideSets[] = {"sound\\se\\om\\se_om08b3", "sound\\se\\om\\se_om08b8",
                                     "sound\\se\\om\\se_om0944", "sound\\se\\om\\se_om0912",
                                     "sound\\se\\om\\se_om08ed"};
// The falling cage's set (a kit route set): the clang of its cable giving
// way as it drops (0) and its crash on the yard (1).
constexpr const char* kFallCageSet = "sound\\se\\om\\se_om08e9";
constexpr u16 kFallCageClang = 0, kFallCageCrash = 1;
// The rolling boulder's set: its rumble as it rolls (0), the knock as it
// stops rolling (1) and rolls again (2), the crash of its burst (3) and the
// thud of a loud bounce (5).
constexpr const char* kBoulderSet = "sound\\se\\om\\se_om0026";
SetFiles boulderSetFiles();
// The falling fence's set: the knock of any hit (16) and the crack of the
// club's knock (11).
constexpr const char* kFenceSet = "sound\\se\\om\\se_om08ac";
SetFiles fenceSetFiles();
// Stage 103's platform's set: the hoist's hum as it rides (0) and the
// clank of its arrival (1).
constexpr const char* kPlatformSet = "sound\\se\\om\\se_om08be";
SetFiles platformSetFiles();
// The blast-breakable barrier's set: the crash of its break (11).
constexpr const char* kBarrierSet = "sound\\se\\om\\se_om0941";
SetFiles barrierSetFiles();

// The sound a kit request plays (mono, synth::kRate); empty for a number
// the kit has not.
std::vector<f32> kitSound(u16 request);

// Writes every file under the root's native folder; false when one cannot
// be written.
bool writeAll(const std::string& root);

}  // namespace demoSounds
