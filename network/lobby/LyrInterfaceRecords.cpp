// LyrInterface: the wire readers of the records that layer, circle, chat,
// mail and search messages carry, and the shapes those families share (list
// answers on the scratch stack, invitation tables, field-list notices).
// Every count stops at the body end: a record takes at least its count word.
#include <algorithm>
#include <cstring>

#include "network/core/sNetworkLibrary.h"
#include "network/lobby/LyrInterface.h"

// Turns message bodies into the records of LyrRecords.h and supplies the handler bodies that
// several message families share. Most record readers clear their output, then loop over tagged
// values, so tags may come in any order and absent ones read as zero; a few records have a fixed
// field order instead. The shared handlers combine these readers with a target: the scratch stack
// for lists, the client's own tables for circle members and invitations, or a field list for
// binary notices. Scratch memory and field lists are released after notify returns, so listeners
// must copy what they want to keep.
void LyrInterface::readUserId(LyrUserId* out) {
  // A leading u16 is dropped, so a user id takes 42 bytes of the body: 2, then two words of 4,
  // then sixteen halves of 2.
  readU16();
  out->mWord[0] = readU32();
  out->mWord[1] = readU32();
  for (u16& h : out->mHalf) h = readU16();
}

void LyrInterface::readExtraFields(LyrExtraFields* out) {
  *out = LyrExtraFields();
  const u32 n = readU8();
  // Entries beyond the eighth are still read, because whatever follows this block starts behind
  // them. With 10 announced, 10 are consumed and mCount ends at 8.
  for (u32 i = 0; i < n && remaining(); ++i) {
    LyrExtraFields::Entry e = {};
    e.mTag = readU8();
    e.mType = readU8();
    // Only type 1 is followed by a value; for other types mValue stays 0 and nothing more is read.
    if (e.mType == 1) e.mValue = readU32();
    if (out->mCount < 8) out->mEntry[out->mCount++] = e;
  }
}

void LyrInterface::readCircle(LyrCircle* out) {
  *out = LyrCircle();
  for (u32 i = 0, n = readItemCount(4); i < n && remaining(); ++i) {
    // Each case must read exactly the value that belongs to its tag, since the next turn takes
    // whatever follows as a tag. A new tag needs its own case even if its value is not wanted.
    const u32 tag = readU32();
    switch (tag) {
      case 1: out->mId = readU32(); break;
      case 2: readString(out->mName, sizeof out->mName); break;
      case 3: out->mByte3 = readU8(); break;
      case 5: out->mDataLength = u16(readBinary(out->mData, sizeof out->mData)); break;
      case 6: readString(out->mText, sizeof out->mText); break;
      case 7:
      case 8:
      case 9:
      case 10:
      case 11:
      // Tags 7 to 12 map to mNumbers[0] to mNumbers[5].
      case 12: out->mNumbers[tag - 7] = readU32(); break;
      case 13: readString(out->mShortText, sizeof out->mShortText); break;
      case 14: out->mByte14 = readU8(); break;
      default: break;
    }
  }
  // The extra fields stand behind the tagged values and are not covered by their count.
  readExtraFields(&out->mExtra);
}

void LyrInterface::readCircleMember(LyrCircleMember* out) {
  *out = LyrCircleMember();
  for (u32 i = 0, n = readItemCount(4); i < n && remaining(); ++i) {
    switch (readU32()) {
      case 1: readBinary(out->mId, sizeof out->mId); break;
      case 2: out->mWord = readU16(); break;
      case 3: out->mByte = readU8(); break;
      // From 1-based to 0-based within a byte: 1 becomes 0, and 0 wraps to 255.
      case 4: out->mNumber = u8(readU8() - 1); break;
      case 5: readString(out->mName, sizeof out->mName); break;
      case 6: readString(out->mText, sizeof out->mText); break;
      default: break;
    }
  }
}

// Clearing the record first matters beyond tidiness: layerWithExtra picks its event by mTag21, and
// list records lie on scratch memory with unknown contents.
void LyrInterface::readLayer(LyrLayer* out) {
  *out = LyrLayer();
  for (u32 i = 0, n = readItemCount(4); i < n && remaining(); ++i) {
    const u32 tag = readU32();
    switch (tag) {
      case 1: out->mId = readU32(); break;
      case 2: readUserId(&out->mOwner); break;
      case 3: readString(out->mName, sizeof out->mName); break;
      case 4: readString(out->mText, sizeof out->mText); break;
      // Kept in 16 bits, so a wire value of 0 becomes 65535 here, while recvAnsLayerDown makes
      // 0xFFFFFFFF of it.
      case 5: out->mNumber = u16(readU16() - 1); break;
      case 6:
      case 7:
      case 8:
      case 9:
      case 10:
      // Tags 6 to 11 map to mCounters[0] to mCounters[5]; in LyrLayerState the same array starts
      // at tag 2.
      case 11: out->mCounters[tag - 6] = readU32(); break;
      case 12: out->mTag12 = readU32(); break;
      case 13: out->mTag13 = readU16(); break;
      case 14: out->mTag14 = readU8(); break;
      case 16: out->mTag16 = readU8(); break;
      case 17: out->mTag17 = readU32(); break;
      case 18: out->mTag18 = readU8(); break;
      case 21: out->mTag21 = readU8(); break;
      case 22: readString(out->mLongText, sizeof out->mLongText); break;
      default: break;
    }
  }
}

