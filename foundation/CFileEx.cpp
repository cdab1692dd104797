/*
 * Keeps one stored path that the path helpers edit as plain text and that opening, rewriting and
 * cleanup hand to the system with '\' turned into '/'. Text I/O is delegated to the CTextCodec
 * member, which moves bytes through this object's ReadRaw and WriteRaw. Binary values are packed
 * and unpacked little-endian, byte by byte. A non-empty m_tempPath marks a rewrite: BeginRewrite
 * attaches a new temporary file, Close commits it, and Abort, Open and the destructor drop it.
 */
#include "foundation/CFileEx.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/KX.h"

namespace {

bool IsSeparator(char16_t ch)
{
    return ch == u'\\' || ch == u'/';
}

// The temporary file of a rewrite of `name`: "." name ".tmp-" pid "-" counter "-" random.
std::string RewriteTempPrefix(const std::string& name)
{
    return "." + name + ".tmp-";
}

// A run of decimal digits followed by the given end character, from `at`; moves `at` past both.
bool TakeDigits(const std::string& text, size_t& at, char end)
{
    const size_t start = at;
    // At most 10 digits are taken, so a longer run fails the end test. An end of 0 means the
    // digits must close the text: "12-" passes with '-', while "12x" fails either way.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 10)
        ++at;
    if (at == start)
        return false;
    if (end == 0)
        return at == text.size();
    if (at >= text.size() || text[at] != end)
        return false;
    ++at;
    return true;
}

bool IsRewriteTempName(const std::string& entry, const std::string& prefix)
{
    if (entry.compare(0, prefix.size(), prefix) != 0 || entry.size() <= prefix.size())
        return false;
    size_t at = prefix.size();
    // Accepts the prefix followed by digits, '-', digits, '-', digits and nothing more. For a.txt,
    // ".a.txt.tmp-41-0-5203" matches, but ".a.txt.tmp-41-0-x" and ".a.txt.tmp-41-0-5203.bak" do
    // not.
    return TakeDigits(entry, at, '-') && TakeDigits(entry, at, '-') && TakeDigits(entry, at, 0);
}

} // namespace

CFileEx::CFileEx() = default;

CFileEx::CFileEx(FILE* stream) : CStdioFile(stream) {}

CFileEx::CFileEx(const CString& fileName, unsigned flags) : m_path(fileName)
{
    CFileException error;
    if (!CStdioFile::Open(SystemPath(fileName), flags, &error))
        throw error;
}

CFileEx::~CFileEx()
{
    AbortRewrite();
}

CString CFileEx::SystemPath(const CString& path)
{
    CString p(path);
    p.Replace(u'\\', u'/');
    return p;
}

bool CFileEx::Open(unsigned flags, bool create, CFileException* error)
{
    // Opening drops a pending rewrite's temporary file and clears the decoding state left by the
    // previous file.
    AbortRewrite();
    m_text.ResetReadState();
    return CStdioFile::Open(SystemPath(m_path), flags | (create ? modeCreate : 0u), error);
}

// Path helpers --------------------------------------------------------------------------------

int CFileEx::GetSeparatorIndex() const
{
    for (int i = m_path.GetLength() - 1; i >= 0; --i)
        if (IsSeparator(m_path.GetAt(i)))
            return i;
    return -1;
}

int CFileEx::GetNameStart() const
{
    return GetSeparatorIndex() + 1;
}

int CFileEx::GetExtensionIndex() const
{
    const int dot = m_path.ReverseFind(u'.');
    // A dot that lies in a folder name, before the last separator, gives no extension.
    if (dot < 0 || dot < GetSeparatorIndex())
        return -1;
    // More than 3 characters after the dot gives no extension: "a.txt" gives index 2, while
    // "a.json" gives -1.
    if (m_path.GetLength() - (dot + 1) > 3)
        return -1;
    return dot + 1;
}

void CFileEx::SetFolder(const CString& folder)
{
    m_path = folder;
    // The old name goes with the old folder, so SetFolder comes before SetFileName.
    if (m_path.IsEmpty() || !IsSeparator(m_path.GetAt(m_path.GetLength() - 1)))
        m_path += u'/';
}

void CFileEx::SetFileName(const CString& name, bool complete)
{
    CString extension;
    const int ext = GetExtensionIndex();
    // With complete false, the old extension is kept, dot included: "dir/old.txt" with "new"
    // becomes "dir/new.txt", and with complete true it becomes "dir/new".
    if (!complete && ext >= 0)
        extension = m_path.Mid(ext - 1);
    m_path = m_path.Left(GetNameStart()) + name + extension;
}

void CFileEx::GetFolder(CString& out) const
{
    const int sep = GetSeparatorIndex();
    out = sep < 0 ? CString() : m_path.Left(sep);
}

