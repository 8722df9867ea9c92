// The command bar's saved band layout in a private registry key that each test deletes,
// and the chevron popup's contents, read from a timer while the popup is open.
#include <gtest/gtest.h>

#include "bars/CommandBar.h"
#include "bars/Menu.h"
#include "core/Library.h"
#include "support/CommandBarTestSupport.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

using namespace cmdbar_test;

// While a watch runs, every block the program frees is filled with a pattern and kept
// instead of freed: a read of it gives the pattern, and a write into it shows when the
// watch ends. The library is linked into this program, so its objects are watched too.
namespace {

// A block counts as written as soon as one byte differs from this value, so a stray write of the
// same value goes unnoticed.
constexpr unsigned char kFreedPattern = 0xDD;
// The tables are fixed arrays because they are filled inside operator delete, where a growing
// container would allocate and free in turn. Once they are full, further blocks are freed normally
// and go unwatched.
constexpr size_t kMaxWatchedBlocks = 8192;
void* g_FreedBlocks[kMaxWatchedBlocks];
size_t g_FreedSizes[kMaxWatchedBlocks];
size_t g_FreedCount = 0;
bool g_WatchingFrees = false;

// Needs a matching EndFreedMemoryWatch: until then the program's freed blocks pile up, and
// starting again would forget the ones already kept.
void StartFreedMemoryWatch() {
    g_FreedCount = 0;
    g_WatchingFrees = true;
}

// The number of blocks written after they were freed; the blocks are freed now.
int EndFreedMemoryWatch() {
    // Switched off first, so that anything freed from here on goes straight back to the heap.
    g_WatchingFrees = false;
    int written = 0;
    for (size_t i = 0; i < g_FreedCount; ++i) {
        auto* bytes = static_cast<const unsigned char*>(g_FreedBlocks[i]);
        for (size_t k = 0; k < g_FreedSizes[i]; ++k) {
            if (bytes[k] != kFreedPattern) {
                ++written;
                // One differing byte is enough; the result counts blocks, not bytes.
                break;
            }
        }
        // Blocks come from malloc in the replaced operator new, so free is their counterpart.
        std::free(g_FreedBlocks[i]);
    }
    g_FreedCount = 0;
    return written;
}

} // namespace

