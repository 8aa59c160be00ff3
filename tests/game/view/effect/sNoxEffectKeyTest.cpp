// Effect keys (from class names, their paths and move lines), the weapon
// records, the stage's area-effect entries in priority order and the
// resources held for the stage.
#include "game/view/effect/sNoxEffect.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/ZeString.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAHEffect.h"
#include "game/flow/stage/aS601.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uOm120a.h"
#include "game/enemy/uEm46.h"
#include "game/object/truck/uOm1303_S109_Truck.h"
#include "game/object/uOmPile.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlCharacters.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWpShell.h"
#include "resource/cResource.h"

// An enemy class whose name is too short for its id: it lends only its name.
namespace keytest {
// Checks how a class becomes an effect key, how a key becomes a file path and move line, and what
// an effect system holds for a stage. Key::fromClass takes the kind from a class's ancestry and
// the id from its name; makeEffectPath and lineOfKind then need only the key's words. These and
// the weapon record lookup are static, so their tests build no system. The last two tests each
// build a local sNoxEffect and follow reference counts: the test keeps the reference from new, the
// system adds its own, and the test releases last.
class uEm4 : public uEnemy {
  ZE_DTI_DECLARE(uEm4)
};
ZE_DTI_DEFINE_NOINSTANCE(uEm4, uEnemy, ZeDTI::kAbstract, 0)
}  // namespace keytest

