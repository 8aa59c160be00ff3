// Setting a registered property from a "name=value" text: the integer
// reader's bases, signs and ranges, and every kind of refusal.
#include <gtest/gtest.h>

#include <string>

#include "core/object/ZePropertyAssign.h"
#include "core/object/ZePropertyList.h"

namespace {

// An object with one property for each case the assigner must tell apart is set from "name=value"
// texts. The name selects a registered record, the record's kind decides whether it can be set and
// which integer range applies, and the parsed number is then written to the member or passed to a
// setter. One test covers the integer reader alone, one the successful writes, and one the
// refusals, which must give a reason and leave the object unchanged.
class paTarget : public ZeObject {
public:
  void registerProperties(ZePropertyList* list) override {
    // The marker has a name, so a text can address it like a property; "Flags=1" must be refused
    // by kind, not reported as unknown.
    list->addMarker(this, ZeProperty::kGroup, "Flags", 6);
    list->addMember(this, "mFlag", ZeProperty::kU32, &mFlag);
    list->addMember(this, "mLevel", ZeProperty::kS16, &mLevel);
    list->addMember(this, "mOn", ZeProperty::kBool, &mOn);
    list->addMember(this, "mRate", ZeProperty::kF32, &mRate);
    list->addArray(this, "mWord", ZeProperty::kU32, mWord);
    list->addMember(this, "mShown", ZeProperty::kU32, &mShown, ZeProperty::kAttrReadOnly);
    list->addAccessor<&paTarget::getOdd, &paTarget::setOdd>(this, "Odd", ZeProperty::kU8);
    // Same getter as "Odd" but no setter, so the record can be read and not assigned.
    list->addAccessor<&paTarget::getOdd>(this, "OddView", ZeProperty::kU8);
    list->addMarker(this, ZeProperty::kGroupEnd, "", 2);
  }
  u8 getOdd() { return mOdd; }
  void setOdd(u8 value) { mOdd = value; }
  // Starts nonzero so that replacing differs from merging: "mFlag=0x1" must leave 1, where OR-ing
  // the bits would leave 0x11.
  u32 mFlag = 0x10;
  // Two bytes wide with mOn directly behind it. Writing -2 as 32 bits would put 0xFF into mOn,
  // which the width test would notice.
  s16 mLevel = 0;
  bool mOn = false;
  f32 mRate = 1;
  u32 mWord[2] = {};
  u32 mShown = 0;
  u8 mOdd = 1;
};

}  // namespace

TEST(ZePropertyAssign, ReadsIntegersOfEachKindWithinItsRange) {
  struct Case {
    const char* mpText;
    u16 mType;
    bool mbOk;
    // Expected bits in the width of the type, zero-extended to 64: "-1" as kS16 is 0xFFFF, not 64
    // one bits. Ignored for rejected texts.
    u64 mValue;
  } cases[] = {
      {"0", ZeProperty::kU32, true, 0},
      {"4294967295", ZeProperty::kU32, true, 0xFFFFFFFFu},
      {"4294967296", ZeProperty::kU32, false, 0},
      {"0x1", ZeProperty::kU32, true, 1},
      {"0XfF", ZeProperty::kU8, true, 0xFF},
      {"0x100", ZeProperty::kU8, false, 0},
      {"18446744073709551615", ZeProperty::kU64, true, ~u64(0)},
      {"18446744073709551616", ZeProperty::kU64, false, 0},
      {"0x10000000000000000", ZeProperty::kU64, false, 0},
      {"-1", ZeProperty::kU32, false, 0},
      {"-1", ZeProperty::kS16, true, 0xFFFF},
      {"-32768", ZeProperty::kS16, true, 0x8000},
      {"-32769", ZeProperty::kS16, false, 0},
      {"32767", ZeProperty::kS16, true, 0x7FFF},
      {"32768", ZeProperty::kS16, false, 0},
      {"-0x80", ZeProperty::kS8, true, 0x80},
      {"-9223372036854775808", ZeProperty::kS64, true, u64(1) << 63},
      {"9223372036854775808", ZeProperty::kS64, false, 0},
      {"1", ZeProperty::kBool, true, 1},
      {"2", ZeProperty::kBool, false, 0},
      {"", ZeProperty::kU32, false, 0},
      {"0x", ZeProperty::kU32, false, 0},
      {"-", ZeProperty::kS32, false, 0},
      {"12a", ZeProperty::kU32, false, 0},
      {" 1", ZeProperty::kU32, false, 0},
      {"+1", ZeProperty::kU32, false, 0},
      {"0x1g", ZeProperty::kU32, false, 0},
      {"1", ZeProperty::kF32, false, 0},
      {"1", ZeProperty::kString, false, 0},
  };
  for (const Case& c : cases) {
    u64 value = 0;
    EXPECT_EQ(ZePropertyAssign::parseInteger(c.mpText, c.mType, &value), c.mbOk) << '"' << c.mpText << '"';
    // A rejected text is checked only for its result, not for what it leaves in value.
    if (c.mbOk) {
      EXPECT_EQ(value, c.mValue) << c.mpText;
    }
  }
  // Starts at 7 so that any write during the refusal of a null text would show, even a zero.
  u64 untouched = 7;
  EXPECT_FALSE(ZePropertyAssign::parseInteger(nullptr, ZeProperty::kU32, &untouched));
  EXPECT_EQ(untouched, 7u);
}

