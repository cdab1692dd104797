// An abstract byte stream: subclasses supply the reading and writing of bytes (a port, a
// socket, a file); on top of that it offers the file class's character-level text reading and
// writing and typed reads and writes of 1, 2 and 4 bytes, big-endian while the swap flag is set.
// KStreamMenu keeps prototype streams and makes the right kind for a settings string.
#pragma once

#include <cstdint>

#include "foundation/CString.h"
#include "foundation/CTextCodec.h"
#include "foundation/KList.h"

class KStream : private CTextCodec::Port {
public:
    // (word, word, context) -> result.
    using Handler = int (*)(uintptr_t word1, uintptr_t word2, uintptr_t context);

    KStream();
    KStream(const KStream&) = delete;
    KStream& operator=(const KStream&) = delete;

    // The order of these operations is part of the library's interface.
    virtual ~KStream();
    // Whether this kind of stream serves the given kind (the base: kind 0 only).
    virtual bool Accepts(int kind) const;
    // Copies the line-end character, both modes, the swap flag and both time-outs into the
    // target, or into a new base stream when the target is null; returns the target.
    virtual KStream* Clone(KStream* target) const;
    virtual bool Open();
    virtual bool Open(const CString& settings);
    // Forgets the partner character, the peeked character and the status.
    virtual void Reset();
    virtual void SetStatus(int32_t status);
    // Exactly count bytes, or KXStream 3004.
    virtual void Read(void* buffer, uint32_t count);
    // All count bytes, or KXStream 3005.
    virtual void Write(const void* buffer, uint32_t count);
    virtual void SetReadTimeout(int32_t ms);
    virtual void SetWriteTimeout(int32_t ms);
    // Reads and drops 128-byte blocks with no read time-out until a read fails.
    virtual void Purge();
    virtual void Close();
    virtual bool IsReady();
    // Polls IsReady every millisecond until it answers true.
    virtual void WaitReady();
    virtual void Spare();

    // Text side, as in the file class.
    char16_t ReadChar();
    bool PeekAvailable();
    int ReadUntil(CString& out, const CString& delimiters, const CString& restart = CString(),
                  const CString& skip = CString());
    int WriteText(const CString& text);
    int WriteChar(char16_t ch);
    int WriteBOM();
    // Reads and drops up to count characters (negative: all); returns how many.
    int Skip(int count);
    uint32_t GetReadLineMode() const { return m_text.GetReadLineMode(); }
    void SetReadLineMode(uint32_t mode) { m_text.SetReadLineMode(mode); }
    uint32_t GetWriteLineMode() const { return m_text.GetWriteLineMode(); }
    void SetWriteLineMode(uint32_t mode) { m_text.SetWriteLineMode(mode); }
    uint32_t GetReadCharMode() const { return m_text.GetReadCharMode(); }
    void SetReadCharMode(uint32_t mode) { m_text.SetReadCharMode(mode); }
    uint32_t GetWriteCharMode() const { return m_text.GetWriteCharMode(); }
    void SetWriteCharMode(uint32_t mode) { m_text.SetWriteCharMode(mode); }
    uint32_t GetSwap() const { return m_text.GetSwap(); }

    // Typed side: 2- and 4-byte values are byte-reversed while the swap flag is set.
    void ReadByte(uint8_t& out);
    void ReadByte(int8_t& out);
    void ReadShort(uint16_t& out);
    void ReadShort(int16_t& out);
    void ReadLong(uint32_t& out);
    void ReadLong(int32_t& out);
    void WriteByte(uint8_t value);
    void WriteByte(int8_t value);
    void WriteShort(uint16_t value);
    void WriteShort(int16_t value);
    void WriteLong(uint32_t value);
    void WriteLong(int32_t value);

    void SetHandler1(Handler handler, uintptr_t context);
    void SetHandler2(Handler handler, uintptr_t context);
    // The handler's result, or 0 when none is set.
    int CallHandler1(uintptr_t word1, uintptr_t word2);
    int CallHandler2(uintptr_t word1, uintptr_t word2);

    int32_t GetStatus() const { return m_status; }
    int32_t GetReadTimeout() const { return m_readTimeout; }
    int32_t GetWriteTimeout() const { return m_writeTimeout; }

protected:
    CTextCodec m_text{CTextCodec::Flavour::Stream};
    int32_t m_status = 0;
    int32_t m_readTimeout = 0;
    int32_t m_writeTimeout = 0;
    Handler m_handler1 = nullptr;
    uintptr_t m_context1 = 0;
    Handler m_handler2 = nullptr;
    uintptr_t m_context2 = 0;

private:
    void ReadRaw(void* buffer, size_t count) override;
    void WriteRaw(const void* buffer, size_t count) override;
    uint32_t Swapped(uint32_t value, int bytes) const;
};

// The kind named by field 0 of a settings text, 0 when missing.
int ParseStreamType(const CString& settings);
// The kind in decimal.
void FormatStreamType(CString& out, int kind);

class KStreamMenu : public KList {
public:
    // One prototype, owned by the item.
    class Stream : public KListItem {
    public:
        explicit Stream(KStream* prototype) : m_stream(prototype) {}
        ~Stream() override;
        KStream* GetStream() const { return m_stream; }

    private:
        KStream* m_stream;
    };

    // Puts the prototype at the head of the menu; the menu owns it from now on.
    void AddPrototype(KStream* stream);
    // The existing stream when it accepts the kind of the settings (otherwise it is deleted);
    // else a clone of the first prototype that accepts it; else a new base stream.
    KStream* CreateFromSettings(const CString& settings, KStream* existing) const;
};
