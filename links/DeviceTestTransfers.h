// The device tests of the preference pages: the total station or the wind gauge measured into a
// scratch copy of the last event's first athlete. out gets the result text, unchanged when the
// official cancels.
#pragma once

class CString;
class CVextraDoc;
class CWnd;

void RunLaserDeviceTest(CVextraDoc& doc, CWnd* parent, CString* out);
void RunWindDeviceTest(CVextraDoc& doc, CWnd* parent, CString* out);
