// The player characters and costumes: records with their kind id words and
// parents, which records make players, the 23-row
// resource tables (checked against rows transcribed separately from the
// character sheets, case kept) with their end row, and a load from a tree
// where every named row has a file the class cannot read: every row, null
// or named, reaches the missing hook with its class, in row order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/player/uPlCharacters.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace uPlayerClassesTest {

// One row for each class the tests build as a player. The tests and the CostumeTree fixture walk
// this list, find the class by mKindId, create an object and compare it with the expected tables
// further down. mCharacter selects the column of kSharedRows, so its valid values are 0 to 5.
struct Costume {
  const char* mName;
  const char* mParent;
  // Id given to ZeDTI::findById and expected back from getKindId. Within this table bits 8 to 15
  // carry the character number and the low byte counts costumes from 0: 0x01000103 is character
  // 01, fourth costume, and 0x01008600 is character 86.
  u32 mKindId;
  s32 mCharacter;  // column of the shared rows below
};
// The order is shared with kClassRows, because the table test pairs the two by index. A costume
// added here needs its row at the same place there. Pell and Osric hang directly under uPlayer;
// the other twenty name their character class as parent.
const Costume kCostumes[] = {
    {"uPl00DorinNormal", "uPl00Dorin", 0x01000000, 0}, {"uPl00DorinArmorA", "uPl00Dorin", 0x01000001, 0},
    {"uPl00DorinArmorB", "uPl00Dorin", 0x01000002, 0}, {"uPl00DorinArmorF", "uPl00Dorin", 0x01000003, 0},
    {"uPl00DorinPlain", "uPl00Dorin", 0x01000004, 0},  {"uPl00DorinCos1", "uPl00Dorin", 0x01000005, 0},
    {"uPl00DorinCos2", "uPl00Dorin", 0x01000006, 0},   {"uPl00DorinCos3", "uPl00Dorin", 0x01000007, 0},
    {"uPl01IlseNormal", "uPl01Ilse", 0x01000100, 1},   {"uPl01IlseArmorA", "uPl01Ilse", 0x01000101, 1},
    {"uPl01IlseArmorB", "uPl01Ilse", 0x01000102, 1},   {"uPl01IlseArmorF", "uPl01Ilse", 0x01000103, 1},
    {"uPl01IlsePlain", "uPl01Ilse", 0x01000104, 1},    {"uPl01IlseCos1", "uPl01Ilse", 0x01000105, 1},
    {"uPl01IlseCos2", "uPl01Ilse", 0x01000106, 1},     {"uPl01IlseCos3", "uPl01Ilse", 0x01000107, 1},
    {"uPl02MaraCos1", "uPl02Mara", 0x01000200, 2},     {"uPl02MaraCos2", "uPl02Mara", 0x01000201, 2},
    {"uPl03HalloranCos1", "uPl03Halloran", 0x01000300, 3}, {"uPl03HalloranCos2", "uPl03Halloran", 0x01000301, 3},
    {"uPl04Pell", "uPlayer", 0x01000400, 4},           {"uPl86Osric", "uPlayer", 0x01008600, 5},
};

