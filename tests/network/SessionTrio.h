// Session managers on simulated machines of one NetContext: network start-up,
// a session that machine 0 hosts, and joins into it as the join answer would
// make them, with every event each manager reported.
#pragma once

#include <cstring>
#include <vector>

#include "network/session/NetworkSessionManagerLive.h"
#include "network/transport/NetworkSessionStable.h"
#include "tests/network/NetHarness.h"

namespace nettest {

struct SessionEvent {
  u32 mEvent, mMember, mCode, mCount;
  std::vector<u8> mData;
  u32 word(u32 i) const {
    u32 v = 0;
    if (mData.size() >= 4 * (i + 1)) std::memcpy(&v, mData.data() + 4 * i, 4);
    return v;
  }
};

struct Manager {
  Machine* mpMachine = nullptr;
  NetworkSessionManagerLive* mpManager = nullptr;  // owned by the machine's network
  std::vector<SessionEvent> mEvents;
  static void onEvent(u32 event, u32 member, u32 code, u32 count, const void* data, void* user) {
    auto& m = *static_cast<Manager*>(user);
    SessionEvent e{event, member, code, count, {}};
    const u8* p = static_cast<const u8*>(data);
    if (p && (event == 3 || event == 12 || event == 39 || code != 0)) e.mData.assign(p, p + 12);
    if (p && event == 29) e.mData.assign(p, p + count);
    if (p && (event == 24 || event == 25 || event == 30 || event == 31) && code == 0) e.mData.assign(p, p + count);
    if (p && event == 19) e.mData.assign(p, p + sizeof(NetworkSessionManagerLive::ChatRecord));
    // A QoS row's answer: the code is the row, the data its QoS data or the
    // {quality, seconds} pair.
    if (p && event == 9) e.mData.assign(p, p + count);
    if (p && event == 37) e.mData.assign(p, p + 8);
    m.mEvents.push_back(e);
  }
  const SessionEvent* last(u32 event) const {
    for (auto it = mEvents.rbegin(); it != mEvents.rend(); ++it)
      if (it->mEvent == event) return &*it;
    return nullptr;
  }
  u32 count(u32 event) const {
    u32 n = 0;
    for (const auto& e : mEvents) n += e.mEvent == event;
    return n;
  }
  NetworkSessionManagerLive& operator*() { return *mpManager; }
  NetworkSessionManagerLive* operator->() { return mpManager; }
};

class SessionTrio {
public:
  // settings: one per machine, or none for the default ones.
  explicit SessionTrio(u32 machines = 3, u32 seed = 1, const net::Settings* settings = nullptr) : mNet(seed) {
    for (u32 i = 0; i < machines; ++i) {
      auto m = std::make_unique<Manager>();
      m->mpMachine = &mNet.add(i + 1, settings ? settings[i] : net::Settings());
      m->mpManager = new NetworkSessionManagerLive;
      m->mpManager->init(&Manager::onEvent, m.get());
      m->mpMachine->mpNetwork->addSessionManager(m->mpManager);
      mManagers.push_back(std::move(m));
    }
  }
  ~SessionTrio() = default;
  Manager& operator[](u32 i) { return *mManagers[i]; }
  u32 size() const { return u32(mManagers.size()); }
  NetContext& net() { return mNet; }
  FakeClock& clock() { return mClock; }
  void enter(u32 i) { mNet.enter(*mManagers[i]->mpMachine); }

