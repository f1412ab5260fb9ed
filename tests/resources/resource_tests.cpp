// Reads the built program of each profile as data and compares the
// resources it carries with the tables of expected values.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "committed_icon.h"
#include "data_module.h"
#include "tools/driver/text.h"
#include "dialog_template.h"
#include "expected_resources.h"
#include "manifest_tags.h"
#include "profile_paths.h"
#include "resource_test_config.h"
#include "version_block.h"

// Parameters show as their label in test output.
void PrintTo(const ProfileBuild& build, std::ostream* os)
{
    *os << build.label;
}

namespace {

using qsui::Narrow;

// Joins type, name and language with slashes, so that a whole list of resources can be compared as
// one vector of strings.
std::wstring KeyText(const ResourceKey& key)
{
    return key.type + L"/" + key.name + L"/" + std::to_wstring(key.language);
}

// Turns the numeric ids into the text form of a ResourceKey and hands them to the other overload,
// so both sides of a comparison get the same layout of type, name and language.
std::wstring KeyText(WORD type, WORD name, WORD language)
{
    return KeyText({ResourceIdText(MAKEINTRESOURCEW(type)), ResourceIdText(MAKEINTRESOURCEW(name)), language});
}

// A string table is stored in blocks of sixteen consecutive ids, and the blocks are numbered from
// 1. Id 3010 gives 3010 / 16 + 1 = 189, and its place within that block is 3010 % 16 = 2.
WORD StringBlock(UINT id)
{
    return static_cast<WORD>(id / 16 + 1);
}

// The sixteen counted strings of one string-table block.
bool ReadStringBlock(const std::vector<BYTE>& data, std::vector<std::wstring>& strings)
{
    // The caller's vector may hold another block, so it is emptied first. When the data is cut
    // short, it keeps the strings read up to that point.
    strings.clear();
    size_t offset = 0;
    // Each entry is a 16-bit count followed by that many UTF-16 units, without a terminating zero.
    // An id that has no string is stored as a count of 0 and comes out as an empty string, so a
    // complete block yields sixteen entries and the index is the id's place in the block.
    for (int n = 0; n < 16; ++n) {
        WORD length;
        if (offset + 2 > data.size())
            return false;
        std::memcpy(&length, data.data() + offset, 2);
        offset += 2;
        // The count is in UTF-16 units, hence the factor of two: a count of 5 needs 10 more bytes.
        // This has to be checked before the copy below, which reads without a limit of its own.
        if (offset + 2 * size_t(length) > data.size())
            return false;
        std::wstring text(length, L'\0');
        std::memcpy(&text[0], data.data() + offset, 2 * size_t(length));
        offset += 2 * size_t(length);
        strings.push_back(std::move(text));
    }
    // Bytes after the sixteenth string are not looked at, so padding at the end of the resource
    // does no harm.
    return true;
}

// Copies the bytes out instead of casting the pointer, so the offset needs no alignment. A read
// that would pass the end returns a zeroed value and reports nothing, so callers assert the size
// of the data first.
template <typename T>
T ReadAt(const std::vector<BYTE>& data, size_t offset)
{
    T value{};
    if (offset + sizeof(T) <= data.size())
        std::memcpy(&value, data.data() + offset, sizeof(T));
    return value;
}

// Each test runs once for each profile. SetUp opens that profile's program as data, and the tests
// then read it through m_module directly or through Resource(), which also records a missing
// resource as a failure.
class ProfileResources : public ::testing::TestWithParam<ProfileBuild> {
protected:
    void SetUp() override
    {
        const ProfileBuild& build = GetParam();
        // Only the program of the current build has to exist. The other profile may not have been
        // built yet, so its tests are skipped instead of failing.
        if (!FileExists(build.program)) {
            if (build.isThisBuild)
                FAIL() << "this build's program is missing: " << Narrow(build.program);
            GTEST_SKIP() << "the " << build.label << " build is absent (" << Narrow(build.program)
                         << "); build it first, e.g. scripts/build.sh i686 x86_64";
        }
        m_module = std::make_unique<CDataModule>(build.program);
        // A fatal failure or a skip in SetUp keeps googletest from running the test body, so the
        // tests can use m_module without checking it.
        ASSERT_TRUE(m_module->IsOpen()) << "cannot open " << Narrow(build.program) << " as data, error "
                                        << m_module->OpenError();
    }

