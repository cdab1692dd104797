// The results-server imports of a reply's payload into the document.
#pragma once

class CCommandProcessor;
class CString;
class CTransferDlg;
class CVextraDoc;

// Start lists (or, in schedule mode, one schedule entry; true once it is added). Progress goes to
// the dialog when there is one; the processor gets the reply status of an overwrite question.
bool ImportStartList(CVextraDoc& doc, const CString& payload, bool scheduleMode, CTransferDlg* dialog,
                     CCommandProcessor* processor);
// The results of one flight; true when the flight took its place in the model. resultFlight gets
// the flight number of the header.
bool ImportResults(CVextraDoc& doc, const CString& payload, CTransferDlg* dialog, CCommandProcessor* processor,
                   int* resultFlight);
