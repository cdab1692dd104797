/*
 * Exercises the configuration tree: a KRegistry root built from a nullptr-ended table of text
 * lines, groups and typed values (String, Int, Bool, Float) created from a global type registry,
 * and the writer that turns the tree back into lines. Most tests parse lines with ParseLine or
 * AddLine. They then observe the tree only through public look-ups, the written lines from
 * EmitLines or GetLine, and node counts, so a case fails on any change in what is found, written
 * or added. Each fixture test registers the types again in SetUp because the registry is global
 * state that one test empties.
 */
#include "foundation/KRNode.h"
#include "foundation/KRIterator.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Value nodes can only be made from registered prototypes, so each test starts from a full
// registry. Registering again is harmless: TypeRegistryOrderAndLookUp shows the count stays at
// five.
class TypesRegistered : public ::testing::Test {
protected:
    void SetUp() override { KRRegisterTypes(); }
};

// A group line has an empty type and value after its trailing backslash, so "General\\:=" makes
// group General. Serial exists both as a group and as an Int value of the same name.
const char16_t* const kBase[] = {
    u"General\\:=",
    u"General\\Rulebook:Int=0",
    u"General\\FontName:String=Arial",
    u"Serial\\:=",
    u"Serial:Int=3",
    u"Strings\\:=",
    u"Strings\\General\\:=",
    u"Strings\\General\\OK:String=OK",
    nullptr,
};

std::string U8(const CString& s)
{
    return s.ToUtf8();
}

// EmitLines callback. The context is the vector that Lines passes in, so each written line is
// appended in the order it is emitted.
void Collect(const CString& line, void* context)
{
    static_cast<std::vector<std::string>*>(context)->push_back(line.ToUtf8());
}

// With an empty prefix a subtree writes paths starting at its own name, e.g. "Sub\\W:Int,1,,=2".
// The root's name is empty, so its lines start with a backslash either way.
std::vector<std::string> Lines(const KRNode& node, const CString& prefix = CString())
{
    std::vector<std::string> lines;
    node.EmitLines(&Collect, &lines, prefix);
    return lines;
}

// Counts every node below group, recursing into child groups but not counting group itself. The
// base table gives 8: General, Rulebook, FontName, group Serial, value Serial, Strings,
// Strings\\General and OK.
int CountNodes(const KRGroup& group)
{
    int n = 0;
    for (const KRNode* c = group.GetFirstChild(); c; c = KRGroup::NextSibling(c)) {
        ++n;
        if (c->IsGroup())
            n += CountNodes(*static_cast<const KRGroup*>(c));
    }
    return n;
}

// The written line of the node at path (full form, leading '\'), or "-" when there is none.
std::string Probe(const KRGroup& root, const char* path)
{
    const KRNode* node = root.FindNode(CString(path));
    if (!node)
        return "-";
    // Prepends each ancestor's name and a backslash. For \\General\\Rulebook the loop yields
    // "General\\", then "\\General\\" from the nameless root, which is the prefix GetLine expects.
    CString prefix;
    for (const KRGroup* p = node->GetParent(); p; p = p->GetParent())
        prefix = p->GetName() + u'\\' + prefix;
    return U8(node->GetLine(prefix));
}

// Groups end in a backslash and the nameless root contributes a leading one, so the root itself
// prints as "\\", matching the returns column.
std::string PathOf(const KRNode* node)
{
    if (!node)
        return "null";
    std::string path = node->GetName().ToUtf8() + (node->IsGroup() ? "\\" : "");
    for (const KRGroup* p = node->GetParent(); p; p = p->GetParent())
        path = p->GetName().ToUtf8() + "\\" + path;
    return path;
}

} // namespace

// The probe path is looked up after parsing and can differ from the returned node when a line is
// refused.
struct ParseCase {
    const char16_t* line;
    const char* returns; // path of the node returned, "null" for none
    const char* probe;   // path whose written line is checked afterwards
    const char* probeLine;
    int added;           // nodes added to the tree
};

class ParseLineCases : public TypesRegistered {};

