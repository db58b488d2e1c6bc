#pragma once

#include <string>
#include <string_view>
#include <vector>

// The installer's identity: the printer models it supports, the firmware version
// it installs and the model ID its image must carry.
class CTargetModelList
{
public:
    // names: comma-separated model names; each is trimmed, empty ones are kept.
    CTargetModelList(int version, int modelId, std::wstring_view names);

    // Exact, case-sensitive equality with a supported name; or, by suffix, the
    // first occurrence of a supported name ends exactly at the end of name.
    bool Match(std::wstring_view name, bool bySuffix) const;

    const std::vector<std::wstring>& GetNames() const { return m_names; }
    int GetVersion() const { return m_version; }
    int GetModelId() const { return m_modelId; }

private:
    std::vector<std::wstring> m_names;
    int m_version;
    int m_modelId;
};
