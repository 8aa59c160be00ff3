// The records the lobby client decodes from its servers' messages and hands
// to its listeners. Texts are zero-terminated and cut to their field; the
// wire forms are in the readers of LyrInterface.
#pragma once

#include "core/ZeTypes.h"

struct LyrUserId {
  u32 mWord[2];
  u16 mHalf[16];
};

// Up to 8 extra {tag, type, value} entries behind some records.
struct LyrExtraFields {
  u8 mCount;
  struct Entry {
    u8 mTag;
    u8 mType;
    u32 mValue;
  } mEntry[8];
};

// One value of a typed field list: numbers in mLow (and mHigh for 64-bit
// types), strings and binaries as a pointer into the list's data area.
struct LyrField {
  u8 mTag;
  u8 mType;
  u16 mLength;
  u32 mLow;
  u32 mHigh;
  void* mpData;
};
struct LyrFieldList {
  u16 mFlag;
  u32 mCount;
  u32 mCapacity;
  LyrField* mpFields;
};

struct LyrCircle {
  u32 mId;
  char mName[64];
  u8 mByte3;
  u16 mDataLength;
  u8 mData[256];
  char mText[512];
  u32 mNumbers[6];  // tags 7-12
  char mShortText[16];
  u8 mByte14;
  LyrExtraFields mExtra;
};

struct LyrCircleMember {
  u8 mId[4];
  u16 mWord;
  u8 mByte;
  u8 mNumber;  // sent 1-based
  char mName[16];
  char mText[32];
};

struct LyrLayer {
  u32 mId;
  LyrUserId mOwner;
  char mName[64];
  char mText[512];
  u16 mNumber;  // sent 1-based
  u32 mCounters[6];
  u32 mTag12;
  u16 mTag13;
  u8 mTag14;
  u8 mTag16;
  u32 mTag17;
  u8 mTag18;
  u8 mTag21;
  char mLongText[1024];
};

// A layer as list answers carry it.
struct LyrListLayer {
  u32 mZero;
  LyrLayer mLayer;
  LyrExtraFields mExtra;
};

struct LyrLayerState {
  u8 mByte;
  u32 mId;
  u32 mCounters[6];
};

struct LyrLayerMember {
  char mName[16];
  char mText[32];
  LyrUserId mUser;
  u32 mTag6;
  u16 mDataLength;
  u8 mData[256];
};
struct LyrLayerMemberExtra {
  LyrLayerMember mMember;
  LyrExtraFields mExtra;
};

struct LyrInvitation {
  char mInviter[64];
  u32 mWord;
  char mName[16];
  char mText[32];
  char mPlace[64];
  u32 mTime;  // the server-time estimate when it arrived
};
struct LyrInvitationDetails {
  char mInviter[64];
  u32 mWord;
  u32 mWords[3];  // circles
  LyrUserId mUser;  // layers: mWords[0], the user, mWords[1]
  char mName[16];
  char mText[32];
  char mPlace[64];
  char mMessage[256];
  u32 mLast;
};
struct LyrInvitationBox {
  LyrInvitation mSent[10];
  u32 mSentCount;
  LyrInvitation mReceived[10];
  u32 mReceivedCount;
  LyrInvitationDetails mDetails;
};

struct LyrChatSender {
  u32 mWord1;
  u32 mWord2;
  u16 mDataLength;
  u8 mData[256];
  u8 mChannel;
};
struct LyrChat {
  char mName[16];
  char mText[32];
  char mMessage[256];
  LyrChatSender mSender;
  u32 mWord;
};

struct LyrMailHeader {
  u32 mId;
  char mTitle[32];
  char mName[16];
  char mText[32];
  char mSubject[128];
  u32 mTag9;
};
struct LyrMailBody {
  char mSender[32];
  char mBody[1024];
};

struct LyrSearchUser {
  char mName[16];
  char mText[32];
  u16 mDataLength;
  u8 mData[256];
  LyrUserId mUser;
  LyrExtraFields mExtra;
};

struct LyrCandidate {
  u32 mId;
  char mName[16];
  char mText[32];
  u32 mWords[4];  // tags 4-7
  char mText2[32];
};

struct LyrKscEntry {
  u32 mId;
  u32 mTag8;
  u32 mTag9;
  char mName[32];
  char mText[256];
  u32 mTag12;
};