// Replaces the global operator for the whole program. Using malloc here is what lets operator
// delete ask _msize for a block's size and hand it to free. The standard array forms forward to
// these operators, so arrays are covered as well. A request for 0 bytes becomes 1, because new
// must return a non-null pointer.
void* operator new(size_t size) {
    void* block = std::malloc(size != 0 ? size : 1);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void operator delete(void* block) noexcept {
    if (block == nullptr)
        return;
    // Outside a watch, or with the tables full, this is an ordinary free.
    if (!g_WatchingFrees || g_FreedCount == kMaxWatchedBlocks) {
        std::free(block);
        return;
    }
    // The size comes from the heap because the plain form of delete is not told it.
    size_t size = _msize(block);
    std::memset(block, kFreedPattern, size);
    g_FreedBlocks[g_FreedCount] = block;
    g_FreedSizes[g_FreedCount++] = size;
}

void operator delete(void* block, size_t) noexcept {
    // The compiler may choose the sized form; forwarding it keeps those blocks under the watch
    // too.
    operator delete(block);
}

namespace {

// Bytes in each stored value. The record's first field holds the same number, and the tests pass
// it as cbSize when they change a band.
constexpr DWORD kRecordSize = 112;

std::string PrivateKey() {
    // The process id keeps test programs that run at the same time out of each other's key.
    return "Software\\KalvoxTests\\CommandBarLayout-" + std::to_string(GetCurrentProcessId());
}

// Gives each test a host window with a bar of three bands: the menu with id 1, the main toolbar
// with id 2, and a second toolbar added with number 4, whose band gets id 14. Toolbars added later
// follow the same pattern, so 5 becomes 15 and 9 becomes 19.
class CommandBarLayout : public testing::Test {
protected:
    void SetUp() override {
        key = PrivateKey();
        host = CreateHost(&log, 600, 120, 40, 300);
        bar = new Kalvo::CCommandBar();
        // The test's own reference. TearDown gives it back, unless a test has released it and set
        // bar to null.
        bar->AddRef();
        ASSERT_TRUE(bar->Create(0, host, 1, true));
        menu = BuildWindowMenu();
        bar->SetMenu(menu);
        first = CreateToolbar(host, TextButtons(10, 3));
        second = CreateToolbar(host, TextButtons(20, 2));
        bar->SetToolBar(first);
        bar->AddToolBar(second, FALSE, 4);
    }
    void TearDown() override {
        // Null in the tests that let the bar go themselves; a second Release would hit a destroyed
        // object.
        if (bar != nullptr)
            bar->Release();
        DestroyWindow(host);
        DestroyMenu(menu);
        RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\KalvoxTests"); // unless another test still uses it
    }
    HWND Rebar() { return bar->GetHwnd(); }
    // The band ids in their current order, which is how the tests check moves.
    std::vector<UINT> Ids() {
        std::vector<UINT> ids;
        for (int i = 0; i < BandCount(Rebar()); ++i)
            ids.push_back(ReadBand(Rebar(), i, RBBIM_ID).wID);
        return ids;
    }
    // Creates the key if necessary, so a test can plant a value without a save before it.
    void WriteValue(const char* name, DWORD type, const void* data, DWORD size) {
        HKEY opened;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE,
                                                 nullptr, &opened, nullptr));
        RegSetValueExA(opened, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(opened);
    }
    std::vector<BYTE> ReadValue(const char* name, DWORD* type) {
        std::vector<BYTE> data(256);
        DWORD size = static_cast<DWORD>(data.size());
        // A missing value gives an empty vector, as does one longer than 256 bytes. Any registry
        // type is accepted and reported, so callers check the type themselves.
        if (RegGetValueA(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_ANY, type, data.data(), &size) !=
            ERROR_SUCCESS)
            return {};
        data.resize(size);
        return data;
    }

    std::string key;
    // Handed to the host window at creation; a test sets its answer function to reply to messages
    // as a host would.
    HostLog log;
    HWND host = nullptr;
    HMENU menu = nullptr;
    HWND first = nullptr;
    HWND second = nullptr;
    Kalvo::CCommandBar* bar = nullptr;
};

// Copies the bytes instead of casting the pointer, so alignment does not matter. There is no
// bounds check: callers first assert the record's size.
template <typename T> T At(const std::vector<BYTE>& data, size_t offset) {
    T value;
    std::memcpy(&value, data.data() + offset, sizeof(T));
    return value;
}

TEST_F(CommandBarLayout, SaveWritesOneRecordPerBand) {
    ASSERT_TRUE(bar->SaveState(key.c_str(), "Main"));
    // The order fixes which record belongs to which band: #0 the menu, #1 the main toolbar, #2 the
    // second toolbar.
    ASSERT_EQ((std::vector<UINT>{1, 2, 14}), Ids());
    for (int i = 0; i < 3; ++i) {
        std::string name = "Main #" + std::to_string(i);
        DWORD type = 0;
        std::vector<BYTE> data = ReadValue(name.c_str(), &type);
        ASSERT_EQ(kRecordSize, data.size()) << name;
        EXPECT_EQ(static_cast<DWORD>(REG_BINARY), type);
        REBARBANDINFOA band = ReadBand(Rebar(), i, RBBIM_STYLE | RBBIM_SIZE | RBBIM_ID);
        EXPECT_EQ(112u, At<UINT>(data, 0));
        // The mask of the three stored fields: style 0x1, size 0x40 and id 0x100 add up to 0x141.
        // Their values follow at offsets 8, 56 and 72.
        EXPECT_EQ(0x141u, At<UINT>(data, 4));
        EXPECT_EQ(band.fStyle, At<UINT>(data, 8));
        EXPECT_EQ(band.cx, At<UINT>(data, 56));
        EXPECT_EQ(band.wID, At<UINT>(data, 72));
        // Everything else is zero: no pointer or handle of this process is stored.
        for (size_t offset = 12; offset < kRecordSize; offset += 4)
            if (offset != 56 && offset != 72)
                EXPECT_EQ(0u, At<UINT>(data, offset)) << name << " offset " << offset;
    }
    // Three bands use the numbers 0 to 2, so a fourth value must not exist.
    DWORD type = 0;
    EXPECT_TRUE(ReadValue("Main #3", &type).empty());
}

TEST_F(CommandBarLayout, LoadRestoresOrderWidthsBreaksAndHiding) {
    // Fixes the control's size before widths are compared, so that the saved and restored layouts
    // are judged in the same space.
    SetWindowPos(Rebar(), nullptr, 0, 0, 600, 80, SWP_NOZORDER);
    bar->ShowToolBar(second, FALSE);
    REBARBANDINFOA widened = {};
    widened.cbSize = 112;
    widened.fMask = RBBIM_SIZE;
    widened.cx = 333;
    // Index 1 is the main toolbar at this point.
    SendMessageA(Rebar(), RB_SETBANDINFOA, 1, reinterpret_cast<LPARAM>(&widened));
    std::vector<REBARBANDINFOA> saved;
    // Read back from the control, not taken from the request, since the rebar may adjust a width
    // it is given.
    for (int i = 0; i < 3; ++i)
        saved.push_back(ReadBand(Rebar(), i, RBBIM_STYLE | RBBIM_SIZE | RBBIM_ID));
    ASSERT_TRUE(bar->SaveState(key.c_str(), "Main"));

    // Shuffle: the main toolbar first, without its break, the hidden band shown.
    SendMessageA(Rebar(), RB_MOVEBAND, 1, 0);
    REBARBANDINFOA changed = {};
    changed.cbSize = 112;
    changed.fMask = RBBIM_STYLE | RBBIM_SIZE;
    // Only the break bit is cleared; the other style bits are written back as they were.
    changed.fStyle = ReadBand(Rebar(), 0, RBBIM_STYLE).fStyle & ~RBBS_BREAK;
    changed.cx = 100;
    SendMessageA(Rebar(), RB_SETBANDINFOA, 0, reinterpret_cast<LPARAM>(&changed));
    SendMessageA(Rebar(), RB_SHOWBAND, 2, TRUE);
    // Makes sure the layout really differs from the saved one. Otherwise a load that did nothing
    // could pass.
    ASSERT_EQ((std::vector<UINT>{2, 1, 14}), Ids());

    ASSERT_TRUE(bar->LoadState(key.c_str(), "Main"));
    ASSERT_EQ((std::vector<UINT>{1, 2, 14}), Ids());
    for (int i = 0; i < 3; ++i) {
        REBARBANDINFOA band = ReadBand(Rebar(), i, RBBIM_STYLE | RBBIM_SIZE);
        EXPECT_EQ(saved[i].fStyle, band.fStyle) << i;
        EXPECT_EQ(saved[i].cx, band.cx) << i;
    }
    // Checked by itself: the comparison above would also hold if the band had never been hidden
    // before the save.
    EXPECT_TRUE(ReadBand(Rebar(), 2, RBBIM_STYLE).fStyle & RBBS_HIDDEN);
}

// What a saved hiding means for the next AutoSize: hidden by the host stays hidden, shown
// is shown, and hidden only for want of buttons shows once the buttons are there.
TEST_F(CommandBarLayout, SavedHidingHoldsAtTheNextAutoSize) {
    // Its only button is hidden, so this band has nothing to show until the last case reveals the
    // button.
    HWND sparse = CreateToolbar(host, {{30, BTNS_BUTTON, TBSTATE_ENABLED | TBSTATE_HIDDEN, L"Late"}});
    bar->AddToolBar(sparse, FALSE, 5);
    auto hidden = [&](HWND toolbar) {
        // Looked up by id because a load may move bands: 14 is the second toolbar, 15 the sparse
        // one.
        int index = static_cast<int>(SendMessageA(Rebar(), RB_IDTOINDEX, toolbar == second ? 14 : 15, 0));
        return (ReadBand(Rebar(), index, RBBIM_STYLE).fStyle & RBBS_HIDDEN) != 0;
    };
    auto showButtons = [&](HWND toolbar, int first, int count, bool show) {
        for (int id = first; id < first + count; ++id)
            SendMessageW(toolbar, TB_HIDEBUTTON, id, MAKELONG(!show, 0));
        bar->AutoSize(toolbar);
    };
    // Each case sets a state, saves it, changes it, loads it back and then triggers AutoSize; only
    // the final visibility is checked. The cases run in order on one bar, so those about the
    // second toolbar begin by setting its visibility explicitly.
    struct Case {
        const char* name;
        std::function<void()> beforeSave;
        std::function<void()> beforeLoad;
        std::function<void()> afterLoad;
        HWND toolbar;
        bool hiddenAfter;
    } cases[] = {
        {"hidden by the host", [&] { bar->ShowToolBar(second, FALSE); },
         [&] { bar->ShowToolBar(second, TRUE); }, [&] { bar->AutoSize(second); }, second, true},
        {"shown, then emptied and filled", [&] { bar->ShowToolBar(second, TRUE); },
         [&] { bar->ShowToolBar(second, FALSE); },
         [&] {
             showButtons(second, 20, 2, false);
             showButtons(second, 20, 2, true);
         },
         second, false},
        {"hidden for want of buttons", [] {}, [] {}, [&] { showButtons(sparse, 30, 1, true); }, sparse,
         false},
    };
    for (const Case& c : cases) {
        c.beforeSave();
        ASSERT_TRUE(bar->SaveState(key.c_str(), "Main")) << c.name;
        c.beforeLoad();
        ASSERT_TRUE(bar->LoadState(key.c_str(), "Main")) << c.name;
        c.afterLoad();
        EXPECT_EQ(c.hiddenAfter, hidden(c.toolbar)) << c.name;
    }
}

// A save of fewer bands takes away the later values of an earlier one; a stored record
// gives only the row break and the hiding; a save without a key name writes nothing.
TEST_F(CommandBarLayout, SavesReplaceEarlierSavesWhole) {
    // The fourth band, so the first save writes values #0 to #3.
    HWND third = CreateToolbar(host, TextButtons(30, 2));
    bar->AddToolBar(third, FALSE, 6);
    ASSERT_TRUE(bar->SaveState(key.c_str(), "Main"));
    DWORD type = 0;
    ASSERT_EQ(kRecordSize, ReadValue("Main #3", &type).size());
    bar->RemoveToolBar(third);
    ASSERT_TRUE(bar->SaveState(key.c_str(), "Main"));
    EXPECT_TRUE(ReadValue("Main #3", &type).empty()) << "the earlier save's fourth band";
    // The values still in use must survive the cleanup of the surplus one.
    EXPECT_EQ(kRecordSize, ReadValue("Main #2", &type).size());

    // Found by id, since the record is needed from wherever the main toolbar now stands.
    int index = static_cast<int>(SendMessageA(Rebar(), RB_IDTOINDEX, 2, 0));
    DWORD style = ReadBand(Rebar(), index, RBBIM_STYLE).fStyle;
    std::vector<BYTE> record = ReadValue(("Main #" + std::to_string(index)).c_str(), &type);
    ASSERT_EQ(kRecordSize, record.size());
    // Sets every bit of the style field at offset 8. The loaded band may take over only the break
    // and hidden bits and must keep its other bits as they were.
    const UINT everything = 0xFFFFFFFF;
    std::memcpy(record.data() + 8, &everything, 4);
    // Stored under #0, so the load also moves the main toolbar to the front, where the next check
    // reads it.
    WriteValue("All #0", REG_BINARY, record.data(), kRecordSize);
    ASSERT_TRUE(bar->LoadState(key.c_str(), "All"));
    EXPECT_EQ(style | RBBS_BREAK | RBBS_HIDDEN, ReadBand(Rebar(), 0, RBBIM_STYLE).fStyle);

    // This test looks into the root of the user's hive, outside the private key, so the value name
    // itself carries the process id.
    std::string prefix = "KalvoxRootTest" + std::to_string(GetCurrentProcessId());
    // The cast gives both list entries one type; a bare nullptr beside a string literal would not
    // compile here.
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_FALSE(bar->SaveState(name, prefix.c_str())) << (name ? "empty" : "null");
        std::string value = prefix + " #0";
        DWORD size = 0;
        EXPECT_NE(ERROR_SUCCESS, RegGetValueA(HKEY_CURRENT_USER, nullptr, value.c_str(), RRF_RT_ANY, nullptr,
                                              nullptr, &size))
            << "nothing in the root of HKEY_CURRENT_USER";
        // If a save did write to the root, its values are removed, because TearDown deletes only
        // the private key.
        for (int i = 0; i < 4; ++i)
            RegDeleteKeyValueA(HKEY_CURRENT_USER, nullptr, (prefix + " #" + std::to_string(i)).c_str());
    }
}

