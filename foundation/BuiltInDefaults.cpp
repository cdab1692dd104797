/*
 * Joins the fixed group table, the registered settings tables, the built-in string table and the
 * registered text tables, in that order, into one null-terminated array of line pointers.
 * Registration and removal only record or drop a caller's table pointer under one mutex and mark
 * the result dirty. DefaultConfigLines rebuilds the array only when it is dirty and returns a
 * pointer into the cached vector, so a rebuild after a later registration invalidates pointers
 * handed out earlier. Tables are referenced rather than copied, so each must outlive its
 * registration.
 */
#include "foundation/BuiltInDefaults.h"

#include <iterator>
#include <mutex>
#include <vector>

// The top-level groups in their fixed order, then the subgroups that the settings hang on.
const char16_t* const DefaultGroupLines[] = {
    u"General\\:=",
    u"Serial\\:=",
    u"Database\\:=",
    u"Scoreboard\\:=",
    u"Tacheon\\:=",
    u"Wind\\:=",
    u"Event\\:=",
    u"Language\\:=",
    u"Scoreboards\\:=",
    u"Strings\\:=",
    u"Database\\Communication\\:=",
    u"Database\\Communication\\Serial\\:=",
    u"Database\\Communication\\Network\\:=",
    u"Tacheon\\Communication\\:=",
    u"Tacheon\\Communication\\Serial\\:=",
    u"Tacheon\\Communication\\Network\\:=",
    u"Tacheon\\Control\\:=",
    u"Tacheon\\Control\\Near\\:=",
    u"Tacheon\\Control\\Far\\:=",
    u"Tacheon\\Control\\Boards\\:=",
    u"Tacheon\\Control\\Boards\\0\\:=",
    u"Tacheon\\Control\\Boards\\1\\:=",
    u"Tacheon\\Control\\Boards\\2\\:=",
    u"Tacheon\\Control\\Boards\\3\\:=",
    u"Tacheon\\Control\\Boards\\4\\:=",
    u"Tacheon\\Control\\Boards\\5\\:=",
    u"Tacheon\\Encoder\\:=",
    u"Tacheon\\Encoder\\Communication\\:=",
    u"Tacheon\\Encoder\\Communication\\Serial\\:=",
    u"Tacheon\\Encoder\\Communication\\Network\\:=",
    u"Wind\\Communication\\:=",
    u"Wind\\Communication\\Serial\\:=",
    u"Wind\\Communication\\Network\\:=",
    u"Language\\Choices\\:=",
};
// std::size gives the declared element count, which counts every group line.
const size_t DefaultGroupLineCount = std::size(DefaultGroupLines);

namespace {

// A caller-owned table and its declared length.
struct LineTable {
    const char16_t* const* lines;
    size_t count;
};

// All shared state. dirty starts true, so the first DefaultConfigLines call builds the table.
struct Assembly {
    std::mutex lock;
    std::vector<LineTable> settings;
    std::vector<LineTable> texts;
    std::vector<const char16_t*> table;
    bool dirty = true;
};

// A function-local static is constructed on first use, so registration objects in other files can
// call in during static start-up without depending on initialization order.
Assembly& TheAssembly()
{
    static Assembly assembly;
    return assembly;
}

// A null table is ignored. A table already present, matched by pointer, is ignored even if the new
// count differs.
void Register(std::vector<LineTable>& parts, const char16_t* const* lines, size_t count)
{
    if (!lines)
        return;
    for (const LineTable& p : parts) {
        if (p.lines == lines)
            return;
    }
    parts.push_back({lines, count});
}

void AppendTable(std::vector<const char16_t*>& table, const char16_t* const* lines, size_t count)
{
    // Stops at count or at the first null entry, whichever comes first. A count of 5 with a null
    // at index 3 appends 3 lines.
    for (size_t i = 0; i < count && lines[i]; ++i)
        table.push_back(lines[i]);
}

} // namespace

void RegisterDefaultLines(const char16_t* const* lines, size_t count)
{
    Assembly& a = TheAssembly();
    std::lock_guard<std::mutex> hold(a.lock);
    Register(a.settings, lines, count);
    a.dirty = true;
}

void RegisterDefaultStringLines(const char16_t* const* lines, size_t count)
{
    Assembly& a = TheAssembly();
    std::lock_guard<std::mutex> hold(a.lock);
    Register(a.texts, lines, count);
    a.dirty = true;
}

void UnregisterDefaultLines(const char16_t* const* lines)
{
    Assembly& a = TheAssembly();
    std::lock_guard<std::mutex> hold(a.lock);
    // Each list loses at most its first match, so a table registered as both kinds is removed from
    // both.
    for (std::vector<LineTable>* parts : {&a.settings, &a.texts}) {
        for (auto it = parts->begin(); it != parts->end(); ++it) {
            if (it->lines == lines) {
                parts->erase(it);
                // Marked dirty only when something was actually removed.
                a.dirty = true;
                break;
            }
        }
    }
}

const char16_t* const* DefaultConfigLines()
{
    Assembly& a = TheAssembly();
    std::lock_guard<std::mutex> hold(a.lock);
    if (a.dirty) {
        a.table.clear();
        AppendTable(a.table, DefaultGroupLines, DefaultGroupLineCount);
        for (const LineTable& p : a.settings)
            AppendTable(a.table, p.lines, p.count);
        // Built-in texts follow every settings table, so registered text tables come last, and a
        // later line for a path wins over earlier ones.
        AppendTable(a.table, DefaultStringLines, DefaultStringLineCount);
        for (const LineTable& p : a.texts)
            AppendTable(a.table, p.lines, p.count);
        // The null terminator that KRegistry's constructor reads to find the end.
        a.table.push_back(nullptr);
        a.dirty = false;
    }
    return a.table.data();
}

size_t DefaultConfigLineCount()
{
    // Builds the table if it is dirty. The lock is released in between and taken again, and the
    // size minus one leaves out the terminator.
    DefaultConfigLines();
    Assembly& a = TheAssembly();
    std::lock_guard<std::mutex> hold(a.lock);
    return a.table.size() - 1;
}
