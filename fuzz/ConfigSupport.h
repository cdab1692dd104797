// Shared by the configuration targets: the program's node types and default lines, registered
// once, and the lines a tree writes.
#pragma once

#include <string>
#include <vector>

#include "app/CVextraAppBase.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/KRNode.h"
#include "fuzz/FuzzText.h"

namespace vxfuzz {

inline void RegisterConfigDefaults()
{
    static const bool once = [] {
        KRRegisterTypes();
        RegisterAppDefaultLines();
        return true;
    }();
    (void)once;
}

inline std::vector<std::u16string> WrittenLines(const KRNode& node)
{
    std::vector<std::u16string> lines;
    node.EmitLines(
        [](const CString& line, void* context) { static_cast<std::vector<std::u16string>*>(context)->push_back(line.str()); },
        &lines, CString());
    return lines;
}

// Sets the program's configuration root for one input and deletes it afterwards.
class ConfigScope {
public:
    ConfigScope() : m_saved(ConfigRoot) { ConfigRoot = new KRegistry(DefaultConfigLines()); }
    ~ConfigScope()
    {
        delete ConfigRoot;
        ConfigRoot = m_saved;
    }
    ConfigScope(const ConfigScope&) = delete;
    ConfigScope& operator=(const ConfigScope&) = delete;

private:
    KRegistry* m_saved;
};

} // namespace vxfuzz
