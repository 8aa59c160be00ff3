// The binary form of the object serializer and what both forms share: the
// document kinds, the per-document object indices and the creation rules.
//
// A binary document is checked whole before anything is read into objects: the
// class table's offsets, counts and names, and every object record's class
// index, length, nesting and value sizes. Only a document that passes is read,
// so a refused document leaves the caller's object untouched.
#include "core/io/ZeObjectSerializer.h"
#include "core/io/ZeObjectSerializerWork.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "core/ZeError.h"
#include "core/object/ZeDTI.h"
#include "core/io/ZeMemoryStream.h"
#include "core/object/ZeArray.h"
#include "core/object/ZeObject.h"
#include "core/object/ZePropertyList.h"
#include "core/io/ZeStream.h"
#include "core/io/ZeObjectReadScope.h"
#include "core/io/ZeStreamReader.h"
#include "core/io/ZeStreamWriter.h"

namespace {

constexpr const char* kSerializerSystemClass = "cSystem";
constexpr u32 kSerializerTextMax = 512;
constexpr u32 kSerializerCustomTextMax = 128;
constexpr u32 kSerializerCustomPairs = 4;
constexpr u32 kSerializerWriterTable = 4096;
constexpr u32 kSerializerBufferSize = 4096;
// Documents larger than this are refused rather than buffered.
constexpr u64 kSerializerMaxDocument = 0x40000000ull;
// Objects met through references only may chain deeper than records nest.
constexpr u32 kSerializerMaxCollectDepth = 1024;
// In the original 32-bit layout a property record is 40 bytes and pointers 4.
constexpr u32 kSerializerPointerSize = 4;

// One line to the error output of the engine's message sink, as every loader reports.
void serializerDiagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));
void serializerDiagnostic(const char* format, ...) {
  const ZeMessageSink& sink = ZeMessageSink::global();
  const ZeMessageSink::Output output = sink.mOutput[ZeMessageSink::kOutputError];
  if (!output) return;
  char text[ZeError::kMessageSize];
  const int prefix = std::snprintf(text, sizeof text, "serializer: ");
  va_list args;
  va_start(args, format);
  std::vsnprintf(text + prefix, sizeof text - prefix - 1, format, args);
  va_end(args);
  std::strcat(text, "\n");
  output(text, sink.mpUser[ZeMessageSink::kOutputError]);
}

bool serializerIsText(u16 type) { return type == ZeProperty::kString; }
bool serializerIsReference(u16 type) { return type == ZeProperty::kProperty || type == ZeProperty::kPropertyList; }
bool serializerIsObject(u16 type) { return type == ZeProperty::kClass || type == ZeProperty::kClassRef; }

// A cursor over a whole document in memory, for the check before reading.
struct DocCursor {
  const u8* p;
  const u8* end;
  bool take(void* out, u32 n) {
    if (u64(end - p) < n) return false;
    std::memcpy(out, p, n);
    p += n;
    return true;
  }
  bool skip(u64 n) {
    if (u64(end - p) < n) return false;
    p += n;
    return true;
  }
  bool skipText() {
    const void* nul = std::memchr(p, 0, size_t(end - p));
    if (!nul) return false;
    p = static_cast<const u8*>(nul) + 1;
    return true;
  }
};

}  // namespace

ZeObjectSerializer::ZeObjectSerializer() { mText[0] = '\0'; }
ZeObjectSerializer::~ZeObjectSerializer() = default;

bool ZeObjectSerializer::isSelected(u32 attribute, u32 kind) {
  switch (kind) {
    case 0: return (attribute & ZeProperty::kAttrDocument0) ||
                   !(attribute & (ZeProperty::kAttrDocument1 | ZeProperty::kAttrDocument2));
    case 1: return attribute & ZeProperty::kAttrDocument1;
    case 2: return attribute & ZeProperty::kAttrDocument2;
    default: return true;
  }
}

bool ZeObjectSerializer::isCreatable(const ZeDTI* dti) {
  if (!dti || dti->isAbstract()) return false;
  const ZeDTI* system = ZeDTI::findByName(kSerializerSystemClass, &ZeDTI::root());
  return !(system && dti->isKindOf(system));
}

bool ZeObjectSerializer::hasEncoding(u16 type) {
  switch (type) {
    case ZeProperty::kUndefined:
    case ZeProperty::kEvent:
    case ZeProperty::kGroup:
    case ZeProperty::kPageBegin:
    case ZeProperty::kPageEnd:
    case ZeProperty::kEvent32:
    case ZeProperty::kArray:
    case ZeProperty::kGroupEnd:
    case ZeProperty::kCString:
    case ZeProperty::kFloat3x3:
    case ZeProperty::kFloat4x3:
    case ZeProperty::kFloat4x4: return false;
    default: return type <= ZeProperty::kCustomLast;
  }
}

u32 ZeObjectSerializer::documentValueSize(u16 type) {
  if (serializerIsObject(type) || serializerIsText(type) || type == ZeProperty::kCString ||
      ZeProperty::isCustomType(type))
    return kSerializerPointerSize;
  if (serializerIsReference(type)) return 40;
  return ZeProperty::valueSizeOf(type);
}

void ZeObjectSerializer::beginTables() {
  mpWork = std::make_unique<Work>();
  mbFailed = false;
}

void ZeObjectSerializer::endTables() { mpWork.reset(); }