TEST_F(CommandBarLayout, MalformedValuesAreIgnored) {
    ASSERT_TRUE(bar->SaveState(key.c_str(), "Main"));
    DWORD type = 0;
    // Value #1 belongs to the main toolbar, id 2. The cases below spoil copies of this valid
    // record.
    std::vector<BYTE> record = ReadValue("Main #1", &type);
    ASSERT_EQ(kRecordSize, record.size());
    // Moves the last band to the front, so the current order differs from the saved one and any
    // record that is applied shows.
    SendMessageA(Rebar(), RB_MOVEBAND, 2, 0); // 14, 1, 2
    std::vector<UINT> moved = Ids();

    // Each value would move the band of id 2 to its index; none may.
    struct Case {
        const char* name;
        DWORD type;
        DWORD size;
        UINT id;
    } cases[] = {
        {"100 bytes", REG_BINARY, 100, 2},
        {"a DWORD", REG_DWORD, 4, 2},
        {"more than a record", REG_BINARY, kRecordSize + 8, 2},
        {"an id no band has", REG_BINARY, kRecordSize, 77},
    };
    for (const Case& c : cases) {
        // Room for the longest case, 120 bytes; the 8 bytes past the record are zero.
        std::vector<BYTE> value(kRecordSize + 8, 0);
        std::memcpy(value.data(), record.data(), kRecordSize);
        std::memcpy(value.data() + 72, &c.id, sizeof(c.id));
        // The same record goes under all three indexes. Were it accepted, the main toolbar would
        // have to leave its place.
        for (int i = 0; i < 3; ++i)
            WriteValue(("Bad #" + std::to_string(i)).c_str(), c.type, value.data(), c.size);
        // Unusable values do not make the load fail. FALSE is expected only for the absent key at
        // the end.
        EXPECT_TRUE(bar->LoadState(key.c_str(), "Bad")) << c.name;
        EXPECT_EQ(moved, Ids()) << c.name;
    }
    EXPECT_TRUE(bar->LoadState(key.c_str(), "Missing")) << "missing values leave every band";
    EXPECT_EQ(moved, Ids());
    EXPECT_FALSE(bar->LoadState((key + "\\Absent").c_str(), "Main"));
}

