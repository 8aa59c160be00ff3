// Fuzz target: joint extension tables (rJointEx); an accepted table hands out
// only records of each row's class, saves, and loads again with as many.
#include <vector>

#include "fuzz/FuzzResource.h"
#include "game/flow/script/resource/rJointEx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rJointEx table;
  if (!fuzz::loadInput(table, data, size)) return 0;
  s32 sum = 0;  // wraps: the joint numbers are the file's own
  for (u32 n = 0; n < table.getCount(rJointEx::kRowCombi); ++n)
    if (const cJointCombi* c = table.getCombi(n)) sum += c->Jnt + c->RefA + c->RefB;
  for (u32 n = 0; n < table.getCount(rJointEx::kRowTwist); ++n)
    if (const cJointTwist* t = table.getTwist(n)) sum += t->Jnt + t->DecJnt;
  for (u32 n = 0; n < table.getCount(rJointEx::kRowSymmetry); ++n)
    if (const cJointSymmetry* s = table.getSymmetry(n)) sum += s->Jnt1 + s->Jnt2;
  (void)sum;
  if (table.getCombi(table.getCount(rJointEx::kRowCombi)) != nullptr) __builtin_trap();
  ZeMemoryStream written;
  if (!table.save(&written)) __builtin_trap();
  std::vector<u8> bytes(written.getBuffer(), written.getBuffer() + written.tell());
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rJointEx copy;
  if (!copy.load(&again)) __builtin_trap();
  for (u32 row = 0; row < rJointEx::kRowNum; ++row)
    if (copy.getCount(rJointEx::Row(row)) != table.getCount(rJointEx::Row(row))) __builtin_trap();
  return 0;
}