s32 ZeObjectSerializer::findObjectIndex(const ZeObject* object) const {
  auto it = mpWork->indexOf.find(object);
  return it == mpWork->indexOf.end() ? -1 : s32(it->second);
}

s32 ZeObjectSerializer::addObject(ZeObject* object) {
  Work& w = *mpWork;
  if (w.objects.size() >= kMaxObjects) {
    mbFailed = true;
    return -1;
  }
  w.indexOf.emplace(object, u32(w.objects.size()));
  w.objects.push_back(object);
  w.written.push_back(0);
  return s32(w.objects.size() - 1);
}

// ---- Binary writing ---------------------------------------------------------------

u32 ZeObjectSerializer::internName(const char* text) {
  Work& w = *mpWork;
  std::string key(text ? text : "");
  auto it = w.nameOffsetOf.find(key);
  if (it != w.nameOffsetOf.end()) return it->second;
  if (w.names.size() + key.size() + 1 > kNameAreaSize) {
    mbFailed = true;
    return 0;
  }
  u32 offset = u32(w.names.size());
  w.names.append(key);
  w.names.push_back('\0');
  w.nameOffsetOf.emplace(std::move(key), offset);
  return offset;
}

u32 ZeObjectSerializer::findClassIndex(const ZeObject* object) const {
  if (!object) return kNoClass;
  auto it = mpWork->classByIdOut.find(object->getDTI()->getId());
  return it == mpWork->classByIdOut.end() ? kNoClass : it->second;
}

bool ZeObjectSerializer::collectClasses(ZeObject* object, u32 kind, const ZeDTI* asClass, u32 depth) {
  Work& w = *mpWork;
  if (depth > kSerializerMaxCollectDepth) return mbFailed = true, false;
  const u32 id = asClass ? asClass->getId() : object->getDTI()->getId();
  if (findObjectIndex(object) >= 0) return true;
  if (addObject(object) < 0) return false;
  ZePropertyList list;
  object->registerProperties(&list);
  if (!w.classByIdOut.count(id)) {
    if (w.classesOut.size() >= kMaxClasses) return mbFailed = true, false;
    Work::ClassOut entry;
    entry.id = id;
    for (ZeProperty* p = list.getLast(); p; p = p->mpNewer) {
      if ((p->mAttribute & ZeProperty::kAttrNotStored) || !isSelected(p->mAttribute, kind)) continue;
      entry.nameOffsets.push_back(internName(p->mpName));
      entry.typeWords.push_back(u32(p->mType & 0xFF) | u32(p->mAttribute & 0xFF) << 8 |
                                (documentValueSize(p->mType) & 0x7FFF) << 16);
    }
    if (entry.nameOffsets.size() > 0x7FFF) return mbFailed = true, false;
    w.classByIdOut.emplace(id, u32(w.classesOut.size()));
    w.classesOut.push_back(std::move(entry));
  }
  for (ZeProperty* p = list.getLast(); p; p = p->mpNewer) {
    if ((p->mAttribute & ZeProperty::kAttrNotStored) || !isSelected(p->mAttribute, kind)) continue;
    if (!serializerIsObject(p->mType)) continue;
    const u32 count = p->isArray() ? p->getCount() : 1;
    for (u32 i = 0; i < count; ++i) {
      p->mIndex = i;
      if (ZeObject* child = p->getObject())
        if (!collectClasses(child, kind, nullptr, depth + 1)) return false;
    }
  }
  return !mbFailed;
}

bool ZeObjectSerializer::saveBinary(ZeStream* stream, u16 tag, ZeObject* root, u32 kind, const ZeDTI* asClass) {
  if (!stream || !stream->isWritable()) return false;
  beginTables();
  Work& w = *mpWork;
  if (root) collectClasses(root, kind, asClass, 0);
  if (mbFailed) {
    serializerDiagnostic("document not written: more objects, classes or names than a document holds");
    endTables();
    return false;
  }
  bool ok;
  {
    ZeStreamWriter writer(stream, kSerializerBufferSize, kSerializerWriterTable);
    const u32 n = u32(w.classesOut.size());
    u32 entriesSize = 0;
    for (const auto& entry : w.classesOut) entriesSize += 8 + 24 * u32(entry.nameOffsets.size());
    const u32 namesPadded = (u32(w.names.size()) + 3) & ~3u;
    writer.writeU32(kMagic);
    writer.writeU16(kVersion);
    writer.writeU16(tag);
    writer.writeU32(n);
    writer.writeU32(4 * n + entriesSize + namesPadded);

    writer.pushScope();
    for (const auto& entry : w.classesOut) writer.writePointer(&entry);
    const u32 namesBase = 4 * n + entriesSize;
    for (const auto& entry : w.classesOut) {
      writer.definePointer(&entry);
      writer.writeU32(entry.id);
      writer.writeU32(u32(entry.nameOffsets.size()));
      for (size_t d = 0; d < entry.nameOffsets.size(); ++d) {
        writer.writeU32(entry.nameOffsets[d] + namesBase);
        writer.writeU32(entry.typeWords[d]);
        for (int z = 0; z < 4; ++z) writer.writeU32(0);
      }
    }
    writer.writeBytes(w.names.data(), u32(w.names.size()));
    for (u32 i = u32(w.names.size()); i < namesPadded; ++i) writer.writeU8(0);
    writer.popScope();

    // Object indices are given afresh, in the order the records meet the objects.
    w.objects.clear();
    w.written.clear();
    w.indexOf.clear();
    ok = writeObject(writer, root, true, kind, asClass) && !writer.hasFailed() && !mbFailed;
  }
  if (!ok) serializerDiagnostic("document not written whole: records nested deeper than %u", kMaxDepth);
  endTables();
  return ok;
}

