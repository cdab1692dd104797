#include "foundation/TtyDevices.h"

#include <cstdlib>
#include <libudev.h>
#include <memory>

namespace {

struct UdevDeleter {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};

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
        if (!tty)
            continue;
        TtyDevice d;
        d.name = Text(udev_device_get_sysname(tty.get()));
        d.node = Text(udev_device_get_devnode(tty.get()));
        // Parents belong to the child: not unreferenced here.
        udev_device* parent = udev_device_get_parent(tty.get());
        d.hasParent = parent != nullptr;
        for (udev_device* p = parent; p && d.driver.empty(); p = udev_device_get_parent(p))
            d.driver = Text(udev_device_get_driver(p));
        const char* type = udev_device_get_sysattr_value(tty.get(), "type");
        if (type && *type) {
            char* end = nullptr;
            const long value = std::strtol(type, &end, 10);
            if (end != type)
                d.uartType = static_cast<int>(value);
        }
        devices.push_back(std::move(d));
    }
    return devices;
}
