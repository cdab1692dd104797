// The device tests of the preference pages: the total station or the wind gauge measured into a
// scratch copy of the last event's first athlete. out gets the result text, unchanged when the
// official cancels.
#pragma once

class CMark;
class CString;
class CVextraDoc;
class CWnd;

// The total station measured into the scratch copy; false when the official cancelled or the run
// failed, else measured (when given) gets the mark as measured. Nothing is stored or posted.
bool MeasureLaserDeviceTest(CVextraDoc& doc, CWnd* parent, CMark* measured);
void RunLaserDeviceTest(CVextraDoc& doc, CWnd* parent, CString* out);
void RunWindDeviceTest(CVextraDoc& doc, CWnd* parent, CString* out);
