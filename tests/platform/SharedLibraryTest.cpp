#include "platform/linux/SharedLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace
{
using Length = std::size_t (*)(const char*);

struct OpenCase
{
    const char* soname;
    const char* symbol;
    bool loads;
};

// A library that is there, one that is not, and a symbol the library lacks.
constexpr OpenCase OPEN_CASES[] = {
    {"libc.so.6", "strlen", true},
    {"libcorvane-no-such-library.so.0", "strlen", false},
    {"libc.so.6", "corvane_no_such_function", false},
};

TEST(SharedLibraryTest, LoadsWhatIsThereAndSaysOnceWhatIsNot)
{
    for (const OpenCase& entry : OPEN_CASES)
    {
        testing::internal::CaptureStderr();
        CSharedLibrary library(entry.soname);
        Length length = nullptr;
        EXPECT_EQ(library.Find(length, entry.symbol), entry.loads) << entry.soname << " " << entry.symbol;
        EXPECT_EQ(library.IsLoaded(), entry.loads) << entry.soname;
        EXPECT_EQ(library.IsLoaded(), entry.loads) << entry.soname;
        const std::string said = testing::internal::GetCapturedStderr();
        if (entry.loads)
        {
            ASSERT_NE(length, nullptr);
            EXPECT_EQ(length("corvane"), 7u);
            EXPECT_EQ(said, "");
        }
        else
        {
            EXPECT_EQ(length, nullptr);
            // One line that names the library, however often it is asked about.
            EXPECT_NE(said.find(entry.soname), std::string::npos) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
    }
}

// A symbol that is missing spoils the library even when later ones are found.
TEST(SharedLibraryTest, OneMissingSymbolLeavesTheLibraryUnloaded)
{
    testing::internal::CaptureStderr();
    CSharedLibrary library("libc.so.6");
    Length missing = nullptr;
    Length length = nullptr;
    EXPECT_FALSE(library.Find(missing, "corvane_no_such_function"));
    EXPECT_TRUE(library.Find(length, "strlen"));
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("corvane_no_such_function"), std::string::npos);
}
} // namespace
