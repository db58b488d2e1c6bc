#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// A figure measured beside its baseline in pairs, one right after the other
// (each pair in the other order than the last), so that whatever else the
// machine does weighs on both alike. What counts is the median of the
// pairs' ratios, or of their differences, set beside the aim.
class CSideBySide
{
public:
    // baseline and subject name the two in the counters ("plain", "wizard").
    CSideBySide(std::string baseline, std::string subject);

    // Whether the next pair measures the subject first.
    bool SubjectFirst() const { return m_baseline.size() % 2 == 1; }
    void Add(double baseline, double subject);

    // Counters <baseline>_<unit> and <subject>_<unit> (the medians), ratio
    // (subject / baseline) and ratio_aim.
    void ReportRatio(benchmark::State& state, const std::string& unit, double aim) const;
    // Counters <baseline>_<unit>, <subject>_<unit>, extra_<unit> (subject -
    // baseline) and extra_aim_<unit>.
    void ReportExtra(benchmark::State& state, const std::string& unit, double aim) const;

    static double Median(std::vector<double> values);

private:
    std::string m_baselineName;
    std::string m_subjectName;
    std::vector<double> m_baseline;
    std::vector<double> m_subject;
};
