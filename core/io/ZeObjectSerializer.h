// Stores a tree of objects through their property lists and reads it back: a
// binary form ("QDS", version 6, a caller's u16 tag) and an XML form (root
// element "class"). A serializer lives for one call; its tables only during it.
#pragma once

#include <memory>
#include <vector>

#include "core/ZeTypes.h"

class ZeDTI;
class ZeObject;
class ZeProperty;
class ZePropertyList;
class ZeStream;
class ZeStreamReader;
class ZeStreamWriter;
class ZeXmlWriter;

class ZeObjectSerializer {
public:
  static constexpr u32 kMagic = 0x00534451;  // "QDS" and a zero byte
  static constexpr u16 kVersion = 6;
  static constexpr u32 kMaxObjects = 65536;
  static constexpr u32 kMaxClasses = 4096;
  static constexpr u32 kNameAreaSize = 1048576;
  static constexpr u32 kNullHead = 0xFFFE;
  static constexpr u32 kNoClass = 0x7FFF;
  // Object records with contents open at once (the writer's scopes less its root).
  static constexpr u32 kMaxDepth = 63;
  // Document kinds: scenes and resources, the configuration.
  enum Kind : u32 { kKindScene = 0, kKindConfig = 1 };
  static constexpr const char* kSceneName = "Quendal Scene 1.0";
  static constexpr const char* kConfigName = "Quendal Config 1.0";

  ZeObjectSerializer();
  ~ZeObjectSerializer();
  ZeObjectSerializer(const ZeObjectSerializer&) = delete;
  ZeObjectSerializer& operator=(const ZeObjectSerializer&) = delete;

  // Binary form. `asClass`, when given, stands for the root's class. False when
  // the stream is not writable or the tree does not fit the document's tables
  // (65,536 objects, 4,096 classes, 1 MB of names, 63 nested records).
  bool saveBinary(ZeStream* stream, u16 tag, ZeObject* root, u32 kind, const ZeDTI* asClass = nullptr);
  // The root, or null when the stream is not readable, the header differs, or
  // the document fails any check; a refused document leaves `object` untouched.
  // Both readers: a slot takes only an object of its class, never a member of
  // another object, and (unless it is a reference only) never the object being
  // read or one that holds it; what the read made, or a made object's
  // constructor gave it, and the result no longer holds is freed.
  ZeObject* loadBinary(ZeStream* stream, u16 tag, ZeObject* object, u32 unused = 0);

  // XML form. `name` is the root's "name" attribute ("Quendal Scene 1.0", ...).
  bool saveXml(ZeStream* stream, const char* name, ZeObject* root, u32 kind);
  ZeObject* loadXml(ZeStream* stream, const char* name, ZeObject* object, u32 kind);

  // True when a property with this attribute takes part in documents of the kind.
  static bool isSelected(u32 attribute, u32 kind);
  // True when a document may create an instance of the class: not abstract and
  // not a system (a class derived from "cSystem").
  static bool isCreatable(const ZeDTI* dti);
  // Bytes of one value in the binary form for plain types; 0 for types that
  // have no fixed size there (objects, texts, references, custom values).
  static u32 documentValueSize(u16 type);

  struct Work;  // the tables of one call

private:
  // Shared by both forms.
  void beginTables();
  void endTables();
  s32 findObjectIndex(const ZeObject* object) const;
  s32 addObject(ZeObject* object);
  // False for the types that neither form stores: markers, events, the array
  // type, C strings, the 3x3, 4x3 and 4x4 float matrices and unknown codes.
  static bool hasEncoding(u16 type);

  // Binary writing.
  bool collectClasses(ZeObject* object, u32 kind, const ZeDTI* asClass, u32 depth);
  u32 internName(const char* text);
  u32 findClassIndex(const ZeObject* object) const;
  bool writeObject(ZeStreamWriter& writer, ZeObject* object, bool contents, u32 kind, const ZeDTI* asClass);
  void writeValue(ZeStreamWriter& writer, ZeProperty& property, u32 kind);

  // Binary reading.
  bool readClassTable(u32 classCount, u32 tableSize);
  // `slot` is the property that takes the object (null for the root and for
  // embedded objects).
  ZeObject* readObject(ZeStreamReader& reader, ZeObject* object, const ZeProperty* slot);
  void bindClassEntry(u32 entry, ZeObject* object);
  void readValues(ZeStreamReader& reader, u32 entry, u32 descriptor, ZeObject* object, ZePropertyList* list);
  void readOneValue(ZeStreamReader& reader, u32 entry, u32 descriptor, ZeProperty& property);
  void skipValues(ZeStreamReader& reader, u32 entry, u32 descriptor);
  void skipOneValue(ZeStreamReader& reader, u16 type, u32 size);
  void readPropertyReference(ZeStreamReader& reader, ZeProperty* property);
  void readCustom(ZeStreamReader& reader, ZeProperty* property);

  // Both readers: whether a slot may take an object the document names, and
  // whether reading may make an object of the class for it.
  bool mayHold(const ZeProperty& slot, const ZeObject* object) const;
  static bool mayCreateFor(const ZeProperty& slot, const ZeDTI* dti);
  // Notes an object a slot took: one an array stores is stored by no other slot.
  void noteHeld(const ZeProperty& slot, const ZeObject* object);
  // Both readers: the object table and the objects the read has met, objects
  // made by the read, and freeing those its result does not hold.
  void enter(u32 index, ZeObject* object);
  ZeObject* tableObject(u32 index) const;
  // Before a document sets an object array's count: false (leave the store as
  // it is) while one of its elements is being read.
  bool releaseKnownElements(ZeProperty& p);
  void forgetDying(const std::vector<ZeObject*>& elements);
  void noteMade(ZeObject* object);
  void takeOwnership(ZeObject* object);
  // True when the object was destroyed during the read and nothing new has
  // taken its address since; `reclaim` forgets every record of an address a
  // new object (made, or met in a slot) now has.
  bool isDestroyed(const ZeObject* object) const;
  void reclaim(ZeObject* object);
  // The read's taker of what setters let go of (ZeObjectReadScope::dispose).
  static void adoptDisposed(void* serializer, ZeObject* object);
  void freeUnreachable(ZeObject* result, ZeObject* given);

  // XML.
  void writeXmlObject(ZeXmlWriter& writer, ZeObject* object, bool contents, u32 kind, u32 depth);
  void writeXmlValue(ZeXmlWriter& writer, ZeProperty& property, u32 kind, u32 depth);
  // The table's object at the index, else a new one of the class; with a slot,
  // only an object the slot may hold, made only when it has room for it.
  ZeObject* getOrCreateObject(const char* className, u32 index, const ZeProperty* slot);
  friend class ZeObjectXmlHandler;

  std::unique_ptr<Work> mpWork;
  char mText[256];
  bool mbFailed = false;
};
