// Every results-server request opens the transfer dialog on the results' conversation: with no
// server listening it ends at once with the connect failure.
#include <gtest/gtest.h>

#include "foundation/KRNode.h"
#include "links/CTransferDlg.h"
#include "model/CVXFlight.h"
#include "results/ResultsServices.h"
#include "tests/app/ShellFixture.h"
#include "tests/support/FakeTcpPeer.h"

namespace {

class ResultsServerModes : public vxtest::ShellFixture {
protected:
    ResultsServerModes()
    {
        InstallResultsServices();
        doc.AddEvent(7, 1, 1);
        doc.GetFlight(0, 0, 0).AddAthlete();
    }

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
};

TEST_F(ResultsServerModes, ResultsServerModesEndAtOnceWithTheConnectFailure)
{
    // A server address where nothing listens: the connect is refused at once.
    ConfigRoot->AddLine(CString(u"Database\\Communication\\ConnectionType:Int=-1"));
    ConfigRoot->AddLine(CString(u"Database\\Communication\\Network\\IPAddress:String=127.0.0.1"));
    ConfigRoot->AddLine(CString::Formatted(u"Database\\Communication\\Network\\Port:Int=%d",
                                           static_cast<int>(vxtest::UnusedTcpPort())));
    for (int mode : {0x01, 0x02, 0x04, 0x08, 0x10, 0x200, 0x400}) {
        SCOPED_TRACE(mode);
        CTransferDlg dlg;
        Request(dlg, mode);
        bool startShown = true;
        ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
            startShown = d.GetDlgItem(1071)->GetShownFlag();
            ui.ExpectBox(IDOK, "The attempt to connect was rejected.");
            ui.Advance(dlg.m_period);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_FALSE(startShown);
    }
}

} // namespace
