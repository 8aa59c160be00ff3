// The files that take a new story from stage 601's opening into stage 100:
// the opening's fixed machine, written by the machine writer with its
// parameter values, and stage 100's item lot, each read back in both forms
// (binary and the XML source) and one part of each checked against text
// written by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeObjectSerializer.h"
#include "game/ai/fsm/cAIFSM.h"
#include "game/ai/resource/rAIFSM.h"
#include "game/ai/resource/rAIFSMXml.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfoItem.h"
#include "tools/ai/FsmWriter.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageObjects.h"
#include "tools/stage/StageWriter.h"
#include "game/flow/script/scenario/cSetInfoEnemy.h"
#include "game/flow/script/scenario/cSetInfoObject.h"

namespace {

// The machine's one state runs "Event" with a parameter object of the
// order's class holding the written values (the rest at their defaults).
void expectOpeningMachine(rAIFSM& file) {
  // Shared by the binary and XML readers. A failed ASSERT in here leaves only this helper, so the
  // calling test goes on to its own next checks.
  cAIFSM machine;
  // The checks below look at the machine that setupFsm fills from the loaded file, not at the
  // file's own data, so both the reading and the setting up have to work.
  ASSERT_TRUE(file.setupFsm(&machine, false));
  ASSERT_EQ(machine.getStateNum(), 1u);
  const cAIFSM::State* state = machine.getState(0);
  ASSERT_NE(state, nullptr);
  EXPECT_STREQ(state->mStateName.getText(), "Opening");
  EXPECT_EQ(state->getTransitionNum(), 0u);
  ASSERT_EQ(state->getActionNum(), 1u);
  EXPECT_STREQ(state->getAction(0)->mActionName.getText(), "Event");
  ASSERT_EQ(machine.getFuncParamNum(), 1u);
  // The parameter list holds objects of differing classes, so the cast is what proves the class.
  // When it gives null, the message names the class that was found instead.
  const auto* event = machine.getFuncParam(0)->castTo<cFSMOrder::FuncParamEvent>();
  ASSERT_NE(event, nullptr) << machine.getFuncParam(0)->getDTI()->getName();
  // The action refers to its parameter object by name. If the two names differed, each half could
  // look right alone while the action had no values to run with.
  EXPECT_STREQ(state->getAction(0)->mParamName.getText(), event->mParamName.getText());
  EXPECT_EQ(event->mStageNo, 601);
  EXPECT_EQ(event->mEventNo, 0);
  EXPECT_EQ(event->mSceNo, 1176u);
  // A fresh object supplies the expected values for the members the writer leaves out, so this
  // check follows the class if its defaults change.
  const cFSMOrder::FuncParamEvent defaults;
  EXPECT_EQ(event->mSetPosType, defaults.mSetPosType);
  EXPECT_EQ(event->mSetPos, defaults.mSetPos);
  EXPECT_EQ(event->mFlagType, defaults.mFlagType);
}

TEST(StageOpeningMachine, BothFormsReadBackWithTheEventOrdersValues) {
  const FsmDesc desc = FsmWriter::openingMachine();
  const std::vector<u8> binary = FsmWriter::writeBinary(desc);
  ASSERT_FALSE(binary.empty());
  // The stream's constructor takes a writable pointer even for reading, hence the cast. The bytes
  // stay in the local vector for as long as the stream is used.
  ZeMemoryStream in(const_cast<u8*>(binary.data()), u32(binary.size()), ZeMemoryStream::kReadable);
  rAIFSM file;
  ASSERT_TRUE(file.load(&in));
  expectOpeningMachine(file);
  EXPECT_STREQ(file.getFSMName(), FsmWriter::kOpeningMachine);

  // The same description goes through the other writer and reader and then the same checks, so a
  // value that only one of the two forms carries makes the test fail.
  std::string xml = FsmWriter::writeXml(desc);
  ZeMemoryStream text(reinterpret_cast<u8*>(xml.data()), u32(xml.size()), ZeMemoryStream::kReadable);
  rAIFSMXml source;
  ASSERT_TRUE(source.load(&text));
  expectOpeningMachine(source);
}

// The parameter object as the writer prints it, written here by hand.
TEST(StageOpeningMachine, TheParameterObjectIsPrintedAsWrittenByHand) {
  const std::string xml = FsmWriter::writeXml(FsmWriter::openingMachine());
  // Tabs, line ends, attribute order and the id are all part of the comparison. An object added
  // ahead of this one that shifts its id from 3 therefore fails here, even if the file still reads
  // back well.
  const std::string byHand =
      "\t<array name=\"mFuncParamList\" type=\"classref\" count=\"1\">\n"
      "\t\t<classref type=\"cFSMOrder::FuncParamEvent\" id=\"3\">\n"
      "\t\t\t<string name=\"mParamName\" value=\"opening\"/>\n"
      "\t\t\t<s32 name=\"mStageNo\" value=\"601\"/>\n"
      "\t\t\t<s32 name=\"mEventNo\" value=\"0\"/>\n"
      "\t\t\t<u32 name=\"mSceNo\" value=\"1176\"/>\n"
      "\t\t</classref>\n"
      "\t</array>\n";
  // Only this block is looked for, so the text around it may change freely. On failure the whole
  // document is printed for comparison by eye.
  EXPECT_NE(xml.find(byHand), std::string::npos) << xml;
}

// Stage 100's item lot, binary and XML, each record as its table row has it.
void expectItemLot(const rLayout& lot) {
  // The expected values come from the table itself, in table order: record n of the lot must be
  // row n.
  const std::vector<stagetool::ItemRow> rows = stagetool::stageItemRows(stagetool::kStageNo);
  ASSERT_EQ(lot.getSetInfoCount(), rows.size());
  for (u32 n = 0; n < rows.size(); ++n) {
    // Adds the record's number to each failure message inside the loop, so the checks need not
    // repeat it.
    SCOPED_TRACE(testing::Message() << "record " << n);
    const rLayout::SetInfo* entry = lot.getSetInfo(n);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->mUnitClass.getText(), stagetool::kItemClass);
    // A record without an info object becomes a null item and a failed assertion, not a crash.
    const cSetInfoItem* item = entry->mpInfo ? entry->mpInfo->castTo<cSetInfoItem>() : nullptr;
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->mName.getText(), rows[n].mName);
    EXPECT_EQ(item->mItemSet.ItemId, rows[n].mItemId);
    EXPECT_EQ(item->mItemSet.SetType, rows[n].mSetType);
    EXPECT_EQ(item->mItemSet.SetNo, rows[n].mOwnerSetNo);
    // The owner's lot number counts only when the row has an owner. A row with owner set 0 in lot
    // 0 expects 0 and 0; a row with owner set -1 expects -1 here, whatever its lot column holds.
    EXPECT_EQ(item->mItemSet.SetLotNo, rows[n].mOwnerSetNo >= 0 ? rows[n].mOwnerLotNo : -1);
    // Places are compared exactly, without a tolerance, so the XML form has to print enough digits
    // to give back the same number.
    EXPECT_EQ(item->mItemSet.mPos.x, rows[n].mPos[0]);
    EXPECT_EQ(item->mItemSet.mPos.z, rows[n].mPos[2]);
    // The life time has no column in the table: each placed record is expected to hold the same
    // constant.
    EXPECT_EQ(item->mItemSet.mLifeTime, cSetInfoItem::kPlacedLifeTime);
  }
}

