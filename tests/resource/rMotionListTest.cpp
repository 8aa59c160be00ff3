// Motion lists and motions: the script's files against load, save and the
// writer; the key encodings through the samplers; the load checks.
#include "resource/rMotionList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "resource/rMotion.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/MotionWriter.h"

namespace {

namespace mw = motionWriter;

// Offsets in the script's motion list.
constexpr u32 kRecord0 = 0x20, kRecord2 = 0xE0, kTable = 0x1A0;
constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
constexpr f32 kInf = std::numeric_limits<f32>::infinity();

// Overwrites four bytes in place without a bounds check; the bytes must already exist.
void putU32(std::vector<u8>& bytes, u32 at, u32 v) { std::memcpy(&bytes[at], &v, 4); }

// Uses a new cursor for each call, so no result depends on the frame sampled before. The fallback
// of -1s makes a track that was not evaluated differ from one that gives zeros.
ZeVector3 vectorAt(const cMotion::Track* t, f32 frame, f32 end) {
  cMotion::TrackCursor c;
  cMotion::initCursor(&c, t);
  ZeVector3 out;
  cMotion::evalVectorTrack(&out, &c, frame, end, ZeVector3(-1, -1, -1));
  return out;
}

// The cursor belongs to the caller and keeps its place between calls, which lets tests sample
// forwards and backwards on the same one.
ZeQuaternion quatAt(cMotion::TrackCursor* c, f32 frame, f32 end = 100.0f) {
  ZeQuaternion out;
  cMotion::evalQuatTrack(&out, c, frame, end, ZeQuaternion{-1, -1, -1, -1});
  return out;
}

// Compares component by component, so q and -q do not match although they are the same rotation; a
// caller that accepts either has to settle the sign first.
void expectQuat(const ZeQuaternion& q, f32 x, f32 y, f32 z, f32 w, f32 tol = 1e-5f) {
  EXPECT_NEAR(q.x, x, tol);
  EXPECT_NEAR(q.y, y, tol);
  EXPECT_NEAR(q.z, z, tol);
  EXPECT_NEAR(q.w, w, tol);
}

}  // namespace

// Gives each test freshly loaded copies of the script's two files, plus the raw bytes for
// comparing or patching. A failed ASSERT in SetUp keeps the test body from running, so the tests
// can use list and motion without checking the load again.
class MotionScript : public testing::Test {
protected:
  void SetUp() override {
    lmtBytes = readFileBytes(GW_PY_LMT);
    motBytes = readFileBytes(GW_PY_MOT);
    ASSERT_TRUE(loadBytes(list, lmtBytes));
    ASSERT_TRUE(loadBytes(motion, motBytes));
  }
  // Points into the loaded table of motion 0, which has 8 tracks; i is not checked and the pointer
  // is good only while list keeps its data.
  const cMotion::Track* track(u32 i) { return &list.getMotion(0)->mpTrack[i]; }

  std::vector<u8> lmtBytes, motBytes;
  rMotionList list;
  rMotion motion;
};

