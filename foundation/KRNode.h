// The configuration tree: typed, named nodes reached and created by text lines such as
// "General\Rulebook:Int=0". Groups hold other nodes; values hold a boolean, an integer, a double
// or a text. The plug-ins are handed the program's root and call these classes through their
// virtual operations, so the field order and the order of the virtual operations below are a
// contract between the program and the plug-ins. A node's class is told by its type name (never
// by run-time type information, which does not cross a module boundary).
#pragma once

#include <cstdint>

#include "foundation/CStringEx.h"
#include "foundation/KList.h"

class CFileEx;
class KRGroup;
class KRInt;
class KRString;

// State bits of a node.
constexpr uint32_t KRSTATE_HIDDEN = 1;   // never written
constexpr uint32_t KRSTATE_VALUESET = 2; // a value part has been parsed into the node
constexpr uint32_t KRSTATE_SAVE = 4;     // written by Save; set in every new node

// Result bits of ParseLine.
constexpr uint32_t KRPARSE_TYPE = 1;  // the type part was accepted
constexpr uint32_t KRPARSE_VALUE = 2; // the value part was accepted

// Group bits.
constexpr uint32_t KRGROUP_EXPANDED = 1;

// A setter stores a new value into its node; the context is the word installed with it.
template <typename Node, typename Value>
using KRSetter = bool (*)(Node* node, Value value, uintptr_t context);
using KRIntSetter = KRSetter<KRInt, int32_t>;
using KRStringSetter = KRSetter<KRString, const CString&>;

// The five type names.
const CString& KRTypeNameBool();
const CString& KRTypeNameFloat();
const CString& KRTypeNameGroup();
const CString& KRTypeNameInt();
const CString& KRTypeNameString();

class KRNode : public KListItem {
public:
    KRNode() = default;
    KRNode(const KRNode&) = delete;
    KRNode& operator=(const KRNode&) = delete;
    ~KRNode() override;

    // Lays the lines of a configuration file over this node (the first line is a header and is skipped).
    void Load(CFileEx& file) override;
    // Writes the header line and this node's lines with an empty prefix.
    void Save(CFileEx& file) override;

    // Walks the line's path from this node, creating the last component when the line fully
    // describes it; returns the node reached or created, or null. The line is left as it came.
    // resultBits (may be null) receives KRPARSE_TYPE / KRPARSE_VALUE for parts this node parsed.
    virtual KRNode* ParseLine(CStringEx& line, uint32_t* resultBits);
    // rest begins just after ':'; consumes up to the '='.
    virtual bool ParseType(CStringEx& rest);
    virtual void WriteType(CString& out) const;
    // rest begins just after '='; consumes it.
    virtual bool ParseValue(CStringEx& rest);
    virtual void WriteValue(CString& out) const;
    // This node's line (and a group's saved children), each path starting with prefix.
    virtual void WriteLines(CFileEx& file, const CString& prefix) const;
    virtual const CString& GetTypeName() const = 0;
    virtual KRNode* CreateNew() const = 0;
    virtual bool MatchesPath(const CStringEx& line) const;

    // The node's own line without its line end, as WriteLines writes it.
    CString GetLine(const CString& prefix) const;
    // The lines WriteLines writes, each handed to the sink without its line end: this node's own
    // line, then for a group each child whose state has KRSTATE_SAVE and not KRSTATE_HIDDEN.
    using LineSink = void (*)(const CString& line, void* context);
    void EmitLines(LineSink sink, void* context, const CString& prefix) const;
    // -1 for the root, 0 for its children, and so on.
    int GetDepth() const;
    void KSetFlag(uint32_t mask, bool on)
    {
        if (on)
            m_state |= mask;
        else
            m_state &= ~mask;
    }
    bool IsGroup() const { return GetTypeName() == KRTypeNameGroup(); }

    KRGroup* GetParent() const { return m_parent; }
    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    int32_t GetFlags() const { return m_flags; }
    uint32_t GetState() const { return m_state; }

    KRGroup* m_parent = nullptr;
    CString m_name;
    int32_t m_flags = 1;
    uint32_t m_state = KRSTATE_SAVE;
};

// Common parsing and writing of typed values.
class KRValue : public KRNode {
public:
    KRNode* ParseLine(CStringEx& line, uint32_t* resultBits) override;
    bool ParseType(CStringEx& rest) override;
    void WriteType(CString& out) const override;
    void WriteLines(CFileEx& file, const CString& prefix) const override;
    bool MatchesPath(const CStringEx& line) const override;
};

class KRBool : public KRValue {
public:
    bool ParseValue(CStringEx& rest) override;
    void WriteValue(CString& out) const override;
    const CString& GetTypeName() const override { return KRTypeNameBool(); }
    KRNode* CreateNew() const override { return new KRBool; }

    uint8_t m_value = 0;
};

class KRInt : public KRValue {
public:
    static constexpr int32_t NoMaximum = 2147483647;
    static constexpr int32_t NoMinimum = -2147483647 - 1;

