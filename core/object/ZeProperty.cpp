// Property records: the type table, custom types, typed access and the conversions across types.
#include "core/object/ZeProperty.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "core/ZeError.h"
#include "core/object/ZePropertyList.h"
#include "core/math/ZeVector.h"

namespace {

// Describes, reads and writes single values through ZeProperty records. The init methods fill a
// record either with a member's address or with getter and setter thunks, and the access methods
// branch on that. Typed reads and writes mostly funnel into getValue and setValue, which check the
// width against the type table before copying; objects, texts and nested records have paths of
// their own where a plain byte copy would not do. The conversions sit on top of these. Custom
// types share one static slot table, and a type has to be registered there before records naming
// it are filled, because the slot decides the type code.
constexpr u8 kPropSizePointer = 0xFE;  // pointer-valued in memory
// Both markers lie above the largest real size in the table, 80, so valueSizeOf can tell them
// apart from byte counts.
constexpr u8 kPropSizeRecord = 0xFF;   // one ZeProperty record

// For vector3, 16 bytes with mask 0x7, words 0 to 2 are copied and bytes 12 to 15 are left alone.
// Mask 0x77 takes words 0 to 2 and 4 to 6.
struct PropTypeInfo {
  const char* mpName;
  u8 mSize;
  // Bit n set: the 4-byte word n carries meaning. 0: every byte does. Padded
  // vectors leave their spare words out, so gets and sets never touch them.
  u32 mWords;
};

// Indexed directly by type code, so the rows must stay in the order of ZeProperty::Type. The names
// are compared exactly, including case; changing a spelling changes what typeCodeByName finds.
constexpr PropTypeInfo kPropTypes[ZeProperty::kCustom + 1] = {
    {"undefined", 0, 0},
    {"class", kPropSizePointer, 0},
    {"classref", kPropSizePointer, 0},
    {"bool", 1, 0},
    {"u8", 1, 0},
    {"u16", 2, 0},
    {"u32", 4, 0},
    {"u64", 8, 0},
    {"s8", 1, 0},
    {"s16", 2, 0},
    {"s32", 4, 0},
    {"s64", 8, 0},
    {"f32", 4, 0},
    {"f64", 8, 0},
    {"string", kPropSizePointer, 0},
    {"color", 4, 0},
    {"point", 8, 0},
    {"size", 8, 0},
    {"rect", 16, 0},
    {"matrix44", 64, 0},
    {"vector3", 16, 0x7},
    {"vector4", 16, 0},
    {"quaternion", 16, 0},
    {"property", kPropSizeRecord, 0},
    {"event", 0, 0},
    {"group", 0, 0},
    {"pagebegin", 0, 0},
    {"pageend", 0, 0},
    {"event32", 0, 0},
    {"array", 0, 0},
    {"propertylist", 0, 0},
    {"groupend", 0, 0},
    {"cstring", kPropSizePointer, 0},
    {"time", 8, 0},
    {"float2", 8, 0},
    {"float3", 12, 0},
    {"float4", 16, 0},
    {"float3x3", 36, 0},
    {"float4x3", 48, 0},
    {"float4x4", 64, 0},
    {"easecurve", 8, 0},
    {"line", 32, 0x77},
    {"linesegment", 32, 0x77},
    {"ray", 32, 0x77},
    {"Plane", 16, 0},
    {"sphere", 16, 0},
    {"capsule", 48, 0x177},
    {"aabb", 32, 0x77},
    {"obb", 80, 0x7FFFF},
    {"cylinder", 64, 0x717},
    {"triangle", 48, 0x777},
    {"cone", 32, 0},
    {"torus", 32, 0},
    {"ellpsoid", 32, 0x77},
    {"range", 8, 0},
    {"rangef", 8, 0},
    {"rangeu16", 4, 0},
    {"hermitecurve", 64, 0},
    {"custom", kPropSizePointer, 0},
};

// Borrowed pointers; index i stands for type code kCustom + i, and null marks a free slot.
ZePropertyCustomType* sPropCustomTypes[ZeProperty::kCustomTypeCount];

void copyPropValue(void* destination, const void* source, u16 type, u32 size) {
  // Custom codes above kCustom have no row in the table; they hold a plain pointer and are copied
  // whole.
  const u32 words = type <= ZeProperty::kCustom ? kPropTypes[type].mWords : 0;
  if (words == 0) {
    std::memmove(destination, source, size);
    return;
  }
  // Words outside the mask keep what the destination held before.
  for (u32 w = 0; w < size / 4; ++w)
    if (words & (1u << w))
      std::memcpy(static_cast<u8*>(destination) + w * 4, static_cast<const u8*>(source) + w * 4, 4);
}

// Float to integer, truncated toward zero; out-of-range values saturate, NaN gives 0.
s64 propTruncToS64(f64 value) {
  // NaN is the only value unequal to itself. It would slip through both range tests below and
  // reach a cast that is undefined for it.
  if (!(value == value)) return 0;
  // The constant rounds to 2^63 as an f64, the first value too large for s64, hence >= and not >.
  if (value >= 9223372036854775807.0) return INT64_MAX;
  if (value <= -9223372036854775808.0) return INT64_MIN;
  return s64(value);
}

// Goes through 64 bits so that the range test comes before the narrowing: 3e9 becomes 3000000000
// and then INT32_MAX.
s32 propTruncToS32(f32 value) {
  const s64 wide = propTruncToS64(value);
  return wide > INT32_MAX ? INT32_MAX : (wide < INT32_MIN ? INT32_MIN : s32(wide));
}

// Negative values end at 0 and large ones at 65535: -5 gives 0, 70000 gives 65535, 12.9 gives 12.
u16 propTruncToU16(f32 value) {
  const s64 wide = propTruncToS64(value);
  return wide > 0xFFFF ? 0xFFFF : (wide < 0 ? 0 : u16(wide));
}

// A colour channel: clamped to [0, 1] (NaN as 0), times 255, truncated.
u32 propChannelByte(f32 value) {
  // Written as a negation so that NaN, for which every comparison is false, also ends here.
  if (!(value > 0)) return 0;
  if (value > 1) value = 1;
  // Truncates, so 0.5 gives 127 and only 1 reaches 255.
  return u32(value * 255.0f);
}

}  // namespace

