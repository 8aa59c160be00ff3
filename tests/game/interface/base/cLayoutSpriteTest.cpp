// Layout sprites and layouts: defaults, the world priority, alpha and matrix
// down the tree, frame passes, copies, lookups and re-parenting, and the
// parent chains that a copy refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/interface/base/cLayoutSprite.h"
#include "tests/core/DiagnosticsCapture.h"

namespace {

// A sprite appended to the layout with a name and a parent.
cSprite* addNamed(cLayoutSprite& layout, const char* name, cSprite* parent = nullptr) {
  auto* s = new cSprite;
  s->mName = name;
  s->mpParent = parent;
  layout.addSprite(s);
  return s;
}

ZeVector3 cornerOf(const cSprite& s, f32 x, f32 y) {
  const ZeMatrix& m = s.mWMat;
  return {x * m.m[0].x + y * m.m[1].x + m.m[3].x, x * m.m[0].y + y * m.m[1].y + m.m[3].y, 0};
}

TEST(LayoutSprite, DefaultsAndTheScaleKey) {
  cSprite s;
  EXPECT_EQ(s.mTransView, 0x83u);
  EXPECT_TRUE(s.mIsDisp);
  EXPECT_EQ(s.mAnimate, 1);
  EXPECT_EQ(s.mSprRect, (ZeRect{0, 0, 32, 32}));
  EXPECT_EQ(s.mImageRect, (ZeRect{0, 0, 32, 32}));
  EXPECT_EQ(s.mColor, 0xFFFFFFFFu);
  EXPECT_EQ(s.mPass, 13u);
  EXPECT_EQ(s.mSrcAlpha, 4);
  EXPECT_EQ(s.mDstAlpha, 5);
  EXPECT_EQ(s.mOpAlpha, 0);
  ASSERT_EQ(s.mAnimScale.getKeyNum(), 1u);
  EXPECT_EQ(s.mAnimScale.getKeyOf(0)->mFrame, 0u);
  EXPECT_EQ(s.mAnimScale.getKeyOf(0)->mValue, ZeVector3(1, 1, 1));
  EXPECT_EQ(s.mAnimScale.getKeyOf(0)->mMode, u32(cAnimBase::kModeLinear));
  EXPECT_EQ(s.mAnimPos.getKeyNum(), 0u);
}

TEST(LayoutSprite, PrioritySumsAndAlphaMultipliesDownTheChain) {
  cLayoutSprite layout;
  cSprite* root = addNamed(layout, "root");
  cSprite* mid = addNamed(layout, "mid", root);
  cSprite* leaf = addNamed(layout, "leaf", mid);
  root->mPri = 10;
  root->mColor = 0xC8102030;  // alpha 200
  mid->mPri = 5;
  mid->mColor = 0x64405060;  // alpha 100
  leaf->mPri = 0xFFFFFFFF;   // -1
  leaf->mColor = 0xFF708090;
  layout.calcWorldPriColors();
  EXPECT_EQ(root->mWPri, 10);
  EXPECT_EQ(mid->mWPri, 15);
  EXPECT_EQ(leaf->mWPri, 14);
  EXPECT_EQ(mid->mWColor, 0x4E405060u);   // 200 x 100 / 255 = 78; its own RGB
  EXPECT_EQ(leaf->mWColor, 0x4E708090u);  // 78 x 255 / 255
  // Two half-transparent levels: 128, then 64.
  mid->mColor = 0xFF405060;
  root->mColor = 0x80102030;
  leaf->mColor = 0x80708090;
  layout.calcWorldPriColors();
  EXPECT_EQ(mid->mWColor >> 24, 128u);
  EXPECT_EQ(leaf->mWColor >> 24, 64u);
}

TEST(LayoutSprite, LocalMatrixTurnsScalesAndPlaces) {
  cSprite s;
  s.mRot = {45, 45, 90};  // only z turns the sprite
  s.mScale = {2, 1, 7};
  s.mPos = {100, 50, 3};
  s.calcWorldMatrix();
  const ZeVector3 c = cornerOf(s, 32, 0);
  EXPECT_NEAR(c.x, 100.0f, 1e-4f);
  EXPECT_NEAR(c.y, 114.0f, 1e-4f);
  EXPECT_EQ(s.mWMat.m[3].z, 3.0f);
  EXPECT_EQ(s.mWMat.m[2], ZeVector4(0, 0, 1, 0));
  // Once per pass: a second call keeps the first matrix until the flag clears.
  s.mPos = {0, 0, 0};
  s.calcWorldMatrix();
  EXPECT_EQ(s.mWMat.m[3].x, 100.0f);
  s.mMatrixDone = 0;
  s.calcWorldMatrix();
  EXPECT_EQ(s.mWMat.m[3].x, 0.0f);
  // Unturned: the scale alone on the axes, exactly; a tenth of a degree turns.
  s.mRot = {30, 0, 0};
  s.mScale = {2, 3, 1};
  s.mMatrixDone = 0;
  s.calcWorldMatrix();
  EXPECT_EQ(s.mWMat.m[0], ZeVector4(2, 0, 0, 0));
  EXPECT_EQ(s.mWMat.m[1], ZeVector4(0, 3, 0, 0));
  s.mRot = {0, 0, 0.1f};
  s.mMatrixDone = 0;
  s.calcWorldMatrix();
  EXPECT_NEAR(s.mWMat.m[0].y, 2.0f * std::sin(0.1f * 3.14159265f / 180.0f), 1e-7f);
  EXPECT_LT(s.mWMat.m[1].x, 0.0f);
}

TEST(LayoutSprite, ChildMatrixFollowsItsParent) {
  cLayoutSprite layout;
  cSprite* parent = addNamed(layout, "p");
  cSprite* child = addNamed(layout, "c", parent);
  parent->mPos = {10, 20, 0};
  parent->mScale = {2, 2, 1};
  child->mPos = {5, 5, 0};
  EXPECT_EQ(layout.calcWorldMatrices(), 2u);
  EXPECT_EQ(cornerOf(*child, 0, 0), ZeVector3(20, 30, 0));
  EXPECT_EQ(layout.calcWorldMatrices(), 0u);  // computed once per pass
}

TEST(LayoutSprite, FrameEvaluatesParentsFirstOncePerPass) {
  cLayoutSprite layout;
  cSprite* parent = addNamed(layout, "p");
  cSprite* child = addNamed(layout, "c", parent);
  parent->mAnimate = 0;  // evaluated for its animated child all the same
  parent->mAnimPos.setLinearKey({0, 0, 0}, 0);
  parent->mAnimPos.setLinearKey({100, 0, 0}, 10);
  parent->mAnimPos.mLoop = false;
  child->mAnimPos.setLinearKey({1, 2, 0}, 0);
  layout.setFrame(5.0f);
  EXPECT_EQ(parent->mPos, ZeVector3(50, 0, 0));
  EXPECT_EQ(cornerOf(*child, 0, 0), ZeVector3(51, 2, 0));
  EXPECT_EQ(child->mFrame, 5.0f);
  EXPECT_TRUE(child->mMatrixDone);
  EXPECT_EQ(layout.calcWorldMatrices(), 0u);  // the frame made every matrix
  // Applied once per pass: a hand move sticks until the next pass.
  child->mPos = {7, 7, 7};
  child->setFrame(6.0f);
  EXPECT_EQ(child->mPos, ZeVector3(7, 7, 7));
  EXPECT_EQ(child->mFrame, 6.0f);
  // A track without keys never writes: the rotation moved by hand stays.
  child->mRot = {0, 0, 30};
  layout.setFrame(7.0f);
  EXPECT_EQ(child->mRot.z, 30.0f);
  EXPECT_EQ(child->mPos, ZeVector3(1, 2, 0));
}

TEST(LayoutSprite, CopyTakesWhatItShowsNotItsViewAnimateOrFrame) {
  cSprite source;
  source.mName = "from";
  source.mTransView = 1;
  source.mAnimate = 0;
  source.mFrame = 9;
  source.mColor = 0x11223344;
  source.mPri = 3;
  source.mIsDisp = false;
  source.mAnimColor.setLinearKey(0xFF00FF00, 4);
  source.mAnimColor.mLoop = false;
  cSprite copy;
  copy.copyFrom(source);
  EXPECT_EQ(copy.mTransView, 0x83u);
  EXPECT_EQ(copy.mAnimate, 1);
  EXPECT_EQ(copy.mFrame, 0.0f);
  EXPECT_EQ(copy.mColor, 0x11223344u);
  EXPECT_EQ(copy.mWPri, 3);
  EXPECT_FALSE(copy.mIsDisp);
  EXPECT_STREQ(copy.mName.getText(), "from");
  EXPECT_NE(copy.mName.getBody(), source.mName.getBody());
  ASSERT_EQ(copy.mAnimColor.getKeyNum(), 1u);
  EXPECT_NE(copy.mAnimColor.getKey(0), source.mAnimColor.getKey(0));
  EXPECT_FALSE(copy.mAnimColor.mLoop);
}

TEST(Layout, CopyPointsParentsIntoTheCopyAndSkipsEmptyEntries) {
  cLayoutSprite source;
  cSprite* root = addNamed(source, "SysRoot");
  addNamed(source, "a", root);
  source.mSprites.push(nullptr);  // an entry a resize left empty
  cSprite outside;
  addNamed(source, "b", &outside);  // a parent the list does not hold
  cLayoutSprite copy;
  copy.copyFrom(source);
  ASSERT_EQ(copy.getSpriteNum(), 4u);
  EXPECT_EQ(copy.getSprite(2), nullptr);
  EXPECT_EQ(copy.getSprite(1)->mpParent, copy.getSprite(0));
  EXPECT_EQ(copy.getSprite(3)->mpParent, nullptr);
  EXPECT_EQ(copy.getParentIndex(copy.getSprite(1)), 0);
  EXPECT_EQ(copy.findSysRoot(), copy.getSprite(0));
}

TEST(Layout, CopyCutsCyclesAndChainsPastTheLimit) {
  DiagnosticsCapture diagnostics;
  cLayoutSprite source;
  cSprite* a = addNamed(source, "a");
  cSprite* b = addNamed(source, "b", a);
  a->mpParent = b;  // a cycle
  cSprite* top = addNamed(source, "top");
  cSprite* at = top;
  for (u32 i = 1; i < 66; ++i) at = addNamed(source, "chain", at);  // 66 in one chain
  // Walks stop at the limit on the source itself.
  source.calcWorldPriColors();
  source.setFrame(1.0f);
  EXPECT_EQ(source.calcWorldMatrices(), 0u);
  cLayoutSprite copy;
  copy.copyFrom(source);
  const std::string text = diagnostics.take();
  EXPECT_NE(text.find("2 sprites"), std::string::npos) << text;  // one line for all
  EXPECT_EQ(text.find('\n'), text.size() - 1);
  EXPECT_EQ(copy.getSprite(0)->mpParent, nullptr);
  EXPECT_EQ(copy.getSprite(1)->mpParent, copy.getSprite(0));
  // The 65th of the chain became a root (in list order, shallow first): the
  // 64 above it stay linked, and so does the one below it.
  EXPECT_EQ(copy.getSprite(66)->mpParent, nullptr);
  EXPECT_EQ(copy.getSprite(65)->mpParent, copy.getSprite(64));
  EXPECT_EQ(copy.getSprite(67)->mpParent, copy.getSprite(66));
}

TEST(Layout, FindSpriteBySharedBodyOrEqualBytes) {
  cLayoutSprite layout;
  addNamed(layout, "abcd");
  cSprite* abc = addNamed(layout, "abc");
  addNamed(layout, "abc");
  EXPECT_EQ(layout.findSprite(abc->mName), abc);        // the same body
  EXPECT_EQ(layout.findSprite(ZeString("abc")), abc);  // equal bytes: the first
  EXPECT_EQ(layout.findSpriteIndex(ZeString("ab")), -1);
  EXPECT_EQ(layout.findSpriteIndex(ZeString("abcde")), -1);
  EXPECT_EQ(layout.findSpriteIndex(ZeString("abce")), -1);
  EXPECT_EQ(layout.findSysRoot(), nullptr);
}

TEST(Layout, TreeQueriesEraseAndTags) {
  cLayoutSprite layout;
  cSprite* root = addNamed(layout, "root");
  cSprite* a = addNamed(layout, "a", root);
  cSprite* b = addNamed(layout, "b", root);
  cSprite* aa = addNamed(layout, "aa", a);
  EXPECT_EQ(layout.getChildNum(root), 2u);
  EXPECT_EQ(layout.getChildNum(nullptr), 0u);
  EXPECT_EQ(layout.getChild(root, 1), b);
  EXPECT_EQ(layout.getChildIndex(root, 2), -1);
  EXPECT_TRUE(layout.isRootSprite(0));
  EXPECT_FALSE(layout.isRootSprite(1));
  EXPECT_FALSE(layout.isRootSprite(9));
  layout.setDispTree(root, false);
  EXPECT_FALSE(aa->mIsDisp);
  EXPECT_FALSE(b->mIsDisp);
  layout.setDispTree(a, true);
  EXPECT_TRUE(aa->mIsDisp);
  EXPECT_FALSE(b->mIsDisp);
  EXPECT_EQ(layout.getTaggedSprite(), nullptr);
  layout.setSpriteTag(2, 1);
  EXPECT_EQ(layout.getTaggedSprite(), b);
  // Erasing a sprite makes its children roots.
  layout.eraseSprite(1);
  EXPECT_EQ(layout.getSpriteNum(), 3u);
  EXPECT_EQ(layout.getSprite(2), aa);
  EXPECT_EQ(aa->mpParent, nullptr);
  layout.eraseSprite(7);
  layout.setSprite(nullptr, 0);
  cSprite extra;
  layout.setSprite(&extra, 5);  // out of range: ignored
  EXPECT_EQ(layout.getSprite(0), root);
  EXPECT_EQ(layout.getSprite(-1), nullptr);
}

// Who keeps a layout's sprites (a screen's node cache) looks them up again
// when the stamp moves: every change of which sprites the list holds moves
// it, nothing else does, and no two layouts share one.
TEST(Layout, TheListStampMovesWithEveryChangeOfTheList) {
  cLayoutSprite source;
  addNamed(source, "SysRoot");
  addNamed(source, "b");
  struct Case {
    const char* what;
    bool moves;
    void (*change)(cLayoutSprite&, const cLayoutSprite&);
  };
  const Case cases[] = {
      {"add", true, [](cLayoutSprite& l, const cLayoutSprite&) { addNamed(l, "c"); }},
      {"replace", true, [](cLayoutSprite& l, const cLayoutSprite&) { l.setSprite(new cSprite, 0); }},
      {"erase", true, [](cLayoutSprite& l, const cLayoutSprite&) { l.eraseSprite(1); }},
      {"resize", true, [](cLayoutSprite& l, const cLayoutSprite&) { l.resizeSprites(2); }},
      {"copy", true, [](cLayoutSprite& l, const cLayoutSprite& from) { l.copyFrom(from); }},
      {"erase out of range", false, [](cLayoutSprite& l, const cLayoutSprite&) { l.eraseSprite(9); }},
      {"replace by null", false, [](cLayoutSprite& l, const cLayoutSprite&) { l.setSprite(nullptr, 0); }},
      {"hide, colours, frame", false,
       [](cLayoutSprite& l, const cLayoutSprite&) {
         l.hideAll();
         l.calcWorldPriColors();
         l.setFrame(2.0f);
         l.getSprite(0)->mPos.x = 5;
       }},
  };
  for (const Case& c : cases) {
    cLayoutSprite layout;
    layout.copyFrom(source);
    const u32 before = layout.getListStamp();
    c.change(layout, source);
    EXPECT_EQ(layout.getListStamp() != before, c.moves) << c.what;
  }
  cLayoutSprite a, b;
  EXPECT_NE(a.getListStamp(), b.getListStamp());
  EXPECT_NE(a.getListStamp(), source.getListStamp());
}

TEST(Layout, ReparentingKeepsTheScreenPosition) {
  cLayoutSprite layout;
  cSprite* parent = addNamed(layout, "p");
  cSprite* sprite = addNamed(layout, "s");
  parent->mPos = {300, 200, 0};
  parent->mRot = {0, 0, 30};
  parent->mScale = {2, 2, 1};
  sprite->mPos = {40, 60, 0};
  sprite->mRot = {0, 0, 10};
  layout.calcWorldMatrices();
  const ZeVector3 before = cornerOf(*sprite, 32, 16);
  sprite->setParentKeepWorld(parent);
  EXPECT_EQ(sprite->mpParent, parent);
  sprite->mMatrixDone = 0;
  sprite->calcWorldMatrix();
  const ZeVector3 after = cornerOf(*sprite, 32, 16);
  EXPECT_NEAR(after.x, before.x, 1e-3f);
  EXPECT_NEAR(after.y, before.y, 1e-3f);
  EXPECT_NEAR(sprite->mRot.z, -20.0f, 1e-3f);
  EXPECT_NEAR(sprite->mScale.x, 0.5f, 1e-5f);
  // A singular parent: its inverse is taken as the identity.
  cSprite* flat = addNamed(layout, "flat");
  flat->mScale = {0, 0, 1};
  flat->mMatrixDone = 0;
  cSprite* moved = addNamed(layout, "m");
  moved->mPos = {5, 6, 0};
  moved->setParentKeepWorld(flat);
  EXPECT_EQ(moved->mPos, ZeVector3(5, 6, 0));
  EXPECT_EQ(moved->mpParent, flat);
  moved->setParentKeepWorld(nullptr);
  EXPECT_EQ(moved->mpParent, flat);
}

}  // namespace
