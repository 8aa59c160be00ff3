// A session manager whose requests end in the frame after they are made,
// each raising the events a test scripts, and the rig that brings a main
// system's network library up on a simulated network with the task
// machine making these managers. The session tasks' own tests and the
// screens that drive them (the menus' online steps) share it.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "game/net/sNoxNetwork.h"
#include "network/session/NetworkRequest.h"
#include "network/session/NetworkSessionManagerLive.h"
#include "platform/online/net/SimNet.h"
#include "platform/os/Clock.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace sessiontest {

// What the managers were asked, kept past the manager's end.
struct Asked {
  s32 mCreateArg[2] = {-1, -1};
  s32 mJoinArg = -1;
  s32 mStartMode = -1;  // the network start's mode
  u32 mCreateNum = 0, mSearchNum = 0, mJoinNum = 0;
};

class ScriptedManager : public NetworkSessionManagerLive {
public:
  std::map<u32, s32> mCode;  // by event: the code it answers with (0 success)
  std::vector<u32> mEvents;  // the events raised, in order
  bool mbTransport = true;
  u8 mOwn = 0, mHost = 0;
  u8 mEntry = 1;
  std::vector<u8> mMatch = {0, 1};
  Asked mOwnAsked;
  Asked* mpAsked = &mOwnAsked;

  bool hasTransport() const override { return mbTransport; }
  // What the co-op layer sends goes on as the manager sends it, and is kept
  // in the tests' log.
  void sendToAll(const u8* data, s32 size) override {
    nettest::sentLog().sendToAll(data, size);
    NetworkSessionManagerLive::sendToAll(data, size);
  }
  s32 answer(u32 event, u32 member = 0, u32 count = 0, const void* data = nullptr) {
    mEvents.push_back(event);
    const auto it = mCode.find(event);
    const s32 code = it == mCode.end() ? 0 : it->second;
    const u32 record[3] = {u32(code), 14, 0x77};
    raise(event, member, u32(code), count, code < 0 ? record : data);
    return 1;
  }
  s32 moveNetworkStart(NetworkRequest& r) override {
    mpAsked->mStartMode = s32(r.getArgument(0));
    return answer(1);
  }
  s32 moveNetworkStop(NetworkRequest&) override { return answer(2); }
  s32 moveCreate(NetworkRequest& r) override {
    ++mpAsked->mCreateNum;
    mpAsked->mCreateArg[0] = s32(r.getArgument(0)), mpAsked->mCreateArg[1] = s32(r.getArgument(1));
    answer(14, mHost);
    return answer(4, mOwn);
  }
  s32 moveSearch(NetworkRequest&) override {
    ++mpAsked->mSearchNum;
    return answer(5);
  }
  s32 moveJoin(NetworkRequest& r) override {
    ++mpAsked->mJoinNum;
    mpAsked->mJoinArg = s32(r.getArgument(0));
    answer(6, mOwn);
    answer(7, mHost);
    return answer(14, mHost);
  }
  s32 moveEntry(NetworkRequest&) override { return answer(26, mOwn, 1, &mEntry); }
  s32 moveMatch(NetworkRequest&) override { return answer(24, mOwn, u32(mMatch.size()), mMatch.data()); }
  s32 moveStart(NetworkRequest&) override { return answer(28); }
  s32 moveTerminate(NetworkRequest&) override { return answer(30); }
  s32 moveEnd(NetworkRequest&) override { return answer(32); }
  s32 moveQuit(NetworkRequest&) override { return answer(16); }
  s32 moveLeave(NetworkRequest&) override { return answer(8); }
  // Member n's user id is 0x1000 + n; a search row's host 0x2000 + row;
  // member 1 is talking.
  bool exportMemberUserId(u32 member, NetworkUniqueId* out) const override {
    const u64 id = 0x1000 + member;
    return member < 4 && out->importFrom(4, &id, sizeof id);
  }
  bool isMemberTalking(u32 member) const override { return member == 1; }
  bool getSearchHostUserId(u32 row, NetworkUniqueId* out) const override {
    const u64 id = 0x2000 + row;
    return out->importFrom(4, &id, sizeof id);
  }
};

// The library on a simulated network, stepped 33 ms a frame on the test's
// clock; each manager the task machine asks for is a scripted one taking
// the rig's codes and member indices as they are at that moment.
class ScriptedSessions {
public:
  ~ScriptedSessions() { stop(); }
  // False when the link did not come up.
  bool start(sNoxNetwork& network, os::ManualClock& clock) {
    mpNetwork = &network;
    mpClock = &clock;
    network.init(nullptr, &ScriptedSessions::simLayer, this);
    network.clearSessionState();
    sNoxNetwork::setManagerFactory(&ScriptedSessions::makeManager, this);
    frames(2);
    return network.getLibrary() && network.getLibrary()->isLinkActive();
  }
  // Leaves any session back to idle (the manager goes with it), then the
  // library goes.
  void stop() {
    if (!mpNetwork) return;
    sNoxNetwork& n = *mpNetwork;
    sNoxNetwork::setManagerFactory(nullptr, nullptr);
    for (u32 i = 0; i < 1000 && n.getTask() != sNoxNetwork::kTaskIdle; ++i) {
      if (n.getSessionManager() && n.getTask() < sNoxNetwork::kTaskLeave) n.requestCloseSession();
      frames(1);
    }
    n.shutdownLibrary();
    mpNetwork = nullptr;
  }
  void frames(u32 count) {
    for (u32 i = 0; i < count; ++i) {
      mpClock->advance(33000000ull);
      mpNetwork->move();
    }
  }
  // Frames until the task is `task` (at most 40); the tasks seen on the way.
  std::vector<s32> walkTo(s32 task) {
    std::vector<s32> seen{mpNetwork->getTask()};
    for (u32 i = 0; i < 40 && mpNetwork->getTask() != task; ++i) {
      frames(1);
      if (seen.back() != mpNetwork->getTask()) seen.push_back(mpNetwork->getTask());
    }
    return seen;
  }

  net::SimNet mSim{3};
  ScriptedManager* mpManager = nullptr;  // the latest one made (the task machine owns it)
  std::map<u32, s32> mCodes;
  u8 mOwn = 0, mHost = 0;
  bool mbFailAllocation = false;
  Asked mAsked;

private:
  static std::unique_ptr<net::Layer> simLayer(void* user) {
    return net::createOnSim(static_cast<ScriptedSessions*>(user)->mSim, 10u | (1u << 24), net::Settings());
  }
  static NetworkSessionManagerLive* makeManager(void* user) {
    auto* self = static_cast<ScriptedSessions*>(user);
    if (self->mbFailAllocation) return nullptr;
    self->mpManager = new ScriptedManager;
    self->mpManager->mCode = self->mCodes;
    self->mpManager->mOwn = self->mOwn;
    self->mpManager->mHost = self->mHost;
    self->mpManager->mpAsked = &self->mAsked;
    return self->mpManager;
  }
  sNoxNetwork* mpNetwork = nullptr;
  os::ManualClock* mpClock = nullptr;
};

}  // namespace sessiontest
