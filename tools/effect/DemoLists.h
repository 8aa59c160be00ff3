// The demo tree's particle lists: the handgun's muzzle flash and smoke, a
// shot's sparks and dust on the stage, and the humanoid's blood. Each is one
// entry: a burst of billboards (particle type 0) or streaks (type 1) thrown
// by the accelerated motion (kind 1) and faded by alpha (fade kind 1),
// drawing the one 64 x 64 cell of its texture; the muzzle smoke has a second
// entry, its wisp.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

namespace effectkit {

struct BurstList {
  const char* texture = "";  // the texture path, slot 0
  u16 count = 1;             // particles a step
  u16 steps = 1;             // emission steps (one burst a step)
  // The emitter's reference: a joint of the unit's parent, or below 0 the
  // unit's own matrix (where the spawn put it: a hit's point on its joint).
  s32 joint = -1;
  f32 at[3] = {0, 0, 0};     // the emitter's place in its reference's frame
  // The generator starts over when its steps are done (a lamp that never
  // goes out), where it would end.
  bool repeats = false;
  u8 shape = 0;              // spawn shape 0 none, 7 sphere, 8 hemisphere
  f32 radius = 0.0f;         // the shape's largest radius (drawn in 0..radius)
  // Not 0: spawned on the emitter's line from 0 to -line along x (the
  // cylinder shape, 4, with no radius), the shape and radius above unused.
  // A unit scaled along x stretches the line with it.
  f32 line = 0.0f;
  u8 directionMode = 0;      // 1 outward from the shape's centre
  f32 speed = 0.0f, speedRange = 0.0f;
  f32 gravity = 0.0f;        // added to the fall speed every step (negative rises)
  u8 bounces = 0;            // with a collision block: bounces before the hit mode
  f32 restitution = 0.0f;
  bool collides = false;
  u8 hitMode = 0;            // after the last bounce: 0 ends, 1 stops, 2 flies on
  f32 size = 1.0f, sizeRange = 0.0f, growth = 0.0f;  // 64 units wide at size 1
  u32 colour = 0xFFFFFFFFu;  // 0xAARRGGBB, times the texture
  bool additive = false;     // else blended by the texture's alpha
  u16 fadeIn = 0, hold = 1, holdRange = 0, fadeOut = 1;  // steps of the alpha fade
  // The particles alive at once; 0: every particle of every step (a burst).
  // A long stream keeps only as many as live together.
  u16 capacity = 0;
  f32 baseFps = 60.0f;  // effect steps a second
  // A single generator (one particle at its first step, `count` and
  // `steps` unused) in place of the burst phases.
  bool single = false;
  // The particles follow the emitter and ride on its movement (MoveParam
  // byte 0 bit 3), so a burst stays where its emitter goes.
  bool rides = false;
  // Not 0: each particle is a streak (particle type 1) instead of a
  // billboard: a trail of its last `streakPoints` places, drawn as a ribbon
  // `streakWidth` wide at its head narrowing to nothing at its tail.
  u8 streakPoints = 0;
  f32 streakWidth = 0.0f;
  // A second entry: a wisp of smoke hanging from the emitter, a rope of
  // `kWispPoints` points pulled up by a rising force and swayed by the
  // wind, drawn as a ribbon of the list's texture and colour.
  bool wisp = false;
  // A sound request of the generator: the set, its entry and whether it
  // stays where the burst began (else it follows the unit).
  const char* soundSet = nullptr;
  u16 soundNo = 0;
  bool soundAtPlace = false;
  // With a collision block: the list each particle's last hit starts where
  // it struck (the hit child list), or none.
  const char* hitList = nullptr;
  // Drawn by the GPU particle batch (particle type 8): small points, one
  // record each, in place of billboards.
  bool gpu = false;
};

// The wisp: its points, its length (the rope at rest) and its width at the
// emitter (twice that at its tip).
constexpr u8 kWispPoints = 6;
constexpr f32 kWispLength = 30.0f, kWispWidth = 3.0f;

// The list file of a burst. Its animation path names the one-cell sheet
// (`kDemoCellAnim`).
std::vector<u8> burstList(const BurstList& burst);

// The held weapons' muzzle joint, where the flash and the smoke burst from
// (the common effects of a shot are placed on the weapon itself).
constexpr s32 kMuzzleJoint = 100;

constexpr const char* kDemoCellAnim = "effect\\ean\\wp\\cell64";
// The animation file: one sequence of one frame, the cell (0, 0, 64, 64).
std::vector<u8> cellAnim();

// An oriented quad (particle type 2) facing the camera: one a burst, on
// the emitter, turned to a random angle in the view's plane.
struct StarQuad {
  const char* texture = "";
  s32 joint = -1;
  u32 colour = 0xFFFFFFFFu;
  f32 halfSize = 8.0f;  // the quad's half width and half height
  u16 hold = 1, fadeOut = 1;
};
StarQuad muzzleStar();
// A point light (particle type 10) on the emitter for `steps` steps, its
// light falling off from `innerRange` to `range`.
struct FlashLight {
  s32 joint = -1;
  u32 colour = 0xFFFFFFFFu;
  f32 innerRange = 0.0f, range = 100.0f;
  u16 steps = 1;
};
FlashLight muzzleLight();
// The muzzle flash's list: the flash's sprites (entry 0), its star (entry
// 1), its light (entry 2), and its shape bands (particle type 6) along the
// barrel: a cone of the flame cell (entry 3: a textured ring band from
// radius 1 at the muzzle to 5 at `kMuzzleConeLength` out, 8 segments by
// 2 steps), two crossing side flames (entries 4 and 5: textured flat bands
// of 4 x 1, the flame cell stretched once over each) and a brief shock
// plane across the muzzle (entry 6, a flat band of 4 x 1).
// Entry 7: the flash's lens flare (particle type 7), three screen sprites
// of the flash cell on the line from the muzzle's screen point through the
// view's centre, at `kFlareAlong` of the way to the mirrored point (clear
// of the muzzle itself), each `kFlareSize` of the cell's 64 pixels.
// Entry 8: the flash's radial blur (particle type 9), one request a step
// about the muzzle while the flash lasts, of `kMuzzleBlurSamples` samples
// reaching `kMuzzleBlurWidth` of the way toward the muzzle's screen point.
constexpr u32 kFlashEntries = 9, kMuzzleConeEntry = 3, kSideFlameEntry = 4, kMuzzleShockEntry = 6,
              kMuzzleFlareEntry = 7, kMuzzleBlurEntry = 8;
constexpr u8 kMuzzleBlurSamples = 8;
constexpr f32 kMuzzleBlurWidth = 0.5f;
constexpr u32 kFlareElements = 3;
constexpr f32 kFlareAlong[kFlareElements] = {0.35f, 0.7f, 1.1f}, kFlareSize[kFlareElements] = {0.6f, 0.8f, 1.1f};
constexpr u16 kFlareMargin = 100;
constexpr u16 kMuzzleConeSegments = 8, kMuzzleConeSteps = 2, kSideFlameSegments = 4;
constexpr f32 kMuzzleConeLength = 10.0f, kSideFlameLength = 20.0f;
constexpr const char* kFlameTexture = "effect\\tex\\wp\\flame";
std::vector<u8> muzzleFlashList();
// The muzzle smoke's list: its puffs (entry 0), its wisp (entry 1) and its
// first puff (entry 2, a textured sphere band of 8 segments by 6 steps of
// the smoke cell, ahead of the muzzle).
constexpr u32 kSmokeEntries = 3, kSmokePuffEntry = 2;
constexpr u16 kSmokePuffSegments = 8, kSmokePuffSteps = 6;
std::vector<u8> muzzleSmokeList();

// A shot's dust: its grit (entry 0) and a flat ring on the struck surface
// (entry 1, a shape band, particle type 6) that grows from radius 2 to 20
// and fades where it is seen edge-on.
constexpr u16 kDustRingSegments = 12;
constexpr f32 kDustRingStart = 2.0f, kDustRingEnd = 20.0f;
std::vector<u8> shotDustList();
// A shot's sparks: the streaks (entry 0), a brief white flash bubble on
// the hit (entry 1, a sphere band of 6 segments by 4 steps) and the chips
// knocked off the wall (entry 2: `kShotChipNum` model particles, particle
// type 5, each a part of the chip model `kShotChipModel`, which has
// `kWallChipParts` parts, tumbling up to `kShotChipSpin` a step about
// each axis).
constexpr u16 kSparkBubbleSegments = 6, kSparkBubbleSteps = 4;
constexpr u32 kSparkEntries = 3, kShotChipEntry = 2;
constexpr u16 kShotChipNum = 3;
constexpr u32 kWallChipParts = 3;
constexpr f32 kShotChipSpin = 0.25f;
constexpr const char* kShotChipModel = "effect\\mod\\wp\\chip";
std::vector<u8> shotSparkList();

// The five demo lists.
BurstList muzzleFlash();
BurstList muzzleSmoke();
BurstList shotSparks();
BurstList shotDust();
BurstList humanoidBlood();
// Where a drop of the humanoid's blood lands: one decal particle projected
// down onto what lies under it, a dark red splat that stays five seconds
// and fades over the last.
constexpr const char* kBloodSplatList = "effect\\efl\\em\\em10_splat";
constexpr f32 kBloodSplatHalfSize = 14.0f;
BurstList bloodSplat();
std::vector<u8> bloodSplatList();
// Stage 100's camera rain: streaks falling round the camera it stands at.
BurstList cameraRain();
// Stage 100's rain on player 0: streaks falling round him from above his
// head, drawn with his fade in each view.
BurstList playerRain();
// The doors' and the padlock's: wooden splinters thrown off a hit panel
// (`pieces` of them, from within `radius` of the hit: a whole door's break
// throws more from further), and the padlock's puff of sparks as it drops.
BurstList doorSplinters(u16 pieces, f32 radius);
BurstList padlockSparks();
// The window's: pale blue glass thrown off the pane, `pieces` of them from
// within `radius` of where it spawns, outward along the spawn's direction
// (a hit's cracks at the hit, the burst toward the far side of the pane).
BurstList windowShards(u16 pieces, f32 radius);
// The score-attack hourglass's: gold grains of sand rising round the glass
// while it waits (a stream that lasts until the glass ends it), and the
// gold burst that flies out as a punch breaks it.
BurstList hourglassSand();
// The power switch's lamp: a small green glow that never goes out, on the
// reference the caller gives it.
BurstList switchLamp();
BurstList hourglassBurst();
// An explosive barrel's blast: a fireball of hot orange flashes thrown out
// from the drum, a dark smoke that rises and spreads after it, and sparks
// flung far.
BurstList blastFire();
BurstList blastSmoke();
BurstList blastSparks();

// A shot's ricochet: a unit generator that throws `kRicochetChildren`
// child effects off the hit along the half sphere about its normal, each
// riding its particle (speed 4, gravity 0.15) until it lands, and each
// playing the trail of small sparks it leaves where it flies.
constexpr u16 kRicochetChildren = 2;
constexpr f32 kRicochetSpeed = 4.0f, kRicochetGravity = 0.15f;
BurstList ricochetTrail();
// Each child's second entry: a ribbon trail (particle type 15) riding it,
// a history of `kRicochetRibbonPoints` edge pairs bent through a curve of
// `kRicochetRibbonSteps` sub-steps a segment, `kRicochetRibbonWidth` wide.
constexpr u32 kRicochetEntries = 2, kRicochetRibbonEntry = 1;
constexpr u8 kRicochetRibbonPoints = 8, kRicochetRibbonSteps = 2;
constexpr f32 kRicochetRibbonWidth = 2.0f;
std::vector<u8> ricochetList();
// Stage 100's corner motes: small warm points drifting in the corner's
// box on the GPU batch, `kCornerMotes` of them at most, round `at`.
constexpr u16 kCornerMoteNum = 200;
BurstList cornerMotes(const f32 at[3]);

// A seed for the list fuzzer (no demo list uses these): an arc of 4
// strands of 3 points (particle type 17, both phase sequences), a rope
// between the particle and a tail point (type 12, chain shape 5 kind 0,
// released after a countdown and spanning the tail) and billboards riding
// move type 4's group chain of 4 points.
std::vector<u8> chainSeedList();

// The laser pieces' stage effects. The beam: a red glowing strip 100 long
// along the unit's -x and about 8 wide, a stream of short-lived additive
// dots spawned on that line every step (the beam scales its unit along x
// to a segment's length). The mark: red sparks spat where a beam ends. The
// glow: a pulsing red halo on a lit piece. The dust: grey grit thrown off
// a mirror's foot while it turns. The flash: a white burst on a piece as
// it lights up.
constexpr u16 kLaserStreamSteps = 65535;  // about 18 minutes at 60 steps a second
BurstList laserBeam();
BurstList laserMark();
BurstList laserGlow();
BurstList laserDust();
BurstList laserFlash();

// Tumbling leaves (particle type 2, blended quads of `texture`'s first
// cell): falling from anywhere in the box of half sizes `half` round `at`,
// turning about every axis, `kTumblingLeafNum` of them at most.
constexpr u16 kTumblingLeafNum = 200;
constexpr f32 kTumblingLeafHalf = 24.0f;
std::vector<u8> tumblingLeaves(const char* texture, const f32 at[3], const f32 half[3]);

}  // namespace effectkit
