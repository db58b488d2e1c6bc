#pragma once

#include "ui/dialogs/CorvaneDlg.h"

#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The wizard with its seams open: detections take the ports a test queues
// (and record what they were asked for), and the send status dialog's run can
// be replaced by an end code.
class CTestWizard : public CCorvaneDlg
{
public:
    using CCorvaneDlg::CCorvaneDlg;

    void QueuePort(std::unique_ptr<CPort> port) { m_ports.push_back(std::move(port)); }
    const std::vector<std::pair<int, std::uint32_t>>& MadePorts() const { return m_made; }
    void SetSendStatusResult(std::optional<int> code) { m_sendStatusResult = code; }
    int SendStatusRuns() const { return m_sendStatusRuns; }

protected:
    std::unique_ptr<CPort> MakePort(int portType, std::uint32_t address) override
    {
        m_made.emplace_back(portType, address);
        if (m_ports.empty())
            return nullptr;
        std::unique_ptr<CPort> port = std::move(m_ports.front());
        m_ports.pop_front();
        return port;
    }

    int RunSendStatus() override
    {
        ++m_sendStatusRuns;
        return m_sendStatusResult ? *m_sendStatusResult : CCorvaneDlg::RunSendStatus();
    }

private:
    std::deque<std::unique_ptr<CPort>> m_ports;
    std::vector<std::pair<int, std::uint32_t>> m_made;
    std::optional<int> m_sendStatusResult;
    int m_sendStatusRuns = 0;
};
