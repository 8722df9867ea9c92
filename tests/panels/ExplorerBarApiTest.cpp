// The explorer bar as a host uses it: the records' layout, every message through a table
// of message and result (ANSI and wide forms), the notifications of header clicks and the
// commands of item clicks in order, a parent that cancels, deletes or destroys inside its
// notification, menus, and handles over many bars.
#include <gtest/gtest.h>

#include "support/DibSurface.h"
#include "support/TestPaths.h"
#include "KalvoxTheme.h"
#include "KalvoxPanels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Drives the bar through window messages, as a host would, and checks the results it returns and
// what its parent hears. The fixture makes a parent and a new bar for each test, and Fill adds two
// groups. HeaderPoint and ItemPoint paint the bar and ask where a part lies, and Click turns such
// a point into mouse messages. The parent's window procedure appends what arrives to received and
// then runs the hook, still inside the notification. Press also drains the message queue, so
// posted messages are delivered before a test looks at received.
constexpr UINT kBarId = 77;

// These are the offsets of a 64-bit build. EBLOADRES is packed: its 8-byte handle starts at 4, so
// the id follows at 12. NMEBGROUP is the 24-byte notification header, the 48 bytes of an EBGROUP
// and then cancel at 24 + 48 = 72.
TEST(ExplorerBarRecordTest, SizesAndOffsetsAreThoseHostsRelyOn) {
    struct Field {
        const char* name;
        size_t actual;
        size_t expected;
    } fields[] = {
        {"EBGROUP", sizeof(EBGROUP), 48},
        {"EBGROUP.index", offsetof(EBGROUP, index), 4},
        {"EBGROUP.text", offsetof(EBGROUP, text), 8},
        {"EBGROUP.id", offsetof(EBGROUP, id), 16},
        {"EBGROUP.expanded", offsetof(EBGROUP, expanded), 20},
        {"EBGROUP.userData", offsetof(EBGROUP, userData), 24},
        {"EBGROUP.reserved", offsetof(EBGROUP, reserved), 32},
        {"EBITEM", sizeof(EBITEM), 32},
        {"EBITEM.text", offsetof(EBITEM, text), 8},
        {"EBITEM.id", offsetof(EBITEM, id), 16},
        {"EBITEM.image", offsetof(EBITEM, image), 20},
        {"EBITEM.userData", offsetof(EBITEM, userData), 24},
        {"EBCOLORS", sizeof(EBCOLORS), 24},
        {"EBCOLORS.background", offsetof(EBCOLORS, background), 8},
        {"EBCOLORS.border", offsetof(EBCOLORS, border), 16},
        {"EBCOLORS.textColor", offsetof(EBCOLORS, textColor), 20},
        {"EBBKIMAGE", sizeof(EBBKIMAGE), 36},
        {"EBBKIMAGE.path", offsetof(EBBKIMAGE, path), 16},
        {"EBBKIMAGE.xOffset", offsetof(EBBKIMAGE, xOffset), 28},
        {"EBBKIMAGE.yOffset", offsetof(EBBKIMAGE, yOffset), 32},
        {"EBLOADRES", sizeof(EBLOADRES), 24},
        {"EBLOADRES.instance", offsetof(EBLOADRES, instance), 4},
        {"EBLOADRES.id", offsetof(EBLOADRES, id), 12},
        {"EBLOADRES.maskColor", offsetof(EBLOADRES, maskColor), 16},
        {"EBLOADRES.cellWidth", offsetof(EBLOADRES, cellWidth), 20},
        {"NMEBGROUP", sizeof(NMEBGROUP), 80},
        {"NMEBGROUP.group", offsetof(NMEBGROUP, group), 24},
        {"NMEBGROUP.cancel", offsetof(NMEBGROUP, cancel), 72},
    };
    for (const Field& f : fields)
        EXPECT_EQ(f.actual, f.expected) << f.name;
}

// What the parent received: notifications with their record, and commands.
struct Received {
    UINT message;
    UINT code; // the notification code, or the command id
    int index;
    UINT id;
    BOOL expanded;
    // A copy, because the group that owns the text may be deleted before the test compares it.
    std::wstring text;
    // For a command this is the message's own lParam. For a notification it is the record's cancel
    // value as it arrived, before the hook could set it.
    LPARAM lParam;
};

// The parent of the bars under test; hook runs inside each notification.
class Parent {
public:
    Parent() {
        // The static initializer registers the class once for the process. Registering the same
        // name again would fail and give an atom of 0, and later parents could not be created.
        static ATOM atom = [] {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = Procedure;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"KalExplorerTestParent";
            return RegisterClassW(&wc);
        }();
        window = CreateWindowExW(0, MAKEINTATOM(atom), L"", WS_POPUP, 0, 0, 300, 500, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), this);
    }
    ~Parent() { DestroyWindow(window); }

    HWND window = nullptr;
    std::vector<Received> received;
    // May be empty. It may also cancel, delete groups or destroy the bar, so the code that sent
    // the mouse message cannot assume that the bar still exists.
    std::function<void(NMEBGROUP*)> hook;

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // WM_NCCREATE brings the object passed to CreateWindowExW. It is stored with the window
        // here, so that later messages can find their Parent.
        if (message == WM_NCCREATE)
            SetWindowLongPtrW(
                hwnd, GWLP_USERDATA,
                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        // Null for messages that come before WM_NCCREATE; these fall through to DefWindowProcW.
        auto* self = reinterpret_cast<Parent*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self != nullptr && message == WM_NOTIFY) {
            auto* notice = reinterpret_cast<NMEBGROUP*>(lParam);
            // Recorded before the hook runs, since the hook may change the record or delete the
            // group whose text it points to.
            self->received.push_back({WM_NOTIFY, notice->hdr.code, notice->group.index, notice->group.id,
                                      notice->group.expanded, notice->group.text, notice->cancel});
            EXPECT_EQ(wParam, kBarId);
            EXPECT_EQ(notice->hdr.idFrom, kBarId);
            EXPECT_EQ(notice->group.cbSize, sizeof(EBGROUP));
            if (self->hook)
                self->hook(notice);
            // A veto travels in the record's cancel field, so the return value is 0 whatever the
            // hook decided.
            return 0;
        }
        if (self != nullptr && message == WM_COMMAND) {
            // The low 32 bits of wParam are kept whole. A notification code in the high word would
            // therefore show up as a mismatch when a test compares this with a plain item id.
            self->received.push_back({WM_COMMAND, static_cast<UINT>(wParam), 0, 0, 0, L"", lParam});
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
};