void CFileEx::GetFileName(CString& out, bool withExtension) const
{
    // Appends to out rather than replacing it.
    out += m_path.Left(GetNameStart() + GetNameLength(withExtension)).Mid(GetNameStart());
}

void CFileEx::GetExtension(CString& out) const
{
    const int ext = GetExtensionIndex();
    out = ext < 0 ? CString() : m_path.Mid(ext);
}

void CFileEx::SetExtension(const CString& extension)
{
    // Only an extension of at most 3 characters is removed first, so "a.json" with "txt" becomes
    // "a.json.txt".
    RemoveExtension();
    m_path += u'.';
    m_path += extension;
}

void CFileEx::RemoveExtension()
{
    const int ext = GetExtensionIndex();
    if (ext >= 0)
        m_path = m_path.Left(ext - 1);
}

int CFileEx::GetNameLength(bool withExtension) const
{
    const int length = m_path.GetLength() - GetNameStart();
    const int ext = GetExtensionIndex();
    if (withExtension || ext < 0)
        return length;
    // For "dir/a.txt", the name part has length 5 from start 4 and the extension index is 6, so 5
    // - 3 - 1 = 1 gives "a".
    return length - (m_path.GetLength() - ext) - 1;
}

// Text side -----------------------------------------------------------------------------------

void CFileEx::ReadRaw(void* buffer, size_t count)
{
    // The codec's byte source: a short read throws KX here, which is how ReadChar signals the end
    // of the file.
    ReadExact(buffer, count);
}

void CFileEx::WriteRaw(const void* buffer, size_t count)
{
    Write(buffer, count);
}

char16_t CFileEx::ReadChar()
{
    return m_text.ReadChar(*this);
}

bool CFileEx::PeekAvailable()
{
    return m_text.PeekAvailable(*this);
}

int CFileEx::ReadUntil(CString& out, const CString& delimiters, const CString& restart, const CString& skip)
{
    return m_text.ReadUntil(*this, out, delimiters, restart, skip);
}

int CFileEx::WriteText(const CString& text)
{
    return m_text.WriteText(*this, text);
}

int CFileEx::WriteChar(char16_t ch)
{
    return m_text.WriteChar(*this, ch);
}

int CFileEx::WriteBOM()
{
    return m_text.WriteBOM(*this);
}

int CFileEx::CountLines()
{
    int lines = 0;
    CString line;
    while (ReadString(line))
        ++lines;
    // The line loop leaves the position at the end and the codec's read state stale, so both are
    // reset for the next reader.
    SeekToBegin();
    m_text.ResetReadState();
    return lines;
}

// Binary side ---------------------------------------------------------------------------------

void CFileEx::ReadExact(void* buffer, size_t count)
{
    if (Read(buffer, count) != count)
        throw KX(KX_READ_FAILED);
}

void CFileEx::RequireBytes(uint64_t bytes) const
{
    if (GetBytesLeft() < bytes)
        throw KX(KX_READ_FAILED);
}

namespace {

template <typename T>
T FromLittleEndian(const uint8_t* b)
{
    uint64_t v = 0;
    // Bytes are combined from the last to the first, so {0x34, 0x12} as uint16_t gives 0x1234, and
    // {0xFF, 0xFF} as int16_t gives -1.
    for (size_t i = sizeof(T); i-- > 0;)
        v = (v << 8) | b[i];
    T out;
    // 8-byte types are copied bit for bit, so a double gets its stored bits back instead of a
    // converted integer value.
    if constexpr (sizeof(T) == 8) {
        std::memcpy(&out, &v, 8);
    } else {
        out = static_cast<T>(v);
    }
    return out;
}

template <typename T>
void ToLittleEndian(T value, uint8_t* b)
{
    uint64_t v;
    if constexpr (sizeof(T) == 8)
        std::memcpy(&v, &value, 8);
    else
        v = static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(value));
    for (size_t i = 0; i < sizeof(T); ++i, v >>= 8)
        b[i] = static_cast<uint8_t>(v & 0xFF);
}

} // namespace

#define VX_READ(name, type)                                                                        \
    type CFileEx::name()                                                                           \
    {                                                                                              \
        uint8_t b[sizeof(type)];                                                                   \
        ReadExact(b, sizeof b);                                                                    \
        return FromLittleEndian<type>(b);                                                          \
    }
#define VX_WRITE(name, type)                                                                       \
    void CFileEx::name(type value)                                                                 \
    {                                                                                              \
        uint8_t b[sizeof(type)];                                                                   \
        ToLittleEndian<type>(value, b);                                                            \
        Write(b, sizeof b);                                                                        \
    }

