// The lobby messages' shared fields.
#include "platform/online/lobby/LobbyMessages.h"

namespace online::lobby {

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
  if (row->mFilledPublic > row->mMaxPublic || row->mFilledPrivate > row->mMaxPrivate) return r.fail();
  return readProperties(r, &row->mProperties) && readContexts(r, &row->mContexts);
}

std::vector<u8> signInTranscript(const u8* lobbyKey, const u8* challenge, u64 user, const u8* profileKey,
                                 const std::string& name) {
  Writer w;
  w.bytes(kSignInContext, sizeof kSignInContext).bytes(lobbyKey, 32).bytes(challenge, 32).u64v(user);
  w.bytes(profileKey, 32).u8v(u32(name.size())).bytes(name.data(), u32(name.size()));
  return w.mBytes;
}

std::vector<u8> inviteTranscript(const u8* lobbyKey, u64 from, u64 to, const u8* info) {
  Writer w;
  w.bytes(kInviteContext, sizeof kInviteContext).bytes(lobbyKey, 32).u64v(from).u64v(to).bytes(info, kSessionInfoBytes);
  return w.mBytes;
}

}  // namespace online::lobby
