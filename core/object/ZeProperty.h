// One property record: the name, type code, attributes and access path (member
// address, or getter and setter thunks called on the owner) of an editable or
// stored member. Lists of them are built by ZePropertyList (core/ZePropertyList.h),
// which also holds the registration helpers that classes call.
#pragma once

#include <cstring>
#include <tuple>
#include <type_traits>

#include "core/object/ZeObject.h"
#include "core/ZeString.h"

struct ZeVector4;
struct ZeMatrix;
class ZePropertyList;
class ZePropertyCustomType;

struct ZeRange {
  s32 mStart = 0;
  s32 mLength = 0;
};
struct ZeRangeF {
  f32 mStart = 0;
  f32 mLength = 0;
};
struct ZeRangeU16 {
  u16 mStart = 0;
  u16 mLength = 0;
};

class ZeProperty {
public:
  // Type codes; their names are the texts that documents carry.
  enum Type : u16 {
    kUndefined,
    kClass,
    kClassRef,
    kBool,
    kU8,
    kU16,
    kU32,
    kU64,
    kS8,
    kS16,
    kS32,
    kS64,
    kF32,
    kF64,
    kString,
    kColor,
    kPoint,
    kSize,
    kRect,
    kMatrix44,
    kVector3,
    kVector4,
    kQuaternion,
    kProperty,
    kEvent,
    kGroup,
    kPageBegin,
    kPageEnd,
    kEvent32,
    kArray,
    kPropertyList,
    kGroupEnd,
    kCString,
    kTime,
    kFloat2,
    kFloat3,
    kFloat4,
    kFloat3x3,
    kFloat4x3,
    kFloat4x4,
    kEaseCurve,
    kLine,
    kLineSegment,
    kRay,
    kPlane,
    kSphere,
    kCapsule,
    kAabb,
    kObb,
    kCylinder,
    kTriangle,
    kCone,
    kTorus,
    kEllipsoid,
    kRange,
    kRangeF,
    kRangeU16,
    kHermiteCurve,
    kCustom = 58,  // custom type 0; custom type i has code kCustom + i
    kCustomLast = 73,
  };
  static constexpr u32 kCustomTypeCount = 16;

  enum Attribute : u16 {
    kAttrReadOnly = 0x01,   // left out of object groups
    kAttrNotStored = 0x02,  // skipped by the object serializer
    kAttrFlag04 = 0x04,     // set by classes on markers; read by nobody here
    kAttrFlag08 = 0x08,
    kAttrReference = 0x10,    // the serializer stores only a reference to the object
    kAttrArray = 0x20,        // get and set address element `mIndex`; the count applies
    kAttrGroupMember = 0x40,  // made by an object group for its members
    kAttrAccessor = 0x80,     // reached through the getter and setter
    kAttrDocument1 = 0x100,   // document kinds the serializer writes the property into
    kAttrDocument2 = 0x200,
    kAttrDocument0 = 0x400,
  };

  // Type-erased accessors; made from member functions by the helpers of ZePropertyList.
  // A getter returns a pointer to the value's bytes: its own storage or `buffer`.
  using Getter = const void* (*)(ZeObject* owner, void* buffer, u32 index);
  // A setter reads the value's bytes at `value` (a ZeString for texts); false when it refused.
  using Setter = bool (*)(ZeObject* owner, const void* value, u32 index);
  using CountGetter = u32 (*)(ZeObject* owner);
  using CountSetter = void (*)(ZeObject* owner, u32 count);
  using Method = void (*)(ZeObject* owner, u32 argument);

  // Largest value an accessor can hand over: a whole record, with room to spare.
  static constexpr u32 kValueBufferSize = 160;

  constexpr ZeProperty() = default;

