// The AI blackboard: its messages, the list and the deferred writes.
#include "game/ai/toolkit/cAIBlackBoard.h"

#include <cstring>
#include <utility>

#include "core/ZeError.h"
#include "core/app/sMain.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/cUnit.h"

// Keeps named messages in a doubly linked list and lets writers append them or replace an earlier
// one of the same name. A write takes effect at once, or is posted as a request that the next move
// applies in posting order. A move first ages the messages and drops the expired ones, then
// applies the requests, so a new message is not aged by the move that links it. mpBoard tells
// whether a message is linked, and a linked one is refused by every write. The board deletes
// messages it replaces, expires or clears, unless they are marked external.
ZE_DTI_DEFINE(cAIBlackBoardMessage, cAIPacket, 0, 0)
ZE_DTI_DEFINE(cAIBlackBoard::WriteContainer, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIBlackBoard, cAIModule, 0, 0)

namespace {
bool sameName(const cAIBlackBoardMessage& message, const char* name) {
  // A null name is compared as "", so it matches messages whose name is empty.
  return std::strcmp(message.mName.getText(), name ? name : "") == 0;
}
}  // namespace

// ---- Messages ---------------------------------------------------------------------------------

void cAIBlackBoardMessage::registerProperties(ZePropertyList* list) {
  cAIPacket::registerProperties(list);
  // The writer is an address: shown as a tag, never stored.
  list->addAccessor<&cAIBlackBoardMessage::getWriterIdProperty>(this, "mWriterId", ZeProperty::kS32,
                                                               ZeProperty::kAttrNotStored | ZeProperty::kAttrReadOnly);
  list->addMember(this, "mMessageAttr", ZeProperty::kU32, &mMessageAttr);
  list->addMember(this, "mPassTime", ZeProperty::kF32, &mPassTime);
  list->addMember(this, "mLifeTime", ZeProperty::kF32, &mLifeTime);
}

void cAIBlackBoardMessage::setWriter(ZeObject* writer) {
  mpWriterId = writer;
  // The flag is kept apart from the handle: once the unit is gone the handle gives null, which
  // alone would look like a writer that never was a unit.
  cUnit* unit = writer ? writer->castTo<cUnit>() : nullptr;
  mbWriterIsUnit = unit != nullptr;
  mWriterUnit = unit;
}

bool cAIBlackBoardMessage::isWriterGone() const {
  // Both attributes must be set before the end of the writer matters to the message.
  if ((mMessageAttr & (kAttrWithWriter | kAttrWriterUnit)) != (kAttrWithWriter | kAttrWriterUnit)) return false;
  if (!mpWriterId || !mbWriterIsUnit) return false;  // a writer that is no unit never ends it
  const cUnit* unit = mWriterUnit.get();
  if (!unit) return true;
  // A unit that still exists but is in neither the init nor the active state counts as gone.
  const u32 state = unit->getState();
  return state != cUnit::kStateInit && state != cUnit::kStateActive;
}

bool cAIBlackBoardMessage::isExpired() const {
  // Without kAttrLifeTime the passed time is ignored. With a lifetime of 1.0 and steps of 0.25,
  // the fourth move gives 1.0 >= 1.0 and the message goes.
  return ((mMessageAttr & kAttrLifeTime) && mPassTime >= mLifeTime) || isWriterGone();
}

// ---- The board --------------------------------------------------------------------------------

cAIBlackBoard::~cAIBlackBoard() {
  // Must come first: it deletes the request containers, which it finds through the two arrays
  // emptied below.
  clear();
  mRequests.clear();
  mApplying.clear();
}

void cAIBlackBoard::registerProperties(ZePropertyList* list) {
  cAIModule::registerProperties(list);
  list->addAccessor<&cAIBlackBoard::getDataNum>(this, "DataNum", ZeProperty::kU32);
  if (ZeProperty* p = list->addArrayAccessor<&cAIBlackBoard::getDataAt, &cAIBlackBoard::appendData,
                                             &cAIBlackBoard::getDataNum>(this, "Data", ZeProperty::kClassRef,
                                                                         ZeProperty::kAttrReadOnly))
    p->mpClass = &cAIBlackBoardMessage::DTI;
}

// Follows i links from the head and gives null when the list is shorter than that.
ZeObject* cAIBlackBoard::getDataAt(u32 i) {
  cAIBlackBoardMessage* m = mpFirstMessage;
  while (m && i--) m = static_cast<cAIBlackBoardMessage*>(m->mpNextPacket);
  return m;
}

void cAIBlackBoard::appendData(ZeObject* object, u32) {
  // The index is ignored: an object set through the property list goes to the tail, and one that
  // is null or no message has no effect.
  if (auto* message = object ? object->castTo<cAIBlackBoardMessage>() : nullptr) appendMessage(message);
}

