/*
 * Runs CBuildInspector against a test module built from fixed build strings and a packed sample
 * image, captures its report in memory, and checks the exit code and the line that names each
 * refusing header value. Versions are given in hundredths, so 300 prints as 3.00.
 */
#include "tools/inspect/BuildInspector.h"

#include "engine/BuildConfiguration.h"
#include "engine/Updater.h"
#include "tests/engine/TestModule.h"
#include "tools/pufpack/PufPacker.h"
#include "tools/pufpack/SampleImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// The report of one run against a module whose identity is model 70010,
// version 3.00, and whose image carries imageModelId and imageVersion.
struct Report
{
    int code;
    std::string text;
};

// The module is never passed to Run; it stays in scope until Run has returned. open_memstream
// fills buffer and size once the stream is flushed or closed, so the text is copied after fclose
// and the buffer freed by hand.
Report Inspect(int imageModelId, int imageVersion)
{
    const CTestModule module(
        {{IDS_FILE_NAME, L"corvane"},
         {IDS_TARGET_VERSION, L"3.00"},
         {IDS_SERIES_NAME, L"SKYLARK Series"},
         {IDS_MODEL_NAMES, L"SK-1600,SK-980"},
         {IDS_IMAGE_MODEL_ID, L"70010"},
         {IDS_PORT_KIND, L"Ethernet2"}},
        CPufPacker::Pack(*CSampleImage::Build(imageModelId, imageVersion, 4096), CTestModule::Key()));
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    CUpdater updater;
    const int code = CBuildInspector::Run(updater, out);
    std::fclose(out);
    Report report{code, std::string(buffer, size)};
    std::free(buffer);
    return report;
}
} // namespace

TEST(BuildInspector, SaysWhichHeaderValueRefusesTheImage)
{
    const struct
    {
        int modelId;
        int version;
        int code;
        const char* line;
    } cases[] = {
        {70010, 300, CBuildInspector::ACCEPTED, "Image: 4096 bytes, model ID 70010, version 3.00 - accepted\n"},
        {70011, 300, CBuildInspector::REFUSED,
         "Image: 4096 bytes, model ID 70011, version 3.00 - refused: model ID 70011, expected 70010\n"},
        {70010, 290, CBuildInspector::REFUSED,
         "Image: 4096 bytes, model ID 70010, version 2.90 - refused: version 2.90, expected 3.00\n"},
        {1, 301, CBuildInspector::REFUSED,
         "Image: 4096 bytes, model ID 1, version 3.01 - refused: model ID 1, expected 70010; version 3.01, "
         "expected 3.00\n"},
    };
    // When both values differ, the report gives the model ID first and the version second, joined
    // by a semicolon.
    for (const auto& c : cases)
    {
        const Report report = Inspect(c.modelId, c.version);
        EXPECT_EQ(report.code, c.code) << report.text;
        // Only the image line is checked, wherever it falls in the report.
        EXPECT_NE(report.text.find(c.line), std::string::npos) << report.text;
    }
}

TEST(BuildInspector, MissingBuildStringsStopBeforeTheImage)
{
    // With the series string and others absent, Run stops with INCOMPLETE: the report names the
    // missing string and never reaches an Image line.
    const CTestModule module({{IDS_TARGET_VERSION, L"3.00"}, {IDS_MODEL_NAMES, L"SK-1600"}});
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    CUpdater updater;
    EXPECT_EQ(CBuildInspector::Run(updater, out), CBuildInspector::INCOMPLETE);
    std::fclose(out);
    const std::string text(buffer, size);
    std::free(buffer);
    EXPECT_NE(text.find("String 202 (series): missing"), std::string::npos) << text;
    EXPECT_EQ(text.find("Image:"), std::string::npos) << text;
}
