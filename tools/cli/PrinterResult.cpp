#include "tools/cli/PrinterResult.h"

bool CPrinterResult::Succeeded() const
{
    switch (m_outcome)
    {
    case EOutcome::INSTALLED:
    case EOutcome::CURRENT:
    case EOutcome::NEEDS_UPDATE:
    case EOutcome::WOULD_INSTALL:
        return true;
    default:
        return false;
    }
}

const char* OutcomeName(EOutcome outcome)
{
    switch (outcome)
    {
    case EOutcome::INSTALLED:
        return "installed";
    case EOutcome::CURRENT:
        return "current";
    case EOutcome::NEEDS_UPDATE:
        return "needs_update";
    case EOutcome::WOULD_INSTALL:
        return "would_install";
    case EOutcome::NO_ANSWER:
        return "no_answer";
    case EOutcome::UNSUPPORTED:
        return "unsupported";
    case EOutcome::VERSION_UNKNOWN:
        return "version_unknown";
    case EOutcome::NOT_READY:
        return "not_ready";
    case EOutcome::SEND_FAILED:
        return "send_failed";
    case EOutcome::INSTALL_FAILED:
        return "install_failed";
    case EOutcome::TIMEOUT:
        return "timeout";
    }
    return "unknown";
}

const char* PhaseName(EJobPhase phase)
{
    switch (phase)
    {
    case EJobPhase::QUEUED:
        return "queued";
    case EJobPhase::DETECTING:
        return "detecting";
    case EJobPhase::CHECKING_READY:
        return "checking readiness";
    case EJobPhase::WAITING_READY:
        return "waiting for SUB power off";
    case EJobPhase::ENTERING_UPDATE_MODE:
        return "entering update mode";
    case EJobPhase::PAUSING:
        return "pausing";
    case EJobPhase::SENDING:
        return "sending";
    case EJobPhase::INSTALLING:
        return "installing";
    case EJobPhase::DONE:
        return "done";
    }
    return "unknown";
}
