#pragma once

#include "tools/cli/PhaseRecorder.h"

#include <string>
#include <vector>

// What an operator must know when a run is interrupted: which printers were
// cut off in which phase, and which may be left in update mode.
class CInterruptReport
{
public:
    // labels: each job's printer, as the results name it.
    static std::string Text(int signal, const std::vector<std::string>& labels,
                            const std::vector<CPhaseRecorder::CJobState>& states);
};