// The bar goes in TearDown, before the fixture's members are destroyed, so its parent window is
// still there while it shuts down.
class ExplorerBarTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(parent.window, nullptr);
        bar = CreateExplorerBarWindow(parent.window, kBarId, 0, 0, 200, 480);
        ASSERT_NE(bar, nullptr);
    }
    void TearDown() override {
        // A test may have destroyed the bar already, from inside a notification.
        if (IsWindow(bar))
            DestroyWindow(bar);
    }

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessageW(bar, message, wParam, lParam);
    }
    // The position travels in wParam and not in the record. -1 appends, so the groups take their
    // indexes in the order of the calls. The result is the new index, or -1 on failure.
    int AddGroup(const wchar_t* text, UINT id) {
        EBGROUP group = {sizeof(group), 0, {text}, id, 0, 0, {}};
        return static_cast<int>(
            Send(EBM_INSERTGROUPW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&group)));
    }
    // Here wParam names the group and the position travels in the record, the reverse of AddGroup.
    // A position of -1 appends. The result is 1, or 0 when the group does not exist.
    LRESULT AddItem(int group, const wchar_t* text, UINT id, int position = -1,
                    UINT message = EBM_INSERTITEMW) {
        EBITEM item = {sizeof(item), position, {text}, id, 0, 0};
        return Send(message, group, reinterpret_cast<LPARAM>(&item));
    }
    // Alpha (10): One (101), Two (102, a label); Beta (20): Three (201).
    void Fill() {
        AddGroup(L"Alpha", 10);
        AddItem(0, L"One", 101);
        AddItem(0, L"Two", 102, -1, EBM_INSERTSTATICW);
        AddGroup(L"Beta", 20);
        AddItem(1, L"Three", 201);
    }
    // Paints once, which records where the headers and items are now.
    void Refresh() {
        DibSurface dib(200, 480);
        Send(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib.dc()), PRF_CLIENT);
    }
    // The point holds until the layout changes. Opening, closing or deleting a group moves the
    // groups below it, so tests ask again after each such step.
    POINT HeaderPoint(int group) {
        Refresh();
        RECT r = {};
        EXPECT_EQ(Send(EBM_GETGROUPRECT, group, reinterpret_cast<LPARAM>(&r)), 1);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The item's group must be open: an item in a closed group answers with an empty rectangle,
    // which leaves nothing to click.
    POINT ItemPoint(UINT id) {
        Refresh();
        RECT r = {};
        EXPECT_EQ(Send(EBM_GETITEMRECT, id, reinterpret_cast<LPARAM>(&r)), 1);
        return {r.left + 2, (r.top + r.bottom) / 2};
    }
    // Two moves: the first one may only take the hot group away.
    void Hover(POINT p) {
        Send(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
        Send(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    }
    // The button messages can run the parent's hook, which may destroy the bar, so the window is
    // checked before each one.
    void Press(POINT p) {
        if (IsWindow(bar))
            Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        if (IsWindow(bar))
            Send(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        MSG msg;
        // A null window takes the posted messages of all this thread's windows, the parent's
        // included.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    void Click(POINT p) {
        Hover(p);
        Press(p);
    }

    Parent parent;
    HWND bar = nullptr;
};

// The rows run in order on one bar and build on each other. EBM_SETSINGLEEXPAND with 1 answers 1
// when it changes the setting and 0 when repeated, and the row after them reads the setting back.
// Moving or inserting a row can change the results expected further down.
TEST_F(ExplorerBarTest, MessagesAnswerFromTheTable) {
    Fill();
    // This record has a nonzero second field and a path, and is answered with 0. The next has zero
    // there and no path, and is accepted with 1 although its offsets are set.
    static const EBBKIMAGE refused = {sizeof(EBBKIMAGE), 1, 0, {L"x.png"}, 0, 0, 0};
    static const EBBKIMAGE none = {sizeof(EBBKIMAGE), 0, 0, {nullptr}, 0, 5, 5};
    static EBCOLORS colors = {sizeof(EBCOLORS), 0, {}, 0, 0};
    // The record is valid in itself, so the group index 2, with groups 0 and 1 present, is the one
    // reason to refuse it. The row that follows looks up item 900 to show that nothing was added.
    static const EBITEM beyond = {sizeof(EBITEM), -1, {L"x"}, 900, 0, 0};
    const WPARAM kAll = static_cast<WPARAM>(-1);
    struct Row {
        UINT message;
        WPARAM wParam;
        // EBM_GETNEXTITEM reads two words from this. A high word of 1 goes back, so 102 gives 101;
        // a low word of 1 goes to the neighbouring group, so 102 gives 201. With both set, 201
        // gives 101, the first item of the group before and not its last. 0 means there is no such
        // item.
        LPARAM lParam;
        // Compared in 64 bits, so two kinds of failure stay apart: EBM_GETGROUPID and
        // EBM_GETITEMGROUP answer 0xFFFFFFFF without sign extension, while EBM_FINDGROUP and the
        // data getters answer a true -1.
        LRESULT result;
    } rows[] = {
        {EBM_GETGROUPCOUNT, 0, 0, 2},
        {EBM_GETSINGLEEXPAND, 0, 0, 0},
        {EBM_SETSINGLEEXPAND, 0, 1, 1},
        {EBM_SETSINGLEEXPAND, 0, 1, 0},
        {EBM_GETSINGLEEXPAND, 0, 0, 1},
        {EBM_SETLOOK, 0, 1, 1},
        {EBM_SETLOOK, 0, 1, 0},
        {EBM_GETLOOK, 0, 0, 1},
        {EBM_SETLOOK, 0, 0, 1},
        {EBM_GETGROUPID, 0, 0, 10},
        {EBM_GETGROUPID, 5, 0, 0xFFFFFFFF},
        {EBM_GETGROUPID, kAll, 0, 0xFFFFFFFF},
        {EBM_SETGROUPID, 1, 21, 1},
        {EBM_GETGROUPID, 1, 0, 21},
        {EBM_SETGROUPID, 3, 1, 0},
        {EBM_FINDGROUP, 21, 0, 1},
        {EBM_FINDGROUP, 99, 0, -1},
        {EBM_GETGROUPITEMCOUNT, 0, 0, 2},
        {EBM_GETGROUPITEMCOUNT, 7, 0, -1},
        {EBM_ISGROUPEXPANDED, 0, 0, 1},
        {EBM_EXPANDGROUP, 0, 2, 1}, // only 0 and 1 act
        {EBM_ISGROUPEXPANDED, 0, 0, 1},
        {EBM_EXPANDGROUP, 0, 0, 1},
        {EBM_ISGROUPEXPANDED, 0, 0, 0},
        {EBM_EXPANDGROUP, 9, 1, 0},
        {EBM_EXPANDALL, 0, 1, 0},
        {EBM_ISGROUPEXPANDED, 0, 0, 1},
        {EBM_ISGROUPEXPANDED, 9, 0, 0},
        {EBM_SHOWGROUPHEADER, 1, 0, 1},
        {EBM_SHOWGROUPHEADER, 1, 1, 1},
        {EBM_SHOWGROUPHEADER, 4, 1, 0},
        {EBM_SETGROUPDATA, 0, 0x123456789, 1},
        {EBM_GETGROUPDATA, 0, 0, 0x123456789},
        {EBM_GETGROUPDATA, 4, 0, -1},
        {EBM_SETGROUPDATA, 4, 1, 0},
        {EBM_SETITEMDATA, 101, -2, 1},
        {EBM_GETITEMDATA, 101, 0, -2},
        {EBM_GETITEMDATA, 999, 0, -1},
        {EBM_SETITEMDATA, 999, 1, 0},
        {EBM_GETITEMGROUP, 201, 0, 1},
        {EBM_GETITEMGROUP, 999, 0, 0xFFFFFFFF},
        {EBM_ISITEMENABLED, 101, 0, 1},
        {EBM_ENABLEITEM, 101, 0, 0},
        {EBM_ISITEMENABLED, 101, 0, 0},
        {EBM_ENABLEITEM, 101, 1, 0},
        {EBM_ISITEMENABLED, 101, 0, 1},
        {EBM_ISITEMENABLED, 999, 0, 0},
        {EBM_SETITEMIMAGE, 101, 3, 1},
        {EBM_SETITEMIMAGE, 999, 3, 0},
        {EBM_SETITEMIMAGEEFFECT, 101, MAKELPARAM(1, 128), 1},
        {EBM_SETITEMIMAGEEFFECT, 101, MAKELPARAM(1, 128), 0},
        {EBM_SETITEMIMAGEEFFECT, 999, MAKELPARAM(2, 128), 0},
        {EBM_GETITEMICON, 101, 0, 0}, // no definition image
        {EBM_GETNEXTITEM, 101, 0, 102},
        {EBM_GETNEXTITEM, 102, 0, 0},
        {EBM_GETNEXTITEM, 102, MAKELPARAM(0, 1), 101},
        {EBM_GETNEXTITEM, 102, MAKELPARAM(1, 0), 201},
        {EBM_GETNEXTITEM, 201, MAKELPARAM(1, 1), 101},
        {EBM_GETNEXTITEM, 201, MAKELPARAM(1, 0), 0},
        {EBM_GETNEXTITEM, 999, MAKELPARAM(1, 1), 0},
        {EBM_GETSELECTEDITEM, 0, 0, 0},
        {EBM_SELECTITEM, 101, 1, 1},
        {EBM_GETSELECTEDITEM, 0, 0, 101},
        {EBM_SELECTITEM, 201, 0x100000001, 1}, // only the low 32 bits count
        {EBM_GETSELECTEDITEM, 0, 0, 201},
        {EBM_SELECTITEM, 0xFFFFFFFF, 0, 0},
        {EBM_GETSELECTEDITEM, 0, 0, 0},
        {EBM_SELECTITEM, 999, 1, 0},
        {EBM_MOVEGROUP, 5, 0, 0},
        {EBM_MOVEITEM, 101, 999, 0},
        {EBM_MOVEITEM, 999, 101, 0},
        {EBM_MOVEITEMTOGROUP, 101, MAKELPARAM(5, 0), 0},
        {EBM_MOVEITEMTOGROUP, 999, MAKELPARAM(0, 0), 0},
        {EBM_DELETEITEM, 999, 0, 0},
        {EBM_DELETEGROUP, 7, 0, 0},
        {EBM_SETBKIMAGEW, 0, reinterpret_cast<LPARAM>(&refused), 0},
        {EBM_SETBKIMAGEA, 0, reinterpret_cast<LPARAM>(&refused), 0},
        {EBM_SETBKIMAGEW, 0, 0, 0},
        {EBM_SETBKIMAGEW, 0, reinterpret_cast<LPARAM>(&none), 1},
        {EBM_SETGROUPSCHEME, 0, reinterpret_cast<LPARAM>("Any"), 0}, // not the scheme look
        {EBM_GETHEADERCOLORS, 0, reinterpret_cast<LPARAM>(&colors), 0},
        {EBM_GETITEMCOLORS, 0, reinterpret_cast<LPARAM>(&colors), 0},
        {EBM_LOADSCHEMEW, 0, reinterpret_cast<LPARAM>(L"C:\\nowhere\\none.ebd"), 0},
        {EBM_LOADSCHEMEA, 0, reinterpret_cast<LPARAM>("C:\\nowhere\\none.ebd"), 0},
        // Null records give the failure result.
        {EBM_INSERTGROUPW, 0, 0, -1},
        {EBM_INSERTGROUPA, 0, 0, -1},
        {EBM_INSERTITEMW, 0, 0, 0},
        {EBM_INSERTITEMA, 0, 0, 0},
        {EBM_INSERTSTATICW, 0, 0, 0},
        {EBM_GETGROUP, 0, 0, 0},
        {EBM_GETITEM, 0, 0, 0},
        {EBM_GETITEMBYID, 101, 0, 0},
        {EBM_GETITEMRECT, 101, 0, 0},
        {EBM_GETGROUPRECT, 0, 0, 0},
        {EBM_GETHEADERCOLORS, 0, 0, 0},
        {EBM_LOADMENU, 0, 0, 0},
        {EBM_LOADIMAGELIST, 0, 0, 0},
        {EBM_SETBKIMAGEA, 0, 0, 0},
        // The group index equal to the count names no group.
        {EBM_INSERTITEMW, 2, reinterpret_cast<LPARAM>(&beyond), 0},
        {EBM_GETITEMGROUP, 900, 0, 0xFFFFFFFF},
        // Numbers of no message, and the keyboard and the wheel, which the bar ignores.
        {WM_USER + 12, 0, 0, 0},
        {WM_USER + 18, 1, 1, 0},
        {WM_USER + 46, 0, 0, 0},
        {WM_KEYDOWN, VK_DOWN, 0, 0},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "WM_USER+" << (row.message - WM_USER) << " " << row.wParam);
        EXPECT_EQ(Send(row.message, row.wParam, row.lParam), row.result);
    }
    // The refused inserts, moves and deletes of the table have left the contents as Fill made
    // them.
    EXPECT_EQ(Send(EBM_GETGROUPCOUNT), 2);
    EXPECT_EQ(Send(EBM_GETGROUPITEMCOUNT, 0), 2);
}

TEST_F(ExplorerBarTest, TextsInBothFormsAndTheRecordsThatCarryThem) {
    EBGROUP ansiGroup = {sizeof(EBGROUP), 0, {nullptr}, 5, 0, 0, {}};
    // The wide and narrow pointers share one place in the record, and the message decides how it
    // is read. The expected text relies on an ANSI code page that maps 0xE9 to U+00E9, as 1252
    // does.
    ansiGroup.textA = "Ansi \xE9";
    EXPECT_EQ(Send(EBM_INSERTGROUPA, 0, reinterpret_cast<LPARAM>(&ansiGroup)), 0);
    EBGROUP nullGroup = {sizeof(EBGROUP), 0, {nullptr}, 6, 0, 0, {}};
    EXPECT_EQ(Send(EBM_INSERTGROUPW, 0, reinterpret_cast<LPARAM>(&nullGroup)), 0); // before the first
    // The second insertion at 0 pushed the first group to index 1.
    EXPECT_STREQ(reinterpret_cast<const wchar_t*>(Send(EBM_GETGROUPTEXT, 1)), L"Ansi \u00E9");
    EXPECT_STREQ(reinterpret_cast<const wchar_t*>(Send(EBM_GETGROUPTEXT, 0)), L"");
    // An unknown index gives an empty string and not a null pointer, so the result can be read
    // without a check.
    EXPECT_STREQ(reinterpret_cast<const wchar_t*>(Send(EBM_GETGROUPTEXT, 9)), L"");
    // Windows does not convert the text of messages from WM_USER up, so the message's own form
    // counts, and not whether SendMessageA or SendMessageW carried it.
    EXPECT_EQ(SendMessageA(bar, EBM_SETGROUPTEXTA, 0, reinterpret_cast<LPARAM>("Changed")), 1);
    EXPECT_STREQ(reinterpret_cast<const wchar_t*>(Send(EBM_GETGROUPTEXT, 0)), L"Changed");
    // A null text is accepted and empties the caption.
    EXPECT_EQ(Send(EBM_SETGROUPTEXTW, 0, 0), 1);
    EXPECT_STREQ(reinterpret_cast<const wchar_t*>(Send(EBM_GETGROUPTEXT, 0)), L"");
    EXPECT_EQ(Send(EBM_SETGROUPTEXTW, 5, reinterpret_cast<LPARAM>(L"x")), 0);

    EBITEM ansiItem = {sizeof(EBITEM), -1, {nullptr}, 500, 4, 0};
    ansiItem.textA = "Item A";
    EXPECT_EQ(Send(EBM_INSERTITEMA, 1, reinterpret_cast<LPARAM>(&ansiItem)), 1);
    EBITEM first = {sizeof(EBITEM), 0, {L"First"}, 501, 2, 0};
    EXPECT_EQ(Send(EBM_INSERTITEMW, 1, reinterpret_cast<LPARAM>(&first)), 1);
    // Position 99 lies past the end and puts the label last, after the two items already there.
    EBITEM label = {sizeof(EBITEM), 99, {nullptr}, 502, 7, 0};
    label.textA = "Label";
    EXPECT_EQ(Send(EBM_INSERTSTATICA, 1, reinterpret_cast<LPARAM>(&label)), 1);
    EXPECT_STREQ(reinterpret_cast<const wchar_t*>(Send(EBM_GETITEMTEXT, 500)), L"Item A");
    EXPECT_STREQ(reinterpret_cast<const wchar_t*>(Send(EBM_GETITEMTEXT, 999)), L"");
    EXPECT_EQ(SendMessageA(bar, EBM_SETITEMTEXTA, 500, reinterpret_cast<LPARAM>("B")), 1);
    EXPECT_STREQ(reinterpret_cast<const wchar_t*>(Send(EBM_GETITEMTEXT, 500)), L"B");
    EXPECT_EQ(Send(EBM_SETITEMTEXTW, 500, 0), 1);
    EXPECT_STREQ(reinterpret_cast<const wchar_t*>(Send(EBM_GETITEMTEXT, 500)), L"");
    EXPECT_EQ(Send(EBM_SETITEMTEXTW, 999, reinterpret_cast<LPARAM>(L"x")), 0);

    struct Expected {
        int index;
        const wchar_t* text;
        UINT id;
        // The label was inserted with image 7 and comes back with -1, while ordinary items keep
        // their number.
        int image;
    } expected[] = {{0, L"First", 501, 2}, {1, L"", 500, 4}, {2, L"Label", 502, -1}};
    for (const Expected& e : expected) {
        EBITEM got = {sizeof(EBITEM), e.index, {nullptr}, 0, 0, 0};
        ASSERT_EQ(Send(EBM_GETITEM, 1, reinterpret_cast<LPARAM>(&got)), 1) << e.index;
        EXPECT_STREQ(got.text, e.text);
        EXPECT_EQ(got.id, e.id);
        EXPECT_EQ(got.image, e.image);
        // The -5 is a marker: a lookup by id ignores the index it is given and overwrites it with
        // the item's real place.
        EBITEM byId = {sizeof(EBITEM), -5, {nullptr}, 0, 0, 0};
        ASSERT_EQ(Send(EBM_GETITEMBYID, e.id, reinterpret_cast<LPARAM>(&byId)), 1);
        EXPECT_EQ(byId.index, e.index);
    }
    // The group holds three items, so 3 is the first index outside.
    EBITEM outside = {sizeof(EBITEM), 3, {nullptr}, 0, 0, 0};
    EXPECT_EQ(Send(EBM_GETITEM, 1, reinterpret_cast<LPARAM>(&outside)), 0);
    // A getter refuses -1; it means the end only when inserting.
    outside.index = -1;
    EXPECT_EQ(Send(EBM_GETITEM, 1, reinterpret_cast<LPARAM>(&outside)), 0);
    EXPECT_EQ(Send(EBM_GETITEM, 2, reinterpret_cast<LPARAM>(&outside)), 0);
    EXPECT_EQ(Send(EBM_GETITEMBYID, 999, reinterpret_cast<LPARAM>(&outside)), 0);
}

// Getters write no further than the caller's cbSize, and write that size back.
TEST_F(ExplorerBarTest, GettersWriteNoFurtherThanTheCallersSize) {
    Fill();
    // All eight bytes differ, so a value that is cut short or shifted cannot pass for the right
    // one.
    Send(EBM_SETGROUPDATA, 0, 0x1122334455667788);
    struct Case {
        UINT cbSize;
        size_t written;
    } cases[] = {{24, 24}, {0, 0}, {48, 48}, {1000, 48}};
    // A size of 24 stops just before userData, which starts at offset 24. A size of 0 writes
    // nothing at all. The claim of 1000 is larger than this buffer and must be cut to the record's
    // own 48.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cbSize);
        unsigned char buffer[64];
        // The fill marks bytes the bar has not touched. After a write of 24 bytes, those from 24
        // to 63 must still be 0xCD.
        std::memset(buffer, 0xCD, sizeof(buffer));
        std::memcpy(buffer, &c.cbSize, 4);
        ASSERT_EQ(Send(EBM_GETGROUP, 0, reinterpret_cast<LPARAM>(buffer)), 1);
        // The first four bytes hold the size the caller gave.
        for (size_t i = std::max<size_t>(c.written, 4); i < sizeof(buffer); ++i)
            ASSERT_EQ(buffer[i], 0xCD) << "byte " << i;
        EBGROUP got;
        std::memcpy(&got, buffer, sizeof(got));
        if (c.written >= 24) {
            // The size comes back as the number of bytes filled, so 1000 turns into 48.
            EXPECT_EQ(got.cbSize, c.written);
            EXPECT_EQ(got.index, 0);
            EXPECT_STREQ(got.text, L"Alpha");
            EXPECT_EQ(got.id, 10u);
            EXPECT_EQ(got.expanded, TRUE);
        }
        if (c.written == 48) {
            EXPECT_EQ(got.userData, 0x1122334455667788u);
            // The reserved bytes are written as zeros and do not keep the caller's fill.
            for (BYTE b : got.reserved)
                EXPECT_EQ(b, 0);
        }
    }
    unsigned char item[40];
    std::memset(item, 0xCD, sizeof(item));
    EBITEM* record = reinterpret_cast<EBITEM*>(item);
    // 16 bytes cover the size, the index and the text pointer. The id, at offset 16, must stay as
    // it was.
    record->cbSize = 16;
    record->index = 0;
    ASSERT_EQ(Send(EBM_GETITEM, 0, reinterpret_cast<LPARAM>(item)), 1);
    EXPECT_EQ(record->cbSize, 16u);
    EXPECT_STREQ(record->text, L"One");
    for (size_t i = 16; i < sizeof(item); ++i)
        ASSERT_EQ(item[i], 0xCD) << "byte " << i;
}

// A record the host cannot write is refused, never written through: on a read-only page,
// at a small bogus address, or running from its first bytes into a page without access.
TEST_F(ExplorerBarTest, GettersRefuseRecordsTheyCannotWrite) {
    Fill();
    std::string schemes = SamplesPath("themes\\Kalvo\\explorer-schemes.ebd");
    // The colour getters answer 0 until a scheme is in use, as the message table shows. Without
    // this load their refusals below would prove nothing about the address.
    ASSERT_EQ(SendMessageA(bar, EBM_LOADSCHEMEA, 0, reinterpret_cast<LPARAM>(schemes.c_str())), 1);
    SYSTEM_INFO system = {};
    GetSystemInfo(&system);
    const size_t page = system.dwPageSize;
    auto* pages =
        static_cast<BYTE*>(VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(pages, nullptr);
    DWORD old = 0;
    // The two pages adjoin, so a record that starts near the end of the first runs into the
    // second, where any access faults.
    ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_NOACCESS, &old));
    struct Getter {
        const char* name;
        UINT message;
        WPARAM wParam;
        UINT size; // the whole record; rectangles have no size field
        bool sized;
    } getters[] = {
        {"EBM_GETGROUP", EBM_GETGROUP, 0, sizeof(EBGROUP), true},
        {"EBM_GETITEM", EBM_GETITEM, 0, sizeof(EBITEM), true},
        {"EBM_GETITEMBYID", EBM_GETITEMBYID, 101, sizeof(EBITEM), true},
        {"EBM_GETHEADERCOLORS", EBM_GETHEADERCOLORS, 1, sizeof(EBCOLORS), true},
        {"EBM_GETITEMCOLORS", EBM_GETITEMCOLORS, 1, sizeof(EBCOLORS), true},
        {"EBM_GETGROUPRECT", EBM_GETGROUPRECT, 1, sizeof(RECT), false},
        {"EBM_GETITEMRECT", EBM_GETITEMRECT, 101, sizeof(RECT), false},
    };
    enum Place { Writable, ReadOnly, Bogus, IntoNoAccess };
    for (const Getter& g : getters) {
        // The writable round shows that the same request succeeds with a good address, so a 0 in
        // the other rounds is due to the place alone.
        for (Place place : {Writable, ReadOnly, Bogus, IntoNoAccess}) {
            SCOPED_TRACE(std::string(g.name) + " place " + std::to_string(place));
            // The previous getter's rounds left the page read-only at one point, and clearing it
            // in that state would fault.
            ASSERT_TRUE(VirtualProtect(pages, page, PAGE_READWRITE, &old));
            std::memset(pages, 0, page);
            // The first eight bytes of a rectangle fit before the page without access.
            BYTE* record = place == IntoNoAccess ? pages + page - (g.sized ? 4 : 8) : pages;
            // At the page boundary just these four bytes fit: the bar can read the size, but the
            // rest of the record lies where it cannot write.
            if (g.sized)
                std::memcpy(record, &g.size, 4);
            // Comes after the size is stored, because this write would fault on a read-only page
            // too.
            if (place == ReadOnly)
                ASSERT_TRUE(VirtualProtect(pages, page, PAGE_READONLY, &old));
            LPARAM address = place == Bogus ? 0x10 : reinterpret_cast<LPARAM>(record);
            EXPECT_EQ(Send(g.message, g.wParam, address), place == Writable ? 1 : 0);
        }
    }
    // Releasing with size 0 frees both pages at once, whatever their protection.
    VirtualFree(pages, 0, MEM_RELEASE);
}

