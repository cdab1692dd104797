// One body per fuzz target, built two ways: as a libFuzzer program of its own (VX_FUZZ_LIBFUZZER),
// or registered by name so the test run replays the kept inputs of fuzz/seeds/<name>/ and
// fuzz/regressions/<name>/ through the same body, without clang.
//
//     VX_FUZZ_TARGET(people) { ... use data, size ...; VX_FUZZ_CHECK(a == b); }
//
// A body must not leak state into the next input: every global it sets is put back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vxfuzz {

using Body = void (*)(const uint8_t* data, size_t size);

struct Target {
    const char* name;
    Body body;
};

// The targets compiled into this program, in registration order.
std::vector<Target>& Targets();

struct Registration {
    Registration(const char* name, Body body) { Targets().push_back({name, body}); }
};

// A folder of this process alone below the system's temporary folder, made on first use and
// removed at exit. Bodies write their files only there.
const std::filesystem::path& TempFolder();
// A fresh empty folder below TempFolder() for one input.
std::filesystem::path FreshFolder(const char* name);

void WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size);
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::filesystem::path& path);

// Reports a broken invariant and aborts, so the fuzzer keeps the input and the replay fails.
[[noreturn]] void Fail(const char* what, const char* file, int line);

// Takes small parameters off the front of the input; what is left is the payload.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    // The next byte, 0 when none is left.
    uint8_t Byte()
    {
        if (m_pos >= m_size)
            return 0;
        return m_data[m_pos++];
    }
    const uint8_t* Rest() const { return m_data + m_pos; }
    size_t RestSize() const { return m_size - m_pos; }
    std::string RestText() const { return std::string(reinterpret_cast<const char*>(Rest()), RestSize()); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

} // namespace vxfuzz

#define VX_FUZZ_CHECK(cond)                                                                                      \
    do {                                                                                                         \
        if (!(cond))                                                                                             \
            ::vxfuzz::Fail(#cond, __FILE__, __LINE__);                                                           \
    } while (0)

#if defined(VX_FUZZ_LIBFUZZER)
#define VX_FUZZ_TARGET(name)                                                                                     \
    static void VxFuzzBody(const uint8_t* data, size_t size);                                                    \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)                                      \
    {                                                                                                            \
        VxFuzzBody(data, size);                                                                                  \
        return 0;                                                                                                \
    }                                                                                                            \
    static void VxFuzzBody(const uint8_t* data, size_t size)
#else
#define VX_FUZZ_TARGET(name)                                                                                     \
    static void VxFuzzBody(const uint8_t* data, size_t size);                                                    \
    static const ::vxfuzz::Registration vxFuzzRegistration(#name, &VxFuzzBody);                                  \
    static void VxFuzzBody(const uint8_t* data, size_t size)
#endif
