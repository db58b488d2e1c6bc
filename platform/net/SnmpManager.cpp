#include "platform/net/SnmpManager.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <arpa/inet.h>
#include <clocale>
#include <netinet/in.h>
#include <openssl/crypto.h>

#include <cstdlib>
#include <limits>
#include <mutex>
#include <utility>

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
void InitialiseLibrary()
{
    static std::once_flag s_initialised;
    std::call_once(s_initialised, [] {
        const std::string characterLocale = std::setlocale(LC_CTYPE, nullptr);
        const CHiddenUserSettings hidden;
        OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr);

        snmp_disable_log();
        if (netsnmp_log_handler* handler = netsnmp_register_loghandler(NETSNMP_LOGHANDLER_CALLBACK, LOG_DEBUG))
            handler->handler = &DropLogMessage;

        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_LOAD_HOST_FILES, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_NO_TOKEN_WARNINGS, 1);
        netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_PERSISTENT_DIR, PRIVATE_DIRECTORY);
        netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_CONFIGURATION_DIR, PRIVATE_DIRECTORY);

        char mibDirectories[] = "mibdirs :";
        char mibModules[] = "mibs :";
        netsnmp_config_remember(mibDirectories);
        netsnmp_config_remember(mibModules);

        init_snmp(LIBRARY_USER_NAME);
        std::setlocale(LC_CTYPE, characterLocale.c_str());
    });
}

// Owns one single-session handle of the library.
class CSession
{
public:
    explicit CSession(netsnmp_session* settings) : m_handle(snmp_sess_open(settings)) {}
    ~CSession()
    {
        if (m_handle != nullptr)
            snmp_sess_close(m_handle);
    }
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;

    void* Get() const { return m_handle; }

private:
    void* m_handle;
};
}

std::string CSnmpManager::AgentText(std::uint32_t address)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr agent{};
    agent.s_addr = address;
    inet_ntop(AF_INET, &agent, text, sizeof text);
    return text;
}

bool CSnmpManager::ParseObjectId(std::string_view text, std::vector<std::uint32_t>& ids)
{
    ids.clear();
    if (text.size() < 2 || text.front() != '.')
        return false;
    std::size_t pos = 1;
    while (pos <= text.size())
    {
        const std::size_t end = std::min(text.find('.', pos), text.size());
        if (end == pos || ids.size() == MAX_OID_LEN)
            return false;
        std::uint64_t value = 0;
        for (std::size_t i = pos; i < end; ++i)
        {
            if (text[i] < '0' || text[i] > '9')
                return false;
            value = value * 10 + static_cast<unsigned>(text[i] - '0');
            if (value > std::numeric_limits<std::uint32_t>::max())
                return false;
        }
        ids.push_back(static_cast<std::uint32_t>(value));
        pos = end + 1;
    }
    return ids.size() >= 2;
}

bool CSnmpManager::GetString(std::uint32_t address, std::string_view objectId, std::string& value)
{
    std::vector<std::uint32_t> ids;
    if (objectId.size() > MAX_OID_TEXT || !ParseObjectId(objectId, ids))
        return false;

    InitialiseLibrary();
    // The distribution builds the library without its own locks; its sessions
    // share counters and error state, so one request at a time per process.
    static std::mutex s_requestLock;
    const std::lock_guard lock(s_requestLock);

    std::string peer = "udp:" + AgentText(address) + ":" + std::to_string(AGENT_PORT);
    std::string community(COMMUNITY);
    netsnmp_session settings;
    snmp_sess_init(&settings);
    settings.version = SNMP_VERSION_1;
    settings.peername = peer.data();
    settings.community = reinterpret_cast<u_char*>(community.data());
    settings.community_len = community.size();
    settings.timeout = std::chrono::duration_cast<std::chrono::microseconds>(TIMEOUT).count();
    settings.retries = RETRIES;

    const CSession session(&settings);
    if (session.Get() == nullptr)
        return false;

    netsnmp_pdu* request = snmp_pdu_create(SNMP_MSG_GET);
    if (request == nullptr)
        return false;
    std::vector<oid> name(ids.begin(), ids.end());
    snmp_add_null_var(request, name.data(), name.size());

    /*
     * The library frees the request in every case. The error status of the
     * response is not looked at: an answer is an answer.
     */
    netsnmp_pdu* response = nullptr;
    const int status = snmp_sess_synch_response(session.Get(), request, &response);
    if (status != STAT_SUCCESS || response == nullptr)
    {
        if (response != nullptr)
            snmp_free_pdu(response);
        return false;
    }
    const netsnmp_variable_list* binding = response->variables;
    if (binding != nullptr && binding->type == ASN_OCTET_STR && binding->val.string != nullptr)
        value.assign(reinterpret_cast<const char*>(binding->val.string), binding->val_len);
    else
        value.clear();
    snmp_free_pdu(response);
    return true;
}