    // A missing resource is a non-fatal failure and comes back as an empty vector. The caller's
    // next size or parse assertion has to deal with that. The type must be a numeric id such as
    // RT_DIALOG, because the failure message casts the pointer back to a WORD.
    std::vector<BYTE> Resource(LPCWSTR type, WORD name, WORD language)
    {
        auto data = m_module->Find(type, name, language);
        EXPECT_TRUE(data.has_value()) << "missing resource "
                                      << Narrow(KeyText(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(type)),
                                                        name, language));
        return data ? *data : std::vector<BYTE>{};
    }

    std::unique_ptr<CDataModule> m_module;
};

// Templates 1005 and 1006 when the build carries them on request.
const std::vector<WORD> kOptionalTemplates = {1005, 1006};

// The macro is fixed when the tests are compiled, so the answer for an id is the same for both
// profiles.
bool IsCarriedOnRequest(WORD id)
{
    return QS_TEST_CARRIES_CHECK_TEMPLATES &&
           std::find(kOptionalTemplates.begin(), kOptionalTemplates.end(), id) != kOptionalTemplates.end();
}

// Exactly the listed resources, no more: no default manifest of the
// toolchain, no templates 1005-1008, nothing in another language.
TEST_P(ProfileResources, CarriesExactlyTheListedResources)
{
    // The resource types are written as their Win32 numbers: 3 icon, 5 dialog, 6 string table, 14
    // icon group, 16 version, 24 manifest.
    std::vector<std::wstring> expected;
    for (const ExpectedTemplate& dlg : ExpectedTemplates())
        expected.push_back(KeyText(5, dlg.id, kLangChinesePrc));
    // The missing ids join the list only when the build carries them on request. The loop at the
    // end of the test checks that the others are absent.
    for (WORD id : MissingTemplateIds()) {
        if (IsCarriedOnRequest(id))
            expected.push_back(KeyText(5, id, kLangChinesePrc));
    }
    // Many strings share one block, but the program holds one resource per block, so the set
    // removes the repeats. Ids 3010 and 3011 both lead to block 189.
    std::set<WORD> blocks;
    for (const ExpectedString& s : ExpectedStrings())
        blocks.insert(StringBlock(s.id));
    for (WORD block : blocks)
        expected.push_back(KeyText(6, block, kLangChinesePrc));
    for (const ExpectedIconImage& image : ExpectedIconImages())
        expected.push_back(KeyText(3, image.resourceId, kLangChinesePrc));
    expected.push_back(KeyText(14, kIconGroupId, kLangChinesePrc));
    expected.push_back(KeyText(16, 1, kLangChinesePrc));
    // The manifest is the one entry expected in US English; the entries above it are all in
    // Chinese (PRC).
    expected.push_back(KeyText(24, 1, kLangEnglishUs));

    std::vector<std::wstring> actual;
    for (const ResourceKey& key : m_module->List())
        actual.push_back(KeyText(key));
    // Only the expected list is sorted. The comparison depends on order, so List() has to deliver
    // its keys already in the order of their texts.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(actual, expected);

    // Pins the block numbers themselves, so a change to the table of expected strings that adds or
    // drops a block is noticed here. Block 188 covers ids 2992 to 3007 and block 201 covers 3200
    // to 3215.
    EXPECT_EQ(blocks, (std::set<WORD>{188, 189, 190, 191, 194, 195, 201}));
    for (WORD id : MissingTemplateIds()) {
        // Asks for each absent template by id, so a failure names the template and not just two
        // lists that differ.
        if (!IsCarriedOnRequest(id)) {
            EXPECT_FALSE(m_module->Find(RT_DIALOG, id, kLangChinesePrc).has_value()) << "template " << id;
        }
    }
}

