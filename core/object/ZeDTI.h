// Run-time class records: one per class, found by name or id, forming one tree
// under a nameless root. The engine has no other run-time type information.
#pragma once

#include <atomic>

#include "core/ZeTypes.h"

class ZeObject;

class ZeDTI {
public:
  enum : u8 { kAbstract = 0x01, kHidden = 0x02 };

  // Records are constant-initialised static objects: every field is valid before
  // any static initialiser runs, so a child may enter the tree before its parent
  // has registered. `registerClass` does the linking (see ZE_DTI_DEFINE).
  constexpr ZeDTI(const char* name, ZeDTI* parent, u32 size, u32 id, u8 flags)
      : mpName(name), mpParent(parent), mSizeFlags((size & 0xFFFFFFu) | (u32(flags) << 24)), mId(id) {}
  // A copy carries every field but the tree numbering, is entered in no table
  // and creates nothing; its type tests walk the parents.
  ZeDTI(const ZeDTI& other)
      : mpName(other.mpName), mpNext(other.mpNext), mpChild(other.mpChild), mpParent(other.mpParent),
        mpIdNext(other.mpIdNext), mpNameNext(other.mpNameNext), mSizeFlags(other.mSizeFlags),
        mId(other.mId) {}
  ZeDTI& operator=(const ZeDTI&) = delete;
  virtual ~ZeDTI() = default;

  // Slot 1: a new instance of the class, or null (the base answer).
  virtual ZeObject* newInstance();

  // Links the record under its parent (the root when none) and into both tables.
  void registerClass();

  // The record of that name when it derives from `base` (any record for a null base).
  static ZeDTI* findByName(const char* name, const ZeDTI* base);
  static ZeDTI* findById(u32 id);
  static ZeDTI& root();
  static u32 count();  // records registered so far
  // Records that gave an explicit id another record had already taken (each
  // reported once; lookups by id answer the first).
  static u32 getTakenIdCount();

  // Selection sort of the child list by name bytes, then each child's list.
  void sortChildren();

  const char* getName() const { return mpName; }
  ZeDTI* getParent() const { return mpParent; }
  ZeDTI* getChild() const { return mpChild; }
  ZeDTI* getNext() const { return mpNext; }
  u32 getSize() const { return mSizeFlags & 0xFFFFFFu; }
  u8 getFlags() const { return u8(mSizeFlags >> 24); }
  u32 getId() const { return mId; }
  bool isAbstract() const { return getFlags() & kAbstract; }
  // True when this class is `base` or derives from it (name pointers compared).
  // Once the tree is numbered this is one range compare (see numberTree).
  bool isKindOf(const ZeDTI* base) const {
    if (sNumbering.load(std::memory_order_acquire) == kNumberingRanges && mOrder && base->mOrder)
      return base->mOrder <= mOrder && mOrder <= base->mOrderLast;
    return isKindOfSlowly(base);
  }

private:
  // Numbers every registered record in pre-order from the root, each also
  // keeping the last number under it, so `base` is an ancestor exactly when
  // this record's number falls in its range. Done on the first type test
  // after a registration (a registration clears it). Records that are no
  // part of the tree (copies, records never registered) keep 0 and walk.
  // The numbers cannot answer like the walk when two registered records share
  // a name pointer (the walk takes them as one class): then every test walks.
  enum : u32 { kNumberingStale, kNumberingRanges, kNumberingWalk };
  static u32 numberTree();  // the new state
  // Numbers a stale tree and answers from it, else walks the parents.
  bool isKindOfSlowly(const ZeDTI* base) const;
  static std::atomic<u32> sNumbering;

  const char* mpName = nullptr;
  ZeDTI* mpNext = nullptr;
  ZeDTI* mpChild = nullptr;
  ZeDTI* mpParent = nullptr;
  ZeDTI* mpIdNext = nullptr;
  ZeDTI* mpNameNext = nullptr;
  u32 mSizeFlags = 0;
  u32 mId = 0;
  u32 mOrder = 0;      // pre-order number from 1, 0: not numbered
  u32 mOrderLast = 0;  // the largest number in this record's subtree
};

// Registers a record from a static initialiser.
struct ZeDTIRegistrar {
  explicit ZeDTIRegistrar(ZeDTI& dti) { dti.registerClass(); }
};

// Inside a class body: declares the class's record type and its record, and
// overrides `getDTI`.
#define ZE_DTI_DECLARE(Class)                              \
public:                                                    \
  class DTIType final : public ZeDTI {                     \
  public:                                                  \
    using ZeDTI::ZeDTI;                                    \
    ZeObject* newInstance() override;                      \
  };                                                       \
  static DTIType DTI;                                      \
  ZeDTI* getDTI() const override { return &DTI; }

#define ZE_DTI_CONCAT2(a, b) a##b
#define ZE_DTI_CONCAT(a, b) ZE_DTI_CONCAT2(a, b)

// In the class's source file: defines the record (name = the class's spelled
// name, e.g. "uModel::Joint") and registers it before main. `Create` is the
// body of `newInstance`: ZE_DTI_NEW(Class) or ZE_DTI_NONE.
#define ZE_DTI_DEFINE_WITH(Class, ParentRecord, flags, id, ...)                              \
  constinit Class::DTIType Class::DTI{#Class, ParentRecord, u32(sizeof(Class)), u32(id), u8(flags)}; \
  ZeObject* Class::DTIType::newInstance() { __VA_ARGS__ }                                     \
  static ZeDTIRegistrar ZE_DTI_CONCAT(sZeDTIRegistrar, __COUNTER__){Class::DTI};

// ZeObject::operator new is non-throwing, so a failed allocation gives null.
#define ZE_DTI_NEW(Class) return new Class;
#define ZE_DTI_NONE return nullptr;

// The common forms: a creatable class, and one that keeps the null new-instance.
#define ZE_DTI_DEFINE(Class, Parent, flags, id) \
  ZE_DTI_DEFINE_WITH(Class, &Parent::DTI, flags, id, ZE_DTI_NEW(Class))
#define ZE_DTI_DEFINE_NOINSTANCE(Class, Parent, flags, id) \
  ZE_DTI_DEFINE_WITH(Class, &Parent::DTI, flags, id, ZE_DTI_NONE)
