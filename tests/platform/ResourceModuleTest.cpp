#include "platform/ResourceModule.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace
{
const std::array<std::uint8_t, 3> kBlob{1, 2, 3};
const CResourceModule::StringEntry kStrings[] = {{201, L"3.00"}, {203, L"SK-1600,SK-980"}};
const CResourceModule::BinaryEntry kBinaries[] = {{L"FIRMWARE", 220, kBlob}};

constexpr std::size_t PAGE = 4096;
constexpr std::size_t PAGES = 8;
using Pages = std::array<std::uint8_t, PAGE * PAGES>;

constexpr Pages Pattern()
{
    Pages bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
    return bytes;
}

// Read-only data of the program file, as an embedded resource is, and
// writable data that starts out the same.
alignas(PAGE) constexpr Pages kReadOnlyPages = Pattern();
alignas(PAGE) Pages g_writablePages = Pattern();

// Whether the page holding address is in the process's memory, as
// /proc/self/pagemap tells (read unbuffered: it takes whole entries only);
// nullopt where nothing tells.
std::optional<bool> Resident(const std::uint8_t* address)
{
    const std::unique_ptr<std::FILE, decltype(&std::fclose)> pagemap(std::fopen("/proc/self/pagemap", "rb"),
                                                                     &std::fclose);
    std::uint64_t entry = 0;
    if (!pagemap || std::setvbuf(pagemap.get(), nullptr, _IONBF, 0) != 0 ||
        std::fseek(pagemap.get(), static_cast<long>(reinterpret_cast<std::uintptr_t>(address) / PAGE * 8), SEEK_SET) !=
            0 ||
        std::fread(&entry, sizeof entry, 1, pagemap.get()) != 1)
        return std::nullopt;
    return (entry >> 63) != 0;
}

unsigned Touch(std::span<const std::uint8_t> bytes)
{
    unsigned sum = 0;
    for (std::size_t i = 0; i < bytes.size(); i += PAGE)
        sum += static_cast<const volatile std::uint8_t&>(bytes[i]);
    return sum;
}
} // namespace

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

// Only pages wholly inside the span and read-only in the program file go;
// whatever the process wrote stays, and the bytes read the same afterwards.
TEST(ResourceModule, ReleasePagesDropsOnlyWhatTheFileHolds)
{
    for (std::uint8_t& byte : g_writablePages)
        byte ^= 0x5A;
    const auto heap = std::unique_ptr<std::uint8_t, decltype(&std::free)>(
        static_cast<std::uint8_t*>(std::aligned_alloc(PAGE, PAGE * PAGES)), &std::free);
    ASSERT_NE(heap, nullptr);
    for (std::size_t i = 0; i < PAGE * PAGES; ++i)
        heap.get()[i] = static_cast<std::uint8_t>(i ^ 0xA5);

    const struct
    {
        const char* what;
        const std::uint8_t* pages;
        bool interiorReleased;
    } cases[] = {
        {"read-only data", kReadOnlyPages.data(), true},
        {"writable data written since the start", g_writablePages.data(), false},
        {"heap", heap.get(), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> before(c.pages, c.pages + PAGE * PAGES);
        Touch({c.pages, PAGE * PAGES});
        // The span starts and ends inside a page: those two pages stay.
        CResourceModule::ReleasePages({c.pages + 100, PAGE * PAGES - 200});
        if (const auto resident = Resident(c.pages + PAGE); resident)
        {
            EXPECT_EQ(*resident, !c.interiorReleased);
            EXPECT_EQ(Resident(c.pages + PAGE * (PAGES - 2)), !c.interiorReleased);
            EXPECT_EQ(Resident(c.pages), true);
            EXPECT_EQ(Resident(c.pages + PAGE * (PAGES - 1)), true);
        }
        EXPECT_EQ(std::vector<std::uint8_t>(c.pages, c.pages + PAGE * PAGES), before);
    }

    // Less than a page: nothing to release.
    Touch(kReadOnlyPages);
    CResourceModule::ReleasePages({kReadOnlyPages.data() + PAGE, PAGE - 1});
    EXPECT_NE(Resident(kReadOnlyPages.data() + PAGE), std::optional<bool>(false));
}
