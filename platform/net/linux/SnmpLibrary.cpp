#include "platform/net/linux/SnmpLibrary.h"

#include "platform/linux/SharedLibrary.h"

#include <openssl/crypto.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Where the library would look for its configuration and store what it keeps
// between runs: a directory that can never exist, so nothing is found there
// and nothing can be written.
constexpr char PRIVATE_DIRECTORY[] = "/dev/null/corvane-snmp";
constexpr char LIBRARY_USER_NAME[] = "corvane";
// What a user may have set for the command-line tools; each one would lead
// the library to files (configuration and certificate directories, MIB
// directories scanned file by file, MIB files by name).
constexpr const char* USER_SETTINGS[] = {"SNMPCONFPATH", "MIBDIRS", "MIBS", "MIBFILES", "SNMP_PERSISTENT_FILE"};

int DropLogMessage(netsnmp_log_handler*, int, const char*)
{
    return 1;
}

// Takes the user's settings for the tools out of the environment while it lives.
class CHiddenUserSettings
{
public:
    CHiddenUserSettings()
    {
        for (const char* name : USER_SETTINGS)
            if (const char* value = std::getenv(name))
            {
                m_saved.emplace_back(name, value);
                unsetenv(name);
            }
    }
    ~CHiddenUserSettings()
    {
        for (const auto& [name, value] : m_saved)
            setenv(name.c_str(), value.c_str(), 1);
    }
    CHiddenUserSettings(const CHiddenUserSettings&) = delete;
    CHiddenUserSettings& operator=(const CHiddenUserSettings&) = delete;

private:
    std::vector<std::pair<std::string, std::string>> m_saved;
};

/*
 * Set the library up once: no configuration or persistent files read or
 * written, an empty MIB search path and list (an empty list alone still
 * opens every file on the path), and every log message dropped. The
 * cryptography library it starts would read its own configuration file;
 * SNMPv1 needs none of it. Start-up also sets the character-type locale
 * from the environment, which is the program's business, not the library's,
 * and reads the user's settings for the tools, which are not ours.
 */
const CSnmpLibrary::Functions* s_loaded = nullptr;

// The library's functions, or null when it or one of them cannot be found.
const CSnmpLibrary::Functions* Load(CSnmpLibrary::Functions& f, decltype(&::OPENSSL_init_crypto)& initCrypto)
{
    static CSharedLibrary s_library(CORVANE_NETSNMP_SONAME);
#define CORVANE_FIND(name) s_library.Find(f.name, #name)
    CORVANE_FIND(snmp_sess_init);
    CORVANE_FIND(snmp_pdu_create);
    CORVANE_FIND(snmp_add_null_var);
    CORVANE_FIND(snmp_build);
    CORVANE_FIND(snmp_parse);
    CORVANE_FIND(snmp_free_pdu);
    CORVANE_FIND(snmp_disable_log);
    CORVANE_FIND(netsnmp_register_loghandler);
    CORVANE_FIND(netsnmp_ds_set_boolean);
    CORVANE_FIND(netsnmp_ds_set_string);
    CORVANE_FIND(netsnmp_config_remember);
    CORVANE_FIND(init_snmp);
#undef CORVANE_FIND
    s_library.Find(initCrypto, "OPENSSL_init_crypto");
    return s_library.IsLoaded() ? &f : nullptr;
}

void Initialise()
{
    static CSnmpLibrary::Functions s_functions;
    decltype(&::OPENSSL_init_crypto) initCrypto = nullptr;
    const CSnmpLibrary::Functions* const f = Load(s_functions, initCrypto);
    if (!f)
        return;

    const std::string characterLocale = std::setlocale(LC_CTYPE, nullptr);
    const CHiddenUserSettings hidden;
    initCrypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr);

    f->snmp_disable_log();
    if (netsnmp_log_handler* handler = f->netsnmp_register_loghandler(NETSNMP_LOGHANDLER_CALLBACK, LOG_DEBUG))
        handler->handler = &DropLogMessage;

    f->netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    f->netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
    f->netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
    f->netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_LOAD_HOST_FILES, 1);
    f->netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_NO_TOKEN_WARNINGS, 1);
    f->netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_PERSISTENT_DIR, PRIVATE_DIRECTORY);
    f->netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_CONFIGURATION_DIR, PRIVATE_DIRECTORY);

    char mibDirectories[] = "mibdirs :";
    char mibModules[] = "mibs :";
    f->netsnmp_config_remember(mibDirectories);
    f->netsnmp_config_remember(mibModules);

    f->init_snmp(LIBRARY_USER_NAME);
    std::setlocale(LC_CTYPE, characterLocale.c_str());
    s_loaded = f;
}
} // namespace

std::unique_lock<std::mutex> CSnmpLibrary::Enter()
{
    static std::once_flag s_initialised;
    static std::mutex s_lock;
    std::call_once(s_initialised, Initialise);
    return std::unique_lock(s_lock);
}

const CSnmpLibrary::Functions* CSnmpLibrary::Loaded()
{
    return s_loaded;
}