// The chevron popup, inspected from a timer while it is open.
struct PopupItem {
    UINT type;
    UINT state;
    UINT id;
    bool submenu;
    std::wstring text;
};

// Carries data between a test and the timer callback: the test fills in the bar, the host and the
// actions to run, the callback the findings. It must outlive the timer, which reaches it through
// g_Watch.
struct ChevronWatch {
    Kalvo::CCommandBar* bar = nullptr;
    HWND host = nullptr;
    std::vector<PopupItem> items;
    MENUIMAGE image = {};
    // Starts at -1 because 0 is the answer expected from a handled image request.
    LRESULT imageAnswer = -1;
    // Lets only one tick inspect the popup, and tells the test that it really opened.
    bool inspected = false;
    bool timedOut = false;
    bool releaseInside = false;   // the host lets its bar go while the popup is open
    std::function<void()> inside; // what the host does while the popup is open
    DWORD started = 0;
};

// A timer callback has no parameter for user data, so the watch is passed here. It is set before
// the timer starts and cleared after it is killed.
ChevronWatch* g_Watch = nullptr;

// Runs inside the popup's own message loop. The message that opens the popup does not return until
// the popup closes, so a timer is the way to look at it while it is open.
void CALLBACK InspectPopup(HWND, UINT, UINT_PTR, DWORD) {
    ChevronWatch& watch = *g_Watch;
    // Ticks that come before the menu exists fall through to the time limit below.
    if (!watch.inspected && watch.bar->ChevronMenu() != nullptr) {
        // Set first, because the calls below send messages and run host code, and another tick in
        // between must not inspect again.
        watch.inspected = true;
        HMENU popup = watch.bar->ChevronMenu()->GetHmenu();
        for (int i = 0; i < GetMenuItemCount(popup); ++i) {
            wchar_t text[300] = L"";
            MENUITEMINFOW info = {sizeof(info),
                                  MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING};
            info.dwTypeData = text;
            info.cch = 300;
            GetMenuItemInfoW(popup, i, TRUE, &info);
            // The owner-draw bit is masked out: the popup draws its own items, and the tests
            // compare only the underlying type.
            watch.items.push_back(
                {info.fType & ~MFT_OWNERDRAW, info.fState, info.wID, info.hSubMenu != nullptr, text});
        }
        // Command 12 is the button with an image in ChevronPopupListsTheClippedButtons; the other
        // tests do not look at this answer.
        watch.image.id = 12;
        watch.imageAnswer =
            SendMessageW(watch.host, g_msgMenuGetImage, 0, reinterpret_cast<LPARAM>(&watch.image));
        if (watch.inside)
            watch.inside();
        // Comes after everything that uses the bar, since this may be the test's last reference.
        if (watch.releaseInside)
            watch.bar->Release();
        // Closes the popup, which lets the message that opened it return to the test.
        EndMenu();
    } else if (GetTickCount() - watch.started > 3000) {
        watch.timedOut = true;
        EndMenu();
    }
}

