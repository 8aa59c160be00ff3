// menuscenebuild: writes the start-up scene's camera flights, menu models and
// the texture of their words, menu motions and effect lists under a native
// folder.
//   menuscenebuild FOLDER
#include <cstdio>

#include "tools/model/MenuSceneBuilder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: menuscenebuild FOLDER\n");
    return 2;
  }
  if (!menuScene::writeAssets(argv[1])) {
    std::fprintf(stderr, "menuscenebuild: cannot write into %s, or the fonts cannot be read\n", argv[1]);
    return 1;
  }
  return 0;
}
