// The buffered file class underneath CFileEx, over a C stream. Open reports failure through its
// result and an optional error object; a failed write, flush, seek or close throws
// CFileException, so nothing is ever lost silently. Names are UTF-8 on disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "foundation/CString.h"

class CFileException : public std::exception {
public:
    enum Cause {
        none = 0,
        generic = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        badSeek = 9,
        hardIO = 10,
        diskFull = 13,
        endOfFile = 14,
    };

    CFileException() = default;
    CFileException(int cause, int osError, const CString& fileName);

    // From an errno value.
    static int CauseFromErrno(int err);
    [[noreturn]] static void ThrowErrno(int err, const CString& fileName);

    // "<file>: <system text>", UTF-8.
    const char* what() const noexcept override { return m_message.c_str(); }
    CString GetErrorMessage() const { return CString::FromUtf8(m_message); }

    int m_cause = none;
    int m_lOsError = 0;
    CString m_strFileName;

private:
    std::string m_message;
};

class CStdioFile {
public:
    // Open flags. Sharing flags are accepted and have no effect here.
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,   // no line-end translation on this system either way
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CStdioFile() = default;
    // Takes over an open stream; it is not closed by this object unless Close is called.
    explicit CStdioFile(FILE* stream);
    // Opens at once; throws CFileException on failure.
    CStdioFile(const CString& fileName, unsigned flags);
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;
    // Closes without reporting (use Close to learn of a failed flush).
    virtual ~CStdioFile();

    virtual bool Open(const CString& fileName, unsigned flags, CFileException* error = nullptr);
    // Flushes and closes; throws when either fails. Closed afterwards in every case.
    virtual void Close();
    // Closes, ignoring every error.
    virtual void Abort();
    virtual void Flush();

    // Bytes actually read (fewer at the end of the file).
    virtual size_t Read(void* buffer, size_t count);
    virtual void Write(const void* buffer, size_t count);
    // One 8-bit line without its line end (a CR before the LF is dropped); false at the end.
    virtual bool ReadString(CString& line);

    uint64_t Seek(int64_t offset, SeekPosition from);
    void SeekToBegin() { Seek(0, begin); }
    uint64_t SeekToEnd() { return Seek(0, end); }
    uint64_t GetPosition() const;
    uint64_t GetLength() const;
    // Bytes between the position and the end; what a length read from the file may claim.
    // Virtual so a file object over memory can answer it too.
    virtual uint64_t GetBytesLeft() const;

    bool IsOpen() const { return m_stream != nullptr; }
    FILE* GetStream() const { return m_stream; }
    const CString& GetFilePath() const { return m_fileName; }

protected:
    // Hands the open stream over (used by the rewrite helper).
    void Attach(FILE* stream, const CString& fileName, bool closeOnDelete);
    FILE* Detach();
    [[noreturn]] void ThrowLastError() const;

    FILE* m_stream = nullptr;
    bool m_closeOnDelete = false;
    mutable bool m_unflushed = false; // written since the last flush
    CString m_fileName;
};
