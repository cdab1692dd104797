// The library's exception family. Each carries a numeric code; callers catch them around a whole
// load or save and look at the code.
#pragma once

#include <cstdint>
#include <exception>

// Codes carried by the exceptions.
enum KXCode : int32_t {
    KX_READ_FAILED = 3004,   // fewer bytes than asked, or the end of the data
    KX_WRITE_FAILED = 3005,  // a stream write failed
    KX_BAD_TAG = 3009,       // a binary record began with a tag the reader does not accept
};

class KX : public std::exception {
public:
    explicit KX(int32_t code) : m_code(code) {}
    int32_t GetCode() const { return m_code; }
    // A fixed text per code, for the generic "something failed" reporting of the framework.
    const char* what() const noexcept override;

    int32_t m_code;
};

// A persistent object could not be read (wrong record tag).
class KXPersistent : public KX {
public:
    explicit KXPersistent(int32_t code) : KX(code) {}
};

// A stream read or write failed. The second word is always 0 in this library.
class KXStream : public KX {
public:
    explicit KXStream(int32_t code, int32_t extra = 0) : KX(code), m_extra(extra) {}
    int32_t GetExtra() const { return m_extra; }

    int32_t m_extra;
};
