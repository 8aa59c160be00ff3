// Cloth definitions: a file written by hand loads and saves back byte for
// byte; the list offsets follow the counts; bad files are refused, short ones
// read zeros; the editable form's defaults, events, records and binary form.
#include "render/cloth/rCloth.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/app/sMain.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/object/ZeDTI.h"
#include "render/cloth/rClothXml.h"
#include "tools/formats/CdfWriter.h"
#include "tests/render/ByteFields.h"

namespace {

// The bytes come in by value and die with the stream on return, so whatever a test reads
// afterwards has to live in the resource itself. One resource may be loaded more than once; the
// refused-load test relies on that.
bool loads(cResource& resource, std::vector<u8> bytes) {
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  resource.setPath("cloth\\test");
  return resource.load(&stream);
}

// For an rClothXml, save writes the XML document and saveNative the binary form, so native picks
// between the two. A failed save is recorded by EXPECT_TRUE without stopping the test, and the
// bytes written so far are still returned.
std::vector<u8> saved(cResource& resource, bool native = false) {
  ZeMemoryStream out;
  EXPECT_TRUE(native ? resource.saveNative(&out) : resource.save(&out));
  return writtenBytes(out);
}

using bytefields::putU32;

// Two chains: type 3, axis 5, apply-world, iteration 6, blend 0.5, gravity
// 2, tail 4, joints 7 and 9, one pin on particle 1 with limits (-30, -20,
// -10)..(10, 20, 30), power 0.25; then an empty type-1 chain.
const std::vector<u8> kHandFile = {
    'C', 'D', 'F', 3, 2, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0,
    // Chain 0 at 16.
    3, 5, 1, 2, 1, 6, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00,  // 16
    0x80, 0x40, 24, 0, 0, 0, 32, 0, 0, 0, 0, 0, 7, 0, 0, 0,                        // 32
    9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                                // 48
    1, 0, 1, 2, 0x00, 0x00, 0xF0, 0xC1, 0x00, 0x00, 0xA0, 0xC1, 0x00, 0x00, 0x20, 0xC1,  // 64
    0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0xA0, 0x41, 0x00, 0x00, 0xF0, 0x41, 0x00, 0x00, 0x80, 0x3E,  // 80
    // Chain 1 at 96: n 0 m 0, blend 1, gravity 1, tail 8, offsets 24 and 32.
    1, 0, 0, 0, 0, 4, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00,  // 96
    0x00, 0x41, 24, 0, 0, 0, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0,                        // 112
};

// The literal pins the layout without help from any writer. A chain's fields are packed, with the
// two list offsets at 18 and 22 from its start, and two padding bytes then put the joints at 28.
// Two joints end at 36, so the constraint starts at the next multiple of 16, which is 48, or 64 in
// the file.
TEST(ClothFile, AHandWrittenFileLoadsAndSavesBackByteForByte) {
  rCloth cloth;
  ASSERT_TRUE(loads(cloth, kHandFile));
  ASSERT_EQ(cloth.getChainNum(), 2u);
  const rCloth::Chain* chain = cloth.getChain(0);
  ASSERT_NE(chain, nullptr);
  // Type sits in the low four bits, axis in the next three and apply-world in the top one: 3 + (5
  // << 4) + (1 << 7) = 0xD3.
  EXPECT_EQ(chain->mBits, 0xD3);
  EXPECT_EQ(chain->getChainType(), 3u);
  EXPECT_EQ(chain->getAxis(), 5u);
  EXPECT_TRUE(chain->isApplyWpos());
  EXPECT_EQ(chain->mIndexNum, 2);
  EXPECT_EQ(chain->mConstraintNum, 1);
  EXPECT_EQ(chain->mIteration, 6);
  EXPECT_EQ(chain->mBlendRate, 0.5f);
  EXPECT_EQ(chain->mGravity, 2.0f);
  EXPECT_EQ(chain->mTailLength, 4.0f);
  // In memory the joints start at 24, four bytes earlier than in the file. Two of them end at 32,
  // already a multiple of 16, so the constraints follow at once. The stored offsets describe this
  // memory record, not the file positions.
  EXPECT_EQ(chain->mIndexOffset, 24u);
  EXPECT_EQ(chain->mConstraintOffset, 32u);  // in memory; in the file the constraint stands at 64
  EXPECT_EQ(chain->getIndexList()[0], 7u);
  EXPECT_EQ(chain->getIndexList()[1], 9u);
  // A constraint takes 32 bytes: four single-byte fields, three minimum floats, three maximum
  // floats and the power.
  const rCloth::Constraint& c = chain->getConstraintList()[0];
  EXPECT_EQ(c.mIndex, 1);
  EXPECT_EQ(c.mType, 0);
  EXPECT_EQ(c.mTargetJnt, 1);
  EXPECT_EQ(c.mAxis, 2);
  EXPECT_EQ(c.mMin[0], -30.0f);
  EXPECT_EQ(c.mMin[2], -10.0f);
  EXPECT_EQ(c.mMax[1], 20.0f);
  EXPECT_EQ(c.mPower, 0.25f);
  EXPECT_EQ(cloth.getChain(1)->mBits, 0x01);
  EXPECT_EQ(cloth.getChain(1)->mConstraintOffset, 32u);
  // An index one past the last chain gives null, so callers can test the pointer instead of the
  // count.
  EXPECT_EQ(cloth.getChain(2), nullptr);
  // Saving has to move the constraint from 32 back to 48 and write the padding as zeros, or this
  // comparison fails.
  EXPECT_EQ(saved(cloth), kHandFile);

  // The tools' writer makes the same bytes.
  CdfWriter writer;
  CdfWriter::Chain first;
  first.type = 3, first.axis = 5, first.applyWpos = true, first.iteration = 6;
  first.blendRate = 0.5f, first.gravity = 2.0f, first.tailLength = 4.0f;
  first.joints = {7, 9};
  first.constraints.push_back({1, 0, 1, 2, {-30, -20, -10}, {10, 20, 30}, 0.25f});
  CdfWriter::Chain second;
  second.type = 1;
  writer.chains = {first, second};
  // Ties the writer to the hand-written bytes, so the tests below can use its output as their
  // input.
  EXPECT_EQ(writer.build(), kHandFile);
}

// n joints and m constraints, the constraints' powers counting 1, 2, ...
CdfWriter::Chain sizedChain(u32 n, u32 m) {
  // Joints count up from 100, so an entry read from the wrong place shows up as neither its own
  // position nor a zero.
  CdfWriter::Chain chain;
  for (u32 i = 0; i < n; ++i) chain.joints.push_back(100 + i);
  for (u32 i = 0; i < m; ++i) {
    CdfWriter::Constraint c;
    c.index = u8(i);
    c.power = f32(i + 1);
    chain.constraints.push_back(c);
  }
  return chain;
}

// The offset is 24 + 4n rounded up to 16, and the record ends 32 bytes per constraint later. For n
// 5 and m 2, 44 rounds to 48 and the end is 48 + 64 = 112.
TEST(ClothFile, ConstraintListsStartAtTheCountsOffsetInBothForms) {
  struct Case {
    u32 n, m, offset, recordEnd;
  } const cases[] = {
      {0, 0, 32, 32}, {1, 1, 32, 64},  {2, 0, 32, 32},  {3, 1, 48, 80},   {4, 0, 48, 48},
      {5, 2, 48, 112}, {6, 1, 48, 80}, {7, 1, 64, 96},  {8, 3, 64, 160}, {11, 1, 80, 112},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rCloth::constraintListOffset(c.n), c.offset) << "n " << c.n;
    EXPECT_EQ(rCloth::chainRecordSize(c.n, c.m), c.recordEnd) << "n " << c.n << " m " << c.m;
    CdfWriter writer;
    // The second chain checks how far the reader advances. File and memory strides can differ: six
    // joints end at 52 in the file, rounding to 64, but at 48 in memory, so stepping by the memory
    // size would miss the next chain.
    writer.chains = {sizedChain(c.n, c.m), sizedChain(1, 1)};
    rCloth binary;
    ASSERT_TRUE(loads(binary, writer.build())) << "n " << c.n;
    rClothXml xml;
    auto* chain = new rClothXml::Chain;
    for (u32 i = 0; i < c.n; ++i) chain->appendNewIndex();
    for (u32 i = 0; i < c.m; ++i) chain->appendNewConstraint();
    xml.mChains.push(chain);
    ASSERT_TRUE(xml.buildChains());
    // The same numbers must come from the binary reader and from the records that buildChains
    // makes out of the editable lists.
    for (const rCloth::Chain* record : {binary.getChain(0), xml.getChain(0)}) {
      EXPECT_EQ(record->mConstraintOffset, c.offset) << "n " << c.n;
      EXPECT_EQ(record->mIndexNum, c.n);
      EXPECT_EQ(record->mConstraintNum, c.m);
    }
    // Without the guard, m - 1 would wrap around for a chain with no constraints. The last power
    // equals m, which shows that the whole list arrived.
    if (c.m) {
      EXPECT_EQ(binary.getChain(0)->getConstraintList()[c.m - 1].mPower, f32(c.m));
    }
    if (c.n) {
      EXPECT_EQ(binary.getChain(0)->getIndexList()[c.n - 1], 100 + c.n - 1);
    }
    EXPECT_EQ(binary.getChain(1)->getIndexList()[0], 100u);  // the next chain was found
  }
}

