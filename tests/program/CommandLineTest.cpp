/*
 * Checks how CVextraCommandLineInfo splits the arguments after the program name in argv[0] into
 * the autorun flag and the file to open.
 */
#include <gtest/gtest.h>

#include "program/CVextraCommandLineInfo.h"

namespace {

struct Case {
    std::vector<const char*> args;
    bool autorun;
    const char* fileName;
};

TEST(CommandLine, AutorunOnlyAsFlagInAnyCase)
{
    // A flag starts with / or -, and only the exact word autorun, in any case, sets autorun. Other
    // flags are ignored, a bare word is a file name, and the first file name wins.
    const Case cases[] = {
        {{"/autorun"}, true, ""},
        {{"-AUTORUN"}, true, ""},
        {{"/AutoRun"}, true, ""},
        {{"autorun"}, false, "autorun"},
        {{"/autorunx"}, false, ""},
        {{"meet.dat", "-autorun"}, true, "meet.dat"},
        {{"/x", "first.dat", "second.dat"}, false, "first.dat"},
        {{}, false, ""},
    };
    for (const Case& c : cases) {
        bool autorun = false;
        CVextraCommandLineInfo info(&autorun);
        std::vector<const char*> argv{"VextraLite"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        info.ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        std::string joined;
        for (const char* a : c.args)
            joined += std::string(a) + " ";
        EXPECT_EQ(autorun, c.autorun) << joined;
        EXPECT_EQ(info.m_strFileName.ToUtf8(), c.fileName) << joined;
    }
}

TEST(CommandLine, FileNameAsLastMakesOpenCommand)
{
    bool autorun = false;
    CVextraCommandLineInfo info(&autorun);
    const char* argv[] = {"VextraLite", "meet.dat"};
    info.ParseCommandLine(2, argv);
    // A file name makes the shell command FileOpen; without one it stays FileNew, even when
    // autorun is set.
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);

    CVextraCommandLineInfo none(&autorun);
    const char* argv2[] = {"VextraLite", "-autorun"};
    none.ParseCommandLine(2, argv2);
    EXPECT_EQ(none.m_nShellCommand, CCommandLineInfo::FileNew);
}

} // namespace
