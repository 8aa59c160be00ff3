// The in-game session notice's lobby watch: a co-op game whose lobby
// sign-in goes is told once, for a few seconds, and again only after the
// lobby came back and went again; a game without co-op is told nothing.
#include <gtest/gtest.h>

#include "game/interface/screen/uIdSessionNotice.h"
#include "platform/online/Online.h"
#include "tests/game/flow/area/aGameTestSupport.h"

namespace {

using namespace gametest;

class SessionNotice : public GameWorld {
protected:
  void SetUp() override {
    GameWorld::SetUp();
    online::set(&mService);
  }
  void TearDown() override {
    online::set(nullptr);
    game().mOnlineSession = 0;
    GameWorld::TearDown();
  }
  // Frames of a thirtieth; true when the line shows after them.
  bool run(uIdSessionNotice& notice, s32 frames) {
    for (s32 i = 0; i < frames; ++i) notice.watchLobby(1.0f / 30.0f);
    return notice.isLobbyLostShown();
  }
  online::ScriptedOnline mService;
};

TEST_F(SessionNotice, ACoopGameIsToldOnceWhenItsLobbyGoes) {
  using Lobby = online::Online;
  uIdSessionNotice notice;
  game().mOnlineSession = 1;
  mService.mLobbyState = Lobby::kLobbySignedIn;
  EXPECT_FALSE(run(notice, 30));
  // The lobby stops: the channel is lost, then the retries find nothing.
  mService.mLobbyState = Lobby::kLobbyUnreachable;
  EXPECT_TRUE(run(notice, 1));
  EXPECT_TRUE(run(notice, 170));
  mService.mLobbyState = Lobby::kLobbySigningIn;
  EXPECT_FALSE(run(notice, 10)) << "six seconds, then gone";
  mService.mLobbyState = Lobby::kLobbyUnreachable;
  EXPECT_FALSE(run(notice, 300)) << "told once while it stays away";
  // Back, and gone again: a new outage is told again.
  mService.mLobbyState = Lobby::kLobbySignedIn;
  EXPECT_FALSE(run(notice, 30));
  mService.mLobbyState = Lobby::kLobbySigningIn;
  EXPECT_TRUE(run(notice, 1));
  // Co-op ending takes the line away; a game alone is never told.
  game().mOnlineSession = 0;
  EXPECT_FALSE(run(notice, 1));
  mService.mLobbyState = Lobby::kLobbySignedIn;
  EXPECT_FALSE(run(notice, 1));
  mService.mLobbyState = Lobby::kLobbyUnreachable;
  EXPECT_FALSE(run(notice, 1));
}

}  // namespace
