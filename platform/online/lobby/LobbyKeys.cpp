// The lobby's key file.
#include "platform/online/lobby/LobbyKeys.h"

#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace online::lobby {

namespace {
// Loads the lobby's signing key pair from a file in the data folder, makes and stores a new pair
// when there is none, and turns public keys into hex text and back. Folder and file are reached
// through descriptors held by a small guard that closes them on every return, and each refusal
// passes through one helper that fills the error text and returns false. The public key has no
// file of its own: it is taken from the secret key's bytes and checked against the seed.
constexpr const char* kLobbyKeyFile = "lobby.key";

struct LobbyFd {
  int mFd;
  explicit LobbyFd(int fd) : mFd(fd) {}
  ~LobbyFd() {
    if (mFd >= 0) ::close(mFd);
  }
};

bool lobbyRefuse(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}
}  // namespace

bool loadOrMakeKeys(const std::string& folder, u8 secretKey[kSecretKeyBytes], u8 publicKey[kPublicKeyBytes],
                    std::string* error) {
  if (sodium_init() < 0) return lobbyRefuse(error, "libsodium did not start");
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return lobbyRefuse(error, "cannot make " + folder);
  LobbyFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.mFd < 0) return lobbyRefuse(error, "cannot open " + folder);
  // A link fails here with ELOOP, not ENOENT, so it ends in a refusal instead of falling into the
  // branch that makes a new key.
  LobbyFd fd(::openat(dir.mFd, kLobbyKeyFile, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.mFd < 0 && errno != ENOENT) return lobbyRefuse(error, folder + "/lobby.key cannot be read (a link?)");
  if (fd.mFd < 0) {
    u8 seed[crypto_sign_SEEDBYTES];
    randombytes_buf(seed, sizeof seed);
    crypto_sign_seed_keypair(publicKey, secretKey, seed);
    sodium_memzero(seed, sizeof seed);
    // O_EXCL makes this fail if the file has appeared since the open above, so a key already there
    // is not overwritten.
    LobbyFd out(::openat(dir.mFd, kLobbyKeyFile, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    // The umask can take bits from the mode given at creation, so fchmod sets exactly 0600. A
    // short write counts as a failure too.
    if (out.mFd < 0 || ::fchmod(out.mFd, 0600) != 0 || ::write(out.mFd, secretKey, kSecretKeyBytes) != kSecretKeyBytes ||
        ::fsync(out.mFd) != 0) {
      sodium_memzero(secretKey, kSecretKeyBytes);
      return lobbyRefuse(error, "cannot write " + folder + "/lobby.key");
    }
    return true;
  }
  struct stat st {};
  // These checks are made on the open descriptor, so they describe the very file that is read
  // next. Mode 0640 & 077 leaves 040 and is refused; 0600 and 0400 pass.
  if (::fstat(fd.mFd, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 077) != 0 || st.st_size != kSecretKeyBytes)
    return lobbyRefuse(error, folder + "/lobby.key is refused (open to others, or not a key)");
  if (::read(fd.mFd, secretKey, kSecretKeyBytes) != kSecretKeyBytes)
    return lobbyRefuse(error, "cannot read " + folder + "/lobby.key");
  crypto_sign_ed25519_sk_to_pk(publicKey, secretKey);
  // The file's public half must be the one its seed makes.
  u8 check[kPublicKeyBytes], again[kSecretKeyBytes];
  // A libsodium secret key is the 32-byte seed followed by the public key, so its start can be
  // passed as the seed. The second copy this makes is secret as well and is wiped.
  crypto_sign_seed_keypair(check, again, secretKey);
  const bool whole = sodium_memcmp(check, publicKey, kPublicKeyBytes) == 0;
  sodium_memzero(again, sizeof again);
  if (!whole) {
    sodium_memzero(secretKey, kSecretKeyBytes);
    return lobbyRefuse(error, folder + "/lobby.key is refused (not a key)");
  }
  return true;
}

std::string keyText(const u8 publicKey[kPublicKeyBytes]) {
  // Two digits a byte and the ending zero that sodium_bin2hex writes.
  char hex[2 * kPublicKeyBytes + 1];
  sodium_bin2hex(hex, sizeof hex, publicKey, kPublicKeyBytes);
  return hex;
}

bool parseKeyText(const std::string& text, u8 publicKey[kPublicKeyBytes]) {
  size_t got = 0;
  if (text.size() != 2 * kPublicKeyBytes) return false;
  // With no end pointer given, a character that is not a hex digit makes the call fail. Uppercase
  // digits are accepted as well.
  return sodium_hex2bin(publicKey, kPublicKeyBytes, text.data(), text.size(), nullptr, &got, nullptr) == 0 &&
         got == kPublicKeyBytes;
}

}  // namespace online::lobby
