// Start-list and results payloads imported into the document: a start list (or schedule), then
// results over it. Whatever they say, the document left names only athletes it holds and saves
// and loads back the same.
#include "fuzz/ConfigSupport.h"
#include "fuzz/DocumentCheck.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/ResultsSupport.h"
#include "fuzz/FuzzText.h"
#include "platform/CWinApp.h"
#include "platform/Headless.h"
#include "results/CCommandProcessor.h"
#include "results/ResultsProtocol.h"

VX_FUZZ_TARGET(import)
{
    vxfuzz::RegisterNodeTypes();
    // Parameters: code set, schedule mode and offset, Yes answers; then the start list, a NUL,
    // and the results.
    vxfuzz::Input input(data, size);
    const uint8_t flags = input.Byte();
    const int yes = input.Byte() % 4;
    const CString text = vxfuzz::TextOf(input.Rest(), input.RestSize(), flags & 1);
    const int split = text.Find(u'\0');
    CString startList = split >= 0 ? text.Left(split) : text;
    const CString resultsText = split >= 0 ? text.Mid(split + 1) : CString();
    if (flags & 4)
        startList = results::AddTextOffset(startList);

    vxfuzz::ConfigScope scope;
    vxfuzz::ResultsServicesScope services;
    ConfigRoot->GetInt(u"\\Database\\CharMode")->m_value = flags & 1;
    CWinApp app;
    CHeadlessBackend ui;
    ui.SetFailureHandler([](const std::string&) {});
    for (int i = 0; i < yes; ++i)
        ui.ExpectBox(IDYES);

    CVextraDoc doc;
    CCommandProcessor processor;
    processor.m_document = &doc;
    doc.ParseStartList(startList + CString(u"\x03\x04"), (flags & 2) != 0, nullptr, &processor);
    doc.ParseResults(resultsText + CString(u"\x03\x04"), nullptr, &processor, &processor.m_resultFlight);
    doc.SortRoundsAndFlights();
    vxfuzz::CheckIndexes(doc);
    vxfuzz::CheckRoundTrip(vxfuzz::Save(doc));
}
