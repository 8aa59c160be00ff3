// The XML reader's handler of the object serializer: a stack of frames, one per
// open "class", "classref" or "array" element, each with its object's property list.
#pragma once

#include <vector>

#include "core/object/ZePropertyList.h"
#include "core/io/ZeXmlHandler.h"

class ZeObjectSerializer;

class ZeObjectXmlHandler : public ZeXmlHandler {
public:
  static constexpr u32 kMaxFrames = 64;

  // `arrayElements`: the elements each "array" element holds, in document order
  // (the first pass counts them); no array is sized past them.
  ZeObjectXmlHandler(ZeObjectSerializer* serializer, ZeObject* object, u32 kind,
                     const std::vector<u32>* arrayElements);
  ~ZeObjectXmlHandler() override;

  void startElement(const char* name, const Attribute* attributes, u32 count) override;
  void endElement(const char* name) override;

  ZeObject* getRoot() const { return mpRoot; }

private:
  struct Frame {
    ZeProperty* mpProperty = nullptr;  // set for an "array" frame
    ZePropertyList mList;              // the frame's object's properties
    u16 mCounter = 0;
    bool mbValid = true;
    bool mbOpen = false;  // the frame's object is on the serializer's list of objects being read
  };
  void pushFrame(ZeProperty* property, ZeObject* object, bool valid);
  void readValue(ZeProperty* property, u16 code, const Attribute* attributes, u32 count, u32 first);

  ZeObjectSerializer* mpSerializer;
  const std::vector<u32>* mpArrayElements;
  u32 mArrayNumber = 0;
  Frame mFrames[kMaxFrames];
  ZeObject* mpRoot = nullptr;
  ZeObject* mpGiven = nullptr;
  s32 mDepth = -1;
  u32 mSkipped = 0;  // open elements nested beyond the frames, ignored whole
  bool mbRootSeen = false;
  u32 mKind;
};
