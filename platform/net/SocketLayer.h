#pragma once

// Whether this process can make TCP/IPv4 sockets at all (false in a sandbox
// without a network), the question the socket layer's start-up answers.
bool CanCreateTcpSockets();
