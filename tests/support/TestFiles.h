// Shared helpers for tests that touch files: a temporary folder that cleans itself up and
// byte-level reads, writes and comparisons.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vxtest {

using Bytes = std::vector<uint8_t>;

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

Bytes ReadBytes(const std::filesystem::path& file);
// The file's bytes as they are, in a string (for finding a line in a log).
std::string ReadText(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const Bytes& bytes);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);
Bytes ToBytes(const std::string& s);
// UTF-16LE bytes of an ASCII/UTF-8 text (no byte-order mark).
Bytes Utf16LE(const std::u16string& s);
// Lines of an 8-bit or UTF-16LE text file (told apart by the byte-order mark; UTF-16 units are cut to
// their low byte), line ends dropped; a last line without its end is kept.
std::vector<std::string> TextLines(const std::filesystem::path& file);
// "0A 1B ..." for failure messages.
std::string Hex(const Bytes& bytes);

// Compares and, on a difference, names the first differing offset with both sides around it.
::testing::AssertionResult SameBytes(const Bytes& expected, const Bytes& actual);

} // namespace vxtest
