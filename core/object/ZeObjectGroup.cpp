// ZeObjectGroup: group records are accessors on the group whose index is the
// position of the shared property in the first member's list.
#include "core/object/ZeObjectGroup.h"

#include <array>
#include <cstring>

#include "core/object/ZePropertyList.h"

// Offers the properties that several objects share as one list. Registration takes the first
// member's records, blanks the names another member lacks and adds an accessor for what remains,
// with the record's position as its index. Using such an accessor brings the index back here,
// where the first member's list is built again to find the record; a write then looks up that type
// and name in the members. No list is kept between calls, so the first member has to register the
// same records in the same order each time.
ZE_DTI_DEFINE_NOINSTANCE(ZeObjectGroup, ZeObject, ZeDTI::kAbstract, 0)

namespace {

// The array bit carries the position: accessIndex passes mIndex to the thunks only when it is set,
// and 0 otherwise. It also makes groupIsOffered reject these accessors when a group is itself a
// member of a group.
constexpr u16 kGroupAttribute = ZeProperty::kAttrAccessor | ZeProperty::kAttrArray | ZeProperty::kAttrGroupMember;

bool groupIsMarker(u16 type) {
  return type == ZeProperty::kGroup || type == ZeProperty::kPageBegin || type == ZeProperty::kPageEnd ||
         type == ZeProperty::kGroupEnd;
}

bool groupIsOffered(const ZeProperty* p) {
  return p->mpName && p->mpName[0] && !(p->mAttribute & (ZeProperty::kAttrReadOnly | ZeProperty::kAttrArray));
}

// Object-valued types store their pointer; everything else its bytes.
bool groupIsPointer(u16 type) { return type == ZeProperty::kClassRef || type == ZeProperty::kCustom; }

// Never answers null: a position without a usable record, or with one of another type, yields the
// zeroed buffer. The buffer must hold kValueBufferSize bytes.
template <u16 Type> const void* groupGetter(ZeObject* owner, void* buffer, u32 position) {
  auto* group = static_cast<ZeObjectGroup*>(owner);
  std::memset(buffer, 0, ZeProperty::kValueBufferSize);
  ZeProperty record;
  if (!group->findFirstMemberRecord(position, &record) || record.mType != Type) return buffer;
  if constexpr (Type == ZeProperty::kClassRef || Type == ZeProperty::kCustom) {
    ZeObject* object = record.getObject();
    std::memcpy(buffer, &object, sizeof object);
  } else {
    record.getValue(buffer, ZeProperty::valueSizeOf(Type));
  }
  return buffer;
}

template <u16 Type> bool groupSetter(ZeObject* owner, const void* value, u32 position) {
  return static_cast<ZeObjectGroup*>(owner)->writeMembers(position, Type, value);
}

// Skipped records count too, since ZeProperty tests mIndex against this number. With 10 records of
// which 5 are offered, position 7 must still pass.
u32 groupCount(ZeObject* owner) { return static_cast<ZeObjectGroup*>(owner)->getPropertyCount(); }
// A function that does nothing, not a null pointer, so that setCount on a group record answers
// true.
void groupSetCount(ZeObject*, u32) {}

struct GroupAccessors {
  u16 type;
  ZeProperty::Getter getter;
  ZeProperty::Setter setter;
};

template <u16... Types> constexpr auto groupAccessorTable() {
  return std::array<GroupAccessors, sizeof...(Types)>{GroupAccessors{Types, &groupGetter<Types>, &groupSetter<Types>}...};
}

constexpr auto kGroupAccessors = groupAccessorTable<
    ZeProperty::kClassRef, ZeProperty::kBool, ZeProperty::kU8, ZeProperty::kU16, ZeProperty::kU32, ZeProperty::kU64,
    ZeProperty::kS8, ZeProperty::kS16, ZeProperty::kS32, ZeProperty::kS64, ZeProperty::kF32, ZeProperty::kF64,
    ZeProperty::kColor, ZeProperty::kPoint, ZeProperty::kSize, ZeProperty::kRect, ZeProperty::kMatrix44,
    ZeProperty::kVector3, ZeProperty::kVector4, ZeProperty::kQuaternion, ZeProperty::kFloat2, ZeProperty::kFloat3,
    ZeProperty::kFloat4, ZeProperty::kEaseCurve, ZeProperty::kRange, ZeProperty::kRangeF, ZeProperty::kRangeU16,
    ZeProperty::kHermiteCurve, ZeProperty::kCustom>();

// Null for a type without thunks, such as a string; registerProperties then adds the record only
// if it is a marker.
const GroupAccessors* groupAccessorsOf(u16 type) {
  for (const GroupAccessors& a : kGroupAccessors)
    if (a.type == type) return &a;
  return nullptr;
}

}  // namespace

