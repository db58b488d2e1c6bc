// corvane-pufpack: build-time tool that prepares the firmware the installer
// embeds. Never linked into the installer.
//
//   corvane-pufpack key OUTPUT
//       writes a random 500-character image key to OUTPUT unless it exists
//   corvane-pufpack sample OUTPUT MODEL_ID VERSION SIZE
//       writes a deterministic sample image of SIZE bytes
//   corvane-pufpack pack IMAGE KEY_FILE OUTPUT KEY_OUTPUT
//       scrambles IMAGE with the key of KEY_FILE into OUTPUT and writes the
//       key, exactly 500 bytes, to KEY_OUTPUT

#include "engine/BuildConfiguration.h"
#include "engine/NumberText.h"
#include "platform/AnsiCodePage.h"
#include "tools/pufpack/PufPacker.h"
#include "tools/pufpack/SampleImage.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace
{
std::optional<std::vector<std::uint8_t>> ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;
    return bytes;
}

// Written beside the target and renamed, so a failed run leaves no half file.
bool WriteFile(const std::filesystem::path& path, const void* data, std::size_t size)
{
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out.flush())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "corvane-pufpack: %s\n", message.c_str());
    return 1;
}

int MakeKey(const char* output)
{
    // An existing key is kept, so rebuilds embed the same key.
    if (std::filesystem::exists(output))
        return 0;
    const std::string key = CPufPacker::GenerateKey();
    return WriteFile(output, key.data(), key.size()) ? 0 : Fail(std::string("cannot write ") + output);
}

int MakeSample(const char* output, const char* modelIdText, const char* versionText, const char* sizeText)
{
    const int modelId = LeadingDecimalInteger(modelIdText);
    const int version = VersionFromText(CAnsiCodePage::ToWide(versionText));
    const long long size = std::stoll(sizeText);
    const auto image = CSampleImage::Build(modelId, version, size > 0 ? static_cast<std::size_t>(size) : 0);
    if (!image)
        return Fail("the sample header cannot carry this model ID, version and size");
    return WriteFile(output, image->data(), image->size()) ? 0 : Fail(std::string("cannot write ") + output);
}

int Pack(const char* imagePath, const char* keyPath, const char* output, const char* keyOutput)
{
    const auto image = ReadFile(imagePath);
    if (!image || image->empty())
        return Fail(std::string("cannot read an image from ") + imagePath);
    const auto keyBytes = ReadFile(keyPath);
    if (!keyBytes)
        return Fail(std::string("cannot read the key from ") + keyPath);

    // A key file written by an editor may end in one line ending.
    std::string key(keyBytes->begin(), keyBytes->end());
    if (key.ends_with('\n'))
        key.pop_back();
    if (key.ends_with('\r'))
        key.pop_back();
    if (!CPufPacker::IsValidKey(key))
        return Fail(std::string("the key in ") + keyPath + " is not 500 printable ASCII characters");

    const std::vector<std::uint8_t> scrambled = CPufPacker::Pack(*image, key);
    if (!WriteFile(output, scrambled.data(), scrambled.size()))
        return Fail(std::string("cannot write ") + output);
    if (!WriteFile(keyOutput, key.data(), key.size()))
        return Fail(std::string("cannot write ") + keyOutput);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    try
    {
        if (command == "key" && argc == 3)
            return MakeKey(argv[2]);
        if (command == "sample" && argc == 6)
            return MakeSample(argv[2], argv[3], argv[4], argv[5]);
        if (command == "pack" && argc == 6)
            return Pack(argv[2], argv[3], argv[4], argv[5]);
    }
    catch (const std::exception& error)
    {
        return Fail(error.what());
    }
    return Fail("usage: key OUTPUT | sample OUTPUT MODEL_ID VERSION SIZE | pack IMAGE KEY_FILE OUTPUT KEY_OUTPUT");
}