VX_READ(ReadByte, uint8_t)
VX_READ(ReadShort, int16_t)
VX_READ(ReadWord, uint16_t)
VX_READ(ReadLong, int32_t)
VX_READ(ReadDword, uint32_t)
VX_READ(ReadDouble, double)
VX_READ(ReadInt64, int64_t)
VX_WRITE(WriteByte, uint8_t)
VX_WRITE(WriteShort, int16_t)
VX_WRITE(WriteWord, uint16_t)
VX_WRITE(WriteLong, int32_t)
VX_WRITE(WriteDword, uint32_t)
VX_WRITE(WriteDouble, double)
VX_WRITE(WriteInt64, int64_t)

#undef VX_READ
#undef VX_WRITE

// Rewrite helper ------------------------------------------------------------------------------

bool CFileEx::BeginRewrite(CFileException* error)
{
    // Abort closes whatever this object had open and drops an earlier temporary file before a new
    // one is made.
    Abort();
    m_text.ResetReadState();

    const std::string target = SystemPath(m_path).ToUtf8();
    const size_t slash = target.rfind('/');
    // The folder keeps its trailing '/', so the temporary file lands beside the target, where
    // rename can replace it in one step because both are on one file system.
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

    static std::atomic<unsigned> counter{0};
    std::random_device random;
    int fd = -1;
    std::string temp;
    int err = 0;
    // O_EXCL refuses an existing file. Only EEXIST leads to another name, which the shared counter
    // and 16 random bits change, for at most 100 tries; any other error stops at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder + RewriteTempPrefix(name) + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
               std::to_string(random() & 0xFFFF);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        err = errno;
        if (fd < 0 && err != EEXIST)
            break;
    }
    // Keep the permissions of the file being replaced.
    struct stat st;
    // When the target does not exist yet, stat fails and the file keeps mode 0666 filtered by the
    // umask.
    if (fd >= 0 && ::stat(target.c_str(), &st) == 0)
        ::fchmod(fd, st.st_mode & 07777);
    FILE* stream = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!stream) {
        err = fd >= 0 ? errno : err;
        // The descriptor is closed and the still-empty temporary file removed before failing.
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
        }
        if (error)
            *error = CFileException(CFileException::CauseFromErrno(err), err, m_path);
        return false;
    }
    // Writes now go to the temporary file; the non-empty m_tempPath is what IsRewriting tests.
    Attach(stream, m_path, true);
    m_tempPath = temp;
    return true;
}

void CFileEx::CommitRewrite()
{
    if (!IsRewriting())
        CFileException::ThrowErrno(EBADF, m_path);
    const std::string temp = m_tempPath;
    FILE* stream = Detach();
    int err = 0;
    // Flush and fsync come before the rename, so the target name moves only onto data already
    // forced to disk. A failure that left errno at 0 counts as EIO.
    if (std::fflush(stream) != 0 || ::fsync(::fileno(stream)) != 0)
        err = errno ? errno : EIO;
    if (std::fclose(stream) != 0 && err == 0)
        err = errno ? errno : EIO;
    const std::string target = SystemPath(m_path).ToUtf8();
    // The rename runs only if every earlier step succeeded. On any error the temporary file is
    // removed and the old file keeps its content.
    if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        m_tempPath.clear();
        CFileException::ThrowErrno(err, m_path);
    }
    // Cleared before the directory sync, whose result is ignored, so the object is no longer
    // rewriting from here on.
    m_tempPath.clear();
    // Make the rename itself durable; the new file is in place whatever this answers.
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

int CFileEx::RemoveLeftoverRewrites(const CString& folder, const CString& name)
{
    std::string dirPath = SystemPath(folder).ToUtf8();
    // An empty folder removes nothing, rather than meaning the current directory.
    if (dirPath.empty())
        return 0;
    if (dirPath.back() != '/')
        dirPath += '/';
    const std::string prefix = RewriteTempPrefix(SystemPath(name).ToUtf8());
    DIR* dir = ::opendir(dirPath.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string entryName = entry->d_name;
        if (!IsRewriteTempName(entryName, prefix))
            continue;
        // Only plain files: a link or folder of that name is not one of ours.
        struct stat st;
        const std::string path = dirPath + entryName;
        // lstat judges a link itself rather than its target.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

void CFileEx::AbortRewrite()
{
    // Outside a rewrite this does nothing, so an ordinary open file is left alone here.
    if (IsRewriting())
        Abort();
}

void CFileEx::Close()
{
    if (IsRewriting())
        CommitRewrite();
    else
        CStdioFile::Close();
}

void CFileEx::Abort()
{
    // The stream is closed before its temporary file is unlinked.
    CStdioFile::Abort();
    if (IsRewriting()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}
