// The particle vertex writers as recorded commands: the sprite's bytes (one
// vertex against bytes written by hand), its mirrored and turned corners and
// the anchored form, the keys, the ribbon's side words, directions and
// running coordinates, the chains, the room of a small arena, and the
// oriented quad's corners.
#include <gtest/gtest.h>

#include <cstring>

#include "effect/QuadParam.h"
#include "effect/particle/uEffectVFR.h"
#include "tests/effect/draw/CommandDecoder.h"

namespace {

using drawtest::Bench;
using drawtest::Command;
using U = uEffectVFR;

// Read as u, v, width and height in texels: the side edges sit at u 48 and 64, the top and bottom
// at v 16 and 48. The sprite and ribbon coordinates expected below derive from these four numbers.
constexpr s16 kRect[4] = {48, 16, 16, 32};

QuadParam pointAt(f32 x, f32 y, f32 z, u32 colour = 0xFF808080u, f32 width = 1.0f, u16 value = 0) {
  QuadParam q;
  q.mPos[0] = x, q.mPos[1] = y, q.mPos[2] = z;
  q.mColour = colour;
  q.mSize = width;
  q.mValue = value;
  return q;
}

TEST(EffectVertexWriters, TheSpriteLaysItsCornerBytesOutAsTheVertexStageReadsThem) {
  Bench bench;
  bench.batch()->mTextureSetNo = 5;
  // The two state words arrive separately: bits 5 to 15 of the first are compared in mWord0, and
  // the second turns up whole as mWord1. The mask 0xFFE0 leaves out the low five bits, so whatever
  // else is recorded there does not affect the check.
  const u32 state[2] = {0x0000A5E0u, 0x10u};
  U::writeVertsType0(bench.batch(), kRect, ZeVector3(1, 2, -3), 9, 0x80112233u, 300, 1.5f, 2.5f, state, 651, 7, 100);
  const std::vector<Command> c = bench.commands();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].kind(), 4u);
  EXPECT_EQ(c[0].textureSet(), 5u);
  EXPECT_EQ(c[0].mWord0 & 0xFFE0u, 0xA5E0u) << "the draw state's blend bits";
  EXPECT_EQ(c[0].mWord1, 0x10u);
  EXPECT_EQ(c[0].mCount, 1u) << "one quad";
  EXPECT_EQ(c[0].depthKey(), 100u);
  // Vertex 0 by hand: position, colour R G B A, u 48, v 16, vertex word 7,
  // value 300, scale 384, angle 651, corner (126, 132), fourth 40, pattern 9.
  u8 want[32] = {};
  const f32 pos[3] = {1, 2, -3};
  std::memcpy(want, pos, 12);
  // Multi-byte fields are stored low byte first: value 300 is 0x012C, so 2C 01; scale 1.5 x 256 =
  // 384 is 80 01; angle 651 is 8B 02. The byte 40 is 2.5 x 16. The colour comes in with alpha on
  // top and is stored with alpha last. Twelve position bytes and these 20 fill the 32-byte vertex.
  const u8 tail[20] = {0x11, 0x22, 0x33, 0x80, 48, 0, 16, 0, 7, 0, 0x2C, 0x01, 0x80, 0x01, 0x8B, 0x02, 126, 132, 40, 9};
  std::memcpy(want + 12, tail, 20);
  EXPECT_EQ(std::memcmp(&c[0].mVertices[0], want, 32), 0);
  // Corners run left top, right top, left bottom, right bottom. The corner bytes count from 128 in
  // cells of 4 texels: width 16 is 4 cells, so 126 to 130, and height 32 is 8 cells, so 124 to
  // 132. The y byte falls as v grows.
  const u16 corners[4][4] = {{48, 16, 126, 132}, {64, 16, 130, 132}, {48, 48, 126, 124}, {64, 48, 130, 124}};
  for (u32 i = 0; i < 4; ++i) {
    EXPECT_EQ(c[0].word(i, 16), corners[i][0]) << i;
    EXPECT_EQ(c[0].word(i, 18), corners[i][1]) << i;
    EXPECT_EQ(c[0].byte(i, 28), corners[i][2]) << i;
    EXPECT_EQ(c[0].byte(i, 29), corners[i][3]) << i;
  }
}

