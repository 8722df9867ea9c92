// The library's buttons against the stock Button of the same activation context: one
// table of message sequences sent to both, side by side, for every button type and both
// character sets. What a program reads back, the parent's notifications and what a
// subclass sees must match; only the look differs.
#include <gtest/gtest.h>

#include "restyle/ButtonTestSupport.h"
#include "support/DibSurface.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Decides which class the name Button stands for: user32's own, or the one of the common controls
// when their context is active.
enum class Context { Default, CommonControls6 };
// Decides which form of CreateWindowEx, SendMessage and SetWindowLong a test uses on the button.
enum class Charset { Ansi, Wide };

// Arguments that are made fresh for each step.
enum class Arg { Plain, Buffer, Icon, ImageList };

// What a step does besides sending a message.
enum class Act { Send, SetType, AddStyle, RemoveStyle, Focus, Unfocus, Capture, Release, PaintWithDc };

// For Act::Send the step holds a message with its parameters. For the acts that change the style,
// wParam carries the style bits, and the remaining acts use no field but act.
struct Step {
    Act act;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    Arg arg;
};

// A message step. An arg other than Plain makes Perform replace lParam with a pointer or handle of
// its own when the step runs.
Step Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, Arg arg = Arg::Plain) {
    return Step{Act::Send, message, wParam, lParam, arg};
}
Step Do(Act act, DWORD bits = 0) {
    return Step{act, 0, bits, 0, Arg::Plain};
}

// Client coordinates of a button that is 120 by 30: the first point is on it, the second lies to
// the right of it.
constexpr LPARAM kInside = MAKELPARAM(5, 5);
constexpr LPARAM kOutside = MAKELPARAM(300, 5);

// One row of the table. Each run starts with a new button, so a sequence must bring about the
// state it needs by itself.
struct Sequence {
    const char* what;
    std::vector<Step> steps;
};

