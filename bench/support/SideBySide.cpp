/*
 * Collects paired baseline and subject values in two parallel vectors that Add keeps the same
 * length. Both Report methods publish the median of each series and the median of the per-pair
 * ratio or difference, beside the aim.
 */
#include "bench/support/SideBySide.h"

#include <algorithm>
#include <utility>

CSideBySide::CSideBySide(std::string baseline, std::string subject)
    : m_baselineName(std::move(baseline)), m_subjectName(std::move(subject))
{
}

void CSideBySide::Add(double baseline, double subject)
{
    m_baseline.push_back(baseline);
    m_subject.push_back(subject);
}

// The vector is taken by value because nth_element reorders it. For example, {4,1,3,2} gives 3 at
// the middle and 2 as the largest before it, so the median is 2.5. An empty vector gives 0.
double CSideBySide::Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1)
        return *middle;
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

void CSideBySide::ReportRatio(benchmark::State& state, const std::string& unit, double aim) const
{
    std::vector<double> ratios;
    // Pairs whose baseline is zero or less are left out, so when no pair qualifies the ratio
    // counter is 0.
    for (std::size_t i = 0; i < m_baseline.size(); ++i)
        if (m_baseline[i] > 0)
            ratios.push_back(m_subject[i] / m_baseline[i]);
    state.counters[m_baselineName + "_" + unit] = Median(m_baseline);
    state.counters[m_subjectName + "_" + unit] = Median(m_subject);
    state.counters["ratio"] = Median(ratios);
    state.counters["ratio_aim"] = aim;
}

void CSideBySide::ReportExtra(benchmark::State& state, const std::string& unit, double aim) const
{
    std::vector<double> extras;
    for (std::size_t i = 0; i < m_baseline.size(); ++i)
        extras.push_back(m_subject[i] - m_baseline[i]);
    state.counters[m_baselineName + "_" + unit] = Median(m_baseline);
    state.counters[m_subjectName + "_" + unit] = Median(m_subject);
    state.counters["extra_" + unit] = Median(extras);
    state.counters["extra_aim_" + unit] = aim;
}
