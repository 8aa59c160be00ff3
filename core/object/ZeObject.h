// Root of every engine and game class. Its first five virtual operations are
// shared by all classes; instances come from the "Global" heap.
#pragma once

#include <cstddef>

#include "core/object/ZeDTI.h"

class ZePropertyList;

class ZeObject {
public:
  ZeObject() = default;
  virtual ~ZeObject() {  // slot 0
    if (tpDestroyWatch) noteDestroyed();
  }
  virtual bool returnFalse(u32 arg) { return false; }     // slot 1: a query classes override
  virtual bool isAlive() { return true; }                 // slot 2
  virtual void registerProperties(ZePropertyList* list) {}  // slot 3
  // Slot 4 and the record; every other class declares these with ZE_DTI_DECLARE.
  class DTIType final : public ZeDTI {
  public:
    using ZeDTI::ZeDTI;
    ZeObject* newInstance() override;
  };
  static DTIType DTI;
  virtual ZeDTI* getDTI() const { return &DTI; }

  // An object of exactly that class needs no walk up the class records.
  bool isKindOf(const ZeDTI* dti) const {
    const ZeDTI* own = getDTI();
    return own == dti || own->isKindOf(dti);
  }
  ZeObject* castTo(const ZeDTI* dti) { return isKindOf(dti) ? this : nullptr; }
  template <class T> T* castTo() { return static_cast<T*>(castTo(&T::DTI)); }

  // Non-throwing: a new-expression of an exhausted heap yields null.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  // Notes every object destroyed on the opening thread while it is open. A
  // clean-up that empties slots through setters and deletes objects whose
  // destructors it does not know opens one: a setter or a destructor may free
  // an object it was about to visit or delete itself. Watches nest; each
  // notes what is destroyed while it is open.
  class DestroyWatch {
  public:
    DestroyWatch();
    ~DestroyWatch();
    DestroyWatch(const DestroyWatch&) = delete;
    DestroyWatch& operator=(const DestroyWatch&) = delete;
    bool hasDestroyed(const ZeObject* object) const;
    // A new object lives at that address now.
    void forget(const ZeObject* object);

  private:
    friend class ZeObject;
    struct Destroyed;
    DestroyWatch* mpOuter;
    Destroyed* mpDestroyed;
  };

private:
  void noteDestroyed() const;
  static inline thread_local DestroyWatch* tpDestroyWatch = nullptr;
};
