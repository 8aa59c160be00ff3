// The lobby client without a server: frames fed into its receive buffer and
// the bytes it queues, checked against bytes written by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/math/ZeRandom.h"
#include "tests/network/lobby/LyrTestSupport.h"

namespace {

using lyrtest::Body;
using lyrtest::Bytes;
using lyrtest::frame;

// A client together with the recorder of its events. mEvents is declared first so that it outlives
// mpLobby, whose listener holds its address; for the same reason a Lobby must not be moved. take()
// plays the server by feeding bytes and running checkBufError, where 0 means the connection goes
// on and -1 that it closes. queued() copies the bytes waiting to be sent.
struct Lobby {
  lyrtest::Events mEvents;
  std::unique_ptr<LyrInterface> mpLobby = std::make_unique<LyrInterface>(lyrtest::settings("unused.pem"));
  Lobby() { mpLobby->setListener(0, &lyrtest::Events::callback, &mEvents); }
  LyrInterface* operator->() { return mpLobby.get(); }
  s32 take(const Bytes& bytes) {
    EXPECT_TRUE(mpLobby->feed(bytes.data(), u32(bytes.size())));
    return mpLobby->checkBufError();
  }
  Bytes queued() const { return Bytes(mpLobby->getSendBuffer(), mpLobby->getSendBuffer() + mpLobby->getSendCount()); }
};

TEST(LyrFrame, AnswersReuseTheSequenceAsItArrivedOthersTakeTheNextCounter) {
  Lobby l;
  // The next counter wraps in 16 bits, so the three requests carry 0, 1 and 2. The line-check
  // answer carries 0xBEEF and uses up no number; otherwise the terms request would start at 1.
  l->setSequence(0xFFFF);
  ASSERT_EQ(l.take(frame(0x60, 0x01, 0x01, {}, 0xBEEF)), 0);  // line check
  l->sendReqTerms(7, 254, 8192);                                // the counter wraps to 0
  l->sendReqShut();
  l->sendReqBinaryData(63, 0x33, 16, 8192);
  // Each frame is body length, sequence, group, number, direction and status, and the length
  // leaves out these 8 bytes. The terms request has three 32-bit words, 0x0C; the file request has
  // one byte more, 0x0D. Its first argument, 63, goes out one higher, as 0x40.
  const Bytes expected = {
      0x00, 0x00, 0xBE, 0xEF, 0x60, 0x01, 0x02, 0x00,                          // line-check answer, empty
      0x00, 0x0C, 0x00, 0x00, 0x62, 0x11, 0x01, 0x00,                          // terms request
      0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0xFE, 0x00, 0x00, 0x20, 0x00,  // version, offset, length
      0x00, 0x01, 0x00, 0x01, 0x60, 0x10, 0x01, 0x00, 0x02,                    // shut request, u8 2
      0x00, 0x0D, 0x00, 0x02, 0x63, 0x03, 0x01, 0x00,                          // file data request
      0x40, 0x00, 0x00, 0x00, 0x33, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x20, 0x00};
  EXPECT_EQ(l.queued(), expected);
  EXPECT_TRUE(l->isShutRequested());
}

TEST(LyrFrame, ResetDrawsTheCounterFromTheSharedGenerator) {
  u32 state[4];
  // The state is saved, one number drawn and the state put back, so that building the Lobby draws
  // the same number again. This holds as long as construction takes nothing else from the
  // generator before the counter.
  ZeRandom::getState(state);
  const u32 draw = ZeRandom::next();
  ZeRandom::setState(state);
  Lobby l;
  EXPECT_EQ(l->getSequence(), u16(draw));
}

// A connection whose one handler runs the readers the test gives it.
struct Reader : LyrConnection {
  // Has to be set before take() completes a message, because calling an empty std::function
  // throws. The message id is ignored: whatever arrives runs this one function.
  std::function<s32()> mRead;
  s32 dispatch(const u8*) override { return mRead(); }
  s32 take(const Bytes& bytes) {
    feed(bytes.data(), u32(bytes.size()));
    return checkBufError();
  }
};

TEST(LyrFrame, StringsAndBinariesAreCutToTheirFieldAndTheNextFieldStillReads) {
  struct Case {
    u32 mLength;
    u32 mCapacity;
    u32 mStringKept;
    u32 mBinaryKept;
  };
  // Length sent, capacity, then the string and binary bytes kept. A string gives up one byte of
  // its capacity to the terminator and a binary does not, so 10 bytes into 4 leave 3 characters
  // but 4 binary bytes.
  const Case cases[] = {{10, 4, 3, 4}, {3, 4, 3, 3}, {4, 4, 3, 4}, {5, 0, 0, 0}, {0, 8, 0, 0}};
  for (const Case& c : cases) {
    const std::string text(c.mLength, 'q');
    char out[16];
    u8 bin[16];
    // The 0x55 filling shows what was written: bytes behind the kept part must have turned to 0,
    // while a capacity of 0 must leave the filling as it was.
    std::memset(out, 0x55, sizeof out);
    std::memset(bin, 0x55, sizeof bin);
    u32 kept = 99, after = 0;
    auto r = std::make_unique<Reader>();
    r->mRead = [&] {
      r->readString(out, c.mCapacity);
      kept = r->readBinary(bin, c.mCapacity);
      // The body holds the text twice and then this word. Reading it intact shows that both
      // readers skip the whole field as sent, not just the part they had room for.
      after = r->readU32();
      return 0;
    };
    ASSERT_EQ(r->take(frame(0x60, 0x11, 0x10, Body().str(text).str(text).u32_(0xA1B2C3D4).b)), 0);
    EXPECT_EQ(after, 0xA1B2C3D4u) << c.mLength << "/" << c.mCapacity;
    EXPECT_EQ(kept, c.mBinaryKept);
    if (c.mCapacity) {
      EXPECT_EQ(std::strlen(out), c.mStringKept);
      for (u32 i = c.mStringKept; i < c.mCapacity; ++i) EXPECT_EQ(out[i], 0);
      for (u32 i = c.mBinaryKept; i < c.mCapacity; ++i) EXPECT_EQ(bin[i], 0);
    } else {
      EXPECT_EQ(out[0], 0x55);  // capacity 0 copies nothing
    }
  }
}

TEST(LyrFrame, SplitAndJoinedMessagesAreDispatchedWholeAndBadOnesClose) {
  auto r = std::make_unique<Reader>();
  std::vector<u32> words;
  r->mRead = [&] {
    words.push_back(r->readU32());
    return 0;
  };
  const Bytes one = frame(0x65, 0x01, 0x02, Body().u32_(1).b);
  Bytes two = frame(0x65, 0x01, 0x02, Body().u32_(2).b);
  const Bytes three = frame(0x65, 0x01, 0x02, Body().u32_(3).b);
  two.insert(two.end(), three.begin(), three.end());
  // All but the last byte of a 12-byte message. The call returns 0 because an incomplete message
  // is no error, and the handler must not run yet.
  ASSERT_EQ(r->take(Bytes(one.begin(), one.end() - 1)), 0);
  EXPECT_TRUE(words.empty());
  ASSERT_EQ(r->take(Bytes(one.end() - 1, one.end())), 0);  // its last byte
  ASSERT_EQ(r->take(two), 0);
  EXPECT_EQ(words, (std::vector<u32>{1, 2, 3}));
  EXPECT_EQ(r->getReceiveCount(), 0u);

  // A handler reading past its body sees zeros and closes the connection.
  nettest::FakeClock clock;
  nettest::NetContext net;
  net.enter(net.add(1));
  nettest::LogCapture log;
  words.clear();
  // The handler asks for four bytes and the body has two. It gets 0 rather than a partial 0xFFFF,
  // and the connection closes although the handler itself returned 0.
  EXPECT_EQ(r->take(frame(0x65, 0x01, 0x02, Body().u16_(0xFFFF).b)), -1);
  EXPECT_EQ(words, (std::vector<u32>{0}));
  EXPECT_TRUE(log.has("LyrConnection::checkBufError: data buffer over reading\n"));

  // A length that can never fit the buffer closes at once, without waiting.
  auto big = std::make_unique<Reader>();
  big->mRead = [] { return 0; };
  // 0x3FF9 plus the header makes 16,385 bytes and is refused from the header alone. The next case
  // is one byte shorter, 16,384 in all, and is accepted as a message still on its way.
  EXPECT_EQ(big->take(Bytes{0x3F, 0xF9, 0, 1, 0x65, 0x01, 0x02, 0}), -1);  // 16,377 + 8
  auto fits = std::make_unique<Reader>();
  fits->mRead = [] { return 0; };
  EXPECT_EQ(fits->take(Bytes{0x3F, 0xF8, 0, 1, 0x65, 0x01, 0x02, 0}), 0);  // waits for the rest
}

TEST(LyrFrame, AFullQueueGoesFirstAndAMessageThatCannotFitIsRefused) {
  Lobby l;
  // Seven terms requests of 20 bytes each queue; a 1,024-byte ticket answer
  // still fits behind them.
  for (int i = 0; i < 7; ++i) l->sendReqTerms(1, 2, 3);
  EXPECT_EQ(l->getSendCount(), 140u);
  // This connection has a send queue of its own, so the 140 bytes counted above play no part in
  // the figures below.
  auto r = std::make_unique<Reader>();
  r->mRead = [&] {
    r->beginMessage(kLyrSendConnectionAnswer);
    r->writeBinary(std::vector<u8>(LyrInterface::kTicketBytes, 7).data(), LyrInterface::kTicketBytes);
    r->writeString(std::string(6500, 'x').c_str());
    // EXPECT is needed inside this lambda: a failing ASSERT returns without a value, which does
    // not compile in a function that returns a number.
    EXPECT_EQ(r->endMessage(), 0);
    const u32 before = r->getSendCount();
    r->beginMessage(kLyrSendConnectionAnswer);  // under 1,024 free: the queue goes (and, unconnected, is dropped)
    EXPECT_EQ(r->getSendCount(), 0u);
    r->writeString(std::string(9000, 'y').c_str());
    // 9000 characters do not fit even in an emptied queue. endMessage then returns -1, counts a
    // refusal and takes back what was begun, so no half-written message is left to be sent.
    EXPECT_EQ(r->endMessage(), -1);
    EXPECT_EQ(r->getRefusedCount(), 1u);
    EXPECT_EQ(r->getSendCount(), 0u);
    // 8 bytes of header, 2 + 1024 for the ticket and 2 + 6500 for the string make 7536; both
    // fields carry a 16-bit length in front.
    EXPECT_EQ(before, 7536u);
    return 0;
  };
  EXPECT_EQ(r->take(frame(0x60, 0x20, 0x01)), 0);
}

TEST(LyrDispatch, UnknownAndSendOnlyIdsCloseNgClosesAlertStaysUp) {
  nettest::FakeClock clock;
  nettest::NetContext net;
  net.enter(net.add(1));
  nettest::LogCapture log;
  Lobby l;
  // The same Lobby goes on being fed after a -1. The closed connection's bytes must not linger, or
  // the messages that follow would be read from the wrong place.
  EXPECT_EQ(l.take(frame(0x67, 0x01, 0x02)), -1);
  EXPECT_EQ(l.take(frame(0x60, 0x50, 0x10)), -1);  // collected log: the client only sends it
  EXPECT_EQ(l.take(frame(0x64, 0x70, 0x10, Body().str("me").u16_(0).b)), 0);  // received first, sent second
  u32 code = 0;
  std::string text;
  // The data is a 32-bit code with zero-terminated text right behind it. Both are copied while the
  // callback runs, so the checks afterwards do not depend on how long the client keeps that
  // memory.
  l.mEvents.mHook = [&](u32 event, s32, s32, const void* data) {
    if (event != LyrInterface::kEventError && event != LyrInterface::kEventAlert) return;
    std::memcpy(&code, data, 4);
    text = static_cast<const char*>(data) + 4;
  };
  // The last argument of frame() is the status byte: 1 raises an alert and leaves the connection
  // up, while 255 in the next message raises an error and closes it.
  EXPECT_EQ(l.take(frame(0x65, 0x01, 0x02, Body().u32_(0x1001).str("careful").b, 3, 1)), 0);
  ASSERT_TRUE(l.mEvents.has(LyrInterface::kEventAlert, 1));
  EXPECT_EQ(code, 0x1001u);
  EXPECT_EQ(text, "careful");
  EXPECT_TRUE(log.has("KSA:recvAns alert[65x01]\n"));
  EXPECT_EQ(l.take(frame(0x65, 0x01, 0x02, Body().u32_(0x2002).str(std::string(600, 'n')).b, 4, 255)), -1);
  ASSERT_TRUE(l.mEvents.has(LyrInterface::kEventError, -1));
  EXPECT_EQ(l.mEvents.find(LyrInterface::kEventError)->mCount, 1);
  EXPECT_EQ(code, 0x2002u);
  // 600 characters were sent and 511 are kept, which makes 512 bytes with the terminator. The
  // over-long text is cut and does not hide the error code.
  EXPECT_EQ(text, std::string(511, 'n'));
  EXPECT_EQ(l->getErrorCode(), 0x2002u);
  // Pins the number of known commands, so one added or dropped by accident fails here. A
  // deliberate change to the command table has to change this figure too.
  EXPECT_EQ(LyrConnection::commandCount(), 303u);
}

// A message cut short closes the connection, and what its handler read
// reaches neither a listener nor the server first.
TEST(LyrDispatch, ATruncatedMessageRaisesNoEventAndIsNotAnswered) {
  nettest::FakeClock clock;
  nettest::NetContext net;
  net.enter(net.add(1));
  nettest::LogCapture log;
  const struct {
    const char* what;
    Bytes message;
  } cases[] = {
      {"an alert without its text", frame(0x65, 0x01, 0x02, Body().u32_(0x1001).b, 3, 1)},
      {"a layer start of two bytes", frame(0x64, 0x01, 0x02, Body().u16_(1).b)},
      {"a warning request without its code", frame(0x60, 0x40, 0x01, Body().u8_(1).b)},
  };
  for (const auto& c : cases) {
    Lobby l;
    EXPECT_EQ(l.take(c.message), -1) << c.what;
    // The list must be completely empty, so not even an error event is raised for a message cut
    // short; the -1 is the sole sign of it.
    EXPECT_TRUE(l.mEvents.mList.empty()) << c.what;
    EXPECT_TRUE(l.queued().empty()) << c.what;
  }
  // Whole, the same messages are handled.
  Lobby whole;
  EXPECT_EQ(whole.take(frame(0x65, 0x01, 0x02, Body().u32_(0x1001).str("careful").b, 3, 1)), 0);
  EXPECT_TRUE(whole.mEvents.has(LyrInterface::kEventAlert, 1));
  EXPECT_EQ(whole.take(frame(0x60, 0x40, 0x01, Body().u8_(1).u32_(7).str("w").b)), 0);
  EXPECT_FALSE(whole.queued().empty());
}

TEST(LyrStack, GrantsAreZeroedCutToWhatIsFreeAndReleasedWithTheirPadding) {
  nettest::FakeClock clock;
  nettest::NetContext net;
  net.enter(net.add(1));
  nettest::LogCapture log;
  Lobby l;
  u32 granted = 1;
  EXPECT_EQ(l->pushStack(0, 8, &granted), nullptr);
  EXPECT_TRUE(log.has("LyrInterface:pushStack(): Require stack_size is zero.\n"));
  // Three bytes at alignment 1 leave the stack at an uneven position, which forces 5 bytes of
  // padding on the next push at alignment 8.
  u8* a = static_cast<u8*>(l->pushStack(3, 1, &granted));
  ASSERT_NE(a, nullptr);
  std::memset(a, 0xEE, 3);
  // More is asked for than is free. The push does not fail but grants what is left, so a caller
  // has to go by granted and not by the size it requested.
  u8* b = static_cast<u8*>(l->pushStack(30000, 8, &granted));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(granted, LyrInterface::kStackBytes - 8);  // 3 used, 5 of padding
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 8, 0u);
  EXPECT_TRUE(log.has("LyrInterface:pushStack(): Stack_buffer is lack.\n"));
  EXPECT_EQ(l->pushStack(1, 1, &granted), nullptr);
  EXPECT_TRUE(log.has("LyrInterface:pushStack(): Stack_buffer is zero.\n"));
  l->popStack();
  // The pop takes back the grant and the 5 bytes of padding before it, which is why the level
  // returns to 3 and not to 8. Grants come off in reverse order.
  EXPECT_EQ(l->getStackUsed(), 3u);
  l->popStack();
  EXPECT_EQ(l->getStackUsed(), 0u);
  a = static_cast<u8*>(l->pushStack(LyrInterface::kStackBytes - 2, 1, &granted));
  // Two bytes are free and one is wanted, but aligning to 8 leaves no room for it. The refused
  // push adds nothing to the stack, so a single pop follows.
  EXPECT_EQ(l->pushStack(1, 8, &granted), nullptr);
  EXPECT_TRUE(log.has("LyrInterface:pushStack(): Stack_buffer is lack for align.\n"));
  l->popStack();
  u8* again = static_cast<u8*>(l->pushStack(3, 1, &granted));
  // These bytes were filled with 0xEE near the start of the test, so reading zeros shows that a
  // grant is cleared and does not expose an earlier user's data.
  EXPECT_EQ(again[0] | again[1] | again[2], 0);
  l->popStack();
}

