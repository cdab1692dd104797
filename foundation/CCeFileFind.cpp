/*
 * Builds each directory search up front. FindFile splits the pattern into a root folder and a
 * mask, reads the folder once and keeps the entries whose names match the mask, ignoring case.
 * Each record is filled from the entry's status, and the records are sorted into one fixed order.
 * FindNextFile then walks that vector, keeping the following record prefetched so that its return
 * value says whether another entry comes after the one just made current. The getters read only
 * the current record and answer empty, zero or false when there is none.
 */
#include "foundation/CCeFileFind.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

bool IsSeparator(char16_t ch)
{
    return ch == u'\\' || ch == u'/';
}

int LastSeparator(const CString& s)
{
    for (int i = s.GetLength() - 1; i >= 0; --i)
        if (IsSeparator(s.GetAt(i)))
            return i;
    return -1;
}

// Seconds and nanoseconds since 1970 as intervals since 1601.
CeFileTime ToFileTime(const struct timespec& ts)
{
    // The constant moves the seconds onto the older epoch before scaling by 10,000,000 ticks per
    // second, and nanoseconds lose their last two digits: tv_sec 1, tv_nsec 250 gives (11644473600
    // + 1) * 10000000 + 2 ticks.
    const uint64_t ticks = (static_cast<uint64_t>(ts.tv_sec) + 11644473600ull) * 10000000ull +
                           static_cast<uint64_t>(ts.tv_nsec) / 100u;
    CeFileTime ft;
    ft.dwLowDateTime = static_cast<uint32_t>(ticks & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<uint32_t>(ticks >> 32);
    return ft;
}

time_t ToTime(const CeFileTime& ft)
{
    const uint64_t ticks = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    // The division drops the sub-second ticks, so a round trip through ToFileTime keeps whole
    // seconds only, and times before 1970 come out negative.
    return static_cast<time_t>(ticks / 10000000ull) - static_cast<time_t>(11644473600ll);
}

bool MatchFrom(const std::u16string& p, size_t pi, const std::u16string& n, size_t ni)
{
    while (pi < p.size()) {
        const char16_t pc = p[pi];
        // A run of stars counts as one. A trailing star matches whatever is left; otherwise each
        // split point from ni to the end of the name is tried recursively. For example, "a*c"
        // against "ABBC" matches 'A', then tries "c" at k=1 and k=2, and succeeds at k=3.
        if (pc == u'*') {
            while (pi < p.size() && p[pi] == u'*')
                ++pi;
            if (pi == p.size())
                return true;
            for (size_t k = ni; k <= n.size(); ++k)
                if (MatchFrom(p, pi, n, k))
                    return true;
            return false;
        }
        if (ni == n.size())
            return false;
        if (pc != u'?' && CString::ToLowerChar(pc) != CString::ToLowerChar(n[ni]))
            return false;
        ++pi;
        ++ni;
    }
    // The pattern is used up, so the match holds only if the name is too: "a?" rejects "abc".
    return ni == n.size();
}

bool LessIgnoringCase(const CCeFileFind::FindRecord& a, const CCeFileFind::FindRecord& b)
{
    const int c = a.name.CompareNoCase(b.name);
    // Names equal ignoring case are ordered by exact code units, so "A.txt" and "a.txt" sort the
    // same way whatever order readdir gave them.
    return c != 0 ? c < 0 : a.name.Compare(b.name) < 0;
}

} // namespace

CCeFileFind::CCeFileFind() = default;

CCeFileFind::~CCeFileFind()
{
    Close();
}

void CCeFileFind::Close()
{
    m_current.reset();
    m_prefetched.reset();
    m_matches.clear();
    m_handle = -1;
    m_root.Empty();
}

bool CCeFileFind::MatchName(const CString& pattern, const CString& name)
{
    // Shortcut needed because, matched literally, "*.*" would demand a dot and would miss names
    // such as "README".
    if (pattern == "*.*" || pattern == "*")
        return true;
    return MatchFrom(pattern.str(), 0, name.str(), 0);
}

CString CCeFileFind::FindIgnoringCase(const CString& path)
{
    const CString name = path.Mid(LastSeparator(path) + 1);
    if (name.IsEmpty())
        return CString();
    CCeFileFind find;
    CString found;
    // The name as a pattern finds every spelling of it (and, for a name with '*' or '?', more);
    // the entries come sorted, so the first equal one is the first in the listing order.
    bool more = find.FindFile(path);
    // Each turn advances first and then reads the entry just made current, so the last entry, for
    // which FindNextFile returns false, is still examined.
    while (more) {
        more = find.FindNextFile();
        // The equality test drops folders and also the extra names that a '*' or '?' in the name
        // pulled in, which is why those characters act as plain ones.
        if (find.IsDirectory() || find.GetFileName().CompareNoCase(name) != 0)
            continue;
        if (find.GetFileName() == name)
            return find.GetFilePath();
        if (found.IsEmpty())
            found = find.GetFilePath();
    }
    return found;
}

