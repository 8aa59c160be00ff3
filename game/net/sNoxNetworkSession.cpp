// The co-op network layer's session requests as the menus make them; their
// outcomes come from the session script until the session service lands.
#include <algorithm>
#include <cstring>

#include "game/net/sNoxNetwork.h"

void sNoxNetwork::requestCreateSession(s32 places, s32 second) {
  ++mRequests.mCreateNum;
  mRequests.mCreatePlaces = places;
  mRequests.mCreateSecond = second;
}

void sNoxNetwork::requestJoinSession(s32 index) {
  ++mRequests.mJoinNum;
  mRequests.mJoinIndex = index;
}

void sNoxNetwork::storeMemberRecord(s32 member, const u8* record, size_t size) {
  if (member < 0 || member >= kMemberMax || !record) return;
  mRequests.mStoredMember = member;
  std::memcpy(mMember[member].mRecord, record, std::min<size_t>(size, kMemberRecordBytes));
}
