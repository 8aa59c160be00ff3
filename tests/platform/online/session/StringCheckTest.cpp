// The text check: printable UTF-8 accepted, everything else refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/online/session/StringCheck.h"

namespace {

using online::u32;

// Runs verifyString over a table of byte strings, including the edges of UTF-8, and keeps two
// outcomes apart: the return code tells whether the check could run, the answer whether the text
// was accepted.
TEST(StringCheck, AcceptsPrintableUtf8AndRefusesTheRest) {
  struct Case {
    const char* what;
    std::string text;
    bool accepted;
  };
  // C2 85 decodes to U+0085 and is refused, while C2 A0 is U+00A0 and passes. F4 90 80 80 would be
  // U+110000, one past the last code point.
  const Case cases[] = {
      {"empty", "", true},
      {"ascii", "Ready? Go!", true},
      {"two-byte", "caf\xC3\xA9", true},
      {"three-byte", "\xE2\x82\xAC 5", true},
      {"four-byte", "\xF0\x9F\x8E\xAE", true},
      {"highest code point", "\xF4\x8F\xBF\xBF", true},
      {"line feed", "a\nb", false},
      {"NUL inside", std::string("a\0b", 3), false},
      {"DEL", "a\x7F", false},
      {"C1 control", "\xC2\x85", false},
      {"first non-control after C1", "\xC2\xA0", true},
      {"lone continuation", "\x80", false},
      {"cut sequence", "\xE2\x82", false},
      {"overlong slash", "\xC0\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false},
      {"five-byte lead", "\xF8\x88\x80\x80\x80", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts nonzero, so an accepted text passes only if the call writes 0.
    u32 answer = 1;
    ASSERT_EQ(online::verifyString(c.text.data(), u32(c.text.size()), &answer), online::kResultSuccess);
    EXPECT_EQ(answer, c.accepted ? 0u : online::kStringRefused);
  }
  u32 answer = 0;
  EXPECT_EQ(online::verifyString(nullptr, 3, &answer), online::kResultFailure);
  EXPECT_EQ(online::verifyString("a", 1, nullptr), online::kResultFailure);
}

}  // namespace
