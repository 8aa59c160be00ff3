// State-machine parameters and conditions: the values each kind produces, and
// the test table by code and operand types.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/ai/fsm/cAIFSMParameter.h"
#include "tests/game/ai/fsm/FsmTestSupport.h"

namespace {

// An operand: 'i' s32, 'f' f32, 'b' bool, 's' string, 'n' bit number, 'x' a
// property the owner does not have (no value), '-' absent.
struct Operand {
  // Selects which of the other fields counts. 'i', 'b' and 'n' read mInt (for 'b' any nonzero
  // value is true), 'f' reads mFloat, 's' reads mText; 'x' and '-' read none.
  char mKind;
  s32 mInt = 0;
  f32 mFloat = 0.0f;
  const char* mText = "";
};

// Makes a new parameter for each call and hands it to the caller; evaluate passes it straight to a
// condition's slot. An absent operand, or an unknown kind, is a null pointer.
cAIFSMParameter* makeOperand(const Operand& o) {
  switch (o.mKind) {
    case 'i': {
      auto* p = new cAIFSM::ParamConstS32;
      p->mConstS32 = o.mInt;
      return p;
    }
    case 'f': {
      auto* p = new cAIFSM::ParamConstF32;
      p->mConstF32 = o.mFloat;
      return p;
    }
    case 'b': {
      // A bool operand is built from a nested condition: kAlways makes it true without operands,
      // and code 0 has no test and so gives false.
      auto* condition = new cAIFSM::Condition;
      condition->mCondition = o.mInt ? u32(cAIFSM::Condition::kAlways) : 0u;
      return new cAIFSM::ParamSubCondition(condition);
    }
    case 's': {
      auto* p = new cAIFSM::ParamConstString;
      p->mConstString = o.mText;
      return p;
    }
    case 'n': {
      auto* p = new cAIFSM::ParamBitNo32;
      p->mBitNo32 = o.mInt;
      return p;
    }
    case 'x': return new cAIFSM::ParamProperty("mMissing");
    default: return nullptr;
  }
}

bool evaluate(u32 code, const Operand& a, const Operand& b) {
  cAIFSM::Condition condition;
  condition.setParam(0, makeOperand(a));
  condition.setParam(1, makeOperand(b));
  condition.mCondition = code;
  return condition.evaluate(nullptr);
}

Operand I(s32 v) { return {'i', v}; }
Operand F(f32 v) { return {'f', 0, v}; }
Operand B(bool v) { return {'b', v ? 1 : 0}; }
Operand S(const char* v) { return {'s', 0, 0.0f, v}; }
Operand N(s32 v) { return {'n', v}; }
const Operand kAbsent{'-'};
const Operand kNoValue{'x'};
const f32 kNaN = std::numeric_limits<f32>::quiet_NaN();

// Each row gives a code, both operands and the result. For example {9, I(0x30), N(36)}: bit number
// 36 wraps to 4, the mask is 0x10, and 0x30 contains it, so the row holds; N(6) gives 0x40, which
// 0x30 lacks. In {3, I(-1), F(-1.5f)} B is truncated to -1 and equals A, while {5, F(-1.5f),
// I(-1)} compares as floats, where -1.5 is below -1.
TEST(FsmCondition, TestsFollowTheTableOfCodesAndOperandTypes) {
  struct Case {
    u32 mCode;
    Operand mA, mB;
    bool mExpected;
  } cases[] = {
      // Codes without a test, and the constant one.
      {0, I(1), I(1), false}, {10, I(1), I(1), false}, {15, I(1), I(1), false}, {19, I(1), I(1), false},
      {0xFFFFFFFF, I(1), I(1), false}, {18, kAbsent, kAbsent, true},
      // Truth of A.
      {1, I(0), kAbsent, false}, {2, I(0), kAbsent, true}, {1, I(-5), kAbsent, true}, {1, B(true), kAbsent, true},
      {1, F(1.0f), kAbsent, false}, {1, kAbsent, kAbsent, false}, {2, kAbsent, kAbsent, true},
      {2, kNoValue, kAbsent, true},
      // An absent operand: the tests fail, their negations hold.
      {3, I(1), kAbsent, false}, {4, I(1), kAbsent, true}, {5, kAbsent, I(1), false}, {6, kAbsent, I(1), true},
      {7, I(1), kAbsent, false}, {8, I(1), kAbsent, true}, {9, I(1), kAbsent, false}, {16, I(1), kAbsent, false},
      {17, kAbsent, I(1), false}, {3, kNoValue, kNoValue, false}, {4, kNoValue, kNoValue, true},
      // A's type rules: B truncated toward zero for an integer A, converted for a float A.
      {3, I(-1), F(-1.5f), true}, {7, I(-1), F(-1.5f), false}, {5, F(-1.5f), I(-1), true},
      {3, F(2.9f), I(2), false}, {3, I(2), F(2.9f), true}, {3, I(5), F(5.9f), true}, {5, I(5), F(5.9f), false},
      {8, I(5), F(5.9f), true}, {6, I(5), F(5.9f), true},
      // Bools: true counts as -1 for an integer A; an integer B as its truth for a bool A.
      {3, I(1), B(true), false}, {3, I(-1), B(true), true}, {3, I(0), B(false), true}, {3, B(true), I(5), true},
      {3, B(true), B(true), true}, {3, B(false), B(true), false}, {5, B(false), B(true), false},
      {3, B(true), F(1.0f), false},
      // All bits of the mask B.
      {9, I(0x30), N(36), true}, {9, I(0x30), N(6), false}, {9, I(0x30), B(true), false}, {9, I(-1), B(true), true},
      {9, I(0x0F), N(2), true}, {9, I(0x0F), N(5), false}, {9, I(0x30), F(16.9f), true}, {9, B(true), I(1), false},
      {9, I(0x30), S("x"), false},
      // And, or.
      {16, I(6), F(1.9f), false}, {17, I(6), F(1.9f), true}, {16, I(6), I(2), true}, {17, I(0), I(0), false},
      {16, B(true), B(false), false}, {17, B(true), B(false), true}, {16, B(true), I(3), true},
      {16, I(1), B(true), true}, {16, F(1.0f), I(1), false}, {17, B(false), F(1.0f), false},
      // Strings: length first, then bytes; only against strings.
      {5, S("zz"), S("aaa"), true}, {7, S("aaa"), S("zz"), true}, {5, S("abc"), S("abd"), true},
      {5, S("abd"), S("abc"), false}, {3, S("abc"), S("abc"), true}, {3, S(""), S(""), true},
      {5, S(""), S("a"), true}, {5, S("\xff"), S("\x01\x01"), true}, {3, S("1"), I(1), false},
      {5, I(1), S("2"), false},
      // A NaN equals nothing and orders with nothing.
      {3, F(kNaN), F(kNaN), false}, {4, F(kNaN), F(kNaN), true}, {5, F(kNaN), F(1.0f), false},
      {7, F(kNaN), I(1), false}, {8, F(kNaN), F(1.0f), true},
      // Float B truncation saturates; NaN gives 0.
      {3, I(0x7FFFFFFF), F(3e9f), true}, {3, I(s32(0x80000000)), F(-3e9f), true}, {3, I(0), F(kNaN), true},
      {7, I(0), F(kNaN), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(evaluate(c.mCode, c.mA, c.mB), c.mExpected)
        << "code " << c.mCode << ": " << c.mA.mKind << " " << c.mA.mInt << " " << c.mA.mFloat << " / " << c.mB.mKind
        << " " << c.mB.mInt << " " << c.mB.mFloat;
  }
}

// 2147483520 is the largest f32 below 2^31 and converts exactly; 2147483648 is one past the s32
// maximum and is clamped to 0x7FFFFFFF. The clamp matters because C++ leaves an out-of-range float
// to integer conversion undefined, infinity and NaN included.
TEST(FsmCondition, FloatsTruncateTowardZeroAndSaturate) {
  struct Case {
    f32 mIn;
    s32 mOut;
  } cases[] = {{1.9f, 1}, {-1.9f, -1}, {2147483520.0f, 2147483520}, {2147483648.0f, 0x7FFFFFFF},
               {-2147483648.0f, s32(0x80000000)}, {-1e30f, s32(0x80000000)}, {1e30f, 0x7FFFFFFF},
               {std::numeric_limits<f32>::infinity(), 0x7FFFFFFF}, {kNaN, 0}};
  for (const Case& c : cases) EXPECT_EQ(cAIFSMParameter::truncate(c.mIn), c.mOut) << c.mIn;
}

// The number is reduced modulo 32 before the shift: 35 becomes 3 and gives 8, 36 becomes 4 and
// gives 0x10, and -1 becomes 31 and gives the sign bit.
TEST(FsmParameter, BitNumbersWrapAtThirtyTwo) {
  const s32 cases[][2] = {{0, 1}, {5, 32}, {31, s32(0x80000000)}, {33, 2}, {35, 8}, {36, 0x10}, {-1, s32(0x80000000)}};
  for (const auto& c : cases) {
    cAIFSM::ParamBitNo32 p;
    p.mBitNo32 = c[0];
    EXPECT_EQ(p.getValue(nullptr), cAIFSMParameter::kTypeS32);
    EXPECT_EQ(p.mS32, c[1]) << c[0];
  }
}

// Member order matters: the agent keeps a pointer to the owner, so it is declared last and
// destroyed first.
class FsmProperty : public ::testing::Test {
protected:
  FsmProperty() {
    // Set before reset, which fills the agent's property list from this owner; the names looked up
    // in the tests come from that list.
    mAgent.mpOwner = &mOwner;
    mAgent.reset();
  }
  FsmWorld mWorld;
  tFsmOwner mOwner;
  cAIFSMAgent mAgent;
};

// Narrow integers are widened by their own signedness: s8 -128 stays -128, u8 200 stays 200. A u32
// keeps its bits, so 0xFFFFFFFF reads as -1. The u64, f64 and vector properties exist but give
// type 0, the same answer as a missing or wrongly cased name.
TEST_F(FsmProperty, PropertiesAreReadByExactNameAtEveryCall) {
  mOwner.mS8 = -128;
  mOwner.mS16 = -3;
  mOwner.mU8 = 200;
  mOwner.mU16 = 65535;
  mOwner.mU32 = 0xFFFFFFFF;
  mOwner.mS32 = -7;
  mOwner.mBool = true;
  mOwner.mF32 = 2.5f;
  mOwner.mString = "door";
  mOwner.mU64 = 5;
  mOwner.mF64 = 1.0;
  struct Case {
    const char* mName;
    u32 mType;
    s32 mS32;
  } cases[] = {{"mS8", 10, -128},  {"mS16", 10, -3},  {"mU8", 10, 200}, {"mU16", 10, 65535}, {"mU32", 10, -1},
               {"mS32", 10, -7},   {"mBool", 3, 0},   {"mF32", 12, 0},  {"mString", 14, 0}, {"mU64", 0, 0},
               {"mF64", 0, 0},     {"mVector", 0, 0}, {"ms32", 0, 0},   {"", 0, 0},         {"mMissing", 0, 0}};
  for (const Case& c : cases) {
    cAIFSM::ParamProperty p(c.mName);
    EXPECT_EQ(p.getValue(&mAgent), c.mType) << c.mName;
    EXPECT_EQ(p.mType, c.mType) << c.mName;
    if (c.mType == cAIFSMParameter::kTypeS32) {
      EXPECT_EQ(p.mS32, c.mS32) << c.mName;
    }
  }
  cAIFSM::ParamProperty flag("mBool"), real("mF32"), text("mString");
  flag.getValue(&mAgent);
  real.getValue(&mAgent);
  text.getValue(&mAgent);
  EXPECT_EQ(flag.mBool, 1);
  EXPECT_EQ(real.mF32, 2.5f);
  EXPECT_STREQ(text.mString.getText(), "door");
  // No cache: the next call reads the new value; no agent, no value.
  mOwner.mF32 = -1.0f;
  real.getValue(&mAgent);
  EXPECT_EQ(real.mF32, -1.0f);
  EXPECT_EQ(real.getValue(nullptr), 0u);
}

// mKeys has four elements, so index 3 is the last that reads and 4 gives no value. mPlainKey fails
// even at index 0, because what counts is the array attribute and not the type.
TEST_F(FsmProperty, ArrayElementsNeedAnArrayPropertyAndAnIndexBelowItsCount) {
  mOwner.mKeys[2] = 44;
  mOwner.mKeys[3] = 55;
  mOwner.mPlainKey = 9;
  mAgent.reset();
  struct Case {
    const char* mName;
    u32 mIndex;
    u32 mType;
    s32 mValue;
  } cases[] = {{"mKeys", 2, 10, 44}, {"mKeys", 3, 10, 55}, {"mKeys", 4, 0, 0}, {"mPlainKey", 0, 0, 0},
               {"mMissing", 0, 0, 0}};
  for (const Case& c : cases) {
    cAIFSM::ParamArrayProperty p;
    p.mPropertyName = c.mName;
    p.mIndex = c.mIndex;
    EXPECT_EQ(p.getValue(&mAgent), c.mType) << c.mName << " " << c.mIndex;
    if (c.mType) {
      EXPECT_EQ(p.mS32, c.mValue);
    }
  }
  // The shared record keeps its own element index.
  EXPECT_EQ(mAgent.mPropertyList.findByName("mKeys")->mIndex, 0u);
}

TEST_F(FsmProperty, ASingletonBindingIsRetriedUntilTheOwnerRegistersThenKept) {
  tFsmOwner singleton;
  singleton.mS32 = 12;
  cAIFSM::ParamProperty p("mS32");
  p.mpOwner = &singleton;
  EXPECT_EQ(p.getValue(&mAgent), 0u);  // the agent's owner is not asked
  EXPECT_EQ(p.mpProperty, nullptr);
  // Gives the registry a record for this very object, which is what the parameter looks up; the
  // failed attempt before left mpProperty null, so the search is made again.
  mWorld.registry()->registerOwner(&singleton);
  EXPECT_EQ(p.getValue(&mAgent), cAIFSMParameter::kTypeS32);
  EXPECT_EQ(p.mS32, 12);
  const ZeProperty* kept = p.mpProperty;
  ASSERT_NE(kept, nullptr);
  // The kept pointer is to the property, not to a value: 13 is read through the same pointer that
  // gave 12.
  singleton.mS32 = 13;
  p.getValue(&mAgent);
  EXPECT_EQ(p.mS32, 13);
  EXPECT_EQ(p.mpProperty, kept);
}

TEST_F(FsmProperty, SubConditionsAreEvaluatedAfreshAndSettersReplaceOperands) {
  auto* inner = new cAIFSM::Condition;
  inner->setPropertyCompare("mBool", cAIFSM::Condition::kIsTrue, nullptr);
  EXPECT_EQ(inner->mpParamB, nullptr);
  cAIFSM::Condition outer;
  outer.setSubConditions(inner, cAIFSM::Condition::kIsTrue, nullptr);
  EXPECT_FALSE(outer.evaluate(&mAgent));
  mOwner.mBool = true;
  EXPECT_TRUE(outer.evaluate(&mAgent));
  // Without a condition it still yields a bool, false, rather than no value.
  cAIFSM::ParamSubCondition empty;
  EXPECT_EQ(empty.getValue(&mAgent), cAIFSMParameter::kTypeBool);
  EXPECT_EQ(empty.mBool, 0);
  // Replaces both operands, so the nested condition no longer takes part: mS32 is 4, and 4 > 3
  // decides.
  outer.setConstS32Compare("mS32", cAIFSM::Condition::kGreater, 3);
  mOwner.mS32 = 4;
  EXPECT_TRUE(outer.evaluate(&mAgent));
  // A null property name leaves A absent. The test still holds, because kNotLess is a negation and
  // the comparison it negates fails for an absent operand.
  outer.setConstF32Compare(nullptr, cAIFSM::Condition::kNotLess, 1.0f);
  EXPECT_EQ(outer.mpParamA, nullptr);
  EXPECT_TRUE(outer.evaluate(&mAgent));
  outer.deleteParam(1);
  EXPECT_EQ(outer.getParam(1), nullptr);
}

}  // namespace