    bool ParseType(CStringEx& rest) override;
    void WriteType(CString& out) const override;
    bool ParseValue(CStringEx& rest) override;
    void WriteValue(CString& out) const override;
    const CString& GetTypeName() const override { return KRTypeNameInt(); }
    KRNode* CreateNew() const override { return new KRInt; }

    // A null function installs the default setter (store the value).
    void SetSetter(KRIntSetter setter, uintptr_t context);
    // Changes the value the way every editor does: through the setter with its context.
    bool Set(int32_t value) { return m_setter(this, value, m_context); }
    static bool DefaultSetter(KRInt* node, int32_t value, uintptr_t context);

    int32_t m_value = 0;
    int32_t m_maximum = NoMaximum;
    int32_t m_minimum = NoMinimum;
    KRIntSetter m_setter = &KRInt::DefaultSetter;
    uintptr_t m_context = 0;
};

class KRFloat : public KRValue {
public:
    static constexpr double NoMaximum = 1.7976931348623157e308;
    static constexpr double NoMinimum = 2.2250738585072014e-308;

    bool ParseType(CStringEx& rest) override;
    void WriteType(CString& out) const override;
    bool ParseValue(CStringEx& rest) override;
    void WriteValue(CString& out) const override;
    const CString& GetTypeName() const override { return KRTypeNameFloat(); }
    KRNode* CreateNew() const override { return new KRFloat; }

    double m_value = 0.0;
    double m_maximum = NoMaximum;
    double m_minimum = NoMinimum;
};

class KRString : public KRValue {
public:
    KRString() : m_value(u'\x1f') {}

    bool ParseValue(CStringEx& rest) override;
    void WriteValue(CString& out) const override;
    const CString& GetTypeName() const override { return KRTypeNameString(); }
    KRNode* CreateNew() const override { return new KRString; }

    // A null function installs the default setter (replace the value).
    void SetSetter(KRStringSetter setter, uintptr_t context);
    bool Set(const CString& value) { return m_setter(this, value, m_context); }
    static bool DefaultSetter(KRString* node, const CString& value, uintptr_t context);

    CString m_value;
    KRStringSetter m_setter = &KRString::DefaultSetter;
    uintptr_t m_context = 0;
};

class KRGroup : public KRNode {
public:
    KRNode* ParseLine(CStringEx& line, uint32_t* resultBits) override;
    bool ParseType(CStringEx& rest) override;
    void WriteType(CString& out) const override;
    void WriteLines(CFileEx& file, const CString& prefix) const override;
    const CString& GetTypeName() const override { return KRTypeNameGroup(); }
    KRNode* CreateNew() const override { return new KRGroup; }
    bool MatchesPath(const CStringEx& line) const override;
    virtual KRGroup* CreateChildGroup();
    // Null for an unknown type name and for the group type (a value line cannot make a group).
    virtual KRNode* CreateChildValue(const CString& typeName);

    // Each line of a null-terminated table through ParseLine, in order; a null table does nothing.
    void ParseLines(const char16_t* const* table);
    // ParseLine of this group; returns the node reached or created, or null.
    KRNode* AddLine(const CString& line, uint32_t* resultBits = nullptr);

    // Look-ups by path. They never create or change a node; each gives null for a missing path
    // and for a node of another class.
    KRNode* FindNode(const CString& path) const;
    KRGroup* GetGroup(const CString& path) const;
    KRInt* GetInt(const CString& path) const;
    KRBool* GetBool(const CString& path) const;
    KRFloat* GetFloat(const CString& path) const;
    KRString* GetStringNode(const CString& path) const;
    // The string value, or a shared empty string for a missing path (read only).
    const CString& GetString(const CString& path) const;

    KRGroup* NextChildGroup(const KRNode* after) const;
    KRGroup* GetChildGroup(int n) const;
    // Links the node after the given child, or at the head when after is null.
    void AttachChild(KRNode* node, KRNode* after);
    void SetExpanded(bool on);
    bool IsExpanded() const { return (m_groupBits & KRGROUP_EXPANDED) != 0; }

    KRNode* GetFirstChild() const { return static_cast<KRNode*>(m_children.GetHead()); }
    static KRNode* NextSibling(const KRNode* node) { return static_cast<KRNode*>(node->GetNext()); }
    int GetChildCount() const { return m_children.GetCount(); }
    const CString& GetLabel() const { return m_label; }

    uint32_t m_groupBits = 0;
    KList m_children;
    CString m_label;

private:
    const KRNode* Find(CStringEx& path) const;
};

// The root: an empty name; its constructor parses a null-terminated table of default lines.
class KRegistry : public KRGroup {
public:
    explicit KRegistry(const char16_t* const* table = nullptr);
    void Load(CFileEx& file) override;
    void Save(CFileEx& file) override;
};

// Prototype nodes, one per type: Group, String, Int, Bool, Float.
extern KList KRNodeTypes;
void KRRegisterTypes();
void KRUnregisterTypes();
// The first prototype whose type name equals name, without regard to case; null when none.
KRNode* KRFindType(const CString& name);

// The program's configuration root.
extern KRegistry* ConfigRoot;

// The header line of configuration files.
extern const char16_t* const KRFileHeader;
