// Sound request tables: the SREQ file of an independent script, lookups, the
// checks of every count, offset and index, packages through the manager, the
// editable form's build and its export, and the stop before a rebuild.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "sound/rSoundPackage.h"
#include "sound/rSoundRandom.h"
#include "sound/rSoundRequest.h"
#include "sound/rSoundSpeakerSetXml.h"
#include "tests/sound/SoundResourceSupport.h"
#include "tests/sound/SoundTestSupport.h"
#include "tools/sound/PackageWriter.h"
#include "tools/sound/RequestWriter.h"

namespace requesttest {

using soundres::ErrorCounter;
using soundres::loadBytes;
using soundres::setWord;
using soundres::wordOf;

std::vector<u8> scriptTable() { return soundres::readFile(GW_PY_SOUND_SREQ); }

// Runs the binary writer on a memory stream, so tests can compare a table with the exact bytes it
// was loaded from.
std::vector<u8> binaryOf(rSoundRequest& table) {
  return soundres::written([&](ZeStream* s) { return table.writeBinary(s); });
}

TEST(SoundRequest, LoadsTheScriptTableAndWritesItBack) {
  const std::vector<u8> bytes = scriptTable();
  rSoundRequest table;
  ASSERT_TRUE(loadBytes(table, bytes));
  ASSERT_EQ(table.getRequestNum(), 4u);
  EXPECT_EQ(table.getRequest(4), nullptr);

  // Two requests carry number 5. The lookup has to return the one with the lowest index, since the
  // file order decides between duplicates.
  const rSoundRequest::Request* first = table.findRequest(5);
  ASSERT_EQ(first, table.getRequest(0));  // the first of two with number 5
  EXPECT_EQ(first->mProgramNo, 1);
  EXPECT_EQ(first->mSplitNo, 2);
  EXPECT_EQ(first->mVol, 100);
  EXPECT_EQ(first->mPitchShift, -300);
  EXPECT_EQ(first->mID_2, -20);
  EXPECT_EQ(first->mCenterVolume, 127u);
  EXPECT_EQ(first->mEffectCurveID, -1);
  EXPECT_EQ(first->mEqEffectNo, -1);
  EXPECT_FLOAT_EQ(first->mInteriorDistance, 1.5f);
  EXPECT_EQ(first->mFreeArea[0], 42);
  EXPECT_EQ(first->mFreeArea[7], -8);
  EXPECT_EQ(first->mRandomPitchMin, -100);
  // 70000 is 4464 modulo 65536; neither it nor a negative number matches.
  EXPECT_EQ(table.findRequest(70000), nullptr);
  // Request numbers are 16 bits wide in the record, so the lookup must compare the full argument
  // instead of truncating it first: -1 cut to 16 bits would become 65535.
  EXPECT_EQ(table.findRequest(-1), nullptr);

  // Two requests on package 0 share its one path entry; request 9 has none.
  ASSERT_EQ(table.mPackages.size(), 2u);
  EXPECT_EQ(table.mPackages[0].mPath, "sound\\pkg_a");
  EXPECT_EQ(table.findRequest(12)->mPackageIndex, 0);
  // An index of -1 means the request has no package, and its pointer then stays null.
  EXPECT_EQ(table.findRequest(9)->mPackageIndex, -1);
  EXPECT_EQ(table.findRequest(9)->mpPackage, nullptr);
  EXPECT_EQ(table.mRandomPath, "sound\\rnd");

  // The speaker chain resolves from table 1 down to table 4.
  ASSERT_NE(first->mpSpeaker, nullptr);
  EXPECT_EQ(first->mpSpeaker->mWords[1], 12u);
  // The mNext of an entry is an index into the following table, not a pointer or a file offset, so
  // each step of the chain has to be looked up in the next vector.
  EXPECT_EQ(table.mSpeakers.m2[u32(first->mpSpeaker->mNext)].mWords[5], 26u);
  EXPECT_EQ(table.mSpeakers.m3[0].mNext, 0);
  EXPECT_EQ(table.mSpeakers.m4[0].mWords[1], 42u);
  EXPECT_EQ(table.getRequest(1)->mpSpeaker, nullptr);

  // The whole file is compared, so a field that is loaded but not written back fails here even if
  // no line above checks it.
  EXPECT_EQ(binaryOf(table), bytes);
}

TEST(SoundRequest, RefusesBadFilesWithOneDiagnostic) {
  const std::vector<u8> good = scriptTable();
  // The header takes 52 bytes and each of the four records 156, so the records end at 52 + 624 =
  // 676. The package path entries start there.
  const u32 records = 52 + 4 * 156;
  // Header word 36 holds the offset of speaker table 1. It is read from the good file, so the case
  // that damages the table 2 index at t1 + 8 follows the table wherever the script put it.
  const u32 t1 = wordOf(good, 36);
  struct Case {
    const char* what;
    u32 at;  // ~0u: cut the file to `value` bytes
    u32 value;
  };
  // Offsets such as 52 + 140 and 52 + 144 are fields of the first record: its package index and
  // its speaker index. The file has two package paths, so 0 and 1 are valid and -1 means none. 7
  // is too large, 0xFFFFFFFE is -2, and 0x7FFFFFFF is the value where adding one to a signed index
  // would overflow.
  const Case cases[] = {
      {"version 14", 4, 14},
      {"version 16", 4, 16},
      {"magic", 0, 0x51455254},
      {"shorter than the header", ~0u, 40},
      {"request count past the end", 8, 5000},
      {"package path table past the end", 28, 5000},
      {"package path past the end", records, 5000},
      {"package index past the path table", 52 + 140, 7},
      {"negative package index", 52 + 140, 0xFFFFFFFEu},
      {"package index at the top of s32", 52 + 140, 0x7FFFFFFFu},
      {"speaker index past table 1", 52 + 144, 1},
      {"table 1 index past table 2", t1 + 8, 1},
      {"table 2 count without a table", 40, 0xFFFFFFFFu},
      {"table 4 past the end", 24, 100},
      {"random path past the end", 32, 5000},
      {"random path offset below -1", 32, 0xFFFFFFF0u},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh copy, so exactly one thing is wrong with the file and the
    // diagnostic can come from that alone.
    std::vector<u8> bad = good;
    if (c.at == ~0u)
      bad.resize(c.value);
    else
      setWord(bad, c.at, c.value);
    // A new counter per case starts from zero; the check for exactly one error also catches a load
    // that reports the same failure twice on its way out.
    ErrorCounter errors;
    rSoundRequest table;
    EXPECT_FALSE(loadBytes(table, bad)) << c.what;
    EXPECT_EQ(errors.mCount, 1u) << c.what;
    // After a refusal the table must be empty, not filled up to the point where the check failed.
    EXPECT_EQ(table.getRequestNum(), 0u) << c.what;
  }
  // A path of 260 characters or more, or one without its NUL, is refused.
  SreqDesc desc;
  desc.requests.resize(1);
  desc.requests[0].package = 0;
  desc.packages = {std::string(260, 'p')};
  ErrorCounter errors;
  rSoundRequest table;
  EXPECT_FALSE(loadBytes(table, writeSreq(desc)));
  // The same single request is used with a short path this time, so the length limit cannot be
  // what refuses the file.
  std::vector<u8> unterminated = writeSreq(SreqDesc{{desc.requests[0]}, {"sound\\a"}, "", {}});
  // 52 bytes of header, 156 of the one record, 4 of its path entry and the 7 characters of the
  // path make 219 bytes. The cut falls just before the NUL, so a reader that searched for it
  // without a limit would run past the data.
  unterminated.resize(52 + 156 + 4 + 7);
  EXPECT_FALSE(loadBytes(table, unterminated));
  // One counter spans both loads, so two means one diagnostic from each, provided neither is
  // silent.
  EXPECT_EQ(errors.mCount, 2u);
}

TEST(SoundRequest, AnEmptyTableWritesNothing) {
  rSoundRequest table;
  EXPECT_TRUE(binaryOf(table).empty());
  rSoundRequestXml xml;
  // Building from an empty element list is allowed and gives a table of no requests, which then
  // exports no bytes, just like the unloaded binary table above.
  xml.build();
  EXPECT_EQ(xml.getRequestNum(), 0u);
  EXPECT_TRUE(soundres::written([&](ZeStream* s) { return xml.saveNative(s); }).empty());
}

// Packages and the random table on disk, fetched through the manager.
class SoundRequestFiles : public soundres::ManagerFixture {
protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    // One description serves both files; the program list is replaced in between. Program 1 is
    // found in pkg_a and program 2 in pkg_b, which lets a test tell which package a request was
    // given.
    SpacDesc package;
    package.programs = {{1, 0, 127, 0}};
    writeNative("sound\\pkg_a.spc", writeSpac(package));
    package.programs = {{2, 0, 100, 0}};
    writeNative("sound\\pkg_b.spc", writeSpac(package));
    DnrsRecord record;
    record.key = 4;
    writeNative("sound\\rnd.srd", writeDnrs({record}));
  }
};