TEST(EffectVertexWriters, MirroredAndTurnedSpritesAndTheAnchoredForm) {
  struct Case {
    const char* name;
    // Goes into the second state word. Mirroring swaps the two edges and takes one texel off both,
    // so u 48 and 64 become 63 and 47. Turning swaps the axes: v then follows left and right,
    // while u follows top and bottom.
    u32 flags;
    s16 u[4], v[4];
  } cases[] = {
      {"plain", 0, {48, 64, 48, 64}, {16, 16, 48, 48}},
      {"mirrored u", 0x2000, {63, 47, 63, 47}, {16, 16, 48, 48}},
      {"mirrored v", 0x4000, {48, 64, 48, 64}, {47, 47, 15, 15}},
      {"turned", 0x8000, {63, 64, 48, 49}, {16, 48, 16, 48}},
  };
  for (const Case& k : cases) {
    Bench bench;
    const u32 state[2] = {0, k.flags};
    U::writeVertsType0(bench.batch(), kRect, ZeVector3(0, 0, -1), 0, 0, 0, 1, 0, state, 0, 0, 1);
    const std::vector<Command> c = bench.commands();
    ASSERT_EQ(c.size(), 1u) << k.name;
    for (u32 i = 0; i < 4; ++i) {
      EXPECT_EQ(c[0].signedWord(i, 16), k.u[i]) << k.name << " " << i;
      EXPECT_EQ(c[0].signedWord(i, 18), k.v[i]) << k.name << " " << i;
    }
  }
  // The anchored writer: at the rectangle's middle it is the centred quad;
  // at (4, 8) the quad reaches 3 cells right and 6 down.
  const struct {
    s32 anchor[2];
    u8 left, right, top, bottom;
  } anchors[] = {{{8, 16}, 126, 130, 132, 124}, {{4, 8}, 127, 131, 130, 122}, {{0, 0}, 128, 132, 128, 120}};
  // The anchor is in texels from the rectangle's left top and lands on 128. For (4, 8): left 128 -
  // 4/4 = 127, right 128 + 12/4 = 131, top 128 + 8/4 = 130, bottom 128 - 24/4 = 122.
  for (const auto& a : anchors) {
    Bench bench;
    const u32 state[2] = {0, 0};
    U::writeVertsType0Alt(bench.batch(), ZeVector3(0, 0, -1), a.anchor, 0, kRect, 0, 0, 1, 0, state, 0, 0, 1);
    const std::vector<Command> c = bench.commands();
    ASSERT_EQ(c.size(), 1u);
    const u8 want[4][2] = {{a.left, a.top}, {a.right, a.top}, {a.left, a.bottom}, {a.right, a.bottom}};
    for (u32 i = 0; i < 4; ++i) {
      EXPECT_EQ(c[0].byte(i, 28), want[i][0]) << a.anchor[0] << " " << i;
      EXPECT_EQ(c[0].byte(i, 29), want[i][1]) << a.anchor[0] << " " << i;
    }
  }
}

TEST(EffectVertexWriters, KeysAreMeasuredHeldOrRefused) {
  // The camera looks down -z: a point's computed key is its distance in front.
  struct Case {
    // 0x8000 asks for the measured key; the other values are taken as given. A measured distance
    // loses its fraction (120.7 becomes 120) and stops at 32766, while a given key stops at 32767.
    // A point behind the camera or a negative key records nothing, yet 0 is a valid key.
    s32 key;
    f32 z;
    s32 recorded;  // -1: nothing
  } cases[] = {{0x8000, -50000, 32766}, {0x8000, -120.7f, 120}, {33000, -1, 32767},
               {0x8000, 2, -1},         {-1, -1, -1},           {0, -1, 0}};
  for (const Case& k : cases) {
    Bench bench;
    const u32 state[2] = {0, 0};
    U::writeVertsType0(bench.batch(), kRect, ZeVector3(0, 0, k.z), 0, 0, 0, 1, 0, state, 0, 0, k.key);
    const std::vector<Command> c = bench.commands();
    if (k.recorded < 0) {
      EXPECT_TRUE(c.empty()) << k.key << " at " << k.z;
    } else {
      ASSERT_EQ(c.size(), 1u) << k.key << " at " << k.z;
      EXPECT_EQ(c[0].depthKey(), u32(k.recorded)) << k.key << " at " << k.z;
    }
  }
}