namespace {

using Key = sNoxEffect::EffectKey;

// All four arguments are u32, so a swapped pair still compiles: the order is kind, high id, low
// id, number.
Key key(u32 kind, u32 high, u32 low, u32 no) {
  Key k;
  k.mWord[Key::kKind] = kind;
  k.mWord[Key::kIdHigh] = high;
  k.mWord[Key::kIdLow] = low;
  k.mWord[Key::kNo] = no;
  return k;
}

// Uses the ZeString form of makeEffectPath; the random test below uses the char buffer form, so
// both are exercised.
std::string pathOf(const Key& k) {
  ZeString out;
  sNoxEffect::makeEffectPath(out, k);
  return out.getText();
}

TEST(NoxEffectKey, PathsAndMoveLinesOfEveryKind) {
  const struct {
    Key mKey;
    const char* mPath;
    u32 mLine;
  } cases[] = {
      {key(0, 0, 0x00, 0x62), "effect\\efl\\core\\cr0062", 18},
      {key(1, 0, 45, 0x1f), "effect\\efl\\stage\\s045\\s 451f", 20},
      {key(1, 0, 5, 0x0a), "effect\\efl\\stage\\s005\\s  50a", 20},
      {key(1, 0, 117, 0x0f), "effect\\efl\\stage\\s117\\s1170f", 20},
      {key(2, 0, 0x05, 0x01), "effect\\efl\\pl\\pl05\\pl0501", 19},
      {key(3, 0, 0x0c, 0x07), "effect\\efl\\em\\em0c\\em0c07", 19},
      {key(4, 0x10, 0x00, 0x03), "effect\\efl\\om\\om1000\\om100003", 19},
      {key(5, 0, 0x1c, 0x02), "effect\\efl\\wp\\wp1c\\wp1c02", 19},
      {key(6, 0x0a, 0x0b, 0x0c), "effect\\efl\\it\\it0a0b\\it0a0b0c", 19},
      {key(7, 0, 0x01, 0x02), "effect\\efl\\np\\np01\\np0102", 19},
      {key(8, 0, 0x03, 0x04), "effect\\efl\\ev\\ev03\\ev0304", 19},
      {key(9, 0x12, 0x34, 0x56), "effect\\efl\\id\\id1234\\id123456", 26},
      {key(10, 1, 2, 3), "", 11},
      {key(0xFFFFFFFFu, 1, 2, 3), "", 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mPath);
    EXPECT_EQ(pathOf(c.mKey), c.mPath);
    EXPECT_EQ(sNoxEffect::lineOfKind(c.mKey.mWord[Key::kKind]), c.mLine);
  }
  // The all-zero key is the core effect 0x00 number 0x00.
  EXPECT_EQ(pathOf(Key()), "effect\\efl\\core\\cr0000");
}

// Words past a byte, stage numbers past three digits and below zero: the
// path is what the printed forms "%02x", "%03d" and "%3d" give.
TEST(NoxEffectKey, PathsOfLargeWordsFollowThePrintedForms) {
  // The fixed seed gives the same 400 cases on each run, so a failure can be repeated.
  std::mt19937 random(118);
  // Masks of one, two, three and eight hex digits. Unmasked draws would nearly all be eight digits
  // long and would hardly test the zero padding.
  const u32 widths[] = {0xFu, 0xFFu, 0xFFFu, 0xFFFFFFFFu};
  for (u32 i = 0; i < 400; ++i) {
    const u32 kind = random() % 10;
    // Each draw has its own statement, which fixes their order. Two draws inside one expression
    // could be evaluated in either order and give other cases.
    const u32 highBits = u32(random());
    const u32 highWidth = widths[random() % 4];
    const u32 lowBits = u32(random());
    const u32 lowWidth = widths[random() % 4];
    const u32 noBits = u32(random());
    const u32 noWidth = widths[random() % 4];
    const u32 high = highBits & highWidth, low = lowBits & lowWidth, no = noBits & noWidth;
    // The longest form, kind 9 with three eight-digit words, takes 59 characters and the
    // terminator, so nothing is cut off.
    char expected[128] = "";
    // Both tables are indexed by kind: the first for kinds that print only the low id word, the
    // second for those that print high and low. Kinds 0 and 1 are null in both because they have
    // branches of their own.
    const char* one[] = {nullptr, nullptr, "pl", "em", nullptr, "wp", nullptr, "np", "ev", nullptr};
    const char* two[] = {nullptr, nullptr, nullptr, nullptr, "om", nullptr, "it", nullptr, nullptr, "id"};
    // Kind 1 reads the low word as signed: 0xFFFFFFFF is -1, which gives the directory "s-01" and
    // a file name that starts with "s -1".
    if (kind == 0)
      std::snprintf(expected, sizeof expected, "effect\\efl\\core\\cr%02x%02x", low, no);
    else if (kind == 1)
      std::snprintf(expected, sizeof expected, "effect\\efl\\stage\\s%03d\\s%3d%02x", s32(low), s32(low), no);
    else if (one[kind])
      std::snprintf(expected, sizeof expected, "effect\\efl\\%s\\%s%02x\\%s%02x%02x", one[kind], one[kind], low,
                    one[kind], low, no);
    else if (two[kind])
      std::snprintf(expected, sizeof expected, "effect\\efl\\%s\\%s%02x%02x\\%s%02x%02x%02x", two[kind], two[kind],
                    high, low, two[kind], high, low, no);
    char path[sNoxEffect::kEffectPathMax];
    sNoxEffect::makeEffectPath(path, key(kind, high, low, no));
    ASSERT_STREQ(path, expected) << kind << " " << high << " " << low << " " << no;
  }
}

TEST(NoxEffectKey, KeysFromClassNamesAndAncestry) {
  const struct {
    const ZeDTI* mClass;
    u32 mKind, mHigh, mLow;
  } cases[] = {
      {&aS601::DTI, 1, 0, 601},
      {&uOm083f::DTI, 4, 0x08, 0x3f},
      {&uOm120d::DTI, 4, 0x12, 0x0d},
      {&uEm10::DTI, 3, 0, 0x10},
      {&uEm46::DTI, 3, 0, 0x46},
      {ZeDTI::findByName("uWp1c", &uWeapon::DTI), 5, 0, 0x1c},
      {&uPl00DorinNormal::DTI, 2, 0, 0x00},
      // Non-hex digits, a name too short, no owner ancestry: the zero key.
      {&uWpShell::DTI, 0, 0, 0},
      {&keytest::uEm4::DTI, 0, 0, 0},
      {&sNoxEffect::DTI, 0, 0, 0},
      {nullptr, 0, 0, 0},
  };
  // The id digits are hex for units, so uOm083f gives 0x08 and 0x3f, but decimal for a stage, so
  // aS601 gives 601.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mClass ? c.mClass->getName() : "null");
    const Key k = Key::fromClass(c.mClass, 7);
    EXPECT_EQ(k.mWord[Key::kKind], c.mKind);
    EXPECT_EQ(k.mWord[Key::kIdHigh], c.mHigh);
    EXPECT_EQ(k.mWord[Key::kIdLow], c.mLow);
    // A class that gives no key loses the number too, so the result equals a default key and not
    // kind 0 with number 7.
    EXPECT_EQ(k.mWord[Key::kNo], c.mKind ? 7u : 0u);
  }
  EXPECT_EQ(pathOf(Key::fromClass(&uOm120d::DTI, 0x21)), "effect\\efl\\om\\om120d\\om120d21");
  // Starts from words that are not zero, so a set that returned early on null would leave them
  // behind and fail.
  Key k = key(1, 2, 3, 4);
  k.set(nullptr, 5);
  EXPECT_EQ(k.mWord[Key::kKind] | k.mWord[Key::kIdLow] | k.mWord[Key::kNo], 0u);
}

