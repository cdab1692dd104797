// The program's command line: the one switch "autorun" (as /autorun or -autorun, any case) sets
// the autorun flag; everything else goes to the standard parser.
#pragma once

#include "platform/CCommandLineInfo.h"

class CVextraCommandLineInfo : public CCommandLineInfo {
public:
    // The flag to set; it is left as it is unless the switch is given.
    explicit CVextraCommandLineInfo(bool* autorun) : m_autorun(autorun) {}

    void ParseParam(const CString& param, bool isFlag, bool isLast) override;

private:
    bool* m_autorun;
};
