// The library's animation control: opening clips from files and resources, the frames
// it finds, play ranges, notifications, the pixels of frame k after k timer steps in
// every codec, and transparency over a restyled dialog.
#include <windows.h>
#include <commctrl.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include "core/Library.h"
#include "restyle/AnimateControl.h"
#include "restyle/SubclassData.h"
#include "KalvoxTheme.h"
#include "support/AviWriter.h"
#include "support/DibSurface.h"
#include "support/RecordingParent.h"
#include "support/TestPaths.h"
#include "support/TestWindow.h"

#include <string>
#include <vector>

using namespace avi_writer;

namespace {

constexpr wchar_t kClassName[] = L"KalvoxTestAnimate";
// Frames of the tests' own clips last ten seconds, so that only the steps a test sends
// itself move them on.
constexpr uint32_t kSlowFrame = 10000000;
// Values are written 0xRRGGBB. Frame k of a clip made here is filled with entry k % 10, so a
// single pixel tells which frame is shown as long as the clip has no more than ten frames.
const uint32_t kOwnColours[] = {0xC01020, 0x20C040, 0x3050D0, 0xF0E0D0, 0x808000,
                                0x008080, 0x800080, 0x404040, 0xA0A0A0, 0x102030};
// The colours of the four frames in tests/data/avi (make-clips.sh).
const uint32_t kProducerColours[] = {0xC83214, 0x1EB43C, 0x2846D2, 0xF0F0F0};

// A COLORREF keeps red in its lowest byte, so the bytes change places: 0xC01020 becomes
// 0x002010C0. Without this step red and blue would be mixed up in the comparisons.
COLORREF ToColorRef(uint32_t rgb) {
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Called by the setup of each test, so the flag keeps the class from being registered twice in one
// process. It holds the outcome of RegisterClassW, and a failed attempt is made again for the next
// test.
void RegisterAnimateClass() {
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSW wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = AnimateWndProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    registered = RegisterClassW(&wc) != 0;
}

// The pixel function ignores its coordinates, so each frame is one solid colour. A negative height
// goes into the clip and to RawFrame unchanged, which is how the codec test gets its top-down
// clip.
Clip RgbClip(int frames, int height = 6) {
    Clip clip;
    clip.height = height;
    clip.microSecPerFrame = kSlowFrame;
    for (int i = 0; i < frames; ++i)
        clip.frames.push_back(RawFrame(8, height, 24, [i](int, int) { return kOwnColours[i % 10]; }));
    return clip;
}

// The palette is the table of own colours and the pixels of frame i hold index i % 10. An RLE
// frame therefore shows the same colour as the RGB frame of that number, and both are checked
// against one table.
Clip Rle8Clip(int frames) {
    Clip clip;
    clip.bitCount = 8;
    clip.compression = 1;
    clip.handler = "RLE ";
    clip.microSecPerFrame = kSlowFrame;
    clip.palette.assign(kOwnColours, kOwnColours + 10);
    clip.clrUsed = 10;
    for (int i = 0; i < frames; ++i)
        clip.frames.push_back(Rle8Frame(8, 6, [i](int, int) { return i % 10; }));
    return clip;
}

// Starts from an RLE clip without frames to take over its palette, bit depth and slow rate, then
// replaces the compression and the handler and adds raw frames made of palette indices.
Clip Palette8Clip(int frames) {
    Clip clip = Rle8Clip(0);
    clip.compression = 0;
    clip.handler = "DIB ";
    for (int i = 0; i < frames; ++i)
        clip.frames.push_back(RawFrame(8, 6, 8, [i](int, int) { return uint32_t(i % 10); }));
    return clip;
}

std::string Save(const char* name, const Bytes& bytes) {
    return WriteScratchFile(name, bytes);
}

// Returns an empty string when the file cannot be opened and reports nothing itself. A test
// notices a missing clip by what follows, such as the search for MSVC that finds nothing in the
// codec test.
std::string ReadData(const char* name) {
    std::string path = TestDataPath((std::string("avi\\") + name).c_str());
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    std::string bytes;
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    bytes.resize(GetFileSize(file, nullptr));
    DWORD read = 0;
    ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr);
    CloseHandle(file);
    // ReadFile may deliver less than was asked for, and the count stays 0 if it fails, so the
    // string is cut to the bytes that arrived.
    bytes.resize(read);
    return bytes;
}

// Marks a window as a restyled dialog for the scope.
struct RestyledParent {
    // The record is enabled before it is attached, so the window does not start out with a
    // disabled one. This object owns the record and frees it.
    explicit RestyledParent(HWND window)
        : window(window), record(NewTaggedRecord<SUBCLASSDATA>(RecordKind::Dialog)) {
        record->enabled = 1;
        AttachTaggedRecord(window, record);
    }
    // Detaching comes first, since a window still tied to the record after the free would lead to
    // released memory. As a local of a test body, the object goes before the fixture's parent
    // window does.
    ~RestyledParent() {
        DetachTaggedRecord(window);
        FreeTaggedRecord(record);
    }
    HWND window;
    // Public so that a test can clear enabled while the record stays attached.
    SUBCLASSDATA* record;
};

// The tests give the theme's records their own values, over a theme loaded once as in
// every host: before any load the restyled controls keep the stock look.
class LoadedThemeEnvironment : public testing::Environment {
public:
    // A fatal failure here keeps GoogleTest from running the tests at all, instead of letting them
    // fail one by one on controls with the stock look.
    void SetUp() override { ASSERT_TRUE(LoadColorScheme(L"no theme file.thm")); }
};
// The initialiser runs before main, so the environment is known when the tests start. GoogleTest
// takes ownership and deletes it; the variable exists only to make the call happen.
testing::Environment* const kLoadedTheme = testing::AddGlobalTestEnvironment(new LoadedThemeEnvironment);

// Holds one control at a time under a parent that records what it receives. Tests mostly go
// through Create, Open, Play and Tick in that order, then read the notifications with Codes and
// the picture with Pixel.
class AnimateControlTest : public testing::Test {
protected:
    void SetUp() override { RegisterAnimateClass(); }
    // The parent is a member and is destroyed after TearDown, so the child control goes while its
    // parent still exists.
    void TearDown() override {
        if (control_ != nullptr)
            DestroyWindow(control_);
    }

