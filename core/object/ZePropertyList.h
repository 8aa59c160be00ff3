// Property lists: the short-lived list an object fills in `registerProperties`,
// with records from one pool of 9,216 shared by all threads.
//
// Registering a class's properties (parent first, then the class's own, in order):
//
//   void uDoor::registerProperties(ZePropertyList* list) {
//     uObjModel::registerProperties(list);
//     list->addMarker(this, ZeProperty::kGroup, "Door");
//     list->addMember(this, "mSpeed", ZeProperty::kF32, &mSpeed);
//     list->addMember(this, "mpKey", ZeProperty::kClassRef, &mpKey);        // uItem* mpKey
//     list->addArray(this, "mLockId", ZeProperty::kU16, mLockId);           // u16 mLockId[4]
//     list->addAccessor<&uDoor::getOpen, &uDoor::setOpen>(this, "Open", ZeProperty::kBool);
//     list->addAccessor<&uDoor::getState>(this, "State", ZeProperty::kU32,  // read-only
//                                         ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
//     list->addArrayAccessor<&uDoor::getPart, &uDoor::setPart, &uDoor::getPartNum, &uDoor::setPartNum>(
//         this, "mpPart", ZeProperty::kClassRef);
//     list->addEvent<&uDoor::reset>(this, "Reset");
//     list->addMarker(this, ZeProperty::kGroupEnd, "");
//   }
//
// Accessor shapes (member functions of the owner; `index` only for arrays, last):
//   value types up to 64 bits, object pointers, texts:   T get([u32 index])
//     (a text as `const char*` or `const ZeString&`)
//   composites (vectors, matrices, shapes, ranges, ...):  const T* get(T* buffer[, u32 index])
//   setters:  void set(T value[, u32 index]), composites as `const T*` or `const T&`,
//             texts as `const ZeString&`, `const ZeString*` or `const char*`
//   counts:   u32 getNum();  void setNum(u32 n)
//   events:   void run();  void run(u32 argument)   (addEvent / addEvent32)
#pragma once

#include "core/object/ZeProperty.h"

class ZePropertyList {
public:
  static constexpr u32 kPoolSize = 9216;

  ZePropertyList() = default;
  ZePropertyList(const ZePropertyList&) = delete;
  ZePropertyList& operator=(const ZePropertyList&) = delete;
  virtual ~ZePropertyList() { clear(); }

  // Copies the description into a pool record and makes it the newest; null (with a
  // diagnostic) when all pool records are in use.
  ZeProperty* add(const ZeProperty& description);
  // Gives every record back to the pool.
  void clear();

  u32 count() const { return mCount; }
  ZeProperty* getAt(u32 n) const;                   // the n-th added, null when n >= count
  ZeProperty* getLast() const { return mpOldest; }  // the first added: walks start here
  ZeProperty* getNewest() const { return mpNewest; }
  // The newest record with that type and name (a subclass's record shadows its parent's).
  ZeProperty* findProperty(u16 type, const char* name) const;
  ZeProperty* findByName(const char* name) const;

  // Pool figures: records in lists now, and array records ever handed out.
  static u32 getPoolInUse();
  static u32 getPoolHandedOut();

  // Registration helpers: each fills a description and adds it.
  template <class T>
  ZeProperty* addMember(ZeObject* owner, const char* name, u16 type, T* address, u16 attribute = 0) {
    ZeProperty d;
    d.initMember(owner, type, name, memberAddress(address), attribute);
    return addChecked(d, sizeof(T), ZePropertyThunk::classOf<T>());
  }
  template <class T, size_t N>
  ZeProperty* addArray(ZeObject* owner, const char* name, u16 type, T (&array)[N], u16 attribute = 0) {
    return addArray(owner, name, type, array, u32(N), attribute);
  }
  template <class T>
  ZeProperty* addArray(ZeObject* owner, const char* name, u16 type, T* address, u32 count,
                       u16 attribute = 0) {
    ZeProperty d;
    d.initMemberArray(owner, type, name, memberAddress(address), count, attribute);
    return addChecked(d, sizeof(T), ZePropertyThunk::classOf<T>());
  }

