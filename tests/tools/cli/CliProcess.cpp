/*
 * Runs the CLI executable as a child process, its output written to a file in a temporary
 * directory this object owns, and reads that file back as text, as a JSON document, or as one
 * printer's JSON entry. Start has to come before Wait, Signal and the readers; Run calls Start and
 * then Wait.
 */
#include "tests/tools/cli/CliProcess.h"

#include <signal.h>

bool CCliProcess::Start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    // The executable path goes first, as argv[0], followed by the test's arguments.
    std::vector<std::string> command = {ExecutablePath()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return m_process.Start(command, environment, m_directory.Path() + "/output");
}

int CCliProcess::Wait()
{
    return m_process.Wait(RUN_TIMEOUT);
}

int CCliProcess::Run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    if (!Start(arguments, environment))
        return -1;
    return Wait();
}

void CCliProcess::Signal(int signal)
{
    // The check on the pid matters because kill with a pid of 0 or below signals a whole process
    // group rather than one child.
    if (m_process.Pid() > 0)
        ::kill(m_process.Pid(), signal);
}

std::string CCliProcess::Output() const
{
    return m_directory.Read("output");
}

nlohmann::json CCliProcess::Json() const
{
    // With exceptions turned off, parse returns a discarded value instead of throwing when the
    // output is not JSON.
    return nlohmann::json::parse(Output(), nullptr, false);
}

nlohmann::json CCliProcess::Printer(const std::string& label) const
{
    const nlohmann::json document = Json();
    if (document.is_object() && document.contains("printers"))
        for (const nlohmann::json& printer : document["printers"])
            if (printer.value("printer", "") == label)
                return printer;
    return nullptr;
}

std::string CCliProcess::ExecutablePath()
{
    return CORVANE_CLI_PATH;
}