TEST(LyrStack, AFieldListAnnouncingMoreFieldsThanItHoldsClosesTheConnection) {
  Lobby l;
  const LyrFieldList* seen = nullptr;
  std::string note;
  u32 number = 0;
  // The list lies on the client's stack, which is back at 0 once take() returns. The hook
  // therefore copies the text and the number out while the callback is running.
  l.mEvents.mHook = [&](u32 event, s32, s32, const void* data) {
    if (event != 0x8031) return;
    struct Notice {
      char mName[16];
      LyrFieldList* mpList;
    };
    seen = static_cast<const Notice*>(data)->mpList;
    for (u32 i = 0; i < seen->mCount; ++i) {
      if (seen->mpFields[i].mType == 8) note = static_cast<const char*>(seen->mpFields[i].mpData);
      if (seen->mpFields[i].mType == 3) number = seen->mpFields[i].mLow;
    }
  };
  // After the sender, a 16-bit word and the count of 3 come the fields, each with a number, a type
  // and a value that depends on the type: type 3 has the word 77, type 8 the string, and type 12
  // nothing.
  const Bytes ok = Body().str("sender").u16_(1).u32_(3).u8_(1).u8_(3).u32_(77).u8_(2).u8_(8).str("note").u8_(3).u8_(12).b;
  EXPECT_EQ(l.take(frame(0x65, 0x80, 0x10, ok)), 0);
  EXPECT_EQ(number, 77u);
  EXPECT_EQ(note, "note");
  EXPECT_EQ(l->getStackUsed(), 0u);
  EXPECT_EQ(l.take(frame(0x65, 0x81, 0x10, Body().str("sender").u16_(1).u32_(65).b)), -1);
  // The failing path has to release its stack as well. A grant left behind here would shrink what
  // later messages on this client can use.
  EXPECT_EQ(l->getStackUsed(), 0u);
}