TEST_F(MotionScript, LoadsRecordsAndSharesOneTrackTable) {
  // The count includes empty slots: slot 1 holds no motion and gives null, as does index 3, the
  // first past the end.
  ASSERT_EQ(list.getMotionNum(), 3u);
  EXPECT_EQ(list.getMotion(1), nullptr);
  EXPECT_EQ(list.getMotion(3), nullptr);
  const rMotionList::Motion* m0 = list.getMotion(0);
  const rMotionList::Motion* m2 = list.getMotion(2);
  ASSERT_TRUE(m0 && m2);
  EXPECT_EQ(m0->mpTrack, m2->mpTrack);  // one native table for both
  EXPECT_EQ(m0->mTrackNum, 8u);
  EXPECT_EQ(m0->mFrameNum, 4u);
  EXPECT_EQ(m0->mLoopFrame, 2);
  EXPECT_EQ(m2->mLoopFrame, -1);
  EXPECT_EQ(m0->mBaseTranslation, ZeVector3(0.5f, 1.0f, 1.5f));
  EXPECT_EQ(m0->mSequence[0].mParam[15], 16u);
  ASSERT_EQ(m0->mSequence[0].mNum, 2);
  // Events are stored flat, pair e at 2e and 2e + 1, so entries 2 and 3 are the second pair, (4,
  // 3).
  EXPECT_EQ(m0->mSequence[0].mpEvent[2], 4u);
  EXPECT_EQ(m0->mSequence[0].mpEvent[3], 3u);
  EXPECT_EQ(m0->mSequence[1].mNum, 0);
  EXPECT_EQ(m2->mSequence[0].mpEvent[0], 8u);
  const cMotion::Track& t3 = m0->mpTrack[3];
  EXPECT_EQ(t3.mFormat, 6);
  EXPECT_EQ(t3.mJointType, 1);
  EXPECT_EQ(t3.mJointNo, 6);
  EXPECT_EQ(t3.mKeySize, 24u);
  EXPECT_EQ(m0->mpTrack[2].mWeight, 0.5f);
  EXPECT_EQ(m0->mpTrack[0].mpKey, m0->mpTrack[7].mpKey);  // key data stored once

  ASSERT_EQ(motion.getTrackNum(), 3u);
  EXPECT_EQ(motion.getTrack(1)->mKeySize, 6u);
  EXPECT_EQ(motion.getTrack(3), nullptr);
  EXPECT_EQ(vectorAt(motion.getTrack(0), 5.0f, 10.0f), ZeVector3(1, 2, 3));
}

TEST_F(MotionScript, SaveAndWriterReproduceTheScriptsBytes) {
  bool ok = false;
  EXPECT_EQ(saveBytes(list, &ok), lmtBytes);
  EXPECT_TRUE(ok);
  EXPECT_EQ(saveBytes(motion, &ok), motBytes);  // 6-byte keys padded with two 1s
  EXPECT_TRUE(ok);

  // The same content through the writer.
  const rMotionList::Motion* m0 = list.getMotion(0);
  // Copies exactly mKeySize bytes of key data, without the padding that follows in the file; the
  // writer has to add that itself for the bytes to match.
  auto toWriter = [](const cMotion::Track& t) {
    mw::Track w;
    w.format = t.mFormat;
    w.kind = t.mKind;
    w.jointType = t.mJointType;
    w.jointNo = t.mJointNo;
    w.weight = t.mWeight;
    std::memcpy(w.reference, t.mReference, sizeof w.reference);
    w.keys.assign(t.mpKey, t.mpKey + t.mKeySize);
    return w;
  };
  // Slot 1 is never assigned and stays nullopt, which stands for the list's empty motion.
  std::vector<std::optional<mw::Motion>> motions(3);
  for (u32 i : {0u, 2u}) {
    const rMotionList::Motion* m = list.getMotion(i);
    mw::Motion w;
    if (i == 0) {
      for (u32 t = 0; t < m0->mTrackNum; ++t) w.tracks.push_back(toWriter(m0->mpTrack[t]));
    } else {
      // Motion 2 refers to motion 0's table instead of repeating the tracks, since the loaded
      // motions share one table.
      w.sharedTableOf = 0;
    }
    w.frameNum = m->mFrameNum;
    w.loopFrame = m->mLoopFrame;
    std::memcpy(w.baseTranslation, &m->mBaseTranslation, 12);
    std::memcpy(w.baseRotation, &m->mBaseRotation, 16);
    for (u32 s = 0; s < 2; ++s) {
      std::memcpy(w.sequence[s].params, m->mSequence[s].mParam, 64);
      for (s32 e = 0; e < m->mSequence[s].mNum; ++e)
        w.sequence[s].pairs.push_back({m->mSequence[s].mpEvent[2 * e], m->mSequence[s].mpEvent[2 * e + 1]});
    }
    motions[i] = w;
  }
  EXPECT_EQ(mw::buildLmt(motions), lmtBytes);
  std::vector<mw::Track> tracks;
  for (u32 t = 0; t < motion.getTrackNum(); ++t) tracks.push_back(toWriter(*motion.getTrack(t)));
  const u32 words[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(mw::buildMot(words, tracks), motBytes);
}

TEST_F(MotionScript, VectorEncodings) {
  // Track 0's key at frame n is (n, 10n, 100n). At 3.5 with end 4 the blend goes from key 3 to the
  // reference (9, 9, 9), giving (3 + 9) / 2 = 6 and (30 + 9) / 2 = 19.5; towards key 4 it would
  // give 3.5 and 35. With end 10, frame 2.5 blends keys 2 and 3 as usual.
  struct Case {
    u32 track;
    f32 frame, end;
    ZeVector3 want;
  } cases[] = {
      {0, 3.0f, 4.0f, {3, 30, 300}},          // a whole frame is its key exactly
      {0, 3.5f, 4.0f, {6, 19.5f, 154.5f}},    // the last frame blends with the reference
      {0, 2.5f, 10.0f, {2.5f, 25, 250}},
      {0, -1.0f, 10.0f, {0, 0, 0}},           // negative and NaN frames: key 0
      {0, kNaN, 10.0f, {0, 0, 0}},
      {0, 100.0f, 200.0f, {4, 40, 400}},      // past the keys: the last one
      {0, kInf, 200.0f, {4, 40, 400}},
      {1, 1.0f, 10.0f, {2, 2, 2}},            // code 9: half way over a 2-frame key
      {1, 2.0f, 10.0f, {3, 3, 3}},
      {1, 2.5f, 10.0f, {4, 4, 4}},            // last key: towards the reference
      {5, 9.0f, 10.0f, {7, 8, 9}},            // code 2
      {2, 1.0f, 10.0f, {0, 0, 0}},            // a rotation track has no vector
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "track " << c.track << " frame " << c.frame);
    const ZeVector3 v = vectorAt(track(c.track), c.frame, c.end);
    EXPECT_FLOAT_EQ(v.x, c.want.x);
    EXPECT_FLOAT_EQ(v.y, c.want.y);
    EXPECT_FLOAT_EQ(v.z, c.want.z);
  }
  // A cursor that was never given a track returns the fallback, unlike a track of the wrong kind,
  // which gives zeros.
  cMotion::TrackCursor none;
  ZeVector3 out;
  EXPECT_EQ(*cMotion::evalVectorTrack(&out, &none, 1.0f, 2.0f, ZeVector3(4, 5, 6)), ZeVector3(4, 5, 6));
}

