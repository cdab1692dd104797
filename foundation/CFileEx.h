// The file class of the whole program: a stored path with helpers that edit its folder, name and
// extension; character-level text reading and writing (8-bit or UTF-16, any line-end convention,
// detected on reading); little-endian binary reads and writes that throw KX 3004 on a short
// read; and the rewrite helper that replaces a file only once its new content is safely on disk.
//
// Paths may use '\' or '/' as separator; both are recognised, and '/' is what gets written.
#pragma once

#include <cstdint>

#include "foundation/CStdioFile.h"
#include "foundation/CString.h"
#include "foundation/CTextCodec.h"

class CFileEx : public CStdioFile, private CTextCodec::Port {
public:
    using LineMode = CTextCodec::LineMode;
    using CharMode = CTextCodec::CharMode;

    CFileEx();
    explicit CFileEx(FILE* stream);
    CFileEx(const CString& fileName, unsigned flags);
    // Closes without reporting; an unfinished rewrite is abandoned and the old file stays.
    ~CFileEx() override;

    // Opens the stored path; create adds modeCreate. Failure: false and the error filled in.
    bool Open(unsigned flags, bool create, CFileException* error = nullptr);
    using CStdioFile::Open;

    // Path helpers. The name is what follows the last separator; the extension exists only when
    // the last '.' comes after it and is followed by at most 3 characters.
    void SetFolder(const CString& folder);
    void SetFileName(const CString& name, bool complete);
    void SetPath(const CString& path) { m_path = path; }
    void CopyPathFrom(const CFileEx& other) { m_path = other.m_path; }
    void AppendFullPath(CString& out) const { out += m_path; }
    const CString& GetPath() const { return m_path; }
    void GetFolder(CString& out) const;
    void GetFileName(CString& out, bool withExtension) const;
    void GetExtension(CString& out) const;
    void SetExtension(const CString& extension);
    void RemoveExtension();
    int GetExtensionIndex() const;
    int GetNameLength(bool withExtension) const;
    int GetSeparatorIndex() const;
    int GetNameStart() const;

    // Text side. ReadChar throws KX 3004 at the end of the file; PeekAvailable turns that into
    // false and is the loop test of every text reader.
    char16_t ReadChar();
    virtual bool PeekAvailable();
    // Appends characters up to a delimiter (returned, not appended) or the end (-1). Skip-set
    // characters are dropped; a line whose first character is in the restart set is skipped.
    int ReadUntil(CString& out, const CString& delimiters, const CString& restart = CString(),
                  const CString& skip = CString());
    int WriteText(const CString& text);
    int WriteChar(char16_t ch);
    int WriteBOM();
    uint32_t GetReadLineMode() const { return m_text.GetReadLineMode(); }
    void SetReadLineMode(uint32_t mode) { m_text.SetReadLineMode(mode); }
    uint32_t GetWriteLineMode() const { return m_text.GetWriteLineMode(); }
    void SetWriteLineMode(uint32_t mode) { m_text.SetWriteLineMode(mode); }
    uint32_t GetReadCharMode() const { return m_text.GetReadCharMode(); }
    void SetReadCharMode(uint32_t mode) { m_text.SetReadCharMode(mode); }
    uint32_t GetWriteCharMode() const { return m_text.GetWriteCharMode(); }
    void SetWriteCharMode(uint32_t mode) { m_text.SetWriteCharMode(mode); }
    uint32_t GetReadMode() const { return m_text.GetReadMode(); }
    uint32_t GetWriteMode() const { return m_text.GetWriteMode(); }
    uint32_t GetSwap() const { return m_text.GetSwap(); }
    // Lines by the 8-bit line reader; the position goes back to the start.
    int CountLines();

    // Binary side, little-endian. Reads throw KX 3004 when fewer bytes are left than asked.
    uint8_t ReadByte();
    int16_t ReadShort();
    uint16_t ReadWord();
    int32_t ReadLong();
    uint32_t ReadDword();
    double ReadDouble();
    int64_t ReadInt64();
    void WriteByte(uint8_t value);
    void WriteShort(int16_t value);
    void WriteWord(uint16_t value);
    void WriteLong(int32_t value);
    void WriteDword(uint32_t value);
    void WriteDouble(double value);
    void WriteInt64(int64_t value);
    // Throws KX 3004 unless at least `bytes` are left: a count or length read from a file is
    // checked with it before anything is allocated or read.
    void RequireBytes(uint64_t bytes) const;

    // Rewriting a file: BeginRewrite opens a new temporary file beside the stored path, and every
    // write goes there. CommitRewrite flushes it, forces it to disk, closes it and renames it over
    // the stored path; any failure throws CFileException, removes the temporary file and leaves
    // the old file as it was. AbortRewrite (or destruction) drops the temporary file.
    // Close during a rewrite commits it; Abort abandons it.
    bool BeginRewrite(CFileException* error = nullptr);
    void CommitRewrite();
    void AbortRewrite();
    void Close() override;
    void Abort() override;
    bool IsRewriting() const { return !m_tempPath.empty(); }
    // Removes from the folder the temporary files that rewrites of the file `name` (a bare file
    // name) left behind when the process was killed mid-way; nothing of any other name. Call it
    // only while no other process can be rewriting that file. Returns how many were removed.
    static int RemoveLeftoverRewrites(const CString& folder, const CString& name);

    // Stored paths may use '\': the name handed to the system.
    static CString SystemPath(const CString& path);

private:
    void ReadRaw(void* buffer, size_t count) override;
    void WriteRaw(const void* buffer, size_t count) override;
    void ReadExact(void* buffer, size_t count);

    CString m_path;
    CTextCodec m_text;
    std::string m_tempPath; // the temporary file of a rewrite, empty otherwise
};
