// TlsStream over GnuTLS: the record layer runs over the layer's stream socket
// through push and pull functions, so every byte still goes through the layer.
#include <cerrno>
#include <cstring>
#include <gnutls/gnutls.h>

#include "platform/online/net/TlsStream.h"

namespace net {

namespace {

// Runs a TLS 1.3 client session over an existing stream socket without blocking. setUp() readies
// the session, then handshake() must be called until it returns 1, because send() and receive()
// return -1 before that. GnuTLS reaches the network through push() and pull(), which turn the
// layer's would-block error into EAGAIN; the public calls then return 0, meaning try again later.
constexpr const char* kPriority = "NORMAL:-VERS-ALL:+VERS-TLS1.3";

bool isDottedIpv4(const char* host) {
  u32 dots = 0;
  for (const char* c = host; *c; ++c) {
    if (*c == '.') ++dots;
    else if (*c < '0' || *c > '9') return false;
  }
  return dots == 3;
}

class GnuTlsStream final : public TlsStream {
public:
  GnuTlsStream(Layer* layer, s32 socket) : mpLayer(layer), mSocket(socket) {}
  // The session goes first because it refers to the credentials. Both start null, so a setUp()
  // that stopped halfway is released too; the socket is left open.
  ~GnuTlsStream() override {
    if (mSession) gnutls_deinit(mSession);
    if (mCredentials) gnutls_certificate_free_credentials(mCredentials);
  }

  bool setUp(const char* host, const char* trustFile) {
    if (!host || !*host || !trustFile || !*trustFile) return false;
    if (gnutls_certificate_allocate_credentials(&mCredentials) < 0) return false;
    // The result is the number of certificates loaded, so a file that yields none fails here just
    // as an error does.
    if (gnutls_certificate_set_x509_trust_file(mCredentials, trustFile, GNUTLS_X509_FMT_PEM) <= 0) return false;
    if (gnutls_init(&mSession, GNUTLS_CLIENT | GNUTLS_NONBLOCK) < 0) return false;
    if (gnutls_priority_set_direct(mSession, kPriority, nullptr) < 0) return false;
    if (gnutls_credentials_set(mSession, GNUTLS_CRD_CERTIFICATE, mCredentials) < 0) return false;
    // Server names carry no address literals; the certificate check covers both.
    if (!isDottedIpv4(host) && gnutls_server_name_set(mSession, GNUTLS_NAME_DNS, host, std::strlen(host)) < 0)
      return false;
    // Makes gnutls_handshake() itself fail when the certificate chain or its host name does not
    // check out, so handshake() has no separate step for it.
    gnutls_session_set_verify_cert(mSession, host, 0);
    gnutls_transport_set_ptr(mSession, this);
    gnutls_transport_set_push_function(mSession, &GnuTlsStream::push);
    gnutls_transport_set_pull_function(mSession, &GnuTlsStream::pull);
    return true;
  }

  s32 handshake() override {
    if (mbDone) return 1;
    const int r = gnutls_handshake(mSession);
    if (r == GNUTLS_E_AGAIN || r == GNUTLS_E_INTERRUPTED) return 0;
    if (r < 0 || gnutls_protocol_get_version(mSession) != GNUTLS_TLS1_3) return -1;
    mbDone = true;
    return 1;
  }

  s32 send(const void* data, u32 size) override {
    if (!mbDone) return -1;
    // A record the socket refused stays inside the session; it must go out
    // before anything else, with the same bytes.
    const ssize_t r = mPendingSend ? gnutls_record_send(mSession, nullptr, 0) : gnutls_record_send(mSession, data, size);
    if (r == GNUTLS_E_AGAIN || r == GNUTLS_E_INTERRUPTED) {
      // Keeps the refused record's length. Until that record is out, later calls ignore `data` and
      // resume it, and their result counts the first call's bytes: after 500 bytes were refused, a
      // later 500 means those same bytes went out.
      if (!mPendingSend) mPendingSend = size;
      return 0;
    }
    mPendingSend = 0;
    return r < 0 ? -1 : s32(r);
  }

  s32 receive(void* buffer, u32 size) override {
    if (!mbDone) return -1;
    const ssize_t r = gnutls_record_recv(mSession, buffer, size);
    if (r == GNUTLS_E_AGAIN || r == GNUTLS_E_INTERRUPTED) return 0;
    // 0 from GnuTLS is the peer's end of stream; it becomes -1 because 0 already tells the caller
    // that nothing is waiting.
    if (r <= 0) return -1;
    return s32(r);
  }

  void bye() override {
    // Sends the closing alert without waiting for the peer's; clearing mbDone then makes send()
    // and receive() refuse.
    if (mbDone) gnutls_bye(mSession, GNUTLS_SHUT_WR);
    mbDone = false;
  }

private:
  static ssize_t push(gnutls_transport_ptr_t user, const void* data, size_t size) {
    auto* self = static_cast<GnuTlsStream*>(user);
    const s32 n = self->mpLayer->send(self->mSocket, data, u32(size));
    if (n >= 0) return n;
    gnutls_transport_set_errno(self->mSession, self->mpLayer->lastError() == kErrWouldBlock ? EAGAIN : EIO);
    return -1;
  }
  static ssize_t pull(gnutls_transport_ptr_t user, void* buffer, size_t size) {
    auto* self = static_cast<GnuTlsStream*>(user);
    const s32 n = self->mpLayer->receive(self->mSocket, buffer, u32(size));
    if (n >= 0) return n;
    gnutls_transport_set_errno(self->mSession, self->mpLayer->lastError() == kErrWouldBlock ? EAGAIN : EIO);
    return -1;
  }

  Layer* mpLayer;
  s32 mSocket;
  gnutls_session_t mSession = nullptr;
  gnutls_certificate_credentials_t mCredentials = nullptr;
  u32 mPendingSend = 0;
  bool mbDone = false;
};

}  // namespace

std::unique_ptr<TlsStream> TlsStream::create(Layer* layer, s32 socket, const char* host, const char* trustFile) {
  if (!layer || socket < 0) return nullptr;
  auto s = std::make_unique<GnuTlsStream>(layer, socket);
  if (!s->setUp(host, trustFile)) return nullptr;
  return s;
}

}  // namespace net