// The table is built on the first call and then shared. The outcome of a step is recorded whether
// or not the message has a meaningful result, so a query placed between two actions, such as
// BM_GETSTATE in the middle of a press, pins down the state at that moment. A new row is run for
// each button type and variant without further code.
const std::vector<Sequence>& Sequences() {
    // Act::Capture in these rows asks whether the button has the capture, while Act::Release takes
    // it away. The version 6 row ends with BCM_GETIDEALSIZE without a buffer, so the answer to a
    // null pointer is compared too.
    static const std::vector<Sequence> sequences = {
        {"check values",
         {Send(BM_SETCHECK, BST_CHECKED), Send(BM_GETCHECK), Send(BM_SETCHECK, BST_INDETERMINATE),
          Send(BM_GETCHECK), Send(BM_SETCHECK, 5), Send(BM_GETCHECK)}},
        {"pushed state",
         {Send(BM_SETSTATE, TRUE), Send(BM_GETSTATE), Send(BM_SETSTATE, FALSE), Send(BM_GETSTATE)}},
        {"mouse click",
         {Send(WM_LBUTTONDOWN, MK_LBUTTON, kInside), Send(BM_GETSTATE), Do(Act::Capture),
          Send(WM_LBUTTONUP, 0, kInside), Send(BM_GETCHECK)}},
        {"two mouse clicks",
         {Send(WM_LBUTTONDOWN, MK_LBUTTON, kInside), Send(WM_LBUTTONUP, 0, kInside),
          Send(WM_LBUTTONDOWN, MK_LBUTTON, kInside), Send(WM_LBUTTONUP, 0, kInside), Send(BM_GETCHECK)}},
        {"press dragged out",
         {Send(WM_LBUTTONDOWN, MK_LBUTTON, kInside), Send(WM_MOUSEMOVE, MK_LBUTTON, kOutside),
          Send(BM_GETSTATE), Send(WM_LBUTTONUP, 0, kOutside), Send(BM_GETCHECK)}},
        {"space key",
         {Do(Act::Focus), Send(WM_KEYDOWN, VK_SPACE, 0x00390001), Send(BM_GETSTATE), Do(Act::Capture),
          Send(WM_KEYUP, VK_SPACE, 0xC0390001), Send(BM_GETCHECK), Do(Act::Unfocus)}},
        {"BM_CLICK", {Send(BM_CLICK), Send(BM_GETCHECK), Send(BM_GETSTATE)}},
        {"pointer over and away",
         {Send(WM_MOUSEMOVE, 0, kInside), Send(BM_GETSTATE), Send(WM_MOUSELEAVE), Send(BM_GETSTATE)}},
        {"double click",
         {Send(WM_LBUTTONDOWN, MK_LBUTTON, kInside), Send(WM_LBUTTONUP, 0, kInside),
          Send(WM_LBUTTONDBLCLK, MK_LBUTTON, kInside), Send(BM_GETSTATE), Send(WM_LBUTTONUP, 0, kInside),
          Send(BM_GETCHECK)}},
        {"double click with BS_NOTIFY",
         {Do(Act::AddStyle, BS_NOTIFY), Send(WM_LBUTTONDBLCLK, MK_LBUTTON, kInside), Send(BM_GETSTATE),
          Send(WM_LBUTTONUP, 0, kInside), Send(BM_GETCHECK)}},
        {"focus lost during a press",
         {Send(WM_LBUTTONDOWN, MK_LBUTTON, kInside), Do(Act::Unfocus), Send(BM_GETSTATE), Do(Act::Capture),
          Send(WM_LBUTTONUP, 0, kInside), Send(BM_GETCHECK)}},
        {"capture lost during a press",
         {Send(WM_LBUTTONDOWN, MK_LBUTTON, kInside), Do(Act::Release), Send(BM_GETSTATE),
          Send(WM_LBUTTONUP, 0, kInside), Send(BM_GETCHECK)}},
        {"focus", {Do(Act::Focus), Send(BM_GETSTATE), Do(Act::Unfocus), Send(BM_GETSTATE)}},
        {"focus with BS_NOTIFY", {Do(Act::AddStyle, BS_NOTIFY), Do(Act::Focus), Do(Act::Unfocus)}},
        {"BM_SETSTYLE to each push type",
         {Send(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE), Send(WM_GETDLGCODE),
          Send(BM_SETSTYLE, BS_PUSHBUTTON, TRUE), Send(WM_GETDLGCODE)}},
        {"BM_SETSTYLE to a check box and back",
         {Send(BM_SETCHECK, BST_CHECKED), Send(BM_SETSTYLE, BS_AUTOCHECKBOX, TRUE), Send(WM_GETDLGCODE),
          Send(BM_GETCHECK), Send(BM_CLICK), Send(BM_GETCHECK), Send(BM_SETSTYLE, BS_PUSHBUTTON, TRUE),
          Send(WM_GETDLGCODE)}},
        {"made owner-drawn", {Do(Act::SetType, BS_OWNERDRAW), Send(WM_GETDLGCODE), Do(Act::PaintWithDc)}},
        {"made an automatic check box",
         {Do(Act::SetType, BS_AUTOCHECKBOX), Send(WM_GETDLGCODE), Send(BM_CLICK), Send(BM_GETCHECK)}},
        {"made a radio button", {Do(Act::SetType, BS_AUTORADIOBUTTON), Send(WM_GETDLGCODE), Send(BM_CLICK)}},
        {"made a push button", {Do(Act::SetType, BS_PUSHBUTTON), Send(WM_GETDLGCODE), Send(BM_CLICK)}},
        {"push-like added and removed",
         {Do(Act::AddStyle, BS_PUSHLIKE), Send(WM_GETDLGCODE), Send(BM_SETCHECK, BST_CHECKED),
          Send(BM_GETCHECK), Do(Act::RemoveStyle, BS_PUSHLIKE), Send(WM_GETDLGCODE), Send(BM_GETCHECK)}},
        {"image beside the text",
         {Send(BM_SETIMAGE, IMAGE_ICON, 0, Arg::Icon), Send(BM_GETIMAGE, IMAGE_ICON),
          Send(BM_SETIMAGE, IMAGE_BITMAP, 0), Send(BM_GETIMAGE, IMAGE_BITMAP)}},
        {"v6 messages",
         {Send(BCM_SETIMAGELIST, 0, 0, Arg::ImageList), Send(BCM_GETIMAGELIST, 0, 0, Arg::Buffer),
          Send(BCM_SETTEXTMARGIN, 0, 0, Arg::Buffer), Send(BCM_GETTEXTMARGIN, 0, 0, Arg::Buffer),
          Send(BCM_SETSPLITINFO, 0, 0, Arg::Buffer), Send(BCM_GETSPLITINFO, 0, 0, Arg::Buffer),
          Send(BCM_GETIDEALSIZE, 0, 0, Arg::Buffer), Send(BCM_GETIDEALSIZE)}},
        {"paint with a DC", {Do(Act::PaintWithDc)}},
    };
    return sequences;
}

// A button to create and what the comparison has to know about it beforehand.
struct ButtonType {
    const char* name;
    DWORD style;
    // The type is left out in the default context, whose Button class does not have it.
    bool commonControls6Only;
    bool libraryDraws; // else the stock procedure serves it for its whole life
};

