// Paths ("pth", object document with tag 5): a polyline of points with
// normals and joint waits that path models run along. After a load the
// lengths are measured once: a looping path gets its closing point (a copy
// of point 0) and every point its distance from point 0. The editable form is
// rPathXml.
#pragma once

#include "core/math/ZeVector.h"
#include "game/flow/script/resource/cGameResource.h"

class rPath : public cResource {
  ZE_DTI_DECLARE(rPath)
public:
  class Path;
  class PathJoint;
  static constexpr const char* kExtension = "pth";
  static constexpr u16 kTag = 5;
  static constexpr u32 kAttr = 22;
  static constexpr u32 kJointMax = 6;
  // A document asks for at most this many points.
  static constexpr u32 kPointMax = 65536;

  rPath() { mAttr = kAttr; }
  ~rPath() override;
  rPath(const rPath&) = delete;
  rPath& operator=(const rPath&) = delete;
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // Drops the points first and measures the lengths after a load.
  bool load(ZeStream* stream) override;  // slot 8
  bool save(ZeStream* stream) override;  // slot 9: the serializer's result

  // Point n; null at or past the array's length.
  Path* getPoint(u32 n) const;
  // n - 1 of the array's n points while the lengths are unmeasured or the
  // path has an end; all n once a looping path is measured.
  u32 getPointCount() const;
  u32 getPointArrayLength() const { return mPointNum; }
  // Joint j of a point; null when j is not below its joint count.
  static PathJoint* getJoint(Path* point, u32 j);
  // Deletes the points and makes n + 1 default ones (the last is the
  // closing point the measuring fills); false past kPointMax or when the
  // array cannot be had.
  bool resizePoints(u32 n);
  // The closing point and the distances, once; nothing below 3 points.
  void measure();

  void clearRecords();
  bool checkRecords() { return true; }

  bool mInitFlag = false;  // measured
  bool mEndFlag = false;   // the path ends and does not loop

private:
  friend class rPathXml;
  ZeObject* getPointObject(u32 n);
  void setPointObject(ZeObject* object, u32 n);
  u32 getReportedCount() { return getPointCount(); }
  void setPointCount(u32 n) { resizePoints(n); }

  Path* mpPoints = nullptr;
  u32 mPointNum = 0;
};

class rPath::PathJoint : public ZeObject {
  ZE_DTI_DECLARE(PathJoint)
public:
  void registerProperties(ZePropertyList* list) override;
  u32 mJointNo = 0;
  f32 mWait = 0.0f;
};

class rPath::Path : public ZeObject {
  ZE_DTI_DECLARE(Path)
public:
  void registerProperties(ZePropertyList* list) override;
  // Copies position, normal tip, normal, distance and joints.
  void copyFrom(const Path& other);

  ZeVector3 mPos{0, 0, 0};
  ZeVector3 mNormal_pos{0, 0, 0};
  ZeVector3 mNormal{0, 0, 0};
  f32 mDistance = 0.0f;  // path length from point 0
  PathJoint mJoint[kJointMax];
  u32 mJointNum = 0;

private:
  ZeObject* getJointObject(u32 j) { return j < mJointNum ? &mJoint[j] : nullptr; }
  void setJointObject(ZeObject* object, u32 j);
  u32 getJointCount() { return mJointNum; }
  // A count past kJointMax is limited to it.
  void setJointCount(u32 n) { mJointNum = n < kJointMax ? n : kJointMax; }
};

// The editable form ("pth.xml", root "rPath"). Its binary form is written
// through a temporary rPath of S + 1 points for a path with an end and S - 1
// for a loop (never fewer than none), S the point count it reports.
class rPathXml : public cGameResourceXml<rPathXml, rPath> {
  ZE_DTI_DECLARE(rPathXml)
public:
  static constexpr const char* kXmlExtension = "pth.xml";
  static constexpr const char* kRootName = "rPath";
  // The document's points, measured as the binary form's are.
  bool load(ZeStream* stream) override;        // slot 8
  bool saveNative(ZeStream* stream) override;  // slot 10
  void lendRecords(rPath&) {}
  void takeRecordsBack(rPath&) {}
};
