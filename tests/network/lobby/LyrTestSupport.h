// The lobby client's test support: a listener that records events, a
// throwaway certificate made with openssl at test time, and the scripted
// Python server (tests/network/lobby/lyrserver.py) run as a child process.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "network/lobby/LyrInterface.h"
#include "tests/network/lobby/LyrFrames.h"
#include "tests/network/NetHarness.h"

namespace lyrtest {

struct Event {
  u32 mEvent;
  s32 mStatus;
  s32 mCount;
};

struct Events {
  std::vector<Event> mList;
  std::function<void(u32, s32, s32, const void*)> mHook;
  static void callback(u32 event, u32, s32 status, s32 count, const void* data, void* user) {
    auto* self = static_cast<Events*>(user);
    self->mList.push_back({event, status, count});
    if (self->mHook) self->mHook(event, status, count, data);
  }
  bool has(u32 event, s32 status = 0x7FFFFFFF) const {
    for (const Event& e : mList)
      if (e.mEvent == event && (status == 0x7FFFFFFF || e.mStatus == status)) return true;
    return false;
  }
  const Event* find(u32 event) const {
    for (const Event& e : mList)
      if (e.mEvent == event) return &e;
    return nullptr;
  }
};

// A temp folder with a self-signed certificate for 127.0.0.1 and its key,
// made once per test process and removed at its end.
struct Certificate {
  std::filesystem::path mFolder;
  std::string mCert, mKey, mOtherCert;
  bool mbOk = false;
  Certificate() {
    std::random_device r;
    const u32 tag = r();
    mFolder = std::filesystem::temp_directory_path() / ("lyrtest-" + std::to_string(tag));
    std::filesystem::create_directories(mFolder);
    mCert = (mFolder / "cert.pem").string();
    mKey = (mFolder / "key.pem").string();
    mOtherCert = (mFolder / "other.pem").string();
    const std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 "
                             "-subj /CN=localhost -addext subjectAltName=IP:127.0.0.1,DNS:localhost ";
    const std::string quiet = " >/dev/null 2>&1";
    mbOk = std::system((make + "-keyout " + mKey + " -out " + mCert + quiet).c_str()) == 0 &&
           std::system((make + "-keyout " + (mFolder / "other.key").string() + " -out " + mOtherCert + quiet).c_str()) == 0;
  }
  ~Certificate() {
    std::error_code e;
    std::filesystem::remove_all(mFolder, e);
  }
  static Certificate& get() {
    static Certificate c;
    return c;
  }
};

// One run of the scripted server.
class Server {
public:
  // `wait`: seconds the server waits for a client to come (a test that
  // expects none gives a short one).
  explicit Server(const std::string& scenario, bool plain = false, u32 wait = 30) {
    Certificate& c = Certificate::get();
    const std::string command = "python3 " GW_LYR_SERVER " " + scenario + " " + c.mCert + " " + c.mKey +
                                (plain ? " --plain" : "") + " --wait=" + std::to_string(wait) + " 2>&1";
    mpPipe = popen(command.c_str(), "r");
    std::string line;
    if (mpPipe && readLine(&line) && line.rfind("port ", 0) == 0) mPort = u16(std::stoi(line.substr(5)));
  }
  ~Server() {
    if (mpPipe) pclose(mpPipe);
  }
  u16 port() const { return mPort; }
  // Every "recv" line up to "end" (the server has then exited); the other
  // lines go to `other`.
  std::vector<std::string> finish(std::vector<std::string>* other = nullptr) {
    std::vector<std::string> frames;
    std::string line;
    while (mpPipe && readLine(&line) && line != "end") {
      if (line.rfind("recv ", 0) == 0) frames.push_back(line.substr(5));
      else if (other) other->push_back(line);
    }
    if (mpPipe) pclose(mpPipe);
    mpPipe = nullptr;
    return frames;
  }

private:
  bool readLine(std::string* line) {
    line->clear();
    for (int c; (c = std::fgetc(mpPipe)) != EOF;) {
      if (c == '\n') return true;
      line->push_back(char(c));
    }
    return !line->empty();
  }
  FILE* mpPipe = nullptr;
  u16 mPort = 0;
};

inline LyrInterface::Settings settings(const std::string& trust = Certificate::get().mCert) {
  LyrInterface::Settings s;
  s.mHostFirst = "127.0.0.1";
  s.mHostSecond = "localhost";
  s.mTrustFile = trust;
  return s;
}

// A client on a machine of the loopback network, its events in mEvents.
struct Client {
  nettest::FakeClock mClock;
  nettest::NetContext mNet;
  nettest::Machine* mpMachine;
  std::unique_ptr<LyrInterface> mpLobby;
  Events mEvents;
  explicit Client(const LyrInterface::Settings& s = settings()) {
    mpMachine = &mNet.add(1, net::Settings(), true);
    mNet.enter(*mpMachine);
    mpLobby = std::make_unique<LyrInterface>(s);
    mpLobby->setListener(1, &Events::callback, &mEvents);
  }
  ~Client() {
    mNet.enter(*mpMachine);
    mpLobby.reset();
  }
  LyrInterface& lobby() { return *mpLobby; }
  void frame() { mNet.move(*mpMachine); }
  // Frames until `done` holds; false when it never did.
  bool runUntil(const std::function<bool()>& done, u32 frames = 4000000) {
    for (u32 i = 0; i < frames; ++i) {
      frame();
      if (done()) return true;
      std::this_thread::yield();
    }
    return false;
  }
  // Connects to the KSA record 0 at the server's port.
  bool connect(u16 port) {
    lobby().getKsaRecord(0).mPort = port;
    lobby().selectServer(0, LyrInterface::kKsa);
    lobby().requestConnect();
    return runUntil([&] { return !lobby().isConnectRequested(); }) && lobby().getState() == LyrInterface::kConnected;
  }
};

}  // namespace lyrtest