// The list returned still belongs to the vector, so the caller must keep the vector alive while
// using it. The result is null when no list has the item lot's path.
rLayout* itemLot(std::vector<std::unique_ptr<rLayout>>& lists) {
  // Making a string of the path compares the characters; two plain character pointers would be
  // compared by address.
  for (std::unique_ptr<rLayout>& list : lists)
    if (std::string(list->getPath()) == stagetool::kLayoutItems) return list.get();
  return nullptr;
}

TEST(StageItemLot, BothFormsReadBackAsTheTable) {
  // Held in a local for the whole test because the lot picked out below points into it.
  std::vector<std::unique_ptr<rLayout>> lists = stagetool::placementLists(stagetool::kStageNo);
  rLayout* lot = itemLot(lists);
  ASSERT_NE(lot, nullptr);
  std::vector<u8> binary = stagetool::placementListFile(*lot);
  ASSERT_FALSE(binary.empty());
  ZeMemoryStream in(binary.data(), u32(binary.size()), ZeMemoryStream::kReadable);
  rLayout fromBinary;
  ASSERT_TRUE(fromBinary.load(&in));
  expectItemLot(fromBinary);

  std::string xml = stagetool::placementListXml(*lot);
  ASSERT_FALSE(xml.empty());
  ZeMemoryStream text(reinterpret_cast<u8*>(xml.data()), u32(xml.size()), ZeMemoryStream::kReadable);
  rLayout fromXml;
  ZeObjectSerializer serializer;
  // The serializer fills the object it is given and hands back its address, so comparing with that
  // address checks both that reading succeeded and that no other object was made.
  ASSERT_EQ(serializer.loadXml(&text, stagetool::kLayoutXmlRoot, &fromXml, ZeObjectSerializer::kKindScene), &fromXml);
  expectItemLot(fromXml);
}

