// The game model unit's class record and kind test.
#include "game/pawn/character/uNoxModel.h"

ZE_DTI_DEFINE_NOINSTANCE(uNoxModel, uModel, 1, 0)

bool uNoxModel::isUnitKind(const uNoxModel* unit, u32 code) {
  if (!unit || (code >> 24) == 0xff) return false;
  const u32 kind = unit->getKindWord();
  const u32 id = (code >> 8) & 0xffff;
  const u32 variant = code & 0xff;
  if ((kind >> 24) != (code >> 24)) return false;
  if (id != 0xffff && id != ((kind >> 8) & 0xffff)) return false;
  return variant == 0xff || variant == (kind & 0xff);
}
