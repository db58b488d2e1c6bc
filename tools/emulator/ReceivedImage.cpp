/*
 * Hashes a firmware image with SHA-256 as its bytes arrive and keeps only its first 32 bytes,
 * which the header readers use for the magic, the model ID and the version. Append() feeds both
 * the hash and the header copy. Finish() closes the hash and frees its context. The header readers
 * work on the kept bytes at any time, whether or not the hash has ended.
 */
#include "tools/emulator/ReceivedImage.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

namespace
{
constexpr std::string_view MAGIC = "PUF1";
constexpr std::size_t MODEL_ID_OFFSET = 4;
constexpr std::size_t MODEL_ID_SIZE = 6;
constexpr std::size_t VERSION_OFFSET = 10;
constexpr std::size_t MAX_VERSION_TEXT = 10;

bool IsVersionCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '.';
}
}

// Owns the OpenSSL digest context, set up for SHA-256 on construction and freed on destruction;
// the header only forward-declares this type.
struct CReceivedImage::HashState
{
    EVP_MD_CTX* m_context = EVP_MD_CTX_new();

    HashState() { EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr); }
    ~HashState() { EVP_MD_CTX_free(m_context); }
};

CReceivedImage::CReceivedImage() : m_hash(std::make_unique<HashState>()) {}
// Defaulted here, where HashState is complete, because unique_ptr needs its full type to destroy
// it. A moved-from image has no hash state, so Append() and Finish() do nothing on it.
CReceivedImage::~CReceivedImage() = default;
CReceivedImage::CReceivedImage(CReceivedImage&&) noexcept = default;
CReceivedImage& CReceivedImage::operator=(CReceivedImage&&) noexcept = default;

void CReceivedImage::Append(const std::uint8_t* data, std::size_t size)
{
    if (!m_hash || size == 0)
        return;
    // Only the first 32 bytes are kept. With 30 already held and a 10-byte unit arriving, 2 bytes
    // are copied, and every later unit skips the copy.
    if (m_length < HEADER_SIZE)
    {
        const std::size_t take = std::min<std::size_t>(size, HEADER_SIZE - m_length);
        std::memcpy(m_header.data() + m_length, data, take);
    }
    EVP_DigestUpdate(m_hash->m_context, data, size);
    m_length += size;
}

void CReceivedImage::Finish()
{
    if (!m_hash)
        return;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    EVP_DigestFinal_ex(m_hash->m_context, digest, &digestSize);
    // Dropping the state makes any later Append() or Finish() a no-op, so the first digest stands.
    m_hash.reset();

    static constexpr char HEX[] = "0123456789abcdef";
    m_sha256.clear();
    for (unsigned int i = 0; i < digestSize; ++i)
    {
        m_sha256 += HEX[digest[i] >> 4];
        m_sha256 += HEX[digest[i] & 0xF];
    }
}

std::string CReceivedImage::HeaderProblem() const
{
    if (m_length < HEADER_SIZE)
        return "image of " + std::to_string(m_length) + " bytes is shorter than its 32-byte header";
    if (std::string_view(m_header.data(), MAGIC.size()) != MAGIC)
        return "header does not begin with PUF1";
    return {};
}

int CReceivedImage::ModelId() const
{
    // Leading decimal integer of the field, the field ending early at a zero byte.
    char field[MODEL_ID_SIZE + 1] = {};
    // For a field holding "12ab" then zero bytes, strtol reads 12; a field with no leading digits
    // gives 0.
    for (std::size_t i = 0; i < MODEL_ID_SIZE && m_header[MODEL_ID_OFFSET + i] != '\0'; ++i)
        field[i] = m_header[MODEL_ID_OFFSET + i];
    return static_cast<int>(std::strtol(field, nullptr, 10));
}

int CReceivedImage::Version() const
{
    // The header is read as text: nothing after its first zero byte counts.
    const std::size_t textEnd = std::find(m_header.begin(), m_header.end(), '\0') - m_header.begin();

    // The version is the last run of digits and points, scanning right to left.
    std::size_t end = std::min(textEnd, HEADER_SIZE);
    // For version text "SK1600 v2.10" the first loop moves nothing, since the text ends in a
    // digit, and the second stops at the 'v', giving "2.10". A field with no digits or points
    // gives empty text; from_chars then leaves the value at 0, so the result is 0.
    while (end > VERSION_OFFSET && !IsVersionCharacter(m_header[end - 1]))
        --end;
    std::size_t start = end;
    while (start > VERSION_OFFSET && IsVersionCharacter(m_header[start - 1]))
        --start;
    const std::string_view text(m_header.data() + start, end - start);

    if (text.size() > MAX_VERSION_TEXT)
        return -1;
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    // Ten digits fit the text but not an int of hundredths: not available.
    const double hundredths = value * 100.0 + 0.005;
    if (hundredths >= static_cast<double>(std::numeric_limits<int>::max()) + 1.0)
        return -1;
    return static_cast<int>(hundredths);
}

std::string CReceivedImage::VersionText() const
{
    const int version = Version();
    if (version < 0)
        return "---";
    char text[32];
    // 210 prints as "2.10" and 5 prints as "0.05".
    std::snprintf(text, sizeof text, "%d.%02d", version / 100, version % 100);
    return text;
}
