// Made-up udev records: the identity of each pseudo-terminal, as udev gives an adapter's serial
// number, so a test can plug "the same adapter" back in under another device name. The system's
// lookup is back when the records go.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "foundation/SerialPortList.h"
#include "tests/support/PtyPair.h"

namespace vxtest {

class MadeUpIdentities {
public:
    MadeUpIdentities() { SetTtyIdentityLookup(&IdentityOf); }
    ~MadeUpIdentities()
    {
        SetTtyIdentityLookup(nullptr);
        Identities().clear();
    }
    MadeUpIdentities(const MadeUpIdentities&) = delete;
    MadeUpIdentities& operator=(const MadeUpIdentities&) = delete;

    void Give(const PtyPair& pty, const std::string& id)
    {
        Identities()[std::filesystem::canonical(pty.SlavePath()).string()] = id;
    }

private:
    static std::map<std::string, std::string>& Identities()
    {
        static std::map<std::string, std::string> identities;
        return identities;
    }
    static std::string IdentityOf(const std::string& node)
    {
        auto it = Identities().find(node);
        return it == Identities().end() ? std::string() : it->second;
    }
};

} // namespace vxtest
