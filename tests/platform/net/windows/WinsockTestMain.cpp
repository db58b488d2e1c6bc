// The main of Windows test programs that use sockets: the socket layer's
// start-up comes first, as in the installer.
#include "platform/net/SocketLayer.h"

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!CanCreateTcpSockets())
    {
        std::fputs("Winsock cannot be started or makes no TCP sockets\n", stderr);
        return 1;
    }
    return RUN_ALL_TESTS();
}