TEST(ClothFile, RefusesBadHeadersCountsAndOffsets) {
  CdfWriter writer;
  writer.chains = {sizedChain(3, 1), sizedChain(2, 0)};
  // Three joints end at 40, so the first chain's constraint starts at 48 and the chain takes 80
  // bytes, 16 to 96. The second has two joints and no constraint, takes 48 bytes and ends at 144.
  const std::vector<u8> good = writer.build();  // chains at 16 and 96, 144 bytes
  ASSERT_EQ(good.size(), 144u);
  struct Case {
    const char* name;
    u32 at, value;  // a u32 patched into the file, or at == 0: none
    u32 length;     // the file cut to this length
    bool expected;
  } const cases[] = {
      {"the writer's file", 0, 0, 144, true},
      {"wrong magic", 0, 0x03474443, 144, false},
      {"version 2", 0, 0x02464443, 144, false},
      {"data offset other than 16 is kept, not used", 8, 64, 144, true},
      {"more chains than the bytes hold", 4, 4, 144, false},
      {"a count near 2^32", 4, 0xFFFFFFFFu, 144, false},
      {"index list offset 28", 16 + 18, 28, 144, false},
      {"constraint list offset 64 for n 3", 16 + 22, 64, 144, false},
      {"second chain's offset 0", 96 + 22, 0, 144, false},
      {"last chain cut in its joints", 0, 0, 128, true},
      {"last chain cut before its offsets", 0, 0, 110, false},
      {"no chains, header only", 4, 0, 16, true},
      {"no chains, 8 bytes", 4, 0, 8, true},
  };
  for (const Case& c : cases) {
    std::vector<u8> file = good;
    // Testing at alone would skip the magic and version rows, which patch offset 0 with a nonzero
    // value. Testing value alone would skip the rows that write a zero count or offset.
    if (c.at || c.value) putU32(file, c.at, c.value);
    // The cut comes after the patch, so the patch is applied to the full file. A length of 128
    // leaves the last chain its first joint at 124, while 110 ends before its offsets at 114.
    file.resize(c.length);
    rCloth cloth;
    EXPECT_EQ(loads(cloth, file), c.expected) << c.name;
    if (!c.expected) {
      EXPECT_EQ(cloth.getChainNum(), 0u) << c.name;
    }
  }
}