// Narrows the toolbar until only its first `fitting` buttons fit, then sends the host the
// chevron notification of its band as the rebar does, and inspects the popup from a timer.
void RunChevronPopup(Kalvo::CCommandBar* bar, HWND host, HWND toolbar, UINT bandId, int fitting,
                     ChevronWatch* watch) {
    // Fetched before the popup opens, because the bar may be released while it is open.
    HWND rebar = bar->GetHwnd();
    int index = static_cast<int>(SendMessageA(rebar, RB_IDTOINDEX, bandId, 0));
    ASSERT_GE(index, 0);
    RECT last;
    // Item indexes start at 0, so the last button that fits is fitting - 1.
    SendMessageW(toolbar, TB_GETITEMRECT, fitting - 1, reinterpret_cast<LPARAM>(&last));
    // One pixel past that button's right edge: it stays whole, and the next one is clipped.
    SetWindowPos(toolbar, nullptr, 0, 0, last.right + 1, last.bottom, SWP_NOMOVE | SWP_NOZORDER);
    NMREBARCHEVRON chevron = {};
    chevron.hdr = {rebar, 1, static_cast<UINT>(RBN_CHEVRONPUSHED)};
    chevron.uBand = index;
    chevron.wID = bandId;
    // The band's own lParam goes along, as in a notification from the control itself.
    chevron.lParam = ReadBand(rebar, index, RBBIM_LPARAM).lParam;
    chevron.rc = {100, 0, 114, 24};
    watch->bar = bar;
    watch->host = host;
    watch->started = GetTickCount();
    g_Watch = watch;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, InspectPopup);
    // Sent, not posted: when it returns, the popup has been closed and the findings are complete.
    SendMessageW(host, WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&chevron));
    // Killed before g_Watch is cleared, since the callback dereferences that pointer without a
    // check.
    KillTimer(nullptr, timer);
    g_Watch = nullptr;
    // A failed ASSERT here leaves only this function, so callers still check inspected themselves.
    ASSERT_FALSE(watch->timedOut);
}

TEST_F(CommandBarLayout, ChevronPopupListsTheClippedButtons) {
    // The button Gamma uses image 3, so that index can be told apart from a default of 0.
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 4, 0);
    HMENU dropMenu = CreatePopupMenu();
    AppendMenuW(dropMenu, MF_STRING, 501, L"Inner");
    log.answer = [&](UINT message, WPARAM, LPARAM lParam, bool* handled) -> LRESULT {
        if (message != WM_NOTIFY)
            return 0;
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // Button 13 has no text of its own, so its menu text has to come from the tooltip request.
        if (header->code == TTN_GETDISPINFOA && header->idFrom == 13) {
            // Static because the caller reads the text after this handler has returned.
            static char tip[] = "Tip13";
            reinterpret_cast<NMTTDISPINFOA*>(lParam)->lpszText = tip;
            *handled = true;
        } else if (header->code == TBN_DROPDOWN) {
            *handled = true;
            int item = reinterpret_cast<NMTOOLBARA*>(lParam)->iItem;
            // Button 14 gets a menu. Button 17 gets the default answer, which offers none, and so
            // must be missing from the popup.
            return item == 14 ? reinterpret_cast<LRESULT>(dropMenu) : TBDDRET_DEFAULT;
        }
        return 0;
    };
    HWND edit =
        CreateWindowW(L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 40, 18, host, nullptr, nullptr, nullptr);
    // One button for each rule: 12 is checked but not enabled, 13 has no text, 15 gets a child
    // window, 16 is hidden, 14 and 17 are drop-downs with and without a menu, and a separator
    // stands at the end.
    HWND toolbar = CreateToolbar(host, {{10, BTNS_BUTTON, TBSTATE_ENABLED, L"Alpha"},
                                        {11, BTNS_BUTTON, TBSTATE_ENABLED, L"Beta"},
                                        {0, BTNS_SEP, 0, nullptr, 6},
                                        {12, BTNS_BUTTON, TBSTATE_CHECKED, L"Gamma", 3},
                                        {13, BTNS_BUTTON, TBSTATE_ENABLED, nullptr},
                                        {15, BTNS_BUTTON, TBSTATE_ENABLED, L"Field"},
                                        {16, BTNS_BUTTON, TBSTATE_ENABLED | TBSTATE_HIDDEN, L"Hidden"},
                                        {14, BTNS_WHOLEDROPDOWN, TBSTATE_ENABLED, L"Drop"},
                                        {17, BTNS_WHOLEDROPDOWN, TBSTATE_ENABLED, L"NoMenu"},
                                        {0, BTNS_SEP, 0, nullptr, 30}});
    SendMessageW(toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    bar->AddToolBar(toolbar, TRUE, 9);
    TBBUTTONLAYOUT layout = {sizeof(layout), FALSE, 0};
    layout.window = edit;
    // Puts the edit field on button 15; a button showing a window is expected to be left out of
    // the popup.
    SendMessageW(toolbar, g_msgSetButtonLayout, 15, reinterpret_cast<LPARAM>(&layout));
    int index = static_cast<int>(SendMessageA(Rebar(), RB_IDTOINDEX, 19, 0));
    ASSERT_GE(index, 0);

    // Only Alpha and Beta fit.
    RECT beta;
    SendMessageW(toolbar, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&beta));
    // Cuts the toolbar off right after Beta, so the listing has to begin with the separator that
    // follows it.
    SetWindowPos(toolbar, nullptr, 0, 0, beta.right + 1, beta.bottom, SWP_NOMOVE | SWP_NOZORDER);
    NMREBARCHEVRON chevron = {};
    chevron.hdr.hwndFrom = Rebar();
    chevron.hdr.idFrom = 1;
    chevron.hdr.code = RBN_CHEVRONPUSHED;
    chevron.uBand = index;
    chevron.wID = 19;
    chevron.lParam = ReadBand(Rebar(), index, RBBIM_LPARAM).lParam;
    chevron.rc = {100, 0, 114, 24};
    ChevronWatch watch;
    watch.bar = bar;
    watch.host = host;
    watch.started = GetTickCount();
    g_Watch = &watch;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, InspectPopup);
    SendMessageW(host, WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&chevron));
    KillTimer(nullptr, timer);
    g_Watch = nullptr;

    ASSERT_FALSE(watch.timedOut);
    ASSERT_TRUE(watch.inspected);
    // What remains of the eight clipped entries: 15, 16, 17 and the trailing separator drop out.
    // Gamma is grayed because its state lacks the enabled bit.
    struct Expected {
        UINT type;
        UINT state;
        UINT id;
        bool submenu;
        const wchar_t* text;
    } expected[] = {
        {MFT_SEPARATOR, 0, 0, false, L""},
        {MFT_STRING, MF_GRAYED | MF_CHECKED, 12, false, L"Gamma"},
        {MFT_STRING, 0, 13, false, L"Tip13"},
        {MFT_STRING, 0, 14, true, L"Drop"},
    };
    ASSERT_EQ(std::size(expected), watch.items.size());
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(expected[i].type, watch.items[i].type) << i;
        EXPECT_EQ(expected[i].id, watch.items[i].id) << i;
        EXPECT_EQ(expected[i].submenu, watch.items[i].submenu) << i;
        // Text and state are compared for string items only.
        if (expected[i].type != MFT_STRING)
            continue;
        EXPECT_EQ(expected[i].text, watch.items[i].text) << i;
        EXPECT_EQ(expected[i].state, watch.items[i].state & (MFS_GRAYED | MFS_CHECKED)) << i;
    }
    EXPECT_EQ(0, watch.imageAnswer);
    EXPECT_EQ(static_cast<UINT>(kMenuImageList), watch.image.type);
    EXPECT_EQ(images, watch.image.handle);
    // The index given to Gamma's button, in the list that the toolbar holds.
    EXPECT_EQ(3, watch.image.index);

    EXPECT_EQ(nullptr, bar->ChevronMenu());
    // DestroyMenu also destroys attached submenus, so the host's menu survives only if it was
    // detached from the popup first.
    EXPECT_TRUE(IsMenu(dropMenu)) << "the host's submenu survives the popup";
    DestroyMenu(dropMenu);
    ImageList_Destroy(images);
}