TEST_F(ExplorerBarTest, RectanglesAreLaidOutBeforeTheFirstPaint) {
    Fill();
    RECT item = {};
    // Nothing has been painted yet, and Refresh is left out on purpose: the bar must work out its
    // layout when asked.
    ASSERT_EQ(Send(EBM_GETITEMRECT, 201, reinterpret_cast<LPARAM>(&item)), 1);
    RECT beta = {};
    ASSERT_EQ(Send(EBM_GETGROUPRECT, 1, reinterpret_cast<LPARAM>(&beta)), 1);
    EXPECT_GT(beta.bottom, beta.top);
    EXPECT_EQ(beta.left, 10);
    EXPECT_GT(item.bottom, item.top);
    // The first item starts right where its group's header ends.
    EXPECT_EQ(item.top, beta.bottom);
    // An item in a closed group still exists, so the call answers 1 with an empty rectangle. The
    // answer 0 is kept for unknown ids and indexes.
    Send(EBM_EXPANDGROUP, 1, FALSE);
    ASSERT_EQ(Send(EBM_GETITEMRECT, 201, reinterpret_cast<LPARAM>(&item)), 1);
    EXPECT_TRUE(IsRectEmpty(&item));
    EXPECT_EQ(Send(EBM_GETITEMRECT, 999, reinterpret_cast<LPARAM>(&item)), 0);
    EXPECT_EQ(Send(EBM_GETGROUPRECT, 2, reinterpret_cast<LPARAM>(&beta)), 0);
}

