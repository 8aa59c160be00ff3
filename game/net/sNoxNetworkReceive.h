// How sNoxNetwork::receiveMessage hands a received message to its handlers:
// copied into a buffer fenced past the message's length (under the address
// checker a handler that reads there stops the program), or in place, the
// session's bytes as delivered. The checked build copies, the others read in
// place; tests choose either, so that both paths run under test.
#pragma once

namespace noxnetwork_receive {

void setCopied(bool copied);
bool isCopied();

}  // namespace noxnetwork_receive
