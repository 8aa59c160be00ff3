// The co-op layer: session, wait points, slot records, and the records to and
// from the peer.
#include "game/net/sNoxNetwork.h"
#include "game/net/sNoxNetworkReceive.h"

#if defined(__SANITIZE_ADDRESS__)
#define GW_RECORD_TAIL_FENCE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GW_RECORD_TAIL_FENCE 1
#endif
#endif
#if defined(GW_RECORD_TAIL_FENCE)
#include <sanitizer/asan_interface.h>
#endif

#include <cstring>
#include <ctime>

#include "core/ZeError.h"
#include "core/app/sMain.h"
#include "core/math/ZeRandom.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/net/cNetRecordClaim.h"
#include "game/net/cNetRecordEnemy.h"
#include "game/net/cNetRecordGunEmp.h"
#include "game/net/cNetRecordHit.h"
#include "game/net/cNetRecordGameFlow6.h"
#include "game/net/cNetRecordItem.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/net/cNetRecordPawn.h"
#include "game/net/cNetRecordPlayerItem.h"
#include "game/net/cNetRecordPlayer.h"
#include "game/net/cNetRecordPlayer23.h"
#include "game/net/cNetRecordStage.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/sound/sNoxSoundMan.h"
#include "network/core/NetworkXboxMediator.h"
#include "network/core/sNetworkLibrary.h"
#include "network/core/sNetworkLibraryXbox.h"
#include "network/lobby/LyrInterface.h"
#include "network/session/NetworkSessionManagerLive.h"
#include "network/transport/NetworkConnectionStable.h"
#include "network/transport/NetworkSessionStable.h"
#include "platform/gpu/GlDevice.h"

// The online title identifier (a build setting).
#ifndef GW5_TITLE_ID
#define GW5_TITLE_ID 0x4D5307E6u
#endif

ZE_DTI_DEFINE(sNoxNetwork, sNetwork, 0, 0)

sNoxNetwork* sNoxNetwork::spInstance = nullptr;

namespace noxnetwork {
constexpr u32 kStatusSessionFailed = sNoxNetwork::kStatusSessionFailed;
constexpr s32 kModeStory = 0;
constexpr u32 kSlotRecordItems = 12;

// A saved inventory entry keeps its nine upgrade levels as the inventory
// does: the first four in the level word's bytes (the bullet level on top),
// the other five in its first state bytes; the next state byte is its
// present mark.
constexpr u32 kWordLevels = 4, kPresentByte = 5;
void packLevels(const cPlayerInfo::Item& item, u8 (&out)[cNetRecordGameSlot::kUpgradeBytes]) {
  for (u32 b = 0; b < kWordLevels; ++b) out[b] = u8(item.mLevelWord >> (8 * b));
  for (u32 b = kWordLevels; b < u32(cNetRecordGameSlot::kUpgradeBytes); ++b) out[b] = item.mState[b - kWordLevels];
}
void unpackLevels(const u8 (&in)[cNetRecordGameSlot::kUpgradeBytes], cPlayerInfo::Item& item) {
  item.mLevelWord = 0;
  for (u32 b = 0; b < kWordLevels; ++b) item.mLevelWord |= u32(in[b]) << (8 * b);
  for (u32 b = kWordLevels; b < u32(cNetRecordGameSlot::kUpgradeBytes); ++b) item.mState[b - kWordLevels] = in[b];
  item.mState[kPresentByte] = 1;
}

// Presence as the member table has it, for the record checks while a
// session is up.
bool isPresent(u8 member) {
  const sNoxNetwork* network = sNoxNetwork::get();
  return network && network->isMemberPresent(member);
}
// The member driving a network slot, for the records that speak for one
// (the record checks have found it a network slot: findMemberSlot's answer
// without asking again).
u8 memberOfNetworkSlot(s32 slot) {
  sNoxNetwork* network = sNoxNetwork::get();
  return network ? network->findNetworkSlotMember(slot) : sNoxNetwork::kNoMember;
}
// The session's online byte and the main system's online-names flag (the
// partner markers show gamer names by it) go up and down together.
void setOnline(u8 on) {
  if (cGameSys* sys = sInfoMan::env().mpGameSys) sys->mOnlineSession = on;
  if (cNoxMainState* main = cNoxMainState::get()) main->mbOnlineNames = on;
}
}  // namespace noxnetwork

void sNoxNetwork::installRecordQueries() {
  cNetRecord::setPresenceQuery(&noxnetwork::isPresent);
  cNetRecord::setSlotMemberQuery(&noxnetwork::memberOfNetworkSlot);
}

sNoxNetwork::sNoxNetwork() { spInstance = this; }

sNoxNetwork::~sNoxNetwork() {
  if (mbWaitHooked) gpu::setWaitHook(nullptr, nullptr, 0);
  openTrace(nullptr);
  destroyCommunity();
  destroyRanking();
  // A session still up ends with the members told at once (close-leave),
  // not by their time-out.
  if (mpManager) {
    mpManager->leaveAll();
    destroyManager();
  }
  if (spInstance == this) {
    if (isSessionUp()) {
      cNetRecord::setPresenceQuery(nullptr);
      cNetRecord::setSlotMemberQuery(nullptr);
    }
    spInstance = nullptr;
  }
}
void sNoxNetwork::moveExtra() {}

void sNoxNetwork::startNetwork(sNetworkLibraryXbox::LayerFactory factory, void* user) {
  openTraceFromSettings();
  // Only a layer that cannot start fails here (a missing link does not).
  if (init(nullptr, factory, user) != 0) ZeError::fatal(ZeMessageSink::global(), "sNetwork::init() error.\n");
  getLibrary()->setOption(1);
  // A long wait of the frame thread for the GL thread keeps the link
  // answering (pumpLink), ten times a second.
  gpu::setWaitHook(&sNoxNetwork::pumpLinkHook, this, kPumpEveryMs);
  mbWaitHooked = 1;
  NETLOG(kNetLogInfo, "TitleID=0x%08X\n", u32(GW5_TITLE_ID));
  ZeRandom::seed(u32(std::time(nullptr)));
  if (NetworkXboxMediator* mediator = NetworkXboxMediator::get()) {
    mediator->setRanked(false);
    mediator->initVoice(0, 0, 0, 15);
  }
  mFrameCounter = 0;
  mPrevStepMs = clockMs();
  if (!getLibrary()->isLinkActive())
    ZeMessageSink::report(ZeMessageSink::kOutputWarning, "network: no link; playing offline\n");
}

