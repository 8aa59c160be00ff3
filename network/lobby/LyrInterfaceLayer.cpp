// LyrInterface, command group 0x64: layers, their members, hosts,
// invitations, lists and field-list notices.
#include <cstring>

#include "network/core/sNetworkLibrary.h"
#include "network/lobby/LyrInterface.h"


namespace {

// Decodes the layer messages of command group 0x64 and passes them on as events. Most handlers
// either report a bare event through empty or read the body in wire order into a local record and
// call notify. Layer and member bodies go through layerMemberNamed and layerWithExtra, which cope
// with the different prefixes, and list answers arrive as head, data and foot messages with
// consecutive event numbers. Invitation messages raise no event here; they update the
// mLayerInvites box instead. All readers advance one shared position in the body, so fields must
// be read in exactly the order sent, including those whose value is dropped.
enum LayerEvent : u32 {
  kLayerStart = 0x803A,
  kLayerEnd = 0x803B,
  kLayerJump = 0x803C,
  kLayerCreateHead = 0x803D,
  kLayerCreateSet = 0x803E,
  kLayerCreateFoot = 0x803F,
  kLayerDown = 0x8040,
  kLayerIn = 0x8041,
  kLayerUp = 0x8042,
  kLayerOut = 0x8043,
  kLayerState = 0x8045,
  kLayerInfoSetAnswer = 0x8046,
  kLayerInfoSetNotice = 0x8047,
  kLayerInfoGet = 0x8048,
  kLayerParentInfo = 0x8049,
  kLayerChildInfo = 0x804A,
  kLayerUserInfoGet = 0x804B,
  kLayerChildUserInfo = 0x804C,
  kLayerUserInfoSetAnswer = 0x804D,
  kLayerUserInfoSetNotice = 0x804E,
  kLayerInvite = 0x804F,
  kLayerHostHandoverAnswer = 0x8050,
  kLayerHostHandoverNotice = 0x8051,
  kLayerHostAnswer = 0x8052,
  kLayerHostNotice = 0x8053,
  kLayerChildListHead = 0x8054,
  kLayerSiblingListHead = 0x8057,
  kLayerUserList = 0x805A,
  kLayerUserListHead = 0x805B,
  kLayerUserListData = 0x805C,
  kLayerUserListFoot = 0x805D,
  kLayerSearchHead = 0x8061,
  kLayerBinary = 0x8064,
  kLayerUserPosition = 0x8065,
  kLayerKickAnswer = 0x8066,
  kLayerKickNotice = 0x8067,
  kLayerDeleteKickList = 0x8068,
};
// layerMemberNamed acts on kPrefixUser and kPrefixDropped, layerWithExtra on kPrefixUser and
// kPrefixNumber. A prefix passed to the helper that does not test it stays unread, and the record
// behind it would then be decoded from the wrong position.
enum LayerPrefix : u32 { kPrefixNone, kPrefixUser, kPrefixNumber, kPrefixDropped };

}  // namespace

s32 LyrInterface::recvAnsLayerStart() {
  LyrLayer layer;
  readLayer(&layer);
  // The header byte is passed as signed, so 0xFF goes out as -1. The record is a local, so its
  // address is good only until this handler returns.
  notify(kLayerStart, s8(mHeader[7]), 1, &layer);
  return 0;
}

s32 LyrInterface::recvAnsLayerEnd() { return empty(kLayerEnd); }

s32 LyrInterface::recvNtcLayerState() {
  LyrLayerState state = {};
  state.mByte = readU8();
  // The loop ends at the announced count or when the body runs out, whichever comes first; values
  // that were not sent keep the zero from the initialiser.
  for (u32 i = 0, n = readItemCount(4); i < n && remaining(); ++i) {
    const u32 tag = readU32();
    // Tags 2 to 7 fill mCounters[0] to mCounters[5]: tag 5, for example, lands in mCounters[3].
    if (tag == 1) state.mId = readU32();
    else if (tag >= 2 && tag <= 7) state.mCounters[tag - 2] = readU32();
  }
  notify(kLayerState, s8(mHeader[7]), 1, &state);
  return 0;
}

s32 LyrInterface::recvAnsLayerJump() { return empty(kLayerJump); }

