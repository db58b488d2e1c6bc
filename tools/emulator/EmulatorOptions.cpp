#include "tools/emulator/EmulatorOptions.h"

#include <arpa/inet.h>

#include <charconv>
#include <functional>
#include <map>

namespace
{
constexpr const char* USAGE = R"(Usage: corvane-printer-emulator --address 127.X.Y.Z [options]

Emulates one SKYLARK printer on one IPv4 loopback address:
  UDP 161   SNMP (v1/v2c, community "public"): the status text for
            .1.3.6.1.4.1.47781.2.2.2.1.24.1 and .1.3.6.1.4.1.47782.3.2.1.1
  TCP 515   LPD: receive-job command, data-file subcommands, 0-byte acks
  TCP 9101  raw boot packet (25 bytes, nothing answered)
  TCP 9100  raw image stream
Prints "ready" on standard output once every socket is bound; ends on
SIGTERM or SIGINT.

Printer:
  --address A              IPv4 address in 127.0.0.0/8 (required)
  --kind K                 Ethernet1 | Ethernet2 | Ethernet3 | USB (default Ethernet2)
  --model M                model name, MDL (default SK-1600)
  --version V              firmware version text, VER (default 2.10)
  --sub-power on|off       SUB power switch; off sets bit 31 = ready (default off)
  --status-bits HEX        the other bits of the status word (default 0000000A)
  --install-ms N           how long installing takes (default 3000)
  --silent-while-installing
                           no status answers while installing (default: answer
                           with the old version)
  --transcript PATH        write the JSON-lines transcript to PATH
  --idle-timeout-ms N      close a client connection idle this long (default 10000)

Faults:
  --refuse-connections     listen on no TCP port (connections are refused)
  --refuse-port P          do not listen on TCP port P (515, 9100 or 9101); repeatable
  --lpd-nack-step N        answer LPD acknowledgement N (1 = receive-job command,
                           2 = first subcommand, 3 = first data file, ...) with a
                           non-zero byte, then close
  --lpd-nack-job J         only in LPD job J (1 = first LPD connection; default every job)
  --lpd-nack-byte B        the byte sent instead of 0 (default 1)
  --close-after-bytes N    close a TCP connection, unanswered, once N bytes arrived on it
  --mute                   accept TCP connections, then never read nor answer
  --snmp-silent            never answer SNMP requests
  --never-finish-install   installing never ends
  --model-after-install M  report model M once installed

  --help                   this text
)";

bool ReadNumber(const std::string& text, long long& value, int base = 10)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool IsIpv4Address(const std::string& text)
{
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

bool IsLoopbackAddress(const std::string& text)
{
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}
}

std::string CEmulatorOptions::UsageText()
{
    return USAGE;
}

std::optional<CEmulatorOptions> CEmulatorOptions::Parse(const std::vector<std::string>& arguments, std::string& error)
{
    CEmulatorOptions options;
    CPrinterFaults& faults = options.m_settings.m_faults;

    // Each option either flips a switch or takes the next argument (or "=value").
    using ValueHandler = std::function<bool(const std::string&)>;
    const std::map<std::string, std::function<void()>> switches = {
        {"--help", [&] { options.m_help = true; }},
        {"--silent-while-installing", [&] { options.m_settings.m_answerWhileInstalling = false; }},
        {"--refuse-connections", [&] { faults.m_refuseConnections = true; }},
        {"--mute", [&] { faults.m_muteAfterAccept = true; }},
        {"--snmp-silent", [&] { faults.m_silentStatus = true; }},
        {"--never-finish-install", [&] { faults.m_neverFinishInstall = true; }},
    };
    const auto number = [](long long low, long long high, auto assign) {
        return [=](const std::string& text) {
            long long value = 0;
            if (!ReadNumber(text, value) || value < low || value > high)
                return false;
            assign(value);
            return true;
        };
    };
    const std::map<std::string, ValueHandler> valued = {
        {"--address", [&](const std::string& v) { options.m_address = v; return IsIpv4Address(v); }},
        {"--kind",
         [&](const std::string& v) {
             const auto kind = CPrinterSettings::KindFromName(v);
             if (kind)
                 options.m_settings.m_kind = *kind;
             return kind.has_value();
         }},
        {"--model", [&](const std::string& v) { options.m_settings.m_model = v; return true; }},
        {"--version", [&](const std::string& v) { options.m_settings.m_version = v; return true; }},
        {"--sub-power",
         [&](const std::string& v) {
             options.m_settings.m_subPowerOff = v == "off";
             return v == "on" || v == "off";
         }},
        {"--status-bits",
         [&](const std::string& v) {
             long long bits = 0;
             if (!ReadNumber(v, bits, 16) || bits < 0 || bits > 0xFFFFFFFFLL)
                 return false;
             options.m_settings.m_otherStatusBits = static_cast<std::uint32_t>(bits);
             return true;
         }},
        {"--install-ms", number(0, 86400000, [&](long long v) { options.m_settings.m_installDuration = std::chrono::milliseconds(v); })},
        {"--transcript", [&](const std::string& v) { options.m_transcriptPath = v; return !v.empty(); }},
        {"--idle-timeout-ms", number(1, 86400000, [&](long long v) { options.m_idleTimeout = std::chrono::milliseconds(v); })},
        {"--refuse-port", number(1, 65535, [&](long long v) { faults.m_refusedTcpPorts.push_back(static_cast<std::uint16_t>(v)); })},
        {"--lpd-nack-step", number(1, 1000000, [&](long long v) { faults.m_lpdNackStep = static_cast<int>(v); })},
        {"--lpd-nack-job", number(1, 1000000, [&](long long v) { faults.m_lpdNackJob = static_cast<int>(v); })},
        {"--lpd-nack-byte", number(1, 255, [&](long long v) { faults.m_lpdNackByte = static_cast<std::uint8_t>(v); })},
        {"--close-after-bytes", number(0, 1LL << 40, [&](long long v) { faults.m_closeAfterBytes = v; })},
        {"--model-after-install", [&](const std::string& v) { faults.m_modelAfterInstall = v; return !v.empty(); }},
    };

    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        std::string name = arguments[i];
        std::optional<std::string> value;
        if (const std::size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos)
        {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        if (const auto found = switches.find(name); found != switches.end() && !value)
        {
            found->second();
            continue;
        }
        const auto found = valued.find(name);
        if (found == valued.end())
        {
            error = "unknown option " + arguments[i];
            return std::nullopt;
        }
        if (!value)
        {
            if (i + 1 >= arguments.size())
            {
                error = name + " needs a value";
                return std::nullopt;
            }
            value = arguments[++i];
        }
        if (!found->second(*value))
        {
            error = "bad value for " + name + ": " + *value;
            return std::nullopt;
        }
    }
    if (!options.m_help && options.m_address.empty())
    {
        error = "--address is required";
        return std::nullopt;
    }
    // A test printer takes fault injections from anyone who reaches it.
    if (!options.m_address.empty() && !IsLoopbackAddress(options.m_address))
    {
        error = "--address " + options.m_address + " is outside 127.0.0.0/8; the emulator listens on loopback only";
        return std::nullopt;
    }
    return options;
}
