/*
 * Connects the document's link hooks to the links layer. A private class forwards each scoreboard,
 * preferences, port-check and device-test request to the matching free function.
 * InstallLinksDocumentServices hands one instance of it to SetDocumentLinks.
 */
#include "links/LinksServices.h"

#include "links/DeviceTestTransfers.h"
#include "links/PreferencesCommands.h"
#include "links/PreferencesLinkLists.h"
#include "links/ScoreboardPosting.h"
#include "model/CVextraDoc.h"
#include "model/DocumentServices.h"

namespace {

class CLinksDocumentServices final : public CDocumentLinks {
public:
    void SendMarkToScoreboards(CVextraDoc& doc, uint8_t markFlag, uint8_t showNow, int event, int round, int flight,
                               int athlete) override
    {
        PostMarkToScoreboards(doc, markFlag, showNow, event, round, flight, athlete);
    }
    void SendStandingsToScoreboards(CVextraDoc& doc, int event, int round, int flight, uint8_t jumpOff) override
    {
        PostStandingsToScoreboards(doc, event, round, flight, jumpOff);
    }
    void OnPreferences(CVextraDoc& doc) override { RunPreferencesCommand(doc); }
    // A null port pointer counts as not free. Otherwise the port must match none of the configured
    // device ports or scoreboard ports.
    bool IsComPortFree(CVextraDoc&, int* port) override { return port && ComPortFreeInConfig(*port); }
    // The event, round and flight are not used: the test always measures the last event's first athlete.
    void RunTestLaserTransfer(CVextraDoc& doc, CWnd* parent, int, int, int, CString* out) override
    {
        RunLaserDeviceTest(doc, parent, out);
    }
    void RunTestWindTransfer(CVextraDoc& doc, CWnd* parent, int, int, int, CString* out) override
    {
        RunWindDeviceTest(doc, parent, out);
    }
};

} // namespace

void InstallLinksDocumentServices()
{
    // Function-local static, so the pointer handed over stays valid for the program's life.
    // Repeated calls register the same object again.
    static CLinksDocumentServices services;
    SetDocumentLinks(&services);
}
