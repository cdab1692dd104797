// Saving and loading a large document file (50 events x 2 rounds x 3 flights x 30 athletes x
// 6 marks). Load is judged against parsing the same bytes from memory plus one plain read of the
// file (target 0.9 of that speed), save against the same safe replace of raw bytes (target 0.75):
// what the file code adds on top of the parser and the disk is what these figures watch.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "model/CVextraDoc.h"
#include "model/DocumentStream.h"

namespace fs = std::filesystem;

namespace {

struct Fixture {
    std::string folder;
    CVextraDoc doc;
    size_t bytes = 0;

    Fixture()
    {
        char tmpl[] = "/tmp/vxbench-XXXXXX";
        folder = mkdtemp(tmpl);
        doc.SetDataFolder(folder);
        for (int e = 0; e < 50; ++e) {
            int ei = doc.AddEvent(e + 1, 1, 1);
            CVXEvent& event = doc.m_events[ei];
            event.m_name = u"Long Jump Men";
            event.AddRound(2, 1);
            for (CVXRound& round : event.m_rounds) {
                round.m_eventType = EventLongJump;
                round.m_name = u"Final";
                round.AddFlight(2);
                round.AddFlight(3);
                for (CVXFlight& flight : round.m_flights) {
                    flight.m_horizontal.m_prelimAttempts = 3;
                    flight.m_horizontal.m_finalAttempts = 3;
                    for (int a = 0; a < 30; ++a) {
                        CAthlete& athlete = flight.m_athletes[flight.AddAthlete()];
                        athlete.m_id = CString::Formatted(u"%d", 1000 + a);
                        athlete.m_lastName = u"Athletename";
                        athlete.m_firstName = u"Firstname";
                        athlete.m_affiliation = u"Athletics Club";
                        athlete.m_status = StatusCompeting;
                        athlete.m_order = a + 1;
                        for (int m = 0; m < 6; ++m) {
                            CMark mark;
                            mark.m_value = 6.5 + 0.01 * ((a * 7 + m * 3) % 150);
                            mark.m_wind = 0.1 * (m - 2);
                            mark.m_laser[0].m_horizAngle = 123456 + a;
                            mark.m_laser[0].m_vertAngle = 324000 - m;
                            mark.m_laser[0].m_slopeDist = 21.5;
                            athlete.m_marks.Add(mark);
                        }
                    }
                }
            }
        }
        CDocumentStream stream;
        doc.SaveTo(stream);
        bytes = stream.GetData().size();
        doc.SaveDataFile();
    }
    ~Fixture()
    {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_SaveDataFile(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        if (!f.doc.SaveDataFile())
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

void BM_PlainWrite(benchmark::State& state)
{
    Fixture& f = Shared();
    std::vector<char> buffer(f.bytes, 'x');
    std::string path = f.folder + "/plain.bin";
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(buffer.data(), 1, buffer.size(), file);
        std::fclose(file);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

// The same bytes written the way the document is: a temporary file, forced to disk, renamed over.
void BM_PlainSafeWrite(benchmark::State& state)
{
    Fixture& f = Shared();
    std::vector<char> buffer(f.bytes, 'x');
    std::string path = f.folder + "/plain.bin";
    std::string temp = path + ".tmp";
    for (auto _ : state) {
        FILE* file = std::fopen(temp.c_str(), "wb");
        std::fwrite(buffer.data(), 1, buffer.size(), file);
        std::fflush(file);
        fsync(fileno(file));
        std::fclose(file);
        std::rename(temp.c_str(), path.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

void BM_LoadDataFile(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        auto doc = std::make_unique<CVextraDoc>();
        doc->SetDataFolder(f.folder);
        if (!doc->LoadDataFile() || doc->m_events.GetSize() != 50)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(doc->m_events.GetData());
        // Freeing the loaded document is not part of loading it.
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

void BM_PlainRead(benchmark::State& state)
{
    Fixture& f = Shared();
    std::vector<char> buffer(f.bytes);
    std::string path = f.doc.GetDataFilePath();
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "rb");
        size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
        std::fclose(file);
        if (got != buffer.size())
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

// The same bytes read into memory the program has just allocated, as a load has to.
void BM_PlainReadFresh(benchmark::State& state)
{
    Fixture& f = Shared();
    std::string path = f.doc.GetDataFilePath();
    for (auto _ : state) {
        std::unique_ptr<char[]> buffer(new char[f.bytes]);
        FILE* file = std::fopen(path.c_str(), "rb");
        size_t got = std::fread(buffer.get(), 1, f.bytes, file);
        std::fclose(file);
        if (got != f.bytes)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

void BM_LoadFromMemory(benchmark::State& state)
{
    Fixture& f = Shared();
    CDocumentStream out;
    f.doc.SaveTo(out);
    std::vector<uint8_t> bytes = out.GetData();
    for (auto _ : state) {
        auto doc = std::make_unique<CVextraDoc>();
        CDocumentStream in(bytes.data(), bytes.size());
        doc->LoadFrom(in);
        benchmark::DoNotOptimize(doc->m_events.GetData());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
// The least any load into this model has to do, with no parsing at all: the file read through
// the same window, and for each of its 9,000 athletes a new array of six marks and three new texts
// of the benchmark's lengths filled from the bytes read. Measures how close a load can come.
void BM_ModelMemoryOnly(benchmark::State& state)
{
    Fixture& f = Shared();
    const std::string path = f.doc.GetDataFilePath();
    constexpr size_t athletes = 50 * 2 * 3 * 30;
    const size_t stride = f.bytes / athletes;
    std::vector<uint8_t> window(CDocumentStream::DefaultWindow);
    for (auto _ : state) {
        std::vector<std::vector<CMark>> marks;
        std::vector<std::u16string> texts;
        marks.reserve(athletes);
        texts.reserve(3 * athletes);
        FILE* file = std::fopen(path.c_str(), "rb");
        size_t got;
        while ((got = std::fread(window.data(), 1, window.size(), file)) > 0) {
            for (size_t at = 0; at + stride <= got; at += stride) {
                const uint8_t* bytes = window.data() + at;
                std::vector<CMark>& six = marks.emplace_back();
                six.reserve(6);
                for (int m = 0; m < 6; ++m)
                    six.emplace_back(CMark::RecordBytes{bytes + 140 * m});
                for (size_t length : {11, 9, 14})
                    texts.emplace_back(bytes, bytes + length);
            }
        }
        std::fclose(file);
        benchmark::DoNotOptimize(marks.data());
        benchmark::DoNotOptimize(texts.data());
        state.PauseTiming();
        marks = {};
        texts = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

BENCHMARK(BM_LoadFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelMemoryOnly)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SaveDataFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSafeWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDataFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadFresh)->Unit(benchmark::kMillisecond);

// Prints the usual table, then the speed of each model operation as a fraction of plain I/O.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override
    {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports)
            if (run.iterations > 0)
                m_seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nDocument of %zu bytes.\n", Shared().bytes);
        Judge("load against parse from memory plus one buffered read", "BM_LoadDataFile",
              {"BM_LoadFromMemory", "BM_PlainRead"}, 0.9);
        Judge("save against the same safe replace of raw bytes", "BM_SaveDataFile", {"BM_PlainSafeWrite"}, 0.75);
        Judge("save against one buffered write", "BM_SaveDataFile", {"BM_PlainWrite"}, 0);
        Judge("load against one buffered read", "BM_LoadDataFile", {"BM_PlainRead"}, 0);
        Judge("least possible load into this model against one buffered read", "BM_ModelMemoryOnly",
              {"BM_PlainRead"}, 0);
    }

private:
    // The model's speed as a fraction of the reference steps' summed time; a target of 0 only informs.
    void Judge(const char* what, const std::string& model, std::initializer_list<const char*> reference,
               double target)
    {
        if (!m_seconds.count(model))
            return;
        double plain = 0;
        for (const char* step : reference) {
            if (!m_seconds.count(step))
                return;
            plain += m_seconds[step];
        }
        double ratio = plain / m_seconds[model];
        std::printf("%s: %.2f ms against %.2f ms: %.2f of that speed", what, m_seconds[model] * 1e3, plain * 1e3,
                    ratio);
        if (target > 0)
            std::printf(" (target %.2f) %s", target, ratio >= target ? "met" : "NOT met");
        std::printf("\n");
    }
    std::map<std::string, double> m_seconds;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
