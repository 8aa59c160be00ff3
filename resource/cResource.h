// Base of every file-backed resource: a path, a cache key, a reference count
// and the load state that the manager and its loader threads maintain.
#pragma once

#include <atomic>

#include "core/object/ZeObject.h"

class ZeStream;

class cResource : public ZeObject {
  ZE_DTI_DECLARE(cResource)
public:
  // Attribute bits (mAttr).
  enum : u32 {
    kAttrMotion = 0x02,      // set by the motion classes; read by nothing here
    kAttrCreatable = 0x04,   // the class can make itself when its file is missing (create)
    kAttrDerived = 0x08,     // a child class reads the native form (sResource::getDerivedResource)
    kAttrNative = 0x10,      // the file lives under the native folder
    kAttrCache = 0x40,       // a cache copy of the file was asked for
    kAttrArchived = 0x80,    // created from an archive entry
    kAttrCompact = 0x100,    // the file path is compacted
    kAttrBackground = 0x200, // an archive read on the loader thread inflates on that thread
    kAttrMarked = 0x800,     // marked by the caller
  };
  // Load state bits (low 16 bits of the state word).
  enum : u32 { kStateReady = 0x01, kStateFailed = 0x10, kStateCancelled = 0x40 };
  static constexpr u32 kPathSize = 64;
  // Type name of the custom property that holds a resource reference.
  static constexpr const char* kPropertyTypeName = "resource";
  static constexpr u32 kQualityDefault = 2;
  static constexpr u32 kQualityMax = 4;

  cResource();
  ~cResource() override;

  void registerProperties(ZePropertyList* list) override;

  virtual u64 getFileTime(const char* path);      // slot 5
  virtual const char* getExtension() { return ""; }  // slot 6
  virtual bool create() { return false; }         // slot 7
  virtual bool load(ZeStream* stream) { return false; }  // slot 8
  virtual bool save(ZeStream* stream) { return false; }  // slot 9
  virtual bool saveNative(ZeStream* stream) { return false; }  // slot 10
  virtual void unload() {}                        // slot 11
  virtual bool convert(ZeStream* stream, u32 target) { return false; }  // slot 12
  // The root name of the class's XML form (its binary class's name for an
  // XML twin); null for a class without one.
  virtual const char* getXmlName() { return nullptr; }  // slot 13
  // True for the XML form of a resource type (the twin of a binary class).
  virtual bool isXml() { return false; }               // slot 14

  void addRef();
  void release();

  const char* getPath() const { return mPath; }
  void setPath(const char* path);
  u32 getState() const { return mState.load(std::memory_order_acquire) & 0xFFFFu; }
  u32 getStateWord() const { return mState.load(std::memory_order_acquire); }
  void setStateWord(u32 word) { mState.store(word, std::memory_order_release); }
  void setState(u32 bits) { mState.fetch_or(bits & 0xFFFFu, std::memory_order_acq_rel); }
  bool isReady() const { return getState() & kStateReady; }
  bool isFailed() const { return getState() & kStateFailed; }
  bool isCancelled() const { return getState() & kStateCancelled; }
  u32 getQuality() const { return (getStateWord() >> 16) & 7u; }
  void setQuality(u32 quality);
  // The right to read the resource's data. Threads may meet on one resource
  // (a queued request, an archive entry, a load-now request): the first to
  // claim it reads it; any later one finds it being read, or read, and leaves it.
  bool claimLoad() { return !mbLoadClaimed.exchange(true, std::memory_order_acq_rel); }

  // A path from data may name only a place under the resource root: shorter
  // than 64 characters, relative, without a drive and without "..".
  static bool isSafePath(const char* path);

  // Instances live in the "Resource" heap.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  char mPath[kPathSize] = {};
  s32 mRefCount = 1;
  u32 mAttr = 0;
  u32 mSize = 0;
  u64 mID = 0;
  // Asked for with the manager's create flag: a missing file calls create
  // instead of ending the program (creatable classes only).
  bool mbCreateAsked = false;

private:
  // Written by the loader and decompression threads while callers poll it.
  std::atomic<u32> mState{kQualityDefault << 16};
  std::atomic<bool> mbLoadClaimed{false};
};
