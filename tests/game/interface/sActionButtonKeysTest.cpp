// The prompts on the keyboard: the pad system's input kind and the live
// user's key assignments choose a prompt's art element through the default
// link, and the demo kit gives every key element a picture of its key.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/io/ZeMemoryStream.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/sActionButton.h"
#include "tests/game/pawn/player/PadTestRig.h"
#include "tools/interface/KeyCapArt.h"
#include "tools/interface/LayoutWriter.h"
#include "tools/interface/OverlayLayouts.h"

namespace {

std::string artName(s32 art) {
  const char* name = sActionButton::getArtName(u32(art));
  return name ? name : "?";
}

// Button index 1 (the pick-up and open prompts) names option 15's key, a
// shoulder button option 4's; the pad shows its own button, and a key
// option without a key keeps the pad's art.
TEST(ActionButtonKeys, TheDefaultLinkNamesTheAssignedKeyOnlyOnTheKeyboard) {
  struct Case {
    const char* mName;
    bool mbKeyboard;
    s32 mOption, mKeyId;
    s32 mCode;
    const char* mArt;
  } cases[] = {
      {"keyboard: F picks up", true, 15, 36, 1, "pc_f"},
      {"keyboard: Enter", true, 15, 3, 1, "pc_enter"},
      {"keyboard: the left mouse button", true, 4, 96, 7, "pc_maus_left"},
      {"keyboard: no key assigned", true, 15, 0, 1, "X"},
      {"pad: X", false, 15, 36, 1, "X"},
      {"pad: LB", false, 4, 96, 7, "LB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    padtest::PadRig rig;
    rig.assign(c.mOption, c.mKeyId);
    if (c.mbKeyboard) rig.keyboardMouse();
    sActionButton::Link& link = sActionButton::defaultLink();
    sActionButton::setLink(nullptr);
    EXPECT_EQ(link.isKeyboardMode(), c.mbKeyboard);
    sActionButton system;
    EXPECT_EQ(artName(system.remapForKeyboard(c.mCode, 0)), c.mArt);
  }
}

// The layout's key elements draw their cells of the key sheet; the pad's
// buttons stay tinted quads.
TEST(ActionButtonKeys, TheKitsKeyElementsDrawTheirCellsOfTheKeySheet) {
  rLayoutSpr layout;
  std::vector<u8> bytes = layoutWriter::build(overlayLayouts::actionButtons());
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  ASSERT_TRUE(layout.load(&stream));
  const cLayoutSprite& tree = layout.mLayoutSpr;
  std::set<std::pair<s32, s32>> corners;
  u32 keys = 0;
  for (u32 i = 0; i < tree.getSpriteNum(); ++i) {
    const cSprite* s = tree.getSprite(s32(i));
    const std::string name = s->mName.getText();
    if (name.rfind("pc_", 0) != 0) continue;
    ++keys;
    const ZeRect& r = s->mImageRect;
    EXPECT_EQ(r.right - r.left, s32(keyCapArt::kCell)) << name;
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= s32(keyCapArt::kSheetWidth) &&
                r.bottom <= s32(keyCapArt::kSheetHeight))
        << name;
    EXPECT_TRUE(corners.insert({r.left, r.top}).second) << name << " shares a cell";
    EXPECT_EQ(s->mColor, 0xFFFFFFFFu) << name;
  }
  EXPECT_EQ(keys, 119u);  // the key elements' names, each once
}

// What the sheet shows in a cell: ink in the face's middle, a lit mouse
// button on its own side. Texels are RGBA.
class KeySheet : public ::testing::Test {
protected:
  static void SetUpTestSuite() { spSheet = new art::Image(keyCapArt::sheet()); }
  static void TearDownTestSuite() { delete spSheet; }
  // Texels of a cell's region (cell coordinates) that pass a test.
  template <class Test>
  static u32 count(u32 art, s32 x0, s32 y0, s32 x1, s32 y1, Test test) {
    const ZeRect cell = keyCapArt::cellOf(art);
    u32 n = 0;
    for (s32 y = y0; y < y1; ++y)
      for (s32 x = x0; x < x1; ++x) {
        const u8* t = &spSheet->rgba[(size_t(cell.top + y) * spSheet->width + size_t(cell.left + x)) * 4];
        n += test(t);
      }
    return n;
  }
  static bool ink(const u8* t) { return t[3] > 200 && t[0] < 80 && t[1] < 80 && t[2] < 80; }
  static bool lit(const u8* t) { return t[3] > 200 && t[0] > 200 && t[1] > 100 && t[1] < 180 && t[2] < 80; }
  static inline art::Image* spSheet = nullptr;
};

TEST_F(KeySheet, CapsCarryTheirLabelsAndMiceTheirButtons) {
  ASSERT_FALSE(spSheet->rgba.empty()) << "the font did not open";
  // Label ink lies in the face and only there: the letters differ cell by cell.
  for (const char* name : {"pc_f", "pc_e", "pc_1", "pc_space", "pc_f12", "pc_up", "pc_en"}) {
    s32 art = -1;
    for (u32 n = 0; n < sActionButton::kArtNum; ++n)
      if (artName(s32(n)) == name) art = s32(n);
    ASSERT_GE(art, 0) << name;
    EXPECT_GT(count(u32(art), 12, 10, 52, 46, ink), 30u) << name << ": no label";
    EXPECT_EQ(count(u32(art), 0, 0, 64, 2, [](const u8* t) { return t[3] != 0; }), 0u) << name << ": not a cap";
  }
  auto inkOf = [](u32 art) {
    std::vector<u8> mask;
    count(art, 0, 0, 64, 64, [&](const u8* t) {
      mask.push_back(ink(t));
      return false;
    });
    return mask;
  };
  EXPECT_NE(inkOf(69), inkOf(68));  // "pc_f", "pc_e"
  // The left button lit on the left of the mouse, the right on the right.
  EXPECT_GT(count(129, 16, 4, 31, 26, lit), 100u);
  EXPECT_EQ(count(129, 33, 4, 48, 26, lit), 0u);
  EXPECT_GT(count(130, 33, 4, 48, 26, lit), 100u);
  EXPECT_EQ(count(130, 16, 4, 31, 26, lit), 0u);
}

}  // namespace