TEST_P(ProfileResources, DialogTemplatesMatchTheirTables)
{
    for (const ExpectedTemplate& want : ExpectedTemplates()) {
        SCOPED_TRACE("template " + std::to_string(want.id));
        const std::vector<BYTE> data = Resource(RT_DIALOG, want.id, kLangChinesePrc);
        DialogTemplateEx dlg;
        std::string error;
        // A template that is missing arrives as empty data and is expected to stop here. The
        // assertion is fatal because the checks below would otherwise read a half-filled dlg.
        ASSERT_TRUE(ParseDialogTemplateEx(data, dlg, error)) << error;

        EXPECT_EQ(dlg.helpId, 0u);
        EXPECT_EQ(dlg.exStyle, 0u);
        EXPECT_EQ(dlg.style, want.style) << std::hex << dlg.style;
        EXPECT_EQ(dlg.x, 0);
        EXPECT_EQ(dlg.y, 0);
        EXPECT_EQ(dlg.cx, want.cx);
        EXPECT_EQ(dlg.cy, want.cy);
        // A template without a menu or a class of its own has an empty text, not an ordinal, so
        // both the kind and the text are checked.
        EXPECT_FALSE(dlg.menu.isOrdinal);
        EXPECT_EQ(dlg.menu.text, L"");
        EXPECT_FALSE(dlg.windowClass.isOrdinal);
        EXPECT_EQ(dlg.windowClass.text, L"");
        EXPECT_EQ(dlg.title, L"");
        EXPECT_EQ(dlg.pointSize, want.pointSize);
        EXPECT_EQ(dlg.weight, want.weight);
        EXPECT_EQ(dlg.italic, want.italic);
        EXPECT_EQ(dlg.charset, want.charset);
        EXPECT_EQ(dlg.face, want.face);

        // Fatal, because the loop below indexes dlg.items with the rows of the expected table.
        ASSERT_EQ(dlg.items.size(), want.controls.size());
        for (size_t row = 0; row < want.controls.size(); ++row) {
            SCOPED_TRACE("row " + std::to_string(row + 1));
            // Controls are compared by position, so two that changed places fail even if their
            // contents are right. The order matters in use too, since a dialog creates its
            // controls, and tabs through them, in template order.
            const DialogItemEx& item = dlg.items[row];
            const ExpectedControl& control = want.controls[row];
            EXPECT_EQ(item.helpId, 0u);
            EXPECT_EQ(item.exStyle, 0u);
            EXPECT_EQ(item.style, control.style) << std::hex << item.style;
            EXPECT_EQ(item.id, control.id);
            // The predefined window classes are stored as a numeric atom. A class given by name
            // fails here, and the name is printed.
            EXPECT_TRUE(item.windowClass.isOrdinal) << Narrow(item.windowClass.text);
            EXPECT_EQ(item.windowClass.ordinal, control.classAtom);
            // A control's title is either text or the ordinal of a resource. A null text in the
            // table marks the second kind, and then textOrdinal is compared instead.
            if (control.text) {
                EXPECT_FALSE(item.title.isOrdinal);
                EXPECT_EQ(item.title.text, control.text);
            } else {
                EXPECT_TRUE(item.title.isOrdinal);
                EXPECT_EQ(item.title.ordinal, control.textOrdinal);
            }
            EXPECT_EQ(item.x, control.x);
            EXPECT_EQ(item.y, control.y);
            EXPECT_EQ(item.cx, control.cx);
            EXPECT_EQ(item.cy, control.cy);
            EXPECT_TRUE(item.creationData.empty());
        }
    }
}

