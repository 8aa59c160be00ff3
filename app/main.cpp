// Program entry of greyward5.
#include <cstdio>

#include "core/ZeDTI.h"

int main(int argc, char** argv) {
  std::printf("greyward5: %u classes registered\n", ZeDTI::count());
  return 0;
}