// ---- Descriptions ------------------------------------------------------------

void ZeProperty::initMember(ZeObject* owner, u16 type, const char* name, void* address, u16 attribute) {
  *this = ZeProperty();
  // The pointer is kept, not the text, so the name must outlive the record. Null becomes an empty
  // text, which lets other code compare and print names without a test. The reset before this also
  // clears the list links, so a record that sits in a list must not be filled again this way.
  mpName = name ? name : "";
  mType = type;
  mAttribute = attribute;
  mpOwner = owner;
  mpValue = address;
}

void ZeProperty::initMemberArray(ZeObject* owner, u16 type, const char* name, void* address, u32 count,
                                 u16 attribute) {
  initMember(owner, type, name, address, attribute | kAttrArray);
  // Comes after initMember, whose reset would put the count back to 0.
  mCount = count;
}

void ZeProperty::initAccessor(ZeObject* owner, u16 type, const char* name, Getter getter, Setter setter,
                              u16 attribute, CountGetter countGetter, CountSetter countSetter) {
  *this = ZeProperty();
  mpName = name ? name : "";
  mType = type;
  // The accessor bit is added here whatever the caller passes, since isAccessor alone decides
  // between thunks and mpValue.
  mAttribute = attribute | kAttrAccessor;
  mpOwner = owner;
  mpGetter = getter;
  mpSetter = setter;
  mpCountGetter = countGetter;
  mpCountSetter = countSetter;
}

