// The document's work that lives above the model: scoreboard posting, the preferences, the device
// tests and the results-server imports. The links and results libraries install these at start-up
// (an object of a static library is linked only when something names it, so each program and test
// installs them explicitly). A member called while its service is not installed throws
// CMissingServiceError: that is a set-up fault of the program or of a test fixture, and it must
// show at once (the window loop catches it, logs what it says and shows its error box) rather than
// let the member quietly do nothing.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "foundation/CString.h"

class CCommandProcessor;
class CTransferDlg;
class CVextraDoc;
class CWnd;

// A connection the document keeps open between transfers; the results link owns its type.
class CDocumentLink {
public:
    virtual ~CDocumentLink() = default;
};

class CDocumentLinks {
public:
    virtual ~CDocumentLinks() = default;
    virtual void SendMarkToScoreboards(CVextraDoc& doc, uint8_t markFlag, uint8_t showNow, int event, int round,
                                       int flight, int athlete) = 0;
    virtual void SendStandingsToScoreboards(CVextraDoc& doc, int event, int round, int flight, uint8_t jumpOff) = 0;
    virtual void OnPreferences(CVextraDoc& doc) = 0;
    virtual bool IsComPortFree(CVextraDoc& doc, int* port) = 0;
    virtual void RunTestLaserTransfer(CVextraDoc& doc, CWnd* parent, int event, int round, int flight,
                                      CString* out) = 0;
    virtual void RunTestWindTransfer(CVextraDoc& doc, CWnd* parent, int event, int round, int flight,
                                     CString* out) = 0;
};

class CDocumentResults {
public:
    virtual ~CDocumentResults() = default;
    virtual bool ParseStartList(CVextraDoc& doc, const CString& payload, bool scheduleMode, CTransferDlg* dialog,
                                CCommandProcessor* processor) = 0;
    virtual bool ParseResults(CVextraDoc& doc, const CString& payload, CTransferDlg* dialog,
                              CCommandProcessor* processor, int* resultFlight) = 0;
};

// Names the document member called and the install call that was missing.
class CMissingServiceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Null removes the services.
void SetDocumentLinks(CDocumentLinks* links);
CDocumentLinks* GetDocumentLinks();
void SetDocumentResults(CDocumentResults* results);
CDocumentResults* GetDocumentResults();
// The installed services for a document member; throw CMissingServiceError when none are.
CDocumentLinks& RequireDocumentLinks(const char* member);
CDocumentResults& RequireDocumentResults(const char* member);
