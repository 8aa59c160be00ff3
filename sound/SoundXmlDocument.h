// The steps the editable sound documents share: their XML form through the
// object serializer, and the counted resource references their entries hold.
#pragma once

class ZeObject;
class ZeStream;
class cResource;

struct SoundXmlDocument {
  // Reads the document named `root` into `self`; false without a stream or
  // when the serializer refuses it.
  static bool load(ZeStream* stream, const char* root, ZeObject* self);
  static bool save(ZeStream* stream, const char* root, ZeObject* self);
  // A counted reference slot takes `next` (one reference) and drops the old one.
  static void hold(cResource*& slot, cResource* next);
};
