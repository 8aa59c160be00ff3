// 2D effect file builders.
#include "tools/effect/E2dBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/effect/EffectKit.h"
#include "tools/formats/FormatBytes.h"
#include "tools/formats/TexWriter.h"

namespace effectkit {

namespace {

// Only grows the buffer and fills the new bytes with zero. A block already past the size is left
// alone, so repeated calls can't cut off data.
void pad(std::vector<u8>& out, size_t size) {
  if (out.size() < size) out.resize(size, 0);
}
// Fields may be written in any order, since the buffer grows to hold the write. The bytes are
// copied as the host stores them, so the file's byte order is the build machine's. The source must
// not lie inside `out`, because growing may move its storage.
void putAt(std::vector<u8>& out, size_t at, const void* p, size_t n) {
  pad(out, at + n);
  std::memcpy(out.data() + at, p, n);
}
void u32At(std::vector<u8>& out, size_t at, u32 v) { putAt(out, at, &v, 4); }
void u16At(std::vector<u8>& out, size_t at, u16 v) { putAt(out, at, &v, 2); }
void f32At(std::vector<u8>& out, size_t at, f32 v) { putAt(out, at, &v, 4); }
// The pair's type picks the overload and with it the field's width: this one fills 4 bytes, the
// float one below fills 8. Changing a member's pair type therefore shifts how much of the layout
// it covers.
void pairAt(std::vector<u8>& out, size_t at, E2dPair16 p) {
  u16At(out, at, p.base), u16At(out, at + 2, p.range);
}
void pairAt(std::vector<u8>& out, size_t at, E2dPairF p) {
  f32At(out, at, p.base), f32At(out, at + 4, p.range);
}
// A path field is 64 bytes. At most 63 are copied, so the last stays zero as the terminator; a
// path of 70 characters silently keeps its first 63. The copy writes no terminator itself and
// relies on the field being zero beforehand.
void pathAt(std::vector<u8>& out, size_t at, const std::string& path) {
  pad(out, at + 64);
  std::memcpy(out.data() + at, path.data(), path.size() < 63 ? path.size() : 63);
}
// Appends a curve 4-aligned behind the block and writes its offset (from
// the block's start) at `field`; nothing for an empty curve.
void curveAt(std::vector<u8>& out, size_t field, const std::vector<u8>& curve, size_t fixedSize) {
  // The offset field keeps the 0 the block was created with, which is how an absent curve is
  // stored.
  if (curve.empty()) return;
  pad(out, fixedSize);
  // Rounds up to the next multiple of 4. After a fixed part of 420 bytes the first curve starts at
  // 420; if it is 30 bytes long it ends at 450 and the next starts at 452.
  pad(out, (out.size() + 3) & ~size_t(3));
  const u32 at = u32(out.size());
  out.insert(out.end(), curve.begin(), curve.end());
  u32At(out, field, at);
}

}  // namespace

// The fixed part is 104 zeroed bytes, so gaps such as 56 to 63 read as 0. The curves go in after
// it, and their offsets at 96 and 100 count from the block's own start, which lets buildE2dBlock
// place the block anywhere.
std::vector<u8> buildE2dGenerator(const E2dGenerator& g) {
  std::vector<u8> out(104, 0);
  u32At(out, 0, g.group);
  u32At(out, 4, g.material);
  u32At(out, 8, g.poolSize);
  u32At(out, 12, u32(g.seed));
  f32At(out, 16, g.offset[0]);
  f32At(out, 20, g.offset[1]);
  f32At(out, 24, g.depth);
  pairAt(out, 28, g.startDelay);
  pairAt(out, 32, g.perFrame);
  pairAt(out, 36, g.bursts);
  pairAt(out, 40, g.burstLength);
  pairAt(out, 44, g.pause);
  f32At(out, 48, g.burstGrowth);
  f32At(out, 52, g.pauseGrowth);
  f32At(out, 64, g.halfWidth);
  f32At(out, 68, g.xSpread);
  f32At(out, 72, g.halfHeight);
  f32At(out, 76, g.ySpread);
  out[80] = g.shape;
  out[81] = g.direction;
  u16At(out, 82, g.flags);
  u32At(out, 84, g.divisions);
  pairAt(out, 88, g.directionBlend);
  curveAt(out, 96, g.countCurve, 104);
  curveAt(out, 100, g.shapeCurve, 104);
  return out;
}

std::vector<u8> buildE2dParticle(const E2dParticle& p) {
  std::vector<u8> out(420, 0);
  // Flags and blend are interleaved by pass: flags at 0, 8 and 16, blends at 4, 12 and 20.
  for (u32 i = 0; i < 3; ++i) u32At(out, 8 * i, p.passFlags[i]), u32At(out, 8 * i + 4, p.passBlend[i]);
  u32At(out, 24, u32(p.sortKey));
  out[28] = p.colourMode;
  u32At(out, 32, p.colourA);
  u32At(out, 36, p.colourB);
  pairAt(out, 40, p.alpha);
  pairAt(out, 48, p.size);
  pairAt(out, 56, p.sizeChange);
  out[80] = p.anim, out[81] = p.animRange, out[82] = p.startFrame, out[83] = p.startFrameRange;
  u16At(out, 84, p.counterFlags);
  out[86] = p.frameCurveMode;
  f32At(out, 88, p.frameSpeed);
  f32At(out, 92, p.highestFrame);
  u32At(out, 96, u32(p.pivot[0]));
  u32At(out, 100, u32(p.pivot[1]));
  // Three 64-byte paths fill 112 to 303, so the animation path at 304 follows directly and ends
  // where the scale pairs begin at 368.
  for (u32 i = 0; i < 3; ++i) pathAt(out, 112 + 64 * i, p.textures[i]);
  pathAt(out, 304, p.animPath);
  pairAt(out, 368, p.scaleX);
  pairAt(out, 376, p.scaleXChange);
  pairAt(out, 384, p.scaleY);
  pairAt(out, 392, p.scaleYChange);
  pairAt(out, 400, p.rotation);
  pairAt(out, 408, p.rotationChange);
  // The call order sets the order of the curves in the file, while the offset fields lie scattered
  // through the fixed part. The last field, at 416, ends at 420, which is why that is the size
  // passed as the fixed part.
  curveAt(out, 64, p.alphaCurve, 420);
  curveAt(out, 68, p.colourCurve, 420);
  curveAt(out, 72, p.sizeCurve, 420);
  curveAt(out, 104, p.frameCurve, 420);
  curveAt(out, 416, p.scaleCurve, 420);
  return out;
}

// Unlike the other blocks, this one stores no curve offset. A hold curve sits right at byte 16 and
// a bit in the word at 12 announces it, so the fixed part must stay exactly 16 bytes.
std::vector<u8> buildE2dEnvelope(const E2dEnvelope& e) {
  std::vector<u8> out(16, 0);
  pairAt(out, 0, e.fadeIn);
  pairAt(out, 4, e.hold);
  pairAt(out, 8, e.fadeOut);
  u16 word = e.sustain ? 1 : 0;
  if (!e.holdCurve.empty()) {
    word |= 16;  // the curve follows the 16 fixed bytes
    out.insert(out.end(), e.holdCurve.begin(), e.holdCurve.end());
  }
  // Written last because the word depends on the curve. Sustain with a hold curve gives 1 | 16 =
  // 17. Both fields lie inside the fixed part, so the appended curve is untouched.
  u16At(out, 12, word);
  u16At(out, 14, e.sustainLimit);
  return out;
}

// The curve offsets at 32, 36 and 40 sit before the last pair, which ends the fixed part at 56.
// Bytes 44 to 47 stay zero.
std::vector<u8> buildE2dMotion(const E2dMotion& m) {
  std::vector<u8> out(56, 0);
  pairAt(out, 0, m.angle);
  pairAt(out, 8, m.speed);
  pairAt(out, 16, m.driftX);
  pairAt(out, 24, m.driftY);
  pairAt(out, 48, m.last);
  curveAt(out, 32, m.angleCurve, 56);
  curveAt(out, 36, m.speedCurve, 56);
  curveAt(out, 40, m.driftCurve, 56);
  return out;
}

// Lays out a 416-byte screen header, then a table of 16 bytes an entry (four slots of one word),
// then the entries' blocks. The table is sized up front, so its words can be filled in as the
// blocks are appended.
std::vector<u8> buildE2dBlock(const E2dScreen& s, const std::vector<E2dEntry>& entries) {
  std::vector<u8> out(416 + 16 * entries.size(), 0);
  out[0] = s.transMode;
  out[1] = s.primGroup;
  u16At(out, 2, s.wrapFlags);
  u16At(out, 16, s.wrapWidth);
  u16At(out, 18, s.wrapHeight);
  out[20] = s.tempMode;
  out[21] = s.maskAlpha;
  u32At(out, 24, s.baseColor);
  f32At(out, 28, s.targetScale);
  for (u32 i = 0; i < 3; ++i)
    pathAt(out, 32 + 64 * i, s.targets[i]), pathAt(out, 224 + 64 * i, s.backgrounds[i]);
  for (size_t e = 0; e < entries.size(); ++e)
    for (u32 slot = 0; slot < 4; ++slot) {
      const std::vector<u8>& block = entries[e].blocks[slot];
      u32 offset = 0;
      if (!block.empty()) {
        // Starting blocks on 16 bytes also keeps the curves inside them on 4, as curveAt aligned
        // them relative to the block.
        pad(out, (out.size() + 15) & ~size_t(15));
        offset = u32(out.size());
        out.insert(out.end(), block.begin(), block.end());
      }
      // The offset takes the upper 24 bits and the kind the low 8, so offsets must stay below 16
      // MiB and kinds below 256. With one entry the first block lands at 432 (0x1B0), and kind 1
      // gives 0x1B001. An empty block stores offset 0 but keeps its kind.
      u32At(out, 416 + 16 * e + 4 * slot, (offset << 8) | entries[e].kinds[slot]);
    }
  pad(out, (out.size() + 15) & ~size_t(15));
  return out;
}

std::vector<u8> buildE2d(const E2dScreen& s, const std::vector<E2dEntry>& entries, f32 baseFps) {
  const std::vector<u8> block = buildE2dBlock(s, entries);
  FormatBytes out;
  out.putU32(0x00443245u);
  out.putU32(0x20080229u);
  out.putU32(u32(block.size()));
  out.putU32(u32(entries.size()));
  out.putF32(baseFps);
  // Three zero words bring the header to 32 bytes, so the block's 16-byte alignment also holds
  // within the file. Offsets in the block still count from the block, not from the file.
  for (u32 i = 0; i < 3; ++i) out.putU32(0);
  out.put(block.data(), block.size());
  return out.bytes;
}

// Fills every curve field the builders above can write, so the result exercises the appended data
// as well as the fixed parts.
std::vector<u8> sampleE2d() {
  E2dScreen s;
  s.wrapFlags = 1;
  E2dGenerator g;
  g.shape = 3;
  g.halfWidth = g.halfHeight = 40;
  g.countCurve = buildIntCurve({{0, 1, 1}, {10, 3, 0}}, 0, false);
  g.shapeCurve = buildFloat2Curve({{0, 10, 5, 10, 5}, {20, 30, 0, 30, 0}}, 0, false);
  E2dParticle p;
  p.textures[0] = "effect\\tex\\sample";
  p.animPath = "effect\\anm\\sample";
  p.alphaCurve = buildFloatCurve({{0, 0, 0}, {10, 127, 0}}, 1, false);
  p.colourCurve = sampleCurves()[1];
  p.sizeCurve = buildFloatCurve({{0, 1, 0}, {30, 2, 0}}, 0, false);
  p.frameCurve = buildFloatCurve({{0, 0, 0}, {8, 3, 0}}, 0, true);
  p.scaleCurve = sampleCurves()[2];
  E2dEnvelope e;
  e.fadeIn = {2, 1}, e.hold = {3, 0}, e.fadeOut = {4, 2};
  e.holdCurve = buildIntCurve({{0, 2, 1}, {5, 6, 0}}, 0, false);
  E2dMotion m;
  m.speed = {2, 1};
  m.angleCurve = buildFloatCurve({{0, 0, 1}, {20, 3, 0}}, 0, false);
  m.speedCurve = buildFloatCurve({{0, 1, 0}, {20, 4, 0}}, 1, false);
  m.driftCurve = sampleCurves()[2];
  E2dEntry polar;
  polar.blocks[0] = buildE2dGenerator(g);
  polar.blocks[1] = buildE2dParticle(p);
  polar.blocks[2] = buildE2dEnvelope(e);
  polar.blocks[3] = buildE2dMotion(m);
  polar.kinds[0] = 1, polar.kinds[2] = 1, polar.kinds[3] = 1;
  // The second entry starts as a copy and then swaps slot 2 for a bare curve and changes three
  // kinds. The blocks both entries have in common are written twice, as buildE2dBlock doesn't
  // merge equal ones.
  E2dEntry linear = polar;
  linear.blocks[2] = sampleCurves()[0];
  linear.kinds[0] = 0, linear.kinds[2] = 3, linear.kinds[3] = 2;
  return buildE2d(s, {polar, linear});
}

std::vector<u8> hudEmbers(const std::string& texture, const std::string& anim) {
  E2dScreen s;
  s.transMode = 1;  // the frame's own pass
  // Sprite group 13, the interface's: drawn after the screen filters, so the
  // glare and the bloom leave the embers as they are.
  s.primGroup = 1;
  s.wrapFlags = 1;  // around the left and right edges of the viewport
  E2dGenerator g;
  g.poolSize = 256;
  g.seed = 321;
  g.perFrame = {1, 1};
  g.bursts = {0, 0};  // endless
  g.burstLength = {1, 0};
  g.shape = 1;
  // A half height of 6 about the offset of 8 spans 2 to 14, so the band stays clear of the edge
  // itself.
  g.halfWidth = 660, g.halfHeight = 6;
  g.offset[1] = 8;  // born just below the edge
  E2dParticle p;
  p.passFlags[0] = 0x8;   // no depth test
  p.passBlend[0] = 0x14;  // source alpha, destination one: additive
  // The group draws its highest keys first: the embers go under the HUD's
  // gauges, counts and words.
  p.sortKey = 32000;
  p.colourMode = 1;
  p.colourA = 0xFFFFB040u, p.colourB = 0xFFFF5010u;
  p.alpha = {1, 0};
  p.size = {1.0f, 0.8f};
  p.anim = 0, p.animRange = 1;
  p.startFrame = 0, p.startFrameRange = 3;
  p.counterFlags = 0x3;  // running, looping
  p.frameSpeed = 0.25f;
  // The middle of a 16-pixel cell, the size emberSheet draws, so the sprite turns about its own
  // centre.
  p.pivot[0] = p.pivot[1] = 8;
  p.textures[0] = texture;
  p.animPath = anim;
  // The start angle covers the full circle. The change runs from -0.05 to 0.05, so embers spin
  // either way.
  p.rotation = {0, 6.28f}, p.rotationChange = {-0.05f, 0.1f};
  E2dEnvelope life;
  // The bases add up to 68 steps and the ranges to 76 more, so a life can reach 144. Weigh
  // poolSize again when changing these or perFrame.
  life.fadeIn = {8, 6}, life.hold = {30, 50}, life.fadeOut = {30, 20};
  E2dMotion m;
  // Screen y grows downward: up is -pi/2, a little either way.
  m.angle = {-1.75f, 0.35f}, m.speed = {1.6f, 1.6f}, m.last = {0.995f, 0.004f};
  m.driftX = {-0.01f, 0.02f};
  E2dEntry e;
  e.blocks[0] = buildE2dGenerator(g);
  e.blocks[1] = buildE2dParticle(p);
  e.blocks[2] = buildE2dEnvelope(life);
  e.blocks[3] = buildE2dMotion(m);
  e.kinds[0] = 1, e.kinds[2] = 1, e.kinds[3] = 2;
  return buildE2d(s, {e});
}

std::vector<u8> boardSparks(const std::string (&targets)[3], const std::string& background,
                            const std::string& texture, const std::string& anim) {
  E2dScreen s;
  for (u32 i = 0; i < 3; ++i) s.targets[i] = targets[i];
  s.backgrounds[0] = background;
  s.tempMode = 1;  // a height map, turned into the normal map by central differences
  s.maskAlpha = 0;
  s.baseColor = 0xFF000000u;
  s.targetScale = 1.0f;
  E2dGenerator g;
  g.poolSize = 240;
  g.seed = 4711;
  g.perFrame = {2, 1};
  g.bursts = {0, 0};  // endless
  g.burstLength = {1, 0};
  g.shape = 1;
  g.halfWidth = 100, g.halfHeight = 72;
  E2dParticle p;
  // The comma joins both assignments into the loop body, so the three passes share one texture and
  // differ only in the blends set below.
  for (u32 pass = 0; pass < 3; ++pass) p.passFlags[pass] = 0x8, p.textures[pass] = texture;  // no depth test
  p.passBlend[0] = 0x54;  // source alpha, destination inverse source alpha: over the parchment
  p.passBlend[1] = 0x50;  // source zero, destination inverse source alpha: a dent in the height
  p.passBlend[2] = 0x14;  // source alpha, destination one: added to the mask
  p.sortKey = 10;
  p.colourMode = 1;
  p.colourA = 0xFFFFC050u, p.colourB = 0xFFE04010u;
  p.alpha = {1, 0};
  p.size = {0.6f, 0.6f};
  p.anim = 0, p.animRange = 1;
  p.startFrame = 0, p.startFrameRange = 3;
  p.counterFlags = 0x3;  // running, looping
  p.frameSpeed = 0.25f;
  p.pivot[0] = p.pivot[1] = 8;
  p.animPath = anim;
  p.rotation = {0, 6.28f}, p.rotationChange = {-0.08f, 0.16f};
  E2dEnvelope life;
  life.fadeIn = {6, 4}, life.hold = {30, 40}, life.fadeOut = {20, 10};
  E2dMotion m;
  // The heading turns about 3.5 radians over 100 steps from a start drawn
  // anywhere on the circle: every spark curls.
  m.angleCurve = effectkit::buildFloatCurve({{0, 0.0f, 6.28f}, {100, 3.5f, 6.28f}}, 0, false);
  m.speed = {1.2f, 0.8f};
  E2dEntry e;
  e.blocks[0] = buildE2dGenerator(g);
  e.blocks[1] = buildE2dParticle(p);
  e.blocks[2] = buildE2dEnvelope(life);
  e.blocks[3] = buildE2dMotion(m);
  e.kinds[0] = 1, e.kinds[2] = 1, e.kinds[3] = 1;
  return buildE2d(s, {e});
}

std::vector<u8> emberSheet() {
  texWriter::Texture t;
  t.width = 64, t.height = 32;
  std::vector<u8> run(64 * 32 * 4);
  for (u32 y = 0; y < 32; ++y)
    for (u32 x = 0; x < 64; ++x) {
      // A hot core fading to a red rim, each cell a little larger than the
      // last; the second row dimmer.
      const u32 cell = x / 16, row = y / 16;
      // Measures from pixel centres, so a cell runs from -0.9375 to 0.9375 and its glow is
      // symmetric about the point between pixels 7 and 8.
      const f32 dx = (f32(x % 16) + 0.5f - 8.0f) / 8.0f, dy = (f32(y % 16) + 0.5f - 8.0f) / 8.0f;
      // The divisor is the radius at which the glow reaches zero: 0.55 of the half cell in the
      // first column up to 0.85 in the last. That is 6.8 of 8 pixels, so no glow spills into a
      // neighbouring cell.
      const f32 r = std::sqrt(dx * dx + dy * dy) / (0.55f + 0.1f * f32(cell));
      const f32 glow = std::clamp(1.0f - r, 0.0f, 1.0f) * (row ? 0.8f : 1.0f);
      // Red rises first, green from a glow of 0.125 and blue from about 0.57, which gives the
      // white-hot centre. A glow of 0.5 yields red 1, green 0.6, blue 0 and alpha 0.75. The clamps
      // keep the values in 0 to 1 for the byte conversion below.
      const f32 c[4] = {std::min(1.0f, glow * 2.0f), std::clamp(glow * 1.6f - 0.2f, 0.0f, 1.0f),
                        std::clamp(glow * 1.4f - 0.8f, 0.0f, 1.0f), std::min(1.0f, glow * 1.5f)};
      // The file keeps blue, green, red, alpha.
      const u32 order[4] = {2, 1, 0, 3};
      // Adding 0.5 rounds to the nearest byte: 0.75 becomes 191, and 1.0 gives 255.5, which
      // truncates to 255 and still fits.
      for (u32 k = 0; k < 4; ++k) run[(y * 64 + x) * 4 + k] = u8(c[order[k]] * 255.0f + 0.5f);
    }
  t.runs.push_back(std::move(run));
  return texWriter::build(t);
}

}  // namespace effectkit
