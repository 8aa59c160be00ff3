// A pawn's hit set: its attack, damage and sensor nodes (shape nodes that
// follow the pawn's joints), the damage record of what hurt it this frame,
// and the part and effect tables of its class. Each frame the set enters its
// nodes into the collision system, the pair step hands it candidate targets,
// and its hit pass chooses the targets, records the hits and calls back.
#pragma once

#include <cstdint>

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/hit/cHitTree.h"
#include "resource/cResourceRef.h"

class rHit;
class uCoord;
class uPawn;
class uPlayer;
struct ZeContact;

class cHit : public ZeObject {
  ZE_DTI_DECLARE(cHit)
public:
  using Node = cHitTree::Node;
  // Key tables of the pawn classes: the first entry with an equal key counts.
  struct RatioEntry {
    s32 mKey;
    f32 mRatio;
  };
  struct RatioTable {
    u32 mNum;
    const RatioEntry* mpEntry;
  };
  struct EffectEntry {
    s32 mKey;
    const char* mpPath;  // an effect list, e.g. "effect\efl\core\cr0053"
  };
  struct EffectTable {
    u32 mNum;
    const EffectEntry* mpEntry;
  };
  using NodeCallback = void (*)(u32 index, Node* node);
  // Before the hit effects of a hit on this set; true means handled.
  using HitCallback = bool (*)(Node* attackNode, uPawn* attacker, Node* damageNode, uPawn* hurt,
                               const ZeVector3& position, const ZeVector3& vector);

  static constexpr s32 kRootStepMax = 256;
  static constexpr u32 kExtraNodes = 4;  // nodes a set built from a resource can still add
  static constexpr u8 kNodeNoNone = 255;

  cHit() = default;
  ~cHit() override;
  cHit(const cHit&) = delete;
  cHit& operator=(const cHit&) = delete;
  void registerProperties(ZePropertyList* list) override;

  // ---- building ----
  bool setup(cUnit* owner, u32 n, bool withDamageRecord);
  bool createTable(u32 n, bool withDamageRecord);
  // Nodes from the resource's records; attack nodes start disabled. False
  // (set cleared) without a resource or when the table cannot be made.
  bool setupFromResource(cUnit* owner, rHit* resource, u32 attackMask, u32 damageMask, cUnit* source,
                         cHit* setForNodes, Node::AttackCallback attackCallback,
                         Node::DamageCallback damageCallback);
  // Creates into the next slot (taken even when creation fails); null when full.
  Node* addNode(s32 type, u32 shapeKind);
  // A node of the owner from the attack tree (types 0, 2) or the damage tree
  // (type 1) with its parameter block; null for other types or on failure.
  Node* createNode(s32 type, u32 shapeKind);
  void clear();

  // ---- queries and switches (indexes past the capacity are ignored) ----
  // Every node lies below mUseNum (the slots past it are empty), so the
  // table itself is read only for a slot that can hold one.
  Node* getNode(u32 n) const { return mppNode && n < mUseNum && n < mNum ? mppNode[n] : nullptr; }
  // The slots that can hold a node: loops over the nodes stop here.
  u32 getUsedCount() const { return mUseNum < mNum ? mUseNum : mNum; }
  s32 indexOfNode(const Node* node) const;
  s32 getPartNo(u32 n) const { return mpPartNo && n < mPartNum ? mpPartNo[n] : 0; }
  void enableAttackNode(u32 n, bool on, u32 mask, s32 hitParamId);
  void enableAllAttackNodes(bool on, s32 hitParamId, u32 mask);
  // Inline: pawns switch their damage nodes every frame.
  void enableDamageNode(u32 n, bool on, u32 spare, u32 mask) {
    Node* node = getNode(n);
    if (!node || !node->isDamage()) return;
    node->mEntry = on;
    if (on && mask) node->mDamageMask = mask;
  }
  void enableAllDamageNodes(bool on, u32 spare, u32 mask);
  void enableDamageNodesOfJoint(s32 joint, bool on, u32 spare, u32 mask);
  void enablePassiveNodes();
  bool isDamageNodeEnabled(u32 n) const;
  bool anyDamageNodeEnabled() const;
  void setNodeValues(u32 attackMask, u32 damageMask);
  void setDamageNodeAttr2(u32 value);
  // The flag word (mAttr1) of every damage node; with a node number, that
  // node alone (any type) takes the flag word and the value (mAttr2). A
  // number past the set changes nothing.
  void setDamageNodeFlags(u32 flags);
  void setDamageNodeFlags(u32 flags, u32 value, u32 n);
  void setDamageNodeAttr3(u32 value);
  void scaleNodes(f32 x);
  void setPartTable(const s32* parts, u32 n) {
    mpPartNo = parts;
    mPartNum = n;
  }
  void setPartRatioTable(const RatioTable* table) { mpPartRatio = table; }
  void setPartEffectTable(const EffectTable* table) { mpPartEffect = table; }
  void setKindEffectTable(const EffectTable* table) { mpKindEffect = table; }
  f32 getPartRatio(s32 part) const;
  static const char* findEffectPath(const EffectTable* table, s32 key);
  DmgInfo* getDmgInfo() const { return mpDmgInfo; }
  cUnit* getUnit() const { return mpUnit.get(); }
  cUnit* getVictim() const { return mpVictim.get(); }
  Node* getHittingNode() const { return mpHitNode; }