bool ZeObjectSerializer::writeObject(ZeStreamWriter& writer, ZeObject* object, bool contents, u32 kind,
                                     const ZeDTI* asClass) {
  Work& w = *mpWork;
  if (!object) {
    writer.writeU32(kNullHead);
    return true;
  }
  const u32 classIndex = asClass ? 0 : findClassIndex(object);
  s32 index = findObjectIndex(object);
  if (index < 0) index = addObject(object);
  if (index < 0) return false;
  u32 head = (contents ? 1u : 0u) | classIndex << 1 | u32(index) << 16;
  if (w.written[u32(index)]) head &= ~1u;
  writer.writeU32(head);
  if (!(head & 1)) return true;
  if (!writer.pushScope()) return false;
  writer.writePointer(object);
  w.written[u32(index)] = 1;

  ZePropertyList list;
  object->registerProperties(&list);
  for (ZeProperty* p = list.getLast(); p; p = p->mpNewer) {
    if ((p->mAttribute & ZeProperty::kAttrNotStored) || !isSelected(p->mAttribute, kind)) continue;
    if (!hasEncoding(p->mType)) {
      // No encoding: stored as an empty array so that readers stay in step.
      writer.writeU32(0);
      continue;
    }
    const u32 count = p->isArray() ? p->getCount() : 1;
    writer.writeU32(count);
    for (u32 i = 0; i < count; ++i) {
      p->mIndex = i;
      if (serializerIsObject(p->mType)) {
        if (!writeObject(writer, p->getObject(), !(p->mAttribute & ZeProperty::kAttrReference), kind, nullptr))
          return false;
      } else {
        writeValue(writer, *p, kind);
      }
    }
  }
  writer.definePointer(object);
  writer.popScope();
  return true;
}

void ZeObjectSerializer::writeValue(ZeStreamWriter& writer, ZeProperty& p, u32 kind) {
  if (p.mType == ZeProperty::kBool) {
    writer.writeU8(p.getU8() ? 1 : 0);
  } else if (serializerIsText(p.mType)) {
    writer.writeString(p.getString());
  } else if (serializerIsReference(p.mType)) {
    ZeProperty target;
    u32 word = kNullHead;
    if (p.getProperty(&target) && target.mpOwner) {
      s32 index = findObjectIndex(target.mpOwner);
      word = (index < 0 ? 0xFFFFu : u32(index)) << 16 | findClassIndex(target.mpOwner) << 1;
    } else {
      target = ZeProperty();
    }
    writer.writeU32(word);
    writer.writeU8(u8(target.mType));
    writer.writeString(target.mpName);
  } else if (ZeProperty::isCustomType(p.mType)) {
    ZePropertyText pairs[kSerializerCustomPairs];
    ZePropertyCustomType* custom = ZeProperty::getCustomType(p.mType);
    u32 n = custom ? custom->write(&p, pairs, kSerializerCustomPairs) : 0;
    if (n > kSerializerCustomPairs) n = kSerializerCustomPairs;
    writer.writeU8(u8(n));
    for (u32 i = 0; i < n; ++i) writer.writeString(pairs[i].mText.getText());
  } else {
    alignas(16) u8 value[ZeProperty::kValueBufferSize] = {};
    const u32 size = p.valueSize();
    if (size > sizeof value) return;
    p.getValue(value, size);  // padded layouts leave their spare words 0
    writer.writeBytes(value, size);
  }
}

// ---- Binary reading ---------------------------------------------------------------

namespace {

// The fewest bytes one element of a type takes in a document: a count above
// what the rest of its record can hold is refused before anything is sized by it.
u32 serializerLeastElementSize(u16 type, u32 size) {
  if (serializerIsObject(type)) return 4;
  if (serializerIsReference(type)) return 6;
  if (serializerIsText(type) || ZeProperty::isCustomType(type)) return 1;
  return size;
}

// Checks one object record and everything nested in it against the class
// table, without touching any object.
struct DocChecker {
  const std::vector<ZeObjectSerializer::Work::ClassIn>* classes;

  bool record(DocCursor& c, u32 depth) const {
    u32 head;
    if (!c.take(&head, 4)) return false;
    const u32 classIndex = (head >> 1) & ZeObjectSerializer::kNoClass;
    if (classIndex == ZeObjectSerializer::kNoClass) return !(head & 1);
    if (classIndex >= classes->size()) return false;
    if (!(head & 1)) return true;
    if (depth >= ZeObjectSerializer::kMaxDepth + 1) return false;
    u32 length;
    if (!c.take(&length, 4) || length < 4 || u64(c.end - c.p) < u64(length) - 4) return false;
    DocCursor contents{c.p, c.p + (length - 4)};
    for (const auto& d : (*classes)[classIndex].descriptors)
      if (!values(contents, d.type, d.size, depth)) return false;
    if (contents.p != contents.end) return false;
    c.p = contents.end;
    return true;
  }

