// A counted hold on one resource: setting one takes a reference and gives
// back the one held before; destruction gives back what is held.
#pragma once

#include "resource/cResource.h"

class cResourceRef {
public:
  cResourceRef() = default;
  ~cResourceRef() { set(nullptr); }
  cResourceRef(const cResourceRef&) = delete;
  cResourceRef& operator=(const cResourceRef&) = delete;

  void set(cResource* resource) {
    if (resource == mpResource) return;
    if (resource) resource->addRef();
    cResource* old = mpResource;
    mpResource = resource;
    if (old) old->release();
  }
  cResource* get() const { return mpResource; }
  template <class T>
  T* getAs() const {
    return mpResource ? mpResource->castTo<T>() : nullptr;
  }

private:
  cResource* mpResource = nullptr;
};
