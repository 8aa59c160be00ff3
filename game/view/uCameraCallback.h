// The camera callback list: views that are not camera controllers (a
// player's scope, a sub-screen) register a routine with a record and a kind;
// the camera system asks the entries of a kind for their frame. This form
// keeps the entries and answers them by handle and kind; running them is the
// camera system's, still to come.
#pragma once

#include <mutex>

#include "core/ZeTypes.h"

class uCameraCallback {
public:
  using Callback = s32 (*)(void* record);
  static constexpr u32 kEntryMax = 16;
  // Kinds of entry.
  static constexpr s32 kKindScope = 7;

  // The entry's handle (never 0); 0 without a routine or when the list is full.
  static u32 addEntry(Callback callback, void* record, s32 kind);
  static bool removeEntry(u32 handle);
  // Entries of a kind (any kind for -1).
  static u32 getEntryNum(s32 kind = -1);
  // The record of a live entry; null for a handle that is gone.
  static void* findRecord(u32 handle);
  static void clearAll();

private:
  struct Entry {
    Callback mpCallback = nullptr;
    void* mpRecord = nullptr;
    s32 mKind = 0;
    u32 mHandle = 0;
    bool isUsed() const { return mpCallback != nullptr; }
  };
  static std::mutex sLock;
  static Entry sEntry[kEntryMax];
  static u32 sNextHandle;
};
