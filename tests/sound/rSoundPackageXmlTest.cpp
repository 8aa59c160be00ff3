// The editable forms of sound packages and random request tables: split
// order, program counts and duplicate programs, FWSE sources copied into the
// package and its write against an independent writer, the stop before a
// rebuild, and random records built with no number drawn.
#include <gtest/gtest.h>

#include <vector>

#include "sound/rSoundPackage.h"
#include "sound/rSoundRandom.h"
#include "sound/rSoundSource.h"
#include "tests/sound/SoundResourceSupport.h"
#include "tests/sound/SoundTestSupport.h"
#include "tools/sound/FwseWriter.h"
#include "tools/sound/PackageWriter.h"

namespace packagexmltest {

using soundres::loadBytes;

// Adds a split whose values follow from its id, so a test can tell which entry a built record came
// from: split 5 gets volume 105 and sustain level -5. The list owns the entry once mAutoDelete is
// set.
void addSplit(rSoundPackageXml& package, u32 program, u32 split, cResource* source = nullptr) {
  auto* s = new rSoundPackageXml::SplitData;
  s->mProgramID = program;
  s->mSplitID = split;
  s->mVolume = 100 + split;
  // The cast comes before the minus sign, since negating the unsigned id would wrap round to a
  // large positive number.
  s->mSustainLevel = -s32(split);
  s->setSource(source);
  package.mSplitList.push(s);
  package.mSplitList.mAutoDelete = true;
}
// Adds a program with its negated id as pitch. The volume keeps its default, which is where the
// 127 in the expected package further down comes from.
void addProgram(rSoundPackageXml& package, u32 id) {
  auto* p = new rSoundPackageXml::ProgramData;
  p->mProgramID = id;
  p->mPitch = -s32(id);
  package.mProgramList.push(p);
  package.mProgramList.mAutoDelete = true;
}

// A program names its splits by a first index and a count, so they must lie side by side. The
// build therefore sorts them by program and then by split id, whatever the order of the list.
TEST(SoundPackageXml, SplitsAreSortedAndEachProgramCountsItsSplits) {
  rSoundPackageXml package;
  addSplit(package, 2, 0);
  addSplit(package, 1, 5);
  addSplit(package, 1, 2);
  addProgram(package, 2);
  addProgram(package, 1);
  ASSERT_TRUE(package.build());
  ASSERT_EQ(package.mSplits.size(), 3u);
  const u32 order[3][2] = {{1, 2}, {1, 5}, {2, 0}};
  for (u32 i = 0; i < 3; ++i) {
    EXPECT_EQ(package.mSplits[i].mProgramID, order[i][0]);
    EXPECT_EQ(package.mSplits[i].mSplitID, order[i][1]);
    EXPECT_EQ(package.mSplits[i].mSourceIndex, -1);  // no source named
    EXPECT_EQ(package.mSplits[i].mpSource, nullptr);
  }
  // Programs are not sorted: program 1 was added second and stays at index 1, though its splits
  // come first in the split table.
  const rSoundPackage::Program& one = package.mPrograms[1];
  EXPECT_EQ(one.mProgramID, 1u);
  EXPECT_EQ(one.mSplitNum, 2u);
  EXPECT_EQ(one.mFirstSplit, 0);
  EXPECT_EQ(one.mPitch, -1);
  EXPECT_EQ(package.findSplit(1, 5)->mVolume, 105u);
  EXPECT_EQ(package.findSplit(1, 3), nullptr);
  EXPECT_EQ(package.findSplit(2, 0)->mSustainLevel, 0);
}

// A document may name one object from both lists; the sanitizer trees catch
// a second destruction.
TEST(SoundPackageXml, AnObjectInBothListsIsDestroyedOnce) {
  // The package is made with new so that the delete below runs its destructor inside the test.
  // With auto-delete on in both lists, each would destroy the shared object if it looked only at
  // its own entries.
  auto* package = new rSoundPackageXml;
  auto* program = new rSoundPackageXml::ProgramData;
  package->mProgramList.push(program);
  package->mSplitList.push(program);
  package->mProgramList.mAutoDelete = package->mSplitList.mAutoDelete = true;
  delete package;
}

TEST(SoundPackageXml, AProgramListedTwiceLeavesZeroRecords) {
  struct Case {
    std::vector<u32> programs;
    bool zeroFound;
  };
  // The order decides whether program 0 can be found, because findSplit stops at the first record
  // with a matching id. In {0, 5, 5} the real program 0 comes before the zeroed records; in {5, 5,
  // 0} a zeroed record, which has no splits, is met first and hides it.
  const Case cases[] = {{{0, 5, 5}, true}, {{5, 5, 0}, false}};
  for (const Case& c : cases) {
    rSoundPackageXml package;
    addSplit(package, 0, 1);
    addSplit(package, 5, 1);
    for (u32 id : c.programs) addProgram(package, id);
    ASSERT_TRUE(package.build());
    EXPECT_EQ(package.findSplit(0, 1) != nullptr, c.zeroFound);
    EXPECT_EQ(package.findSplit(5, 1), nullptr);  // both of its records are zero
    for (const rSoundPackage::Program& p : package.mPrograms)
      if (p.mProgramID != 0) ADD_FAILURE() << "a program listed twice kept its id";
  }
}

class SoundPackageXmlFiles : public soundres::ManagerFixture {};

// The sources go from native files through the manager into one package, out to its document and
// back into a second package. That one must build the same bytes as the separate writer makes from
// the original files.
TEST_F(SoundPackageXmlFiles, SourcesAreCopiedAndTheWriteMatchesAnIndependentWriter) {
  FwseDesc toneA;
  toneA.samples = makeTone(1, 440.0, -6.0, 0.01);
  toneA.loopStart = 40;
  toneA.loopEnd = 400;
  FwseDesc toneB;
  toneB.channels = 2;
  toneB.samples = makeTone(2, 220.0, -6.0, 0.005);
  const std::vector<u8> fileA = writeFwse(toneA), fileB = writeFwse(toneB);
  writeNative("sound\\a.sew", fileA);
  writeNative("sound\\b.sew", fileB);
  // The path is given without an extension; the resource type selects the .sew file written above.
  auto* a = get<rSoundSourceSE>("sound\\a");
  auto* b = get<rSoundSourceSE>("sound\\b");
  ASSERT_TRUE(a && b);

  rSoundPackageXml source;
  addSplit(source, 1, 0, a);
  addSplit(source, 1, 1, b);
  addSplit(source, 3, 0);
  addProgram(source, 1);
  addProgram(source, 3);
  // Through the XML document, which names the sources by path.
  const std::vector<u8> document = soundres::written([&](ZeStream* s) { return source.save(s); });
  rSoundPackageXml built;
  // No build call follows: loading the document also builds the tables, so findSplit works
  // straight away.
  ASSERT_TRUE(loadBytes(built, document));
  const rSoundPackage::Split* split = built.findSplit(1, 0);
  ASSERT_TRUE(split && split->mpSource);
  // 0.01 seconds of tone at 48,000 frames a second give 480 frames.
  EXPECT_EQ(split->mpSource->mSample.mFrames, 480u);
  EXPECT_EQ(split->mpSource->mSample.mLoopOffset, 20u);  // loop start 40 x 1 channel / 2
  EXPECT_EQ(built.findSplit(1, 1)->mpSource->mSample.mChannels, 2u);

  SpacDesc desc;
  desc.sources = {fileA, fileB};
  desc.programs = {{1, 2, 127, -1}, {3, 1, 127, -3}};
  desc.splits = {{1, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 101, 0, 0, 0, 0, -1, 0, 0, 1}, {3, 0, 100}};
  // Program 3's split was added without a source, which the file stores as index -1.
  desc.splits[2].source = -1;
  const std::vector<u8> expected = writeSpac(desc);
  EXPECT_EQ(soundres::written([&](ZeStream* s) { return built.saveNative(s); }), expected);
  a->release();
  b->release();
}

class SoundPackageXmlRebuild : public soundtest::SoundFixture {};

// Samples reached through a split lie in the package's own tables, so a voice still playing them
// during a build could read replaced memory. The build must therefore stop such voices itself, and
// does so even here, where both lists are empty.
TEST_F(SoundPackageXmlRebuild, ARebuildFirstStopsTheVoicesOfThePackage) {
  auto* package = new rSoundPackageXml;
  cResource* request = soundtest::makeResource();
  sSoundN::SeVoice& voice = se(0);
  // playSe passes no second resource, so the voice is set up by hand to hold the package.
  voice.holdResources(request, package);
  voice.mEntryNo = 1;
  voice.mOwner.store(7);
  // The long booking time keeps the voice live without a sample reader, so only the build can be
  // what stops it.
  voice.mBookingTimer = 1.0e6f;
  voice.start();
  ASSERT_TRUE(voice.isLive());
  package->build();
  EXPECT_FALSE(voice.isLive());
  // The sound system goes first, so no voice is left when the test drops its own references to the
  // package and the request.
  mpSound.reset();
  package->release();
  request->release();
}

TEST(SoundRandomXml, TheBuildMakesTheRecordsWithNoNumberDrawn) {
  rSoundRandomXml source;
  for (u32 i = 0; i < 2; ++i) {
    auto* e = new rSoundRandomXml::ElementData;
    e->mReqNo = 7 + i;
    // Slots 0 and 15 are used with a gap between them, so the numbers must keep their slots
    // through the document and the native write. The percentages add up to the total, 60 + 40 =
    // 100.
    e->mRandomReqNo[0] = 10, e->mPercent[0] = 60;
    e->mRandomReqNo[15] = 11, e->mPercent[15] = 40;
    e->mTotal = 100;
    // Record 7 uses the simple mode and record 8 does not, so both ways of drawing are covered.
    e->mIsSimpleRandomMode = i == 0;
    source.mElementList.push(e);
  }
  source.mElementList.mAutoDelete = true;
  const std::vector<u8> document = soundres::written([&](ZeStream* s) { return source.save(s); });
  rSoundRandomXml built;
  ASSERT_TRUE(loadBytes(built, document));
  ASSERT_EQ(built.getRecordNum(), 2u);
  EXPECT_EQ(built.mRecords[0].mLast, -1);
  EXPECT_EQ(built.mRecords[1].mLast, -1);
  EXPECT_EQ(built.mRecords[1].mbRepeat, 0);

  DnrsRecord a, b;
  a.key = 7, a.requestNo[0] = 10, a.percent[0] = 60, a.requestNo[15] = 11, a.percent[15] = 40, a.simple = 1;
  b = a;
  b.key = 8, b.simple = 0;
  // The write is compared before any draw, as pickRandom changes the records it is given.
  EXPECT_EQ(soundres::written([&](ZeStream* s) { return built.saveNative(s); }), writeDnrs({a, b}));

  // A draw keeps its number as the last drawn, repeats allowed or not; a
  // rebuild sets it back to -1.
  const s32 simple = sSoundN::pickRandom(7, built.getRecords(), built.getRecordNum());
  ASSERT_TRUE(simple == 10 || simple == 11) << simple;
  EXPECT_EQ(built.mRecords[0].mLast, simple);
  ASSERT_NE(sSoundN::pickRandom(8, built.getRecords(), built.getRecordNum()), -1);
  EXPECT_NE(built.mRecords[1].mLast, -1);
  // The build starts again from the element list, so the state left by the draws is lost.
  built.build();
  EXPECT_EQ(built.mRecords[0].mLast, -1);
  EXPECT_EQ(built.mRecords[1].mLast, -1);
}

}  // namespace packagexmltest
