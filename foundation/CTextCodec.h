// Character-level text reading and writing over a byte port, shared by the file class and the
// byte stream: 8-bit or UTF-16 characters (detected from a byte-order mark on reading) and the
// line-end conventions CR, LF, CR LF and LF CR (or decided by the first line end read).
// Reading folds every line end to '\n'; writing turns '\n' into the write line end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/CString.h"

class CTextCodec {
public:
    // Line-end modes (bits 0-3 of a mode word).
    enum LineMode : uint32_t { LineAuto = 1, LineCR = 2, LineLF = 3, LineCRLF = 4, LineLFCR = 5 };
    // Character modes (bits 4-7 of a mode word). The 8-bit modes write each unit as vx::SingleByte.
    enum CharMode : uint32_t { Char8 = 0, Char16 = 1, Char8Alt = 2, CharDetect = 3 };
    static constexpr uint32_t DefaultMode = 0x31; // detect characters, automatic line ends

    // Where the bytes come from and go to. A read that cannot get all its bytes throws
    // (KX 3004 for files, KXStream 3004 for streams).
    class Port {
    public:
        virtual void ReadRaw(void* buffer, size_t count) = 0;
        virtual void WriteRaw(const void* buffer, size_t count) = 0;

    protected:
        ~Port() = default;
    };

    // How an undecided write side settles: the file class writes UTF-16LE when the read side was
    // never decided; the stream writes 8-bit text and keeps the byte order it read.
    enum class Flavour { File, Stream };
    explicit CTextCodec(Flavour flavour = Flavour::File) : m_flavour(flavour) {}

    char16_t ReadChar(Port& port);
    bool PeekAvailable(Port& port);
    int ReadUntil(Port& port, CString& out, const CString& delimiters, const CString& restart, const CString& skip);
    int Skip(Port& port, int count);
    int WriteText(Port& port, const CString& text);
    int WriteChar(Port& port, char16_t ch);
    int WriteBOM(Port& port);

    uint32_t GetReadLineMode() const { return m_readMode & 0x0F; }
    uint32_t GetWriteLineMode() const { return m_writeMode & 0x0F; }
    uint32_t GetReadCharMode() const { return (m_readMode >> 4) & 0x0F; }
    uint32_t GetWriteCharMode() const { return (m_writeMode >> 4) & 0x0F; }
    // Also forgets the line-end state and fixes the line-end character of the mode.
    void SetReadLineMode(uint32_t mode);
    void SetWriteLineMode(uint32_t mode) { m_writeMode = (m_writeMode & ~0x0Fu) | (mode & 0x0F); }
    void SetReadCharMode(uint32_t mode) { m_readMode = (m_readMode & ~0xF0u) | ((mode & 0x0F) << 4); }
    void SetWriteCharMode(uint32_t mode) { m_writeMode = (m_writeMode & ~0xF0u) | ((mode & 0x0F) << 4); }
    uint32_t GetReadMode() const { return m_readMode; }
    uint32_t GetWriteMode() const { return m_writeMode; }
    uint32_t GetSwap() const { return m_swap; }

    // Forgets the expected partner character and anything read ahead.
    void ResetReadState();
    // Copies the modes, the line-end character and the byte order (stream cloning).
    void CopySettingsFrom(const CTextCodec& other);

private:
    char16_t ReadRawChar(Port& port);
    uint8_t ReadRawByte(Port& port);
    void EmitUnit(Port& port, char16_t ch);
    void SettleWriteCharMode();

    Flavour m_flavour;
    char16_t m_lineEnd = 0;
    char16_t m_partner = 0;
    char16_t m_peeked = 0;
    bool m_hasPeeked = false;
    uint32_t m_readMode = DefaultMode;
    uint32_t m_writeMode = DefaultMode;
    uint32_t m_swap = 0;
    // The second byte of an 8-bit file that began with FF or FE, waiting to be read as a
    // character (before the line-end rules, unlike a peeked character).
    char16_t m_pendingRaw = 0;
    bool m_hasPendingRaw = false;
};
