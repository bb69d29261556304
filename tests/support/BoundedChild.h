#pragma once
// A scenario that may never end (a program that fails to quit spins for ever) runs in a process of
// its own, a death test's child: it is bounded there, so that a fault fails the test with the
// scenario's own words instead of hanging the suite. The parent test expects the child to end with
// status 0:
//
//     GTEST_FLAG_SET(death_test_style, "threadsafe");
//     EXPECT_EXIT(RunBoundedChild([&] { ...; return faults; }), ::testing::ExitedWithCode(0), "");
//
// The bound is no margin the test hopes is enough: the child ends as soon as the scenario has, and
// only a scenario still running at the bound fails there.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>

#include <QStringList>

constexpr unsigned kBoundedChildSeconds = 60;

// Runs `scenario` in the child; what it returns are the faults it found, each told on stderr. Ends
// the child: 0 when there were none, 1 when there were, 2 when the scenario was still running at
// the bound.
[[noreturn]] inline void RunBoundedChild(const std::function<QStringList()>& scenario,
                                         unsigned seconds = kBoundedChildSeconds)
{
    std::signal(SIGALRM, [](int) {
        static const char text[] = "the scenario was still running at its bound: it never ended\n";
        (void)!::write(STDERR_FILENO, text, sizeof text - 1);
        ::_exit(2);
    });
    ::alarm(seconds);
    const QStringList faults = scenario();
    for (const QString& fault : faults)
        std::fprintf(stderr, "%s\n", fault.toLocal8Bit().constData());
    std::fflush(stderr);
    std::fflush(stdout);
    // Straight out: the child's objects were the scenario's, and are gone with it.
    std::_Exit(faults.isEmpty() ? 0 : 1);
}
