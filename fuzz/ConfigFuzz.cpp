// The configuration file through the program's own load and save: whatever a file holds, the
// tree it leaves is saved, and that file loads whole into the same tree and saves the same bytes.
#include <filesystem>

#include "foundation/DataFolder.h"
#include "fuzz/ConfigSupport.h"
#include "fuzz/FuzzTarget.h"

namespace {

class QuietApp : public CVextraAppBase {
public:
    int ShowMessage(const CString&, unsigned) override { return 1; }
};

// The Strings group is the language file's: the configuration file never holds it.
std::vector<std::u16string> SavedLines()
{
    if (KRGroup* strings = ConfigRoot->GetGroup(u"\\Strings\\"))
        strings->KSetFlag(KRSTATE_SAVE, false);
    return vxfuzz::WrittenLines(*ConfigRoot);
}

} // namespace

VX_FUZZ_TARGET(config)
{
    vxfuzz::RegisterNodeTypes();
    const auto folder = vxfuzz::FreshFolder("config");
    const auto path = folder / "VextraLite.cfg";
    vxfuzz::WriteFile(path, data, size);
    vx::SetDataFolderOverride(folder);

    std::vector<std::u16string> lines;
    std::vector<uint8_t> saved;
    {
        vxfuzz::ConfigScope scope;
        QuietApp app;
        app.LoadConfiguration();
        lines = SavedLines();
        VX_FUZZ_CHECK(app.SaveConfiguration());
        saved = vxfuzz::ReadFile(path);
    }
    {
        vxfuzz::ConfigScope scope;
        QuietApp app;
        app.LoadConfiguration();
        VX_FUZZ_CHECK(app.m_configLoaded);
        VX_FUZZ_CHECK(SavedLines() == lines);
        VX_FUZZ_CHECK(app.SaveConfiguration());
        VX_FUZZ_CHECK(vxfuzz::ReadFile(path) == saved);
    }
    vx::SetDataFolderOverride({});
}
