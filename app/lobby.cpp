// Program entry of gw5-lobby, the local lobby: the online service's sessions,
// sign-in and invites for greyward5 copies that pin its key.
#include "platform/online/lobby/LobbyHost.h"

int main(int argc, char** argv) { return online::lobby::runLobby(argc, argv); }
