/*
 * Asks udev about the tty subsystem. List gathers each tty's name, node, parent, driver and port
 * type. IdentityOf finds the stable name udev gives the device behind a character node. Each udev
 * object is held by a unique_ptr with UdevDeleter, so every early return releases its reference.
 */
#include "foundation/TtyDevices.h"

#include <cstdlib>
#include <cstring>
#include <libudev.h>
#include <memory>
#include <sys/stat.h>

namespace {

struct UdevDeleter {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};

// udev gives null for absent values; they become empty strings.
std::string Text(const char* s) { return s ? s : ""; }

} // namespace

std::vector<TtyDevice> CTtyDeviceList::List()
{
    std::vector<TtyDevice> devices;
    std::unique_ptr<udev, UdevDeleter> context(udev_new());
    if (!context)
        return devices;
    std::unique_ptr<udev_enumerate, UdevDeleter> scan(udev_enumerate_new(context.get()));
    if (!scan || udev_enumerate_add_match_subsystem(scan.get(), "tty") < 0 ||
        udev_enumerate_scan_devices(scan.get()) < 0)
        return devices;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(scan.get()))
    {
        std::unique_ptr<udev_device, UdevDeleter> tty(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        // A device udev cannot build from its syspath is skipped, not listed.
        if (!tty)
            continue;
        TtyDevice d;
        d.name = Text(udev_device_get_sysname(tty.get()));
        d.node = Text(udev_device_get_devnode(tty.get()));
        // Parents belong to the child: not unreferenced here.
        udev_device* parent = udev_device_get_parent(tty.get());
        d.hasParent = parent != nullptr;
        // Walks up until a parent names a driver, so the nearest driver above the tty is kept.
        for (udev_device* p = parent; p && d.driver.empty(); p = udev_device_get_parent(p))
            d.driver = Text(udev_device_get_driver(p));
        const char* type = udev_device_get_sysattr_value(tty.get(), "type");
        if (type && *type) {
            char* end = nullptr;
            const long value = std::strtol(type, &end, 10);
            // Only a leading decimal number counts; a type that is not one leaves uartType at -1.
            if (end != type)
                d.uartType = static_cast<int>(value);
        }
        devices.push_back(std::move(d));
    }
    return devices;
}

std::string CTtyDeviceList::IdentityOf(const std::string& node)
{
    struct stat st {};
    // Only an existing character device is looked up; its device number then finds the udev device
    // whatever path named it.
    if (node.empty() || ::stat(node.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
        return {};
    std::unique_ptr<udev, UdevDeleter> context(udev_new());
    if (!context)
        return {};
    std::unique_ptr<udev_device, UdevDeleter> tty(udev_device_new_from_devnum(context.get(), 'c', st.st_rdev));
    if (!tty)
        return {};
    const char* byId = "/dev/serial/by-id/";
    udev_list_entry* link = nullptr;
    udev_list_entry_foreach(link, udev_device_get_devlinks_list_entry(tty.get()))
    {
        const char* name = udev_list_entry_get_name(link);
        // The first by-id link wins and is returned as its full path; without one, the ID_SERIAL
        // property, or empty.
        if (name && std::strncmp(name, byId, std::strlen(byId)) == 0)
            return name;
    }
    return Text(udev_device_get_property_value(tty.get(), "ID_SERIAL"));
}