// Rows 0, 4, 11, 12, 17 and 18 of each costume, in kCostumes order.
struct ClassRows {
  // Repeats the name from kCostumes so that the table test can stop when the two lists are out of
  // step, before it compares paths of the wrong costume.
  const char* mName;
  // Entry k belongs to resource row kClassRowNo[k], so mPath[1] is row 4 and mPath[5] is row 18. A
  // nullptr is an expectation as well: the row exists and its path must be null.
  const char* mPath[6];
};
// These six rows, the fifteen of kSharedRows and rows 2 and 22, checked directly in the test,
// cover rows 0 to 22 once each: 6 + 15 + 2 = 23. A row moved out of one group has to turn up in
// another or it goes unchecked.
const u32 kClassRowNo[6] = {0, 4, 11, 12, 17, 18};
// The comparison respects case, so "Pl01" in row 12 of uPl01IlseNormal and "pl01" are different
// expectations; tidying the spelling breaks the test. Folders do not follow the costume strictly
// either: uPl01IlseCos1 has its model rows in pl12 but takes row 12 from pl0d.
const ClassRows kClassRows[] = {
    {"uPl00DorinNormal", {"pawn\\pl\\pl00\\model\\pl0000", "sound\\se\\pl\\se_pl00", "pawn\\pl\\pl00\\model\\pl0000", "pawn\\pl\\pl00\\model\\pl00", "pawn\\pl\\pl00\\model\\pl0000", nullptr}},
    {"uPl00DorinArmorA", {"pawn\\pl\\pl00\\model\\pl0500", "sound\\se\\pl\\se_pl0001", "pawn\\pl\\pl00\\model\\pl0000", "pawn\\pl\\pl00\\model\\pl00", "pawn\\pl\\pl00\\model\\pl0500", nullptr}},
    {"uPl00DorinArmorB", {"pawn\\pl\\pl00\\model\\pl0900", "sound\\se\\pl\\se_pl0002", "pawn\\pl\\pl00\\model\\pl0000", "pawn\\pl\\pl00\\model\\pl00", "pawn\\pl\\pl00\\model\\pl0900", nullptr}},
    {"uPl00DorinArmorF", {"pawn\\pl\\pl00\\model\\pl0a00", "sound\\se\\pl\\se_pl0003", "pawn\\pl\\pl00\\model\\pl0000", "pawn\\pl\\pl00\\model\\pl00", "pawn\\pl\\pl00\\model\\pl0a00", nullptr}},
    {"uPl00DorinPlain", {"pawn\\pl\\pl03\\model\\pl0300", "sound\\se\\pl\\se_pl0004", "pawn\\pl\\pl03\\model\\pl0300", "pawn\\pl\\pl03\\model\\pl03", "pawn\\pl\\pl03\\model\\pl0300", "pawn\\pl\\pl03\\model\\pl0300"}},
    {"uPl00DorinCos1", {"pawn\\pl\\pl10\\model\\pl0000", "sound\\se\\pl\\se_pl0005", "pawn\\pl\\pl10\\model\\pl0000", "pawn\\pl\\pl10\\model\\pl00", "pawn\\pl\\pl10\\model\\pl0000", nullptr}},
    {"uPl00DorinCos2", {"pawn\\pl\\pl11\\model\\pl1100", "sound\\se\\pl\\se_pl0006", "pawn\\pl\\pl11\\model\\pl1100", "pawn\\pl\\pl11\\model\\Pl11", "pawn\\pl\\pl11\\model\\pl1100", nullptr}},
    {"uPl00DorinCos3", {"pawn\\pl\\pl20\\model\\pl0000", "sound\\se\\pl\\se_pl0007", "pawn\\pl\\pl20\\model\\pl0000", "pawn\\pl\\pl20\\model\\pl00", "pawn\\pl\\pl20\\model\\pl0000", nullptr}},
    {"uPl01IlseNormal", {"pawn\\pl\\pl01\\model\\pl0100", "sound\\se\\pl\\se_pl01", "pawn\\pl\\pl01\\model\\pl0100", "pawn\\pl\\pl01\\model\\Pl01", "pawn\\pl\\pl01\\model\\pl0100", "pawn\\pl\\pl01\\model\\pl0100"}},
    {"uPl01IlseArmorA", {"pawn\\pl\\pl01\\model\\pl0600", "sound\\se\\pl\\se_pl0101", "pawn\\pl\\pl01\\model\\pl0100", "pawn\\pl\\pl01\\model\\Pl01", "pawn\\pl\\pl01\\model\\pl0100", "pawn\\pl\\pl01\\model\\pl0100"}},
    {"uPl01IlseArmorB", {"pawn\\pl\\pl01\\model\\pl0b00", "sound\\se\\pl\\se_pl0102", "pawn\\pl\\pl01\\model\\pl0100", "pawn\\pl\\pl01\\model\\Pl01", "pawn\\pl\\pl01\\model\\pl0100", "pawn\\pl\\pl01\\model\\pl0100"}},
    {"uPl01IlseArmorF", {"pawn\\pl\\pl01\\model\\pl0c00", "sound\\se\\pl\\se_pl0103", "pawn\\pl\\pl01\\model\\pl0100", "pawn\\pl\\pl01\\model\\Pl01", "pawn\\pl\\pl01\\model\\pl0100", "pawn\\pl\\pl01\\model\\pl0100"}},
    {"uPl01IlsePlain", {"pawn\\pl\\pl0d\\model\\pl0d00", "sound\\se\\pl\\se_pl0104", "pawn\\pl\\pl0d\\model\\pl0d00", "pawn\\pl\\pl0d\\model\\Pl0d", "pawn\\pl\\pl0d\\model\\pl0d00", "pawn\\pl\\pl0d\\model\\pl0d00"}},
    {"uPl01IlseCos1", {"pawn\\pl\\pl12\\model\\pl1200", "sound\\se\\pl\\se_pl0105", "pawn\\pl\\pl12\\model\\pl1200", "pawn\\pl\\pl0d\\model\\Pl0d", "pawn\\pl\\pl12\\model\\pl1200", "pawn\\pl\\pl12\\model\\pl1200"}},
    {"uPl01IlseCos2", {"pawn\\pl\\pl13\\model\\pl0100", "sound\\se\\pl\\se_pl0106", "pawn\\pl\\pl13\\model\\pl0100", "pawn\\pl\\pl13\\model\\Pl01", "pawn\\pl\\pl13\\model\\pl0100", "pawn\\pl\\pl13\\model\\pl0100"}},
    {"uPl01IlseCos3", {"pawn\\pl\\pl21\\model\\pl2100", "sound\\se\\pl\\se_pl0107", "pawn\\pl\\pl01\\model\\pl0100", "pawn\\pl\\pl21\\model\\Pl01", "pawn\\pl\\pl01\\model\\pl0100", "pawn\\pl\\pl01\\model\\pl0100"}},
    {"uPl02MaraCos1", {"pawn\\pl\\pl02\\model\\Pl0200", "sound\\se\\pl\\se_pl0200", nullptr, "pawn\\pl\\pl01\\model\\Pl01", "pawn\\pl\\pl02\\model\\pl0200", "pawn\\pl\\pl02\\model\\pl0200"}},
    {"uPl02MaraCos2", {"pawn\\pl\\pl14\\model\\pl1400", "sound\\se\\pl\\se_pl02", "pawn\\pl\\pl14\\model\\pl1400", "pawn\\pl\\pl14\\model\\pl14", "pawn\\pl\\pl14\\model\\pl1400", "pawn\\pl\\pl14\\model\\pl14"}},
    {"uPl03HalloranCos1", {"pawn\\pl\\pl15\\model\\pl1500", "sound\\se\\pl\\se_pl03", "pawn\\pl\\pl15\\model\\pl15", "pawn\\pl\\pl00\\model\\pl00", "pawn\\pl\\pl15\\model\\pl1500", "pawn\\pl\\pl15\\model\\pl1500"}},
    {"uPl03HalloranCos2", {"pawn\\pl\\pl16\\model\\pl1600", "sound\\se\\pl\\se_pl0301", "pawn\\pl\\pl15\\model\\pl15", "pawn\\pl\\pl00\\model\\pl00", "pawn\\pl\\pl15\\model\\pl1500", "pawn\\pl\\pl15\\model\\pl1500"}},
    {"uPl04Pell", {"pawn\\em\\em88\\model\\em8800", "sound\\se\\em\\se_em88", "pawn\\em\\em88\\model\\em8800", nullptr, nullptr, nullptr}},
    {"uPl86Osric", {"pawn\\em\\em86\\model\\em8600", "sound\\se\\pl\\se_pl00", "pawn\\em\\em86\\model\\em8600", nullptr, nullptr, nullptr}},
};

