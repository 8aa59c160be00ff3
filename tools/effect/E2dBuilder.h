// Field-level builders of 2D effect files ("e2d"): the screen parameters,
// the four kinds of entry block (each with its curves appended behind its
// fixed fields, the curve offsets relative to the block) and the file, whose
// entry blocks follow the entry table 16-byte aligned.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

namespace effectkit {

struct E2dScreen {
  u8 transMode = 0, primGroup = 0;
  u16 wrapFlags = 0, wrapWidth = 0, wrapHeight = 0;
  u8 tempMode = 0, maskAlpha = 0;
  u32 baseColor = 0;
  f32 targetScale = 1.0f;
  std::string targets[3], backgrounds[3];
};

struct E2dPair16 {
  u16 base = 0, range = 0;
};
struct E2dPairF {
  f32 base = 0, range = 0;
};

struct E2dGenerator {
  u32 group = 0xFFFFFFFFu, material = 0xFFFFFFFFu, poolSize = 16;
  s32 seed = 0;
  f32 offset[2] = {0, 0}, depth = 0;
  E2dPair16 startDelay, perFrame{1, 0}, bursts{1, 0}, burstLength{1, 0}, pause;
  f32 burstGrowth = 0, pauseGrowth = 0;
  f32 halfWidth = 0, xSpread = 0, halfHeight = 0, ySpread = 0;
  u8 shape = 0, direction = 0;
  u16 flags = 0;
  u32 divisions = 0;
  E2dPairF directionBlend;
  std::vector<u8> countCurve, shapeCurve;  // integer; two-component
};
std::vector<u8> buildE2dGenerator(const E2dGenerator& g);

struct E2dParticle {
  u32 passFlags[3] = {0, 0, 0}, passBlend[3] = {0, 0, 0};
  s32 sortKey = 0;
  u8 colourMode = 0;
  u32 colourA = 0xFFFFFFFFu, colourB = 0xFFFFFFFFu;
  E2dPairF alpha{1, 0}, size{1, 0}, sizeChange;
  u8 anim = 0, animRange = 0, startFrame = 0, startFrameRange = 0;
  u16 counterFlags = 1;
  u8 frameCurveMode = 0;
  f32 frameSpeed = 0, highestFrame = 0;
  s32 pivot[2] = {0, 0};
  std::string textures[3], animPath;
  E2dPairF scaleX{1, 0}, scaleXChange, scaleY{1, 0}, scaleYChange;
  E2dPairF rotation, rotationChange;
  std::vector<u8> alphaCurve, colourCurve, sizeCurve, frameCurve, scaleCurve;
};
std::vector<u8> buildE2dParticle(const E2dParticle& p);

struct E2dEnvelope {
  E2dPair16 fadeIn, hold, fadeOut;
  bool sustain = false;
  u16 sustainLimit = 0;
  std::vector<u8> holdCurve;  // integer
};
std::vector<u8> buildE2dEnvelope(const E2dEnvelope& e);

struct E2dMotion {
  E2dPairF angle, speed, driftX, driftY;               // kind 2: the acceleration changes
  E2dPairF last;                                       // kind 1 acceleration, kind 2 damping
  std::vector<u8> angleCurve, speedCurve, driftCurve;  // kind 1
};
std::vector<u8> buildE2dMotion(const E2dMotion& m);

struct E2dEntry {
  std::vector<u8> blocks[4];  // generator, particle, life, motion; empty: offset 0
  u8 kinds[4] = {1, 0, 0, 0};
};
// The data block: screen parameters, paths, entry table, then the blocks.
std::vector<u8> buildE2dBlock(const E2dScreen& s, const std::vector<E2dEntry>& entries);
std::vector<u8> buildE2d(const E2dScreen& s, const std::vector<E2dEntry>& entries, f32 baseFps = 60.0f);

// The fuzz seed: one entry of every block kind with a curve of each form.
std::vector<u8> sampleE2d();

// The HUD embers: one endless generator spread across the bottom edge of a
// 1280-pixel screen around the unit's position, embers rising, fading in and
// out, additive and wrapped in x, drawn straight into the frame's pass.
std::vector<u8> hudEmbers(const std::string& texture, const std::string& anim);
// The embers' sheet, 64 x 32: two rows of four glowing 16-texel cells.
std::vector<u8> emberSheet();

// The noticeboard's sparks, drawn into three render targets of
// kBoardTargetSize: over the background (`background`, the base map's) warm
// sparks curl across the board, each on a turning heading; the second
// target's pass presses them as dents into a white height map that the
// temporary texture turns into its normal map, the third adds them to a
// clear mask. The unit sits at the targets' centre.
constexpr u32 kBoardTargetSize[2] = {256, 192};
std::vector<u8> boardSparks(const std::string (&targets)[3], const std::string& background,
                            const std::string& texture, const std::string& anim);

}  // namespace effectkit