void sNoxNetwork::move() {
  ++mFrameCounter;
  // A special run (system flag 2) steps the network only in run modes 1
  // and 2.
  const cNoxMainState* main = cNoxMainState::get();
  if (main && (main->mSystemFlag & 2) && mRunMode != 1 && mRunMode != 2) return;
  sNetwork::move();
  communityTaskStep();
  latchLostReason();
  sessionTaskStep();
  rankingTaskStep();
  stepTrace();
  mPrevStepMs = clockMs();
}

bool sNoxNetwork::sendGameFlowMessage(u32 type, s32 argument) {
  Lock guard = lock();
  // The partner's drop goes only while there is a partner to drop.
  if (type == kGameFlowDropPartner && mPartner >= kMemberMax) return false;
  // A type of 4 bytes carries the argument in its target, one of 8 as its
  // u32. The longer ones are records their own senders write; one whose
  // length the receiver does not check still goes as the argument form it
  // always had.
  const u8 kind = u8(type);
  const u32 length = type < 256 ? cNetRecord::messageLength(cNetRecord::kChannelGameFlow, kind) : 0;
  const bool argumentForm =
      length == 4 || length == 8 || (type < 256 && !cNetRecord::isLengthChecked(cNetRecord::kChannelGameFlow, kind));
  bool sent = false;
  if (isSessionUp() && argumentForm) {
    u8 bytes[cNetRecord::kHeaderBytes + 4];
    cNetRecord::Writer writer(bytes, sizeof(bytes));
    const u16 target = length == 4 ? u16(u32(argument) & 0xfff) : 0;
    writer.writeU32(cNetRecord::Header{cNetRecord::kChannelGameFlow, u8(type), mOwnMember, 4, target, 0}.pack());
    if (length != 4) writer.writeS32(argument);
    sent = sendRecord(bytes, writer.getSize());
  }
  if (type == kGameFlowDropPartner && mPartner < kMemberMax) onSessionMemberLeft(mPartner);
  return sent;
}

cGameSys* sNoxNetwork::liveGameSys() { return sInfoMan::get() ? sInfoMan::env().mpGameSys : nullptr; }

// ---- Session

void sNoxNetwork::syncGameSys() {
  cGameSys* sys = sInfoMan::env().mpGameSys;
  if (!sys) return;
  if (isSessionUp()) {
    sys->mMemberIndex = mOwnMember;
    sys->mHostIndex = mHostMember;
  }
}

bool sNoxNetwork::openSession(u8 ownMember, u8 hostMember, NetworkSessionManager* manager) {
  if (ownMember >= kMemberMax || hostMember >= kMemberMax) return false;
  Lock guard = lock();
  clearSessionState();
  mbSessionUp = 1;
  mpOpenedManager = manager;
  mOwnMember = ownMember;
  mHostMember = hostMember;
  mMember[ownMember].mbPresent = 1;
  mMember[ownMember].mFlags = kMemberInGame;
  mJoinedCount = 1;
  installRecordQueries();
  syncGameSys();
  return true;
}

bool sNoxNetwork::addMember(u8 member, const u8 (&record)[kMemberRecordBytes]) {
  if (!isSessionUp() || member >= kMemberMax || member == mOwnMember) return false;
  // The record is the member's own (its name first): its text must end
  // inside it, or whoever shows the name reads past it.
  if (record[kMemberRecordBytes - 1] != 0) return cNetRecord::report("member record", "name (no NUL at byte 31)");
  Lock guard = lock();
  Member& entry = mMember[member];
  entry = Member();
  entry.mbPresent = 1;
  entry.mFlags = kMemberInGame;
  std::memcpy(entry.mRecord, record, kMemberRecordBytes);
  mLeftMask &= ~(1u << member);
  noxnetwork::setOnline(1);
  return true;
}

void sNoxNetwork::onMemberLeft(u8 member) {
  if (!isSessionUp() || member >= kMemberMax || !mMember[member].mbPresent) return;
  Lock guard = lock();
  mMember[member] = Member();
  mLeftMask |= 1u << member;
  if (mJoinedCount > 1) --mJoinedCount;
  if (mPartner == member) mPartner = kNoMember;
  for (u8& m : mSlotMember)
    if (m == member) m = kNoMember;
  if (member == mHostMember) mbCoopEnded = 1;
  bool anyOther = false;
  for (u8 n = 0; n < kMemberMax; ++n)
    if (n != mOwnMember && mMember[n].mbPresent) anyOther = true;
  if (!anyOther)
    noxnetwork::setOnline(0);
}

void sNoxNetwork::onSessionDropped(s32 code) {
  if (isSessionUp() && code != 0) mSessionDrop = code;
}

void sNoxNetwork::onNetworkDown(s32 code) {
  if (isSessionUp() && code != 0) mNetworkDrop = code;
}

void sNoxNetwork::clearSessionState() {
  Lock guard = lock();
  if (isSessionUp()) {
    cNetRecord::setPresenceQuery(nullptr);
    cNetRecord::setSlotMemberQuery(nullptr);
  }
  mbSessionUp = 0;
  mpOpenedManager = nullptr;
  mOwnMember = 254;
  mHostMember = kNoMember;
  mPartner = kNoMember;
  mJumpOfferMask = 0;
  mNoticeAskSlot = -1;
  for (Member& m : mMember) m = Member();
  mJoinedCount = 0;
  mLeftMask = 0;
  mSessionDrop = mNetworkDrop = 0;
  mbCoopEnded = mbEndedByHost = mbEndRequested = 0;
  for (f32& t : mWaitTimer) t = 0.0f;
  for (u8& b : mbSlotRecord) b = 0;
  for (u8& m : mSlotMember) m = kNoMember;
  std::memset(mErrorRecord, 0, sizeof mErrorRecord);
  mRequestResult = mPresentCount = 0;
  mMatchResult = mMatchCount = mTerminateResult = 0;
  mResultCount = mListedCount = 0;
  mbPingPending = mbSessionLocked = 0;
  mSentBytes = mTrafficIndex = 0;
  mCommunityTask = mRankingTask = 0;
  mbCommunityBusy = mbRankingBusy = 0;
  std::memset(mCommunityError, 0, sizeof mCommunityError);
  std::memset(mRankingError, 0, sizeof mRankingError);
  for (u32& b : mTrafficBytes) b = 0;
  for (f32& t : mTrafficSeconds) t = 0.0f;
  // A screen still registered would outlive the session's records.
  mpItemBoxReceiver = nullptr;
  if (cNoxMainState* main = cNoxMainState::get()) main->clearStatusFlag(kStatusSessionFailed);
}