    // Replaces the previous control, if there is one. Identifier 7 is the one Codes expects, and
    // the parent's list is emptied last so that traffic from the creation does not count. With the
    // default size of 0 by 0, a size seen later comes from opening a clip.
    HWND Create(DWORD style = 0, int width = 0, int height = 0) {
        if (control_ != nullptr)
            DestroyWindow(control_);
        control_ = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | style, 10, 10, width, height,
                                   parent_.hwnd(), HMENU(7), GetModuleHandleW(nullptr), nullptr);
        parent_.received.clear();
        return control_;
    }
    // ACM_OPENA lies above WM_USER, where Windows converts no text between character sets, so the
    // ANSI path reaches the control as it is although the class is a wide one.
    BOOL Open(const std::string& path) {
        return BOOL(SendMessageA(control_, ACM_OPENA, 0, reinterpret_cast<LPARAM>(path.c_str())));
    }
    // Both frame numbers travel as words of one LPARAM, so -1 arrives as 0xFFFF. As the end it
    // means the last frame; as the start it means the start frame already set.
    BOOL Play(DWORD repeat, int from, int to) {
        return BOOL(SendMessageW(control_, ACM_PLAY, repeat, MAKELPARAM(WORD(from), WORD(to))));
    }
    // Sending the timer message calls the window procedure directly, so the step is complete when
    // this returns, without a message loop or waiting.
    void Tick() { SendMessageW(control_, WM_TIMER, 1, 0); }
    // The notification codes the parent received, in order.
    std::vector<int> Codes() {
        std::vector<int> codes;
        for (const RecordingParent::Received& r : parent_.received)
            if (r.message == WM_COMMAND) {
                // WM_COMMAND carries the control's identifier in the low word and the notification
                // code in the high word. This is an EXPECT because a fatal assertion cannot stand
                // in a function that returns a value.
                EXPECT_EQ(7, LOWORD(r.wParam));
                codes.push_back(HIWORD(r.wParam));
            }
        return codes;
    }
    // Has the control print into a fresh bitmap, so nothing depends on what is on the screen. The
    // bitmap starts out magenta, and a pixel that is still magenta was left unpainted. The given
    // size must be large enough to contain the point.
    COLORREF Pixel(int x, int y, int width = 8, int height = 6) {
        DibSurface surface(width, height);
        surface.Fill(0xFF00FF);
        SendMessageW(control_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.dc()), PRF_CLIENT);
        return surface.Colour(x, y);
    }
    SIZE WindowSize() {
        RECT r;
        GetWindowRect(control_, &r);
        return {r.right - r.left, r.bottom - r.top};
    }

    RecordingParent parent_{200, 150};
    HWND control_ = nullptr;
};

} // namespace

