// charbuild: writes the test biped, its motion list and the rigid prop.
//   charbuild FOLDER [JOINTS]
//   charbuild FOLDER em20
// JOINTS (30 by default, 60 for the larger variant) gives biped<JOINTS>.mod
// and biped<JOINTS>.lmt; prop.mod is written as well. "em20" writes the
// heavy enemy's set (em2000.mod, em20.lmt) instead.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/model/CharacterBuilder.h"
#include "tools/model/Em20SetBuilder.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: charbuild FOLDER [JOINTS]\n");
    return 2;
  }
  if (argc == 3 && std::strcmp(argv[2], "em20") == 0) {
    if (em20Build::writeSet(argv[1])) return 0;
    std::fprintf(stderr, "charbuild: cannot write into %s\n", argv[1]);
    return 1;
  }
  char* end = nullptr;
  const unsigned long joints = argc == 3 ? std::strtoul(argv[2], &end, 10) : charBuild::kBaseJointNum;
  if ((argc == 3 && (*end != '\0' || end == argv[2])) || joints < charBuild::kBaseJointNum ||
      joints > charBuild::kMaxJointNum) {
    std::fprintf(stderr, "charbuild: joint count must be %u to %u\n", charBuild::kBaseJointNum,
                 charBuild::kMaxJointNum);
    return 2;
  }
  if (!charBuild::writeAssets(argv[1], u32(joints))) {
    std::fprintf(stderr, "charbuild: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