u64 sNoxNetwork::peerBytesReceived() const {
  NetworkSessionManager* manager = mpManager ? mpManager : mpOpenedManager;
  const NetworkSessionStable* transport = manager ? manager->getTransport() : nullptr;
  u64 total = 0;
  for (u8 slot = 1; transport && slot < NetworkSessionStable::kSlotMax; ++slot)
    if (const NetworkConnectionStable* c = transport->getConnection(slot)) total += c->getBytesReceived();
  return total;
}

void sNoxNetwork::pumpLink() {
  if (!isSessionUp()) return;
  const u64 held = clockMs() - mPrevStepMs;
  if (held < kPumpIdleMs) return;
  // Held longer than any wait point waits for a partner, the frame thread is
  // taken as stuck (a GL thread that does not come back): the link is left
  // silent, so the partners' no-receive time-out drops this machine and tells
  // them. Answered for ever, it looked present while they played on, its
  // picture stopped and nobody told.
  if (held >= kPumpLongestMs) {
    if (!mbPumpGaveUp) NETLOG(kNetLogError, "frame thread held %llu s: the link is no longer kept answering\n",
                              static_cast<unsigned long long>(held / 1000));
    mbPumpGaveUp = 1;
    return;
  }
  mbPumpGaveUp = 0;
  Lock guard = lock();
  if (sNetworkLibraryXbox* library = getLibrary()) {
    sNetworkLibrary::setInstance(library);
    library->move();
  }
  if (LyrInterface* lobby = LyrInterface::get()) lobby->move();
  NetworkSessionManager* manager = mpManager ? mpManager : mpOpenedManager;
  if (manager) manager->pumpLink();
  ++mPumpCount;
}

// A guest in the game whose session failed, or whose host left, ended co-op
// or dropped it: the reason stays for the pause to tell, though the session
// tasks that follow clear the words it was read from.
void sNoxNetwork::latchLostReason() {
  if (mLostReason != kLostNone || !isGuest() || !aGame::get()) return;
  if (mbCoopEnded)
    mLostReason = mbEndedByHost ? 2 : 1;
  else if (hasError() || mbEndRequested)
    mLostReason = 0;
}

void sNoxNetwork::endCoopPlay() {
  noxnetwork::setOnline(0);
  sendSessionMessage(kSessionEndCoop, 0);
}

const sNoxNetwork::Member* sNoxNetwork::getMember(s32 member) const {
  return member >= 0 && member < kMemberMax ? &mMember[member] : nullptr;
}

s32 sNoxNetwork::findOtherMember(u8 (*outRecord)[kMemberRecordBytes]) {
  if (!isSessionUp()) return -1;
  if (mPartner < kMemberMax) return mPartner;
  for (u8 n = 0; n < kMemberMax; ++n) {
    if (n == mOwnMember || !mMember[n].mbPresent || mMember[n].mRecord[0] == 0) continue;
    mPartner = n;
    if (outRecord) std::memcpy(*outRecord, mMember[n].mRecord, kMemberRecordBytes);
    return n;
  }
  return kNoMember;
}

// ---- Wait points

f32 sNoxNetwork::frameSeconds() const {
  if (mFrameSeconds > 0.0f) return mFrameSeconds;
  const sMain* main = sMain::get();
  const f32 fps = main && main->mFps > 0.0f ? main->mFps : 30.0f;
  return main ? main->mDeltaTime / fps : 1.0f / 30.0f;
}

void sNoxNetwork::setWaitPoint(s32 kind) {
  if (kind < 0 || kind >= kWaitKindNum) return;
  Lock guard = lock();
  // Every member is at this stage's load or before it: a mark of the
  // stage's points here now is left from an earlier stage.
  if (kind == kWaitKindStageLoad) forgetMarks(kStagePointKinds);
  // The own mark is set here, not by the relay of it: a host alone in its
  // session is not handed its own messages (the session's own slot comes up
  // only with a peer), so it would never see its point reached, and the
  // stage load's point never times out. The relay naming this machine that
  // does come back is let go (takeWaitPoint).
  mMember[mOwnMember < kMemberMax ? mOwnMember : 0].mSyncFlags |= u16(1u << kind);
  if (!isSessionUp()) return;
  mWaitTimer[kind] = kWaitSeconds;
  mWaitHeld[kind] = 0.0f;
  mWaitHeard[kind] = peerBytesReceived();
  if (isHost()) {
    relayWaitPoint(mOwnMember, u8(kind));
    return;
  }
  // A guest asks the host, which tells everyone.
  u8 bytes[cNetRecord::kHeaderBytes + kWaitRequestBytes] = {};
  u32 word = 0;
  makeHeader(word, 0, cNetRecord::kChannelUnitId, 0, kUnitIdWaitPoint);
  cNetRecord::Writer writer(bytes, sizeof bytes);
  writer.writeU32(word);
  writer.writeU8(u8(kind));
  sendRecord(bytes, sizeof bytes);
}

void sNoxNetwork::relayWaitPoint(u8 member, u8 kind) {
  cNetRecordGameWait record;
  record.mMember = mOwnMember;
  record.mWaiter = member;
  record.mKind = kind;
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordGameWait::kPayloadBytes];
  if (const size_t n = record.write(bytes, sizeof(bytes))) sendRecord(bytes, n);
}

bool sNoxNetwork::takeWaitRequest(const Record& record) {
  static constexpr const char* kName = "wait point request";
  if (record.mSize != cNetRecord::kHeaderBytes + kWaitRequestBytes) return cNetRecord::report(kName, cNetRecord::kFaultLength);
  const u8 kind = record.mBytes[cNetRecord::kHeaderBytes];
  if (kind >= kWaitKindNum) return cNetRecord::report(kName, "wait kind");
  if (!isMemberPresent(record.mMember)) return cNetRecord::report(kName, cNetRecord::kFaultMember);
  relayWaitPoint(record.mMember, kind);
  return true;
}