TEST_F(AnimateControlTest, OpeningShowsFrameZeroSizesTheControlAndStopsBeforeStart) {
    Create();
    EXPECT_TRUE(Open(Save("open.avi", Write(RgbClip(3)))));
    EXPECT_EQ(8, WindowSize().cx);
    EXPECT_EQ(6, WindowSize().cy);
    // Without ACS_AUTOPLAY, opening alone gives a stop followed by a start, even though no clip
    // was open before.
    EXPECT_EQ((std::vector<int>{ACN_STOP, ACN_START}), Codes());
    EXPECT_EQ(ToColorRef(kOwnColours[0]), Pixel(3, 3));
}

TEST_F(AnimateControlTest, AHostileMainHeaderDoesNotSizeTheControl) {
    Bytes file = Write(RgbClip(2));
    // Adding 8 skips the chunk's identifier and size, and 32 skips the eight DWORD fields in front
    // of dwWidth.
    size_t at = file.find("avih") + 8 + 32; // dwWidth, then dwHeight
    const uint32_t huge = 32767;
    // Four bytes replace four bytes, so the chunk sizes written in the file stay right and the two
    // fields are all that is changed.
    file.replace(at, 4, Bytes(reinterpret_cast<const char*>(&huge), 4));
    file.replace(at + 4, 4, Bytes(reinterpret_cast<const char*>(&huge), 4));
    Create();
    EXPECT_TRUE(Open(Save("hostile.avi", file)));
    // The main header now claims 32767 by 32767, so the expected 8 by 6 can come only from the
    // stream's own format.
    EXPECT_EQ(8, WindowSize().cx);
    EXPECT_EQ(6, WindowSize().cy);
}

