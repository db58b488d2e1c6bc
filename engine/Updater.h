#pragma once

#include "engine/PufImage.h"
#include "engine/TargetModelList.h"
#include "ports/Port.h"

#include <memory>
#include <string>

// Knows what is being installed and into which printer, and answers the
// wizard's questions about that printer with small result codes. It owns the
// identity, the image and the connected port.
class CUpdater
{
public:
    // Result codes of Connect, CheckReady and PollResult.
    static constexpr int RESULT_OK = 0;          // detected / ready / installed
    static constexpr int RESULT_FAILED = 1;      // nothing to ask with, or an unreadable answer
    static constexpr int RESULT_NO_ANSWER = 2;   // the status query failed
    static constexpr int RESULT_UNSUPPORTED = 3; // not a supported model
    static constexpr int RESULT_VERSION = 4;     // no update needed / not yet the target version
    static constexpr int RESULT_NOT_READY = 5;   // bit 31 of the status word is clear

    // Tests make updaters of their own; the program uses Instance().
    CUpdater() = default;
    virtual ~CUpdater();
    CUpdater(const CUpdater&) = delete;
    CUpdater& operator=(const CUpdater&) = delete;

    static CUpdater& Instance();

    // Takes both only when the image header matches the identity and nothing is
    // attached yet; on false both stay with the caller.
    bool Attach(std::unique_ptr<CTargetModelList>& modelList, std::unique_ptr<CPufImage>& image);

    // Detects the printer behind port; takes the port only on RESULT_OK, when
    // the printer is a supported model below the target version.
    int Connect(std::unique_ptr<CPort>& port, int statusFormat);

    // Whether the connected printer reports readiness (bit 31 of its status word).
    int CheckReady();

    // Whether the connected printer reports the target version.
    int PollResult();

    // Releases the port and forgets the detected printer.
    void Disconnect();

    // Releases everything: identity, image and port, as a new updater. For
    // tests that run the window more than once in one process.
    void Release();

    const CTargetModelList* GetModelList() const { return m_modelList.get(); }
    const CPufImage* GetImage() const { return m_image.get(); }
    CPort* GetPort() const { return m_port.get(); }
    const std::wstring& GetPrinterModel() const { return m_printerModel; }
    int GetPrinterVersion() const { return m_printerVersion; }

private:
    std::unique_ptr<CTargetModelList> m_modelList;
    std::unique_ptr<CPufImage> m_image;
    std::unique_ptr<CPort> m_port;
    int m_statusFormat = -2;
    std::wstring m_printerModel;
    int m_printerVersion = 0;
};