TEST_F(ParseLineCases, Table)
{
    // On an existing node the type name in the line is ignored (FontName stays a String, Rulebook
    // stays an Int), while flags and limits are taken, with flags read as octal or hex (010 gives
    // 8, 0x10 gives 16). Written Int lines show flags, minimum and maximum, with the limits left
    // empty at their defaults. A new node needs a known type, matched regardless of case and
    // surrounding blanks, and a value that parses. Missing intermediate groups are never created.
    const ParseCase cases[] = {
        // existing node: value through the setter, flags and limits from the type part
        {u"General\\Rulebook:Int=7", "\\General\\Rulebook", "\\General\\Rulebook", "\\General\\Rulebook:Int,1,,=7", 0},
        {u"\\General\\Rulebook:Int,1,,=2", "\\General\\Rulebook", "\\General\\Rulebook", "\\General\\Rulebook:Int,1,,=2", 0},
        {u"general\\RULEBOOK:Int=5", "\\General\\Rulebook", "\\General\\Rulebook", "\\General\\Rulebook:Int,1,,=5", 0},
        {u"General\\Rulebook:Int=abc", "\\General\\Rulebook", "\\General\\Rulebook", "\\General\\Rulebook:Int,1,,=0", 0},
        {u"General\\Rulebook:String=2", "\\General\\Rulebook", "\\General\\Rulebook", "\\General\\Rulebook:Int,1,,=2", 0},
        {u"General\\Rulebook:Int,8=3", "\\General\\Rulebook", "\\General\\Rulebook", "\\General\\Rulebook:Int,8,,=3", 0},
        {u"General\\Rulebook:Int,010=3", "\\General\\Rulebook", "\\General\\Rulebook", "\\General\\Rulebook:Int,8,,=3", 0},
        {u"General\\Rulebook:Int,0x10,0,10=4", "\\General\\Rulebook", "\\General\\Rulebook", "\\General\\Rulebook:Int,16,0,10=4", 0},
        {u"General\\Rulebook:Int=08", "\\General\\Rulebook", "\\General\\Rulebook", "\\General\\Rulebook:Int,1,,=0", 0},
        {u"General\\Rulebook:Int=-017", "\\General\\Rulebook", "\\General\\Rulebook", "\\General\\Rulebook:Int,1,,=-17", 0},
        {u"General\\Rulebook:Int=0x1F", "\\General\\Rulebook", "\\General\\Rulebook", "\\General\\Rulebook:Int,1,,=31", 0},
        {u"General\\Rulebook", "\\General\\Rulebook", "\\General\\Rulebook", "\\General\\Rulebook:Int,1,,=0", 0},
        {u"General\\FontName:String=C:\\Data\\x, y=z", "\\General\\FontName", "\\General\\FontName",
         "\\General\\FontName:String,1=C:\\Data\\x, y=z", 0},
        {u"General\\FontName:Int=  Arial  ", "\\General\\FontName", "\\General\\FontName", "\\General\\FontName:String,1=  Arial  ", 0},
        // new values: only with a known type and a value that parses
        {u"General\\New:Int=5", "\\General\\New", "\\General\\New", "\\General\\New:Int,1,,=5", 1},
        {u"General\\New: Int ,2,-5,5=5", "\\General\\New", "\\General\\New", "\\General\\New:Int,2,-5,5=5", 1},
        {u"General\\New:int=5", "\\General\\New", "\\General\\New", "\\General\\New:Int,1,,=5", 1},
        {u"General\\New:Int", "null", "\\General\\New", "-", 0},
        {u"General\\New:Intx=5", "null", "\\General\\New", "-", 0},
        {u"General\\New:Bogus=5", "null", "\\General\\New", "-", 0},
        {u"General\\New:=5", "null", "\\General\\New", "-", 0},
        {u"General\\New:Int=abc", "null", "\\General\\New", "-", 0},
        {u"General\\New=5", "null", "\\General\\New", "-", 0},
        {u"General\\New:Bool=0x10", "\\General\\New", "\\General\\New", "\\General\\New:Bool,1=1", 1},
        {u"General\\New:Bool=0", "\\General\\New", "\\General\\New", "\\General\\New:Bool,1=0", 1},
        {u"General\\New:Float=-.5", "\\General\\New", "\\General\\New", "\\General\\New:Float,1,,=-0.500000", 1},
        {u"General\\New:Float=1e3", "\\General\\New", "\\General\\New", "\\General\\New:Float,1,,=1.000000", 1},
        {u"General\\New:Float,1,0,10.5=2", "\\General\\New", "\\General\\New", "\\General\\New:Float,1,0.000000,10.500000=2.000000", 1},
        {u"General\\Dir:String=C:\\Data\\x", "\\General\\Dir", "\\General\\Dir", "\\General\\Dir:String,1=C:\\Data\\x", 1},
        {u"General\\Empty:String=", "\\General\\Empty", "\\General\\Empty", "\\General\\Empty:String,1=", 1},
        // groups: only the last component is created
        {u"Missing\\Key:Int=5", "null", "\\Missing\\", "-", 0},
        {u"Missing\\:=", "\\Missing\\", "\\Missing\\", "\\Missing\\:,1=", 1},
        {u"Missing\\:Label,3=", "\\Missing\\", "\\Missing\\", "\\Missing\\:Label,3=", 1},
        {u"Missing\\:", "null", "\\Missing\\", "-", 0},
        {u"General\\Sub\\Key:Int=5", "null", "\\General\\Sub\\", "-", 0},
        {u"General\\Rulebook\\:=", "\\General\\Rulebook\\", "\\General\\Rulebook\\", "\\General\\Rulebook\\:,1=", 1},
        // a value and a group with one name
        {u"Serial\\Port:Int=2", "\\Serial\\Port", "\\Serial\\Port", "\\Serial\\Port:Int,1,,=2", 1},
        {u"Serial:Int=9", "\\Serial", "\\Serial", "\\Serial:Int,1,,=9", 0},
        {u"serial\\:,7=", "\\Serial\\", "\\Serial\\", "\\Serial\\:,7=", 0},
        // lines that change nothing
        {u"", "\\", "\\General\\Rulebook", "\\General\\Rulebook:Int,1,,=0", 0},
        {u" General\\Rulebook:Int=9", "\\", "\\General\\Rulebook", "\\General\\Rulebook:Int,1,,=0", 0},
        {u"=5", "\\", "\\General\\Rulebook", "\\General\\Rulebook:Int,1,,=0", 0},
        {u"General\\ Rulebook:Int=9", "\\General\\", "\\General\\Rulebook", "\\General\\Rulebook:Int,1,,=0", 0},
        // a value line naming the group type would create itself without end
        {u"X:Group=", "null", "\\X\\", "-", 0},
        {u"General\\X:Group=", "null", "\\General\\X", "-", 0},
        {u"General\\X:group,1=", "null", "\\General\\X", "-", 0},
    };
    // Each row gets a fresh tree so rows cannot affect each other.
    for (const ParseCase& c : cases) {
        KRegistry root(kBase);
        const int before = CountNodes(root);
        CStringEx line(c.line);
        // ParseLine takes the line by non-const reference. The copy checks that the line is left
        // as it came in.
        const CString original(line);
        KRNode* reached = root.ParseLine(line, nullptr);
        const std::string name = CString(c.line).ToUtf8();
        EXPECT_EQ(PathOf(reached), c.returns) << name;
        EXPECT_EQ(line, original) << name << ": the line is put back";
        EXPECT_EQ(Probe(root, c.probe), c.probeLine) << name;
        // Counting before and after catches nodes added on the way even when the returned pointer
        // is null.
        EXPECT_EQ(CountNodes(root) - before, c.added) << name;
    }
}