  bool values(DocCursor& c, u16 type, u32 size, u32 depth) const {
    u32 count;
    if (!c.take(&count, 4)) return false;
    const u32 least = serializerLeastElementSize(type, size);
    // A plain type of no size holds no elements: a count there would size a store from nothing.
    if (least == 0) return count == 0;
    if (u64(count) * least > u64(c.end - c.p)) return false;
    if (!serializerIsObject(type) && !serializerIsText(type) && !serializerIsReference(type) &&
        !ZeProperty::isCustomType(type))
      return c.skip(u64(count) * size);
    for (u32 i = 0; i < count; ++i) {
      if (serializerIsObject(type)) {
        if (!record(c, depth + 1)) return false;
      } else if (serializerIsText(type)) {
        if (!c.skipText()) return false;
      } else if (serializerIsReference(type)) {
        if (!c.skip(5) || !c.skipText()) return false;
      } else {
        u8 n;
        if (!c.take(&n, 1)) return false;
        for (u32 t = 0; t < n; ++t)
          if (!c.skipText()) return false;
      }
    }
    return true;
  }
};

}  // namespace

namespace {
thread_local ZeObjectReadScope* tpInnermostRead = nullptr;
}  // namespace

ZeObjectReadScope::ZeObjectReadScope() : mpOuter(tpInnermostRead) { tpInnermostRead = this; }
ZeObjectReadScope::ZeObjectReadScope(Taker taker, void* context)
    : mpOuter(tpInnermostRead), mTaker(taker), mpContext(context) {
  tpInnermostRead = this;
}
ZeObjectReadScope::~ZeObjectReadScope() { tpInnermostRead = mpOuter; }
bool ZeObjectReadScope::isReading() { return tpInnermostRead != nullptr; }

void ZeObjectReadScope::dispose(ZeObject* object) {
  if (!object) return;
  const ZeObjectReadScope* scope = tpInnermostRead;
  if (!scope) {
    delete object;
    return;
  }
  if (scope->mTaker) scope->mTaker(scope->mpContext, object);
}

ZeObject* ZeObjectSerializer::loadBinary(ZeStream* stream, u16 tag, ZeObject* object, u32) {
  if (!stream || !stream->isReadable()) return nullptr;
  // Setters called by the clean-up at the end leave what they let go of to it.
  const ZeObjectReadScope reading;
  ZeObject::DestroyWatch destroyed;
  beginTables();
  Work& w = *mpWork;
  w.pDestroyed = &destroyed;
  u32 tableSize = 0;
  {
    ZeStreamReader reader(stream, kSerializerBufferSize);
    const u32 magic = reader.readU32();
    const u16 version = reader.readU16();
    const u16 docTag = reader.readU16();
    const u32 classCount = reader.readU32();
    tableSize = reader.readU32();
    if (reader.isShort() || magic != kMagic || version != kVersion || docTag != tag) {
      endTables();
      return nullptr;
    }
    // The rest of the document as the stream gives it, so that no count or size
    // from the header sizes a buffer before its bytes are there.
    u8 chunk[kSerializerBufferSize];
    for (u32 got; (got = reader.read(chunk, sizeof chunk)) > 0;) {
      if (w.data.size() + got > kSerializerMaxDocument) {
        serializerDiagnostic("refused: document larger than %llu bytes", (unsigned long long)kSerializerMaxDocument);
        endTables();
        return nullptr;
      }
      w.data.insert(w.data.end(), chunk, chunk + got);
    }
    if (!readClassTable(classCount, tableSize)) {
      endTables();
      return nullptr;
    }
  }
  // The object records, whole, checked before any object is touched.
  DocChecker checker{&w.classesIn};
  DocCursor cursor{w.data.data() + tableSize, w.data.data() + w.data.size()};
  if (!checker.record(cursor, 0)) {
    serializerDiagnostic("refused: an object record's class, length, nesting or values do not fit");
    endTables();
    return nullptr;
  }
  ZeMemoryStream body(w.data.data() + tableSize, u32(w.data.size() - tableSize), ZeMemoryStream::kReadable);
  ZeObject* result;
  {
    const ZeObjectReadScope taking(&ZeObjectSerializer::adoptDisposed, this);
    ZeStreamReader reader(&body, kSerializerBufferSize);
    result = readObject(reader, object, nullptr);
  }
  freeUnreachable(result, object);
  endTables();
  return result;
}

