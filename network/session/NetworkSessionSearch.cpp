// The search request and the queries on its results. On system link the
// search broadcasts Search and collects the hosts' answers for 2.0 s, or
// 0.5 s after the first; a title version seen to differ with no result is
// reported as such.
#include <cstring>

#include "network/session/NetworkSessionManagerLive.h"

s32 NetworkSessionManagerLive::moveSearch(NetworkRequest& r) {
  constexpr const char* fn = "NetworkSessionManagerLive::moveSearch";
  if (mSessionType != kTypeSystemLink) return moveOnlineSearch(r);
  switch (r.mStep) {
    case 0: {
      r.setTimeout(kSearchTimeout);
      const u32 wanted = r.getArgument(0);
      // Zero wanted becomes 1 on system link, whereas the online search takes zero as the maximum.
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
      // The first answer replaces the long wait by the short one. mPrivate[0] makes this happen
      // once; otherwise each call with a result in hand would set the wait anew and it could not
      // run out.
      if (mResultCount && !r.mPrivate[0]) {
        r.setTimeout(kSearchAfterAnswer);
        r.mPrivate[0] = 1;
      }
      if (mResultCount < mResultCapacity && !r.isTimeout() && !r.mbCancel && !mbFailure) return 0;
      endSearchAnswers();
      // Finding no host is a normal end with an empty list. Only an empty list together with a
      // nonzero mBroadcastStatus fails; a single result is enough to leave the status unreported.
      if (mResultCount || mBroadcastStatus == 0) {
        raise(kEventSearched, 0, 0, 0, nullptr);
        return 1;
      }
      NETLOG(kNetLogNote, "%s: Differ title version\n", fn);
      r.fail(kErrTitleVersion, 5, mBroadcastStatus);
      return 0;
    }
    default:
      endSearchAnswers();
      return reportFailure(r, kEventSearched);
  }
}

// The completion is reset even when the cancel fails. Callers clear mOnlineResults after this and
// not before, since a pending search has been given that buffer.
void NetworkSessionManagerLive::cancelOnlineSearch() {
  if (mSearchCompletion.mbPending && online::sessions().cancel(&mSearchCompletion) != online::kResultSuccess)
    NETLOG(kNetLogNote, "NetworkSessionManagerLive::moveSearch: XCancelOverlapped() failed\n");
  mSearchCompletion = online::Completion();
}

// The online search: the size query, then the search into a buffer of
// that size; its rows become the results.
s32 NetworkSessionManagerLive::moveOnlineSearch(NetworkRequest& r) {
  constexpr const char* fn = "NetworkSessionManagerLive::moveSearch";
  // Both passes go through this one function so that the size query and the real search use the
  // same parameters; only bytes and buffer differ.
  auto call = [&](u32* bytes, void* buffer) {
    NetworkXboxMediator* m = mediator();
    u32 procedure = 0;
    u16 propertyCount = 0, contextCount = 0;
    const NetworkXboxMediator::Property* properties = nullptr;
    const NetworkXboxMediator::Context* contexts = nullptr;
    if (m) m->getSearchParameters(&procedure, &propertyCount, &contextCount, &properties, &contexts);
    online::SearchProperty p[kResultPropertyMax];
    online::SearchContext c[8];
    u32 np = 0, nc = 0;
    for (u32 i = 0; i < propertyCount && np < kResultPropertyMax; ++i, ++np) {
      p[np].mId = properties[i].mId;
      u64 v = 0;
      // Byte 4 of the value holds its type and the data starts at byte 12. An int32 copies 4 bytes
      // into the zeroed v; other types copy 8.
      std::memcpy(&v, properties[i].mValue + 12, properties[i].mValue[4] == kTypeInt32 ? 4 : 8);
      p[np].mValue = v;
    }
    for (u32 i = 0; i < contextCount && nc < 8; ++i, ++nc) c[nc] = {contexts[i].mId, contexts[i].mValue};
    u32 users[4] = {}, userCount = 0;
    if (m) m->getUserIndexList(&userCount, users);
    if (mbSearchWithoutUsers) userCount = 0;
    const u32 wanted = r.getArgument(0);
    const u32 max = wanted == 0 || wanted > kResultMax ? kResultMax : wanted;
    return online::sessions().search(procedure, mCurrentUser, max, userCount, np, p, nc, c, bytes, buffer,
                                     &mSearchCompletion);
  };
  switch (r.mStep) {
    case 0: {
      mResultCount = 0;
      mOnlineResults.clear();
      mSearchCompletion = online::Completion();
      u32 bytes = 0;
      const u32 s = call(&bytes, nullptr);
      // Without a buffer the call has to answer that the buffer is too small. Any other code,
      // success included, gives no size to allocate and fails the request.
      if (s != online::kResultInsufficientBuffer || bytes == 0) {
        r.fail(kErrPlatform, 16, s);
        return 0;
      }
      mOnlineResults.resize(bytes);
      u32 size = bytes;
      if (const u32 t = call(&size, mOnlineResults.data()); t != online::kResultPending) {
        NETLOG(kNetLogNote, "%s: XSessionSearchEx(1) failed Error=0x%X\n", fn, t);
        r.fail(kErrAsync, 16, t);
        return 0;
      }
      r.mStep = 1;
      return 0;
    }
    case 1: {
      // A cancelled search is reported as a completed one without rows, as step 0 has set
      // mResultCount to 0.
      if (r.mbCancel || mbFailure) {
        cancelOnlineSearch();
        mOnlineResults.clear();
        raise(kEventSearched, 0, 0, 0, nullptr);
        return 1;
      }
      if (mSearchCompletion.mbPending) return 0;
      if (mSearchCompletion.mResult != online::kResultSuccess) {
        NETLOG(kNetLogNote, "%s: XSessionSearchEx(2) failed Error=0x%X)\n", fn, mSearchCompletion.mResult);
        r.fail(kErrAsync, 16, mSearchCompletion.mResult);
        return 0;
      }
      const u32 wanted = r.getArgument(0);
      // Malformed data leaves mResultCount at 0, and the search then ends like one that found no
      // session.
      readOnlineResults(mOnlineResults.data(), u32(mOnlineResults.size()),
                        wanted == 0 || wanted > kResultMax ? kResultMax : wanted);
      mOnlineResults.clear();
      raise(kEventSearched, 0, 0, 0, nullptr);
      return 1;
    }
    default:
      cancelOnlineSearch();
      mOnlineResults.clear();
      return reportFailure(r, kEventSearched);
  }
}

