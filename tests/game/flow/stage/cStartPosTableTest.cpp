// Start positions: the resource's records and partner placement, the names
// read as stages, the stages that never get records, and the default record
// for areas without one or an index past the count.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/io/ZeFile.h"
#include "core/io/ZeFileStream.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/unit/cArea.h"
#include "game/flow/area/aGame.h"
#include "game/flow/stage/cStartPosTable.h"
#include "game/flow/script/resource/rStartPos.h"
#include "resource/sResource.h"

namespace {

namespace fs = std::filesystem;

// A stage area hosted by the in-game area; its name reads as stage 312.
class zS312 : public cArea {
  ZE_DTI_DECLARE(zS312)
public:
  // build() takes no list of names, so this answer is what marks the class as a stage of the
  // in-game area; BuildReadsTheStagesThatTheInGameAreaHosts relies on it.
  ZeDTI* getHostArea() override { return &aGame::DTI; }
};
ZE_DTI_DEFINE(zS312, cArea, 0, 0)

TEST(StartPos, PartnerStandsAtTheOffsetTurnedByTheAngle) {
  rStartPos::Info info;
  info.mPos = ZeVector3{10.0f, 2.0f, 30.0f};
  // A quarter turn about the vertical axis carries the offset (1, 0, 0) to (0, 0, -1), so the
  // partner lands at x = 10 and z = 30 - 1 = 29. The float cosine is not exactly zero, hence the
  // tolerance.
  info.mAng = 3.14159265f / 2.0f;
  info.mOfsPos[0] = ZeVector3{1.0f, 0.0f, 0.0f};
  info.mOfsAng[0] = 0.25f;
  const ZeVector3 partner = info.getPos(1);
  EXPECT_NEAR(partner.x, 10.0f, 1e-5f);
  EXPECT_NEAR(partner.y, 2.0f, 1e-5f);
  EXPECT_NEAR(partner.z, 29.0f, 1e-5f);
  // Index 0 is the base position itself, and index 2 falls back to it as well: no offset is
  // applied there.
  EXPECT_EQ(info.getPos(0).z, 30.0f);
  EXPECT_EQ(info.getPos(2).z, 30.0f);
  EXPECT_FLOAT_EQ(info.getAngle(1), info.mAng + 0.25f);
  EXPECT_EQ(info.getAngle(0), info.mAng);
  rStartPos::Info fresh;
  EXPECT_EQ(fresh.mOfsPos[0].x, -100.0f);
  EXPECT_EQ(fresh.mOfsPos[0].z, 250.0f);

  // The table's records place the partner the same way.
  cStartPosTable::Record record{};
  record.mPos = ZeVector4{10.0f, 2.0f, 30.0f, 0.0f};
  record.mAngle = ZeVector4{0.0f, 3.14159265f / 2.0f, 0.0f, 0.0f};
  // The height offset is added unturned, 2 + 0.5 = 2.5, while x and z turn as above. In these
  // four-float vectors the yaw sits in y.
  record.mOfsPos = ZeVector4{1.0f, 0.5f, 0.0f, 0.0f};
  record.mOfsAngle = ZeVector4{0.0f, 0.25f, 0.0f, 0.0f};
  const ZeVector3 tablePartner = record.partnerPos();
  EXPECT_NEAR(tablePartner.x, 10.0f, 1e-5f);
  EXPECT_NEAR(tablePartner.y, 2.5f, 1e-5f);
  EXPECT_NEAR(tablePartner.z, 29.0f, 1e-5f);
  EXPECT_FLOAT_EQ(record.partnerYaw(), 3.14159265f / 2.0f + 0.25f);
}

TEST(StartPos, DocumentRoundTripsAndNamesItsProperties) {
  rStartPos out;
  ASSERT_TRUE(out.resizeInfo(2));
  // Only record 1 is changed and its mOfsPos is left at the default, so the reload also shows that
  // an untouched field survives.
  out.getInfoAt(1)->mPos = ZeVector3{5.0f, 6.0f, 7.0f};
  out.getInfoAt(1)->mAng = 1.5f;
  out.getInfoAt(1)->mOfsAng[0] = -0.5f;
  ZeMemoryStream written;
  ASSERT_TRUE(out.save(&written));
  std::vector<u8> bytes = writtenBytes(written);
  // The names the document binds (the layout itself is the serializer's).
  const std::string text(bytes.begin(), bytes.end());
  for (const char* name : {"InfoList", "Pos", "Ang", "OfsPos", "OfsAng"})
    EXPECT_NE(text.find(name), std::string::npos) << name;
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rStartPos in;
  ASSERT_TRUE(in.load(&stream));
  ASSERT_EQ(in.getInfoNum(), 2u);
  // getInfo fills four vectors in order: position, angle (in y), partner offset, partner angle (in
  // y). The 9 in w is a marker that shows whether the call writes past the three position floats.
  ZeVector4 v[4] = {};
  v[0].w = 9.0f;
  ASSERT_TRUE(in.getInfo(1, v));
  EXPECT_EQ(v[0].x, 5.0f);
  EXPECT_EQ(v[0].z, 7.0f);
  EXPECT_EQ(v[0].w, 9.0f);  // the fourth float is left alone
  EXPECT_EQ(v[1].y, 1.5f);
  EXPECT_EQ(v[2].x, -100.0f);
  EXPECT_EQ(v[3].y, -0.5f);
  EXPECT_FALSE(in.getInfo(2, v));

  // A cut document is refused and leaves no records.
  ZeMemoryStream cut(bytes.data(), u32(bytes.size() / 2), ZeMemoryStream::kReadable);
  // The same object still holds two records from the good load, so the zero count below shows that
  // a failed load drops the earlier contents too.
  EXPECT_FALSE(in.load(&cut));
  EXPECT_EQ(in.getInfoNum(), 0u);
}

TEST(StartPosTable, NamesReadAsStages) {
  // The digit after the S gives the group and the next two the area, so "aS110" reads as 1 and 10.
  // Each part fails alone with -1: "aSx10" has no group but still has area 10. In these rows the
  // form is 1 for names that begin with S and 2 for those that begin with another letter.
  struct Case {
    const char* mName;
    s32 mGroup, mArea, mForm;
  } cases[] = {
      {"aS110", 1, 10, 2}, {"S110", 1, 10, 1}, {"xS205", 2, 5, 2}, {"aSx10", -1, 10, 2},
      {"S1", 1, -1, 1},    {"a", -1, -1, 2},   {"", -1, -1, 0},
  };
  for (const Case& c : cases) {
    s32 form = 0;
    EXPECT_EQ(cStartPosTable::groupOfName(c.mName), c.mGroup) << c.mName;
    EXPECT_EQ(cStartPosTable::areaOfName(c.mName, &form), c.mArea) << c.mName;
    // The form is not checked for an empty name, so the 0 in that row is only a filler.
    if (c.mName[0]) {
      EXPECT_EQ(form, c.mForm) << c.mName;
    }
  }
  // The values sit on the edges: 99 against 100, 599 and 700 around the six hundreds, and the
  // neighbours of the single stages 510 and 803.
  for (s32 stage : {99, 510, 600, 650, 699, 803}) EXPECT_TRUE(cStartPosTable::isSkippedStage(stage)) << stage;
  for (s32 stage : {100, 509, 511, 599, 700, 802, 804})
    EXPECT_FALSE(cStartPosTable::isSkippedStage(stage)) << stage;
}

// Gives each test its own temporary root with a resource manager over it, so that the table loads
// real files which writeStage put there.
class StartPosTableTest : public ::testing::Test {
protected:
  void SetUp() override {
    mRoot =
        fs::temp_directory_path() / ("gw_startpos_" + std::to_string(std::random_device()() % 1000000) + "_" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Must be read before setRootDirectory, which changes the working directory; TearDown goes
    // back to it before it deletes the root.
    mCwd = fs::current_path();
    fs::remove_all(mRoot);
    fs::create_directories(mRoot / "resource");
    mpResources = new sResource(sResource::kRingSize, 1);
    mpResources->setRootDirectory(mRoot.string().c_str());
  }
  void TearDown() override {
    // The table holds resources loaded through the manager and, as a member, outlives this
    // function, so it has to release them before the manager is deleted.
    mTable.clear();
    delete mpResources;
    fs::current_path(mCwd);  // the resource manager works from inside the root
    fs::remove_all(mRoot);
  }
  // Writes stage s's start positions with `n` records, record i at x = s * 10 + i.
  void writeStage(s32 stage, u32 n) {
    char folder[64];
    // Stage 110 becomes nativePC/stage/s110/soft, and its file s110.stp goes inside.
    std::snprintf(folder, sizeof folder, "nativePC/stage/s%03d/soft", stage);
    fs::create_directories(mRoot / folder);
    rStartPos positions;
    ASSERT_TRUE(positions.resizeInfo(n));
    for (u32 i = 0; i < n; ++i) positions.getInfoAt(i)->mPos.x = f32(stage * 10 + s32(i));
    char file[96];
    std::snprintf(file, sizeof file, "%s/s%03d.stp", folder, stage);
    ZeFile out;
    ASSERT_TRUE(out.open((mRoot / file).string().c_str(), ZeFile::kModeWrite));
    ZeFileStream stream(&out);
    ASSERT_TRUE(positions.save(&stream));
    out.close();
  }
  fs::path mCwd;
  fs::path mRoot;
  sResource* mpResources = nullptr;
  cStartPosTable mTable;
};

TEST_F(StartPosTableTest, BuildsRecordsAndSkipsTheStagesWithout) {
  writeStage(110, 3);
  // Stages 510, 803 and 650 do have files with records, so getting the default for them proves
  // that they are skipped rather than just not found.
  writeStage(510, 2);
  writeStage(803, 2);
  writeStage(650, 2);
  writeStage(205, 0);
  // "aS110" and "S110" name the same stage, "aS312" has no file, "aSzz1" has no group digit and
  // "aS004" lies below 100.
  mTable.buildFromNames({"aS110", "S110", "aS510", "aS803", "aS650", "aS205", "aS312", "aSzz1", "aS004"});
  EXPECT_EQ(mTable.getCount(1, 10), 3u);
  EXPECT_EQ(mTable.getRecord(1, 10, 2)->mPos.x, 1102.0f);
  EXPECT_EQ(mTable.getRecord(1, 10, 0)->mOfsPos.x, -100.0f);
  EXPECT_EQ(mTable.getResourceCount(), 2u);  // 110 once, and the empty 205
  const cStartPosTable::Record* fallback = &mTable.getDefault();
  // The first two rows miss by index, 3 being equal to the count and -1 negative. The others miss
  // by area, including groups -1 and 10, which no single digit can give.
  struct Case {
    s32 mGroup, mArea, mN;
  } defaults[] = {{1, 10, 3}, {1, 10, -1}, {5, 10, 0}, {8, 3, 0},  {6, 50, 0}, {2, 5, 0},
                  {3, 12, 0}, {0, 4, 0},   {9, 0, 0},  {-1, 0, 0}, {10, 0, 0}, {1, 99, 0}};
  for (const Case& c : defaults) {
    // Compares addresses, so a record that merely has equal values would not pass.
    EXPECT_EQ(mTable.getRecord(c.mGroup, c.mArea, c.mN), fallback)
        << c.mGroup << " " << c.mArea << " " << c.mN;
    // An area without records still counts 1, for the default record. The rows with another index
    // belong to area 1, 10, whose count is 3.
    if (c.mN == 0) {
      EXPECT_EQ(mTable.getCount(c.mGroup, c.mArea), 1u) << c.mGroup << " " << c.mArea;
    }
  }
  EXPECT_EQ(fallback->mOfsPos.x, 100.0f);
  EXPECT_EQ(fallback->mOfsPos.z, 100.0f);
  EXPECT_EQ(fallback->mPos.x, 0.0f);
  mTable.clear();
  // After clear the count drops from 3 to the 1 of the default record, so the table can still be
  // asked.
  EXPECT_EQ(mTable.getCount(1, 10), 1u);
  EXPECT_EQ(mTable.getResourceCount(), 0u);
}

TEST_F(StartPosTableTest, BuildReadsTheStagesThatTheInGameAreaHosts) {
  writeStage(312, 2);
  mTable.build();
  EXPECT_EQ(mTable.getCount(3, 12), 2u);
  EXPECT_EQ(mTable.getRecord(3, 12, 1)->mPos.x, 3121.0f);
}

}  // namespace