void LyrInterface::readListLayer(LyrListLayer* out) {
  // Set by hand because the memory comes uncleared from the scratch stack; the other two parts are
  // cleared by their own readers.
  out->mZero = 0;
  readLayer(&out->mLayer);
  readExtraFields(&out->mExtra);
}

void LyrInterface::readLayerMember(LyrLayerMember* out) {
  *out = LyrLayerMember();
  for (u32 i = 0, n = readItemCount(4); i < n && remaining(); ++i) {
    switch (readU32()) {
      case 1: readString(out->mName, sizeof out->mName); break;
      case 2: readString(out->mText, sizeof out->mText); break;
      case 3: readUserId(&out->mUser); break;
      case 6: out->mTag6 = readU32(); break;
      // Longer data is cut to the field; its length says what was kept.
      case 7: out->mDataLength = u16(readBinary(out->mData, sizeof out->mData)); break;
      default: break;
    }
  }
}

// Fields come in a fixed order without tags. mTime is left at zero for the caller to set, as its
// source differs: invitationNotice takes the server-time estimate, invitationCount reads it from
// the body.
void LyrInterface::readInvitation(LyrInvitation* out) {
  *out = LyrInvitation();
  readString(out->mInviter, sizeof out->mInviter);
  out->mWord = readU32();
  readString(out->mName, sizeof out->mName);
  readString(out->mText, sizeof out->mText);
  readString(out->mPlace, sizeof out->mPlace);
}

void LyrInterface::readInvitationDetails(LyrInvitationDetails* out, bool circle) {
  *out = LyrInvitationDetails();
  readString(out->mInviter, sizeof out->mInviter);
  out->mWord = readU32();
  // Only the middle part differs. A circle sends three words; a layer sends a word, a user id and
  // a word, which leaves mWords[2] at zero.
  if (circle) {
    for (u32& w : out->mWords) w = readU32();
  } else {
    out->mWords[0] = readU32();
    readUserId(&out->mUser);
    out->mWords[1] = readU32();
  }
  readString(out->mName, sizeof out->mName);
  readString(out->mText, sizeof out->mText);
  readString(out->mPlace, sizeof out->mPlace);
  readString(out->mMessage, sizeof out->mMessage);
  out->mLast = readU32();
}

void LyrInterface::readChatSender(LyrChatSender* out) {
  *out = LyrChatSender();
  for (u32 i = 0, n = readItemCount(4); i < n && remaining(); ++i) {
    switch (readU32()) {
      case 1: out->mWord1 = readU32(); break;
      case 2: out->mWord2 = readU32(); break;
      case 3: out->mDataLength = u16(readBinary(out->mData, sizeof out->mData)); break;
      case 4: out->mChannel = readU8(); break;
      default: break;
    }
  }
}

void LyrInterface::readMailHeader(LyrMailHeader* out) {
  *out = LyrMailHeader();
  for (u32 i = 0, n = readItemCount(4); i < n && remaining(); ++i) {
    switch (readU32()) {
      case 1: out->mId = readU32(); break;
      case 2: readString(out->mTitle, sizeof out->mTitle); break;
      case 3:
      // Tags 3 and 5 share mName, and 4 and 6 share mText. If a header carries both of a pair, the
      // later one in the body stays.
      case 5: readString(out->mName, sizeof out->mName); break;
      case 4:
      case 6: readString(out->mText, sizeof out->mText); break;
      case 7: readString(out->mSubject, sizeof out->mSubject); break;
      case 9: out->mTag9 = readU32(); break;
      default: break;
    }
  }
}

void LyrInterface::readSearchUser(LyrSearchUser* out) {
  *out = LyrSearchUser();
  for (u32 i = 0, n = readItemCount(4); i < n && remaining(); ++i) {
    switch (readU32()) {
      case 1: readString(out->mName, sizeof out->mName); break;
      case 2: readString(out->mText, sizeof out->mText); break;
      case 3: out->mDataLength = u16(readBinary(out->mData, sizeof out->mData)); break;
      case 4: readUserId(&out->mUser); break;
      default: break;
    }
  }
}

// ---- Shared shapes ------------------------------------------------------------

s32 LyrInterface::empty(u32 event) {
  notify(event, s8(mHeader[7]), 0, nullptr);
  return 0;
}

s32 LyrInterface::oneWord(u32 event) {
  const u32 word = readU32();
  notify(event, s8(mHeader[7]), 1, &word);
  return 0;
}

s32 LyrInterface::twoWords(u32 event) {
  // Braces fix the order of the two reads from left to right, so words[0] is the first word sent.
  // As two arguments of a call, their order would be unspecified.
  const u32 words[2] = {readU32(), readU32()};
  notify(event, s8(mHeader[7]), 2, words);
  return 0;
}

