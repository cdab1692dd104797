/*
 * Keeps pointers into a configuration tree for the scoreboard code. LoadScoreboardConfig records
 * the root and the folder, hides "\Scoreboard\", caches "\Scoreboards\", and builds a
 * "\Scoreboards\Scripts\" group holding one numbered string per ".ovb" file found.
 * NextScoreboardConfig walks the numbered groups and NextScoreboardScript walks the script
 * strings; the Count and At functions are built on these walks. Every lookup reads the file-scope
 * pointers, so LoadScoreboardConfig must run first; before it, and after ForgetScoreboardConfig,
 * lookups find nothing. AddScoreboardConfig appends a group numbered one past the largest and
 * fills it with default keys.
 */
#include "links/ScoreboardConfig.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "foundation/CStringEx.h"
#include "foundation/KRNode.h"

namespace {

// State shared by every function below: all four are set by LoadScoreboardConfig, and the two
// group pointers are cleared by ForgetScoreboardConfig.
CString theScriptsFolder;
KRGroup* theScoreboardsGroup = nullptr;
KRGroup* theScriptsGroup = nullptr;
KRGroup* theConfigRoot = nullptr;

// True when CStringEx::ParseInt accepts the name with base argument 0; number may be null when
// only the test is wanted.
bool NumberedName(const CString& name, int32_t* number)
{
    CStringEx text(name);
    int32_t value = 0;
    if (!text.ParseInt(value, 0))
        return false;
    if (number)
        *number = value;
    return true;
}

// Only groups whose names parse count as scoreboard configurations, so a child such as "Scripts"
// is skipped when its name does not parse.
bool IsNumberedGroup(const KRNode* node)
{
    return node && node->IsGroup() && NumberedName(node->GetName(), nullptr);
}

// Script files of the folder, by name, so the numbering does not depend on the directory order.
std::vector<std::string> FindScripts(const CString& folder)
{
    std::vector<std::string> names;
    // The error_code overloads keep a missing or unreadable folder from throwing: the loop stops
    // at the first error and returns whatever it has collected, possibly nothing.
    std::error_code ec;
    const std::filesystem::path dir(folder.ToUtf8());
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const std::string name = it->path().filename().string();
        // Keeps names longer than the suffix that end in ".ovb", compared case-sensitively. Names
        // holding CR or LF are dropped because each name is appended to a single configuration
        // line below.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ovb") == 0 &&
            name.find_first_of("\r\n") == std::string::npos)
            names.push_back(name);
    }
    // Sorting fixes the numbering: "b.ovb" and "a.ovb" become 1 for "a.ovb" and 2 for "b.ovb",
    // whatever order the directory gives.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

void LoadScoreboardConfig(const CString& folder, KRGroup* root)
{
    // A null root falls back to ConfigRoot. If that is also null, the function returns with the
    // cached groups cleared, and every lookup then finds nothing.
    if (!root)
        root = ConfigRoot;
    theConfigRoot = root;
    theScriptsFolder = folder;
    // Cleared before the lookups so that a failed load never leaves pointers into an earlier tree.
    theScoreboardsGroup = nullptr;
    theScriptsGroup = nullptr;
    if (!root)
        return;
    if (KRGroup* single = root->GetGroup(CString("\\Scoreboard\\")))
        single->KSetFlag(KRSTATE_HIDDEN, true);
    theScoreboardsGroup = root->GetGroup(CString("\\Scoreboards\\"));
    // The ":=" line form is expected to give a group. Any other node leaves theScriptsGroup null
    // and the script list empty.
    KRNode* node = root->AddLine(CString("\\Scoreboards\\Scripts\\:="));
    theScriptsGroup = (node && node->IsGroup()) ? static_cast<KRGroup*>(node) : nullptr;
    if (!theScriptsGroup)
        return;
    // The list is rebuilt from the folder on every load, so the group is kept out of saving.
    theScriptsGroup->KSetFlag(KRSTATE_SAVE, false);
    int number = 1;
    for (const std::string& name : FindScripts(folder)) {
        // Adds entries such as "1:String=a.ovb", numbered from 1 in sorted order.
        theScriptsGroup->AddLine(CString::Formatted("%ld%s%s", number, CString(":String="), CString::FromUtf8(name)));
        ++number;
    }
}