TEST_F(MotionScript, RotationEncodings) {
  cMotion::TrackCursor c;
  cMotion::initCursor(&c, track(2));  // code 3: w from x, y, z
  // Only x = 0.2 is nonzero in the key, so w = sqrt(1 - 0.04) = sqrt(0.96).
  expectQuat(quatAt(&c, 2.0f), 0.2f, 0, 0, std::sqrt(0.96f));
  cMotion::initCursor(&c, track(6));  // code 4
  expectQuat(quatAt(&c, 3.0f), 0, 0.6f, 0, 0.8f);
  cMotion::initCursor(&c, track(4));  // code 7: u = 0 is the identity
  expectQuat(quatAt(&c, 0.0f), 0, 0, 0, 1);
  expectQuat(quatAt(&c, 1.0f), 0, -1, 0, 0);  // b = pi/2, u = 1, y negated
  cMotion::initCursor(&c, track(0));
  expectQuat(quatAt(&c, 1.0f), 0, 0, 0, 0);  // a vector track has no rotation
  cMotion::TrackCursor none;
  expectQuat(quatAt(&none, 1.0f), -1, -1, -1, -1);
}

TEST_F(MotionScript, PackedCursorWalksBothWaysAndStopsAtTheLastKey) {
  cMotion::TrackCursor c;
  cMotion::initCursor(&c, track(3));
  // Going to 10, back to 2 and to 10 again makes the cursor walk in both directions. The memcmp
  // asks for identical bits, so the way a frame was reached must not affect its value.
  const ZeQuaternion at10 = quatAt(&c, 10.0f);
  const ZeQuaternion at2 = quatAt(&c, 2.0f);
  const ZeQuaternion again = quatAt(&c, 10.0f);
  EXPECT_EQ(std::memcmp(&at10, &again, sizeof at10), 0);
  EXPECT_EQ(c.mKeyFrame, 8.0f);
  // Frame 2: half way from the identity to key 1, normalised.
  const f32 w1 = 3547.0f / 4096.0f;
  // Key 1 is x = 0.5, w = 0.866, a half angle of 30 degrees. Half way from the identity gives x =
  // 0.25, w = 0.933 and a length of about 0.966, so x becomes 0.259, the sine of 15 degrees.
  const f32 len = std::sqrt(0.25f * 0.25f + (0.5f + 0.5f * w1) * (0.5f + 0.5f * w1));
  expectQuat(at2, 0.25f / len, 0, 0, (0.5f + 0.5f * w1) / len);
  // Frame 10 on the last key (start 8): spherical blend towards the
  // reference (the identity) by the fraction of the frame, 0 here.
  expectQuat(at10, 0, -0.5f, 0, w1);
  const ZeQuaternion mid = quatAt(&c, 8.5f);
  // At fraction 0.5 both ends of the spherical blend have the same weight k = sin(15°) / sin(30°),
  // about 0.518. The identity adds only to w, hence w1 * k + k.
  const f32 th = std::acos(w1);
  const f32 k = std::sin(0.5f * th) / std::sin(th);
  expectQuat(mid, 0, -0.5f * k, 0, w1 * k + k);
  // Frames far past the keys stop at the last key.
  for (f32 f : {1e9f, kInf}) {
    quatAt(&c, f);
    EXPECT_EQ(c.mKeyFrame, 8.0f);
  }
  // A cursor left on another track starts again at key 0.
  c.mpKey = track(0)->mpKey;
  expectQuat(quatAt(&c, 0.0f), 0, 0, 0, 1);
}

