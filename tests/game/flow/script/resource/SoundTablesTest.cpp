// The game sound tables: the mixer preset files read from bytes written by
// hand and by an independent script, and refused when their header does not
// hold; the reverb slot map, the attribute and motion sound tables and the
// engine tables with their editable form.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/flow/script/resource/rSoundEQ.h"
#include "game/flow/script/resource/rSoundEngine.h"
#include "game/flow/script/resource/rSoundEngineValue.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/script/resource/rSoundReverb.h"
#include "game/flow/script/resource/rSoundReverbTable.h"
#include "tests/game/flow/script/HandDocumentTestSupport.h"
#include "tools/gameformats/GameFormatWriters.h"
#include "tests/resource/cFileImageTestSupport.h"

namespace soundtablestest {

using gametest::Bytes;
using gametest::HandClass;

// The settings are kept as 32-bit words, so floats are compared by bit pattern: the match is
// exact, with no rounding tolerance.
u32 bits(f32 value) { return std::bit_cast<u32>(value); }

// A "REV" file of two records, by hand: unit 3 with wet level 0.25, then a
// record whose parameter words are 1 … 14.
Bytes handReverb(u32 magic = rSoundReverb::kMagic, u16 version = 1, u16 count = 2) {
  // The header takes 12 bytes and each record 14 words, or 56 bytes, so the file is 124 bytes
  // long. The count argument changes just the header field; two records are written whatever it
  // says, which is how a test gets a count that does not fit the data.
  Bytes b;
  b.u32v(magic).u16v(version).u16v(count).u32v(0xCAFEF00D);
  b.u32v(0).u32v(3);
  for (f32 v : {0.03f, 0.01f, 1.0f, 30.0f, 0.99f, 0.5f, 0.6f}) b.u32v(bits(v));
  // These are words 9 to 13 of the first record, after the unit in word 1 and seven floats in
  // words 2 to 8. The wet level lands in word 12.
  b.u32v(5).u32v(0).u32v(bits(1.0f)).u32v(bits(0.25f)).u32v(0);
  for (u32 w = 1; w <= 14; ++w) b.u32v(w);
  return b;
}

TEST(SoundPresets, ReadHandWrittenReverbRecordsAsTheMixerTakesThem) {
  rSoundReverb presets;
  ASSERT_TRUE(loadBytes(presets, handReverb().b));
  ASSERT_EQ(presets.getDataNum(), 2u);
  const rSoundReverb::cSoundReverbData* first = presets.getData(0);
  EXPECT_EQ(first->getSetting()[1], 3u);
  EXPECT_EQ(first->getSetting()[12], bits(0.25f));
  // The file's records hold 14 parameter words and no name, so the name keeps its default.
  EXPECT_STREQ(first->mName.getText(), "NONE");
  for (u32 w = 0; w < 14; ++w) EXPECT_EQ(presets.getData(1)->getSetting()[w], w + 1);
  EXPECT_EQ(presets.getData(2), nullptr);
  EXPECT_EQ(presets.getHeader().mCount, 2u);
  EXPECT_EQ(presets.getHeader().mWord, 0xCAFEF00Du);
  ZeMemoryStream out;
  // Presets have no save form: the call reports false and must leave the stream untouched.
  EXPECT_FALSE(presets.save(&out));
  EXPECT_EQ(out.tell(), 0u);
}

TEST(SoundPresets, FreshRecordsCarryTheMixersDefaults) {
  const rSoundReverb::cSoundReverbData reverb;
  // These are the values of the first hand-written record except for word 1 (unit 0 instead of 3)
  // and word 12 (wet level 1.0 instead of 0.25).
  const u32 reverbWords[14] = {0,           0,          bits(0.03f), bits(0.01f), bits(1.0f), bits(30.0f),
                               bits(0.99f), bits(0.5f), bits(0.6f),  5,           0,          bits(1.0f),
                               bits(1.0f),  0};
  for (u32 w = 0; w < 14; ++w) EXPECT_EQ(reverb.getSetting()[w], reverbWords[w]) << "word " << w;
  const rSoundEQ::cEQData eq;
  // The constant has to be this rounded value. The comparison is by bits, so a closer value of
  // 1/√2 would not match.
  const f32 q = 0.7071f;
  // Word 2 is the set of enabled bands, which starts empty, and word 6 is the gain of band 1. The
  // frequencies 100, 400, 1000 and 4000 sit three words apart, in words 5, 8, 11 and 14.
  const u32 eqWords[17] = {1, 0,       0,
                           0, 0,       bits(100.0f),
                           0, bits(q), bits(400.0f),
                           0, bits(q), bits(1000.0f),
                           0, bits(q), bits(4000.0f),
                           0, bits(q)};
  for (u32 w = 0; w < 17; ++w) EXPECT_EQ(eq.getSetting()[w], eqWords[w]) << "word " << w;
  EXPECT_STREQ(eq.mName.getText(), "NONE");
}

// A refused file leaves the presets of the earlier load in place.
TEST(SoundPresets, RefuseFilesWhoseHeaderDoesNotHold) {
  struct Case {
    const char* mWhat;
    std::vector<u8> mBytes;
  };
  const std::vector<u8> whole = handReverb().b;
  const std::vector<u8> cut(whole.begin(), whole.end() - 1);
  // The cut file has 123 of its 124 bytes, so the size check must be exact to the byte. A count of
  // 3 would need 12 + 3 * 56 = 180 bytes.
  const Case cases[] = {
      {"empty", {}},
      {"shorter than the header", std::vector<u8>(whole.begin(), whole.begin() + 11)},
      {"the equaliser's magic", handReverb(rSoundEQ::kMagic).b},
      {"records past the end by one byte", cut},
      {"a count of 3 with two records", handReverb(rSoundReverb::kMagic, 1, 3).b},
  };
  for (const Case& c : cases) {
    rSoundReverb presets;
    // Each case starts from a new object with a good load, so the two records found afterwards are
    // known to come from that load and not from an earlier case.
    ASSERT_TRUE(loadBytes(presets, handReverb().b));
    EXPECT_FALSE(loadBytes(presets, c.mBytes)) << c.mWhat;
    EXPECT_EQ(presets.getDataNum(), 2u) << c.mWhat;
  }
}

TEST(SoundPresets, AnotherVersionYieldsItsRecordsButKeepsTheDefaultHeader) {
  rSoundReverb presets;
  // The count of 1 is honoured although two records follow, so bytes left over after the last
  // record are no reason to refuse. The header then still reads 0 records while one is loaded, so
  // getDataNum() is the number to rely on.
  ASSERT_TRUE(loadBytes(presets, handReverb(rSoundReverb::kMagic, 2, 1).b));
  EXPECT_EQ(presets.getDataNum(), 1u);
  EXPECT_EQ(presets.getHeader().mCount, 0u);
  EXPECT_EQ(presets.getHeader().mWord, 0u);
}

TEST(SoundPresets, ACountOfZeroLoadsEmptyAndALoadReplacesTheRecords) {
  rSoundEQ presets;
  // Two records are loaded first so that the empty file has something to clear. Once it is loaded,
  // even index 0 gives null.
  ASSERT_TRUE(loadBytes(presets, gameformats::eqPresets({{8, 1, -3.0f}, {0, 15, 6.0f}})));
  ASSERT_EQ(presets.getDataNum(), 2u);
  ASSERT_TRUE(loadBytes(presets, gameformats::eqPresets({})));
  EXPECT_EQ(presets.getDataNum(), 0u);
  EXPECT_EQ(presets.getData(0), nullptr);
}

// A missing file yields an empty vector. The comparison with the writer's bytes then fails, so the
// test below needs no separate check.
std::vector<u8> readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}