bool sNoxNetwork::updateWaitTimer(s32 kind) {
  if (kind < 0 || kind >= kWaitKindNum) return true;
  if (!isSessionUp() || hasError()) return true;
  if (isGuest() && mbCoopEnded) return true;
  const cNoxMainState* main = cNoxMainState::get();
  if (main && (main->mStatusFlag & noxnetwork::kStatusSessionFailed)) return true;
  Lock guard = lock();
  if (kind != kWaitKindNoTimeout) {
    const bool running = mWaitTimer[kind] > 0.0f;
    const f32 step = frameSeconds();
    mWaitHeld[kind] += step;
    // A peer heard from since the last poll is there: its point may be a
    // load or a long frame away. The timer runs only over its silence.
    const u64 heard = peerBytesReceived();
    if (running && heard != mWaitHeard[kind] && mWaitHeld[kind] < kWaitLongestSeconds) mWaitTimer[kind] = kWaitSeconds;
    mWaitHeard[kind] = heard;
    mWaitTimer[kind] -= step;
    if (mWaitTimer[kind] <= 0.0f) {
      // Which point a partner was waited on too long, once: the line that
      // tells why a session ended in the middle of a scene.
      if (running) NETLOG(kNetLogError, "wait point %d timed out\n", int(kind));
      const cGameSys* sys = sInfoMan::env().mpGameSys;
      if (sys && sys->mPlayMode != noxnetwork::kModeStory) return true;
      if (isGuest()) {
        mbCoopEnded = 1;
      } else if (sys && sys->mOnlineSession) {
        findOtherMember(nullptr);
        sendGameFlowMessage(kGameFlowDropPartner, mPartner);
      }
      return true;
    }
  }
  for (const Member& m : mMember)
    if (m.mbPresent && (m.mFlags & kMemberInGame) && !(m.mSyncFlags >> kind & 1)) return false;
  return true;
}

void sNoxNetwork::clearSyncFlag(s32 kind) {
  if (kind < 0 || kind >= kWaitKindNum) return;
  Lock guard = lock();
  forgetMarks(u16(1u << kind));
}

void sNoxNetwork::forgetMarks(u16 kinds) {
  for (Member& m : mMember) forgetMarks(m, kinds);
}

void sNoxNetwork::forgetMarks(Member& member, u16 kinds) {
  member.mSyncFlags &= u16(~kinds);
  member.mSyncAgain &= u16(~kinds);
}

bool sNoxNetwork::isWaitPointDone(s32 kind) {
  if (!updateWaitTimer(kind)) return false;
  Lock guard = lock();
  // A member's mark for the next point of the kind, come in before this
  // pass, is its mark from now on.
  const u16 bit = u16(1u << kind);
  for (Member& m : mMember) {
    m.mSyncFlags = u16((m.mSyncFlags & ~bit) | (m.mSyncAgain & bit));
    m.mSyncAgain &= u16(~bit);
  }
  return true;
}

bool sNoxNetwork::hasSyncFlag(s32 member, s32 kind) const {
  return member >= 0 && member < kMemberMax && kind >= 0 && kind < kWaitKindNum &&
         (mMember[member].mSyncFlags >> kind & 1);
}

// ---- Records

namespace noxnetwork_receive {

// With the copy the handlers read a copy of the message; under the address
// checker its bytes past the message's length are fenced off, so a handler
// that reads there stops the program (its reads must stay within the
// received length), lifted again as the record goes. In place they read the
// session's bytes as delivered, with no copy: the handlers take what they
// need out of the message while they run and keep no pointer into it, as the
// session may fill those bytes again once the message has been handled.
class ReceiveCopy {
public:
  explicit ReceiveCopy(sNoxNetwork::Record& record) : mpTail(mBytes + record.mSize) {
    std::memcpy(mBytes, record.mBytes, record.mSize);
    record.mBytes = mBytes;
#if defined(GW_RECORD_TAIL_FENCE)
    ASAN_POISON_MEMORY_REGION(mpTail, tailSize());
#endif
  }
  ~ReceiveCopy() {
#if defined(GW_RECORD_TAIL_FENCE)
    ASAN_UNPOISON_MEMORY_REGION(mpTail, tailSize());
#endif
  }
  ReceiveCopy(const ReceiveCopy&) = delete;
  ReceiveCopy& operator=(const ReceiveCopy&) = delete;

private:
  [[maybe_unused]] size_t tailSize() const { return size_t(mBytes + sizeof mBytes - mpTail); }
  u8 mBytes[sNoxNetwork::kRecordBytesMax];
  const u8* mpTail;
};

#if defined(GW_RECORD_TAIL_FENCE)
static bool gbCopied = true;
#else
static bool gbCopied = false;
#endif

// The copy path, kept out of receiveMessage so that the in-place path's
// frame holds no buffer.
template <class Take>
[[gnu::noinline]] bool takeCopied(sNoxNetwork::Record& record, Take take) {
  const ReceiveCopy copy(record);
  return take(record);
}

void setCopied(bool copied) { gbCopied = copied; }
bool isCopied() { return gbCopied; }

// The play channels (ownership, players, enemies, objects, items) speak of
// the units of the co-op play.
static bool isPlayChannel(u8 channel) {
  return channel >= cNetRecord::kChannelWork && channel <= cNetRecord::kChannelItemEvent;
}

}  // namespace noxnetwork_receive

bool sNoxNetwork::isOwnCopyTaken(u8 channel, u8 type) const {
  // Types marked "all" act on the sender's own copy too: the wait-point
  // relay (the host's mark of the member it relays), the round value, notice
  // 29 and the event prompt's result (the host's own copy is its final
  // result). So does a slot record: its copy marks the record sent (the join
  // waits on it). Not the ready message: its sender set its own bit as it
  // sent it (setReady).
  const bool relay = (channel == cNetRecord::kChannelGameFlow &&
                      (type == kGameFlowWaitPoint || type == kGameFlowRoundValue ||
                       type == kGameFlowNotice29 || type == cNetRecordGamePrompt::kType)) ||
                     (channel == cNetRecord::kChannelSession && type == kSessionSlotRecord);
  // An object event comes back to its sender too, and so does a host
  // request the host sent itself: both run there as on every member.
  return relay || (channel == cNetRecord::kChannelObject && type == cNetRecordObjModel::kTypeEvent) ||
         (channel == cNetRecord::kChannelUnitId && type == cNetRecordObjModel::kTypeRequest && isHost());
}

bool sNoxNetwork::receiveMessage(u32 sender, const u8* data, size_t size) {
  if (!data || size < cNetRecord::kHeaderBytes || size > kRecordBytesMax) {
    ++mRefusedReceiveNum;
    return cNetRecord::report("received", cNetRecord::kFaultLength);
  }
  const cNetRecord::Header header = cNetRecord::Header::read(data);
  // The header must name the member the session says sent it. Every
  // message also comes back to its sender; the handlers act on the other
  // members' messages.
  if (header.mMember != (sender & 7)) {
    ++mRefusedReceiveNum;
    return cNetRecord::report("received", cNetRecord::kFaultMember);
  }
  if (sender == mOwnMember && !isOwnCopyTaken(header.mChannel, header.mType)) return false;
  // The two playing members' records reach a member still outside their
  // play too: they name units it does not have (or its own, under the same
  // work ids), so they are let go unread, neither applied nor refused.
  if (noxnetwork_receive::isPlayChannel(header.mChannel) && !isCoopOn()) return false;
  Record record{header.mChannel, header.mType, header.mMember, u16(size), data};
  if (noxnetwork_receive::gbCopied) [[unlikely]]
    return noxnetwork_receive::takeCopied(record, [this](const Record& copied) { return takeRecord(copied); });
  return takeRecord(record);
}

