// The storage system's monitor over a scripted service: device changes,
// sign-in changes outside and during play, and accepted invitations with
// their confirmation box and return to the title.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/net/StorageTestWorld.h"

namespace {

// Each test scripts the service's state or queues a notification, runs frames, then reads the
// outcome from the storage's mode, the recorded alerts and the screen counters. The counters in
// sNoxScreens are static, so tests compare them with a value taken before the step. A return to
// the title or an invitation runs as a mode over several frames, and runMode() carries it to its
// end. Tests that expect such a mode first check that it has begun.
class StorageMonitorTest : public ::testing::Test {
protected:
  void SetUp() override {
    mService.signIn(0, "Tess");
    mService.mOfflineId[0] = 0x1111;
    mpWorld = std::make_unique<storagetest::World>(mService);
    storage().setDefaultUser(0);
  }
  void TearDown() override { mpWorld.reset(); }
  sNoxStorage& storage() { return mpWorld->storage(); }
  // Frames until the monitor's mode ends; the largest overlay byte seen.
  bool runMode(u8* overlaySeen = nullptr) {
    // A frame runs before the mode is looked at, so a monitor that was idle all along also gives
    // true. The limit of 300 turns a mode that never ends into a failure instead of a hang.
    for (int i = 0; i < 300; ++i) {
      mpWorld->frame();
      // The value only rises, so the caller has to start it at 0.
      if (overlaySeen && sNoxScreens::sOverlay > *overlaySeen) *overlaySeen = sNoxScreens::sOverlay;
      if (storage().mMode == sNoxStorage::kModeNone) return true;
    }
    return false;
  }
  bool contains(s32 alert) const {
    return std::find(mpWorld->mAlerts.begin(), mpWorld->mAlerts.end(), alert) != mpWorld->mAlerts.end();
  }

