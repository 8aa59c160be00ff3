// The unit helpers' text routines: room codes, "_id" codes, numbered tags and
// placement file names, each as a table of names.
#include <gtest/gtest.h>

#include "game/pawn/sub/cSub.h"

namespace cSubTextTest {

TEST(cSubText, PacksStageRooms) {
  struct Case {
    s32 kind, number;
    u8 code;
  };
  const Case cases[] = {{1, 19, 39}, {1, 20, 255}, {3, 19, 79}, {5, 0, 255}, {0, 20, 255}, {0, -1, 255}, {0, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(cSub::packStageRoom(c.kind, c.number), c.code) << c.kind << "," << c.number;
  EXPECT_EQ(cSub::getIdKindLetter(0), 's');
  EXPECT_EQ(cSub::getIdKindLetter(3), 'f');
  EXPECT_EQ(cSub::getIdKindLetter(4), 0);
  EXPECT_EQ(cSub::getIdKindLetter(-1), 0);
}

TEST(cSubText, ReadsIdCodesOfNames) {
  struct Case {
    const char* name;
    u8 kind;
    s32 number;
    u8 code;
  };
  const Case cases[] = {
      {"door_ids05", 0, 5, 5},
      {"door_IDf12", 3, 12, 72},  // the copy is lower-cased
      {"x_idf1a", 3, 1, 61},      // tested as hexadecimal, read as decimal
      {"door_idx05", 5, -1, 255},
      {"door", 5, -1, 255},
      {"door_idm", 1, -1, 255},   // no character after the kind letter
      {"door_ido7", 2, 7, 47},    // one character when the name ends after it
      {"door_ido7g", 2, -1, 255},
      {"door_idm25", 1, 25, 255},  // a number past 19 gives no room
      {"a_ids01_idm02", 0, 1, 1},  // the first "_id" counts
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cSub::getIdKind(c.name), c.kind) << c.name;
    EXPECT_EQ(cSub::getIdNumber(c.name), c.number) << c.name;
    EXPECT_EQ(cSub::getIdCode(c.name), c.code) << c.name;
  }
}

TEST(cSubText, ReadsNumbersAfterTags) {
  struct Case {
    s32 (*read)(const char*);
    const char* name;
    s32 number;
  };
  const Case cases[] = {
      {cSub::getNumberAfterMS, "Lamp_mS345", 345}, {cSub::getNumberAfterMS, "lamp_ms12", 12},
      {cSub::getNumberAfterMS, "lamp_MS7", -1},    {cSub::getNumberAfterMS, "lamp_MSx", -1},
      {cSub::getNumberAfterMS, "lamp_MS", -1},     {cSub::getNumberAfterMS, "lamp", -1},
      {cSub::getNumberAfterU, "box_u07x", 7},      {cSub::getNumberAfterSP, "fire_SP100", 100},
      {cSub::getNumberAfterEm, "s300_EM10", 10},   {cSub::getNumberAfterEm, "s300_em2b", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.read(c.name), c.number) << c.name;
  EXPECT_EQ(cSub::getNumberAfter("lamp_MS12", "_ms", false), -1);  // without lower-casing the case counts
  EXPECT_EQ(cSub::getNumberAfter("lamp_ms12", "_ms", false), 12);
}

TEST(cSubText, TellsPlacementFileNamesApart) {
  struct Case {
    const char* name;
    bool ins, enemy, item;
  };
  const Case cases[] = {
      {"s101_ins.lot.xml", true, false, false},
      {"S101_INS", true, false, false},
      {"x101_ins.lot.xml", false, false, false},
      {"s1a1_ins.lot.xml", false, false, false},
      {"s300_em10.lot.xml", false, true, false},
      {"s300_em2b", false, true, false},
      {"s300_eq2b", false, false, false},
      {"s200_item.lot.xml", false, false, true},
      {"s200item", false, false, true},
      {"s20", false, false, false},
      {"s200", false, false, false},
      {"", false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cSub::isInsLotName(c.name), c.ins) << c.name;
    EXPECT_EQ(cSub::isEnemyLotName(c.name), c.enemy) << c.name;
    EXPECT_EQ(cSub::isItemLotName(c.name), c.item) << c.name;
  }
}

}  // namespace cSubTextTest
