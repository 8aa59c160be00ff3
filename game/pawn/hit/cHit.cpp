// The hit set: its table of nodes, building from a resource, the switches and
// queries of the pawn code, the attack serial and the attacker-root rule.
#include "game/pawn/hit/cHit.h"

#include <new>

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/uCoord.h"
#include "game/flow/script/resource/rHit.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWpShell.h"
#include "game/pawn/weapon/uWpShellCommon.h"
#include "game/pawn/work/uWork.h"
#include "game/view/collision/sNoxCollision.h"
#include "platform/os/CriticalSection.h"

// Owns a fixed-size table of collision nodes on the unit heap, together with an optional damage
// record that the nodes point to. Building runs from the owner handle to the table and then to the
// nodes, because createNode passes the owner on and the slots must exist first; clear() undoes it
// all and allows a new build. Between those, pawn code turns nodes on and off through mEntry and
// rewrites their masks. The attack serial and the attacker search use no set at all: the search
// works from a damage record alone.
ZE_DTI_DEFINE(cHit, ZeObject, 0, 0)

namespace cHitSet {

constexpr u32 kTableAlignment = 32;

ZeAllocator* unitHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotUnit); }

bool isLive(const cUnit* unit) {
  return unit && (unit->getState() == cUnit::kStateInit || unit->getState() == cUnit::kStateActive);
}

// The top byte of the class id is the kind, so an id of 0x01000200 counts as a player without any
// cast. The unit must not be null.
bool isPlayerUnit(uCoord* unit) {
  return (unit->getDTI()->getId() >> 24) == 1 || unit->castTo<uPlayer>() != nullptr;
}

// The process-wide attack serial and its lock.
os::CriticalSection& serialLock() {
  // A function-local static is constructed on first use, so the lock is ready even for a caller
  // that runs during static initialization.
  static os::CriticalSection lock;
  return lock;
}
u32 sAttackSerial = 0;

// What one walk up a class chain tells of the attacker.
struct ClassChain {
  // mbPlayer: the class is uPlayer or derived; mbPlayerUnit also counts the
  // player-kind class ids.
  bool mbCoord = false, mbShell = false, mbPlayer = false, mbPlayerUnit = false;
  // Class records and their chains are fixed once the program runs, so the
  // answer for the last class asked is kept (attackers come in few classes).
  static ClassChain of(const ZeDTI* leaf) {
    // One remembered class per thread, so the cache needs no lock; asking for another class
    // replaces it.
    thread_local const ZeDTI* tLastLeaf = nullptr;
    thread_local ClassChain tLast;
    if (leaf != tLastLeaf) {
      tLast = walk(leaf);
      tLastLeaf = leaf;
    }
    return tLast;
  }
  // Flags gather over the whole chain, so a class derived from uPlayer sets mbPlayer and mbCoord
  // alike. The leaf must not be null, as its id is read after the loop.
  static ClassChain walk(const ZeDTI* leaf) {
    // Records are told apart by their name pointers, as a cast tells them.
    const char* coord = uCoord::DTI.getName();
    const char* shellCommon = uWpShellCommon::DTI.getName();
    const char* shell = uWpShell::DTI.getName();
    const char* player = uPlayer::DTI.getName();
    ClassChain out;
    for (const ZeDTI* r = leaf; r; r = r->getParent()) {
      const char* name = r->getName();
      out.mbCoord |= name == coord;
      out.mbShell |= name == shellCommon || name == shell;
      out.mbPlayer |= name == player;
    }
    out.mbPlayerUnit = out.mbPlayer || (leaf->getId() >> 24) == 1;
    return out;
  }
};

}  // namespace cHitSet


cHit::~cHit() {
  clear();
  mpRes.set(nullptr);
}