s32 LyrInterface::recvAnsLayerCreateHead() {
  // The word is read off the body and dropped; the listener gets the event without data.
  readU16();
  return empty(kLayerCreateHead);
}

s32 LyrInterface::recvAnsLayerCreateSet() {
  readU16();
  return empty(kLayerCreateSet);
}

s32 LyrInterface::recvAnsLayerCreateFoot() {
  readU16();
  return empty(kLayerCreateFoot);
}

s32 LyrInterface::recvAnsLayerDown() {
  // The wire number is 1-based. It is widened before the subtraction, so 1 becomes 0 and 0 becomes
  // 0xFFFFFFFF, not 0xFFFF.
  const u32 number = u32(readU16()) - 1;
  notify(kLayerDown, s8(mHeader[7]), 1, &number);
  return 0;
}

// A member behind an optional prefix (a user id, or a u16) and a name.
s32 LyrInterface::layerMemberNamed(u32 event, u32 prefix) {
  // The record has one layout for all prefixes, so listeners find name and member at the same
  // offsets whichever message came. Without a user prefix mUser stays zero.
  struct {
    LyrUserId mUser;
    char mName[16];
    LyrLayerMember mMember;
  } data = {};
  if (prefix == kPrefixUser) readUserId(&data.mUser);
  // The value is not handed on, but it must be consumed or readString would start two bytes early.
  if (prefix == kPrefixDropped) readU16();
  readString(data.mName, sizeof data.mName);
  readLayerMember(&data.mMember);
  notify(event, s8(mHeader[7]), 1, &data);
  return 0;
}

s32 LyrInterface::recvNtcLayerIn() { return layerMemberNamed(kLayerIn, kPrefixNone); }

s32 LyrInterface::recvAnsLayerUp() { return empty(kLayerUp); }

s32 LyrInterface::recvNtcLayerOut() {
  char name[16];
  readString(name, sizeof name);
  notify(kLayerOut, s8(mHeader[7]), 1, name);
  return 0;
}

s32 LyrInterface::recvAnsLayerInfoSet() { return empty(kLayerInfoSetAnswer); }

// A layer record and its extra fields, behind an optional prefix; the
// information answer's event depends on the record's tag-21 byte.
s32 LyrInterface::layerWithExtra(u32 event, u32 prefix) {
  struct {
    LyrUserId mUser;
    u32 mNumber;
    LyrLayer mLayer;
    LyrExtraFields mExtra;
  } data = {};
  // At most one prefix is read; the field of the other stays zero. A listener therefore can't tell
  // an absent number from layer 0 by mNumber alone, only by the event.
  if (prefix == kPrefixUser) readUserId(&data.mUser);
  // Sent 1-based like the number in recvAnsLayerDown: a wire value of 3 is reported as 2.
  if (prefix == kPrefixNumber) data.mNumber = u32(readU16()) - 1;
  readLayer(&data.mLayer);
  readExtraFields(&data.mExtra);
  // This has to wait until readLayer has run. readLayer clears the record first, so a layer sent
  // without tag 21 counts as zero too and goes out as 0x8049 instead of 0x8048, still with the
  // user id read above.
  if (event == kLayerInfoGet && !data.mLayer.mTag21) event = kLayerParentInfo;
  notify(event, s8(mHeader[7]), 1, &data);
  return 0;
}

s32 LyrInterface::recvNtcLayerInfoSet() { return layerWithExtra(kLayerInfoSetNotice, kPrefixNone); }
s32 LyrInterface::recvAnsLayerInfoGet() { return layerWithExtra(kLayerInfoGet, kPrefixUser); }
s32 LyrInterface::recvAnsLayerParentInfoGet() { return layerWithExtra(kLayerParentInfo, kPrefixNone); }
s32 LyrInterface::recvAnsLayerChildInfoGet() { return layerWithExtra(kLayerChildInfo, kPrefixNumber); }
s32 LyrInterface::recvAnsLayerUserInfoGet() { return layerMemberNamed(kLayerUserInfoGet, kPrefixUser); }
s32 LyrInterface::recvAnsLayerChildUserInfo() { return layerMemberNamed(kLayerChildUserInfo, kPrefixDropped); }
s32 LyrInterface::recvAnsLayerUserInfoSet() { return empty(kLayerUserInfoSetAnswer); }
s32 LyrInterface::recvNtcLayerUserInfoSet() { return layerMemberNamed(kLayerUserInfoSetNotice, kPrefixNone); }