// Group box, user, owner-drawn, split and command link are marked as not drawn by the library, so
// no differing answer is accepted for them. The push-like entries are separate because that bit
// changes how images are judged.
const ButtonType kTypes[] = {
    {"push", BS_PUSHBUTTON, false, true},
    {"default push", BS_DEFPUSHBUTTON, false, true},
    {"check box", BS_CHECKBOX, false, true},
    {"automatic check box", BS_AUTOCHECKBOX, false, true},
    {"radio", BS_RADIOBUTTON, false, true},
    {"three-state", BS_3STATE, false, true},
    {"automatic three-state", BS_AUTO3STATE, false, true},
    {"group box", BS_GROUPBOX, false, false},
    {"user", BS_USERBUTTON, false, false},
    {"automatic radio", BS_AUTORADIOBUTTON, false, true},
    {"owner-drawn", BS_OWNERDRAW, false, false},
    {"push-like check box", BS_AUTOCHECKBOX | BS_PUSHLIKE, false, true},
    {"push-like three-state", BS_3STATE | BS_PUSHLIKE, false, true},
    {"push-like radio", BS_AUTORADIOBUTTON | BS_PUSHLIKE, false, true},
    {"icon push", BS_PUSHBUTTON | BS_ICON, false, true},
    {"split", BS_SPLITBUTTON, true, false},
    {"command link", BS_COMMANDLINK, true, false},
};

// Where the library's buttons answer differently on purpose (the header says so): what
// they cannot show, the version 6 button's image lists, text margins, split parts and an
// image beside the caption, is refused; user32's button knows no ideal size, the
// library's answers it in every context. The answer the library gives, or -1 for the
// stock one.
LRESULT DeliberateAnswer(Context context, const ButtonType& type, const Step& step) {
    // Types left to the stock procedure have to match it in everything, and the acts on style,
    // focus, capture and paint have no deliberate difference.
    if (!type.libraryDraws || step.act != Act::Send)
        return -1;
    // In this context one answer differs: the ideal size, and only when a buffer is passed. The
    // call with a null pointer must still answer like the stock button.
    if (context == Context::Default)
        return step.message == BCM_GETIDEALSIZE && step.arg == Arg::Buffer ? 1 : -1;
    // The type's style is the one from creation, not the current one. That is enough because the
    // sequences that send image and version 6 messages do not change the style.
    switch (step.message) {
    case BCM_SETIMAGELIST:
    case BCM_GETIMAGELIST:
    case BCM_SETTEXTMARGIN:
    case BCM_GETTEXTMARGIN:
    case BCM_SETSPLITINFO:
    case BCM_GETSPLITINFO: return FALSE;
    case BM_SETIMAGE:
    case BM_GETIMAGE: {
        // Check boxes show no image; a push button an image of its face's kind, or any
        // beside its caption.
        DWORD kind = type.style & BS_TYPEMASK;
        // The range from BS_CHECKBOX to BS_AUTO3STATE takes in the plain radio button, but
        // BS_AUTORADIOBUTTON has a higher value and is named separately.
        bool checkBox = (kind >= BS_CHECKBOX && kind <= BS_AUTO3STATE) || kind == BS_AUTORADIOBUTTON;
        // A push-like box goes on to the rules for push buttons below.
        if (checkBox && (type.style & BS_PUSHLIKE) == 0)
            return 0;
        bool face = (step.wParam == IMAGE_ICON && (type.style & BS_ICON) != 0) ||
                    (step.wParam == IMAGE_BITMAP && (type.style & BS_BITMAP) != 0);
        // For the icon push button, IMAGE_ICON matches the face and gives -1, the stock answer,
        // while IMAGE_BITMAP gives 0. A plain push button has neither face bit, so both kinds give
        // -1.
        return face || (type.style & (BS_ICON | BS_BITMAP)) == 0 ? -1 : 0;
    }
    default: return -1;
    }
}

// What one button showed over a sequence.
struct Observed {
    // One entry for each step and in the same order, which lets a deliberate answer be put in
    // place by its index.
    std::vector<LRESULT> results;
    std::vector<std::string> parent;   // notifications, in order
    std::vector<std::string> painting; // owner-draw and custom-draw traffic of the paint steps
    std::vector<std::string> watched;  // messages a subclass of the button sees
    // Read once the sequence is over, to find a difference that no step asked about.
    LRESULT state = 0, check = 0, dlgCode = 0;
    DWORD style = 0;
};

// The parent records what each child sends it; it carries a restyling record, as a
// restyled dialog does.
class ParityParent {
public:
    // Made anew for each test. From the second time on the class exists already and RegisterClassW
    // fails, which does no harm because the window is created by the class name.
    ParityParent() : data_(NewTaggedRecord<SUBCLASSDATA>(RecordKind::Dialog)) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Procedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KalvoxButtonParityParent";
        RegisterClassW(&wc);
        window_ = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 400, 200, nullptr, nullptr,
                                  wc.hInstance, nullptr);
        // Stored only after CreateWindowExW has returned, so Procedure finds a null pointer for
        // the creation messages and passes them on to the default handling.
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        data_->enabled = 1;
        AttachTaggedRecord(window_, data_);
    }
    // The record is taken off the window before it is freed, and the window goes last, so messages
    // sent while it is destroyed find no record on it.
    ~ParityParent() {
        DetachTaggedRecord(window_);
        FreeTaggedRecord(data_);
        DestroyWindow(window_);
    }
    HWND hwnd() const { return window_; }
    // Set by Run for the length of the steps. While it is null, nothing is recorded, but the
    // custom-draw answer below is still given.
    Observed* listening = nullptr;
    // True only during a paint step. It sends the draw messages to the painting list, apart from
    // drawing that another step sets off.
    bool painting = false;
    LRESULT prepaintAnswer = CDRF_DODEFAULT; // to the custom draw's prepaint stage

