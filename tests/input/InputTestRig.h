// Shared by the input tests: every test runs on a scripted input layer unless
// it installs another, and the pad tests run on a main system whose clock the
// test moves.
#pragma once

#include <gtest/gtest.h>

#include "core/app/sMain.h"
#include "platform/input/Input.h"

namespace inputtest {

class ScriptedInputEnvironment final : public ::testing::Environment {
public:
  void SetUp() override { platform::input::set(&mInput); }
  void TearDown() override { platform::input::set(nullptr); }
  platform::input::ScriptedInput mInput;
};
inline ::testing::Environment* const kScriptedInputEnvironment =
    ::testing::AddGlobalTestEnvironment(new ScriptedInputEnvironment);

// A scripted layer of its own, and the main system's millisecond clock at `start`.
struct Rig {
  explicit Rig(u64 start = 5000, f32 fps = 60.0f) {
    main.mTimer = start;
    main.mFps = fps;
  }
  platform::input::ScriptedInput input;
  platform::input::ScopedInput scoped{input};
  sMain main;
};

}  // namespace inputtest
