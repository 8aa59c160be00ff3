// LyrInterface, command group 0x66: chat, tells and messages, the mail box,
// user search and the user display blob.
#include <cstring>

#include "network/lobby/LyrInterface.h"

namespace {

enum ChatEvent : u32 {
  kTellChannel1 = 0x8036,
  kChatChannel1 = 0x8037,
  kUserSearchHead0 = 0x805E,
  kTellChannel2 = 0x8069,
  kChatChannel2 = 0x806A,
  kTellAnswer = 0x806B,
  kMessageAnswer = 0x806C,
  kMessageNotice = 0x806D,
  kUserSearchSet = 0x806E,
  kUserBinarySet = 0x806F,
  kUserBinaryNoticeAnswer = 0x8070,
  kUserBinaryNoticeNotice = 0x8071,
  kUserSearchHead1 = 0x8072,
};

}  // namespace

// Chat, tell and message notices share one record; the sender's channel
// byte picks the event, and other channels are read without one.
s32 LyrInterface::chat(u32 eventChannel1, u32 eventChannel2, bool leadingWord, bool skipBinary) {
  LyrChat data;
  data.mWord = leadingWord ? readU32() : 0;
  readChatSender(&data.mSender);
  if (skipBinary) readBinary(nullptr, 0);
  readString(data.mMessage, sizeof data.mMessage);
  readString(data.mName, sizeof data.mName);
  readString(data.mText, sizeof data.mText);
  const u32 event = data.mSender.mChannel == 1 ? eventChannel1 : data.mSender.mChannel == 2 ? eventChannel2 : 0;
  if (event) notify(event, s8(mHeader[7]), 1, &data);
  return 0;
}

s32 LyrInterface::recvNtcChat() { return chat(kChatChannel1, kChatChannel2, true, false); }
s32 LyrInterface::recvAnsTell() { return empty(kTellAnswer); }
s32 LyrInterface::recvNtcTell() { return chat(kTellChannel1, kTellChannel2, false, false); }
s32 LyrInterface::recvAnsMessage() { return empty(kMessageAnswer); }
s32 LyrInterface::recvNtcMessage() { return chat(kMessageNotice, kMessageNotice, false, true); }

s32 LyrInterface::recvAnsMailSend() { return 0; }

// New mail: the oldest of a full table falls out.
s32 LyrInterface::recvNtcMailSend() {
  std::memmove(&mNewMail[1], &mNewMail[0], 9 * sizeof(LyrMailHeader));
  mNewMailCount = std::min(mNewMailCount + 1, 10u);
  LyrMailHeader& m = mNewMail[0];
  m = LyrMailHeader();
  readString(m.mTitle, sizeof m.mTitle);
  m.mId = readU32();
  readString(m.mName, sizeof m.mName);
  readString(m.mText, sizeof m.mText);
  readString(m.mSubject, sizeof m.mSubject);
  return 0;
}

s32 LyrInterface::recvAnsMailCount() {
  readU32();
  readU32();
  return 0;
}

// A mail list keeps 10 headers, filled from the last slot of the count down.
s32 LyrInterface::mailList(LyrMailHeader* table, u32* count) {
  readU32();
  *count = std::min(readItemCount(4), 10u);
  for (u32 i = 0; i < 10; ++i) table[i] = LyrMailHeader();
  for (u32 i = *count; i-- > 0;) readMailHeader(&table[i]);
  return 0;
}

s32 LyrInterface::recvAnsMailRecvList() { return mailList(mReceivedMail, &mReceivedMailCount); }
s32 LyrInterface::recvAnsMailSendList() { return mailList(mSentMail, &mSentMailCount); }

s32 LyrInterface::recvAnsMailRecv() {
  mMailBody = LyrMailBody();
  readString(mMailBody.mSender, sizeof mMailBody.mSender);
  for (u32 i = 0, n = readItemCount(4); i < n && remaining(); ++i) {
    const u32 tag = readU32();
    if (tag == 2) readString(mMailBody.mSender, sizeof mMailBody.mSender);
    if (tag == 8) readString(mMailBody.mBody, sizeof mMailBody.mBody);
  }
  return 0;
}

s32 LyrInterface::recvAnsMailCancel() { return 0; }
s32 LyrInterface::recvAnsUserSearchSet() { return empty(kUserSearchSet); }
s32 LyrInterface::recvAnsUserBinarySet() { return empty(kUserBinarySet); }
s32 LyrInterface::recvAnsUserBinaryNotice() { return empty(kUserBinaryNoticeAnswer); }

s32 LyrInterface::recvNtcUserBinaryNotice() {
  struct {
    u8 mByte;
    char mName[16];
    u32 mWord;
    u8 mData[256];
    u32 mLength;
  } data;
  data.mByte = readU8();
  readString(data.mName, sizeof data.mName);
  data.mWord = readU32();
  data.mLength = readBinary(data.mData, sizeof data.mData);
  notify(kUserBinaryNoticeNotice, s8(mHeader[7]), 1, &data);
  return 0;
}

u32 LyrInterface::searchEvent(u32 event0, u32 event1) const {
  return mSearchMode == 0 ? event0 : mSearchMode == 1 ? event1 : 0;
}

s32 LyrInterface::recvAnsUserSearchHead() {
  const u32 words[2] = {readU32(), readU32()};
  if (const u32 e = searchEvent(kUserSearchHead0, kUserSearchHead1)) notify(e, s8(mHeader[7]), 1, words);
  return 0;
}

s32 LyrInterface::recvAnsUserSearchData() {
  const u32 e = searchEvent(kUserSearchHead0 + 1, kUserSearchHead1 + 1);
  if (!e) return 0;
  return listSearchUsers(e);
}

s32 LyrInterface::recvAnsUserSearchFoot() {
  if (const u32 e = searchEvent(kUserSearchHead0 + 2, kUserSearchHead1 + 2)) return empty(e);
  return 0;
}
