// soundwrite: writes sound files for tests and the demo tree.
//   soundwrite fwse-tone <out> <hz> <seconds> <channels> [<loop start> <loop end>]
//   soundwrite ogg-tone <out> <hz> <frames> <channels> [<comment>...]
//   soundwrite package <out.spc> | random <out.srd>: small sample files
//   soundwrite curveset <out.scs> | directionalset <out.sds>: small curve sets
//   soundwrite requests <out.srq> | streams <out.stq>: small request tables
//   soundwrite demo <root>: the demo tree's sounds and music loops
//   soundwrite presets <folder>: the boot's reverb and equaliser presets and its distance and directional curves
//   soundwrite enemies <root>: the humanoid enemies' footstep tables
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/sound/BootPresets.h"
#include "tools/sound/CharacterSounds.h"
#include "tools/sound/ObjectSounds.h"
#include "tools/sound/CurveSetWriter.h"
#include "tools/sound/DemoSounds.h"
#include "tools/sound/FwseWriter.h"
#include "tools/sound/OggWriter.h"
#include "tools/sound/PackageWriter.h"
#include "tools/sound/RequestWriter.h"

namespace {
int writeBytes(const char* path, const std::vector<u8>& bytes) {
  std::FILE* file = bytes.empty() ? nullptr : std::fopen(path, "wb");
  const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (file && std::fclose(file) == 0 && written) return 0;
  std::fprintf(stderr, "soundwrite: cannot write %s\n", path);
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "package") == 0) {
    FwseDesc tone;
    tone.samples = makeTone(1, 440.0, -6.0, 0.01);
    tone.loopStart = 40;
    tone.loopEnd = 400;
    SpacDesc desc;
    desc.sources = {writeFwse(tone), {}};
    desc.programs = {{1, 2, 100, -50}, {2, 1, 127, 0}};
    desc.splits = {{1, 2, 90, 0, 10, 20, 30, -6, 40, 0, 0}, {1, 5, 90, 0, 0, 0, 0, 0, 0, 0, 1}, {2, 0}};
    return writeBytes(argv[2], writeSpac(desc));
  }
  if (argc == 3 && std::strcmp(argv[1], "demo") == 0) {
    if (demoSounds::writeAll(argv[2])) return 0;
    std::fprintf(stderr, "soundwrite: cannot write the demo sounds under %s\n", argv[2]);
    return 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "presets") == 0) {
    if (bootPresets::write(argv[2])) return 0;
    std::fprintf(stderr, "soundwrite: cannot write the boot presets into %s\n", argv[2]);
    return 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "enemies") == 0) {
    if (characterSounds::writeEnemyFiles(argv[2])) return 0;
    std::fprintf(stderr, "soundwrite: cannot write the enemies' sound tables under %s\n", argv[2]);
    return 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "objects") == 0) {
    if (objectSounds::writeFiles(argv[2])) return 0;
    std::fprintf(stderr, "soundwrite: cannot write the objects' engine sounds under %s\n", argv[2]);
    return 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "curveset") == 0) return writeBytes(argv[2], writeScst(sampleScst()));
  if (argc == 3 && std::strcmp(argv[1], "directionalset") == 0)
    return writeBytes(argv[2], writeSdst(sampleSdst()));
  if (argc == 3 && std::strcmp(argv[1], "random") == 0) {
    DnrsRecord a, b;
    a.key = 7, a.requestNo[0] = 10, a.percent[0] = 60, a.requestNo[1] = 11, a.percent[1] = 40, a.simple = 0;
    b.key = 9, b.requestNo[0] = 3, b.percent[0] = 100;
    return writeBytes(argv[2], writeDnrs({a, b}));
  }
  if (argc == 3 && std::strcmp(argv[1], "requests") == 0) return writeBytes(argv[2], writeSreq(sampleSreq()));
  if (argc == 3 && std::strcmp(argv[1], "streams") == 0) return writeBytes(argv[2], writeStrq(sampleStrq()));
  if (argc >= 6 && std::strcmp(argv[1], "ogg-tone") == 0) {
    OggDesc desc;
    desc.channels = u32(std::strtoul(argv[5], nullptr, 10));
    desc.samples =
        makeFloatTone(desc.channels, std::strtod(argv[3], nullptr), u32(std::strtoul(argv[4], nullptr, 10)));
    for (int i = 6; i < argc; ++i) desc.comments.push_back(argv[i]);
    return writeBytes(argv[2], writeOgg(desc));
  }
  if (argc >= 6 && std::strcmp(argv[1], "fwse-tone") == 0) {
    FwseDesc desc;
    desc.channels = u32(std::strtoul(argv[5], nullptr, 10));
    desc.samples =
        makeTone(desc.channels, std::strtod(argv[3], nullptr), -6.0, std::strtod(argv[4], nullptr));
    if (argc >= 8) {
      desc.loopStart = s32(std::strtol(argv[6], nullptr, 10));
      desc.loopEnd = s32(std::strtol(argv[7], nullptr, 10));
    }
    return writeBytes(argv[2], writeFwse(desc));
  }
  std::fprintf(stderr,
               "usage: soundwrite fwse-tone <out> <hz> <seconds> <channels> [<loop start> <loop end>]\n");
  return 2;
}
