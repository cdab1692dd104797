// Installs the links' part of the document services: scoreboard posting, the preferences command,
// the port-in-use test and the device tests. Every program and test that needs them calls this.
#pragma once

void InstallLinksDocumentServices();
