// The light linker's area effects: one per entry of the stage's list, their
// effect units on line 20, shown by viewport where the camera stands in the
// lowest-priority shapes; and the effect scene's dormant player.
#include <gtest/gtest.h>

#include "effect/particle/rEffectList.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAHEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/view/light_linker/LightLinkerTestSupport.h"

namespace {

using namespace linkertest;
using LL = sLightLinker;

constexpr u32 kEflSlot = 3;

class AreaEffects : public LinkerFixture {
protected:
  // The linker lets go of the resource before the fixture drops its own references. An assertion
  // that ends a test early can leave viewport 1 set to a camera local to that test, so it is unset
  // before the base fixture goes.
  void TearDown() override {
    mpLinker->setAHEffResource(nullptr);
    if (mpList) mpList->release();
    for (rEffectList* l : mLists) l->release();
    mpCameras->setViewportCamera(1, nullptr);
    LinkerFixture::TearDown();
  }
  rEffectList* effectList() {
    auto* l = new rEffectList;
    mLists.push_back(l);
    return l;
  }
  // A sphere entry of the given priority whose slot 3 holds `lists` effect
  // lists (-1: colour data there instead).
  EffectArrayElement* entry(const ZeVector3& centre, f32 radius, u32 priority, s32 lists, bool shape = true) {
    auto* e = new EffectArrayElement;
    if (shape) {
      auto* sphere = static_cast<AHShapeSphere*>(AreaHitShape::createByType(AreaHitShape::kSphere));
      sphere->mCenterPos = centre;
      sphere->mRadius = radius;
      e->setShape(sphere);
    }
    e->Priority = priority;
    if (lists < 0) {
      e->setEffectData(new AHEffectColor, kEflSlot);
    } else {
      auto* efl = new AHEffectEfl;
      // The index runs 1, 3 and so on, leaving gaps between the lists; the first test still
      // expects its two lists as effects 0 and 1. With `lists` 0 the data is present but holds no
      // list.
      for (s32 n = 0; n < lists; ++n) efl->setEfl(effectList(), u32(2 * n + 1));
      e->setEffectData(efl, kEflSlot);
    }
    return e;
  }
  // Call this once per test: a second call would overwrite mpList, and TearDown releases just the
  // one it finds there. Null entries keep their index in the resource; it is the linker that skips
  // them.
  void load(const std::vector<EffectArrayElement*>& entries) {
    mpList = new rAHEffect;
    mpList->setEffectNum(u32(entries.size()));
    for (u32 n = 0; n < entries.size(); ++n) mpList->setEffect(entries[n], n);
    mpLinker->setAHEffResource(mpList);
  }
  uNoxEffect* effectOf(u32 area, u32 n = 0) { return mpLinker->getAHEff(area)->getEffect(n); }
  static bool moves(const cUnit* unit) { return unit->mFlags & cUnit::kFlagMove; }
  void cameraAt(tShadowCamera* camera, const ZeVector3& eye) { camera->look(eye, eye + ZeVector3(0, 0, 100)); }

  rAHEffect* mpList = nullptr;
  std::vector<rEffectList*> mLists;
};

TEST_F(AreaEffects, EachEntryBecomesAnAreaEffectWithItsUnits) {
  // Entry 1 is empty, so entry 2 becomes area 1 and entry 3 becomes area 2. Area 1 stays in the
  // count though colour data gives it no units, and so does area 2 without a shape.
  load({entry({0, 0, 0}, 100, 5, 2), nullptr, entry({0, 0, 0}, 100, 7, -1), entry({0, 0, 0}, 100, 9, 1, false)});
  ASSERT_EQ(mpLinker->getAHEffNum(), 3u) << "the empty entry is skipped";
  LL::AHEffUnit* a = mpLinker->getAHEff(0);
  EXPECT_EQ(a->mPriority, 5);
  EXPECT_TRUE(a->mbActive);
  ASSERT_EQ(a->mEffNum, 2u);
  ASSERT_NE(a->mpShape, nullptr);
  EXPECT_EQ(a->mpShape->getType(), AreaHitShape::kSphere);
  EXPECT_NE(a->mpShape, mpList->getEffect(0)->getShape()) << "a copy";
  for (u32 n = 0; n < 2; ++n) {
    uNoxEffect* e = effectOf(0, n);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getMoveLine(), LL::kAHEffLine);
    EXPECT_TRUE(e->isFix());
    EXPECT_EQ(e->getTransView(), 0u);
    // Braced lists are evaluated left to right, so the first entry's two lists are the first ones
    // made, mLists[0] and mLists[1].
    EXPECT_EQ(e->getEffectList(), mLists[n]);
  }
  EXPECT_FALSE(mpLinker->getAHEff(1)->mbActive) << "colour data";
  EXPECT_EQ(mpLinker->getAHEff(1)->mEffNum, 0u);
  EXPECT_EQ(mpLinker->getAHEff(2)->mpShape, nullptr);
  // Unkillable by others, gone with the area effects.
  uNoxEffect* kept = effectOf(0);
  // The handle reads null once its unit is gone, so it can be tested after the resource is
  // dropped, when the plain pointer may no longer be used.
  const cUnitRef<uNoxEffect> handle(kept);
  kept->kill();
  EXPECT_TRUE(kept->isAlive());
  mpLinker->setAHEffResource(nullptr);
  EXPECT_EQ(handle.get(), nullptr);
  EXPECT_EQ(mpUnits->getLine(LL::kAHEffLine)->getTop(), nullptr);
  EXPECT_EQ(mpLinker->getAHEffNum(), 0u);
  EXPECT_EQ(mpLinker->getAHEffResource(), nullptr);
}

