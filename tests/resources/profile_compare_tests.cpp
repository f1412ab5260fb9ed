// The two build profiles carry the same dialog templates, string table and
// icon, byte for byte; only the manifest and the version block may differ.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "data_module.h"
#include "tools/driver/text.h"
#include "profile_paths.h"

namespace {

using qsui::Narrow;

// Numeric types are compared in the text form that ResourceIdText gives them, the form the listed
// keys carry. Manifest and version types yield false and stay out of the comparison.
bool IsSharedType(const std::wstring& type)
{
    return type == ResourceIdText(RT_DIALOG) || type == ResourceIdText(RT_STRING) ||
           type == ResourceIdText(RT_ICON) || type == ResourceIdText(RT_GROUP_ICON);
}

TEST(ProfileComparison, DialogsStringsAndIconAreTheSameBytesInBothProfiles)
{
    const ProfileBuild mine = ThisProfile();
    const ProfileBuild other = OtherProfile();
    // Only one profile may have been built, so a missing counterpart skips the test rather than
    // failing it.
    if (!FileExists(other.program))
        GTEST_SKIP() << "the " << other.label << " build is absent (" << Narrow(other.program)
                     << "); build it first, e.g. scripts/build.sh i686 x86_64";
    CDataModule a(mine.program);
    CDataModule b(other.program);
    ASSERT_TRUE(a.IsOpen()) << a.OpenError();
    ASSERT_TRUE(b.IsOpen()) << b.OpenError();

    auto shared = [](const std::vector<ResourceKey>& all) {
        std::vector<ResourceKey> keys;
        for (const ResourceKey& key : all)
            if (IsSharedType(key.type))
                keys.push_back(key);
        return keys;
    };
    const std::vector<ResourceKey> keys = shared(a.List());
    // An empty list would let the loop below pass without comparing a single byte.
    ASSERT_FALSE(keys.empty());
    ASSERT_TRUE(keys == shared(b.List())) << "the profiles carry different sets of resources";

    for (const ResourceKey& key : keys) {
        SCOPED_TRACE(Narrow(key.type + L"/" + key.name));
        // Both parts must have the '#' form before stoi: "#5" becomes 5, while a resource named by
        // letters would make stoi throw.
        ASSERT_EQ(key.type[0], L'#');
        ASSERT_EQ(key.name[0], L'#');
        const auto type = static_cast<WORD>(std::stoi(key.type.substr(1)));
        const auto name = static_cast<WORD>(std::stoi(key.name.substr(1)));
        const auto left = a.Find(MAKEINTRESOURCEW(type), name, key.language);
        const auto right = b.Find(MAKEINTRESOURCEW(type), name, key.language);
        // Both lookups must hold data before the next check dereferences them.
        ASSERT_TRUE(left && right);
        EXPECT_TRUE(*left == *right) << left->size() << " bytes against " << right->size();
    }
}

}  // namespace
