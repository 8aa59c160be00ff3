// Tone-map filter unit: its class record, properties and the average's reset.
#include "render/filter/uToneMapFilter.h"

#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE(uToneMapFilter, uFilter, 0, 0)

void uToneMapFilter::registerProperties(ZePropertyList* list) {
  uFilter::registerProperties(list);
  list->addEvent<&uToneMapFilter::clearAverage>(this, kClearAverageEvent);
}

void uToneMapFilter::clearAverage() {
  mAverage = 0.0f;
  mbAverage = false;
}
