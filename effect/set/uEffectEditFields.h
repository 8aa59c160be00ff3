// The effect set units' plain fields as properties: read and written
// through accessors (see kFieldAttribute).
#pragma once

#include "core/object/ZePropertyList.h"
#include "effect/set/uEffectEdit.h"

template <auto Member>
void uEffectEdit::addField(ZePropertyList* list, const char* name, u16 type) {
  list->addAccessor<&uEffectEdit::getField<Member>, &uEffectEdit::setField<Member>>(this, name, type, kFieldAttribute);
}