// make_sound_presets.py: reverb units 0, 1, 2 with wet levels 0.25, 0.5 and
// 1.0; equaliser buses 8 and 0 with bands 0x1 and 0xF and band 1 gains −3
// and 6 dB; each in our writer's bytes too.
TEST(SoundPresets, ReadTheScriptsFilesAsOurWriterWritesThem) {
  const std::vector<u8> rev = readFile(GW_PY_REV), equ = readFile(GW_PY_EQU);
  EXPECT_EQ(rev, gameformats::reverbPresets({{0, 0.25f}, {1, 0.5f}, {2, 1.0f}}));
  EXPECT_EQ(equ, gameformats::eqPresets({{8, 0x1, -3.0f}, {0, 0xF, 6.0f}}));
  rSoundReverb reverb;
  ASSERT_TRUE(loadBytes(reverb, rev));
  ASSERT_EQ(reverb.getDataNum(), 3u);
  EXPECT_EQ(reverb.getData(2)->getSetting()[1], 2u);
  EXPECT_EQ(reverb.getData(1)->getSetting()[12], bits(0.5f));
  rSoundEQ eq;
  ASSERT_TRUE(loadBytes(eq, equ));
  ASSERT_EQ(eq.getDataNum(), 2u);
  EXPECT_EQ(eq.getData(1)->getSetting()[2], 0xFu);
  EXPECT_EQ(eq.getData(0)->getSetting()[6], bits(-3.0f));
}

