// The AI blackboard, registered as "BlackBoard": game objects post named
// messages (packets with a writer, attribute bits and two timers) for AI code
// to read. Messages expire by age or with the unit that wrote them. Writers on
// other threads post write requests, which the board applies in its move.
#pragma once

#include "core/object/ZeArray.h"
#include "core/unit/cUnitHandle.h"
#include "game/ai/toolkit/cAIModule.h"
#include "game/ai/toolkit/cAIPacket.h"
#include "platform/os/CriticalSection.h"

class cAIBlackBoard;

class cAIBlackBoardMessage : public cAIPacket {
  ZE_DTI_DECLARE(cAIBlackBoardMessage)
public:
  enum Attr : u32 {
    kAttrExternal = 0x1,     // its owner deletes it; the board only unlinks it
    kAttrLifeTime = 0x10,    // expires once mPassTime reaches mLifeTime
    kAttrWriterUnit = 0x20,  // the writer is a unit whose life is checked (with kAttrWithWriter)
    kAttrWithWriter = 0x100, // expires when that unit is neither waiting for init nor active
  };

  void registerProperties(ZePropertyList* list) override;
  void setLifeTime(f32 t) {
    mLifeTime = t;
    mMessageAttr |= kAttrLifeTime;
  }
  // The writing object; a unit is also kept as a weak handle, so a deleted
  // writer reads as not alive.
  void setWriter(ZeObject* writer);
  ZeObject* getWriterId() const { return mpWriterId; }
  // Whether the writer ends the message now (bits 0x100 and 0x20).
  bool isWriterGone() const;
  bool isExpired() const;
  // The board the message is on, null when on none.
  const cAIBlackBoard* getBoard() const { return mpBoard; }

  u32 mMessageAttr = 0;
  f32 mPassTime = 0.0f;
  f32 mLifeTime = 0.0f;

private:
  friend class cAIBlackBoard;
  s32 getWriterIdProperty() const { return s32(u32(reinterpret_cast<uintptr_t>(mpWriterId))); }

  ZeObject* mpWriterId = nullptr;
  cUnitHandle mWriterUnit;
  bool mbWriterIsUnit = false;
  const cAIBlackBoard* mpBoard = nullptr;
};

class cAIBlackBoard : public cAIModule {
  ZE_DTI_DECLARE(cAIBlackBoard)
public:
  enum WriteMode : u32 { kAppend = 0, kReplaceByName = 1, kReplaceByNameAndWriter = 2 };

  // A deferred write request.
  class WriteContainer : public ZeObject {
    ZE_DTI_DECLARE(WriteContainer)
  public:
    WriteContainer() = default;
    WriteContainer(cAIBlackBoardMessage* message, u32 mode) : mpMessage(message), mMode(mode) {}
    cAIBlackBoardMessage* mpMessage = nullptr;
    u32 mMode = 0;
  };

  explicit cAIBlackBoard(const char* name = nullptr) : cAIModule(name) {}
  ~cAIBlackBoard() override;
  cAIBlackBoard(const cAIBlackBoard&) = delete;
  cAIBlackBoard& operator=(const cAIBlackBoard&) = delete;
  void registerProperties(ZePropertyList* list) override;

  // Each refuses null and a message already on the board (false, and a
  // diagnostic for the second). The board owns what it links, unless external.
  bool appendMessage(cAIBlackBoardMessage* message);
  // Mode 1 replaces the first message of that name in place, mode 2 the first
  // of that name and writer; otherwise, or when none matches, appends.
  bool writeMessage(cAIBlackBoardMessage* message, u32 mode);
  // Any thread: queued for the next move.
  bool postWrite(cAIBlackBoardMessage* message, u32 mode);

  // Readers take no lock. Names compare byte for byte.
  cAIBlackBoardMessage* findMessage(const char* name) const;
  cAIBlackBoardMessage* findMessageOfWriter(const char* name, const ZeObject* writer) const;
  cAIBlackBoardMessage* findMessageAs(const char* name, const ZeDTI* record) const;
  cAIBlackBoardMessage* findMessageOfWriterAs(const char* name, const ZeObject* writer, const ZeDTI* record) const;
  u32 collectMessages(cAIBlackBoardMessage** out, u32 maxCount, const char* name, const ZeDTI* record) const;
  u32 countMessages(const char* name) const;
  u32 getMessageNum() const;
  cAIBlackBoardMessage* getFirstMessage() const { return mpFirstMessage; }
  cAIBlackBoardMessage* getLastMessage() const { return mpLastMessage; }
  u32 getRequestNum();

  // Unlinks without deleting.
  void unlinkMessage(cAIBlackBoardMessage* message);
  // Deletes every message on the board and pending that is not external, and every request.
  virtual void clear();
  // Ages and expires the messages by the main system's frame time, then
  // applies the requests in posting order.
  void move() override;
  void moveBy(f32 dt);

  // 1: every link operation on the list takes the lock. Off unless the owner sets it.
  u8 mListLock = 0;

private:
  bool refuseLinked(const cAIBlackBoardMessage* message, const char* operation) const;
  bool writeLocked(cAIBlackBoardMessage* message, u32 mode);
  void linkAtTail(cAIBlackBoardMessage* message);
  void unlinkLocked(cAIBlackBoardMessage* message);
  static void dispose(cAIBlackBoardMessage* message);
  // Property accessors.
  ZeObject* getDataAt(u32 i);
  void appendData(ZeObject* object, u32 i);
  u32 getDataNum() { return getMessageNum(); }

  cAIBlackBoardMessage* mpFirstMessage = nullptr;
  cAIBlackBoardMessage* mpLastMessage = nullptr;
  os::CriticalSection mLock;
  ZeArray mRequests;  // of WriteContainer, not owning
  ZeArray mApplying;  // the requests a move took over
};
