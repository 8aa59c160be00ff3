// Marks a document read under way on this thread (the object serializer's
// binary and XML readers open one around their work; a loader may read a
// document inside another's). An owning setter that deletes the object it
// replaces leaves that to the read while one is under way: the read frees
// what it made and no longer reaches, and would meet the object again.
#pragma once

#include "core/ZeTypes.h"

class ZeObjectReadScope {
public:
  ZeObjectReadScope();
  ~ZeObjectReadScope();
  ZeObjectReadScope(const ZeObjectReadScope&) = delete;
  ZeObjectReadScope& operator=(const ZeObjectReadScope&) = delete;

  static bool isReading();
};