void cHit::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mInitCalc", ZeProperty::kBool, &mInitCalc);
  list->addMember(this, "mSleep", ZeProperty::kBool, &mSleep);
  list->addCustomAccessor<&cHit::getResProperty, &cHit::setResProperty>(this, "mpRes", cResource::kPropertyTypeName);
  list->addAccessor<&cHit::getUnitProperty, &cHit::setUnitProperty>(this, "mpUnit", ZeProperty::kClassRef);
  list->addMember(this, "mUseNum", ZeProperty::kU32, &mUseNum);
  // These entries are given addresses inside the heap record, so the group exists only while there
  // is a record.
  if (DmgInfo* record = mpDmgInfo) {
    list->addMarker(this, ZeProperty::kGroup, "DmgInfo");
    list->addMember(this, "DmgVec", ZeProperty::kVector3, &record->DmgVec);
    list->addMember(this, "DmgPos", ZeProperty::kVector3, &record->DmgPos);
    list->addMember(this, "DmgPoint", ZeProperty::kS32, &record->DmgPoint);
    list->addMember(this, "DrPoint", ZeProperty::kS32, &record->DrPoint);
    list->addMember(this, "MutekiTimer", ZeProperty::kF32, &record->MutekiTimer);
    list->addMember(this, "CriticalRatio", ZeProperty::kF32, &record->CriticalRatio);
    list->addMember(this, "Attribute1", ZeProperty::kU32, &record->Attribute1);
    list->addMember(this, "Attribute2", ZeProperty::kU32, &record->Attribute2);
    list->addMember(this, "Attribute3", ZeProperty::kU32, &record->Attribute3);
    list->addMember(this, "Flag", ZeProperty::kBool, &record->Flag);
    list->addMember(this, "NodeNo", ZeProperty::kU8, &record->NodeNo);
    list->addMarker(this, ZeProperty::kGroupEnd, "");
  }
  // setNodeProperty ignores writes until setNumProperty has made the table, and mNum is listed
  // ahead of the node array.
  list->addAccessor<&cHit::getNumProperty, &cHit::setNumProperty>(this, "mNum", ZeProperty::kU32);
  list->addMarker(this, ZeProperty::kGroup, "Node");
  if (ZeProperty* nodes = list->addArrayAccessor<&cHit::getNodeProperty, &cHit::setNodeProperty, &cHit::getNumProperty,
                                                 &cHit::setNumProperty>(this, "mppNode", ZeProperty::kClassRef))
    nodes->mpClass = &Node::DTI;
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

// ---- building ----

bool cHit::allocTable(u32 n) {
  // Zero slots count as success but leave mppNode null, so a later createTable can still allocate.
  if (n == 0) return true;
  void* block = cHitSet::unitHeap()->alloc(n * u32(sizeof(Node*)), cHitSet::kTableAlignment);
  if (!block) return false;
  mppNode = static_cast<Node**>(block);
  // clear() deletes every slot up to mNum, so none may hold an indeterminate pointer.
  for (u32 i = 0; i < n; ++i) mppNode[i] = nullptr;
  mNum = n;
  // Drops any count set before the table existed; filling slots raises it again.
  mUseNum = 0;
  return true;
}

void cHit::setNumProperty(u32 n) {
  if (!mppNode) allocTable(n);
}

// The table takes ownership of the node and deletes the one it replaces; storing the same node
// again returns early, since it would otherwise be deleted while still in use. mUseNum only rises
// here: filling slot 5 of a set with mUseNum 2 makes it 6, and emptying that slot leaves it at 6.
void cHit::setNodeProperty(Node* node, u32 n) {
  if (!mppNode || n >= mNum || mppNode[n] == node) return;
  delete mppNode[n];
  mppNode[n] = node;
  if (node && n >= mUseNum) mUseNum = n + 1;
}

bool cHit::setup(cUnit* owner, u32 n, bool withDamageRecord) {
  mpUnit = owner;
  return createTable(n, withDamageRecord);
}

bool cHit::createTable(u32 n, bool withDamageRecord) {
  // An existing table is kept whatever n and withDamageRecord ask for; call clear() first to
  // change either.
  if (mppNode) return true;
  if (!allocTable(n)) {
    clear();
    return false;
  }
  if (withDamageRecord) {
    // A set made with zero slots has no table but may already have a record, so a second call can
    // find one here.
    delete mpDmgInfo;
    mpDmgInfo = new (std::nothrow) DmgInfo;
    if (!mpDmgInfo) {
      clear();
      return false;
    }
  }
  return true;
}

