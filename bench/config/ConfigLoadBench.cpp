// Start-up cost of the configuration tree: the built-in defaults, then a configuration file of the
// same size laid over them.
#include "foundation/BuiltInDefaults.h"
#include "foundation/CFileEx.h"
#include "foundation/KRNode.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

namespace {

// The full defaults written as a configuration file, removed at exit.
struct WrittenDefaults {
    // Writes the whole built-in default tree to a temporary file for the load benchmark.
    // KRRegisterTypes runs before any KRegistry is built. The run aborts if the file cannot be
    // opened for writing, so the load benchmark never runs without its file.
    WrittenDefaults()
    {
        KRRegisterTypes();
        // The process id in the name keeps two concurrent runs from writing to the same file.
        path = (std::filesystem::temp_directory_path() / ("vx_bench_config_" + std::to_string(::getpid()) + ".cfg"))
                   .string();
        KRegistry root(DefaultConfigLines());
        CFileEx file;
        file.SetPath(CString::FromUtf8(path));
        if (!file.Open(CStdioFile::modeWrite | CStdioFile::typeBinary, true))
            std::abort();
        root.Save(file);
        file.Close();
    }
    ~WrittenDefaults() { std::remove(path.c_str()); }
    std::string path;
};

// The function-local static writes the file on the first call only, so BM_BuiltInDefaults never
// pays for it, and its destructor removes the file at exit.
const std::string& WrittenDefaultsPath()
{
    static const WrittenDefaults file;
    return file.path;
}

void BM_BuiltInDefaults(benchmark::State& state)
{
    KRRegisterTypes();
    for (auto _ : state) {
        KRegistry root(DefaultConfigLines());
        // Reading the child count keeps the tree's construction from being optimised away.
        benchmark::DoNotOptimize(root.GetChildCount());
    }
    state.counters["lines"] = static_cast<double>(DefaultConfigLineCount());
}
BENCHMARK(BM_BuiltInDefaults)->Unit(benchmark::kMillisecond);

void BM_BuiltInDefaultsPlusFile(benchmark::State& state)
{
    const std::string& path = WrittenDefaultsPath();
    for (auto _ : state) {
        // Each iteration builds the defaults again and then lays the file over them, so this
        // figure minus BM_BuiltInDefaults is the cost of the file alone.
        KRegistry root(DefaultConfigLines());
        CFileEx file;
        file.SetPath(CString::FromUtf8(path));
        if (!file.Open(CStdioFile::modeRead | CStdioFile::typeBinary, false))
            std::abort();
        root.Load(file);
        file.Close();
        benchmark::DoNotOptimize(root.GetChildCount());
    }
    state.counters["fileBytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_BuiltInDefaultsPlusFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
