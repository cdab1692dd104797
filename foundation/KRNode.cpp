/*
 * Keeps a tree of typed settings in a text form. Each node is one line "path:type part=value",
 * where a group's path ends with a backslash. A group's ParseLine matches the line's path
 * components against its children without regard to case, deleting each matched component. The
 * node it reaches then parses its own type part and value. When the last component is missing, it
 * is created from the prototype in KRNodeTypes that the type part names. EmitLines writes a
 * subtree back in the same form.
 */
#include "foundation/KRNode.h"

KList KRNodeTypes;
KRegistry* ConfigRoot = nullptr;
const char16_t* const KRFileHeader = u"Registry Version: 1.00";

const CString& KRTypeNameBool()
{
    static const CString name("Bool");
    return name;
}

const CString& KRTypeNameFloat()
{
    static const CString name("Float");
    return name;
}

const CString& KRTypeNameGroup()
{
    static const CString name("Group");
    return name;
}

const CString& KRTypeNameInt()
{
    static const CString name("Int");
    return name;
}

const CString& KRTypeNameString()
{
    static const CString name("String");
    return name;
}

namespace {

bool IsNameChar(char16_t c)
{
    // Decides where a name ends when paths are matched and where a type name ends when a node is
    // created.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// A name holding a line end or NUL could not be written as one line and read back as the same node.
bool IsWritableName(const CString& name)
{
    for (int i = 0; i < name.GetLength(); ++i) {
        const char16_t c = name[i];
        if (c == u'\r' || c == u'\n' || c == u'\0')
            return false;
    }
    return true;
}

// Line ends and NUL would split or cut the line in the file; a label or value drops them there.
void RemoveLineBreaks(CString& text)
{
    text.Remove(u'\r');
    text.Remove(u'\n');
    text.Remove(u'\0');
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// Puts the line back as it came when a walk returns.
class LineKeeper {
public:
    // The copy taken here is written back on destruction, so the caller's line is unchanged after
    // a walk has deleted components and parts from it.
    explicit LineKeeper(CStringEx& line) : m_line(line), m_saved(line) {}
    ~LineKeeper() { m_line = m_saved; }

private:
    CStringEx& m_line;
    CString m_saved;
};

// Only the text before the first '=' counts in a type part.
int TypeLimit(const CStringEx& rest)
{
    // Example: in "Int,0,1,9=5" the type part is "Int,0,1,9", so commas in the value are never
    // taken as fields.
    const int eq = rest.Find(u'=');
    return eq < 0 ? rest.GetLength() : eq;
}

bool FieldInt(const CStringEx& rest, int index, int32_t& out)
{
    CString field;
    if (!rest.GetField(field, index, u',', 0, TypeLimit(rest)))
        return false;
    CStringEx number(field);
    return number.ParseInt(out, 0);
}

bool FieldDouble(const CStringEx& rest, int index, double& out)
{
    CString field;
    if (!rest.GetField(field, index, u',', 0, TypeLimit(rest)))
        return false;
    CStringEx number(field);
    return number.ParseDouble(out);
}

} // namespace

// ---- KRNode

KRNode::~KRNode() = default;

KRNode* KRNode::ParseLine(CStringEx&, uint32_t*)
{
    return nullptr;
}

bool KRNode::ParseType(CStringEx& rest)
{
    int32_t flags = 0;
    // Field 1 is the flags; when it cannot be read, the previous flags stay.
    if (FieldInt(rest, 1, flags))
        m_flags = flags;
    const int eq = rest.Find(u'=');
    // Rest is left starting at '=' so that callers can test for a value part; with no '=' it
    // becomes empty and no value is parsed.
    if (eq < 0)
        rest.Empty();
    else
        rest.Delete(0, eq);
    return true;
}

void KRNode::WriteType(CString&) const {}

bool KRNode::ParseValue(CStringEx& rest)
{
    // This consumes the rest and marks the value as set; the subclasses call it only after storing
    // their value.
    rest.Empty();
    m_state |= KRSTATE_VALUESET;
    return true;
}

void KRNode::WriteValue(CString&) const {}

bool KRNode::MatchesPath(const CStringEx&) const
{
    return false;
}

// Example: an Int named Width with flags 0, no limits and value 5, under prefix "View\\", gives
// "View\\Width:Int,0,,=5".
CString KRNode::GetLine(const CString& prefix) const
{
    CString parts;
    WriteType(parts);
    parts += u'=';
    WriteValue(parts);
    RemoveLineBreaks(parts);
    // The path is written as it is held: changing a name here would merge the node into another.
    CString line(prefix);
    line += m_name;
    if (IsGroup())
        line += u'\\';
    line += u':';
    line += parts;
    return line;
}

void KRNode::EmitLines(LineSink sink, void* context, const CString& prefix) const
{
    sink(GetLine(prefix), context);
    if (!IsGroup())
        return;
    // A group with an empty name gives its children lines that start with a backslash, which
    // KRGroup::MatchesPath accepts when the name length is 0.
    const CString childPrefix = prefix + m_name + u'\\';
    const auto* group = static_cast<const KRGroup*>(this);
    for (const KRNode* child = group->GetFirstChild(); child; child = KRGroup::NextSibling(child)) {
        // Only children are filtered; the node passed first is written even if unsaved or hidden.
        if ((child->m_state & KRSTATE_SAVE) && !(child->m_state & KRSTATE_HIDDEN) && IsWritableName(child->m_name))
            child->EmitLines(sink, context, childPrefix);
    }
}

int KRNode::GetDepth() const
{
    // Starting at -1 gives a parentless node depth -1 and a direct child of such a node depth 0.
    int depth = -1;
    for (const KRGroup* p = m_parent; p; p = p->m_parent)
        ++depth;
    return depth;
}

// ---- KRValue

bool KRValue::MatchesPath(const CStringEx& line) const
{
    const int n = m_name.GetLength();
    const char16_t next = line.CharAt(n);
    // The character after the name must end it: a line "Width2:..." does not match Width, and a
    // following backslash means a group path.
    if (IsNameChar(next) || next == u'\\')
        return false;
    return line.CompareNoCaseN(m_name, n) == 0;
}

KRNode* KRValue::ParseLine(CStringEx& line, uint32_t* resultBits)
{
    LineKeeper keep(line);
    // When the name does not match, parsing goes on from the line as it is, so a line starting
    // with ':' addresses this node directly.
    if (MatchesPath(line))
        line.Delete(0, m_name.GetLength());
    if (line.CharAt(0) == u':') {
        line.Delete(0, 1);
        if (ParseType(line) && resultBits)
            *resultBits |= KRPARSE_TYPE;
        if (line.CharAt(0) == u'=') {
            line.Delete(0, 1);
            if (ParseValue(line) && resultBits)
                *resultBits |= KRPARSE_VALUE;
        }
    }
    // This node is returned even when neither part parsed; only resultBits tell the caller what
    // was read.
    return this;
}

bool KRValue::ParseType(CStringEx& rest)
{
    CString field;
    bool same = false;
    // The result is true only when field 0 names this node's type, compared without case, so "int"
    // matches an Int. The flags are read either way.
    if (rest.GetField(field, 0, u',', 0, TypeLimit(rest))) {
        field.Trim();
        same = CStringEx(field).CompareNoCaseN(GetTypeName(), -1) == 0;
    }
    KRNode::ParseType(rest);
    return same;
}

void KRValue::WriteType(CString& out) const
{
    out += GetTypeName();
    out.AppendFormat(",%ld", static_cast<long>(m_flags));
}

// ---- KRBool

bool KRBool::ParseValue(CStringEx& rest)
{
    int32_t n = 0;
    if (!rest.ParseInt(n, 0))
        return false;
    // Any nonzero number is stored as 1; for example, 7 gives 1.
    m_value = n != 0 ? 1 : 0;
    return KRNode::ParseValue(rest);
}

void KRBool::WriteValue(CString& out) const
{
    out.AppendFormat("%ld", static_cast<long>(m_value ? 1 : 0));
}

// ---- KRInt

bool KRInt::DefaultSetter(KRInt* node, int32_t value, uintptr_t)
{
    node->m_value = value;
    return true;
}

void KRInt::SetSetter(KRIntSetter setter, uintptr_t context)
{
    // A null setter brings back the default, which stores the number as it is.
    m_setter = setter ? setter : &KRInt::DefaultSetter;
    m_context = context;
}

bool KRInt::ParseType(CStringEx& rest)
{
    int32_t limit = 0;
    // Fields 2 and 3 are the limits; a field that is not read as a number leaves the limit as it
    // was.
    if (FieldInt(rest, 2, limit))
        m_minimum = limit;
    if (FieldInt(rest, 3, limit))
        m_maximum = limit;
    return KRValue::ParseType(rest);
}

void KRInt::WriteType(CString& out) const
{
    KRValue::WriteType(out);
    out += u',';
    // An absent limit is written as an empty field, as in "Int,0,,100".
    if (m_minimum != NoMinimum)
        out.AppendFormat("%ld", static_cast<long>(m_minimum));
    out += u',';
    if (m_maximum != NoMaximum)
        out.AppendFormat("%ld", static_cast<long>(m_maximum));
}

bool KRInt::ParseValue(CStringEx& rest)
{
    int32_t n = 0;
    if (!rest.ParseInt(n, 0))
        return false;
    // The setter's result is not checked, so the value is marked as set whatever the setter did.
    m_setter(this, n, m_context);
    return KRNode::ParseValue(rest);
}

void KRInt::WriteValue(CString& out) const
{
    out.AppendFormat("%ld", static_cast<long>(m_value));
}

// ---- KRFloat

bool KRFloat::ParseType(CStringEx& rest)
{
    double limit = 0;
    if (FieldDouble(rest, 2, limit))
        m_minimum = limit;
    if (FieldDouble(rest, 3, limit))
        m_maximum = limit;
    return KRValue::ParseType(rest);
}

void KRFloat::WriteType(CString& out) const
{
    KRValue::WriteType(out);
    out += u',';
    if (m_minimum != NoMinimum)
        out.AppendFormat("%lf", m_minimum);
    out += u',';
    if (m_maximum != NoMaximum)
        out.AppendFormat("%lf", m_maximum);
}

bool KRFloat::ParseValue(CStringEx& rest)
{
    double d = 0;
    if (!rest.ParseDouble(d))
        return false;
    m_value = d;
    return KRNode::ParseValue(rest);
}

void KRFloat::WriteValue(CString& out) const
{
    out.AppendFormat("%lf", m_value);
}

// ---- KRString

bool KRString::DefaultSetter(KRString* node, const CString& value, uintptr_t)
{
    node->m_value.Empty();
    node->m_value += value;
    return true;
}

void KRString::SetSetter(KRStringSetter setter, uintptr_t context)
{
    m_setter = setter ? setter : &KRString::DefaultSetter;
    m_context = context;
}

bool KRString::ParseValue(CStringEx& rest)
{
    // The setter receives everything after '=', commas included; when it returns false, the value
    // is not marked as set.
    if (!m_setter(this, rest, m_context))
        return false;
    return KRNode::ParseValue(rest);
}

void KRString::WriteValue(CString& out) const
{
    out += m_value;
}

// ---- KRGroup

bool KRGroup::MatchesPath(const CStringEx& line) const
{
    const int n = m_name.GetLength();
    // A group's name must be followed by a backslash. An empty name matches any line that starts
    // with one.
    if (line.CharAt(n) != u'\\')
        return false;
    return n == 0 || line.CompareNoCaseN(m_name, n) == 0;
}

KRNode* KRGroup::ParseLine(CStringEx& line, uint32_t* resultBits)
{
    LineKeeper keep(line);
    if (MatchesPath(line))
        line.Delete(0, m_name.GetLength() + 1);

    const char16_t first = line.CharAt(0);
    // A ':' here means the line addresses this group itself: its label and flags, then an optional
    // value.
    if (first == u':') {
        line.Delete(0, 1);
        if (ParseType(line) && resultBits)
            *resultBits |= KRPARSE_TYPE;
        if (line.CharAt(0) == u'=') {
            line.Delete(0, 1);
            if (ParseValue(line) && resultBits)
                *resultBits |= KRPARSE_VALUE;
        }
        return this;
    }
    // An empty rest, or one that does not start a name, also ends at this group.
    if (!IsNameChar(first))
        return this;

    // Existing children matching the next component are tried first. The caller's resultBits are
    // not passed on, so reaching an existing node reports no bits.
    for (KRNode* child = GetFirstChild(); child; child = NextSibling(child)) {
        if (child->MatchesPath(line)) {
            if (KRNode* reached = child->ParseLine(line, nullptr))
                return reached;
        }
    }

    // Only the last component of a path is ever created, and only when the line has both a type
    // part and a value part.
    const int colon = line.Find(u':');
    if (colon < 0)
        return nullptr;
    if (line.Find(u'=', colon) < 0)
        return nullptr;
    // Example: with Colors missing, "Colors\\Red:Int,0,,=3" has its backslash at 6 and its colon
    // at 10, so nothing is created. "Colors\\:Label,0=" creates the group.
    const int backslash = line.Find(u'\\');
    KRNode* node = nullptr;
    if (backslash >= 0 && backslash < colon) {
        if (backslash != colon - 1)
            return nullptr; // an intermediate group is missing
        const CString name = line.Left(backslash);
        if (!IsWritableName(name))
            return nullptr;
        node = CreateChildGroup();
        node->m_name = name;
    } else {
        const CString name = line.Left(colon);
        if (!IsWritableName(name))
            return nullptr;
        int start = colon + 1;
        while (IsBlank(line.CharAt(start)))
            ++start;
        int end = start;
        // Blanks are skipped and the type name stops at the first character that is not a letter
        // or digit, so ": Int,0" gives "Int".
        while (IsNameChar(line.CharAt(end)) && line.CharAt(end) != u'_')
            ++end;
        node = CreateChildValue(line.Mid(start, end - start));
        if (!node)
            return nullptr;
        node->m_name = name;
    }
    uint32_t bits = 0;
    KRNode* reached = node->ParseLine(line, &bits);
    // The new node is kept only when both parts parsed; for a value, this needs field 0 to name
    // its own type and a readable value. Otherwise it is deleted.
    if (reached && (bits & (KRPARSE_TYPE | KRPARSE_VALUE)) == (KRPARSE_TYPE | KRPARSE_VALUE)) {
        m_children.Add(node);
        return node;
    }
    delete node;
    return nullptr;
}

bool KRGroup::ParseType(CStringEx& rest)
{
    CString field;
    // The label is taken only while empty, so a later line cannot relabel a group.
    if (m_label.IsEmpty() && rest.GetField(field, 0, u',', 0, TypeLimit(rest)))
        m_label = field;
    return KRNode::ParseType(rest);
}

void KRGroup::WriteType(CString& out) const
{
    out += m_label;
    out.AppendFormat(",%ld", static_cast<long>(m_flags));
}

KRGroup* KRGroup::CreateChildGroup()
{
    // The group is not yet in m_children; ParseLine adds it after a successful parse or deletes
    // it.
    auto* group = new KRGroup;
    group->m_parent = this;
    return group;
}

KRNode* KRGroup::CreateChildValue(const CString& typeName)
{
    if (typeName.IsEmpty())
        return nullptr;
    const KRNode* prototype = KRFindType(typeName);
    // A group made from a value line would try to create itself again from the same line.
    if (!prototype || prototype->IsGroup())
        return nullptr;
    KRNode* node = prototype->CreateNew();
    node->m_parent = this;
    return node;
}

void KRGroup::ParseLines(const char16_t* const* table)
{
    if (!table)
        return;
    CStringEx line;
    for (; *table; ++table) {
        // The table ends at a null pointer. Each entry is parsed from this group, and failed lines
        // are skipped silently.
        line = CString(*table);
        ParseLine(line, nullptr);
    }
}

KRNode* KRGroup::AddLine(const CString& line, uint32_t* resultBits)
{
    CStringEx work(line);
    return ParseLine(work, resultBits);
}

const KRNode* KRGroup::Find(CStringEx& path) const
{
    // Like ParseLine, matched components are stripped; the walk returns the group reached once no
    // name follows, so "View\\" gives the View group.
    if (MatchesPath(path))
        path.Delete(0, m_name.GetLength() + 1);
    const char16_t first = path.CharAt(0);
    if (!IsNameChar(first))
        return this;
    for (const KRNode* child = GetFirstChild(); child; child = NextSibling(child)) {
        if (!child->MatchesPath(path))
            continue;
        // A value is returned as soon as its name matches, whatever follows it in the path.
        if (!child->IsGroup())
            return child;
        // Each child group searches a copy, so a failed branch does not consume the path for later
        // siblings.
        CStringEx rest(path);
        if (const KRNode* reached = static_cast<const KRGroup*>(child)->Find(rest))
            return reached;
    }
    return nullptr;
}

KRNode* KRGroup::FindNode(const CString& path) const
{
    CStringEx work(path);
    return const_cast<KRNode*>(Find(work));
}

KRGroup* KRGroup::GetGroup(const CString& path) const
{
    KRNode* node = FindNode(path);
    return node && node->IsGroup() ? static_cast<KRGroup*>(node) : nullptr;
}

KRInt* KRGroup::GetInt(const CString& path) const
{
    KRNode* node = FindNode(path);
    // A path that reaches a node of another type gives null.
    return node && node->GetTypeName() == KRTypeNameInt() ? static_cast<KRInt*>(node) : nullptr;
}

KRBool* KRGroup::GetBool(const CString& path) const
{
    KRNode* node = FindNode(path);
    return node && node->GetTypeName() == KRTypeNameBool() ? static_cast<KRBool*>(node) : nullptr;
}

KRFloat* KRGroup::GetFloat(const CString& path) const
{
    KRNode* node = FindNode(path);
    return node && node->GetTypeName() == KRTypeNameFloat() ? static_cast<KRFloat*>(node) : nullptr;
}

KRString* KRGroup::GetStringNode(const CString& path) const
{
    KRNode* node = FindNode(path);
    return node && node->GetTypeName() == KRTypeNameString() ? static_cast<KRString*>(node) : nullptr;
}

const CString& KRGroup::GetString(const CString& path) const
{
    // A missing or non-string node yields a reference to a static empty string.
    static const CString empty;
    const KRString* node = GetStringNode(path);
    return node ? node->m_value : empty;
}

KRGroup* KRGroup::NextChildGroup(const KRNode* after) const
{
    const KRNode* child = after ? NextSibling(after) : GetFirstChild();
    for (; child; child = NextSibling(child)) {
        if (child->IsGroup())
            return const_cast<KRGroup*>(static_cast<const KRGroup*>(child));
    }
    return nullptr;
}

KRGroup* KRGroup::GetChildGroup(int n) const
{
    if (n < 0)
        return nullptr;
    for (KRGroup* group = NextChildGroup(nullptr); group; group = NextChildGroup(group)) {
        // Only groups are counted; for children Int, A and B, where A and B are groups, index 1 is
        // B.
        if (n-- == 0)
            return group;
    }
    return nullptr;
}

void KRGroup::AttachChild(KRNode* node, KRNode* after)
{
    // A node that already has an owner is left alone.
    if (!node || node->GetOwner())
        return;
    node->m_parent = this;
    // The anchor must be in this group's own list; otherwise the node is inserted at position 0.
    if (after && after->GetOwner() == &m_children)
        m_children.InsertAfter(node, after);
    else
        m_children.Insert(node, 0);
}

void KRGroup::SetExpanded(bool on)
{
    if (on)
        m_groupBits |= KRGROUP_EXPANDED;
    else
        m_groupBits &= ~KRGROUP_EXPANDED;
}

// ---- KRegistry

KRegistry::KRegistry(const char16_t* const* table)
{
    // Value lines create nodes through KRNodeTypes, so KRRegisterTypes must have run first for
    // them to add anything.
    ParseLines(table);
}

void KRegistry::Load(CFileEx& file)
{
    KRNode::Load(file);
}

void KRegistry::Save(CFileEx& file)
{
    KRNode::Save(file);
}

// ---- types

void KRRegisterTypes()
{
    // Registration happens once; later calls do nothing until KRUnregisterTypes empties the list.
    if (KRNodeTypes.GetCount() != 0)
        return;
    KRNodeTypes.Add(new KRGroup);
    KRNodeTypes.Add(new KRString);
    KRNodeTypes.Add(new KRInt);
    KRNodeTypes.Add(new KRBool);
    KRNodeTypes.Add(new KRFloat);
}

void KRUnregisterTypes()
{
    KRNodeTypes.DeleteAll();
}

KRNode* KRFindType(const CString& name)
{
    const CStringEx wanted(name);
    for (KListItem* item = KRNodeTypes.GetHead(); item; item = item->GetNext()) {
        auto* prototype = static_cast<KRNode*>(item);
        // The comparison ignores case, so "string" finds the String prototype.
        if (wanted.CompareNoCaseN(prototype->GetTypeName(), -1) == 0)
            return prototype;
    }
    return nullptr;
}
