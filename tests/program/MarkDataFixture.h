// What every headless test of the mark-data window starts from: the shell's fixture with the
// results' and links' document services installed, and the window opened on its document.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "program/CLiteMarkDataDlg.h"
#include "model/CVextraDoc.h"
#include "results/ResultsServices.h"
#include "tests/app/ShellFixture.h"

namespace vxtest {

// The mark-data window on a document, as the view opens it.
inline std::unique_ptr<CLiteMarkDataDlg> OpenMarkDataWindow(CVextraDoc& doc)
{
    auto dlg = std::make_unique<CLiteMarkDataDlg>();
    dlg->m_pDoc = &doc;
    EXPECT_TRUE(dlg->Create(CLiteMarkDataDlg::IDD));
    return dlg;
}

// Any fixture with a shell and a document, plus the results' and links' document services and the
// mark-data window (its placement not yet restored), for tests that drive a lower layer's screens
// from the window.
template <class Base>
class WithMarkDataWindow : public Base {
protected:
    WithMarkDataWindow()
    {
        InstallResultsServices();
        CLiteMarkDataDlg::ForgetPlacementRestored();
    }

    std::unique_ptr<CLiteMarkDataDlg> Open() { return OpenMarkDataWindow(this->doc); }
};

using MarkDataFixture = WithMarkDataWindow<ShellFixture>;

} // namespace vxtest