// A line with an empty name addresses the group AddLine is called on. Here ":,1=" sets both the
// type and value bits, and ":,1" without '=' sets only the type bit.
TEST_F(ParseLineCases, ResultBitsTellWhichPartsThisGroupParsed)
{
    KRegistry root(kBase);
    uint32_t bits = 0;
    EXPECT_EQ(root.AddLine(CString(":,1="), &bits), &root);
    EXPECT_EQ(bits, KRPARSE_TYPE | KRPARSE_VALUE);
    bits = 0;
    EXPECT_EQ(root.AddLine(CString(":,1"), &bits), &root);
    EXPECT_EQ(bits, KRPARSE_TYPE);
    bits = 0;
    KRNode* made = root.AddLine(CString("General\\New:Int=5"), &bits);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(bits, 0u) << "a node added deeper is told by the pointer";
    // A freshly parsed value is marked both to be saved and as having a value set. A bare
    // CreateNew node carries only KRSTATE_SAVE.
    EXPECT_EQ(made->GetState(), KRSTATE_SAVE | KRSTATE_VALUESET);
}

// AddLine appends each new node as the last child of its group, so written order follows the order
// lines were added (B before A), not the names.
TEST_F(ParseLineCases, NewNodesGoToTheEndInFileOrder)
{
    KRegistry root(kBase);
    root.AddLine(CString("Added\\:="));
    root.AddLine(CString("Added\\B:Int=2"));
    root.AddLine(CString("Added\\A:String=x"));
    root.AddLine(CString("General\\Last:Bool=1"));
    EXPECT_EQ(Lines(*root.GetGroup(CString("\\Added\\")), CString("\\")),
              (std::vector<std::string> {"\\Added\\:,1=", "\\Added\\B:Int,1,,=2", "\\Added\\A:String,1=x"}));
    const KRGroup* general = root.GetGroup(CString("\\General\\"));
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->m_children.GetTail(), root.FindNode(CString("\\General\\Last")));
    EXPECT_EQ(root.m_children.GetTail(), root.FindNode(CString("\\Added\\")));
}

