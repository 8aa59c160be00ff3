// Vibration tables: files of an independent script and of vibwrite read alike,
// the header checks with one diagnostic per refused file, records that would
// pass the data block, the byte-exact save and the shake wave.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/ZeError.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/object/ZePropertyList.h"
#include "input/rVibration.h"
#include "tools/vibwrite/VibWriter.h"

namespace vibtest {

// Each table test turns a byte vector into an rVibration with loadBytes, queries its entries and
// records, and often passes it to saved to compare the written bytes with the input. The bytes
// come from the script's file, from writeVib or from handTable, which lays out header and list by
// hand. VibErrorCount redirects the global error output to its own counter for as long as it
// lives, so it has to be created before the load whose diagnostics are counted. The shake wave
// test needs no table, as it calls a CameraRecord directly.
class VibErrorCount {
public:
  // The whole global sink is copied before the body changes two of its slots, so the destructor
  // can put back whatever was set before.
  VibErrorCount() : mSaved(ZeMessageSink::global()) {
    ZeMessageSink::global().mOutput[ZeMessageSink::kOutputError] = &count;
    ZeMessageSink::global().mpUser[ZeMessageSink::kOutputError] = &mCount;
  }
  ~VibErrorCount() { ZeMessageSink::global() = mSaved; }
  // The sink holds the address of mCount, and a copy's destructor would restore the sink a second
  // time, so copying is ruled out.
  VibErrorCount(const VibErrorCount&) = delete;
  VibErrorCount& operator=(const VibErrorCount&) = delete;
  u32 mCount = 0;

private:
  // The text is ignored; user is the mCount address that the constructor stored, so one call adds
  // one.
  static void count(const char*, void* user) { ++*static_cast<u32*>(user); }
  ZeMessageSink mSaved;
};

// A file that can't be opened gives an empty vector rather than an error, which the size check in
// the first test then catches.
std::vector<u8> scriptTable() {
  std::ifstream in(GW_PY_VIB, std::ios::binary);
  return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool loadBytes(rVibration& vib, const std::vector<u8>& bytes) {
  ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  vib.setPath("test.vib");
  return vib.load(&stream);
}

std::vector<u8> saved(rVibration& vib) {
  // A failed save is recorded as a test failure, but the bytes written so far are still returned.
  ZeMemoryStream out;
  EXPECT_TRUE(vib.save(&out));
  return writtenBytes(out);
}

// Copying with memcpy avoids any alignment demand on the offset. Nothing checks the range, so at +
// 4 must lie within the vector.
void putWord(std::vector<u8>& bytes, size_t at, u32 v) { std::memcpy(bytes.data() + at, &v, 4); }
void putHalf(std::vector<u8>& bytes, size_t at, u16 v) { std::memcpy(bytes.data() + at, &v, 2); }

// A header by hand, then `data` zero bytes with the list's entries filled in.
std::vector<u8> handTable(u32 dataSize, u16 listNum, std::vector<std::pair<u32, u32>> entries = {}) {
  // Bytes that aren't filled in below stay zero, so a list slot without an entry has type 0 and
  // offset 0 for both records.
  std::vector<u8> bytes(16 + dataSize, 0);
  putWord(bytes, 0, 0x00424956);
  putWord(bytes, 4, 0x20070514);
  putWord(bytes, 8, dataSize);
  putHalf(bytes, 12, 60);
  putHalf(bytes, 14, listNum);
  // A list entry takes 16 bytes, of which the first two words are set: pad, then camera. Each word
  // holds the type in its low 8 bits and the record's offset in the upper 24. The caller must
  // choose a dataSize with room for the entries.
  for (size_t k = 0; k < entries.size(); ++k) {
    putWord(bytes, 16 + 16 * k, entries[k].first);
    putWord(bytes, 20 + 16 * k, entries[k].second);
  }
  return bytes;
}

// Floats are compared exactly because the values are expected to come through the file unchanged,
// with no arithmetic on the way.
void expectPadEqual(const rVibration::PadRecord& a, const rVibration::PadRecord& b) {
  EXPECT_EQ(a.mFlags, b.mFlags);
  EXPECT_EQ(a.mInnerRadius, b.mInnerRadius);
  EXPECT_EQ(a.mOuterRadius, b.mOuterRadius);
  for (auto [x, y] : {std::pair{&a.mLeft, &b.mLeft}, std::pair{&a.mRight, &b.mRight}}) {
    EXPECT_EQ(x->mStart, y->mStart);
    EXPECT_EQ(x->mEnd, y->mEnd);
    EXPECT_EQ(x->mDuration, y->mDuration);
  }
}

void expectCameraEqual(const rVibration::CameraRecord& a, const rVibration::CameraRecord& b) {
  EXPECT_EQ(a.mFlags, b.mFlags);
  EXPECT_EQ(a.mInnerRadius, b.mInnerRadius);
  EXPECT_EQ(a.mOuterRadius, b.mOuterRadius);
  for (u32 i = 0; i < 3; ++i) EXPECT_EQ(a.mAmplitude[i], b.mAmplitude[i]);
  EXPECT_EQ(a.mTargetRatio, b.mTargetRatio);
  EXPECT_EQ(a.mPeriod, b.mPeriod);
  EXPECT_EQ(a.mDuration, b.mDuration);
  EXPECT_EQ(a.mFadeOut, b.mFadeOut);
}

TEST(VibrationTable, ReadsTheScriptTableAndSavesItByteForByte) {
  const std::vector<u8> bytes = scriptTable();
  // A 16-byte header, three list entries of 16 bytes, 4 more bytes and two 44-byte records make
  // 156. The check is an ASSERT so that a missing file stops the test here.
  ASSERT_EQ(bytes.size(), 16u + 3 * 16 + 4 + 2 * 44);
  rVibration vib;
  ASSERT_TRUE(loadBytes(vib, bytes));
  EXPECT_EQ(vib.getBaseFps(), 30.0f);
  EXPECT_EQ(vib.getListNum(), 3u);
  // The header isn't part of the data block: 156 - 16 = 140.
  EXPECT_EQ(vib.getDataSize(), bytes.size() - 16);
  EXPECT_EQ(vib.getResourceSize(), vib.getDataSize() + u32(sizeof(rVibration)));

  rVibration::Entry entry;
  ASSERT_TRUE(vib.getEntry(0, &entry));
  EXPECT_EQ(entry.mPadType, 1u);
  // Offsets count from the start of the data block, not of the file: 3 * 16 + 4 = 52.
  EXPECT_EQ(entry.mPadOffset, 52u);
  EXPECT_EQ(entry.mCameraType, 0u);
  rVibration::PadRecord pad;
  ASSERT_TRUE(vib.getPadRecord(0, &pad));
  EXPECT_TRUE(pad.isAttenuated());
  EXPECT_EQ(pad.mInnerRadius, 50.0f);
  EXPECT_EQ(pad.mOuterRadius, 500.0f);
  EXPECT_EQ(pad.mLeft.mStart, 1.0f);
  EXPECT_EQ(pad.mLeft.mDuration, 30u);
  EXPECT_EQ(pad.mRight.mEnd, 0.25f);
  EXPECT_EQ(pad.mRight.mDuration, 12u);
  rVibration::CameraRecord camera;
  EXPECT_FALSE(vib.getCameraRecord(0, &camera));

  // Entry 1: a pad type with offset 0 has no record; the camera record has.
  ASSERT_TRUE(vib.getEntry(1, &entry));
  EXPECT_EQ(entry.mPadType, 1u);
  EXPECT_FALSE(vib.getPadRecord(1, &pad));
  ASSERT_TRUE(vib.getCameraRecord(1, &camera));
  EXPECT_FALSE(camera.isAttenuated());
  EXPECT_EQ(camera.mAmplitude[2], 3.0f);
  EXPECT_EQ(camera.mTargetRatio, 0.25f);
  EXPECT_EQ(camera.mPeriod, 16u);
  EXPECT_EQ(camera.mDuration, 64u);
  EXPECT_EQ(camera.mFadeOut, 8u);

  // Entry 2: an unknown type still names its record; a camera record whose
  // 44 bytes would pass the data block by one is none.
  ASSERT_TRUE(vib.getEntry(2, &entry));
  EXPECT_EQ(entry.mPadType, 7u);
  EXPECT_TRUE(vib.getPadRecord(2, &pad));
  EXPECT_FALSE(vib.getCameraRecord(2, &camera));
  // With three entries, index 3 is the first one out of range.
  EXPECT_FALSE(vib.getEntry(3, &entry));
  EXPECT_FALSE(vib.getPadRecord(3, &pad));

  // Saving must also reproduce the 4 bytes between list and records, which no getter above reads.
  EXPECT_EQ(saved(vib), bytes);
}

TEST(VibrationTable, WriterTableReadsLikeTheScriptTable) {
  rVibration script;
  ASSERT_TRUE(loadBytes(script, scriptTable()));
  VibDesc desc;
  desc.baseFps = 30;
  VibDesc::Entry padEntry, cameraEntry;
  // These are the values of the script's entry 0, so both pad records can be compared field by
  // field.
  padEntry.pad = VibDesc::Pad{0x80000000u, 50.0f, 500.0f, 1.0f, 0.0f, 30, 0.5f, 0.25f, 12};
  VibDesc::Camera camera;
  camera.amplitude[0] = 1.0f, camera.amplitude[1] = 2.0f, camera.amplitude[2] = 3.0f;
  camera.targetRatio = 0.25f;
  camera.period = 16, camera.duration = 64, camera.fadeOut = 8;
  cameraEntry.camera = camera;
  // The camera goes into the second entry because the script's readable camera record is at index
  // 1.
  desc.entries = {padEntry, cameraEntry};
  const std::vector<u8> bytes = writeVib(desc);
  rVibration written;
  ASSERT_TRUE(loadBytes(written, bytes));
  EXPECT_EQ(written.getBaseFps(), script.getBaseFps());
  rVibration::PadRecord a, b;
  ASSERT_TRUE(written.getPadRecord(0, &a));
  ASSERT_TRUE(script.getPadRecord(0, &b));
  expectPadEqual(a, b);
  rVibration::CameraRecord c, d;
  ASSERT_TRUE(written.getCameraRecord(1, &c));
  ASSERT_TRUE(script.getCameraRecord(1, &d));
  expectCameraEqual(c, d);
  EXPECT_EQ(saved(written), bytes);

  // The sample table: records only where the description has them.
  rVibration sample;
  ASSERT_TRUE(loadBytes(sample, writeVib(sampleVib())));
  ASSERT_EQ(sample.getListNum(), 4u);
  // The four sample entries cover the combinations in turn: pad only, camera only, both and
  // neither.
  const bool hasPad[] = {true, false, true, false}, hasCamera[] = {false, true, true, false};
  for (u32 k = 0; k < 4; ++k) {
    EXPECT_EQ(sample.getPadRecord(k, &a), hasPad[k]) << k;
    EXPECT_EQ(sample.getCameraRecord(k, &c), hasCamera[k]) << k;
  }
}

TEST(VibrationTable, RefusesBadHeadersWithOneDiagnosticAndKeepsNoData) {
  // Two list entries fill the 32 data bytes exactly, so a third entry, or a data size of 33, is
  // the smallest step past the limit.
  const std::vector<u8> good = handTable(32, 2);
  struct Case {
    const char* mWhat;
    std::vector<u8> mBytes;
  };
  // The change is made in a fresh copy of the good table, so a case breaks one header field and
  // leaves the others valid.
  auto with = [&](size_t at, u32 v) {
    std::vector<u8> b = good;
    putWord(b, at, v);
    return b;
  };
  auto withList = [&](u16 n) {
    std::vector<u8> b = good;
    putHalf(b, 14, n);
    return b;
  };
  // The size near 2^32 tests for wrapping: 0xFFFFFFF8 + 16 is 8 in 32 bits, so a bound formed as
  // such a sum would let it pass. The largest list count would need 65535 * 16 = 1048560 bytes.
  const Case cases[] = {
      {"empty", {}},
      {"shorter than the header", std::vector<u8>(good.begin(), good.begin() + 15)},
      {"header only", std::vector<u8>(good.begin(), good.begin() + 16)},
      {"magic", with(0, 0x00424957)},
      {"version", with(4, 0x20070515)},
      {"data size 0", with(8, 0)},
      {"data size one past the file", with(8, 33)},
      {"data size near 2^32", with(8, 0xFFFFFFF8u)},
      {"list one entry past the data", withList(3)},
      {"list count at its largest", withList(0xFFFF)},
  };
  for (const Case& c : cases) {
    rVibration vib;
    // A good table is loaded first so that the refused load has something to drop; the checks
    // below fail if the old data survives.
    ASSERT_TRUE(loadBytes(vib, good));
    VibErrorCount errors;
    // For the empty case the stream gets size 0 and a data pointer that may be null.
    EXPECT_FALSE(loadBytes(vib, c.mBytes)) << c.mWhat;
    EXPECT_EQ(errors.mCount, 1u) << c.mWhat;
    EXPECT_FALSE(vib.hasData()) << c.mWhat;
    EXPECT_EQ(vib.getListNum(), 0u) << c.mWhat;
    rVibration::Entry entry;
    EXPECT_FALSE(vib.getEntry(0, &entry)) << c.mWhat;
    ZeMemoryStream out;
    EXPECT_FALSE(vib.save(&out)) << c.mWhat;
  }
}

TEST(VibrationTable, TakesTheLimitsAndDropsBytesPastTheDataBlock) {
  // The list filling the data block exactly, and a record ending exactly on
  // its end; trailing bytes past the data block are not saved.
  std::vector<u8> bytes = handTable(16 + 44, 1, {{1u | 16u << 8, 1u | 17u << 8}});
  bytes.push_back(0xAB);
  rVibration vib;
  VibErrorCount errors;
  ASSERT_TRUE(loadBytes(vib, bytes));
  EXPECT_EQ(errors.mCount, 0u);
  rVibration::PadRecord pad;
  rVibration::CameraRecord camera;
  // The pad record starts at 16 and ends at 16 + 44 = 60, the size of the data block; the camera
  // record at 17 would end at 61.
  EXPECT_TRUE(vib.getPadRecord(0, &pad));
  EXPECT_FALSE(vib.getCameraRecord(0, &camera));
  // Without the extra byte the vector is what a save should produce.
  bytes.pop_back();
  EXPECT_EQ(saved(vib), bytes);

  // Record offsets at the top of their 24 bits must not wrap the bound.
  ASSERT_TRUE(loadBytes(vib, handTable(16, 1, {{1u | 0xFFFFFFu << 8, 1u | 0xFFFFFEu << 8}})));
  // The data block of 16 bytes is shorter than a record, so a bound written as 16 - 44 in u32
  // would wrap to a huge value and accept both offsets.
  EXPECT_FALSE(vib.getPadRecord(0, &pad));
  EXPECT_FALSE(vib.getCameraRecord(0, &camera));

  // Unload leaves nothing to play or save.
  vib.unload();
  EXPECT_FALSE(vib.getPadRecord(0, &pad));
  ZeMemoryStream out;
  EXPECT_FALSE(vib.save(&out));
}

TEST(VibrationTable, ShakeWaveFollowsThePeriodAndPeriodZeroShakesNothing) {
  rVibration::CameraRecord camera;
  camera.mPeriod = 16;
  struct Case {
    u32 mTicks;
    f32 mWave;
  } cases[] = {{0, 0.0f}, {4, 1.0f}, {8, 0.0f}, {12, -1.0f}, {16, 0.0f}, {20, 1.0f}};
  // The wave is a sine over mPeriod ticks: a quarter of 16 gives 1, three quarters give -1, and
  // tick 20 repeats tick 4. The tolerance covers rounding in the sine.
  for (const Case& c : cases) EXPECT_NEAR(camera.shakeWave(c.mTicks), c.mWave, 1e-6f) << c.mTicks;
  camera.mPeriod = 0;
  // A period of zero must give exactly 0 at any tick, so no tolerance is used.
  for (u32 ticks : {0u, 1u, 7u, 0xFFFFFFFFu}) EXPECT_EQ(camera.shakeWave(ticks), 0.0f) << ticks;
}

TEST(VibrationTable, PropertiesAreReadOnlyAndFollowTheData) {
  rVibration vib;
  ASSERT_TRUE(loadBytes(vib, writeVib(sampleVib())));
  ZePropertyList list;
  vib.registerProperties(&list);
  struct Case {
    const char* mName;
    u16 mType;
  } cases[] = {
      {"mResourceSize", ZeProperty::kU32}, {"mBaseFps", ZeProperty::kF32}, {"mListNum", ZeProperty::kU32}};
  for (const Case& c : cases) {
    ZeProperty* p = list.findByName(c.mName);
    // The ASSERT ends the test before a missing property could be dereferenced.
    ASSERT_NE(p, nullptr) << c.mName;
    EXPECT_EQ(p->mType, c.mType) << c.mName;
    EXPECT_TRUE(p->mAttribute & ZeProperty::kAttrReadOnly) << c.mName;
  }
  EXPECT_EQ(list.findByName("mListNum")->getU32(), 4u);
  EXPECT_EQ(list.findByName("mBaseFps")->getF32(), 60.0f);
  EXPECT_EQ(list.findByName("mResourceSize")->getU32(), vib.getDataSize() + u32(sizeof(rVibration)));
}

}  // namespace vibtest
