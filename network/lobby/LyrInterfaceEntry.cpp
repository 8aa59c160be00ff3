// LyrInterface, command groups 0x60-0x63: session keeping, the KSA entry
// sequence, the KSB and KSC account and server-list answers, and the
// numbered-file transfer.
#include <algorithm>
#include <cstring>

#include "network/core/sNetworkLibrary.h"
#include "network/lobby/LyrInterface.h"

namespace {

enum EntryMode : u8 { kModeFull = 0, kModeMaintenance = 1, kModeMaintenanceTerms = 2 };

void clearText(char* buffer, u32 size) {
  if (buffer && size) std::memset(buffer, 0, size);
}

// What the connection-environment answer tells the server of this client.
constexpr u32 kEnvironment4 = 4;
constexpr u32 kEnvironment5 = 22;
constexpr u32 kEnvironment6 = 5;
constexpr u32 kEnvironment8 = 16384;

}  // namespace


// ---- Builders -----------------------------------------------------------------

s32 LyrInterface::sendReqShut() {
  mbShutRequested = true;
  beginMessage(kLyrSendShutRequest);
  writeU8(2);
  return endMessage();
}

s32 LyrInterface::sendReqCommonKey() {
  beginMessage(kLyrSendCommonKeyRequest);
  return endMessage();
}

s32 LyrInterface::sendReqNextConnect() {
  beginMessage(kLyrSendNextConnectRequest);
  return endMessage();
}

s32 LyrInterface::sendReqTermsVersion() {
  beginMessage(kLyrSendTermsVersionRequest);
  return endMessage();
}

s32 LyrInterface::sendReqTerms(u32 version, u32 offset, u32 length) {
  beginMessage(kLyrSendTermsRequest);
  writeU32(version);
  writeU32(offset);
  writeU32(length);
  return endMessage();
}

s32 LyrInterface::sendReqMaintenanceInfo() {
  beginMessage(kLyrSendMaintenanceInfoRequest);
  return endMessage();
}

s32 LyrInterface::sendReqAnnounceInfo() {
  beginMessage(kLyrSendAnnounceInfoRequest);
  return endMessage();
}

s32 LyrInterface::sendReqBinaryVersion(u32 file) {
  beginMessage(kLyrSendBinaryVersionRequest);
  writeU8(u8(file + 1));
  return endMessage();
}

s32 LyrInterface::sendReqBinaryHead(u32 file) {
  beginMessage(kLyrSendBinaryHeadRequest);
  writeU8(u8(file + 1));
  return endMessage();
}

s32 LyrInterface::sendReqBinaryData(u32 file, u32 version, u32 offset, u32 length) {
  mFileVersion = version;
  beginMessage(kLyrSendBinaryDataRequest);
  writeU8(u8(file + 1));
  writeU32(version);
  writeU32(offset);
  writeU32(length);
  return endMessage();
}

s32 LyrInterface::sendReqBinaryFoot(u32 file) {
  beginMessage(kLyrSendBinaryFootRequest);
  writeU8(u8(file + 1));
  return endMessage();
}

// ---- Entry sequence -----------------------------------------------------------

void LyrInterface::stepEntry() {
  switch (mEntryStep) {
    case 5: mEntryStep = 10; break;
    case 10:
      if (mEntryMode == kModeMaintenance || mEntryMode == kModeMaintenanceTerms) {
        mEntryStep = 15;
        sendReqMaintenanceInfo();
      } else {
        clearText(mpMaintenance, mMaintenanceSize);
        mEntryStep = 20;
      }
      break;
    case 20:
      if (mEntryMode == kModeMaintenance) {
        clearText(mpTerms, mTermsBufferSize);
        mEntryStep = 80;
      } else {
        mTermsReceived = 0;
        mEntryStep = 25;
        sendReqTermsVersion();
      }
      break;
    case 30:
      if (!mbTermsChanged || mTermsSize == 0 || !mpTerms || !mTermsBufferSize) mEntryStep = 45;
      if (mpTerms && mTermsBufferSize && mTermsSize >= mTermsBufferSize) mTermsSize = mTermsBufferSize - 1;
      clearText(mpTerms, mTermsBufferSize);
      mTermsReceived = 0;
      mEntryStep += 5;
      break;
    case 35: {
      const u32 length = std::min(mTermsSize - mTermsReceived, kTermsChunk);
      mEntryStep = 40;
      sendReqTerms(mTermsVersion, mTermsReceived, length);
      break;
    }
    case 45: mEntryStep = mTermsReceived < mTermsSize ? 35 : 50; break;
    case 50:
      if (mEntryMode == kModeFull) {
        mEntryStep = 55;
        sendReqAnnounceInfo();
      } else {
        clearText(mpAnnounce, mAnnounceSize);
        mEntryStep = 80;
      }
      break;
    case 60:
      mEntryStep = 65;
      sendReqCommonKey();
      break;
    case 70:
      mEntryStep = 75;
      sendReqNextConnect();
      break;
    case 80:
      mEntryStep = 85;
      sendReqShut();
      break;
    case 90:
      requestClose();
      selectServer(0, kKsb);
      notify(kEventEntryDone, 0, 0, nullptr);
      break;
    default: break;  // waiting for an answer
  }
}

