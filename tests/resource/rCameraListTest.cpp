// Camera lists: the binary form against the script's bytes and its load
// checks, and the editable form's entries, rebuild and native save.
#include "resource/rCameraList.h"
#include "resource/rCameraListXml.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/io/ZeMemoryStreamBytes.h"
#include "core/object/ZePropertyList.h"
#include "tests/resource/TestResources.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "resource/sResource.h"
#include "tools/formats/LcmWriter.h"

// A track resource for the entries: frames of positions and targets stored
// four floats apart, as the list's sources hold them.
class rTestCameraTrack : public cCameraTrackResource {
  ZE_DTI_DECLARE(rTestCameraTrack)
public:
  // A new track starts with one reference, held by its creator. With the default of 0 frames the
  // float vectors are empty until load or fill runs.
  explicit rTestCameraTrack(u32 frames = 0, f32 seed = 0) {
    mAttr = kAttrNative;
    fill(frames, seed);
  }
  const char* getExtension() override { return "camtrk"; }
  // The file holds the frame count and the seed.
  bool load(ZeStream* stream) override {
    u32 words[2];
    // A short read fails before fill runs, so the track keeps whatever frames it had.
    if (stream->read(words, sizeof words) != sizeof words) return false;
    fill(words[0], f32(words[1]));
    return true;
  }
  // Clears first, so a second fill replaces the frames instead of adding to them. Each value
  // encodes its place: with seed 100, frame 1 has positions 110, 111, 112, 113, targets half a
  // unit higher and fov 101. The fourth position and target float is the one a packed copy has to
  // drop.
  void fill(u32 frames, f32 seed) {
    mPositions.clear();
    mTargets.clear();
    mRotations.clear();
    mFovs.clear();
    for (u32 f = 0; f < frames; ++f) {
      for (u32 i = 0; i < 4; ++i) {
        mPositions.push_back(seed + f32(f * 10 + i));
        mTargets.push_back(seed + f32(f * 10 + i) + 0.5f);
        mRotations.push_back(f32(i) * 0.25f);
      }
      mFovs.push_back(seed + f32(f));
    }
  }
  // Counted from the fovs because they hold one value per frame; the other three vectors hold
  // four.
  u32 getCameraFrameNum() const override { return u32(mFovs.size()); }
  u32 getCameraWord(u32 i) const override { return i == 0 ? 0x11 : 0x22; }
  // This pointer and the three below point into the vectors, so the next fill or load invalidates
  // them.
  const f32* getCameraPositions() const override { return mPositions.data(); }
  const f32* getCameraTargets() const override { return mTargets.data(); }
  const f32* getCameraRotations() const override { return mRotations.data(); }
  const f32* getCameraFovs() const override { return mFovs.data(); }
  std::vector<f32> mPositions, mTargets, mRotations, mFovs;
};
ZE_DTI_DEFINE(rTestCameraTrack, cCameraTrackResource, 0, 0)