// One record of the lot written by hand in the XML form: the door's
// ammunition, dropped by the object lot's record 0 (set type 7).
TEST(StageItemLot, ARecordWrittenByHandReadsAsTheTablesRow) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<class name=\"rLayout\" type=\"rLayout\" id=\"0\">\n"
      "  <array name=\"mSetInfos\" type=\"classref\" count=\"1\">\n"
      "    <classref type=\"rLayout::SetInfo\" id=\"1\">\n"
      "      <string name=\"mInfoClass\" value=\"cSetInfoItem\"/>\n"
      "      <string name=\"mUnitClass\" value=\"uItem\"/>\n"
      "      <classref name=\"mpInfo\" type=\"cSetInfoItem\" id=\"2\">\n"
      "        <string name=\"mName\" value=\"doorammo\"/>\n"
      "        <class name=\"mItemSet\" type=\"cItemSetInfo\" id=\"3\">\n"
      "          <vector3 name=\"Pos\" x=\"300\" y=\"0\" z=\"0\"/>\n"
      "          <u16 name=\"ItemId\" value=\"513\"/>\n"
      "          <u16 name=\"SetType\" value=\"7\"/>\n"
      "          <s16 name=\"SetLotNo\" value=\"0\"/>\n"
      "          <s16 name=\"SetNo\" value=\"0\"/>\n"
      "        </class>\n"
      "      </classref>\n"
      "    </classref>\n"
      "  </array>\n"
      "</class>\n";
  // The text is a mutable string because the stream wants a writable pointer, though it only reads
  // here.
  ZeMemoryStream text(reinterpret_cast<u8*>(xml.data()), u32(xml.size()), ZeMemoryStream::kReadable);
  rLayout lot;
  ZeObjectSerializer serializer;
  ASSERT_EQ(serializer.loadXml(&text, "rLayout", &lot, ZeObjectSerializer::kKindScene), &lot);
  ASSERT_EQ(lot.getSetInfoCount(), 1u);
  // The count check above comes first, as record 0 is dereferenced here without a check of its
  // own.
  const cSetInfoItem* item = lot.getSetInfo(0)->mpInfo ? lot.getSetInfo(0)->mpInfo->castTo<cSetInfoItem>() : nullptr;
  ASSERT_NE(item, nullptr);
  const std::vector<stagetool::ItemRow> rows = stagetool::stageItemRows(stagetool::kStageNo);
  // The row is found by its name, not its index, so rows can be added or reordered in the table
  // without touching the hand-written text. Changing the door row's own values does call for
  // changing that text.
  const stagetool::ItemRow* door = nullptr;
  for (const stagetool::ItemRow& r : rows)
    if (std::string_view(r.mName) == "doorammo") door = &r;
  ASSERT_NE(door, nullptr);
  const stagetool::ItemRow& row = *door;
  EXPECT_STREQ(item->mName.getText(), row.mName);
  EXPECT_EQ(item->mItemSet.ItemId, row.mItemId);
  EXPECT_EQ(item->mItemSet.SetType, row.mSetType);
  // Checked against the number in the text above; the owner's set number on the next line comes
  // from the row.
  EXPECT_EQ(item->mItemSet.SetLotNo, 0);
  EXPECT_EQ(item->mItemSet.SetNo, row.mOwnerSetNo);
  EXPECT_EQ(item->mItemSet.mPos.x, row.mPos[0]);
  EXPECT_EQ(item->mItemSet.mLifeTime, cSetInfoItem::kPlacedLifeTime);  // not in the text: the record's default
}