s32 LyrInterface::recvAnsMaintenanceInfo() {
  readString(mpMaintenance, mMaintenanceSize);
  mEntryStep += 5;
  return 0;
}

s32 LyrInterface::recvAnsTermsVersion() {
  const u32 version = readU32();
  mbTermsChanged = version != mTermsVersion;
  mTermsVersion = version;
  mTermsSize = readU32();
  mEntryStep += 5;
  return 0;
}

s32 LyrInterface::recvAnsTerms() {
  const u32 offset = readU32();
  const u32 length = readU32();
  // The string must be the declared chunk, start where the text so far ends
  // and land inside the buffer; received grows by what was kept, so every
  // accepted chunk moves it on.
  const u32 stringLength = remaining() >= 2 ? u32(readU16()) : 0;
  if (!mpTerms || offset != mTermsReceived || offset >= mTermsBufferSize || stringLength != length ||
      length == 0 || length > remaining()) {
    NETLOG(kNetLogError, "%s:recvAnsTerms: chunk at %u of %u bytes refused\n", kindName(), offset, length);
    return fail();
  }
  const u32 capacity = std::min(mTermsBufferSize - offset, 255u);
  const u32 kept = std::min(length, capacity - 1);
  if (kept == 0) return fail();
  char* out = mpTerms + offset;
  std::memset(out, 0, capacity);
  for (u32 i = 0; i < length; ++i) {
    const u8 c = readU8();
    if (i < kept) out[i] = char(c);
  }
  mTermsReceived += kept;
  mEntryStep += 5;
  return 0;
}

s32 LyrInterface::recvAnsAnnounceInfo() {
  readString(mpAnnounce, mAnnounceSize);
  mEntryStep += 5;
  return 0;
}

s32 LyrInterface::recvAnsCommonKey() {
  mEntryStep += 5;
  return 0;
}

s32 LyrInterface::recvAnsNextConnect() {
  LyrServerRecord next;
  readString(next.mHost, sizeof next.mHost);
  next.mPort = readU16();
  // The next server must be one of ours: a server cannot send the client to
  // a host of its choosing.
  if (!isConfiguredHost(next.mHost)) {
    NETLOG(kNetLogError, "%s:recvAnsNextConnect: the next host is not a configured lobby host\n", kindName());
    return fail();
  }
  mKsbList[0] = next;
  mEntryStep += 5;
  return 0;
}

s32 LyrInterface::recvAnsShut() {
  const u32 reason = readU8();
  notify(kEventShut, s8(mHeader[7]), 1, &reason);
  mEntryStep += 5;
  return 0;
}

// ---- Session keeping ----------------------------------------------------------

s32 LyrInterface::recvReqLineCheck() {
  beginMessage(kLyrSendLineCheckAnswer);
  endMessage();
  return 0;
}

s32 LyrInterface::recvNtcShut() {
  mErrorCode = readU8();
  readString(mErrorText, sizeof mErrorText);
  return -1;
}

s32 LyrInterface::recvNtcRecconect() {
  return 0;
}

s32 LyrInterface::recvReqConnection() {
  readU32();
  // The account text and the ticket are the user's secrets: only the server
  // that issued the ticket sees them again.
  const bool issuer = mTicketLength && mpTarget && std::strcmp(mpTarget->mHost, mTicketHost) == 0;
  const bool account = mIdentityMode == 0 && issuer;
  beginMessage(kLyrSendConnectionAnswer);
  writeU32(6 + (account ? 1 : 0) + (issuer ? 1 : 0));
  writeU32(3);
  writeU32(mClientWord);
  writeU32(4);
  writeU32(kEnvironment4);
  writeU32(5);
  writeU32(kEnvironment5);
  writeU32(6);
  writeU32(kEnvironment6);
  writeU32(7);
  writeString(mClientText);
  writeU32(8);
  writeU32(kEnvironment8);
  if (account) {
    writeU32(1);
    writeString(reinterpret_cast<const char*>(mAccountText), mAccountTextLength);
  }
  if (issuer) {
    writeU32(2);
    writeBinary(mTicket, mTicketLength);
  }
  endMessage();
  return 0;
}

