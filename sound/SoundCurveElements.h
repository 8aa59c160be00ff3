// The point list both editable curves keep (distance curves and directional
// curves): an owned array of point objects, read by class, where a point is
// its position `X` (a fraction of the curve's range) and its value.
#pragma once

#include "core/object/ZeArray.h"
#include "sound/SoundXmlDocument.h"

template <class Element, f32 Element::*X>
class SoundCurveElements : public ZeObject {
public:
  SoundCurveElements() { mElements.mAutoDelete = true; }
  ~SoundCurveElements() override { mElements.deleteAll(); }
  SoundCurveElements(const SoundCurveElements&) = delete;
  SoundCurveElements& operator=(const SoundCurveElements&) = delete;

  // The points in order; slots a document filled with another class are skipped.
  u32 getElementNum() const { return mElements.mLength; }
  const Element* getElement(u32 n) const { return SoundXmlDocument::elementAt<Element>(mElements, n); }
  Element* getElement(u32 n) { return SoundXmlDocument::elementAt<Element>(mElements, n); }
  // Appends a point (tools and tests).
  void addElement(f32 x, f32 value) {
    Element* element = new Element;
    if (!element) return;
    element->*X = x;
    element->mValue = value;
    SoundXmlDocument::append(mElements, element);
  }

  ZeHeapArray mElements;  // owns its elements
};
