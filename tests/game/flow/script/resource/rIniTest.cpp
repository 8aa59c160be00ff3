// Ini text tables: the parse rules as one table of texts and the values they
// register, the stream's load and the lookups by name and type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "game/flow/script/resource/rIni.h"

namespace initest {

// One expected value: name, type and its reading (a string's text, else the
// number as text).
struct Value {
  const char* mName;
  u16 mType;
  std::string mText;
};

// Turns a value into text so that one string comparison serves the three number types and strings.
// A float goes through std::to_string, which prints six decimals (1.5 becomes "1.500000"), so the
// expected texts in the cases are made with the same call. Types not named here are read as signed
// numbers.
std::string reading(const ZeProperty& p) {
  switch (p.mType) {
    case ZeProperty::kString:
      return p.getString();
    case ZeProperty::kF32:
      return std::to_string(p.getF32());
    case ZeProperty::kU32:
      return std::to_string(p.getU32());
    default:
      // The accessor returns the value as unsigned, so the cast is what makes a negative number
      // print with its sign.
      return std::to_string(s32(p.getU32()));
  }
}

TEST(IniTable, ParseRules) {
  struct Case {
    const char* mWhat;
    std::string mText;
    std::vector<Value> mValues;  // every value the table holds
  };
  // The form of the text picks the type: 0f gives a float, 0x an unsigned number, quotes a string,
  // anything else a signed decimal, so 012 is 12 and not octal 10. The prefix decides even when no
  // digits follow: 0fx still registers a float of 0. An empty value list means that the text must
  // register nothing. The zero byte case passes its length of 9, since a string built from the
  // bare literal would end before B=2.
  const Case cases[] = {
      {"float in a section",
       "[Game]\nSpeed = 0f1.5\n",
       {{"Game.Speed", ZeProperty::kF32, std::to_string(1.5f)}}},
      {"hex and decimal before any section",
       "Mask=0x1F\r\nCount=012\r\n",
       {{"Mask", ZeProperty::kU32, "31"}, {"Count", ZeProperty::kS32, "12"}}},
      {"quoted word with a trailing comment",
       "Name=\"word\" ; note\n",
       {{"Name", ZeProperty::kString, "word"}}},
      {"no closing quote", "Name=\"word ; note\n", {}},
      {"blank-led, two-word and blank-before-equals keys",
       " A=1\nB C=2\nD \t=3\n",
       {{"D", ZeProperty::kS32, "3"}}},
      {"values and comments, CR LF",
       "A=1 # one\r\nB=2\r\n",
       {{"A", ZeProperty::kS32, "1"}, {"B", ZeProperty::kS32, "2"}}},
      {"values and comments, LF",
       "A=1 # one\nB=2",
       {{"A", ZeProperty::kS32, "1"}, {"B", ZeProperty::kS32, "2"}}},
      {"empty header ends the section",
       "[S]\nA=1\n[]\nB=2\n",
       {{"S.A", ZeProperty::kS32, "1"}, {"B", ZeProperty::kS32, "2"}}},
      {"unterminated header keeps the section", "[S]\n[T\nA=1\n", {{"S.A", ZeProperty::kS32, "1"}}},
      {"rest of a header ignored, blanks in names", "[a b] x=9\nk=1\n", {{"a b.k", ZeProperty::kS32, "1"}}},
      {"unparsable numbers",
       "A=12abc\nB=abc\nC=0fx\n",
       {{"A", ZeProperty::kS32, "12"},
        {"B", ZeProperty::kS32, "0"},
        {"C", ZeProperty::kF32, std::to_string(0.0f)}}},
      {"comment lines, empty key or value", "#A=1\n;B=2\n=3\nC=\nD= ;x\n", {}},
      {"a comment before '=' ends the key", "A#=1\n", {}},
      {"blanks inside and after a value belong to it",
       "S=\"a b\" \nT = \"x\"\n",
       {{"S", ZeProperty::kString, "a b"}, {"T", ZeProperty::kString, "x"}}},
      {"a two-byte character hides a comment byte", "S=\"\x81;\"\n", {{"S", ZeProperty::kString, "\x81;"}}},
      {"a zero byte ends the parse", std::string("A=1\n\0B=2\n", 9), {{"A", ZeProperty::kS32, "1"}}},
      {"a last line without an end", "[S]\nA=0x", {{"S.A", ZeProperty::kU32, "0"}}},
      {"a header at the data's end", "A=1\n[S", {{"A", ZeProperty::kS32, "1"}}},
      {"a lead byte last", "A=\"\x81", {}},
  };
  for (const Case& c : cases) {
    rIni table;
    table.parse(c.mText.data(), u32(c.mText.size()));
    u32 count = 0;
    // Counting the whole list catches values that should not have been registered, which the
    // lookups by name below would miss.
    for (ZeProperty* p = table.getPropertyList()->getLast(); p; p = p->mpNewer) ++count;
    EXPECT_EQ(count, c.mValues.size()) << c.mWhat;
    for (const Value& v : c.mValues) {
      ZeProperty* p = table.find(v.mName, v.mType);
      // The assertion ends the whole test on a missing value, so the null pointer is never read
      // and the remaining cases do not run.
      ASSERT_NE(p, nullptr) << c.mWhat << ": " << v.mName;
      EXPECT_EQ(reading(*p), v.mText) << c.mWhat << ": " << v.mName;
    }
  }
}

TEST(IniTable, TheLaterOfEqualNamesIsFoundAndLoadReplacesTheTable) {
  // Three values share the name G.A. The two signed ones compete and the later, 2, is found, while
  // the string is reached by its own type and hides neither.
  const std::string text = "[G]\nA=1\nA=2\nA=\"s\"\n";
  ZeMemoryStream stream(const_cast<char*>(text.data()), u32(text.size()), ZeMemoryStream::kReadable);
  rIni table;
  ASSERT_TRUE(table.load(&stream));
  ZeProperty* a = table.find("G.A", ZeProperty::kS32);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getU32(), 2u);
  EXPECT_STREQ(table.find("G.A", ZeProperty::kString)->getString(), "s");
  EXPECT_EQ(table.find("G.A", ZeProperty::kF32), nullptr);

