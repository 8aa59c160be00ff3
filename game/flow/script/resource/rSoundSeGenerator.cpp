// Sound generator layouts: the entries, big boxes and the document form.
#include "game/flow/script/resource/rSoundSeGenerator.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/script/resource/cGameResource.h"

// Holds the sound areas of a stage as two owning arrays of records, filled from a binary document
// or by the add methods. load() reads the records and then runs countEntries(), which derives the
// two summary numbers from the entries. The getters look a record up by index and hand out
// pointers into it, so such a pointer lasts only until the records are cleared or loaded again.
// Adding an entry leaves the summary numbers alone; whoever adds entries calls countEntries()
// afterwards.
ZE_DTI_DEFINE(rSoundSeGenerator, cResource, 0, 0)
ZE_DTI_DEFINE(rSoundSeGenerator::LayoutInfo, ZeObject, 0, 0)
ZE_DTI_DEFINE(rSoundSeGenerator::BigBoxInfo, ZeObject, 0, 0)

void rSoundSeGenerator::LayoutInfo::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  ZeObject::registerProperties(list);
  LayoutBlock& b = mBlock;
  list->addMember(this, "SHAPE", P::kU32, &b.mShape);
  list->addMember(this, "SHUTOUT ID", P::kU32, &b.mShutoutId);
  static constexpr const char* kSetPos[4] = {"SetPos0", "SetPos1", "SetPos2", "SetPos3"};
  static constexpr const char* kHeight[4] = {"Height0", "Height1", "Height2", "Height3"};
  static constexpr const char* kOffset[4] = {"Offset0", "Offset1", "Offset2", "Offset3"};
  static constexpr const char* kFree[4] = {"FreeWork0", "FreeWork1", "FreeWork2", "FreeWork3"};
  for (u32 n = 0; n < 4; ++n) list->addMember(this, kSetPos[n], P::kVector3, &b.mSetPos[n]);
  for (u32 n = 0; n < 4; ++n) list->addMember(this, kHeight[n], P::kF32, &b.mHeight[n]);
  list->addMember(this, "Radius", P::kF32, &b.mRadius);
  list->addMember(this, "CHECK", P::kU32, &b.mCheck);
  list->addMember(this, "CHECK TARGET ANGLE", P::kF32, &b.mCheckTargetAngle);
  list->addMember(this, "CHECK RANGE  ANGLE", P::kF32, &b.mCheckRangeAngle);
  list->addMember(this, "CHECK CONDITIONAL NO", P::kU32, &b.mCheckConditionalNo);
  list->addMember(this, "SUCCESS", P::kU32, &b.mSuccess);
  // The resources go through accessors because each sits in a cResourceRef, whose set() has to see
  // the change. mUserResource is not registered here: it belongs to the run-time users, not to the
  // document.
  list->addCustomAccessor<&LayoutInfo::getSeResource, &LayoutInfo::setSeResource>(
      this, "SE Resource", cResource::kPropertyTypeName);
  list->addMember(this, "SUCCESS SE REQUEST NO", P::kU32, &b.mSeRequestNo);
  list->addCustomAccessor<&LayoutInfo::getStreamResource, &LayoutInfo::setStreamResource>(
      this, "Stream Resource", cResource::kPropertyTypeName);
  list->addMember(this, "SUCCESS STREAM REQUEST NO", P::kU32, &b.mStreamRequestNo);
  list->addCustomAccessor<&LayoutInfo::getCurveResource, &LayoutInfo::setCurveResource>(
      this, "SoundCurve Resource", cResource::kPropertyTypeName);
  list->addMember(this, "SUCCESS GENERATOR NO", P::kU32, &b.mGeneratorNo);
  list->addMember(this, "SUCCESS SHUTOUT VOLUME", P::kF32, &b.mShutoutVolume);
  list->addMember(this, "SUCCESS SHUTOUT SIDE", P::kU8, &b.mShutoutSide);
  list->addMember(this, "SUCCESS SHUTOUT EQ", P::kS8, &b.mShutoutEq);
  list->addMember(this, "SUCCESS SYNCHRO DELETE", P::kS16, &b.mSynchroDelete);
  list->addMember(this, "SUCCESS SET REVERB", P::kS32, &b.mSetReverb);
  for (u32 n = 0; n < 4; ++n) list->addMember(this, kFree[n], P::kS32, &b.mFreeWork[n]);
  // Stored as a value of its own. The "SetPos0" to "SetPos3" members write the block directly, so
  // reading them does not recompute the centre; only setSetPos() does.
  list->addMember(this, "SetPosC", P::kVector3, &b.mSetPosC);
  list->addMember(this, "Quat", P::kQuaternion, &b.mQuat);
  for (u32 n = 0; n < 4; ++n) list->addMember(this, kOffset[n], P::kVector3, &b.mOffset[n]);
  list->addMember(this, "mComment", P::kString, &mComment);
  // Shown, not stored: the corners that keep the centre, one height for all
  // four corners, and the radius again.
  constexpr u16 kShown = P::kAttrNotStored;
  list->addAccessor<&LayoutInfo::getSetPosN<0>, &LayoutInfo::setSetPosN<0>>(this, "mSetPos0", P::kVector3,
                                                                            kShown);
  list->addAccessor<&LayoutInfo::getSetPosN<1>, &LayoutInfo::setSetPosN<1>>(this, "mSetPos1", P::kVector3,
                                                                            kShown);
  list->addAccessor<&LayoutInfo::getSetPosN<2>, &LayoutInfo::setSetPosN<2>>(this, "mSetPos2", P::kVector3,
                                                                            kShown);
  list->addAccessor<&LayoutInfo::getSetPosN<3>, &LayoutInfo::setSetPosN<3>>(this, "mSetPos3", P::kVector3,
                                                                            kShown);
  list->addAccessor<&LayoutInfo::getHeight, &LayoutInfo::setHeight>(this, "mHeight", P::kF32, kShown);
  list->addAccessor<&LayoutInfo::getRadius, &LayoutInfo::setRadius>(this, "mRadius", P::kF32, kShown);
}

