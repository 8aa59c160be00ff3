// Shared text: body sharing, appending, formatting, ordering, reference counts
// across threads, and the readings of settings and names.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/ZeString.h"
#include "core/object/ZeArray.h"

// Checks ZeString as a handle to a counted body that copies share. The tests look at body
// addresses and reference counts as well as at the text, because sharing can't be seen from the
// text alone. Appending gives the changed string a body of its own, while the case changes work in
// the shared body and so reach every holder. An empty text is held as no body at all, a state most
// operations are tried on.
TEST(ZeString, EmptyTextsHaveNoBody) {
  ZeString a(""), b(nullptr), c;
  for (const ZeString* s : {&a, &b, &c}) {
    EXPECT_EQ(s->getBody(), nullptr);
    EXPECT_STREQ(s->getText(), "");
    EXPECT_EQ(s->getLength(), 0u);
  }
  a.format("%s", "");
  EXPECT_EQ(a.getBody(), nullptr);
}

TEST(ZeString, BodyLayoutAndSharing) {
  ZeString a("hello");
  ASSERT_NE(a.getBody(), nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.getBody()) % 16, 0u);
  EXPECT_EQ(a.getBody()->mLength, 5);
  EXPECT_EQ(a.getRefCount(), 1);
  {
    ZeString b(a);
    ZeString c;
    c = b;
    EXPECT_EQ(b.getBody(), a.getBody());
    EXPECT_EQ(c.getBody(), a.getBody());
    EXPECT_EQ(a.getRefCount(), 3);
    ZeString& same = c;
    // Assignment has to cope with source and target being one object; the count must come out as
    // it went in, at 3.
    c = same;  // self-assignment keeps the body alive
    EXPECT_STREQ(c.getText(), "hello");
    EXPECT_EQ(a.getRefCount(), 3);
  }
  // The block's end has dropped b and c, which gave back one reference each.
  EXPECT_EQ(a.getRefCount(), 1);
  ZeString moved(std::move(a));
  // A move hands the body over without counting it again, so the source is left empty and the
  // count stays 1.
  EXPECT_EQ(a.getBody(), nullptr);
  EXPECT_EQ(moved.getRefCount(), 1);
  moved.release();
  EXPECT_EQ(moved.getBody(), nullptr);  // release leaves no dangling body behind
  moved.release();
}

TEST(ZeString, AppendMakesNewBodyAndLeavesSharersAlone) {
  ZeString empty;
  empty.appendText("ab");
  EXPECT_STREQ(empty.getText(), "ab");

  ZeString a("ab");
  ZeString shared(a);
  // The old body stays alive through shared, so its address can't be reused for the new one and
  // comparing the two pointers is meaningful.
  const ZeString::Body* old = a.getBody();
  a.appendText("cd");
  EXPECT_STREQ(a.getText(), "abcd");
  EXPECT_EQ(a.getLength(), 4u);
  EXPECT_NE(a.getBody(), old);
  EXPECT_STREQ(shared.getText(), "ab");
  EXPECT_EQ(shared.getRefCount(), 1);

  ZeString target;
  target.append(shared);  // an empty string takes the other's body
  EXPECT_EQ(target.getBody(), shared.getBody());
  shared.append(ZeString());  // appending the empty text changes nothing
  EXPECT_EQ(shared.getBody(), target.getBody());
  // Appending no characters must leave the text as it is.
  a.appendText("");
  EXPECT_STREQ(a.getText(), "abcd");
}

TEST(ZeString, FormatCutsAt1023Characters) {
  ZeString s("old");
  s.format("%d-%s-%.1f", 42, "x", 2.5);
  EXPECT_STREQ(s.getText(), "42-x-2.5");
  std::string longText(3000, 'q');
  s.format("%s", longText.c_str());
  EXPECT_EQ(s.getLength(), 1023u);
  EXPECT_EQ(std::string(s.getText()), longText.substr(0, 1023));
}

TEST(ZeString, OrderingByLengthThenBytes) {
  struct Case {
    const char* a;
    const char* b;
    int expected;  // sign of a <=> b
  };
  const Case cases[] = {
      {"", "", 0},       {"", "a", -1},   {"a", "", 1},      {"b", "aa", -1},   // shorter first
      {"ab", "ac", -1},  {"ac", "ab", 1}, {"abc", "abc", 0}, {"\xff", "a", 1},  // bytes are unsigned
      {"zz", "aaa", -1},
  };
  for (const Case& c : cases) {
    ZeString a(c.a), b(c.b);
    const auto order = a <=> b;
    // Only the sign of the ordering is compared, as the table holds -1, 0 or 1.
    const int sign = order < 0 ? -1 : (order > 0 ? 1 : 0);
    EXPECT_EQ(sign, c.expected) << '"' << c.a << "\" vs \"" << c.b << '"';
    EXPECT_EQ(a == b, c.expected == 0);
  }
  ZeString x("abd"), y("abb");
  // The texts have equal length, so the first differing byte decides, and compare returns the
  // difference itself: 'd' - 'b' is 2.
  EXPECT_EQ(ZeString::compare(x.getBody(), y.getBody()), 'd' - 'b');
  EXPECT_EQ(ZeString::compare(x.getBody(), x.getBody()), 0);
}

// Copies made and dropped on several threads at once must keep the count exact.
TEST(ZeString, ReferenceCountsAreThreadSafe) {
  ZeString shared("shared across threads");
  constexpr int kThreads = 8;
  constexpr int kRounds = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each round takes two references, one by copy construction and one by assignment, and drops
    // both at its end. Eight threads with 20000 rounds make 320000 of each, and a single lost
    // update would leave the count wrong.
    threads.emplace_back([&shared] {
      for (int i = 0; i < kRounds; ++i) {
        ZeString copy(shared);
        ZeString other;
        other = copy;
      }
    });
  }
  // The count can be read as a final value only after all threads have ended.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(shared.getRefCount(), 1);
  EXPECT_STREQ(shared.getText(), "shared across threads");
}

