// The play settings pages over a whole main system: the settings menu's
// locked third entry and its save on the way back (the alert it leaves as the
// write went), the outfits' two steps with the stored outfit put back on a
// cancel, the four-way choice that takes only unlocked values and the weapon
// switch with its grid of locked and unlocked weapons.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/sNoxStorage.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/sound/sNoxSound.h"
#include "resource/sResource.h"
#include "tests/game/interface/screen/SceneTestSupport.h"
#include "tools/interface/MenuPageLayouts.h"

namespace {

constexpr u32 kSettingsDecideBit = 0x1000, kSettingsCancelBit = 0x2000;
using SettingsPair = std::pair<s32, s32>;

class SettingsPages : public scenetest::SceneWorld {
protected:
  void SetUp() override {
    scenetest::SceneWorld::SetUp();
    mpPad = setUpMenuPages(kSettingsDecideBit, kSettingsCancelBit);
    mTop = makeScene();
    mpStorage = sNoxStorage::get();
    ASSERT_NE(mpStorage, nullptr);
    mpStorage->mBusy = 0;
    mpStorage->mResult = 0;
    mpStorage->mRequest = sNoxStorage::kRequestNone;
  }
  void TearDown() override {
    mpStorage->setActiveUser(-1);
    mpStorage->mRequest = sNoxStorage::kRequestNone;
    mpStorage->mBusy = 0;
    cSystemInfo& s = sys();
    s.mPlayerOutfitChoice[0] = s.mPlayerOutfitChoice[1] = s.mFourWayChoice = s.mWeaponSwitch = 0;
    s.mWeaponUnlockMask = 0;
    s.mOutfitUnlock[0] = s.mOutfitUnlock[1] = s.mFourWayUnlock = 1;
    scenetest::SceneWorld::TearDown();
    uIdScreens::reset();
  }
  cGameSys& game() { return *sInfoMan::env().mpGameSys; }
  cSystemInfo& sys() { return sInfoMan::get()->getLiveSystemInfo(); }
  s32 lastSe() const { return sNoxSound::get()->mLastSystemSe; }

  template <class Page>
  std::unique_ptr<Page> open() {
    auto page = std::make_unique<Page>();
    page->mOwner = mTop;
    page->init();
    return page;
  }
  void step(uIdMenu& page, u32 trg = 0) {
    for (u32& w : mpPad->mTrg) w = 0;
    for (u32& w : mpPad->mRep) w = 0;
    mpPad->mTrg[0] = trg;
    sNoxSound::get()->mLastSystemSe = -1;
    page.move();
    sTransition::get()->move();
    sUnit::get()->move();
  }
  void runTo(uIdMenu& page, u8 routine, s32 n = 100) {
    for (s32 i = 0; i < n && page.getRoutine() != routine && !page.mDone; ++i) step(page);
    ASSERT_EQ(page.getRoutine(), routine);
  }
  void runToDone(uIdMenu& page, s32 n = 300) {
    for (s32 i = 0; !page.mDone && i < n; ++i) step(page);
    ASSERT_TRUE(page.mDone);
  }
  bool sent(SettingsPair pair) const {
    s32 motion = 0;
    if (!uIdTopMenu00::findCamera(pair.first, pair.second, &motion) || mTop->mLetterState == 0) return false;
    return motion < 0 || mTop->mCameraMotion == motion;
  }
  static bool shows(const uIdBase& page, const char* node) {
    const cSprite* s = page.findNode(node);
    return s && s->mIsDisp;
  }