TEST(MotionEncoders, SeededRotationsSurviveTheirEncodings) {
  // The seed is fixed and the output of mt19937 is set by the C++ standard, so the draws are the
  // same on each run.
  std::mt19937 rng(2106);
  // Keeps 24 bits, which a float holds exactly, and maps them to -1 up to just below 1: 0 gives -1
  // and 2^23 gives 0.
  auto signedUnit = [&] { return f32(rng() >> 8) / 8388608.0f - 1.0f; };
  std::vector<ZeQuaternion> keys;
  for (u32 i = 0; i < 64; ++i) {
    // Separate statements fix the order of the draws; as arguments of one function call their
    // order would be unspecified.
    const f32 x = signedUnit();
    const f32 y = signedUnit();
    const f32 z = signedUnit();
    const f32 w = signedUnit();
    const f32 n = std::sqrt(x * x + y * y + z * z + w * w);
    keys.push_back({x / n, y / n, z / n, w / n});
  }
  // The packed keys get a duration of 1 frame each, so in all three encodings key i is the one at
  // frame i and one sampling loop serves them all.
  struct Case {
    u8 format;
    std::vector<u8> data;
    f32 tol;
  } cases[] = {
      // w from 1 - |xyz|² loses digits near 0
      {cMotion::kKeyQuatFrames, mw::encodeQuatXyz(keys), 1e-3f},
      {cMotion::kKeyQuatPacked, mw::encodeQuatPacked(keys, std::vector<u32>(keys.size(), 1)), 2e-4f},
      {cMotion::kKeyQuatPolar, mw::encodeQuatPolar(keys), 5e-3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.format));
    mw::Track wt;
    wt.format = c.format;
    wt.keys = c.data;
    const u32 words[9] = {};
    rMotion mot;
    ASSERT_TRUE(loadBytes(mot, mw::buildMot(words, {wt})));
    cMotion::TrackCursor cur;
    cMotion::initCursor(&cur, mot.getTrack(0));
    for (u32 i = 0; i < keys.size(); ++i) {
      // A whole frame gives its key unblended, and the end of 1000 lies far beyond the 64 keys, so
      // the last one is not drawn towards the reference.
      const ZeQuaternion q = quatAt(&cur, f32(i), 1000.0f);
      // q and -q are one rotation; codes 3 and 7 store w >= 0
      const f32 side = q.x * keys[i].x + q.y * keys[i].y + q.z * keys[i].z + q.w * keys[i].w < 0 ? -1.0f : 1.0f;
      expectQuat(q, side * keys[i].x, side * keys[i].y, side * keys[i].z, side * keys[i].w, c.tol);
    }
  }
}

