// The results-server receiver as the socket runs it: received bytes in pieces through the
// decoder into the buffer, complete frames cut out, each frame's command found and the reply
// processed (start lists and results imported into the document). A character split across two
// pieces survives, and the document left is one that saves and loads back the same.
#include "fuzz/ConfigSupport.h"
#include "fuzz/DocumentCheck.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/ResultsSupport.h"
#include "platform/CWinApp.h"
#include "platform/Headless.h"
#include "results/CCommandProcessor.h"
#include "results/ResultsProtocol.h"

VX_FUZZ_TARGET(results)
{
    vxfuzz::RegisterNodeTypes();
    // Parameters: code set and schedule mode, piece size, how many questions are answered Yes.
    vxfuzz::Input input(data, size);
    const uint8_t flags = input.Byte();
    const size_t piece = 1 + input.Byte() * 4u;
    const int yes = input.Byte() % 4;
    const int charMode = flags & 1;

    vxfuzz::ConfigScope scope;
    vxfuzz::ResultsServicesScope services;
    ConfigRoot->GetInt(u"\\Database\\CharMode")->m_value = charMode;
    CWinApp app;
    CHeadlessBackend ui;
    ui.SetFailureHandler([](const std::string&) {});
    for (int i = 0; i < yes; ++i)
        ui.ExpectBox(IDYES);

    CVextraDoc doc;
    doc.m_parseStartList = (flags & 2) ? 1 : 0;
    CCommandProcessor processor;
    processor.m_document = &doc;

    results::CReplyDecoder decoder;
    results::CReplyBuffer buffer;
    CString received;
    for (size_t at = 0; at < input.RestSize(); at += piece) {
        const size_t n = std::min(piece, input.RestSize() - at);
        const CString chars = decoder.Decode(reinterpret_cast<const char*>(input.Rest() + at), static_cast<int>(n), charMode);
        received += chars;
        buffer.Append(chars);
        if (buffer.Overflowed()) {
            buffer.Clear();
            decoder.Reset();
            break;
        }
        CString frame;
        while (buffer.TakeFrame(frame)) {
            CString command;
            if (processor.FindFrame(command, frame))
                processor.ProcessReply(command, frame);
        }
    }
    if (!buffer.Overflowed() && received.GetLength() <= results::MaxFrameChars) {
        results::CReplyDecoder whole;
        VX_FUZZ_CHECK(whole.Decode(reinterpret_cast<const char*>(input.Rest()), static_cast<int>(input.RestSize()),
                                   charMode) == received);
    }
    doc.SortRoundsAndFlights();
    vxfuzz::CheckIndexes(doc);
    vxfuzz::CheckRoundTrip(vxfuzz::Save(doc));
}