TEST_P(ProfileResources, StringsMatchTheirTableById)
{
    // Keyed by id so that the loop below can look up each slot of a block, including slots for
    // which the table has no string.
    std::map<UINT, std::wstring> expected;
    for (const ExpectedString& s : ExpectedStrings())
        expected[s.id] = s.text;
    std::set<WORD> blocks;
    for (const auto& entry : expected)
        blocks.insert(StringBlock(entry.first));

    for (WORD block : blocks) {
        SCOPED_TRACE("block " + std::to_string(block));
        std::vector<std::wstring> strings;
        // The parse also fails on the empty data that Resource() returns for a missing block, so
        // strings[n] below is read only when all sixteen entries are there.
        ASSERT_TRUE(ReadStringBlock(Resource(RT_STRING, block, kLangChinesePrc), strings));
        for (UINT n = 0; n < 16; ++n) {
            // The reverse of StringBlock: block 189 with n = 2 gives 188 * 16 + 2 = 3010.
            const UINT id = (block - 1u) * 16 + n;
            SCOPED_TRACE("string " + std::to_string(id));
            auto it = expected.find(id);
            // An id that is not in the table must have an empty string, so a stray string inside
            // an expected block is caught as well.
            EXPECT_EQ(strings[n], it == expected.end() ? std::wstring() : it->second);
        }
    }
}

// The characters that look alike in print, checked by code point.
TEST_P(ProfileResources, StringsUseTheRightLookalikeCharacters)
{
    struct Case {
        UINT id;
        int index;  // negative: from the end
        wchar_t unit;
    };
    // Strings 3103 and 3105 show the point: the first must use the ASCII parentheses 0x28 and
    // 0x29, the second the full-width ones 0xFF08 and 0xFF09. Some strings appear twice because
    // two positions in them are checked.
    static const Case cases[] = {
        {3010, 4, 0x0020},  {3011, 5, 0x0020},  {3104, 2, 0x0020},  {3104, 6, 0x0020},
        {3031, 7, 0x0020},  {3037, 12, 0x0020}, {3033, 18, 0x00D8}, {3033, 22, 0x007E},
        {3040, 13, 0x00D8}, {3040, 17, 0x007E}, {3020, 4, 0x0028},  {3022, 8, 0x0029},
        {3103, 4, 0x0028},  {3103, -1, 0x0029}, {3105, 4, 0xFF08},  {3105, -1, 0xFF09},
        {3200, -1, 0x3002}, {3201, 0, 0x203B},  {3201, 6, 0xFF0C},  {3201, -1, 0x3002},
    };
    std::map<WORD, std::vector<std::wstring>> blocks;
    for (const Case& c : cases) {
        const WORD block = StringBlock(c.id);
        // Each block is parsed once and kept for later cases. The test uses count() because
        // blocks[block] would itself create an empty entry.
        if (!blocks.count(block)) {
            ASSERT_TRUE(ReadStringBlock(Resource(RT_STRING, block, kLangChinesePrc), blocks[block]));
        }
        const std::wstring& text = blocks[block][c.id % 16];
        // A negative index counts back from the end: -1 in a text of 10 units becomes 9, the last
        // one.
        const int index = c.index >= 0 ? c.index : static_cast<int>(text.size()) + c.index;
        // An empty or too short text can leave the index below zero, for example 0 + -1. That has
        // to be ruled out while the value is still signed, because the next line casts it to
        // size_t.
        ASSERT_GE(index, 0);
        ASSERT_LT(static_cast<size_t>(index), text.size()) << "string " << c.id;
        // Compared as numbers, so that a failure prints code values and not two characters that
        // look the same.
        EXPECT_EQ(static_cast<unsigned>(text[index]), static_cast<unsigned>(c.unit))
            << "string " << c.id << " at " << c.index;
    }
    // No full-width space anywhere.
    for (const auto& block : blocks) {
        // Goes through all the strings of the blocks loaded above, not just those named in the
        // cases.
        for (const std::wstring& text : block.second)
            EXPECT_EQ(text.find(L'\u3000'), std::wstring::npos);
    }
}

