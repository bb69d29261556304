#pragma once
// The serial-line benchmarks' program: their one timed run, then the figures to keep low, each
// the whole wait divided by what the line, the emulator's answers and the protocol's own pauses
// cost, held to kLineLimit: the program ends with 2 when one is over, 1 when a run did not finish.
// The emulator's answers are its own time: making them, and what its whole-millisecond timers add
// to a reply's due time on the paced line.
#include <cstdio>
#include <initializer_list>
#include <utility>

#include <QApplication>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

// Each figure's name with its ratio, which its run sets; 0: the run did not finish.
using TLineFigure = std::pair<const char*, const double*>;

// Little more than the line and the other side's answers.
inline constexpr double kLineLimit = 1.2;

inline int RunLineBenchmark(int argc, char** argv, std::initializer_list<TLineFigure> figures)
{
    PrepareWindowBenchmark();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TBenchLimits limits;
    bool all = true;
    for (const auto& [figure, ratio] : figures) {
        limits.Hold(figure, *ratio, kLineLimit);
        all = all && *ratio > 0;
    }
    const int verdict = limits.Verdict();
    return all ? verdict : 1;
}

inline int RunLineBenchmark(int argc, char** argv, const char* figure, const double& ratio)
{
    return RunLineBenchmark(argc, argv, {TLineFigure{figure, &ratio}});
}