struct TextReadingCase {
  const char* text;
  s32 asInt;
  u32 asHex;
  bool hex;
  bool isTrue;
};

TEST(ZeString, ReadsNumbersAndTruth) {
  const TextReadingCase cases[] = {
      {"", 0, 0, false, false},
      {"1f", 1, 31, true, false},
      {"g1", 0, 1, false, false},
      // A non-digit keeps its place: '1' lands on shift 8.
      {"1x1", 1, 257, false, false},
      // The ninth digit from the end lands on shift 0 again.
      {"123456789", 123456789, 0x23456789u + 1u, true, false},
      {"-42", -42, 4 * 16 + 2, false, false},
      {"true", 0, 0xE, false, true},
      {"True", 0, 0xE, false, false},
      {"TRUE", 0, 0xE, false, false},
      {"true ", 0, 0xE0, false, false},
      {"aBcD", 0, 0xABCD, true, false},
  };
  // toInt stops at the first character that is no digit, so "1f" gives 1. toHex goes on and leaves
  // a gap: in "true" only the e counts, giving 0xE, and the space in "true " moves it up one place
  // to 0xE0. isHex holds only when every character is a hex digit and there is at least one.
  for (const TextReadingCase& c : cases) {
    const ZeString s(c.text);
    EXPECT_EQ(s.toInt(), c.asInt) << c.text;
    EXPECT_EQ(s.toHex(), c.asHex) << c.text;
    EXPECT_EQ(s.isHex(), c.hex) << c.text;
    EXPECT_EQ(s.isTrue(), c.isTrue) << c.text;
  }
  EXPECT_DOUBLE_EQ(ZeString("2.5e1").toFloat(), 25.0);
  EXPECT_DOUBLE_EQ(ZeString().toFloat(), 0.0);
}

TEST(ZeString, CaseChangesReachEveryHolderOfTheBody) {
  ZeString a("Door_IDf12");
  const ZeString b(a);
  // The string b is const and still changes, because the lowering is done in the body it shares
  // with a.
  a.makeLower();
  EXPECT_STREQ(b.getText(), "door_idf12");
  a.makeUpper();
  EXPECT_STREQ(b.getText(), "DOOR_IDF12");
  ZeString empty;
  empty.makeLower();
  EXPECT_TRUE(empty.isEmpty());
}

TEST(ZeString, FindEqualsAndMid) {
  const ZeString text("lamp_ms12");
  EXPECT_EQ(text.find(ZeString("_ms")), 4);
  EXPECT_EQ(text.find(ZeString("_MS")), -1);
  // An empty text is found at the start, position 0, while -1 means not found.
  EXPECT_EQ(text.find(ZeString()), 0);
  EXPECT_EQ(ZeString().find(ZeString("a")), -1);

  EXPECT_TRUE(text.equals(ZeString("lamp_ms12")));
  EXPECT_FALSE(text.equals(ZeString("lamp_ms1")));
  EXPECT_TRUE(ZeString().equals(ZeString("")));

  struct MidCase {
    s32 first, last;
    const char* result;
  };
  // The last two ranges leave the text: they are clamped, never read past it.
  const MidCase cases[] = {{0, 3, "lamp"}, {5, 8, "ms12"}, {4, 3, ""}, {7, 20, "12"}, {-3, 1, "la"}, {9, 12, ""}};
  // Both ends of a range are included: in "lamp_ms12" the range 5 to 8 gives the four characters
  // "ms12". A range whose last comes before its first gives the empty text.
  for (const MidCase& c : cases) {
    // The old text shows that mid replaces what the target held, also when the result is empty.
    ZeString out("stale");
    text.mid(out, c.first, c.last);
    EXPECT_STREQ(out.getText(), c.result) << c.first << ".." << c.last;
  }
  ZeString self("abcdef");
  // Source and target are the same string here, so the source text must stay readable until the
  // result is made.
  self.mid(self, 1, 2);
  EXPECT_STREQ(self.getText(), "bc");
}

TEST(ZeString, PathsCompareWithoutCaseButWholly) {
  EXPECT_TRUE(ZeString::equalNoCase("Sound\\SE\\System00", "sound\\se\\system00"));
  EXPECT_TRUE(ZeString::equalNoCase("", ""));
  EXPECT_TRUE(ZeString::equalNoCase(nullptr, nullptr));
  EXPECT_FALSE(ZeString::equalNoCase("sound\\se", "sound\\se0"));  // a prefix is not the path
  EXPECT_FALSE(ZeString::equalNoCase("sound\\se0", "sound\\se"));
  EXPECT_FALSE(ZeString::equalNoCase("a", nullptr));
  EXPECT_FALSE(ZeString::equalNoCase("em0c01", "em0c02"));
}

TEST(ZeString, ClassNameMustDeriveFromTheRecord) {
  // The string names the class to look up, the argument is the class it must be or derive from.
  // The relation goes one way, so swapping the two gives false below.
  EXPECT_TRUE(ZeString("ZeHeapArray").isClassName(&ZeArray::DTI));
  EXPECT_TRUE(ZeString("ZeArray").isClassName(&ZeArray::DTI));
  EXPECT_FALSE(ZeString("ZeArray").isClassName(&ZeHeapArray::DTI));
  EXPECT_FALSE(ZeString("NoSuchClass").isClassName(&ZeObject::DTI));
  EXPECT_FALSE(ZeString().isClassName(&ZeObject::DTI));
}