private:
    // Records first and answers afterwards, so a prepaint stage is noted whichever answer it gets.
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<ParityParent*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr && self->listening != nullptr)
            self->Record(message, wParam, lParam);
        // The code is tested before the structure is read as NMCUSTOMDRAW, since other
        // notifications carry different data behind the header.
        if (self != nullptr && message == WM_NOTIFY &&
            reinterpret_cast<const NMHDR*>(lParam)->code == UINT(NM_CUSTOMDRAW) &&
            reinterpret_cast<const NMCUSTOMDRAW*>(lParam)->dwDrawStage == CDDS_PREPAINT)
            return self->prepaintAnswer;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // Turns a message into text that can be compared between two buttons. Window handles and
    // pointers are left out on purpose, because they differ even when the behaviour is the same.
    void Record(UINT message, WPARAM wParam, LPARAM lParam) {
        char text[96];
        if (message == WM_COMMAND) {
            std::snprintf(text, sizeof(text), "WM_COMMAND %u", unsigned(HIWORD(wParam)));
            listening->parent.push_back(text);
        } else if (message == WM_NOTIFY) {
            auto* header = reinterpret_cast<const NMHDR*>(lParam);
            // Notification codes are negative numbers kept in an unsigned field, so the constant
            // is cast for the comparison and the code is printed below as a signed number.
            if (header->code == UINT(NM_CUSTOMDRAW)) {
                auto* draw = reinterpret_cast<const NMCUSTOMDRAW*>(lParam);
                std::snprintf(text, sizeof(text), "NM_CUSTOMDRAW stage %lu", draw->dwDrawStage);
                (painting ? listening->painting : listening->parent).push_back(text);
            } else {
                std::snprintf(text, sizeof(text), "WM_NOTIFY %d", int(header->code));
                listening->parent.push_back(text);
            }
        } else if (message == WM_DRAWITEM) {
            auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // Only type, action and state are taken over. The device context and the window in the
            // structure are different for each button.
            std::snprintf(text, sizeof(text), "WM_DRAWITEM type %u action %u state %u", draw->CtlType,
                          draw->itemAction, draw->itemState);
            (painting ? listening->painting : listening->parent).push_back(text);
        }
    }

    HWND window_ = nullptr;
    SUBCLASSDATA* data_;
};

// A subclass in front of the button, as a program puts one, noting what it watches.
Observed* g_Watching;
// A window procedure gets no pointer of the caller's, so the next procedure is kept in a global.
// That works because Run has one watched button at a time.
WNDPROC g_WatchedNext;

// Notes these two messages whoever sends them, the button itself included. A button that changed
// its state by an internal call instead of a message would leave no entry here, and the lists
// would differ. Each message is passed on unchanged.
LRESULT CALLBACK Watcher(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_Watching != nullptr && (message == BM_SETSTATE || message == BM_SETCHECK))
        g_Watching->watched.push_back((message == BM_SETSTATE ? "BM_SETSTATE " : "BM_SETCHECK ") +
                                      std::to_string(wParam));
    return CallWindowProcW(g_WatchedNext, window, message, wParam, lParam);
}

// Activates the comctl32 version 6 context for its lifetime.
class CommonControls6 {
public:
    // The activation applies to the calling thread and has to be in force before a Button window
    // is created, as the class name is looked up in the active context.
    CommonControls6() {
        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        path_ = std::wstring(folder) + L"KalvoxButtonParity.manifest";
        const char manifest[] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\n"
            "<dependency><dependentAssembly><assemblyIdentity type=\"win32\" "
            "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" processorArchitecture=\"*\" "
            "publicKeyToken=\"6595b64144ccf1df\" language=\"*\"/></dependentAssembly></dependency>\n"
            "</assembly>\n";
        HANDLE file = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        // The length leaves out the terminating zero, which does not belong in the XML text.
        WriteFile(file, manifest, sizeof(manifest) - 1, &written, nullptr);
        // The file was opened without sharing, so it must be closed before CreateActCtxW can read
        // it.
        CloseHandle(file);
        ACTCTXW actctx = {sizeof(actctx)};
        actctx.lpSource = path_.c_str();
        context_ = CreateActCtxW(&actctx);
        if (context_ != INVALID_HANDLE_VALUE)
            ActivateActCtx(context_, &cookie_);
    }
    // Undoes the constructor in reverse order: the context is deactivated by its cookie, then
    // released, and the manifest is deleted last.
    ~CommonControls6() {
        if (context_ != INVALID_HANDLE_VALUE) {
            DeactivateActCtx(0, cookie_);
            ReleaseActCtx(context_);
        }
        DeleteFileW(path_.c_str());
    }
    bool active() const { return context_ != INVALID_HANDLE_VALUE; }

private:
    std::wstring path_;
    // CreateActCtxW reports failure with this value and not with null, so it also stands for
    // having no context.
    HANDLE context_ = INVALID_HANDLE_VALUE;
    ULONG_PTR cookie_ = 0;
};

