// charbuild: writes the test biped, its motion list and the rigid prop.
//   charbuild FOLDER [JOINTS]
// JOINTS (30 by default, 60 for the larger variant) gives biped<JOINTS>.mod
// and biped<JOINTS>.lmt; prop.mod is written as well.
#include <cstdio>
#include <cstdlib>

#include "tools/model/CharacterBuilder.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: charbuild FOLDER [JOINTS]\n");
    return 2;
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
