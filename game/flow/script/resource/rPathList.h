// Path-list resource: the swarm of path units one path control runs, one entry
// per unit with its path, model, montage, motion list and speeds. This form
// carries the values the path control reads; the file's reader joins it with
// the game resource formats.
#pragma once

#include <vector>

#include "resource/cResource.h"
#include "resource/cResourceRef.h"

class rPathList : public cResource {
  ZE_DTI_DECLARE(rPathList)
public:
  class PathInfo : public ZeObject {
    ZE_DTI_DECLARE(rPathList::PathInfo)
  public:
    PathInfo() = default;
    f32 Start = 0.0f;
    f32 ReStartSec = 0.0f;
    f32 XYScale = 1.0f;
    f32 LengthScale = 1.0f;
    f32 Speed = 1.0f;
    f32 UVSpeed = 0.0f;
    f32 HalfEnd = 0.0f;
    f32 HalfEndPct = 0.0f;
    s32 MontageNo = 0;
    cResourceRef PathList;        // the path resource
    cResourceRef PathModel;       // the model resource
    cResourceRef PathMtg;         // the montage resource
    cResourceRef PathMotionList;  // the motion list resource
  };

  rPathList() = default;
  u32 getPathInfoNum() const { return u32(mPathInfo.size()); }
  PathInfo* getPathInfo(u32 i) const { return i < mPathInfo.size() ? mPathInfo[i] : nullptr; }

  f32 PathScale = 1.0f;
  f32 PathZScale = 1.0f;
  f32 UVSpeed = 0.0f;
  f32 PathSpeed = 1.0f;
  std::vector<PathInfo*> mPathInfo;  // owned

  ~rPathList() override;
};