// The rows every costume of a character shares: Dorin, Ilse, Mara, Halloran, Pell, Osric.
struct SharedRow {
  // Index into the resource table. The numbers have gaps, since the rows between them differ by
  // costume or are the same for every player.
  u32 mRow;
  // Indexed by Costume::mCharacter. uPl03HalloranCos2 has character 3, so for row 7 it expects the
  // fourth entry, pl03action in the pl00 motion folder.
  const char* mPath[6];
};
// Characters borrow from one another, so a column cannot be derived from the character number:
// Mara's damage motions in row 6 are Ilse's, and Halloran's are Dorin's. Row 16 is null in every
// column except Mara's.
const SharedRow kSharedRows[] = {
    {1, {"pawn\\pl\\pl00\\soft\\pl00", "pawn\\pl\\pl01\\soft\\pl01", "pawn\\pl\\pl02\\soft\\pl02", "pawn\\pl\\pl15\\soft\\pl15", "pawn\\pl\\pl00\\soft\\pl00", "pawn\\pl\\pl00\\soft\\pl00"}},
    {3, {"sound\\se\\pl\\se_pl00", "sound\\se\\pl\\se_pl01", "sound\\se\\pl\\se_pl02", "sound\\se\\pl\\se_pl03", "sound\\se\\em\\se_em88", "sound\\se\\pl\\se_pl00"}},
    {5, {"sound\\se\\pl\\se_pl00", "sound\\se\\pl\\se_pl01", "sound\\se\\pl\\se_pl02", "sound\\se\\pl\\se_pl03", "sound\\se\\em\\se_em88", "sound\\se\\pl\\se_pl00"}},
    {6, {"pawn\\pl\\pl00\\motion\\pl00damage", "pawn\\pl\\pl01\\motion\\pl01damage", "pawn\\pl\\pl01\\motion\\pl01damage", "pawn\\pl\\pl00\\motion\\pl00damage", "pawn\\pl\\pl00\\motion\\pl00damage", "pawn\\pl\\pl00\\motion\\pl00damage"}},
    {7, {"pawn\\pl\\pl00\\motion\\pl00action", "pawn\\pl\\pl01\\motion\\pl01action", "pawn\\pl\\pl01\\motion\\pl02action", "pawn\\pl\\pl00\\motion\\pl03action", "pawn\\pl\\pl00\\motion\\pl00action", "pawn\\pl\\pl00\\motion\\pl00action"}},
    {8, {"pawn\\pl\\pl00\\motion\\pl00wp06", "pawn\\pl\\pl01\\motion\\pl01wp06", "pawn\\pl\\pl01\\motion\\pl01wp06", "pawn\\pl\\pl00\\motion\\pl00wp06", "pawn\\pl\\pl00\\motion\\pl00wp06", "pawn\\pl\\pl00\\motion\\pl00wp06"}},
    {9, {"pawn\\pl\\pl00\\motion\\pl00wpdm", "pawn\\pl\\pl01\\motion\\pl01wpdm", "pawn\\pl\\pl01\\motion\\pl01wpdm", "pawn\\pl\\pl00\\motion\\pl00wpdm", "pawn\\pl\\pl00\\motion\\pl00wpdm", "pawn\\pl\\pl00\\motion\\pl00wpdm"}},
    {10, {"pawn\\pl\\pl00\\face\\face", "pawn\\pl\\pl01\\face\\face", "pawn\\pl\\pl02\\face\\face", "pawn\\pl\\pl15\\face\\face", "pawn\\em\\em88\\face\\face", "pawn\\pl\\pl00\\face\\face"}},
    {13, {"pawn\\pl\\pl00\\soft\\pl0000", "pawn\\pl\\pl01\\soft\\pl0100", "pawn\\pl\\pl00\\soft\\pl0000", "pawn\\pl\\pl00\\soft\\pl0000", "pawn\\pl\\pl00\\soft\\pl0000", "pawn\\pl\\pl00\\soft\\pl0000"}},
    {14, {"pawn\\pl\\pl00\\soft\\pl0001", "pawn\\pl\\pl01\\soft\\pl0101", "pawn\\pl\\pl00\\soft\\pl0001", "pawn\\pl\\pl00\\soft\\pl0001", "pawn\\pl\\pl00\\soft\\pl0001", "pawn\\pl\\pl00\\soft\\pl0001"}},
    {15, {"pawn\\pl\\pl00\\soft\\pl0002", "pawn\\pl\\pl01\\soft\\pl0102", "pawn\\pl\\pl00\\soft\\pl0002", "pawn\\pl\\pl00\\soft\\pl0002", "pawn\\pl\\pl00\\soft\\pl0002", "pawn\\pl\\pl00\\soft\\pl0002"}},
    {16, {nullptr, nullptr, "pawn\\pl\\pl02\\model\\mara", nullptr, nullptr, nullptr}},
    {19, {"effect\\adh\\pl\\pl00", "effect\\adh\\pl\\pl01", "effect\\adh\\pl\\pl00", "effect\\adh\\pl\\pl00", "effect\\adh\\em\\em88", "effect\\adh\\pl\\pl00"}},
    {20, {"effect\\cef\\pl\\pl00", "effect\\cef\\pl\\pl01", "effect\\cef\\pl\\pl01", "effect\\cef\\pl\\pl15", "effect\\cef\\em\\em88", "effect\\cef\\pl\\pl00"}},
    {21, {"sound\\bgm\\emo_vo_00_d", "sound\\bgm\\emo_vo_01_i", "sound\\bgm\\emo_vo_02_m", "sound\\bgm\\emo_vo_03_h", "sound\\bgm\\emo_vo_04_pe", "sound\\bgm\\emo_vo_00_d"}},
};

