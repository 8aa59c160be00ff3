// The editable camera list: entries, rebuild and the XML document.
#include "resource/rCameraListXml.h"

#include <cstring>

#include "core/io/ZeObjectSerializer.h"
#include "core/io/ZePath.h"
#include "core/object/ZePropertyList.h"

// Keeps the editable entries, each with a name and a counted reference to a resource, apart from
// the tracks inherited from the binary list. Changing an entry leaves the tracks alone until
// rebuild copies the recorded data into them, which load does by itself. The XML document is
// written from the entries, the native file from the tracks, so rebuild must follow an edit before
// saveNative can show it.
ZE_DTI_DEFINE(rCameraListXml, rCameraList, 0, 0)
ZE_DTI_DEFINE(rCameraListXml::CameraInfo, ZeObject, 0, 0)

namespace {
constexpr const char* kLcmResourceTypeName = "resource";
}  // namespace

rCameraListXml::CameraInfo::~CameraInfo() { setCamera(nullptr); }

void rCameraListXml::CameraInfo::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mName", ZeProperty::kString, &mName);
  // Assigning through setCamera rather than the bare member keeps the reference counts right and
  // fills an empty name.
  list->addCustomAccessor<&CameraInfo::getCamera, &CameraInfo::setCamera>(this, "mpCamera", kLcmResourceTypeName);
  list->addAccessor<&CameraInfo::getFrameNum>(this, "FrameNum", ZeProperty::kU32, 0x83);
}

void rCameraListXml::CameraInfo::setCamera(cResource* camera) {
  // The same resource again takes no second reference. For null this also makes repeated clearing
  // harmless, as when unload is followed by the entry's destructor.
  if (camera == mpCamera) {
    if (!camera) mName = "";
    return;
  }
  // The new reference is taken before the old one is dropped, in case the old resource was what
  // kept the new one alive.
  if (camera) camera->addRef();
  if (mpCamera) mpCamera->release();
  mpCamera = camera;
  if (!camera) {
    mName = "";
    return;
  }
  // A name already set survives a change of resource; clearing to null first lets the next
  // resource name the entry.
  if (!mName.isEmpty() && mName.getText()[0]) return;
  ZePath::Parts parts;
  if (ZePath::makeFullPath(parts, camera->getPath(), "\\")) mName = parts.mBaseName;
}

const cCameraTrackResource* rCameraListXml::CameraInfo::getTrack() const {
  return mpCamera ? mpCamera->castTo<cCameraTrackResource>() : nullptr;
}

u32 rCameraListXml::CameraInfo::getFrameNum() const {
  const cCameraTrackResource* track = getTrack();
  return track ? track->getCameraFrameNum() : 0;
}

// An editable file that is converted to the native one.
rCameraListXml::rCameraListXml() { mAttr = 0x0F; }

rCameraListXml::~rCameraListXml() { unload(); }

void rCameraListXml::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  // Lets an editor start the rebuild that edited entries need.
  list->addEvent<&rCameraListXml::rebuild>(this, "Rebuild", 10);
  list->addMarker(this, ZeProperty::kGroup, "CameraMotion");
  list->addArray(this, "mCameraList", ZeProperty::kClass, mCameraList, ZeProperty::kAttrArray);
}

void rCameraListXml::rebuild() {
  // Drops the old tracks and leaves 256 empty slots; an entry whose resource is missing or of
  // another kind keeps its slot empty.
  resetSlots(kEntryNum);
  for (u32 i = 0; i < kEntryNum; ++i) {
    const cCameraTrackResource* track = mCameraList[i].getTrack();
    if (!track) continue;
    Camera camera{track->getCameraFrameNum(), track->getCameraWord(0), track->getCameraWord(1),
                  nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<f32[]> block;
    const u32 n = camera.mFrameNum;
    if (n > 0) {
      // Positions, targets, rotations and fields of view in one block.
      block.reset(new f32[size_t(n) * 11]);
      f32* position = block.get();
      f32* target = position + 3 * size_t(n);
      f32* rotation = target + 3 * size_t(n);
      f32* fov = rotation + 4 * size_t(n);
      const f32* srcPosition = track->getCameraPositions();
      const f32* srcTarget = track->getCameraTargets();
      const f32* srcRotation = track->getCameraRotations();
      const f32* srcFov = track->getCameraFovs();
      for (size_t f = 0; f < n; ++f) {
        // Source positions and targets are four floats apart and the copies three, so the fourth
        // is left out and the arrays match the binary form.
        std::memcpy(position + 3 * f, srcPosition + 4 * f, 3 * sizeof(f32));
        std::memcpy(target + 3 * f, srcTarget + 4 * f, 3 * sizeof(f32));
        std::memcpy(rotation + 4 * f, srcRotation + 4 * f, 4 * sizeof(f32));
        fov[f] = srcFov[f];
      }
      camera.mpPosition = position;
      camera.mpTarget = target;
      camera.mpRotation = rotation;
      camera.mpFov = fov;
    }
    // A track without frames still gets a record, with null arrays. The slot owns copies, so it
    // does not depend on the resource staying loaded.
    setSlot(i, camera, std::move(block));
  }
}

bool rCameraListXml::load(ZeStream* stream) {
  ZeObjectSerializer serializer;
  // A failed read returns before rebuild, so the tracks are not remade from entries that may be
  // partly read.
  if (!stream || !serializer.loadXml(stream, kRootName, this, ZeObjectSerializer::kKindScene)) return false;
  rebuild();
  return true;
}

bool rCameraListXml::save(ZeStream* stream) {
  ZeObjectSerializer serializer;
  return stream && serializer.saveXml(stream, kRootName, this, ZeObjectSerializer::kKindScene);
}

// The qualified call is needed: a plain save would reach this class's XML version. It returns
// false until a rebuild has made the slots, and again after unload.
bool rCameraListXml::saveNative(ZeStream* stream) { return rCameraList::save(stream); }

void rCameraListXml::unload() {
  for (CameraInfo& entry : mCameraList) entry.setCamera(nullptr);
  clearTracks();
}