bool cHit::setupFromResource(cUnit* owner, rHit* resource, u32 attackMask, u32 damageMask, cUnit* source,
                             cHit* setForNodes, Node::AttackCallback attackCallback,
                             Node::DamageCallback damageCallback) {
  // Returns before clear(), so a null resource leaves the present nodes in place.
  if (!resource) return false;
  if (!source) source = owner;
  mpRes.set(nullptr);
  clear();
  const u32 count = resource->getNodeNum();
  // A resource with 6 nodes gives 10 slots, the last 4 left for addNode.
  if (!setup(owner, count + kExtraNodes, resource->mDmgInfo != 0)) return false;
  for (u32 i = 0; i < count && mUseNum < mNum; ++i) {
    ZeObject* entry = resource->getNode(i);
    const rHit::Node* record = entry ? entry->castTo<rHit::Node>() : nullptr;
    // An entry of another class uses no slot, while a failed creation below leaves an empty one.
    // Slot numbers therefore match resource indexes only if no entry is skipped.
    if (!record) continue;
    Node* node = createNode(record->mType, u32(s32(record->mShape)));
    mppNode[mUseNum++] = node;
    if (!node) continue;
    // Runs before the assignments below, so the caller's masks, source and callbacks win over
    // anything it writes to those fields.
    record->fillCollisionNode(node);
    node->mAttackMask = attackMask;
    node->mDamageMask = damageMask;
    node->mpSource = source;
    // Shared with the set, not owned by the node; null when the resource asks for no record.
    node->mpDmgInfo = mpDmgInfo;
    node->mpAttackCallback = attackCallback;
    node->mpDamageCallback = damageCallback;
    // Attack nodes wait for enableAttackNode; the other types keep the entry state they already
    // have.
    if (node->isAttack()) node->mEntry = false;
    node->mpHit = setForNodes;
  }
  mpRes.set(resource);
  return true;
}

cHit::Node* cHit::addNode(s32 type, u32 shapeKind) {
  if (!mppNode || mUseNum >= mNum) return nullptr;
  Node* node = createNode(type, shapeKind);
  mppNode[mUseNum++] = node;
  return node;
}

cHit::Node* cHit::createNode(s32 type, u32 shapeKind) {
  if (type < Node::kTypeAttack || type > Node::kTypeSensor) return nullptr;
  sNoxCollision* system = sNoxCollision::get();
  const u32 slot = type == Node::kTypeDamage ? sNoxCollision::kTreeDmgHit : sNoxCollision::kTreeAtkHit;
  cNoxTree* tree = system ? system->getTree(slot) : nullptr;
  cNoxTree::Node* made = tree ? tree->createShapeNode(mpUnit.get(), shapeKind) : nullptr;
  Node* node = made ? made->castTo<Node>() : nullptr;
  // The tree may return a node of another class. No slot owns it yet, so it is deleted here.
  if (!node) {
    delete made;
    return nullptr;
  }
  node->mpParam = type == Node::kTypeDamage ? static_cast<cHitParam*>(new cDmgParam) : new cAtkParam;
  if (!node->mpParam) {
    delete node;
    return nullptr;
  }
  node->mType = type;
  return node;
}

void cHit::clear() {
  if (mppNode) {
    // Nodes leave the collision system's trees: only while it exists.
    if (sCollision::get())
      for (u32 i = 0; i < mNum; ++i) delete mppNode[i];
    cHitSet::unitHeap()->free(mppNode);
  }
  mppNode = nullptr;
  // Goes after the nodes, which hold pointers to this record.
  delete mpDmgInfo;
  mpDmgInfo = nullptr;
  mNum = mUseNum = 0;
  mpHitNode = nullptr;
}

// ---- queries and switches ----