// The fuzz targets' seeds hold the machine and the lot as the writers write them.
TEST(StageOpeningSeeds, TheSeedsAreTheWrittenFiles) {
  // Owns the lot that is turned into bytes below, so it has to outlive the seeds table's making.
  std::vector<std::unique_ptr<rLayout>> lists = stagetool::placementLists(stagetool::kStageNo);
  rLayout* lot = itemLot(lists);
  ASSERT_NE(lot, nullptr);
  const std::string xml = FsmWriter::writeXml(FsmWriter::openingMachine());
  // Each seed file is paired with the bytes its writer gives now, so a further seed needs only a
  // row here.
  const struct {
    const char* mSeed;
    std::vector<u8> mBytes;
  } seeds[] = {{"rLayout/s100_it00.lot", stagetool::placementListFile(*lot)},
               {"rAIFSM/s601fix00.fsm", FsmWriter::writeBinary(FsmWriter::openingMachine())},
               {"rAIFSMXml/s601fix00.fsm.xml", std::vector<u8>(xml.begin(), xml.end())}};
  for (const auto& seed : seeds) {
    const std::string file = std::string(GW_SOURCE_ROOT) + "/fuzz/corpus/" + seed.mSeed;
    // GW_WRITE_SEEDS set: written anew.
    if (std::getenv("GW_WRITE_SEEDS"))
      std::ofstream(file, std::ios::binary)
          .write(reinterpret_cast<const char*>(seed.mBytes.data()), std::streamsize(seed.mBytes.size()));
    // When the seeds are being rewritten, the temporary output stream is destroyed at the end of
    // its statement, which flushes and closes the file before it is opened again here.
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // could not be opened gives an empty vector, which the next check reports.
    const std::vector<u8> held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(held.empty()) << seed.mSeed;
    // The comparison is byte for byte, so any change in a writer's output fails here until the
    // seeds are written anew, even a change the readers would accept.
    EXPECT_EQ(held, seed.mBytes) << seed.mSeed;
  }
}

