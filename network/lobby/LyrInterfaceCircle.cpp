// LyrInterface, command group 0x65: circles, their members, matches, hosts,
// invitations, searches and the circle-list notices.
#include <cstring>

#include "network/core/sNetworkLibrary.h"
#include "network/lobby/LyrInterface.h"


namespace {

enum CircleEvent : u32 {
  kCircleCreate = 0x800D,
  kCircleSearchHead = 0x800E,
  kCircleInfoNoticeSet = 0x8011,
  kCircleListLayer = 0x8012,
  kCircleListLayerHead = 0x8013,
  kCircleListCreate = 0x8016,
  kCircleListChange = 0x8017,
  kCircleListCancel = 0x8018,
  kCircleInfoGet = 0x8019,
  kCircleInfoSetAnswer = 0x801A,
  kCircleInfoSetNotice = 0x801B,
  kCircleJoinAnswer = 0x801C,
  kCircleJoinNotice = 0x801D,
  kCircleLeaveAnswer = 0x801E,
  kCircleLeaveNotice = 0x801F,
  kCircleBreakAnswer = 0x8020,
  kCircleBreakNotice = 0x8021,
  kCircleUserList = 0x8022,
  kCircleUserListHead = 0x8023,
  kCircleUserListData = 0x8024,
  kCircleUserListFoot = 0x8025,
  kCircleHostHandoverAnswer = 0x8026,
  kCircleHostHandoverNotice = 0x8027,
  kCircleHostAnswer = 0x8028,
  kCircleHostNotice = 0x8029,
  kCircleMatchOptionSetAnswer = 0x802A,
  kCircleMatchOptionSetNotice = 0x802B,
  kCircleMatchOptionGet = 0x802C,
  kCircleMatchStartAnswer = 0x802D,
  kCircleMatchStartNotice = 0x802E,
  kCircleMatchEnd = 0x802F,
  kCircleBinary = 0x8031,
  kCircleInvite = 0x8032,
  kCircleKickAnswer = 0x8033,
  kCircleKickNotice = 0x8034,
  kCircleDeleteKickList = 0x8035,
  kMcsCreate = 0x8038,
  kMcsStart = 0x8039,
};

}  // namespace

s32 LyrInterface::recvAnsCircleCreate() { return oneWord(kCircleCreate); }

// An id and a circle record; the circle-list notices reach listeners only
// while their switch is on, and are read in any case.
s32 LyrInterface::circleRecord(u32 event, bool onlyWhenEnabled) {
  struct {
    u32 mId;
    LyrCircle mCircle;
  } data;
  data.mId = readU32();
  readCircle(&data.mCircle);
  if (!onlyWhenEnabled || mbCircleNotices) notify(event, s8(mHeader[7]), 1, &data);
  return 0;
}

s32 LyrInterface::recvAnsCircleInfoGet() { return circleRecord(kCircleInfoGet, false); }

s32 LyrInterface::recvAnsCircleJoin() {
  struct {
    u32 mId;
    u8 mNumber;
  } data;
  data.mId = readU32();
  data.mNumber = u8(readU8() - 1);
  notify(kCircleJoinAnswer, s8(mHeader[7]), 1, &data);
  return 0;
}

s32 LyrInterface::recvNtcCircleJoin() {
  struct {
    u32 mId;
    char mName[16];
    char mText[32];
    u8 mNumber;
    u8 mByte;
  } data;
  data.mId = readU32();
  readString(data.mName, sizeof data.mName);
  readString(data.mText, sizeof data.mText);
  data.mNumber = u8(readU8() - 1);
  data.mByte = readU8();
  notify(kCircleJoinNotice, s8(mHeader[7]), 1, &data);
  return 0;
}

s32 LyrInterface::recvAnsCircleLeave() { return oneWord(kCircleLeaveAnswer); }

s32 LyrInterface::recvNtcCircleLeave() {
  struct {
    u32 mId;
    char mName[16];
    u8 mNumber;
    u8 mByte;
  } data;
  data.mId = readU32();
  readString(data.mName, sizeof data.mName);
  data.mNumber = u8(readU8() - 1);
  data.mByte = readU8();
  notify(kCircleLeaveNotice, s8(mHeader[7]), 1, &data);
  return 0;
}

s32 LyrInterface::recvAnsCircleBreak() { return oneWord(kCircleBreakAnswer); }
s32 LyrInterface::recvNtcCircleBreak() { return oneWord(kCircleBreakNotice); }
s32 LyrInterface::recvAnsCircleInfoSet() { return oneWord(kCircleInfoSetAnswer); }
s32 LyrInterface::recvNtcCircleInfoSet() { return circleRecord(kCircleInfoSetNotice, false); }

// The rule lists are answered and not read.
s32 LyrInterface::recvAnsCircleRuleList1() { return 0; }
s32 LyrInterface::recvAnsCircleRuleList2() { return 0; }
s32 LyrInterface::recvAnsCircleRuleList3() { return 0; }
s32 LyrInterface::recvAnsCircleRuleList4() { return 0; }
s32 LyrInterface::recvAnsCircleRuleList5() { return 0; }
s32 LyrInterface::recvAnsCircleRuleList6() { return 0; }

s32 LyrInterface::recvAnsCircleMatchOptionSet() { return empty(kCircleMatchOptionSetAnswer); }

s32 LyrInterface::recvNtcCircleMatchOptionSet() {
  LyrCircleMember member;
  readCircleMember(&member);
  notify(kCircleMatchOptionSetNotice, s8(mHeader[7]), 1, &member);
  return 0;
}