// Checks the class table at the start of the document's data and builds the
// class entries from it. Entries lie in class index order without overlapping,
// so no entry's descriptors are counted twice.
bool ZeObjectSerializer::readClassTable(u32 classCount, u32 tableSize) {
  Work& w = *mpWork;
  const std::vector<u8>& t = w.data;
  if (tableSize > t.size() || classCount >= kNoClass || u64(classCount) * 4 > tableSize) {
    serializerDiagnostic("refused: class table of %u classes in %u bytes (%zu in the document)", classCount,
                         tableSize, t.size());
    return false;
  }
  w.classesIn.resize(classCount);
  u64 entriesEnd = u64(classCount) * 4;
  for (u32 i = 0; i < classCount; ++i) {
    u32 offset, id, countWord;
    std::memcpy(&offset, &t[4 * i], 4);
    if (offset < entriesEnd || u64(offset) + 8 > tableSize) {
      serializerDiagnostic("refused: class entry %u at %u lies outside the table or over another", i, offset);
      return false;
    }
    std::memcpy(&id, &t[offset], 4);
    std::memcpy(&countWord, &t[offset + 4], 4);
    const u32 count = countWord & 0x7FFF;
    entriesEnd = u64(offset) + 8 + u64(count) * 24;
    if (entriesEnd > tableSize) {
      serializerDiagnostic("refused: class entry %u holds %u descriptors past the table", i, count);
      return false;
    }
    Work::ClassIn& entry = w.classesIn[i];
    entry.dti = ZeDTI::findById(id);
    entry.descriptors.resize(count);
    for (u32 d = 0; d < count; ++d) {
      const u8* desc = &t[offset + 8 + 24 * d];
      u32 nameOffset, typeWord;
      std::memcpy(&nameOffset, desc, 4);
      std::memcpy(&typeWord, desc + 4, 4);
      Work::Descriptor& out = entry.descriptors[d];
      out.type = u16(typeWord & 0xFF);
      out.attribute = u8(typeWord >> 8);
      out.size = (typeWord >> 16) & 0x7FFF;
      if (nameOffset >= tableSize || !std::memchr(&t[nameOffset], 0, tableSize - nameOffset)) {
        serializerDiagnostic("refused: name of descriptor %u of class entry %u outside the table", d, i);
        return false;
      }
      // A bool is one byte whatever the descriptor says: readers and the check must step alike.
      if (out.type == ZeProperty::kBool && out.size != 1) {
        serializerDiagnostic("refused: bool descriptor %u of class entry %u is %u bytes", d, i, out.size);
        return false;
      }
      out.name = reinterpret_cast<const char*>(&t[nameOffset]);
    }
  }
  return true;
}

namespace {
// An element slot of an object-pointer array.
bool serializerIsArraySlot(const ZeProperty& slot) {
  return slot.isArray() && slot.mpOwner && slot.mpOwner->isKindOf(&ZeArray::DTI);
}
}  // namespace

void ZeObjectSerializer::noteHeld(const ZeProperty& slot, const ZeObject* object) {
  if (object && serializerIsArraySlot(slot)) mpWork->stored.insert(object);
}

bool ZeObjectSerializer::mayHold(const ZeProperty& slot, const ZeObject* object) const {
  if (!object) return true;
  if (slot.mpClass && !object->isKindOf(slot.mpClass)) return false;
  const Work& w = *mpWork;
  // A member lives and dies with the object that embeds it: no slot holds it,
  // not even a reference that would outlive its owner.
  if (w.members.count(object)) return false;
  // A reference only (a parent link) may name an object being read; any other
  // slot would make the object own itself.
  if (slot.mAttribute & ZeProperty::kAttrReference) return true;
  // Arrays are the stores their classes destroy, whatever their owning flag
  // says: an object stored by two element slots would be destroyed twice.
  if (serializerIsArraySlot(slot) && w.stored.count(object)) return false;
  for (const ZeObject* open : w.open)
    if (open == object) return false;
  return true;
}

bool ZeObjectSerializer::mayCreateFor(const ZeProperty& slot, const ZeDTI* dti) {
  if (!isCreatable(dti) || (slot.mpClass && !dti->isKindOf(slot.mpClass))) return false;
  // A slot with nowhere to store it, or an array element past the store's
  // count, would leave the object made for it with no owner.
  if (slot.isAccessor() ? !slot.mpSetter : !slot.mpValue) return false;
  return !slot.isArray() || slot.mIndex < slot.getCount();
}