struct Variant {
    Context context;
    Charset charset;
};

// GoogleTest requires unique test names of letters and digits, so the two parts are joined without
// a separator, for example DefaultContextAnsi.
std::string NameOf(const testing::TestParamInfo<Variant>& info) {
    return std::string(info.param.context == Context::Default ? "DefaultContext" : "CommonControls6") +
           (info.param.charset == Charset::Ansi ? "Ansi" : "Wide");
}

// Makes stock and library buttons of the same class under one parent. SetUp leaves the class with
// the library's procedure, Create puts the stock one back for a moment when a stock button is
// wanted, and Run plays a sequence on one button and returns what was seen.
class ButtonParityTest : public testing::TestWithParam<Variant> {
protected:
    void SetUp() override {
        // Has to come before the first window, so that the name Button leads to the class of this
        // context.
        if (GetParam().context == Context::CommonControls6) {
            context_ = std::make_unique<CommonControls6>();
            ASSERT_TRUE(context_->active());
        }
        // The class of this context, taken over once; its stock procedure is the one the
        // library calls for the buttons made here.
        static std::map<Context, WNDPROC> stock;
        // A class can be changed only through one of its windows, and this one is made for that.
        HWND dummy = CreateWindowExW(0, L"Button", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, dummy);
        // The exchange is done once for each context, because the class stays changed from one
        // test to the next. A second exchange would return ButtonClassProc, which would then be
        // kept as the stock procedure.
        if (stock.count(GetParam().context) == 0)
            stock[GetParam().context] = reinterpret_cast<WNDPROC>(
                SetClassLongPtrW(dummy, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ButtonClassProc)));
        DestroyWindow(dummy);
        stock_ = stock[GetParam().context];
        // The library keeps one stock procedure for the button class, so the earlier one is saved
        // here and put back in TearDown.
        saved_ = GetStockClassProc(RestyledClass::Button);
        SetStockClassProc(RestyledClass::Button, stock_);
        // A shared system icon, which must not be destroyed; TearDown leaves it alone.
        icon_ = LoadIconW(nullptr, IDI_INFORMATION);
        images_ = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    }
    // The context goes last, so that the image list is destroyed while the context it was created
    // under is still active.
    void TearDown() override {
        ImageList_Destroy(images_);
        SetStockClassProc(RestyledClass::Button, saved_);
        context_.reset();
    }

    HWND Create(DWORD style, bool stock) {
        const DWORD full = WS_CHILD | WS_VISIBLE | WS_TABSTOP | style;
        HWND made;
        // A stock button of this very class: the class procedure is the stock one while it
        // is created.
        HWND classWindow = nullptr;
        // A new window takes its procedure from the class, so the exchange has to be in place
        // before the button is created.
        if (stock) {
            classWindow = CreateWindowExW(0, L"Button", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                          GetModuleHandleW(nullptr), nullptr);
            SetClassLongPtrW(classWindow, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(stock_));
        }
        if (GetParam().charset == Charset::Ansi)
            made = CreateWindowExA(0, "Button", "Caption", full, 10, 10, 120, 30, parent_.hwnd(),
                                   reinterpret_cast<HMENU>(INT_PTR(7)), nullptr, nullptr);
        else
            made = CreateWindowExW(0, L"Button", L"Caption", full, 10, 10, 120, 30, parent_.hwnd(),
                                   reinterpret_cast<HMENU>(INT_PTR(7)), nullptr, nullptr);
        if (classWindow != nullptr) {
            // Put back at once, before another button can be made. The button just created keeps
            // the stock procedure, because a change of the class does not reach existing windows.
            SetClassLongPtrW(classWindow, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ButtonClassProc));
            DestroyWindow(classWindow);
        }
        return made;
    }

    // Sends through the same character set the button was created with, so that text handling is
    // tested along with everything else.
    LRESULT Message(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
        return GetParam().charset == Charset::Ansi ? SendMessageA(button, message, wParam, lParam)
                                                   : SendMessageW(button, message, wParam, lParam);
    }

    // Carries out one step and returns a number for comparison. For a message that is its answer,
    // for a style change the previous style, and for focus and capture whether the button has it
    // afterwards.
    LRESULT Perform(HWND button, const Step& step) {
        // Read anew for each step, so a later style change builds on an earlier one.
        LONG style = GetWindowLongW(button, GWL_STYLE);
        auto setStyle = [&](LONG value) {
            return GetParam().charset == Charset::Ansi ? SetWindowLongA(button, GWL_STYLE, value)
                                                       : SetWindowLongW(button, GWL_STYLE, value);
        };
        switch (step.act) {
        // Only the type bits are replaced: a push-like check box made owner-drawn keeps
        // BS_PUSHLIKE.
        case Act::SetType: return setStyle(LONG((style & ~BS_TYPEMASK) | step.wParam));
        case Act::AddStyle: return setStyle(LONG(style | step.wParam));
        case Act::RemoveStyle: return setStyle(LONG(style & ~step.wParam));
        case Act::Focus: SetFocus(button); return GetFocus() == button;
        // Focus goes to the parent, so a correct result here is 0.
        case Act::Unfocus: SetFocus(parent_.hwnd()); return GetFocus() == button;
        case Act::Capture: return GetCapture() == button;
        case Act::Release: return ReleaseCapture();
        case Act::PaintWithDc: {
            // As large as the button. The device context is passed in wParam of WM_PAINT, and the
            // drawing goes there without the window having to be invalid.
            DibSurface surface(120, 30);
            parent_.painting = true;
            LRESULT result = Message(button, WM_PAINT, reinterpret_cast<WPARAM>(surface.dc()), 0);
            parent_.painting = false;
            return result;
        }
        case Act::Send: break;
        }
        // Zeroed for each step, so nothing is left from the one before. What a message writes here
        // is not compared, only its return value.
        BYTE buffer[256] = {};
        LPARAM lParam = step.lParam;
        if (step.arg == Arg::Buffer)
            lParam = reinterpret_cast<LPARAM>(buffer);
        else if (step.arg == Arg::Icon)
            lParam = reinterpret_cast<LPARAM>(icon_);
        else if (step.arg == Arg::ImageList) {
            // Static, so the pointer stays valid after the step. It is filled each time because
            // the image list belongs to the current test.
            static BUTTON_IMAGELIST list;
            list = BUTTON_IMAGELIST{images_, {1, 1, 1, 1}, BUTTON_IMAGELIST_ALIGN_LEFT};
            lParam = reinterpret_cast<LPARAM>(&list);
        }
        // For the two image messages the answer is then reduced to 1 for the test's own icon, 2
        // for another handle and 0 for none.
        LRESULT result = Message(button, step.message, step.wParam, lParam);
        // Handles are compared as present or absent; their values differ by nature.
        if (step.message == BM_GETIMAGE || step.message == BM_SETIMAGE)
            result = result == reinterpret_cast<LRESULT>(icon_) ? 1 : result != 0 ? 2 : 0;
        return result;
    }

    // Creates a button, puts the watcher in front of it, plays the steps and reads the final
    // state. The button is destroyed before returning, so that no earlier one is left for an
    // automatic radio button to clear as part of its group.
    Observed Run(DWORD style, const Sequence& sequence, bool stock) {
        Observed seen;
        HWND button = Create(style, stock);
        EXPECT_NE(nullptr, button);
        // A failed creation returns an empty record, and the comparison in the main test allows
        // for results shorter than the steps.
        if (button == nullptr)
            return seen;
        g_WatchedNext = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Watcher)));
        // Recording starts after the creation and ends before the final queries, so the lists hold
        // only what the steps caused.
        parent_.listening = &seen;
        g_Watching = &seen;
        for (const Step& step : sequence.steps)
            seen.results.push_back(Perform(button, step));
        g_Watching = nullptr;
        parent_.listening = nullptr;
        seen.state = Message(button, BM_GETSTATE, 0, 0);
        seen.check = Message(button, BM_GETCHECK, 0, 0);
        seen.dlgCode = Message(button, WM_GETDLGCODE, 0, 0);
        seen.style = static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE));
        // Gives up the focus while nothing is recorded, so that the next button starts without it
        // and its first focus step is a real change.
        SetFocus(nullptr);
        DestroyWindow(button);
        return seen;
    }

    FrameImageTheme theme_;
    std::unique_ptr<CommonControls6> context_;
    ParityParent parent_;
    WNDPROC stock_ = nullptr;
    WNDPROC saved_ = nullptr;
    HICON icon_ = nullptr;
    HIMAGELIST images_ = nullptr;
};

