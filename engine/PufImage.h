#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

// The firmware image the installer delivers: the unscrambled bytes of the
// program's FIRMWARE resource, header included. The buffer holds GetSize()
// bytes followed by one zero byte.
class CPufImage
{
public:
    static constexpr std::size_t HEADER_SIZE = 32;
    static constexpr std::string_view MAGIC = "PUF1";
    // The key cycle: 500 key characters and their terminating zero.
    static constexpr std::size_t KEY_LENGTH = 500;
    static constexpr std::size_t KEY_CYCLE = KEY_LENGTH + 1;
    // The unscrambled bytes of a resource, check byte included, sum to this.
    static constexpr std::uint8_t CHECK_SUM = 0x7F;

    CPufImage() = default;
    virtual ~CPufImage() = default;
    CPufImage(const CPufImage&) = delete;
    CPufImage& operator=(const CPufImage&) = delete;

    // Loads and decodes the resource of that ID and type from the current
    // resource module. False when it is missing, does not decode or memory runs
    // out; the image then keeps what it held.
    bool Load(unsigned resourceId, std::wstring_view resourceType);

    // Unscrambles size resource bytes with the current module's image key and
    // checks their sum; on success the image holds all but the check byte.
    bool Decode(const std::uint8_t* bytes, std::size_t size);

    // Bit plane k moves toward higher offsets by floor((k + 1) * size / 9), wrapping.
    static void RotateBitPlanes(std::uint8_t* buffer, std::size_t size);
    // Subtracts the current module's key cycle, byte by byte, modulo 256.
    static void SubtractKey(std::uint8_t* buffer, std::size_t size);

    // Model ID and version from the header; false when empty or the magic is wrong.
    bool GetHeaderInfo(int& modelId, int& version) const;
    // The header rules applied to a header text (read up to its first zero byte).
    static bool ParseHeader(std::string_view header, int& modelId, int& version);

    const std::uint8_t* GetData() const { return m_data.get(); }
    std::uint32_t GetSize() const { return m_size; }

private:
    enum ERROR_CODE
    {
        ERROR_RESOURCE = 0, // cannot be found, loaded or locked
        ERROR_DECODE = 1,   // empty resource or wrong check sum
    };

    std::unique_ptr<std::uint8_t[]> m_data;
    std::uint32_t m_size = 0;
};
