// The temporary home most window tests start from: a data folder of their own instead of the
// user's, and the configuration tree built from the program's defaults. Header-only: the
// program's default lines live in the application library, which the support library does not
// link.
#pragma once

#include <filesystem>

#include "app/CVextraAppBase.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "tests/support/TestFiles.h"

namespace vxtest {

// "data" below the temporary folder, made and used as the data folder.
inline void UseDataFolderIn(const TempDir& dir)
{
    vx::SetDataFolderOverride(dir / "data");
    std::filesystem::create_directories(dir / "data");
}

// The configuration tree with the program's defaults; moreDefaults registers further default
// lines before the tree is built.
inline void LoadDefaultConfig(void (*moreDefaults)() = nullptr)
{
    KRRegisterTypes();
    RegisterAppDefaultLines();
    if (moreDefaults)
        moreDefaults();
    ConfigRoot = new KRegistry(DefaultConfigLines());
}

// The tree gone and the data folder back to the user's.
inline void DropConfigAndDataFolder()
{
    delete ConfigRoot;
    ConfigRoot = nullptr;
    KRUnregisterTypes();
    vx::SetDataFolderOverride({});
}

} // namespace vxtest