void ZeObjectGroup::registerProperties(ZePropertyList* list) {
  const u32 n = getCount();
  ZeObject* first = n ? getMember(0) : nullptr;
  if (!first) return;
  ZePropertyList shared;
  first->registerProperties(&shared);
  // Keep only what every member has, by type and name.
  for (u32 j = 1; j < n; ++j) {
    ZeObject* member = getMember(j);
    // A missing member leaves the group without records, while writeMembers merely stops at it.
    if (!member) return;
    ZePropertyList other;
    member->registerProperties(&other);
    // Records that are not shared are blanked, not removed, so the walk below still counts them
    // and positions match the first member's full list.
    for (ZeProperty* p = shared.getLast(); p; p = p->mpNewer)
      if (groupIsOffered(p) && !other.findProperty(p->mType, p->mpName)) p->mpName = "";
  }
  u32 position = 0;
  for (ZeProperty* p = shared.getLast(); p; p = p->mpNewer, ++position) {
    if (!groupIsOffered(p)) continue;
    if (const GroupAccessors* accessors = groupAccessorsOf(p->mType)) {
      ZeProperty record;
      record.initAccessor(this, p->mType, p->mpName, accessors->getter, accessors->setter, kGroupAttribute,
                          &groupCount, &groupSetCount);
      // Has to follow initAccessor, which resets the whole record.
      record.mIndex = position;
      list->add(record);
    } else if (groupIsMarker(p->mType)) {
      ZeProperty record = *p;
      record.mAttribute |= ZeProperty::kAttrGroupMember;
      record.mIndex = position;
      // The copied links point into the local list, which ends with this call.
      record.mpNewer = record.mpOlder = nullptr;
      list->add(record);
    }
  }
}

u32 ZeObjectGroup::getPropertyCount() {
  ZeObject* first = getCount() ? getMember(0) : nullptr;
  if (!first) return 0;
  ZePropertyList list;
  first->registerProperties(&list);
  return list.count();
}

bool ZeObjectGroup::findFirstMemberRecord(u32 position, ZeProperty* out) {
  ZeObject* first = getCount() ? getMember(0) : nullptr;
  if (!first) return false;
  ZePropertyList list;
  first->registerProperties(&list);
  ZeProperty* record = list.getAt(position);
  if (!record || (record->mAttribute & (ZeProperty::kAttrReadOnly | ZeProperty::kAttrArray))) return false;
  *out = *record;
  out->mpNewer = out->mpOlder = nullptr;
  return true;
}

bool ZeObjectGroup::writeMembers(u32 position, u16 type, const void* value) {
  ZeProperty found;
  if (!findFirstMemberRecord(position, &found) || found.mType != type) return false;
  const u32 size = groupIsPointer(type) ? u32(sizeof(void*)) : ZeProperty::valueSizeOf(type);
  const u32 n = getCount();
  for (u32 i = 0; i < n; ++i) {
    ZeObject* member = getMember(i);
    if (!member) break;
    ZePropertyList list;
    member->registerProperties(&list);
    // The bits of the value as they are: no conversion, no reference counting.
    if (ZeProperty* record = list.findProperty(type, found.mpName)) record->setValue(value, size);
  }
  // True only says that position and type agreed; a member that lacks the record or refuses the
  // value does not change the answer.
  return true;
}