// The rule lists are answered and not read.
s32 LyrInterface::recvAnsLayerRuleList1() { return 0; }
s32 LyrInterface::recvAnsLayerRuleList2() { return 0; }
s32 LyrInterface::recvAnsLayerRuleList3() { return 0; }
s32 LyrInterface::recvAnsLayerRuleList4() { return 0; }
s32 LyrInterface::recvAnsLayerRuleList5() { return 0; }
s32 LyrInterface::recvAnsLayerRuleList6() { return 0; }

s32 LyrInterface::recvAnsLayerInvite() { return empty(kLayerInvite); }
// Stores the invitation at the front of the received table; no event is raised, so the box is
// where it can be found.
s32 LyrInterface::recvNtcLayerInvite() {
  return invitationNotice(&mLayerInvites);
}
s32 LyrInterface::recvAnsLayerInviteCancel() {
  return 0;
}
// Rewrites the whole sent table from the answer, where recvNtcLayerInvitedCount does the same for
// the received one.
s32 LyrInterface::recvAnsLayerInviteCount() {
  return invitationCount(mLayerInvites.mSent, &mLayerInvites.mSentCount);
}
s32 LyrInterface::recvNtcLayerInvitedCount() {
  return invitationCount(mLayerInvites.mReceived, &mLayerInvites.mReceivedCount);
}
s32 LyrInterface::recvAnsLayerInvited() {
  // False selects the layer form, in which a user id stands between two words.
  readInvitationDetails(&mLayerInvites.mDetails, false);
  return 0;
}

s32 LyrInterface::recvAnsLayerHostHandover() { return empty(kLayerHostHandoverAnswer); }

s32 LyrInterface::recvNtcLayerHostHandover() {
  struct {
    char mFrom[16];
    char mTo[16];
    u8 mData[256];
    u32 mLength;
  } data;
  readString(data.mFrom, sizeof data.mFrom);
  readString(data.mTo, sizeof data.mTo);
  // mLength is the number of bytes kept, at most 256; data longer than the field is cut.
  data.mLength = readBinary(data.mData, sizeof data.mData);
  notify(kLayerHostHandoverNotice, s8(mHeader[7]), 1, &data);
  return 0;
}

// The answer and the notice have the same body, a user id and two texts, and differ only in the
// event they raise.
s32 LyrInterface::layerHost(u32 event) {
  struct {
    LyrUserId mUser;
    char mName[16];
    char mText[16];
  } data;
  readUserId(&data.mUser);
  readString(data.mName, sizeof data.mName);
  readString(data.mText, sizeof data.mText);
  notify(event, s8(mHeader[7]), 1, &data);
  return 0;
}

s32 LyrInterface::recvAnsLayerHost() { return layerHost(kLayerHostAnswer); }
s32 LyrInterface::recvNtcLayerHost() { return layerHost(kLayerHostNotice); }

s32 LyrInterface::recvAnsLayerChildListHead() { return twoWords(kLayerChildListHead); }
// Data and foot events are counted from the head: 0x8054 is followed by 0x8055 and 0x8056. The
// sibling and search lists work the same way from 0x8057 and 0x8061, so these numbers must stay
// consecutive.
s32 LyrInterface::recvAnsLayerChildListData() { return listLayers(kLayerChildListHead + 1); }
s32 LyrInterface::recvAnsLayerChildListFoot() { return empty(kLayerChildListHead + 2); }
s32 LyrInterface::recvAnsLayerSiblingListHead() { return twoWords(kLayerSiblingListHead); }
s32 LyrInterface::recvAnsLayerSiblingListData() { return listLayers(kLayerSiblingListHead + 1); }
s32 LyrInterface::recvAnsLayerSiblingListFoot() { return empty(kLayerSiblingListHead + 2); }
s32 LyrInterface::recvAnsLayerSearchHead() { return twoWords(kLayerSearchHead); }
s32 LyrInterface::recvAnsLayerSearchData() { return listLayers(kLayerSearchHead + 1); }
s32 LyrInterface::recvAnsLayerSearchFoot() { return empty(kLayerSearchHead + 2); }

