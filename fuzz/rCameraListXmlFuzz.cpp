// Fuzz target: editable camera lists ("lcm.xml") naming camera tracks in the
// fuzz resource root; an accepted list is saved and loads again with as many
// tracks, and the binary list it writes loads with as many slots, each read
// to its last frame.
#include <cstring>

#include "fuzz/FuzzDocument.h"
#include "resource/rCameraListXml.h"

// A camera track of the fuzz root: the file holds the frame count and a seed
// value from which every float is made.
class rFuzzCameraTrack : public cCameraTrackResource {
  ZE_DTI_DECLARE(rFuzzCameraTrack)
public:
  rFuzzCameraTrack() { mAttr = kAttrNative; }
  const char* getExtension() override { return "camtrk"; }
  bool load(ZeStream* stream) override {
    u32 words[2];
    if (stream->read(words, sizeof words) != sizeof words || words[0] > 1024) return false;
    mFloats.assign(size_t(words[0]) * 4, f32(words[1]));
    return true;
  }
  u32 getCameraFrameNum() const override { return u32(mFloats.size() / 4); }
  u32 getCameraWord(u32 i) const override { return i; }
  const f32* getCameraPositions() const override { return mFloats.data(); }
  const f32* getCameraTargets() const override { return mFloats.data(); }
  const f32* getCameraRotations() const override { return mFloats.data(); }
  const f32* getCameraFovs() const override { return mFloats.data(); }
  std::vector<f32> mFloats;
};
ZE_DTI_DEFINE(rFuzzCameraTrack, cCameraTrackResource, 0, 0)

namespace {

constexpr const char* kFuzzTrackPaths[2] = {"fuzz\\pan", "fuzz\\dolly"};

fuzz::DocumentRoot& cameraRoot() {
  static fuzz::DocumentRoot& root = []() -> fuzz::DocumentRoot& {
    fuzz::DocumentRoot& r = fuzz::DocumentRoot::get();
    const u32 pan[2] = {3, 7}, dolly[2] = {40, 2};
    std::vector<u8> bytes(sizeof pan);
    std::memcpy(bytes.data(), pan, sizeof pan);
    r.write("nativePC/fuzz/pan.camtrk", bytes);
    std::memcpy(bytes.data(), dolly, sizeof dolly);
    r.write("nativePC/fuzz/dolly.camtrk", bytes);
    return r;
  }();
  return root;
}

std::vector<u8> sampleCameraList() {
  fuzz::DocumentRoot& root = cameraRoot();
  rCameraListXml list;
  for (u32 n = 0; n < 2; ++n) {
    cResource* track = root.load(&rFuzzCameraTrack::DTI, kFuzzTrackPaths[n]);
    list.mCameraList[n == 0 ? 0 : 17].setCamera(track);
    root.release(track);
  }
  list.mCameraList[17].mName = "dolly in";
  return fuzz::savedOrEmpty(list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cameraRoot();
  fuzz::writeSeedsOnce([] { return fuzz::Seeds{{"sample.lcm.xml", sampleCameraList()}}; });
  fuzz::documentRoundTrip<rCameraListXml>(data, size, false, [](rCameraListXml& a, rCameraListXml& b) {
    if (a.getCameraNum() != b.getCameraNum()) __builtin_trap();
    for (u32 n = 0; n < a.getCameraNum(); ++n)
      if (a.getFrameNum(n) != b.getFrameNum(n)) __builtin_trap();
    fuzz::checkNativeForm<rCameraList>(a, [&a](rCameraList& binary) {
      if (binary.getCameraNum() != a.getCameraNum()) __builtin_trap();
      volatile f32 sum = 0;
      for (u32 n = 0; n < binary.getCameraNum(); ++n) {
        const rCameraList::Camera* cut = binary.getCut(n);
        if (!cut || cut->mFrameNum == 0) continue;
        const u32 last = cut->mFrameNum - 1;
        sum = sum + cut->mpPosition[3 * last + 2] + cut->mpRotation[4 * last + 3] + cut->mpFov[last];
      }
    });
  });
  return 0;
}
