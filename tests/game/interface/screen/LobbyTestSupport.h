// The lobbies' tests on one machine: a scene world with the demo layouts,
// scripted pads, the network's frame time, a lobby screen stepped a frame at
// a time, and the other members' menu notices written by hand.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "game/flow/area/aDemo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/cNetRecord.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/sound/sNoxSound.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/interface/screen/SceneTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"
#include "tools/interface/MenuPageLayouts.h"

namespace lobbytest {

using Pair = std::pair<s32, s32>;

// Page: the lobby class under test. The pad's decide and cancel bits are
// the fixture's.
template <class Page>
class LobbyWorld : public scenetest::SceneWorld {
protected:
  LobbyWorld(u32 decide, u32 cancel) : mDecide(decide), mCancel(cancel) {}
  void SetUp() override {
    scenetest::SceneWorld::SetUp();
    mpPad = setUpMenuPages(mDecide, mCancel);
    mArea.start();
    net().setFrameSeconds(1.0f / 30.0f);
  }
  void TearDown() override {
    mpPage.reset();
    net().clearSessionState();
    mArea.end();
    game().mPlayMode = cGameSys::kModeStory;
    game().mPlayKind = 0;
    game().mLocalSlot = 0;
    for (s32 s = 0; s < 4; ++s) game().setSlotKind(s, 0), game().setLobbyState(s, 0), game().setTeamNo(s, 0);
    scenetest::SceneWorld::TearDown();
    uIdScreens::reset();
  }
  cGameSys& game() { return *sInfoMan::env().mpGameSys; }
  sNoxNetwork& net() { return *sNoxNetwork::get(); }

  // Made (by the caller), set up and faded in.
  void start(Page* page) {
    mpPage.reset(page);
    ASSERT_NE(mpPage, nullptr);
    mpPage->init();
    for (s32 n = 0; n < 60 && mpPage->getRoutine() != Page::kRoutineIdle; ++n) step();
    ASSERT_EQ(mpPage->getRoutine(), Page::kRoutineIdle);
  }
  void closeLobby() {
    mpPage.reset();
    net().clearSessionState();
  }
  // One frame of `seconds`; the system sound it played (-1 none).
  s32 step(u32 trg = 0, u32 rep = 0, f32 seconds = 1.0f / 30.0f) {
    for (u32& w : mpPad->mTrg) w = 0;
    for (u32& w : mpPad->mRep) w = 0;
    mpPad->mTrg[0] = trg;
    mpPad->mRep[0] = rep | trg;
    sNoxSound::get()->mLastSystemSe = -1;
    sFps::get()->mDeltaSec = seconds;
    sFps::get()->mDeltaFrame = seconds * 30.0f;
    mpPage->move();
    mpPage->draw(nullptr);
    sTransition::get()->move();
    return sNoxSound::get()->mLastSystemSe;
  }
  void wait(f32 seconds) {
    for (f32 t = 0; t < seconds; t += 1.0f / 30.0f) step();
  }
  // The (slot, value) pairs of member-settings kind `kind` sent since the
  // last look (kind 10: the host's notices, 11: a guest's asks).
  std::vector<Pair> sent(u8 kind) {
    std::vector<Pair> out;
    for (const cooptest::Bytes& b :
         nettest::sentLog().records(cNetRecord::kChannelSession, sNoxNetwork::kSessionSettings))
      if (b[4] == kind) out.emplace_back(b[5], b[6]);
    return out;
  }
  // The host's (member 0) notice of `state` for `slot`, as it arrives.
  bool deliverNotice(s32 slot, s32 state) {
    const cooptest::Bytes payload = {sNoxNetwork::kSettingsNotice, u8(slot), u8(state), 0, 0, 0, 0, 0};
    const cooptest::Bytes bytes =
        cooptest::message(0, cNetRecord::kChannelSession, sNoxNetwork::kSessionSettings, 0, payload);
    return net().receiveMessage(0, bytes.data(), bytes.size());
  }

  const u32 mDecide, mCancel;
  aDemo mArea;
  sNoxPad* mpPad = nullptr;
  std::unique_ptr<Page> mpPage;
};

}  // namespace lobbytest
