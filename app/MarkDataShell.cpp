/*
 * Reads configuration values by path, with a fallback, and shows alerts whose text comes from the
 * configuration tree. Each accessor returns the fallback when the tree is absent or the path holds
 * no node of the asked type.
 */
#include "app/MarkDataShell.h"

#include "app/CVextraAppBase.h"
#include "foundation/KRNode.h"
#include "platform/CWinApp.h"

// dynamic_cast gives null when there is no application object or it is not a CVextraAppBase.
CVextraAppBase* MarkDataShell()
{
    // The program's application object is both the framework's application and the shell.
    return dynamic_cast<CVextraAppBase*>(AfxGetApp());
}

CString ConfigText(const CString& path, const CString& fallback)
{
    const KRString* node = ConfigRoot ? ConfigRoot->GetStringNode(path) : nullptr;
    return node ? node->m_value : fallback;
}

bool ConfigBool(const CString& path, bool fallback)
{
    const KRBool* node = ConfigRoot ? ConfigRoot->GetBool(path) : nullptr;
    return node ? node->m_value != 0 : fallback;
}

int ConfigInt(const CString& path, int fallback)
{
    const KRInt* node = ConfigRoot ? ConfigRoot->GetInt(path) : nullptr;
    return node ? node->m_value : fallback;
}

double ConfigFloat(const CString& path, double fallback)
{
    const KRFloat* node = ConfigRoot ? ConfigRoot->GetFloat(path) : nullptr;
    return node ? node->m_value : fallback;
}

int ProgramAlert(const CString& key, const CString& fallback, unsigned type)
{
    // The key is appended to "\Strings\Alerts\", so "PortSetTwice" reads
    // "\Strings\Alerts\PortSetTwice"; without that node the fallback text is shown.
    return AfxMessageBox(ConfigText(CString(u"\\Strings\\Alerts\\") + key, fallback), type);
}
