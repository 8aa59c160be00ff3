// A check of the GLSL we write: every loop runs a number of times fixed when
// the shader compiles. A loop whose bound comes from a uniform, a texture or
// a value the loop changes can run without end inside the driver, and the
// frame then never presents.
#pragma once

#include <string>

namespace glslLoops {

// The first loop of `source` without such a bound, as "line N: why"; empty
// when every loop has one. Accepted: `for (T i = A; i OP B; STEP)` where A
// and B are literals or `const` names set to literals, OP one of < <= > >=,
// STEP ++i, i++, --i, i--, i += C or i -= C (C a positive constant) moving
// i towards B, and a body that does not assign i. `while` and `do` loops are
// refused.
std::string unboundedLoop(const std::string& source);

}  // namespace glslLoops