// The second byte must be 1 or there is no record; the low byte is the index and higher bytes are
// ignored. So 0x07011c and 0x011c both reach record 0x1c, while 0x1c alone has a second byte of 0
// and gets null.
TEST(NoxEffectKey, WeaponRecordsByTheSecondIdByte) {
  EXPECT_EQ(sNoxEffect::getEffectParam(0x07011c), sNoxEffect::getEffectParam(0x011c));
  EXPECT_NE(sNoxEffect::getEffectParam(0x0100), nullptr);
  EXPECT_EQ(sNoxEffect::getEffectParam(0x07011c) - sNoxEffect::getEffectParam(0x0100), 0x1c);
  EXPECT_EQ(sNoxEffect::getEffectParam(0x0701ff) - sNoxEffect::getEffectParam(0x0100), 255);
  EXPECT_EQ(sNoxEffect::getEffectParam(0x07021c), nullptr);
  EXPECT_EQ(sNoxEffect::getEffectParam(0x1c), nullptr);
}

// A box 200 across around the origin; the entries all cover it unless moved.
EffectArrayElement* entryOf(u32 priority, AHEffectData* data, f32 x = 0.0f) {
  // The cast holds only because kBox was asked for; another type would need its own shape class.
  auto* box = static_cast<AHShapeBox*>(AreaHitShape::createByType(AreaHitShape::kBox));
  box->mPos[0] = ZeVector3(x - 100, 0, 100);
  box->mPos[1] = ZeVector3(x + 100, 0, 100);
  box->mPos[2] = ZeVector3(x + 100, 0, -100);
  box->mPos[3] = ZeVector3(x - 100, 0, -100);
  box->mPosY = 0.0f;
  box->mHeight = 300.0f;
  auto* entry = new EffectArrayElement;
  entry->Priority = priority;
  entry->setShape(box);
  entry->setEffectData(data, 0);
  return entry;
}

// The default colour differs from the 0xFF0000FF given to one entry below, so a colour found there
// shows which entry it came from.
AHEffectColor* colorOf(s32 type, u32 color = 0xFF102030u) {
  auto* data = new AHEffectColor;
  data->ColorCorrectType = type;
  data->Color = color;
  return data;
}

