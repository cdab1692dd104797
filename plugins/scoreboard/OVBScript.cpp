/*
 * Holds script pages in key-sorted lists and parses script text into named sections of numbered
 * pages. Each list keeps a cursor at the last item added or found, so lookups and inserts near the
 * previous one walk only a short way. Parse clears the old sections and feeds each line to
 * ParseLine, where a ";;Name[n]" header selects or creates page n, and the text lines that follow
 * are added to that page. ApplyFallbacks then lets missing sections share another section's array,
 * which is why Clear and ApplyFallbacks check for sharing before deleting.
 */
#include "plugins/scoreboard/OVBScript.h"

const CString& KSparseArrayItem::GetClassName() const
{
    static const CString name("KSparseArrayItem");
    return name;
}

KSparseArray::~KSparseArray()
{
    DeleteAll();
}

void KSparseArray::Add(KListItem* item)
{
    // An item that already has an owner list is ignored, so it is never linked twice.
    if (!item || item->GetOwner())
        return;
    const int key = static_cast<KSparseArrayItem*>(item)->m_key;
    // Start at the cursor when it lies before the key, else at the head.
    KSparseArrayItem* at = (m_cursor && m_cursor->m_key < key) ? m_cursor : First();
    while (at && at->m_key < key)
        at = static_cast<KSparseArrayItem*>(at->GetNext());
    if (at)
        InsertBefore(item, at);
    else
        Insert(item, -1);
    // The cursor moves to the new item, so a following Add with a larger key starts its walk here.
    m_cursor = static_cast<KSparseArrayItem*>(item);
}

int KSparseArray::IndexOf(const KListItem* item) const
{
    // The key is returned, not the position in the list.
    return item ? static_cast<const KSparseArrayItem*>(item)->m_key : -1;
}

KListItem* KSparseArray::GetAt(int key) const
{
    KSparseArrayItem* first = First();
    KSparseArrayItem* last = static_cast<KSparseArrayItem*>(GetTail());
    // Keys outside the head-to-tail range return null without a walk. This relies on the list
    // staying sorted.
    if (!first || key < first->m_key || key > last->m_key)
        return nullptr;
    KSparseArrayItem* at = m_cursor ? m_cursor : first;
    if (at->m_key <= key) {
        while (at && at->m_key < key)
            at = static_cast<KSparseArrayItem*>(at->GetNext());
    } else {
        while (at && at->m_key > key)
            at = static_cast<KSparseArrayItem*>(at->GetPrev());
        // Back to the first of equal keys.
        while (at && at->GetPrev() && static_cast<KSparseArrayItem*>(at->GetPrev())->m_key == key)
            at = static_cast<KSparseArrayItem*>(at->GetPrev());
    }
    // A key that falls between stored keys ends the walk on another key and gives null.
    if (!at || at->m_key != key)
        return nullptr;
    m_cursor = at;
    return at;
}

KListItem* KSparseArray::Remove(KListItem* item)
{
    // When the cursor's own item is removed, the cursor moves to its predecessor, or to the new
    // tail if the item was the head. This keeps it on a member of the list, or null when the list
    // is empty.
    if (item && item == m_cursor && item->GetOwner() == this) {
        KListItem* prev = item->GetPrev();
        KList::Remove(item);
        m_cursor = static_cast<KSparseArrayItem*>(prev ? prev : GetTail());
        return item;
    }
    return KList::Remove(item);
}

void KSparseArray::Reset()
{
    KList::Reset();
    // The cursor is cleared so it does not point at an item from before the reset.
    m_cursor = nullptr;
}

namespace {

// A name's index here is its section number in m_sections, so the order of this table defines the
// numbering.
const char* const kSectionNames[OVB_SectionCount] = {
    "Initialization", "TimeRunning", "TimeStopped", "TimeGun", "TimeBreak",
    "TimeUpdate", "Wind", "TimeOfDay", "StartListHeader", "StartListTrailer",
    "StartList", "StartedHeader", "StartedTrailer", "Started", "ResultsHeader",
    "ResultsTrailer", "Results", "MessageHeader", "MessageTrailer", "Message",
};

bool HasLines(const KSparseArray* section)
{
    for (KListItem* p = section->GetHead(); p; p = p->GetNext())
        if (!static_cast<OVBPage*>(p)->m_lines.IsEmpty())
            return true;
    return false;
}

// The decimal number at the start of text (optional sign), or 0 when there is none.
int LeadingNumber(const CString& text)
{
    // The digits are accumulated unsigned, so a long number wraps instead of overflowing a signed
    // int. For example, "2]" gives 2, "-1]" gives -1, and "x" gives 0.
    int i = 0;
    bool negative = false;
    if (i < text.GetLength() && (text.GetAt(i) == u'-' || text.GetAt(i) == u'+'))
        negative = text.GetAt(i++) == u'-';
    uint32_t v = 0;
    bool any = false;
    for (; i < text.GetLength() && text.GetAt(i) >= u'0' && text.GetAt(i) <= u'9'; ++i) {
        v = v * 10u + static_cast<uint32_t>(text.GetAt(i) - u'0');
        any = true;
    }
    if (!any)
        return 0;
    return static_cast<int>(negative ? 0u - v : v);
}

} // namespace