TEST_F(CommandBarLayout, BarReleasedInsideItsChevronPopup) {
    HWND toolbar = CreateToolbar(host, TextButtons(30, 4));
    bar->AddToolBar(toolbar, TRUE, 9);
    int index = static_cast<int>(SendMessageA(Rebar(), RB_IDTOINDEX, 19, 0));
    RECT firstButton;
    SendMessageW(toolbar, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&firstButton));
    SetWindowPos(toolbar, nullptr, 0, 0, firstButton.right + 1, firstButton.bottom,
                 SWP_NOMOVE | SWP_NOZORDER);
    HWND rebar = Rebar();
    // The procedure of the window class. The window has it again once the bar's subclassing is
    // gone, which is how the test sees that the bar was destroyed.
    WNDPROC stock = reinterpret_cast<WNDPROC>(GetClassLongPtrW(rebar, GCLP_WNDPROC));
    NMREBARCHEVRON chevron = {};
    chevron.hdr = {rebar, 1, static_cast<UINT>(RBN_CHEVRONPUSHED)};
    chevron.uBand = index;
    chevron.wID = 19;
    chevron.lParam = ReadBand(rebar, index, RBBIM_LPARAM).lParam;
    chevron.rc = {100, 0, 114, 24};
    ChevronWatch watch;
    watch.bar = bar;
    watch.host = host;
    // The callback drops the test's reference while the popup is open; the bar must hold on until
    // the popup has closed.
    watch.releaseInside = true;
    watch.started = GetTickCount();
    g_Watch = &watch;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, InspectPopup);
    SendMessageW(host, WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&chevron));
    KillTimer(nullptr, timer);
    g_Watch = nullptr;
    ASSERT_TRUE(watch.inspected);
    ASSERT_FALSE(watch.timedOut);
    // Four buttons, of which the first fits.
    EXPECT_EQ(3u, watch.items.size());
    bar = nullptr; // gone with the popup's end
    EXPECT_EQ(stock, ProcOf(rebar)) << "the bar went when the popup was done";
    // The host window must be free of the bar's property too, not just the rebar.
    EXPECT_EQ(nullptr, GetPropA(host, "CmdBar::ParentSubclassing"));
}

