/*
 * Checks how the program loads its three plug-in libraries (scoreboard, Tacheon and wind) from its
 * folder: which boxes each load reports, whether each counts as loaded, and which process-wide
 * driver pointers, export table and contract levels it leaves behind. Tests copy libraries from a
 * named set under VX_FAKE_PLUGIN_DIR into the program folder, run the loads, then read counters
 * exported by the copy already in memory. DeletePluginObjects is the step that deletes the drivers
 * and clears those globals again.
 */
#include <dlfcn.h>

#include "AppFixture.h"
#include "app/PluginExports.h"

namespace {

namespace fs = std::filesystem;

class PluginBinding : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The export table, driver pointers and contract levels are globals, so without this reset
        // a previous test's bindings would still be visible here.
        thePluginExports = PluginExports{};
        theTacheon = nullptr;
        theWind = nullptr;
        // Both levels start at original, the same value DeletePluginObjects leaves behind in the
        // contract test.
        theTacheonContract = PLUGIN_CONTRACT_ORIGINAL;
        theWindContract = PLUGIN_CONTRACT_ORIGINAL;
    }
    void Install(const char* set, const char* file)
    {
        // copy_file with default options fails if the target exists, so each file can be installed
        // once per folder.
        fs::copy_file(fs::path(VX_FAKE_PLUGIN_DIR) / set / file, ProgramFolder() / file);
    }
    void LoadAll()
    {
        // The loads run scoreboard, then Tacheon, then wind, and the expected box lists follow
        // that order.
        app.LoadScoreboardPlugin();
        app.LoadTacheonPlugin();
        app.LoadWindPlugin();
    }
    // A counter of the copy the program loaded.
    int Counter(const char* file, const char* name)
    {
        // RTLD_NOLOAD returns a handle only if this exact file is already loaded, so the counter
        // read belongs to the program's copy and no second copy is loaded.
        void* handle = dlopen((ProgramFolder() / file).c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle)
            return -1;
        // A missing symbol also gives -1, so -1 does not tell an unloaded library from one without
        // the counter.
        auto fn = reinterpret_cast<int (*)()>(dlsym(handle, name));
        int value = fn ? fn() : -1;
        // Closing the handle balances the reference that dlopen with RTLD_NOLOAD added.
        dlclose(handle);
        return value;
    }
};

TEST_F(PluginBinding, NoLibrariesGiveTheThreeCantLoadTexts)
{
    LoadAll();
    EXPECT_EQ(app.boxes, (std::vector<std::string>{"The Scoreboard DLL could not be found.",
                                                   "The Tacheon DLL could not be found.",
                                                   "The Wind Gauge DLL could not be found."}));
    EXPECT_FALSE(app.IsScoreboardLoaded());
    EXPECT_FALSE(app.IsTacheonLoaded());
    EXPECT_FALSE(app.IsWindLoaded());
    EXPECT_EQ(theTacheon, nullptr);
    EXPECT_EQ(theWind, nullptr);
}