TEST_P(ProfileResources, IconGroupListsTheEightImages)
{
    const std::vector<BYTE> group = Resource(RT_GROUP_ICON, kIconGroupId, kLangChinesePrc);
    const auto& images = ExpectedIconImages();
    // The group is a 6-byte header followed by 14 bytes per image, so eight images make 6 + 14 * 8
    // = 118 bytes. The check is fatal because group[] below is indexed without a bounds check.
    ASSERT_EQ(group.size(), 6 + 14 * images.size());
    EXPECT_EQ(ReadAt<WORD>(group, 0), 0);
    EXPECT_EQ(ReadAt<WORD>(group, 2), 1);
    EXPECT_EQ(ReadAt<WORD>(group, 4), images.size());
    for (size_t n = 0; n < images.size(); ++n) {
        SCOPED_TRACE("image " + std::to_string(n + 1));
        const ExpectedIconImage& want = images[n];
        const size_t at = 6 + 14 * n;
        EXPECT_EQ(group[at + 0], want.width);
        EXPECT_EQ(group[at + 1], want.height);
        EXPECT_EQ(group[at + 2], want.colorCount);
        EXPECT_EQ(group[at + 3], 0);
        EXPECT_EQ(ReadAt<WORD>(group, at + 4), want.planes);
        EXPECT_EQ(ReadAt<WORD>(group, at + 6), want.bitCount);
        EXPECT_EQ(ReadAt<DWORD>(group, at + 8), want.bytes);
        // An entry ends in the 2-byte id of an RT_ICON resource. In an icon file the same place
        // holds a 4-byte offset, which is why entries there are 16 bytes long and here 14.
        EXPECT_EQ(ReadAt<WORD>(group, at + 12), want.resourceId);

        const std::vector<BYTE> image = Resource(RT_ICON, want.resourceId, kLangChinesePrc);
        EXPECT_EQ(image.size(), want.bytes);
        // The width is a single byte and cannot hold 256, so by the icon format 0 stands for 256.
        const LONG side = want.width ? want.width : 256;
        if (want.png) {
            static const BYTE signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
            // 33 bytes cover the 8-byte PNG signature and the whole IHDR chunk: 4 for its length,
            // 4 for its name, 13 of data and 4 of checksum. The reads below stay within that.
            ASSERT_GE(image.size(), 33u);
            EXPECT_EQ(std::memcmp(image.data(), signature, 8), 0);
            EXPECT_EQ(std::memcmp(image.data() + 12, "IHDR", 4), 0);
            const BYTE* ihdr = image.data() + 16;
            // PNG stores its numbers with the high byte first, so the bytes are put together by
            // hand. A side of 256 is stored as 00 00 01 00.
            EXPECT_EQ((ihdr[0] << 24) | (ihdr[1] << 16) | (ihdr[2] << 8) | ihdr[3], side);
            EXPECT_EQ((ihdr[4] << 24) | (ihdr[5] << 16) | (ihdr[6] << 8) | ihdr[7], side);
            EXPECT_EQ(ihdr[8], 8) << "bit depth";
            EXPECT_EQ(ihdr[9], 6) << "colour type RGBA";
        } else {
            ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
            const auto header = ReadAt<BITMAPINFOHEADER>(image, 0);
            EXPECT_EQ(header.biSize, 40u);
            EXPECT_EQ(header.biWidth, side);
            // An icon's bitmap header counts the colour rows and the mask rows together, so a
            // 16-pixel image states a height of 32.
            EXPECT_EQ(header.biHeight, 2 * side) << "colour image and AND mask";
            EXPECT_EQ(header.biPlanes, 1);
            EXPECT_EQ(header.biBitCount, want.bitCount);
            EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
            // Only 8-bit images have a palette here: 256 entries of 4 bytes, which is 1024 bytes.
            const size_t palette = want.bitCount == 8 ? 256 * 4 : 0;
            // Bitmap rows are padded to a multiple of 4 bytes. The integer division must come
            // before the multiplication to round up: 16 pixels at 8 bits give (128 + 31) / 32 * 4
            // = 16, and the 1-bit mask row gives (16 + 31) / 32 * 4 = 4.
            const size_t colourRow = (side * want.bitCount + 31) / 32 * 4;
            const size_t maskRow = (side + 31) / 32 * 4;
            // For 16 pixels at 8 bits this is 40 + 1024 + 16 * (16 + 4) = 1384 bytes.
            EXPECT_EQ(image.size(), 40 + palette + side * (colourRow + maskRow));
        }
    }
}