TEST_F(ExplorerBarTest, HeaderClicksNotifyAroundTheChangeAndItemClicksCommand) {
    Fill();
    Click(HeaderPoint(0));
    // The point is asked for after the first click, because closing Alpha moves Beta and its item.
    Click(ItemPoint(201));
    Click(ItemPoint(201)); // clicked again: selected already, commands again
    Click(HeaderPoint(0));
    struct Row {
        UINT message;
        UINT code;
        int index;
        UINT id;
        // The state at the moment of the notice: the old one while changing, the new one when
        // changed. Closing an open group thus gives TRUE and then FALSE.
        BOOL expanded;
    } expected[] = {
        {WM_NOTIFY, EBN_GROUPCHANGING, 0, 10, TRUE},
        {WM_NOTIFY, EBN_GROUPCHANGED, 0, 10, FALSE},
        {WM_COMMAND, 201, 0, 0, 0},
        {WM_COMMAND, 201, 0, 0, 0},
        {WM_NOTIFY, EBN_GROUPCHANGING, 0, 10, FALSE},
        {WM_NOTIFY, EBN_GROUPCHANGED, 0, 10, TRUE},
    };
    // Stops the test on a wrong count, since the loop below indexes received by the expected rows.
    ASSERT_EQ(parent.received.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const Received& got = parent.received[i];
        EXPECT_EQ(got.message, expected[i].message);
        EXPECT_EQ(got.code, expected[i].code);
        if (got.message == WM_NOTIFY) {
            EXPECT_EQ(got.index, expected[i].index);
            EXPECT_EQ(got.id, expected[i].id);
            EXPECT_EQ(got.expanded, expected[i].expanded);
            EXPECT_EQ(got.text, L"Alpha");
            // The cancel field must reach the parent as 0, or a host that leaves it alone would
            // veto the click.
            EXPECT_EQ(got.lParam, 0);
        } else {
            EXPECT_EQ(got.lParam, reinterpret_cast<LPARAM>(bar));
        }
    }
    EXPECT_EQ(Send(EBM_GETSELECTEDITEM), 201);
    // The mouse must not stay captured once the button is up.
    EXPECT_EQ(GetCapture(), nullptr);
}

