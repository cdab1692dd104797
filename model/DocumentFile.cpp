// The document file in the data folder and its numbered backups.
#include "model/CVextraDoc.h"

std::string CVextraDoc::GetDataFilePath() const { return m_dataFolder + "/" + m_programName + ".dat"; }

bool CVextraDoc::SaveDataFile() { return false; }
bool CVextraDoc::LoadDataFile() { return true; }
bool CVextraDoc::SaveBackupFile() { return false; }
