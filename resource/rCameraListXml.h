// The editable camera list ("lcm.xml"): up to 256 named entries, each
// referring to a resource that carries one recorded camera track. Rebuild
// makes the same tracks the binary form holds, and saveNative writes them
// as a binary camera list.
#pragma once

#include "core/ZeString.h"
#include "resource/rCameraList.h"

class rCameraListXml : public rCameraList {
  ZE_DTI_DECLARE(rCameraListXml)
public:
  static constexpr u32 kEntryNum = 256;
  static constexpr const char* kRootName = "CameraList";

  class CameraInfo : public ZeObject {
    ZE_DTI_DECLARE(CameraInfo)
  public:
    CameraInfo() = default;
    ~CameraInfo() override;
    CameraInfo(const CameraInfo&) = delete;
    CameraInfo& operator=(const CameraInfo&) = delete;

    void registerProperties(ZePropertyList* list) override;

    cResource* getCamera() const { return mpCamera; }
    // Takes a reference to the new resource and drops the old one; an entry
    // without a name takes the resource path's base name; null clears the name.
    void setCamera(cResource* camera);
    // The track's frame count, 0 without a track resource.
    u32 getFrameNum() const;
    // The track resource, or null when the entry holds none or another kind.
    const cCameraTrackResource* getTrack() const;

    ZeString mName;
    cResource* mpCamera = nullptr;
  };

  rCameraListXml();
  ~rCameraListXml() override;

  void registerProperties(ZePropertyList* list) override;  // slot 3
  const char* getExtension() override { return "lcm.xml"; }  // slot 6
  bool create() override { return true; }                 // slot 7
  // Reads the entries from an XML document, then rebuilds.
  bool load(ZeStream* stream) override;        // slot 8
  bool save(ZeStream* stream) override;        // slot 9: the XML document
  bool saveNative(ZeStream* stream) override;  // slot 10: the binary camera list
  void unload() override;                      // slot 11

  // 256 track slots from the entries, empty where an entry has no track.
  void rebuild();

  CameraInfo mCameraList[kEntryNum];
};