// A repeated path updates the existing node instead of adding one, leaving only group A and value
// K.
TEST_F(ParseLineCases, LaterLineForAPathWins)
{
    const char16_t* const table[] = {u"A\\:=", u"A\\K:String=first", u"A\\K:String=second", nullptr};
    KRegistry root(table);
    EXPECT_EQ(root.GetString(CString("\\A\\K")), CString("second"));
    EXPECT_EQ(CountNodes(root), 2);
}

// With the registry empty, value lines find no prototype and are dropped, while group lines still
// build groups. Registering again at the end leaves the global registry full for whatever runs
// next.
TEST_F(ParseLineCases, NoTypesRegisteredCreatesNoValues)
{
    KRUnregisterTypes();
    KRegistry root(kBase);
    EXPECT_EQ(root.FindNode(CString("\\General\\Rulebook")), nullptr);
    EXPECT_NE(root.GetGroup(CString("\\General\\")), nullptr) << "groups need no prototype";
    KRRegisterTypes();
}

// KRNodeTypes lists the types in registration order. KRFindType compares whole names regardless of
// case, so a prefix, a longer name or the empty name finds nothing. A second KRRegisterTypes adds
// no duplicates.
TEST_F(TypesRegistered, TypeRegistryOrderAndLookUp)
{
    std::vector<std::string> names;
    for (KListItem* i = KRNodeTypes.GetHead(); i; i = i->GetNext())
        names.push_back(U8(static_cast<KRNode*>(i)->GetTypeName()));
    EXPECT_EQ(names, (std::vector<std::string> {"Group", "String", "Int", "Bool", "Float"}));
    ASSERT_NE(KRFindType(CString("fLoAt")), nullptr);
    EXPECT_EQ(KRFindType(CString("fLoAt"))->GetTypeName(), CString("Float"));
    EXPECT_EQ(KRFindType(CString("Floa")), nullptr);
    EXPECT_EQ(KRFindType(CString("Floats")), nullptr);
    EXPECT_EQ(KRFindType(CString("")), nullptr);
    KRRegisterTypes();
    EXPECT_EQ(KRNodeTypes.GetCount(), 5);
}

// Look-ups accept paths in any case, with or without the leading backslash. A trailing backslash
// asks for a group, and each typed getter returns null for a node of another class. GetString
// gives an empty string both for a missing path and for a non-String node.
TEST_F(TypesRegistered, LookUpsFindOnlyTheirClassAndNeverChangeTheTree)
{
    KRegistry root(kBase);
    const std::vector<std::string> before = Lines(root);

    ASSERT_NE(root.GetInt(CString("\\General\\Rulebook")), nullptr);
    EXPECT_EQ(root.GetInt(CString("\\general\\RULEBOOK")), root.GetInt(CString("\\General\\Rulebook")));
    EXPECT_EQ(root.GetInt(CString("General\\Rulebook")), root.GetInt(CString("\\General\\Rulebook")));
    EXPECT_EQ(root.GetInt(CString("\\General\\Rulebook\\")), nullptr);
    EXPECT_EQ(root.GetBool(CString("\\General\\Rulebook")), nullptr);
    EXPECT_EQ(root.GetStringNode(CString("\\General\\Rulebook")), nullptr);
    EXPECT_EQ(root.GetFloat(CString("\\General\\Rulebook")), nullptr);
    EXPECT_EQ(root.GetGroup(CString("\\General\\Rulebook")), nullptr);
    EXPECT_NE(root.GetGroup(CString("\\Strings\\")), nullptr);
    EXPECT_EQ(root.GetGroup(CString("\\Strings")), nullptr);
    EXPECT_EQ(root.GetGroup(CString("\\")), &root);
    EXPECT_NE(root.GetInt(CString("\\Serial")), nullptr);
    EXPECT_NE(root.GetGroup(CString("\\Serial\\")), nullptr);
    EXPECT_EQ(root.GetString(CString("\\Strings\\General\\OK")), CString("OK"));
    EXPECT_TRUE(root.GetString(CString("\\Strings\\General\\Nope")).IsEmpty());
    EXPECT_TRUE(root.GetString(CString("\\General\\Rulebook")).IsEmpty());

    // Paths that carry a type or value part, or would create a node, change nothing.
    EXPECT_EQ(root.GetInt(CString("\\General\\Rulebook:Int,9=7")), root.GetInt(CString("\\General\\Rulebook")));
    EXPECT_EQ(root.GetInt(CString("\\General\\New:Int=5")), nullptr);
    EXPECT_EQ(root.GetGroup(CString("\\Made\\:=")), nullptr);
    // The type part of a look-up path is ignored, so asking for General with a Label part returns
    // the existing group unchanged.
    EXPECT_EQ(root.GetGroup(CString("\\General\\:Label,5=")), root.GetGroup(CString("\\General\\")));
    // Comparing every written line catches any node a look-up might have added or changed.
    EXPECT_EQ(Lines(root), before);
}

