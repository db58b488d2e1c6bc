/*
 * Serves the simulated printer's status text over SNMP through an embedded net-snmp agent, driven
 * by a carrier's poll loop. Start() checks the UDP port, shuts the library into a private
 * temporary directory with configuration files, MIBs and persistence off, and registers two
 * read-only status objects. Each GET for those objects is answered by asking the printer. On each
 * turn of its loop the carrier calls AddPollDescriptors() to add the agent's sockets and shorten
 * its timeout, then Process() with those same entries. While the printer is silent, Process()
 * drains pending datagrams itself, so they get no reply.
 */
#include "tools/emulator/SnmpStatusAgent.h"

#include "tools/emulator/ListenError.h"
#include "tools/emulator/SimulatedPrinter.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <net-snmp/agent/net-snmp-agent-includes.h>

#include <sys/select.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{
constexpr const char* AGENT_NAME = "corvane-printer-emulator";

std::string OidText(const oid* name, std::size_t length)
{
    std::string text;
    // The object IDs {1, 3, 6, 1} become ".1.3.6.1", which is the object text written to the
    // transcript.
    for (std::size_t i = 0; i < length; ++i)
        text += "." + std::to_string(name[i]);
    return text;
}

int HandleStatusRequest(netsnmp_mib_handler* handler, netsnmp_handler_registration*,
                        netsnmp_agent_request_info* requestInfo, netsnmp_request_info* requests)
{
    // myvoid carries the printer pointer set in RegisterStatusObject(), so one handler type serves
    // any printer.
    auto& printer = *static_cast<CSimulatedPrinter*>(handler->myvoid);
    // Requests of any mode other than GET are returned with no error and no value set.
    if (requestInfo->mode != MODE_GET)
        return SNMP_ERR_NOERROR;
    for (netsnmp_request_info* request = requests; request; request = request->next)
    {
        const std::string object = OidText(request->requestvb->name, request->requestvb->name_length);
        const auto text = printer.AnswerStatusQuery(EPrinterChannel::SNMP, object);
        // A silent printer makes this variable a noSuchInstance answer, while the other variables
        // in the same request are still handled.
        if (!text)
        {
            netsnmp_set_request_error(requestInfo, request, SNMP_NOSUCHINSTANCE);
            continue;
        }
        snmp_set_var_typed_value(request->requestvb, ASN_OCTET_STR,
                                 reinterpret_cast<const u_char*>(text->data()), text->size());
    }
    return SNMP_ERR_NOERROR;
}

bool RegisterStatusObject(std::string_view objectText, CSimulatedPrinter& printer)
{
    oid name[MAX_OID_LEN];
    // length goes in as the array's capacity and comes back as the number of parsed
    // sub-identifiers.
    size_t length = MAX_OID_LEN;
    const std::string text(objectText);
    if (!read_objid(text.c_str(), name, &length))
        return false;
    netsnmp_mib_handler* handler = netsnmp_create_handler("printerStatus", HandleStatusRequest);
    if (!handler)
        return false;
    handler->myvoid = &printer;
    netsnmp_handler_registration* registration =
        netsnmp_handler_registration_create("printerStatus", handler, name, length, HANDLER_CAN_RONLY);
    // Registered as an instance, the handler answers only for this exact OID. Any failed step
    // makes Start() report the failure.
    return registration && netsnmp_register_instance(registration) == MIB_REGISTERED_OK;
}
}

CSnmpStatusAgent::CSnmpStatusAgent(CSimulatedPrinter& printer) : m_printer(printer) {}

CSnmpStatusAgent::~CSnmpStatusAgent()
{
    // Shut down only when init_agent() succeeded. The private directory is removed even when
    // Start() failed after creating it, and errors from that removal are ignored.
    if (m_started)
        snmp_shutdown(AGENT_NAME);
    if (!m_persistentDirectory.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_persistentDirectory, ignored);
    }
}

