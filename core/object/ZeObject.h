// Root of every engine and game class. Its first five virtual operations are
// shared by all classes; instances come from the "Global" heap.
#pragma once

#include <cstddef>

#include "core/object/ZeDTI.h"

class ZePropertyList;

class ZeObject {
public:
  ZeObject() = default;
  virtual ~ZeObject() = default;                          // slot 0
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
};