TEST_F(TypesRegistered, SharedEmptyStringIsReadOnly)
{
    KRegistry root(kBase);
    const CString& missing = root.GetString(CString("\\No\\Such"));
    // The static_assert fixes at compile time that GetString yields a const reference, so the
    // empty result returned for missing paths cannot be written through.
    static_assert(std::is_const_v<std::remove_reference_t<decltype(root.GetString(CString()))>>);
    EXPECT_TRUE(missing.IsEmpty());
}

// A new String holds a lone U+001F rather than an empty string, whether default-constructed or
// made from the registered prototype. The made node has flags 1 and only KRSTATE_SAVE, without
// KRSTATE_VALUESET.
TEST_F(TypesRegistered, NewStringHoldsUnitSeparatorUntilAValueIsStored)
{
    KRString fresh;
    EXPECT_EQ(fresh.m_value, CString(u"\x1f"));
    // The created node is never attached to a tree, so unique_ptr frees it.
    std::unique_ptr<KRNode> made(KRFindType(CString("String"))->CreateNew());
    EXPECT_EQ(static_cast<KRString*>(made.get())->m_value, CString(u"\x1f"));
    EXPECT_EQ(made->GetFlags(), 1);
    EXPECT_EQ(made->GetState(), KRSTATE_SAVE);
}

TEST_F(TypesRegistered, DefaultsOfTheValueClasses)
{
    KRInt i;
    EXPECT_EQ(i.m_value, 0);
    // Written as -2147483647 - 1 because 2147483648 does not fit in an int; the defaults span the
    // whole int32_t range.
    EXPECT_EQ(i.m_minimum, -2147483647 - 1);
    EXPECT_EQ(i.m_maximum, 2147483647);
    KRFloat f;
    // These equal std::numeric_limits<double>::min() and max(). min() is the smallest positive
    // normal double, not the most negative value.
    EXPECT_EQ(f.m_minimum, 2.2250738585072014e-308);
    EXPECT_EQ(f.m_maximum, 1.7976931348623157e308);
    KRBool b;
    EXPECT_EQ(b.m_value, 0);
    KRGroup g;
    EXPECT_EQ(g.GetLabel(), CString());
    EXPECT_FALSE(g.IsExpanded());
}

// String values are stored raw: leading and trailing blanks and a trailing carriage return survive
// AddLine.
TEST_F(TypesRegistered, StringValuesKeepBlanksAndCarriageReturns)
{
    KRegistry root(kBase);
    root.AddLine(CString(u"General\\FontName:String=  x  \r"));
    EXPECT_EQ(root.GetString(CString("\\General\\FontName")), CString(u"  x  \r"));
}

TEST_F(TypesRegistered, WrittenLinesNeverCarryLineEndsOrNul)
{
    KRegistry root(kBase);
    KRString* s = root.GetStringNode(CString("\\General\\FontName"));
    ASSERT_NE(s, nullptr);
    // The length argument keeps the embedded NUL. The writer then drops CR, LF and NUL from the
    // written value, turning these 7 characters into "abc".
    s->Set(CString(std::u16string(u"a\r\nb\0c\r", 7)));
    EXPECT_EQ(s->m_value.GetLength(), 7) << "the value itself is kept";
    EXPECT_EQ(U8(s->GetLine(CString("\\General\\"))), "\\General\\FontName:String,1=abc");
}

namespace {

// accept decides both whether a setter stores the value and what it returns.
struct SetterLog {
    int calls = 0;
    int32_t lastInt = 0;
    CString lastText;
    bool accept = true;
};

// Stores ten times the value, so a value stored through the setter (3 becomes 30) can be told
// apart from one stored directly. The context carries a SetterLog pointer as an integer.
bool RecordInt(KRInt* node, int32_t value, uintptr_t context)
{
    auto* log = reinterpret_cast<SetterLog*>(context);
    ++log->calls;
    log->lastInt = value;
    if (log->accept)
        node->m_value = value * 10;
    return log->accept;
}

// Wraps the stored text in brackets, so "Sans, 12" becomes "[Sans, 12]".
bool RecordText(KRString* node, const CString& value, uintptr_t context)
{
    auto* log = reinterpret_cast<SetterLog*>(context);
    ++log->calls;
    log->lastText = value;
    if (log->accept)
        node->m_value = CString("[") + value + CString("]");
    return log->accept;
}

} // namespace

