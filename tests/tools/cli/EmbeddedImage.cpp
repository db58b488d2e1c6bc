/*
 * Loads the firmware resource through the program's own resource module and reports its decoded
 * size together with the SHA-256 of its bytes as lower-case hex.
 */
#include "tests/tools/cli/EmbeddedImage.h"

#include "engine/PufImage.h"
#include "identity/ProgramModule.h"

#include <openssl/evp.h>

CEmbeddedImage CEmbeddedImage::Load()
{
    const CResourceModule* previous = CResourceModule::SetCurrent(&ProgramModule());
    CPufImage image;
    const bool loaded = image.Load(220, L"FIRMWARE");
    // The earlier module is restored before the early return, so a failed load leaves the current
    // module unchanged.
    CResourceModule::SetCurrent(previous);
    if (!loaded)
        return {};

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(image.GetData(), image.GetSize(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char HEX[] = "0123456789abcdef";
    CEmbeddedImage result;
    result.m_size = image.GetSize();
    for (unsigned i = 0; i < length; ++i)
    {
        // High nibble first, then the low one: two characters per byte, so 32 digest bytes give 64
        // characters.
        result.m_sha256 += HEX[digest[i] >> 4];
        result.m_sha256 += HEX[digest[i] & 0xF];
    }
    return result;
}
