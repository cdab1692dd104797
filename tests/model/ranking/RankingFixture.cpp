/*
 * Builds one configuration registry for all tests, writes the rulebook into it, and reports
 * success only when \General\Rulebook reads back that value.
 */
#include "RankingFixture.h"

#include "foundation/KRNode.h"

namespace vxtest {

bool SetRulebook(int rulebook)
{
    static KRegistry* root = [] {
        KRRegisterTypes();
        KRegistry* made = new KRegistry();
        made->AddLine(CString(u"General\\:="));
        return made;
    }();
    SetModelConfigRoot(root);
    if (!root->AddLine(CString::Formatted(u"General\\Rulebook:Int=%d", rulebook)))
        return false;
    const KRInt* node = root->GetInt(CString(u"\\General\\Rulebook"));
    return node && node->m_value == rulebook;
}

} // namespace vxtest