// Class expected in each table row, the same for every costume. The load test uses the list a
// second time as the expected order of hook calls, so entry r stands for both table row r and the
// call at position r. Entries 6 to 10 are the five motion lists.
const char* const kResourceClass[kPlayerResourceNum] = {
    "rModel",       "rHit",          "rObjAdj",        "rSoundRequest",    "rSoundMotionSe", "rSoundAttributeSe",
    "rMotionList",  "rMotionList",   "rMotionList",    "rMotionList",      "rMotionList",    "rModelMontage",
    "rJointEx",     "rAHCamera",     "rAHCamera",      "rAHCamera",        "rCloth",         "rChain",
    "rChainCol",    "rAdhesion",     "rCommonEffect",  "rSoundStreamRequest", "rNeck"};

// Creates an object from a class record and returns it as a player, or null when the record makes
// nothing. The record must not be null. The caller owns the result and deletes it. The const_cast
// bridges the const records of the class tree and newInstance, which is called on a non-const one.
uPlayer* make(const ZeDTI* record) {
  ZeObject* object = const_cast<ZeDTI*>(record)->newInstance();
  return object ? object->castTo<uPlayer>() : nullptr;
}

// Checks the class tree from the top: first the children of uPlayer, then those of the four
// characters, then every kCostumes row through its id, and last some ids that must not lead to a
// player class.
TEST(PlayerClasses, RecordsWithTheirParentsAndIdsAndOnlyCostumesMakePlayers) {
  const ZeDTI* player = &uPlayer::DTI;
  std::vector<std::string> underPlayer;
  // Test players of other suites hang under uPlayer too.
  for (const ZeDTI* c = player->getChild(); c; c = c->getNext())
    if (std::strncmp(c->getName(), "uPl", 3) == 0) underPlayer.push_back(c->getName());
  // Written in sorted order already, because the test sorts just the gathered list before it
  // compares.
  const std::vector<std::string> expectedUnderPlayer = {"uPl00Dorin", "uPl01Ilse", "uPl02Mara",
                                                        "uPl03Halloran", "uPl04Pell", "uPl86Osric"};
  std::sort(underPlayer.begin(), underPlayer.end());
  EXPECT_EQ(underPlayer, expectedUnderPlayer);
  // uPlayer itself is a base like the four characters: its record makes nothing.
  EXPECT_TRUE(player->isAbstract());
  // The query and the creation are checked separately: a record could call itself abstract and
  // still make an object, or the reverse.
  EXPECT_EQ(const_cast<ZeDTI*>(player)->newInstance(), nullptr);
  std::vector<std::string> costumes;
  for (const char* character : {"uPl00Dorin", "uPl01Ilse", "uPl02Mara", "uPl03Halloran"}) {
    const ZeDTI* record = ZeDTI::findByName(character, player);
    // Has to be fatal, since the record is dereferenced on the next line.
    ASSERT_NE(record, nullptr) << character;
    EXPECT_EQ(const_cast<ZeDTI*>(record)->newInstance(), nullptr) << character;
    EXPECT_TRUE(record->isAbstract()) << character;
    for (const ZeDTI* c = record->getChild(); c; c = c->getNext())
      if (std::strncmp(c->getName(), "uPl", 3) == 0) costumes.push_back(c->getName());
  }
  // Pell and Osric have no costume level below them, so the loop over the characters' children
  // cannot find them. Their place under uPlayer was settled by the first comparison.
  costumes.push_back("uPl04Pell");
  costumes.push_back("uPl86Osric");
  // Other suites may sort the class tree: compare as sets.
  std::vector<std::string> expected;
  for (const Costume& c : kCostumes) expected.push_back(c.mName);
  std::sort(costumes.begin(), costumes.end());
  std::sort(expected.begin(), expected.end());
  // Fails on a missing class and on an extra one: a new uPl class under one of the four characters
  // needs a row in kCostumes.
  EXPECT_EQ(costumes, expected);

  for (const Costume& c : kCostumes) {
    // The lookup goes by id and the name is compared afterwards, so a wrong or doubly used id
    // shows up as the wrong name.
    const ZeDTI* record = ZeDTI::findById(c.mKindId);
    ASSERT_NE(record, nullptr) << c.mName;
    EXPECT_STREQ(record->getName(), c.mName);
    EXPECT_STREQ(record->getParent()->getName(), c.mParent);
    EXPECT_FALSE(record->isAbstract());
    uPlayer* p = make(record);
    ASSERT_NE(p, nullptr) << c.mName;
    // A pointer comparison: the object must report the very record that made it, not that of a
    // base class.
    EXPECT_EQ(p->getDTI(), record);
    EXPECT_EQ(p->getKindId(), c.mKindId);
    delete p;
  }
  // Costumes past a character's last, and characters without a class.
  for (u32 id : {0x01000008u, 0x01000202u, 0x01000302u, 0x01000401u, 0x01008601u, 0x01000500u}) {
    const ZeDTI* record = ZeDTI::findById(id);
    // The id may be unused or belong to some other kind of object; a player class is what fails.
    // 0x01000008 comes right after Dorin's last costume, 0x01000007, and 0x01000500 would be
    // character 05.
    EXPECT_TRUE(!record || !record->isKindOf(&uPlayer::DTI)) << std::hex << id;
  }
}