TEST(ClothFile, AShortLastChainReadsZerosAndARefusedLoadKeepsNothing) {
  CdfWriter writer;
  writer.chains = {sizedChain(2, 0), sizedChain(3, 1)};
  std::vector<u8> file = writer.build();
  // The full file is 144 bytes with the last chain at 64. Removing 44 leaves 100, exactly where
  // its third joint would start, so two joints are real and the rest has to read as zero.
  file.resize(file.size() - 32 - 8 - 4);  // its constraint, the padding and its last joint
  rCloth cloth;
  ASSERT_TRUE(loads(cloth, file));
  const rCloth::Chain* last = cloth.getChain(1);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->getIndexList()[1], 101u);
  EXPECT_EQ(last->getIndexList()[2], 0u);
  EXPECT_EQ(last->getConstraintList()[0].mPower, 0.0f);
  EXPECT_EQ(last->getConstraintList()[0].mMax[0], 0.0f);
  // A refused file drops what the resource held.
  file[3] = 2;
  EXPECT_FALSE(loads(cloth, file));
  EXPECT_EQ(cloth.getChainNum(), 0u);
  EXPECT_EQ(cloth.getChain(0), nullptr);
}

TEST(ClothFile, WriteThenReadGivesEqualRecords) {
  CdfWriter writer;
  for (u32 n = 0; n < 6; ++n) {
    CdfWriter::Chain chain = sizedChain(n * 3, n);
    chain.type = u8(n), chain.axis = u8(7 - n), chain.applyWpos = n & 1, chain.iteration = u8(10 * n);
    // A rate such as 0.1 has no exact float form and gravity for n 0 is negative zero, so only a
    // bit-for-bit copy passes.
    chain.blendRate = 0.1f * f32(n), chain.gravity = -f32(n), chain.tailLength = 2.5f * f32(n);
    writer.chains.push_back(chain);
  }
  rCloth first;
  ASSERT_TRUE(loads(first, writer.build()));
  const std::vector<u8> bytes = saved(first);
  EXPECT_EQ(bytes, writer.build());
  rCloth second;
  ASSERT_TRUE(loads(second, bytes));
  ASSERT_EQ(second.getChainNum(), first.getChainNum());
  for (u32 n = 0; n < first.getChainNum(); ++n) {
    const rCloth::Chain* a = first.getChain(n);
    const rCloth::Chain* b = second.getChain(n);
    // The length covers the header, both lists and the padding between them, so stray bytes in a
    // gap also count as a difference.
    EXPECT_EQ(std::memcmp(a, b, rCloth::chainRecordSize(a->mIndexNum, a->mConstraintNum)), 0) << "chain " << n;
  }
}

