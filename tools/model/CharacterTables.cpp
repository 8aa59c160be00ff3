// The generated characters' presentation tables.
#include "tools/model/CharacterTables.h"

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rJointEx.h"
#include "tools/gameformats/GameFormatWriters.h"

namespace characterTables {

// Builds each table in memory from the header's constants and returns it as file bytes; fileOf
// picks the builder by resource class.
std::vector<u8> jointExFile() {
  rJointExXml table;
  for (const auto& pair : kMirrorPairs) {
    auto* symmetry = new cJointSymmetry;
    symmetry->Jnt1 = pair[0];
    symmetry->Jnt2 = pair[1];
    table.add(rJointEx::kRowSymmetry, symmetry);
  }
  ZeMemoryStream out;
  // A failed save gives the same empty result as a class fileOf doesn't know, so callers can't
  // tell the two apart.
  if (!table.saveNative(&out)) return {};
  return writtenBytes(out);
}

std::vector<u8> adhesionFile() {
  rAdhesion table;
  // g also indexes kGroupColours, so kGroupNum must not exceed its five entries.
  for (u32 g = 0; g < rAdhesion::kGroupNum; ++g) {
    auto* element = new AdhesionElement;
    for (u32 n = 0; n < AdhesionElement::kParamNum; ++n) {
      AdhesionParam* param = element->getParam(n);
      param->BaseSize.mStart = 4.0f + f32(n);
      param->Color = kGroupColours[g];
    }
    // A refused element isn't in the table, so it is freed here.
    if (!table.mArray.push(element)) delete element;
  }
  return gameformats::document(table, rAdhesion::kTag);
}

std::vector<u8> fileOf(const ZeDTI* type) {
  // Compares descriptor addresses, so a derived class's own descriptor doesn't match.
  if (type == &rJointEx::DTI) return jointExFile();
  if (type == &rAdhesion::DTI) return adhesionFile();
  return {};
}

}  // namespace characterTables