// One move sets the hot group and the hot item together: from an item onto a header, the
// click runs only the header; from a header onto an item, the click runs the item.
TEST_F(ExplorerBarTest, OneMoveSetsTheHotGroupAndTheHotItem) {
    Fill();
    POINT one = ItemPoint(101);
    POINT alpha = HeaderPoint(0);
    Hover(one);
    // One bare move in place of Hover, which would send a second and hide a bar that needs two.
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(alpha.x, alpha.y));
    Press(alpha);
    ASSERT_EQ(parent.received.size(), 2u) << "the header's two notifications, and no command";
    EXPECT_EQ(parent.received[1].code, static_cast<UINT>(EBN_GROUPCHANGED));
    EXPECT_EQ(Send(EBM_GETSELECTEDITEM), 0);
    parent.received.clear();

    // The click on Alpha closed it and moved what lies below, so both points are measured again.
    POINT beta = HeaderPoint(1);
    POINT three = ItemPoint(201);
    Hover(beta);
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(three.x, three.y));
    Press(three);
    ASSERT_EQ(parent.received.size(), 1u);
    EXPECT_EQ(parent.received[0].message, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(parent.received[0].code, 201u);
    EXPECT_EQ(Send(EBM_GETSELECTEDITEM), 201);
    EXPECT_EQ(Send(EBM_ISGROUPEXPANDED, 1), 1) << "the header was not clicked";
}

