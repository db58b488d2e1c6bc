#include "tests/e2e/PrivateNetwork.h"

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::string why;
    // Without a namespace of its own the run still works, alone on the machine.
    if (!EnterPrivateNetwork(why))
        std::fprintf(stderr, "shared network namespace: %s\n", why.c_str());
    return RUN_ALL_TESTS();
}