TEST(NoxEffectKey, AreaEntriesLinkByPriorityOnceAndFindByKindAndPoint) {
  sNoxEffect effects;
  auto* list = new rAHEffect;
  list->setEffectNum(4);
  // Two entries share priority 10, and the expected order 1, 3, 2, 0 keeps them in list order.
  const u32 priorities[4] = {30, 10, 20, 10};
  for (u32 n = 0; n < 4; ++n) list->setEffect(entryOf(priorities[n], new AHEffectRain), n);
  effects.setStageEffectList(list);
  EXPECT_EQ(list->mRefCount, 2);
  std::vector<EffectArrayElement*> order;
  for (EffectArrayElement* e = list->mpPriorityTop; e; e = e->mpNextPriority) order.push_back(e);
  const std::vector<EffectArrayElement*> expected = {list->getEffect(1), list->getEffect(3), list->getEffect(2),
                                                     list->getEffect(0)};
  EXPECT_EQ(order, expected);
  // The same list again neither takes a reference nor links again.
  list->mpPriorityTop = list->getEffect(0);
  // The top now points at entry 0 of priority 30; a second linking would put entry 1 back.
  effects.setStageEffectList(list);
  EXPECT_EQ(list->mRefCount, 2);
  EXPECT_EQ(list->mpPriorityTop, list->getEffect(0));
  // Null gives back the system's reference, and the test's own keeps the list alive to be
  // refilled. Setting it again later then counts as a new list and links the new entries.
  effects.setStageEffectList(nullptr);
  EXPECT_EQ(list->mRefCount, 1);
  EXPECT_EQ(effects.findParamEntry(ZeVector3(0, 10, 0), 2, 0), nullptr) << "no list held";

  // Colours of correction types 3, 5 and 0 by rising priority, a wind, and a
  // colour far off; an entry without a shape is passed over.
  list->setEffectNum(6);
  list->setEffect(entryOf(40, colorOf(0)), 0);
  list->setEffect(entryOf(10, colorOf(3)), 1);
  list->setEffect(entryOf(20, colorOf(5, 0xFF0000FFu)), 2);
  list->setEffect(entryOf(5, new AHEffectWind), 3);
  list->setEffect(entryOf(1, colorOf(0), 5000.0f), 4);
  list->setEffect(entryOf(0, colorOf(0)), 5);
  // This entry has the lowest priority and type 0, so it would win every colour search if a
  // missing shape counted as a hit.
  list->getEffect(5)->setShape(nullptr);
  effects.setStageEffectList(list);
  const ZeVector3 inside(10, 50, 10);
  const struct {
    u32 mKind, mId;
    s32 mEntry;  // -1: none
  } finds[] = {{1, 0, 1}, {1, 3, 1}, {1, 5, 2}, {1, 7, 0}, {0, 0, 3}, {2, 0, -1}, {3, 0, -1}, {4, 0, -1}};
  // Id 0 accepts a colour of any type, and an entry of type 0 answers any id. So id 5 passes over
  // type 3 at priority 10 and takes entry 2, while id 7 falls through to entry 0.
  for (const auto& f : finds) {
    SCOPED_TRACE(testing::Message() << "kind " << f.mKind << " id " << f.mId);
    EXPECT_EQ(effects.findParamEntry(inside, f.mKind, f.mId), f.mEntry < 0 ? nullptr : list->getEffect(u32(f.mEntry)));
  }
  EXPECT_EQ(effects.findParamEntry(ZeVector3(5000, 50, 0), 1, 5), list->getEffect(4));
  EXPECT_EQ(effects.findParamEntry(ZeVector3(2500, 50, 0), 1, 0), nullptr) << "outside every shape";
  AHEffectColor found;
  ASSERT_TRUE(effects.findAreaHitColor(inside, 5, &found));
  EXPECT_EQ(found.Color, 0xFF0000FFu);
  EXPECT_FALSE(effects.findAreaHitColor(ZeVector3(2500, 50, 0), 0, &found));
  effects.setStageEffectList(nullptr);
  list->release();
}

TEST(NoxEffectKey, HeldResourcesOnceEachWithOneReference) {
  cResource* resources[7];
  for (cResource*& r : resources) r = new cResource;
  {
    sNoxEffect effects;
    effects.addResource(nullptr);
    EXPECT_EQ(effects.getResourceCapacity(), 0u);
    // Capacity grows to twice the old plus 2: 0, 2, 6, 14. The third resource overflows 2 and the
    // seventh overflows 6.
    const u32 capacities[7] = {2, 2, 6, 6, 6, 6, 14};
    for (u32 n = 0; n < 7; ++n) {
      effects.addResource(resources[n]);
      // A repeat must be recognised before the array grows: at n = 1 it is already full with 2 of
      // 2, and the capacity must stay 2.
      effects.addResource(resources[n]);
      EXPECT_EQ(effects.getResourceCapacity(), capacities[n]);
    }
    EXPECT_EQ(effects.getResourceNum(), 7u);
    EXPECT_EQ(effects.getResource(6), resources[6]);
    EXPECT_EQ(effects.getResource(7), nullptr);
    for (cResource* r : resources) EXPECT_EQ(r->mRefCount, 2);
    effects.releaseAll();
    EXPECT_EQ(effects.getResourceNum(), 0u);
    for (cResource* r : resources) EXPECT_EQ(r->mRefCount, 1);
    // The system gives back what it still holds when it goes.
    effects.addResource(resources[0]);
  }
  // The inner scope has ended, so the system's destructor has run; the test's own reference keeps
  // the count readable.
  EXPECT_EQ(resources[0]->mRefCount, 1);
  for (cResource* r : resources) r->release();
}

}  // namespace
