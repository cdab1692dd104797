// What the transfer-dialog tests start from: the shell application with the headless backend, the
// configuration with the built-in defaults, a document with one event, round, flight and athlete,
// the real laser and wind drivers bound as the plug-ins' objects (with the link slots), and a wall
// clock that follows the backend's virtual clock.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app/PluginExports.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "links/CTransferDlg.h"
#include "links/LinksServices.h"
#include "model/CAthlete.h"
#include "model/CVXFlight.h"
#include "model/CVXRound.h"
#include "model/JumpBoards.h"
#include "plugins/tacheon/CVXTacheonDriver.h"
#include "plugins/wind/CVXWindDriver.h"
#include "tests/app/ShellFixture.h"
#include "tests/support/FakeDeviceClock.h"
#include "tests/support/PtyPair.h"

namespace vxtest {

// Seconds from the headless backend's clock; the steps' short pauses take a millisecond of real
// time, so a simulated device's thread gets its turn while the dialog spins through its ticks.
class VirtualTransferClock : public CTransferClock {
public:
    explicit VirtualTransferClock(CHeadlessBackend& ui) : m_ui(ui) {}
    int64_t Seconds() override { return 1000000 + static_cast<int64_t>(m_ui.NowMs() / 1000); }
    void Sleep(int ms) override
    {
        m_sleeps += ms;
        if (m_onSleep)
            m_onSleep();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int m_sleeps = 0;
    // Runs in every pause a step takes: a device can go away in the middle of a step.
    std::function<void()> m_onSleep;

private:
    CHeadlessBackend& m_ui;
};

class TransferFixture : public ShellFixture {
protected:
    TransferFixture() : m_transferClock(ui), m_wind(ConfigRoot, &m_windClock, &m_readings)
    {
        InstallLinksDocumentServices();
        CTransferDlg::SetClock(&m_transferClock);
        CacheJumpBoardGroup(ConfigRoot);
        m_tacheon.SetLinkTimeout(100);
        theTacheon = &m_tacheon;
        theWind = &m_wind;
        // Our own drivers: the link slots are there.
        theTacheonContract = PLUGIN_CONTRACT_LINK;
        theWindContract = PLUGIN_CONTRACT_LINK;
        // One event: a discus throw, metric, one athlete with one empty mark.
        doc.AddEvent(7, 1, 1);
        doc.GetEvent(0).m_name = "Discus Men";
        Round().m_eventType = EventDiscusThrow;
        Flight().m_horizontal.m_circleRadius = 1.25;
        Flight().AddAthlete();
        Athlete().m_firstName = "Ann";
        Athlete().m_lastName = "Smith";
        Athlete().m_marks.Add(CMark());
    }
    ~TransferFixture() override
    {
        theTacheon = nullptr;
        theWind = nullptr;
        theTacheonContract = PLUGIN_CONTRACT_ORIGINAL;
        theWindContract = PLUGIN_CONTRACT_ORIGINAL;
        ForgetJumpBoardGroup();
        CTransferDlg::SetClock(nullptr);
    }

    CVXRound& Round() { return doc.GetRound(0, 0); }
    CVXFlight& Flight() { return doc.GetFlight(0, 0, 0); }
    CAthlete& Athlete() { return doc.GetAthlete(0, 0, 0, 0); }
    CMark& Mark() { return Athlete().m_marks[0]; }

    void SetInt(const char16_t* path, int value) { ConfigRoot->GetInt(path)->m_value = value; }
    void SetFloat(const char16_t* path, double value) { ConfigRoot->GetFloat(path)->m_value = value; }
    void SetText(const char16_t* path, const CString& value) { ConfigRoot->GetStringNode(path)->m_value = value; }
    int Int(const char16_t* path) { return ConfigRoot->GetInt(path)->m_value; }
    double Float(const char16_t* path) { return ConfigRoot->GetFloat(path)->m_value; }

    // The laser on loopback TCP at this port, as this model.
    void LaserAt(uint16_t port, int laserType)
    {
        SetInt(u"\\Tacheon\\Communication\\ConnectionType", -1);
        SetText(u"\\Tacheon\\Communication\\Network\\IPAddress", "127.0.0.1");
        SetInt(u"\\Tacheon\\Communication\\Network\\Port", port);
        SetInt(u"\\Tacheon\\LaserType", laserType);
    }
    void WindAt(uint16_t port, int moduleType)
    {
        SetInt(u"\\Wind\\Communication\\ConnectionType", -1);
        SetText(u"\\Wind\\Communication\\Network\\IPAddress", "127.0.0.1");
        SetInt(u"\\Wind\\Communication\\Network\\Port", port);
        SetInt(u"\\Wind\\ModuleType", moduleType);
    }

    // The station on a pseudo-terminal reached as COM7, as this model.
    void LaserOnPty(vxtest::PtyPair& pty, int laserType, int baud = 9600)
    {
        pty.LinkAs(7, vx::PortsFolder());
        SetInt(u"\\Tacheon\\Communication\\ConnectionType", 7);
        SetInt(u"\\Tacheon\\Communication\\Serial\\ComPort", 7);
        SetInt(u"\\Tacheon\\Communication\\Serial\\BaudRate", baud);
        SetInt(u"\\Tacheon\\LaserType", laserType);
    }
    // The gauge on a pseudo-terminal reached as COM6.
    void WindOnPty(vxtest::PtyPair& pty, int moduleType, int baud = 9600)
    {
        pty.LinkAs(6, vx::PortsFolder());
        SetInt(u"\\Wind\\Communication\\ConnectionType", 6);
        SetInt(u"\\Wind\\Communication\\Serial\\ComPort", 6);
        SetInt(u"\\Wind\\Communication\\Serial\\BaudRate", baud);
        SetInt(u"\\Wind\\ModuleType", moduleType);
    }

    // A request for the document's mark, attempt 0.
    void Request(CTransferDlg& dlg, int mode)
    {
        dlg.m_pDoc = &doc;
        dlg.m_eventIndex = 0;
        dlg.m_roundIndex = 0;
        dlg.m_flightIndex = 0;
        dlg.m_athleteIndex = 0;
        dlg.m_attemptIndex = 0;
        dlg.m_mode = mode;
    }

    // Inside a dialog script: ticks one period at a time, with a little real time between them for
    // the simulated device's thread, until the dialog has ended (or done() holds); false after 10 s.
    bool TickUntil(CTransferDlg& dlg, const std::function<bool()>& done = {})
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (dlg.ModalResult() < 0 && !(done && done())) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            ui.Advance(static_cast<uint64_t>(dlg.m_period));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Inside a dialog script: the run ends on a box with this text, answered with OK (done() as for
    // TickUntil); the virtual milliseconds the box took to come. A run still waiting after 10 s fails
    // the test and is ended.
    uint64_t BoxEndsTheRun(CTransferDlg& dlg, const CString& text, const std::function<bool()>& done = {})
    {
        const uint64_t start = ui.NowMs();
        ui.ExpectBox(IDOK, text);
        if (!TickUntil(dlg, done)) {
            ADD_FAILURE() << "the run still waits at step " << dlg.m_step;
            dlg.EndDialog(IDABORT);
        }
        return ui.NowMs() - start;
    }

    std::vector<std::string> Log() const { return TextLines(CString(app.GetLogPath()).ToUtf8()); }

    VirtualTransferClock m_transferClock;
    FakeDeviceClock m_laserClock;
    FakeDeviceClock m_windClock{100000};
    wind::CWindReadings m_readings;
    CVXTacheonDriver m_tacheon{&m_laserClock};
    CVXWindDriver m_wind;
};

} // namespace vxtest
