// Shared by the targets that need a configuration: the node types, registered once, a small tree
// as the program's root, and the lines a tree writes.
#pragma once

#include <string>
#include <vector>

#include "app/CVextraAppBase.h"
#include "foundation/KRNode.h"
#include "fuzz/FuzzText.h"

namespace vxfuzz {

inline void RegisterNodeTypes()
{
    static const bool once = (KRRegisterTypes(), true);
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

// A small tree with the program's shapes: groups, a value of every type, the texts and the
// language choice. Parsing over the whole default tree costs far more than the parse under test,
// for nothing the parse would do differently.
inline const char16_t* const kSmallLines[] = {
    u"General\\:=",
    u"General\\Rulebook:Int=0",
    u"General\\FontName:String=Arial",
    u"General\\FontSize:Int,1,8,20=14",
    u"General\\AutoSave:Bool=1",
    u"Database\\:=",
    u"Database\\CharMode:Int=0",
    u"Tacheon\\:=",
    u"Tacheon\\Control\\:=",
    u"Tacheon\\Control\\Near\\:=",
    u"Tacheon\\Control\\Near\\SlopeDist:Float=0",
    u"Language\\:=",
    u"Language\\Choices\\:=",
    u"Language\\Choice:String=en_US",
    u"Scoreboards\\:=",
    u"Strings\\:=",
    u"Strings\\General\\:=",
    u"Strings\\General\\OK:String=OK",
    u"Strings\\General\\Cancel:String=Cancel",
    u"Strings\\MarkTypes\\:=",
    u"Strings\\MarkTypes\\Foul:String=X",
    u"Strings\\Alerts\\:=",
    u"Strings\\Alerts\\ErrReadReg:String=The configuration file could not be read.",
    nullptr,
};

// Sets the program's configuration root to a small tree for one input and deletes it afterwards.
class ConfigScope {
public:
    ConfigScope() : m_saved(ConfigRoot) { ConfigRoot = new KRegistry(kSmallLines); }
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
