/*
 * Registers the results program's document services. The links' services go in first, then a
 * static adapter whose two parse calls forward to the start-list and results importers, and last
 * the factory the transfer dialog uses for its results-server conversation.
 */
#include "results/ResultsServices.h"

#include "links/CTransferDlg.h"
#include "links/LinksServices.h"
#include "model/CVextraDoc.h"
#include "model/DocumentServices.h"
#include "results/ResultsImport.h"
#include "results/ResultsServerTransfer.h"

namespace {

class CResultsDocumentServices final : public CDocumentResults {
public:
    bool ParseStartList(CVextraDoc& doc, const CString& payload, bool scheduleMode, CTransferDlg* dialog,
                        CCommandProcessor* processor) override
    {
        return ImportStartList(doc, payload, scheduleMode, dialog, processor);
    }
    bool ParseResults(CVextraDoc& doc, const CString& payload, CTransferDlg* dialog, CCommandProcessor* processor,
                      int* resultFlight) override
    {
        return ImportResults(doc, payload, dialog, processor, resultFlight);
    }
};

} // namespace

void InstallResultsServices()
{
    InstallLinksDocumentServices();
    // Static, so the pointer handed to SetDocumentResults stays valid for the life of the program.
    static CResultsDocumentServices services;
    SetDocumentResults(&services);
    CTransferDlg::SetResultsServerMachine(&MakeResultsServerTransfer);
}
