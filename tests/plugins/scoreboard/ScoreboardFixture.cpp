/*
 * Builds a scoreboard on a registry of its own: scripts are written into a temporary folder, and a
 * "Scoreboards\1" group gets the test's setting lines and, if none names one, a MetricScript. The
 * board is then initialised on that group. Show and Step stand in for the host, handing over the
 * competition and the tick before each Update.
 */
#include "tests/plugins/scoreboard/ScoreboardFixture.h"

namespace sbtest {

Board::Board(const std::vector<std::pair<std::string, std::string>>& scripts, const std::vector<std::string>& settings,
             bool sink)
{
    for (const auto& [name, text] : scripts)
        vxtest::WriteBytes(m_dir / name, text);
    m_root.AddLine(CString("Scoreboards\\:="));
    m_group = static_cast<KRGroup*>(m_root.AddLine(CString("Scoreboards\\1\\:=")));
    for (const std::string& line : settings)
        m_group->AddLine(CString(line));
    // The default script is added only when no setting line named one, so a test can point the
    // board at its own script.
    if (!m_group->GetStringNode(CString("MetricScript")))
        m_group->AddLine(CString("MetricScript:String=metric.ovb"));
    m_board = std::make_unique<CVXScoreboard>(&m_root, CString(m_dir.path().string()), nullptr);
    // Only with sink set is m_byteSink replaced; the transport tests pass false and read the bytes
    // from real peers instead.
    if (sink)
        m_board->m_byteSink = [this](const uint8_t* bytes, int count) {
            m_sent.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
        };
    m_board->Init(m_group);
}

std::string Board::Take()
{
    std::string out;
    // The swap leaves m_sent empty, so the next Take returns only bytes sent after this one.
    out.swap(m_sent);
    return out;
}

void Board::Show(CVXEvent* event, CVXRound* round, CVXFlight* flight, std::vector<int> refs)
{
    m_board->m_event = event;
    m_board->m_round = round;
    m_board->m_flight = flight;
    // The references are replaced, not added to, so each Show sets the whole list of athletes
    // shown.
    m_board->m_athleteRefs.RemoveAll();
    for (int r : refs)
        m_board->m_athleteRefs.Add(r);
}

void Board::Step(uint32_t tick)
{
    m_board->m_hostTick = tick;
    m_board->Update();
}

} // namespace sbtest

namespace {

// Value nodes are made from the registered node types, as the program registers them at start-up.
class NodeTypes : public ::testing::Environment {
public:
    void SetUp() override { KRRegisterTypes(); }
};

// Registered at static initialisation, so KRRegisterTypes runs before any test builds nodes.
[[maybe_unused]] ::testing::Environment* const theNodeTypes = ::testing::AddGlobalTestEnvironment(new NodeTypes);

} // namespace