int OVBSections::SectionNumber(const CString& name)
{
    for (int i = 0; i < OVB_SectionCount; ++i)
        if (name == kSectionNames[i])
            return i;
    if (name == "Result")
        return OVB_Results;
    return -1;
}

void OVBSections::Clear()
{
    m_current = nullptr;
    for (int i = 0; i < OVB_SectionCount; ++i) {
        KSparseArray* s = m_sections[i];
        if (!s)
            continue;
        // After ApplyFallbacks several slots can hold the same array. Later slots sharing it are
        // nulled so it is deleted only once.
        for (int j = i + 1; j < OVB_SectionCount; ++j)
            if (m_sections[j] == s)
                m_sections[j] = nullptr;
        delete s;
        m_sections[i] = nullptr;
    }
}

void OVBSections::BeginParse()
{
    Clear();
}

void OVBSections::ParseLine(const CString& line)
{
    const int len = line.GetLength();
    // ";;Results[2]" selects page 2 of Results, and ";;Message" selects page 0. The '[' is
    // searched from index 3, so a name keeps at least one character.
    if (len >= 2 && line.GetAt(0) == u';' && line.GetAt(1) == u';') {
        CString name = line.Mid(2);
        int page = 0;
        const int bracket = len > 3 ? line.Find(u'[', 3) : -1;
        if (bracket >= 0) {
            name = line.Mid(2, bracket - 2);
            page = LeadingNumber(line.Mid(bracket + 1));
        }
        const int number = SectionNumber(name);
        // For an unknown name, the previous page stays current and keeps taking the lines that
        // follow.
        if (number < 0)
            return;
        KSparseArray*& section = m_sections[number];
        if (!section)
            section = new KSparseArray;
        // A repeated header reuses its page, so its lines are appended.
        OVBPage* p = static_cast<OVBPage*>(section->GetAt(page));
        if (!p) {
            p = new OVBPage(page);
            section->Add(p);
        }
        m_current = p;
        return;
    }
    if (len >= 1 && line.GetAt(0) == u';')
        return;
    // Lines shorter than two characters, and lines before any known header, are dropped.
    if (len < 2 || !m_current)
        return;
    m_current->m_lines.Add(new OVBLine(line));
}

void OVBSections::ApplyFallbacks()
{
    // A TimeOfDay section with no lines is removed, and deleted unless another slot shares it, so
    // that it falls back to TimeRunning.
    if (m_sections[OVB_TimeOfDay] && !HasLines(m_sections[OVB_TimeOfDay])) {
        KSparseArray* s = m_sections[OVB_TimeOfDay];
        bool shared = false;
        for (int i = 0; i < OVB_SectionCount; ++i)
            shared = shared || (i != OVB_TimeOfDay && m_sections[i] == s);
        if (!shared)
            delete s;
        m_sections[OVB_TimeOfDay] = nullptr;
    }
    if (!m_sections[OVB_TimeOfDay])
        m_sections[OVB_TimeOfDay] = m_sections[OVB_TimeRunning];
    // The order matters: StartList sections are filled from Results before Started sections are
    // filled from StartList, so a script with neither gets Results in both.
    const int pairs[][2] = {
        {OVB_StartListHeader, OVB_ResultsHeader}, {OVB_StartListTrailer, OVB_ResultsTrailer},
        {OVB_StartList, OVB_Results}, {OVB_StartedHeader, OVB_StartListHeader},
        {OVB_StartedTrailer, OVB_StartListTrailer}, {OVB_Started, OVB_StartList},
    };
    for (const auto& p : pairs)
        if (!m_sections[p[0]])
            m_sections[p[0]] = m_sections[p[1]];
}

void OVBSections::Parse(const std::function<bool(CString&)>& next)
{
    BeginParse();
    CString line;
    while (next(line))
        ParseLine(line);
    // No page stays current after the parse, so a later ParseLine without a header adds nothing.
    m_current = nullptr;
    ApplyFallbacks();
}