TEST_F(SoundRequestFiles, ALoadedTableHoldsItsPackagesAndWritesTheirPaths) {
  SreqDesc desc;
  desc.packages = {"sound\\pkg_a", "sound\\pkg_b"};
  desc.requests.resize(3);
  // Both requests with a package name index 1, the second path, so a loader that took the first
  // path for every request would be noticed.
  desc.requests[0].reqNo = 1, desc.requests[0].package = 1;
  desc.requests[1].reqNo = 2;
  desc.requests[2].reqNo = 3, desc.requests[2].package = 1;
  const std::vector<u8> bytes = writeSreq(desc);
  writeNative("sound\\req.srq", bytes);
  rSoundRequest* table = get<rSoundRequest>("sound\\req");
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->findRequest(1)->mpPackage, nullptr);
  // Program 2 exists in pkg_b alone, so this shows that index 1 was resolved through the path
  // table to the right file.
  EXPECT_EQ(table->findRequest(1)->mpPackage->mPrograms[0].mProgramID, 2u);
  // Requests that share a path entry must share one package object; the pointers are compared, not
  // the contents.
  EXPECT_EQ(table->findRequest(3)->mpPackage, table->findRequest(1)->mpPackage);
  EXPECT_EQ(table->getRandomTable(), nullptr);  // random path -1
  // The paths have to come back in their original order, or the stored indices would point at the
  // wrong package.
  EXPECT_EQ(binaryOf(*table), bytes);
  table->release();

  // The same description now also names a random table. It goes to a second path, which keeps it
  // apart from the table fetched under the first.
  desc.random = "sound\\rnd";
  writeNative("sound\\req2.srq", writeSreq(desc));
  table = get<rSoundRequest>("sound\\req2");
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->getRandomTable(), nullptr);
  EXPECT_EQ(table->getRandomTable()->mRecords[0].mKey, 4);
  table->release();
}

