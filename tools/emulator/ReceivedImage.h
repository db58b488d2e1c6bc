#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A firmware image as the printer takes it in: hashed as it arrives (never
// held whole), its 32-byte header kept for checking.
//
// Header: "PUF1", a 6-byte model ID field (leading decimal integer), a 22-byte
// version field whose version is its last run of digits and points.
class CReceivedImage
{
public:
    static constexpr std::size_t HEADER_SIZE = 32;

    CReceivedImage();
    ~CReceivedImage();
    CReceivedImage(const CReceivedImage&) = delete;
    CReceivedImage& operator=(const CReceivedImage&) = delete;
    CReceivedImage(CReceivedImage&&) noexcept;
    CReceivedImage& operator=(CReceivedImage&&) noexcept;

    void Append(const std::uint8_t* data, std::size_t size);
    // Ends the hash; Append() is not called after it.
    void Finish();

    std::uint64_t Length() const { return m_length; }
    // Lower-case hex SHA-256 of every byte received; valid after Finish().
    const std::string& Sha256() const { return m_sha256; }
    // Empty when the header is sound, else why not.
    std::string HeaderProblem() const;
    int ModelId() const;
    // The version the header carries in hundredths, read the way the
    // installer reads it; -1 when the version text is longer than 10 characters
    // or its hundredths do not fit an int.
    int Version() const;
    // That version as the printer reports it ("%d.%02d").
    std::string VersionText() const;

private:
    struct HashState;

    std::unique_ptr<HashState> m_hash;
    std::array<char, HEADER_SIZE> m_header{};
    std::uint64_t m_length = 0;
    std::string m_sha256;
};