s32 cHit::indexOfNode(const Node* node) const {
  // A null node is refused because it would otherwise match the first empty slot.
  if (!node || !mppNode) return -1;
  for (u32 i = 0; i < mNum; ++i)
    if (mppNode[i] == node) return s32(i);
  return -1;
}

void cHit::enableAttackNode(u32 n, bool on, u32 mask, s32 hitParamId) {
  Node* node = getNode(n);
  if (!node || !node->isAttack()) return;
  node->mEntry = on;
  // Switching off keeps the mask and hit parameters as they were.
  if (!on) return;
  if (mask) node->mAttackMask = mask;
  node->setHitParam(hitParamId);
  // addNode doesn't hand a new node the set's damage record, so an attack node added that way gets
  // it here.
  node->mpDmgInfo = mpDmgInfo;
}

void cHit::enableAllAttackNodes(bool on, s32 hitParamId, u32 mask) {
  for (u32 i = 0, used = getUsedCount(); i < used; ++i) enableAttackNode(i, on, mask, hitParamId);
}

void cHit::enableAllDamageNodes(bool on, u32 spare, u32 mask) {
  for (u32 i = 0, used = getUsedCount(); i < used; ++i) enableDamageNode(i, on, spare, mask);
}

void cHit::enableDamageNodesOfJoint(s32 joint, bool on, u32 spare, u32 mask) {
  for (u32 i = 0; i < mNum; ++i) {
    Node* node = getNode(i);
    // Ends at the first empty slot instead of passing over it: with slot 2 empty, a node in slot 3
    // is not reached.
    if (!node) return;
    if (node->getJnt0() == joint) enableDamageNode(i, on, spare, mask);
  }
}

void cHit::enablePassiveNodes() {
  for (u32 i = 0; i < mNum; ++i)
    if (Node* node = getNode(i); node && (node->isDamage() || node->isSensor())) node->mEntry = true;
}

bool cHit::isDamageNodeEnabled(u32 n) const {
  const Node* node = getNode(n);
  return node && node->isDamage() && node->mEntry;
}

bool cHit::anyDamageNodeEnabled() const {
  for (u32 i = 0; i < mNum; ++i)
    if (isDamageNodeEnabled(i)) return true;
  return false;
}

// Each mask goes only to its own node type, so sensor nodes keep both of theirs.
void cHit::setNodeValues(u32 attackMask, u32 damageMask) {
  for (u32 i = 0; i < mNum; ++i) {
    Node* node = getNode(i);
    if (node && node->isAttack()) node->mAttackMask = attackMask;
    if (node && node->isDamage()) node->mDamageMask = damageMask;
  }
}

void cHit::setDamageNodeAttr2(u32 value) {
  for (u32 i = 0; i < mNum; ++i)
    if (Node* node = getNode(i); node && node->isDamage()) node->mAttr2 = value;
}

void cHit::setDamageNodeFlags(u32 flags) {
  for (u32 i = 0; i < mNum; ++i)
    if (Node* node = getNode(i); node && node->isDamage()) node->mAttr1 = flags;
}

void cHit::setDamageNodeFlags(u32 flags, u32 value, u32 n) {
  if (Node* node = getNode(n)) {
    node->mAttr1 = flags;
    node->mAttr2 = value;
  }
}

void cHit::setDamageNodeAttr3(u32 value) {
  for (u32 i = 0; i < mNum; ++i)
    if (Node* node = getNode(i); node && node->isDamage()) node->mAttr3 = value;
}

void cHit::scaleNodes(f32 x) {
  for (u32 i = 0; i < mNum; ++i)
    if (Node* node = getNode(i)) {
      // Multiplies the current radius, so calls add up: 10 scaled twice by 1.5 becomes 22.5.
      node->mRadius *= x;
      node->mRadiusTimeNow = node->mRadiusTimeMax;
      node->mRadiusChange = 0;
    }
}

