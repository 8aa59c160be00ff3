// fmtwrite <format> <file>: writes the sample file of a format (cfg, lge, fca, lcm, sdl, lmt, mot, tex, white (the plain white texture), black (the plain black one), flatnormal (the flat normal map), waterforce (the interactive water's splat), pcfnoise (the shadow receivers' PCF noise), shaftnoise (the light shafts' noise), ghostmask (the tone-map glare's ghost mask), volumenoise (the atmosphere filters' noise volume), nulltonecurve (the tone-curve filter's identity curve), tvnoise and tvmask (the TV-noise filter's grain and scan lines), laserstrip (the laser sight's strip), rtex, cubeinterp (the game environment map's cube), envcube (the engine environment map's), tempscene (the screen map's target), keyitem (the key-item notice's picture), shp, shw, mtg, mod, bfx, fpt (a facial pattern table), chn, ccl).
#include <cstdio>
#include <cstring>

#include "tools/formats/ChainWriter.h"
#include "tools/formats/FacialPatternWriter.h"
#include "tools/formats/FormatBytes.h"
#include "tools/formats/FormatSamples.h"
#include "tools/formats/MontageWriter.h"
#include "tools/formats/ModelWriter.h"
#include "tools/formats/MotionWriter.h"
#include "tools/formats/RtxWriter.h"
#include "tools/formats/ShaderPackageWriter.h"
#include "tools/formats/ShapeWeightWriter.h"
#include "tools/formats/ShapeWriter.h"
#include "tools/formats/TexWriter.h"

int main(int argc, char** argv) {
  struct Sample {
    const char* name;
    std::vector<u8> (*make)();
  };
  static const Sample kSamples[] = {
      {"cfg", formatSamples::config},
      {"lge", formatSamples::gridLight},
      {"fca", formatSamples::facialAnimation},
      {"fpt", [] { return FacialPatternWriter::jaw(3).build(); }},
      {"lcm", formatSamples::cameraList},
      {"sdl", formatSamples::scheduler},
      {"lmt", motionWriter::sampleList},
      {"mot", motionWriter::sampleMotion},
      {"tex", texWriter::sample},
      {"white", texWriter::white},
      {"black", texWriter::black},
      {"flatnormal", texWriter::flatNormal},
      {"waterforce", texWriter::waterForce},
      {"pcfnoise", texWriter::pcfNoise},
      {"shaftnoise", texWriter::lightShaftNoise},
      {"ghostmask", texWriter::ghostMask},
      {"tvnoise", texWriter::tvNoise},
      {"tvmask", texWriter::tvMask},
      {"volumenoise", texWriter::volumeNoise},
      {"nulltonecurve", texWriter::nullToneCurve},
      {"laserstrip", texWriter::laserStrip},
      {"rtex", rtxWriter::sample},
      {"cubeinterp", rtxWriter::cubeInterp},
      {"envcube", rtxWriter::envCube},
      {"tempscene", rtxWriter::tempScene},
      {"keyitem", rtxWriter::keyItem},
      {"mod", modelWriter::sample},
      {"bfx", shaderPackageWriter::sample},
      {"shp", shapeWriter::sample},
      {"shw", shapeWeightWriter::sample},
      {"mtg", montageWriter::sample},
      {"chn", chainWriter::sampleChains},
      {"ccl", chainWriter::sampleShapes},
  };
  if (argc == 3) {
    for (const Sample& s : kSamples) {
      if (std::strcmp(argv[1], s.name) != 0) continue;
      if (writeFormatFile(argv[2], s.make())) return 0;
      std::fprintf(stderr, "fmtwrite: cannot write %s\n", argv[2]);
      return 1;
    }
  }
  std::fprintf(stderr, "usage: fmtwrite <format> <file>; formats:");
  for (const Sample& s : kSamples) std::fprintf(stderr, " %s", s.name);
  std::fprintf(stderr, "\n");
  return 2;
}