// Builds every costume, because the table and its count are read through the object, and compares
// each row's class and path. The expected paths come from kClassRows by costume, from kSharedRows
// by character, and from two literals common to all.
TEST(PlayerClasses, TablesHoldEveryRowWithItsClassAndEndRow) {
  // Both lists are read with the same index, so unequal lengths must end the test before
  // kClassRows is read past its end.
  ASSERT_EQ(std::size(kClassRows), std::size(kCostumes));
  for (size_t i = 0; i < std::size(kCostumes); ++i) {
    const Costume& c = kCostumes[i];
    ASSERT_STREQ(kClassRows[i].mName, c.mName);
    uPlayer* p = make(ZeDTI::findById(c.mKindId));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->getResourceCount(), 23u);
    const uWork::ResourceRow* rows = p->getResourceTable();
    ASSERT_NE(rows, nullptr);
    // Compares one path of the current costume; it captures rows and c by reference, so it is
    // valid within this pass of the loop. Null is kept apart from text: a row expected to be null
    // must be exactly null, and a path that is absent is reported with the text it should hold.
    auto expectRow = [&](u32 row, const char* path) {
      if (!path)
        EXPECT_EQ(rows[row].mpPath, nullptr) << c.mName << " row " << row;
      else if (!rows[row].mpPath)
        ADD_FAILURE() << c.mName << " row " << row << " has no path, wants " << path;
      else
        EXPECT_STREQ(rows[row].mpPath, path) << c.mName << " row " << row;
    };
    for (u32 r = 0; r < kPlayerResourceNum; ++r) {
      // Fatal because the next line reads the class name through this pointer.
      ASSERT_NE(rows[r].mpClass, nullptr);
      EXPECT_STREQ(rows[r].mpClass->getName(), kResourceClass[r]) << c.mName << " row " << r;
    }
    // For uPl00DorinArmorA and k = 1 this compares row 4 with "sound\\se\\pl\\se_pl0001".
    for (u32 k = 0; k < 6; ++k) expectRow(kClassRowNo[k], kClassRows[i].mPath[k]);
    for (const SharedRow& s : kSharedRows) expectRow(s.mRow, s.mPath[c.mCharacter]);
    // Rows 2 and 22 hold the same path for all 22 costumes, so they need no table.
    expectRow(2, "pawn\\pl\\pl00\\soft\\pl00");
    expectRow(22, "pawn\\pl\\pl00\\soft\\pl00");
    // The end row past the count.
    ASSERT_NE(rows[23].mpPath, nullptr);
    EXPECT_STREQ(rows[23].mpPath, "");
    // The end row lies at index 23, one beyond what getResourceCount covers. Its class is ZeObject
    // and its path is not null, which sets it apart from ordinary rows that have no file.
    EXPECT_EQ(rows[23].mpClass, &ZeObject::DTI);
    delete p;
  }
}