  template <auto Get, auto Set = nullptr>
  ZeProperty* addAccessor(ZePropertyThunk::ClassOf<Get>* owner, const char* name, u16 type,
                          u16 attribute = 0) {
    using namespace ZePropertyThunk;
    static_assert(fits<Set, ClassOf<Get>>(), "the setter must belong to the getter's class or a base");
    ZeProperty d;
    d.initAccessor(owner, type, name, getterOf<Get>(), setterOf<Set>(), attribute);
    return add(d);
  }
  template <auto Get, auto Set, auto GetCount, auto SetCount = nullptr>
  ZeProperty* addArrayAccessor(ZePropertyThunk::ClassOf<Get>* owner, const char* name, u16 type,
                               u16 attribute = 0) {
    using namespace ZePropertyThunk;
    static_assert(
        fits<Set, ClassOf<Get>>() && fits<GetCount, ClassOf<Get>>() && fits<SetCount, ClassOf<Get>>(),
        "accessors must belong to the getter's class or a base");
    ZeProperty d;
    d.initAccessor(owner, type, name, getterOf<Get>(), setterOf<Set>(), attribute | ZeProperty::kAttrArray,
                   countGetterOf<GetCount>(), countSetterOf<SetCount>());
    return add(d);
  }
  template <auto Method>
  ZeProperty* addEvent(ZePropertyThunk::ClassOf<Method>* owner, const char* name, u16 attribute = 0) {
    ZeProperty d;
    d.initEvent(owner, name, &ZePropertyThunk::method<Method>, attribute);
    return add(d);
  }
  template <auto Method>
  ZeProperty* addEvent32(ZePropertyThunk::ClassOf<Method>* owner, const char* name, u32 argument,
                         u16 attribute = 0) {
    ZeProperty d;
    d.initEvent32(owner, name, &ZePropertyThunk::method<Method>, argument, attribute);
    return add(d);
  }
  ZeProperty* addMarker(ZeObject* owner, u16 type, const char* caption, u16 attribute = 0) {
    ZeProperty d;
    d.initMarker(owner, type, caption, attribute);
    return add(d);
  }
  // A custom-typed member: one object pointer (or `count` of them with kAttrArray).
  template <class T>
  ZeProperty* addCustom(ZeObject* owner, const char* name, const char* customTypeName, T** address,
                        u16 attribute = 0, u32 count = 0) {
    ZeProperty d;
    d.initCustomField(owner, name, customTypeName, address, attribute, count);
    return addChecked(d, sizeof(T*), ZePropertyThunk::classOf<T*>());
  }
  template <auto Get, auto Set = nullptr>
  ZeProperty* addCustomAccessor(ZePropertyThunk::ClassOf<Get>* owner, const char* name,
                                const char* customTypeName, u16 attribute = 0) {
    using namespace ZePropertyThunk;
    static_assert(fits<Set, ClassOf<Get>>(), "the setter must belong to the getter's class or a base");
    ZeProperty d;
    d.initCustomAccessor(owner, name, customTypeName, getterOf<Get>(), setterOf<Set>(), attribute);
    return add(d);
  }

private:
  // An embedded object's address is kept as its ZeObject part.
  template <class T>
  static void* memberAddress(T* address) {
    if constexpr (std::is_base_of_v<ZeObject, T>)
      return static_cast<ZeObject*>(address);
    else
      return const_cast<std::remove_cv_t<T>*>(address);
  }
  // Adds a member description after checking the member's width against the type.
  ZeProperty* addChecked(ZeProperty& description, size_t elementSize, const ZeDTI* valueClass);

  ZeProperty* mpNewest = nullptr;
  ZeProperty* mpOldest = nullptr;
  u32 mCount = 0;
};