namespace {
// Answers the code of the slot whose type has this name, for instance 61 for slot 3. An unknown or
// null name gives kCustom, which is also the code of slot 0, so the result alone does not prove a
// match.
u16 propCustomCode(const char* customTypeName) {
  for (u32 i = 0; i < ZeProperty::kCustomTypeCount; ++i) {
    ZePropertyCustomType* custom = sPropCustomTypes[i];
    if (custom && customTypeName && std::strcmp(custom->getTypeName(), customTypeName) == 0)
      return u16(ZeProperty::kCustom + i);
  }
  return ZeProperty::kCustom;
}
}  // namespace

void ZeProperty::initCustomField(ZeObject* owner, const char* name, const char* customTypeName, void* address,
                                 u16 attribute, u32 count) {
  initMember(owner, propCustomCode(customTypeName), name, address, attribute);
  // The count alone does not make an array; the caller has to pass kAttrArray as well for mIndex
  // to apply.
  mCount = count;
}

void ZeProperty::initCustomAccessor(ZeObject* owner, const char* name, const char* customTypeName,
                                    Getter getter, Setter setter, u16 attribute, CountGetter countGetter,
                                    CountSetter countSetter) {
  initAccessor(owner, propCustomCode(customTypeName), name, getter, setter, attribute, countGetter,
               countSetter);
}

void ZeProperty::initEvent(ZeObject* owner, const char* name, Method method, u16 attribute) {
  initMember(owner, kEvent, name, nullptr, attribute);
  // Set after initMember, which clears it.
  mpMethod = method;
}

void ZeProperty::initEvent32(ZeObject* owner, const char* name, Method method, u32 argument, u16 attribute) {
  initMember(owner, kEvent32, name, nullptr, attribute);
  mpMethod = method;
  // An event has no elements, so mCount is free to carry the argument that invokeEvent passes on.
  mCount = argument;
}

// A marker has no address and its types have size 0, so getValue and setValue turn it away by
// width.
void ZeProperty::initMarker(ZeObject* owner, u16 type, const char* caption, u16 attribute) {
  initMember(owner, type, caption, nullptr, attribute);
}

// ---- Types -------------------------------------------------------------------

u16 ZeProperty::typeCodeByName(const char* text) {
  // Covers the built-in table only; names of registered custom types are found by findCustomType.
  // The result 0 can mean an unknown name or the text "undefined".
  if (!text) return kUndefined;
  for (u16 code = 0; code <= kCustom; ++code)
    if (std::strcmp(kPropTypes[code].mpName, text) == 0) return code;
  return kUndefined;
}

// Null also for the custom codes 59 to 73, so callers need a substitute text, as refuseWrite has.
const char* ZeProperty::typeName(u16 type) { return type <= kCustom ? kPropTypes[type].mpName : nullptr; }

u32 ZeProperty::valueSizeOf(u16 type) {
  // Every custom type holds one object pointer, whatever its slot.
  if (isCustomType(type)) return sizeof(void*);
  // Custom codes were answered above; without this test other large codes would index past the
  // table. Size 0 means there is no value to read or write.
  if (type > kCustom) return 0;
  switch (kPropTypes[type].mSize) {
    case kPropSizePointer:
      return sizeof(void*);
    case kPropSizeRecord:
      return sizeof(ZeProperty);
    default:
      return kPropTypes[type].mSize;
  }
}

// Takes the first free slot and keeps the pointer, so the object has to live until it is
// unregistered.
s32 ZeProperty::registerCustomType(ZePropertyCustomType* customType) {
  for (u32 i = 0; i < kCustomTypeCount; ++i) {
    if (!sPropCustomTypes[i]) {
      sPropCustomTypes[i] = customType;
      return s32(i);
    }
  }
  diagnostic("custom property type \"%s\" refused: all %u slots are taken", customType->getTypeName(),
             kCustomTypeCount);
  return -1;
}

// The other types keep their slots and therefore their codes. Existing records with the freed code
// find null in getCustomType, or whichever type takes the slot next.
void ZeProperty::unregisterCustomType(ZePropertyCustomType* customType) {
  for (ZePropertyCustomType*& slot : sPropCustomTypes)
    if (slot == customType) slot = nullptr;
}

