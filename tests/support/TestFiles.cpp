/*
 * Holds file helpers for tests. TempDir makes a unique folder under the system temporary folder
 * and removes it with its contents when destroyed. The free functions read, write and compare
 * files as byte vectors.
 */
#include "tests/support/TestFiles.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace vxtest {

TempDir::TempDir()
{
    // mkdtemp replaces the trailing XXXXXX in place, so the template is copied into a writable
    // buffer that ends in a null.
    std::string tmpl = (std::filesystem::temp_directory_path() / "vxtest-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = buf.data();
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

Bytes ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadText(const std::filesystem::path& file)
{
    const Bytes bytes = ReadBytes(file);
    return std::string(bytes.begin(), bytes.end());
}

void WriteBytes(const std::filesystem::path& file, const Bytes& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream state is checked after the write, so a failed open and a short write both throw.
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) { WriteBytes(file, ToBytes(bytes)); }

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Utf16LE(const std::u16string& s)
{
    Bytes b;
    for (char16_t c : s) {
        b.push_back(static_cast<uint8_t>(c & 0xFF));
        b.push_back(static_cast<uint8_t>(c >> 8));
    }
    return b;
}

std::vector<std::string> TextLines(const std::filesystem::path& file)
{
    Bytes bytes = ReadBytes(file);
    std::string text;
    // A leading FF FE byte-order mark means UTF-16LE: only the low byte of each unit is kept, and
    // an odd trailing byte is dropped; e.g. FF FE 41 00 0A 00 gives "A\n".
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<char>(bytes[i]);
    } else {
        text.assign(bytes.begin(), bytes.end());
    }
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    // A final line without a newline is kept, but there is no empty line after the last newline,
    // so "a\nb\n" and "a\nb" both give two lines.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::string Hex(const Bytes& bytes)
{
    std::ostringstream o;
    char buf[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Three chars hold the two hex digits and the terminator.
        std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
        if (i)
            o << ' ';
        o << buf;
    }
    return o.str();
}

::testing::AssertionResult SameBytes(const Bytes& expected, const Bytes& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    size_t n = std::min(expected.size(), actual.size());
    size_t at = 0;
    while (at < n && expected[at] == actual[at])
        ++at;
    // Shows up to 8 bytes before and after the first difference; e.g. at=20 shows offsets 12 to
    // 27, and at=3 starts from 0.
    size_t from = at > 8 ? at - 8 : 0;
    auto slice = [&](const Bytes& b) {
        size_t to = std::min(b.size(), at + 8);
        return Hex(Bytes(b.begin() + std::min(from, b.size()), b.begin() + to));
    };
    return ::testing::AssertionFailure() << "bytes differ at offset " << at << " (sizes " << expected.size() << " and "
                                         << actual.size() << ")\n expected from " << from << ": " << slice(expected)
                                         << "\n   actual from " << from << ": " << slice(actual);
}

} // namespace vxtest