// The index wraps at four, so corner 5 writes corner 1. The centre is rebuilt from all four
// corners on each call, which means it is an in-between value while a caller is still moving them
// one by one. Corners with x of 0, 4, 4 and 0 give a centre x of 8 * 0.25 = 2.
void rSoundSeGenerator::LayoutInfo::setSetPos(u32 n, const ZeVector3& at) {
  LayoutBlock& b = mBlock;
  b.mSetPos[n & 3] = at;
  b.mSetPosC = (b.mSetPos[0] + b.mSetPos[1] + b.mSetPos[2] + b.mSetPos[3]) * 0.25f;
}

// Flattens uneven heights: with 1, 2, 3 and 4 stored, getHeight() shows 1, and writing that 1 back
// makes all four 1.
void rSoundSeGenerator::LayoutInfo::setHeight(f32 height) {
  for (f32& h : mBlock.mHeight) h = height;
}

void rSoundSeGenerator::BigBoxInfo::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  // The two entry numbers are signed 16-bit and live outside mBlock, which starts at "UseNum";
  // code that holds only a BigBoxBlock cannot reach them.
  list->addMember(this, "BoxNo0", ZeProperty::kS16, &mBoxNo0);
  list->addMember(this, "BoxNo1", ZeProperty::kS16, &mBoxNo1);
  list->addMember(this, "UseNum", ZeProperty::kS8, &mBlock.mUseNum);
  list->addMember(this, "AABB", ZeProperty::kAabb, &mBlock.mAABB);
}

rSoundSeGenerator::rSoundSeGenerator() {
  mAttr = kAttr;
  // Both arrays own their records from the start, so records added without any load are covered
  // too.
  mLayoutInfo.mAutoDelete = mBigBoxInfo.mAutoDelete = true;
}

rSoundSeGenerator::~rSoundSeGenerator() { clearRecords(); }