  // Filling a description.
  void initMember(ZeObject* owner, u16 type, const char* name, void* address, u16 attribute = 0);
  void initMemberArray(ZeObject* owner, u16 type, const char* name, void* address, u32 count,
                       u16 attribute = 0);
  void initAccessor(ZeObject* owner, u16 type, const char* name, Getter getter, Setter setter,
                    u16 attribute = 0, CountGetter countGetter = nullptr, CountSetter countSetter = nullptr);
  void initCustomField(ZeObject* owner, const char* name, const char* customTypeName, void* address,
                       u16 attribute = 0, u32 count = 0);
  void initCustomAccessor(ZeObject* owner, const char* name, const char* customTypeName, Getter getter,
                          Setter setter, u16 attribute = 0, CountGetter countGetter = nullptr,
                          CountSetter countSetter = nullptr);
  void initEvent(ZeObject* owner, const char* name, Method method, u16 attribute = 0);
  void initEvent32(ZeObject* owner, const char* name, Method method, u32 argument, u16 attribute = 0);
  void initMarker(ZeObject* owner, u16 type, const char* caption, u16 attribute = 0);

  // Type table.
  static u16 typeCodeByName(const char* text);  // codes 0 to 58; 0 when unknown
  static const char* typeName(u16 type);        // null above 58
  // In-memory size of a value: pointer-valued types (class, classref, string,
  // cstring, custom) are pointer-sized, a property is one record.
  static u32 valueSizeOf(u16 type);
  u32 valueSize() const { return valueSizeOf(mType); }
  static bool isObjectType(u16 type) { return type == kClass || type == kClassRef || isCustomType(type); }
  static bool isCustomType(u16 type) { return type >= kCustom && type <= kCustomLast; }

  // Custom types: 16 slots filled at start-up; the slot of a type gives its code.
  static s32 registerCustomType(ZePropertyCustomType* customType);  // slot, or -1 when full
  static void unregisterCustomType(ZePropertyCustomType* customType);
  static ZePropertyCustomType* findCustomType(const char* text);
  static ZePropertyCustomType* getCustomType(u16 type);

  bool isAccessor() const { return mAttribute & kAttrAccessor; }
  bool isArray() const { return mAttribute & kAttrArray; }
  u32 getCount() const;
  // Member mode only lowers the registered count: the array behind it is fixed.
  bool setCount(u32 count);
  void invokeEvent() const;

  // Typed access. Signed types use the unsigned accessor of their width, bool the
  // 8-bit one. Each reads or writes exactly the value's width; any mismatch, an
  // index at or beyond the count, or a missing getter reads as zero and writes nothing.
  u8 getU8() const;
  u16 getU16() const;
  u32 getU32() const;
  u64 getU64() const;
  f32 getF32() const;
  f64 getF64() const;
  u32 getColor() const { return getU32(); }
  ZeObject* getObject() const;
  const char* getString() const;  // never null
  bool getProperty(ZeProperty* out) const;
  // Composite layouts (vectors, matrices, shapes, ranges, time): `size` must be
  // the value size. Spare words of padded vectors are neither read nor written.
  bool getValue(void* out, u32 size) const;
  template <class T>
  bool get(T* out) const {
    return getValue(out, u32(sizeof(T)));
  }

  bool setU8(u8 value) { return setValue(&value, 1); }
  bool setU16(u16 value) { return setValue(&value, 2); }
  bool setU32(u32 value) { return setValue(&value, 4); }
  bool setU64(u64 value) { return setValue(&value, 8); }
  bool setF32(f32 value) { return setValue(&value, 4); }
  bool setF64(f64 value) { return setValue(&value, 8); }
  bool setColor(u32 value) { return setU32(value); }
  bool setObject(ZeObject* object);
  bool setString(const ZeString& text);
  bool setProperty(const ZeProperty& value);
  bool setValue(const void* value, u32 size);
  template <class T>
  bool set(const T& value) {
    return setValue(&value, u32(sizeof(T)));
  }

  // Conversions across types.
  s64 getAsInteger() const;
  f64 getAsFloat() const;
  ZeVector4 getAsVector4() const;
  ZeMatrix getAsMatrix44() const;
  bool setFromInteger(s32 value);
  bool setFromVector4(const ZeVector4& value);
  bool setFromMatrix44(const ZeMatrix& value);
  static ZeRange makeRange(s32 a, s32 b);
  static ZeRangeU16 makeRangeU16(u16 a, u16 b);