// A list answer: u32 (dropped), u32 n, n records decoded onto the scratch
// stack, n cut to the whole records granted and to the records the body holds.
template <class T, void (LyrInterface::*Read)(T*)>
s32 LyrInterface::stackList(u32 event) {
  readU32();
  u32 n = readItemCount(4);
  u32 granted = 0;
  T* records = n ? static_cast<T*>(pushStack(n * u32(sizeof(T)), alignof(T), &granted)) : nullptr;
  // The division drops a partly granted record, and a grant of 0 leaves n at 0, so nothing is
  // written.
  n = std::min<u32>(n, granted / u32(sizeof(T)));
  u32 decoded = 0;
  // Read is a template argument, one reader per record type. Only decoded records are counted, so
  // the listener never sees the unfilled rest of the block.
  for (; decoded < n && remaining(); ++decoded) (this->*Read)(&records[decoded]);
  notify(event, s8(mHeader[7]), s32(decoded), records);
  // Nothing was pushed for an empty list, so nothing may be popped.
  if (records) popStack();
  return 0;
}

// The template is defined in this source file, so handlers elsewhere reach it through these three
// functions.
s32 LyrInterface::listLayers(u32 event) { return stackList<LyrListLayer, &LyrInterface::readListLayer>(event); }
s32 LyrInterface::listCircles(u32 event) { return stackList<LyrCircle, &LyrInterface::readCircle>(event); }
s32 LyrInterface::listSearchUsers(u32 event) { return stackList<LyrSearchUser, &LyrInterface::readSearchUser>(event); }

// Circle members: at most 16 kept in the client's own block.
s32 LyrInterface::circleMembers(u32 event, bool withExtra) {
  if (withExtra) readU32();
  // With 20 members announced, the first 16 are decoded and the others stay unread.
  const u32 announced = std::min(readItemCount(4), 16u);
  u32 n = 0;
  for (; n < announced && remaining(); ++n) {
    const u32 i = n;
    readCircleMember(&mMembers[i]);
    if (withExtra) {
      LyrExtraFields dropped;
      // The extra fields are thrown away but must be consumed, or the next member would be decoded
      // from them.
      readExtraFields(&dropped);
    }
  }
  // mMembers belongs to the client and is refilled from slot 0 by the next such message.
  notify(event, s8(mHeader[7]), s32(n), mMembers);
  return 0;
}

// A received invitation: the oldest of a full table falls out.
s32 LyrInterface::invitationNotice(LyrInvitationBox* box) {
  // Slots 0 to 8 move to 1 to 9, overwriting the old slot 9 and freeing slot 0 for the newest. The
  // ranges overlap, hence memmove, and the shift must come before the new record is read.
  std::memmove(&box->mReceived[1], &box->mReceived[0], 9 * sizeof(LyrInvitation));
  box->mReceivedCount = std::min(box->mReceivedCount + 1, 10u);
  readInvitation(&box->mReceived[0]);
  // Must follow readInvitation, which clears the whole record including the time.
  box->mReceived[0].mTime = getServerTimeEstimate();
  return 0;
}

// A count answer fills its table from the last slot to the first.
s32 LyrInterface::invitationCount(LyrInvitation* table, u32* count) {
  *count = std::min(readItemCount(4), 10u);
  // All ten slots are cleared, so a shorter answer leaves no entries from an earlier one behind
  // the count.
  for (u32 i = 0; i < 10; ++i) table[i] = LyrInvitation();
  // The test comes before the decrement, so a count of 3 fills slots 2, 1, 0 and a count of 0
  // fills none. The last record sent lands in slot 0, where invitationNotice puts its newest.
  for (u32 i = *count; i-- > 0;) {
    readInvitation(&table[i]);
    table[i].mTime = readU32();
  }
  return 0;
}

// A typed field-list notice: the sender's name, then the list.
s32 LyrInterface::binaryNotice(u32 event) {
  struct {
    char mName[16];
    LyrFieldList* mpList;
  } data;
  readString(data.mName, sizeof data.mName);
  u8* area = nullptr;
  u32 areaSize = 0;
  // From here on each way out must call popFieldList, including the failing one.
  data.mpList = pushFieldList(8192, &area, &areaSize);
  if (!data.mpList) return fail();
  if (!readFieldList(data.mpList, area, areaSize)) {
    NETLOG(kNetLogError, "%s:field list of more fields than the list holds\n", kindName());
    popFieldList();
    return -1;
  }
  // Strings and binaries in the list point into its data area, so the list is popped only after
  // the listener has seen it.
  notify(event, s8(mHeader[7]), 1, &data);
  popFieldList();
  return 0;
}

s32 LyrInterface::kickNotice(u32 event) {
  struct {
    u8 mByte;
    u8 mData[256];
    u32 mLength;
  } data;
  data.mByte = readU8();
  // mLength counts the bytes kept in mData, at most 256.
  data.mLength = readBinary(data.mData, sizeof data.mData);
  notify(event, s8(mHeader[7]), 1, &data);
  return 0;
}
