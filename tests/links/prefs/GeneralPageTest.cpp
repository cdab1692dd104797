// The General page: the language list and its file request, the hidden rulebook list and check
// boxes written back as they were, and the whole-inch rule worked out on OK.
#include <gtest/gtest.h>

#include "links/CPreferencesGeneralPage.h"
#include "model/CMark.h"
#include "tests/links/prefs/PrefsFixture.h"

namespace {

using P = CPreferencesGeneralPage;

// Tests the General preferences page by writing configuration lines with Set, opening the
// preferences through OnPage, acting on the page and then checking what was stored with Bool, Int
// or Str, or checking the document's m_wholeInch. Every value a test depends on is set before
// OnPage opens the dialog, and each check after OnPage reads what OK or Cancel left behind.
// OnPage's script runs while the dialog is open and ends by clicking OK or Cancel on the sheet.
class GeneralPage : public vxtest::PrefsFixture {
protected:
    void AddLanguages()
    {
        Set("Language\\Choices\\1:String=english.lng,English,en-US");
        Set("Language\\Choices\\2:String=deutsch.lng,Deutsch,de-DE");
        Set("Language\\Choices\\3:String=francais.lng,Fran\xC3\xA7" "ais,fr-FR");
    }
    // Opens the dialog, runs the script on the General page, then OK or Cancel.
    void OnPage(std::function<void(P&)> script, int end = IDOK)
    {
        RunDocumentCommand([&](CPreferencesSheet& sheet) {
            script(sheet.m_generalPage);
            // Closing the sheet from inside the script lets each test act on the open page first,
            // while OK or Cancel decides what is stored.
            ui.Click(&sheet, end);
        });
    }
};

TEST_F(GeneralPage, OpensWithTextsAndOnlyTheOfferedControlsShown)
{
    OnPage([&](P& page) {
        EXPECT_EQ(CString(u"Language:"), ItemText(&page, P::IdLanguageButton));
        EXPECT_EQ(CString(u"*Vextra must be restarted for changes to take affect."), ItemText(&page, P::IdRestart));
        EXPECT_EQ(CString(u"Rulebook:"), ItemText(&page, P::IdRulebookLabel));
        EXPECT_EQ(CString(u"Enter Wind with Mark"), ItemText(&page, P::IdEnterWind));
        EXPECT_EQ(CString(u"Send 'Retire' info to database"), ItemText(&page, P::IdSendRetired));
        EXPECT_EQ(CString(), ItemText(&page, P::IdFullAffil)); // the key has no built-in text
        for (int id : {P::IdLanguageButton, P::IdLanguage, P::IdRestart, P::IdEnterWind})
            EXPECT_TRUE(Shown(&page, id)) << id;
        for (int id : {P::IdRulebookLabel, P::IdRulebook, P::IdSendRetired, P::IdShowNames, P::IdFullAffil,
                       P::IdReorder})
            EXPECT_FALSE(Shown(&page, id)) << id;
        // No Rulebook key is set here, so the list comes up on index 0, the first of its four
        // entries.
        EXPECT_EQ((std::vector<CString>{u"NCAA", u"USATF", u"World Athletics", u"High School"}),
                  ComboTexts(&page, P::IdRulebook));
        EXPECT_EQ(0, Combo(&page, P::IdRulebook)->GetCurSel());
        // Defaults: names last-first, retire info and reorder prompt on.
        EXPECT_EQ(BST_CHECKED, Checked(&page, P::IdShowNames));
        EXPECT_EQ(BST_CHECKED, Checked(&page, P::IdSendRetired));
        EXPECT_EQ(BST_CHECKED, Checked(&page, P::IdReorder));
        EXPECT_EQ(BST_UNCHECKED, Checked(&page, P::IdEnterWind));
    }, IDCANCEL);
}

TEST_F(GeneralPage, HiddenValuesAreWrittenBackUnchanged)
{
    Set("General\\SendRetiredInfo:Bool=0");
    Set("General\\ReorderAfter5:Bool=0");
    Set("General\\ShowNameLastFirst:Bool=0");
    Set("General\\ShowFullAffil:Bool=1");
    Set("General\\Rulebook:Int=2");
    OnPage([&](P& page) { EXPECT_EQ(2, Combo(&page, P::IdRulebook)->GetCurSel()); });
    EXPECT_FALSE(Bool(u"\\General\\SendRetiredInfo"));
    EXPECT_FALSE(Bool(u"\\General\\ReorderAfter5"));
    EXPECT_FALSE(Bool(u"\\General\\ShowNameLastFirst"));
    EXPECT_TRUE(Bool(u"\\General\\ShowFullAffil"));
    EXPECT_EQ(2, Int(u"\\General\\Rulebook"));
}

TEST_F(GeneralPage, ARulebookOutsideTheListIsStoredAsNoSelection)
{
    Set("General\\Rulebook:Int=7");
    // The list holds indexes 0 to 3, so 7 selects nothing (-1), and OK then stores -1 instead of
    // 7.
    OnPage([&](P& page) { EXPECT_EQ(-1, Combo(&page, P::IdRulebook)->GetCurSel()); });
    EXPECT_EQ(-1, Int(u"\\General\\Rulebook"));
}

TEST_F(GeneralPage, TheWholeInchRuleFollowsTheRulebookOnlyOnOk)
{
    struct Case {
        const char* line;
        uint8_t wholeInch;
    };
    // Rulebooks 0 and 3 give a whole-inch value of 1, and rulebooks 1 and 2 give 0. Seeding
    // m_wholeInch with 7 shows that Cancel leaves it alone and that only OK recomputes it.
    for (Case c : {Case{"General\\Rulebook:Int=0", 1}, Case{"General\\Rulebook:Int=1", 0},
                   Case{"General\\Rulebook:Int=3", 1}, Case{"General\\Rulebook:Int=2", 0}}) {
        Set(c.line);
        doc.m_wholeInch = 7;
        OnPage([](P&) {}, IDCANCEL);
        EXPECT_EQ(7, doc.m_wholeInch) << c.line;
        OnPage([](P&) {});
        EXPECT_EQ(c.wholeInch, doc.m_wholeInch) << c.line;
    }
}

TEST_F(GeneralPage, MarksAreCutToTheWholeInchOnlyAfterTheGeneralPageIsConfirmed)
{
    CMark mark;
    // 1250.30 inches is 104 feet 2.30 inches. Before OK the text contains 02.25; after OK with
    // rulebook 0 it contains 104'02.
    mark.m_value = 1250.30;
    auto shown = [&] {
        CString text;
        mark.FormatMark(&text, EventOtherThrow, 1, 0, doc.m_wholeInch != 0, 1, false);
        return text;
    };
    // Rulebook 0 from the start, yet nothing is cut until OK.
    EXPECT_NE(-1, shown().Find(u"02.25")) << shown().ToUtf8();
    OnPage([](P&) {}, IDCANCEL);
    EXPECT_NE(-1, shown().Find(u"02.25")) << shown().ToUtf8();
    OnPage([](P&) {});
    EXPECT_EQ(-1, shown().Find(u"02.25")) << shown().ToUtf8();
    EXPECT_NE(-1, shown().Find(u"104'02")) << shown().ToUtf8();
}

TEST_F(GeneralPage, ChecksAreStoredOnOkAndNotOnCancel)
{
    OnPage([&](P& page) { ui.Click(&page, P::IdEnterWind); }, IDCANCEL);
    EXPECT_FALSE(Bool(u"\\General\\EnterWindWithMark"));
    // Cancel kept nothing from the first click, so the box opens unchecked again and a single
    // click checks it.
    OnPage([&](P& page) { ui.Click(&page, P::IdEnterWind); });
    EXPECT_TRUE(Bool(u"\\General\\EnterWindWithMark"));
}

TEST_F(GeneralPage, WithoutLanguageFilesTheButtonIsDisabledAndNothingIsChosen)
{
    // There are no choice keys, so the list is empty. The unmatched xx-XX choice is kept unchanged
    // through OK.
    Set("Language\\Choice:String=xx-XX");
    OnPage([&](P& page) {
        EXPECT_EQ(0, Combo(&page, P::IdLanguage)->GetCount());
        EXPECT_FALSE(Enabled(&page, P::IdLanguageButton));
    });
    EXPECT_EQ(CString(u"xx-XX"), Str(u"\\Language\\Choice"));
}

TEST_F(GeneralPage, TheLanguageListShowsTheChoicesAndOkChoosesOne)
{
    AddLanguages();
    Set("Language\\Choice:String=de-DE");
    OnPage([&](P& page) {
        EXPECT_EQ((std::vector<CString>{u"English", u"Deutsch", CString::FromUtf8("Fran\xC3\xA7" "ais")}),
                  ComboTexts(&page, P::IdLanguage));
        // de-DE is the second choice, index 1. Choosing index 2 and then pressing Cancel keeps
        // de-DE, while OK stores that entry's third field, fr-FR.
        EXPECT_EQ(1, Combo(&page, P::IdLanguage)->GetCurSel());
        EXPECT_TRUE(Enabled(&page, P::IdLanguageButton));
        ui.Select(&page, P::IdLanguage, 2);
    }, IDCANCEL);
    EXPECT_EQ(CString(u"de-DE"), Str(u"\\Language\\Choice"));
    OnPage([&](P& page) { ui.Select(&page, P::IdLanguage, 2); });
    EXPECT_EQ(CString(u"fr-FR"), Str(u"\\Language\\Choice"));
}

TEST_F(GeneralPage, TheLanguageButtonSetsOrClearsTheFileRequestAtOnce)
{
    AddLanguages();
    OnPage([&](P& page) {
        // ExpectBox supplies the answer for the next message box. The button sets
        // app.m_writeLanguage at once, so it is still true after Cancel.
        ui.ExpectBox(IDYES, u"written to the currently selected language file.  Do you want to continue?");
        ui.Click(&page, P::IdLanguageButton);
    }, IDCANCEL);
    EXPECT_TRUE(app.m_writeLanguage);
    ASSERT_FALSE(ui.Boxes().empty());
    // The low four bits hold the button set and the next four bits hold the icon.
    EXPECT_EQ(MB_YESNO, ui.Boxes().back().type & 0x0F);
    EXPECT_EQ(MB_ICONQUESTION, ui.Boxes().back().type & 0xF0);
    OnPage([&](P& page) {
        ui.ExpectBox(IDNO, u"language strings");
        ui.Click(&page, P::IdLanguageButton);
    });
    EXPECT_FALSE(app.m_writeLanguage);
}

TEST_F(GeneralPage, TheRulebookListWritesAtOnceAndShowsItsOptions)
{
    // The list is hidden in this edition; its rule is kept for a screen that shows it.
    OnPage([&](P& page) {
        CComboBox* list = Combo(&page, P::IdRulebook);
        struct Case {
            int rulebook;
            bool retired, reorder;
        };
        // Rulebook 1 shows both the retire box and the reorder box, 3 shows neither, 0 shows only
        // the retire box, and 2 shows both.
        for (Case c : {Case{1, true, true}, Case{3, false, false}, Case{0, true, false}, Case{2, true, true}}) {
            list->SetCurSel(c.rulebook);
            // SetCurSel sends no CBN_SELCHANGE, so the notification is sent by hand. The handler
            // stores the rulebook at once, which is why 1 is still stored after Cancel.
            NotifyParentCommand(list, CBN_SELCHANGE);
            EXPECT_EQ(c.rulebook, Int(u"\\General\\Rulebook"));
            EXPECT_EQ(c.retired, Shown(&page, P::IdSendRetired)) << c.rulebook;
            EXPECT_EQ(c.reorder, Shown(&page, P::IdReorder)) << c.rulebook;
        }
        list->SetCurSel(1);
        NotifyParentCommand(list, CBN_SELCHANGE);
    }, IDCANCEL);
    EXPECT_EQ(1, Int(u"\\General\\Rulebook"));
}

} // namespace
