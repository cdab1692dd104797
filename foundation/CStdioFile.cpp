/*
 * Wraps a C stdio stream for byte-level file access and turns errno values into CFileException
 * causes. Open builds open(2) flags and a matching fdopen mode from the access bits, then Attach
 * records the stream, its name and whether the destructor closes it. Reads, writes, seeks and size
 * queries go straight to that stream and throw a CFileException built from errno when they fail.
 * Write sets m_unflushed; Flush, Attach and GetLength clear it, which lets GetLength push pending
 * output out before fstat reports the size. Close and Abort both detach the stream before closing
 * it, so the object is closed afterwards even when Close throws.
 */
#include "foundation/CStdioFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CFileException::CFileException(int cause, int osError, const CString& fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
{
    // With osError 0 the message uses a fixed text instead of strerror(0).
    m_message = fileName.ToUtf8() + ": " + (osError ? std::strerror(osError) : "file error");
}

int CFileException::CauseFromErrno(int err)
{
    // Several errno values share one cause: for example EROFS and EISDIR both report accessDenied,
    // and any value not listed becomes generic.
    switch (err) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case ESPIPE:
    case EINVAL:
        return badSeek;
    case EIO:
        return hardIO;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return generic;
    }
}

void CFileException::ThrowErrno(int err, const CString& fileName)
{
    throw CFileException(CauseFromErrno(err), err, fileName);
}

// m_closeOnDelete is false here, so the destructor leaves the stream open, while Close and Abort
// still close it.
CStdioFile::CStdioFile(FILE* stream) : m_stream(stream), m_closeOnDelete(false) {}

CStdioFile::CStdioFile(const CString& fileName, unsigned flags)
{
    // Open fills the error object only on failure, so the thrown copy carries the cause, errno and
    // file name.
    CFileException error;
    if (!Open(fileName, flags, &error))
        throw error;
}

CStdioFile::~CStdioFile()
{
    if (m_stream && m_closeOnDelete)
        std::fclose(m_stream);
}

bool CStdioFile::Open(const CString& fileName, unsigned flags, CFileException* error)
{
    // Reopening an object that is already open discards the old stream without reporting its
    // errors.
    if (m_stream)
        Abort();
    int oflags = O_CLOEXEC;
    const char* mode = "rb";
    // Only the low two bits choose the access; modeRead (0) and the value 3 both fall to the
    // read-only default.
    switch (flags & 3) {
    case modeWrite:
        oflags |= O_WRONLY;
        mode = "wb";
        break;
    case modeReadWrite:
        oflags |= O_RDWR;
        mode = "r+b";
        break;
    default:
        oflags |= O_RDONLY;
        break;
    }
    // modeCreate alone truncates an existing file, and modeNoTruncate keeps its contents; without
    // modeCreate a missing file fails with ENOENT.
    if (flags & modeCreate) {
        oflags |= O_CREAT;
        if (!(flags & modeNoTruncate))
            oflags |= O_TRUNC;
    }
    const std::string name = fileName.ToUtf8();
    const int fd = ::open(name.c_str(), oflags, 0666);
    FILE* stream = fd >= 0 ? ::fdopen(fd, mode) : nullptr;
    if (!stream) {
        // errno is saved before close(), which could overwrite it.
        const int err = errno;
        if (fd >= 0)
            ::close(fd);
        if (error)
            *error = CFileException(CFileException::CauseFromErrno(err), err, fileName);
        return false;
    }
    Attach(stream, fileName, true);
    return true;
}

void CStdioFile::Attach(FILE* stream, const CString& fileName, bool closeOnDelete)
{
    m_stream = stream;
    m_unflushed = false;
    m_fileName = fileName;
    m_closeOnDelete = closeOnDelete;
}

FILE* CStdioFile::Detach()
{
    FILE* stream = m_stream;
    m_stream = nullptr;
    return stream;
}

void CStdioFile::ThrowLastError() const
{
    // An errno of 0 becomes EIO, so the exception never reports success.
    CFileException::ThrowErrno(errno ? errno : EIO, m_fileName);
}