bool sNoxNetwork::sendRecord(const u8* data, size_t size) {
  if (!isSessionUp()) return false;
  // The play channels (ownership, players, enemies, objects, items) speak
  // only while co-op play runs: a member that has joined the session but is
  // not yet let into the play has none of the host's units (it refused every
  // record as naming no unit), the host's stage starts again when it comes
  // in, and a player of a member outside the play drives no slot of it (the
  // playing members refused its action records). The join's own records go
  // on the session channel.
  if (size >= cNetRecord::kHeaderBytes &&
      noxnetwork_receive::isPlayChannel(cNetRecord::Header::read(data).mChannel) && !isCoopOn())
    return false;
  // The session would take a message this long as a fault and make this
  // machine leave: it is not sent.
  if (size >= kSendBytesMax) return cNetRecord::report("sent", cNetRecord::kFaultLength);
  Lock guard = lock();
  NetworkSessionManager* manager = mpManager ? mpManager : mpOpenedManager;
  if (!manager || !manager->hasTransport()) return false;
  manager->sendToAll(data, s32(size));
  mSentBytes += u32(size);
  mSentTotal += size;
  return true;
}

bool sNoxNetwork::sendUnitIdMessage(u8 type, s32 argument) {
  if (!isSessionUp()) return false;
  cNetRecordGameUnitId record;
  record.mMember = mOwnMember;
  record.mType = type;
  record.mArgument = u32(argument);
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordGameUnitId::kPayloadBytes];
  const size_t n = record.write(bytes, sizeof(bytes));
  if (!n) return false;
  // The host is the receiver of its own requests.
  if (isHost()) return applyUnitId(type, u32(argument));
  return sendRecord(bytes, n);
}

bool sNoxNetwork::sendKillRecord(const u8 (&bytes)[8]) {
  if (!isSessionUp()) return false;
  // The host has applied it: the others hear it as game flow 21.
  if (isHost()) {
    u8 out[cNetRecord::kHeaderBytes + aGame::KillRecord::kBytes];
    cNetRecord::Writer writer(out, sizeof out);
    writer.writeU32(cNetRecord::Header{cNetRecord::kChannelGameFlow, kGameFlowKill, mOwnMember, 0, 0, 0}.pack());
    for (const u8 b : bytes) writer.writeU8(b);
    return sendRecord(out, sizeof out);
  }
  cNetRecordGameKill record;
  record.mMember = mOwnMember;
  std::memcpy(record.mBytes, bytes, sizeof(record.mBytes));
  u8 out[cNetRecord::kHeaderBytes + cNetRecordGameKill::kPayloadBytes];
  const size_t n = record.write(out, sizeof(out));
  return n && sendRecord(out, n);
}

namespace {

bool sendJump(sNoxNetwork& network, const cNetRecordGameJump& record, u8 member, u32 target) {
  cNetRecordGameJump out = record;
  out.mMember = member;
  out.mTarget = target;
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordGameJump::kPayloadBytes];
  const size_t n = out.write(bytes, sizeof(bytes));
  return n && network.sendRecord(bytes, n);
}

}  // namespace

bool sNoxNetwork::sendJumpRecord(const cNetRecordGameJump& record) {
  if (!isSessionUp()) return false;
  if (isHost()) {
    mJumpOfferMask = 0;
    for (u32 m = 0; m < kMemberMax; ++m)
      if (m != mOwnMember && mMember[m].mbPresent) mJumpOfferMask |= 1u << m;
  }
  return sendJump(*this, record, mOwnMember, cNetRecordGameJump::kTargetOffer);
}

bool sNoxNetwork::sendJumpAnswer(const cNetRecordGameJump& record) {
  if (!isSessionUp()) return false;
  return sendJump(*this, record, mOwnMember, cNetRecordGameJump::kTargetAnswer);
}

// ---- Slot records

void sNoxNetwork::packSlotRecord(s32 slot, s32 from) {
  if (slot < 0 || slot >= 4) return;
  cNetRecordGameSlot& record = mSlotRecord[slot];
  record = cNetRecordGameSlot();
  record.mSlot = slot;
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  if (sys) {
    record.mValueC = u8(sys->mSlotValueC[slot]);
    record.mValueD = u32(sys->mSlotValueD[slot]);
  }
  sInfoMan* info = sInfoMan::get();
  if (!info) return;
  const cPlayerInfo::PlayerBlock& block = info->getLiveGameInfo().mPlayer.mBlock[cPlayerInfo::kLive];
  // The player settings: the slot's header (present byte, character id and
  // costume) and the money word, which `from` may take from another slot.
  const cPlayerInfo::Header& header = block.mHeader[slot];
  record.mSetting = header.mPresent;
  record.mSettingA = s16(header.mId);
  record.mSettingB = s16(header.mVariant);
  const s32 moneySlot = from >= 0 && from < 4 ? from : slot;
  record.mSettingWord = u32(block.mHeader[moneySlot].mStateWord[0]);
  const s32 count = block.mItemCount[slot];
  for (u32 i = 0; i < noxnetwork::kSlotRecordItems; ++i) {
    if (s32(i) >= count) break;
    const cPlayerInfo::Item& item = block.mItem[slot][i];
    record.mItemId[i] = s16(item.mId);
    record.mCount[i] = s16(item.mCount < 0 ? 0 : (item.mCount > 0x7fff ? 0x7fff : item.mCount));
    if (item.mEquip == 1 && record.mEquip1 == cNetRecordGameSlot::kNoEntry) record.mEquip1 = u8(i);
    if (item.mEquip == 2 && record.mEquip2 == cNetRecordGameSlot::kNoEntry) record.mEquip2 = u8(i);
    noxnetwork::packLevels(item, record.mUpgrade[i]);
  }
}

