// The loop-bound check of our GLSL: the forms it takes and each way a loop
// can lose its compile-time bound; and every program the shader tool writes
// passes it.
#include <gtest/gtest.h>

#include "tools/shaderpack/GlslLoopCheck.h"
#include "tools/shaderpack/SystemShaders.h"

namespace {

// Both tests call glslLoops::unboundedLoop, which answers with an empty string when it finds no
// unbounded loop and otherwise with a message that starts with the line and kind of the loop. The
// first runs it on small hand-written sources, one table row for each form; the second on the
// vertex, pixel and geometry source of each program from systemShaders::programs(). Neither needs
// a render device, as the check works on text.
TEST(GlslLoopCheck, TakesConstantBoundsAndRefusesEveryOtherLoop) {
  const struct {
    const char* what;
    const char* source;
    const char* fault;  // the start of the answer; "" for a bounded loop
  } cases[] = {
      {"literal bounds", "void f() { for (int i = 0; i < 16; ++i) { s += i; } }", ""},
      {"a const limit, a nested loop without braces",
       "const int taps = 5;\nvoid f() {\n  for (int i = 0; i < taps; i++)\n    for (int j = -2; j <= 2; j += 2) s += t[i + j];\n}", ""},
      {"counting down, float steps", "void f() { for (float y = 1.0; y >= -1.0; y -= 0.5) s += y; }", ""},
      {"a loop in a comment", "// while (true)\n/* do { } */ void f() {}", ""},
      {"a uniform limit", "uniform int n;\nvoid f() {\n  for (int i = 0; i < n; ++i) s += i;\n}", "line 3: a for loop whose condition"},
      {"a uniform start", "void f() { for (int i = n; i < 4; ++i) s += i; }", "line 1: a for loop whose counter"},
      {"a step away from the limit", "void f() { for (int i = 0; i < 4; --i) s += i; }", "line 1: a for loop whose step moves"},
      {"a zero step", "void f() { for (int i = 0; i < 4; i += 0) s += i; }", "line 1: a for loop whose step is not"},
      {"the body moves the counter", "void f() { for (int i = 0; i < 4; ++i) { i = 0; } }", "line 1: a for loop whose body"},
      {"the body bumps the counter", "void f() { for (int i = 0; i < 4; ++i) { s += t[i++]; } }", "line 1: a for loop whose body"},
      {"a condition on another variable", "void f() { for (int i = 0; j < 4; ++i) s += i; }", "line 1: a for loop whose condition"},
      {"no condition", "void f() { for (int i = 0; ; ++i) s += i; }", "line 1: a for loop whose condition"},
      {"a while loop", "void f() {\n  while (s < 1.0) s += d;\n}", "line 2: a while loop"},
      {"a do loop", "void f() { do { s += d; } while (s < 1.0); }", "line 1: a do loop"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string fault = glslLoops::unboundedLoop(c.source);
    // Bounded cases compare the whole answer, because every string starts with "" and a prefix
    // test would let a wrong refusal pass. The others match only the start, so the rest of the
    // message may change.
    if (c.fault[0] == '\0')
      EXPECT_EQ(fault, "");
    else
      EXPECT_EQ(fault.rfind(c.fault, 0), 0u) << fault;
  }
}

TEST(GlslLoopCheck, EveryWrittenProgramHasBoundedLoops) {
  // Counted so that an empty program list fails below instead of passing with nothing checked.
  size_t programs = 0;
  for (const systemShaders::Program& p : systemShaders::programs()) {
    EXPECT_EQ(glslLoops::unboundedLoop(p.vertex), "") << p.name << ".vert";
    EXPECT_EQ(glslLoops::unboundedLoop(p.pixel), "") << p.name << ".frag";
    EXPECT_EQ(glslLoops::unboundedLoop(p.geometry), "") << p.name << ".geom";
    ++programs;
  }
  EXPECT_GT(programs, 0u);
}

}  // namespace