TEST(EffectVertexWriters, RibbonsCarrySideWordsDirectionsAndTheirRunningCoordinate) {
  Bench bench;
  bench.batch()->mTextureSetNo = 3;
  const QuadParam up[3] = {pointAt(0, 0, -5, 0xC0102030u, 3, 11), pointAt(0, 1, -5, 0xC0102030u, 3, 12),
                           pointAt(0, 2, -5, 0xC0102030u, 3, 13)};
  const u32 plain[2] = {0, 0};
  U::writeVertsType1(bench.batch(), up, 3, 6, kRect, plain, 4, 10);
  const QuadParam left[2] = {pointAt(5, 0, -5), pointAt(4, 0, -5)};
  U::writeVertsType1Faded(bench.batch(), left, 2, 0, kRect, plain, 0, 10, 0.5f);
  // Two points in one place give an edge without length, which cannot be normalised. The writer
  // still has to record the ribbon, with the bytes of a zero direction.
  const QuadParam same[2] = {pointAt(1, 1, -5), pointAt(1, 1, -5)};
  const u32 turned[2] = {0, 0x8000};
  U::writeVertsType1(bench.batch(), same, 2, 0, kRect, turned, 0, 10);
  const std::vector<Command> c = bench.commands();
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].kind(), 2u);
  EXPECT_EQ(c[0].textureSet(), 3u);
  EXPECT_EQ(c[0].mCount, 6u) << "two vertices a point";
  // v runs along the ribbon by point index, 16 + 32 x i / 2 for three points, while u tells the
  // two sides apart.
  const s16 vs[3] = {16, 32, 48};
  for (u32 i = 0; i < 6; ++i) {
    const bool plus = i % 2;
    // The side word is 32768 plus or minus width x 16: width 3 gives 32816 and 32720. Direction
    // components -1, 0 and 1 become 0, 127 and 255, so +y reads 127, 255, 127. The last point has
    // no successor and still carries the same direction.
    EXPECT_EQ(c[0].word(i, 24), plus ? 32816 : 32720) << i;
    EXPECT_EQ(c[0].byte(i, 28), 127) << i;
    EXPECT_EQ(c[0].byte(i, 29), 255) << i;
    EXPECT_EQ(c[0].byte(i, 30), 127) << i;
    EXPECT_EQ(c[0].byte(i, 31), 6) << i;
    EXPECT_EQ(c[0].word(i, 20), 4) << i;
    EXPECT_EQ(c[0].word(i, 22), 11 + i / 2) << i;
    EXPECT_EQ(c[0].signedWord(i, 16), plus ? 64 : 48) << i;
    EXPECT_EQ(c[0].signedWord(i, 18), vs[i / 2]) << i;
    EXPECT_EQ(c[0].byte(i, 15), 0xC0) << i;
  }
  for (u32 i = 0; i < 4; ++i) {
    EXPECT_EQ(c[1].byte(i, 28), 0) << "direction -x";
    EXPECT_EQ(c[1].byte(i, 29), 127);
    EXPECT_EQ(c[1].byte(i, 15), 0x7F) << "alpha 255 x 0.5";
    EXPECT_EQ(c[2].byte(i, 28), 127) << "the zero vector";
  }
  // Turned: the sides take v 16 and 48, u runs from 63 / 64 to 48 / 49.
  const s16 turnedUV[4][2] = {{63, 16}, {64, 48}, {48, 16}, {49, 48}};
  for (u32 i = 0; i < 4; ++i) {
    EXPECT_EQ(c[2].signedWord(i, 16), turnedUV[i][0]) << i;
    EXPECT_EQ(c[2].signedWord(i, 18), turnedUV[i][1]) << i;
  }
}