s32 LyrInterface::recvNtcLogin() {
  const u8 mode = readU8();
  if (mKind == kKsa) {
    mEntryMode = mode;
    mEntryStep += 5;
    return 0;
  }
  if (mKind == kKsb || mKind == kKsc) {
    mLoginMode = mode;
    mKsbStep += 5;
    return 0;
  }
  return fail();
}

s32 LyrInterface::recvAnsTicket() {
  mTicketLength = u16(readBinary(mTicket, kTicketBytes));
  std::memcpy(mTicketHost, mpTarget ? mpTarget->mHost : "", mpTarget ? sizeof mTicketHost : 1);
  mKsbStep += 5;
  return 0;
}

s32 LyrInterface::recvReqTicket() {
  mTicketLength = u16(readBinary(mTicket, kTicketBytes));
  std::memcpy(mTicketHost, mpTarget ? mpTarget->mHost : "", mpTarget ? sizeof mTicketHost : 1);
  beginMessage(kLyrSendTicketGiveAnswer);
  endMessage();
  return 0;
}

s32 LyrInterface::recvReqWarning() {
  readU8();
  mWarningCode = readU32();
  if (mpWarning && mWarningSize) readString(mpWarning, mWarningSize > 255 ? 255 : mWarningSize - 1);
  beginMessage(kLyrSendWarningAnswer);
  endMessage();
  mKsbStep = 250;
  return 0;
}

s32 LyrInterface::recvAnsServerTime() {
  const u32 previous = mServerTime;
  const f32 since = mNow - mServerTimeArrival;
  const u32 seconds = since > 0 ? u32(since) : 0;
  mServerTime = readU32();
  mServerTimeSecond = readU32();
  mServerTimeArrival = mNow;
  NETLOG(kNetLogNote, "%s:recvAnsServerTime\n", kindName());
  NETLOG(kNetLogNote, "ServerTime:%d LocalTime:%d TransmitTime:%d\n", s32(mServerTime), s32(previous + seconds),
         s32(seconds));
  mKsbStep += 5;
  return 0;
}

// ---- Account and server lists -------------------------------------------------

void LyrInterface::readAccountList() {
  for (u32 i = 0, n = readItemCount(4); i < n && remaining(); ++i) {
    switch (readU32()) {
      case 1: mAccountWord[0] = readU32(); break;
      case 2: mAccountWord[1] = readU32(); break;
      case 3:
      case 4: readU32(); break;
      case 5: mAccountTextLength = readBinary(mAccountText, sizeof mAccountText); break;
      default: break;
    }
  }
}

void LyrInterface::readCandidate(LyrCandidate* out) {
  *out = LyrCandidate();
  for (u32 i = 0, n = readItemCount(4); i < n && remaining(); ++i) {
    const u32 tag = readU32();
    switch (tag) {
      case 1: out->mId = readU32(); break;
      case 2: readString(out->mName, sizeof out->mName); break;
      case 3: readString(out->mText, sizeof out->mText); break;
      case 4:
      case 5:
      case 6:
      case 7: out->mWords[tag - 4] = readU32(); break;
      case 8: readString(out->mText2, sizeof out->mText2); break;
      default: break;
    }
  }
}

void LyrInterface::readKscRecord(LyrKscEntry* out, LyrServerRecord* server) {
  for (u32 i = 0, n = readItemCount(4); i < n && remaining(); ++i) {
    switch (readU32()) {
      case 1: out->mId = readU32(); break;
      case 2: readString(server->mHost, sizeof server->mHost); break;
      case 3: server->mPort = readU16(); break;
      case 8: out->mTag8 = readU32(); break;
      case 9: out->mTag9 = readU32(); break;
      case 10: readString(out->mName, sizeof out->mName); break;
      case 11: readString(out->mText, sizeof out->mText); break;
      case 12: out->mTag12 = readU32(); break;
      default: break;
    }
  }
}

s32 LyrInterface::recvAnsLoginInfo() {
  mLoginResult = readU8();
  readString(mLoginText, sizeof mLoginText);
  readAccountList();
  mKsbStep += 5;
  return 0;
}

s32 LyrInterface::recvAnsChargeInfo() {
  readAccountList();
  mKsbStep += 5;
  return 0;
}

s32 LyrInterface::recvAnsUserListHead() {
  readU32();
  mCandidateCount = readU32();
  mKsbStep += 5;
  return 0;
}

