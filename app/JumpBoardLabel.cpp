/*
 * Builds a take-off board's label from the board's configuration group: its name, plus its offset
 * formatted as a mark in the given units for every board past 0.
 */
#include "app/JumpBoardLabel.h"

#include "foundation/KRNode.h"
#include "model/CMark.h"
#include "model/JumpBoards.h"

CString JumpBoardLabel(int board, EventTypeCode eventType, int units)
{
    const KRGroup* group = GetJumpBoard(board);
    if (!group)
        return CString();
    CString label = group->GetString(u"Name");
    if (board != 0) {
        CMark offset;
        // Without an "Offset" value the mark keeps its default value.
        if (const KRFloat* value = group->GetFloat(u"Offset"))
            offset.m_value = value->m_value;
        CString text;
        offset.FormatMark(&text, eventType, units, 0, false, 2, false);
        label += u" (+" + text + u")";
    }
    return label;
}