TEST_F(ExplorerBarTest, LabelsAndDisabledItemsSendNoCommand) {
    Fill();
    Click(ItemPoint(102));
    EXPECT_EQ(Send(EBM_GETSELECTEDITEM), 102); // a label is selected all the same
    POINT one = ItemPoint(101);
    Send(EBM_ENABLEITEM, 101, FALSE);
    Click(one);
    // Nothing has emptied received since the test began, so this covers the click on the label as
    // well as the one on the disabled item.
    EXPECT_TRUE(parent.received.empty());
}

TEST_F(ExplorerBarTest, AParentThatCancelsKeepsTheGroupAndTheReleaseClicksNothing) {
    Fill();
    // Sets cancel in whatever notification arrives. The veto comes in the first one, so the second
    // is never sent and one entry is expected.
    parent.hook = [](NMEBGROUP* notice) { notice->cancel = 1; };
    // The mouse comes to the header from an item.
    Hover(ItemPoint(101));
    POINT header = HeaderPoint(0);
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(header.x, header.y));
    Press(header);
    ASSERT_EQ(parent.received.size(), 1u);
    EXPECT_EQ(parent.received[0].code, static_cast<UINT>(EBN_GROUPCHANGING));
    EXPECT_EQ(Send(EBM_ISGROUPEXPANDED, 0), 1);
    // The item the mouse came from must not count as clicked when the button is released over the
    // header.
    EXPECT_EQ(Send(EBM_GETSELECTEDITEM), 0);
}

TEST_F(ExplorerBarTest, SingleExpandCollapsesTheOthersOnlyWhenAGroupOpens) {
    Fill();
    AddGroup(L"Gamma", 30);
    AddItem(2, L"Four", 301);
    Send(EBM_SETSINGLEEXPAND, 0, 1);
    // Closed by message first, so that the first click opens Alpha.
    Send(EBM_EXPANDGROUP, 0, FALSE);
    struct Step {
        int clicked;
        BOOL expanded[3];
    } steps[] = {
        {0, {TRUE, FALSE, FALSE}},  // opening Alpha closes the others
        {1, {FALSE, TRUE, FALSE}},  // opening Beta closes Alpha
        {1, {FALSE, FALSE, FALSE}}, // closing Beta changes no other group
    };
    for (const Step& step : steps) {
        // The point is measured in each step, because the step before has moved the headers.
        Click(HeaderPoint(step.clicked));
        for (int g = 0; g < 3; ++g)
            EXPECT_EQ(Send(EBM_ISGROUPEXPANDED, g), step.expanded[g]) << step.clicked << " " << g;
    }
}