// Setters are called for lines parsed through AddLine and ParseLine alike. A refused integer still
// counts as parsed and sets KRSTATE_VALUESET, but a refused text leaves only the type bit and the
// old value. A null setter makes the node store values itself again, while the context argument is
// still kept.
TEST_F(TypesRegistered, SettersSeeEveryChangeAndNullRestoresTheDefault)
{
    KRegistry root(kBase);
    KRInt* rule = root.GetInt(CString("\\General\\Rulebook"));
    KRString* font = root.GetStringNode(CString("\\General\\FontName"));
    SetterLog ints, texts;
    rule->SetSetter(&RecordInt, reinterpret_cast<uintptr_t>(&ints));
    font->SetSetter(&RecordText, reinterpret_cast<uintptr_t>(&texts));

    root.AddLine(CString("General\\Rulebook:Int=3"));
    EXPECT_EQ(ints.calls, 1);
    EXPECT_EQ(rule->m_value, 30);
    ints.accept = false;
    uint32_t bits = 0;
    // A value node's ParseLine takes the line starting at its own name. make_unique supplies a
    // non-const temporary to bind to the reference.
    EXPECT_EQ(rule->ParseLine(*std::make_unique<CStringEx>(CString("Rulebook:Int=4")), &bits), rule);
    EXPECT_EQ(bits, KRPARSE_TYPE | KRPARSE_VALUE) << "the integer setter's answer is ignored";
    EXPECT_EQ(ints.lastInt, 4);
    EXPECT_TRUE(rule->GetState() & KRSTATE_VALUESET);

    root.AddLine(CString("General\\FontName:String=Sans, 12"));
    EXPECT_EQ(texts.lastText, CString("Sans, 12"));
    EXPECT_EQ(font->m_value, CString("[Sans, 12]"));
    texts.accept = false;
    bits = 0;
    CStringEx line(CString("FontName:String=Mono"));
    font->ParseLine(line, &bits);
    EXPECT_EQ(bits, KRPARSE_TYPE) << "a refused text is not a parsed value";
    EXPECT_EQ(font->m_value, CString("[Sans, 12]"));

    rule->SetSetter(nullptr, 99);
    font->SetSetter(nullptr, 0);
    root.AddLine(CString("General\\Rulebook:Int=2"));
    root.AddLine(CString("General\\FontName:String=Mono"));
    EXPECT_EQ(rule->m_value, 2);
    EXPECT_EQ(font->m_value, CString("Mono"));
    EXPECT_EQ(rule->m_context, 99u);
}

// A written tree starts with the root's own line "\\:,1=". Clearing KRSTATE_SAVE on a group leaves
// out the group and its whole subtree, and KRSTATE_HIDDEN leaves out a value or a group, which
// here drops Sub, Deep, Hidden and B.
TEST_F(TypesRegistered, StateBitsDecideWhichChildrenAreWritten)
{
    const char16_t* const table[] = {
        u"A\\:=", u"A\\V:Int=1", u"A\\Sub\\:=", u"A\\Sub\\W:Int=2", u"A\\Sub\\Deep\\:=", u"A\\Sub\\Deep\\X:Int=3",
        u"A\\Hidden:Int=4", u"B\\:=", u"B\\Y:Bool=1", nullptr,
    };
    KRegistry root(table);
    EXPECT_EQ(Lines(root), (std::vector<std::string> {
                               "\\:,1=", "\\A\\:,1=", "\\A\\V:Int,1,,=1", "\\A\\Sub\\:,1=", "\\A\\Sub\\W:Int,1,,=2",
                               "\\A\\Sub\\Deep\\:,1=", "\\A\\Sub\\Deep\\X:Int,1,,=3", "\\A\\Hidden:Int,1,,=4",
                               "\\B\\:,1=", "\\B\\Y:Bool,1=1"}));

    root.GetGroup(CString("\\A\\Sub\\"))->KSetFlag(KRSTATE_SAVE, false);
    root.GetInt(CString("\\A\\Hidden"))->KSetFlag(KRSTATE_HIDDEN, true);
    root.GetGroup(CString("\\B\\"))->KSetFlag(KRSTATE_HIDDEN, true);
    EXPECT_EQ(Lines(root), (std::vector<std::string> {"\\:,1=", "\\A\\:,1=", "\\A\\V:Int,1,,=1"}));

    // A subtree written on its own starts with its own line whatever its bits say.
    EXPECT_EQ(Lines(*root.GetGroup(CString("\\A\\Sub\\"))),
              (std::vector<std::string> {"Sub\\:,1=", "Sub\\W:Int,1,,=2", "Sub\\Deep\\:,1=", "Sub\\Deep\\X:Int,1,,=3"}));
    // With Sub saved again but Deep not, writing A shows that Deep's child X is left out along
    // with Deep, and that paths are relative to A.
    root.GetGroup(CString("\\A\\Sub\\"))->KSetFlag(KRSTATE_SAVE, true);
    root.GetGroup(CString("\\A\\Sub\\Deep\\"))->KSetFlag(KRSTATE_SAVE, false);
    EXPECT_EQ(Lines(*root.GetGroup(CString("\\A\\"))),
              (std::vector<std::string> {"A\\:,1=", "A\\V:Int,1,,=1", "A\\Sub\\:,1=", "A\\Sub\\W:Int,1,,=2"}));
}