  // Every diagnostic of the property code goes through here: one line each, to the
  // error output of the message sink.
  static void diagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));

  const char* mpName = "";
  u16 mType = kUndefined;
  u16 mAttribute = 0;
  ZeObject* mpOwner = nullptr;
  void* mpValue = nullptr;    // member mode: the value (element 0 of an array)
  Getter mpGetter = nullptr;  // accessor mode
  Method mpMethod = nullptr;  // event and event32
  u32 mCount = 0;             // member mode: elements of an array; event32: the argument
  CountGetter mpCountGetter = nullptr;
  Setter mpSetter = nullptr;
  CountSetter mpCountSetter = nullptr;
  const ZeDTI* mpClass = nullptr;  // object values: the class they must be of (null: any)
  u32 mIndex = 0;                  // the element an array access addresses
  ZeProperty* mpNewer = nullptr;   // towards records added later
  ZeProperty* mpOlder = nullptr;   // towards records added earlier

private:
  bool indexInRange() const;
  u32 accessIndex() const { return isArray() ? mIndex : 0; }
  void* elementAddress() const;
  bool refuseWrite(const char* why) const;
};

// A value given as name/text pairs by a custom type.
struct ZePropertyText {
  ZeString mName;
  ZeString mText;
};

// A registered custom type ("resource", ...). Its values are one object pointer.
class ZePropertyCustomType {
public:
  virtual ~ZePropertyCustomType() = default;
  virtual const char* getTypeName() const = 0;
  // Fills at most `capacity` pairs with the value; answers the number filled.
  virtual u32 write(const ZeProperty* property, ZePropertyText* pairs, u32 capacity) = 0;
  virtual void read(ZeProperty* property, const ZePropertyText* pairs, u32 count) = 0;
};

// Thunks that turn member functions into the plain accessors above. Each is
// instantiated once per accessor and called through a plain function pointer.
namespace ZePropertyThunk {

template <class F>
struct Traits;
template <class C, class R, class... A>
struct Traits<R (C::*)(A...)> {
  using Class = C;
  using Result = R;
  using First = std::tuple_element_t<0, std::tuple<A..., void>>;  // void when there is none
  static constexpr size_t kArity = sizeof...(A);
};
template <class C, class R, class... A>
struct Traits<R (C::*)(A...) const> : Traits<R (C::*)(A...)> {};

template <auto F>
using ClassOf = typename Traits<decltype(F)>::Class;

template <class T>
constexpr bool kIsObjectPointer =
    std::is_pointer_v<T>&& std::is_base_of_v<ZeObject, std::remove_cv_t<std::remove_pointer_t<T>>>;

// The record of the class an object-pointer type names; null for ZeObject (any
// object will do) and for other types.
template <class T>
constexpr const ZeDTI* classOf() {
  using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
  if constexpr (kIsObjectPointer<T> && !std::is_same_v<Pointee, ZeObject>)
    return &Pointee::DTI;
  else
    return nullptr;
}

// Puts a getter's answer into the buffer: a text as its C string, an object as its
// ZeObject pointer, anything else as its bytes.
template <class V>
const void* storeValue(const V& value, void* buffer) {
  if constexpr (std::is_same_v<V, ZeString>) {
    const char* text = value.getText();
    std::memcpy(buffer, &text, sizeof text);
  } else if constexpr (kIsObjectPointer<V>) {
    ZeObject* pointer = const_cast<std::remove_cv_t<std::remove_pointer_t<V>>*>(value);
    std::memcpy(buffer, &pointer, sizeof pointer);
  } else {
    static_assert(std::is_trivially_copyable_v<V> && sizeof(V) <= ZeProperty::kValueBufferSize);
    std::memcpy(buffer, &value, sizeof(V));
  }
  return buffer;
}

// Value getters return the value ([index]) -> value; composite getters fill or
// point at a value ((buffer[, index]) -> pointer).
template <auto Get>
const void* getter(ZeObject* owner, void* buffer, u32 index) {
  using T = Traits<decltype(Get)>;
  static_assert(!std::is_same_v<std::remove_cvref_t<typename T::Result>, ZeString> ||
                    std::is_lvalue_reference_v<typename T::Result>,
                "a text getter returns its ZeString by reference");
  auto* object = static_cast<typename T::Class*>(owner);
  if constexpr (std::is_pointer_v<typename T::First>) {
    using B = typename T::First;
    if constexpr (T::kArity == 2)
      return (object->*Get)(static_cast<B>(buffer), index);
    else
      return (object->*Get)(static_cast<B>(buffer));
  } else if constexpr (T::kArity == 1) {
    return storeValue((object->*Get)(index), buffer);
  } else {
    return storeValue((object->*Get)(), buffer);
  }
}

template <auto Set, class A>
void callSetter(ZeObject* owner, const A& argument, u32 index) {
  auto* object = static_cast<ClassOf<Set>*>(owner);
  if constexpr (Traits<decltype(Set)>::kArity == 2)
    (object->*Set)(argument, index);
  else
    (object->*Set)(argument);
}

// Setters take (value[, index]): scalars, records and object pointers by value,
// composites by pointer or reference, texts as a ZeString or its C string.
template <auto Set>
bool setter(ZeObject* owner, const void* value, u32 index) {
  using P = typename Traits<decltype(Set)>::First;
  using V = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<V, const char*>) {
    callSetter<Set>(owner, static_cast<const ZeString*>(value)->getText(), index);
  } else if constexpr (kIsObjectPointer<V>) {
    ZeObject* pointer;
    std::memcpy(&pointer, value, sizeof pointer);
    if (pointer && classOf<V>() && !pointer->isKindOf(classOf<V>())) return false;
    callSetter<Set>(owner, static_cast<V>(pointer), index);
  } else if constexpr (std::is_pointer_v<V>) {
    callSetter<Set>(owner, static_cast<V>(const_cast<void*>(value)), index);
  } else if constexpr (std::is_reference_v<P>) {
    callSetter<Set>(owner, *static_cast<const V*>(value), index);
  } else if constexpr (std::is_same_v<V, bool>) {
    callSetter<Set>(owner, *static_cast<const u8*>(value) != 0, index);
  } else {
    static_assert(std::is_trivially_copyable_v<V> && sizeof(V) <= ZeProperty::kValueBufferSize);
    V copy;
    std::memcpy(&copy, value, sizeof copy);
    callSetter<Set>(owner, copy, index);
  }
  return true;
}

