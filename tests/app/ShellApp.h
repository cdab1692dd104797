// The program's application object as tests hold it: the framework's half and the shell's half,
// with the plug-ins' presence set by hand. Screens offer a board, a laser or a wind gauge only
// while its plug-in is loaded; a test that shows them pretends the load instead of loading one.
#pragma once

#include <functional>

#include "app/CVextraAppBase.h"
#include "platform/CWinApp.h"

namespace vxtest {

class ShellApp : public CWinApp, public CVextraAppBase {
public:
    void PretendScoreboardLoaded(bool loaded = true) { m_scoreboardModule = loaded ? this : nullptr; }
    void PretendTacheonLoaded(bool loaded = true) { m_tacheonModule = loaded ? this : nullptr; }
    void PretendWindLoaded(bool loaded = true) { m_windModule = loaded ? this : nullptr; }
    void PretendPluginsLoaded(bool loaded = true)
    {
        PretendScoreboardLoaded(loaded);
        PretendTacheonLoaded(loaded);
        PretendWindLoaded(loaded);
    }

    // Called with each log line once it is in the log file, while the program waits: what the
    // other files hold at the moment a line appears.
    std::function<void(const CString&)> m_onLogLine;
    void AppendLogLine(const CString& text) override
    {
        CVextraAppBase::AppendLogLine(text);
        if (m_onLogLine)
            m_onLogLine(text);
    }
};

} // namespace vxtest
