/*
 * Decides which outcomes count as success, and maps outcomes and job phases to the names that
 * scripts and people read. The names come from tables indexed by each enumerator's value.
 */
#include "tools/cli/PrinterResult.h"

#include <iterator>

bool CPrinterResult::Succeeded() const
{
    switch (m_outcome)
    {
    // Success means the printer ended in a good state or, for status and dry runs, answered as a
    // supported model; every other outcome fails, VERSION_UNKNOWN included.
    case EOutcome::INSTALLED:
    case EOutcome::CURRENT:
    case EOutcome::NEEDS_UPDATE:
    case EOutcome::WOULD_INSTALL:
        return true;
    default:
        return false;
    }
}

namespace
{
// In the order of the enumerations.
constexpr const char* OUTCOME_NAMES[] = {
    "installed",       "current",   "needs_update", "would_install",  "no_answer", "unsupported",
    "version_unknown", "not_ready", "send_failed",  "install_failed", "timeout",
};
// This ties the table's size to the last enumerator, but not its order: an outcome inserted
// mid-list needs its name at the same index.
static_assert(std::size(OUTCOME_NAMES) == std::size_t(EOutcome::TIMEOUT) + 1);

constexpr const char* OUTCOME_TEXTS[] = {
    "installed",       "current",          "needs the update", "would install",  "no answer",  "not supported",
    "version unknown", "SUB power is on",  "send failed",      "install failed", "timed out",
};
static_assert(std::size(OUTCOME_TEXTS) == std::size(OUTCOME_NAMES));

constexpr const char* PHASE_NAMES[] = {
    "queued",
    "detecting",
    "checking readiness",
    "waiting for SUB power off",
    "entering update mode",
    "waiting for update mode",
    "sending",
    "installing",
    "done",
};
static_assert(std::size(PHASE_NAMES) == std::size_t(EJobPhase::DONE) + 1);
} // namespace

const char* OutcomeName(EOutcome outcome)
{
    return OUTCOME_NAMES[std::size_t(outcome)];
}

const char* OutcomeText(EOutcome outcome)
{
    return OUTCOME_TEXTS[std::size_t(outcome)];
}

const char* PhaseName(EJobPhase phase)
{
    return PHASE_NAMES[std::size_t(phase)];
}