// The hook runs while the bar is still handling the click. When it returns, the bar must find out
// whether the group and the window still exist before using either. A deletion in the first
// notification leaves no group to report, so one notice is expected; in the second, both have
// already gone out.
TEST_F(ExplorerBarTest, AParentMayDeleteTheGroupOrDestroyTheBarInsideItsNotification) {
    struct Case {
        const char* name;
        UINT when;
        bool destroy;
        size_t notices;
    } cases[] = {
        {"delete while changing", EBN_GROUPCHANGING, false, 1},
        {"destroy while changing", EBN_GROUPCHANGING, true, 1},
        {"destroy when changed", EBN_GROUPCHANGED, true, 2},
        {"delete when changed", EBN_GROUPCHANGED, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases that destroy the bar leave a dead handle for the next round.
        if (!IsWindow(bar))
            bar = CreateExplorerBarWindow(parent.window, kBarId, 0, 0, 200, 480);
        Send(EBM_DELETEALLGROUPS);
        parent.received.clear();
        Fill();
        HWND target = bar;
        parent.hook = [&](NMEBGROUP* notice) {
            if (notice->hdr.code != c.when)
                return;
            if (c.destroy)
                DestroyWindow(target);
            else
                SendMessageW(target, EBM_DELETEGROUP, 0, 0);
        };
        Click(HeaderPoint(0));
        // The lambda refers to variables of this round of the loop, so it must be gone before they
        // are.
        parent.hook = nullptr;
        EXPECT_EQ(parent.received.size(), c.notices);
        EXPECT_EQ(IsWindow(bar) != FALSE, !c.destroy);
        if (!c.destroy) {
            // Alpha was deleted and Beta remains. The click below shows that the bar still works
            // after the interrupted one.
            EXPECT_EQ(Send(EBM_GETGROUPCOUNT), 1);
            EXPECT_EQ(GetCapture(), nullptr);
            Click(ItemPoint(201));
            EXPECT_EQ(parent.received.back().message, static_cast<UINT>(WM_COMMAND));
        }
    }
}

TEST_F(ExplorerBarTest, DeletingTheSelectedItemsGroupForgetsTheSelection) {
    Fill();
    // Makes the item hot as well as selected, so that deleting the group has two references to
    // drop.
    Hover(ItemPoint(201));
    Send(EBM_SELECTITEM, 201, 1);
    EXPECT_EQ(Send(EBM_DELETEGROUP, 1), 1);
    EXPECT_EQ(Send(EBM_GETSELECTEDITEM), 0);
    // The hot item went with the group: moving and leaving touch nothing freed.
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(5, 470));
    Send(WM_MOUSELEAVE);
    Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(bar), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    Send(EBM_SELECTITEM, 101, 1);
    // The answer is 0 here although the item is deleted, so the item count below is what shows
    // that it went.
    EXPECT_EQ(Send(EBM_DELETEITEM, 101), 0);
    EXPECT_EQ(Send(EBM_GETSELECTEDITEM), 0);
    EXPECT_EQ(Send(EBM_GETGROUPITEMCOUNT, 0), 1);
    // Alpha still holds the label 102. Once that is deleted and an empty group is added, two
    // groups are empty and the next call answers 2.
    EXPECT_EQ(Send(EBM_DELETEEMPTYGROUPS), 0);
    Send(EBM_DELETEITEM, 102);
    AddGroup(L"Empty", 40);
    EXPECT_EQ(Send(EBM_DELETEEMPTYGROUPS), 2);
    EXPECT_EQ(Send(EBM_GETGROUPCOUNT), 0);
}

TEST_F(ExplorerBarTest, ItemsAndGroupsMove) {
    Fill();
    AddItem(0, L"Four", 103);
    // Alpha: 101 102 103; Beta: 201.
    EXPECT_EQ(Send(EBM_MOVEITEM, 103, 101), 1); // before the target
    EXPECT_EQ(Send(EBM_GETNEXTITEM, 103), 101);
    EXPECT_EQ(Send(EBM_MOVEITEM, 103, 102), 1); // from earlier in the group: after it
    EXPECT_EQ(Send(EBM_GETNEXTITEM, 102), 103);
    // Naming a target in another group moves the item into that group. Beta is left without items
    // but is not removed.
    EXPECT_EQ(Send(EBM_MOVEITEM, 201, 101), 1);
    EXPECT_EQ(Send(EBM_GETITEMGROUP, 201), 0);
    EXPECT_EQ(Send(EBM_GETGROUPITEMCOUNT, 1), 0);
    // The low word is the group and the high word the position, where 0xFFFF is -1 in sixteen
    // bits.
    EXPECT_EQ(Send(EBM_MOVEITEMTOGROUP, 201, MAKELPARAM(1, 0xFFFF)), 1);
    EXPECT_EQ(Send(EBM_GETITEMGROUP, 201), 1);
    // The position 5 is past the end and is taken as the last place, so Alpha lands at index 1.
    EXPECT_EQ(Send(EBM_MOVEGROUP, 0, 5), 1);
    EXPECT_EQ(Send(EBM_GETGROUPID, 0), 20);
    EXPECT_EQ(Send(EBM_GETGROUPID, 1), 10);
}

// Makes two popups with a plain entry between them, at positions 0, 1 and 2. The popups belong to
// the menu and are destroyed with it; the caller must destroy the menu or hand it to something
// that does.
HMENU BuildMenu() {
    HMENU menu = CreateMenu();
    HMENU first = CreatePopupMenu();
    for (UINT id = 1; id <= 4; ++id)
        AppendMenuW(first, MF_STRING, id, (L"First " + std::to_wstring(id)).c_str());
    HMENU third = CreatePopupMenu();
    for (UINT id = 11; id <= 13; ++id)
        AppendMenuW(third, MF_STRING, id, (L"Third " + std::to_wstring(id)).c_str());
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(first), L"First");
    AppendMenuW(menu, MF_STRING, 50, L"Plain");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(third), L"Third");
    return menu;
}