  sNoxPad* mpPad = nullptr;
  uIdTopMenu00* mTop = nullptr;
  sNoxStorage* mpStorage = nullptr;
};

// The third entry opens only with a weapon unlocked; a locked entry keeps
// the page on its input, an open one stores the choice and leads on.
TEST_F(SettingsPages, SettingsMenuLocksTheWeaponEntryUntilAWeaponIsUnlocked) {
  const struct {
    u32 mask;
    s32 stored;
    s32 entry;
    bool takes;
  } cases[] = {{0, 0, 0, true}, {0, 1, 1, true}, {0, 9, 2, false}, {0x40000, 2, 2, true}, {1, -3, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    sys().mWeaponUnlockMask = c.mask;
    game().mSettingsChoice = c.stored;
    auto page = open<uIdStartUp0c>();
    EXPECT_EQ(page->mCursor, c.entry) << "starts on the stored choice, brought into range";
    runTo(*page, uIdMenu::kRoutineInput);
    step(*page, kSettingsDecideBit);
    if (!c.takes) {
      EXPECT_EQ(lastSe(), 71);
      EXPECT_EQ(page->getRoutine(), uIdMenu::kRoutineInput);
      step(*page, uIdBase::kUp);
      EXPECT_EQ(page->mCursor, 1) << "the cursor still moves off it";
      continue;
    }
    EXPECT_EQ(lastSe(), 76);
    EXPECT_EQ(game().mSettingsChoice, c.entry);
    runToDone(*page);
    EXPECT_EQ(page->getResult(), 1);
    EXPECT_TRUE(sent({10, 11 + c.entry}));
  }
}

// The way back saves only a changed record and only for a user with a
// storage slot; it waits for the write, then closes the alert window, or
// leaves the failure alert up when the write was refused.
TEST_F(SettingsPages, SettingsMenuCancelSavesAChangedRecordAndLeavesEitherWay) {
  const struct {
    const char* name;
    bool changed;
    s32 user;
    u8 result;
    bool saves;
    s32 alert;
  } cases[] = {
      {"unchanged", false, 0, 0, false, sNoxStorage::kAlertClose},
      {"changed", true, 0, 0, true, sNoxStorage::kAlertClose},
      {"changed, refused", true, 0, 1, true, sNoxStorage::kAlertSaveFailed},
      {"changed, no slot", true, -1, 1, false, sNoxStorage::kAlertClose},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sys().commit();
    ASSERT_FALSE(sys().isChanged());
    if (c.changed) sInfoMan::get()->setFourWayChoice(sys().mFourWayChoice + 1);
    mpStorage->setActiveUser(c.user);
    mpStorage->mRequest = sNoxStorage::kRequestNone;
    mpStorage->mBusy = 0;
    auto page = open<uIdStartUp0c>();
    runTo(*page, uIdMenu::kRoutineInput);
    step(*page, kSettingsCancelBit);
    EXPECT_EQ(lastSe(), 78);
    step(*page);
    EXPECT_EQ(mpStorage->mRequest == sNoxStorage::kRequestSave, c.saves);
    EXPECT_FALSE(sys().isChanged()) << "the saved copy took the change before the write";
    sInfoMan::get()->mType = -1;
    if (c.saves) {
      for (s32 i = 0; i < 3; ++i) step(*page);
      EXPECT_EQ(page->getRoutine(), uIdStartUp0c::kRoutineSaveWait) << "waits while the write runs";
      EXPECT_EQ(sInfoMan::get()->mType, -1);
      mpStorage->mBusy = 0;
      mpStorage->mResult = c.result;
    }
    step(*page);
    EXPECT_EQ(sInfoMan::get()->mType, c.alert);
    EXPECT_EQ(sInfoMan::get()->mSubType, 0);
    runToDone(*page);
    EXPECT_EQ(page->getResult(), -1);
    EXPECT_TRUE(sent({10, 1}));
  }
}

// Player 1 is chosen, his list edited: a locked outfit is refused, an
// unlocked one stored; a cancel in the list puts the stored outfit back and
// returns to the player choice, whose cancel leaves the page.
TEST_F(SettingsPages, OutfitsEditOnePlayerAndACancelRestoresTheStoredOutfit) {
  sys().mPlayerOutfitChoice[0] = 9;  // out of range: the last outfit
  sys().mPlayerOutfitChoice[1] = 2;
  sys().mOutfitUnlock[1] = 0x15;  // outfits 0 and 2; bit 4 lies past the list
  auto page = open<uIdStartUp0d>();
  EXPECT_EQ(page->mOutfit[0], 3);
  EXPECT_EQ(page->mUnlock[1], 0x5u);
  runTo(*page, uIdMenu::kRoutineInput);
  step(*page, uIdBase::kLeft);
  EXPECT_EQ(page->mPlayer, 0) << "clamped";
  step(*page, uIdBase::kRight);
  EXPECT_EQ(lastSe(), 60);
  EXPECT_EQ(page->mPlayer, 1);
  step(*page, kSettingsDecideBit);
  EXPECT_EQ(lastSe(), 69);
  runTo(*page, uIdStartUp0d::kRoutineEdit);
  EXPECT_EQ(page->mbEditing, 1);
  EXPECT_EQ(page->getFadeStep(2), 9) << "player 1's panel stays";
  EXPECT_EQ(page->getFadeStep(1), 0) << "player 0's panel faded out";
  EXPECT_EQ(page->getFadeStep(4), 9) << "player 1's list faded in";
  step(*page, uIdBase::kDown);
  EXPECT_EQ(page->mOutfit[1], 3);
  step(*page, kSettingsDecideBit);
  EXPECT_EQ(lastSe(), 71);
  EXPECT_EQ(page->getRoutine(), uIdStartUp0d::kRoutineEdit);
  EXPECT_EQ(sys().mPlayerOutfitChoice[1], 2);
  step(*page, kSettingsCancelBit);
  EXPECT_EQ(lastSe(), 64);
  runTo(*page, uIdMenu::kRoutineInput);
  EXPECT_EQ(page->mOutfit[1], 2) << "the stored outfit is shown again";
  EXPECT_EQ(page->mbEditing, 0);
  EXPECT_EQ(page->getFadeStep(1), 9) << "player 0's panel back";
  EXPECT_EQ(page->getFadeStep(4), 0);
  // Back in: outfit 0 is open and is stored at once.
  step(*page, kSettingsDecideBit);
  runTo(*page, uIdStartUp0d::kRoutineEdit);
  step(*page, uIdBase::kUp);
  step(*page, uIdBase::kUp);
  EXPECT_EQ(page->mOutfit[1], 0);
  step(*page, kSettingsDecideBit);
  EXPECT_EQ(lastSe(), 69);
  EXPECT_EQ(sys().mPlayerOutfitChoice[1], 0);
  EXPECT_EQ(sys().mPlayerOutfitChoice[0], 9) << "the other player untouched";
  runTo(*page, uIdMenu::kRoutineInput);
  step(*page, kSettingsCancelBit);
  EXPECT_EQ(lastSe(), 78);
  runToDone(*page);
  EXPECT_EQ(page->getResult(), -1);
  EXPECT_TRUE(sent({11, 10}));
}

// Only unlocked values are taken; the cursor may rest on a locked one.
TEST_F(SettingsPages, FourWayTakesOnlyUnlockedValues) {
  sys().mFourWayChoice = 7;
  sys().mFourWayUnlock = 0x3;
  auto page = open<uIdStartUp0e>();
  EXPECT_EQ(page->mValue, 3) << "a stored value past the four is the last";
  runTo(*page, uIdMenu::kRoutineInput);
  step(*page, uIdBase::kRight);
  EXPECT_EQ(lastSe(), -1) << "nothing past value 3";
  step(*page, kSettingsDecideBit);
  EXPECT_EQ(lastSe(), 71);
  EXPECT_EQ(page->getRoutine(), uIdMenu::kRoutineInput);
  step(*page, uIdBase::kLeft);
  EXPECT_EQ(lastSe(), 67);
  step(*page, uIdBase::kLeft);
  EXPECT_EQ(page->mValue, 1);
  page->draw(nullptr);
  EXPECT_TRUE(shows(*page, "pic_03")) << "value 1 shows picture 3";
  EXPECT_FALSE(shows(*page, "pic_01"));
  step(*page, kSettingsDecideBit);
  EXPECT_EQ(lastSe(), 69);
  EXPECT_EQ(sys().mFourWayChoice, 1);
  runToDone(*page);
  EXPECT_EQ(page->getResult(), 1);
  EXPECT_TRUE(sent({12, 10}));
}

// The switch steps between its two values; the grid shows each weapon as
// its bit says, in columns of seven.
TEST_F(SettingsPages, WeaponSwitchStoresItsValueAndTheGridShowsTheUnlockedWeapons) {
  sys().mWeaponSwitch = 5;
  sys().mWeaponUnlockMask = 0x80000u | 1u << 18 | 1u;  // bit 19 lies past the list
  auto page = open<uIdStartUp0f>();
  EXPECT_EQ(page->mValue, 1);
  EXPECT_EQ(page->mWeaponMask, 1u << 18 | 1u);
  runTo(*page, uIdMenu::kRoutineInput);
  page->draw(nullptr);
  const struct {
    const char* node;
    bool shown;
    s32 x, y;
  } cells[] = {{"wp02_pic", true, 130, 170}, {"wp02_no", false, 0, 0}, {"wp10_no", true, 130, 230},
               {"wp03_no", true, 470, 230}, {"wp0d_pic", true, 810, 410}, {"wp0d_no", false, 0, 0}};
  for (const auto& c : cells) {
    SCOPED_TRACE(c.node);
    const cSprite* s = page->findNode(c.node);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->mIsDisp != 0, c.shown);
    if (c.shown) {
      EXPECT_EQ(std::make_pair(s32(s->mPos.x), s32(s->mPos.y)), std::make_pair(c.x, c.y));
    }
  }
  EXPECT_TRUE(shows(*page, "left_01"));
  EXPECT_FALSE(shows(*page, "right_01"));
  step(*page, uIdBase::kRight);
  EXPECT_EQ(lastSe(), -1);
  step(*page, uIdBase::kLeft);
  EXPECT_EQ(lastSe(), 67);
  step(*page, kSettingsDecideBit);
  EXPECT_EQ(lastSe(), 69);
  EXPECT_EQ(sys().mWeaponSwitch, 0);
  runToDone(*page);
  EXPECT_EQ(page->getResult(), 1);
  EXPECT_TRUE(sent({13, 10}));
}

}  // namespace