ZePropertyCustomType* ZeProperty::findCustomType(const char* text) {
  const u16 code = propCustomCode(text);
  ZePropertyCustomType* custom = sPropCustomTypes[code - kCustom];
  // The name is compared again because propCustomCode answers slot 0 for unknown names too.
  return custom && text && std::strcmp(custom->getTypeName(), text) == 0 ? custom : nullptr;
}

ZePropertyCustomType* ZeProperty::getCustomType(u16 type) {
  return isCustomType(type) ? sPropCustomTypes[type - kCustom] : nullptr;
}

void ZeProperty::diagnostic(const char* format, ...) {
  const ZeMessageSink& sink = ZeMessageSink::global();
  const ZeMessageSink::Output output = sink.mOutput[ZeMessageSink::kOutputError];
  if (!output) return;
  char text[ZeError::kMessageSize];
  const int prefix = std::snprintf(text, sizeof text, "property: ");
  va_list args;
  va_start(args, format);
  // The size leaves out one byte so that the newline still fits after a message that was cut off.
  std::vsnprintf(text + prefix, sizeof text - prefix - 1, format, args);
  va_end(args);
  std::strcat(text, "\n");
  output(text, sink.mpUser[ZeMessageSink::kOutputError]);
}

// ---- Counts and events ---------------------------------------------------------

u32 ZeProperty::getCount() const {
  // For accessors the owner is asked each time and mCount is ignored; without a count getter an
  // array accessor has no valid index.
  if (isAccessor()) return mpCountGetter ? mpCountGetter(mpOwner) : 0;
  return mCount;
}

bool ZeProperty::setCount(u32 count) {
  if (isAccessor()) {
    // The owner may ignore the count; true only means that there was a setter to call.
    if (mpCountSetter) mpCountSetter(mpOwner, count);
    return mpCountSetter != nullptr;
  }
  // A member array has a fixed size: a larger count would let later writes run past it.
  if (isArray() && count > mCount) return refuseWrite("count above the array's size");
  // Lowering is one-way for a member array: after going from 8 to 5, a request for 6 is refused.
  mCount = count;
  return true;
}

void ZeProperty::invokeEvent() const {
  if (!mpMethod) return;
  if (mType == kEvent)
    mpMethod(mpOwner, 0);
  else if (mType == kEvent32)
    mpMethod(mpOwner, mCount);
}

// ---- Reading and writing -------------------------------------------------------

bool ZeProperty::indexInRange() const { return !isArray() || mIndex < getCount(); }

// Null stands for both a missing address and an index at or past the count.
void* ZeProperty::elementAddress() const {
  if (!mpValue) return nullptr;
  if (!isArray()) return mpValue;
  if (mIndex >= mCount) return nullptr;
  // Steps by the width from the type table: index 3 of a u32 array lies 12 bytes in. The product
  // is formed in size_t so that it is not limited to 32 bits.
  return static_cast<u8*>(mpValue) + size_t(mIndex) * valueSize();
}

// Always answers false, so a caller can report and fail in one return statement.
bool ZeProperty::refuseWrite(const char* why) const {
  diagnostic("\"%s\" (%s) not written: %s", mpName, typeName(mType) ? typeName(mType) : "custom", why);
  return false;
}

// On failure nothing is written to `out`; the typed getters below rely on that to answer 0. Texts
// are left out because their stored form differs between members and accessors.
bool ZeProperty::getValue(void* out, u32 size) const {
  if (size == 0 || size != valueSize() || mType == kString || mType == kCString) return false;
  if (!isAccessor()) {
    const void* source = elementAddress();
    if (!source) return false;
    copyPropValue(out, source, mType, size);
    return true;
  }
  if (!mpGetter || !indexInRange()) return false;
  alignas(16) u8 buffer[kValueBufferSize] = {};
  // The getter may fill the buffer or return a pointer to its own storage, so the value is read
  // from the returned pointer and not from the buffer.
  const void* source = mpGetter(mpOwner, buffer, accessIndex());
  if (!source) return false;
  copyPropValue(out, source, mType, size);
  return true;
}

