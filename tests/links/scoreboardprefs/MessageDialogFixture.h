// The scoreboard message dialog's tests: a scoreboard host made from the configuration with the
// real driver's core, its message lines, and the dialog run on its own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "links/CScoreboardMessageDlg.h"
#include "links/CScoreboards.h"
#include "plugins/scoreboard/CVXScoreboard.h"
#include "tests/links/scoreboardprefs/PrefsFixture.h"

namespace prefstest {

inline CVXScoreboardBase* CreateBoard(KRGroup* root, CString* folder, CScoreboardHost* host)
{
    return new CVXScoreboard(root, folder ? *folder : CString(), host);
}

class MessageDialog : public prefstest::PrefsFixture {
protected:
    void MakeHost()
    {
        LoadScoreboardConfig(CString::FromUtf8(m_dir.path().string()), ConfigRoot);
        theScoreboards = new CScoreboards(&CreateBoard, ConfigRoot, false);
    }
    ~MessageDialog() override { CScoreboards::DeleteHost(); }
    std::vector<std::string> Lines()
    {
        std::vector<std::string> out;
        for (const MessageText* line = theScoreboards->NextMessage(nullptr); line;
             line = theScoreboards->NextMessage(line))
            out.push_back(line->m_text.ToUtf8());
        return out;
    }
    int Run(std::function<void(CDialog&)> script)
    {
        CScoreboardMessageDlg dlg;
        ui.ExpectDialog(CScoreboardMessageDlg::IDD, std::move(script));
        return static_cast<int>(dlg.DoModal());
    }
};

} // namespace prefstest
