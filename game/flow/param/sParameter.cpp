// Parameter system: the tuning block and the lookups by class record.
#include "game/flow/param/sParameter.h"

#include <cstring>

#include "core/unit/cUnit.h"

ZE_DTI_DEFINE(sParameter, cSystem, 0, 0)

sParameter* sParameter::spInstance = nullptr;

namespace {
// Every enemy class derives from this one; it is found by name, so the
// parameter system needs no link to the enemy code.
constexpr const char* kParamEnemyBaseName = "uEnemy";
constexpr u32 kParamKindEnemy = 0x03;
constexpr u32 kParamKindItem = 0x07;
}  // namespace

sParameter::sParameter() {
  spInstance = this;
  // Two values derive from their neighbours.
  mValue137 = mValue135 - 0.003f;
  mValue141 = mValue138 - 0.07f;
}

sParameter::~sParameter() {
  if (spInstance == this) spInstance = nullptr;
}

const sParameter::WeaponActionTuning& sParameter::weaponActionTuning() {
  static const WeaponActionTuning kDefaults;
  return spInstance ? spInstance->mWeaponAction : kDefaults;
}

u32 sParameter::getWepGroupOf(u32 classId) {
  const ZeDTI* record = ZeDTI::findById(classId);
  if (!record) return 0;
  const u32 id = record->getId();
  const u32 kind = id >> 24;
  const u32 id16 = (id >> 8) & 0xffff;
  if (kind == kParamKindEnemy) return kEnemyWepGroup;
  if (kind != kParamKindItem) return 0;
  const WEAPON_INFO_STRUCT* weapon = findWeaponInfo(id16);
  return weapon ? weapon->mWepGroup : 0;
}

u32 sParameter::getWepGroupOfUnit(const cUnit* unit) {
  return unit ? getWepGroupOf(unit->getDTI()->getId()) : 0;
}

u32 sParameter::getEnemyLevel(const cUnit* unit) const {
  if (!unit) return 0;
  const ZeDTI* record = unit->getDTI();
  const ZeDTI* chain = record;
  while (chain && !(chain->getName() && std::strcmp(chain->getName(), kParamEnemyBaseName) == 0))
    chain = chain->getParent();
  if (!chain) return 0;
  const u32 id = record->getId();
  const ENEMY_INFO_STRUCT* row = findEnemyInfo((id >> 8) & 0xffff, id & 0xff);
  return row ? row->mEmLevel : 0;
}
