// The document services the results imports run through, installed for one input and put back
// afterwards, as every body leaves the globals it found.
#pragma once

#include "model/DocumentServices.h"
#include "results/ResultsServices.h"

namespace vxfuzz {

class ResultsServicesScope {
public:
    ResultsServicesScope() : m_links(GetDocumentLinks()), m_results(GetDocumentResults()) { InstallResultsServices(); }
    ~ResultsServicesScope()
    {
        SetDocumentLinks(m_links);
        SetDocumentResults(m_results);
    }
    ResultsServicesScope(const ResultsServicesScope&) = delete;
    ResultsServicesScope& operator=(const ResultsServicesScope&) = delete;

private:
    CDocumentLinks* m_links;
    CDocumentResults* m_results;
};

} // namespace vxfuzz