bool sNoxNetwork::applySlotRecord(s32 slot) {
  if (!hasSlotRecord(slot)) return false;
  const cNetRecordGameSlot& record = mSlotRecord[slot];
  if (cGameSys* sys = sInfoMan::env().mpGameSys) {
    sys->setSlotValueC(slot, record.mValueC);
    sys->setSlotValueD(slot, s32(record.mValueD));
  }
  sInfoMan* info = sInfoMan::get();
  if (!info) return true;
  cPlayerInfo::PlayerBlock& block = info->getLiveGameInfo().mPlayer.mBlock[cPlayerInfo::kLive];
  // A record of a present player brings its character, costume and money;
  // one of an absent player leaves the header as it is.
  if (record.mSetting == 1) {
    cPlayerInfo::Header& header = block.mHeader[slot];
    header.mPresent = 1;
    header.mId = record.mSettingA;
    header.mVariant = record.mSettingB;
    header.mStateWord[0] = s32(record.mSettingWord);
  }
  for (u32 i = 0; i < noxnetwork::kSlotRecordItems; ++i) {
    cPlayerInfo::Item& item = block.mItem[slot][i];
    item = cPlayerInfo::Item();
    item.mId = u32(u16(record.mItemId[i]));
    item.mCount = record.mCount[i];
    for (s32& v : item.mValue) v = -1;
    item.mSlotNo = s32(i);
    item.mEquip = record.mEquip1 == i ? 1 : (record.mEquip2 == i ? 2 : 0);
    noxnetwork::unpackLevels(record.mUpgrade[i], item);
  }
  block.mItemCount[slot] = s32(noxnetwork::kSlotRecordItems);
  return true;
}

// ---- Received records

// Only receiveMessage calls it: inlined there, a message pays for one
// call's frame instead of two.
[[gnu::always_inline]] inline bool sNoxNetwork::takeRecord(const Record& record) {
  // The object records hold their own lengths (and count what they drop).
  if (cNetRecordObjModel::isObjectRecord(record.mChannel, record.mType) &&
      (record.mChannel == cNetRecord::kChannelObject || isHost()))
    return takeObjectRecord(record);
  // The enemy channel holds its records to their lengths and counts what
  // it drops.
  if (record.mChannel == cNetRecord::kChannelEnemy) return takeEnemyRecord(record);
  // Every type has its own length: a message of another is dropped.
  if (!cNetRecord::hasTableLength(record.mChannel, record.mType, record.mSize))
    return cNetRecord::report("received", cNetRecord::kFaultLength);
  aGame* game = aGame::get();
  switch (record.mChannel) {
    case cNetRecord::kChannelSession:
      return takeSessionMessage(record);
    case cNetRecord::kChannelGameFlow:
      // One jump over the types, as on the player channel.
      switch (record.mType) {
        case cNetRecordGameWait::kType: return takeWaitPoint(record);
        case kGameFlowGameOver: return takeGameOverChoice(record);
        case kGameFlowReady: {
          // The slot rides in the header's target; the message has no payload.
          if (record.mSize != cNetRecord::kHeaderBytes) return cNetRecord::report("ready", cNetRecord::kFaultLength);
          const u32 target = u32(record.mBytes[1]) >> 4 | u32(record.mBytes[2]) << 4;
          return takeReady(s32(target & 31)) || cNetRecord::report("ready", "slot (8 or more)");
        }
        // Without an in-game area these records have nobody to act on them.
        case cNetRecordGameJump::kType: {
          if (!game) return cNetRecord::report("area jump", cNetRecord::kFaultType);
          // An answer comes to the host, once, from a member its offer went to.
          if (cNetRecord::Header::read(record.mBytes).mTarget == cNetRecordGameJump::kTargetAnswer) {
            const u32 bit = record.mMember < kMemberMax ? 1u << record.mMember : 0;
            if (!isHost() || !(mJumpOfferMask & bit)) return cNetRecord::report("area jump", cNetRecord::kFaultMember);
            if (!game->takeNetAreaJump(record.mBytes, record.mSize)) return false;
            mJumpOfferMask &= ~bit;
            return true;
          }
          return game->takeNetAreaJump(record.mBytes, record.mSize);
        }
        case cNetRecordGameStage::kType:
          return game ? game->takeNetStageChange(record.mBytes, record.mSize)
                      : cNetRecord::report("stage change", cNetRecord::kFaultType);
        case cNetRecordStage28::kType: return takeStageSync(record);
        case cNetRecordGamePrompt::kType: return takePrompt(record);
        case cNetRecordObjModel::kSpawnType: return takeObjectSpawn(record);
        case cNetRecordGameFlow8::kType: return takeItemSpawn(record);
        case cNetRecordGameFlow6::kType: return takePlacedEnemySpawn(record);
        case kGameFlowShareGameInfo: return takeSharedGameInfo(record);
        case kGameFlowKill: return takeKillRelay(record);
        case cNetRecordEnemySpawn::kType: return takeEnemySpawn(record);
        case cNetRecordGameScore::kRelayType:
          return game ? game->takeNetScoreRecord(record.mBytes, record.mSize)
                      : cNetRecord::report("score record", "no game area");
        case kGameFlowPartnerValue:
        case kGameFlowBattleBgm:
        case kGameFlowClearSetFlag:
          return takeGameFlowWord(record);
        case cNetRecordGameSlot::kShareType: return takeSharedSlotRecord(record);
        case kGameFlowDropPartner:
        case kGameFlowProgress:
        case kGameFlowGameFlag:
          return takeHostGameFlow(record);
        default:
          if (isGameFlowState(record.mType)) return takeGameFlowState(record);
          break;
      }
      break;
    case cNetRecord::kChannelUnitId:
      // Host requests are the host's alone.
      if (!isHost()) return cNetRecord::report("host request", "receiver (not the host)");
      if (record.mType == kUnitIdWaitPoint) return takeWaitRequest(record);
      if (record.mType == kUnitIdRoundFinished) return takeRoundFinished(record);
      if (record.mType == cNetRecordGameKill::kType) return takeKillRequest(record);
      if (record.mType == cNetRecordGameScore::kType)
        return game ? game->takeNetScoreRecord(record.mBytes, record.mSize)
                    : cNetRecord::report("score record", "no game area");
      if (record.mType == cNetRecordItemClaim::kType) return cNetRecordItemClaim::take(record.mBytes, record.mSize);
      if (record.mType == cNetRecordOwnership::kTypeClaim) return cNetRecordOwnership::take(record.mBytes, record.mSize);
      if (record.mType == kUnitIdEnemyEvent) return takeEnemyEvent(record);
      if (record.mType == cNetRecordItemState::kUnitIdState) return takeItemState(record);
      if (record.mType == cNetRecordGameUnitId::kTypeProgress || record.mType == cNetRecordGameUnitId::kTypeGameFlag)
        return takeUnitId(record);
      break;
    case cNetRecord::kChannelItemEvent:
      if (record.mType == cNetRecordItemPose::kTypeAction || record.mType == cNetRecordItemState::kTypeErase ||
          record.mType == cNetRecordItemState::kTypeState || record.mType == cNetRecordItemPose::kTypeState ||
          record.mType == cNetRecordItemState::kTypeSix)
        return takeItemState(record);
      if (record.mType == cNetRecordGunEmpTake::kType || record.mType == cNetRecordGunEmpEnemyTake::kType)
        return takeGunEmp(record);
      break;
    case cNetRecord::kChannelWork:
      if (record.mType == cNetRecordOwnership::kTypeAnswer) return cNetRecordOwnership::take(record.mBytes, record.mSize);
      if (record.mType == cNetRecordHitReport::kType) return takeHitReport(record);
      if (record.mType == cNetRecordOwnership::kTypeOwner) return cNetRecordOwnership::take(record.mBytes, record.mSize);
      break;
    case cNetRecord::kChannelPlayer:
      // One jump over the types, the channel busiest in play.
      switch (record.mType) {
        case cNetRecordPlayerItemOp::kTypeHeld:
        case cNetRecordPlayerItemOp::kTypeThrown:
        case cNetRecordPlayerItemOp::kTypeReset:
          return takePlayerItemOp(record);
        case cNetRecordPlayerShell::kType: return takePlayerShell(record);
        case cNetRecordPlayerCharge::kType: return takePlayerCharge(record);
        case cNetRecordPlayer21::kType: return cNetRecordPlayer21::take(record.mBytes, record.mSize);
        case cNetRecordItemClaimAnswer::kType: return cNetRecordItemClaimAnswer::take(record.mBytes, record.mSize);
        case cNetRecordPlayer15::kType: return cNetRecordPlayer15::take(record.mBytes, record.mSize);
        case cNetRecordPlayer2::kType: return cNetRecordPlayer2::take(record.mBytes, record.mSize);
        case cNetRecordPlayer9::kType: return cNetRecordPlayer9::take(record.mBytes, record.mSize);
        case cNetRecordPlayer18::kType: return cNetRecordPlayer18::take(record.mBytes, record.mSize);
        case cNetRecordPlayer17::kType: return cNetRecordPlayer17::take(record.mBytes, record.mSize);
        case cNetRecordPlayer22::kType: return cNetRecordPlayer22::take(record.mBytes, record.mSize);
        // Type 29 has no sender and no effect.
        case kPlayerNothing: return true;
        case kPlayerWeaponAction:
        case kPlayerObjectUse:
        case kPlayerActionMark:
        case kPlayerEnemyEvent:
          return takePlayerAction(record);
        case cNetRecordPlayer23::kType: {
          cNetRecordPlayer23 link;
          return link.receive(record.mBytes, record.mSize);
        }
        case 3: case 4: case 5: case 6: case 7: case 16: case 19:
          return takePlayerState(record);
        case cNetRecordPlayerHandOver::kType: return cNetRecordPlayerHandOver::take(record.mBytes, record.mSize);
        case cNetRecordPlayerHeadShot::kType: {
          sEnemy* enemies = sEnemy::get();
          return enemies && cNetRecordPlayerHeadShot::take(record.mBytes, record.mSize, *enemies);
        }
        default:
          break;
      }
      static_assert(isPlayerAction(kPlayerWeaponAction) && isPlayerAction(kPlayerObjectUse) &&
                    isPlayerAction(kPlayerActionMark) && isPlayerAction(kPlayerEnemyEvent) &&
                    kPlayerActionMark - kPlayerWeaponAction == 2);
      [[fallthrough]];
    case cNetRecord::kChannelObject:
      if (record.mType == cNetRecordPawnAction::kType || record.mType == cNetRecordPawnHit::kType)
        return takePawnRecord(record);
      break;
    default:
      break;
  }
  // A channel or type no handler takes is ignored: counted, with no
  // diagnostic, since a peer may send a type this layer does not know.
  ++mRefusedReceiveNum;
  return false;
}