  // The next attack serial of the process; under its own lock.
  static u32 newAttackSerial();
  // The unit to credit for the recorded hit, or null: none for a missing
  // record or an attacker that is not alive.
  static uCoord* getAttackerRoot(const DmgInfo* record);
  // The root as a player, or null (what castTo<uPlayer> of the root answers).
  static uPlayer* getAttackerPlayer(const DmgInfo* record);

  // ---- the frame ----
  void beginFrame();
  void resolve();
  // The collision system's pair callbacks (user: the set); phase 0 only.
  static void testAttackPair(ZeObject* set, u32 phase, sCollision::Node* attackNode, sCollision::Node* otherNode,
                             ZeContact* contact, u32, u32, u32, u32);
  static void testSensorPair(ZeObject* set, u32 phase, sCollision::Node* sensorNode, sCollision::Node* otherNode,
                             ZeContact* contact, u32, u32, u32, u32);
  void resolveAttack(Node* node);
  void resolveSensor(Node* node);
  static bool recordHit(Node* attackNode, Node* damageNode, cAtkParam* block, const ZeVector3& position);
  static void notifyHit(Node* attackNode, Node* damageNode);
  static void spawnHitEffect(Node* attackNode, Node* damageNode, cAtkParam* block, const ZeVector3& position);
  static ZeVector3 getAttackDirection(Node* attackNode, Node* damageNode, cAtkParam* block, const ZeVector3& position);
  // Default callbacks of the pawns.
  static void onAttackHit(Node* attackNode, cUnit* hurtUnit);
  static void onDamageHit(Node* damageNode, cUnit* attackingUnit);
  static s32 getDamagePoints(Node* damageNode, cUnit* attackingUnit);
  static void writeDamageRecord(Node* damageNode, cUnit* attackingUnit, s32 points);
  // The manager entry word of a unit (0 for none and for units no manager made).
  static DmgInfo::EntryWord getEntryWord(const cUnit* unit);

  Node** mppNode = nullptr;
  cResourceRef mpRes;
  DmgInfo* mpDmgInfo = nullptr;
  cUnitHandle mpUnit;
  u32 mNum = 0;
  u32 mUseNum = 0;  // one past the last slot given a node (see getNode)
  bool mSleep = false;
  bool mInitCalc = false;
  cUnitHandle mpVictim;
  Node* mpHitNode = nullptr;
  NodeCallback mpNodeCallback = nullptr;
  const s32* mpPartNo = nullptr;
  u32 mPartNum = 0;
  const RatioTable* mpPartRatio = nullptr;
  const EffectTable* mpPartEffect = nullptr;
  const EffectTable* mpKindEffect = nullptr;
  bool mDamageEnable = true;
  HitCallback mpHitCallback = nullptr;
  bool mHitOld = false;
  // Set by a shot once its contact has been taken (its next launch clears it).
  bool mbResolved = false;
  // The second-pass byte: a placed mine sets it and clears it again once it
  // lies loose; nothing reads it yet.
  u8 mbSecondPass = 0;

private:
  bool allocTable(u32 n);
  Node* getNodeProperty(u32 n) { return getNode(n); }
  void setNodeProperty(Node* node, u32 n);
  u32 getNumProperty() { return mNum; }
  void setNumProperty(u32 n);
  cResource* getResProperty() const { return mpRes.get(); }
  void setResProperty(cResource* resource) { mpRes.set(resource); }
  cUnit* getUnitProperty() const { return mpUnit.get(); }
  void setUnitProperty(cUnit* unit) { mpUnit = unit; }
  void enterNode(u32 index, Node* node);
  void cutAtStage(Node* node, cAtkParam* block);
  void flushPendingEntries(cAtkParam* block);
};
