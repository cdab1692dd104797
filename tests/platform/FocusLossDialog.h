// A small dialog whose focused control is hidden or disabled, for the tests of where keys go
// then, headless and in a real window: two fields, a button that hides or disables itself when
// pressed (a second button takes its place, as a measuring button gives way to another), a field
// after them and OK; a menu bar whose Help menu counts its About command.
#pragma once

#include <string>
#include <vector>

#include "platform/CDialog.h"
#include "platform/Resources.h"

namespace vxtest {

class CFocusLossDlg : public CDialog {
public:
    enum : int {
        IDD = 9020,
        kEventNo = 150,
        kLastName = 151,
        kWind = 152,
        kLaser = 153,
        kFirstName = 154,
        kMenu = 9021,
        kAbout = 160,
    };
    // What a press of the wind button does to it.
    enum class Loss { Hide, Disable };

    explicit CFocusLossDlg(Loss loss) : CDialog(IDD), m_loss(loss)
    {
        DialogTemplate t;
        t.id = IDD;
        t.caption = "Focus";
        t.cx = 220;
        t.cy = 110;
        t.items = {{kEventNo, WndKind::Edit, "7", 10, 10, 60, 14, WS_TABSTOP},
                   {kLastName, WndKind::Edit, "Smith", 80, 10, 120, 14, WS_TABSTOP},
                   {kWind, WndKind::PushButton, "Wind", 10, 35, 60, 20, WS_TABSTOP},
                   {kLaser, WndKind::PushButton, "Laser", 10, 35, 60, 20, WS_TABSTOP},
                   {kFirstName, WndKind::Edit, "Ann", 10, 65, 120, 14, WS_TABSTOP},
                   {IDOK, WndKind::PushButton, "OK", 150, 85, 60, 16, WS_TABSTOP}};
        t.items[3].hidden = true;
        t.menuId = kMenu;
        SetTemplate(t);
        CResources::AddMenu(kMenu, {MenuPopup("&Help", {MenuItem("&About", kAbout)})});
        MapCommand(kWind, &CFocusLossDlg::OnWind);
        MapCommand(kAbout, &CFocusLossDlg::OnAbout);
    }

    bool OnInitDialog() override
    {
        const bool focusLeft = CDialog::OnInitDialog();
        SetMenu(TemplateMenu());
        return focusLeft;
    }
    void OnAbout() { ++m_aboutRuns; }

    void OnWind()
    {
        ++m_windPresses;
        if (m_loss == Loss::Hide) {
            GetDlgItem(kWind)->ShowWindow(SW_HIDE);
            GetDlgItem(kLaser)->ShowWindow(SW_SHOW);
        } else {
            GetDlgItem(kWind)->EnableWindow(false);
        }
    }

    // The texts of the three fields, in window order.
    std::vector<std::string> Fields() const
    {
        std::vector<std::string> out;
        for (int id : {kEventNo, kLastName, kFirstName})
            out.push_back(GetDlgItemText(id).ToUtf8());
        return out;
    }
    static std::vector<std::string> FieldsAtStart() { return {"7", "Smith", "Ann"}; }

    Loss m_loss;
    int m_windPresses = 0;
    int m_aboutRuns = 0;
};

} // namespace vxtest