// Host request 7: a guest's kill, credited to its own slots (or, a kill
// that credits everyone, to all four); the host applies it and tells every
// member.
bool sNoxNetwork::takeKillRequest(const Record& record) {
  aGame* game = aGame::get();
  if (!game) return cNetRecord::report("kill record", cNetRecord::kFaultType);
  aGame::KillRecord kill;
  if (!game->takeNetKillRecord(record.mBytes, record.mSize, &kill)) return false;
  u8 bytes[aGame::KillRecord::kBytes];
  kill.write(bytes);
  sendKillRecord(bytes);
  return true;
}

// Game flow 21 from the host: the kill it applied, for each active slot
// the record names.
bool sNoxNetwork::takeKillRelay(const Record& record) {
  static constexpr const char* kName = "kill relay";
  if (isHost() || record.mMember != mHostMember) return cNetRecord::report(kName, cNetRecord::kFaultMember);
  aGame* game = aGame::get();
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  aGame::KillRecord kill;
  if (!game || !sys) return cNetRecord::report(kName, cNetRecord::kFaultType);
  if (!aGame::KillRecord::validate(record.mBytes + cNetRecord::kHeaderBytes, aGame::KillRecord::kBytes, &kill))
    return false;
  for (s32 slot = 0; slot < cNetRecord::kSlotNum; ++slot)
    if ((kill.mKillerMask >> slot & 1) && (sys->mActiveMask >> slot & 1)) game->applyKillRecord(slot, kill, true);
  return true;
}

bool sNoxNetwork::sendPartnerValue(u32 value) {
  mSentPartnerValue = value;
  return sendGameFlowMessage(kGameFlowPartnerValue, s32(value));
}

// Game flow 14 from any member; 15 and 16 are the host's.
bool sNoxNetwork::takeGameFlowWord(const Record& record) {
  static constexpr const char* kName = "game flow word";
  if (record.mType == kGameFlowPartnerValue) {
    std::memcpy(&mPartnerValue, record.mBytes + cNetRecord::kHeaderBytes, 4);
    return true;
  }
  if (isHost() || record.mMember != mHostMember) return cNetRecord::report(kName, cNetRecord::kFaultMember);
  const u32 target = cNetRecord::Header::read(record.mBytes).mTarget;
  if (record.mType == kGameFlowBattleBgm) {
    if (target > 2) return cNetRecord::report(kName, "music level");
    sNoxSoundMan::setBattleBgm(target);
    return true;
  }
  if (target >= 256) return cNetRecord::report(kName, "placement number");
  cNoxMainState* main = cNoxMainState::get();
  if (main) main->clearSetFlag(0, target);
  return main != nullptr;
}

