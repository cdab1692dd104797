/*
 * Keeps this module's services and configuration root in two file-level pointers and routes
 * configuration look-ups, alerts and the wait cursor through them. Each helper falls back to its
 * default while the pointer it needs is null, so the model also runs before either is installed.
 */
#include "model/ModelServices.h"

#include "foundation/KRNode.h"
#include "model/ModelLimits.h"

namespace {
CModelServices* g_services = nullptr;
KRGroup* g_configRoot = nullptr;
} // namespace

void SetModelServices(CModelServices* services) { g_services = services; }
CModelServices* GetModelServices() { return g_services; }
void SetModelConfigRoot(KRGroup* root) { g_configRoot = root; }
KRGroup* GetModelConfigRoot() { return g_configRoot; }

CString ModelText(const CString& path, const CString& fallback)
{
    if (g_configRoot) {
        if (KRString* node = g_configRoot->GetStringNode(path))
            return node->m_value;
    }
    return fallback;
}

int ModelInt(const CString& path, int fallback)
{
    if (g_configRoot) {
        if (KRInt* node = g_configRoot->GetInt(path))
            return node->m_value;
    }
    return fallback;
}

int ModelAlert(const CString& key, const CString& fallback, unsigned style)
{
    // The key is appended to the alert folder, so "FinalChanged" is read from
    // \Strings\Alerts\FinalChanged.
    CString text = ModelText(CString(u"\\Strings\\Alerts\\") + key, fallback);
    // Without services the result is 1, the same as an OK press.
    return g_services ? g_services->Alert(text, style) : 1;
}

CModelWaitCursor::CModelWaitCursor()
{
    if (g_services)
        g_services->BeginWaitCursor();
}

CModelWaitCursor::~CModelWaitCursor()
{
    if (g_services)
        g_services->EndWaitCursor();
}

void AlertModelLimit(const char16_t* key, const char16_t* fallback)
{
    ModelAlert(CString(key), CString(fallback), AlertWarning);
}
