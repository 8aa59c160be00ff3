// The XML form of the object serializer: objects as "class" elements, values
// as attributes taken by position, arrays as "array" elements.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/object/ZeDTI.h"
#include "core/io/ZeObjectReadScope.h"
#include "core/io/ZeMemoryStream.h"
#include "core/object/ZeObject.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/io/ZeObjectSerializerWork.h"
#include "core/io/ZeObjectXmlHandler.h"
#include "core/object/ZePropertyList.h"
#include "core/io/ZeStream.h"
#include "core/io/ZeTime.h"
#include "core/io/ZeXmlTokenizer.h"
#include "core/io/ZeXmlWriter.h"

namespace {

// The class, classref and array strings must equal the names the property types give for those
// kinds, since the writer takes its element names from the type and the reader matches them
// against these constants.
constexpr const char* kXmlClass = "class";
constexpr const char* kXmlClassRef = "classref";
constexpr const char* kXmlArray = "array";
constexpr const char* kXmlNull = "null";
constexpr const char* kXmlCustom = "custom";
// Objects nest two elements deep each; the writer's stack holds 512.
constexpr u32 kXmlMaxObjectDepth = 250;
// Size of the pair array lent to a custom type when writing; the reader has no such limit and
// sizes its own array by the attributes present.
constexpr u32 kXmlCustomPairs = 16;

// Float words of a composite value and the attribute that carries each.
struct XmlFloatLayout {
  u16 type;
  const char* names;  // blank-separated
  // Entry i is the index of an f32 inside the value as it lies in memory, matching the i-th name.
  // 19 entries fit the longest layout, kObb.
  u8 words[19];
  // Must equal the number of blank-separated names, because the name lookup does not check for
  // running off the end of the string.
  u8 count;
};

// Writer and reader both use this table. Since the reader goes by position and ignores attribute
// names, changing the order of a row's names and words changes the meaning of documents already
// saved. Words that no row entry mentions, such as word 3 of kLine, are not stored and come back
// as zero.
const XmlFloatLayout kXmlFloatLayouts[] = {
    {ZeProperty::kMatrix44, "m00 m01 m02 m03 m10 m11 m12 m13 m20 m21 m22 m23 m30 m31 m32 m33",
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 16},
    {ZeProperty::kVector3, "x y z", {0, 1, 2}, 3},
    {ZeProperty::kFloat3, "x y z", {0, 1, 2}, 3},
    {ZeProperty::kVector4, "x y z w", {0, 1, 2, 3}, 4},
    {ZeProperty::kFloat4, "x y z w", {0, 1, 2, 3}, 4},
    {ZeProperty::kQuaternion, "x y z w", {0, 1, 2, 3}, 4},
    {ZeProperty::kFloat2, "x y", {0, 1}, 2},
    {ZeProperty::kEaseCurve, "p1 p2", {0, 1}, 2},
    {ZeProperty::kLine, "x0 y0 z0 dirx diry dirz", {0, 1, 2, 4, 5, 6}, 6},
    {ZeProperty::kLineSegment, "x0 y0 z0 x1 y1 z1", {0, 1, 2, 4, 5, 6}, 6},
    {ZeProperty::kRay, "x y z dirx diry dirz", {0, 1, 2, 4, 5, 6}, 6},
    {ZeProperty::kPlane, "nx ny nz dist", {0, 1, 2, 3}, 4},
    {ZeProperty::kSphere, "x y z r", {0, 1, 2, 3}, 4},
    {ZeProperty::kCapsule, "x0 y0 z0 x1 y1 z1 r", {0, 1, 2, 4, 5, 6, 8}, 7},
    {ZeProperty::kAabb, "minx miny minz maxx maxy maxz", {0, 1, 2, 4, 5, 6}, 6},
    {ZeProperty::kObb, "x y z m00 m01 m02 m03 m10 m11 m12 m13 m20 m21 m22 m23 m30 m31 m32 m33",
     {16, 17, 18, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 19},
    {ZeProperty::kCylinder, "x0 y0 z0 x1 y1 z1 r", {0, 1, 2, 8, 9, 10, 4}, 7},
    {ZeProperty::kTriangle, "x0 y0 z0 x1 y1 z1 x2 y2 z2", {0, 1, 2, 4, 5, 6, 8, 9, 10}, 9},
    {ZeProperty::kCone, "x0 y0 z0 x1 y1 z1 r0 r1", {0, 1, 2, 4, 5, 6, 3, 7}, 8},
    {ZeProperty::kTorus, "x y z ax ay az r cr", {0, 1, 2, 4, 5, 6, 3, 7}, 8},
    {ZeProperty::kEllipsoid, "x y z rx ry rz", {0, 1, 2, 4, 5, 6}, 6},
    {ZeProperty::kRangeF, "s r", {0, 1}, 2},
    {ZeProperty::kHermiteCurve, "x0 y0 x1 y1 x2 y2 x3 y3 x4 y4 x5 y5 x6 y6 x7 y7",
     {0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15}, 16},
};

// Integer pairs and quadruples of s32 words.
struct XmlIntLayout {
  u16 type;
  const char* names;
  u8 count;
};
// These values are packed s32 words, so the i-th name is simply word i and no word table is
// needed.
const XmlIntLayout kXmlIntLayouts[] = {
    {ZeProperty::kPoint, "x y", 2},
    {ZeProperty::kSize, "w h", 2},
    {ZeProperty::kRect, "l t r b", 4},
    {ZeProperty::kRange, "s r", 2},
};

const XmlFloatLayout* xmlFloatLayout(u16 type) {
  for (const XmlFloatLayout& l : kXmlFloatLayouts)
    if (l.type == type) return &l;
  return nullptr;
}

const XmlIntLayout* xmlIntLayout(u16 type) {
  for (const XmlIntLayout& l : kXmlIntLayouts)
    if (l.type == type) return &l;
  return nullptr;
}

// The i-th blank-separated name of a layout, copied into `out`.
const char* xmlLayoutName(const char* names, u32 i, char* out) {
  const char* p = names;
  // Each step moves past one blank: for "x y z r" and i = 2 it skips "x " and "y " and stops at "z
  // r". The index must be below the layout's count, as strchr finds no blank after the last name.
  for (; i > 0; --i) p = std::strchr(p, ' ') + 1;
  u32 n = 0;
  while (p[n] && p[n] != ' ') out[n] = p[n], ++n;
  // The buffer must hold the longest name and this zero byte; the longest in the tables has four
  // letters, and the caller passes eight bytes.
  out[n] = '\0';
  return out;
}

const char* xmlTypeName(u16 type) {
  // Tested first so that custom types share one element name whatever slot number they have in the
  // running program; the "ctype" attribute tells them apart.
  if (ZeProperty::isCustomType(type)) return kXmlCustom;
  const char* name = ZeProperty::typeName(type);
  return name ? name : "undefined";
}

// The C conversions the reader uses: decimal int (leading blanks and a sign,
// stops at the first other byte), and the u32 reading that takes every byte as
// a digit so that values up to 4,294,967,295 come back exactly.
s32 xmlToInt(const char* text) { return s32(u32(std::strtoll(text, nullptr, 10))); }
u32 xmlToU32(const char* text) {
  u32 value = 0;
  // A minus sign or blank would be counted as a digit too, so this suits only the unsigned text
  // the writer produces.
  for (const char* p = text; *p; ++p) value = value * 10 + u32(*p - '0');
  return value;
}
f64 xmlToDouble(const char* text) { return std::strtod(text, nullptr); }

const char* xmlAttr(const ZeXmlHandler::Attribute* attributes, u32 count, u32 i) {
  // A missing attribute reads as empty text, which the conversions turn into 0, so a shortened
  // element yields zeros instead of reading past the attribute array.
  return i < count && attributes[i].value ? attributes[i].value : "";
}

}  // namespace

// ---- Writing ---------------------------------------------------------------------

bool ZeObjectSerializer::saveXml(ZeStream* stream, const char* name, ZeObject* root, u32 kind) {
  if (!stream || !stream->isWritable()) return false;
  beginTables();
  bool ok;
  {
    ZeXmlWriter writer(stream);
    writer.writeHeader();
    writer.beginElement(kXmlClass);
    // Must come before the object's own attributes: the reader expects the root's type at position
    // 1 and its id at position 2.
    writer.addAttribute("name", name ? name : "");
    writeXmlObject(writer, root, true, kind, 0);
    writer.endElement();
    writer.writeOut();
    // Asked only after writeOut, so that a failure in that last step counts as well. mbFailed
    // reports a tree nested too deeply.
    ok = !writer.hasFailed() && !mbFailed;
  }
  endTables();
  return ok;
}

// Adds to the element the caller has already opened, and leaves closing it to the caller. The type
// and id attributes go first, then the properties as child elements, calling itself for the
// objects they hold.
void ZeObjectSerializer::writeXmlObject(ZeXmlWriter& writer, ZeObject* object, bool contents, u32 kind, u32 depth) {
  Work& w = *mpWork;
  if (!object) {
    writer.addAttribute("type", kXmlNull);
    writer.addAttribute("id", "0");
    return;
  }
  writer.addAttribute("type", object->getDTI()->getName());
  s32 index = findObjectIndex(object);
  // The first meeting gives the object its id; later meetings find the same one, which is how the
  // reader recognises a shared object.
  if (index < 0) index = addObject(object);
  if (index < 0) return;
  std::snprintf(mText, sizeof mText, "%u", u32(index));
  writer.addAttribute("id", mText);
  // An object written before, or reached through a reference-only slot, is just type and id. A
  // reference does not set the flag, so if it comes first the contents still follow at the first
  // slot that stores them.
  if (w.written[u32(index)] || !contents) return;
  if (depth >= kXmlMaxObjectDepth) {
    // Returning leaves the open elements balanced; the failure reaches the caller through
    // saveXml's result. The root is at depth 0, so contents are written down to depth 249.
    mbFailed = true;
    return;
  }
  // Set before the properties are walked, so that an object which leads back to itself ends in a
  // plain id instead of endless recursion.
  w.written[u32(index)] = 1;
  ZePropertyList list;
  object->registerProperties(&list);
  for (ZeProperty* p = list.getLast(); p; p = p->mpNewer) {
    if ((p->mAttribute & ZeProperty::kAttrNotStored) || !isSelected(p->mAttribute, kind)) continue;
    if (!hasEncoding(p->mType)) continue;
    const bool array = p->isArray();
    // A property that is not an array runs the loop once. An empty array still writes its element
    // with count 0, so reading can empty the store.
    const u32 count = array ? p->getCount() : 1;
    if (array) {
      writer.beginElement(kXmlArray);
      writer.addAttribute("name", p->mpName);
      writer.addAttribute("type", xmlTypeName(p->mType));
      std::snprintf(mText, sizeof mText, "%d", s32(count));
      writer.addAttribute("count", mText);
    }
    for (u32 i = 0; i < count; ++i) {
      // The getters below act on the element that mIndex selects, so it has to be set before any
      // of them is called.
      p->mIndex = i;
      writer.beginElement(xmlTypeName(p->mType));
      // Array elements carry no name, which shifts their value attributes one position forward;
      // the reader makes up for this with its `first` argument.
      if (!array) writer.addAttribute("name", p->mpName);
      if (p->mType == ZeProperty::kClass || p->mType == ZeProperty::kClassRef)
        writeXmlObject(writer, p->getObject(), !(p->mAttribute & ZeProperty::kAttrReference), kind, depth + 1);
      else
        writeXmlValue(writer, *p, kind, depth);
      writer.endElement();
    }
    if (array) writer.endElement();
  }
}

void ZeObjectSerializer::writeXmlValue(ZeXmlWriter& writer, ZeProperty& p, u32 kind, u32 depth) {
  char name[8];
  alignas(16) u8 raw[ZeProperty::kValueBufferSize] = {};
  const u32 size = p.valueSize();
  const u16 type = p.mType;
  auto addFloat = [&](const char* attribute, f32 value) {
    std::snprintf(mText, sizeof mText, "%f", f64(value));
    writer.addAttribute(attribute, mText);
  };
  auto addInt = [&](const char* attribute, s64 value, bool isUnsigned) {
    if (isUnsigned) std::snprintf(mText, sizeof mText, "%llu", (unsigned long long)value);
    else std::snprintf(mText, sizeof mText, "%lld", (long long)value);
    writer.addAttribute(attribute, mText);
  };
  if (const XmlFloatLayout* layout = xmlFloatLayout(type)) {
    // A value that cannot be fetched is written as zeros rather than left out, so that the element
    // keeps all its attributes at their positions.
    if (size > sizeof raw || !p.getValue(raw, size)) std::memset(raw, 0, sizeof raw);
    const f32* f = reinterpret_cast<const f32*>(raw);
    // For kCylinder the last name "r" is paired with word 4, so f[4] is written after the two
    // points at words 0 to 2 and 8 to 10.
    for (u32 i = 0; i < layout->count; ++i) addFloat(xmlLayoutName(layout->names, i, name), f[layout->words[i]]);
    return;
  }
  if (const XmlIntLayout* layout = xmlIntLayout(type)) {
    if (!p.getValue(raw, size)) std::memset(raw, 0, sizeof raw);
    const s32* v = reinterpret_cast<const s32*>(raw);
    for (u32 i = 0; i < layout->count; ++i) addInt(xmlLayoutName(layout->names, i, name), v[i], false);
    return;
  }
  switch (type) {
    case ZeProperty::kBool: writer.addAttribute("value", p.getU8() ? "true" : "false"); return;
    case ZeProperty::kU8: addInt("value", p.getU8(), true); return;
    case ZeProperty::kU16: addInt("value", p.getU16(), true); return;
    case ZeProperty::kU32: addInt("value", p.getU32(), true); return;
    // The value passes through s64 and is cast back for printing, which keeps all 64 bits: the
    // largest u64 still prints as 18446744073709551615.
    case ZeProperty::kU64: addInt("value", s64(p.getU64()), true); return;
    // The cast restores the sign that getU8 drops: byte 0xFF is written as -1, and the reader's
    // narrowing turns -1 into 0xFF again.
    case ZeProperty::kS8: addInt("value", s8(p.getU8()), false); return;
    case ZeProperty::kS16: addInt("value", s16(p.getU16()), false); return;
    case ZeProperty::kS32: addInt("value", s32(p.getU32()), false); return;
    case ZeProperty::kS64: addInt("value", s64(p.getU64()), false); return;
    case ZeProperty::kF32: addFloat("value", p.getF32()); return;
    case ZeProperty::kF64:
      std::snprintf(mText, sizeof mText, "%lf", p.getF64());
      writer.addAttribute("value", mText);
      return;
    case ZeProperty::kString: writer.addAttribute("value", p.getString()); return;
    case ZeProperty::kColor: {
      // Alpha is the top byte, then red, green and blue, but alpha is written last: 0x80FF4000
      // gives r 255, g 64, b 0, a 128.
      const u32 c = p.getU32();
      addInt("r", (c >> 16) & 0xFF, false);
      addInt("g", (c >> 8) & 0xFF, false);
      addInt("b", c & 0xFF, false);
      addInt("a", c >> 24, false);
      return;
    }
    case ZeProperty::kRangeU16: {
      ZeRangeU16 range;
      if (!p.get(&range)) range = ZeRangeU16();
      addInt("s", range.mStart, false);
      addInt("r", range.mLength, false);
      return;
    }
    case ZeProperty::kTime: {
      // Stored as calendar fields down to the second; anything finer is not kept. The zero stays
      // in place if the value cannot be fetched.
      s64 t = 0;
      p.getValue(&t, 8);
      addInt("year", ZeTime::getYear(t), false);
      addInt("month", ZeTime::getMonth(t), false);
      addInt("day", ZeTime::getDay(t), false);
      addInt("hour", ZeTime::getHour(t), false);
      addInt("minute", ZeTime::getMinute(t), false);
      addInt("second", ZeTime::getSecond(t), false);
      return;
    }
    case ZeProperty::kProperty:
    case ZeProperty::kPropertyList: {
      ZeProperty target;
      if (p.getProperty(&target) && target.mpOwner) {
        writer.addAttribute("classname", target.mpOwner->getDTI()->getName());
        // An owner not yet met in this document gets a negative id here, and the reader then
        // leaves the property as it is. Only owners written earlier can be linked again.
        addInt("classid", findObjectIndex(target.mpOwner), false);
      } else {
        // A failed lookup may have left something in the target, so it is reset before its type,
        // name and index are written below.
        target = ZeProperty();
        writer.addAttribute("classname", kXmlNull);
        writer.addAttribute("classid", "0");
      }
      addInt("ptype", target.mType, false);
      writer.addAttribute("pname", target.mpName);
      addInt("index", target.mIndex, false);
      return;
    }
    default: break;
  }
  if (ZeProperty::isCustomType(type)) {
    ZePropertyCustomType* custom = ZeProperty::getCustomType(type);
    // Written first because the reader finds the custom type by this text and hands it all
    // attributes that follow.
    writer.addAttribute("ctype", custom ? custom->getTypeName() : "");
    if (!custom) return;
    ZePropertyText pairs[kXmlCustomPairs];
    u32 n = custom->write(&p, pairs, kXmlCustomPairs);
    // The type's return value is not relied on to stay within the array it was given.
    if (n > kXmlCustomPairs) n = kXmlCustomPairs;
    for (u32 i = 0; i < n; ++i) writer.addAttribute(pairs[i].mName.getText(), pairs[i].mText.getText());
  }
}

// ---- Reading ---------------------------------------------------------------------

namespace {

// These elements have a frame in the reader, so start and end must use the same test; other
// elements carry their whole value in attributes.
bool xmlOpensFrame(const char* name) {
  return !std::strcmp(name, kXmlClass) || !std::strcmp(name, kXmlClassRef) || !std::strcmp(name, kXmlArray);
}

// The first pass: sees whether the tokenizer takes the whole document, and
// counts the elements that each "array" element holds, in document order,
// following the frames as the reader opens and closes them.
class XmlCheckHandler : public ZeXmlHandler {
public:
  explicit XmlCheckHandler(std::vector<u32>* arrayElements) : mpArrayElements(arrayElements) {}