void CStdioFile::Close()
{
    if (!m_stream)
        return;
    FILE* stream = Detach();
    // errno is cleared so that a flush failing without setting errno is reported as EIO rather
    // than as a stale value.
    errno = 0;
    const bool flushed = std::fflush(stream) == 0;
    const int flushError = errno;
    // fclose runs even after a failed flush, so the stream is released before either error is
    // thrown; the flush error takes precedence.
    const bool closed = std::fclose(stream) == 0;
    if (!flushed)
        CFileException::ThrowErrno(flushError ? flushError : EIO, m_fileName);
    if (!closed)
        ThrowLastError();
}

void CStdioFile::Abort()
{
    if (m_stream)
        std::fclose(Detach());
}

void CStdioFile::Flush()
{
    if (m_stream && std::fflush(m_stream) != 0)
        ThrowLastError();
    m_unflushed = false;
}

size_t CStdioFile::Read(void* buffer, size_t count)
{
    if (!m_stream)
        CFileException::ThrowErrno(EBADF, m_fileName);
    if (count == 0)
        return 0;
    const size_t got = std::fread(buffer, 1, count, m_stream);
    // A short count on its own just means end of file; only the stream's error flag turns it into
    // an exception.
    if (got < count && std::ferror(m_stream))
        ThrowLastError();
    return got;
}

void CStdioFile::Write(const void* buffer, size_t count)
{
    if (!m_stream)
        CFileException::ThrowErrno(EBADF, m_fileName);
    m_unflushed = true;
    if (count && std::fwrite(buffer, 1, count, m_stream) != count)
        ThrowLastError();
}

bool CStdioFile::ReadString(CString& line)
{
    line.Empty();
    if (!m_stream)
        return false;
    std::string bytes;
    int c;
    bool any = false;
    // Bytes are read one at a time up to and including the LF. any becomes true on the first byte,
    // so a blank line returns true and only a read at the end returns false; "ab\r\n" yields "ab".
    while ((c = std::getc(m_stream)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        bytes.push_back(static_cast<char>(c));
    }
    if (std::ferror(m_stream))
        ThrowLastError();
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    // Each byte becomes the character with the same value; no UTF-8 decoding happens here.
    line = CString::FromLatin1(bytes);
    return any;
}

uint64_t CStdioFile::Seek(int64_t offset, SeekPosition from)
{
    if (!m_stream)
        CFileException::ThrowErrno(EBADF, m_fileName);
    const int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    if (::fseeko(m_stream, offset, whence) != 0)
        ThrowLastError();
    return GetPosition();
}

uint64_t CStdioFile::GetPosition() const
{
    if (!m_stream)
        return 0;
    const off_t pos = ::ftello(m_stream);
    if (pos < 0)
        ThrowLastError();
    return static_cast<uint64_t>(pos);
}

uint64_t CStdioFile::GetLength() const
{
    if (!m_stream)
        return 0;
    // Pending output counts: flush it before asking the file system.
    if (m_unflushed) {
        if (std::fflush(m_stream) != 0)
            ThrowLastError();
        m_unflushed = false;
    }
    struct stat st;
    if (::fstat(::fileno(m_stream), &st) != 0)
        ThrowLastError();
    return static_cast<uint64_t>(st.st_size);
}

uint64_t CStdioFile::GetBytesLeft() const
{
    if (!m_stream)
        return 0;
    struct stat st;
    if (::fstat(::fileno(m_stream), &st) != 0)
        ThrowLastError();
    // A pipe or device reports UINT64_MAX, meaning no bound is known.
    if (!S_ISREG(st.st_mode))
        return UINT64_MAX; // a pipe or device: no way to know
    const uint64_t length = GetLength();
    const uint64_t pos = GetPosition();
    // A position past the end, after seeking beyond it, yields 0 instead of wrapping around.
    return pos < length ? length - pos : 0;
}
