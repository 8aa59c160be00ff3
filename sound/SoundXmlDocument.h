// The steps the editable sound documents share: their XML form through the
// object serializer, the owned lists of entries and the counted resource
// references their entries hold.
#pragma once

#include <vector>

#include "core/object/ZeArray.h"

class ZeStream;
class cResource;

struct SoundXmlDocument {
  // Reads the document named `root` into `self`; false without a stream or
  // when the serializer refuses it.
  static bool load(ZeStream* stream, const char* root, ZeObject* self);
  static bool save(ZeStream* stream, const char* root, ZeObject* self);
  // A counted reference slot takes `next` (one reference) and drops the old one.
  static void hold(cResource*& slot, cResource* next);

  // Entry n of a list when it is of class T; null otherwise (a document may
  // fill a slot with another class).
  template <class T>
  static T* elementAt(const ZeArray& list, u32 n) {
    ZeObject* object = list.at(n);
    return object ? object->template castTo<T>() : nullptr;
  }
  // The entries of class T, in list order.
  template <class T>
  static std::vector<T*> elementsOf(const ZeArray& list) {
    std::vector<T*> out;
    for (u32 i = 0; i < list.mLength; ++i)
      if (T* element = elementAt<T>(list, i)) out.push_back(element);
    return out;
  }
  // Appends an entry that the list then owns; one the list refuses is
  // deleted, and null returned.
  template <class T>
  static T* append(ZeArray& list, T* element) {
    if (!list.push(element)) {
      delete element;
      return nullptr;
    }
    return element;
  }
};
