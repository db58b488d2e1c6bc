#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Where one printer's job stands.
enum class EJobPhase
{
    QUEUED,
    DETECTING,
    CHECKING_READY,
    WAITING_READY,
    ENTERING_UPDATE_MODE,
    PAUSING,
    SENDING,
    INSTALLING,
    DONE,
};

// How one printer's job ended.
enum class EOutcome
{
    INSTALLED,       // the printer reports the target version
    CURRENT,         // no update needed
    NEEDS_UPDATE,    // status only: a supported model below the target version
    WOULD_INSTALL,   // dry run: supported, older and ready
    NO_ANSWER,       // no status text came
    UNSUPPORTED,     // not a model this build installs into
    VERSION_UNKNOWN, // the printer gave no readable version
    NOT_READY,       // the SUB power switch is still on
    SEND_FAILED,     // readiness unreadable, update mode refused, or the transfer failed
    INSTALL_FAILED,  // after the transfer the printer reports a model this build does not support
    TIMEOUT,         // the target version never came
};

// Everything one printer's job found out, for the table, the summary and JSON.
struct CPrinterResult
{
    std::string m_label;
    std::string m_kind;
    std::string m_model;
    // Hundredths; negative when the printer gave none.
    int m_version = -1;
    // Asked only of a printer that needs the update, as the wizard does.
    std::optional<bool> m_ready;
    EOutcome m_outcome = EOutcome::NO_ANSWER;
    // The wizard's message for this outcome (string ID and its text); 0 for none.
    unsigned m_messageId = 0;
    std::string m_wizardMessage;
    // What a person reads: the wizard's text, except where it would blame a
    // send that never began; then the command line says what failed.
    std::string m_message;
    std::uint32_t m_bytesSent = 0;
    std::uint32_t m_bytesTotal = 0;
    std::int64_t m_transferMs = 0;
    unsigned m_polls = 0;
    std::int64_t m_elapsedMs = 0;

    // Whether a script may count this printer as done.
    bool Succeeded() const;
};

// The name scripts read (JSON): "no_answer".
const char* OutcomeName(EOutcome outcome);
// The words a person reads: "no answer".
const char* OutcomeText(EOutcome outcome);
const char* PhaseName(EJobPhase phase);