// A message has one pair of links, so linking it a second time would break the chain it is in. A
// refused message is not disposed of; it stays where it was.
bool cAIBlackBoard::refuseLinked(const cAIBlackBoardMessage* message, const char* operation) const {
  if (!message->mpBoard) return false;
  ZeMessageSink::report(ZeMessageSink::kOutputError, "cAIBlackBoard::%s: message \"%s\" is on a board already",
                        operation, message->mName.getText());
  return true;
}

void cAIBlackBoard::linkAtTail(cAIBlackBoardMessage* message) {
  message->mpNextPacket = nullptr;
  message->mpPrevPacket = mpLastMessage;
  if (mpLastMessage)
    mpLastMessage->mpNextPacket = message;
  else
    mpFirstMessage = message;
  mpLastMessage = message;
  message->mpBoard = this;
}

// The caller is responsible for the lock. Links and mpBoard are reset so that the message can be
// put on a board again; disposing of it is a separate step.
void cAIBlackBoard::unlinkLocked(cAIBlackBoardMessage* message) {
  auto* prev = static_cast<cAIBlackBoardMessage*>(message->mpPrevPacket);
  auto* next = static_cast<cAIBlackBoardMessage*>(message->mpNextPacket);
  if (prev)
    prev->mpNextPacket = next;
  else if (mpFirstMessage == message)
    mpFirstMessage = next;
  if (next)
    next->mpPrevPacket = prev;
  else if (mpLastMessage == message)
    mpLastMessage = prev;
  message->mpNextPacket = message->mpPrevPacket = nullptr;
  message->mpBoard = nullptr;
}

void cAIBlackBoard::dispose(cAIBlackBoardMessage* message) {
  // An external message is only let go, and its owner has to free it. Unlink before calling this,
  // as the message may not exist afterwards.
  if (!(message->mMessageAttr & cAIBlackBoardMessage::kAttrExternal)) delete message;
}

bool cAIBlackBoard::appendMessage(cAIBlackBoardMessage* message) {
  if (!message) return false;
  os::ConditionalLock guard(mLock, mListLock);
  if (refuseLinked(message, "appendMessage")) return false;
  linkAtTail(message);
  return true;
}

bool cAIBlackBoard::writeMessage(cAIBlackBoardMessage* message, u32 mode) {
  if (!message) return false;
  // The look-up and the link are one step for other writers.
  os::ConditionalLock guard(mLock, mListLock);
  return writeLocked(message, mode);
}

bool cAIBlackBoard::writeLocked(cAIBlackBoardMessage* message, u32 mode) {
  if (refuseLinked(message, "writeMessage")) return false;
  // Any other mode finds no old message and appends. Only the first match is replaced, even when
  // several messages share the name.
  cAIBlackBoardMessage* old = mode == kReplaceByName ? findMessage(message->mName.getText())
                              : mode == kReplaceByNameAndWriter
                                  ? findMessageOfWriter(message->mName.getText(), message->mpWriterId)
                                  : nullptr;
  if (!old) {
    linkAtTail(message);
    return true;
  }
  // The new message takes the old one's place.
  auto* prev = static_cast<cAIBlackBoardMessage*>(old->mpPrevPacket);
  auto* next = static_cast<cAIBlackBoardMessage*>(old->mpNextPacket);
  // Keeping the old place preserves the list order, which decides what findMessage returns when
  // names repeat: A, B, C with a new B is still A, B, C.
  message->mpPrevPacket = prev;
  message->mpNextPacket = next;
  if (prev)
    prev->mpNextPacket = message;
  else
    mpFirstMessage = message;
  if (next)
    next->mpPrevPacket = message;
  else
    mpLastMessage = message;
  message->mpBoard = this;
  old->mpNextPacket = old->mpPrevPacket = nullptr;
  old->mpBoard = nullptr;
  dispose(old);
  return true;
}

// Only queues the request; the look-up by name and the replacement happen in moveBy. On false the
// message has not been taken over and is still the caller's.
bool cAIBlackBoard::postWrite(cAIBlackBoardMessage* message, u32 mode) {
  if (!message) return false;
  // The message is the poster's until the move applies it: its own fields are safe to read here.
  if (refuseLinked(message, "postWrite")) return false;
  auto* request = new WriteContainer(message, mode);
  if (!request) return false;
  os::ScopedLock guard(mLock);
  if (!mRequests.push(request)) {
    delete request;
    return false;
  }
  return true;
}

// Takes no lock itself; writeLocked calls it under the guard of writeMessage. The match nearest
// the head wins.
cAIBlackBoardMessage* cAIBlackBoard::findMessage(const char* name) const {
  for (auto* m = mpFirstMessage; m; m = static_cast<cAIBlackBoardMessage*>(m->mpNextPacket))
    if (sameName(*m, name)) return m;
  return nullptr;
}

cAIBlackBoardMessage* cAIBlackBoard::findMessageOfWriter(const char* name, const ZeObject* writer) const {
  for (auto* m = mpFirstMessage; m; m = static_cast<cAIBlackBoardMessage*>(m->mpNextPacket))
    if (m->mpWriterId == writer && sameName(*m, name)) return m;
  return nullptr;
}