TEST(MotionEncoders, NlerpTakesTheNearerSide) {
  mw::Track wt;
  wt.format = cMotion::kKeyQuatFrames;
  wt.keys = mw::encodeVectors({ZeVector3(0.8f, 0, 0), ZeVector3(-0.8f, 0, 0)});  // dot 0.64·(-1) + 0.36 < 0
  const u32 words[9] = {};
  rMotion mot;
  ASSERT_TRUE(loadBytes(mot, mw::buildMot(words, {wt})));
  cMotion::TrackCursor c;
  cMotion::initCursor(&c, mot.getTrack(0));
  // Both keys have w = 0.6 and their dot product is -0.28, so the second is negated before
  // blending. The w parts then cancel and (0.8, 0, 0, 0) normalises to x = 1; without the change
  // of sign the x parts would cancel and leave the identity.
  expectQuat(quatAt(&c, 0.5f), 1, 0, 0, 0);  // (0.8, 0, 0, 0.6) and (0.8, 0, 0, -0.6)
}

TEST_F(MotionScript, RefusesBrokenFiles) {
  // The word at 4 holds the version in its low half and the count in its high half. Records are
  // 192 bytes, so an offset of kRecord0 + 16 is aligned but falls inside record 0. Track entries
  // are 32 bytes, with the key size at 8 and the key offset at 12, and start at 44 in a motion
  // file. A pair count of 0x80000000 times 8 bytes is 0 in 32 bits.
  struct Case {
    const char* field;  // named by the diagnostic
    bool lmt;
    u32 at, value;
  } cases[] = {
      {"magic", true, 0, 0x00544D4D},
      {"version", true, 4, 52 | 3 << 16},
      {"motion offsets", true, 4, 51 | 0xFFFFu << 16},
      {"motion record", true, 8, 0xFFF0},
      {"motion record", true, 8, kRecord0 + 4},  // off 16 bytes
      {"motion records overlap", true, 16, kRecord0 + 16},
      {"track table", true, kRecord0 + 4, 0x100000},
      {"track table", true, kRecord0, kTable + 2},  // off 4 bytes
      {"track count of a shared table", true, kRecord2 + 4, 7},
      {"key data", true, kTable + 12, 0xFFFF0},
      {"key data", true, kTable + 12, 0x2A2},  // off 4 bytes
      {"key data size", true, kTable + 8, 13},
      {"key data size", true, kTable + 32 + 8, 0},
      {"event pair count", true, kRecord0 + 112, 0x80000000u},
      {"event pairs", true, kRecord0 + 116, 0x7FFFFFF0},
      {"version", false, 4, 4402 | 3 << 16},
      {"tracks", false, 4, 4401 | 200u << 16},
      {"key data", false, 44 + 12, 0x1000},
      {"key data", false, 44 + 12, 0x8D},  // off 4 bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.field << " at " << c.at);
    std::vector<u8> bytes = c.lmt ? lmtBytes : motBytes;
    putU32(bytes, c.at, c.value);
    ImageErrorCapture errors;
    rMotionList l;
    rMotion m;
    // The cast gives both branches the type cResource, so r refers to l or m itself. Without it
    // the two unrelated types would not fit in one conditional.
    cResource& r = c.lmt ? static_cast<cResource&>(l) : m;
    EXPECT_FALSE(loadBytes(r, bytes));
    ASSERT_EQ(errors.lines().size(), 1u);
    EXPECT_NE(errors.lines()[0].find(std::string("bad ") + c.field), std::string::npos) << errors.lines()[0];
    EXPECT_FALSE(c.lmt ? l.hasImage() : m.hasImage());
    EXPECT_FALSE(r.save(nullptr));
    ZeMemoryStream out;
    EXPECT_FALSE(r.save(&out));  // nothing loaded: nothing to save
  }
  ImageErrorCapture errors;
  rMotion m;
  // 40 bytes end before the first track entry at 44, so this load fails for lack of data and not
  // for a bad value.
  EXPECT_FALSE(loadBytes(m, std::vector<u8>(motBytes.begin(), motBytes.begin() + 40)));
}

