// Shared text: body sharing, appending, formatting, ordering and reference counts across threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/ZeString.h"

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
    c = c;  // self-assignment keeps the body alive
    EXPECT_STREQ(c.getText(), "hello");
    EXPECT_EQ(a.getRefCount(), 3);
  }
  EXPECT_EQ(a.getRefCount(), 1);
  ZeString moved(std::move(a));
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
    const int sign = order < 0 ? -1 : (order > 0 ? 1 : 0);
    EXPECT_EQ(sign, c.expected) << '"' << c.a << "\" vs \"" << c.b << '"';
    EXPECT_EQ(a == b, c.expected == 0);
  }
  ZeString x("abd"), y("abb");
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
    threads.emplace_back([&shared] {
      for (int i = 0; i < kRounds; ++i) {
        ZeString copy(shared);
        ZeString other;
        other = copy;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(shared.getRefCount(), 1);
  EXPECT_STREQ(shared.getText(), "shared across threads");
}
