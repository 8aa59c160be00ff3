// The art preview: the demo tree's stage, characters and props drawn by the
// engine's own renderer on the GL backend from a few fixed cameras, so the
// procedural art can be looked at (PNG files) and measured (coverage,
// silhouette, colours) without starting the game.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

class rArchive;
class rModel;
class rShader;
class rTexture;
class sCamera;
class sLight;
class sRender;
class sResource;
class sShader;

namespace artPreview {

enum class Kind : u8 {
  kStage,      // every model of an archive, seen from the level's own cameras
  kCharacter,  // a skinned body in its bind pose, seen around
  kProp,       // a held or placed model, seen around
};

// One picture set: the models of an archive (mModel null) or one loose
// model file, by resource path.
struct Subject {
  const char* mName;
  Kind mKind;
  const char* mArchive;
  const char* mModel;
};

// What the demo tree holds to be looked at.
const std::vector<Subject>& subjects();

// The clear colour behind every subject (ARGB): a magenta no material uses.
constexpr u32 kClear = 0xFFFF00FF;

struct Picture {
  std::string mName;  // subject and camera, e.g. "pl0000_front"
  u32 mWidth = 0, mHeight = 0;
  std::vector<u8> mRgba;  // rows top-down
};

struct Measure {
  f32 mFill = 0;      // the covered pixels' extent: the larger share of the picture's width or height
  f32 mSolidity = 0;  // covered pixels over their bounding rectangle
  u32 mHues = 0;      // chromaticity bins holding at least 1 % of the covered pixels
};
// Covered pixels are those off the clear colour.
Measure measure(const Picture& picture);

class Studio {
public:
  // The renderer on the GL device, rooted in the demo tree's folder.
  explicit Studio(const std::string& demoRoot);
  ~Studio();
  Studio(const Studio&) = delete;
  Studio& operator=(const Studio&) = delete;

  // False when no GL device came up (no display) or the tree is missing.
  bool isUp() const { return mpRender && mUp; }
  // The subject's pictures, one per camera; false when its models are missing.
  bool shoot(const Subject& subject, std::vector<Picture>* out);

private:
  bool loadModels(const Subject& subject, std::vector<rModel*>* models, rArchive** archive);
  void drawFrames(u32 count);
  bool frameAndRead(Picture* picture);

  sResource* mpResource = nullptr;
  sRender* mpRender = nullptr;
  sShader* mpShader = nullptr;
  sLight* mpLights = nullptr;
  sCamera* mpCamera = nullptr;
  rShader* mpPackage = nullptr;
  rTexture* mpWhite = nullptr;
  bool mUp = false;
};

}  // namespace artPreview
