// Every kept fuzz input through its target's body: the seeds and every input that once found a
// fault. One test per file; a body that finds a fault aborts, which fails the test.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/FuzzTarget.h"

namespace fs = std::filesystem;

namespace {

// One replay case: the target whose body takes the bytes, the folder kind it came from, and the
// file. The target is held by address, taken from the loop over vxfuzz::Targets().
struct KeptInput {
    const vxfuzz::Target* target;
    std::string kind; // "seeds" or "regressions"
    fs::path file;
};

// For each target, the seeds folder's files come first and then the regressions folder's. Each
// folder's files are sorted by path, so the order of the cases and their names is the same on
// every run.
std::vector<KeptInput> AllInputs()
{
    std::vector<KeptInput> inputs;
    for (const vxfuzz::Target& target : vxfuzz::Targets()) {
        for (const char* kind : {"seeds", "regressions"}) {
            const fs::path folder = fs::path(VX_SOURCE_DIR) / "fuzz" / kind / target.name;
            std::error_code ec;
            std::vector<fs::path> files;
            // A folder that is missing or can't be read sets ec, which ends the loop with no
            // files. A target without regressions therefore adds no cases, and README notes are
            // skipped.
            for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
                if (it->is_regular_file() && it->path().filename() != "README")
                    files.push_back(it->path());
            std::sort(files.begin(), files.end());
            for (const fs::path& file : files)
                inputs.push_back({&target, kind, file});
        }
    }
    return inputs;
}

// gtest accepts only letters, digits and '_' in a name, so every other character becomes '_'. For
// example, target "png", kind "seeds" and file "a-1.bin" give "png_seeds_a_1_bin".
std::string TestName(const ::testing::TestParamInfo<KeptInput>& info)
{
    std::string name = std::string(info.param.target->name) + "_" + info.param.kind + "_" +
                       info.param.file.filename().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// gtest finds this PrintTo by argument lookup when it prints a failing parameter, so the report
// names the input file.
void PrintTo(const KeptInput& input, std::ostream* os) { *os << input.file.string(); }

class FuzzReplay : public ::testing::TestWithParam<KeptInput> {};

} // namespace

TEST_P(FuzzReplay, RunsClean)
{
    const KeptInput& input = GetParam();
    const std::vector<uint8_t> bytes = vxfuzz::ReadFile(input.file);
    // There is no assertion: the case passes when the body returns, and a fault aborts the
    // process.
    input.target->body(bytes.data(), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Kept, FuzzReplay, ::testing::ValuesIn(AllInputs()), TestName);

// A target with no seeds would silently get no replay cases above. This test therefore requires
// each target's seeds folder to exist and to hold at least one entry.
TEST(FuzzReplay, EveryTargetHasSeeds)
{
    ASSERT_FALSE(vxfuzz::Targets().empty());
    for (const vxfuzz::Target& target : vxfuzz::Targets()) {
        std::error_code ec;
        const fs::path folder = fs::path(VX_SOURCE_DIR) / "fuzz" / "seeds" / target.name;
        EXPECT_TRUE(fs::is_directory(folder, ec) && !fs::is_empty(folder, ec)) << target.name;
    }
}
