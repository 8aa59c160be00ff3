// Display names of the debug tools.
#include <gtest/gtest.h>

#include "core/ZeDebug.h"

// Runs a table of names through ZeDebug::displayName, whose result is a pointer into its argument,
// so nothing has to be freed.
TEST(ZeDebug, DisplayNameDropsThePrefix) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"uModel::Joint", "Joint"}, {"sRender", "Render"}, {"mSize", "Size"},   {"mpModel", "Model"},
      {"cUnit", "Unit"},          {"rArchive", "Archive"}, {"tFoo::Bar", "Bar"}, {"aGame", "Game"},
      {"mFoo::Bar", "Foo::Bar"},  {"ZeObject", "ZeObject"}, {"mpx", "mpx"},   {"mp", "mp"},
      {"uA", "uA"},               {"m", "m"},               {"", ""},         {"value", "value"},
  };
  for (const auto& c : cases) EXPECT_STREQ(ZeDebug::displayName(c.in), c.out) << c.in;
  // The result points into the given text.
  const char* text = "sCollision";
  // EXPECT_EQ on two char pointers compares addresses, so a copy holding equal text would fail
  // here.
  EXPECT_EQ(ZeDebug::displayName(text), text + 1);
  EXPECT_EQ(ZeDebug::displayName(nullptr), nullptr);
}
