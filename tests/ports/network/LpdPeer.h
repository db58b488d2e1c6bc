#pragma once

#include "tests/platform/net/LoopbackTcpPeer.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// A printer's line printer daemon as far as the installer uses it: it takes
// one receive-job command per connection and then data files, acknowledging
// each step with a zero byte unless its script says otherwise, and records
// every byte the client sent.
class CLpdPeer : public CLoopbackTcpPeer
{
public:
    static constexpr std::uint16_t LPD_PORT = 515;
    // Script values for the reply to the receive-job command besides a byte.
    static constexpr int CLOSE = -1;
    static constexpr int SILENT = -2;

    struct Script
    {
        int jobReply = 0;
        // Zero-based index of the data file after whose terminating zero
        // byte the peer closes without answering; -1 for none.
        int closeAfterFile = -1;
        // Zero-based index of the data file whose end the peer refuses with a
        // non-zero acknowledgement, then reads on until the client ends; -1 for none.
        int refuseFile = -1;
        // Bytes nobody asked for, sent together with the job's acknowledgement.
        std::size_t unaskedZeros = 0;
    };

    struct Job
    {
        std::string stream;             // every byte received on the connection
        std::vector<std::string> files; // the data files received in full
        int dataSegments = 0;           // TCP segments that carried client bytes
        bool endedWithReset = false;    // the client reset the connection rather than closing it
    };

    explicit CLpdPeer(std::uint32_t address);
    CLpdPeer(std::uint32_t address, Script script);
    ~CLpdPeer() override;

    // Stops taking connections once the current one has drained; one job
    // per connection, in order.
    std::vector<Job> Stop();

private:
    void Serve(CPeerConnection& connection) override;
    void Answer(CPeerConnection& connection, Job& job) const;

    Script m_script;
    std::mutex m_lock;
    std::vector<Job> m_jobs;
};
