#pragma once

class CPortInfo;
class CTargetModelList;

// Whether a printer of the device list is one this build installs into: a
// network printer whose model the build's model list names (or ends with).
// The window's printer list and corvane-cli's --device-list take the same ones.
bool IsListedPrinterFor(const CPortInfo& info, const CTargetModelList& models);