  void startElement(const char* name, const Attribute*, u32) override {
    // Counts for the innermost frame before this element opens its own. An array of three objects
    // therefore counts 3, and the objects' own properties add nothing, because the innermost frame
    // is then an object's -1.
    if (!mOpen.empty() && mOpen.back() >= 0) ++(*mpArrayElements)[size_t(mOpen.back())];
    if (!xmlOpensFrame(name)) return;
    s32 array = -1;
    if (!std::strcmp(name, kXmlArray)) {
      array = s32(mpArrayElements->size());
      // The slot is added at the start tag, so an array's number is the order of its start tag,
      // even when arrays nest. The second pass relies on the same numbering.
      mpArrayElements->push_back(0);
    }
    mOpen.push_back(array);
  }
  void endElement(const char* name) override {
    if (xmlOpensFrame(name) && !mOpen.empty()) mOpen.pop_back();
  }

private:
  std::vector<u32>* mpArrayElements;
  std::vector<s32> mOpen;  // per open frame: its "array" number, -1 for an object
};

}  // namespace

// Scans the same bytes twice: first to check the document and count array elements without
// touching any object, then to read it. The setters run during the second pass alone.
ZeObject* ZeObjectSerializer::loadXml(ZeStream* stream, const char* name, ZeObject* object, u32 kind) {
  if (!stream || !stream->isReadable()) return nullptr;
  // Setters called by the clean-up at the end leave what they let go of to it.
  const ZeObjectReadScope reading;
  // The document whole in memory: a document the tokenizer refuses changes nothing.
  std::vector<u8> document;
  u8 chunk[4096];
  for (u32 got; (got = stream->read(chunk, sizeof chunk)) > 0;) document.insert(document.end(), chunk, chunk + got);
  std::vector<u32> arrayElements;
  {
    ZeMemoryStream check(document.data(), u32(document.size()), ZeMemoryStream::kReadable);
    XmlCheckHandler checker(&arrayElements);
    if (!ZeXmlTokenizer(&check).scan(&checker)) return nullptr;
  }
  // The tables keep a pointer to this local object, so it must be declared before them and outlive
  // endTables.
  ZeObject::DestroyWatch destroyed;
  beginTables();
  mpWork->pDestroyed = &destroyed;
  ZeObject* result = nullptr;
  {
    // Ends with this block, before the clean-up below, so that objects let go during the clean-up
    // are no longer handed to adoptDisposed.
    const ZeObjectReadScope taking(&ZeObjectSerializer::adoptDisposed, this);
    ZeObjectXmlHandler handler(this, object, kind, &arrayElements);
    ZeMemoryStream body(document.data(), u32(document.size()), ZeMemoryStream::kReadable);
    // If the scan fails the result stays null, and the clean-up then treats nothing the read made
    // as held by a result.
    if (ZeXmlTokenizer(&body).scan(&handler)) result = handler.getRoot();
  }
  // Needs the record of made objects, so it has to run before endTables.
  freeUnreachable(result, object);
  endTables();
  return result;
}

ZeObject* ZeObjectSerializer::getOrCreateObject(const char* className, u32 index, const ZeProperty* slot) {
  if (index >= kMaxObjects) return nullptr;
  const ZeDTI* dti = ZeDTI::findByName(className, &ZeDTI::root());
  if (ZeObject* held = tableObject(index)) {
    // A table object of another class is not taken, nor one the slot may not hold.
    if (!dti || !held->isKindOf(dti)) return nullptr;
    return !slot || mayHold(*slot, held) ? held : nullptr;
  }
  if (slot ? !mayCreateFor(*slot, dti) : !isCreatable(dti)) return nullptr;
  ZeObject* made = const_cast<ZeDTI*>(dti)->newInstance();
  // Entered before its contents are read, so that objects nested inside it can refer back to it by
  // index.
  enter(index, made);
  noteMade(made);
  return made;
}

ZeObjectXmlHandler::ZeObjectXmlHandler(ZeObjectSerializer* serializer, ZeObject* object, u32 kind,
                                       const std::vector<u32>* arrayElements)
    : mpSerializer(serializer), mpArrayElements(arrayElements), mpGiven(object), mKind(kind) {}

ZeObjectXmlHandler::~ZeObjectXmlHandler() {
  // A scan that stops early leaves frames open, with property lists that endElement did not clear.
  for (Frame& frame : mFrames) frame.mList.clear();
}

// Opens one level for an object, an array (no object, but valid) or an element to be ignored (not
// valid). Ignored elements get a frame too, so that each end tag has a level to close.
void ZeObjectXmlHandler::pushFrame(ZeProperty* property, ZeObject* object, bool valid) {
  if (mDepth + 1 >= s32(kMaxFrames)) {
    ++mSkipped;
    return;
  }
  Frame& frame = mFrames[++mDepth];
  frame.mList.clear();
  frame.mpProperty = property;
  frame.mCounter = 0;
  frame.mbValid = valid;
  frame.mbOpen = object && valid;
  if (frame.mbOpen) {
    // The list stays in the frame until the element ends. An array frame above it points at a
    // property in this list, so it must not be cleared or rebuilt while children are being read.
    object->registerProperties(&frame.mList);
    // Marks the object as being read, which keeps owning slots inside it from taking it.
    // endElement removes it again, guided by mbOpen, so the two must stay paired.
    mpSerializer->mpWork->open.push_back(object);
  }
}

void ZeObjectXmlHandler::startElement(const char* name, const Attribute* attributes, u32 count) {
  const bool opens = xmlOpensFrame(name);
  // "array" elements are numbered as the first pass numbered them, read or not.
  const u32 arrayNumber = !std::strcmp(name, kXmlArray) ? mArrayNumber++ : 0;
  if (mSkipped) {
    // Counts only elements that open frames, since endElement ignores the others; at zero, normal
    // reading resumes.
    if (opens) ++mSkipped;
    return;
  }
  if (mDepth < 0) {
    if (mbRootSeen) return;  // one root element only
    mbRootSeen = true;
    const char* type = xmlAttr(attributes, count, 1);
    if (mpGiven) {
      const ZeDTI* dti = ZeDTI::findByName(type, &ZeDTI::root());
      // A given object is filled only if it is of the class the document names; otherwise the root
      // is null and the whole content is passed over.
      mpRoot = dti && mpGiven->isKindOf(dti) ? mpGiven : nullptr;
    } else {
      mpRoot = mpSerializer->getOrCreateObject(type, u32(xmlToInt(xmlAttr(attributes, count, 2))), nullptr);
    }
    pushFrame(nullptr, mpRoot, mpRoot != nullptr);
    return;
  }
  if (opens && mDepth + 1 >= s32(kMaxFrames)) {
    ++mSkipped;  // no frame left: the element and everything in it are ignored
    return;
  }
  Frame& frame = mFrames[mDepth];
  if (!frame.mbValid) {
    if (opens) pushFrame(nullptr, nullptr, false);
    return;
  }
  u16 code = ZeProperty::typeCodeByName(name);
  ZeProperty* property;
  u32 first;  // position of the first value attribute
  if (frame.mpProperty) {
    property = frame.mpProperty;
    // Elements of an array: their own type must be the array's.
    const u16 elementCode = ZeProperty::isCustomType(property->mType) ? u16(ZeProperty::kCustom) : property->mType;
    if (code != elementCode) {
      if (opens) pushFrame(nullptr, nullptr, false);
      return;
    }
    code = property->mType;
    // Only elements of the right type use up an index: in an s32 array holding s32, f32, s32, the
    // two integers land at 0 and 1.
    property->mIndex = frame.mCounter++;
    // Past the count the store holds: nothing is made or read for it.
    if (property->mIndex >= property->getCount()) {
      if (opens) pushFrame(nullptr, nullptr, false);
      return;
    }
    first = 0;
  } else {
    if (code == ZeProperty::kArray) {
      u16 elementCode = ZeProperty::typeCodeByName(xmlAttr(attributes, count, 1));
      // For an array, attribute 0 is the name, 1 the element type and 2 the count.
      property = frame.mList.findProperty(elementCode, xmlAttr(attributes, count, 0));
      // Custom arrays are named "custom" whatever their slot.
      for (u16 c = ZeProperty::kCustom + 1; !property && elementCode == ZeProperty::kCustom && c <= ZeProperty::kCustomLast; ++c)
        property = frame.mList.findProperty(c, xmlAttr(attributes, count, 0));
    } else {
      property = frame.mList.findProperty(code, xmlAttr(attributes, count, 0));
      if (!property && code == ZeProperty::kCustom) {
        // The document names the custom type by text, not by slot number, so the slots registered
        // to that type are tried until one matches a property of this name.
        ZePropertyCustomType* custom = ZeProperty::findCustomType(xmlAttr(attributes, count, 1));
        for (u16 c = ZeProperty::kCustom; custom && !property && c <= ZeProperty::kCustomLast; ++c)
          if (ZeProperty::getCustomType(c) == custom) property = frame.mList.findProperty(c, xmlAttr(attributes, count, 0));
      }
      // The element name gave only the general custom code; from here on the property's actual
      // type decides how the value is read.
      if (property) code = property->mType;
    }
    if (property && !ZeObjectSerializer::isSelected(property->mAttribute, mKind)) property = nullptr;
    first = 1;
  }
  if (!property) {
    if (opens) pushFrame(nullptr, nullptr, false);
    return;
  }
  if (!std::strcmp(name, kXmlArray)) {
    pushFrame(property, nullptr, true);
    // No more elements than the document holds, so that a count alone sizes no store.
    u32 elements = u32(xmlToInt(xmlAttr(attributes, count, 2))) % 65536;
    if (mpArrayElements && arrayNumber < mpArrayElements->size() && (*mpArrayElements)[arrayNumber] < elements)
      elements = (*mpArrayElements)[arrayNumber];
    // The known elements have to be released before the count changes, because a smaller count may
    // drop some of them.
    if (mpSerializer->releaseKnownElements(*property)) property->setCount(elements);
    else if (!mSkipped) mFrames[mDepth].mbValid = false;
    return;
  }
  readValue(property, code, attributes, count, first);
}

// `first` is the position of the first value attribute: 1 after a name, 0 for array elements.
// Object values also open a frame, so the elements that follow fill that object.
void ZeObjectXmlHandler::readValue(ZeProperty* p, u16 code, const Attribute* attributes, u32 count, u32 first) {
  auto attr = [&](u32 i) { return xmlAttr(attributes, count, first + i); };
  if (code == ZeProperty::kClass) {
    // An embedded object: filled in place, and never taken by a slot that may own it.
    ZeObject* object = p->getObject();
    const u32 index = u32(xmlToInt(attr(1)));
    // Entered under its id so that later property references can find it as an owner.
    if (object && index < ZeObjectSerializer::kMaxObjects) mpSerializer->enter(index, object);
    if (object) mpSerializer->mpWork->members.insert(object);
    pushFrame(nullptr, object, object != nullptr);
    return;
  }
  if (code == ZeProperty::kClassRef) {
    if (!std::strcmp(attr(0), kXmlNull)) {
      p->setObject(nullptr);
      // The element still has an end tag, so an ignored frame is opened for it.
      pushFrame(nullptr, nullptr, false);
      return;
    }
    const u32 index = u32(xmlToInt(attr(1)));
    ZeObject* current = p->getObject();
    const ZeDTI* dti = ZeDTI::findByName(attr(0), &ZeDTI::root());
    // An object already in the slot is reused when its class fits and its id is still free:
    // entering it makes the lookup below return it, so it is updated in place instead of being
    // replaced by a new one.
    if (current && dti && current->isKindOf(dti) && index < ZeObjectSerializer::kMaxObjects &&
        !mpSerializer->tableObject(index))
      mpSerializer->enter(index, current);
    // The same test as the binary form: an object of the slot's class, and never
    // one that would own itself or an object held as a member elsewhere.
    ZeObject* object = mpSerializer->getOrCreateObject(attr(0), index, p);
    // When the lookup refuses, null goes to the setter. When the setter refuses an object just
    // made, its contents are ignored and the clean-up at the end deals with it.
    if (!p->setObject(object)) object = nullptr;
    mpSerializer->noteHeld(*p, object);
    pushFrame(nullptr, object, object != nullptr);
    return;
  }
  if (const XmlFloatLayout* layout = xmlFloatLayout(code)) {
    alignas(16) f32 f[ZeProperty::kValueBufferSize / 4] = {};
    for (u32 i = 0; i < layout->count; ++i) f[layout->words[i]] = f32(xmlToDouble(attr(i)));
    if (code == ZeProperty::kRay) {
      const f32 len = std::sqrt(f[4] * f[4] + f[5] * f[5] + f[6] * f[6]);
      // Six printed decimals leave a direction slightly off unit length, so it is scaled again:
      // (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). A zero direction is kept, which avoids
      // dividing by zero.
      if (len > 0) f[4] /= len, f[5] /= len, f[6] /= len;
    }
    p->setValue(f, p->valueSize());
    return;
  }
  if (const XmlIntLayout* layout = xmlIntLayout(code)) {
    s32 v[4] = {};
    for (u32 i = 0; i < layout->count; ++i) v[i] = xmlToInt(attr(i));
    p->setValue(v, p->valueSize());
    return;
  }
  switch (code) {
    // Only the exact text "true" sets it; "1", "True" or a missing value gives false.
    case ZeProperty::kBool: p->setU8(std::strcmp(attr(0), "true") == 0 ? 1 : 0); return;
    case ZeProperty::kU8:
    // Keeps the low byte for both types, so -1 becomes 255 for kU8 and the bit pattern of -1 for
    // kS8.
    case ZeProperty::kS8: p->setU8(u8(xmlToInt(attr(0)))); return;
    case ZeProperty::kU16:
    case ZeProperty::kS16: p->setU16(u16(xmlToInt(attr(0)))); return;
    case ZeProperty::kS32: p->setU32(u32(xmlToInt(attr(0)))); return;
    case ZeProperty::kU32: p->setU32(xmlToU32(attr(0))); return;
    // The unsigned conversion is needed for the upper half of the range, where strtoll would stop
    // at 9223372036854775807.
    case ZeProperty::kU64: p->setU64(std::strtoull(attr(0), nullptr, 10)); return;
    case ZeProperty::kS64: p->setU64(u64(std::strtoll(attr(0), nullptr, 10))); return;
    case ZeProperty::kF32: p->setF32(f32(xmlToDouble(attr(0)))); return;
    case ZeProperty::kF64: p->setF64(xmlToDouble(attr(0))); return;
    case ZeProperty::kString: p->setString(ZeString(attr(0))); return;
    case ZeProperty::kColor: {
      const u32 r = u32(xmlToInt(attr(0))) & 0xFF, g = u32(xmlToInt(attr(1))) & 0xFF;
      const u32 b = u32(xmlToInt(attr(2))) & 0xFF, a = u32(xmlToInt(attr(3))) & 0xFF;
      // Each part was cut to its low byte, so none can spill into its neighbour: r 255, g 64, b 0,
      // a 128 gives 0x80FF4000.
      p->setU32(a << 24 | r << 16 | g << 8 | b);
      return;
    }
    case ZeProperty::kRangeU16: {
      ZeRangeU16 range;
      range.mStart = u16(xmlToInt(attr(0)));
      range.mLength = u16(xmlToInt(attr(1)));
      p->set(range);
      return;
    }
    case ZeProperty::kTime: {
      const s64 t = ZeTime::fromCalendar(xmlToInt(attr(0)), xmlToInt(attr(1)), xmlToInt(attr(2)), xmlToInt(attr(3)),
                                         xmlToInt(attr(4)), xmlToInt(attr(5)));
      p->setValue(&t, 8);
      return;
    }
    case ZeProperty::kProperty:
    case ZeProperty::kPropertyList: {
      const s32 index = xmlToInt(attr(1));
      if (!std::strcmp(attr(0), kXmlNull) || index < 0 || u32(index) >= ZeObjectSerializer::kMaxObjects) return;
      // The table holds only objects met so far, so a reference to one that comes later in the
      // document leaves the property unchanged.
      ZeObject* owner = mpSerializer->tableObject(u32(index));
      if (!owner) return;
      ZePropertyList list;
      owner->registerProperties(&list);
      ZeProperty* found = list.findProperty(u16(xmlToInt(attr(2))), attr(3));
      if (!found) return;
      ZeProperty copy = *found;
      // The list is local and goes away at the end of this case, so the copy must not keep links
      // to its neighbours there.
      copy.mpNewer = copy.mpOlder = nullptr;
      if (count > 5) copy.mIndex = u32(xmlToInt(attr(4)));
      p->setProperty(copy);
      return;
    }
    default: break;
  }
  if (ZeProperty::isCustomType(code)) {
    ZePropertyCustomType* custom = ZeProperty::findCustomType(attr(0));
    // Also keeps the subtraction below from wrapping when there is no type attribute.
    if (!custom || count < first + 1) return;
    // What follows the type attribute: name, ctype, x, y with first = 1 gives 4 - 1 - 1 = 2 pairs.
    const u32 n = count - first - 1;
    std::vector<ZePropertyText> pairs(n);
    for (u32 i = 0; i < n; ++i) {
      pairs[i].mName = attributes[first + 1 + i].name;
      pairs[i].mText = attributes[first + 1 + i].value;
    }
    custom->read(p, pairs.data(), n);
  }
}

void ZeObjectXmlHandler::endElement(const char* name) {
  if (std::strcmp(name, kXmlClass) && std::strcmp(name, kXmlClassRef) && std::strcmp(name, kXmlArray)) return;
  // Skipped elements lie inside the deepest open frame, so they have to be counted off before that
  // frame may be closed.
  if (mSkipped) {
    --mSkipped;
    return;
  }
  if (mDepth < 0) return;
  Frame& frame = mFrames[mDepth--];
  frame.mList.clear();
  frame.mpProperty = nullptr;
  // Only frames that registered an object added to the open list; array and ignored frames must
  // not remove an entry that belongs to an outer object.
  if (frame.mbOpen) mpSerializer->mpWork->open.pop_back();
  frame.mbOpen = false;
}