// A costume that records what its resource load does: each row as it is
// handed over (with its motion-list number) or reported missing.
class Probe : public uPl02MaraCos1 {
public:
  // One entry per hook call, stored in call order, so the position in mSeen can be compared
  // directly with the row number.
  struct Seen {
    // For a resource handed over, the class it reports itself; for a missing one, the class the
    // load passes to the hook.
    const ZeDTI* mpClass;
    bool mbTaken;
    // The missing hook receives no number, so its entries hold -1.
    s32 mIndex;
  };
  // Notes the call first and then forwards it to the real costume, returning that result
  // unchanged. The forwarding keeps the costume's own handling of the resource, on which the
  // camera check at the end of the load test depends.
  bool setResource(cResource* resource, s32 index) override {
    mSeen.push_back({resource->getDTI(), true, index});
    return uPl02MaraCos1::setResource(resource, index);
  }
  // Replaces the costume's reaction instead of extending it. Returning false does not end the
  // load: the test still expects entries for the rows after a missing one.
  bool onResourceMissing(const ZeDTI* resourceClass) override {
    mSeen.push_back({resourceClass, false, -1});
    return false;
  }
  // Not cleared between loads, so a probe should be used for a single load if positions are to
  // match rows.
  std::vector<Seen> mSeen;
};

