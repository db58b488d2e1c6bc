// corvane-cli: the installer without a window, for several printers at once.
#include "tools/cli/CliProgram.h"

#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
#ifdef SIGPIPE
    // A printer that closes its connection mid-send must fail that send, not
    // end the program. Windows has no such signal.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    CCliProgram program(stdout, stderr);
    return program.Run(argc, argv);
}