void ForgetScoreboardConfig()
{
    theScoreboardsGroup = nullptr;
    theScriptsGroup = nullptr;
}

const CString& ScoreboardScriptsFolder() { return theScriptsFolder; }

KRGroup* NextScoreboardConfig(KRGroup* after)
{
    if (!theScoreboardsGroup)
        return nullptr;
    // The walk starts at the first child, or at the sibling after the given group, and skips any
    // node that is not a numbered group.
    KRNode* node = after ? KRGroup::NextSibling(after) : theScoreboardsGroup->GetFirstChild();
    for (; node; node = KRGroup::NextSibling(node))
        if (IsNumberedGroup(node))
            return static_cast<KRGroup*>(node);
    return nullptr;
}

int CountScoreboardConfigs()
{
    int count = 0;
    for (KRGroup* g = NextScoreboardConfig(nullptr); g; g = NextScoreboardConfig(g))
        ++count;
    return count;
}

KRGroup* ScoreboardConfigAt(int index)
{
    if (index < 0)
        return nullptr;
    KRGroup* g = NextScoreboardConfig(nullptr);
    // The index counts numbered groups only, from 0. For example, index 1 gives the second
    // numbered group; an index past the end gives null.
    while (g && index-- > 0)
        g = NextScoreboardConfig(g);
    return g;
}

KRGroup* AddScoreboardConfig()
{
    // Numbering goes one past the largest, so gaps are not reused: groups 1 and 3 give a new group
    // 4, and no groups give 1.
    int32_t largest = 0;
    for (KRGroup* g = NextScoreboardConfig(nullptr); g; g = NextScoreboardConfig(g)) {
        int32_t n = 0;
        if (NumberedName(g->GetName(), &n) && n > largest)
            largest = n;
    }
    if (!theScoreboardsGroup)
        return nullptr;
    // Adds a line such as "4\:=", the form that yields a group.
    KRNode* node = theScoreboardsGroup->AddLine(CString::Formatted("%ld\\:=", largest + 1));
    if (!node || !node->IsGroup())
        return nullptr;
    auto* group = static_cast<KRGroup*>(node);
    CString name("Scoreboard");
    // Uses the configured default name when the string exists; otherwise the name stays
    // "Scoreboard".
    if (theConfigRoot)
        if (KRString* text = theConfigRoot->GetStringNode(CString("\\Strings\\Dialogs\\Preferences\\Scoreboard\\DefaultName")))
            name = text->m_value;
    group->AddLine(CString("Name:String=") + name);
    static const char* const kDefaults[] = {
        "MetricScript:String=", "EnglishScript:String=", "StandingsScript:String=",
        "SerialPort:String=0,9600,8,N,1.0,0", "CharMode:Int=0", "MinUpdateDelay:Int=0", "ResultsMode:Int=1",
        "ResultsAllow:Int=2", "PageMode:Int=1", "PageSize:Int=1", "PageMax:Int=-1", "PageTime:Int=5000",
        "IncludeFirst:Bool=0", "AffilAbbr:Bool=0", "AutoDisplayMark:Bool=0", "AutoDisplayNext:Bool=0",
        "AutoConvert:Bool=0", "OutputValidSim:Bool=1", "AutoConvertWaitTime:Int=3000", "OutputAthleteTimer:Bool=0",
    };
    for (const char* line : kDefaults)
        group->AddLine(CString(line));
    return group;
}

KRString* NextScoreboardScript(KRString* after)
{
    if (!theScriptsGroup)
        return nullptr;
    KRNode* node = after ? KRGroup::NextSibling(after) : theScriptsGroup->GetFirstChild();
    // Unlike the configuration walk, this walk stops at the first child that is not a string
    // instead of skipping it. Count and At therefore cover only the leading strings.
    if (!node || node->GetTypeName() != KRTypeNameString())
        return nullptr;
    return static_cast<KRString*>(node);
}

int CountScoreboardScripts()
{
    int count = 0;
    for (KRString* s = NextScoreboardScript(nullptr); s; s = NextScoreboardScript(s))
        ++count;
    return count;
}

KRString* ScoreboardScriptAt(int index)
{
    if (index < 0)
        return nullptr;
    KRString* s = NextScoreboardScript(nullptr);
    // Same indexing as ScoreboardConfigAt: from 0, with null past the end.
    while (s && index-- > 0)
        s = NextScoreboardScript(s);
    return s;
}