// ---- Reverb slot map

TEST(SoundReverbTable, ReadsAHandWrittenDocumentAndAnswersMinusOneFromUnitFour) {
  std::vector<HandClass::Field> fields = gametest::resourceFields();
  fields.push_back({"mIdx", ZeProperty::kS16, 0x20, 2});
  Bytes values;
  // The element count of 4 comes before the four 16-bit slots. The −2 is written as its unsigned
  // bit pattern and must be read back signed.
  gametest::resourceValues(values).u32v(4).u16v(3).u16v(u16(-2)).u16v(0).u16v(1);
  const std::vector<u8> doc = gametest::handDocument(
      rSoundReverbTable::kTag, {{rSoundReverbTable::DTI.getId(), fields}}, Bytes().record(0, 0, values));
  rSoundReverbTable table;
  ASSERT_TRUE(loadBytes(table, doc));
  // Units 0 to 3 answer what is stored, and the −2 passes through unchanged instead of becoming
  // −1. Units 4 and 5 lie past the map and answer −1.
  const s32 expected[] = {3, -2, 0, 1, -1, -1};
  for (u32 unit = 0; unit < 6; ++unit) EXPECT_EQ(table.getIndex(unit), expected[unit]) << "unit " << unit;
  const s16 slots[4] = {3, -2, 0, 1};
  EXPECT_EQ(gameformats::reverbTable(slots), doc) << "our writer lays it out as by hand";
}

// ---- Attribute and motion sounds

