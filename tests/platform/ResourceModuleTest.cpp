#include "platform/ResourceModule.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace
{
const std::array<std::uint8_t, 3> kBlob{1, 2, 3};
const CResourceModule::StringEntry kStrings[] = {{201, L"3.00"}, {203, L"SK-1600,SK-980"}};
const CResourceModule::BinaryEntry kBinaries[] = {{L"FIRMWARE", 220, kBlob}};
}

TEST(ResourceModule, FindsStringsAndResourcesByIdAndType)
{
    const CResourceModule module(kStrings, kBinaries, "key");
    EXPECT_EQ(module.LoadString(201), L"3.00");
    EXPECT_FALSE(module.LoadString(204).has_value());

    ASSERT_TRUE(module.FindResource(220, L"firmware").has_value());
    EXPECT_EQ(module.FindResource(220, L"FIRMWARE")->size(), 3u);
    EXPECT_FALSE(module.FindResource(221, L"FIRMWARE").has_value());
    EXPECT_FALSE(module.FindResource(220, L"BITMAP").has_value());
    EXPECT_EQ(module.ImageKey(), "key");
}

TEST(ResourceModule, CurrentIsEmptyUntilSetAndRestorable)
{
    const CResourceModule module(kStrings, kBinaries, "key");
    const CResourceModule* previous = CResourceModule::SetCurrent(&module);
    EXPECT_EQ(CResourceModule::Current().LoadString(203), L"SK-1600,SK-980");
    CResourceModule::SetCurrent(previous);
    EXPECT_EQ(previous, nullptr);
    EXPECT_FALSE(CResourceModule::Current().LoadString(203).has_value());
}
