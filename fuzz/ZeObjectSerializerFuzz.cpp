// Fuzz target: object documents in both forms, read with no object given (so
// the document picks every class, the core classes and the document writer's
// sample class): inputs that start with the binary magic are read as binary
// documents with the tag they carry, the rest as XML.
//
// Which slot owns an object is each class's own business (a curve deletes its
// keys, an array only when it is owning), and a document may rightly name one
// object from several slots. So the harness does not rely on destructors: it
// empties every object slot of what the read returned and deletes each object
// once. What is left over shows up as a leak of the reader.
#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "core/ZeError.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/object/ZeObject.h"
#include "core/object/ZePropertyList.h"
#include "tools/docwrite/DocSample.h"

DOC_SAMPLE_DEFINE()

namespace {

constexpr size_t kFuzzMaxInput = 1u << 20;
constexpr u8 kFuzzBinaryMagic[4] = {'Q', 'D', 'S', 0};

void fuzzSetUp() {
  static const bool ready = [] {
    docRegisterTypes();
    ZeMessageSink& sink = ZeMessageSink::global();
    sink.mOutput[ZeMessageSink::kOutputWarning] = [](const char*, void*) {};
    sink.mOutput[ZeMessageSink::kOutputError] = [](const char*, void*) {};
    return true;
  }();
  (void)ready;
}

// Calls `visit` (property with its index set, object) for every object value.
template <class Visit>
void fuzzEachObjectValue(ZeObject* object, Visit&& visit) {
  ZePropertyList list;
  object->registerProperties(&list);
  for (ZeProperty* p = list.getLast(); p; p = p->mpNewer) {
    if (p->mType != ZeProperty::kClass && p->mType != ZeProperty::kClassRef) continue;
    const u32 count = p->isArray() ? p->getCount() : 1;
    for (u32 i = 0; i < count; ++i) {
      p->mIndex = i;
      if (ZeObject* value = p->getObject()) visit(*p, value);
    }
  }
}

// Deletes the tree once per object: members ("class" values) stay with their
// owners; every other object is cut loose from its slots first.
void fuzzDeleteTree(ZeObject* root) {
  std::unordered_set<ZeObject*> seen{root};
  std::unordered_set<ZeObject*> members;
  std::vector<ZeObject*> order{root};
  for (size_t at = 0; at < order.size(); ++at) {
    fuzzEachObjectValue(order[at], [&](ZeProperty& p, ZeObject* value) {
      if (p.mType == ZeProperty::kClass) members.insert(value);
      if (seen.insert(value).second) order.push_back(value);
    });
  }
  for (ZeObject* object : order)
    fuzzEachObjectValue(object, [](ZeProperty& p, ZeObject*) {
      if (p.mType == ZeProperty::kClassRef) p.setObject(nullptr);
    });
  for (ZeObject* object : order)
    if (!members.count(object)) delete object;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kFuzzMaxInput) return 0;
  fuzzSetUp();
  ZeMemoryStream stream(const_cast<uint8_t*>(data), u32(size), ZeMemoryStream::kReadable);
  ZeObjectSerializer serializer;
  ZeObject* root;
  if (size >= 8 && std::memcmp(data, kFuzzBinaryMagic, 4) == 0) {
    const u16 tag = u16(data[6] | data[7] << 8);  // read whatever tag the input carries
    root = serializer.loadBinary(&stream, tag, nullptr, 0);
  } else {
    root = serializer.loadXml(&stream, "", nullptr, ZeObjectSerializer::kKindScene);
  }
  if (root) fuzzDeleteTree(root);
  return 0;
}
