// Two copies of the game in one co-op story session, each a process of its
// own with its own main system and network system: the host and the guest.
// Every record one copy sends goes to the other over a TCP connection on
// 127.0.0.1 and is delivered as the session delivers it. Both reach the
// game over; the guest waits under the host's name and chooses nothing,
// the host takes "continue", and the guest follows the choice that came
// over the connection.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/system/sFps.h"
#include "game/interface/screen/uIdGameover00.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/pad/sNoxPad.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

constexpr u32 kLoopDecide = 0x1000;
constexpr u8 kLoopHost = 0, kLoopGuest = 1;
constexpr char kLoopHostName[] = "Dorin";
// Frames each copy runs at most; every frame waits up to a millisecond for
// the other copy's bytes.
constexpr u32 kLoopFrameLimit = 3000;
// Moves (of a thirtieth) the host's player looks at the question.
constexpr u32 kLoopThinkFrames = 120;

// Every record goes out behind its length as two bytes, low byte first
// (records run up to kRecordBytesMax, beyond one byte). False when the
// socket fails.
bool loopSendAll(int socket, const u8* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(socket, bytes, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes += n;
    size -= size_t(n);
  }
  return true;
}

bool loopSendRecord(int socket, const u8* bytes, u32 size) {
  if (size > sNoxNetwork::kRecordBytesMax) return false;
  const u8 length[2] = {u8(size & 0xFF), u8(size >> 8)};
  return loopSendAll(socket, length, sizeof length) && loopSendAll(socket, bytes, size);
}

// One copy: the co-op world of the area tests, its records carried by a
// connected socket instead of a scripted peer.
class LoopbackCopy : public cooptest::CoopWorld {
public:
  explicit LoopbackCopy(int socket) : mSocket(socket) {}
  void TestBody() override {}

  // Empty when the copy did its part; else what went wrong.
  std::string run(u8 own) {
    SetUp();
    if (HasFatalFailure()) return "the world did not start";
    openCoop(own);
    if (HasFatalFailure()) return "the session did not open";
    // What the session task leaves in the game system: online, and the
    // host's member record (its gamer name first).
    game().mOnlineSession = 1;
    std::memset(game().mMemberRecord[kLoopHost], 0, sizeof game().mMemberRecord[kLoopHost]);
    std::memcpy(game().mMemberRecord[kLoopHost], kLoopHostName, sizeof kLoopHostName);
    sNoxPad* pad = sNoxPad::get();
    pad->mDecideButton = kLoopDecide;
    pad->mInputKind = sNoxPad::kInputPad;
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    main().clearStatusFlag(uIdGameover00::kStatusContinue | uIdGameover00::kStatusQuit);
    // The game over is a screen of the in-game area; the host's choice acts
    // only there.
    area();
    // Both copies reach their game over together: each says it is ready
    // (an empty record) and waits for the other's word.
    if (!loopSendRecord(mSocket, nullptr, 0)) return "the connection broke before the game over";
    for (u32 frame = 0; frame < kLoopFrameLimit * 10 && !mbPeerReady; ++frame)
      if (!pump()) return "the connection broke before the game over";
    if (!mbPeerReady) return "the other copy never came";
    const std::string result = own == kLoopHost ? host() : guest();
    mOver.reset();
    game().mOnlineSession = 0;
    TearDown();
    return result;
  }

private:
  std::string host() {
    uIdGameover00* over = make();
    u32 asked = 0;
    bool closed = false;
    for (u32 frame = 0; frame < kLoopFrameLimit; ++frame) {
      // The host's player takes four seconds over the question.
      if (over->mRno == uIdGameover00::kChoose) ++asked;
      step(asked > kLoopThinkFrames ? kLoopDecide : 0);
      // The guest closes its end once the choice reached it.
      if (!closed && !pump()) {
        if (over->mPhase[0] != 1) return "host: the connection broke before the choice";
        closed = true;
      }
      if (over->mDone) {
        if (over->mChoice != uIdGameover00::kContinue) return "host: did not take continue";
        if (!(main().mStatusFlag & uIdGameover00::kStatusContinue)) return "host: no continue flag";
        for (u32 wait = 0; !closed && wait < kLoopFrameLimit; ++wait) closed = !pump();
        return closed ? "" : "host: the guest never closed";
      }
    }
    return "host: not done";
  }

