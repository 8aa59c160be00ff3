// The lobby messages' shared fields.
#include "platform/online/lobby/LobbyMessages.h"

#include <cstring>

namespace online::lobby {

namespace {
// Turns the parts that several lobby messages share into bytes and back, and builds the byte
// strings that are signed. Field writers and readers come in pairs that must keep the same order,
// so a change to one needs the same change in the other. Lists go out as a one-byte count and then
// their items, and the readers check that count against its limit before they store an item. A
// failed read sticks in the Reader, so loops stop on it and the result is tested at the end.
void writeLobbyStatsValue(Writer& w, const StatsValue& v) {
  u64 bits = u64(v.mInteger);
  // A double travels as its raw bit pattern, so 1.0 goes out as 0x3FF0000000000000; a cast would
  // send its integer part.
  if (v.mType == kStatsDouble) std::memcpy(&bits, &v.mReal, 8);
  w.u8v(v.mType).u64v(bits);
}
bool readLobbyStatsValue(Reader& r, StatsValue* v) {
  *v = StatsValue();
  v->mType = u8(r.u8v());
  const u64 bits = r.u64v();
  // Types above kStatsDouble are refused; those below it are stored as an integer.
  if (v->mType > kStatsDouble) return r.fail();
  if (v->mType == kStatsDouble) std::memcpy(&v->mReal, &bits, 8);
  else v->mInteger = s64(bits);
  return !r.bad();
}
}  // namespace

void writeStatsView(Writer& w, const StatsView& view) {
  // The count is clamped to what the array holds, which is also the largest count the reader
  // accepts.
  const u32 n = view.mCount < kStatsPropertyMax ? view.mCount : kStatsPropertyMax;
  w.u32v(view.mView).u32v(view.mRatingProperty).u8v(n);
  for (u32 i = 0; i < n; ++i) {
    w.u32v(view.mProperties[i].mId);
    writeLobbyStatsValue(w, view.mProperties[i].mValue);
  }
}

bool readStatsView(Reader& r, StatsView* view) {
  *view = StatsView();
  view->mView = r.u32v();
  view->mRatingProperty = r.u32v();
  view->mCount = r.u8v();
  // Tested before the loop, since the items go into an array of fixed size.
  if (view->mCount > kStatsPropertyMax) return r.fail();
  for (u32 i = 0; i < view->mCount && !r.bad(); ++i) {
    view->mProperties[i].mId = r.u32v();
    // The result can be ignored: a failure marks the reader bad, which ends the loop and makes the
    // return value false.
    readLobbyStatsValue(r, &view->mProperties[i].mValue);
  }
  return !r.bad();
}

void writeStatsQuery(Writer& w, const StatsQuery& query) {
  const u32 n = query.mColumnCount < kStatsColumnMax ? query.mColumnCount : kStatsColumnMax;
  w.u32v(query.mView).u8v(n);
  // Columns and properties are parallel arrays, sent as pairs of 2 and 4 bytes.
  for (u32 i = 0; i < n; ++i) w.u16v(query.mColumns[i]).u32v(query.mProperties[i]);
}

bool readStatsQuery(Reader& r, StatsQuery* query) {
  *query = StatsQuery();
  query->mView = r.u32v();
  query->mColumnCount = r.u8v();
  if (query->mColumnCount > kStatsColumnMax) return r.fail();
  for (u32 i = 0; i < query->mColumnCount && !r.bad(); ++i) {
    query->mColumns[i] = u16(r.u16v());
    query->mProperties[i] = r.u32v();
  }
  return !r.bad();
}

void writeStatsRows(Writer& w, const StatsRead& read) {
  const u32 rows = read.mRowCount < kStatsRowMax ? read.mRowCount : kStatsRowMax;
  w.u32v(read.mTotal).u8v(rows);
  for (u32 i = 0; i < rows; ++i) {
    const StatsRow& row = read.mRows[i];
    // The name goes out without its ending zero, cut to one byte less than the field, the longest
    // the reader takes.
    const u32 nameBytes = u32(strnlen(row.mName, kStatsNameBytes - 1));
    const u32 columns = row.mColumnCount < kStatsColumnMax ? row.mColumnCount : kStatsColumnMax;
    w.u64v(row.mUser).u32v(row.mRank).u64v(u64(row.mRating)).u8v(nameBytes).bytes(row.mName, nameBytes).u8v(columns);
    for (u32 c = 0; c < columns; ++c) writeLobbyStatsValue(w, row.mColumns[c]);
  }
}

// The target is not cleared as a whole: rows past the new count keep what they held, so only the
// first mRowCount mean anything.
bool readStatsRows(Reader& r, StatsRead* read) {
  read->mTotal = r.u32v();
  read->mRowCount = r.u8v();
  if (read->mRowCount > kStatsRowMax) return r.fail();
  for (u32 i = 0; i < read->mRowCount && !r.bad(); ++i) {
    StatsRow& row = read->mRows[i];
    row = StatsRow();
    row.mUser = r.u64v();
    row.mRank = r.u32v();
    row.mRating = s64(r.u64v());
    const u32 nameBytes = r.u8v();
    // A name must leave at least one byte of the field unwritten, as room for the ending zero.
    if (nameBytes >= kStatsNameBytes) return r.fail();
    r.bytes(row.mName, nameBytes);
    row.mColumnCount = r.u8v();
    if (row.mColumnCount > kStatsColumnMax) return r.fail();
    for (u32 c = 0; c < row.mColumnCount && !r.bad(); ++c) readLobbyStatsValue(r, &row.mColumns[c]);
  }
  return !r.bad();
}

// The count and each value's length go out as one byte, so a list must be within kPropertyMax and
// kPropertyValueMax before it comes here; a length of 300 would be sent as 44.
void writeProperties(Writer& w, const std::vector<Property>& list) {
  w.u8v(u32(list.size()));
  for (const Property& p : list) w.u32v(p.mId).u8v(u32(p.mValue.size())).bytes(p.mValue.data(), u32(p.mValue.size()));
}

bool readProperties(Reader& r, std::vector<Property>* list) {
  list->clear();
  const u32 n = r.u8v();
  if (n > kPropertyMax) return r.fail();
  for (u32 i = 0; i < n && !r.bad(); ++i) {
    Property p;
    p.mId = r.u32v();
    const u32 length = r.u8v();
    // Checked before the resize, so a value never takes more than 64 bytes.
    if (length > kPropertyValueMax) return r.fail();
    p.mValue.resize(length);
    r.bytes(p.mValue.data(), length);
    list->push_back(std::move(p));
  }
  return !r.bad();
}

void writeRow(Writer& w, const SessionRow& row) {
  w.bytes(row.mInfo, kSessionInfoBytes).u32v(row.mFlags);
  w.u16v(row.mMaxPublic).u16v(row.mMaxPrivate).u16v(row.mFilledPublic).u16v(row.mFilledPrivate);
  writeProperties(w, row.mProperties);
  writeContexts(w, row.mContexts);
}

void writeContexts(Writer& w, const std::vector<Context>& list) {
  w.u8v(u32(list.size()));
  for (const Context& c : list) w.u32v(c.mId).u32v(c.mValue);
}

bool readContexts(Reader& r, std::vector<Context>* list) {
  list->clear();
  const u32 n = r.u8v();
  if (n > kContextMax) return r.fail();
  for (u32 i = 0; i < n && !r.bad(); ++i) {
    Context c;
    c.mId = r.u32v();
    c.mValue = r.u32v();
    list->push_back(c);
  }
  return !r.bad();
}

bool readRow(Reader& r, SessionRow* row) {
  r.bytes(row->mInfo, kSessionInfoBytes);
  row->mFlags = r.u32v();
  row->mMaxPublic = r.u16v(), row->mMaxPrivate = r.u16v();
  row->mFilledPublic = r.u16v(), row->mFilledPrivate = r.u16v();
  // Later code subtracts filled from maximum as unsigned numbers; 4 - 5 would wrap to 4294967295
  // open slots. Refusing such a row here keeps that from starting.
  if (row->mFilledPublic > row->mMaxPublic || row->mFilledPrivate > row->mMaxPrivate) return r.fail();
  return readProperties(r, &row->mProperties) && readContexts(r, &row->mContexts);
}

// The name is the one field of varying length and carries its length, so different fields cannot
// run together into the same bytes. The lobby's key and the challenge tie a signature to one lobby
// and one connection's challenge. The context is written with its ending zero, as sizeof counts
// it.
std::vector<u8> signInTranscript(const u8* lobbyKey, const u8* challenge, u64 user, const u8* profileKey,
                                 const std::string& name) {
  Writer w;
  w.bytes(kSignInContext, sizeof kSignInContext).bytes(lobbyKey, 32).bytes(challenge, 32).u64v(user);
  w.bytes(profileKey, 32).u8v(u32(name.size())).bytes(name.data(), u32(name.size()));
  return w.mBytes;
}

// The fields all have fixed sizes and need no lengths. Its own context string keeps an invite's
// signature from passing as one for sign-in.
std::vector<u8> inviteTranscript(const u8* lobbyKey, u64 from, u64 to, const u8* info) {
  Writer w;
  w.bytes(kInviteContext, sizeof kInviteContext).bytes(lobbyKey, 32).u64v(from).u64v(to).bytes(info, kSessionInfoBytes);
  return w.mBytes;
}

}  // namespace online::lobby