TEST(SoundAttributeSe, RequestByRecordAndKindWithKindZeroOutsideTheKinds) {
  rSoundAttributeSe table;
  ASSERT_TRUE(loadBytes(table, gameformats::attributeSe({100, 200})));
  struct Case {
    u32 mRecord, mKind, mRequest;
  };
  // The request is the record's base plus the kind for kinds 0 to 15, as in 200 + 7 = 207. Kind 16
  // and 0xFFFFFFFF fall back to kind 0 of the same record, so they give 200 and 100. Record 2 does
  // not exist and gives 0.
  const Case cases[] = {{0, 0, 100},  {0, 15, 115},         {1, 7, 207},
                        {1, 16, 200}, {0, 0xFFFFFFFF, 100}, {2, 3, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(table.getSeReqId(c.mRecord, c.mKind), c.mRequest) << c.mRecord << ", " << c.mKind;
  // Record 0 exists but names no sound set, and record 5 does not exist; both answer null, so a
  // caller cannot tell the two apart by this result.
  EXPECT_EQ(table.getRequestResource(0), nullptr);
  EXPECT_EQ(table.getRequestResource(5), nullptr);
  ASSERT_TRUE(loadBytes(table, gameformats::attributeSe({300})));
  EXPECT_EQ(table.getDataNum(), 1u) << "an earlier load's records are gone";
  EXPECT_FALSE(loadBytes(table, gameformats::motionSe({{1, 2, 3}}))) << "another document's class";
  ZeMemoryStream out;
  // Saving reports success here but writes no bytes, unlike the mixer presets, which report false.
  // A true result does not mean that the stream holds a document.
  EXPECT_TRUE(table.save(&out));
  EXPECT_EQ(out.tell(), 0u);
}

TEST(SoundMotionSe, RecordsByIndexWithTheirDefaultsAndLookupByEvent) {
  const rSoundMotionSe::cSoundMotionSeData fresh;
  EXPECT_STREQ(fresh.Comment.getText(), "NONE");
  EXPECT_EQ(fresh.UniqueID, -1);
  EXPECT_EQ(fresh.SeReqID, 0u);
  EXPECT_EQ(fresh.SeJointID, -1);
  EXPECT_EQ(fresh.Attribute, 0u);
  EXPECT_EQ(fresh.UpOfsetY, 10.0f);
  EXPECT_EQ(fresh.DownOfsetY, -10.0f);
  EXPECT_EQ(fresh.FreeWork, 0u);

  rSoundMotionSe table;
  // A table that has not been loaded can be asked for a record and answers null.
  EXPECT_EQ(table.getData(0), nullptr);
  // Each row gives the event, the sound request and the joint. Event 2 appears twice, event 1 is
  // absent, and joint 300 is outside the range of a joint number.
  ASSERT_TRUE(loadBytes(table, gameformats::motionSe({{0, 5, 7}, {2, 6, 300}, {2, 9, -1}})));
  ASSERT_EQ(table.getDataNum(), 3u);
  EXPECT_EQ(table.getData(1)->SeReqID, 6u);
  EXPECT_EQ(table.getData(1)->getJointNo(), -1) << "a joint number outside 0-255 is none";
  EXPECT_EQ(table.getData(3), nullptr);
  EXPECT_EQ(table.findData(2), table.getData(1)) << "the first record of the event";
  // Index 1 holds a record, but its event is 2. Null here shows that the lookup goes by event
  // number and not by position.
  EXPECT_EQ(table.findData(1), nullptr);
  ASSERT_TRUE(loadBytes(table, gameformats::motionSe({{4, 1, 0}})));
  EXPECT_EQ(table.getDataNum(), 1u);
  EXPECT_EQ(table.getData(0)->UniqueID, 4);
}

// A record names the sound set it plays by class and path; one without
// names none. (Loaded without a resource manager the name resolves to no
// set, and the record still loads.)
TEST(SoundMotionSe, ARecordNamesItsSoundSetByClassAndPath) {
  const char* set = "sound\\se\\om\\se_om08bc";
  const auto named = gameformats::motionSe({{0, 1, 2, set}});
  const auto bare = gameformats::motionSe({{0, 1, 2}});
  // Searches the raw bytes instead of parsing the document, so it shows what the writer put there
  // whatever the loader makes of it. The text's closing zero is left out of the match.
  const auto holds = [](const std::vector<u8>& doc, const char* text) {
    return std::search(doc.begin(), doc.end(), text, text + std::strlen(text)) != doc.end();
  };
  EXPECT_TRUE(holds(named, set));
  EXPECT_TRUE(holds(named, "rSoundRequest"));
  EXPECT_FALSE(holds(bare, set));
  rSoundMotionSe table;
  ASSERT_TRUE(loadBytes(table, named));
  ASSERT_EQ(table.getDataNum(), 1u);
  EXPECT_EQ(table.getData(0)->SeReqID, 1u);
  EXPECT_EQ(table.getData(0)->getSoundRequest(), nullptr);
}

// ---- Engine tables

TEST(SoundEngine, CurvesAndPointsComeBackFromTheirDocument) {
  rSoundEngine table;
  // The list gives the number of points per curve. The curve with none in the middle must keep its
  // place, or curve 2 would be found at index 1.
  ASSERT_TRUE(loadBytes(table, gameformats::engine({3, 0, 2})));
  ASSERT_EQ(table.getCurveCount(), 3u);
  EXPECT_EQ(table.mEngineCurveDataNum, 3u);
  const rSoundEngine::EngineCurveData* first = table.getCurve(0);
  ASSERT_EQ(first->getPointCount(), 3u);
  EXPECT_EQ(first->getPoint(2)->mPitchY, 200);
  EXPECT_EQ(first->getPoint(2)->mVolumeX, 1.0f);
  EXPECT_EQ(first->getPoint(3), nullptr);
  EXPECT_EQ(table.getCurve(1)->getPointCount(), 0u);
  // The writer derives values from positions: curve 1 has request number 11 and curve 2 has 12,
  // while points 1 and 2 have pitches 100 and 200. A curve or point read into the wrong slot
  // therefore shows up.
  EXPECT_EQ(table.getCurve(2)->mReqNo, 12u);
  EXPECT_EQ(table.getCurve(3), nullptr);

  rSoundEngineValue values;
  ASSERT_TRUE(loadBytes(values, gameformats::engineValues({{0.0f, 1.0f}, {0.5f, 2.0f}})));
  ASSERT_EQ(values.getValueCount(), 2u);
  EXPECT_EQ(values.getValue(1)->mValueY, 2.0f);
  EXPECT_EQ(values.getValue(2), nullptr);
  ASSERT_TRUE(loadBytes(values, gameformats::engineValues({})));
  EXPECT_EQ(values.getValueCount(), 0u);
  EXPECT_FALSE(loadBytes(values, gameformats::engine({1}))) << "another class's document";
}

TEST(SoundEngine, RefusesMoreElementsThanAreKept) {
  rSoundEngineValue values;
  // One element over the limit is refused outright. The count of 0 checked for the curves below
  // shows that the request is not cut down to the limit.
  EXPECT_FALSE(values.resizeValues(soundengine::InlineArray<rSoundEngineValue::cValueData>::kMax + 1));
  rSoundEngine table;
  EXPECT_FALSE(table.resizeCurves(soundengine::InlineArray<rSoundEngine::EngineCurveData>::kMax + 1));
  EXPECT_EQ(table.getCurveCount(), 0u);
}

// The editable form's binary writer copies the curves into a temporary
// table; every reference the copies take is given back.
TEST(SoundEngine, TheEditableFormWritesTheBinaryFormWithReferencesBalanced) {
  // Each new object starts with one reference, held by the test. It keeps both objects alive past
  // the table's scope, so their counts can still be read there.
  auto* value = new rSoundEngineValue;
  auto* request = new rSoundEngineValue;  // any resource serves as the curve's request here
  {
    rSoundEngineXml editable;
    // The curves must exist before getCurve(1) is used, since an index past the count gives null.
    // The same holds for the points of a curve.
    ASSERT_TRUE(editable.resizeCurves(2));
    editable.setSoundEngineValue(value);
    // Curve 1 is filled in and curve 0 left at its defaults, so reading the values back also
    // proves that each curve kept its position.
    editable.getCurve(1)->setReqSe(request);
    editable.getCurve(1)->mReqNo = 44;
    ASSERT_TRUE(editable.getCurve(1)->resizePoints(2));
    editable.getCurve(1)->getPoint(1)->mPitchX = 3.5f;
    // The two references are the test's own and the one the setter took for the table or its
    // curve.
    EXPECT_EQ(value->mRefCount, 2);
    EXPECT_EQ(request->mRefCount, 2);
    ZeMemoryStream binary;
    ASSERT_TRUE(editable.saveNative(&binary));
    // Still 2 after writing: a count of 3 would mean that a temporary copy kept its reference, and
    // 1 that a copy gave back one it had not taken.
    EXPECT_EQ(value->mRefCount, 2);
    EXPECT_EQ(request->mRefCount, 2);
    std::vector<u8> bytes = writtenBytes(binary);
    // The bytes are read by the plain class, because the editable one refuses the binary form.
    rSoundEngine read;
    ASSERT_TRUE(loadBytes(read, bytes));
    ASSERT_EQ(read.getCurveCount(), 2u);
    EXPECT_EQ(read.getCurve(1)->mReqNo, 44u);
    EXPECT_EQ(read.getCurve(1)->getPoint(1)->mPitchX, 3.5f);
    EXPECT_STREQ(editable.getExtension(), "eng.xml");
    EXPECT_TRUE(editable.isXml());
  }
  // The table has gone out of scope and its destruction gave back the references held by it and
  // its curves, which leaves the test's own.
  EXPECT_EQ(value->mRefCount, 1);
  EXPECT_EQ(request->mRefCount, 1);
  // Gives up the last reference to each object, so neither pointer may be used after this.
  value->release();
  request->release();
}

TEST(SoundEngine, TheEditableFormReadsItsOwnDocument) {
  rSoundEngineXml editable;
  // Two curves with two points and one point, read through the same loadBytes() as the binary
  // form; the class of the object decides which form is accepted.
  ASSERT_TRUE(loadBytes(editable, gameformats::engineXml({2, 1})));
  ASSERT_EQ(editable.getCurveCount(), 2u);
  EXPECT_EQ(editable.getCurve(0)->getPoint(1)->mPitchY, 100);
  EXPECT_EQ(editable.getCurve(1)->mReqNo, 11u);
  EXPECT_FALSE(loadBytes(editable, gameformats::engine({1}))) << "the binary form is not its form";
}

}  // namespace soundtablestest