TEST(LyrServers, DefaultsSelectionAndListeners) {
  LyrInterface::Settings s = lyrtest::settings("unused.pem");
  s.mHostFirst = "first.example";
  s.mHostSecond = "second.example";
  auto l = std::make_unique<LyrInterface>(s);
  // Constructing a client makes it the one that the static get() returns, so code without a
  // pointer of its own can reach it.
  EXPECT_EQ(LyrInterface::get(), l.get());
  EXPECT_EQ(l->getKind(), LyrInterface::kKsa);
  EXPECT_STREQ(l->getServer(LyrInterface::kKsa).mHost, "first.example");
  EXPECT_EQ(l->getServer(LyrInterface::kKsa).mPort, 10000);
  struct Row {
    u32 mIndex;
    u32 mKind;
    u8 mKindStored;
    u32 mChosen;
    const char* mpHost;
    u16 mPort;
  };
  // The kind passed in is not the kind stored: 2 and 5 end up as kKsa, 0 and 3 as kKsb, 1 as kKsc.
  // The slot need not equal the index either, as 7 gives 3 and 85 gives 5. A null host marks a row
  // whose server is not checked.
  const Row rows[] = {{1, 2, LyrInterface::kKsa, 1, "first.example", 10001},
                      {6, 5, LyrInterface::kKsa, 0, "first.example", 10000},
                      {0, 0, LyrInterface::kKsb, 0, "", 0},
                      {1, 3, LyrInterface::kKsb, 1, "second.example", 10130},
                      {2, 0, LyrInterface::kKsb, 2, "first.example", 10100},
                      {7, 0, LyrInterface::kKsb, 3, "first.example", 10101},
                      {85, 1, LyrInterface::kKsc, 5, nullptr, 0}};
  for (const Row& r : rows) {
    l->selectServer(r.mIndex, r.mKind);
    EXPECT_EQ(l->getKind(), r.mKindStored);
    EXPECT_EQ(l->getChosen(r.mKindStored), r.mChosen);
    if (!r.mpHost) continue;
    EXPECT_STREQ(l->getServer(r.mKindStored).mHost, r.mpHost) << r.mIndex << "/" << r.mKind;
    EXPECT_EQ(l->getServer(r.mKindStored).mPort, r.mPort);
  }
  lyrtest::Events e[3];
  for (u32 i = 0; i < 3; ++i) l->setListener(i, &lyrtest::Events::callback, &e[i]);
  EXPECT_FALSE(l->setListener(6, &lyrtest::Events::callback, &e[0]));
  // Clears slots 0 and 1 but keeps slot 2, as the notice that follows shows. A listener that must
  // survive this call belongs in slot 2.
  l->clearListeners();
  l->notify(0x8005, 0, 0, nullptr);
  EXPECT_TRUE(e[0].mList.empty());
  EXPECT_TRUE(e[1].mList.empty());
  EXPECT_TRUE(e[2].has(0x8005));
  // Destroying the client must also reset what get() returns, or later callers would be handed a
  // dangling pointer.
  l.reset();
  EXPECT_EQ(LyrInterface::get(), nullptr);
}

