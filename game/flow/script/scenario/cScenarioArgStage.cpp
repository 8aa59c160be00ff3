// Stage trigger arguments: the memory layout and the class that answers the
// base argument's record.
#include <cstring>
#include <new>

#include "core/memory/ZeAllocator.h"
#include "game/flow/script/scenario/cScenarioArg.h"

namespace {
// The block: a 16-byte head holding the word count, the argument, its words.
constexpr u32 kStageHead = 16;

constexpr u32 roundUp16(u32 n) { return (n + 15u) & ~15u; }

ZeAllocator* stageHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotResource); }

// No stage registers an argument class of its own: the object answers the
// base's record and only adds the way back to its heap.
class cStageTriggerArg final : public cScenarioArg {
public:
  static constexpr u32 kObjectBytes = roundUp16(u32(sizeof(cScenarioArg) + sizeof(u32)));

  explicit cStageTriggerArg(u32 wordBytes) : cScenarioArg(nullptr), mWordBytes(wordBytes) {}
  ZeDTI* getDTI() const override { return &cScenarioArg::DTI; }
  void* getStageWords() override { return reinterpret_cast<u8*>(this) + kObjectBytes; }
  u32 getStageWordBytes() const override { return mWordBytes; }

  static void operator delete(void* p) noexcept {
    if (p) stageHeap()->free(static_cast<u8*>(p) - kStageHead);
  }

private:
  u32 mWordBytes;
};
static_assert(sizeof(cStageTriggerArg) <= cStageTriggerArg::kObjectBytes);
}  // namespace

void* cScenarioArg::operatorNew(u32 wordBytes) {
  ZeAllocator* heap = stageHeap();
  constexpr u32 kLimit = 1u << 20;  // far beyond any stage's words
  if (!heap || wordBytes > kLimit) return nullptr;
  const u32 total = kStageHead + cStageTriggerArg::kObjectBytes + roundUp16(wordBytes);
  void* block = heap->alloc(total, 16);
  if (!block) return nullptr;
  std::memset(block, 0, total);
  std::memcpy(block, &wordBytes, sizeof wordBytes);
  return static_cast<u8*>(block) + kStageHead;
}

cScenarioArg* cScenarioArg::initForStage(void* memory) {
  if (!memory) return nullptr;
  u32 wordBytes = 0;
  std::memcpy(&wordBytes, static_cast<u8*>(memory) - kStageHead, sizeof wordBytes);
  return ::new (memory) cStageTriggerArg(wordBytes);
}