// NextChildGroup(nullptr) starts at the first child group and skips value children such as Count
// and Name. GetChildGroup counts groups only and returns null for negative or too-large indices.
// Depth is -1 at the root and grows by one per level.
TEST_F(TypesRegistered, GroupNavigation)
{
    const char16_t* const table[] = {
        u"Boards\\:=", u"Boards\\Count:Int=2", u"Boards\\0\\:=", u"Boards\\Name:String=x", u"Boards\\1\\:=",
        u"Boards\\1\\Offset:Float=1.5", nullptr,
    };
    KRegistry root(table);
    KRGroup* boards = root.GetGroup(CString("\\Boards\\"));
    ASSERT_NE(boards, nullptr);
    KRGroup* b0 = boards->NextChildGroup(nullptr);
    ASSERT_NE(b0, nullptr);
    EXPECT_EQ(b0->GetName(), CString("0"));
    KRGroup* b1 = boards->NextChildGroup(b0);
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(b1->GetName(), CString("1"));
    EXPECT_EQ(boards->NextChildGroup(b1), nullptr);
    EXPECT_EQ(boards->GetChildGroup(0), b0);
    EXPECT_EQ(boards->GetChildGroup(1), b1);
    EXPECT_EQ(boards->GetChildGroup(2), nullptr);
    EXPECT_EQ(boards->GetChildGroup(-1), nullptr);

    EXPECT_EQ(root.GetDepth(), -1);
    EXPECT_EQ(boards->GetDepth(), 0);
    EXPECT_EQ(root.GetFloat(CString("\\Boards\\1\\Offset"))->GetDepth(), 2);

    auto* first = new KRInt;
    first->SetName(CString("First"));
    // With a null anchor AttachChild puts the node first; with an anchor it goes right after it,
    // and the node becomes reachable by path.
    boards->AttachChild(first, nullptr);
    auto* after = new KRInt;
    after->SetName(CString("After0"));
    boards->AttachChild(after, b0);
    EXPECT_EQ(first->GetParent(), boards);
    EXPECT_EQ(first->GetIndex(), 0);
    EXPECT_EQ(after->GetIndex(), b0->GetIndex() + 1);
    EXPECT_EQ(root.GetInt(CString("\\Boards\\After0")), after);

    // Deleting a child directly removes it from boards, so b1 becomes group index 0.
    delete b0;
    EXPECT_EQ(boards->GetChildGroup(0), b1) << "deleting a node unlinks it from its group";
}

// Children of a group are listed, depth-first, only while the group is expanded. Expanding A and S
// gives 8 nodes, and E, expanded but empty, adds none. Seek restarts from the beginning for an
// earlier index and returns null past the end. An iterator rooted at A lists A's descendants but
// not A itself, even with A collapsed again.
TEST_F(TypesRegistered, IteratorWalksVisibleNodesInDepthFirstOrder)
{
    const char16_t* const table[] = {
        u"A\\:=", u"A\\a1:Int=1", u"A\\S\\:=", u"A\\S\\s1:Int=1", u"A\\a2:Int=1", u"B\\:=", u"B\\b1:Int=1", u"C:Int=1",
        u"E\\:=", nullptr,
    };
    KRegistry root(table);
    auto names = [&](KRIterator& it) {
        std::vector<std::string> out;
        // Step(nullptr) gives the first node and Step(n) the one after n; null ends the walk.
        for (KRNode* n = it.Step(nullptr); n; n = it.Step(n))
            out.push_back(U8(n->GetName()));
        return out;
    };
    KRIterator it(&root);
    EXPECT_EQ(it.GetCount(), 4);
    EXPECT_EQ(names(it), (std::vector<std::string> {"A", "B", "C", "E"}));

    root.GetGroup(CString("\\A\\"))->SetExpanded(true);
    root.GetGroup(CString("\\A\\S\\"))->SetExpanded(true);
    root.GetGroup(CString("\\E\\"))->SetExpanded(true);
    it.Reset();
    EXPECT_EQ(it.GetCount(), 8);
    EXPECT_EQ(names(it), (std::vector<std::string> {"A", "a1", "S", "s1", "a2", "B", "C", "E"}));

    EXPECT_EQ(U8(it.Seek(3)->GetName()), "s1");
    EXPECT_EQ(it.GetIndex(), 3);
    EXPECT_EQ(U8(it.Seek(5)->GetName()), "B");
    EXPECT_EQ(U8(it.Seek(1)->GetName()), "a1") << "seeking backwards restarts";
    EXPECT_EQ(U8(it.Seek(7)->GetName()), "E");
    EXPECT_EQ(it.Seek(8), nullptr);
    EXPECT_EQ(U8(it.Seek(0)->GetName()), "A");

    root.GetGroup(CString("\\A\\"))->SetExpanded(false);
    it.Reset();
    EXPECT_EQ(it.GetCount(), 4);

    KRIterator sub(root.GetGroup(CString("\\A\\")));
    EXPECT_EQ(names(sub), (std::vector<std::string> {"a1", "S", "s1", "a2"})) << "never climbs above its root";
}