TEST(LyrEntry, TermsChunksMustFollowOnAndTheNextHostMustBeOurs) {
  Lobby l;
  char terms[64];
  l->setTermsBuffer(terms, sizeof terms);
  // A terms version answer, then chunks: the offset must be what arrived.
  ASSERT_EQ(l.take(frame(0x62, 0x10, 0x02, Body().u32_(3).u32_(100).b)), 0);
  // A chunk is its offset, its declared length and the string. Five bytes at offset 0 make 5 the
  // next offset that is accepted, so the chunk at 9 below is turned down.
  EXPECT_EQ(l.take(frame(0x62, 0x11, 0x02, Body().u32_(0).u32_(5).str("abcde").b)), 0);
  EXPECT_EQ(l->getTermsReceived(), 5u);
  EXPECT_STREQ(terms, "abcde");
  EXPECT_EQ(l.take(frame(0x62, 0x11, 0x02, Body().u32_(9).u32_(2).str("zz").b)), -1);
  EXPECT_TRUE(l.mEvents.has(LyrInterface::kEventError, -1));
  // A string shorter than its declared chunk is refused.
  EXPECT_EQ(l.take(frame(0x62, 0x11, 0x02, Body().u32_(5).u32_(4).str("fg").b)), -1);
  // Neither refused chunk may move the count, since it is what the next offset is compared with.
  EXPECT_EQ(l->getTermsReceived(), 5u);
  EXPECT_EQ(l.take(frame(0x62, 0x01, 0x02, Body().str("elsewhere.example").u16_(10100).b)), -1);
  // The refused host must leave the record empty: a name stored before the check could still be
  // used for the next connection.
  EXPECT_STREQ(l->getKsbRecord(0).mHost, "");
  EXPECT_EQ(l.take(frame(0x62, 0x01, 0x02, Body().str("localhost").u16_(10200).b)), 0);
  EXPECT_STREQ(l->getKsbRecord(0).mHost, "localhost");
  EXPECT_EQ(l->getKsbRecord(0).mPort, 10200);
}

