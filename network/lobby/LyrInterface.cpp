// LyrInterface: construction and the server lists, the frame step, dispatch
// with its "ng" and "alert" paths, listeners, the scratch stack and the typed
// field lists.
#include "network/lobby/LyrInterface.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/app/ZeRegistry.h"
#include "network/core/sNetworkLibrary.h"

// Drives the lobby connection from move(), which is to be called once per frame: requestConnect
// and requestClose only set flags, and move() then advances the connect or close one step at a
// time. While connected, each frame receives, parses and flushes in that order; parsing calls
// dispatch, which picks the handler by the command table, and handlers report through notify to
// the listener slots. A failure does not close at once but sets kClosing, which later frames work
// off. The scratch stack is shared by the handlers and strictly last in, first out, so each push
// needs its pop in reverse order.
LyrInterface* LyrInterface::spInstance = nullptr;

namespace {

constexpr const char* kLobbySection = "LOBBY";
constexpr const char* kKindNames[3] = {"KSB", "KSC", "KSA"};
#define LYR_HANDLER_NAME(name) #name,
constexpr const char* kHandlerNames[kLyrHandlerCount] = {LYR_HANDLERS(LYR_HANDLER_NAME)};
#undef LYR_HANDLER_NAME

void setRecord(LyrServerRecord* r, const std::string& host, u16 port) {
  *r = LyrServerRecord();
  // The record was just zeroed, so copying at most 255 characters leaves a terminator; a longer
  // host name is cut.
  std::strncpy(r->mHost, host.c_str(), sizeof r->mHost - 1);
  r->mPort = port;
}

}  // namespace

LyrInterface::Settings LyrInterface::readSettings() {
  const ZeRegistry& reg = ZeRegistry::get();
  Settings s;
  s.mHostFirst = reg.readString("HostFirst", kLobbySection, "").getText();
  s.mHostSecond = reg.readString("HostSecond", kLobbySection, "").getText();
  s.mTrustFile = reg.readString("TrustFile", kLobbySection, "").getText();
  return s;
}

LyrInterface::LyrInterface() : mSettings(readSettings()) { construct(); }

LyrInterface::LyrInterface(const Settings& settings) : mSettings(settings) { construct(); }

// Expects mSettings to be filled already. mKsbList[0] gets no host here, and isConfiguredHost
// refuses an empty one, so that slot cannot be connected as it stands.
void LyrInterface::construct() {
  std::memset(mStack, 0, sizeof mStack);
  setRecord(&mKsaList[0], mSettings.mHostFirst, 10000);
  setRecord(&mKsaList[1], mSettings.mHostFirst, 10001);
  setRecord(&mKsbList[1], mSettings.mHostSecond, 10130);
  setRecord(&mKsbList[2], mSettings.mHostFirst, 10100);
  setRecord(&mKsbList[3], mSettings.mHostFirst, 10101);
  selectServer(0, kKsa);
  spInstance = this;
}

LyrInterface::~LyrInterface() {
  releaseTransport();
  if (spInstance == this) spInstance = nullptr;
}

const char* LyrInterface::kindName() const { return mKind < 3 ? kKindNames[mKind] : "???"; }

bool LyrInterface::isConfiguredHost(const char* host) const {
  // Refused before the comparison, so that an empty host cannot match a setting that is itself
  // empty.
  if (!host || !*host) return false;
  return host == mSettings.mHostFirst || host == mSettings.mHostSecond;
}

void LyrInterface::setClientText(const char* text) {
  std::memset(mClientText, 0, sizeof mClientText);
  if (text) std::strncpy(mClientText, text, sizeof mClientText - 1);
}

// ---- Servers and requests ---------------------------------------------------

void LyrInterface::selectServer(u32 index, u32 kind) {
  mKind = u8(kind % 3);
  switch (mKind) {
    case kKsb:
      mChosen[kKsb] = index & 3;
      mCurrent[kKsb] = mKsbList[index & 3];
      break;
    case kKsc:
      // Only the choice is recorded: unlike the other two kinds, mCurrent keeps the record it had.
      mChosen[kKsc] = index % kKscMax;
      break;
    default:
      mChosen[kKsa] = index & 1;
      mCurrent[kKsa] = mKsaList[index & 1];
      break;
  }
}

void LyrInterface::requestConnect() {
  // Points at the record instead of copying it, so selecting another KSA or KSB server of the same
  // kind during a connect changes the target under it.
  mpTarget = &mCurrent[mKind];
  mbConnectRequest = true;
}

void LyrInterface::requestClose() {
  if (mbCloseRequest) return;
  mbCloseRequest = true;
  mbShutRequested = false;
  mbConnectRequest = false;
  mbConnecting = false;
  mEntryStep = 0;
}

// ---- Listeners ----------------------------------------------------------------

bool LyrInterface::setListener(u32 slot, Callback callback, void* user) {
  if (slot >= kListenerMax) return false;
  mListeners[slot] = {callback, user};
  return true;
}

void LyrInterface::removeListener(void* user) {
  for (Listener& l : mListeners)
    if (l.mpUser == user) l = {};
}