TEST(EffectVertexWriters, ChainsStoreFixedPointCoordinatesOrNone) {
  Bench bench;
  bench.batch()->mTextureSetNo = 3;
  QuadParam points[2] = {pointAt(0, 0, -5, 0xFF000000u, 1, 5), pointAt(1, 0, -5)};
  points[0].mU = 0.5f, points[0].mV = 1.0f;
  const u32 state[2] = {0, 0};
  U::writeVertsType3(bench.batch(), points, 2, 8, state, 2, 10);
  U::writeVertsType4(10, bench.batch(), points, 2, state, 2);
  // The one-point calls come last, so a command recorded by mistake would show in the count
  // without shifting the two commands examined below.
  U::writeVertsType3(bench.batch(), points, 1, 8, state, 2, 10);
  U::writeVertsType4(10, bench.batch(), points, 1, state, 2);
  const std::vector<Command> c = bench.commands();
  ASSERT_EQ(c.size(), 2u) << "fewer than 2 points record nothing";
  EXPECT_EQ(c[0].kind(), 1u);
  EXPECT_EQ(c[0].mCount, 2u);
  EXPECT_EQ(c[0].textureSet(), 3u);
  // Coordinates are stored at 4096 to the unit: 0.5 becomes 2048 and 1.0 becomes 4096. The type 4
  // chain writes 0 from the same points, and texture set 0 although the batch names set 3.
  EXPECT_EQ(c[0].word(0, 16), 2048);
  EXPECT_EQ(c[0].word(0, 18), 4096);
  EXPECT_EQ(c[0].word(0, 22), 5);
  EXPECT_EQ(c[0].byte(0, 31), 8);
  EXPECT_EQ(c[1].kind(), 1u);
  EXPECT_EQ(c[1].textureSet(), 0u) << "untextured";
  EXPECT_EQ(c[1].word(0, 16), 0);
  EXPECT_EQ(c[1].byte(0, 31), 0);
}

TEST(EffectVertexWriters, NothingIsRecordedPastThreeQuartersOfTheArena) {
  Bench bench(4096);
  const u32 state[2] = {0, 0};
  for (u32 i = 0; i < 40; ++i)
    U::writeVertsType0(bench.batch(), kRect, ZeVector3(0, 0, -1), 0, 0, 0, 1, 0, state, 0, 0, 1);
  // A sprite takes 144 bytes: 22 fit before the used space passes 3,072.
  const u32 recorded = u32(bench.commands().size());
  EXPECT_GT(recorded, 0u);
  EXPECT_LT(recorded, 40u);
  // Room is judged by what is used before the write, so the last accepted sprite may end past the
  // limit: 21 sprites use 3,024 bytes, and the 22nd takes that to 3,168. Taking one sprite off
  // again gives the figure that has to stay within 3,072.
  EXPECT_LE(bench.trans().getUsed() - 144, 4096u * 3 / 4);
}

// The oriented quad's corners with an identity matrix and unit corner scales.
std::vector<u8> quadBlock(u32 anchorMode, u32 planeMode, s32 ax = 0, s32 ay = 0) {
  std::vector<u8> b(U::kQuadCornerScaleOffset + 16, 0);
  // The plane mode has to fit the low 16 bits, since the anchor mode is put in above it: anchor 9
  // with plane 0 gives 0x00090000.
  const u32 word = planeMode | anchorMode << 16;
  std::memcpy(&b[U::kQuadWordOffset], &word, 4);
  std::memcpy(&b[U::kQuadAnchorOffset], &ax, 4);
  std::memcpy(&b[U::kQuadAnchorOffset + 4], &ay, 4);
  const f32 one = 1.0f;
  for (u32 i = 0; i < 4; ++i) std::memcpy(&b[U::kQuadCornerScaleOffset + 4 * i], &one, 4);
  return b;
}

