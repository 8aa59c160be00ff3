// The callback interface of the XML tokenizer, with its default behaviour.
#pragma once

#include "core/ZeTypes.h"

class ZeXmlHandler {
public:
  // An attribute of a start tag; both texts live in the tokenizer's token
  // buffer and are valid only during the call.
  struct Attribute {
    const char* name;
    const char* value;
  };

  virtual ~ZeXmlHandler() = default;                                               // slot 0
  virtual void endDocument() {}                                                    // slot 1
  virtual void endElement(const char* name) {}                                     // slot 2
  // Collected text; `length` counts the terminating NUL.
  virtual void characters(const char* text, u32 length) {}                         // slot 3
  virtual void reserved(u32 a, u32 b) {}                                           // slot 4
  virtual void processingInstruction(const char* target, const char* data) {}      // slot 5
  virtual void declaration() {}                                                    // slot 6
  virtual void startElement(const char* name, const Attribute* attributes, u32 count) {}  // slot 7
  virtual void error(const char* message) {}                                       // slot 8
};
