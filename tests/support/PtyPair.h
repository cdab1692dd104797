// A pseudo-terminal pair that stands in for a serial device: the code under test opens the
// slave side (through a COMn link in a ports/ folder, like any COM port), the test plays the
// device on the master side.
#pragma once

#include <filesystem>
#include <string>
#include <vector>
#include <termios.h>

namespace vxtest {

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& SlavePath() const { return m_slavePath; }
    int MasterFd() const { return m_master; }

    // Makes portsFolder/COMn point at the slave (creating the folder); returns the link path.
    std::filesystem::path LinkAs(int comNumber, const std::filesystem::path& portsFolder) const;

    // Sends bytes as the device.
    void Write(const std::string& bytes);
    // What the device has received: waits up to timeoutMs for the first byte, then takes all that
    // follows without a gap of more than settleMs.
    std::string Read(int timeoutMs = 2000, int settleMs = 20);
    // Reads until exactly count bytes came or timeoutMs passed.
    std::string ReadExactly(size_t count, int timeoutMs = 2000);

    // The line settings of the slave side as the code under test left them.
    termios SlaveAttributes() const;

    // The device goes away (an adapter pulled, a device switched off): the master side closes,
    // and the slave side hangs up. A COMn link still pointing at it is pointed at a path that never
    // exists, as Unplug does; so is one when the pair goes.
    void CloseMaster();
    // The device behind portsFolder/COMn goes away as CloseMaster has it, and the link is first
    // pointed at a path that never exists: the pseudo-terminal's name is free for the next one
    // opened, by any test running beside, and the code under test must not find that one there.
    void Unplug(int comNumber, const std::filesystem::path& portsFolder);

private:
    // Points the links LinkAs made that still lead to this slave at "unplugged-COMn" beside them:
    // the pseudo-terminal's name is free for any test running beside once the master closes.
    void UnplugLinks();

    int m_master = -1;
    std::string m_slavePath;
    mutable std::vector<std::filesystem::path> m_links;
};

} // namespace vxtest