// One string makes a failed comparison readable in the output. Each entry ends with a semicolon
// and a space, which the search for "stage 2;" further down relies on.
std::string Join(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += line + "; ";
    return all;
}

} // namespace

TEST_P(ButtonParityTest, EveryTypeAnswersAsTheStockButton) {
    for (const ButtonType& type : kTypes) {
        if (type.commonControls6Only && GetParam().context != Context::CommonControls6)
            continue;
        for (const Sequence& sequence : Sequences()) {
            SCOPED_TRACE(std::string(type.name) + ": " + sequence.what);
            // Both runs use the same sequence, style and parent, one after the other, so a
            // difference comes from the procedure behind the button.
            Observed stock = Run(type.style, sequence, true);
            Observed library = Run(type.style, sequence, false);
            // The second bound matters when the stock button could not be created and its results
            // are empty.
            for (size_t i = 0; i < sequence.steps.size() && i < stock.results.size(); ++i) {
                LRESULT deliberate = DeliberateAnswer(GetParam().context, type, sequence.steps[i]);
                // The expected difference is written over the stock answer, so a deliberate one is
                // checked as strictly as the others. A library that suddenly answered like the
                // stock button would fail as well.
                if (deliberate != -1)
                    stock.results[i] = deliberate;
            }
            EXPECT_EQ(stock.results, library.results);
            EXPECT_EQ(Join(stock.parent), Join(library.parent));
            EXPECT_EQ(Join(stock.painting), Join(library.painting));
            EXPECT_EQ(Join(stock.watched), Join(library.watched));
            EXPECT_EQ(stock.state, library.state);
            EXPECT_EQ(stock.check, library.check);
            EXPECT_EQ(stock.dlgCode, library.dlgCode);
            EXPECT_EQ(stock.style, library.style);
        }
    }
}

