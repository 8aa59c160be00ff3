// The editable sound documents' XML form and counted references.
#include "sound/SoundXmlDocument.h"

#include "core/io/ZeObjectSerializer.h"
#include "resource/cResource.h"

// Passes documents to and from the object serializer as scene-kind XML, and swaps the counted
// resource references their entries hold.
bool SoundXmlDocument::load(ZeStream* stream, const char* root, ZeObject* self) {
  ZeObjectSerializer serializer;
  return stream && serializer.loadXml(stream, root, self, ZeObjectSerializer::kKindScene);
}

bool SoundXmlDocument::save(ZeStream* stream, const char* root, ZeObject* self) {
  ZeObjectSerializer serializer;
  return stream && serializer.saveXml(stream, root, self, ZeObjectSerializer::kKindScene);
}

void SoundXmlDocument::hold(cResource*& slot, cResource* next) {
  if (slot == next) return;
  // Taking the new reference first keeps `next` alive even if releasing the old resource would
  // drop the last other reference to it.
  if (next) next->addRef();
  if (slot) slot->release();
  slot = next;
}
