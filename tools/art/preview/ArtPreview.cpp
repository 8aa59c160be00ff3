#include "tools/art/preview/ArtPreview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/io/ZeMemoryStream.h"
#include "core/unit/sUnit.h"
#include "platform/gpu/GlDevice.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"
#include "render/device/sRender.h"
#include "render/light/sLight.h"
#include "render/light/uInfiniteLight.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "render/resource/rShader.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "resource/rArchive.h"
#include "resource/sResource.h"
#include "tools/formats/TexWriter.h"
#include "tools/formats/ShaderPackageWriter.h"
#include "tools/shaderpack/SystemShaders.h"

namespace artPreview {
namespace {

constexpr f32 kDegree = 0.017453292f;
constexpr f32 kFov = 30.0f;
// Around a model the cameras stand so that its larger half-size fills this
// share of the picture's half-height.
constexpr f32 kFit = 0.7f;

struct Eye {
  const char* mName;
  f32 mPos[3];
  f32 mTarget[3];
};
// The stage's cameras stand on the level's own places: above a corner of the
// courtyard looking over it, and at a player's eye height behind the start.
constexpr Eye kStageEyes[] = {{"overview", {1800, 1600, -2400}, {0, 0, 0}},
                              {"ground", {0, 170, -900}, {0, 140, 600}}};
// Around a model: azimuth from +z (the way a body faces) and elevation.
struct Around {
  const char* mName;
  f32 mAzimuth, mElevation;
};
constexpr Around kAround[] = {{"front", 0, 5}, {"quarter", 45, 15}, {"side", 90, 5}, {"back", 180, 5}};

// The studio's lights for the models lit by the scene: a warm key light from
// above, right and front (the demo stage's sun) and a cool fill from the
// other side, so no face of a subject is left black.
struct StudioLight {
  f32 mDir[3];
  f32 mColour[3];
};
constexpr StudioLight kStudioLights[] = {{{0.36f, 0.8f, 0.48f}, {1.0f, 0.95f, 0.85f}},
                                         {{-0.5f, 0.3f, -0.8f}, {0.35f, 0.38f, 0.45f}}};
constexpr u32 kLightLine = 3;

void addStudioLights(sUnit* units) {
  for (const StudioLight& l : kStudioLights) {
    auto* light = new uInfiniteLight;
    ZeVector3 dir(l.mDir[0], l.mDir[1], l.mDir[2]);
    light->mDir = dir * (1.0f / std::sqrt(dir.dot(dir)));
    light->mColor = ZeVector4(l.mColour[0], l.mColour[1], l.mColour[2], 1.0f);
    light->setState(cUnit::kStateActive);
    units->addUnit(kLightLine, light);
  }
}

bool loadBytes(cResource* resource, const std::vector<u8>& bytes) {
  ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  return resource->load(&stream);
}

bool deviceComesUp() {
  gpu::Factory* factory = nullptr;
  if (gpu::failed(gpu::createFactory(&factory)) || !factory) return false;
  gpu::Device* device = nullptr;
  const bool up = !gpu::failed(factory->createDevice(nullptr, 0, &device)) && device;
  if (device) device->release();
  factory->release();
  return up;
}

bool isClear(const u8* px) {
  const int want[3] = {int((kClear >> 16) & 0xFF), int((kClear >> 8) & 0xFF), int(kClear & 0xFF)};
  for (u32 k = 0; k < 3; ++k)
    if (std::abs(int(px[k]) - want[k]) > 2) return false;
  return true;
}

// The centre square of a picture (a model's pictures are square).
void cropSquare(Picture* p) {
  const u32 side = std::min(p->mWidth, p->mHeight);
  const u32 x0 = (p->mWidth - side) / 2, y0 = (p->mHeight - side) / 2;
  std::vector<u8> square(size_t(side) * side * 4);
  for (u32 y = 0; y < side; ++y)
    std::copy_n(&p->mRgba[(size_t(y + y0) * p->mWidth + x0) * 4], size_t(side) * 4, &square[size_t(y) * side * 4]);
  p->mRgba = std::move(square);
  p->mWidth = p->mHeight = side;
}

}  // namespace

const std::vector<Subject>& subjects() {
  static const std::vector<Subject> list = {
      {"s100", Kind::kStage, "Image\\Archive\\s100", nullptr},
      {"pl0000", Kind::kCharacter, nullptr, "pawn\\pl\\pl00\\model\\pl0000"},
      {"pl0100", Kind::kCharacter, nullptr, "pawn\\pl\\pl01\\model\\pl0100"},
      {"em1000", Kind::kCharacter, nullptr, "pawn\\em\\em10\\model\\em1000"},
      {"em1001", Kind::kCharacter, nullptr, "pawn\\em\\em10\\model\\em1001"},
      {"em2000", Kind::kCharacter, nullptr, "pawn\\em\\em20\\model\\em2000"},
      {"em2200", Kind::kCharacter, nullptr, "pawn\\em\\em22\\model\\em2200"},
      // The parasites are not human-shaped: framed and filled, no body test.
      {"em0b00", Kind::kProp, nullptr, "pawn\\em\\em0b\\model\\em0b00"},
      {"em0c00", Kind::kProp, nullptr, "pawn\\em\\em0c\\model\\em0c00"},
      {"handgun", Kind::kProp, nullptr, "pawn\\wp\\held\\handgun"},
      {"rifle", Kind::kProp, nullptr, "pawn\\wp\\held\\rifle"},
      {"shotgun", Kind::kProp, nullptr, "pawn\\wp\\held\\shotgun"},
      {"knife", Kind::kProp, nullptr, "pawn\\wp\\held\\knife"},
      {"grenade", Kind::kProp, nullptr, "pawn\\wp\\held\\grenade"},
      {"ammunition", Kind::kProp, nullptr, "pawn\\it\\pickup\\ammunition"},
      {"health", Kind::kProp, nullptr, "pawn\\it\\pickup\\health"},
      {"keycard", Kind::kProp, nullptr, "pawn\\it\\pickup\\keycard"},
      {"itembox_stand", Kind::kProp, nullptr, "id\\jpn\\cockpit\\QdSSBox"},
      {"itembox_stand2", Kind::kProp, nullptr, "id\\jpn\\cockpit\\QdSSBox2"},
  };
  return list;
}

Measure measure(const Picture& picture) {
  Measure m;
  u32 minX = picture.mWidth, minY = picture.mHeight, maxX = 0, maxY = 0, covered = 0;
  // Chromaticity bins: each channel's share of the sum in eighths, so the
  // shades of one lit material fall into one bin.
  std::vector<u32> bins(9 * 9 * 9, 0);
  for (u32 y = 0; y < picture.mHeight; ++y)
    for (u32 x = 0; x < picture.mWidth; ++x) {
      const u8* px = &picture.mRgba[(size_t(y) * picture.mWidth + x) * 4];
      if (isClear(px)) continue;
      ++covered;
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
      const u32 sum = u32(px[0]) + px[1] + px[2];
      if (sum < 24) continue;  // too dark to have a colour
      const u32 r = px[0] * 8 / sum, g = px[1] * 8 / sum, b = px[2] * 8 / sum;
      ++bins[(r * 9 + g) * 9 + b];
    }
  if (!covered) return m;
  const f32 w = f32(maxX - minX + 1), h = f32(maxY - minY + 1), rect = w * h;
  m.mFill = std::max(w / f32(picture.mWidth), h / f32(picture.mHeight));
  m.mSolidity = f32(covered) / rect;
  for (u32 n : bins)
    if (n * 100 >= covered) ++m.mHues;
  return m;
}

Studio::Studio(const std::string& demoRoot) {
  if (!deviceComesUp()) return;
  mpResource = new sResource(sResource::kRingSize, 0);
  mpResource->setRootDirectory(demoRoot.c_str());
  gpu::GlConfig config;
  config.mCapturePresent = true;
  gpu::setGlConfig(config);
  mpRender = sRender::newInstance();
  if (!mpRender || !gpu::glControl(mpRender->getDevice())) return;
  // The device's window is hidden: a present answers occluded, and the
  // start-up display change would wait for ever.
  mpRender->mChangeFlags = 0;
  mpShader = new sShader;
  mpLights = new sLight;
  mpPackage = new rShader;
  mpWhite = new rTexture;
  mpCamera = new sCamera;
  mUp = loadBytes(mpPackage, shaderPackageWriter::build(systemShaders::buildPackage())) &&
        loadBytes(mpWhite, texWriter::white());
  if (mUp) mpShader->setSystemTexture(mpWhite, 0);
  mpCamera->getViewport(0)->mClearColor = kClear;
}

Studio::~Studio() {
  if (mpRender) mpRender->finishTranslation();
  if (mpShader) mpShader->setSystemTexture(nullptr, 0);
  delete mpWhite;
  delete mpCamera;
  delete mpLights;
  delete mpPackage;
  delete mpShader;
  delete mpRender;
  delete mpResource;
  gpu::resetGlConfig();
}

bool Studio::loadModels(const Subject& subject, std::vector<rModel*>* models, rArchive** archive) {
  if (!subject.mModel) {
    *archive = static_cast<rArchive*>(mpResource->getResource(&rArchive::DTI, subject.mArchive, sResource::kLoadNow));
    if (!*archive) return false;
    for (u32 i = 0; i < (*archive)->getResourceNum(); ++i) {
      cResource* r = (*archive)->getResource(i);
      if (r && r->isKindOf(&rModel::DTI)) models->push_back(static_cast<rModel*>(r));
    }
  } else if (cResource* r = mpResource->getResource(&rModel::DTI, subject.mModel, sResource::kLoadNow)) {
    models->push_back(static_cast<rModel*>(r));
  }
  return !models->empty();
}

void Studio::drawFrames(u32 count) {
  for (u32 i = 0; i < count; ++i) {
    mpRender->beginFrame();
    mpCamera->move();
    mpRender->move();
    mpRender->present();
  }
  mpRender->finishTranslation();
}

bool Studio::frameAndRead(Picture* picture) {
  drawFrames(3);  // one deep: the third present shows the second frame
  return gpu::glControl(mpRender->getDevice())->readPresented(&picture->mRgba, &picture->mWidth, &picture->mHeight) &&
         picture->mRgba.size() == size_t(picture->mWidth) * picture->mHeight * 4;
}

bool Studio::shoot(const Subject& subject, std::vector<Picture>* out) {
  if (!isUp()) return false;
  std::vector<rModel*> models;
  rArchive* archive = nullptr;
  const bool loaded = loadModels(subject, &models, &archive);
  bool shot = loaded;
  if (loaded) {
    auto* units = new sUnit;
    ZeVector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    for (rModel* model : models) {
      auto* unit = new uModel;
      unit->setModelResource(model);
      unit->setState(cUnit::kStateActive);
      unit->updateLocalMatrix();
      unit->updateWorldMatrix();
      units->addUnit(0, unit);
      lo = ZeVector3(std::min(lo.x, model->mBoxMin.x), std::min(lo.y, model->mBoxMin.y), std::min(lo.z, model->mBoxMin.z));
      hi = ZeVector3(std::max(hi.x, model->mBoxMax.x), std::max(hi.y, model->mBoxMax.y), std::max(hi.z, model->mBoxMax.z));
    }
    addStudioLights(units);
    auto* camera = new uFreeCamera;
    camera->mFov = kFov;
    camera->mFarPlane = 50000.0f;
    camera->setState(cUnit::kStateActive);
    units->addUnit(1, camera);
    mpCamera->setViewportCamera(0, camera);
    // The units' first moves: skinned bodies pose their joints.
    for (u32 i = 0; i < 2; ++i) units->move();

    std::vector<Eye> eyes;
    if (subject.mKind == Kind::kStage) {
      eyes.assign(std::begin(kStageEyes), std::end(kStageEyes));
    } else {
      const ZeVector3 centre((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
      const f32 half = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}) * 0.5f;
      const f32 distance = half / (std::tan(kFov * 0.5f * kDegree) * kFit) + half;
      for (const Around& a : kAround) {
        const f32 az = a.mAzimuth * kDegree, el = a.mElevation * kDegree;
        eyes.push_back({a.mName,
                        {centre.x + distance * std::cos(el) * std::sin(az), centre.y + distance * std::sin(el),
                         centre.z + distance * std::cos(el) * std::cos(az)},
                        {centre.x, centre.y, centre.z}});
      }
    }
    for (const Eye& eye : eyes) {
      camera->mCameraPos = ZeVector3(eye.mPos[0], eye.mPos[1], eye.mPos[2]);
      camera->mTargetPos = ZeVector3(eye.mTarget[0], eye.mTarget[1], eye.mTarget[2]);
      Picture picture;
      picture.mName = std::string(subject.mName) + "_" + eye.mName;
      if (!frameAndRead(&picture)) {
        shot = false;
        break;
      }
      if (subject.mKind != Kind::kStage) cropSquare(&picture);
      out->push_back(std::move(picture));
    }
    mpCamera->setViewportCamera(0, nullptr);
    delete units;
    // The last recorded frame is translated with the next present: two more
    // frames without the units, so nothing drawn still reads the models.
    drawFrames(2);
  }
  if (archive) mpResource->releaseResource(archive);
  for (rModel* model : models)
    if (!archive) mpResource->releaseResource(model);
  return shot;
}

}  // namespace artPreview
