// Another program holding a serial device as such programs do, by an exclusive lock on it: the
// ports of this process never count it as one of theirs.
#pragma once

#include <filesystem>

namespace vxtest {

class OtherProgramHold {
public:
    explicit OtherProgramHold(const std::filesystem::path& device);
    ~OtherProgramHold();
    OtherProgramHold(const OtherProgramHold&) = delete;
    OtherProgramHold& operator=(const OtherProgramHold&) = delete;

    bool Holds() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace vxtest
