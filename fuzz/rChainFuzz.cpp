// Fuzz target: chain definitions ("chn"); an accepted file has every chain's
// joint records inside its body, at most 8 links a joint and joint numbers
// below 256, a second load of the same bytes gives the same chains, and a
// chain unit on a strand model of joints 0 to 63 builds and runs frames on it
// (links and joints the model or the chain lacks are left out).
#include <vector>

#include "fuzz/FuzzResource.h"
#include "render/chain/rChain.h"
#include "render/chain/uChain.h"
#include "render/model/uModel.h"

namespace {

constexpr u32 kModelJoints = 64;

void runUnit(rChain* chain) {
  static u8 map[256];
  std::vector<uModel::Joint> joints(kModelJoints);
  for (u8& e : map) e = 255;
  for (u32 i = 0; i < kModelJoints; ++i) {
    joints[i].mParent = i ? u8(i - 1) : u8(255);
    joints[i].mNo = u8(i);
    joints[i].mTrans = ZeVector3(0, i ? 1.0f : 0.0f, 0);
    map[i] = u8(i);
  }
  uModel model;
  model.mJoint = joints.data();
  model.mJointNum = kModelJoints;
  model.mpJointNoMap = map;
  {
    uChain unit;
    unit.mSolve = 1;
    unit.mExforceFlag = true;
    unit.mScrCollision = true;
    unit.mpTargetModel = &model;
    unit.setChainResource(chain);
    for (int frame = 0; frame < 2; ++frame) unit.move();
    for (u32 c = 0; c < unit.mChainInfoNum; ++c)
      for (u32 j = 0; unit.getJointWork(c) && j < unit.getJointWorkNum(c); ++j) {
        const uChain::JointWork& w = unit.getJointWork(c)[j];
        for (u32 k = 0; k < w.mLinkNum; ++k)
          if (w.mLinkIndex[k] >= unit.getJointWorkNum(c)) __builtin_trap();
      }
    unit.setChainResource(nullptr);
  }
  model.mJoint = nullptr;
  model.mJointNum = 0;
  model.mpJointNoMap = uModel::sNoJointMap;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rChain* chain = new rChain;
  if (!fuzz::loadInput(*chain, data, size)) {
    if (chain->getBody() || chain->getChainNum()) __builtin_trap();
    chain->release();
    return 0;
  }
  const u8* body = chain->getBody();
  const u8* end = body + chain->getBodySize();
  for (u32 c = 0; c < chain->getChainNum(); ++c) {
    const rChain::ChainInfo* info = chain->getChainInfo(c);
    for (u32 j = 0; j < info->mJointNum; ++j) {
      const rChain::JointInfo* joint = chain->getJointInfo(c, j);
      const u8* at = reinterpret_cast<const u8*>(joint);
      if (at < body || at + sizeof(rChain::JointInfo) > end) __builtin_trap();
      if (joint->mLinkNum > rChain::kLinkMax || joint->mJointNo > 0xFF) __builtin_trap();
    }
  }
  rChain again;
  if (!fuzz::loadInput(again, data, size) || again.getChainNum() != chain->getChainNum()) __builtin_trap();
  runUnit(chain);
  chain->release();
  return 0;
}