TEST_F(ExplorerBarTest, MenusBecomeGroupsAndItems) {
    struct Case {
        BYTE addEmpty;
        // A group's id is its position in the menu. When the plain entry at 1 is left out, Third
        // still has the id 2 although it is the group at index 1.
        std::vector<UINT> groupIds;
    } cases[] = {{0, {0, 2}}, {1, {0, 1, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.addEmpty);
        Send(EBM_DELETEALLGROUPS);
        HMENU menu = BuildMenu();
        // The request's id field takes either a menu handle or a resource number, and a number
        // such as 4242 has an empty high word. The handle must have bits there to be told apart.
        ASSERT_NE(HIWORD(reinterpret_cast<UINT_PTR>(menu)), 0);
        // Window system handles have 32 significant bits, so the cast loses nothing.
        EBLOADRES request = {0, nullptr, static_cast<UINT>(reinterpret_cast<UINT_PTR>(menu)), 0, c.addEmpty};
        ASSERT_EQ(Send(EBM_LOADMENU, 0, reinterpret_cast<LPARAM>(&request)), 1);
        EXPECT_FALSE(IsMenu(menu)); // the bar destroys it
        ASSERT_EQ(Send(EBM_GETGROUPCOUNT), static_cast<LRESULT>(c.groupIds.size()));
        for (size_t g = 0; g < c.groupIds.size(); ++g)
            EXPECT_EQ(Send(EBM_GETGROUPID, g), c.groupIds[g]);
        int last = static_cast<int>(c.groupIds.size()) - 1;
        EXPECT_STREQ(reinterpret_cast<const wchar_t*>(Send(EBM_GETGROUPTEXT, last)), L"Third");
        EXPECT_EQ(Send(EBM_GETGROUPITEMCOUNT, 0), 4);
        EXPECT_EQ(Send(EBM_GETGROUPITEMCOUNT, last), 3);
        // The image numbers run on across the groups: First takes 0 to 3 and Third 4 to 6. An
        // empty group between them uses none, so the loop can pass it over.
        int image = 0;
        for (int g : {0, last})
            for (int i = 0; i < Send(EBM_GETGROUPITEMCOUNT, g); ++i) {
                EBITEM item = {sizeof(item), i, {nullptr}, 0, 0, 0};
                ASSERT_EQ(Send(EBM_GETITEM, g, reinterpret_cast<LPARAM>(&item)), 1);
                EXPECT_EQ(item.image, image++);
            }
        EXPECT_STREQ(reinterpret_cast<const wchar_t*>(Send(EBM_GETITEMTEXT, 12)), L"Third 12");
    }
    // The module has no resource with this number, and both loaders must answer 0.
    EBLOADRES missing = {0, GetModuleHandleW(nullptr), 4242, 0, 0};
    EXPECT_EQ(Send(EBM_LOADMENU, 0, reinterpret_cast<LPARAM>(&missing)), 0);
    EXPECT_EQ(Send(EBM_LOADIMAGELIST, 0, reinterpret_cast<LPARAM>(&missing)), 0);
}

// A theme change reloads the theme's own definition file; the sample themes name theirs.
TEST_F(ExplorerBarTest, ApplyingTheThemeLoadsItsDefinitionFile) {
    Fill();
    for (const char* theme : {"themes\\Kalvo.thm", "themes\\Ember.thm"}) {
        SCOPED_TRACE(theme);
        // Reset in each round, so that the look found after applying the theme cannot be left over
        // from the round before.
        Send(EBM_SETLOOK, 0, 0);
        ASSERT_TRUE(LoadColorScheme(SamplesPath(theme).c_str()));
        EXPECT_EQ(ApplyColorScheme(bar), 1);
        EXPECT_EQ(Send(EBM_GETLOOK), 2);
        std::string schemes = SamplesPath(theme);
        // Takes off the four characters of the extension, so that themes\Kalvo.thm leads to
        // themes\Kalvo\explorer-schemes.ebd.
        schemes = schemes.substr(0, schemes.size() - 4) + "\\explorer-schemes.ebd";
        ASSERT_EQ(SendMessageA(bar, EBM_LOADSCHEMEA, 0, reinterpret_cast<LPARAM>(schemes.c_str())), 1);
        // Loading a file by message gives the look 3, where the theme's own file gave 2, so a
        // caller can tell the two apart.
        EXPECT_EQ(Send(EBM_GETLOOK), 3);
        EBCOLORS colors = {sizeof(colors), 2, {}, 0, 0};
        EXPECT_EQ(Send(EBM_GETHEADERCOLORS, 1, reinterpret_cast<LPARAM>(&colors)), 1);
        EXPECT_EQ(SendMessageA(bar, EBM_SETGROUPSCHEME, 1, reinterpret_cast<LPARAM>("details")), 1);
    }
}

TEST(ExplorerBarClassTest, TheClassIsWideGlobalAndHasEightExtraBytes) {
    InitExplorerBar();
    // Called twice to show that a repeated call leaves the class registered and usable.
    InitExplorerBar();
    WNDCLASSEXW info = {sizeof(info)};
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"ExplorerBar", &info));
    // 0x4000 is CS_GLOBALCLASS, and 3 joins the two styles that redraw the window when its height
    // or width changes.
    EXPECT_EQ(info.style, 0x4003u);
    EXPECT_EQ(info.cbWndExtra, 8);
    EXPECT_EQ(info.cbClsExtra, 0);
    EXPECT_EQ(info.hbrBackground, nullptr);
    HWND window =
        CreateWindowExW(0, L"ExplorerBar", L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowUnicode(window));
    // The class has no background brush, and the bar answers 1 to say that no further erasing is
    // needed.
    EXPECT_EQ(SendMessageW(window, WM_ERASEBKGND, 0, 0), 1);
    EXPECT_EQ(SendMessageW(window, EBM_GETLOOK, 0, 0), 0);
    EXPECT_EQ(SendMessageW(window, EBM_GETIDEALWIDTH, 0, 0), 22);
    DestroyWindow(window);
}

// Bars made, filled, painted and destroyed leave every GDI handle they took.
TEST(ExplorerBarHandleTest, AThousandBarsLeaveNoHandle) {
    Parent parent;
    DibSurface dib(150, 200);
    auto cycle = [&] {
        HWND bar = CreateExplorerBarWindow(parent.window, kBarId, 0, 0, 150, 200);
        // In a lambda this leaves the lambda alone: a failed creation is reported and the loops
        // below go on.
        ASSERT_NE(bar, nullptr);
        for (int g = 0; g < 3; ++g) {
            EBGROUP group = {sizeof(group), 0, {L"Group"}, static_cast<UINT>(g), 0, 0, {}};
            SendMessageW(bar, EBM_INSERTGROUPW, g, reinterpret_cast<LPARAM>(&group));
            for (int i = 0; i < 5; ++i) {
                // The ids do not overlap: group 0 gets 1 to 5, group 1 gets 11 to 15 and group 2
                // gets 21 to 25.
                EBITEM item = {sizeof(item), -1, {L"Item"}, static_cast<UINT>(10 * g + i + 1), i, 0};
                SendMessageW(bar, EBM_INSERTITEMW, g, reinterpret_cast<LPARAM>(&item));
            }
        }
        SendMessageW(bar, EBM_SELECTITEM, 2, 1);
        SendMessageW(bar, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib.dc()), PRF_CLIENT);
        // The look changes between two paintings, so what the first one created must be released
        // both by the change and by the destruction.
        SendMessageW(bar, EBM_SETLOOK, 0, 3);
        SendMessageW(bar, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib.dc()), PRF_CLIENT);
        DestroyWindow(bar);
    };
    // The first rounds let anything made once and kept be created before the count is taken. After
    // that, one handle lost per bar would show as a difference of 1000.
    for (int i = 0; i < 10; ++i)
        cycle();
    int before = CountFreeGdiHandles();
    for (int i = 0; i < 1000; ++i)
        cycle();
    EXPECT_EQ(CountFreeGdiHandles(), before);
}

} // namespace
