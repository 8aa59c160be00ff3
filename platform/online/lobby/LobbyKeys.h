// The lobby's Ed25519 key pair in its data folder: "lobby.key", the 64-byte
// secret key, made at first start with mode 0600 in a folder made 0700. A
// key file that is a link, open to others or not 64 bytes is refused.
#pragma once

#include <string>

#include "platform/online/lobby/LobbyChannel.h"

namespace online::lobby {

bool loadOrMakeKeys(const std::string& folder, u8 secretKey[kSecretKeyBytes], u8 publicKey[kPublicKeyBytes],
                    std::string* error);
// 64 lowercase hex digits, as `[NETWORK] LobbyKey` holds the key.
std::string keyText(const u8 publicKey[kPublicKeyBytes]);
bool parseKeyText(const std::string& text, u8 publicKey[kPublicKeyBytes]);

}  // namespace online::lobby