namespace {

// Calls `visit` (property with its index set, object) for every object an
// object's "class" and "classref" values hold, arrays element by element.
template <class Visit>
void serializerEachObjectValue(ZeObject* object, Visit&& visit) {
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

// Adds to `seen` every object reachable from `from` through object values
// (those `follows` accepts, when given); `held` receives those that only
// "classref" values hold (objects of their own, not members of another).
template <class Follows = bool (*)(const ZeProperty&)>
void serializerReach(ZeObject* from, std::unordered_set<ZeObject*>& seen, std::vector<ZeObject*>* held,
                     Follows follows = nullptr) {
  std::vector<ZeObject*> todo;
  if (seen.insert(from).second) todo.push_back(from);
  while (!todo.empty()) {
    ZeObject* at = todo.back();
    todo.pop_back();
    serializerEachObjectValue(at, [&](ZeProperty& p, ZeObject* value) {
      if constexpr (!std::is_pointer_v<Follows>) {
        if (!follows(p)) return;
      }
      if (!seen.insert(value).second) return;
      todo.push_back(value);
      if (held && p.mType == ZeProperty::kClassRef) held->push_back(value);
    });
  }
}

// Empties every "classref" slot of an object and of its members, so that its
// destructor reaches no object through them.
void serializerDetach(ZeObject* object, const std::unordered_set<ZeObject*>& doomed, u32 depth) {
  if (depth > ZeObjectSerializer::kMaxDepth) return;
  serializerEachObjectValue(object, [&](ZeProperty& p, ZeObject* value) {
    if (p.mType == ZeProperty::kClassRef) p.setObject(nullptr);
    else if (!doomed.count(value)) serializerDetach(value, doomed, depth + 1);
  });
}

}  // namespace

bool ZeObjectSerializer::isDestroyed(const ZeObject* object) const {
  const Work& w = *mpWork;
  return object && w.pDestroyed && w.pDestroyed->hasDestroyed(object);
}

namespace {
// Drops an object from the table and from the sets of met, stored and member objects.
void serializerForget(ZeObjectSerializer::Work& w, const ZeObject* object) {
  if (auto found = w.tableIndices.find(object); found != w.tableIndices.end()) {
    for (u32 index : found->second) w.table.erase(index);
    w.tableIndices.erase(found);
  }
  w.known.erase(object);
  w.stored.erase(object);
  w.members.erase(object);
}
}  // namespace

void ZeObjectSerializer::reclaim(ZeObject* object) {
  if (!isDestroyed(object)) return;
  Work& w = *mpWork;
  serializerForget(w, object);
  if (w.madeSet.erase(object)) w.made.erase(std::remove(w.made.begin(), w.made.end(), object), w.made.end());
  w.pDestroyed->forget(object);
}

void ZeObjectSerializer::enter(u32 index, ZeObject* object) {
  reclaim(object);
  Work& w = *mpWork;
  ZeObject*& slot = w.table[index];
  if (slot && slot != object) {
    std::vector<u32>& before = w.tableIndices[slot];
    before.erase(std::remove(before.begin(), before.end(), index), before.end());
  }
  if (slot != object) w.tableIndices[object].push_back(index);
  slot = object;
  w.known.insert(object);
}

ZeObject* ZeObjectSerializer::tableObject(u32 index) const {
  const auto found = mpWork->table.find(index);
  return found == mpWork->table.end() || isDestroyed(found->second) ? nullptr : found->second;
}

bool ZeObjectSerializer::releaseKnownElements(ZeProperty& p) {
  if (!p.isArray() || (p.mType != ZeProperty::kClassRef && p.mType != ZeProperty::kClass)) return true;
  Work& w = *mpWork;
  const u32 count = p.getCount();
  // An element whose contents are being read (a reference slot inside it
  // named the store's owner again) keeps the store as it is.
  for (u32 i = 0; i < count; ++i) {
    p.mIndex = i;
    ZeObject* object = p.getObject();
    if (!object || !w.known.count(object)) continue;
    std::unordered_set<ZeObject*> inside;
    serializerReach(object, inside, nullptr, [](const ZeProperty& q) { return q.mType == ZeProperty::kClass; });
    for (const ZeObject* open : w.open)
      if (inside.count(const_cast<ZeObject*>(open))) return false;
  }
  // A store that owns its elements destroys them when its count is set; the
  // objects the read has met may be held elsewhere, so they leave the store
  // first (what no one holds afterwards is freed at the end of the read). An
  // element the store keeps whatever its setter is told is held by value:
  // the resize destroys it, so the read forgets it.
  std::vector<ZeObject*> byValue;
  for (u32 i = 0; i < count; ++i) {
    p.mIndex = i;
    ZeObject* object = p.getObject();
    if (!object || !w.known.count(object)) continue;
    p.setObject(nullptr);
    p.mIndex = i;
    if (p.getObject() == object) byValue.push_back(object);
    w.stored.erase(object);
  }
  if (!byValue.empty()) forgetDying(byValue);
  return true;
}

// What dies with elements held by value: the elements, the members embedded
// in them and what their own slots hold that this read did not make. The
// read's own objects are taken out of them first, so that the resize frees
// none of them; no index of the document names any of the rest afterwards.
void ZeObjectSerializer::forgetDying(const std::vector<ZeObject*>& elements) {
  Work& w = *mpWork;
  const std::unordered_set<const ZeObject*> made(w.made.begin(), w.made.end());
  std::unordered_set<ZeObject*> dying(elements.begin(), elements.end());
  std::vector<ZeObject*> todo(elements.begin(), elements.end());
  while (!todo.empty()) {
    ZeObject* at = todo.back();
    todo.pop_back();
    serializerEachObjectValue(at, [&](ZeProperty& q, ZeObject* value) {
      if (q.mAttribute & ZeProperty::kAttrReference) return;
      if (q.mType == ZeProperty::kClassRef && made.count(value)) {
        q.setObject(nullptr);
        return;
      }
      if (dying.insert(value).second) todo.push_back(value);
    });
  }
  for (ZeObject* object : dying) serializerForget(w, object);
}

void ZeObjectSerializer::noteMade(ZeObject* object) {
  if (!object) return;
  takeOwnership(object);
  // What the constructor gave the new object in its slots is the object's own:
  // a document that replaces it leaves it to be freed with the object's other leftovers.
  std::unordered_set<ZeObject*> seen;
  std::vector<ZeObject*> held;
  serializerReach(object, seen, &held);
  for (ZeObject* own : held)
    if (own != object && isCreatable(own->getDTI())) takeOwnership(own);
}

void ZeObjectSerializer::takeOwnership(ZeObject* object) {
  reclaim(object);
  Work& w = *mpWork;
  if (w.madeSet.insert(object).second) w.made.push_back(object);
  w.known.insert(object);
}

// A setter let go of an object while the document was read (a replaced slot
// value, a store cut shorter): from now on the read's, with what it holds in
// its owning slots, and freed at the end unless the result reaches it. The
// object table may still name it, and a later part of the document may put
// it back into a slot.
void ZeObjectSerializer::adoptDisposed(void* serializer, ZeObject* object) {
  auto* self = static_cast<ZeObjectSerializer*>(serializer);
  if (!object || !self->mpWork) return;
  std::unordered_set<ZeObject*> seen;
  std::vector<ZeObject*> held;
  serializerReach(object, seen, &held, [](const ZeProperty& p) { return !(p.mAttribute & ZeProperty::kAttrReference); });
  self->takeOwnership(object);
  for (ZeObject* own : held)
    if (own != object) self->takeOwnership(own);
}

// Deletes what this read made (and what the constructors of the objects it
// made gave them) that the read's result no longer reaches: objects a slot
// refused, replaced or dropped. A refused document makes nothing.
void ZeObjectSerializer::freeUnreachable(ZeObject* result, ZeObject* given) {
  Work& w = *mpWork;
  if (w.made.empty()) return;
  // An array this read made that does not own its elements keeps none of
  // them: nothing would ever destroy what the read made for it alone.
  const std::unordered_set<const ZeObject*> made(w.made.begin(), w.made.end());
  auto weak = [&](const ZeObject* owner) {
    return owner && made.count(owner) && owner->isKindOf(&ZeArray::DTI) && !static_cast<const ZeArray*>(owner)->mAutoDelete;
  };
  auto holds = [&](const ZeProperty& p) { return !serializerIsArraySlot(p) || !weak(p.mpOwner); };
  std::unordered_set<ZeObject*> reachable;
  if (result) serializerReach(result, reachable, nullptr, holds);
  if (given) serializerReach(given, reachable, nullptr, holds);
  std::unordered_set<ZeObject*> doomed;
  std::vector<ZeObject*> order;
  for (ZeObject* object : w.made)
    if (!reachable.count(object) && !w.members.count(object) && !isDestroyed(object) && doomed.insert(object).second)
      order.push_back(object);
  if (order.empty()) return;
  // The arrays that stay drop what goes.
  for (ZeObject* object : w.made) {
    if (!reachable.count(object) || !weak(object)) continue;
    auto* array = static_cast<ZeArray*>(object);
    for (u32 i = 0; i < array->mLength; ++i)
      if (doomed.count(array->mpArray[i])) array->mpArray[i] = nullptr;
  }
  // A setter the detach calls, or a destructor, may free an object of the
  // list itself: that one is neither visited nor deleted again.
  for (ZeObject* object : order)
    if (!isDestroyed(object)) serializerDetach(object, doomed, 0);
  for (ZeObject* object : order)
    if (!isDestroyed(object)) delete object;
}

ZeObject* ZeObjectSerializer::readObject(ZeStreamReader& reader, ZeObject* object, const ZeProperty* slot) {
  Work& w = *mpWork;
  const u32 head = reader.readU32();
  const u32 classIndex = (head >> 1) & kNoClass;
  if (classIndex == kNoClass) return nullptr;
  const u32 index = head >> 16;
  if (object) enter(index, object);
  else object = tableObject(index);
  Work::ClassIn& entry = w.classesIn[classIndex];
  if (!entry.dti || (object && !object->isKindOf(entry.dti))) {
    object = nullptr;  // an object of another class is never filled
  } else if (object) {
    if (slot && !mayHold(*slot, object)) object = nullptr;
  } else if (slot ? mayCreateFor(*slot, entry.dti) : isCreatable(entry.dti)) {
    object = const_cast<ZeDTI*>(entry.dti)->newInstance();
    enter(index, object);
    noteMade(object);
  }
  if (!object) {
    if (head & 1) reader.skip(reader.readU32() - 4);
    return nullptr;
  }
  if (!(head & 1)) return object;
  if (!entry.bound) bindClassEntry(classIndex, object);
  reader.readU32();  // the length, checked already
  const bool rebase = entry.rebase && object->getDTI() == entry.boundDti;
  ZePropertyList list;
  if (!rebase) object->registerProperties(&list);
  w.open.push_back(object);
  for (u32 d = 0; d < entry.descriptors.size(); ++d) readValues(reader, classIndex, d, object, rebase ? nullptr : &list);
  w.open.pop_back();
  return object;
}


void ZeObjectSerializer::bindClassEntry(u32 entryIndex, ZeObject* object) {
  Work::ClassIn& entry = mpWork->classesIn[entryIndex];
  ZePropertyList list;
  object->registerProperties(&list);
  const u8* base = reinterpret_cast<const u8*>(object);
  const ptrdiff_t size = ptrdiff_t(object->getDTI()->getSize());
  bool inside = true;
  for (Work::Descriptor& d : entry.descriptors) {
    ZeProperty* p = list.findProperty(d.type, d.name);
    d.matched = p != nullptr;
    if (!p) continue;
    d.bound = *p;
    d.bound.mpNewer = d.bound.mpOlder = nullptr;
    d.ownerOffset = reinterpret_cast<const u8*>(p->mpOwner) - base;
    d.valueOffset = p->mpValue ? static_cast<const u8*>(p->mpValue) - base : 0;
    if (d.ownerOffset < 0 || d.ownerOffset >= size || d.valueOffset < 0 || d.valueOffset >= size) inside = false;
  }
  entry.bound = true;
  entry.boundDti = object->getDTI();
  entry.rebase = inside;
}

void ZeObjectSerializer::readValues(ZeStreamReader& reader, u32 entryIndex, u32 descriptor, ZeObject* object,
                                    ZePropertyList* list) {
  Work::Descriptor& d = mpWork->classesIn[entryIndex].descriptors[descriptor];
  ZeProperty property;
  ZeProperty* p = nullptr;
  if (list) {
    p = d.matched ? list->findProperty(d.type, d.name) : nullptr;
  } else if (d.matched) {
    property = d.bound;
    u8* base = reinterpret_cast<u8*>(object);
    property.mpOwner = reinterpret_cast<ZeObject*>(base + d.ownerOffset);
    if (property.mpValue) property.mpValue = base + d.valueOffset;
    p = &property;
  }
  if (!p) {
    skipValues(reader, entryIndex, descriptor);
    return;
  }
  u32 count = reader.readU32();
  // Only as many elements as the property holds are read; the rest are skipped.
  u32 room = 1;
  if (p->isArray()) {
    const bool sized = !p->isAccessor() || releaseKnownElements(*p);
    if (sized && p->isAccessor()) p->setCount(count);
    room = sized ? p->getCount() : 0;
  }
  for (u32 i = 0; i < count; ++i) {
    if (i < room) {
      p->mIndex = i;
      readOneValue(reader, entryIndex, descriptor, *p);
    } else {
      skipOneValue(reader, d.type, d.size);
    }
  }
}

void ZeObjectSerializer::readOneValue(ZeStreamReader& reader, u32 entryIndex, u32 descriptor, ZeProperty& p) {
  const Work::Descriptor& d = mpWork->classesIn[entryIndex].descriptors[descriptor];
  switch (d.type) {
    case ZeProperty::kClass: {
      // An embedded object is filled in place and never owned by a slot; an
      // accessor's class value may be made anew and handed to its setter.
      if (ZeObject* embedded = p.getObject()) {
        mpWork->members.insert(embedded);
        readObject(reader, embedded, nullptr);
        return;
      }
      if (!p.isAccessor()) {
        skipOneValue(reader, ZeProperty::kClass, 0);
        return;
      }
      ZeObject* read = readObject(reader, nullptr, &p);
      if (read && p.setObject(read)) mpWork->members.insert(read);
      return;
    }
    case ZeProperty::kClassRef: {
      ZeObject* read = readObject(reader, p.getObject(), &p);
      if (p.setObject(read)) noteHeld(p, read);
      return;
    }
    case ZeProperty::kBool: p.setU8(reader.readU8() ? 1 : 0); return;
    case ZeProperty::kString: {
      char text[kSerializerTextMax + 1];
      reader.readString(text, kSerializerTextMax);
      p.setString(ZeString(text));
      return;
    }
    case ZeProperty::kProperty:
    case ZeProperty::kPropertyList: readPropertyReference(reader, &p); return;
    default: break;
  }
  if (ZeProperty::isCustomType(d.type)) {
    readCustom(reader, &p);
    return;
  }
  alignas(16) u8 value[ZeProperty::kValueBufferSize] = {};
  if (d.size == 0 || d.size > sizeof value || d.size != p.valueSize() || !hasEncoding(d.type)) {
    reader.skip(d.size);
    return;
  }
  reader.read(value, d.size);
  p.setValue(value, d.size);
}

void ZeObjectSerializer::readPropertyReference(ZeStreamReader& reader, ZeProperty* p) {
  const u32 word = reader.readU32();
  const u16 type = reader.readU8();
  char name[kSerializerTextMax + 1];
  reader.readString(name, kSerializerTextMax);
  if (((word >> 1) & kNoClass) == kNoClass || !p) return;
  ZeObject* owner = tableObject(word >> 16);
  if (!owner) return;
  ZePropertyList list;
  owner->registerProperties(&list);
  if (ZeProperty* found = list.findProperty(type, name)) {
    ZeProperty copy = *found;
    copy.mpNewer = copy.mpOlder = nullptr;
    p->setProperty(copy);
  }
}

void ZeObjectSerializer::readCustom(ZeStreamReader& reader, ZeProperty* p) {
  const u32 n = reader.readU8();
  ZePropertyText pairs[kSerializerCustomPairs];
  char text[kSerializerCustomTextMax + 1];
  for (u32 i = 0; i < n; ++i) {
    reader.readString(text, kSerializerCustomTextMax);
    if (i < kSerializerCustomPairs) pairs[i].mText = text;
  }
  ZePropertyCustomType* custom = p ? ZeProperty::getCustomType(p->mType) : nullptr;
  if (custom) custom->read(p, pairs, n < kSerializerCustomPairs ? n : kSerializerCustomPairs);
}

void ZeObjectSerializer::skipOneValue(ZeStreamReader& reader, u16 type, u32 size) {
  char text[kSerializerTextMax + 1];
  if (serializerIsObject(type)) {
    const u32 head = reader.readU32();
    if (head & 1) reader.skip(reader.readU32() - 4);
  } else if (serializerIsText(type)) {
    reader.readString(text, 0);
  } else if (serializerIsReference(type)) {
    reader.skip(5);
    reader.readString(text, 0);
  } else if (ZeProperty::isCustomType(type)) {
    const u32 n = reader.readU8();
    for (u32 t = 0; t < n; ++t) reader.readString(text, 0);
  } else {
    reader.skip(size);
  }
}

void ZeObjectSerializer::skipValues(ZeStreamReader& reader, u32 entryIndex, u32 descriptor) {
  const Work::Descriptor& d = mpWork->classesIn[entryIndex].descriptors[descriptor];
  const u32 count = reader.readU32();
  if (!serializerIsObject(d.type) && !serializerIsText(d.type) && !serializerIsReference(d.type) &&
      !ZeProperty::isCustomType(d.type)) {
    reader.skip(u32(u64(count) * d.size));  // bounded by the document's check
    return;
  }
  for (u32 i = 0; i < count; ++i) skipOneValue(reader, d.type, d.size);
}
