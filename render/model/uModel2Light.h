// The two-light-map model kind's material binding. Materials whose custom
// binding byte is set are bound through it instead of their own apply. The
// model kind itself, with its light-map technique and its two light maps,
// builds on this; until then the binding is the material's own.
#pragma once

class cMaterial;
class cTrans;
class uModel;

class uModel2Light {
public:
  // Binds `material` for a primitive of `model` on the draw context.
  static void applyMaterial(cTrans* context, cMaterial* material, uModel* model);
};
