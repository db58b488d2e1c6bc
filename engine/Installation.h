#pragma once

#include "engine/InstallationClock.h"
#include "engine/InstallationObserver.h"
#include "engine/Updater.h"

#include <chrono>
#include <memory>

// How an installation ended, from the update-mode entry on: the send status
// dialog's end code, and corvane-cli's verdict.
enum SendStatus : int
{
    SEND_OK = 16,             // the printer reports the target version
    SEND_TIMER_FAILED = 17,   // the install-phase timer could not be started
    SEND_FAILED = 18,         // nothing to send with, update mode refused, or the transfer failed
    SEND_INSTALL_FAILED = 19, // the printer reports a model that is not supported
    SEND_TIMEOUT = 20,        // the target version never came
    SEND_ABORTED = 21,        // the user aborted
};

/*
 * One installation into the printer behind the updater, a verb per phase:
 * detect, check readiness, enter update mode, pause, send the whole image,
 * poll until the printer reports the target version. The window calls the
 * verbs from its timer ticks, corvane-cli and the tests run them in a row
 * (Run); every front end makes the same decisions with the same constants.
 */
class CInstallation
{
public:
    // The printer needs this long after the update-mode entry, which nothing acknowledges, before the image.
    static constexpr std::chrono::milliseconds UPDATE_MODE_PAUSE{4000};
    // How often the printer is asked whether it has installed the image.
    static constexpr std::chrono::milliseconds POLL_INTERVAL{5000};
    // Answers without the target version after which the installation has failed (three minutes).
    static constexpr unsigned MAX_PENDING_POLLS = 36;
    // A poll result of 0: the installation goes on.
    static constexpr int PENDING = 0;

    // observer may be null.
    CInstallation(CUpdater& updater, CInstallationClock& clock, CInstallationObserver* observer = nullptr);

    // Where the status word stands in the status text of a connection kind.
    static int StatusFormatFor(int portType);

    // The updater's result codes: detection keeps the port only on RESULT_OK.
    int Detect(std::unique_ptr<CPort>& port, int portType);
    int CheckReady();

    // False when the updater lacks identity, image or port, or the printer refused.
    bool EnterUpdateMode();
    void Pause();
    // The whole image, chunk size 0; true when the printer confirmed every byte.
    bool Send();
    // Update mode, the pause and the image: 0 when sent, else SEND_FAILED.
    int SendImage();

    // One status question: PENDING, or the end code once the installation ended.
    int Poll();
    // A poll that could not be asked at all counts as one the printer did not answer.
    int Unanswered();
    unsigned GetPendingPolls() const { return m_pendingPolls; }

    // After a positive readiness check: SendImage, then a poll every
    // POLL_INTERVAL until one ends the installation. The end code.
    int Run();

private:
    void Enter(EInstallationPhase phase);

    CUpdater& m_updater;
    CInstallationClock& m_clock;
    CInstallationObserver* m_observer;
    unsigned m_pendingPolls = 0;
};