bool sNoxNetwork::takeWaitPoint(const Record& record) {
  cNetRecordGameWait wait;
  if (!wait.validate(record.mBytes, record.mSize)) return false;
  // This machine's own point was marked when it came there. Its relay often
  // lands after the pass (the others were there first) and would leave a
  // mark for a point already behind.
  if (wait.mWaiter == mOwnMember) return true;
  Member& waiter = mMember[wait.mWaiter];
  // The relay of a member that has left, landing after its entry was
  // cleared: kept, it would be the mark of whoever joins in its place.
  if (!waiter.mbPresent) return true;
  const u16 bit = u16(1u << wait.mKind);
  const u16 own = mOwnMember < kMemberMax ? mMember[mOwnMember].mSyncFlags : u16(0);
  // The member is at a stage's load: its marks of the stage's points, come
  // in before this one, are an earlier stage's; one for a point this
  // machine still waits at is that point's (the member passed it on this
  // machine's mark and went on to the load).
  if (wait.mKind == kWaitKindStageLoad) forgetMarks(waiter, u16(kStagePointKinds & ~own));
  // A second mark while its first still stands and this machine waits at
  // that point itself: the member passed it (on this machine's mark) and came
  // to the next point of the kind, both relays landing before this machine's
  // pass. The pass would take both with a single mark, and the next point
  // would wait out its 10 s for a member that is there. Kept apart, it stays
  // for the next point. Anywhere else a second mark is the same point's.
  if ((waiter.mSyncFlags & bit) && (own & bit))
    waiter.mSyncAgain |= bit;
  else
    waiter.mSyncFlags |= bit;
  return true;
}

// Type 5, the game-flow codes: 0 the peer's game over (either side's), 1
// and 2 the host's continue or quit at the game over, 3 the host's retry of
// the stage (the area goes to its retry state), 4 the host lifting the
// interruption mark.
bool sNoxNetwork::takeGameOverChoice(const Record& record) {
  static constexpr const char* kName = "game over";
  constexpr u32 kGameOver = 0x8000000, kChoiceContinue = 0x80000, kChoiceQuit = 0x10000, kInterrupted = 0x100;
  constexpr s32 kCodeGameOver = 0, kCodeRetry = 3, kCodeResume = 4;
  // Type 5 is the header alone: its code rides in the target.
  if (record.mSize != cNetRecord::kHeaderBytes) return cNetRecord::report(kName, cNetRecord::kFaultLength);
  const s32 value = s32(u32(record.mBytes[1]) >> 4 | u32(record.mBytes[2]) << 4);
  if (value > kCodeResume) return cNetRecord::report(kName, "code (above 4)");
  if (value != kCodeGameOver && (record.mMember != mHostMember || isHost()))
    return cNetRecord::report(kName, cNetRecord::kFaultMember);
  cNoxMainState* main = cNoxMainState::get();
  // Every code acts only within the game area (the choice screen is its own).
  aGame* game = aGame::get();
  switch (value) {
    case kCodeGameOver:
      if (main && game) main->setStatusFlag(kGameOver);
      return true;
    case kCodeRetry:
      if (game) game->setState(aGame::kStateRetry);
      return true;
    case kCodeResume:
      if (main && game) main->clearStatusFlag(kInterrupted);
      return true;
    default:
      if (main && game) main->setStatusFlag(value == 1 ? kChoiceContinue : kChoiceQuit);
      return true;
  }
}

bool sNoxNetwork::takeUnitId(const Record& record) {
  cNetRecordGameUnitId request;
  if (!request.validate(record.mBytes, record.mSize, cStageInfo::kGameWords * 32)) return false;
  return applyUnitId(request.mType, request.mArgument);
}

// The host's game-flow orders: 2 drops the partner (co-op play ends here),
// 9 raises the progress number, 10 sets or clears a game flag. Only the
// host gives them.
bool sNoxNetwork::takeHostGameFlow(const Record& record) {
  static constexpr const char* kName = "host game flow";
  if (isHost() || record.mMember != mHostMember) return cNetRecord::report(kName, cNetRecord::kFaultMember);
  if (record.mType == kGameFlowDropPartner) {
    noxnetwork::setOnline(0);
    mbCoopEnded = mbEndedByHost = 1;
    return true;
  }
  u32 argument = 0;
  std::memcpy(&argument, record.mBytes + cNetRecord::kHeaderBytes, 4);
  // applyUnitId keeps the ranges: a number outside them changes nothing.
  return applyUnitId(record.mType, argument, false) ||
         cNetRecord::report(kName, record.mType == kGameFlowProgress ? "progress number" : "game flag");
}

bool sNoxNetwork::takeObjectSpawn(const Record& record) {
  sObjModel* objects = sObjModel::get();
  if (!objects) return cNetRecord::report("object spawn", cNetRecord::kFaultType);
  return objects->receiveSpawnRecord(record.mBytes, record.mSize);
}

// On the host: the progress number only ever rises; a game flag is set or
// cleared (the information manager carries both to the guests).
bool sNoxNetwork::applyUnitId(u8 type, u32 argument, bool relay) {
  bool applied = false;
  if (type == cNetRecordGameUnitId::kTypeProgress) {
    if (!cGameInfo::isStoryProgress(argument)) return false;
    if (sInfoMan* info = sInfoMan::get()) info->setProgressNo(s32(argument), true);
    applied = true;
  } else if (type == cNetRecordGameUnitId::kTypeGameFlag) {
    const u32 flag = argument & ~cNetRecordGameUnitId::kFlagSet;
    cNoxMainState* main = cNoxMainState::get();
    if (!main || flag >= cStageInfo::kGameWords * 32) return false;
    if (argument & cNetRecordGameUnitId::kFlagSet)
      main->setGameFlag(flag);
    else
      main->clearGameFlag(flag);
    applied = true;
  }
  // The host's change goes on to the others as the same game-flow type.
  if (applied && relay && isHost()) sendGameFlowMessage(type, s32(argument));
  return applied;
}

bool sNoxNetwork::takeObjectRecord(const Record& record) {
  sObjModel* objects = sObjModel::get();
  cNetRecordObjModel::Message message;
  uObjModel* unit = nullptr;
  if (!objects || !cNetRecordObjModel::validateMessage(record.mBytes, record.mSize, *objects, &message, &unit))
    return false;
  return cNetRecordObjModel::applyMessage(message, *unit, mOwnMember);
}