TEST_F(SoundRequestFiles, TheXmlBuildEqualsTheLoadOfItsExport) {
  rSoundPackage* a = get<rSoundPackage>("sound\\pkg_a");
  rSoundPackage* b = get<rSoundPackage>("sound\\pkg_b");
  rSoundRandom* random = get<rSoundRandom>("sound\\rnd");
  ASSERT_TRUE(a && b && random);
  rSoundRequestXml source;
  source.setPath("sound\\req");
  // The order covers a repeated package and a missing one. Entries are numbered by first use, so a
  // becomes 0 and b becomes 1, giving the indices 0, -1, 0, 1.
  const cResource* packages[] = {a, nullptr, a, b};
  for (u32 i = 0; i < 4; ++i) {
    auto* e = new rSoundRequestXml::ElementData;
    e->mRecord.mReqNo = u16(10 + i);
    e->mRecord.mProgramNo = s16(i);
    e->mRecord.mVol = u8(100 + i);
    // The cast comes before the negation to keep the arithmetic signed: i = 3 gives -300.
    e->mRecord.mPitchShift = -s32(i) * 100;
    // Adding one keeps the value nonzero for every element, so a field that was dropped cannot
    // pass as a stored 0.
    e->mRecord.mFreeArea[3] = s32(i) + 1;
    e->mNote = "not carried";
    e->setPackage(const_cast<cResource*>(packages[i]));
    source.mElementList.push(e);
  }
  // The elements were made with new and are not deleted in this test; the list frees them because
  // of this flag.
  source.mElementList.mAutoDelete = true;
  source.setRandomRequestTable(random);

  // Through the XML document: the read resolves the references through the manager.
  const std::vector<u8> document = soundres::written([&](ZeStream* s) { return source.save(s); });
  rSoundRequestXml built;
  // Loading the document also builds the request table: no build() call is needed before the
  // requests, the package indices and the export below.
  ASSERT_TRUE(loadBytes(built, document));
  ASSERT_EQ(built.getRequestNum(), 4u);
  ASSERT_EQ(built.mPackages.size(), 2u);  // a, then b: one entry for the shared one
  EXPECT_EQ(built.getRequest(0)->mPackageIndex, 0);
  EXPECT_EQ(built.getRequest(1)->mPackageIndex, -1);
  EXPECT_EQ(built.getRequest(1)->mpPackage, nullptr);
  EXPECT_EQ(built.getRequest(2)->mpPackage, a);
  EXPECT_EQ(built.getRequest(3)->mPackageIndex, 1);
  EXPECT_EQ(built.getRandomTable(), random);

  // save writes the XML document, while saveNative writes the binary table that the plain
  // rSoundRequest reads.
  const std::vector<u8> exported = soundres::written([&](ZeStream* s) { return built.saveNative(s); });
  rSoundRequest loaded;
  ASSERT_TRUE(loadBytes(loaded, exported));
  ASSERT_EQ(loaded.getRequestNum(), 4u);
  for (u32 i = 0; i < 4; ++i) {
    const rSoundRequest::Request& x = *built.getRequest(i);
    const rSoundRequest::Request& y = *loaded.getRequest(i);
    EXPECT_EQ(x.mReqNo, y.mReqNo);
    EXPECT_EQ(x.mProgramNo, y.mProgramNo);
    EXPECT_EQ(x.mVol, y.mVol);
    EXPECT_EQ(x.mPitchShift, y.mPitchShift);
    EXPECT_EQ(x.mFreeArea[3], y.mFreeArea[3]);
    EXPECT_EQ(x.mPackageIndex, y.mPackageIndex);
    EXPECT_EQ(x.mpPackage, y.mpPackage);  // the manager hands out the same packages
  }
  EXPECT_EQ(loaded.getRandomTable(), random);
  // Loading the export and writing it again must reproduce it byte for byte, which also covers the
  // fields not compared in the loop.
  EXPECT_EQ(binaryOf(loaded), exported);
  // These give back the references taken by get at the top. The three tables are still alive here
  // and are destroyed afterwards.
  a->release();
  b->release();
  random->release();
}