TEST(ClothXml, ChainsAndConstraintsStartWithTheirDefaults) {
  rClothXml cloth;
  cloth.appendNewChain();
  rClothXml::Chain* chain = cloth.getChainObject(0);
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->mBlendRate, 1.0f);
  EXPECT_EQ(chain->mGravity, 1.0f);
  EXPECT_EQ(chain->mTailLength, 8.0f);
  EXPECT_EQ(chain->mIteration, 4u);
  EXPECT_EQ(chain->mChainType, 0u);
  EXPECT_FALSE(chain->mApplyWpos);
  chain->appendNewConstraint();
  const rClothXml::Constraint* c = chain->getConstraint(0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->mMin.x, -180.0f);
  EXPECT_EQ(c->mMin.z, -180.0f);
  EXPECT_EQ(c->mMax.y, 180.0f);
  EXPECT_EQ(c->mPower, 0.0f);
  EXPECT_STREQ(cloth.getExtension(), "cdf.xml");
  EXPECT_EQ(ZeDTI::findByName("rClothXml", &ZeDTI::root()), &rClothXml::DTI);
  EXPECT_TRUE(rClothXml::DTI.isKindOf(&rCloth::DTI));
}

TEST(ClothXml, AppendIndicesAddsTheRangeAscendingUpToJoint255) {
  struct Case {
    u32 from, to;
    std::vector<u32> expected;
  } const cases[] = {
      {10, 12, {10, 11, 12}},
      {5, 8, {5, 6, 7, 8}},
      {7, 7, {7}},
      {12, 10, {}},
      {253, 0xFFFFFFFFu, {253, 254, 255}},  // stops, in 64 bits, with a diagnostic
      {0xFFFFFFFEu, 0xFFFFFFFFu, {}},
  };
  for (const Case& c : cases) {
    rClothXml::Chain chain;
    // A value other than the default 8 shows that appendIndices resets the tail length, even for
    // the reversed range 12..10 that adds nothing.
    chain.mTailLength = 3.0f;
    chain.mFrom = c.from;
    chain.mTo = c.to;
    chain.appendIndices();
    std::vector<u32> got;
    for (u32 i = 0; i < chain.mIndexList.mLength; ++i) got.push_back(chain.getIndex(i)->mJntNo);
    EXPECT_EQ(got, c.expected) << c.from << ".." << c.to;
    EXPECT_EQ(chain.mTailLength, 8.0f) << c.from << ".." << c.to;
  }
  rClothXml::Chain chain;
  // mFrom is left at its default 0, so the range gives joints 0 to 3 and the entry appended next
  // is number 4.
  chain.mTo = 3;
  chain.appendIndices();
  chain.mTailLength = 1.0f;
  chain.appendNewIndex();
  EXPECT_EQ(chain.mTailLength, 8.0f);
  EXPECT_EQ(chain.getIndex(4)->mJntNo, 0u);
  chain.mTailLength = 1.0f;
  chain.clearIndices();
  EXPECT_EQ(chain.mIndexList.mLength, 0u);
  EXPECT_EQ(chain.mTailLength, 8.0f);
}

