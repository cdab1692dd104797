// Installs every document service the results program needs: the links' part first, then the
// results-server imports and the transfer dialog's results-server conversation. The program calls
// this before it makes the document; tests that import or talk to the results server call it in
// their fixtures.
#pragma once

void InstallResultsServices();