// Works like stackList but for a body that starts with the count, with no leading word to drop.
s32 LyrInterface::recvAnsLayerUserList() {
  u32 n = readItemCount(4);
  u32 granted = 0;
  auto* members = n ? static_cast<LyrLayerMember*>(pushStack(n * u32(sizeof(LyrLayerMember)), 8, &granted)) : nullptr;
  // The scratch stack may grant less than was asked, so only whole records are used. Three members
  // of 352 bytes ask for 1056; a grant of 1000 leaves room for 2.
  n = std::min<u32>(n, granted / u32(sizeof(LyrLayerMember)));
  u32 decoded = 0;
  for (; decoded < n && remaining(); ++decoded) readLayerMember(&members[decoded]);
  n = decoded;
  // An empty list is still reported, with count 0 and a null pointer.
  notify(kLayerUserList, s8(mHeader[7]), s32(n), members);
  // Popped only if something was pushed, and only after notify, because the listener reads the
  // records in place.
  if (members) popStack();
  return 0;
}

s32 LyrInterface::recvAnsLayerUserListHead() { return twoWords(kLayerUserListHead); }

s32 LyrInterface::recvAnsLayerUserListData() {
  // This form has a word ahead of the count, which is dropped.
  readU32();
  u32 n = readItemCount(4);
  u32 granted = 0;
  auto* members =
      n ? static_cast<LyrLayerMemberExtra*>(pushStack(n * u32(sizeof(LyrLayerMemberExtra)), 8, &granted)) : nullptr;
  n = std::min<u32>(n, granted / u32(sizeof(LyrLayerMemberExtra)));
  u32 decoded = 0;
  for (; decoded < n && remaining(); ++decoded) {
    readLayerMember(&members[decoded].mMember);
    // The extra fields follow each member directly, so they must be read before the next member
    // can be decoded.
    readExtraFields(&members[decoded].mExtra);
  }
  n = decoded;
  notify(kLayerUserListData, s8(mHeader[7]), s32(n), members);
  if (members) popStack();
  return 0;
}

s32 LyrInterface::recvAnsLayerUserListFoot() { return empty(kLayerUserListFoot); }

s32 LyrInterface::recvNtcLayerBinary() {
  return binaryNotice(kLayerBinary);
}

s32 LyrInterface::recvNtcLayerUserPosition() {
  struct {
    char mName[16];
    f32 mPosition[3];
    u32 mWords[3];
  } data = {};
  readString(data.mName, sizeof data.mName);
  LyrField fields[6];
  // Room for six fields, one for each tag used below. No data area is given to the reader, since
  // only the numbers in mLow are wanted.
  LyrFieldList list = {0, 0, 6, fields};
  // A list that can't be read ends the handler with -1 and no event.
  if (!readFieldList(&list, nullptr, 0)) return -1;
  for (u32 i = 0; i < list.mCount; ++i) {
    const LyrField& f = fields[i];
    // mLow carries the float's bits, so they are copied and not converted: 0x3F800000 becomes 1.0,
    // where an assignment would give 1065353216.0. Tag 2 goes to mPosition[1].
    if (f.mTag >= 1 && f.mTag <= 3) std::memcpy(&data.mPosition[f.mTag - 1], &f.mLow, 4);
    // Tags 4 to 6 are plain integers for mWords[0] to mWords[2]. Tags that are absent leave their
    // slot at zero.
    if (f.mTag >= 4 && f.mTag <= 6) data.mWords[f.mTag - 4] = f.mLow;
  }
  notify(kLayerUserPosition, s8(mHeader[7]), 1, &data);
  return 0;
}

s32 LyrInterface::recvAnsLayerKick() { return empty(kLayerKickAnswer); }
s32 LyrInterface::recvNtcLayerKick() { return kickNotice(kLayerKickNotice); }
s32 LyrInterface::recvAnsLayerDeleteKickList() { return empty(kLayerDeleteKickList); }