// The XML twin of a CdfWriter set.
void fillXml(rClothXml& xml, const CdfWriter& writer) {
  for (const CdfWriter::Chain& from : writer.chains) {
    auto* chain = new rClothXml::Chain;
    chain->mChainType = from.type, chain->mAxis = from.axis, chain->mApplyWpos = from.applyWpos;
    chain->mIteration = from.iteration, chain->mBlendRate = from.blendRate, chain->mGravity = from.gravity;
    chain->mTailLength = from.tailLength;
    for (u32 joint : from.joints) {
      chain->appendNewIndex();
      chain->getIndex(chain->mIndexList.mLength - 1)->mJntNo = joint;
    }
    // Set again because appendNewIndex puts the tail length back to 8. Without this line a chain
    // with joints and a tail of 1.5 would be built with 8.
    chain->mTailLength = from.tailLength;
    for (const CdfWriter::Constraint& c : from.constraints) {
      chain->appendNewConstraint();
      rClothXml::Constraint* to = chain->getConstraint(chain->mConstraintList.mLength - 1);
      to->mIndex = c.index, to->mType = c.type, to->mTargetJnt = c.target, to->mAxis = c.axis;
      to->mMin = ZeVector3(c.min[0], c.min[1], c.min[2]);
      to->mMax = ZeVector3(c.max[0], c.max[1], c.max[2]);
      to->mPower = c.power;
    }
    xml.mChains.push(chain);
  }
}

TEST(ClothXml, BuildsTheBinaryReadersRecordsAndWritesTheBinaryForm) {
  CdfWriter writer;
  writer.chains = {sizedChain(5, 2), sizedChain(0, 0), sizedChain(11, 1)};
  writer.chains[0].type = 3, writer.chains[0].axis = 5, writer.chains[0].applyWpos = true;
  writer.chains[0].constraints[1].min[1] = -30.0f;
  writer.chains[2].tailLength = 1.5f, writer.chains[2].iteration = 9;
  rCloth binary;
  ASSERT_TRUE(loads(binary, writer.build()));
  rClothXml xml;
  fillXml(xml, writer);
  // getChain reads the built records, not the editable objects, so the lists have to be filled
  // before this call.
  ASSERT_TRUE(xml.buildChains());
  ASSERT_EQ(xml.getChainNum(), 3u);
  for (u32 n = 0; n < 3; ++n) {
    const rCloth::Chain* a = binary.getChain(n);
    EXPECT_EQ(std::memcmp(a, xml.getChain(n), rCloth::chainRecordSize(a->mIndexNum, a->mConstraintNum)), 0)
        << "chain " << n;
  }
  EXPECT_EQ(saved(xml, true), writer.build());

  // The document: root "Cloth Define"; it loads back to the same records.
  const std::vector<u8> document = saved(xml);
  const std::string text(document.begin(), document.end());
  EXPECT_NE(text.find("\"Cloth Define\""), std::string::npos) << text.substr(0, 200);
  rClothXml again;
  ASSERT_TRUE(loads(again, document));
  // No buildChains call here: loading the document has already made the records.
  ASSERT_EQ(again.getChainNum(), 3u);
  EXPECT_EQ(saved(again, true), writer.build());
}