TEST_F(AreaEffects, NoMoreThan256) {
  std::vector<EffectArrayElement*> entries;
  // Priorities equal the entry numbers, so area 255 with priority 255 shows that the first 256
  // entries were kept in order and the last 44 dropped.
  for (u32 n = 0; n < 300; ++n) entries.push_back(entry({0, 0, 0}, 100, n, 0));
  load(entries);
  EXPECT_EQ(mpLinker->getAHEffNum(), LL::kAHEffMax);
  EXPECT_EQ(mpLinker->getAHEff(255)->mPriority, 255);
}

// Area 0: priority 5 near the origin; area 1: priority 15 over a wide
// sphere; area 2: priority 5 far along x; area 3: no shape.
TEST_F(AreaEffects, LowestPriorityHoldingEachCameraShows) {
  // The shapeless area has priority 1, lower than the others, so it would win for every camera if
  // a missing shape counted as holding the point.
  load({entry({0, 0, 0}, 200, 5, 1), entry({0, 0, 0}, 3000, 15, 1), entry({2000, 0, 0}, 200, 5, 1),
        entry({0, 0, 0}, 0, 1, 1, false)});
  tShadowCamera second;
  // mShow is the expected viewport mask of each area, bit 0 for viewport 0 and bit 1 for viewport
  // 1. An eye at x 1000 is 1000 from both spheres of radius 200, so just the wide one holds it; at
  // 1900 it is 100 from area 2, whose priority 5 beats 15.
  const struct {
    ZeVector3 mEye0;
    bool mSecond;
    ZeVector3 mEye1;
    u32 mShow[4];
  } cases[] = {
      {{0, 0, 0}, false, {}, {3, 0, 0, 0}},          // one viewport: both bits
      {{0, 0, 0}, true, {1000, 0, 0}, {1, 2, 0, 0}},  // view 1 only in the wide one
      {{0, 0, 0}, true, {2000, 0, 0}, {1, 0, 2, 0}},
      {{100, 0, 0}, true, {1900, 0, 0}, {1, 0, 2, 0}},
      {{5000, 0, 0}, false, {}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    cameraAt(mpView, c.mEye0);
    cameraAt(&second, c.mEye1);
    mpCameras->setViewportCamera(1, c.mSecond ? &second : nullptr);
    mpLinker->updateAreaEffects();
    for (u32 n = 0; n < 4; ++n) {
      uNoxEffect* e = effectOf(n);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->getTransView(), c.mShow[n]) << "area " << n << " eye " << c.mEye0.x;
      EXPECT_EQ(moves(e), c.mShow[n] != 0) << "area " << n;
    }
  }
  // Two at the same lowest priority both show.
  cameraAt(mpView, {1000, 0, 0});
  mpLinker->getAHEff(2)->mpShape->setPos({1000, 0, 0});
  mpLinker->getAHEff(0)->mpShape->setPos({1000, 0, 0});
  mpCameras->setViewportCamera(1, nullptr);
  mpLinker->updateAreaEffects();
  EXPECT_EQ(effectOf(0)->getTransView(), 3u);
  EXPECT_EQ(effectOf(2)->getTransView(), 3u);
  EXPECT_EQ(effectOf(1)->getTransView(), 0u);
  // The switch off freezes the masks.
  mpLinker->mEnableAHEff = false;
  // No area reaches x 9000, so an update with the switch on would clear the masks.
  cameraAt(mpView, {9000, 0, 0});
  mpLinker->updateAreaEffects();
  EXPECT_EQ(effectOf(0)->getTransView(), 3u);
  EXPECT_TRUE(moves(effectOf(0)));
}