// A parent's custom-draw answers are followed as the stock button follows them: a
// skipped paint leaves the DC as it was, a postpaint stage comes when asked for.
TEST_P(ButtonParityTest, CustomDrawAnswersAreHonoured) {
    if (GetParam().context != Context::CommonControls6)
        GTEST_SKIP() << "user32's button sends no custom draw";
    for (LRESULT answer : {LRESULT(CDRF_SKIPDEFAULT), LRESULT(CDRF_NOTIFYPOSTPAINT)}) {
        // Stays set after the loop. The last value asks for a postpaint stage, and the final check
        // of this test depends on it.
        parent_.prepaintAnswer = answer;
        for (DWORD style : {DWORD(BS_PUSHBUTTON), DWORD(BS_AUTOCHECKBOX)}) {
            SCOPED_TRACE(std::to_string(answer) + " " + std::to_string(style));
            Sequence paint = {"paint", {Do(Act::PaintWithDc)}};
            Observed stock = Run(style, paint, true);
            Observed library = Run(style, paint, false);
            EXPECT_EQ(Join(stock.painting), Join(library.painting));
            // The comparison above covers the traffic only, so a further library button is drawn
            // to look at the pixels.
            HWND button = Create(style, false);
            DibSurface surface(120, 30);
            surface.Fill(0xFF123456);
            SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.dc()), PRF_CLIENT);
            // The pixel in the middle must keep its fill when the paint is skipped, and must have
            // changed when it is not. Comparing the two truth values covers both cases in one
            // line.
            EXPECT_EQ(answer == CDRF_SKIPDEFAULT, surface.Colour(60, 15) == RGB(0x12, 0x34, 0x56));
            DestroyWindow(button);
        }
    }
    // Stage 2 is CDDS_POSTPAINT. Two buttons that both left it out would agree in the loop, so its
    // presence in the library's traffic is checked separately.
    EXPECT_NE(std::string::npos,
              Join(Run(BS_PUSHBUTTON, {"paint", {Do(Act::PaintWithDc)}}, false).painting).find("stage 2;"));
}

// The version 6 button's image beside the caption: shown before it, and measured.
TEST_P(ButtonParityTest, ImageBesideTheCaptionIsDrawnAndMeasured) {
    if (GetParam().context != Context::CommonControls6)
        GTEST_SKIP() << "user32's button takes no image beside its caption";
    HWND button = Create(BS_PUSHBUTTON, false);
    SetWindowTextW(button, L"A caption wider than three heights");
    SIZE plain = {};
    SendMessageW(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&plain));
    // A solid green square of 10 by 10 pixels, a colour that can be counted exactly in the picture
    // below.
    std::vector<uint32_t> pixels(size_t(10) * 10, 0xFF00FF00);
    HBITMAP image = MakeDib(10, 10, pixels);
    // The answer is the image that was set before, and there was none.
    EXPECT_EQ(0, Message(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image)));
    EXPECT_EQ(reinterpret_cast<LRESULT>(image), Message(button, BM_GETIMAGE, IMAGE_BITMAP, 0));
    // The image is a bitmap, so the question for an icon must find nothing.
    EXPECT_EQ(0, Message(button, BM_GETIMAGE, IMAGE_ICON, 0));
    SIZE widened = {};
    SendMessageW(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&widened));
    // The widened button has to hold at least the 10 pixels of the image in addition to the
    // caption.
    EXPECT_GE(widened.cx, plain.cx + 10);
    // The short caption leaves room for the image and the text together within the 120 pixels of
    // the button.
    SetWindowTextW(button, L"Go");
    DibSurface surface(120, 30);
    SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.dc()), PRF_CLIENT);
    // The left edge starts at 120, just outside the picture, and keeps that value if no green
    // pixel is found.
    int green = 0, greenLeft = 120;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x)
            if (surface.Colour(x, y) == RGB(0, 255, 0)) {
                ++green;
                greenLeft = std::min(greenLeft, x);
            }
    // Exactly 10 times 10 pixels, so the image is neither scaled, cut off, blended nor covered by
    // the text.
    EXPECT_EQ(100, green);
    EXPECT_EQ(3, greenLeft); // at the content's left edge
    // The bitmap still belongs to the test after BM_SETIMAGE, so the button goes first and the
    // image is deleted after it.
    DestroyWindow(button);
    DeleteObject(image);
}

