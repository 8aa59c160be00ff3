// The transition system: one unit per kind, re-armed; 0 frames removes the
// plain fades but not the "Alpha" ones; a fade in that has run out lets
// itself go, a fade out stays opaque; seconds at the base rate; the effect pair on viewports 1
// and 2; units gone by themselves are forgotten.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "tools/effect/EflBuilder.h"
#include "core/app/sMain.h"
#include "core/unit/sUnit.h"
#include "game/flow/system/sTransition.h"
#include "game/view/effect/uEfCam.h"
#include "game/view/screen/uFade.h"
#include "resource/sResource.h"

namespace {

// Stands in for the effect list class: any bytes load.
class rTransitionTestList : public cResource {
  ZE_DTI_DECLARE(rTransitionTestList)
public:
  rTransitionTestList() { mAttr = kAttrNative; }
  const char* getExtension() override { return "efl"; }
  bool load(ZeStream*) override { return true; }
};
ZE_DTI_DEFINE(rTransitionTestList, cResource, 0, 0)

u32 countLine(sUnit& units, u32 line) {
  u32 n = 0;
  for (cUnit* u = units.getLine(line)->getTop(); u; u = u->mpNext) ++n;
  return n;
}

class TransitionTest : public ::testing::Test {
protected:
  sUnit mUnits;
  sTransition mTransition;
};

TEST_F(TransitionTest, FadeIsOneUnitReArmedAndRemovedByZeroFrames) {
  mTransition.setFade(30, 128.0f);
  uFade* fade = mTransition.getFade();
  ASSERT_NE(fade, nullptr);
  EXPECT_TRUE(fade->isFix());
  EXPECT_EQ(fade->getMoveLine(), sTransition::kMoveLine);
  EXPECT_EQ(fade->getColor(), 0x00000000u);  // black, a fade out starting clear
  mTransition.setFade(30, 0.0f);
  EXPECT_EQ(mTransition.getFade(), fade);
  EXPECT_EQ(fade->getColor(), sTransition::kBlack);  // a fade in starting opaque
  EXPECT_EQ(countLine(mUnits, sTransition::kMoveLine), 1u);
  EXPECT_EQ(fade->getGoal(), 0u);
  EXPECT_EQ(fade->getType(), u32(uFade::kTypeFadeIn));

  mTransition.setFade(0, 0.0f);
  EXPECT_EQ(mTransition.getFade(), nullptr);
  EXPECT_FALSE(fade->isFix());
  EXPECT_EQ(fade->getState(), cUnit::kStateKill);
}

TEST_F(TransitionTest, ZeroFramesKeepOnlyTheAlphaAndKindVariants) {
  struct Case {
    const char* mName;
    void (*mCall)(sTransition&);
    bool mbKept;
  } cases[] = {
      {"setFade", [](sTransition& t) { t.setFade(0, 64.0f); }, false},
      {"setWhiteFade", [](sTransition& t) { t.setWhiteFade(0, 64.0f); }, false},
      {"setFadeAlpha", [](sTransition& t) { t.setFadeAlpha(0, 64.0f); }, true},
      {"setWhiteFadeAlpha", [](sTransition& t) { t.setWhiteFadeAlpha(0, 64.0f); }, true},
      {"setFadeKind", [](sTransition& t) { t.setFadeKind(2, 64.0f); }, true},
  };
  for (const Case& c : cases) {
    mTransition.clearAll();
    c.mCall(mTransition);
    EXPECT_EQ(mTransition.isFading(), c.mbKept) << c.mName;
    if (c.mbKept) {
      // A fade out of no frames is opaque from its first move on.
      mUnits.move();
      EXPECT_EQ(mTransition.getFadeValue(), 255) << c.mName;
      EXPECT_EQ(mTransition.getState(), 255) << c.mName;
    }
  }
  mTransition.clearAll();
  mTransition.setColorFade(0x80FF0000u, 0, 10.0f);
  EXPECT_EQ(mTransition.getColorFade(), nullptr);
  mTransition.setColorFadeAlpha(0x80FF0000u, 0, 10.0f);
  ASSERT_NE(mTransition.getColorFade(), nullptr);
  EXPECT_EQ(mTransition.getColorFade()->getColor(), 0x00FF0000u);  // a fade out starts clear
  mTransition.setColorFade(0x80FF0000u, 5, 0.0f);
  EXPECT_EQ(mTransition.getColorFade()->getColor(), 0xFFFF0000u);  // a fade in starts opaque
  EXPECT_EQ(mTransition.getFadeValue(), 0);  // no black fade held
}

TEST_F(TransitionTest, SecondsAreTruncatedFramesAtTheBaseRate) {
  sMain main;
  main.mFps = 30.0f;
  EXPECT_EQ(sTransition::secondsToFrames(0.5f), 15);
  EXPECT_EQ(sTransition::secondsToFrames(0.99f), 29);
  mTransition.setFadeSec(0.5f, 1.0f);
  ASSERT_NE(mTransition.getFade(), nullptr);
  EXPECT_EQ(mTransition.getFade()->getDuration(), 15.0f);
  EXPECT_EQ(mTransition.getRemaining(), 15);
  mTransition.setFadeSec(0.01f, 0.0f);  // 0.3 frames: removes it
  EXPECT_FALSE(mTransition.isFading());
}

// A fade in that has run its frames lets itself go on the move after its
// last one (nothing then holds the pause or the screens back); a fade out
// stays opaque until it is removed.
TEST_F(TransitionTest, FinishedFadeInsAreLetGoAndFadeOutsStay) {
  struct Case {
    const char* mName;
    void (*mCall)(sTransition&);
    uFade* (sTransition::*mHeld)() const;
    bool mbKept;
  } cases[] = {
      {"setFade in", [](sTransition& t) { t.setFade(4, 0.0f); }, &sTransition::getFade, false},
      {"setFade out", [](sTransition& t) { t.setFade(4, 1.0f); }, &sTransition::getFade, true},
      {"setWhiteFade out", [](sTransition& t) { t.setWhiteFade(4, 1.0f); }, &sTransition::getFade, true},
      {"setColorFade in", [](sTransition& t) { t.setColorFade(0x80FF0000u, 4, 0.0f); },
       &sTransition::getColorFade, false},
      {"setFadeKind 1", [](sTransition& t) { t.setFadeKind(uFade::kTypeFadeIn, 1.0f); }, &sTransition::getFade,
       false},
      {"setFadeAlpha out", [](sTransition& t) { t.setFadeAlpha(4, 1.0f); }, &sTransition::getFade, true},
      {"setColorFadeAlpha out", [](sTransition& t) { t.setColorFadeAlpha(0x80FF0000u, 4, 1.0f); },
       &sTransition::getColorFade, true},
  };
  for (const Case& c : cases) {
    mTransition.clearAll();
    c.mCall(mTransition);
    uFade* fade = (mTransition.*c.mHeld)();
    ASSERT_NE(fade, nullptr) << c.mName;
    for (s32 left = s32(fade->getRemaining()); left > 0; --left) mUnits.move();
    EXPECT_EQ(fade->getRemaining(), 0.0f) << c.mName;
    EXPECT_EQ((mTransition.*c.mHeld)(), fade) << c.mName << ": held through its last frame";
    mUnits.move();
    EXPECT_EQ((mTransition.*c.mHeld)() != nullptr, c.mbKept) << c.mName;
    EXPECT_EQ(fade->getState() == cUnit::kStateKill, !c.mbKept) << c.mName;
    EXPECT_EQ(fade->isFix(), c.mbKept) << c.mName;
    EXPECT_EQ(fade->getAlpha(), c.mbKept ? 255u : 0u) << c.mName;
    if (c.mHeld == &sTransition::getFade) {
      EXPECT_EQ(mTransition.isFading(), c.mbKept) << c.mName;
    }
  }
  // A fade re-armed while it runs stays held for its new frames.
  mTransition.clearAll();
  mTransition.setFade(2, 1.0f);
  mUnits.move();
  mTransition.setFade(3, 0.0f);
  for (int i = 0; i < 3; ++i) mUnits.move();
  EXPECT_TRUE(mTransition.isFading());
  mUnits.move();
  EXPECT_FALSE(mTransition.isFading());
  for (int i = 0; i < 3; ++i) mUnits.move();  // deleted by the unit manager
  EXPECT_EQ(countLine(mUnits, sTransition::kMoveLine), 0u);
}

TEST_F(TransitionTest, HeldUnitsThatDieAreForgotten) {
  mTransition.setFade(10, 1.0f);
  uFade* fade = mTransition.getFade();
  fade->setFix(false);
  fade->kill();
  mTransition.move();
  EXPECT_EQ(mTransition.getFade(), nullptr);
  for (int i = 0; i < 3; ++i) mUnits.move();  // deleted by the unit manager
  EXPECT_EQ(countLine(mUnits, sTransition::kMoveLine), 0u);
}

TEST(TransitionEffect, StartEffectMakesThePairOnViewportsOneAndTwo) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                     ("gw_transition_" + std::to_string(std::random_device()() % 1000000));
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::create_directories(root / "nativePC/effect/efl/core");
  std::filesystem::create_directories(root / "resource");
  const std::vector<u8> emptyEfl = effectkit::emptyList();
  std::ofstream(root / "nativePC/effect/efl/core/cr0062.efl", std::ios::binary).write(reinterpret_cast<const char*>(emptyEfl.data()), std::streamsize(emptyEfl.size()));
  {
    sResource resources(sResource::kRingSize, 1);
    resources.setRootDirectory(root.string().c_str());
    sUnit units;
    sTransition transition;
    sTransition::setEffectListClass(&rTransitionTestList::DTI);
    EXPECT_EQ(transition.getState(), 0);
    transition.startEffect();
    uEfCam* first = transition.getEffect(0);
    uEfCam* second = transition.getEffect(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getTransView(), 1u);
    EXPECT_EQ(second->getTransView(), 2u);
    for (uEfCam* e : {first, second}) {
      EXPECT_EQ(e->mEffectFlag & 0x10u, 0x10u);
      EXPECT_EQ(e->mCamMode, 3u);
      EXPECT_EQ(e->mOption[0], 0);
      EXPECT_EQ(e->mOption[1], 1);
      EXPECT_EQ(e->getEffectList(), first->getEffectList());
      EXPECT_EQ(e->getMoveLine(), sTransition::kMoveLine);
    }
    ASSERT_NE(first->getEffectList(), nullptr);
    EXPECT_EQ(first->getEffectList()->mRefCount, 2);  // the units' references only
    first->setProgress(50.0f);
    EXPECT_EQ(transition.getState(), 1);
    first->setProgress(50.5f);
    EXPECT_EQ(transition.getState(), 0);
    transition.startEffect();  // the old pair goes, a new pair comes
    EXPECT_NE(transition.getEffect(0), first);
    EXPECT_EQ(first->getState(), cUnit::kStateKill);
    transition.clearAll();
    EXPECT_EQ(transition.getEffect(0), nullptr);
    sTransition::setEffectListClass(nullptr);
    for (int i = 0; i < 3; ++i) units.move();
  }
  std::filesystem::current_path(cwd);  // the resource manager works from inside the root
  std::filesystem::remove_all(root);
}

}  // namespace