bool ZeProperty::setValue(const void* value, u32 size) {
  if (size == 0 || size != valueSize()) return refuseWrite("value of the wrong width");
  if (mType == kString || mType == kCString) return refuseWrite("texts are set with setString");
  // For an embedded object mpValue is the object itself, so copying a pointer there would
  // overwrite its first bytes.
  if (mType == kClass && !isAccessor()) return refuseWrite("an embedded object cannot be replaced");
  if (!isAccessor()) {
    void* destination = elementAddress();
    if (!destination) return refuseWrite("index outside the array");
    copyPropValue(destination, value, mType, size);
    return true;
  }
  if (!indexInRange()) return refuseWrite("index outside the array");
  if (!mpSetter) return true;  // a display value: its setter ignores what it is given
  // The setter may read a wider parameter than the value: hand it a zero-padded copy.
  alignas(16) u8 buffer[kValueBufferSize] = {};
  // Copies the full width, spare words included; the word mask applies only to the member path
  // above.
  std::memcpy(buffer, value, size);
  // A setter that answers true ends the expression; false goes on to refuseWrite, which reports it
  // and answers false.
  return mpSetter(mpOwner, buffer, accessIndex()) || refuseWrite("refused by the owner");
}

u8 ZeProperty::getU8() const {
  u8 value = 0;
  getValue(&value, sizeof value);
  return value;
}

u16 ZeProperty::getU16() const {
  u16 value = 0;
  getValue(&value, sizeof value);
  return value;
}

u32 ZeProperty::getU32() const {
  // Only the width is checked, not the type: an f32 record holding 1.0 reads as 0x3F800000 here.
  u32 value = 0;
  getValue(&value, sizeof value);
  return value;
}

u64 ZeProperty::getU64() const {
  u64 value = 0;
  getValue(&value, sizeof value);
  return value;
}

f32 ZeProperty::getF32() const {
  f32 value = 0;
  getValue(&value, sizeof value);
  return value;
}

f64 ZeProperty::getF64() const {
  f64 value = 0;
  getValue(&value, sizeof value);
  return value;
}

// In accessor mode the getter delivers a pointer for all object types, kClass included. Members
// differ: kClass is the object in place, the others store a pointer to it.
ZeObject* ZeProperty::getObject() const {
  if (!isObjectType(mType)) return nullptr;
  if (isAccessor()) {
    if (!mpGetter) return nullptr;
    if (isArray()) {
      const u32 count = mpCountGetter ? mpCountGetter(mpOwner) : 0;
      if (mIndex >= count) return nullptr;
    }
    alignas(16) u8 buffer[kValueBufferSize] = {};
    const void* source = mpGetter(mpOwner, buffer, accessIndex());
    ZeObject* object = nullptr;
    if (source) std::memcpy(&object, source, sizeof object);
    return object;
  }
  if (!mpValue) return nullptr;
  if (mType == kClass) {
    // Embedded objects: the value address is the object; array elements follow
    // each other at the instance size of the first element's class.
    auto* first = static_cast<ZeObject*>(mpValue);
    if (!isArray()) return first;
    if (mIndex >= mCount) return nullptr;
    // elementAddress cannot serve here, because valueSizeOf gives kClass the width of a pointer.
    // With instances of 48 bytes, index 2 lies 96 bytes in.
    return reinterpret_cast<ZeObject*>(static_cast<u8*>(mpValue) +
                                       size_t(mIndex) * first->getDTI()->getSize());
  }
  const void* source = elementAddress();
  ZeObject* object = nullptr;
  if (source) std::memcpy(&object, source, sizeof object);
  return object;
}

bool ZeProperty::setObject(ZeObject* object) {
  if (!isObjectType(mType)) return refuseWrite("not an object-valued property");
  // Null passes the class test and clears the reference; a record without mpClass takes any
  // object.
  if (object && mpClass && !object->isKindOf(mpClass)) return refuseWrite("object of the wrong class");
  // The value is the pointer itself, hence its address is handed over.
  return setValue(&object, sizeof object);
}