bool CSnmpStatusAgent::Start(const std::string& address, std::string& error)
{
    // The library only says that it failed; a probe says why.
    if (std::string problem = CListenError::ProbeUdp(address, SNMP_PORT); !problem.empty())
    {
        error = std::move(problem);
        return false;
    }

    /*
     * A private agent: no system configuration read, no MIB files loaded, no
     * persistent state kept, nothing listening but UDP 161 on our address
     * (SMUX would add TCP 199 on every interface).
     */
    char directoryTemplate[] = "/tmp/corvane-emulator-snmp-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so the array then holds the path of the created
    // directory.
    if (!mkdtemp(directoryTemplate))
    {
        error = "cannot create a private directory for the SNMP agent";
        return false;
    }
    m_persistentDirectory = directoryTemplate;
    // Made here so the library does not announce making it.
    std::error_code ignored;
    std::filesystem::create_directory(m_persistentDirectory + "/cert_indexes", ignored);
    // setenv changes the whole process's environment, pointing the library's MIB and configuration
    // search at the empty private directory.
    setenv("MIBS", "", 1);
    setenv("MIBDIRS", m_persistentDirectory.c_str(), 1);
    setenv("SNMPCONFPATH", m_persistentDirectory.c_str(), 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_LOAD_HOST_FILES, 1);
    netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_PERSISTENT_DIR, m_persistentDirectory.c_str());
    // Role 0 makes this a master agent that opens its own port instead of connecting to another
    // agent.
    netsnmp_ds_set_boolean(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_AGENT_ROLE, 0);
    netsnmp_ds_set_boolean(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_AGENT_NO_ROOT_ACCESS, 1);
    // Every request is in the transcript already.
    netsnmp_ds_set_boolean(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_AGENT_DONT_LOG_TCPWRAPPERS_CONNECTS, 1);
    const std::string ports = "udp:" + address + ":" + std::to_string(SNMP_PORT);
    netsnmp_ds_set_string(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_AGENT_PORTS, ports.c_str());
    add_to_init_list(const_cast<char*>("-smux"));

    if (init_agent(AGENT_NAME) != 0)
    {
        error = "cannot initialise the SNMP agent";
        return false;
    }
    // Set as soon as init_agent() succeeds, so the destructor shuts the library down even if a
    // later step fails.
    m_started = true;
    const std::string access = "rocommunity " + std::string(COMMUNITY) + " 127.0.0.0/8";
    netsnmp_config_remember(const_cast<char*>(access.c_str()));
    init_snmp(AGENT_NAME);

    // The objects are registered after init_snmp() and before init_master_agent() opens the port.
    if (!RegisterStatusObject(LPR_STATUS_OID, m_printer) || !RegisterStatusObject(RAW_STATUS_OID, m_printer))
    {
        error = "cannot register the status objects";
        return false;
    }
    if (init_master_agent() != 0)
    {
        error = "cannot listen on " + ports;
        return false;
    }
    return true;
}

std::size_t CSnmpStatusAgent::AddPollDescriptors(std::vector<pollfd>& descriptors, int& timeoutMs) const
{
    const std::size_t before = descriptors.size();
    int highest = 0;
    fd_set readable;
    FD_ZERO(&readable);
    timeval timeout{};
    int block = 1;
    snmp_select_info(&highest, &readable, &timeout, &block);
    // snmp_select_info() reports one past the highest descriptor, so the loop bound is exclusive.
    // Each readable one becomes a POLLIN entry.
    for (int fd = 0; fd < highest; ++fd)
        if (FD_ISSET(fd, &readable))
            descriptors.push_back({fd, POLLIN, 0});
    // block 0 means a library timer is due. Its time is rounded up to whole milliseconds, so 1 s
    // and 1500 µs become 1002 ms. The caller's timeout is only lowered, and a negative one,
    // meaning wait forever, is replaced.
    if (!block)
    {
        const long long ms = timeout.tv_sec * 1000LL + (timeout.tv_usec + 999) / 1000;
        if (timeoutMs < 0 || ms < timeoutMs)
            timeoutMs = static_cast<int>(ms);
    }
    // The count tells the caller how many of the appended entries to pass back to Process().
    return descriptors.size() - before;
}

void CSnmpStatusAgent::Process(const pollfd* descriptors, std::size_t count)
{
    // Checked once per call; StatusText() also runs Update(), so an install whose time is up is
    // finished first.
    const bool silent = !m_printer.StatusText();
    for (std::size_t i = 0; i < count; ++i)
        if (silent && (descriptors[i].revents & POLLIN))
            DropPendingRequests(descriptors[i].fd);
    // Reads what is ready (nothing blocks), answers it and runs due timers.
    agent_check_and_process(0);
}

void CSnmpStatusAgent::DropPendingRequests(int fd)
{
    char datagram[2048];
    // Reads without blocking until recv fails, which it does once the socket is empty. Each
    // dropped datagram is recorded as an unanswered query with no object, since it is never
    // parsed.
    while (recv(fd, datagram, sizeof datagram, MSG_DONTWAIT) >= 0)
        m_printer.AnswerStatusQuery(EPrinterChannel::SNMP);
}
