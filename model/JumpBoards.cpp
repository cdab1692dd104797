/*
 * Keeps a pointer to the boards group of the configuration tree and finds boards among its
 * children. Counting and lookup walk the children on every call. They skip any child whose name
 * does not parse as a number, so a board's index is its position among the numbered children in
 * child order, not the number in its name. kRegistration is built from the same default lines that
 * RegisterJumpBoardDefaults passes.
 */
#include "model/JumpBoards.h"

#include <iterator>

#include "foundation/BuiltInDefaults.h"
#include "foundation/CStringEx.h"
#include "foundation/KRNode.h"
#include "model/ModelServices.h"

KRGroup* JumpBoardGroup = nullptr;

namespace {

const char16_t* const kJumpBoardDefaults[] = {
    u"Tacheon\\Control\\Boards\\0\\Name:String=Board 1", u"Tacheon\\Control\\Boards\\0\\Offset:Float=0",
    u"Tacheon\\Control\\Boards\\1\\Name:String=Board 2", u"Tacheon\\Control\\Boards\\1\\Offset:Float=0",
    u"Tacheon\\Control\\Boards\\2\\Name:String=Board 3", u"Tacheon\\Control\\Boards\\2\\Offset:Float=0",
    u"Tacheon\\Control\\Boards\\3\\Name:String=Board 4", u"Tacheon\\Control\\Boards\\3\\Offset:Float=0",
    u"Tacheon\\Control\\Boards\\4\\Name:String=Board 5", u"Tacheon\\Control\\Boards\\4\\Offset:Float=0",
    u"Tacheon\\Control\\Boards\\5\\Name:String=Board 6", u"Tacheon\\Control\\Boards\\5\\Offset:Float=0",
};

const DefaultLinesRegistration kRegistration(kJumpBoardDefaults, std::size(kJumpBoardDefaults));

// A board is a child group whose name begins with a number (decimal, 0x hexadecimal, 0 octal).
bool IsBoard(const KRGroup* group)
{
    // Base 0 lets ParseInt choose decimal, hexadecimal or octal from the prefix. Only whether the
    // name parses matters; the number itself is dropped.
    CStringEx name(group->GetName());
    int32_t number = 0;
    return name.ParseInt(number, 0);
}

} // namespace

void RegisterJumpBoardDefaults() { RegisterDefaultLines(kJumpBoardDefaults, std::size(kJumpBoardDefaults)); }

KRGroup* CacheJumpBoardGroup(KRGroup* configRoot)
{
    // A null root clears the cache rather than keeping a group from an earlier tree.
    JumpBoardGroup = configRoot ? configRoot->GetGroup(u"\\Tacheon\\Control\\Boards\\") : nullptr;
    return JumpBoardGroup;
}

KRGroup* CacheJumpBoardGroup() { return CacheJumpBoardGroup(GetModelConfigRoot()); }

void ForgetJumpBoardGroup() { JumpBoardGroup = nullptr; }

int CountJumpBoards()
{
    // There are no boards until a group is cached, and none again after ForgetJumpBoardGroup.
    if (!JumpBoardGroup)
        return 0;
    int n = 0;
    for (KRGroup* g = JumpBoardGroup->NextChildGroup(nullptr); g; g = JumpBoardGroup->NextChildGroup(g))
        if (IsBoard(g))
            ++n;
    return n;
}

KRGroup* GetJumpBoard(int n)
{
    if (!JumpBoardGroup || n < 0)
        return nullptr;
    // n counts down only on boards. For children "0", "Extra", "1", GetJumpBoard(1) passes over
    // "Extra" and returns "1"; an n past the last board gives null.
    for (KRGroup* g = JumpBoardGroup->NextChildGroup(nullptr); g; g = JumpBoardGroup->NextChildGroup(g))
        if (IsBoard(g) && n-- == 0)
            return g;
    return nullptr;
}
