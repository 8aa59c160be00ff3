// The music control unit stage events place: commands written to
// "CtrlCommand" become start and stop requests of its music on the sound
// engine's stream queue. Its state is its routine byte.
#pragma once

#include "core/unit/cUnit.h"
#include "resource/cResourceRef.h"

class uBgmCtrl : public cUnit {
  ZE_DTI_DECLARE(uBgmCtrl)
public:
  enum State : u8 {
    kStateNone = 0,      // no resource
    kStateReady = 1,     // ready, not playing
    kStatePlaying = 2,
    kStatePaused = 3,    // playing, marked paused (bookkeeping only)
    kStateStartReq = 4,
    kStateStopReq = 5,
    kStatePauseReq = 6,
    kStateResumeReq = 7,
  };
  static constexpr u32 kCommandStart = 5;

  uBgmCtrl();
  // Stops every stream request, the music of other units too.
  ~uBgmCtrl() override;
  void registerProperties(ZePropertyList* list) override;
  void move() override;
  void draw(cTrans*) override {}

  u8 getBgmState() const { return getMode(); }
  s32 getCtrlTrack() const { return mCtrlTrack; }
  void setCtrlTrack(s32 track) { mCtrlTrack = track; }
  u32 getCtrlCommand() const { return 0; }
  void setCtrlCommand(u32 command);
  cResource* getSoundAst() const { return mpSoundAst.get(); }
  // Takes the request and makes the unit ready; music already playing goes on.
  void setSoundAst(cResource* request);
  s32 getReqNo() const { return mReqNo; }
  void setReqNo(s32 number) { mReqNo = number < -1 ? -1 : number; }

private:
  s32 mCtrlTrack = 0;
  s32 mReqNo = 0;
  cResourceRef mpSoundAst;
};
