/*
 * Turns an event type's built-in conversion table into cell texts. Each call looks the table up
 * again and formats one value through a mark in metric or imperial units.
 */
#include "app/ConversionTableText.h"

#include "model/CMark.h"
#include "model/ConversionTables.h"

int ConversionRowCount(EventTypeCode code)
{
    int rows = 0;
    GetConversionTable(ConversionTableFor(code), &rows);
    return rows;
}

CString ConversionCellText(EventTypeCode code, int row, int column)
{
    int rows = 0;
    const ConversionRow* table = GetConversionTable(ConversionTableFor(code), &rows);
    CString text;
    // Rows outside the table give an empty text, and so does any column other than 0 or 1.
    if (row < 0 || row >= rows)
        return text;
    CMark mark;
    if (column == 0) {
        mark.m_value = table[row].metres;
        mark.FormatMark(&text, code, UnitsMetric, 0, false, 1, false);
    } else if (column == 1) {
        mark.m_value = table[row].inches;
        mark.FormatMark(&text, code, UnitsImperial, 0, false, 1, false);
    }
    return text;
}
