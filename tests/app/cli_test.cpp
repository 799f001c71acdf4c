// The strellis executable: version and help.
#include "support/process_run.h"

#include <gtest/gtest.h>

namespace {

using strellis::testing::ProcessResult;
using strellis::testing::RunStrellis;

TEST(CommandLine, VersionAndHelp) {
    const ProcessResult version = RunStrellis(QStringList{QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.trimmed(), QStringLiteral("strellis 7.85.7094.842"));

    const ProcessResult help = RunStrellis(QStringList{QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("Usage: strellis")));

    const ProcessResult wrong = RunStrellis(QStringList{QStringLiteral("frobnicate")});
    EXPECT_NE(wrong.status, 0);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("unknown command")));
}

} // namespace
