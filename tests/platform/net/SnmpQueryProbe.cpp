// Runs one status query, for tracing the file system calls a query makes.
// Usage: snmp_query_probe ADDRESS OID
// Prints "answered <value>" or "no answer". Before the query it looks up the
// file name in QUERY_MARKER, so a trace can tell start-up from the query.
#include "platform/net/SnmpManager.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <cstdio>
#include <string>

constexpr char QUERY_MARKER[] = "/corvane-query-starts-here";

int main(int argc, char** argv)
{
    in_addr address{};
    if (argc != 3 || inet_pton(AF_INET, argv[1], &address) != 1)
    {
        std::fprintf(stderr, "usage: snmp_query_probe ADDRESS OID\n");
        return 2;
    }
    access(QUERY_MARKER, F_OK);
    std::string value;
    if (!CSnmpManager::GetString(address.s_addr, argv[2], value))
    {
        std::printf("no answer\n");
        return 1;
    }
    std::printf("answered %s\n", value.c_str());
    return 0;
}
