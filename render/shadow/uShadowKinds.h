// The five shadow-map kinds: each fixes its technique at construction,
// registers only the properties its projection uses and follows only the
// matching kind of light.
#pragma once

#include "render/shadow/uShadow.h"

class uCascadeLSM : public uShadow {
  ZE_DTI_DECLARE(uCascadeLSM)
public:
  uCascadeLSM();
  void registerProperties(ZePropertyList* list) override;
  void move() override { followInfiniteLight(); }
  void draw(cTrans* context) override { drawTechnique(context, kTechCascade, false); }
};

class uSingleLSM : public uShadow {
  ZE_DTI_DECLARE(uSingleLSM)
public:
  uSingleLSM();
  void registerProperties(ZePropertyList* list) override;
  void move() override { followInfiniteLight(); }
  void draw(cTrans* context) override { drawTechnique(context, kTechSingleLSM, false); }
};

class uUniformShadow : public uShadow {
  ZE_DTI_DECLARE(uUniformShadow)
public:
  uUniformShadow();
  void registerProperties(ZePropertyList* list) override;
  void move() override { followInfiniteLight(); }
  void draw(cTrans* context) override { drawTechnique(context, kTechUniform, false); }
};

class uSpotShadow : public uShadow {
  ZE_DTI_DECLARE(uSpotShadow)
public:
  uSpotShadow();
  void registerProperties(ZePropertyList* list) override;
  void move() override { followSpotLight(); }
  void draw(cTrans* context) override { drawTechnique(context, kTechSpot, false); }
};

// Variance maps only: switched to depth maps it has no targets and draws nothing.
class uPointShadow : public uShadow {
  ZE_DTI_DECLARE(uPointShadow)
public:
  uPointShadow();
  void registerProperties(ZePropertyList* list) override;
  void move() override { followPointLight(); }
  void draw(cTrans* context) override { drawTechnique(context, kTechPoint, false); }
};