// The text is not copied, so the result is good only as long as the owner keeps that text
// unchanged.
const char* ZeProperty::getString() const {
  if (mType != kString && mType != kCString) return "";
  const char* text = nullptr;
  if (isAccessor()) {
    if (!mpGetter || !indexInRange()) return "";
    alignas(16) u8 buffer[kValueBufferSize] = {};
    const void* source = mpGetter(mpOwner, buffer, accessIndex());
    // An accessor delivers a character pointer for both text types, unlike a kString member, whose
    // address is a ZeString.
    if (source) std::memcpy(&text, source, sizeof text);
  } else if (const void* source = elementAddress()) {
    if (mType == kString)
      text = static_cast<const ZeString*>(source)->getText();
    else
      std::memcpy(&text, source, sizeof text);
  }
  return text ? text : "";
}

bool ZeProperty::setString(const ZeString& text) {
  if (mType != kString && mType != kCString) return refuseWrite("not a text property");
  if (isAccessor()) {
    if (!indexInRange()) return refuseWrite("index outside the array");
    if (!mpSetter) return true;
    // The setter receives the ZeString itself and not a buffered copy of bytes, since a ZeString
    // is no plain value.
    return mpSetter(mpOwner, &text, accessIndex()) || refuseWrite("refused by the owner");
  }
  // A C-string member only points at text it does not own; nothing here could keep the new text alive.
  if (mType == kCString) return refuseWrite("a C-string member cannot take a new text");
  // Text arrays are stepped by the width of a pointer, which requires a ZeString to be exactly
  // that size.
  void* destination = elementAddress();
  if (!destination) return refuseWrite("index outside the array");
  *static_cast<ZeString*>(destination) = text;
  return true;
}

bool ZeProperty::getProperty(ZeProperty* out) const {
  if (mType == kPropertyList && !isAccessor()) {
    // For a list member, mIndex selects a record even without kAttrArray, because the list is
    // itself the sequence.
    const ZeProperty* record = mpValue ? static_cast<const ZePropertyList*>(mpValue)->getAt(mIndex) : nullptr;
    if (!record) return false;
    *out = *record;
    return true;
  }
  if (mType != kProperty && mType != kPropertyList) return false;
  if (isAccessor()) {
    if (!mpGetter || !indexInRange()) return false;
    alignas(16) u8 buffer[kValueBufferSize] = {};
    const void* source = mpGetter(mpOwner, buffer, accessIndex());
    if (!source) return false;
    std::memcpy(static_cast<void*>(out), source, sizeof(ZeProperty));
    return true;
  }
  // Only a kProperty member gets here, whose value is one whole record.
  return getValue(out, sizeof(ZeProperty));
}

bool ZeProperty::setProperty(const ZeProperty& value) {
  if (mType == kPropertyList && !isAccessor()) {
    auto* list = static_cast<ZePropertyList*>(mpValue);
    if (!list) return refuseWrite("no list");
    ZeProperty* record = list->getAt(mIndex);
    // Any index without a record adds the new one to the list, so the index asked for need not be
    // the place it gets.
    if (!record) return list->add(value) != nullptr;
    // Replace the contents but keep the record's place in its list.
    ZeProperty* newer = record->mpNewer;
    ZeProperty* older = record->mpOlder;
    *record = value;
    // Without restoring both links the assignment would bring in those of `value` and break the
    // chain of the list.
    record->mpNewer = newer;
    record->mpOlder = older;
    return true;
  }
  if (mType != kProperty && mType != kPropertyList) return refuseWrite("not a property-valued property");
  if (isAccessor()) {
    if (!indexInRange()) return refuseWrite("index outside the array");
    if (!mpSetter) return true;
    return mpSetter(mpOwner, &value, accessIndex()) || refuseWrite("refused by the owner");
  }
  return setValue(&value, sizeof(ZeProperty));
}

