// The object serializer's two forms as the physics resources use them: XML
// documents whose root must carry the resource's root name, and binary
// documents under a format version.
#pragma once

#include "core/ZeTypes.h"

class cResource;
class ZeDTI;
class ZePropertyList;
class ZeStream;

struct cHavokDocument {
  // The resource part's properties, whose load state ("mState", "mQuality")
  // documents carry but never set: the manager and its loader threads own it,
  // and a reader polling it must not see a state the document wrote.
  static void registerResourcePart(ZePropertyList* list, cResource* resource);
  // False, with one diagnostic, for a document the serializer refuses or whose
  // root element is not named `rootName`.
  static bool loadXml(ZeStream* stream, const char* rootName, cResource* resource);
  static bool saveXml(ZeStream* stream, const char* rootName, cResource* resource);
  // False, with one diagnostic, for a document the serializer refuses (wrong
  // magic, another format version, another class).
  static bool loadBinary(ZeStream* stream, u16 version, cResource* resource);
  // `asClass`, when given, names the class the document records for the root.
  static bool saveBinary(ZeStream* stream, u16 version, cResource* resource, const ZeDTI* asClass = nullptr);
  // One line to the error output of the message sink.
  static void diagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));
};
