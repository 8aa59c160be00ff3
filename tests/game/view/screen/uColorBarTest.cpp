// The colour-bar screen: pad 0's trigger bits cycle its three images and
// its viewer bit asks for the model viewer.
#include <gtest/gtest.h>

#include <string>

#include "game/view/area/sNoxArea.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/screen/uColorBar.h"

namespace {

TEST(ColorBar, PadCyclesColourAspectBrightAndAsksForTheViewer) {
  sNoxPad pads;
  sNoxArea areas;
  uColorBar bar;
  EXPECT_EQ(bar.mCurrent, 2u);  // bright first
  EXPECT_EQ(bar.getTransMode(), 1u);
  struct Step {
    u32 trg;
    u32 current;
  };
  const Step steps[] = {{0x1000, 0}, {0, 0}, {0x8000, 1}, {0x0004, 1}, {0xF000, 2}, {0x2000, 0}};
  for (const Step& s : steps) {
    pads.mTrg[0] = s.trg;
    pads.mTrg[1] = 0xF000;  // other pads do nothing
    bar.move();
    EXPECT_EQ(bar.mCurrent, s.current) << std::hex << s.trg;
  }
  EXPECT_FALSE(areas.getRequest() && std::string(areas.getRequest()) == "aViewer");
  pads.mTrg[0] = 0x8;
  bar.move();
  ASSERT_NE(areas.getRequest(), nullptr);
  EXPECT_STREQ(areas.getRequest(), "aViewer");
}

}  // namespace