// The -1 answer lets a caller tell a missing entry from a stored ratio of 0.
f32 cHit::getPartRatio(s32 part) const {
  if (!mpPartRatio || !mpPartRatio->mpEntry) return -1.0f;
  for (u32 i = 0; i < mpPartRatio->mNum; ++i)
    if (mpPartRatio->mpEntry[i].mKey == part) return mpPartRatio->mpEntry[i].mRatio;
  return -1.0f;
}

const char* cHit::findEffectPath(const EffectTable* table, s32 key) {
  if (!table || !table->mpEntry) return nullptr;
  for (u32 i = 0; i < table->mNum; ++i)
    if (table->mpEntry[i].mKey == key) return table->mpEntry[i].mpPath;
  return nullptr;
}

// ---- serial, entry word, attacker root ----

u32 cHit::newAttackSerial() {
  os::ScopedLock lock(cHitSet::serialLock());
  return cHitSet::sAttackSerial++;
}

DmgInfo::EntryWord cHit::getEntryWord(const cUnit* unit) {
  const uWork* work = unit ? const_cast<cUnit*>(unit)->castTo<uWork>() : nullptr;
  return work ? reinterpret_cast<DmgInfo::EntryWord>(work->mpManagerEntry) : 0;
}

namespace {

// The root and, where the search already knows it, its player.
struct AttackerRoot {
  uCoord* mpUnit = nullptr;
  uPlayer* mpPlayer = nullptr;
  // When true, mpPlayer is the final answer even if null, which also covers the empty root. When
  // false, the search moved to another unit whose class is still to be asked.
  bool mbPlayerKnown = true;
};
// Picks one of two climbs: shells follow parent works, other units that aren't players follow
// uCoord parents. Both keep the last live unit reached, so a dead parent ends the climb without
// losing the credit.
AttackerRoot findAttackerRoot(const DmgInfo* record) {
  cUnit* attacker = record ? record->mpAttacker.get() : nullptr;
  if (!cHitSet::isLive(attacker)) return {};
  // One walk up the attacker's class chain answers the class questions asked
  // of it (each cast would walk the whole chain again).
  const cHitSet::ClassChain kinds = cHitSet::ClassChain::of(attacker->getDTI());
  if (!kinds.mbCoord) return {};
  uCoord* unit = static_cast<uCoord*>(attacker);
  uPlayer* player = kinds.mbPlayer ? static_cast<uPlayer*>(unit) : nullptr;
  if (kinds.mbShell) {
    // A shell is credited to the top of its parent-work chain.
    for (s32 step = 0; step < cHit::kRootStepMax; ++step) {
      uWork* work = unit->castTo<uWork>();
      cUnit* parent = work ? work->getParentWork() : nullptr;
      uCoord* next = cHitSet::isLive(parent) ? parent->castTo<uCoord>() : nullptr;
      // A parent that is missing, not live or not a uCoord leaves the credit with the unit reached
      // so far. The step limit ends the loop even if the parents form a ring.
      if (!next) break;
      unit = next;
      // The pointer described the shell itself, not the parent just reached.
      player = nullptr;
    }
    return {unit, player, unit == attacker};
  }
  // The attacker's own player test comes from its kinds; its parents' from
  // their records.
  if (kinds.mbPlayerUnit) return {unit, player, true};
  for (s32 step = 0; step < cHit::kRootStepMax; ++step) {
    uCoord* parent = unit->getParent();
    if (!cHitSet::isLive(parent)) break;
    unit = parent;
    // Stops at the nearest player unit, even if that one has a parent of its own.
    if (cHitSet::isPlayerUnit(unit)) break;
  }
  return {unit, player, unit == attacker};
}

}  // namespace

uCoord* cHit::getAttackerRoot(const DmgInfo* record) { return findAttackerRoot(record).mpUnit; }

uPlayer* cHit::getAttackerPlayer(const DmgInfo* record) {
  const AttackerRoot root = findAttackerRoot(record);
  if (root.mbPlayerKnown) return root.mpPlayer;
  return root.mpUnit ? root.mpUnit->castTo<uPlayer>() : nullptr;
}
