// physwrite: writes one of the test physics packfiles, or a physics document
// named in PhysDocuments.h (rbinfo, vehicle, ..., vertex-layout).
//   physwrite crate|barrel|breakable|chain|door|statics <output.hkx>
#include "tools/collision/SbcTestMeshes.h"
#include "tools/physics/PhysDocuments.h"
#include "tools/physics/PhysFixtures.h"

#include <cstdio>
#include <cstring>

// Looks the name up among the fixtures first, then among the physics documents, and stops at the
// first match, so a name in both tables would give the fixture. The exit code is 0 when the file
// was written, 1 when the bytes failed their check or could not be stored, and 2 for a wrong
// argument count or a name neither table has.
int main(int argc, char** argv) {
  struct Fixture {
    const char* mName;
    cHkxPackfile (*mMake)();
  } const fixtures[] = {{"crate", physfixtures::crate},
                        {"barrel", physfixtures::barrel},
                        {"breakable", physfixtures::breakable},
                        {"chain", physfixtures::ragdollChain},
                        {"door", physfixtures::door},
                        {"statics", [] { return physfixtures::statics(SbcTestMeshes::twoParts()); }}};
  if (argc != 3) {
    std::fprintf(stderr, "usage: physwrite crate|barrel|breakable|chain|door|statics <output.hkx>\n");
    return 2;
  }
  for (const Fixture& fixture : fixtures) {
    if (std::strcmp(argv[1], fixture.mName) != 0) continue;
    std::vector<u8> bytes = fixture.mMake().write();
    // The reader must take what the writer gives, and give the same bytes back.
    cHkxPackfile check;
    // The check comes before fopen, whose "wb" mode empties an existing file, so a packfile that
    // fails it leaves the old output untouched.
    if (!check.parse(bytes.data(), u32(bytes.size()), fixture.mName) || check.write() != bytes) {
      std::fprintf(stderr, "physwrite: %s does not read back\n", fixture.mName);
      return 1;
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    bool ok = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fwrite may leave bytes in the stream's buffer, and a full disk then shows only when fclose
    // flushes them, so both must succeed.
    if (out && std::fclose(out) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "physwrite: cannot write %s\n", argv[2]);
    return ok ? 0 : 1;
  }
  for (u32 k = 0; k < physdocuments::kNameNum; ++k) {
    if (std::strcmp(argv[1], physdocuments::kNames[k]) != 0) continue;
    std::vector<u8> bytes;
    if (!physdocuments::write(argv[1], &bytes)) {
      std::fprintf(stderr, "physwrite: %s does not read back\n", argv[1]);
      return 1;
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    bool ok = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out && std::fclose(out) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "physwrite: cannot write %s\n", argv[2]);
    return ok ? 0 : 1;
  }
  std::fprintf(stderr, "physwrite: no fixture named %s\n", argv[1]);
  return 2;
}