TEST(LyrEntry, KscListTakesWhatFitsAndAnUnchangedListOnlyUpdatesItsWords) {
  Lobby l;
  // Only the id and one later word vary between records. That word is read back as mTag8, which
  // lets the second half of the test see which entries were updated.
  auto record = [](u32 id, u32 w8) {
    return Body().u32_(5).u32_(1).u32_(id).u32_(2).str("host").u32_(3).u16_(9).u32_(8).u32_(w8).u32_(10).str("name").b;
  };
  auto list = [&](u32 first, u32 n, u32 w8) {
    Body b;
    b.u32_(0).u32_(n);
    for (u32 i = 0; i < n; ++i) b.raw(record(first + i, w8));
    return frame(0x61, 0x32, 0x02, b.b);
  };
  ASSERT_EQ(l.take(frame(0x61, 0x30, 0x02, Body().u32_(1).b)), 0);  // a new version
  ASSERT_EQ(l.take(list(100, 70, 1)), 0);
  ASSERT_EQ(l.take(list(200, 15, 1)), 0);  // 10 of 15 fit
  // 70 and 15 would make 85, but the list holds 80. The first ten of the second batch are taken,
  // so entry 79 has id 200 + 9 = 209, and the surplus does not close the connection.
  EXPECT_EQ(l->getKscCount(), 80u);
  EXPECT_EQ(l->getKscEntry(79).mId, 209u);
  EXPECT_STREQ(l->getKscEntry(79).mName, "name");
  EXPECT_EQ(l->getKscStep(), 15);
  // The same version again: known ids take the new words, nothing else.
  Lobby u;
  ASSERT_EQ(u.take(frame(0x61, 0x30, 0x02, Body().u32_(1).b)), 0);
  ASSERT_EQ(u.take(list(100, 5, 1)), 0);
  ASSERT_EQ(u.take(frame(0x63, 0x10, 0x02, Body().u32_(1).b)), 0);
  // Ids 101 and 102 are already in entries 1 and 2, so those two change their word from 1 to 9,
  // while their neighbours, entries 0 and 3, must keep 1.
  Bytes renamed = list(101, 2, 9);
  ASSERT_EQ(u.take(renamed), 0);
  EXPECT_EQ(u->getKscEntry(0).mTag8, 1u);
  EXPECT_EQ(u->getKscEntry(1).mTag8, 9u);
  EXPECT_EQ(u->getKscEntry(2).mTag8, 9u);
  EXPECT_EQ(u->getKscEntry(3).mTag8, 1u);
  EXPECT_EQ(u->getKscCount(), 7u);
}

