// The enemies' bodies: the humanoid kinds (enemy 10 and its variant 1d,
// the heavy 20 and the large 22) on the humanoid skeleton in their own
// colours and builds, and the two parasite forms (0b, a crawler on six
// legs; 0c, a sac on four tentacles) on skeletons of their own joint
// numbers. Output depends on the arguments alone.
#pragma once

#include <string>
#include <vector>

#include "tools/formats/ModelWriter.h"

namespace figureBuild {
struct Look;
}

namespace enemyFigures {

enum Kind : u32 { kEm10, kEm1d, kEm20, kEm22, kEm0b, kEm0c, kEm0cTentacle, kKindNum };

// Where each kind's model goes (its class's model row) and the swatch
// texture it names, beside it.
const char* modelPath(Kind kind);
std::string texturePath(Kind kind);
modelWriter::Model model(Kind kind);
std::vector<u8> texture(Kind kind);
// The kinds that stand on two legs.
bool isHumanoid(Kind kind);
// A humanoid kind's look: its colours, build and gear, its helmet and pack
// in parts of their own.
figureBuild::Look humanoidLook(Kind kind);

}  // namespace enemyFigures
