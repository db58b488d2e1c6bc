#pragma once

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <mutex>

// The SNMP library as this program uses it: loaded on first use (it brings
// the cryptography library with it, and a window start-up needs neither), set
// up once to read no files, write none and log nothing. The distribution
// builds it without locks of its own, and even encoding and decoding touch
// its counters and error state, so every call into it holds the lock Enter
// returns. Nothing waits while holding it.
class CSnmpLibrary
{
public:
    // The library's functions this program calls.
    struct Functions
    {
        decltype(&::snmp_sess_init) snmp_sess_init = nullptr;
        decltype(&::snmp_pdu_create) snmp_pdu_create = nullptr;
        decltype(&::snmp_add_null_var) snmp_add_null_var = nullptr;
        decltype(&::snmp_build) snmp_build = nullptr;
        decltype(&::snmp_parse) snmp_parse = nullptr;
        decltype(&::snmp_free_pdu) snmp_free_pdu = nullptr;
        decltype(&::snmp_disable_log) snmp_disable_log = nullptr;
        decltype(&::netsnmp_register_loghandler) netsnmp_register_loghandler = nullptr;
        decltype(&::netsnmp_ds_set_boolean) netsnmp_ds_set_boolean = nullptr;
        decltype(&::netsnmp_ds_set_string) netsnmp_ds_set_string = nullptr;
        decltype(&::netsnmp_config_remember) netsnmp_config_remember = nullptr;
        decltype(&::init_snmp) init_snmp = nullptr;
    };

    // Loads and sets the library up on first use, then takes the lock.
    [[nodiscard]] static std::unique_lock<std::mutex> Enter();
    // After Enter: the library's functions, or null when it could not be loaded.
    static const Functions* Loaded();
};
