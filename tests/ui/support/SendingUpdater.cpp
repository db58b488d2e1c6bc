/*
 * Readies the updater singleton for the send status dialog. It releases whatever the updater held,
 * attaches a fresh target list and the embedded image, then connects the given port. It reports
 * the first step that fails as a test failure, and nothing after that step runs.
 */
#include "tests/ui/support/SendingUpdater.h"

#include "engine/PufImage.h"
#include "engine/TargetModelList.h"
#include "engine/Updater.h"
#include "identity/ResourceIds.h"
#include "ports/Port.h"

::testing::AssertionResult HoldPrinterForSending(std::unique_ptr<CPort> port)
{
    CUpdater& updater = CUpdater::Instance();
    updater.Release();
    auto list = std::make_unique<CTargetModelList>(300, 70010, L"SK-1600,SK-980");
    auto image = std::make_unique<CPufImage>();
    if (!image->Load(IDR_FIRMWARE, RT_FIRMWARE))
        return ::testing::AssertionFailure() << "the embedded image does not load";
    if (!updater.Attach(list, image))
        return ::testing::AssertionFailure() << "the updater refuses the target list or the image";
    if (updater.Connect(port, -1) != CUpdater::RESULT_OK)
        return ::testing::AssertionFailure() << "the updater does not take the printer";
    return ::testing::AssertionSuccess();
}
