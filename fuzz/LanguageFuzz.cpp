// A language file as the program lists, loads and writes it: its description line names the
// choice, its "Strings\" lines change the texts; what a load leaves is written, and that file
// loaded over the defaults gives the same texts and writes the same bytes.
#include "fuzz/ConfigSupport.h"
#include "fuzz/FuzzTarget.h"

namespace {

class QuietApp : public CVextraAppBase {
public:
    int ShowMessage(const CString&, unsigned) override { return 1; }
};

// The file listed as the one choice, chosen, and loaded.
void LoadChosen(QuietApp& app)
{
    app.RegisterLanguages();
    KRGroup* choices = ConfigRoot->GetGroup(u"\\Language\\Choices\\");
    VX_FUZZ_CHECK(choices);
    // Whatever its description said, the file is then chosen by a locale of our own.
    choices->m_children.DeleteAll();
    choices->AddLine(CString(u"1:String=fuzz.lng,Fuzz,zz_ZZ"));
    ConfigRoot->GetStringNode(u"\\Language\\Choice")->Set(CString(u"zz_ZZ"));
    VX_FUZZ_CHECK(app.LoadLanguage());
}

std::vector<std::u16string> Texts() { return vxfuzz::WrittenLines(*ConfigRoot->GetGroup(u"\\Strings\\")); }

} // namespace

VX_FUZZ_TARGET(language)
{
    vxfuzz::RegisterNodeTypes();
    const auto folder = vxfuzz::FreshFolder("language");
    const auto path = folder / "fuzz.lng";
    vxfuzz::WriteFile(path, data, size);

    std::vector<std::u16string> texts;
    std::vector<uint8_t> saved;
    {
        vxfuzz::ConfigScope scope;
        QuietApp app;
        app.SetAppFolder(CString::FromUtf8(folder.string()));
        LoadChosen(app);
        texts = Texts();
        VX_FUZZ_CHECK(app.SaveLanguage());
        saved = vxfuzz::ReadFile(path);
    }
    {
        vxfuzz::ConfigScope scope;
        QuietApp app;
        app.SetAppFolder(CString::FromUtf8(folder.string()));
        LoadChosen(app);
        VX_FUZZ_CHECK(Texts() == texts);
        VX_FUZZ_CHECK(app.SaveLanguage());
        VX_FUZZ_CHECK(vxfuzz::ReadFile(path) == saved);
    }
}
