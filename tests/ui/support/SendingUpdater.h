#pragma once

#include <gtest/gtest.h>

#include <memory>

class CPort;

// The updater as the wizard hands it to the send status dialog: this build's
// target list (3.00 for model 70010, SK-1600 and SK-980) and the embedded
// image attached, and the printer's port held.
::testing::AssertionResult HoldPrinterForSending(std::unique_ptr<CPort> port);
