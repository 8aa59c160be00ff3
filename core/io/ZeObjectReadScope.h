// Marks a document read under way on this thread (the object serializer's
// binary and XML readers open one around their work; a loader may read a
// document inside another's). An owning setter never deletes the object it
// lets go of while one is under way: it hands it to the read (`dispose`),
// which frees it at its end unless its result still reaches it. A later part
// of the document may name that object again, and the read's table of
// objects may still hold it.
#pragma once

#include "core/ZeTypes.h"

class ZeObject;

class ZeObjectReadScope {
public:
  // What takes the objects setters let go of while a scope is the innermost.
  using Taker = void (*)(void* context, ZeObject* object);

  // A scope that takes nothing: whoever opened it frees what setters let go
  // of (a clean-up that empties slots before it deletes what they held).
  ZeObjectReadScope();
  ZeObjectReadScope(Taker taker, void* context);
  ~ZeObjectReadScope();
  ZeObjectReadScope(const ZeObjectReadScope&) = delete;
  ZeObjectReadScope& operator=(const ZeObjectReadScope&) = delete;

  static bool isReading();
  // An owning setter lets go of the object it held: deleted at once when no
  // scope is open on this thread, else handed to the innermost one.
  static void dispose(ZeObject* object);

private:
  ZeObjectReadScope* mpOuter;
  Taker mTaker = nullptr;
  void* mpContext = nullptr;
};
