#pragma once
// The serial-line benchmarks' program: their one timed run, then the figure to keep low, the
// whole wait divided by what the line and the emulator's answers cost.
#include <cstdio>

#include <QApplication>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

inline int RunLineBenchmark(int argc, char** argv, const char* figure, const double& ratio)
{
    PrepareWindowBenchmark();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (ratio > 0)
        std::printf("%s: %.3f x\n", figure, ratio);
    benchmark::Shutdown();
    return ratio > 0 ? 0 : 1;
}