namespace {

LcmWriter lcmScriptContent() {
  // What make_cameralist.py writes: slots 0 (3 frames), 1 empty, 2 (no
  // frames), 3 (1 frame), 4 empty; words 10 + slot and 0xC0DE0000 + slot.
  LcmWriter w;
  // A frame count of -1 means no track at all, while 0 means a track that exists without frames.
  // The two must stay distinct in the file.
  const s32 frames[5] = {3, -1, 0, 1, -1};
  for (u32 i = 0; i < 5; ++i) {
    w.present.push_back(frames[i] >= 0);
    // Empty slots still get a track pushed, which keeps slots[n] and present[n] lined up with slot
    // n. The seed of slot times 100 makes the floats differ between slots.
    LcmWriter::Track t = LcmWriter::sampleTrack(frames[i] > 0 ? u32(frames[i]) : 0, f32(i * 100));
    t.word = 10 + i;
    t.word2 = 0xC0DE0000u + i;
    w.slots.push_back(t);
  }
  return w;
}

TEST(CameraList, WriterLoadAndSaveAgreeWithTheScript) {
  const std::vector<u8> bytes = readFileBytes(GW_PY_CAMERALIST);
  const LcmWriter content = lcmScriptContent();
  // The writer has to match the script first, because its content then serves as the expected
  // values for the loaded list.
  EXPECT_EQ(content.build(), bytes);
  rCameraList list;
  ASSERT_TRUE(loadBytes(list, bytes));
  ASSERT_EQ(list.getCameraNum(), 5u);
  for (u32 n = 0; n < 5; ++n) {
    SCOPED_TRACE(n);
    const rCameraList::Camera* cut = list.getCut(n);
    // Checked in both directions: slots 1 and 4 must give null, and slot 2 must give a track
    // although it has no frames.
    ASSERT_EQ(cut != nullptr, bool(content.present[n]));
    if (!cut) continue;
    const LcmWriter::Track& t = content.slots[n];
    EXPECT_EQ(cut->mFrameNum, t.frameNum());
    EXPECT_EQ(cut->mWord, t.word);
    EXPECT_EQ(cut->mWord2, t.word2);
    if (t.frameNum() == 0) {
      // Offsets of 0 stay null.
      EXPECT_EQ(cut->mpPosition, nullptr);
      EXPECT_EQ(cut->mpFov, nullptr);
      continue;
    }
    EXPECT_EQ(0, std::memcmp(cut->mpPosition, t.positions.data(), t.positions.size() * 4));
    EXPECT_EQ(0, std::memcmp(cut->mpTarget, t.targets.data(), t.targets.size() * 4));
    EXPECT_EQ(0, std::memcmp(cut->mpRotation, t.rotations.data(), t.rotations.size() * 4));
    EXPECT_EQ(0, std::memcmp(cut->mpFov, t.fovs.data(), t.fovs.size() * 4));
  }
  // The index equal to the count is the first one out of range.
  EXPECT_EQ(list.getCut(5), nullptr);
  EXPECT_EQ(list.getFrameNum(0), 3u);
  // An empty slot reports 0 frames just as the frameless slot 2 does, so only getCut tells them
  // apart.
  EXPECT_EQ(list.getFrameNum(1), 0u);
  bool ok = false;
  EXPECT_EQ(saveBytes(list, &ok), bytes);
  EXPECT_TRUE(ok);
}

TEST(CameraList, RefusesBadFilesAndKeepsNothing) {
  const std::vector<u8> good = lcmScriptContent().build();
  // Replaces one 32-bit word in a copy of the good file, so each patched case differs from a
  // loadable file in that word alone.
  auto patched = [&](u32 at, u32 value) {
    std::vector<u8> bytes = good;
    std::memcpy(&bytes[at], &value, 4);
    return bytes;
  };
  // The word at 8 is slot 0's entry in the offset table, which follows the 8-byte header. It
  // locates the record whose fields are patched below.
  u32 record0;
  std::memcpy(&record0, &good[8], 4);
  // The word at 4 packs the version in its low half and the camera count in its high half. A frame
  // count of 0x40000000 times 4 bytes is 2^32, which wraps to 0 in 32 bits and would pass a plain
  // size check. A record 20 bytes before the end starts inside the file but does not fit.
  struct Case {
    const char* what;
    std::vector<u8> bytes;
  } const kCases[] = {
      {"empty", {}},
      {"magic", patched(0, 0x004D434D)},
      {"version", patched(4, 2 | (5u << 16))},
      {"camera count past the file", patched(4, 1 | (0xFFFFu << 16))},
      {"record outside", patched(8, u32(good.size()) - 20)},
      {"record unaligned", patched(8, record0 + 2)},
      {"frame count past the file", patched(record0, 1000)},
      {"frame count wrapping", patched(record0, 0x40000000u)},
      {"array outside", patched(record0 + 12, u32(good.size()) - 8)},
      {"array offset 0 with frames", patched(record0 + 24, 0)},
      {"truncated", std::vector<u8>(good.begin(), good.begin() + 30)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    rCameraList list;
    list.setPath("bad.lcm");
    // Loading the good file first gives the list something to lose; otherwise the checks for an
    // empty list would pass trivially.
    ASSERT_TRUE(loadBytes(list, good));
    // Starts after the good load and stays active through the save below, so the single expected
    // line covers the failed load, the lookups and the refused save together.
    ImageErrorCapture capture;
    EXPECT_FALSE(loadBytes(list, c.bytes));
    // The earlier tracks are gone too.
    EXPECT_EQ(list.getCameraNum(), 0u);
    EXPECT_EQ(list.getCut(0), nullptr);
    // Starts as true so that a false afterwards must come from the save.
    bool ok = true;
    EXPECT_TRUE(saveBytes(list, &ok).empty());
    EXPECT_FALSE(ok);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("bad.lcm"), std::string::npos);
  }
}

TEST(CameraListXml, RebuildsEntriesIntoSlotsAndSavesThemNative) {
  rCameraListXml list;
  auto* first = new rTestCameraTrack(2, 0);
  auto* second = new rTestCameraTrack(3, 100);
  list.mCameraList[0].setCamera(first);
  list.mCameraList[5].setCamera(second);
  // The entries hold their own references, so the test can drop its own here and the tracks live
  // on through the list.
  first->release();
  second->release();
  list.rebuild();
  // The editable list has 256 slots however few entries are set; unset ones give null.
  ASSERT_EQ(list.getCameraNum(), 256u);
  for (u32 n = 0; n < 256; ++n) EXPECT_EQ(list.getCut(n) != nullptr, n == 0 || n == 5) << n;
  EXPECT_EQ(list.getCut(256), nullptr);
  const rCameraList::Camera* cut = list.getCut(5);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->mFrameNum, 3u);
  EXPECT_EQ(cut->mWord, 0x11u);
  EXPECT_EQ(cut->mWord2, 0x22u);
  // Frame 1: the first three of the four stored floats, then the rotation and fov.
  EXPECT_EQ(cut->mpPosition[3], 110.0f);
  // Positions are packed three to a frame, so index 3 is frame 1's first float, 100 + 10 + 0, and
  // index 5 its third, 100 + 10 + 2.
  EXPECT_EQ(cut->mpPosition[5], 112.0f);
  EXPECT_EQ(cut->mpTarget[4], 111.5f);
  // Rotations keep all four floats: index 7 is frame 1's last one, 3 * 0.25. Packed by threes it
  // would be 0.25.
  EXPECT_EQ(cut->mpRotation[7], 0.75f);
  EXPECT_EQ(cut->mpFov[2], 102.0f);