namespace {
// Built byte by byte, low byte first, so p needs no alignment: 2C 01 00 00 reads as 300.
u32 get32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }
u64 get64(const u8* p) { return u64(get32(p)) | u64(get32(p + 4)) << 32; }
}  // namespace

bool NetworkSessionManagerLive::readOnlineResults(const u8* bytes, u32 size, u32 capacity) {
  using namespace online::search_layout;
  mResultCount = 0;
  if (!bytes || size < kHeaderBytes) return false;
  const u32 count = get32(bytes), first = get32(bytes + 4);
  // Dividing the space left avoids the product count * kRowBytes, which could overflow. first is
  // compared with size before the subtraction, so the difference cannot wrap.
  if (first < kHeaderBytes || first > size || count > (size - first) / kRowBytes) return false;
  // The smallest of three limits: 30 rows found, a capacity of 10 and a larger kResultMax give 10.
  const u32 rows = count < capacity ? count : capacity < kResultMax ? capacity : kResultMax;
  // Tells whether n items of the given size lie within the block from at on. With size 100, at 92
  // and each 4, n may be 2 but not 3.
  auto inside = [&](u32 at, u32 n, u32 each) { return at <= size && n <= (size - at) / each; };
  for (u32 i = 0; i < rows; ++i) {
    const u8* row = bytes + first + i * kRowBytes;
    const u32 props = get32(row + kPropertyCount), propsAt = get32(row + kPropertiesAt);
    // One bad offset discards the whole block, rows already read included, so no partly read list
    // is left behind.
    if (!inside(propsAt, props, kPropertyBytes)) return mResultCount = 0, false;
    SearchResult& out = mResults[mResultCount];
    out = SearchResult();
    std::memcpy(out.mInfo.mId, row, 8);
    std::memcpy(out.mInfo.mHostAddress, row + 8, 36);
    std::memcpy(out.mInfo.mKey, row + 44, 16);
    out.mOpenPublic = get32(row + kOpenPublic), out.mOpenPrivate = get32(row + kOpenPrivate);
    out.mFilledPublic = get32(row + kFilledPublic), out.mFilledPrivate = get32(row + kFilledPrivate);
    for (u32 k = 0; k < props; ++k) {
      const u8* q = bytes + propsAt + k * kPropertyBytes;
      const u32 id = get32(q);
      const u8 type = q[8];
      // Properties past the twelfth are not kept (the host's name still is).
      NetworkXboxMediator::Property spare;
      NetworkXboxMediator::Property& p =
          out.mPropertyCount < kResultPropertyMax ? out.mProperty[out.mPropertyCount] : spare;
      p = NetworkXboxMediator::Property();
      p.mId = id;
      p.mValue[4] = type;
      if (type == kPropertyWideString) {
        const u32 length = get32(q + 12), at = get32(q + 16);
        // length is in bytes and a character takes two, so an odd length is malformed.
        if (!inside(at, length, 1) || (length & 1)) return mResultCount = 0, false;
        if (id == kPropertyHostName)
          for (u32 c = 0; c < length / 2 && c < 15; ++c)
            out.mHostName[c] = char16_t(bytes[at + 2 * c] | bytes[at + 2 * c + 1] << 8);
      } else if (type == kPropertyInt32) {
        const u32 v = get32(q + 16);
        std::memcpy(p.mValue + 12, &v, 4);
      } else if (type == kPropertyInt64) {
        const u64 v = get64(q + 16);
        std::memcpy(p.mValue + 12, &v, 8);
      } else {
        // Skips the increment below, so the next property resets and reuses the same slot.
        continue;
      }
      if (out.mPropertyCount < kResultPropertyMax) ++out.mPropertyCount;
    }
    ++mResultCount;
  }
  return true;
}

// Returns the length without the terminator. For a row without a result, a null out or size 0 it
// returns 0 and writes nothing. Size 8 keeps up to 7 characters, 16 or more up to 15; characters
// from 0x100 on become '?'.
u32 NetworkSessionManagerLive::getSearchHostName(char* out, u32 size, u32 row) const {
  const SearchResult* r = getSearchResult(row);
  if (!r || !out || size == 0) return 0;
  const u32 max = size < 16 ? size - 1 : 15;
  u32 n = 0;
  for (; n < max && r->mHostName[n]; ++n) out[n] = r->mHostName[n] < 0x100 ? char(r->mHostName[n]) : '?';
  out[n] = 0;
  return n;
}

// Here and in the slot queries below, a row without a result counts as 0 slots.
u32 NetworkSessionManagerLive::getSearchFilledSlots(u32 row) const {
  const SearchResult* r = getSearchResult(row);
  return r ? r->mFilledPublic + r->mFilledPrivate : 0;
}
// With 3 public and 1 private slots filled, and 5 public and 1 private open, this gives 10; the
// private total is then 2 and the public total 8.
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