// The images in the program are those of the committed icon file.
TEST_P(ProfileResources, IconImagesAreThoseOfTheIconFile)
{
    // The null module means the running test program, which carries the icon file as raw data; the
    // profile's program is reached through Resource() instead.
    const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(QS_COMMITTED_ICON), RT_RCDATA);
    ASSERT_NE(found, nullptr) << "this program does not carry the committed icon file";
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
    ASSERT_NE(bytes, nullptr);
    // The locked pointer belongs to the module and is not freed. The bytes are copied so that
    // ReadAt and iterators can work on them.
    const std::vector<BYTE> ico(bytes, bytes + SizeofResource(nullptr, found));
    const auto& images = ExpectedIconImages();
    ASSERT_GE(ico.size(), 6 + 16 * images.size());
    ASSERT_EQ(ReadAt<WORD>(ico, 4), images.size());
    for (size_t n = 0; n < images.size(); ++n) {
        SCOPED_TRACE("image " + std::to_string(n + 1));
        // A directory entry in the file has the image's size at byte 8 and its offset from the
        // start of the file at byte 12.
        const DWORD size = ReadAt<DWORD>(ico, 6 + 16 * n + 8);
        const DWORD offset = ReadAt<DWORD>(ico, 6 + 16 * n + 12);
        ASSERT_LE(size_t(offset) + size, ico.size());
        const std::vector<BYTE> fromFile(ico.begin() + offset, ico.begin() + offset + size);
        // Compared with == inside EXPECT_TRUE, so a mismatch does not print both images byte by
        // byte. The n-th image of the file must be the n-th of the expected table.
        EXPECT_TRUE(Resource(RT_ICON, images[n].resourceId, kLangChinesePrc) == fromFile);
    }
}

TEST_P(ProfileResources, ManifestNamesTheProfilesArchitecture)
{
    const std::vector<BYTE> data = Resource(RT_MANIFEST, 1, kLangEnglishUs);
    std::vector<XmlStartTag> tags;
    std::string error;
    ASSERT_TRUE(ReadStartTags(std::string(data.begin(), data.end()), tags, error)) << error;

    using Attributes = std::map<std::string, std::string>;
    struct Want {
        const char* name;
        Attributes attributes;
        const char* text;
    };
    const std::string arch = Narrow(GetParam().manifestArch);
    // The tags are expected in document order. The architecture is the only value here that
    // depends on the profile.
    const Want want[] = {
        {"assembly", {{"xmlns", "urn:schemas-microsoft-com:asm.v1"}, {"manifestVersion", "1.0"}}, ""},
        {"assemblyIdentity",
         {{"version", "1.0.0.0"}, {"processorArchitecture", arch}, {"name", "OEM.Division.Model"}, {"type", "win32"}},
         ""},
        {"description", {}, "Description of your application"},
        {"trustInfo", {{"xmlns", "urn:schemas-microsoft-com:asm.v3"}}, ""},
        {"security", {}, ""},
        {"requestedPrivileges", {}, ""},
        {"requestedExecutionLevel", {{"level", "asInvoker"}, {"uiAccess", "false"}}, ""},
    };
    ASSERT_EQ(tags.size(), std::size(want));
    for (size_t n = 0; n < tags.size(); ++n) {
        SCOPED_TRACE(want[n].name);
        EXPECT_EQ(tags[n].name, want[n].name);
        // The whole map is compared, so an attribute too many fails just like a missing or changed
        // one.
        EXPECT_EQ(tags[n].attributes, want[n].attributes);
        EXPECT_EQ(tags[n].text, want[n].text);
    }
}

