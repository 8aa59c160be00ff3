// Scheduler timelines: the resource against the script's bytes, resolved
// resources and texts, and the load checks.
#include "resource/rScheduler.h"

#include <gtest/gtest.h>

#include <cstring>

#include "resource/sResource.h"
#include "tests/resource/TestResources.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/SdlWriter.h"

// A resource class with a fixed id, so that files can name it.
class rTestSdlValue : public cResource {
  ZE_DTI_DECLARE(rTestSdlValue)
public:
  // The native attribute makes the manager look under nativePC, which is where the first test
  // writes res.sdlv.
  rTestSdlValue() { mAttr = kAttrNative; }
  const char* getExtension() override { return "sdlv"; }
  // Accepts the file without reading the stream, so a one-byte file will do; an empty file would
  // give a null resource instead.
  bool load(ZeStream*) override { return true; }
};
ZE_DTI_DEFINE(rTestSdlValue, cResource, 0, 0x5D1E0001)

namespace {

constexpr u32 kUnitClassId = 0x5D1E0002;

// The content make_scheduler.py writes.
SdlWriter sdlScriptContent() {
  SdlWriter w;
  // Frame count and flag share one word; after a load getFrameNum() gives 90 without the bit and
  // isFloorFrame() gives the bit.
  w.frameWord = 90 | rScheduler::kFloorFrameBit;
  // Index from 0 into the track list below, where entry 7 is "Marker".
  w.markerTrack = 7;
  const u32 hello = w.addText("hello");
  const u32 resOk = w.addResource(rTestSdlValue::DTI.getId(), "sdl\\res");
  const u32 resEscape = w.addResource(rTestSdlValue::DTI.getId(), "..\\outside");
  const u32 resUnknown = w.addResource(0x7777, "sdl\\res");
  // Lays 32-bit words out as the raw value bytes a track stores; -4 goes in as its unsigned
  // pattern and is read back through an s32.
  auto values = [](std::initializer_list<u32> words) {
    std::vector<u8> bytes;
    for (u32 v : words) SdlWriter::append(bytes, v);
    return bytes;
  };
  // Tests address these tracks by position, so a new one belongs at the end. The third member is
  // the unit's line for "actor" (5) but a parent track index for the property tracks (1). A key
  // word holds the frame in its low 24 bits and the mode in the top byte: 10 | 3u << 24 is frame
  // 10, linear.
  w.tracks = {
      {4, 0, 0, "", 0, {}, {}},
      {2, 0, 5, "actor", kUnitClassId, {}, {}},
      {3, 0, 0, "system", 0x12345, {}, {}},
      {6, 10, 1, "mCount", 2, {0, 10 | 3u << 24, 20 | 2u << 24}, values({u32(-4), 6, 100})},
      {12, 14, 1, "mLabel", 0, {0, 5}, values({hello, 0})},
      {11, 58, 1, "mpRes", 0, {0, 1, 2}, values({resOk, resEscape, resUnknown})},
      {10, 2, 1, "mpOther", 0, {0, 4}, values({1, 0})},
      {1, 0, 0, "Marker", 0, {0, 30, 60}, {}},
      {9, 3, 1, "mFlag", 0, {0, 1}, {1, 0}},
  };
  return w;
}

using SchedulerLoad = ResourceFixture;

TEST_F(SchedulerLoad, ReadsTheScriptsTimelineAndResolvesValues) {
  const std::vector<u8> bytes = readFileBytes(GW_PY_SCHEDULER);
  // Pins the writer to the script byte for byte; a change to the timeline has to be made in both.
  EXPECT_EQ(sdlScriptContent().build(), bytes);
  // Has to exist before the load, which resolves the resource values.
  writeFile("nativePC/sdl/res.sdlv", std::vector<u8>{1});
  rScheduler sdl;
  ASSERT_TRUE(loadBytes(sdl, bytes));
  EXPECT_EQ(sdl.getTrackNum(), 9u);
  EXPECT_EQ(sdl.getFrameNum(), 90u);
  EXPECT_TRUE(sdl.isFloorFrame());
  EXPECT_EQ(sdl.getMarkerTrack(), 7u);
  EXPECT_EQ(sdl.getTrack(0).mpName, nullptr);
  EXPECT_STREQ(sdl.getTrack(1).mpName, "actor");
  EXPECT_EQ(sdl.getTrack(1).mLine, 5u);
  EXPECT_EQ(sdl.getTrack(2).mpClass, nullptr);  // no record has that id
  const rScheduler::Track& count = sdl.getTrack(3);
  EXPECT_EQ(count.mKeyNum, 3u);
  EXPECT_EQ(count.mElement, 2u);
  EXPECT_EQ(sdl.getKeyFrame(3, 1), 10u);
  EXPECT_EQ(sdl.getKeyMode(3, 1), u32(rScheduler::kModeLinear));
  EXPECT_EQ(sdl.getKeyMode(3, 2), u32(rScheduler::kModeOnce));
  s32 v;
  sdl.getValue(3, 0, &v, 4);
  EXPECT_EQ(v, -4);
  EXPECT_STREQ(sdl.getTextValue(4, 0), "hello");
  EXPECT_EQ(sdl.getTextValue(4, 1), nullptr);
  cResource* res = sdl.getResourceValue(5, 0);
  ASSERT_NE(res, nullptr);
  EXPECT_TRUE(res->isKindOf(&rTestSdlValue::DTI));
  EXPECT_EQ(sdl.getResourceValue(5, 1), nullptr);  // a path outside the resource root
  EXPECT_EQ(sdl.getResourceValue(5, 2), nullptr);  // no resource class with that id
  EXPECT_EQ(sdl.getKeyFrame(7, 2), 60u);
  // The scheduler holds its own reference until it unloads.
  mpManager->addRefResource(res);
  // Counts the scheduler's reference plus the test's own. Without the latter, the reload could
  // drop the last reference and leave res dangling.
  const s32 held = res->mRefCount;
  ASSERT_TRUE(loadBytes(sdl, sdlScriptContent().build()));
  EXPECT_EQ(res->mRefCount, held);  // the reload released the old one and took a new one
  rScheduler empty;
  EXPECT_EQ(empty.getTrackNum(), 0u);
  EXPECT_EQ(empty.getFrameNum(), 0u);
  EXPECT_FALSE(empty.isFloorFrame());
  mpManager->releaseResource(res);
}

TEST(SchedulerChecks, RefusesFilesAUnitCouldNotFollow) {
  const SdlWriter base = sdlScriptContent();
  const std::vector<u8> good = base.build();
  // Overwrites four bytes of a copy. The word at 4 holds the version in its low half and the track
  // count in its high half, so a case that changes one must repeat the other: 17 | 5000 << 16
  // keeps version 17.
  auto patched = [&](u32 at, u32 value) {
    std::vector<u8> bytes = good;
    std::memcpy(&bytes[at], &value, 4);
    return bytes;
  };
  // Edits a copy of the writer and rebuilds, so offsets stay consistent and the edited member is
  // what gets refused. It takes a plain function pointer, so the lambdas passed here cannot
  // capture.
  auto changed = [&](void (*change)(SdlWriter&)) {
    SdlWriter w = base;
    change(w);
    return w.build();
  };
  // Byte offset of a field in a track record: a 20-byte header, then 24 bytes per track. record(3,
  // 16) is 20 + 72 + 16 = 108, the key frame offset of mCount.
  auto record = [](u32 track, u32 field) { return 20 + 24 * track + field; };
  u32 poolAt;
  std::memcpy(&poolAt, &good[16], 4);
  struct Case {
    const char* what;
    std::vector<u8> bytes;
    const char* field = nullptr;  // a text the diagnostic must hold, when given
  } const kCases[] = {
      {"empty", {}},
      {"magic", patched(0, 0x004C4454)},
      {"version", patched(4, 16 | (9u << 16))},
      {"track count past the file", patched(4, 17 | (5000u << 16))},
      {"marker track past the tracks", patched(12, 9)},
      {"string pool outside", patched(16, u32(good.size()) + 1)},
      {"track type unknown", changed([](SdlWriter& w) { w.tracks[1].type = 15; })},
      {"track name outside the pool", patched(record(1, 8), u32(good.size()))},
      {"unit line 32", changed([](SdlWriter& w) { w.tracks[1].line = 32; })},
      {"parent past the tracks", changed([](SdlWriter& w) { w.tracks[3].line = 9; })},
      {"key frames outside", patched(record(3, 16), u32(good.size()) - 4)},
      {"key frames unaligned", patched(record(3, 16), 22)},
      {"values outside", patched(record(3, 20), u32(good.size()) - 8)},
      {"matrix values past the file", changed([](SdlWriter& w) { w.tracks[3].type = 14; })},
      {"object reference past the tracks",
       changed([](SdlWriter& w) { std::memset(w.tracks[6].values.data(), 9, 1); })},
      {"text unterminated", changed([](SdlWriter& w) {
         const u32 end = u32(w.pool.size()) + 1000;
         std::memcpy(w.tracks[4].values.data(), &end, 4);
       })},
      {"resource value outside the pool", changed([](SdlWriter& w) {
         const u32 end = 0x00FFFFFF;
         std::memcpy(w.tracks[5].values.data(), &end, 4);
       })},
      {"marker keys outside", patched(record(7, 16), 0xFFFFFFF0u)},
      {"tracks sharing one huge key array", [&] {
         SdlWriter w;
         SdlWriter::Track t{6, 10, 0, "v", 0, std::vector<u32>(3000, 0), std::vector<u8>(12000, 0)};
         w.tracks = {t, {6, 10, 0, "w", 0, {}, {}}};
         std::vector<u8> bytes = w.build();
         // Track 1 claims track 0's 3,000 keys and values as its own.
         std::memcpy(&bytes[20 + 24 + 16], &bytes[20 + 16], 8);
         // The key count is 16 bits wide at offset 2 of the record, so two bytes are written and
         // the neighbouring fields stay as built.
         const u16 claimed = 3000;
         std::memcpy(&bytes[20 + 24 + 2], &claimed, 2);
         return bytes;
       }(), "overlapping"},
  };
  // A refused file must leave the scheduler empty and produce exactly one diagnostic line that
  // names the path, whichever check caught it.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    rScheduler sdl;
    sdl.setPath("bad.sdl");
    ImageErrorCapture capture;
    EXPECT_FALSE(loadBytes(sdl, c.bytes));
    EXPECT_FALSE(sdl.hasImage());
    EXPECT_EQ(sdl.getTrackNum(), 0u);
    // ASSERT rather than EXPECT, because the checks after it index the first line.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("bad.sdl"), std::string::npos);
    if (c.field) {
      EXPECT_NE(capture.lines()[0].find(c.field), std::string::npos) << capture.lines()[0];
    }
  }
}

}  // namespace
