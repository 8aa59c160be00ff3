// What the draw context asks of the shader system: the ids of the built-in
// parameters it writes, the parameter defaults and pass hook of every scene and
// pass start, and the shader record of the selected technique.
#pragma once

#include "render/trans/cTrans.h"

struct cTransShaderLink {
  enum Builtin : u32 {
    kProj,
    kViewProj,
    kWorld,
    kProjI,
    kView,
    kViewI,
    kViewProjI,
    kEyePos,
    kClipPlane,
    kScreenOfs,
    kScreenScale,
    kScreen,
    kLHDREncode,
    kLHDRDecode,
    kBuiltinCount
  };
  // The parameter id, or cTrans::kParamMax without a shader system.
  static u32 id(Builtin which);
  // Entry i = the default of parameter i, for the shader system's parameters.
  static void fillDefaults(cTrans::Param* table, u32 capacity);
  static void passHook(cTrans* context);
  // The shader record of the context's technique, pass and variation; null
  // (the draw refused, told once per technique) when the shader system has
  // no shaders for them; the previous record without a shader system; *ok
  // false when the arena has no room for it.
  static cTrans::ShaderRecord* capture(cTrans* context, bool* ok);
};
