#pragma once

#include <cstdint>

// The phases of one installation, in the order they come.
enum class EInstallationPhase
{
    DETECTING,
    CHECKING_READY,
    ENTERING_UPDATE_MODE,
    PAUSING,
    SENDING,
    INSTALLING,
};

// What an installation tells a front end while it runs; every call comes on
// the thread that runs the installation.
class CInstallationObserver
{
public:
    virtual ~CInstallationObserver() = default;
    virtual void OnPhase(EInstallationPhase phase) = 0;
    // After each piece the printer confirmed, with the bytes so far and the whole size.
    virtual void OnTransfer(std::uint32_t sent, std::uint32_t total) = 0;
    // pending: answers so far that did not show the target version.
    virtual void OnPoll(unsigned pending) = 0;
};
