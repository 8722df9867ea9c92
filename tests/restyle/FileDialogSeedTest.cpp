// The file-dialog size seed, written on Windows 6.0 only, into a private copy of the
// current user's key (the tests override HKEY_CURRENT_USER for each case).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/Library.h"
#include "restyle/GlobalSubclass.h"

namespace {

// The tests open this path under their own root handle, not under HKEY_CURRENT_USER, so they reach
// the same list whether or not the override is in force.
const char* const kMruKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\CIDSizeMRU";
// Closes an "MRUListEx" list: {2, 0, 1, kEnd} orders three entries and then stops.
constexpr DWORD kEnd = 0xFFFFFFFF;

// Cuts after the last backslash. Without one, find_last_of gives npos, npos + 1 wraps to 0 and the
// whole string is returned.
std::wstring ExecutableName() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring full(path);
    return full.substr(full.find_last_of(L'\\') + 1);
}

// The name sits at offset 0 with its terminator and the rest stays zero. At two bytes a character,
// 592 bytes hold at most 295 characters and the terminator.
std::vector<BYTE> RecordNaming(const std::wstring& name) {
    std::vector<BYTE> record(592, 0);
    std::memcpy(record.data(), name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    return record;
}

// One case's private user key, in force while the object lives.
class PrivateUserKey {
public:
    // The process id keeps test programs running side by side apart, and the case name separates
    // cases. Construct it before Override, because the path must resolve under the user's real
    // key.
    explicit PrivateUserKey(const char* name) {
        char path[128];
        std::snprintf(path, sizeof(path), "Software\\KalvoxTest\\%lu\\%s", GetCurrentProcessId(), name);
        path_ = path;
        RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root_, nullptr);
    }
    // Release comes first: path_ is relative to the real key, and under the override the delete
    // would search inside the private root instead. A second Release after the test's own does no
    // harm.
    ~PrivateUserKey() {
        Release();
        RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
        if (root_ != nullptr)
            RegCloseKey(root_);
    }
    // The redirection holds for the whole process, so the tests keep nothing but the call under
    // test between Override and Release.
    void Override() { EXPECT_EQ(ERROR_SUCCESS, RegOverridePredefKey(HKEY_CURRENT_USER, root_)); }
    void Release() { RegOverridePredefKey(HKEY_CURRENT_USER, nullptr); }
    // The list key inside the private root, null when absent.
    HKEY OpenList(bool create) {
        // Goes through root_, so it works with or without the override. The caller closes the
        // returned key.
        HKEY key = nullptr;
        if (create)
            RegCreateKeyExA(root_, kMruKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        else
            RegOpenKeyExA(root_, kMruKey, 0, KEY_READ, &key);
        return key;
    }

private:
    std::string path_;
    HKEY root_ = nullptr;
};

// Asks for the size first, then reads that many bytes. A missing value gives an empty vector, the
// same form SeedCase uses for "no list".
std::vector<BYTE> ReadValue(HKEY key, const char* name) {
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return {};
    std::vector<BYTE> bytes(size);
    RegQueryValueExA(key, name, nullptr, nullptr, bytes.data(), &size);
    return bytes;
}

void WriteValue(HKEY key, const char* name, const void* bytes, DWORD size) {
    RegSetValueExA(key, name, 0, REG_BINARY, static_cast<const BYTE*>(bytes), size);
}

// Division drops a trailing partial entry: 12 bytes give three numbers, 2 bytes give none.
std::vector<DWORD> AsList(const std::vector<BYTE>& bytes) {
    std::vector<DWORD> list(bytes.size() / 4);
    std::memcpy(list.data(), bytes.data(), list.size() * 4);
    return list;
}

// Restores both numbers on scope exit, also when an ASSERT leaves the test early, so later tests
// see the real version.
class VersionOverride {
public:
    VersionOverride(DWORD major, DWORD minor) : major_(g_OsMajorVersion), minor_(g_OsMinorVersion) {
        g_OsMajorVersion = major;
        g_OsMinorVersion = minor;
    }
    ~VersionOverride() {
        g_OsMajorVersion = major_;
        g_OsMinorVersion = minor_;
    }

private:
    DWORD major_, minor_;
};

struct SeedCase {
    const char* name;
    std::vector<BYTE> listBefore; // empty: no "MRUListEx" value
    std::vector<std::pair<DWORD, std::wstring>> entries;
    std::vector<DWORD> listAfter; // empty: nothing written
    const char* newValue;
};

std::vector<BYTE> ListBytes(const std::vector<DWORD>& list) {
    std::vector<BYTE> bytes(list.size() * 4);
    std::memcpy(bytes.data(), list.data(), bytes.size());
    return bytes;
}

TEST(FileDialogSeed, AppendsTheExecutableOnceOnWindows60) {
    std::wstring exe = ExecutableName();
    std::wstring shouted = exe;
    // The "named" case stores this upper-case form and expects no new entry, so the name must be
    // matched without regard to case.
    for (wchar_t& c : shouted)
        c = static_cast<wchar_t>(towupper(c));
    // In "three" the numbers 0 to 2 are taken, so the new record becomes 3 and goes in just before
    // the end mark. In "missing" entry 5 has no value and nothing is written. In "short" two bytes
    // cannot hold one number, so the list starts afresh.
    const SeedCase cases[] = {
        {"none", {}, {}, {0, kEnd}, "0"},
        {"three",
         ListBytes({2, 0, 1, kEnd}),
         {{0, L"a.exe"}, {1, L"b.exe"}, {2, L"c.exe"}},
         {2, 0, 1, 3, kEnd},
         "3"},
        {"named", ListBytes({0, 1, kEnd}), {{0, L"a.exe"}, {1, shouted}}, {}, nullptr},
        {"missing", ListBytes({0, 5, kEnd}), {{0, L"a.exe"}}, {}, nullptr},
        {"short", {0x01, 0x02}, {}, {0, kEnd}, "0"},
    };
    VersionOverride vista(6, 0);
    for (const SeedCase& c : cases) {
        PrivateUserKey user(c.name);
        {
            HKEY list = user.OpenList(true);
            if (!c.listBefore.empty())
                WriteValue(list, "MRUListEx", c.listBefore.data(), static_cast<DWORD>(c.listBefore.size()));
            for (const auto& [number, name] : c.entries) {
                std::vector<BYTE> record = RecordNaming(name);
                WriteValue(list, std::to_string(number).c_str(), record.data(), 592);
            }
            RegCloseKey(list);
        }
        user.Override();
        // The answer is 1 even in the cases that write nothing.
        EXPECT_EQ(1, SeedFileDialogSizeMRU(610, 225, 610, 500)) << c.name;
        user.Release();
        HKEY list = user.OpenList(false);
        ASSERT_NE(nullptr, list) << c.name;
        std::vector<BYTE> after = ReadValue(list, "MRUListEx");
        if (c.listAfter.empty()) {
            EXPECT_EQ(c.listBefore, after) << c.name;
        } else {
            EXPECT_EQ(c.listAfter, AsList(after)) << c.name;
            std::vector<BYTE> record = ReadValue(list, c.newValue);
            ASSERT_EQ(592u, record.size()) << c.name;
            EXPECT_EQ(0, std::memcmp(record.data(), exe.c_str(), (exe.size() + 1) * 2)) << c.name;
            // The second argument, 225, lands at 580 and the fourth, 500, at 564; the other two
            // are both 610.
            const std::pair<int, int> fields[] = {{560, 610}, {564, 500}, {576, 610},
                                                  {580, 225}, {568, 0},   {584, 0}};
            for (const auto& [offset, value] : fields) {
                int stored = -1;
                std::memcpy(&stored, record.data() + offset, 4);
                EXPECT_EQ(value, stored) << c.name << " offset " << offset;
            }
        }
        RegCloseKey(list);
    }
}

TEST(FileDialogSeed, OtherWindowsVersionsLeaveTheRegistryAlone) {
    for (auto [major, minor] : {std::pair<DWORD, DWORD>{6, 1}, {5, 1}, {10, 0}}) {
        VersionOverride version(major, minor);
        PrivateUserKey user("other");
        user.Override();
        EXPECT_EQ(1, SeedFileDialogSizeMRU(610, 225, 610, 500));
        user.Release();
        // Opening without creating gives null, so the call must not even have made an empty list
        // key.
        EXPECT_EQ(nullptr, user.OpenList(false)) << major << "." << minor;
    }
}

} // namespace