  const std::string other = "B=1\n";
  ZeMemoryStream second(const_cast<char*>(other.data()), u32(other.size()), ZeMemoryStream::kReadable);
  ASSERT_TRUE(table.load(&second));
  EXPECT_EQ(table.find("G.A", ZeProperty::kS32), nullptr) << "the earlier load's values are gone";
  EXPECT_NE(table.find("B", ZeProperty::kS32), nullptr);
  ZeMemoryStream out;
  EXPECT_FALSE(table.save(&out));
}

// A stream that reports more bytes than it delivers.
class ShortStream : public ZeMemoryStream {
public:
  using ZeMemoryStream::ZeMemoryStream;
  // For the four bytes of "A=1\n" this reports 14, so a load that trusts the size asks for ten
  // bytes that never come.
  u32 getSize() override { return ZeMemoryStream::getSize() + 10; }
};

TEST(IniTable, AShortStreamLoadsAnEmptyTable) {
  std::string text = "A=1\n";
  ShortStream stream(text.data(), u32(text.size()), ZeMemoryStream::kReadable);
  rIni table;
  // The load still succeeds, but the four bytes that did arrive are not parsed, although they form
  // a complete line.
  EXPECT_TRUE(table.load(&stream));
  EXPECT_EQ(table.find("A", ZeProperty::kS32), nullptr);
  EXPECT_EQ(table.getPropertyList()->count(), 0u);
}

TEST(IniTable, ATextOfMoreValuesThanThePoolHoldsStopsAtThePool) {
  std::string text;
  // Every line is one valid value with its own name, so the text needs 100 records more than the
  // whole pool has.
  for (u32 n = 0; n < ZePropertyList::kPoolSize + 100; ++n)
    text += "K" + std::to_string(n) + "=" + std::to_string(n) + "\n";
  // The pool is shared between property lists, so records taken before this test lower what the
  // table can get. The count is read before the table exists to serve as the baseline for both
  // checks.
  const u32 inUse = ZePropertyList::getPoolInUse();
  {
    rIni table;
    table.parse(text.data(), u32(text.size()));
    const u32 held = table.getPropertyList()->count();
    EXPECT_EQ(held, ZePropertyList::kPoolSize - inUse);
    // Names start at K0, so with held records the last one kept is K(held - 1), and K(held) is the
    // first one dropped.
    ZeProperty* last = table.find(("K" + std::to_string(held - 1)).c_str(), ZeProperty::kS32);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getU32(), held - 1);
    EXPECT_EQ(table.find(("K" + std::to_string(held)).c_str(), ZeProperty::kS32), nullptr);
  }
  EXPECT_EQ(ZePropertyList::getPoolInUse(), inUse) << "the table gives its records back";
}

}  // namespace initest
