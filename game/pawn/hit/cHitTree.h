// The hit trees and their nodes: the collision system's attack tree makes the
// attack and sensor nodes, its damage tree the damage nodes. A hit node is a
// unit shape node with its parameter block, masks, source unit, callbacks and
// the hit set that owns it.
#pragma once

#include <cstdint>

#include "game/pawn/hit/cNoxTree.h"

class cHit;
class cHitParam;
class cAtkParam;
class cDmgParam;
struct DmgInfo;

class cHitTree : public cNoxTree {
  ZE_DTI_DECLARE(cHitTree)
public:
  class Node;
  cHitTree() = default;
  cNoxTree::Node* createNode() override;
};

class cHitTree::Node : public cNoxTree::Node {
  ZE_DTI_DECLARE(Node)
public:
  enum Type : s32 { kTypeNone = -1, kTypeAttack = 0, kTypeDamage = 1, kTypeSensor = 2 };
  using AttackCallback = void (*)(Node* attackNode, cUnit* hurtUnit);
  using DamageCallback = void (*)(Node* damageNode, cUnit* attackingUnit);

  Node() = default;
  ~Node() override;
  void registerProperties(ZePropertyList* list) override;
  // Clears the result; attack and sensor nodes reset their attack block,
  // damage nodes their hit count, hitting node and byte.
  void resetResult() override;

  bool isAttack() const { return mType == kTypeAttack; }
  bool isDamage() const { return mType == kTypeDamage; }
  bool isSensor() const { return mType == kTypeSensor; }
  cAtkParam* getAtkParam() const;
  cDmgParam* getDmgParam() const;
  // Attack nodes: the HIT_PARAM record's values into the block, its three
  // attribute words into the node. -1, or an id with no record, copies nothing
  // (an absent record still stores the id).
  void setHitParam(s32 id);
  s32 getHitParamId() const;
  void setAtkPoint(s32 points);
  void setAtkPriority(s32 priority);
  // Damage nodes clear their frame's hit count and points; the shape follows
  // the joints. Hit nodes always refresh.
  bool update();
  // The set that owns the node and the pawn that owns the set.
  cHit* getHit() const { return mpHit; }
  cUnit* getSource() const { return mpSource.get(); }

  cHitParam* mpParam = nullptr;  // owned: cAtkParam for types 0 and 2, cDmgParam for 1
  s32 mType = kTypeNone;
  u32 mAttackSerial = 0;
  u32 mAttackMask = 0;
  u32 mDamageMask = 0;
  cUnitHandle mpSource;  // the unit an attack comes from
  DmgInfo* mpDmgInfo = nullptr;  // the owning set's record
  AttackCallback mpAttackCallback = nullptr;
  DamageCallback mpDamageCallback = nullptr;
  cHit* mpHit = nullptr;
  // Set by whoever moves the node for a frame's contact test (a shot's
  // segment); the contact handlers read it.
  u8 mContactByte = 0;
  // Flag bits: kFlagPierce lets a shot go on through what it strikes.
  static constexpr u8 kFlagPierce = 0x10;
  u8 mFlagByte = 0;
  // How many targets a piercing shot may still pass (its model-link entry).
  u8 mPierceCount = 0;
};