  bool ok = false;
  const std::vector<u8> native = [&] {
    ZeMemoryStream stream;
    ok = list.saveNative(&stream);
    return writtenBytes(stream);
  }();
  ASSERT_TRUE(ok);
  // Room for the header and 256 offsets, asserted because the loop below reads that table without
  // further checks.
  ASSERT_GE(native.size(), 8u + 4 * 256);
  u32 nonZero = 0;
  for (u32 n = 0; n < 256; ++n) {
    u32 offset;
    std::memcpy(&offset, &native[8 + 4 * n], 4);
    // The comparison adds 1 for each slot with a record; an empty slot stores offset 0.
    nonZero += offset != 0;
  }
  EXPECT_EQ(nonZero, 2u);
  // The native file reads back as the same tracks.
  rCameraList back;
  ASSERT_TRUE(loadBytes(back, native));
  ASSERT_NE(back.getCut(5), nullptr);
  // Nine floats are the three frames of three packed target floats.
  EXPECT_EQ(0, std::memcmp(back.getCut(5)->mpTarget, cut->mpTarget, 9 * sizeof(f32)));
  EXPECT_EQ(saveBytes(back), native);
}

TEST(CameraListXml, EntriesNameCountAndReferenceTheirTracks) {
  rCameraListXml::CameraInfo entry;
  ZePropertyList properties;
  entry.registerProperties(&properties);
  ZeProperty* frameNum = properties.findByName("FrameNum");
  ZeProperty* camera = properties.findByName("mpCamera");
  ASSERT_NE(frameNum, nullptr);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(frameNum->getAsInteger(), 0);  // no resource

  auto* track = new rTestCameraTrack(4, 0);
  track->setPath("camera\\ev01\\cam03");
  // Setting the object through the property must have the same effects as setCamera: the entry
  // takes a name and a reference.
  ASSERT_TRUE(camera->setObject(track));
  EXPECT_STREQ(entry.mName.getText(), "cam03");  // an unnamed entry takes the base name
  // One reference belongs to the test and one to the entry.
  EXPECT_EQ(track->mRefCount, 2);
  EXPECT_EQ(frameNum->getAsInteger(), 4);
  entry.setCamera(track);  // the same one again keeps one reference
  EXPECT_EQ(track->mRefCount, 2);

  auto* other = new rTestCameraTrack(1, 0);
  other->setPath("camera\\other");
  entry.setCamera(other);  // a named entry keeps its name
  EXPECT_STREQ(entry.mName.getText(), "cam03");
  // Replacing the track released the entry's reference, leaving the test's.
  EXPECT_EQ(track->mRefCount, 1);
  // Clearing the entry drops its name along with its reference.
  entry.setCamera(nullptr);
  EXPECT_STREQ(entry.mName.getText(), "");
  EXPECT_EQ(other->mRefCount, 1);
  track->release();
  other->release();
}

