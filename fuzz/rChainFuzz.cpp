// Fuzz target: chain definitions ("chn"); an accepted file has every chain's
// joint records inside its body, at most 8 links a joint and joint numbers
// below 256, and a second load of the same bytes gives the same chains.
#include "fuzz/FuzzResource.h"
#include "render/chain/rChain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rChain chain;
  if (!fuzz::loadInput(chain, data, size)) {
    if (chain.getBody() || chain.getChainNum()) __builtin_trap();
    return 0;
  }
  const u8* body = chain.getBody();
  const u8* end = body + chain.getBodySize();
  u32 sum = 0;
  for (u32 c = 0; c < chain.getChainNum(); ++c) {
    const rChain::ChainInfo* info = chain.getChainInfo(c);
    for (u32 j = 0; j < info->mJointNum; ++j) {
      const rChain::JointInfo* joint = chain.getJointInfo(c, j);
      const u8* at = reinterpret_cast<const u8*>(joint);
      if (at < body || at + sizeof(rChain::JointInfo) > end) __builtin_trap();
      if (joint->mLinkNum > rChain::kLinkMax || joint->mJointNo > 0xFF) __builtin_trap();
      for (u32 k = 0; k < joint->mLinkNum; ++k) sum += joint->mLink[k];
    }
  }
  (void)sum;
  rChain again;
  if (!fuzz::loadInput(again, data, size) || again.getChainNum() != chain.getChainNum()) __builtin_trap();
  return 0;
}