TEST_F(AnimateControlTest, FrameKAfterKStepsInEveryCodec) {
    struct Case {
        const char* name;
        Bytes file;
        // One expected colour for each frame, indexed by the number of timer steps taken.
        const uint32_t* colours;
        int frames;
        // How far a colour may be off, as passed to NearColour: 0 where the pixels are stored
        // exactly, more where the encoding changed them.
        int tolerance;
        int width, height;
    };
    Clip topDown = RgbClip(4, -6);
    Bytes lowerHandler = ReadData("msvideo1.avi");
    // The assertion also catches a data file that could not be read, as the string is empty then.
    // Only the first occurrence is changed, and the length stays the same.
    size_t handler = lowerHandler.find("MSVC");
    ASSERT_NE(std::string::npos, handler);
    lowerHandler.replace(handler, 4, "msvc");
    std::vector<Case> cases = {
        {"rgb24", Write(RgbClip(4)), kOwnColours, 4, 0, 8, 6},
        {"top-down rgb24", Write(topDown), kOwnColours, 4, 0, 8, 6},
        {"rle8", Write(Rle8Clip(4)), kOwnColours, 4, 0, 8, 6},
        {"palette8", Write(Palette8Clip(4)), kOwnColours, 4, 0, 8, 6},
        {"ffmpeg rawvideo bgr24", ReadData("raw24.avi"), kProducerColours, 4, 0, 32, 24},
        // ffmpeg dithers into its fixed 8-bit palette.
        {"ffmpeg rawvideo pal8", ReadData("raw8.avi"), kProducerColours, 4, 64, 32, 24},
        {"ffmpeg msvideo1", ReadData("msvideo1.avi"), kProducerColours, 4, 8, 32, 24},
        {"ffmpeg msvideo1, handler 'msvc'", lowerHandler, kProducerColours, 4, 8, 32, 24},
        {"ffmpeg cinepak", ReadData("cinepak.avi"), kProducerColours, 4, 24, 32, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Create();
        ASSERT_TRUE(Open(Save("codec.avi", c.file)));
        EXPECT_EQ(c.width, WindowSize().cx);
        EXPECT_EQ(c.height, WindowSize().cy);
        ASSERT_TRUE(Play(1, 0, -1));
        // Play draws frame 0 at once, so frame k needs k steps: a clip of four frames is seen
        // whole after three ticks.
        for (int k = 0; k < c.frames; ++k) {
            if (k > 0)
                Tick();
            // Two points: a top-down image drawn bottom-up would show another row.
            for (POINT p : {POINT{1, 0}, POINT{c.width - 2, c.height - 1}}) {
                COLORREF seen = Pixel(p.x, p.y, c.width, c.height);
                EXPECT_TRUE(NearColour(ToColorRef(c.colours[k]), seen, c.tolerance))
                    << "frame " << k << " at " << p.x << "," << p.y << ": " << std::hex << seen;
            }
        }
        DestroyWindow(control_);
        // Create and TearDown destroy whatever handle is left here, so it is cleared along with
        // the window.
        control_ = nullptr;
    }
}

// Ten frames make 0 to 9 the valid numbers. The calls build on each other: the refused 5 to 3
// leaves 5 as the start, the next one plays 5 to 7 from there, and the request made during that
// play is ignored. Changing the order changes the expected colours.
TEST_F(AnimateControlTest, PlayRangesAndTheirResults) {
    Create();
    ASSERT_TRUE(Open(Save("ten.avi", Write(RgbClip(10)))));
    EXPECT_FALSE(Play(1, 0, 10)); // to = the frame count
    EXPECT_FALSE(Play(1, 5, 3));
    // The refused request kept its from: -1 starts there.
    EXPECT_TRUE(Play(1, -1, 7));
    EXPECT_EQ(ToColorRef(kOwnColours[5]), Pixel(3, 3));
    // Playing already: TRUE, and nothing changes.
    EXPECT_TRUE(Play(1, 0, 0));
    EXPECT_EQ(ToColorRef(kOwnColours[5]), Pixel(3, 3));
    Tick();
    EXPECT_EQ(ToColorRef(kOwnColours[6]), Pixel(3, 3));
    // Without this stop the next request would be ignored as one made during play.
    EXPECT_TRUE(SendMessageW(control_, ACM_STOP, 0, 0));
    EXPECT_TRUE(Play(1, 0, 0xFFFF));
    // Frame 0 is up already, so nine ticks lead to frame 9, the last one.
    for (int k = 1; k < 10; ++k)
        Tick();
    EXPECT_EQ(ToColorRef(kOwnColours[9]), Pixel(3, 3));
}

TEST_F(AnimateControlTest, NotificationsOfAPassAStopAndARepeat) {
    Create();
    ASSERT_TRUE(Open(Save("three.avi", Write(RgbClip(3)))));
    // Opening left a stop and a start in the list, which would hide what Play itself sends.
    parent_.received.clear();
    ASSERT_TRUE(Play(1, 0, -1));
    Tick();
    EXPECT_EQ((std::vector<int>{ACN_START}), Codes());
    Tick(); // the last frame ends the only pass
    EXPECT_EQ((std::vector<int>{ACN_START, ACN_STOP}), Codes());
    // Stopped: ACM_STOP still answers TRUE and notifies.
    EXPECT_TRUE(SendMessageW(control_, ACM_STOP, 0, 0));
    EXPECT_EQ((std::vector<int>{ACN_START, ACN_STOP, ACN_STOP}), Codes());

    parent_.received.clear();
    // The frames shown are 1, 2, 1, 2. The first appears with Play, so three ticks finish both
    // passes, and going back to frame 1 sends no notification.
    ASSERT_TRUE(Play(2, 1, 2)); // two passes over frames 1 and 2
    for (int step = 0; step < 3; ++step)
        Tick();
    EXPECT_EQ((std::vector<int>{ACN_START, ACN_STOP}), Codes());
    EXPECT_EQ(ToColorRef(kOwnColours[2]), Pixel(3, 3));

    // No clip: ACM_STOP and ACM_PLAY answer FALSE and say nothing.
    ASSERT_FALSE(SendMessageW(control_, ACM_OPENW, 0, 0));
    parent_.received.clear();
    EXPECT_FALSE(SendMessageW(control_, ACM_STOP, 0, 0));
    EXPECT_FALSE(Play(1, 0, -1));
    EXPECT_TRUE(Codes().empty());
}

TEST_F(AnimateControlTest, JunkRecordListsAndAShortMovieFindTheirFrames) {
    struct Case {
        const char* name;
        Clip clip;
        int found;
    };
    Clip junk = RgbClip(4);
    junk.junkBetweenFrames = true;
    Clip records = RgbClip(4);
    records.recordLists = true;
    Clip rleRecords = Rle8Clip(4);
    rleRecords.recordLists = true;
    rleRecords.junkBetweenFrames = true;
    Clip shortMovie = RgbClip(3);
    // The header promises eight frames while three are written, so the control must go by the
    // frames it finds.
    shortMovie.totalFrames = 8;
    std::vector<Case> cases = {{"junk", junk, 4},
                               {"rec lists", records, 4},
                               {"rle8 in rec lists", rleRecords, 4},
                               {"short movi", shortMovie, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Create();
        ASSERT_TRUE(Open(Save("found.avi", Write(c.clip))));
        // The frame count itself is one past the last valid number. For the short movie, 3 is
        // refused although its header speaks of eight.
        EXPECT_FALSE(Play(1, 0, c.found));
        ASSERT_TRUE(Play(1, 0, -1));
        parent_.received.clear();
        for (int k = 1; k < c.found; ++k) {
            Tick();
            EXPECT_EQ(ToColorRef(kOwnColours[k]), Pixel(3, 3)) << k;
        }
        // The single stop shows that the pass ended on the last frame found. With one frame more
        // in the control's count, play would still be running here.
        EXPECT_EQ((std::vector<int>{ACN_STOP}), Codes());
    }
}

TEST_F(AnimateControlTest, ResourcesByNumberAndNameAndFilesByAnsiPath) {
    Create();
    HINSTANCE self = GetModuleHandleW(nullptr);
    // With 0 as the instance the control has to find the resource by itself; the next open passes
    // the module handle.
    EXPECT_TRUE(SendMessageW(control_, ACM_OPENW, 0, reinterpret_cast<LPARAM>(MAKEINTRESOURCEW(101))));
    EXPECT_EQ(32, WindowSize().cx);
    EXPECT_TRUE(NearColour(ToColorRef(kProducerColours[0]), Pixel(5, 5, 32, 24), 8));
    EXPECT_TRUE(SendMessageW(control_, ACM_OPENW, WPARAM(self), reinterpret_cast<LPARAM>(L"NAMEDCLIP")));
    EXPECT_EQ(ToColorRef(kProducerColours[0]), Pixel(5, 5, 32, 24));
    // Resource names are matched without regard to case, so the lower-case ANSI name finds the
    // clip opened above as NAMEDCLIP.
    EXPECT_TRUE(SendMessageA(control_, ACM_OPENA, 0, reinterpret_cast<LPARAM>("namedclip")));
    std::string path = Save("by path.avi", Write(RgbClip(2)));
    EXPECT_TRUE(Open(path));
    EXPECT_EQ(8, WindowSize().cx);

    EXPECT_FALSE(SendMessageW(control_, ACM_OPENW, 0, reinterpret_cast<LPARAM>(MAKEINTRESOURCEW(999))));
    EXPECT_FALSE(Open(path + ".missing"));
    // A clip was open before the two failed attempts, so this refusal shows that a failed open
    // does not leave the old clip in place.
    EXPECT_FALSE(SendMessageW(control_, ACM_PLAY, 1, MAKELPARAM(0, 0xFFFF)));
}

TEST_F(AnimateControlTest, DamagedClipsFailToOpenAndLeaveItClosed) {
    Bytes good = Write(RgbClip(3));
    Clip shortFormat = RgbClip(3);
    // A BITMAPINFOHEADER takes 40 bytes, so 20 end in the middle of it.
    shortFormat.formatSize = 20;
    Clip noTable = Rle8Clip(3);
    noTable.dropFormatTable = true;
    Clip noFrames = RgbClip(0);
    Clip unknownCodec = RgbClip(3);
    // The format and the stream header both name the unknown codec, so neither of them leads to a
    // decompressor.
    unknownCodec.compression = mmioFOURCC('Z', 'Z', 'Z', 'Z');
    unknownCodec.handler = "ZZZZ";
    // The "no movi" case cuts 8 bytes before the word, which also takes away the LIST identifier
    // and its size. The "not AVI" case replaces bytes 8 to 11, the form type of the RIFF header.
    std::vector<std::pair<const char*, Bytes>> cases = {
        {"cut in the headers", good.substr(0, 120)},
        {"no movi", good.substr(0, good.find("movi") - 8)},
        {"not AVI", good.substr(0, 8) + "WAVE" + good.substr(12)},
        {"short format", Write(shortFormat)},
        {"palette without colour table", Write(noTable)},
        {"no frames", Write(noFrames)},
        {"no decompressor", Write(unknownCodec)},
    };
    Create();
    for (const auto& c : cases) {
        // Each case starts from an open clip, so the stop notice and the refused Play below show
        // that the old clip was closed by the failed open.
        ASSERT_TRUE(Open(Save("good.avi", good)));
        parent_.received.clear();
        EXPECT_FALSE(Open(Save("damaged.avi", c.second))) << c.first;
        // Closing the previous clip was the only notice.
        EXPECT_EQ((std::vector<int>{ACN_STOP}), Codes()) << c.first;
        EXPECT_FALSE(Play(1, 0, -1)) << c.first;
    }
}

TEST_F(AnimateControlTest, AFrameShorterThanItsImageShowsNoForeignBytes) {
    Clip clip = RgbClip(2);
    // A row of 8 pixels with 3 bytes each takes 24 bytes and needs no padding, so 120 of the
    // frame's 144 bytes are absent.
    clip.frames[1].resize(24); // the bottom row only (rows are stored bottom first)
    Create();
    ASSERT_TRUE(Open(Save("short.avi", Write(clip))));
    ASSERT_TRUE(Play(1, 0, -1));
    Tick();
    EXPECT_EQ(ToColorRef(kOwnColours[1]), Pixel(3, 5));
    // The absent rows must come out black, not in the colour of frame 0, which was drawn just
    // before.
    EXPECT_EQ(RGB(0, 0, 0), Pixel(3, 0));
}

TEST_F(AnimateControlTest, AutoplayRunsOnTheTimerAtTheClipsRate) {
    Clip clip = RgbClip(10);
    clip.microSecPerFrame = 66666;
    Create(ACS_AUTOPLAY);
    ASSERT_TRUE(Open(Save("auto.avi", Write(clip))));
    // With ACS_AUTOPLAY the open gives a start alone, without the stop that comes first otherwise.
    EXPECT_EQ((std::vector<int>{ACN_START}), Codes());
    EXPECT_TRUE(Play(1, 0, 0)); // playing: nothing changes
    // The frames of a pass: the first drawn at once, then one each 66 ms.
    ASSERT_TRUE(SendMessageW(control_, ACM_STOP, 0, 0));
    parent_.received.clear();
    DWORD start = GetTickCount();
    ASSERT_TRUE(Play(1, 0, -1));
    // The start and the stop make two codes. A pass of ten frames has nine waits, about 594 ms, so
    // the limit of 5 seconds leaves ample room for a slow machine.
    ASSERT_TRUE(PumpUntil([&] { return Codes().size() == 2; }, 5000));
    DWORD elapsed = GetTickCount() - start;
    // Only a lower bound is checked, since a busy machine may take longer. The 20 ms allow for the
    // coarse steps of GetTickCount, which makes the limit 574 ms.
    EXPECT_GE(elapsed, 9u * 66 - 20);
    EXPECT_EQ(ToColorRef(kOwnColours[9]), Pixel(3, 3));
}

TEST_F(AnimateControlTest, CentredFramesAndStyleChanges) {
    Create(ACS_CENTER, 40, 30);
    ASSERT_TRUE(Open(Save("centre.avi", Write(RgbClip(2)))));
    EXPECT_EQ(40, WindowSize().cx); // not sized to the clip
    // The clip of 8 by 6 in a control of 40 by 30 starts at (40 - 8) / 2 = 16 and (30 - 6) / 2 =
    // 12, so this is its top-left pixel.
    EXPECT_EQ(ToColorRef(kOwnColours[0]), Pixel(16, 12, 40, 30));
    EXPECT_EQ(RGB(0xFF, 0, 0xFF), Pixel(2, 2, 40, 30));
    // The extended style does not reach the style copy.
    SetWindowLongPtrW(control_, GWL_EXSTYLE, 0);
    EXPECT_EQ(ToColorRef(kOwnColours[0]), Pixel(16, 12, 40, 30));
    // The call replaces the whole style, so child and visible are given again and only ACS_CENTER
    // goes. The frame then starts at the top-left corner.
    SetWindowLongPtrW(control_, GWL_STYLE, WS_CHILD | WS_VISIBLE);
    EXPECT_EQ(ToColorRef(kOwnColours[0]), Pixel(2, 2, 40, 30));
    EXPECT_EQ(HTTRANSPARENT, SendMessageW(control_, WM_NCHITTEST, 0, MAKELPARAM(12, 12)));
}

TEST_F(AnimateControlTest, TransparentOverARestyledDialogShowsItsBackground) {
    // A square of red on the key colour, the first frame's top-left pixel.
    Clip clip = RgbClip(0);
    clip.frames.push_back(
        RawFrame(8, 6, 24, [](int x, int y) { return x >= 2 && x < 6 && y >= 2 ? 0xFF0000u : 0x00FF00u; }));
    // A theme whose dialog gradient is one colour, so the slice under the control is that.
    const COLORREF dialogFace = RGB(0x33, 0x66, 0x99);
    // The theme's colours are global to the process, so the gradient is kept here and put back at
    // the end of the test.
    const GRADIENT kept = g_Colors.Dialog.Background;
    g_Colors.Dialog.Background = {dialogFace, dialogFace};
    RestyledParent restyled(parent_.hwnd());
    Create(ACS_TRANSPARENT);
    ASSERT_TRUE(Open(Save("key.avi", Write(clip))));
    EXPECT_EQ(dialogFace, Pixel(0, 0));
    EXPECT_EQ(dialogFace, Pixel(7, 5));
    EXPECT_EQ(RGB(0xFF, 0, 0), Pixel(3, 3));

    // The background of the control is the dialog's, only when the dialog is restyled.
    DibSurface surface(8, 6);
    surface.Fill(0);
    EXPECT_EQ(1, SendMessageW(control_, WM_ERASEBKGND, reinterpret_cast<WPARAM>(surface.dc()), 0));
    EXPECT_EQ(dialogFace, surface.Colour(4, 4));
    // The record stays attached and only its flag changes, so the control has to look at the flag
    // again for each erase.
    restyled.record->enabled = 0;
    // Clears the colour left by the first erase, which would otherwise still be there to read.
    surface.Fill(0);
    SendMessageW(control_, WM_ERASEBKGND, reinterpret_cast<WPARAM>(surface.dc()), 0);
    EXPECT_NE(dialogFace, surface.Colour(4, 4));
    g_Colors.Dialog.Background = kept;
}

TEST_F(AnimateControlTest, TakingOverTheStockClass) {
    HWND dummy = CreateWindowExW(0, ANIMATE_CLASSW, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, dummy);
    // Changing the class needs a window of it. The new procedure applies to windows created
    // afterwards, so the dummy has served its purpose and can go.
    SetClassLongPtrW(dummy, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(AnimateWndProc));
    DestroyWindow(dummy);
    // Create uses the test's own class, so the control is made directly here, with the same
    // identifier 7 that Codes checks.
    control_ = CreateWindowExW(0, ANIMATE_CLASSW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent_.hwnd(),
                               HMENU(7), GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, control_);
    parent_.received.clear();
    EXPECT_EQ(HTTRANSPARENT, SendMessageW(control_, WM_NCHITTEST, 0, 0));
    ASSERT_TRUE(Open(Save("stock.avi", Write(Rle8Clip(2)))));
    EXPECT_EQ((std::vector<int>{ACN_STOP, ACN_START}), Codes());
    EXPECT_EQ(ToColorRef(kOwnColours[0]), Pixel(3, 3));
}

TEST_F(AnimateControlTest, ThousandCyclesLeaveTheGdiHandlesAsTheyWere) {
    std::vector<std::string> clips = {Save("c1.avi", Write(RgbClip(3))), Save("c2.avi", Write(Rle8Clip(3))),
                                      Save("c3.avi", ReadData("msvideo1.avi")),
                                      Save("c4.avi", ReadData("cinepak.avi"))};
    RestyledParent restyled(parent_.hwnd());
    // Even rounds are plain and odd ones transparent. As each round opens clip i and then clip i +
    // 1, each of the four clips is opened in both styles. The first clip is closed by a null open,
    // while the second is still open when the next Create destroys the control.
    auto cycle = [&](int i) {
        Create(i % 2 ? ACS_TRANSPARENT : 0);
        Open(clips[size_t(i) % clips.size()]);
        Play(1, 0, -1);
        Tick();
        SendMessageW(control_, ACM_OPENW, 0, 0);
        Open(clips[size_t(i + 1) % clips.size()]);
    };
    for (int i = 0; i < 8; ++i)
        cycle(i); // decoders and caches that stay loaded once used
    DestroyWindow(control_);
    // Counted with no control alive, before and after, so the two numbers can be compared exactly.
    // One handle lost in each round would make a difference of 1000.
    int before = CountFreeGdiHandles();
    for (int i = 0; i < 1000; ++i)
        cycle(i);
    DestroyWindow(control_);
    control_ = nullptr;
    EXPECT_EQ(before, CountFreeGdiHandles());
}