// ---- Conversions -----------------------------------------------------------------

s64 ZeProperty::getAsInteger() const {
  switch (mType) {
    case kBool:
    case kU8:
      return getU8();
    case kU16:
      return getU16();
    case kS8:
      // The byte is read unsigned and then reinterpreted, so 0xFF becomes -1 and not 255.
      return s8(getU8());
    case kS16:
      return s16(getU16());
    case kU32:
      return getU32();
    case kS32:
      return s32(getU32());
    case kU64:
    case kS64:
      // u64 values above INT64_MAX come out negative.
      return s64(getU64());
    case kF32:
      return propTruncToS64(getF32());
    case kF64:
      return propTruncToS64(getF64());
    default:
      return 0;
  }
}

// Does not convert integer types: a u32 record holding 5 gives 0 here, and getAsInteger is the one
// to ask.
f64 ZeProperty::getAsFloat() const {
  if (mType == kF32) return getF32();
  if (mType == kF64) return getF64();
  return 0;
}

bool ZeProperty::setFromInteger(s32 value) {
  switch (mType) {
    case kBool:
      return setU8(value != 0);
    case kU8:
    case kS8:
      // Keeps the low 8 bits without saturating: 300 is stored as 44, and -1 as 0xFF, which an s8
      // record reads back as -1.
      return setU8(u8(value));
    case kU16:
    case kS16:
      return setU16(u16(value));
    case kU32:
    case kS32:
      return setU32(u32(value));
    case kU64:
    case kS64:
      // Widened as signed first, so -1 fills all 64 bits and reads back as -1 from an s64.
      return setU64(u64(s64(value)));
    case kF32:
      // An f32 holds whole numbers exactly only up to 2^24: 16777217 is stored as 16777216.
      return setF32(f32(value));
    case kF64:
      return setF64(f64(value));
    default:
      // Fails without a diagnostic, unlike the refusals in setValue.
      return false;
  }
}

ZeVector4 ZeProperty::getAsVector4() const {
  f32 f[4] = {};
  switch (mType) {
    case kColor: {
      const u32 c = getU32();
      // The top byte goes to w and the next three to x, y and z: 0x80FF0000 gives x = 1, y = z = 0
      // and w of about 0.502.
      return {f32((c >> 16) & 0xFF) / 255.0f, f32((c >> 8) & 0xFF) / 255.0f, f32(c & 0xFF) / 255.0f,
              f32(c >> 24) / 255.0f};
    }
    case kVector3: {
      ZeVector3 v;
      getValue(&v, sizeof v);
      return {v.x, v.y, v.z, 0};
    }
    case kFloat3:
      getValue(f, 12);
      return {f[0], f[1], f[2], 0};
    case kVector4:
    case kFloat4:
      getValue(f, 16);
      return {f[0], f[1], f[2], f[3]};
    case kFloat2:
    case kEaseCurve:
      getValue(f, 8);
      return {f[0], f[1], 0, 0};
    case kRange: {
      ZeRange r;
      getValue(&r, sizeof r);
      // Ranges convert to start and end, not start and length: start 10 with length 5 gives x =
      // 10, y = 15. The sum is formed in 64 bits so that it cannot overflow.
      return {f32(r.mStart), f32(s64(r.mStart) + r.mLength), 0, 0};
    }
    case kRangeF: {
      ZeRangeF r;
      getValue(&r, sizeof r);
      return {r.mStart, r.mStart + r.mLength, 0, 0};
    }
    case kRangeU16: {
      ZeRangeU16 r;
      getValue(&r, sizeof r);
      return {f32(r.mStart), f32(u32(r.mStart) + r.mLength), 0, 0};
    }
    default:
      return {0, 0, 0, 0};
  }
}