s32 LyrInterface::recvAnsUserListData() {
  readU32();
  mCandidateCount = readU32();
  for (LyrCandidate& c : mCandidates) c = LyrCandidate();
  for (u32 i = 0; i < std::min(mCandidateCount, 3u) && remaining(); ++i) readCandidate(&mCandidates[i]);
  mKsbStep += 5;
  return 0;
}

s32 LyrInterface::recvAnsUserListFoot() {
  mKsbStep += 5;
  return 0;
}

s32 LyrInterface::recvAnsUserObject() {
  mLoginResult = readU8();
  readString(mLoginText, sizeof mLoginText);
  readU32();
  readCandidate(&mUserObject);
  mKsbStep += 5;
  return 0;
}

s32 LyrInterface::recvAnsKscListVersion() {
  const u32 version = readU32();
  mbKscChanged = version != mKscVersion;
  mKscVersion = version;
  mKscStep += 5;
  return 0;
}

s32 LyrInterface::recvAnsKscListHead() {
  readU32();
  mKscTotal = readU32();
  mKscStep += 5;
  return 0;
}

s32 LyrInterface::recvAnsKscListData() {
  readU32();
  const u32 take = std::min(readU32(), kKscMax - mKscCount);
  u32 taken = 0;
  for (; taken < take && remaining(); ++taken) {
    LyrServerRecord dropped;
    if (mbKscChanged) {
      mKsc[mKscCount + taken] = LyrKscEntry();
      readKscRecord(&mKsc[mKscCount + taken], &dropped);
      continue;
    }
    LyrKscEntry scratch = {};
    readKscRecord(&scratch, &dropped);
    for (u32 k = 0; k < mKscCount; ++k) {
      if (mKsc[k].mId != scratch.mId) continue;
      mKsc[k].mTag8 = scratch.mTag8;
      mKsc[k].mTag9 = scratch.mTag9;
      break;
    }
  }
  mKscCount += mbKscChanged ? taken : take;
  mKscStep += 5;
  return 0;
}

s32 LyrInterface::recvAnsKscListFoot() {
  mKscStep += 5;
  return 0;
}

s32 LyrInterface::recvAnsKscInfo() {
  mCurrent[kKsc] = LyrServerRecord();
  LyrKscEntry& entry = mKsc[mChosen[kKsc]];
  entry = LyrKscEntry();
  readKscRecord(&entry, &mCurrent[kKsc]);
  notify(kEventKscInfo, s8(mHeader[7]), 0, nullptr);
  return 0;
}

// ---- Numbered files -------------------------------------------------------------

s32 LyrInterface::recvAnsBinaryVersion() {
  const u32 version = readU32();
  notify(kEventBinaryVersion, s8(mHeader[7]), 1, &version);
  return 0;
}

s32 LyrInterface::recvAnsBinaryHead() {
  const u32 words[2] = {readU32(), readU32()};
  mFileVersion = words[0];
  mFileSize = words[1];
  notify(kEventBinaryHead, s8(mHeader[7]), 2, words);
  return 0;
}

s32 LyrInterface::recvAnsBinaryData() {
  struct Chunk {
    u32 mVersion;
    u32 mOffset;
    u32 mLength;
    const u8* mpBytes;
  } chunk;
  chunk.mVersion = readU32();
  chunk.mOffset = readU32();
  chunk.mLength = readU32();
  // A chunk of another version, or one reaching past the file, is no part
  // of the file asked for.
  if (chunk.mVersion != mFileVersion || chunk.mLength > kFileChunk || chunk.mOffset > mFileSize ||
      chunk.mLength > mFileSize - chunk.mOffset) {
    NETLOG(kNetLogError, "%s:recvAnsBinaryData: chunk at %u of %u bytes refused\n", kindName(), chunk.mOffset,
           chunk.mLength);
    return fail();
  }
  u32 granted = 0;
  u8* block = static_cast<u8*>(pushStack(std::max(chunk.mLength, 1u), 8, &granted));
  chunk.mLength = block ? readBinary(block, std::min(granted, chunk.mLength)) : (readBinary(nullptr, 0), 0u);
  chunk.mpBytes = block;
  notify(kEventBinaryData, s8(mHeader[7]), 1, &chunk);
  if (block) popStack();
  return 0;
}

s32 LyrInterface::recvAnsBinaryFoot() {
  notify(kEventBinaryFoot, s8(mHeader[7]), 0, nullptr);
  return 0;
}

s32 LyrInterface::recvAnsBinaryUser() {
  return 0;
}

s32 LyrInterface::recvNtcBinaryUser() {
  return 0;
}

s32 LyrInterface::recvNtcBinaryServer() {
  return 0;
}