  // One frame on every machine: the network system (library, sign-in,
  // session manager), then the manager's receive.
  void frame(u32 ms = 16) {
    mClock.advanceMs(ms);
    for (auto& m : mManagers) {
      mNet.move(*m->mpMachine);
      m->mpManager->receiveAll();
    }
  }
  void run(u32 frames, u32 ms = 16) {
    for (u32 i = 0; i < frames; ++i) frame(ms);
  }
  template <class F>
  bool runUntil(F done, u32 frames = 600) {
    for (u32 i = 0; i < frames; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }

  bool startNetwork(u32 mode) {
    for (u32 i = 0; i < size(); ++i) {
      enter(i);
      (*this)[i]->startNetwork(mode);
    }
    return runUntil([&] {
      for (auto& m : mManagers)
        if (!m->last(1)) return false;
      return true;
    });
  }

  // The session all machines take part in: machine 0 hosts.
  online::SessionInfo mInfo;
  void makeInfo(u8 firstIdByte) {
    mInfo = online::SessionInfo();
    mInfo.mId[0] = firstIdByte;
    mInfo.mId[7] = 0x42;
    for (u32 i = 0; i < 16; ++i) mInfo.mKey[i] = u8(0x30 + i);
  }
  bool host(u32 maxPublic, u32 maxPrivate, u8 firstIdByte = 0x10, u32 userCount = 1) {
    makeInfo(firstIdByte);
    enter(0);
    const u32 users[4] = {0, 1, 2, 3};
    const u8 index[4] = {0, 1, 2, 3};
    return (*this)[0]->beginSession(mInfo, 0x5E55, NetworkSessionManagerLive::kNone, maxPublic, maxPrivate,
                                    userCount, users, index);
  }

  // What machine i tells about itself when it joins.
  NetworkSessionManagerLive::Joiner joinerOf(u32 i) {
    Machine& m = *(*this)[i].mpMachine;
    NetworkSessionManagerLive::Joiner j;
    j.mUserCount = 1;
    j.mUserIndex[0] = 0;
    j.mXuid[0] = m.mOnline.mOnlineId[0];
    j.mOfflineXuid[0] = m.mOnline.mOfflineId[0];
    enter(i);
    m.mpLibrary->getLayer()->getTitleAddress(&j.mAddress);
    std::memcpy(j.mKeyId, mInfo.mId, 8);
    std::snprintf(j.mName[0], 16, "player%u", i + 1);
    return j;
  }

  // The secure association between machines a and b, authenticated both
  // ways (the join request travels over it before the host answers).
  bool associate(u32 a, u32 b) {
    u32 handles[2] = {};
    const u32 sides[2] = {a, b};
    for (u32 k = 0; k < 2; ++k) {
      const NetworkSessionManagerLive::Joiner other = joinerOf(sides[1 - k]);
      enter(sides[k]);
      net::Layer& l = *(*this)[sides[k]].mpMachine->mpLibrary->getLayer();
      l.registerKey(mInfo.mId, mInfo.mKey);
      if (l.addressToHandle(other.mAddress, mInfo.mId, &handles[k]) != 0) return false;
      l.connect(handles[k]);
    }
    return runUntil([&] {
      for (u32 k = 0; k < 2; ++k) {
        enter(sides[k]);
        u64 user = 0;
        (*this)[sides[k]].mpMachine->mpLibrary->getLayer()->handleToAddress(handles[k], nullptr, nullptr, &user,
                                                                            nullptr);
        if (user == 0) return false;
      }
      return true;
    });
  }

  // Machine i joins as the host's join answer lets it: the host connects
  // it with new member indexes, it connects the host.
  bool join(u32 i) {
    if (!associate(0, i)) return false;
    NetworkSessionManagerLive::Joiner j = joinerOf(i);
    enter(0);
    u8 c = 255;
    NetworkSessionManagerLive::ErrorRecord e;
    if ((*this)[0]->connectMember(j, nullptr, &c, &e) != 0) return false;
    const u8 issued = (*this)[0]->getMember(c).mMemberIndex[0];
    NetworkSessionManagerLive::Joiner h = joinerOf(0);
    h.mMemberIndex[0] = 0;
    enter(i);
    const u32 users[1] = {0};
    if (!(*this)[i]->beginSession(mInfo, 0x5E55, 0, 4, 4, 1, users, &issued)) return false;
    return (*this)[i]->connectMember(h, nullptr, &c, &e) == 0;
  }

  // Every machine sees the others ready.
  bool allReady() {
    return runUntil([&] {
      for (auto& m : mManagers) {
        if (!m->mpManager->isEstablished()) return false;
        if (m->mpManager->getConnectedCount() != size()) return false;
      }
      return true;
    });
  }

private:
  FakeClock mClock;
  NetContext mNet;
  std::vector<std::unique_ptr<Manager>> mManagers;
};

}  // namespace nettest
