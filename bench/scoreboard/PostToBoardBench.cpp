// Time from posting a confirmed mark (CVextraDoc::SendMarkToScoreboards) to the last byte of the
// rendered result at a TCP receiver on the loopback interface, with the host thread running at its
// normal period. The counters report the 50th and 99th percentile over the posts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "foundation/KRNode.h"
#include "links/CScoreboards.h"
#include "links/LinksServices.h"
#include "links/ScoreboardConfig.h"
#include "links/ScoreboardPosting.h"
#include "model/CVextraDoc.h"
#include "plugins/scoreboard/CVXScoreboard.h"
#include "tests/support/FakeTcpPeer.h"

namespace {

// Factory that CScoreboards calls to make each board. A null folder becomes an empty string.
CVXScoreboardBase* Create(KRGroup* root, CString* folder, CScoreboardHost* host)
{
    return new CVXScoreboard(root, folder ? *folder : CString(), host);
}

void PostToBoard(benchmark::State& state)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vx_bench_scoreboard";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "board.ovb") << ";;ResultsHeader\n\\130H\n;;Results\n\\143<%s>\n\\146%s\n;;ResultsTrailer\n\\130T\\0d\n";
    // Only its length is used: each post adds expected.size() to the running total that the peer
    // must reach.
    const std::string expected = "H<42>7.12 T\r";

    vxtest::FakeTcpPeer peer;
    KRRegisterTypes();
    KRegistry root;
    root.AddLine(CString("Scoreboards\\:="));
    for (const char* line : {"Scoreboards\\1\\:=", "Scoreboards\\1\\MetricScript:String=board.ovb", "Scoreboards\\1\\ResultsMode:Int=1",
                             "Scoreboards\\1\\ResultsAllow:Int=2", "Scoreboards\\1\\PageMode:Int=0"})
        root.AddLine(CString(line));
    // Points board 1 at the local FakeTcpPeer through the port that the peer reports.
    root.AddLine(CString("Scoreboards\\1\\SerialPort:String=-1,127.0.0.1," + std::to_string(peer.Port())));
    LoadScoreboardConfig(CString(dir.string()), &root);
    SetScoreboardPluginLoaded(true);
    InstallLinksDocumentServices();

    CVextraDoc doc;
    doc.AddEvent(1, 1, 1);
    CVXFlight& flight = doc.GetFlight(0, 0, 0);
    doc.GetRound(0, 0).m_eventType = EventLongJump;
    flight.AddAthlete();
    CAthlete& athlete = flight.m_athletes[0];
    athlete.m_id = "42";
    athlete.m_status = StatusCompeting;
    CMark mark;
    mark.m_value = 7.12;
    athlete.m_marks.Add(mark);

    // Built after the configuration is loaded. WaitForConnections(1) blocks until the board has
    // connected, which keeps connection setup out of every timed post.
    theScoreboards = new CScoreboards(&Create, &root);
    peer.WaitForConnections(1);

    std::vector<double> ms;
    size_t received = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        doc.SendMarkToScoreboards(1, 1, 0, 0, 0, 0);
        // received is cumulative because the peer's buffer keeps every byte; each wait is for the
        // total so far, with a limit of 5000.
        received += expected.size();
        peer.Received().WaitForSize(received, 5000);
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        ms.push_back(seconds * 1000.0);
        // Manual time: the timed span runs only from the post to the arrival of its last byte,
        // leaving out the sleep below.
        state.SetIterationTime(seconds);
        // Posts from the official come far apart; start the next one at a random phase of the cycle.
        std::this_thread::sleep_for(std::chrono::milliseconds(17 * (ms.size() % 7)));
    }
    // The host and configuration are torn down before the percentiles are computed; only the
    // collected times are needed after this.
    CScoreboards::DeleteHost();
    ForgetScoreboardConfig();
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        // The sorted middle entry; with 100 posts, index 50.
        state.counters["p50_ms"] = ms[ms.size() / 2];
        // With 100 posts, 100*99/100 = 99 is the last index, so p99 equals max. The min keeps
        // small counts in range; one post gives index 0.
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
        state.counters["max_ms"] = ms.back();
    }
    // 1 only when the peer received exactly the counted bytes. A short wait or any extra bytes
    // give 0.
    state.counters["bytes_ok"] = peer.Received().Size() == received ? 1 : 0;
}

BENCHMARK(PostToBoard)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
