// Lists the directory entries that match a wildcard pattern, one at a time, with name, size,
// times and attributes. Matching ignores case; entries come in a stable order (by name,
// ignoring case). The first match is fetched ahead, so the call of FindNextFile that makes the
// last entry current returns false: callers call it, use the entry, and stop after a false.
//
// Patterns may use '\' or '/'. This class needs no window, so it stands on its own.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

#include "foundation/CString.h"

// 100-nanosecond intervals since 1601-01-01 UTC, in two 32-bit words.
struct CeFileTime {
    uint32_t dwLowDateTime = 0;
    uint32_t dwHighDateTime = 0;
};

class CCeFileFind {
public:
    // Attribute bits.
    enum : uint32_t {
        AttrReadOnly = 0x1,
        AttrHidden = 0x2,
        AttrSystem = 0x4,
        AttrDirectory = 0x10,
        AttrArchive = 0x20,
        AttrNormal = 0x80,
        AttrTemporary = 0x100,
        AttrCompressed = 0x800,
    };

    // One entry as found.
    struct FindRecord {
        uint32_t attributes = 0;
        CeFileTime creationTime, lastAccessTime, lastWriteTime;
        uint32_t sizeHigh = 0, sizeLow = 0;
        CString name;
    };

    CCeFileFind();
    virtual ~CCeFileFind();
    CCeFileFind(const CCeFileFind&) = delete;
    CCeFileFind& operator=(const CCeFileFind&) = delete;

    virtual bool FindNextFile();
    // A null pattern searches "\*.*".
    virtual bool FindFile(const char16_t* pattern);
    bool FindFile(const CString& pattern) { return FindFile(pattern.c_str()); }
    virtual bool GetCreationTime(time_t& out) const;
    virtual bool GetCreationTime(CeFileTime& out) const;
    virtual bool GetLastAccessTime(CeFileTime& out) const;
    virtual bool GetLastAccessTime(time_t& out) const;
    virtual bool GetLastWriteTime(time_t& out) const;
    virtual bool GetLastWriteTime(CeFileTime& out) const;
    virtual bool MatchesMask(uint32_t mask) const;
    virtual bool IsDots() const;

    // Ends the search and frees everything. A search that found nothing keeps its root.
    void Close();

    CString GetFileName() const;
    // The name up to its last '.'.
    CString GetFileTitle() const;
    // Root, a separator unless the root ends with one, and the name, with '/' as separator.
    CString GetFilePath() const;
    CString GetRoot() const { return m_root; }
    uint32_t GetLength() const;

    bool IsReadOnly() const { return MatchesMask(AttrReadOnly); }
    bool IsHidden() const { return MatchesMask(AttrHidden); }
    bool IsSystem() const { return MatchesMask(AttrSystem); }
    bool IsDirectory() const { return MatchesMask(AttrDirectory); }
    bool IsArchived() const { return MatchesMask(AttrArchive); }
    bool IsNormal() const { return MatchesMask(AttrNormal); }
    bool IsTemporary() const { return MatchesMask(AttrTemporary); }
    bool IsCompressed() const { return MatchesMask(AttrCompressed); }

    // Wildcard match of a name ('*' any run, '?' one character), ignoring case; "*.*" matches
    // every name, as it always has.
    static bool MatchName(const CString& pattern, const CString& name);

    // The file that path names, found whatever the case of its last part: the path as it is on
    // disk ('/' as separator), or empty when no file (folders aside) has that name ignoring case.
    // '*' and '?' in the name are plain characters here. When several names match, the exact
    // one wins, else the first in the listing order (by name ignoring case, then code unit by
    // code unit), so the choice never depends on the order the system lists the folder in.
    static CString FindIgnoringCase(const CString& path);

private:
    std::unique_ptr<FindRecord> m_current;
    std::unique_ptr<FindRecord> m_prefetched;
    CString m_root;
    // The search: every match, sorted, and the index of the next one to fetch (-1: none open).
    std::vector<FindRecord> m_matches;
    int m_handle = -1;
};