namespace {

// The procedure behind the subclass below. One variable is enough, as one button at a time is
// given this subclass.
WNDPROC g_AnsweredNext = nullptr;

// A subclass that answers WM_GETTEXT with a text of its own.
LRESULT CALLBACK AnswerOtherText(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The type of the window decides whether the buffer holds wide or ANSI characters. The size in
    // wParam counts the terminating zero, and the copy is cut to fit; the answer is the length
    // without it.
    if (message == WM_GETTEXT && IsWindowUnicode(window)) {
        lstrcpynW(reinterpret_cast<wchar_t*>(lParam), L"Zzzzzz", static_cast<int>(wParam));
        return lstrlenW(reinterpret_cast<wchar_t*>(lParam));
    }
    if (message == WM_GETTEXT) {
        lstrcpynA(reinterpret_cast<char*>(lParam), "Zzzzzz", static_cast<int>(wParam));
        return lstrlenA(reinterpret_cast<char*>(lParam));
    }
    return CallWindowProcW(g_AnsweredNext, window, message, wParam, lParam);
}

// Returns the 3600 pixels of a button row by row, so that two pictures can be compared with one
// operator.
std::vector<COLORREF> Printed(HWND button) {
    DibSurface surface(120, 30);
    SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.dc()), PRF_CLIENT);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x)
            pixels.push_back(surface.Colour(x, y));
    return pixels;
}

} // namespace

// The caption is read as the stock button of the class reads it: user32's shows the text
// the window keeps, whatever a subclass answers to WM_GETTEXT; the common controls' one
// asks (Wine's does).
TEST_P(ButtonParityTest, CaptionIsReadAsTheStockButtonReadsIt) {
    // Entry 0 is for the stock button, entry 1 for the library's.
    bool showsKept[2] = {};
    for (bool stock : {true, false}) {
        SCOPED_TRACE(stock ? "stock" : "library");
        // Three buttons tell which text is drawn. The first keeps its caption, the second has the
        // same caption but a subclass that reports another text, and the third really has that
        // other text. The picture of the second must equal one of the other two.
        HWND kept = Create(BS_PUSHBUTTON, stock);
        HWND answered = Create(BS_PUSHBUTTON, stock);
        HWND other = Create(BS_PUSHBUTTON, stock);
        SetWindowTextW(other, L"Zzzzzz");
        g_AnsweredNext = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(answered, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AnswerOtherText)));
        wchar_t read[16] = {};
        GetWindowTextW(answered, read, 16);
        // Makes sure the subclass is in place and answering; otherwise the picture would say
        // nothing about how the caption is read.
        EXPECT_STREQ(L"Zzzzzz", read);
        std::vector<COLORREF> shown = Printed(answered);
        // If both captions looked the same, the checks that follow would hold whatever text was
        // drawn.
        EXPECT_NE(Printed(kept), Printed(other)) << "the two captions look different";
        EXPECT_TRUE(shown == Printed(kept) || shown == Printed(other));
        showsKept[stock ? 0 : 1] = shown == Printed(kept);
        for (HWND button : {kept, answered, other})
            DestroyWindow(button);
    }
    // In the common controls' context either way of reading is accepted, as long as the library
    // does what the stock button there does. In the default context the kept text is required.
    EXPECT_EQ(showsKept[0], showsKept[1]);
    if (GetParam().context == Context::Default)
        EXPECT_TRUE(showsKept[1]);
}

// Runs each test four times, once for each pairing of context and character set. The process is
// shared, so the class exchange made by the first test of a context serves the later ones.
INSTANTIATE_TEST_SUITE_P(Contexts, ButtonParityTest,
                         testing::Values(Variant{Context::Default, Charset::Ansi},
                                         Variant{Context::Default, Charset::Wide},
                                         Variant{Context::CommonControls6, Charset::Ansi},
                                         Variant{Context::CommonControls6, Charset::Wide}),
                         NameOf);
