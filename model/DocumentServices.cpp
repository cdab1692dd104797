/*
 * Holds one installed links service and one installed results service in file-level pointers. The
 * setters only store a pointer, and nothing here deletes the objects. The getters return whatever
 * is installed, null included. The Require functions turn an absent service into a
 * CMissingServiceError naming the document member that asked.
 */
#include "model/DocumentServices.h"

#include <string>

namespace {
CDocumentLinks* g_links = nullptr;
CDocumentResults* g_results = nullptr;
} // namespace

void SetDocumentLinks(CDocumentLinks* links) { g_links = links; }
CDocumentLinks* GetDocumentLinks() { return g_links; }
void SetDocumentResults(CDocumentResults* results) { g_results = results; }
CDocumentResults* GetDocumentResults() { return g_results; }

CDocumentLinks& RequireDocumentLinks(const char* member)
{
    if (!g_links)
        throw CMissingServiceError(std::string("CVextraDoc::") + member +
                                   ": the document's links services are not installed (InstallLinksDocumentServices)");
    return *g_links;
}

CDocumentResults& RequireDocumentResults(const char* member)
{
    if (!g_results)
        throw CMissingServiceError(std::string("CVextraDoc::") + member +
                                   ": the document's results services are not installed (InstallResultsServices)");
    return *g_results;
}