cAIBlackBoardMessage* cAIBlackBoard::findMessageAs(const char* name, const ZeDTI* record) const {
  cAIBlackBoardMessage* m = findMessage(name);
  // Only the first message of that name is tested: if it is of another class the result is null,
  // even when a later one would fit. collectMessages checks the later ones as well.
  return m && m->isKindOf(record) ? m : nullptr;
}

cAIBlackBoardMessage* cAIBlackBoard::findMessageOfWriterAs(const char* name, const ZeObject* writer,
                                                           const ZeDTI* record) const {
  cAIBlackBoardMessage* m = findMessageOfWriter(name, writer);
  return m && m->isKindOf(record) ? m : nullptr;
}

u32 cAIBlackBoard::collectMessages(cAIBlackBoardMessage** out, u32 maxCount, const char* name,
                                   const ZeDTI* record) const {
  // The array must have room for maxCount pointers. A result equal to maxCount can mean that
  // further matches were left out. The messages stay on the board, which may delete them in a
  // later move.
  if (!out) return 0;
  u32 n = 0;
  for (auto* m = mpFirstMessage; m && n < maxCount; m = static_cast<cAIBlackBoardMessage*>(m->mpNextPacket))
    if (sameName(*m, name) && m->isKindOf(record)) out[n++] = m;
  return n;
}

u32 cAIBlackBoard::countMessages(const char* name) const {
  u32 n = 0;
  for (auto* m = mpFirstMessage; m; m = static_cast<cAIBlackBoardMessage*>(m->mpNextPacket))
    if (sameName(*m, name)) ++n;
  return n;
}

u32 cAIBlackBoard::getMessageNum() const {
  u32 n = 0;
  for (auto* m = mpFirstMessage; m; m = static_cast<cAIBlackBoardMessage*>(m->mpNextPacket)) ++n;
  return n;
}

// Counts the requests posted since the last move took the queue over.
u32 cAIBlackBoard::getRequestNum() {
  os::ScopedLock guard(mLock);
  return mRequests.mLength;
}

// Takes the message off without disposing of it, so the caller has to look after it from here on.
// A message on another board, or on none, is left alone.
void cAIBlackBoard::unlinkMessage(cAIBlackBoardMessage* message) {
  if (!message || message->mpBoard != this) return;
  os::ConditionalLock guard(mLock, mListLock);
  unlinkLocked(message);
}

void cAIBlackBoard::clear() {
  os::ScopedLock guard(mLock);
  for (cAIBlackBoardMessage* m = mpFirstMessage; m;) {
    // Read before dispose(), which may delete m.
    auto* next = static_cast<cAIBlackBoardMessage*>(m->mpNextPacket);
    m->mpNextPacket = m->mpPrevPacket = nullptr;
    m->mpBoard = nullptr;
    dispose(m);
    m = next;
  }
  mpFirstMessage = mpLastMessage = nullptr;
  for (ZeArray* requests : {&mRequests, &mApplying}) {
    for (u32 i = 0; i < requests->mLength; ++i) {
      auto* request = static_cast<WriteContainer*>(requests->mpArray[i]);
      if (request->mpMessage && !request->mpMessage->mpBoard) dispose(request->mpMessage);
      delete request;
    }
    requests->mLength = 0;
  }
}

void cAIBlackBoard::move() {
  const sMain* main = sMain::get();
  // Without a main object the step is 0: passed times stand still, but messages of writers that
  // are gone still go and requests are still applied.
  moveBy(main ? main->mDeltaTime : 0.0f);
}

void cAIBlackBoard::moveBy(f32 dt) {
  {
    os::ConditionalLock guard(mLock, mListLock);
    for (cAIBlackBoardMessage* m = mpFirstMessage; m;) {
      // Saved first, because unlinkLocked clears the links and dispose() may delete m.
      auto* next = static_cast<cAIBlackBoardMessage*>(m->mpNextPacket);
      m->mPassTime += dt;
      if (m->isExpired()) {
        unlinkLocked(m);
        dispose(m);
      }
      m = next;
    }
  }
  {
    // Take the requests over; posting goes on into the emptied array.
    os::ScopedLock guard(mLock);
    // mApplying has length 0 here, as the end of each move sets it, so mRequests receives an empty
    // array whose storage is used again. Exchanging three fields keeps the time under the lock the
    // same however many requests wait.
    std::swap(mRequests.mpArray, mApplying.mpArray);
    std::swap(mRequests.mLength, mApplying.mLength);
    std::swap(mRequests.mCapacity, mApplying.mCapacity);
  }
  // Runs after the lock above is released, since writeMessage has its own guard. Of two posts that
  // replace by the same name, the later one ends up on the board.
  for (u32 i = 0; i < mApplying.mLength; ++i) {
    auto* request = static_cast<WriteContainer*>(mApplying.mpArray[i]);
    // The result is not needed: postWrite lets no null through, so a refusal means that the
    // message is on a board already, and only the request is left to delete.
    writeMessage(request->mpMessage, request->mMode);
    delete request;
  }
  mApplying.mLength = 0;
}