TEST_F(PluginBinding, CompleteLibrariesBindAndMakeTheDrivers)
{
    // The full set exports every function each loader asks for.
    for (const char* file : {"libVXScoreboard.so", "libVXTacheon.so", "libVXWind.so"})
        Install("full", file);
    LoadAll();
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_TRUE(app.IsScoreboardLoaded());
    EXPECT_TRUE(app.IsTacheonLoaded());
    EXPECT_TRUE(app.IsWindLoaded());
    EXPECT_NE(thePluginExports.CreateScoreboard, nullptr);
    EXPECT_NE(thePluginExports.DeleteScoreboard, nullptr);
    ASSERT_NE(thePluginExports.VersionScoreboard, nullptr);
    CString version;
    thePluginExports.VersionScoreboard(&version);
    EXPECT_EQ(version, CString("7.01"));
    EXPECT_NE(theTacheon, nullptr);
    EXPECT_NE(theWind, nullptr);
    // The scoreboard objects are the host's business: none is made at load.
    EXPECT_EQ(Counter("libVXScoreboard.so", "FakeCreated"), 0);
    // The Tacheon and wind drivers are each made exactly once during the load.
    EXPECT_EQ(Counter("libVXTacheon.so", "FakeCreated"), 1);
    EXPECT_EQ(Counter("libVXWind.so", "FakeCreated"), 1);
    // Reads FakeLastRoot from the loaded copy: the configuration root most recently handed to that
    // library.
    auto root = [&](const char* file) {
        void* handle = dlopen((ProgramFolder() / file).c_str(), RTLD_NOW | RTLD_NOLOAD);
        auto fn = reinterpret_cast<void* (*)()>(dlsym(handle, "FakeLastRoot"));
        void* r = fn();
        dlclose(handle);
        return r;
    };
    // Both drivers were created with the program's own configuration root.
    EXPECT_EQ(root("libVXTacheon.so"), static_cast<void*>(ConfigRoot));
    EXPECT_EQ(root("libVXWind.so"), static_cast<void*>(ConfigRoot));

    // Deletes each driver once and clears the global pointers.
    app.DeletePluginObjects();
    EXPECT_EQ(Counter("libVXTacheon.so", "FakeDeleted"), 1);
    EXPECT_EQ(Counter("libVXWind.so", "FakeDeleted"), 1);
    EXPECT_EQ(theTacheon, nullptr);
    EXPECT_EQ(theWind, nullptr);
}

TEST_F(PluginBinding, EveryMissingExportIsReportedAndThePluginCountsAsAbsent)
{
    for (const char* file : {"libVXScoreboard.so", "libVXTacheon.so", "libVXWind.so"})
        Install("partial", file);
    LoadAll();
    // Every missing export gets its own box: the scoreboard library lacks two and yields two
    // boxes, so the check does not stop at the first gap.
    EXPECT_EQ(app.boxes,
              (std::vector<std::string>{
                  "Missing Scoreboard DLL Function: 'DeleteScoreboard'.  Possible incorrect DLL version",
                  "Missing Scoreboard DLL Function: 'VersionScoreboard'.  Possible incorrect DLL version",
                  "Missing Tacheon DLL Function: 'DeleteTacheon'.  Possible incorrect DLL version",
                  "Missing Wind DLL Function: 'CreateWind'.  Possible incorrect DLL version"}));
    EXPECT_FALSE(app.IsScoreboardLoaded());
    EXPECT_FALSE(app.IsTacheonLoaded());
    EXPECT_FALSE(app.IsWindLoaded());
    // No laser object without DeleteTacheon, although CreateTacheon is there.
    EXPECT_EQ(theTacheon, nullptr);
    // CreateTacheon was never called, because the load gave up before making a driver.
    EXPECT_EQ(Counter("libVXTacheon.so", "FakeCreated"), 0);
    app.DeletePluginObjects();
    // With no driver made, the delete has nothing to delete.
    EXPECT_EQ(Counter("libVXTacheon.so", "FakeDeleted"), 0);
}

TEST_F(PluginBinding, ALibraryThatWillNotLoadIsSilent)
{
    Install("full", "libVXScoreboard.so");
    Install("full", "libVXTacheon.so");
    // Text in place of the wind library makes dlopen fail; unlike a missing file, this gives no
    // box.
    vxtest::WriteBytes(ProgramFolder() / "libVXWind.so", std::string("not a library at all"));
    LoadAll();
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_TRUE(app.IsScoreboardLoaded());
    EXPECT_TRUE(app.IsTacheonLoaded());
    EXPECT_FALSE(app.IsWindLoaded());
    EXPECT_EQ(theWind, nullptr);
    app.DeletePluginObjects();
}