void LyrInterface::clearListeners() {
  mListeners[0] = {};
  mListeners[1] = {};
}

void LyrInterface::notify(u32 event, s32 status, s32 count, const void* data) {
  // A handler that read past its body holds made-up zeros, so its event is dropped for all
  // listeners.
  if (isHandlingTruncated()) return;
  for (const Listener& l : mListeners)
    if (l.mpCallback) l.mpCallback(event, 0, status, count, data, l.mpUser);
}

// ---- Frame step -------------------------------------------------------------

void LyrInterface::move() {
  mNow = networkNow();
  // A close goes before everything else, and no data is received or sent while it is in progress.
  if (mbCloseRequest) {
    if (!closeStep()) return;
    notify(kEventClosed, 0, 0, nullptr);
    mState = kIdle;
    mbCloseRequest = false;
    return;
  }
  if (!mbConnectRequest) {
    if (mState == kConnected) {
      if (mEntryStep) stepEntry();
      bool failed = false;
      const s32 n = receive();
      if (n > 0) mLastReceive = mNow;
      if (n < 0) failed = true;
      if (!failed && checkBufError() < 0) failed = true;
      // Flushing after parsing lets the answers that handlers queued leave in the same frame.
      if (!failed && flush() < 0) failed = true;
      if (failed || mNow - kIdleSeconds > mLastReceive) mState = kClosing;
    } else if (mState == kClosing) {
      if (!closeStep()) return;
      notify(mbShutRequested ? kEventShut : kEventError, -1, 0, nullptr);
      // A listener waiting for the entry sequence gets its end reported here too, with status -1.
      if (mKind == kKsa) notify(kEventEntryDone, -1, 0, nullptr);
      mState = kIdle;
    }
    return;
  }
  // The start time is taken on the first frame only; taking it on each one would keep the timeout
  // from ever expiring.
  if (!mbConnecting) {
    mbConnecting = true;
    mConnectStart = mNow;
  }
  // Only the configured hosts are ever contacted, and a server that never
  // finishes the connection (one that speaks no TLS and waits) fails it
  // after the idle time.
  s32 r = -1;
  if (mpTarget && !isConfiguredHost(mpTarget->mHost))
    NETLOG(kNetLogError, "%s:connect refused: the host is not a configured lobby host\n", kindName());
  else if (mNow - kIdleSeconds > mConnectStart)
    NETLOG(kNetLogError, "%s:connect timed out\n", kindName());
  else
    r = connectStep(mSettings.mTrustFile.c_str());
  if (r == 0) return;
  mbConnectRequest = false;
  mbConnecting = false;
  if (r < 0) {
    abortConnect();
    notify(kEventError, -1, 0, nullptr);
    if (mKind == kKsa) notify(kEventEntryDone, -1, 0, nullptr);
    mState = kIdle;
    return;
  }
  mState = kConnected;
  mLastReceive = mNow;
}

// ---- Dispatch -----------------------------------------------------------------

s32 LyrInterface::dispatch(const u8* header) {
  const s32 i = findCommand(header[4], header[5], header[6]);
  const s32 handler = i < 0 ? -1 : commands()[i].mHandler;
  // Covers both an id that is not in the table and an entry without a receive handler.
  if (handler < 0) {
    NETLOG(kNetLogError, "%s:unknown command[%02Xx%02Xx%02X]\n", kindName(), header[4], header[5], header[6]);
    return recvUnknown();
  }
  NETLOG(kNetLogNote, "%s:%s\n", kindName(), kHandlerNames[handler]);
  if (header[7] == kStatusNg || header[7] == kStatusAlert) return recvStatus(header[7] == kStatusNg);
  return (this->*kHandlers[handler])();
}

// The "ng" (255) and "alert" (1) answers carry an error code and a text,
// kept as the last error; "ng" closes the connection, "alert" does not.
s32 LyrInterface::recvStatus(bool ng) {
  NETLOG(kNetLogNote, ng ? "%s:recvAns ng[%02Xx%02X]\n" : "%s:recvAns alert[%02Xx%02X]\n", kindName(), mHeader[4],
         mHeader[5]);
  ErrorEvent e;
  e.mCode = mErrorCode = readU32();
  readString(e.mText, sizeof e.mText);
  std::memcpy(mErrorText, e.mText, sizeof mErrorText);
  // The signed cast turns status 255 into -1, while an alert stays 1.
  notify(ng ? kEventError : kEventAlert, s8(mHeader[7]), 1, &e);
  return ng ? -1 : -2;
}

s32 LyrInterface::fail() {
  notify(kEventError, -1, 0, nullptr);
  return -1;
}

// ---- Scratch stack ------------------------------------------------------------

