// Shared bodies of the game format targets whose binary and editable forms
// (or two preset kinds) answer the same way.
#pragma once

#include "core/io/ZeMemoryStreamBytes.h"
#include <vector>

#include "fuzz/FuzzResource.h"
#include "game/flow/script/resource/rJointEx.h"
#include "game/flow/script/resource/rSoundEngine.h"

namespace fuzz {

// A preset table: each record's setting words, nothing past its count, and
// no count whose records pass the input.
template <class Presets>
int presetInput(const uint8_t* data, size_t size) {
  Presets presets;
  if (!loadInput(presets, data, size)) return 0;
  if (u64(12) + u64(presets.getDataNum()) * sizeof presets.getData(0)->mSetting > size) __builtin_trap();
  u32 sum = 0;  // wraps: the words are the file's own
  for (u32 n = 0; n < presets.getDataNum(); ++n) sum += presets.getData(n)->getSetting()[1];
  (void)sum;
  if (presets.getData(presets.getDataNum()) != nullptr) __builtin_trap();
  return 0;
}

// A joint extension table: only records of each row's class; it saves and
// loads again with as many records.
template <class Table>
int jointExInput(const uint8_t* data, size_t size) {
  Table table;
  if (!loadInput(table, data, size)) return 0;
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
  std::vector<u8> bytes = writtenBytes(written);
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  Table copy;
  if (!copy.load(&again)) __builtin_trap();
  for (u32 row = 0; row < rJointEx::kRowNum; ++row)
    if (copy.getCount(rJointEx::Row(row)) != table.getCount(rJointEx::Row(row))) __builtin_trap();
  return 0;
}

// An engine table: every curve and point; its binary form, written by the
// editable form, loads again with as many curves.
template <class Table>
int engineInput(const uint8_t* data, size_t size) {
  Table table;
  if (!loadInput(table, data, size)) return 0;
  f32 sum = 0.0f;
  for (u32 n = 0; n < table.getCurveCount(); ++n) {
    const rSoundEngine::EngineCurveData* curve = table.getCurve(n);
    for (u32 i = 0; i < curve->getPointCount(); ++i) sum += curve->getPoint(i)->mPitchX;
    if (curve->getPoint(curve->getPointCount()) != nullptr) __builtin_trap();
  }
  (void)sum;
  if (table.getCurve(table.getCurveCount()) != nullptr) __builtin_trap();
  rSoundEngineXml editable;
  if (!editable.resizeCurves(table.getCurveCount())) __builtin_trap();
  for (u32 n = 0; n < table.getCurveCount(); ++n) editable.getCurve(n)->copyFrom(*table.getCurve(n));
  ZeMemoryStream written;
  if (!editable.saveNative(&written)) __builtin_trap();
  std::vector<u8> bytes = writtenBytes(written);
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rSoundEngine copy;
  if (!copy.load(&again) || copy.getCurveCount() != table.getCurveCount()) __builtin_trap();
  return 0;
}

}  // namespace fuzz
