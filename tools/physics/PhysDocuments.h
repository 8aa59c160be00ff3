// Test physics documents built in code: a rigid-body info list and vehicle
// data in their binary and XML forms, and one layout of each kind, as the
// resources write them.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

namespace physdocuments {

// The document names physwrite takes: rbinfo (.hri), rbinfo-xml (.hri.xml),
// vehicle (.hvd), vehicle-xml (.hvd.xml), constraint-layout (.hcl.xml),
// link-layout (.hlc.xml), vertex-layout (.hvl.xml).
extern const char* const kNames[];
extern const u32 kNameNum;

// The bytes of a named document, checked to load back into its resource and
// save to the same bytes; false for an unknown name or a failed check.
bool write(const char* name, std::vector<u8>* out);

}  // namespace physdocuments
