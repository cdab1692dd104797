// The parsed form of a scoreboard script: twenty sections, each a key-ordered list of numbered
// pages of lines, and the parser that builds them from the script's text lines.
#pragma once

#include <functional>

#include "foundation/CString.h"
#include "foundation/KList.h"

// A list item with an integer key, kept in key order by KSparseArray.
class KSparseArrayItem : public KListItem {
public:
    KSparseArrayItem() = default;
    explicit KSparseArrayItem(int key) : m_key(key) {}
    const CString& GetClassName() const override;

    int m_key = -1;
};

// A list of KSparseArrayItems in ascending key order with a remembered cursor (the item last
// found or added). Add, IndexOf, GetAt and Remove take their keyed meaning in the list's slots.
class KSparseArray : public KList {
public:
    KSparseArray() = default;
    ~KSparseArray() override;

    // Inserts at the key's place, before any item with an equal or greater key.
    void Add(KListItem* item) override;
    // The item's key.
    int IndexOf(const KListItem* item) const override;
    // The item with exactly this key, or null.
    KListItem* GetAt(int key) const override;
    KListItem* Remove(KListItem* item) override;
    void Reset() override;

    KSparseArrayItem* First() const { return static_cast<KSparseArrayItem*>(GetHead()); }

private:
    mutable KSparseArrayItem* m_cursor = nullptr;
};

// One line of a script page, its text unchanged.
class OVBLine : public KListItem {
public:
    explicit OVBLine(const CString& text) : m_text(text) {}
    CString m_text;
};

// One numbered page of a section; it owns its lines.
class OVBPage : public KSparseArrayItem {
public:
    explicit OVBPage(int number) : KSparseArrayItem(number) {}
    int Number() const { return m_key; }
    OVBLine* FirstLine() const { return static_cast<OVBLine*>(m_lines.GetHead()); }
    static OVBLine* NextLine(const OVBLine* line) { return static_cast<OVBLine*>(line->GetNext()); }
    OVBPage* NextPage() const { return static_cast<OVBPage*>(GetNext()); }

    KList m_lines;
};

// Section numbers of a script.
enum OVBSection : int {
    OVB_Initialization = 0,
    OVB_TimeRunning = 1,
    OVB_TimeStopped = 2,
    OVB_TimeGun = 3,
    OVB_TimeBreak = 4,
    OVB_TimeUpdate = 5,
    OVB_Wind = 6,
    OVB_TimeOfDay = 7,
    OVB_StartListHeader = 8,
    OVB_StartListTrailer = 9,
    OVB_StartList = 10,
    OVB_StartedHeader = 11,
    OVB_StartedTrailer = 12,
    OVB_Started = 13,
    OVB_ResultsHeader = 14,
    OVB_ResultsTrailer = 15,
    OVB_Results = 16,
    OVB_MessageHeader = 17,
    OVB_MessageTrailer = 18,
    OVB_Message = 19,
    OVB_SectionCount = 20,
};

// The twenty sections of a loaded script. Several numbers may share one section after the
// fallbacks; a shared section is freed once.
class OVBSections {
public:
    OVBSections() = default;
    OVBSections(const OVBSections&) = delete;
    OVBSections& operator=(const OVBSections&) = delete;
    ~OVBSections() { Clear(); }

    // Section number of a header name (exact match, case included), or -1.
    static int SectionNumber(const CString& name);

    // Frees every section (shared ones once).
    void Clear();
    // Starts a parse: clears and forgets the current page.
    void BeginParse();
    // Handles one text line of the script.
    void ParseLine(const CString& line);
    // Makes missing sections refer to the ones that stand in for them.
    void ApplyFallbacks();
    // Clear, every line from next (which returns false at the end; a read error throws and
    // leaves what was parsed, without fallbacks), then the fallbacks.
    void Parse(const std::function<bool(CString&)>& next);

    KSparseArray* Get(int number) const
    {
        return number >= 0 && number < OVB_SectionCount ? m_sections[number] : nullptr;
    }
    OVBPage* FirstPage(int number) const
    {
        KSparseArray* s = Get(number);
        return s ? static_cast<OVBPage*>(s->GetHead()) : nullptr;
    }

private:
    KSparseArray* m_sections[OVB_SectionCount] = {};
    OVBPage* m_current = nullptr;
};