TEST(ZePropertyAssign, SetsTheNamedPropertyAndWritesOnlyItsWidth) {
  paTarget target;
  EXPECT_EQ(ZePropertyAssign::assign(&target, "mFlag=0x1"), ZePropertyAssign::kSet);
  EXPECT_EQ(target.mFlag, 1u) << "the value replaces the word";
  EXPECT_EQ(ZePropertyAssign::assign(&target, "mLevel=-2"), ZePropertyAssign::kSet);
  EXPECT_EQ(target.mLevel, -2);
  EXPECT_EQ(target.mOn, false) << "the next member is not touched";
  EXPECT_EQ(ZePropertyAssign::assign(&target, "mOn=1"), ZePropertyAssign::kSet);
  EXPECT_TRUE(target.mOn);
  // This name is backed by accessors, so the value reaches mOdd through setOdd.
  EXPECT_EQ(ZePropertyAssign::assign(&target, "Odd=5"), ZePropertyAssign::kSet);
  EXPECT_EQ(target.mOdd, 5);
}

TEST(ZePropertyAssign, RefusesWithTheReasonAndLeavesTheObjectAlone) {
  struct Case {
    const char* mpText;
    // The results separate the stages of reading. A text with no '=' or no name is malformed, but
    // "mFlag=" has both and fails on its empty value. Names are case-sensitive, so "mflag" is
    // unknown. "mRate=1" carries a readable integer and still fails, because of the property's
    // kind.
    ZePropertyAssign::Result mResult;
  } cases[] = {
      {"mFlag", ZePropertyAssign::kMalformed},
      {"=1", ZePropertyAssign::kMalformed},
      {"mMissing=1", ZePropertyAssign::kUnknownName},
      {"mflag=1", ZePropertyAssign::kUnknownName},
      {"Flags=1", ZePropertyAssign::kUnsupportedKind},  // a group marker
      {"mRate=1", ZePropertyAssign::kUnsupportedKind},
      {"mWord=1", ZePropertyAssign::kUnsupportedKind},
      {"mShown=1", ZePropertyAssign::kUnsupportedKind},
      {"OddView=3", ZePropertyAssign::kUnsupportedKind},
      {"mFlag=", ZePropertyAssign::kBadValue},
      {"mFlag=ten", ZePropertyAssign::kBadValue},
      {"mFlag=0x100000000", ZePropertyAssign::kBadValue},
      {"mLevel=40000", ZePropertyAssign::kBadValue},
  };
  for (const Case& c : cases) {
    // A new target for each case keeps a stray write from affecting the cases after it.
    paTarget target;
    std::string why;
    EXPECT_EQ(ZePropertyAssign::assign(&target, c.mpText, &why), c.mResult) << c.mpText;
    // Every refusal must fill in a reason; the pointer is optional, as the other calls show.
    EXPECT_FALSE(why.empty()) << c.mpText;
    EXPECT_EQ(target.mFlag, 0x10u) << c.mpText;
    EXPECT_EQ(target.mLevel, 0) << c.mpText;
    EXPECT_EQ(target.mOdd, 1) << c.mpText;
  }
  EXPECT_EQ(ZePropertyAssign::assign(nullptr, "mFlag=1"), ZePropertyAssign::kUnknownName);
  // With both arguments null the result is about the text, so a bad text takes precedence over a
  // missing object.
  EXPECT_EQ(ZePropertyAssign::assign(nullptr, nullptr), ZePropertyAssign::kMalformed);
}