TEST(ClothXml, CountsAboveTheRecordsWidthKeepTheirLowEightBits) {
  rClothXml xml;
  xml.appendNewChain();
  rClothXml::Chain* chain = xml.getChainObject(0);
  chain->mTo = 299;
  // The range stops at joint 255, so 44 more entries are needed to reach 300.
  chain->appendIndices();  // 0..255: 256 entries
  for (u32 i = 0; i < 44; ++i) chain->appendNewIndex();
  ASSERT_EQ(chain->mIndexList.mLength, 300u);
  chain->mIteration = 260;
  chain->mChainType = 0x13;
  ASSERT_TRUE(xml.buildChains());
  // The narrowed count decides how much of the list is kept: 300 mod 256 is 44, so the record
  // holds the first 44 entries, joints 0 to 43. In the same way 260 iterations become 4, and type
  // 0x13 keeps its low four bits, 3.
  EXPECT_EQ(xml.getChain(0)->mIndexNum, 44);
  EXPECT_EQ(xml.getChain(0)->mIteration, 4);
  EXPECT_EQ(xml.getChain(0)->getChainType(), 3u);
  EXPECT_EQ(xml.getChain(0)->getIndexList()[43], 43u);
}

TEST(ClothXml, RefusesADocumentWhoseListsHoldForeignObjects) {
  rClothXml xml;
  xml.appendNewChain();
  xml.getChainObject(0)->appendNewIndex();
  const std::vector<u8> document = saved(xml);
  std::string text(document.begin(), document.end());
  rClothXml good;
  // The unchanged text has to load first, so that the refusal below can only come from the swapped
  // class name.
  ASSERT_TRUE(loads(good, std::vector<u8>(text.begin(), text.end())));
  // The index placed in the chain list instead of a chain.
  const size_t at = text.find("rClothXml::Chain\"");
  ASSERT_NE(at, std::string::npos) << text;
  // The search included the closing quote to match the whole class name; the replacement length
  // leaves that quote in place.
  text.replace(at, std::strlen("rClothXml::Chain"), "rClothXml::Index");
  rClothXml bad;
  EXPECT_FALSE(loads(bad, std::vector<u8>(text.begin(), text.end()))) << text;
  EXPECT_EQ(bad.getChainNum(), 0u);
  // A refusal empties the editable list as well as the built records.
  EXPECT_EQ(bad.getChainObjectNum(), 0u);
}

TEST(ClothXml, TheEditStampTakesTheMainClockOnReset) {
  sMain main;
  // The clock is set before the definition is made because construction already takes a stamp: the
  // low 32 bits go to entry 0, the high 32 to entry 1.
  main.mTimer = 0x0000000712345678ull;
  rClothXml xml;
  EXPECT_EQ(xml.mEditStamp[0], 0x12345678u);
  EXPECT_EQ(xml.mEditStamp[1], 7u);
  // Both halves change by one, so a reset that refreshed only one word would be noticed.
  main.mTimer = 0x0000000812345679ull;
  xml.reset();
  EXPECT_EQ(xml.mEditStamp[0], 0x12345679u);
  EXPECT_EQ(xml.mEditStamp[1], 8u);
}

}  // namespace
