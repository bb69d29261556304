#pragma once
// The serial-line benchmarks' program: their one timed run, then the figures to keep low, each
// the whole wait divided by what the line, the emulator's answers and the protocol's own pauses
// cost.
#include <cstdio>
#include <initializer_list>
#include <utility>

#include <QApplication>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

// Each figure's name with its ratio, which its run sets; 0: the run did not finish.
using TLineFigure = std::pair<const char*, const double*>;

inline int RunLineBenchmark(int argc, char** argv, std::initializer_list<TLineFigure> figures)
{
    PrepareWindowBenchmark();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    bool all = true;
    for (const auto& [figure, ratio] : figures) {
        if (*ratio > 0)
            std::printf("%s: %.3f x\n", figure, *ratio);
        all = all && *ratio > 0;
    }
    benchmark::Shutdown();
    return all ? 0 : 1;
}

inline int RunLineBenchmark(int argc, char** argv, const char* figure, const double& ratio)
{
    return RunLineBenchmark(argc, argv, {TLineFigure{figure, &ratio}});
}