// Motions of no tracks, by hand: motion 1 has no track table (offset 0) but
// frames and an event; motion 2 has a table of no tracks, which takes no
// bytes, so motion 3's table starts at the same offset.
TEST(MotionListEmptyMotions, LoadAndSaveBackByteForByte) {
  // All zero at first, so fields that are not put below, such as the second sequence's pair count,
  // are 0.
  std::vector<u8> lmt(896, 0);
  // Copies four bytes whatever the type of v, so arguments must be exactly that wide: a double
  // such as 1.0 would lose half of itself.
  auto put = [&](u32 at, auto v) { std::memcpy(&lmt[at], &v, 4); };
  put(0, 0x00544D4Cu);
  put(4, 51u | 4u << 16);
  // The records are 192 bytes apart, and the last ends at 608 + 192 = 800, where motion 0's track
  // table starts.
  const u32 rec[4] = {32, 224, 416, 608};
  for (u32 i = 0; i < 4; ++i) put(8 + 4 * i, rec[i]);
  // Sequences without events still carry an offset, the place where their pairs would stand: 844
  // is the end of motion 0's key and 896 the end of the file. The save has to reproduce these too.
  // Motion 1's one pair takes 844 to 852, where the next table starts.
  struct Record {
    u32 table, trackNum, frameNum;
    s32 loop;
    u32 pairs[2], pairNum0;
  } records[4] = {
      {800, 1, 10, 0, {844, 844}, 0},
      {0, 0, 30, -1, {844, 852}, 1},
      {852, 0, 5, -1, {852, 852}, 0},
      {852, 1, 20, -1, {896, 896}, 0},
  };
  for (u32 i = 0; i < 4; ++i) {
    const Record& r = records[i];
    put(rec[i], r.table);
    put(rec[i] + 4, r.trackNum);
    put(rec[i] + 8, r.frameNum);
    put(rec[i] + 12, r.loop);
    put(rec[i] + 48, 0x100u + i);  // a carried parameter of sequence 1
    put(rec[i] + 112, r.pairNum0);
    put(rec[i] + 116, r.pairs[0]);
    put(rec[i] + 188, r.pairs[1]);
  }
  // Motion 0's code-2 translation of joint 3, its key; motion 1's event.
  put(800, 2u | 1u << 8 | 2u << 16 | 3u << 24);
  put(804, 1.0f);
  put(808, 12u);
  // The key follows its 32-byte track entry: 800 + 32 = 832, and its 12 bytes end at 844.
  put(812, 832u);
  put(832, 1.0f);
  put(836, 2.0f);
  put(840, 3.0f);
  put(844, 0x10u);
  put(848, 30u);
  // Motion 3's code-4 rotation of joint 5, its key.
  put(852, 4u | 0u << 8 | 2u << 16 | 5u << 24);
  put(856, 1.0f);
  put(860, 12u);
  put(864, 884u);
  // Only y of the key at 884 is set; x and z stay 0, so w comes out as sqrt(1 - 0.36) = 0.8 in the
  // check below.
  put(888, 0.6f);

  rMotionList list;
  ASSERT_TRUE(loadBytes(list, lmt));
  ASSERT_EQ(list.getMotionNum(), 4u);
  const rMotionList::Motion* m[4];
  for (u32 i = 0; i < 4; ++i) {
    m[i] = list.getMotion(i);
    ASSERT_NE(m[i], nullptr) << i;
    EXPECT_EQ(m[i]->mFrameNum, records[i].frameNum) << i;
    EXPECT_EQ(m[i]->mTrackNum, records[i].trackNum) << i;
    EXPECT_EQ(m[i]->mSequence[0].mParam[0], 0x100u + i) << i;
  }
  EXPECT_EQ(m[1]->mpTrack, nullptr);
  EXPECT_EQ(m[1]->mLoopFrame, -1);
  ASSERT_EQ(m[1]->mSequence[0].mNum, 1);
  EXPECT_EQ(m[1]->mSequence[0].mpEvent[0], 0x10u);
  EXPECT_EQ(m[1]->mSequence[0].mpEvent[1], 30u);
  EXPECT_EQ(vectorAt(&m[0]->mpTrack[0], 0.0f, 10.0f), ZeVector3(1, 2, 3));
  EXPECT_EQ(m[3]->mpTrack[0].mJointNo, 5);
  cMotion::TrackCursor c;
  cMotion::initCursor(&c, &m[3]->mpTrack[0]);
  expectQuat(quatAt(&c, 0.0f), 0, 0.6f, 0, 0.8f);

  bool ok = false;
  EXPECT_EQ(saveBytes(list, &ok), lmt);
  EXPECT_TRUE(ok);
}

