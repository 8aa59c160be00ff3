// The transport half of the lobby client: one TLS stream to a lobby server,
// the send and receive buffers, the 8-byte message frame, the body writers and
// the bounded body readers, and the connect and close procedures.
#pragma once

#include <memory>

#include "core/ZeTypes.h"

class NetworkResolver;
class NetworkSocket;
namespace net {
class TlsStream;
}

// One lobby server: host name, IPv4 address (as in memory; a first byte of
// 0 means not resolved yet) and TCP port.
struct LyrServerRecord {
  char mHost[256] = {};
  u8 mAddress[4] = {};
  u16 mPort = 0;
};

// One entry of the command table: the three id bytes, the receive handler's
// number (-1 for commands the client only sends) and a description.
struct LyrCommand {
  u8 mGroup;
  u8 mNumber;
  u8 mDirection;
  s16 mHandler;
  const char* mpName;
};

class LyrConnection {
public:
  static constexpr u32 kSendBytes = 8192;
  static constexpr u32 kReceiveBytes = 16384;
  static constexpr u32 kHeaderBytes = 8;
  // Building a message with less free than this sends the queue first.
  static constexpr u32 kBuildReserve = 1024;
  enum Direction : u8 { kRequest = 0x01, kAnswer = 0x02, kNotice = 0x10 };
  enum Status : u8 { kStatusOk = 0, kStatusAlert = 1, kStatusNg = 255 };

  LyrConnection();
  virtual ~LyrConnection();
  LyrConnection(const LyrConnection&) = delete;
  LyrConnection& operator=(const LyrConnection&) = delete;

  // Clears both buffers and draws a new sequence counter.
  virtual void reset();
  // Command ids that no entry receives: -1, the connection closes.
  virtual s32 recvUnknown() { return -1; }
  virtual s32 dispatch(const u8* header) = 0;

  // ---- Building. beginMessage returns the sequence counter; a message that
  // does not fit even after the queue went out is dropped at endMessage
  // (which then answers -1) and counted.
  s32 beginMessage(u32 command);
  void writeU8(u8 v);
  void writeU16(u16 v);
  void writeU32(u32 v);
  void writeString(const char* text);
  void writeString(const char* text, u32 length);
  void writeBinary(const void* data, u32 length);
  s32 endMessage();
  // Hands the queue to the stream; what it did not take stays queued.
  s32 flush();

  // ---- Reading the body of the message being handled. A read past the body
  // end gives zeros, moves the cursor no further and marks the message.
  u8 readU8();
  u16 readU16();
  u32 readU32();
  u64 readU64();
  void readString(char* out, u32 capacity);
  u32 readBinary(void* out, u32 capacity);
  void skip(u32 bytes);
  // Bytes of the body still unread; 0 also after an overrun.
  u32 remaining() const { return u32(mpBodyEnd - mpRead); }
  bool isOverrun() const { return mbOverrun; }
  // The message being handled read past its body: it is refused once its
  // handler returns, so nothing it read may reach a listener or the server.
  bool isHandlingTruncated() const { return mpRead && mbOverrun; }

  // Parses every whole message held: -1 when a handler failed, a message
  // can never fit, or a handler read past its body.
  s32 checkBufError();
  // Reads what the stream holds into the receive buffer: bytes read, 0
  // none, -1 an error.
  s32 receive();

  // ---- Test and diagnostic access.
  u16 getSequence() const { return mSequence; }
  void setSequence(u16 s) { mSequence = s; }
  u32 getSendCount() const { return mSendCount; }
  u32 getReceiveCount() const { return mReceiveCount; }
  u32 getRefusedCount() const { return mRefusedCount; }
  const u8* getSendBuffer() const { return mSendBuffer; }
  // Puts bytes into the receive buffer as if they had arrived (tests, fuzz,
  // benchmarks); false when they do not fit.
  bool feed(const void* data, u32 size);
  bool isSocketHeld() const { return mpSocket != nullptr; }

  static const LyrCommand* commands();
  static u32 commandCount();
  // The first table entry with the three id bytes, or -1.
  static s32 findCommand(u8 group, u8 number, u8 direction);

protected:
  // One connect step: 0 pending, 1 connected, -1 failed.
  s32 connectStep(const char* trustFile);
  // One close step: false until the stream is closed (the second call).
  bool closeStep();
  void releaseTransport();
  // Ends a connect in progress: the next connect starts from its first step.
  void abortConnect() {
    releaseTransport();
    mConnectStep = 0;
  }

  LyrServerRecord* mpTarget = nullptr;
  u8 mHeader[kHeaderBytes] = {};

private:
  bool fits(u32 bytes);
  const u8* take(u32 bytes);

  NetworkResolver* mpResolver = nullptr;
  NetworkSocket* mpSocket = nullptr;
  std::unique_ptr<net::TlsStream> mpTls;
  u8 mSendBuffer[kSendBytes];
  u32 mSendCount = 0;
  u8 mReceiveBuffer[kReceiveBytes];
  u32 mReceiveCount = 0;
  u16 mSequence = 0;
  const u8* mpRead = nullptr;
  const u8* mpBodyEnd = nullptr;
  bool mbOverrun = false;
  u32 mMessageStart = 0;
  u32 mWrite = 0;
  bool mbBuildFailed = false;
  u32 mRefusedCount = 0;
  u8 mConnectStep = 0;
  u8 mCloseStep = 0;
};