// Writes a file for every named row of every costume: each is asked for.
struct CostumeTree : ::testing::Test {
  // Members are constructed before this body, so mRoot and mMain exist by the time the manager is
  // fetched. The body then visits every costume's table and puts a file where the manager itself
  // says the row's resource belongs.
  CostumeTree() {
    sResource* manager = sResource::get();
    // Comes before any makeFilePath call, so that the generated paths lie under mRoot.
    manager->setRootDirectory(mRoot.string().c_str());
    for (const Costume& c : kCostumes) {
      uPlayer* p = make(ZeDTI::findById(c.mKindId));
      for (u32 i = 0; i < p->getResourceCount(); ++i) {
        const uWork::ResourceRow& row = p->getResourceTable()[i];
        // A null row has no file to write; in the load it goes to the missing hook.
        if (!row.mpPath) continue;
        // makeFilePath works on a resource object, so a short-lived one of the row's class is
        // created to carry the path and is deleted as soon as the file name is known.
        cResource* probe = static_cast<cResource*>(const_cast<ZeDTI*>(row.mpClass)->newInstance());
        if (!probe) continue;
        probe->setPath(row.mpPath);
        char file[sResource::kFilePathMax];
        manager->makeFilePath(probe, file, probe->mAttr & cResource::kAttrCompact);
        delete probe;
        std::string path = file;
        // Resource paths use backslashes, which std::filesystem treats as ordinary characters
        // outside Windows. Without the replacement parent_path would not find the folders there.
        for (char& ch : path)
          if (ch == '\\') ch = '/';
        // An output stream does not create folders, so they must exist first. Folders that are
        // already there are no error, which matters because many rows share one.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // Costumes repeat paths, for example the damage motions. Such a file is simply written
        // again with the same text.
        std::ofstream(path, std::ios::binary) << "not a resource";
        ++mFiles;
      }
      delete p;
    }
    sInfoMan::env().mpGameSys->mMemberIndex = 0;
  }
  // Declared before mMain and therefore destroyed after it, so the root is still there while the
  // main object shuts down.
  gametest::ModelRoot mRoot;
  sNoxMain mMain;
  // Counts written rows, not distinct files: a path shared by eight costumes adds eight.
  u32 mFiles = 0;
};

