// The built-in default lines of the configuration tree, in the short form ("General\:=",
// "General\Rulebook:Int=0"). The table is assembled from parts: the top-level groups and their
// subgroups, then every table that a subsystem registers (in registration order), then the
// "\Strings\" texts, then any text tables registered for that group. Later lines for a path win.
//
// A subsystem adds its keys with one call, made before the tree is built:
//     RegisterDefaultLines(kMyDefaults, std::size(kMyDefaults));
// The static object DefaultLinesRegistration does the same at start-up, but only from a .cpp
// file that the program links for another reason (the linker drops unused objects of a static
// library); when in doubt call the function from the subsystem's start-up code.
#pragma once

#include <cstddef>

// Settings lines (values and subgroups of the groups before "\Strings\"). The table must live as
// long as the program; registering the same table twice adds it once.
void RegisterDefaultLines(const char16_t* const* lines, size_t count);
// Text lines under "\Strings\", laid after the built-in texts.
void RegisterDefaultStringLines(const char16_t* const* lines, size_t count);

// Takes a registered table (of either kind) out again.
void UnregisterDefaultLines(const char16_t* const* lines);

struct DefaultLinesRegistration {
    DefaultLinesRegistration(const char16_t* const* lines, size_t count) { RegisterDefaultLines(lines, count); }
};

// The whole table, null-terminated, for KRegistry's constructor. Valid until the next registration.
const char16_t* const* DefaultConfigLines();
size_t DefaultConfigLineCount();

// The parts that this library owns.
extern const char16_t* const DefaultGroupLines[];
extern const size_t DefaultGroupLineCount;
extern const char16_t* const DefaultStringLines[];
extern const size_t DefaultStringLineCount;