s32 LyrInterface::recvAnsCircleMatchOptionGet() {
  struct {
    char mName[16];
    LyrCircleMember mMember;
  } data;
  readString(data.mName, sizeof data.mName);
  readCircleMember(&data.mMember);
  notify(kCircleMatchOptionGet, s8(mHeader[7]), 1, &data);
  return 0;
}

s32 LyrInterface::recvAnsCircleMatchStart() { return empty(kCircleMatchStartAnswer); }

s32 LyrInterface::recvNtcCircleMatchStart() {
  readU16();
  const u32 n = std::min(readItemCount(1), 16u);
  for (u32 i = 0; i < n; ++i) {
    LyrCircleMember& m = mMembers[i];
    m = LyrCircleMember();
    m.mNumber = u8(readU8() - 1);
    readString(m.mName, sizeof m.mName);
    readBinary(m.mId, sizeof m.mId);
    m.mWord = readU16();
  }
  notify(kCircleMatchStartNotice, s8(mHeader[7]), s32(n), mMembers);
  return 0;
}

s32 LyrInterface::recvAnsCircleMatchEnd() { return empty(kCircleMatchEnd); }

s32 LyrInterface::recvAnsCircleSearchHead() { return twoWords(kCircleSearchHead); }
s32 LyrInterface::recvAnsCircleSearchData() { return listCircles(kCircleSearchHead + 1); }
s32 LyrInterface::recvAnsCircleSearchFoot() { return empty(kCircleSearchHead + 2); }
s32 LyrInterface::recvAnsCircleListLayerHead() { return twoWords(kCircleListLayerHead); }
s32 LyrInterface::recvAnsCircleListLayerData() { return listCircles(kCircleListLayerHead + 1); }
s32 LyrInterface::recvAnsFinalCircleListLayerFoot() { return empty(kCircleListLayerHead + 2); }
s32 LyrInterface::recvAnsCircleListLayer() { return listCircles(kCircleListLayer); }

s32 LyrInterface::recvAnsCircleHostHandover() { return empty(kCircleHostHandoverAnswer); }

s32 LyrInterface::circleHost(u32 event, bool handover) {
  struct {
    u32 mId;
    u8 mNumber;
    char mName[16];
    char mText[32];
    u8 mByte;
  } data = {};
  data.mId = readU32();
  data.mNumber = u8(readU8() - 1);
  readString(data.mName, sizeof data.mName);
  readString(data.mText, sizeof data.mText);
  if (handover) readBinary(&data.mByte, 1);
  notify(event, s8(mHeader[7]), 1, &data);
  return 0;
}

s32 LyrInterface::recvNtcCircleHostHandover() { return circleHost(kCircleHostHandoverNotice, true); }
s32 LyrInterface::recvAnsCircleHost() { return circleHost(kCircleHostAnswer, false); }
s32 LyrInterface::recvNtcCircleHost() { return circleHost(kCircleHostNotice, false); }

s32 LyrInterface::recvAnsCircleInvite() { return empty(kCircleInvite); }
s32 LyrInterface::recvNtcCircleInvite() {
  return invitationNotice(&mCircleInvites);
}
s32 LyrInterface::recvAnsCircleInviteCancel() {
  return 0;
}
s32 LyrInterface::recvAnsCircleInviteCount() {
  return invitationCount(mCircleInvites.mSent, &mCircleInvites.mSentCount);
}
s32 LyrInterface::recvNtcCircleInvitedCount() {
  return invitationCount(mCircleInvites.mReceived, &mCircleInvites.mReceivedCount);
}
s32 LyrInterface::recvAnsCircleInvited() {
  readInvitationDetails(&mCircleInvites.mDetails, true);
  return 0;
}

s32 LyrInterface::recvAnsCircleKick() { return empty(kCircleKickAnswer); }
s32 LyrInterface::recvNtcCircleKick() { return kickNotice(kCircleKickNotice); }
s32 LyrInterface::recvAnsCircleDeleteKickList() { return empty(kCircleDeleteKickList); }

s32 LyrInterface::recvAnsCircleUserList() { return circleMembers(kCircleUserList, false); }
s32 LyrInterface::recvAnsCircleUserListHead() { return twoWords(kCircleUserListHead); }
s32 LyrInterface::recvAnsCircleUserListData() { return circleMembers(kCircleUserListData, true); }
s32 LyrInterface::recvAnsCircleUserListFoot() { return empty(kCircleUserListFoot); }

s32 LyrInterface::recvNtcCircleBinary() {
  return binaryNotice(kCircleBinary);
}

s32 LyrInterface::recvAnsCircleInfoNoticeSet() {
  mKsbStep += 5;
  return empty(kCircleInfoNoticeSet);
}

s32 LyrInterface::recvNtcCircleListLayerCreate() { return circleRecord(kCircleListCreate, true); }
s32 LyrInterface::recvNtcCircleListLayerChange() { return circleRecord(kCircleListChange, true); }

s32 LyrInterface::recvNtcCircleListLayerCancel() {
  const u32 id = readU32();
  if (mbCircleNotices) notify(kCircleListCancel, s8(mHeader[7]), 1, &id);
  return 0;
}

s32 LyrInterface::recvAnsMcsCreate() { return empty(kMcsCreate); }

s32 LyrInterface::recvNtcMcsStart() {
  struct {
    char mHost[256];
    u16 mPort;
    char mText[32];
  } data;
  readString(data.mHost, sizeof data.mHost);
  data.mPort = readU16();
  readString(data.mText, sizeof data.mText);
  notify(kMcsStart, s8(mHeader[7]), 1, &data);
  return 0;
}
