// The chain and chain-collision loaders: the layouts against bytes written
// by hand, the writer's files read back, and every refusal of a bad file
// (one diagnostic, no body kept).
#include <gtest/gtest.h>

#include <cstring>

#include "render/chain/rChain.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/ChainWriter.h"
#include "tests/render/ByteFields.h"

namespace {

using bytefields::putU32;
// Copies the float's four bytes in host order. The memcpy has no alignment requirement, but the
// caller must keep at + 4 within the vector, since nothing here grows it.
void putF32(std::vector<u8>& b, u32 at, f32 v) { std::memcpy(&b[at], &v, 4); }

// One chain of one joint, by hand: header, chain record, joint record.
std::vector<u8> handChain() {
  // 144 bytes in all, zero-filled, so a field not set below is expected to be zero in the writer's
  // output too.
  std::vector<u8> b(16 + 32 + 96, 0);
  putU32(b, 0, 0x004E4843);
  putU32(b, 4, 0x00080618);
  // The body size leaves out the 16-byte header: 32 for the chain record + 96 for the joint record
  // = 128.
  putU32(b, 8, 128);
  b[12] = 1;
  b[16] = 1;      // joints
  b[17] = 2;      // kind
  // The joint offset counts from the start of the body, not of the file: 16 + 32 = 48, the value
  // of j below.
  putU32(b, 20, 32);
  putF32(b, 16 + 16, 0.5f);  // gravity scale
  putF32(b, 16 + 20, 2.0f);  // time scale
  putF32(b, 16 + 24, 0.25f);
  const u32 j = 48;
  b[j] = 5;  // fixed, keeps its rotation
  b[j + 4] = 7;
  b[j + 6] = 2;  // links
  putF32(b, j + 28, 0.75f);   // spring
  putF32(b, j + 48, 3.0f);    // mass
  b[j + 53] = 2;              // collision kind
  putF32(b, j + 56, 1.5f);    // radius
  b[j + 64] = 8;
  b[j + 65] = 9;
  putF32(b, j + 72, 0.5f);    // friction
  putF32(b, j + 80, 0.125f);  // bend stiffness
  return b;
}

TEST(ChainResource, ReadsTheLayoutWrittenByHandAndByTheWriter) {
  const std::vector<u8> hand = handChain();
  chainWriter::Joint joint;
  joint.flags = 5;
  joint.jointNo = 7;
  joint.links = {8, 9};
  joint.spring = 0.75f;
  joint.mass = 3.0f;
  joint.collisionKind = 2;
  joint.radius = 1.5f;
  joint.friction = 0.5f;
  joint.bendStiffness = 0.125f;
  chainWriter::Chain chain;
  chain.kind = 2;
  chain.gravityScale = 0.5f;
  chain.timeScale = 2.0f;
  chain.speedDumpScale = 0.25f;
  chain.joints = {joint};
  // Compares whole files, so a wrong default or a non-zero padding byte in the writer fails here,
  // before the loader is involved.
  EXPECT_EQ(chainWriter::buildChains({chain}), hand);

  rChain r;
  ASSERT_TRUE(loadBytes(r, hand));
  // Fatal on purpose: the lines below dereference record 0.
  ASSERT_EQ(r.getChainNum(), 1u);
  const rChain::ChainInfo* info = r.getChainInfo(0);
  EXPECT_EQ(info->mKind, 2);
  EXPECT_EQ(info->mTimeScale, 2.0f);
  const rChain::JointInfo* j = r.getJointInfo(0, 0);
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(j->mJointNo, 7);
  EXPECT_EQ(j->mMass, 3.0f);
  EXPECT_EQ(j->mLink[1], 9);
  EXPECT_EQ(j->mFriction, 0.5f);
  EXPECT_EQ(j->mBendStiffness, 0.125f);
  // One past the last index, for joints and for chains, must give null rather than a neighbouring
  // record.
  EXPECT_EQ(r.getJointInfo(0, 1), nullptr);
  EXPECT_EQ(r.getChainInfo(1), nullptr);
  EXPECT_STREQ(r.getExtension(), "chn");

  rChain sample;
  ASSERT_TRUE(loadBytes(sample, chainWriter::sampleChains()));
  EXPECT_EQ(sample.getChainNum(), 2u);
  EXPECT_EQ(sample.getJointInfo(1, 1)->mJointNo, 21);
}

TEST(ChainResource, RefusesABadFileWithOneLineAndNoBody) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*spoil)(std::vector<u8>&);
  };
  // Each case breaks one rule of an otherwise good file. With a 128-byte body, a size of 129 needs
  // 145 bytes of 144, five chains need 5 x 32 = 160, and two joints end at 32 + 2 x 96 = 224. The
  // offset 0xFFFFFFF0 plus 96 wraps to 80 in 32 bits, so a bare end check would accept it. Link
  // bytes start at 64 and friction at 72, which leaves room for eight.
  const Case cases[] = {
      {"magic", [](std::vector<u8>& b) { b[0] = 'X'; }},
      {"version", [](std::vector<u8>& b) { putU32(b, 4, 0x00080619); }},
      {"body past the file", [](std::vector<u8>& b) { putU32(b, 8, 129); }},
      {"bytes after the chain count", [](std::vector<u8>& b) { b[13] = 1; }},
      {"chain table past the body", [](std::vector<u8>& b) { b[12] = 5; }},
      {"joint records past the body", [](std::vector<u8>& b) { b[16] = 2; }},
      {"joint offset before the body", [](std::vector<u8>& b) { putU32(b, 20, 0xFFFFFFF0u); }},
      {"nine links", [](std::vector<u8>& b) { b[48 + 6] = 9; }},
      {"joint number 256", [](std::vector<u8>& b) { b[48 + 5] = 1; }},
      {"a short header", [](std::vector<u8>& b) { b.resize(12); }},
  };
  for (const Case& c : cases) {
    std::vector<u8> bytes = handChain();
    c.spoil(bytes);
    rChain r;
    // A good body is loaded first, so the null body and zero count below show that the refusal
    // dropped it, not that r was empty from the start.
    ASSERT_TRUE(loadBytes(r, handChain())) << c.name;
    // Created after the good load, so the count covers the refused load alone.
    ImageErrorCapture errors;
    EXPECT_FALSE(loadBytes(r, bytes)) << c.name;
    EXPECT_EQ(r.getBody(), nullptr) << c.name;
    EXPECT_EQ(r.getChainNum(), 0u) << c.name;
    EXPECT_EQ(errors.lines().size(), 1u) << c.name;
  }
}

