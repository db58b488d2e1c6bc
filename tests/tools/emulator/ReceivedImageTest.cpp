/*
 * Checks CReceivedImage, which is fed through Append in slices and then Finish. Its SHA-256,
 * length and header check must not depend on how the bytes were cut. The version and model ID it
 * reads from the header must match the installer's reading in each listed case.
 */
#include "tests/tools/emulator/PrinterTestBytes.h"
#include "tools/emulator/ReceivedImage.h"

#include <gtest/gtest.h>

namespace
{
// Each Append gets piece bytes, and the last one is shorter when the length is not a multiple of
// piece. Finish follows once, after every byte.
CReceivedImage Receive(const PrinterTestBytes::Bytes& image, std::size_t piece)
{
    CReceivedImage received;
    for (std::size_t at = 0; at < image.size(); at += piece)
        received.Append(image.data() + at, std::min(piece, image.size() - at));
    received.Finish();
    return received;
}
}

TEST(ReceivedImage, HashDoesNotDependOnHowTheBytesWereCut)
{
    // Pieces of 32 and 33 cut exactly at, and one byte past, the end of the 32-byte header. 1056
    // is the 32-byte header plus 1024 body bytes.
    for (std::size_t piece : {1u, 7u, 32u, 33u, 100000u})
    {
        const CReceivedImage image = Receive(PrinterTestBytes::Image(), piece);
        EXPECT_EQ(image.Sha256(), PrinterTestBytes::DEFAULT_IMAGE_SHA256) << piece;
        EXPECT_EQ(image.Length(), 1056u);
        EXPECT_EQ(image.HeaderProblem(), "");
    }
}

TEST(ReceivedImage, ReadsVersionAndModelIdAsTheInstallerDoes)
{
    struct Case
    {
        std::string versionField;
        std::string modelField;
        int version;
        std::string reported;
        int modelId;
    };
    // Versions are counted in hundredths. "V1.2.3" gives 120 because digits after a second dot are
    // ignored, and no digits at all give 0, shown as 0.00.
    const Case cases[] = {
        {"Ver 3.00", "70010", 300, "3.00", 70010},
        {"3.00 rev B", "70010", 300, "3.00", 70010},
        {"V1.2.3", " 42x", 120, "1.20", 42},
        {"2.29", "-7", 229, "2.29", -7},
        {"no digits here", "abc", 0, "0.00", 0},
        // Eleven characters: too long to be a version.
        {"v12345678.90", "70010", -1, "---", 70010},
        // Ten characters, but more hundredths than an int holds.
        {"9999999999", "70010", -1, "---", 70010},
        {"99999999.9", "70010", -1, "---", 70010},
        {"9999999.99", "70010", 999999999, "9999999.99", 70010},
        // Nothing after a zero byte counts, not even digits.
        {std::string("3.00\0 9.99", 10), "70010", 300, "3.00", 70010},
    };
    for (const Case& c : cases)
    {
        const CReceivedImage image = Receive(PrinterTestBytes::Image(c.versionField, 16, c.modelField), 64);
        EXPECT_EQ(image.Version(), c.version) << c.versionField;
        EXPECT_EQ(image.VersionText(), c.reported) << c.versionField;
        EXPECT_EQ(image.ModelId(), c.modelId) << c.modelField;
    }
}