// A null table and ParseLines(nullptr) add nothing. The root keeps an empty name and still writes
// its own line.
TEST_F(TypesRegistered, NullTablesParseNothing)
{
    KRegistry root(nullptr);
    EXPECT_EQ(root.GetChildCount(), 0);
    EXPECT_EQ(root.GetName(), CString());
    root.ParseLines(nullptr);
    EXPECT_EQ(root.GetChildCount(), 0);
    EXPECT_EQ(Lines(root), (std::vector<std::string> {"\\:,1="}));
}

TEST_F(TypesRegistered, NodesAddedAtRunTimeJoinTheirGroup)
{
    KRegistry root(kBase);
    KRGroup* strings = root.GetGroup(CString("\\Strings\\"));
    // A group's own AddLine takes paths relative to it.
    KRNode* made = strings->AddLine(CString("Extra\\:Label,1="));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, root.GetGroup(CString("\\Strings\\Extra\\")));
    EXPECT_NE(strings->AddLine(CString("Extra\\Text:String=hello")), nullptr);
    EXPECT_EQ(root.GetString(CString("\\Strings\\Extra\\Text")), CString("hello"));
}

// Each case feeds a name holding CR, LF or NUL and expects null and an unchanged tree. After a
// group line is refused, the value line under that group must fail too rather than land on
// Rulebook, which keeps 0. Explicit lengths such as 11 and 23 keep the embedded NUL.
TEST_F(TypesRegistered, LinesWhoseNameHoldsALineEndOrNulAreIgnored)
{
    struct Case {
        const char* name;
        std::vector<std::u16string> lines; // each refused, in this order
    };
    const Case cases[] = {
        {"group name with CR, then a value in it", {std::u16string(u"General\r\\:="), std::u16string(u"General\r\\Rulebook:Int=3")}},
        {"group name with NUL, then a value in it",
         {std::u16string(u"General\0\\:=", 11), std::u16string(u"General\0\\Rulebook:Int=3", 23)}},
        {"group name with LF", {std::u16string(u"Gen\neral\\:=")}},
        {"value name with CR", {std::u16string(u"General\\Rule\rbook:Int=3")}},
        {"value name with NUL", {std::u16string(u"General\\Rule\0book:Int=3", 23)}},
        {"value name with LF at the root", {std::u16string(u"Rule\nbook:Int=3")}},
    };
    for (const Case& c : cases) {
        KRegistry root(kBase);
        const auto before = Lines(root);
        for (const std::u16string& line : c.lines) {
            uint32_t bits = 0;
            EXPECT_EQ(root.AddLine(CString(line), &bits), nullptr) << c.name;
        }
        EXPECT_EQ(Lines(root), before) << c.name;
        EXPECT_EQ(root.GetInt(CString("\\General\\Rulebook"))->m_value, 0) << c.name;
    }
}

// A node attached directly with a CR in its name: writing it with the CR stripped would print a
// second General\\Rulebook with value 9, so no written line may hold that text.
TEST_F(TypesRegistered, WriterNeverRenamesANode)
{
    KRegistry root(kBase);
    KRGroup* general = root.GetGroup(CString("\\General\\"));
    ASSERT_NE(general, nullptr);
    auto* odd = new KRInt;
    odd->SetName(CString(u"Rulebook\r"));
    odd->m_value = 9;
    general->AttachChild(odd, nullptr);
    for (const std::string& line : Lines(root))
        EXPECT_EQ(line.find("Rulebook:Int,1,,=9"), std::string::npos) << "a name that cannot be written is left out, not merged";
}
