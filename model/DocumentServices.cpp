#include "model/DocumentServices.h"

namespace {
CDocumentLinks* g_links = nullptr;
CDocumentResults* g_results = nullptr;
} // namespace

void SetDocumentLinks(CDocumentLinks* links) { g_links = links; }
CDocumentLinks* GetDocumentLinks() { return g_links; }
void SetDocumentResults(CDocumentResults* results) { g_results = results; }
CDocumentResults* GetDocumentResults() { return g_results; }