TEST(EffectVertexWriters, OrientedQuadCornersByAnchorPlaneAndOrder) {
  const s16 rect[4] = {0, 0, 16, 8};
  const ZeMatrix identity;
  QuadParam q[4];
  U::QuadCornerSource particle;
  std::vector<u8> block = quadBlock(1, 4);
  U::buildOrientedQuad(identity, q, block.data(), 2, 1, 1, 1, rect, particle);
  // Anchor mode 1 puts corner 0 on the origin, and the quad extends right and down from there.
  // Plane mode 4 keeps it flat at z 0.
  const f32 want[4][3] = {{0, 0, 0}, {4, 0, 0}, {0, -2, 0}, {4, -2, 0}};
  for (u32 i = 0; i < 4; ++i)
    for (u32 k = 0; k < 3; ++k) EXPECT_EQ(q[i].mPos[k], want[i][k]) << i << " " << k;
  EXPECT_EQ(q[3].mU, 16.0f);
  EXPECT_EQ(q[3].mV, 8.0f);

  // Mode 9 with the anchor at the rectangle's middle is mode 0.
  ZeVector3 centred[4], anchored[4];
  block = quadBlock(0, 0);
  U::calcQuadCornerOffsets(block.data(), rect, identity, centred, 2, 1, particle);
  block = quadBlock(9, 0, 8, 4);
  U::calcQuadCornerOffsets(block.data(), rect, identity, anchored, 2, 1, particle);
  for (u32 i = 0; i < 4; ++i) EXPECT_EQ(centred[i], anchored[i]) << i;

  // Plane mode 7 collapses into the matrix's translation.
  ZeMatrix placed;
  placed.m[3] = ZeVector4(5, 6, 7, 1);
  block = quadBlock(0, 7);
  U::buildOrientedQuad(placed, q, block.data(), 2, 1, 1, 1, rect, particle);
  for (u32 i = 0; i < 4; ++i) EXPECT_EQ(ZeVector3(q[i].mPos[0], q[i].mPos[1], q[i].mPos[2]), ZeVector3(5, 6, 7));

  // Corner orders: corner i lands on work vertex order(i); 8 and above act as 0.
  const u8 orders[9][4] = {{0, 1, 2, 3}, {1, 3, 0, 2}, {2, 3, 0, 1}, {3, 1, 2, 0}, {1, 0, 3, 2},
                           {0, 2, 1, 3}, {3, 2, 1, 0}, {2, 0, 3, 1}, {0, 1, 2, 3}};
  block = quadBlock(0, 4);
  // The reference corners are taken while mCornerWord still has its initial value; the loop below
  // then permutes against them.
  U::calcQuadCornerOffsets(block.data(), rect, identity, centred, 2, 1, particle);
  for (u32 order = 0; order < 9; ++order) {
    particle.mCornerWord = order == 8 ? 200 : order;
    U::calcQuadCornerOffsets(block.data(), rect, identity, anchored, 2, 1, particle);
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(anchored[orders[order][i]], centred[i]) << order << " " << i;
  }

  // The directions: the plane's axis (+Z for mode 4) and the first edge;
  // the corner word's second byte.
  particle.mCornerWord = 0x3400;
  particle.mDrawState1 = 0x80;
  U::buildOrientedQuad(identity, q, block.data(), 2, 1, 1, 1, rect, particle);
  EXPECT_EQ(ZeVector3(q[0].mDirA[0], q[0].mDirA[1], q[0].mDirA[2]), ZeVector3(0, 0, 1));
  EXPECT_EQ(ZeVector3(q[0].mDirB[0], q[0].mDirB[1], q[0].mDirB[2]), ZeVector3(1, 0, 0));
  EXPECT_EQ(q[0].mExtra, 0x34);
}

}  // namespace
