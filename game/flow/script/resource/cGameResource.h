// What the game's own resource types share: their object documents (the
// binary form under the class's format tag, the XML form under a root name),
// the resource part of their property lists, the check that a loaded document
// gives every owned record one holder, and the XML twin: the editable form of
// a binary class that writes the binary form through a temporary resource.
#pragma once

#include "core/ZeTypes.h"
#include "core/io/ZeObjectReadScope.h"
#include "core/object/ZeArray.h"
#include "resource/cResource.h"

class ZePropertyList;
class cResourceRef;
class ZeStream;

struct cGameResource {
  // The attribute word of an XML twin; the tree twins set kTreeXmlAttr.
  static constexpr u32 kXmlAttr = 15, kTreeXmlAttr = 14;
  // Nesting below the root that the owner check walks (the serializer's own limit).
  static constexpr u32 kOwnerDepthMax = 64;

  // The resource part: the base's properties, with the load state that
  // documents carry kept by the manager (a document never sets it).
  static void registerResourcePart(ZePropertyList* list, cResource* resource);
  // False, with one diagnostic, for a document of another tag or magic, or one
  // the serializer refuses.
  static bool loadBinary(ZeStream* stream, u16 tag, cResource* resource);
  // The serializer's result.
  static bool saveBinary(ZeStream* stream, u16 tag, cResource* resource);
  // False, with one diagnostic, for a document whose root is not a "class"
  // named `rootName`, or one the serializer refuses.
  static bool loadXml(ZeStream* stream, const char* rootName, cResource* resource);
  static bool saveXml(ZeStream* stream, const char* rootName, cResource* resource);
  // The load of a class that owns records (`clearRecords`, `checkRecords`):
  // the old records go first, and a document that fails, or whose records
  // do not hold, leaves none. A null root name reads the binary form.
  template <class Resource>
  static bool loadRecords(ZeStream* stream, u16 tag, const char* rootName, Resource* resource) {
    resource->clearRecords();
    const bool read = rootName ? loadXml(stream, rootName, resource) : loadBinary(stream, tag, resource);
    if (read && resource->checkRecords()) return true;
    if (read) releaseRecords(resource);
    resource->clearRecords();
    return false;
  }

  // True when no object is held by two owning slots under the root (object
  // and class-reference properties, array elements; resources are counted
  // references and not walked). A document can name one object from two
  // slots; its records would then be destroyed twice. One diagnostic names
  // the resource when the check fails.
  static bool holdsEachOnce(cResource* resource);
  // False when a record array holds a resource: an owning array would delete
  // what only counted references may end.
  static bool holdsNoResource(const ZeArray& array);
  // Deletes every object owning slots below the root hold, each once, after
  // emptying the slots (arrays element by element): what a refused document
  // left may be held twice, and no slot may keep what was deleted.
  static void releaseRecords(cResource* resource);

  // The setter of an owning slot: the old object is let go of unless it is
  // set again (deleted, or while a document is read into the owner handed to
  // the read, which may still name it: ZeObjectReadScope::dispose).
  template <class T>
  static void setOwned(T*& slot, T* value) {
    if (value == slot) return;
    T* old = slot;
    slot = value;
    ZeObjectReadScope::dispose(old);
  }

  // Record n of an array when it is of class Record; null past the count or
  // for a record of another class.
  template <class Record>
  static Record* recordAt(const ZeArray& array, u32 n) {
    ZeObject* object = array.at(n);
    return object ? object->castTo<Record>() : nullptr;
  }
  // Appends a record to an owning array of at most `max`; a record the array
  // does not take is deleted.
  static bool addOwned(ZeArray& array, ZeObject* record, u32 max);

  // A held reference to an XML-form resource (attribute 0x08) gives way to
  // the binary-form resource of the same path, when there is one.
  static void holdBinaryForm(cResourceRef& held);

  // Lends the pointer lists of `n` arrays to a temporary resource's arrays,
  // and takes them back: the borrower's lists are emptied without destroying
  // anything, which must happen before the borrower is destroyed.
  static void lendArrays(ZeArray* const* from, ZeArray* const* to, u32 n);
  static void takeArraysBack(ZeArray* const* lent, u32 n);
};

// The XML twin of a binary class: extension and root name from `Twin`
// (kXmlExtension, kRootName), attribute 15, the XML document as its form, and
// the binary form written by a temporary `Binary` that `Twin::lendRecords`
// fills and `Twin::takeRecordsBack` empties again before it is destroyed,
// so that no record is destroyed twice. `Binary` gives `clearRecords` and
// `checkRecords` (a loaded document is refused unless it holds).
template <class Twin, class Binary>
class cGameResourceXml : public Binary {
public:
  cGameResourceXml() { this->mAttr = cGameResource::kXmlAttr; }

  const char* getExtension() override { return Twin::kXmlExtension; }  // slot 6
  bool load(ZeStream* stream) override {  // slot 8
    return cGameResource::loadRecords(stream, 0, Twin::kRootName, this);
  }
  bool save(ZeStream* stream) override { return cGameResource::saveXml(stream, Twin::kRootName, this); }  // slot 9
  bool saveNative(ZeStream* stream) override {  // slot 10
    Binary* binary = new Binary;
    if (!binary) return false;
    Twin* twin = static_cast<Twin*>(this);
    twin->lendRecords(*binary);
    const bool saved = binary->save(stream);
    twin->takeRecordsBack(*binary);
    delete binary;
    return saved;
  }
  const char* getXmlName() override { return Twin::kRootName; }  // slot 13
  bool isXml() override { return true; }                         // slot 14
};