// The effect scene stays dormant until its switch is set; then one
// unkillable schedule player waits on line 4 (no player 0: nothing plays).
TEST_F(AreaEffects, EffectSceneMakesOnePlayerOnceSwitchedOn) {
  mpLinker->updateEffectScene();
  EXPECT_EQ(mpLinker->getEffectSceneState(), 0);
  mpLinker->mEnableEffectScene = true;
  mpLinker->updateEffectScene();
  mpLinker->updateEffectScene();
  EXPECT_EQ(mpLinker->getEffectSceneState(), 1);
  uScheduler* player = mpLinker->getEffectScenePlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->getMoveLine(), 4u);
  EXPECT_TRUE(player->isFix());
  EXPECT_EQ(player->getScheduler(), nullptr);
  // A fixed unit ignores kill(), as the first test shows, so the flag has to come off before the
  // player can be removed.
  player->setFix(false);
  player->kill();
}

// Links of one effect-scene sphere each (full up to 100 round its place),
// some with an effect-scene linker playing a schedule of their own.
class EffectScene : public AreaEffects {
protected:
  struct SceneLink {
    ZeVector3 mAt;
    bool mVfx;
  };
  void TearDown() override {
    mpLinker->reset();
    if (mpLinks) mpLinks->release();
    AreaEffects::TearDown();
  }
  // The units exist only after the linker's step, so their places and groups are set by hand
  // afterwards, and collectUnits() then sorts them into the link's lists.
  void links(const std::vector<SceneLink>& specs) {
    mpLinks = new LL::rLightLinker;
    for (const SceneLink& spec : specs) {
      std::vector<std::string> classes = {"sLightLinker::uSphere"};
      if (spec.mVfx) classes.push_back("sLightLinker::uVfxLinker");
      ASSERT_TRUE(addScheduledLink(mpLinks, classes));
    }
    // Scene boundaries are listed only while this switch is on, so it has to be set before
    // collectUnits() runs.
    mpLinker->mEnableEffectScene = true;
    mpLinker->setLinkResource(mpLinks);
    mpLinker->move();  // makes the links' units
    for (u32 n = 0; n < specs.size(); ++n) {
      LL::LightLink* link = mpLinker->getLink(n);
      for (u32 u = 0; u < link->mpPlayer->getTrackNum(); ++u) {
        cUnit* unit = link->mpPlayer->getUnit(u);
        if (auto* sphere = unit ? unit->castTo<LL::uSphere>() : nullptr) {
          sphere->mBndGroup = LL::uBoundary::kGroupScene;
          sphere->mPos = specs[n].mAt;
          sphere->mStart = 100.0f;
          sphere->mEnd = 200.0f;
          sphere->update();
        }
        if (auto* vfx = unit ? unit->castTo<LL::uVfxLinker>() : nullptr) {
          // A schedule without unit tracks is enough, as the test only compares pointers; each
          // link gets its own so that the one playing can be told.
          rScheduler* own = loadSchedule(unitSchedule({}), "stage\\s100\\LightLnk\\vfx");
          mHeld.push_back(own);
          vfx->setSdl(own);
        }
      }
      link->collectUnits();
    }
  }
  const cResource* scheduleOf(u32 n) {
    const LL::uVfxLinker* vfx = mpLinker->getLink(n)->mpVfxLinker;
    return vfx ? vfx->getSdl() : nullptr;
  }
  LL::rLightLinker* mpLinks = nullptr;
};

TEST_F(EffectScene, FirstLinkHoldingPlayerZeroPlaysItsSchedule) {
  sPlayer players;
  uPlayer* first = players.createPlayer(&tPlainPlayer::DTI, 0);
  ASSERT_NE(first, nullptr);
  // The rows take player 0 to stand at the origin. In the first, link 0 is 5000 away, beyond its
  // end of 200, while links 1 and 2 both hold the player in full, 0 and 50 from their centres, and
  // the lower index wins. In the second, the search stops at link 0 and does not go on to link 1.
  const struct {
    std::vector<SceneLink> mLinks;
    s32 mPlays;  // the link whose schedule plays, -1 none
  } cases[] = {
      {{{{5000, 0, 0}, true}, {{0, 0, 0}, true}, {{50, 0, 0}, true}}, 1},
      {{{{0, 0, 0}, false}, {{0, 0, 0}, true}}, -1},  // the first holding link has no linker
      {{{{5000, 0, 0}, true}}, -1},
  };
  for (const auto& c : cases) {
    links(c.mLinks);
    ASSERT_EQ(mpLinker->getLink(0)->mVfxBoundaryNum, 1u);
    mpLinker->updateEffectScene();
    uScheduler* player = mpLinker->getEffectScenePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getScheduler(), c.mPlays < 0 ? nullptr : scheduleOf(u32(c.mPlays)));
    // Each row starts from an idle player. The linker then gives up the links before the fixture
    // releases them, and mpLinks is cleared so that TearDown does not release them again.
    player->setScheduler(nullptr);
    mpLinker->setLinkResource(nullptr);
    mpLinks->release();
    mpLinks = nullptr;
  }
}

}  // namespace
