// The search request and the queries on its results. On system link the
// search broadcasts Search and collects the hosts' answers for 2.0 s, or
// 0.5 s after the first; a title version seen to differ with no result is
// reported as such.
#include <cstring>

#include "network/session/NetworkSessionManagerLive.h"

s32 NetworkSessionManagerLive::moveSearch(NetworkRequest& r) {
  constexpr const char* fn = "NetworkSessionManagerLive::moveSearch";
  switch (r.mStep) {
    case 0: {
      if (mSessionType != kTypeSystemLink) {
        // The platform's online search is not here yet.
        r.fail(kErrPlatform, 16, 0);
        return 0;
      }
      r.setTimeout(kSearchTimeout);
      const u32 wanted = r.getArgument(0);
      beginSearchAnswers(r.getSerial(), wanted ? wanted : 1);
      mBroadcastStatus = 0;
      NetworkXboxMediator* m = mediator();
      const u64 offline = m && mCurrentUser == 0 ? m->getOfflineXuid(0) : 0;
      putManagementMessageSearch(r.getSerial(), offline);
      r.mPrivate[0] = 0;  // the shorter wait after the first answer began
      r.mStep = 1;
      return 0;
    }
    case 1: {
      if (mResultCount && !r.mPrivate[0]) {
        r.setTimeout(kSearchAfterAnswer);
        r.mPrivate[0] = 1;
      }
      if (mResultCount < mResultCapacity && !r.isTimeout() && !r.mbCancel && !mbFailure) return 0;
      endSearchAnswers();
      if (mResultCount || mBroadcastStatus == 0) {
        raise(kEventSearched, 0, 0, 0, nullptr);
        return 1;
      }
      NETLOG(kNetLogNote, "%s: Differ title version\n", fn);
      r.fail(kErrTitleVersion, 5, mBroadcastStatus);
      return 0;
    }
    default: endSearchAnswers(); return reportFailure(r, kEventSearched);
  }
}

u32 NetworkSessionManagerLive::getSearchHostName(char* out, u32 size, u32 row) const {
  const SearchResult* r = getSearchResult(row);
  if (!r || !out || size == 0) return 0;
  const u32 max = size < 16 ? size - 1 : 15;
  u32 n = 0;
  for (; n < max && r->mHostName[n]; ++n) out[n] = r->mHostName[n] < 0x100 ? char(r->mHostName[n]) : '?';
  out[n] = 0;
  return n;
}

u32 NetworkSessionManagerLive::getSearchFilledSlots(u32 row) const {
  const SearchResult* r = getSearchResult(row);
  return r ? r->mFilledPublic + r->mFilledPrivate : 0;
}
u32 NetworkSessionManagerLive::getSearchAllSlots(u32 row) const {
  const SearchResult* r = getSearchResult(row);
  return r ? r->mFilledPublic + r->mFilledPrivate + r->mOpenPublic + r->mOpenPrivate : 0;
}
u32 NetworkSessionManagerLive::getSearchFilledPrivateSlots(u32 row) const {
  const SearchResult* r = getSearchResult(row);
  return r ? r->mFilledPrivate : 0;
}
u32 NetworkSessionManagerLive::getSearchPrivateSlots(u32 row) const {
  const SearchResult* r = getSearchResult(row);
  return r ? r->mFilledPrivate + r->mOpenPrivate : 0;
}
u32 NetworkSessionManagerLive::getSearchFilledPublicSlots(u32 row) const {
  const SearchResult* r = getSearchResult(row);
  return r ? r->mFilledPublic : 0;
}
u32 NetworkSessionManagerLive::getSearchPublicSlots(u32 row) const {
  const SearchResult* r = getSearchResult(row);
  return r ? r->mFilledPublic + r->mOpenPublic : 0;
}
