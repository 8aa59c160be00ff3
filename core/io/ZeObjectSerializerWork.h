// The working tables of one serializer call, shared by the binary and XML forms.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/io/ZeObjectSerializer.h"
#include "core/object/ZeObject.h"
#include "core/object/ZeProperty.h"

struct ZeObjectSerializer::Work {
  // Writing keeps the objects in the order met (the position is the object
  // index) and their written flags.
  std::vector<ZeObject*> objects;
  std::vector<u8> written;
  std::unordered_map<const ZeObject*, u32> indexOf;
  u32 objectCount = 0;
  // Reading keeps the object table: any object index up to 65,535 may name an
  // object, but only the indices the document enters take room, so a small
  // document costs a small table.
  std::unordered_map<u32, ZeObject*> table;
  // The indices the table holds each object under.
  std::unordered_map<const ZeObject*, std::vector<u32>> tableIndices;

  // Both readers: the objects whose contents are being read, outermost first
  // (only a reference-only slot takes one of them), and the members that
  // "class" values entered into the object table (no slot takes one).
  std::vector<const ZeObject*> open;
  std::unordered_set<const ZeObject*> members;
  // Both readers: the objects an array's element slot took (see mayHold).
  std::unordered_set<const ZeObject*> stored;
  // Both readers: the objects the read owns (those it made, what their
  // constructors gave them, what setters let go of during the read), in the
  // order taken and as a set; every object the read has met (owned, or
  // entered into the table).
  std::vector<ZeObject*> made;
  std::unordered_set<const ZeObject*> madeSet;
  std::unordered_set<const ZeObject*> known;
  // Both readers: the objects destroyed on this thread during the read. A
  // setter may delete what it lets go of whatever the read would have it do;
  // such an object is no longer named by the table nor touched at the end.
  ZeObject::DestroyWatch* pDestroyed = nullptr;

  // Binary writing: class entries and the name area.
  struct ClassOut {
    u32 id;
    std::vector<u32> nameOffsets;
    std::vector<u32> typeWords;
  };
  std::vector<ClassOut> classesOut;
  std::unordered_map<u32, u32> classByIdOut;
  std::string names;
  std::unordered_map<std::string, u32> nameOffsetOf;

  // Binary reading: the class table and its bindings.
  struct Descriptor {
    const char* name = "";
    u16 type = 0;
    u8 attribute = 0;
    u32 size = 0;
    bool matched = false;
    ZeProperty bound;
    ptrdiff_t ownerOffset = 0;
    ptrdiff_t valueOffset = 0;
  };
  struct ClassIn {
    const ZeDTI* dti = nullptr;
    std::vector<Descriptor> descriptors;
    bool bound = false;
    const ZeDTI* boundDti = nullptr;
    bool rebase = false;  // member addresses lie inside the object: rebase, no list per object
  };
  std::vector<u8> data;  // the document after its header: the class table, then the object records
  std::vector<ClassIn> classesIn;
  u32 depth = 0;
};