TEST(SoundRequest, SpeakerSetsCompileIntoTheTablesAndWriteBack) {
  auto* two = new rSoundSpeakerSetXml;
  two->mSpeakerSetting = 1;
  auto* one = new rSoundSpeakerSetXml;
  rSoundRequestXml xml;
  // The set `two` is used twice and one element has none. Four elements therefore compile to two
  // entries in table 1: `two` at 0, shared by requests 0 and 2, and `one` at 1 for request 3.
  cResource* sets[] = {two, nullptr, two, one};
  for (cResource* set : sets) {
    auto* e = new rSoundRequestXml::ElementData;
    e->setSpeakerSet(set);
    xml.mElementList.push(e);
  }
  xml.mElementList.mAutoDelete = true;
  xml.build();
  ASSERT_EQ(xml.mSpeakers.m1.size(), 2u);
  EXPECT_EQ(xml.getRequest(0)->mSpeakerIndex, 0);
  EXPECT_EQ(xml.getRequest(1)->mpSpeaker, nullptr);
  EXPECT_EQ(xml.getRequest(2)->mpSpeaker, &xml.mSpeakers.m1[0]);
  EXPECT_EQ(xml.getRequest(3)->mSpeakerIndex, 1);
  // The low byte of this word is the speaker count; the mask removes whatever else is packed above
  // it.
  EXPECT_EQ(xml.mSpeakers.m1[0].mWords[1] & 0xFF, two->getSpeakerNum());
  const std::vector<u8> bytes = soundres::written([&](ZeStream* s) { return xml.saveNative(s); });
  rSoundRequest loaded;
  ASSERT_TRUE(loadBytes(loaded, bytes));
  EXPECT_EQ(loaded.mSpeakers.m2.size(), xml.mSpeakers.m2.size());
  EXPECT_EQ(binaryOf(loaded), bytes);
  // The table is unloaded while this test still holds its own references to both sets, which are
  // released only afterwards.
  xml.unload();
  two->release();
  one->release();
}

