// The document's members that forward to services above the model: without the services
// installed each one fails at once, naming itself, instead of quietly doing nothing.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "model/CVextraDoc.h"
#include "model/DocumentServices.h"

namespace {

// Each test runs with no document services installed. The constructor saves the installed pointers
// before clearing them, and the destructor restores them so later tests see the original services.
class DocumentServices : public ::testing::Test {
protected:
    DocumentServices() : m_links(GetDocumentLinks()), m_results(GetDocumentResults())
    {
        SetDocumentLinks(nullptr);
        SetDocumentResults(nullptr);
    }
    ~DocumentServices() override
    {
        SetDocumentLinks(m_links);
        SetDocumentResults(m_results);
    }
    CDocumentLinks* m_links;
    CDocumentResults* m_results;
};

// Each forwarding member must throw CMissingServiceError. Its message must name the member as
// "CVextraDoc::<member>:" and say which service group is missing. A normal return is reported as a
// failure.
TEST_F(DocumentServices, AMemberWithoutItsServiceFailsNamingItself)
{
    CVextraDoc doc;
    CString out(u"unchanged");
    int port = 1;
    struct Case {
        const char* member;
        const char* service;
        std::function<void()> call;
    };
    // Each case pairs a member with the service group it forwards to. The lambdas capture doc, out
    // and port by reference so the calls act on the same objects.
    const Case cases[] = {
        {"SendMarkToScoreboards", "links", [&] { doc.SendMarkToScoreboards(1, 0, 0, 0, 0, 0); }},
        {"SendStandingsToScoreboards", "links", [&] { doc.SendStandingsToScoreboards(0, 0, 0, 0); }},
        {"OnPreferences", "links", [&] { doc.OnPreferences(); }},
        {"IsComPortFree", "links", [&] { doc.IsComPortFree(&port); }},
        {"RunTestLaserTransfer", "links", [&] { doc.RunTestLaserTransfer(nullptr, 0, 0, 0, &out); }},
        {"RunTestWindTransfer", "links", [&] { doc.RunTestWindTransfer(nullptr, 0, 0, 0, &out); }},
        {"ParseStartList", "results", [&] { doc.ParseStartList(CString(u"x"), false, nullptr, nullptr); }},
        {"ParseResults", "results", [&] { doc.ParseResults(CString(u"x"), nullptr, nullptr, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        try {
            c.call();
            ADD_FAILURE() << "returned without its service";
        } catch (const CMissingServiceError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(std::string("CVextraDoc::") + c.member + ":"), std::string::npos) << what;
            EXPECT_NE(what.find(std::string("the document's ") + c.service + " services are not installed"),
                      std::string::npos)
                << what;
        }
    }
    // The transfer members throw before writing to their output string, so out still holds its
    // starting text.
    EXPECT_EQ(out, CString(u"unchanged"));
}

// Installed services are called, and with them nothing throws.
TEST_F(DocumentServices, InstalledServicesAreCalled)
{
    // Each override only counts the call. IsComPortFree returns ++calls > 0 so it both counts and
    // returns true.
    struct Links : CDocumentLinks {
        void SendMarkToScoreboards(CVextraDoc&, uint8_t, uint8_t, int, int, int, int) override { ++calls; }
        void SendStandingsToScoreboards(CVextraDoc&, int, int, int, uint8_t) override { ++calls; }
        void OnPreferences(CVextraDoc&) override { ++calls; }
        bool IsComPortFree(CVextraDoc&, int*) override { return ++calls > 0; }
        void RunTestLaserTransfer(CVextraDoc&, CWnd*, int, int, int, CString*) override { ++calls; }
        void RunTestWindTransfer(CVextraDoc&, CWnd*, int, int, int, CString*) override { ++calls; }
        int calls = 0;
    } links;
    struct Results : CDocumentResults {
        bool ParseStartList(CVextraDoc&, const CString&, bool, CTransferDlg*, CCommandProcessor*) override
        {
            return ++calls > 0;
        }
        bool ParseResults(CVextraDoc&, const CString&, CTransferDlg*, CCommandProcessor*, int*) override
        {
            return ++calls > 0;
        }
        int calls = 0;
    } results;
    SetDocumentLinks(&links);
    SetDocumentResults(&results);
    CVextraDoc doc;
    int port = 1;
    doc.SendMarkToScoreboards(1, 0, 0, 0, 0, 0);
    doc.SendStandingsToScoreboards(0, 0, 0, 0);
    doc.OnPreferences();
    EXPECT_TRUE(doc.IsComPortFree(&port));
    doc.RunTestLaserTransfer(nullptr, 0, 0, 0, nullptr);
    doc.RunTestWindTransfer(nullptr, 0, 0, 0, nullptr);
    EXPECT_TRUE(doc.ParseStartList(CString(u"x"), false, nullptr, nullptr));
    EXPECT_TRUE(doc.ParseResults(CString(u"x"), nullptr, nullptr, nullptr));
    // Six link members and two result members were called, once each, so every member forwards to
    // its installed service.
    EXPECT_EQ(links.calls, 6);
    EXPECT_EQ(results.calls, 2);
    // Clears the installed pointers before links and results go out of scope, so no pointer to a
    // destroyed local stays installed until the fixture restores the saved ones.
    SetDocumentLinks(nullptr);
    SetDocumentResults(nullptr);
}

} // namespace