TEST_F(CostumeTree, EveryRowIsAskedForInOrderAndNullRowsReachTheMissingHook) {
  // The 22 tables have 506 rows, of which the expected lists leave 34 null, so 472 are named. The
  // bound of 440 shows that the fixture did its work, while allowing for classes whose record
  // makes no object.
  EXPECT_GT(mFiles, 22u * 20u);
  Probe mara;
  mara.loadResources(mara.getResourceTable(), mara.getResourceCount());
  // Every row, named or null, is handed over or reported, in row order and
  // with its own class; the end row is never read. The files are not
  // resources: what still loads (camera sets, chains) is handed over.
  ASSERT_EQ(mara.mSeen.size(), 23u);
  // Missing and taken rows are compared alike. The size check before the loop keeps the index in
  // range.
  for (u32 r = 0; r < 23; ++r) EXPECT_STREQ(mara.mSeen[r].mpClass->getName(), kResourceClass[r]) << r;
  // Mara's montage row is null.
  EXPECT_FALSE(mara.mSeen[11].mbTaken);
  // Rows after the five motion lists come with the number 5.
  for (u32 r = 11; r < 23; ++r)
    if (mara.mSeen[r].mbTaken) {
      // Checked for rows that were handed over, since a row reported missing holds -1.
      EXPECT_EQ(mara.mSeen[r].mIndex, 5) << r;
    }
  // The three camera sets fill the player's three slots in row order.
  for (u32 i = 0; i < uPlayer::kAHCameraNum; ++i)
    if (mara.mSeen[13 + i].mbTaken) {
      // Slots 0, 1 and 2 belong to rows 13, 14 and 15, the rAHCamera entries of kResourceClass. A
      // set that was reported missing leaves its slot unchecked.
      EXPECT_NE(mara.mAHCamera[i].get(), nullptr) << i;
    }
}

}  // namespace uPlayerClassesTest
