// The lock as a named mutex, under Wine: one holder at a time, by name.
#include "platform/SingleInstanceLock.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace
{
// A name no other test or program takes.
std::string UniqueName(const char* what)
{
    return std::string("Corvane test lock ") + what + " " + std::to_string(GetCurrentProcessId());
}

// Whether a mutex of that name exists now, asked the way another process would.
bool MutexExists(const std::string& name)
{
    const std::wstring wide(name.begin(), name.end());
    const HANDLE opened = OpenMutexW(SYNCHRONIZE, FALSE, wide.c_str());
    if (opened == nullptr)
        return false;
    CloseHandle(opened);
    return true;
}
} // namespace

TEST(SingleInstanceLock, OnlyTheFirstTakerHoldsItAndOthersAreTold)
{
    const std::string name = UniqueName("first");
    EXPECT_FALSE(MutexExists(name));
    EXPECT_TRUE(TakeSingleInstanceLock(name));
    EXPECT_TRUE(MutexExists(name)) << "the holder keeps the mutex for the rest of its life";
    EXPECT_FALSE(TakeSingleInstanceLock(name));
    EXPECT_TRUE(MutexExists(name)) << "a refused taker must not end the holder's lock";
}

TEST(SingleInstanceLock, LocksOfOtherNamesAreApart)
{
    EXPECT_TRUE(TakeSingleInstanceLock(UniqueName("one")));
    EXPECT_TRUE(TakeSingleInstanceLock(UniqueName("two")));
}

// The installer's lock by its name, taken by another program first.
TEST(SingleInstanceLock, TheInstallersNameIsRefusedWhileAnotherHoldsIt)
{
    const std::string name = "Veltris Firmware Installer";
    if (MutexExists(name))
        GTEST_SKIP() << "an installer runs in this prefix";
    const HANDLE other = CreateMutexW(nullptr, FALSE, L"Veltris Firmware Installer");
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(TakeSingleInstanceLock(name));
    CloseHandle(other);
    EXPECT_TRUE(TakeSingleInstanceLock(name));
}

TEST(SingleInstanceLock, NamesBeyondAsciiAreRefused)
{
    EXPECT_FALSE(TakeSingleInstanceLock("Corvane \xe9"));
}