TEST(LyrInvitations, TheEleventhPushesOutTheOldestAndIsStampedWithServerTime) {
  nettest::FakeClock clock;
  nettest::NetContext net;
  nettest::Machine& m = net.add(1);
  Lobby l;
  net.move(m);
  ASSERT_EQ(l.take(frame(0x60, 0x02, 0x02, Body().u32_(1000).u32_(20).b)), 0);
  clock.advanceMs(7500);
  net.move(m);  // the frame's time
  for (u32 i = 0; i < 11; ++i)
    ASSERT_EQ(l.take(frame(0x65, 0x50, 0x10,
                           Body().str("inviter" + std::to_string(i)).u32_(9).str("n").str("t").str("p").b)),
              0);
  const LyrInvitationBox& box = l->getCircleInvitations();
  // The newest goes to the front, so after eleven arrivals inviter10 is at 0, inviter1 at 9, and
  // inviter0 has dropped out.
  EXPECT_EQ(box.mReceivedCount, 10u);
  EXPECT_STREQ(box.mReceived[0].mInviter, "inviter10");
  EXPECT_STREQ(box.mReceived[9].mInviter, "inviter1");
  // 1000 + 20 from the server's answer, plus the 7 whole seconds in 7,500 ms, makes 1027. The half
  // second is dropped.
  EXPECT_EQ(box.mReceived[0].mTime, 1027u);
  EXPECT_EQ(l->getServerTimeEstimate(), 1027u);
}