  std::string guest() {
    uIdGameover00* over = make();
    bool waited = false;
    for (u32 frame = 0; frame < kLoopFrameLimit; ++frame) {
      // The guest presses decide all along: it must not choose.
      step(kLoopDecide);
      if (!pump()) return "guest: the connection broke";
      if (over->mRno == uIdGameover00::kWait) {
        waited = true;
        if (over->mChoice != uIdGameover00::kUnknown) return "guest: chose while waiting";
        if (std::strcmp(over->mHostName, kLoopHostName) != 0) return "guest: host's name " + std::string(over->mHostName);
      }
      // Until the question the choice is the cursor's; it counts once waited.
      if (!waited) continue;
      if (over->mChoice == uIdGameover00::kContinue) {
        if (over->mRno != uIdGameover00::kWaitShown) return "guest: the host's choice is not shown";
        if (!(main().mStatusFlag & uIdGameover00::kStatusContinue)) return "guest: no continue flag";
        ::shutdown(mSocket, SHUT_WR);
        return "";
      }
      if (over->mChoice == uIdGameover00::kQuit) return "guest: took quit";
    }
    return "guest: no choice reached it";
  }

  uIdGameover00* make() {
    mOver = std::make_unique<uIdGameover00>();
    mOver->init();
    return mOver.get();
  }
  void step(u32 trg) {
    sNoxPad* pad = sNoxPad::get();
    for (u32& w : pad->mTrg) w = 0;
    pad->mTrg[pad->getActivePad()] = trg;
    mOver->move();
    for (u32& w : pad->mTrg) w = 0;
  }
  // Sends what this copy sent since the last call, length first, and
  // delivers every whole record that came in. False once the other copy
  // closed its end or the socket failed.
  bool pump() {
    for (u32 i = 0; i < nettest::sentLog().num(); ++i) {
      const nettest::SentRecord* r = nettest::sentLog().get(i);
      if (!loopSendRecord(mSocket, r->mBytes, r->mSize)) return false;
    }
    nettest::sentLog().forget();
    pollfd p{mSocket, POLLIN, 0};
    if (::poll(&p, 1, 1) > 0) {
      u8 buffer[512];
      const ssize_t n = ::recv(mSocket, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      mIn.insert(mIn.end(), buffer, buffer + n);
    }
    while (mIn.size() >= 2) {
      const size_t size = size_t(mIn[0]) | size_t(mIn[1]) << 8;
      if (size > sNoxNetwork::kRecordBytesMax) return false;  // the stream is out of step
      if (mIn.size() < 2 + size) break;
      const cooptest::Bytes record(mIn.begin() + 2, mIn.begin() + 2 + std::ptrdiff_t(size));
      mIn.erase(mIn.begin(), mIn.begin() + 2 + std::ptrdiff_t(size));
      if (record.empty()) mbPeerReady = true;
      else deliver(record);
    }
    return true;
  }

  int mSocket;
  std::vector<u8> mIn;
  bool mbPeerReady = false;
  std::unique_ptr<uIdGameover00> mOver;
};

TEST(GameoverLoopback, TheGuestWaitsForTheHostsChoiceAndFollowsIt) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

  const pid_t guest = ::fork();
  ASSERT_GE(guest, 0);
  if (guest == 0) {
    // The guest's copy: its own process, connected to the host's port.
    ::close(listener);
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0 || ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(2);
    const int on = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    LoopbackCopy copy(s);
    const std::string problem = copy.run(kLoopGuest);
    if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
    ::close(s);
    ::_exit(problem.empty() ? 0 : 1);
  }
  pollfd waiting{listener, POLLIN, 0};
  ASSERT_EQ(::poll(&waiting, 1, 30000), 1) << "the guest's copy never connected";
  const int s = ::accept(listener, nullptr, nullptr);
  ::close(listener);
  ASSERT_GE(s, 0);
  const int on = 1;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  std::string problem;
  {
    LoopbackCopy copy(s);
    problem = copy.run(kLoopHost);
  }
  ::close(s);
  int status = 0;
  ASSERT_EQ(::waitpid(guest, &status, 0), guest);
  EXPECT_EQ(problem, "");
  ASSERT_TRUE(WIFEXITED(status)) << "the guest's copy did not end by itself";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the guest's copy failed (its reason is above)";
}

}  // namespace
