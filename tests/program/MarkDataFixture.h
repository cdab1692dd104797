// What every headless test of the mark-data window starts from: the shell's fixture with the
// results' and links' document services installed, and the window opened on its document.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CDataEntryEngine.h"
#include "program/CLiteMarkDataDlg.h"
#include "model/CVextraDoc.h"
#include "results/ResultsServices.h"
#include "tests/app/ShellFixture.h"
#include "tests/program/MarkDataDocument.h"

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
    // The window again on a document without the event an earlier case of a table left.
    std::unique_ptr<CLiteMarkDataDlg> OpenWithoutEarlierEvent()
    {
        if (this->doc.m_events.GetSize() > 0)
            this->doc.RemoveEvent(0);
        return Open();
    }

    // The window again, a high jump chosen, 101 typed and the bar set at 1.70.
    std::unique_ptr<CLiteMarkDataDlg> OpenHighJumpFor101At170()
    {
        auto dlg = OpenWithoutEarlierEvent();
        this->ui.Select(dlg.get(), 1432, 1); // High Jump
        this->ui.Type(dlg.get(), 1090, u"101");
        SetBar(*dlg, {KeyDigit1, KeyPoint, KeyDigit7, KeyDigit0});
        return dlg;
    }

    // A row of the marks grid as shown (row 0 is the heading).
    static std::vector<std::string> Row(CLiteMarkDataDlg& dlg, int row = 1)
    {
        std::vector<std::string> cells;
        for (int col = 0; col < dlg.Grid().GetColumnCount(); ++col)
            cells.push_back(dlg.Grid().GetItemText(row, col).ToUtf8());
        return cells;
    }
    // The keypad comes up, shows this entry when one is given, and gets these keys, one control id
    // each, Enter last.
    void ExpectKeypad(std::vector<int> keys, const char16_t* shown = nullptr)
    {
        this->ui.ExpectDialog(190, [this, keys, shown](CDialog& pad) {
            if (shown) {
                EXPECT_EQ(pad.GetDlgItemText(DisplayControl), CString(shown));
            }
            for (int key : keys)
                this->ui.Click(&pad, key);
        });
    }
    // A click on the bar height, and these keys typed over the height it shows; with an answer,
    // the question with this text then gets it.
    void SetBar(CLiteMarkDataDlg& dlg, std::vector<int> keys, int answer = 0,
                const char16_t* question = u"a new height for")
    {
        std::vector<int> all(8, KeyBackspace);
        all.insert(all.end(), keys.begin(), keys.end());
        all.push_back(KeyEnter);
        ExpectKeypad(all);
        if (answer)
            this->ui.ExpectBox(answer, question);
        this->ui.ClickCell(&dlg, 1423, 1, 0);
    }
    // The same with the height typed as text on the keypad.
    void SetBar(CLiteMarkDataDlg& dlg, const char16_t* height, int answer = 0,
                const char16_t* question = u"a new height for")
    {
        this->ui.ExpectDialog(190, [this, height](CDialog& pad) {
            for (int i = 0; i < 8; ++i)
                this->ui.Click(&pad, KeyBackspace);
            this->ui.TypeChars(&pad, height);
            this->ui.Click(&pad, KeyEnter);
        });
        if (answer)
            this->ui.ExpectBox(answer, question);
        this->ui.ClickCell(&dlg, 1423, 1, 0);
    }
    void SendMark(CLiteMarkDataDlg& dlg) { this->ui.ChooseMenu(&dlg, CLiteMarkDataDlg::CmdSendMark); }
    // The first athlete of the document's first flight.
    CAthlete& Athlete() { return this->doc.GetAthlete(0, 0, 0, 0); }
    // The same athlete as the document on disk holds him; none where the file holds no athlete.
    CAthlete AthleteOnDisk()
    {
        CVextraDoc back;
        back.SetDataFolder(this->doc.GetDataFolder());
        EXPECT_TRUE(back.LoadDataFile());
        if (back.m_events.GetSize() == 0 || back.GetFlight(0, 0, 0).m_athletes.GetSize() == 0)
            return CAthlete();
        return back.GetAthlete(0, 0, 0, 0);
    }
    // The first bar height of the first flight on disk.
    double BarOnDisk()
    {
        CVextraDoc back;
        back.SetDataFolder(this->doc.GetDataFolder());
        EXPECT_TRUE(back.LoadDataFile());
        return back.GetFlight(0, 0, 0).m_vertical.m_barHeights[0];
    }
};

using MarkDataFixture = WithMarkDataWindow<ShellFixture>;

} // namespace vxtest