TEST(ChainCollisionResource, ReadsShapesAndRefusesBadFiles) {
  // One sphere by hand.
  std::vector<u8> hand(16 + 64, 0);
  putU32(hand, 0, 0x004C4343);
  putU32(hand, 4, 0x00080618);
  putU32(hand, 8, 1);
  putU32(hand, 12, 64);
  putU32(hand, 16, 1);
  hand[20] = 4;
  // Bytes 22 and 23 hold the low and high half of 0x0FFF, the second joint number, read back below
  // as kNoJoint.
  hand[22] = 0xFF;
  hand[23] = 0x0F;
  hand[24] = 3;
  putF32(hand, 16 + 16, 1.0f);
  putU32(hand, 16 + 28, 0xAB);
  putF32(hand, 16 + 44, 2.5f);
  putF32(hand, 16 + 56, 0.5f);
  chainWriter::Shape s;
  s.jointNo = 4;
  s.kind = 3;
  s.pos[0] = 1.0f;
  s.hitAttr = 0xAB;
  s.radius = 2.5f;
  s.angle[2] = 0.5f;
  EXPECT_EQ(chainWriter::buildShapes({s}), hand);
  rChainCol r;
  ASSERT_TRUE(loadBytes(r, hand));
  ASSERT_EQ(r.getColInfoNum(), 1u);
  EXPECT_EQ(r.getColInfo(0)->mJointNo2, rChainCol::kNoJoint);
  EXPECT_EQ(r.getColInfo(0)->mHitAttr, 0xABu);
  EXPECT_EQ(r.getColInfo(0)->mAngle[2], 0.5f);

  // A second load frees the first body; no shapes, no body.
  ASSERT_TRUE(loadBytes(r, chainWriter::buildShapes({})));
  EXPECT_EQ(r.getBody(), nullptr);
  EXPECT_EQ(r.getColInfoNum(), 0u);
  ASSERT_TRUE(loadBytes(r, chainWriter::sampleShapes()));
  EXPECT_EQ(r.getColInfoNum(), 2u);

  struct Case {
    const char* name;
    u32 at, value;
  };
  // The count and the body size must agree at 64 bytes a shape: two shapes need 128, one needs 64.
  const Case cases[] = {
      {"magic", 0, 0x004C4344},
      {"version", 4, 0x00070618},
      {"count beyond the body size", 8, 2},
      {"body size beyond the count", 12, 128},
      {"count and body past the file", 8, 0},  // both set below
  };
  // r enters holding the two sample shapes, so the first refusal has a body to drop; later cases
  // start from the emptied loader.
  for (const Case& c : cases) {
    std::vector<u8> bytes = hand;
    putU32(bytes, c.at, c.value);
    // The pair (8, 0) is only a marker for the case that needs two fields. Count 2 and size 128
    // agree with each other, so only the file's length, 64 bytes after the header, can give the
    // refusal.
    if (c.at == 8 && c.value == 0) {
      putU32(bytes, 8, 2);
      putU32(bytes, 12, 128);
    }
    ImageErrorCapture errors;
    EXPECT_FALSE(loadBytes(r, bytes)) << c.name;
    EXPECT_EQ(r.getBody(), nullptr) << c.name;
    EXPECT_EQ(r.getColInfoNum(), 0u) << c.name;
    EXPECT_EQ(errors.lines().size(), 1u) << c.name;
  }
}

}  // namespace