TEST(LyrSwitches, SearchModeAndCircleNoticesPickTheirEvents) {
  struct Case {
    u8 mSearchMode;
    bool mbNotices;
    std::vector<u32> mEvents;
  };
  // The first three events of a row answer the three search messages and depend on the mode; mode
  // 2 raises none. The two notice events come last, and just when notices are switched on.
  const Case cases[] = {{0, false, {0x805E, 0x805F, 0x8060}},
                        {1, true, {0x8072, 0x8073, 0x8074, 0x8016, 0x8018}},
                        {2, false, {}}};
  const Bytes search = Body().u32_(1).u8_(4).u32_(1).str("name").b;
  for (const Case& c : cases) {
    Lobby l;
    l->setSearchMode(c.mSearchMode);
    l->setCircleNotices(c.mbNotices);
    // Each take() must return 0 in every row, including those that expect no event: a message
    // nobody listens for still has to be read to its end.
    ASSERT_EQ(l.take(frame(0x66, 0x33, 0x02, Body().u32_(1).u32_(2).b)), 0);
    ASSERT_EQ(l.take(frame(0x66, 0x34, 0x02, Body().u32_(0).u32_(1).raw(search).b)), 0);
    ASSERT_EQ(l.take(frame(0x66, 0x35, 0x02)), 0);
    // Circle-list notices are read whether or not they reach anyone.
    ASSERT_EQ(l.take(frame(0x65, 0x83, 0x10, Body().u32_(5).u32_(1).u32_(1).u32_(5).u8_(0).b)), 0);
    ASSERT_EQ(l.take(frame(0x65, 0x85, 0x10, Body().u32_(5).b)), 0);
    std::vector<u32> got;
    for (const lyrtest::Event& e : l.mEvents.mList) got.push_back(e.mEvent);
    // Comparing whole vectors checks the order as well as the set, and an unexpected extra event
    // fails too.
    EXPECT_EQ(got, c.mEvents) << int(c.mSearchMode);
  }
}

