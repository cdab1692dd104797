#include "foundation/SerialFailureText.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::filesystem::path SerialDeviceShown(int port)
{
    const std::filesystem::path device = CSerialPort::DevicePath(port);
    std::error_code ec;
    if (!device.empty() && std::filesystem::is_symlink(device, ec)) {
        const std::filesystem::path target = std::filesystem::read_symlink(device, ec);
        if (!ec)
            return target.is_absolute() ? target : device.parent_path() / target;
    }
    return device;
}

std::string SerialDeviceGroup(const std::filesystem::path& device)
{
    struct stat st {};
    if (!device.empty() && ::stat(device.c_str(), &st) == 0) {
        std::vector<char> buffer(16384);
        group entry {};
        group* found = nullptr;
        if (::getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->gr_name)
            return found->gr_name;
    }
    return "dialout";
}

CString SerialOpenFailureText(int port, SerialFailure failure, uint32_t baud, int dataBits)
{
    const std::filesystem::path device = SerialDeviceShown(port);
    CString text = CString::Formatted(u"Unable to open serial port COM%d", port);
    if (!device.empty())
        text += CString::Formatted(u" (%s)", CString::FromUtf8(device.string()));
    switch (failure) {
    case SerialFailure::NoDevice:
        text += u": there is no such device. Is the adapter plugged in and the device switched on?";
        break;
    case SerialFailure::NoPermission:
        text += CString::Formatted(u": no permission to use it. The user must be in the group \"%s\" that owns "
                                   u"the serial devices (and log in again after joining it).",
                                   CString::FromUtf8(SerialDeviceGroup(device)));
        break;
    case SerialFailure::InUse:
        text += u": it is in use by another program.";
        break;
    case SerialFailure::SettingRefused:
        text += CString::Formatted(u": the device refuses the line settings (%lu baud, %d data bits).",
                                   static_cast<unsigned long>(baud), dataBits);
        break;
    case SerialFailure::NotSerial:
        text += u": it is not a serial device.";
        break;
    case SerialFailure::LineLost:
        text += u": the line was lost.";
        break;
    case SerialFailure::NoFailure:
    case SerialFailure::Other:
        break;
    }
    return text;
}
