/*
 * A stream base whose byte Read and Write always throw, so a working stream must override them.
 * Text operations go through the CTextCodec member with the stream itself as its Port; the codec
 * calls back ReadRaw and WriteRaw, which reach the virtual Read and Write. Typed reads and writes
 * lay the bytes out in little-endian order and byte-reverse 2- and 4-byte values while the codec's
 * swap flag is set. KStreamMenu holds prototype streams and clones the one that accepts the kind
 * named in a settings text.
 */
#include "foundation/KStream.h"

#include <chrono>
#include <thread>

#include "foundation/CStringEx.h"
#include "foundation/KX.h"

KStream::KStream() = default;
KStream::~KStream() = default;

bool KStream::Accepts(int kind) const
{
    return kind == 0;
}

KStream* KStream::Clone(KStream* target) const
{
    // With no target a plain KStream is made. Status and handlers are not copied, so the clone
    // starts with status 0 and no handlers.
    if (!target)
        target = new KStream;
    target->m_text.CopySettingsFrom(m_text);
    target->m_readTimeout = m_readTimeout;
    target->m_writeTimeout = m_writeTimeout;
    return target;
}

bool KStream::Open()
{
    return false;
}

bool KStream::Open(const CString&)
{
    return false;
}

void KStream::Reset()
{
    m_text.ResetReadState();
    m_status = 0;
}

void KStream::SetStatus(int32_t status)
{
    m_status = status;
}

void KStream::Read(void*, uint32_t)
{
    throw KXStream(KX_READ_FAILED);
}

void KStream::Write(const void*, uint32_t)
{
    throw KXStream(KX_WRITE_FAILED);
}

void KStream::SetReadTimeout(int32_t ms)
{
    m_readTimeout = ms;
}

void KStream::SetWriteTimeout(int32_t ms)
{
    m_writeTimeout = ms;
}

void KStream::Purge()
{
    // The time-out goes through the virtual setter so that a subclass applies it to its device.
    // The loop ends only when Read throws a KX, which is swallowed before the saved time-out is
    // restored.
    const int32_t saved = m_readTimeout;
    SetReadTimeout(0);
    uint8_t block[128];
    try {
        for (;;)
            Read(block, sizeof block);
    } catch (const KX&) {
    }
    SetReadTimeout(saved);
}

void KStream::Close() {}

bool KStream::IsReady()
{
    return true;
}

void KStream::WaitReady()
{
    // The base IsReady always answers true, so here this returns at once.
    while (!IsReady())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void KStream::Spare() {}

void KStream::ReadRaw(void* buffer, size_t count)
{
    Read(buffer, static_cast<uint32_t>(count));
}

void KStream::WriteRaw(const void* buffer, size_t count)
{
    Write(buffer, static_cast<uint32_t>(count));
}

char16_t KStream::ReadChar()
{
    return m_text.ReadChar(*this);
}

bool KStream::PeekAvailable()
{
    return m_text.PeekAvailable(*this);
}

int KStream::ReadUntil(CString& out, const CString& delimiters, const CString& restart, const CString& skip)
{
    return m_text.ReadUntil(*this, out, delimiters, restart, skip);
}

int KStream::WriteText(const CString& text)
{
    return m_text.WriteText(*this, text);
}

int KStream::WriteChar(char16_t ch)
{
    return m_text.WriteChar(*this, ch);
}

int KStream::WriteBOM()
{
    return m_text.WriteBOM(*this);
}

int KStream::Skip(int count)
{
    return m_text.Skip(*this, count);
}

// Values travel in memory order (little-endian) unless the swap flag is set.
uint32_t KStream::Swapped(uint32_t value, int bytes) const
{
    // Example: with the swap flag set, 0x1234 as 2 bytes becomes 0x3412, and 0x11223344 as 4 bytes
    // becomes 0x44332211. Without the flag the value passes through unchanged.
    if (!m_text.GetSwap())
        return value;
    if (bytes == 2)
        return static_cast<uint32_t>(((value & 0xFF) << 8) | ((value >> 8) & 0xFF));
    return ((value & 0xFF) << 24) | ((value & 0xFF00) << 8) | ((value >> 8) & 0xFF00) | (value >> 24);
}

namespace {

// Builds a value from little-endian bytes, last byte first: {0x34, 0x12} gives 0x1234.
uint32_t Gather(const uint8_t* b, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes; i-- > 0;)
        v = (v << 8) | b[i];
    return v;
}

// The inverse of Gather: 0x1234 over 2 bytes gives {0x34, 0x12}.
void Scatter(uint32_t v, uint8_t* b, int bytes)
{
    for (int i = 0; i < bytes; ++i, v >>= 8)
        b[i] = static_cast<uint8_t>(v & 0xFF);
}

} // namespace