TEST_P(ProfileResources, VersionBlockCarriesItsFixedFieldsAndKeys)
{
    const std::vector<BYTE> data = Resource(RT_VERSION, 1, kLangChinesePrc);
    VersionNode root;
    std::string error;
    ASSERT_TRUE(ParseVersionNode(data, root, error)) << error;
    EXPECT_EQ(root.key, L"VS_VERSION_INFO");
    // The size must match exactly before the copy below, which takes sizeof fixed bytes whatever
    // the value holds.
    ASSERT_EQ(root.value.size(), sizeof(VS_FIXEDFILEINFO));
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, root.value.data(), sizeof fixed);

    struct Field {
        const char* name;
        DWORD actual;
        DWORD expected;
    };
    const Field fields[] = {
        {"signature", fixed.dwSignature, 0xFEEF04BD},
        {"structure version", fixed.dwStrucVersion, 0x00010000},
        {"file version (high)", fixed.dwFileVersionMS, 0x00050005},
        {"file version (low)", fixed.dwFileVersionLS, 0},
        {"product version (high)", fixed.dwProductVersionMS, 0x00050005},
        {"product version (low)", fixed.dwProductVersionLS, 0},
        {"flags mask", fixed.dwFileFlagsMask, 0x3F},
        {"flags", fixed.dwFileFlags, 0},
        {"file OS", fixed.dwFileOS, VOS__WINDOWS32},
        {"file type", fixed.dwFileType, VFT_DLL},
        {"subtype", fixed.dwFileSubtype, 0},
        {"date (high)", fixed.dwFileDateMS, 0},
        {"date (low)", fixed.dwFileDateLS, 0},
    };
    for (const Field& f : fields)
        EXPECT_EQ(f.actual, f.expected) << f.name;

    const VersionNode* strings = root.Child(L"StringFileInfo");
    ASSERT_NE(strings, nullptr);
    ASSERT_EQ(strings->children.size(), 1u);
    const VersionNode& table = strings->children[0];
    // The key is the language and the code page in hex: 0804 is Chinese (PRC) and 04b0 is 1200,
    // Unicode. The Translation value at the end of the test holds the same pair as two
    // little-endian words, 04 08 and B0 04.
    EXPECT_EQ(table.key, L"080404b0");

    // Keys in this order; the maker texts are checked where this build set
    // them.
    const bool own = GetParam().isThisBuild;
    const struct {
        const wchar_t* key;
        const wchar_t* value;  // nullptr: set per build, not known here
    } want[] = {
        {L"CompanyName", own ? QS_TEST_COMPANY_NAME : nullptr},
        {L"FileDescription", L"Status Monitor"},
        {L"FileVersion", L"5,5,0,0"},
        {L"LegalCopyright", own ? QS_TEST_LEGAL_COPYRIGHT : nullptr},
        {L"ProductName", own ? QS_TEST_PRODUCT_NAME : nullptr},
        {L"ProductVersion", L"5.50"},
    };
    // Exactly these keys may be present. The loop compares them by position, so their order is
    // checked too.
    ASSERT_EQ(table.children.size(), std::size(want));
    for (size_t n = 0; n < std::size(want); ++n) {
        EXPECT_EQ(table.children[n].key, want[n].key);
        EXPECT_EQ(table.children[n].type, 1) << Narrow(want[n].key);
        if (want[n].value)
            EXPECT_EQ(table.children[n].Text(), want[n].value);
        else
            EXPECT_FALSE(table.children[n].Text().empty()) << Narrow(want[n].key);
    }

    const VersionNode* vars = root.Child(L"VarFileInfo");
    ASSERT_NE(vars, nullptr);
    const VersionNode* translation = vars->Child(L"Translation");
    ASSERT_NE(translation, nullptr);
    EXPECT_EQ(translation->value, (std::vector<BYTE>{0x04, 0x08, 0xB0, 0x04}));
}

INSTANTIATE_TEST_SUITE_P(Profiles, ProfileResources, ::testing::Values(ThisProfile(), OtherProfile()),
                         [](const ::testing::TestParamInfo<ProfileBuild>& info) {
                             // googletest needs a unique name for each parameter. The prefix keeps
                             // the two apart even if their labels were the same.
                             return std::string(info.param.isThisBuild ? "ThisBuild_" : "OtherBuild_") +
                                    info.param.label;
                         });

}  // namespace