// One machine and one lot written by a separate script
// (tools/stage/write_opening_seeds.py) read as the C++ writers' do.
TEST(StageOpeningSeeds, TheScriptsMachineAndLotReadAsTheWritersDo) {
  // A file that cannot be opened reads as an empty string, so each caller checks for that before
  // parsing.
  const auto read = [](const std::string& file) {
    std::ifstream in(std::string(GW_SOURCE_ROOT) + "/" + file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  std::string machine = read("fuzz/corpus/rAIFSMXml/s601fix00_script.fsm.xml");
  ASSERT_FALSE(machine.empty());
  ZeMemoryStream text(reinterpret_cast<u8*>(machine.data()), u32(machine.size()), ZeMemoryStream::kReadable);
  rAIFSMXml source;
  ASSERT_TRUE(source.load(&text));
  // The file is held to the same values as the C++ writer's output, so a change to the opening's
  // values has to be made in the script's file too.
  expectOpeningMachine(source);
  EXPECT_STREQ(source.getFSMName(), FsmWriter::kOpeningMachine);

  std::string lotText = read("tests/game/flow/stage/data/s100_it00_script.lot.xml");
  ASSERT_FALSE(lotText.empty());
  ZeMemoryStream lotStream(reinterpret_cast<u8*>(lotText.data()), u32(lotText.size()), ZeMemoryStream::kReadable);
  rLayout lot;
  ZeObjectSerializer serializer;
  ASSERT_EQ(serializer.loadXml(&lotStream, stagetool::kLayoutXmlRoot, &lot, ZeObjectSerializer::kKindScene), &lot);
  // Compared with the item table row by row: a row added or moved there fails here until the
  // script's lot is brought into line.
  expectItemLot(lot);
}

// Stage 100's ladder and cover-spot lot as the separate script writes it:
// the same records, units, places, yaws and ladder height as the C++ list.
TEST(StageOpeningSeeds, TheScriptsObjectLotReadsAsTheStageObjectList) {
  std::ifstream in(std::string(GW_SOURCE_ROOT) + "/tests/game/flow/stage/data/s100_id001_script.lot.xml",
                   std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  ZeMemoryStream stream(reinterpret_cast<u8*>(text.data()), u32(text.size()), ZeMemoryStream::kReadable);
  rLayout lot;
  ZeObjectSerializer serializer;
  ASSERT_EQ(serializer.loadXml(&stream, stagetool::kLayoutXmlRoot, &lot, ZeObjectSerializer::kKindScene), &lot);
  const std::unique_ptr<rLayout> written = stagetool::stageObjectList();
  // The count includes the empty records, since a record's index is also its set number.
  ASSERT_EQ(lot.getSetInfoCount(), written->getSetInfoCount());
  for (u32 n = 0; n < lot.getSetInfoCount(); ++n) {
    const rLayout::SetInfo* got = lot.getSetInfo(n);
    const rLayout::SetInfo* want = written->getSetInfo(n);
    // The sets before the control corner that the list leaves are empty.
    if (!want) {
      // The script's lot must leave the same gap. Closing it up would move each later record to
      // another set number.
      EXPECT_EQ(got, nullptr) << n;
      continue;
    }
    ASSERT_TRUE(got && got->mpInfo) << n;
    EXPECT_STREQ(got->mUnitClass.getText(), want->mUnitClass.getText());
    EXPECT_STREQ(got->mpInfo->getDTI()->getName(), want->mpInfo->getDTI()->getName());
    // These casts are unchecked, so each info class used in this list has to derive from
    // cSetInfoCoord. The class names were compared just before.
    const auto* a = static_cast<const cSetInfoCoord*>(got->mpInfo);
    const auto* b = static_cast<const cSetInfoCoord*>(want->mpInfo);
    // The dive spot and the card reader keep their place and turn in their
    // boxes alone.
    const auto* dive = got->mpInfo->castTo<cSetInfoOmDive>();
    const auto* reader = got->mpInfo->castTo<cSetInfoOmUseItem>();
    if (dive || reader) {
      // At most one of the two casts succeeds for a record, and whichever did supplies the box.
      const AHShapeBoxRotate* box = dive ? dive->getBox() : reader->getBox();
      ASSERT_NE(box, nullptr) << n;
      // The script's box is compared with the C++ record's plain position and yaw. The loop then
      // moves on, because the script's own plain position says nothing for these two kinds.
      EXPECT_EQ(box->getPos(), b->mPosition) << n;
      EXPECT_NEAR(box->getAngle().y, b->mAngle.y, 1e-6f) << n;
      if (dive) {
        EXPECT_EQ(dive->mDiveAngle, stagetool::kStageDiveAngle);
      }
      continue;
    }
    EXPECT_EQ(a->mPosition, b->mPosition) << n;
    EXPECT_NEAR(a->mAngle.x, b->mAngle.x, 1e-6f) << n;  // the body's lean
    // Angles are allowed a difference of 1e-6, while positions have to match exactly.
    EXPECT_NEAR(a->mAngle.y, b->mAngle.y, 1e-6f) << n;
    if (const auto* ladder = got->mpInfo->castTo<cSetInfoOmLadderV>()) {
      // Height and user kinds are checked against the stage tool's constants, not against the C++
      // record.
      EXPECT_EQ(ladder->mHeight, stagetool::kStageLadderHeight);
    }
    // The cover spots' user kinds.
    if (const auto* crouch = got->mpInfo->castTo<cSetInfoOmCrouch>()) {
      EXPECT_EQ(crouch->UseTarget, stagetool::kStageSpotUsers);
    }
    if (const auto* stick = got->mpInfo->castTo<cSetInfoOmWallStick>()) {
      EXPECT_EQ(stick->UseTarget, stagetool::kStageSpotUsers);
    }
    // The training corner's post and marker: their shapes and item.
    if (const auto* post = got->mpInfo->castTo<cSetInfoOmObjAdjust>()) {
      // The class name check above only notes a difference and goes on, so the C++ record can
      // still be of another class here. This assertion stops the test before a null pointer is
      // read.
      const auto* mine = want->mpInfo->castTo<cSetInfoOmObjAdjust>();
      ASSERT_NE(mine, nullptr) << n;
      EXPECT_EQ(post->mShape, mine->mShape);
      EXPECT_EQ(post->mPos0, mine->mPos0);
      EXPECT_EQ(post->mPos1, mine->mPos1);
      EXPECT_EQ(post->mRadius, mine->mRadius);
    }
    if (const auto* hits = got->mpInfo->castTo<cSetInfoOmHitCheck>()) {
      const auto* mine = want->mpInfo->castTo<cSetInfoOmHitCheck>();
      ASSERT_NE(mine, nullptr) << n;
      EXPECT_EQ(hits->mShape, mine->mShape);
      EXPECT_EQ(hits->mPos0, mine->mPos0);
      EXPECT_EQ(hits->mRadius, mine->mRadius);
    }
    if (const auto* marker = got->mpInfo->castTo<cSetInfoOmLoadItem>()) {
      const auto* mine = want->mpInfo->castTo<cSetInfoOmLoadItem>();
      // Guards the read below in the same way as for the post and the hit check.
      ASSERT_NE(mine, nullptr) << n;
      EXPECT_EQ(marker->mItemId, mine->mItemId);
    }
  }
  // The corner's rows stand at their fixed set numbers.
  for (const stagetool::StageSetRow& set : stagetool::kTrainingCornerRows)
    EXPECT_STREQ(written->getSetInfo(u32(set.mSetNo))->mUnitClass.getText(), set.mRow.mClass) << set.mSetNo;
}

// Stage 100's enemy list as the separate script writes it: the same
// humanoids, places, search and area values and goto points as the C++ list.
TEST(StageOpeningSeeds, TheScriptsEnemyLotReadsAsTheStageEnemyList) {
  std::ifstream in(std::string(GW_SOURCE_ROOT) + "/tests/game/flow/stage/data/s100_em05_script.lot.xml",
                   std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  ZeMemoryStream stream(reinterpret_cast<u8*>(text.data()), u32(text.size()), ZeMemoryStream::kReadable);
  rLayout lot;
  ZeObjectSerializer serializer;
  ASSERT_EQ(serializer.loadXml(&stream, stagetool::kLayoutXmlRoot, &lot, ZeObjectSerializer::kKindScene), &lot);
  const std::unique_ptr<rLayout> written = stagetool::stageEnemyList();
  // Equal counts make it possible to index both lists with the same n below.
  ASSERT_EQ(lot.getSetInfoCount(), written->getSetInfoCount());
  for (u32 n = 0; n < lot.getSetInfoCount(); ++n) {
    // Unlike the object list, this one is read as having no empty records: the entry is
    // dereferenced directly, and only its info object may be missing.
    const cSetInfoEm10* a = lot.getSetInfo(n)->mpInfo ? lot.getSetInfo(n)->mpInfo->castTo<cSetInfoEm10>() : nullptr;
    const cSetInfoEm10* b = written->getSetInfo(n)->mpInfo->castTo<cSetInfoEm10>();
    ASSERT_TRUE(a && b) << n;
    EXPECT_STREQ(lot.getSetInfo(n)->mUnitClass.getText(), stagetool::kStageEnemyClass);
    EXPECT_EQ(a->mPosition, b->mPosition) << n;
    EXPECT_NEAR(a->mAngle.y, b->mAngle.y, 1e-6f) << n;
    EXPECT_EQ(a->mJumpInit, b->mJumpInit) << n;
    EXPECT_EQ(a->mLife, b->mLife) << n;
    EXPECT_EQ(a->mSearchCircle, b->mSearchCircle) << n;
    EXPECT_EQ(a->mSearchForward, b->mSearchForward) << n;
    EXPECT_EQ(a->mAreaKeepType, b->mAreaKeepType) << n;
    EXPECT_EQ(a->mAreaKeepDist, b->mAreaKeepDist) << n;
    EXPECT_EQ(a->mIsGoto, b->mIsGoto) << n;
    // The goto place and yaw are compared for humanoids without a goto as well, so what the script
    // leaves out must match the values the C++ list leaves in place.
    EXPECT_EQ(a->mGotoPos, b->mGotoPos) << n;
    EXPECT_NEAR(a->mGotoAng.y, b->mGotoAng.y, 1e-6f) << n;
  }
}

// Stage 100's enemy list 6 as written by hand: the C++ list's places,
// search and area values, the first record's torch and the second's
// montage number 100 (the other of each left at its default).
TEST(StageOpeningSeeds, TheHandWrittenDressedEnemyLotReadsAsTheStageList) {
  std::ifstream in(std::string(GW_SOURCE_ROOT) + "/tests/game/flow/stage/data/s100_em06_hand.lot.xml",
                   std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  ZeMemoryStream stream(reinterpret_cast<u8*>(text.data()), u32(text.size()), ZeMemoryStream::kReadable);
  rLayout lot;
  ZeObjectSerializer serializer;
  ASSERT_EQ(serializer.loadXml(&stream, stagetool::kLayoutXmlRoot, &lot, ZeObjectSerializer::kKindScene), &lot);
  const std::unique_ptr<rLayout> written = stagetool::stageDressedEnemyList();
  // The list's path is checked here because the hand-written file has none to compare it with.
  EXPECT_STREQ(written->getPath(), stagetool::kLayoutStageEnemies2);
  ASSERT_EQ(lot.getSetInfoCount(), written->getSetInfoCount());
  // Indexed by record: record 0 has the arm and no montage number of its own, record 1 has no arm
  // and montage 100. With two entries in each array, a third record in the lot needs a third entry
  // here.
  const u32 arms[] = {0x70154, cSetInfoEm10::kArmNone}, montages[] = {0xFFFFFFFFu, 100};
  for (u32 n = 0; n < lot.getSetInfoCount(); ++n) {
    const cSetInfoEm10* a = lot.getSetInfo(n)->mpInfo ? lot.getSetInfo(n)->mpInfo->castTo<cSetInfoEm10>() : nullptr;
    const cSetInfoEm10* b = written->getSetInfo(n)->mpInfo->castTo<cSetInfoEm10>();
    ASSERT_TRUE(a && b) << n;
    EXPECT_STREQ(written->getSetInfo(n)->mUnitClass.getText(), lot.getSetInfo(n)->mUnitClass.getText());
    EXPECT_EQ(a->mPosition, b->mPosition) << n;
    EXPECT_NEAR(a->mAngle.y, b->mAngle.y, 1e-6f) << n;
    EXPECT_EQ(a->mLife, b->mLife) << n;
    EXPECT_EQ(a->mJumpInit, b->mJumpInit) << n;
    EXPECT_EQ(a->mSearchCircle, b->mSearchCircle) << n;
    EXPECT_EQ(a->mSearchForward, b->mSearchForward) << n;
    EXPECT_EQ(a->mAreaKeepType, b->mAreaKeepType) << n;
    EXPECT_EQ(a->mAreaKeepDist, b->mAreaKeepDist) << n;
    // Both lists are held to the literal values, not just to each other, so the same wrong number
    // in both would still be noticed.
    EXPECT_EQ(u32(a->mArmId), arms[n]) << n;
    EXPECT_EQ(u32(b->mArmId), arms[n]) << n;
    EXPECT_EQ(a->mMontageNo, montages[n]) << n;
    EXPECT_EQ(b->mMontageNo, montages[n]) << n;
  }
}

}  // namespace