TEST(MotionEncoders, WriterFilesOfEveryEncodingSaveBackByteForByte) {
  const std::vector<ZeVector3> v = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}};
  const std::vector<ZeQuaternion> q = {{0, 0, 0, 1}, {0.5f, 0, 0, 0.866f}, {0, -0.6f, 0, 0.8f}};
  auto make = [](u8 format, std::vector<u8> keys) {
    mw::Track t;
    t.format = format;
    t.keys = std::move(keys);
    return t;
  };
  const std::vector<mw::Track> tracks = {
      make(cMotion::kKeyVectorFrames, mw::encodeVectors(v)),
      make(cMotion::kKeyVectorConst, mw::encodeVectors({v[1]})),
      make(cMotion::kKeyVectorLinear, mw::encodeLinear(v, {2, 3})),
      make(cMotion::kKeyQuatFrames, mw::encodeQuatXyz(q)),
      make(cMotion::kKeyQuatConst, mw::encodeQuatXyz({q[1]})),
      make(cMotion::kKeyQuatPacked, mw::encodeQuatPacked(q, {4, 2})),
      make(cMotion::kKeyQuatPolar, mw::encodeQuatPolar(q)),
      make(0, {1, 2, 3, 4, 5}),  // an unknown encoding samples as zero
  };
  mw::Motion a, b, c;
  a.tracks = tracks;
  a.sequence[0].pairs = {{1, 3}, {2, 7}};
  b.sharedTableOf = 0;
  b.sequence[1].pairs = {{4, 5}};
  // The same two tracks in another order, so their key data has to be found by content and not by
  // position in the table.
  c.tracks = {tracks[2], tracks[0]};  // key data shared with motion 0
  const mw::Motion empty;  // a track table of no tracks, where the next motion's starts
  const std::vector<u8> lmt = mw::buildLmt({a, std::nullopt, b, c, std::nullopt, empty, c});
  rMotionList list;
  ASSERT_TRUE(loadBytes(list, lmt));
  // Motion 5's empty table and motion 6's table start at the same offset, so the loader must not
  // take them for one shared table: the counts are 0 and 2.
  EXPECT_EQ(list.getMotion(5)->mTrackNum, 0u);
  EXPECT_EQ(list.getMotion(6)->mTrackNum, 2u);
  // Track 1 of motion 3 and track 0 of motion 0 were both made from tracks[0], so equal pointers
  // show that the keys are held once.
  EXPECT_EQ(list.getMotion(3)->mpTrack[1].mpKey, list.getMotion(0)->mpTrack[0].mpKey);
  EXPECT_EQ(saveBytes(list), lmt);
  const u32 words[9] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
  const std::vector<u8> mot = mw::buildMot(words, tracks);
  rMotion motion;
  ASSERT_TRUE(loadBytes(motion, mot));
  EXPECT_EQ(saveBytes(motion), mot);
  EXPECT_EQ(mot.size() % 4, 0u);
  EXPECT_EQ(mot.back(), 1);  // five key bytes and three of padding
}
