#pragma once

// Whether this process can make TCP/IPv4 sockets at all (false in a sandbox
// without a network), the question the socket layer's start-up answers. On
// Windows it also starts Winsock for the rest of the process's life, so it
// comes before any other use of sockets.
bool CanCreateTcpSockets();