TEST(CameraListXml, UnloadReleasesEntriesAndTracks) {
  rCameraListXml list;
  auto* track = new rTestCameraTrack(2, 0);
  track->setPath("cams\\a");
  list.mCameraList[3].setCamera(track);
  list.rebuild();
  // Still two, the test's and the entry's: rebuild takes no lasting reference of its own.
  EXPECT_EQ(track->mRefCount, 2);
  list.unload();
  EXPECT_EQ(track->mRefCount, 1);
  EXPECT_STREQ(list.mCameraList[3].mName.getText(), "");
  // The count falls from 256 to 0, so an unloaded list has no slots, not 256 empty ones, and the
  // native save below refuses it.
  EXPECT_EQ(list.getCameraNum(), 0u);
  ZeMemoryStream stream;
  EXPECT_FALSE(list.saveNative(&stream));
  track->release();
}

using CameraListXmlDocument = ResourceFixture;

TEST_F(CameraListXmlDocument, SavesAndLoadsEntriesThenRebuilds) {
  // Builds the 8 bytes that rTestCameraTrack::load reads: the frame count, then the seed as an
  // integer.
  auto trackFile = [](u32 frames, u32 seed) {
    std::vector<u8> bytes(8);
    std::memcpy(&bytes[0], &frames, 4);
    std::memcpy(&bytes[4], &seed, 4);
    return bytes;
  };
  writeFile("nativePC/cams/a.camtrk", trackFile(2, 7));
  writeFile("nativePC/cams/b.camtrk", trackFile(5, 9));
  std::vector<u8> document;
  {
    rCameraListXml list;
    for (u32 slot : {1u, 200u}) {
      cResource* track =
          mpManager->getResource(&rTestCameraTrack::DTI, slot == 1 ? "cams\\a" : "cams\\b", sResource::kLoadNow);
      ASSERT_NE(track, nullptr);
      list.mCameraList[slot].setCamera(track);
      // The entry took its own reference in setCamera, so the one from getResource is returned
      // here.
      mpManager->releaseResource(track);
    }
    // Differs from the base name "b", so the reload shows that the name comes from the document
    // and not from the track's path.
    list.mCameraList[200].mName = "closing shot";
    ZeMemoryStream stream;
    ASSERT_TRUE(list.save(&stream));
    // Copied while the stream still exists; tell gives the number of bytes written.
    document.assign(stream.getBuffer(), stream.getBuffer() + stream.tell());
  }
  rCameraListXml back;
  ASSERT_TRUE(loadBytes(back, document)) << std::string(document.begin(), document.end());
  EXPECT_STREQ(back.mCameraList[1].mName.getText(), "a");
  EXPECT_STREQ(back.mCameraList[200].mName.getText(), "closing shot");
  // No rebuild is called on this list, so the load must have built the slots itself.
  EXPECT_EQ(back.getCameraNum(), 256u);
  EXPECT_EQ(back.getFrameNum(1), 2u);
  EXPECT_EQ(back.getFrameNum(200), 5u);
  ASSERT_NE(back.getCut(200), nullptr);
  // The last of b's five frames: seed 9 plus frame 4.
  EXPECT_EQ(back.getCut(200)->mpFov[4], 13.0f);
  EXPECT_EQ(back.getCut(0), nullptr);
  back.unload();
}

}  // namespace