// A click on the chevron that the rebar itself draws reaches the popup.
TEST_F(CommandBarLayout, ClickOnTheRebarsChevronOpensThePopup) {
    HWND toolbar = CreateToolbar(host, TextButtons(30, 8));
    bar->AddToolBar(toolbar, TRUE, 9);
    // Host and rebar become narrower than the eight buttons need, which makes the control draw a
    // chevron itself.
    SetWindowPos(host, nullptr, 0, 0, 250, 120, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    SetWindowPos(Rebar(), nullptr, 0, 0, 250, 90, SWP_NOZORDER | SWP_NOMOVE);
    int index = static_cast<int>(SendMessageA(Rebar(), RB_IDTOINDEX, 19, 0));
    RECT band;
    SendMessageA(Rebar(), RB_GETRECT, index, reinterpret_cast<LPARAM>(&band));
    // Wine's chevron keeps a margin inside the band, where Windows' reaches its corner: look
    // for it along the band's middle.
    RBHITTESTINFO hit = {{0, (band.top + band.bottom) / 2}, 0, -1};
    // Walks left from the band's right edge until the control reports its chevron. If none turns
    // up, the assertion below stops the test before it clicks elsewhere.
    for (int x = band.right - 1; x > band.left && hit.flags != RBHT_CHEVRON; --x) {
        hit.pt.x = x;
        SendMessageA(Rebar(), RB_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    }
    ASSERT_EQ(static_cast<UINT>(RBHT_CHEVRON), hit.flags) << "the band is too narrow for its toolbar";
    ChevronWatch watch;
    watch.bar = bar;
    watch.host = host;
    watch.started = GetTickCount();
    g_Watch = &watch;
    // Started before the press and killed after the release, so it covers the popup whichever of
    // the two messages opens it.
    UINT_PTR timer = SetTimer(nullptr, 0, 50, InspectPopup);
    SendMessageW(Rebar(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(hit.pt.x, hit.pt.y));
    SendMessageW(Rebar(), WM_LBUTTONUP, 0, MAKELPARAM(hit.pt.x, hit.pt.y));
    KillTimer(nullptr, timer);
    g_Watch = nullptr;
    ASSERT_FALSE(watch.timedOut);
    ASSERT_TRUE(watch.inspected);
    ASSERT_FALSE(watch.items.empty());
    EXPECT_EQ(L"Eight", watch.items.back().text) << "the last button does not fit";
}

// Every answer that the stock tooltip takes gives a text, or none, without a crash.
TEST_F(CommandBarLayout, ChevronTakesEveryTooltipAnswerOfTheStockControl) {
    static char longText[300];
    // 299 characters; the last byte stays zero because the array is static. The popup is expected
    // to show the first 255.
    std::memset(longText, 'x', sizeof(longText) - 1);
    // One way of filling in the tooltip structure, with the text it must lead to: instance and
    // text pointer go in as given, inlineText into the structure's own buffer. An answer that
    // yields no text must still leave an item, with an empty string.
    struct Answer {
        const char* name;
        int id;
        HINSTANCE instance;
        LPSTR text;
        const char* inlineText;
        std::wstring expected;
    } answers[] = {
        {"a string id without instance", 40, nullptr, MAKEINTRESOURCEA(7001), "", L"From the program"},
        {"a string id of an instance", 41, GetModuleHandleW(nullptr), MAKEINTRESOURCEA(7002), "",
         L"\x0417\x0430\x043f\x0438\x0441\x044c"},
        {"the callback marker", 42, nullptr, LPSTR_TEXTCALLBACKA, "", L""},
        {"the inline text", 43, nullptr, nullptr, "Inline", L"Inline"},
        {"a long text", 44, nullptr, longText, "", std::wstring(255, L'x')},
        {"an absent string id", 45, nullptr, MAKEINTRESOURCEA(7999), "", L""},
    };
    std::vector<ButtonSpec> buttons = {{10, BTNS_BUTTON, TBSTATE_ENABLED, L"Alpha"}};
    // Without a text of their own, these buttons make the bar ask the host.
    for (const Answer& answer : answers)
        buttons.push_back({answer.id, BTNS_BUTTON, TBSTATE_ENABLED, nullptr});
    log.answer = [&](UINT message, WPARAM, LPARAM lParam, bool* handled) -> LRESULT {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
        // The cast pointer is read only after the message proves to be WM_NOTIFY; the order of
        // this test matters.
        if (message != WM_NOTIFY || info->hdr.code != TTN_GETDISPINFOA)
            return 0;
        for (const Answer& answer : answers) {
            if (static_cast<int>(info->hdr.idFrom) != answer.id)
                continue;
            info->hinst = answer.instance;
            info->lpszText = answer.text;
            lstrcpynA(info->szText, answer.inlineText, sizeof(info->szText));
            *handled = true;
        }
        return 0;
    };
    HWND toolbar = CreateToolbar(host, buttons);
    bar->AddToolBar(toolbar, TRUE, 9);
    ChevronWatch watch;
    // Only Alpha fits, so the popup lists exactly the buttons under test.
    RunChevronPopup(bar, host, toolbar, 19, 1, &watch);
    ASSERT_TRUE(watch.inspected);
    ASSERT_EQ(std::size(answers), watch.items.size());
    for (size_t i = 0; i < std::size(answers); ++i) {
        EXPECT_EQ(static_cast<UINT>(answers[i].id), watch.items[i].id) << answers[i].name;
        EXPECT_EQ(answers[i].expected, watch.items[i].text) << answers[i].name;
    }
}

// The host replaces the main toolbar while that toolbar's chevron popup is open: the popup
// goes on asking about the toolbar it lists, whose object lives until the popup is done.
TEST_F(CommandBarLayout, MainToolbarReplacedInsideItsChevronPopup) {
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 4, 0);
    // Each button has its own image index, so an answer of 2 can only mean Gamma.
    HWND listed = CreateToolbar(host, {{30, BTNS_BUTTON, TBSTATE_ENABLED, L"Alpha", 0},
                                       {31, BTNS_BUTTON, TBSTATE_ENABLED, L"Beta", 1},
                                       {32, BTNS_BUTTON, TBSTATE_ENABLED, L"Gamma", 2}});
    SendMessageW(listed, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    ASSERT_TRUE(bar->SetToolBar(listed));
    WNDPROC stock = reinterpret_cast<WNDPROC>(GetClassLongPtrW(listed, GCLP_WNDPROC));
    HWND replacement = CreateToolbar(host, TextButtons(40, 2));
    MENUIMAGE image = {};
    LRESULT answer = -1;
    ChevronWatch watch;
    // Runs while the popup is open: first the toolbar is exchanged, then the image of a listed
    // command is requested. The replacement's commands start at 40, so 32 exists only in the old
    // toolbar.
    watch.inside = [&] {
        EXPECT_TRUE(bar->SetToolBar(replacement));
        image.id = 32;
        answer = SendMessageW(host, g_msgMenuGetImage, 0, reinterpret_cast<LPARAM>(&image));
    };
    // Started after the setup, so that only what is freed around the popup is kept and checked.
    StartFreedMemoryWatch();
    RunChevronPopup(bar, host, listed, 2, 1, &watch);
    // Stands before the assertions that could leave the test, because the watch has to end in any
    // case.
    EXPECT_EQ(0, EndFreedMemoryWatch()) << "nothing was written into freed memory";
    ASSERT_TRUE(watch.inspected);
    EXPECT_EQ(0, answer);
    EXPECT_EQ(static_cast<UINT>(kMenuImageList), image.type);
    EXPECT_EQ(images, image.handle) << "the image of the listed toolbar";
    EXPECT_EQ(2, image.index);
    // The old toolbar has its class procedure back, so its subclassing has ended.
    EXPECT_EQ(stock, ProcOf(listed)) << "its object went when the popup was done";
    // The exchange itself took effect: the main band now holds the new toolbar.
    EXPECT_EQ(replacement,
              ReadBand(Rebar(), static_cast<int>(SendMessageA(Rebar(), RB_IDTOINDEX, 2, 0)), RBBIM_CHILD)
                  .hwndChild);
    ImageList_Destroy(images);
}

// The host lets its bar go while the popup is being built: the bar lives until it is done.
TEST_F(CommandBarLayout, BarReleasedWhileItsChevronPopupIsBuilt) {
    // The middle button has no text, so building the popup sends a tooltip request, and the host
    // uses that moment to let go.
    HWND toolbar = CreateToolbar(host, {{30, BTNS_BUTTON, TBSTATE_ENABLED, L"Alpha"},
                                        {31, BTNS_BUTTON, TBSTATE_ENABLED, nullptr},
                                        {32, BTNS_BUTTON, TBSTATE_ENABLED, L"Gamma"}});
    bar->AddToolBar(toolbar, TRUE, 9);
    HWND rebar = Rebar();
    WNDPROC stock = reinterpret_cast<WNDPROC>(GetClassLongPtrW(rebar, GCLP_WNDPROC));
    Kalvo::CCommandBar* doomed = bar;
    // The reference now belongs to doomed; TearDown must not release it again.
    bar = nullptr;
    log.answer = [&](UINT message, WPARAM, LPARAM lParam, bool*) -> LRESULT {
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TTN_GETDISPINFOA && doomed) {
            // The pointer is cleared before Release runs, so a further request arriving meanwhile
            // cannot release twice.
            std::exchange(doomed, nullptr)->Release();
        }
        return 0;
    };
    ChevronWatch watch;
    // A plain copy for the call and the callback, since doomed becomes null on the way. It stays
    // valid only as long as the bar keeps itself alive for the popup.
    Kalvo::CCommandBar* running = doomed;
    StartFreedMemoryWatch();
    RunChevronPopup(running, host, toolbar, 19, 1, &watch);
    EXPECT_EQ(0, EndFreedMemoryWatch()) << "nothing was written into freed memory";
    EXPECT_EQ(nullptr, doomed) << "the host was asked for the text";
    ASSERT_TRUE(watch.inspected);
    // Both clipped buttons are listed although the bar was released in the middle of building.
    EXPECT_EQ(2u, watch.items.size());
    EXPECT_EQ(stock, ProcOf(rebar)) << "the bar went when the popup was done";
}

// The host's drop-down shown in a chevron popup has its own item types again afterwards,
// when the host shows it itself under the unclipped button; its own owner-drawn item
// stays so.
TEST_F(CommandBarLayout, ChevronSubmenusGetTheirItemTypesBack) {
    HMENU dropMenu = CreatePopupMenu();
    AppendMenuW(dropMenu, MF_STRING, 501, L"Inner");
    // Owner-drawn from the start. It separates restoring the earlier types from simply clearing
    // the owner-draw bit everywhere.
    AppendMenuW(dropMenu, MF_OWNERDRAW, 502, reinterpret_cast<LPCWSTR>(0x1234));
    log.answer = [&](UINT message, WPARAM, LPARAM lParam, bool* handled) -> LRESULT {
        if (message != WM_NOTIFY || reinterpret_cast<NMHDR*>(lParam)->code != TBN_DROPDOWN)
            return 0;
        *handled = true;
        return reinterpret_cast<LRESULT>(dropMenu);
    };
    HWND toolbar = CreateToolbar(host, {{10, BTNS_BUTTON, TBSTATE_ENABLED, L"Alpha"},
                                        {14, BTNS_WHOLEDROPDOWN, TBSTATE_ENABLED, L"Drop"}});
    bar->AddToolBar(toolbar, TRUE, 9);
    ChevronWatch watch;
    bool drawnWhileOpen = false;
    // Looks at the first item while the popup is open; without this, an untouched menu would also
    // satisfy the check afterwards.
    watch.inside = [&] { drawnWhileOpen = IsOwnerDrawn(dropMenu, 0); };
    RunChevronPopup(bar, host, toolbar, 19, 1, &watch);
    ASSERT_TRUE(watch.inspected);
    EXPECT_TRUE(drawnWhileOpen) << "the popup drew the submenu's items";
    EXPECT_FALSE(IsOwnerDrawn(dropMenu, 0));
    EXPECT_TRUE(IsOwnerDrawn(dropMenu, 1)) << "the host's own";
    // The menu is still the test's own after the popup, so it is destroyed here.
    DestroyMenu(dropMenu);
}

} // namespace