class SoundRequestRebuild : public soundtest::SoundFixture {};

TEST_F(SoundRequestRebuild, ARebuildFirstStopsTheVoicesOfTheTable) {
  auto* table = new rSoundRequestXml;
  cResource* other = soundtest::makeResource();
  // The two voices differ in slot and resource but share the remaining arguments, so only the
  // resource can explain why one is stopped and the other is not.
  playSe(0, table, 1, 7);
  playSe(1, other, 1, 7);
  ASSERT_TRUE(se(0).isLive() && se(1).isLive());
  // The element list is empty, yet the voices still have to stop: the build replaces the requests
  // they were started from.
  table->build();
  EXPECT_FALSE(se(0).isLive());
  EXPECT_TRUE(se(1).isLive());
  // The sound system goes first, while the resources its voices were given still exist. The same
  // order is kept in the next test.
  mpSound.reset();
  table->release();
  other->release();
}

// The sound system itself (no call spy) follows the links of a real table.
TEST_F(SoundRequestRebuild, AChainedStopFollowsTheTableLinks) {
  audio::CaptureFactory factory;
  sSoundN::Setup setup;
  setup.mpFactory = &factory;
  // Without threads nothing is processed in the background, so a posted stop takes effect in the
  // move() call and the result can be checked right after it.
  setup.mbThreads = false;
  // The fixture's own sound system is destroyed before the second one is made, so the two never
  // exist together.
  mpSound.reset();
  std::unique_ptr<sSoundN> sound(new sSoundN(setup));
  SreqDesc desc;
  desc.requests.resize(4);
  // Each pair is a request number and the number it links to. 10 and 11 link to each other, so
  // following them must end although the chain is a ring. 12 leads to 13, where -1 ends the chain.
  const s16 links[4][2] = {{10, 11}, {11, 10}, {12, 13}, {13, -1}};
  for (u32 i = 0; i < 4; ++i) desc.requests[i].reqNo = u16(links[i][0]), desc.requests[i].link = links[i][1];
  auto* table = new rSoundRequest;
  ASSERT_TRUE(loadBytes(*table, writeSreq(desc)));
  const s32 played[] = {10, 11, 12, 13};
  for (u32 n = 0; n < 4; ++n) {
    // The voices are set up directly instead of through a play request: voice n holds the table
    // and stands for request 10 + n.
    sSoundN::SeVoice& voice = sound->getSeVoice(n);
    voice.holdResources(table, nullptr);
    voice.mEntryNo = played[n];
    voice.mPostedNo.store(played[n]);
    voice.mOwner.store(0);
    voice.mBookingTimer = 1.0e6f;
    voice.start();
  }
  // The last argument asks for the linked requests too. Stopping 10 reaches 11, whose link leads
  // back to 10, and must leave voices 2 and 3 alone.
  sound->postStopSe(table, 10, sSoundN::kAnyOwner, true);
  sound->move();
  EXPECT_FALSE(sound->getSeVoice(0).isLive());
  EXPECT_FALSE(sound->getSeVoice(1).isLive());
  EXPECT_TRUE(sound->getSeVoice(2).isLive());
  sound->postStopSe(table, 12, sSoundN::kAnyOwner, true);
  sound->move();
  // Only request 12 was named; voice 3 plays 13 and can be stopped only through the link.
  EXPECT_FALSE(sound->getSeVoice(3).isLive());
  sound.reset();
  table->release();
}

}  // namespace requesttest
