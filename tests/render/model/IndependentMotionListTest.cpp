// A motion list written by an independent script from the file layout (every
// key encoding, root tracks, mirror partners, an empty motion number) read
// through rMotionList, its keys decoded by the engine's track evaluators and
// compared with the values the script computed.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "resource/cMotion.h"
#include "resource/rMotionList.h"
#include "tests/resource/cFileImageTestSupport.h"

// Each line of the key file picks its check by its leading tag: 'm' a motion's header, 'e' one
// event pair, 't' a track's header, anything else a key sample. The tag and motion number come
// first on every line, and the track number follows only for tracks and samples, so the order of
// the reads is the file's format.
TEST(IndependentMotionList, KeysDecodeToTheScriptsValues) {
  const std::vector<u8> bytes = readFileBytes(GW_PY_MODEL_LMT);
  ASSERT_FALSE(bytes.empty());
  rMotionList list;
  ASSERT_TRUE(loadBytes(list, bytes));
  ASSERT_EQ(list.getMotionNum(), 3u);
  // The empty motion still counts among the three, so a line naming motion 1 would stop the test
  // at the null check below.
  EXPECT_EQ(list.getMotion(1), nullptr);

  std::ifstream in(GW_PY_MODEL_LMT_KEYS);
  ASSERT_TRUE(in);
  std::string line;
  u32 samples = 0, motions = 0, pairs = 0, tracks = 0;
  while (std::getline(in, line)) {
    SCOPED_TRACE(line);
    std::istringstream s(line);
    char tag = 0;
    u32 mi = 0;
    s >> tag >> mi;
    const rMotionList::Motion* m = list.getMotion(mi);
    ASSERT_NE(m, nullptr);
    if (tag == 'm') {
      u32 trackNum = 0, frames = 0;
      s32 loop = 0;
      // Translation in 0 to 2, then the rotation's x, y, z, w in 3 to 6.
      f32 base[7];
      s >> trackNum >> frames >> loop;
      for (f32& v : base) s >> v;
      EXPECT_EQ(m->mTrackNum, trackNum);
      EXPECT_EQ(m->mFrameNum, frames);
      EXPECT_EQ(m->mLoopFrame, loop);
      EXPECT_EQ(m->mBaseTranslation, ZeVector3(base[0], base[1], base[2]));
      EXPECT_EQ(m->mBaseRotation.y, base[4]);
      EXPECT_EQ(m->mBaseRotation.w, base[6]);
      ++motions;
      continue;
    }
    if (tag == 'e') {
      u32 seq = 0, index = 0, bits = 0, length = 0;
      s >> seq >> index >> bits >> length;
      ASSERT_LT(seq, 2u);
      // Events lie as flat pairs: index 2 reads mpEvent[4] and mpEvent[5].
      ASSERT_LT(s32(index), m->mSequence[seq].mNum);
      EXPECT_EQ(m->mSequence[seq].mpEvent[2 * index], bits);
      EXPECT_EQ(m->mSequence[seq].mpEvent[2 * index + 1], length);
      ++pairs;
      continue;
    }
    u32 ti = 0;
    s >> ti;
    ASSERT_LT(ti, m->mTrackNum);
    const cMotion::Track& track = m->mpTrack[ti];
    if (tag == 't') {
      u32 code = 0, kind = 0, joint = 0;
      f32 weight = 0;
      s >> code >> kind >> joint >> weight;
      EXPECT_EQ(track.mFormat, code);
      EXPECT_EQ(track.mKind, kind);
      EXPECT_EQ(track.mJointNo, joint);
      EXPECT_EQ(track.mWeight, weight);
      ++tracks;
      continue;
    }
    f32 frame = 0, end = 0, want[4] = {0, 0, 0, 0};
    s >> frame >> end >> want[0] >> want[1] >> want[2];
    // Vector lines end after three values; want[3] stays 0 to match the 0 put in got[3].
    if (tag == 'q') s >> want[3];
    // A failed read leaves zeros behind, which could pass for real values.
    ASSERT_TRUE(s) << "malformed line";
    // A fresh cursor per sample: the walked encodings start from the first key.
    cMotion::TrackCursor cursor;
    cMotion::initCursor(&cursor, &track);
    f32 got[4];
    if (tag == 'q') {
      ZeQuaternion q;
      cMotion::evalQuatTrack(&q, &cursor, frame, end, ZeQuaternion());
      got[0] = q.x, got[1] = q.y, got[2] = q.z, got[3] = q.w;
    } else {
      ZeVector3 v;
      cMotion::evalVectorTrack(&v, &cursor, frame, end, ZeVector3());
      got[0] = v.x, got[1] = v.y, got[2] = v.z, got[3] = 0;
    }
    // Signs count here: a negated quaternion fails although it is the same rotation.
    for (int a = 0; a < 4; ++a) EXPECT_NEAR(got[a], want[a], 1e-5f) << "component " << a;
    ++samples;
  }
  // An empty key file would skip the loop and check nothing; these totals, 65 samples among them,
  // catch that.
  EXPECT_EQ(motions, 2u);
  EXPECT_EQ(tracks, 11u);
  EXPECT_EQ(pairs, 6u);
  EXPECT_EQ(samples, 7u * 7u + 4u * 4u);
}
