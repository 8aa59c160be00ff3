// A counted hold on one resource: setting one takes a reference and gives
// back the one held before; destruction gives back what is held.
#pragma once

#include "resource/cResource.h"

class cResourceRef {
public:
  cResourceRef() = default;
  ~cResourceRef() { release(); }
  cResourceRef(const cResourceRef&) = delete;
  cResourceRef& operator=(const cResourceRef&) = delete;

  // The new reference is taken before the old one is given back, so setting
  // the holder to what it already holds keeps the resource alive.
  cResourceRef& set(cResource* resource) {
    if (resource) resource->addRef();
    cResource* old = mpResource;
    mpResource = resource;
    if (old) old->release();
    return *this;
  }
  // Holds what the other holder holds; nothing for the holder itself.
  cResourceRef& assign(const cResourceRef& other) { return &other == this ? *this : set(other.mpResource); }
  // Gives back the held resource and leaves the holder empty.
  void release() { set(nullptr); }
  cResource* get() const { return mpResource; }
  template <class T>
  T* getAs() const {
    return mpResource ? mpResource->castTo<T>() : nullptr;
  }

private:
  cResource* mpResource = nullptr;
};
