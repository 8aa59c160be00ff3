// Physics resource documents: the root-name check and the load-state guard
// around the object serializer.
#include "game/flow/physics/cHavokDocument.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/ZeError.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/io/ZeXmlHandler.h"
#include "core/io/ZeXmlTokenizer.h"
#include "core/object/ZePropertyList.h"
#include "resource/cResource.h"

namespace {

// Bytes taken from the stream per pass; this sets the step of the read loop, not a limit on the
// document.
constexpr u32 kHavokDocChunk = 4096;
// Larger documents are refused rather than held in memory.
constexpr size_t kHavokDocMaxXml = size_t(1) << 28;

// Takes the "name" attribute of the document's first element.
class HavokRootNameHandler : public ZeXmlHandler {
public:
  // Elements after the first return at once, so a "name" attribute deeper in the document can't
  // replace the root's. A first element that is not "class" still counts as seen and leaves
  // mbClass false, which loadXml() refuses.
  void startElement(const char* name, const Attribute* attributes, u32 count) override {
    if (mbSeen) return;
    mbSeen = true;
    mbClass = std::strcmp(name, "class") == 0;
    for (u32 i = 0; i < count; ++i)
      if (attributes[i].name && std::strcmp(attributes[i].name, "name") == 0 && attributes[i].value)
        mName = attributes[i].value;
  }
  bool mbSeen = false;
  bool mbClass = false;
  std::string mName;
};

// Setter that ignores the value and leaves the object untouched, yet answers true.
bool havokDocKeepState(ZeObject*, const void*, u32) { return true; }

// Gives the diagnostics a printable name even for a null resource or an empty path.
const char* havokDocFile(cResource* resource) {
  return resource && resource->getPath()[0] ? resource->getPath() : "(unnamed)";
}

}  // namespace

void cHavokDocument::diagnostic(const char* format, ...) {
  const ZeMessageSink& sink = ZeMessageSink::global();
  const ZeMessageSink::Output output = sink.mOutput[ZeMessageSink::kOutputError];
  if (!output) return;
  char text[ZeError::kMessageSize];
  va_list args;
  va_start(args, format);
  // One byte is held back from the formatter, so the newline appended below still fits after a
  // message cut to the buffer's size.
  std::vsnprintf(text, sizeof text - 1, format, args);
  va_end(args);
  std::strcat(text, "\n");
  output(text, sink.mpUser[ZeMessageSink::kOutputError]);
}

// The qualified call runs cResource's own registration whatever the resource's class is. The
// setters can be swapped only after it, because the two properties must already be in the list to
// be found.
void cHavokDocument::registerResourcePart(ZePropertyList* list, cResource* resource) {
  resource->cResource::registerProperties(list);
  for (const char* name : {"mState", "mQuality"})
    if (ZeProperty* p = list->findProperty(ZeProperty::kU32, name)) p->mpSetter = havokDocKeepState;
}

// Buffers the whole stream because the document is read twice: once to check its root, once to
// load it. Both refusals before the serializer leave the resource as it was.
bool cHavokDocument::loadXml(ZeStream* stream, const char* rootName, cResource* resource) {
  if (!stream || !resource || !stream->isReadable()) return false;
  std::vector<u8> document;
  u8 chunk[kHavokDocChunk];
  for (u32 got; (got = stream->read(chunk, sizeof chunk)) > 0;) {
    // Tested before the chunk is appended, so the buffer never passes the limit, and the casts of
    // its size to u32 below lose nothing.
    if (document.size() + got > kHavokDocMaxXml) {
      diagnostic("%s: document larger than %zu bytes", havokDocFile(resource), kHavokDocMaxXml);
      return false;
    }
    document.insert(document.end(), chunk, chunk + got);
  }
  HavokRootNameHandler root;
  {
    // The check has a stream of its own; the load below opens another over the same bytes and so
    // starts again at the first one.
    ZeMemoryStream check(document.data(), u32(document.size()), ZeMemoryStream::kReadable);
    if (!ZeXmlTokenizer(&check).scan(&root)) {
      diagnostic("%s: not an XML document", havokDocFile(resource));
      return false;
    }
  }
  if (!root.mbClass || root.mName != rootName) {
    diagnostic("%s: root element is not a \"class\" named \"%s\"", havokDocFile(resource), rootName);
    return false;
  }
  ZeMemoryStream body(document.data(), u32(document.size()), ZeMemoryStream::kReadable);
  ZeObjectSerializer serializer;
  // Success means the serializer hands back the very object passed in; any other answer, null
  // included, counts as a refusal.
  const bool ok = serializer.loadXml(&body, rootName, resource, ZeObjectSerializer::kKindScene) == resource;
  if (!ok) diagnostic("%s: document refused (root of another class)", havokDocFile(resource));
  return ok;
}

bool cHavokDocument::saveXml(ZeStream* stream, const char* rootName, cResource* resource) {
  ZeObjectSerializer serializer;
  return stream && resource && serializer.saveXml(stream, rootName, resource, ZeObjectSerializer::kKindScene);
}

// No root name is checked here; the serializer gets only the version and the target object, and
// its answer is compared as in loadXml().
bool cHavokDocument::loadBinary(ZeStream* stream, u16 version, cResource* resource) {
  if (!stream || !resource) return false;
  ZeObjectSerializer serializer;
  const bool ok = serializer.loadBinary(stream, version, resource) == resource;
  if (!ok) diagnostic("%s: not a document of format version %u for this class", havokDocFile(resource), version);
  return ok;
}

bool cHavokDocument::saveBinary(ZeStream* stream, u16 version, cResource* resource, const ZeDTI* asClass) {
  ZeObjectSerializer serializer;
  return stream && resource &&
         serializer.saveBinary(stream, version, resource, ZeObjectSerializer::kKindScene, asClass);
}
