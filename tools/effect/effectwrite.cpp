// effectwrite <sample> <file>: writes a sample effect file: fire and ash
// (texture pattern animations, "efa"), ember (animation data, "ean"), rim (a
// strip, "efs"), setN (set data of element type N, 0-15, "esd"), brazier
// (the brazier's set data list, "esl"), list, emptylist, sparks and ricochet
// (effect lists, "efl"; sparks the demo's burst with its collision block and its sphere band,
// ricochet the hit's unit generator of child effects, flash the muzzle's
// star, light and shape bands, smoke the muzzle's puffs, wisp and textured
// sphere band, dust the hit's grit and its shape band), cell (the demo lists'
// one-cell animation, "ean"), e2d (a 2D effect of two entries, "e2d"), or curveN (curve block N of the samples, 0-3, behind its
// key-kind byte, the curve fuzz target's input).
// effectwrite seeds <folder>: writes every sample into the fuzz targets'
// seed folders under <folder> (fuzz/corpus).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/effect/DemoLists.h"
#include "tools/effect/E2dBuilder.h"
#include "tools/effect/EffectKit.h"
#include "tools/effect/EflBuilder.h"
#include "tools/formats/FormatBytes.h"

namespace {

std::vector<u8> curveSeed(u32 n) {
  std::vector<u8> out = {u8(n)};
  const std::vector<u8> block = effectkit::sampleCurves()[n];
  out.insert(out.end(), block.begin(), block.end());
  return out;
}

bool sample(const std::string& name, std::vector<u8>* out) {
  if (name == "fire")
    *out = effectkit::buildAnimation(effectkit::fireAnimation());
  else if (name == "ash")
    *out = effectkit::buildAnimation(effectkit::ashAnimation());
  else if (name == "ember")
    *out = effectkit::emberAnim();
  else if (name == "list")
    *out = effectkit::sampleList();
  else if (name == "emptylist")
    *out = effectkit::emptyList();
  else if (name == "sparks")
    *out = effectkit::shotSparkList();
  else if (name == "ricochet")
    *out = effectkit::ricochetList();
  else if (name == "flash")
    *out = effectkit::muzzleFlashList();
  else if (name == "dust")
    *out = effectkit::shotDustList();
  else if (name == "smoke")
    *out = effectkit::muzzleSmokeList();
  else if (name == "splat")
    *out = effectkit::bloodSplatList();
  else if (name == "strands")
    *out = effectkit::chainSeedList();
  else if (name == "cell")
    *out = effectkit::cellAnim();
  else if (name == "e2d")
    *out = effectkit::sampleE2d();
  else if (name == "rim")
    *out = effectkit::buildStrip(effectkit::rimStrip());
  else if (name == "brazier")
    *out = effectkit::buildSetDataList(effectkit::brazierList());
  else if (name.size() >= 4 && name.size() <= 5 && name.compare(0, 3, "set") == 0 &&
           std::strspn(name.c_str() + 3, "0123456789") == name.size() - 3 && std::atoi(name.c_str() + 3) < 16)
    *out = effectkit::buildSetData(effectkit::sampleSet(u8(std::atoi(name.c_str() + 3))));
  else if (name.size() == 6 && name.compare(0, 5, "curve") == 0 && name[5] >= '0' && name[5] <= '3')
    *out = curveSeed(u32(name[5] - '0'));
  else
    return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: effectwrite <fire|ash|ember|cell|e2d|rim|set0-15|brazier|list|emptylist|sparks|ricochet|flash|smoke|splat|dust|strands|curve0-3|seeds> <file or folder>\n");
    return 2;
  }
  const std::string what = argv[1];
  if (what == "seeds") {
    const std::string root = argv[2];
    const struct {
      const char* target;
      const char* file;
      const char* sample;
    } seeds[] = {
        {"rEffectAnimation", "fire.efa", "fire"}, {"rEffectAnimation", "ash.efa", "ash"},
        {"rEffectAnim", "ember.ean", "ember"},    {"rEffectStrip", "rim.efs", "rim"},
        {"EffectCurve", "float.crv", "curve0"},   {"EffectCurve", "colour.crv", "curve1"},
        {"EffectCurve", "float2.crv", "curve2"},  {"EffectCurve", "int.crv", "curve3"},
        {"rEffectList", "list.efl", "list"},      {"rEffectList", "empty.efl", "emptylist"},
        {"rEffectList", "sparks.efl", "sparks"},  {"rEffectList", "ricochet.efl", "ricochet"},
        {"rEffectList", "flash.efl", "flash"},    {"rEffectList", "dust.efl", "dust"},
        {"rEffectList", "smoke.efl", "smoke"},    {"rEffectList", "splat.efl", "splat"},
        {"rEffectList", "strands.efl", "strands"},
        {"rEffectAnim", "cell.ean", "cell"},      {"rEffect2D", "sample.e2d", "e2d"},
        {"rEffectSetDataList", "brazier.esl", "brazier"},
    };
    for (u32 type = 0; type < 16; ++type) {
      const std::string folder = root + "/rEffectSetData";
      std::error_code error;
      std::filesystem::create_directories(folder, error);
      const std::string file = folder + "/set" + std::to_string(type) + ".esd";
      if (!writeFormatFile(file, effectkit::buildSetData(effectkit::sampleSet(u8(type))))) {
        std::fprintf(stderr, "effectwrite: cannot write %s\n", file.c_str());
        return 1;
      }
    }
    for (const auto& s : seeds) {
      std::vector<u8> bytes;
      sample(s.sample, &bytes);
      const std::string folder = root + "/" + s.target;
      std::error_code error;
      std::filesystem::create_directories(folder, error);
      const std::string file = folder + "/" + s.file;
      if (!writeFormatFile(file, bytes)) {
        std::fprintf(stderr, "effectwrite: cannot write %s\n", file.c_str());
        return 1;
      }
    }
    return 0;
  }
  std::vector<u8> bytes;
  if (!sample(what, &bytes)) {
    std::fprintf(stderr, "effectwrite: unknown sample %s\n", argv[1]);
    return 2;
  }
  if (!writeFormatFile(argv[2], bytes)) {
    std::fprintf(stderr, "effectwrite: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