// The link slots are called only on a driver whose library declares them; an earlier library
// without the declaration binds as before, with no box for it.
TEST_F(PluginBinding, OnlyALibraryThatDeclaresTheLinkSlotsGetsThemCalled)
{
    struct Case {
        const char* folder;
        const char* tacheonSet;
        const char* windSet;
        int tacheonLevel;
        int windLevel;
    };
    // In case a only the wind library declares the link slots; in case b only the Tacheon library
    // does.
    const Case cases[] = {
        {"a", "full", "linked", PLUGIN_CONTRACT_ORIGINAL, PLUGIN_CONTRACT_LINK},
        {"b", "linked", "full", PLUGIN_CONTRACT_LINK, PLUGIN_CONTRACT_ORIGINAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // A separate folder per case keeps copy_file from colliding and makes each load find this
        // case's libraries.
        const fs::path folder = ProgramFolder() / c.folder;
        fs::create_directories(folder);
        fs::copy_file(fs::path(VX_FAKE_PLUGIN_DIR) / c.tacheonSet / "libVXTacheon.so", folder / "libVXTacheon.so");
        fs::copy_file(fs::path(VX_FAKE_PLUGIN_DIR) / c.windSet / "libVXWind.so", folder / "libVXWind.so");
        app.SetAppFolder(CString::FromUtf8(folder.string()));
        app.boxes.clear();
        // Whatever was there before, the load says what this library's driver has.
        theTacheonContract = 0;
        theWindContract = 0;
        app.LoadTacheonPlugin();
        app.LoadWindPlugin();
        EXPECT_TRUE(app.boxes.empty());
        EXPECT_TRUE(app.IsTacheonLoaded());
        EXPECT_TRUE(app.IsWindLoaded());
        EXPECT_NE(theTacheon, nullptr);
        EXPECT_NE(theWind, nullptr);
        EXPECT_EQ(theTacheonContract, c.tacheonLevel);
        EXPECT_EQ(theWindContract, c.windLevel);
        // Unloading returns both levels to original, whichever level the library had declared.
        app.DeletePluginObjects();
        EXPECT_EQ(theTacheonContract, PLUGIN_CONTRACT_ORIGINAL);
        EXPECT_EQ(theWindContract, PLUGIN_CONTRACT_ORIGINAL);
    }
}

// The host calls every slot of the scoreboard driver's table: a library of another table (an
// earlier build without the declaration, or one that declares another) is refused, with a box,
// and no host is made for it.
TEST_F(PluginBinding, AScoreboardLibraryOfAnotherDriverTableIsRefused)
{
    struct Case {
        const char* set;
        std::string box;
    };
    // The earlier set lacks the ScoreboardContractLevel export, the other set declares one level
    // above the program's, and only the full set loads; an empty box text means no box is
    // expected.
    const Case cases[] = {
        {"earlier", "Missing Scoreboard DLL Function: 'ScoreboardContractLevel'.  Possible incorrect DLL version"},
        {"other", "The Scoreboard DLL was built to driver contract " + std::to_string(kScoreboardContractLevel + 1) +
                      ", this program to " + std::to_string(kScoreboardContractLevel) +
                      ".  Possible incorrect DLL version"},
        {"full", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        const fs::path folder = ProgramFolder() / c.set;
        fs::create_directories(folder);
        fs::copy_file(fs::path(VX_FAKE_PLUGIN_DIR) / c.set / "libVXScoreboard.so", folder / "libVXScoreboard.so");
        app.SetAppFolder(CString::FromUtf8(folder.string()));
        app.boxes.clear();
        app.LoadScoreboardPlugin();
        EXPECT_EQ(app.boxes, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
        EXPECT_EQ(c.box.empty(), app.IsScoreboardLoaded());
        // The application's own check and the free function must agree on the result.
        EXPECT_EQ(c.box.empty(), IsScoreboardPluginLoaded());
    }
}

TEST_F(PluginBinding, ALanguageFileChangesTheCantLoadText)
{
    // No library is installed; this configuration line replaces the default can't-load alert text.
    ConfigRoot->AddLine(CString("Strings\\Alerts\\CantLoadSBDLL:String=Keine Anzeigetafel."));
    app.LoadScoreboardPlugin();
    EXPECT_EQ(app.boxes, std::vector<std::string>{"Keine Anzeigetafel."});
}

} // namespace
