/*
 * Holds one installer session. Attach takes the identity and the image, and Connect then takes a
 * port whose printer is a supported model below the target version. After that, CheckReady tests
 * bit 31 of the status word and PollResult checks for the target version. Each query parses a new
 * status text. Disconnect drops only the port, while Release drops everything.
 */
#include "engine/Updater.h"

#include "engine/NumberText.h"
#include "engine/StatusFormat.h"
#include "engine/StatusMap.h"

namespace
{
constexpr std::uint32_t READY_BIT = 0x80000000u;
}

CUpdater::~CUpdater()
{
    m_modelList.reset();
    m_image.reset();
    m_port.reset();
}

CUpdater& CUpdater::Instance()
{
    static CUpdater s_instance;
    return s_instance;
}

bool CUpdater::Attach(std::unique_ptr<CTargetModelList>& modelList, std::unique_ptr<CPufImage>& image)
{
    // Any held part blocks a second Attach, even a port left alone; Release clears the way.
    if (m_modelList || m_image || m_port)
        return false;
    if (!modelList || !image)
        return false;
    int modelId = 0;
    int version = 0;
    if (!image->GetHeaderInfo(modelId, version))
        return false;
    if (modelId != modelList->GetModelId() || version != modelList->GetVersion())
        return false;
    m_image = std::move(image);
    m_modelList = std::move(modelList);
    return true;
}

int CUpdater::Connect(std::unique_ptr<CPort>& port, int statusFormat)
{
    if (!m_modelList || !m_image || !port)
        return RESULT_FAILED;

    std::wstring text;
    if (!port->QueryStatus(text))
        return RESULT_NO_ANSWER;
    CStatusMap status;
    if (!status.Parse(text))
        return RESULT_FAILED;

    if (!status.Lookup(L"MDL", m_printerModel))
        return RESULT_UNSUPPORTED;
    if (!m_modelList->Match(m_printerModel, false))
        return RESULT_UNSUPPORTED;

    // The model and version are stored before the version test, so a RESULT_VERSION answer still
    // leaves them readable through the getters.
    m_printerVersion = status.GetVersion();
    // A version of -1 (VER missing or unreadable) and any version at or above the target give
    // RESULT_VERSION; a target of 210 with a printer at 200 passes.
    if (m_printerVersion < 0 || m_printerVersion >= m_modelList->GetVersion())
        return RESULT_VERSION;

    m_port = std::move(port);
    m_statusFormat = statusFormat;
    return RESULT_OK;
}

int CUpdater::CheckReady()
{
    if (!m_modelList || !m_image || !m_port || m_statusFormat == STATUS_FORMAT_NONE)
        return RESULT_FAILED;

    std::wstring text;
    if (!m_port->QueryStatus(text))
        return RESULT_NO_ANSWER;
    CStatusMap status;
    if (!status.Parse(text) || !status.ExtractStatus(m_statusFormat))
        return RESULT_FAILED;
    // Only bit 31 of the parsed word decides the result; all other bits are ignored.
    return (LeadingUnsignedHex(status.GetStatus()) & READY_BIT) ? RESULT_OK : RESULT_NOT_READY;
}

int CUpdater::PollResult()
{
    if (!m_modelList || !m_image || !m_port)
        return RESULT_FAILED;

    std::wstring text;
    if (!m_port->QueryStatus(text))
        return RESULT_NO_ANSWER;
    CStatusMap status;
    if (!status.Parse(text))
        return RESULT_FAILED;

    std::wstring model;
    // Unlike Connect, a missing MDL here is RESULT_FAILED and not RESULT_UNSUPPORTED.
    if (!status.Lookup(L"MDL", model))
        return RESULT_FAILED;
    if (!m_modelList->Match(model, false))
        return RESULT_UNSUPPORTED;
    const int version = status.GetVersion();
    if (version < 0)
        return RESULT_FAILED;
    // Only exact equality with the target counts as installed; a higher version also gives
    // RESULT_VERSION.
    return version == m_modelList->GetVersion() ? RESULT_OK : RESULT_VERSION;
}

void CUpdater::Disconnect()
{
    m_port.reset();
    m_printerModel.clear();
    m_printerVersion = 0;
}

void CUpdater::Release()
{
    Disconnect();
    m_modelList.reset();
    m_image.reset();
    m_statusFormat = STATUS_FORMAT_NONE;
}
