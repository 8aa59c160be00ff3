// Base of the program's flow blocks (boot, title, in-game, stages). Every area
// class names the area class that hosts it; the area system runs a stack of
// them, loading each step by step, starting, updating and ending it.
#pragma once

#include <mutex>

#include "core/object/ZeObject.h"

class ZePropertyList;

class cArea : public ZeObject {
  ZE_DTI_DECLARE(cArea)
public:
  cArea() = default;
  ~cArea() override = default;

  void registerProperties(ZePropertyList* list) override;
  // True when the area is ready to start; called every frame until then.
  virtual bool load() { return true; }
  virtual void start() {}
  virtual void update() {}
  virtual void end() {}
  // Called when a scripted event hands the scene back (the light linker
  // leaving its event mode); a stage area restores what the event changed.
  virtual void onEventEnd() {}
  // Class record of the hosting area; the root (cArea) for a top area.
  virtual ZeDTI* getHostArea() { return &cArea::DTI; }
  // Display name in the area tree; the class name unless an area gives its own.
  virtual const char* getName() { return getDTI()->getName(); }

  // The running area one slot deeper than this one, or null.
  cArea* getChildArea() const;

  // Areas live in the "Resource" heap, 16-byte aligned.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  u32 mRno = 0;
  std::recursive_mutex mLock;  // the area's own lock
  bool mInit = false;          // set once start has run
  u32 mAreaPt = 0;             // slot in the running stack, 0 = top
};