TEST(LyrEntry, KscInformationFillsTheChosenEntryAndTheCurrentKscServer) {
  Lobby l;
  // Index 83 chooses entry 3, just as 85 chose 5 in the server selection test. The choice comes
  // first because the answer below fills the chosen entry.
  l->selectServer(83, LyrInterface::kKsc);
  const Bytes body = Body().u32_(4).u32_(1).u32_(77).u32_(2).str("ksc.example").u32_(3).u16_(10300).u32_(11).str("info").b;
  ASSERT_EQ(l.take(frame(0x63, 0x14, 0x02, body)), 0);
  ASSERT_TRUE(l.mEvents.has(LyrInterface::kEventKscInfo, 0));
  EXPECT_EQ(l->getKscEntry(3).mId, 77u);
  EXPECT_STREQ(l->getKscEntry(3).mText, "info");
  // The same answer also updates the current kKsc server, so host and port are ready for a
  // connection without another call to selectServer.
  EXPECT_STREQ(l->getServer(LyrInterface::kKsc).mHost, "ksc.example");
  EXPECT_EQ(l->getServer(LyrInterface::kKsc).mPort, 10300);
}

TEST(LyrLists, RecordCountsStopAtTheBodyEnd) {
  Lobby l;
  s32 count = -1;
  l.mEvents.mHook = [&](u32 event, s32, s32 n, const void*) {
    if (event == 0x800F || event == 0x8022) count = n;
  };
  const Bytes circle = Body().u32_(1).u32_(1).u32_(9).u8_(0).b;
  // The count claims 0xFFFFFFFF records while the body holds two. Reading ends with the bytes, the
  // event reports 2, and the message still counts as valid.
  ASSERT_EQ(l.take(frame(0x65, 0x21, 0x02, Body().u32_(0).u32_(0xFFFFFFFF).raw(circle).raw(circle).b)), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(l->getStackUsed(), 0u);
  const Bytes member = Body().u32_(1).u32_(5).str("m").b;
  // 40,000 members are announced and one is present. count still holds 2 from the list before, so
  // a missing event would show up as well as a wrong number.
  ASSERT_EQ(l.take(frame(0x65, 0x70, 0x02, Body().u32_(40000).raw(member).b)), 0);
  EXPECT_EQ(count, 1);
}

}  // namespace