void* LyrInterface::pushStack(u32 size, u32 alignment, u32* granted) {
  if (granted) *granted = 0;
  if (size == 0) {
    NETLOG(kNetLogError, "LyrInterface:pushStack(): Require stack_size is zero.\n");
    return nullptr;
  }
  if (mStackFree == 0) {
    NETLOG(kNetLogError, "LyrInterface:pushStack(): Stack_buffer is zero.\n");
    return nullptr;
  }
  // With 10 bytes used and alignment 8 this gives 6; with 16 used the outer remainder turns 8 into
  // 0. Offsets count from mStack, which is aligned to 16, so larger alignments are not guaranteed.
  const u32 padding = alignment ? (alignment - mStackUsed % alignment) % alignment : 0;
  if (padding >= mStackFree || mStackMarkCount == sizeof mStackMarks / sizeof mStackMarks[0]) {
    NETLOG(kNetLogError, "LyrInterface:pushStack(): Stack_buffer is lack for align.\n");
    return nullptr;
  }
  u32 grant = size;
  // With 100 bytes free and 4 of padding, a request for 200 is granted 96, so callers must check
  // the granted size.
  if (grant > mStackFree - padding) {
    NETLOG(kNetLogError, "LyrInterface:pushStack(): Stack_buffer is lack.\n");
    grant = mStackFree - padding;
  }
  // The mark is the level before the padding, which lets popStack release both together.
  mStackMarks[mStackMarkCount++] = mStackUsed;
  u8* block = mStack + mStackUsed + padding;
  std::memset(block, 0, grant);
  mStackUsed += grant + padding;
  mStackFree -= grant + padding;
  if (granted) *granted = grant;
  return block;
}

void LyrInterface::popStack() {
  if (!mStackMarkCount) return;
  mStackUsed = mStackMarks[--mStackMarkCount];
  mStackFree = kStackBytes - mStackUsed;
}

// One count covers the blocks of one list, so a list must be popped before the next is pushed, and
// after any block pushed on top of it.
LyrFieldList* LyrInterface::pushFieldList(u32 dataBytes, u8** data, u32* dataGranted) {
  // The list holds 64 slots when the stack has room for them.
  mFieldListBlocks = 0;
  *data = nullptr;
  *dataGranted = 0;
  u32 got = 0;
  auto* list = static_cast<LyrFieldList*>(pushStack(sizeof(LyrFieldList), alignof(LyrFieldList), &got));
  if (list) ++mFieldListBlocks;
  void* slots = list && got == sizeof(LyrFieldList) ? pushStack(64 * sizeof(LyrField), alignof(LyrField), &got) : nullptr;
  if (!slots) {
    popFieldList();
    return nullptr;
  }
  ++mFieldListBlocks;
  new (list) LyrFieldList();
  // A short grant lowers the capacity to the whole fields that fit, and readFieldList refuses
  // lists above it.
  list->mCapacity = got / sizeof(LyrField);
  list->mpFields = static_cast<LyrField*>(slots);
  // Without a data area strings are skipped (their pointers stay null).
  *data = static_cast<u8*>(pushStack(dataBytes, 1, dataGranted));
  if (*data) ++mFieldListBlocks;
  return list;
}

void LyrInterface::popFieldList() {
  for (; mFieldListBlocks; --mFieldListBlocks) popStack();
}

bool LyrInterface::readFieldList(LyrFieldList* list, u8* data, u32 dataSize) {
  list->mFlag = readU16();
  list->mCount = 0;
  if (list->mFlag == 0) return true;
  const u32 n = readU32();
  if (n > list->mCapacity) return false;
  u32 used = 0;
  // A field takes at least its tag and type byte, so a body that ends early stops the loop and
  // mCount tells how many were read.
  for (u32 i = 0; i < n && remaining() >= 2; ++i) {
    LyrField& f = list->mpFields[i];
    f = LyrField();
    f.mTag = readU8();
    f.mType = readU8();
    switch (f.mType) {
      case 1: f.mLow = readU8(); break;
      case 2: f.mLow = readU16(); break;
      case 3:
      case 5:
      case 7: f.mLow = readU32(); break;
      case 4:
      case 6:
        f.mHigh = readU32();
        f.mLow = readU32();
        break;
      case 8:
      case 9: {
        const bool text = f.mType == 8;
        const u32 length = readU16();
        // Peek at the bytes without copying them twice: they sit in the body.
        const u32 need = length + (text ? 1 : 0);
        // A text of 5 bytes needs 6 with its terminator, binary data just 5. Since used never
        // exceeds dataSize, the subtraction cannot wrap.
        if (length <= remaining() && data && need <= dataSize - used) {
          u8* out = data + used;
          for (u32 k = 0; k < length; ++k) out[k] = readU8();
          if (text) out[length] = 0;
          f.mpData = out;
          f.mLength = u16(length);
          used += need;
        } else {
          // Moves past the value so that the next field is read from its proper start.
          skip(length);
        }
        break;
      }
      default: break;
    }
    list->mCount = i + 1;
  }
  return true;
}

u32 LyrInterface::readItemCount(u32 least) {
  const u32 n = readU32();
  // With 100 bytes left and 8 per item, an announced 1000 becomes 12; a least of 0 counts as one
  // byte each and avoids dividing by zero.
  return std::min(n, least ? remaining() / least : remaining());
}

u32 LyrInterface::getServerTimeEstimate() const {
  // mNow changes only in move(), so the estimate advances per frame; a negative span adds nothing.
  const f32 since = mNow - mServerTimeArrival;
  return mServerTime + mServerTimeSecond + (since > 0 ? u32(since) : 0);
}