bool ZeProperty::setFromVector4(const ZeVector4& v) {
  switch (mType) {
    case kColor:
      // Reverses the byte order of getAsVector4: (1, 0, 0, 0.5) packs to 0x7FFF0000.
      return setU32(propChannelByte(v.w) << 24 | propChannelByte(v.x) << 16 | propChannelByte(v.y) << 8 |
                    propChannelByte(v.z));
    case kVector3: {
      const ZeVector3 value(v.x, v.y, v.z);
      return setValue(&value, sizeof value);
    }
    case kFloat3: {
      const f32 f[3] = {v.x, v.y, v.z};
      return setValue(f, sizeof f);
    }
    case kVector4:
    case kFloat4: {
      const f32 f[4] = {v.x, v.y, v.z, v.w};
      return setValue(f, sizeof f);
    }
    case kFloat2:
    case kEaseCurve: {
      const f32 f[2] = {v.x, v.y};
      return setValue(f, sizeof f);
    }
    case kRange: {
      // x and y are the two ends in either order: (15, 10) is stored as start 10, length 5.
      const ZeRange r = makeRange(propTruncToS32(v.x), propTruncToS32(v.y));
      return setValue(&r, sizeof r);
    }
    case kRangeF: {
      const f32 low = v.x < v.y ? v.x : v.y;
      const f32 high = v.x < v.y ? v.y : v.x;
      const ZeRangeF r{low, high - low};
      return setValue(&r, sizeof r);
    }
    case kRangeU16: {
      const ZeRangeU16 r = makeRangeU16(propTruncToU16(v.x), propTruncToU16(v.y));
      return setValue(&r, sizeof r);
    }
    default:
      return false;
  }
}

// Types without a matrix form, and reads that fail, give the matrix as default-constructed.
ZeMatrix ZeProperty::getAsMatrix44() const {
  ZeMatrix m;
  f32 f[16] = {};
  switch (mType) {
    case kMatrix44:
    case kFloat4x4:
    case kHermiteCurve:
      if (getValue(f, 64))
        for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = f[i];
      break;
    case kFloat3x3:
      if (getValue(f, 36)) {
        // The nine floats are three packed rows, so row 2 starts at f[6]. The fourth row and
        // column are filled in as in an identity matrix.
        for (int r = 0; r < 3; ++r) m[r] = ZeVector4(f[r * 3], f[r * 3 + 1], f[r * 3 + 2], 0);
        m[3] = ZeVector4(0, 0, 0, 1);
      }
      break;
    case kFloat4x3:
      if (getValue(f, 48))
        for (int r = 0; r < 4; ++r)
          m[r] = ZeVector4(f[r * 3], f[r * 3 + 1], f[r * 3 + 2], r == 3 ? 1.0f : 0.0f);
      break;
    default:
      break;
  }
  return m;
}

// Row r, column c goes to f[r * 3 + c] in the packed forms, so m[2][1] lands in f[7]. float3x3
// drops the fourth row and column and float4x3 the fourth column, whatever they hold.
bool ZeProperty::setFromMatrix44(const ZeMatrix& m) {
  f32 f[16];
  switch (mType) {
    case kMatrix44:
    case kFloat4x4:
    case kHermiteCurve:
      for (int i = 0; i < 16; ++i) f[i] = m[i / 4][i % 4];
      return setValue(f, 64);
    case kFloat3x3:
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) f[r * 3 + c] = m[r][c];
      return setValue(f, 36);
    case kFloat4x3:
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) f[r * 3 + c] = m[r][c];
      return setValue(f, 48);
    default:
      return false;
  }
}

ZeRange ZeProperty::makeRange(s32 a, s32 b) {
  const s32 low = a < b ? a : b;
  const s32 high = a < b ? b : a;
  // (8, 3) gives start 3, length 5. The full span from INT32_MIN to INT32_MAX has no s32 length
  // and comes out as -1.
  return {low, s32(u32(high) - u32(low))};  // wraps instead of overflowing
}

ZeRangeU16 ZeProperty::makeRangeU16(u16 a, u16 b) {
  const u16 low = a < b ? a : b;
  const u16 high = a < b ? b : a;
  // high is never below low, so the difference lies in 0 to 65535 and the cast loses nothing.
  return {low, u16(high - low)};
}