bool CCeFileFind::FindFile(const char16_t* pattern)
{
    Close();
    const CString full(pattern ? CString(pattern) : CString("\\*.*"));
    // The root is the text before the last separator, except that a lone leading separator is
    // itself the root: "\*.*" gives root "\" and mask "*.*", and no separator means the current
    // directory.
    const int sep = LastSeparator(full);
    if (sep < 0)
        m_root.Empty();
    else if (sep == 0)
        m_root = full.Left(1);
    else
        m_root = full.Left(sep);
    const CString mask = full.Mid(sep + 1);

    CString folder = m_root.IsEmpty() ? CString(".") : m_root;
    folder.Replace(u'\\', u'/');
    const std::string folderName = folder.ToUtf8();
    DIR* dir = ::opendir(folderName.c_str());
    if (dir) {
        const int dirFd = ::dirfd(dir);
        while (const dirent* entry = ::readdir(dir)) {
            const CString name = CString::FromUtf8(entry->d_name);
            if (!MatchName(mask, name))
                continue;
            struct stat st;
            // Status follows links first. If that fails, as for a link whose target is gone, the
            // link's own status is used so that the link is still listed.
            if (::fstatat(dirFd, entry->d_name, &st, 0) != 0 &&
                ::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // vanished meanwhile
            FindRecord record;
            record.name = name;
            if (S_ISDIR(st.st_mode))
                record.attributes |= AttrDirectory;
            // Read-only reflects only the owner's write bit. Hidden marks a dot-name other than
            // "." and "..". Normal is set only when no other bit is.
            if (!(st.st_mode & S_IWUSR))
                record.attributes |= AttrReadOnly;
            if (entry->d_name[0] == '.' && name != "." && name != "..")
                record.attributes |= AttrHidden;
            if (record.attributes == 0)
                record.attributes = AttrNormal;
            const uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
            record.sizeHigh = static_cast<uint32_t>(size >> 32);
            record.sizeLow = static_cast<uint32_t>(size & 0xFFFFFFFFu);
            // No birth time in the plain status: the last status change stands in for it.
            record.creationTime = ToFileTime(st.st_ctim);
            record.lastAccessTime = ToFileTime(st.st_atim);
            record.lastWriteTime = ToFileTime(st.st_mtim);
            m_matches.push_back(std::move(record));
        }
        ::closedir(dir);
    }
    if (m_matches.empty()) {
        // Nothing open; the root stays readable.
        m_handle = -1;
        return false;
    }
    std::sort(m_matches.begin(), m_matches.end(), LessIgnoringCase);
    // The first record is prefetched and m_handle holds the next index to fetch, so in a one-entry
    // search the very first FindNextFile returns false while still making that entry current.
    m_prefetched = std::make_unique<FindRecord>(m_matches[0]);
    m_handle = 1;
    return true;
}

bool CCeFileFind::FindNextFile()
{
    if (m_handle < 0)
        return false;
    // Moving out leaves m_prefetched null, so once no index is left the call returns false with
    // m_current holding the last entry; one more call makes m_current null as well.
    m_current = std::move(m_prefetched);
    if (m_handle < static_cast<int>(m_matches.size()))
        m_prefetched = std::make_unique<FindRecord>(m_matches[m_handle++]);
    return m_prefetched != nullptr;
}

CString CCeFileFind::GetFileName() const
{
    return m_current ? m_current->name : CString();
}

CString CCeFileFind::GetFileTitle() const
{
    if (!m_current)
        return CString();
    const int dot = m_current->name.ReverseFind(u'.');
    return dot < 0 ? m_current->name : m_current->name.Left(dot);
}

CString CCeFileFind::GetFilePath() const
{
    if (!m_current)
        return CString();
    if (m_root.IsEmpty())
        return m_current->name;
    CString path = m_root;
    // A root already ending in a separator gets no extra one, and the final Replace turns every
    // '\' into '/': root "\" gives "/name", and "docs\*.txt" gives "docs/a.txt".
    if (!IsSeparator(path.GetAt(path.GetLength() - 1)))
        path += u'/';
    path += m_current->name;
    path.Replace(u'\\', u'/');
    return path;
}

uint32_t CCeFileFind::GetLength() const
{
    return m_current ? m_current->sizeLow : 0;
}

bool CCeFileFind::GetCreationTime(CeFileTime& out) const
{
    if (!m_current)
        return false;
    out = m_current->creationTime;
    return true;
}

bool CCeFileFind::GetCreationTime(time_t& out) const
{
    if (!m_current)
        return false;
    out = ToTime(m_current->creationTime);
    return true;
}

bool CCeFileFind::GetLastAccessTime(CeFileTime& out) const
{
    if (!m_current)
        return false;
    out = m_current->lastAccessTime;
    return true;
}

bool CCeFileFind::GetLastAccessTime(time_t& out) const
{
    if (!m_current)
        return false;
    out = ToTime(m_current->lastAccessTime);
    return true;
}

bool CCeFileFind::GetLastWriteTime(time_t& out) const
{
    if (!m_current)
        return false;
    out = ToTime(m_current->lastWriteTime);
    return true;
}

bool CCeFileFind::GetLastWriteTime(CeFileTime& out) const
{
    if (!m_current)
        return false;
    out = m_current->lastWriteTime;
    return true;
}

bool CCeFileFind::MatchesMask(uint32_t mask) const
{
    return m_current && (m_current->attributes & mask) != 0;
}

bool CCeFileFind::IsDots() const
{
    return m_current && (m_current->attributes & AttrDirectory) &&
           (m_current->name == "." || m_current->name == "..");
}