template <auto F>
u32 countGetter(ZeObject* owner) {
  return u32((static_cast<ClassOf<F>*>(owner)->*F)());
}
template <auto F>
void countSetter(ZeObject* owner, u32 count) {
  (static_cast<ClassOf<F>*>(owner)->*F)(count);
}
template <auto F>
void method(ZeObject* owner, u32 argument) {
  auto* object = static_cast<ClassOf<F>*>(owner);
  if constexpr (Traits<decltype(F)>::kArity == 1)
    (object->*F)(argument);
  else
    (object->*F)();
}

// nullptr in place of a member function gives no thunk; a member function must
// belong to the owner's class or one of its bases.
template <auto F, class Owner>
constexpr bool fits() {
  if constexpr (std::is_null_pointer_v<decltype(F)>)
    return true;
  else
    return std::is_base_of_v<ClassOf<F>, Owner>;
}
template <auto F>
constexpr ZeProperty::Getter getterOf() {
  if constexpr (std::is_null_pointer_v<decltype(F)>)
    return nullptr;
  else
    return &getter<F>;
}
template <auto F>
constexpr ZeProperty::Setter setterOf() {
  if constexpr (std::is_null_pointer_v<decltype(F)>)
    return nullptr;
  else
    return &setter<F>;
}
template <auto F>
constexpr ZeProperty::CountGetter countGetterOf() {
  if constexpr (std::is_null_pointer_v<decltype(F)>)
    return nullptr;
  else
    return &countGetter<F>;
}
template <auto F>
constexpr ZeProperty::CountSetter countSetterOf() {
  if constexpr (std::is_null_pointer_v<decltype(F)>)
    return nullptr;
  else
    return &countSetter<F>;
}

}  // namespace ZePropertyThunk
