/*
 * Builds the texts shown when a serial port fails to open or its line is lost. SerialDeviceShown
 * turns a COM number into a device path, following a symbolic link one step. The permission advice
 * stats that device and reads its owner, group and group mode bits. It turns the ids into names
 * through the reentrant group and password look-ups, falling back to the number.
 * SerialOpenFailureText joins the port description with one reason per failure kind.
 */
#include "foundation/SerialFailureText.h"

#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::filesystem::path SerialDeviceShown(int port)
{
    const std::filesystem::path device = CSerialPort::DevicePath(port);
    std::error_code ec;
    // A relative link target is joined to the link's own directory without normalising. For
    // example, a link in /dev/x pointing to "../ttyUSB0" gives /dev/x/../ttyUSB0. A failed
    // read_symlink falls back to the link itself.
    if (!device.empty() && std::filesystem::is_symlink(device, ec)) {
        const std::filesystem::path target = std::filesystem::read_symlink(device, ec);
        if (!ec)
            return target.is_absolute() ? target : device.parent_path() / target;
    }
    return device;
}

namespace {

std::string GroupName(gid_t gid)
{
    std::vector<char> buffer(16384);
    group entry {};
    group* found = nullptr;
    // Any error, missing entry or null name gives the numeric id as text, so gid 20 becomes "20".
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->gr_name)
        return found->gr_name;
    return std::to_string(gid);
}

std::string UserName(uid_t uid)
{
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    // Same fallback as GroupName: an unknown uid is shown as its number.
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return std::to_string(uid);
}

} // namespace

std::string SerialDeviceGroup(const std::filesystem::path& device)
{
    struct stat st {};
    // An empty path or a failed stat gives "dialout" rather than an error.
    if (!device.empty() && ::stat(device.c_str(), &st) == 0)
        return GroupName(st.st_gid);
    return "dialout";
}

CString SerialPermissionAdvice(const std::filesystem::path& device)
{
    struct stat st {};
    if (device.empty() || ::stat(device.c_str(), &st) != 0)
        return u"The user must be in the group \"dialout\" that owns the serial devices (and log in again after "
               u"joining it).";
    // Joining the group helps only where the group may read and write the device; the root group
    // is no group to put an official in.
    const bool groupMayUse = (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    // Example: a device with mode 0660 and a non-root group gets the join-the-group advice. Mode
    // 0600, or group 0, falls through to the owner's text.
    if (groupMayUse && st.st_gid != 0)
        return CString::Formatted(u"The user must be in the group \"%s\" that owns it (and log in again after "
                                  u"joining it).",
                                  CString::FromUtf8(GroupName(st.st_gid)));
    return CString::Formatted(u"Only its owner \"%s\" may use it: give the group \"dialout\" read and write "
                              u"access to it (a udev rule with GROUP=\"dialout\", MODE=\"0660\") and put the user in "
                              u"that group (and log in again after joining it).",
                              CString::FromUtf8(UserName(st.st_uid)));
}

CString SerialPortAndDevice(int port)
{
    const std::filesystem::path device = SerialDeviceShown(port);
    CString text = CString::Formatted(u"serial port COM%d", port);
    if (!device.empty())
        text += CString::Formatted(u" (%s)", CString::FromUtf8(device.string()));
    return text;
}

CString SerialLineLostText(int port)
{
    return CString::Formatted(u"It was on %s: is the adapter still plugged in and the device switched on?",
                              SerialPortAndDevice(port));
}

CString SerialOpenFailureText(int port, SerialFailure failure, uint32_t baud, int dataBits, const CString& holder)
{
    const std::filesystem::path device = SerialDeviceShown(port);
    // The resolved device is used only for the permission advice; SerialPortAndDevice resolves the
    // port again for the text itself.
    CString text = CString(u"Unable to open ") + SerialPortAndDevice(port);
    switch (failure) {
    case SerialFailure::NoDevice:
        text += u": there is no such device. Is the adapter plugged in and the device switched on?";
        break;
    case SerialFailure::NoPermission:
        text += u": no permission to use it. ";
        text += SerialPermissionAdvice(device);
        break;
    case SerialFailure::InUse:
        if (holder.IsEmpty())
            text += u": it is in use by another program.";
        else
            text += CString::Formatted(u": it is in use by %s.", holder);
        break;
    case SerialFailure::SettingRefused:
        // The rate is widened to unsigned long to match the %lu conversion.
        text += CString::Formatted(u": the device refuses the line settings (%lu baud, %d data bits).",
                                   static_cast<unsigned long>(baud), dataBits);
        break;
    case SerialFailure::NotSerial:
        text += u": it is not a serial device.";
        break;
    case SerialFailure::LineLost:
        text += u": the line was lost.";
        break;
    // These kinds add no reason, so the text ends after the port description.
    case SerialFailure::NoFailure:
    case SerialFailure::Other:
        break;
    }
    return text;
}