void rSoundSeGenerator::registerProperties(ZePropertyList* list) {
  list->addMember(this, "mLayoutInfo", ZeProperty::kClass, &mLayoutInfo);
  // Neither number is taken from a document for good: load() overwrites both with counts made from
  // the entries.
  list->addMember(this, "mShutoutNum", ZeProperty::kU16, &mShutoutNum, ZeProperty::kAttrReadOnly);
  list->addMember(this, "mReverbOfs", ZeProperty::kU16, &mReverbOfs, ZeProperty::kAttrNotStored);
  list->addMember(this, "mBigBoxInfo", ZeProperty::kClass, &mBigBoxInfo);
  cGameResource::registerResourcePart(list, this);
}

// Leaves the state of an empty layout. Zero is right for mReverbOfs as well, since "no reverb
// entry" is expressed as the entry count, which is now 0. Every record pointer handed out before
// is dangling after this.
void rSoundSeGenerator::clearRecords() {
  mLayoutInfo.deleteAll();
  mBigBoxInfo.deleteAll();
  mLayoutInfo.mAutoDelete = mBigBoxInfo.mAutoDelete = true;
  mShutoutNum = mReverbOfs = 0;
}

// Sets the ownership flags again before testing anything, so the records are owned even when the
// answer is false. The lengths are tested first; the limit of 65535 is what lets countEntries()
// store its results in 16 bits, where 65536 would wrap to 0.
bool rSoundSeGenerator::checkRecords() {
  mLayoutInfo.mAutoDelete = mBigBoxInfo.mAutoDelete = true;
  return mLayoutInfo.mLength <= kRecordMax && mBigBoxInfo.mLength <= kRecordMax &&
         cGameResource::holdsNoResource(mLayoutInfo) && cGameResource::holdsNoResource(mBigBoxInfo) &&
         cGameResource::holdsEachOnce(this);
}

void rSoundSeGenerator::countEntries() {
  // The entry count doubles as the "none found" mark, as no valid index can equal it. For five
  // entries of which entries 1 and 3 set a reverb, the result is 1; if none does, it is 5.
  u32 shutout = 0, reverb = getLayoutNum();
  for (u32 n = 0; n < getLayoutNum(); ++n) {
    const LayoutInfo* info = getLayoutInfo(n);
    // A slot without a usable LayoutInfo is skipped but keeps its index, so mReverbOfs can be
    // passed straight to getLayoutInfo().
    if (!info) continue;
    if (info->mBlock.mCheck & kCheckShutout) ++shutout;
    if ((info->mBlock.mSuccess & kSuccessReverb) && reverb == getLayoutNum()) reverb = n;
  }
  mShutoutNum = u16(shutout);
  mReverbOfs = u16(reverb);
}

bool rSoundSeGenerator::load(ZeStream* stream) {
  // Counting has to wait until the records are in place, and a failed read returns before it.
  if (!cGameResource::loadRecords(stream, kTag, nullptr, this)) return false;
  countEntries();
  return true;
}

rSoundSeGenerator::LayoutInfo* rSoundSeGenerator::getLayoutInfo(u32 n) const {
  return cGameResource::recordAt<LayoutInfo>(mLayoutInfo, n);
}

rSoundSeGenerator::LayoutBlock* rSoundSeGenerator::getLayoutBlock(u32 n) const {
  LayoutInfo* info = getLayoutInfo(n);
  // Points into the record itself, so writes through it change the entry directly, without
  // updating the centre or the two counts.
  return info ? &info->mBlock : nullptr;
}

rSoundSeGenerator::BigBoxInfo* rSoundSeGenerator::getBigBoxInfo(u32 n) const {
  return cGameResource::recordAt<BigBoxInfo>(mBigBoxInfo, n);
}

rSoundSeGenerator::BigBoxBlock* rSoundSeGenerator::getBigBox(u32 n) const {
  BigBoxInfo* box = getBigBoxInfo(n);
  return box ? &box->mBlock : nullptr;
}

// Does not recount. If mReverbOfs was 5 for "none" among five entries, a sixth entry turns that
// same 5 into a valid index until countEntries() runs.
bool rSoundSeGenerator::addLayoutInfo(LayoutInfo* info) {
  return cGameResource::addOwned(mLayoutInfo, info, kRecordMax);
}
bool rSoundSeGenerator::addBigBoxInfo(BigBoxInfo* box) {
  return cGameResource::addOwned(mBigBoxInfo, box, kRecordMax);
}