void KStream::ReadByte(uint8_t& out)
{
    Read(&out, 1);
}

void KStream::ReadByte(int8_t& out)
{
    uint8_t b;
    Read(&b, 1);
    out = static_cast<int8_t>(b);
}

void KStream::ReadShort(uint16_t& out)
{
    uint8_t b[2];
    Read(b, 2);
    out = static_cast<uint16_t>(Swapped(Gather(b, 2), 2));
}

void KStream::ReadShort(int16_t& out)
{
    uint16_t v;
    ReadShort(v);
    out = static_cast<int16_t>(v);
}

void KStream::ReadLong(uint32_t& out)
{
    uint8_t b[4];
    Read(b, 4);
    out = Swapped(Gather(b, 4), 4);
}

void KStream::ReadLong(int32_t& out)
{
    uint32_t v;
    ReadLong(v);
    out = static_cast<int32_t>(v);
}

void KStream::WriteByte(uint8_t value)
{
    Write(&value, 1);
}

void KStream::WriteByte(int8_t value)
{
    WriteByte(static_cast<uint8_t>(value));
}

void KStream::WriteShort(uint16_t value)
{
    uint8_t b[2];
    Scatter(Swapped(value, 2), b, 2);
    Write(b, 2);
}

void KStream::WriteShort(int16_t value)
{
    WriteShort(static_cast<uint16_t>(value));
}

void KStream::WriteLong(uint32_t value)
{
    uint8_t b[4];
    Scatter(Swapped(value, 4), b, 4);
    Write(b, 4);
}

void KStream::WriteLong(int32_t value)
{
    WriteLong(static_cast<uint32_t>(value));
}

void KStream::SetHandler1(Handler handler, uintptr_t context)
{
    m_handler1 = handler;
    m_context1 = context;
}

void KStream::SetHandler2(Handler handler, uintptr_t context)
{
    m_handler2 = handler;
    m_context2 = context;
}

int KStream::CallHandler1(uintptr_t word1, uintptr_t word2)
{
    return m_handler1 ? m_handler1(word1, word2, m_context1) : 0;
}

int KStream::CallHandler2(uintptr_t word1, uintptr_t word2)
{
    return m_handler2 ? m_handler2(word1, word2, m_context2) : 0;
}

int ParseStreamType(const CString& settings)
{
    CStringEx field;
    int32_t kind = 0;
    // Only field 0, split at ',', is looked at; when that field is missing or does not parse, the
    // kind is 0.
    if (CStringEx(settings).GetField(field, 0, u',') && field.ParseInt(kind, 0))
        return kind;
    return 0;
}

void FormatStreamType(CString& out, int kind)
{
    out.Format("%d", kind);
}

KStreamMenu::Stream::~Stream()
{
    delete m_stream;
}

void KStreamMenu::AddPrototype(KStream* stream)
{
    // Inserting at index 0 means the most recently added prototype is tried first by
    // CreateFromSettings.
    Insert(new Stream(stream), 0);
}

KStream* KStreamMenu::CreateFromSettings(const CString& settings, KStream* existing) const
{
    const int kind = ParseStreamType(settings);
    if (existing) {
        if (existing->Accepts(kind))
            return existing;
        // A non-accepting existing stream is deleted here, so the caller must use only the
        // returned pointer.
        delete existing;
    }
    for (KListItem* p = GetHead(); p; p = p->GetNext()) {
        KStream* prototype = static_cast<Stream*>(p)->GetStream();
        if (prototype && prototype->Accepts(kind))
            return prototype->Clone(nullptr);
    }
    // No prototype matched: the fallback serves kind 0 only, and its byte reads and writes throw.
    return new KStream;
}