  storagetest::TempHome mHome;
  online::ScriptedOnline mService;
  // Declared last, so it is destroyed before the service it was built over.
  std::unique_ptr<storagetest::World> mpWorld;
};

TEST_F(StorageMonitorTest, InputDeviceChangesRedetectThePads) {
  const u32 before = sNoxScreens::sRedetectCount;
  mService.notify(online::kNotifyInputDevices, 0);
  mpWorld->frame();
  EXPECT_EQ(sNoxScreens::sRedetectCount, before + 1);
  // A second frame without a new notification shows that one notification gives one redetection,
  // not one per frame.
  mpWorld->frame();
  EXPECT_EQ(sNoxScreens::sRedetectCount, before + 1);
}

TEST_F(StorageMonitorTest, OverlayFollowsItsNotificationsOutsideAMode) {
  mService.notify(online::kNotifySystemUi, 1);
  mpWorld->frame();
  EXPECT_EQ(sNoxScreens::sOverlay, 1);
  mService.notify(online::kNotifySystemUi, 0);
  mpWorld->frame();
  EXPECT_EQ(sNoxScreens::sOverlay, 0);
}

TEST_F(StorageMonitorTest, ASigninChangeOutsidePlayResetsTheProgress) {
  mpWorld->info().getLiveSystemInfo().mLive.mHighestProgress = 4321;
  storage().requestSave();
  // Slot 0 stays signed in under the same name; only the id differs, 0x1111 before and 0x2222 now.
  mService.mOfflineId[0] = 0x2222;  // another profile signs in
  mService.notify(online::kNotifySigninChanged, 1);
  mpWorld->frame();
  EXPECT_NE(mpWorld->info().getLiveSystemInfo().mLive.mHighestProgress, 4321);
  EXPECT_EQ(storage().mRequest, sNoxStorage::kRequestNone);
  EXPECT_EQ(storage().mMode, sNoxStorage::kModeNone);
  EXPECT_TRUE(storage().isUserStale(0));
}

TEST_F(StorageMonitorTest, ASignOutDuringPlayReturnsToTheTitle) {
  storage().mbInPlay = 1;
  const u32 areas = sNoxScreens::sDemoAreaCount, ends = sNoxScreens::sEndGameAreaCount;
  mService.signOut(0);
  mService.notify(online::kNotifySigninChanged, 1);
  u8 overlay = 0;
  mpWorld->frame();
  // Checked before runMode(), which would also succeed if the mode had never started.
  ASSERT_NE(storage().mMode, sNoxStorage::kModeNone);
  ASSERT_TRUE(runMode(&overlay));
  EXPECT_EQ(overlay, 1);
  EXPECT_EQ(sNoxScreens::sOverlay, 0);
  EXPECT_EQ(storage().mbSignedOut, 1);
  EXPECT_EQ(storage().mbInPlay, 0);
  EXPECT_EQ(mpWorld->mGame.mDemoStep, 7);
  EXPECT_EQ(mpWorld->mGame.mDemoParam, 1);
  // 0 here, but 1 after an accepted invitation: this tells the two returns to the title apart, as
  // both end at step 7.
  EXPECT_EQ(mpWorld->mGame.mMenuReturn, 0);
  EXPECT_EQ(sNoxScreens::sDemoAreaCount, areas + 1);
  EXPECT_EQ(sNoxScreens::sEndGameAreaCount, ends + 1);
  // "Returning to the title" first, the signed-out notice after it.
  auto at = [this](s32 alert) {
    return std::find(mpWorld->mAlerts.begin(), mpWorld->mAlerts.end(), alert) - mpWorld->mAlerts.begin();
  };
  // Both alerts must be present before their order means anything. With only 32 recorded, at(32)
  // is 0 and at(7) is the list's size, 1, so the comparison alone would pass.
  ASSERT_TRUE(contains(32));
  ASSERT_TRUE(contains(7));
  EXPECT_LT(at(32), at(7));
  EXPECT_EQ(mpWorld->info().mbTitleReturn, 0);
}

TEST_F(StorageMonitorTest, AnInvitationWaitsForTheMenuThenAsks) {
  mService.mbInvitation = true;
  mService.mInvitationKind = 0;
  for (int i = 0; i < 10; ++i) mpWorld->frame();
  EXPECT_EQ(storage().mMode, sNoxStorage::kModeNone);  // invitations are held
  EXPECT_EQ(mService.mMessageBoxCount, 0u);
  storage().mbInvitationsHeld = 0;
  for (int i = 0; i < 10 && mService.mMessageBoxCount == 0; ++i) mpWorld->frame();
  ASSERT_EQ(mService.mMessageBoxCount, 1u);
  EXPECT_EQ(storage().mMode, sNoxStorage::kModeConfirm);
  EXPECT_EQ(sNoxScreens::sOverlay, 1);
  const online::MessageBox& box = mService.mLastBox;
  EXPECT_EQ(box.mTitle, "GREYWARD 5");
  EXPECT_EQ(box.mText, "Joining this session will\nend your current game.\nAny unsaved game progress\nwill be lost.\n"
                       "Continue anyway?");
  EXPECT_EQ(box.mButtons[0], "Yes");
  EXPECT_EQ(box.mButtons[1], "No");
  // Index 1 is "No", so the focus does not start on the choice that ends the game.
  EXPECT_EQ(box.mFocus, 1u);
  EXPECT_EQ(box.mFlags, 3u);
  ASSERT_NE(mService.mpBoxCompletion, nullptr);

  mpWorld->frame();
  EXPECT_EQ(storage().mMode, sNoxStorage::kModeConfirm);  // still open
  mService.mpBoxCompletion->mResult = 0;
  // Button 0 is "Yes". The answer takes effect once mbPending is cleared as well.
  mService.mpBoxCompletion->mButton = 0;
  mService.mpBoxCompletion->mbPending = false;
  mpWorld->frame();
  mpWorld->frame();
  EXPECT_EQ(storage().mMode, sNoxStorage::kModeConfirm);  // waits for the overlay to close
  mService.notify(online::kNotifySystemUi, 0);
  const u32 coop = sNoxScreens::sEndCoopCount;
  ASSERT_TRUE(runMode());
  EXPECT_EQ(sNoxScreens::sEndCoopCount, coop + 1);
  EXPECT_EQ(mpWorld->mGame.mMenuReturn, 1);
  EXPECT_EQ(mpWorld->mGame.mDemoStep, 7);
  EXPECT_TRUE(contains(32));
  EXPECT_TRUE(contains(26));
  EXPECT_EQ(mService.mInvitationTaken, 1u);
  EXPECT_EQ(sNoxScreens::sOverlay, 0);
}

TEST_F(StorageMonitorTest, ABoxThatCannotOpenOrIsDeclinedDropsTheInvitationOnly) {
  // mButton is used only when mOpen is kResultPending; a box that fails to open never gets an
  // answer.
  struct Case {
    const char* mWhat;
    u32 mOpen;
    u32 mButton;
  } cases[] = {{"cannot open", online::kResultFailure, 0}, {"declined", online::kResultPending, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mWhat);
    mService.mbInvitation = true;
    mService.mInvitationKind = 1;
    // Both cases share one world, so what the first one changed is set back here.
    mService.mInvitationTaken = 0;
    mService.mMessageBoxResult = c.mOpen;
    storage().mbInvitationsHeld = 0;
    storage().mbInvitationTaken = 0;
    for (int i = 0; i < 10 && mService.mMessageBoxCount == 0; ++i) mpWorld->frame();
    if (c.mOpen == online::kResultPending) {
      mService.mpBoxCompletion->mButton = c.mButton;
      mService.mpBoxCompletion->mbPending = false;
      mpWorld->frame();
      mpWorld->frame();
      mService.notify(online::kNotifySystemUi, 0);
    }
    ASSERT_TRUE(runMode());
    EXPECT_EQ(mService.mInvitationTaken, 1u);
    EXPECT_EQ(sNoxScreens::sOverlay, 0);
    EXPECT_EQ(mpWorld->mGame.mDemoStep, 2);  // the title flow was left alone
    // Kind 1 has its own text; the kind 0 text in the test above lacks this word.
    EXPECT_TRUE(mService.mLastBox.mText.find("invitation") != std::string::npos);
    // If this stayed at 1, the next case's wait would run no frames and its answer would be
    // written before its box was opened.
    mService.mMessageBoxCount = 0;
  }
}

TEST_F(StorageMonitorTest, ABoxNotReadyYetIsTriedAgain) {
  mService.mbInvitation = true;
  mService.mMessageBoxResult = online::kResultCancelled;
  storage().mbInvitationsHeld = 0;
  // The count rises with each attempt, though no box opens here. Unlike kResultFailure,
  // kResultCancelled keeps the mode and the invitation.
  for (int i = 0; i < 40 && mService.mMessageBoxCount < 2; ++i) mpWorld->frame();
  EXPECT_EQ(mService.mMessageBoxCount, 2u);
  EXPECT_EQ(storage().mMode, sNoxStorage::kModeConfirm);
  EXPECT_EQ(mService.mInvitationTaken, 0u);
}

}  // namespace
