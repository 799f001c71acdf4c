#pragma once
// The main function of the benchmark programs that need a Qt application (text layout, fonts,
// widgets); no screen is used.
#include <benchmark/benchmark.h>

#include <QtGlobal>

namespace strellis::bench {

template <typename Application> int RunBenchmarksInQt(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace strellis::bench
