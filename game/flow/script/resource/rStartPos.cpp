// Start positions of one stage area.
#include "game/flow/script/resource/rStartPos.h"

#include <cmath>

#include "core/io/ZeObjectSerializer.h"
#include "core/object/ZePropertyList.h"

// Keeps a list of start records for the two players and reads or writes it as a binary document.
// The list holds raw pointers that it owns, and resizeInfo() is the one place that creates and
// deletes them; loading, destruction and the property list go through it. Positions for the
// partner are computed on request from the stored offset and angle.
ZE_DTI_DEFINE(rStartPos, cResource, 0, 0)
ZE_DTI_DEFINE(rStartPos::Info, ZeObject, 0, 0)

namespace {
// Native file, as the other stage placement resources.
constexpr u32 kStartPosAttr = 0x16;
}  // namespace

void rStartPos::Info::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "Pos", ZeProperty::kVector3, &mPos);
  list->addMember(this, "Ang", ZeProperty::kF32, &mAng);
  list->addArray(this, "OfsPos", ZeProperty::kVector3, mOfsPos);
  list->addArray(this, "OfsAng", ZeProperty::kF32, mOfsAng);
}

ZeVector3 rStartPos::partnerPos(const ZeVector3& pos, f32 angle, const ZeVector3& offset) {
  // With an angle of a quarter turn, c is 0 and s is 1, so the default offset (-100, 0, 250)
  // becomes (250, 0, 100). The height offset is never turned.
  const f32 c = std::cos(angle), s = std::sin(angle);
  return ZeVector3{pos.x + offset.x * c + offset.z * s, pos.y + offset.y, pos.z - offset.x * s + offset.z * c};
}

ZeVector3 rStartPos::Info::getPos(s32 slot) const { return slot == 1 ? partnerPos(mPos, mAng, mOfsPos[0]) : mPos; }

// The sum is not wrapped, so it can exceed a full turn.
f32 rStartPos::Info::getAngle(s32 slot) const { return slot == 1 ? mAng + mOfsAng[0] : mAng; }

rStartPos::rStartPos() { mAttr = kStartPosAttr; }

// The vector would free only its pointers, not the records behind them.
rStartPos::~rStartPos() { resizeInfo(0); }

void rStartPos::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  if (ZeProperty* p =
          list->addArrayAccessor<&rStartPos::getInfoAt, &rStartPos::setInfo, &rStartPos::getInfoCount,
                                 &rStartPos::resizeInfo>(this, "InfoList", ZeProperty::kClassRef))
    p->mpClass = &Info::DTI;
}

// Copies field by field, so pointers to record n stay valid. A null source, an index past the end
// or the record itself changes nothing.
void rStartPos::setInfo(Info* info, u32 n) {
  Info* to = getInfoAt(n);
  if (!info || !to || info == to) return;
  to->mPos = info->mPos;
  to->mAng = info->mAng;
  to->mOfsPos[0] = info->mOfsPos[0];
  to->mOfsAng[0] = info->mOfsAng[0];
}

// Records are removed from the end, and the ones kept stay at their addresses. New ones start with
// the default partner offset. Above the limit the list is left as it was.
bool rStartPos::resizeInfo(u32 n) {
  if (n > kInfoMax) return false;
  while (mInfoList.size() > n) {
    delete mInfoList.back();
    mInfoList.pop_back();
  }
  while (mInfoList.size() < n) {
    Info* info = new Info;
    if (!info) return false;
    mInfoList.push_back(info);
  }
  return true;
}

bool rStartPos::load(ZeStream* stream) {
  resizeInfo(0);
  ZeObjectSerializer serializer;
  if (serializer.loadBinary(stream, kTag, this)) return true;
  // Drops records made before the read failed, so a failure leaves an empty list.
  resizeInfo(0);
  return false;
}

// Answers true whatever the serializer did.
bool rStartPos::save(ZeStream* stream) {
  ZeObjectSerializer serializer;
  serializer.saveBinary(stream, kTag, this, ZeObjectSerializer::kKindScene);
  return true;
}

bool rStartPos::getInfo(u32 n, ZeVector4 (&out)[4]) const {
  if (n >= mInfoList.size() || !mInfoList[n]) return false;
  const Info& info = *mInfoList[n];
  // The fourth float is left as the caller had it.
  auto put = [](ZeVector4& v, f32 x, f32 y, f32 z) {
    v.x = x;
    v.y = y;
    v.z = z;
  };
  put(out[0], info.mPos.x, info.mPos.y, info.mPos.z);
  put(out[1], 0.0f, info.mAng, 0.0f);
  put(out[2], info.mOfsPos[0].x, info.mOfsPos[0].y, info.mOfsPos[0].z);
  put(out[3], 0.0f, info.mOfsAng[0], 0.0f);
  return true;
}
