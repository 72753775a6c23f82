// The real system dialog, driven as a user would: names typed and Open pressed, files selected
// in its list, the preview pane read back from its controls. Each step waits for the state it
// needs, polled from a timer inside the dialog's own message loop.
#include "win/dialogs/open_picture_dialog.h"

#include <windows.h>

#include <cderr.h>
#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "error/exception.h"
#include "tests/bmp/bmp_test_support.h"
#include "win/dialogs/dialog_ids.h"
#include "win/dialogs/dialog_session.h"
#include "win/dialogs/placement.h"
#include "win/utf16.h"

namespace flimbrel::win {
namespace {

using bmp::test::Bytes;

// Polls before a step is given up on: long enough for a slow machine, short of hanging the run.
constexpr int kMostPolls = 6000;
constexpr UINT kPollMs = 10;

std::wstring textOf(HWND window)
{
    const int size = ::GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(size) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), size + 1)));
    return text;
}

std::wstring dialogText(HWND dialog, UINT message)
{
    wchar_t text[32768] = {};
    ::SendMessageW(dialog, message, std::size(text), reinterpret_cast<LPARAM>(text));
    return text;
}

// The system dialog of this thread that holds our pane, and the pane's page.
struct OpenDialog {
    HWND dialog = nullptr;
    HWND page = nullptr;

    HWND pane(int id) const { return ::GetDlgItem(page, id); }
    std::wstring label() const { return textOf(pane(IDC_PICTURE_LABEL)); }
    std::wstring caption() const { return textOf(pane(IDC_PICTURE)); }
    bool previewEnabled() const { return ::IsWindowEnabled(pane(IDC_PREVIEW_BUTTON)) != FALSE; }
    std::wstring folder() const { return dialogText(dialog, CDM_GETFOLDERPATH); }
    HWND nameBox() const
    {
        const HWND combo = ::GetDlgItem(dialog, cmb13);
        return combo != nullptr ? combo : ::GetDlgItem(dialog, edt1);
    }
    HWND fileList() const
    {
        const HWND view = ::FindWindowExW(dialog, nullptr, L"SHELLDLL_DefView", nullptr);
        return view != nullptr ? ::FindWindowExW(view, nullptr, L"SysListView32", nullptr) : nullptr;
    }
    void press(int id) const { click(dialog, id); }
    void pressPreview() const { click(page, IDC_PREVIEW_BUTTON); }
    static void click(HWND parent, int id)
    {
        ::PostMessageW(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(parent, id)));
    }
};

std::optional<OpenDialog> findOpenDialog()
{
    std::optional<OpenDialog> found;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM result) -> BOOL {
            for (HWND child = ::FindWindowExW(window, nullptr, L"#32770", nullptr); child != nullptr;
                 child = ::FindWindowExW(window, child, L"#32770", nullptr)) {
                if (::GetDlgItem(child, IDC_PICTURE_LABEL) != nullptr) {
                    *reinterpret_cast<std::optional<OpenDialog>*>(result) = OpenDialog{window, child};
                    return FALSE;
                }
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Selects the list's items whose labels start with `names` (none: every item), as clicks would.
bool selectInList(const OpenDialog& open, const std::vector<std::wstring>& names)
{
    const HWND list = open.fileList();
    if (list == nullptr) {
        return false;
    }
    LVITEMW none = {};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    LVITEMW chosen = none;
    chosen.state = LVIS_SELECTED | LVIS_FOCUSED;
    if (names.empty()) {
        chosen.state = LVIS_SELECTED;
        return ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(&chosen)) != 0;
    }
    for (const std::wstring& name : names) {
        LVFINDINFOW find = {};
        find.flags = LVFI_PARTIAL | LVFI_STRING;
        find.psz = name.c_str();
        const LRESULT item =
            ::SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find));
        if (item < 0) {
            return false;
        }
        ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&chosen));
    }
    return true;
}

// Runs `steps` in order while the dialog is up, each until it returns true. A step that never
// gets there fails the test by name and cancels the dialog, so that nothing hangs.
class DialogDriver {
public:
    struct Step {
        const char* what;
        std::function<bool(const OpenDialog&)> done;
    };

    explicit DialogDriver(std::vector<Step> steps) : steps_(std::move(steps))
    {
        current_ = this;
        timer_ = ::SetTimer(nullptr, 0, kPollMs, &DialogDriver::poll);
    }
    ~DialogDriver()
    {
        ::KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    bool finished() const { return next_ == steps_.size(); }
    const char* stuckAt() const { return stuck_; }
    // What the dialog showed when it got stuck.
    const std::string& seen() const { return seen_; }

private:
    static void CALLBACK poll(HWND, UINT, UINT_PTR, DWORD)
    {
        DialogDriver* self = current_;
        if (self == nullptr || self->finished() || self->stuck_ != nullptr) {
            return;
        }
        const std::optional<OpenDialog> open = findOpenDialog();
        if (open && self->steps_[self->next_].done(*open)) {
            ++self->next_;
            self->polls_ = 0;
        } else if (++self->polls_ > kMostPolls) {
            self->stuck_ = self->steps_[self->next_].what;
            if (open) {
                self->seen_ = "folder \"" + narrow(open->folder()) + "\", label \"" + narrow(open->label()) +
                              "\", caption \"" + narrow(open->caption()) + "\", Preview " +
                              (open->previewEnabled() ? "enabled" : "disabled");
                open->press(IDCANCEL);
            }
        }
    }

    static inline DialogDriver* current_ = nullptr;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int polls_ = 0;
    const char* stuck_ = nullptr;
    std::string seen_;
    UINT_PTR timer_ = 0;
};

class OpenDialogTest : public bmp::test::TempFolderTest {
protected:
    void SetUp() override
    {
        const HWND probe =
            ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        if (probe == nullptr) {
            GTEST_SKIP() << "Wine has no display to make windows on here (no X server): "
                            "scripts/check-windows.sh runs these tests on a virtual one";
        }
        ::DestroyWindow(probe);
        TempFolderTest::SetUp();
        folder_ = std::filesystem::canonical(folder_);
        wideFolder_ = widen(bmp::test::toUtf8(folder_));
        wchar_t before[MAX_PATH] = {};
        ::GetCurrentDirectoryW(MAX_PATH, before);
        before_ = before;
        ::SetCurrentDirectoryW(wideFolder_.c_str());
    }
    void TearDown() override
    {
        if (!before_.empty()) {
            ::SetCurrentDirectoryW(before_.c_str());
            TempFolderTest::TearDown();
        }
    }

    static Bytes bitmap(int width, int height)
    {
        bmp::BmpLayout layout;
        layout.width = width;
        layout.height = height;
        return bmp::writeBmp(layout,
                             std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), 0x2080c0));
    }
    std::string inFolder(const std::wstring& name) const { return narrow(wideFolder_ + L"\\" + name); }
    static std::wstring currentDirectory()
    {
        wchar_t folder[MAX_PATH] = {};
        ::GetCurrentDirectoryW(MAX_PATH, folder);
        return folder;
    }

    std::optional<std::vector<std::string>> run(OpenPictureDialog& dialog,
                                                std::vector<DialogDriver::Step> steps)
    {
        DialogDriver driver(std::move(steps));
        std::optional<std::vector<std::string>> chosen = dialog.execute(nullptr);
        EXPECT_EQ(driver.stuckAt(), nullptr)
            << "the dialog never got to: " << driver.stuckAt() << "; it showed " << driver.seen();
        EXPECT_TRUE(driver.finished());
        return chosen;
    }

    std::wstring wideFolder_;
    std::wstring before_;
};

TEST_F(OpenDialogTest, TypedNamesComeBackAsFullPathsAndTheFolderBecomesCurrent)
{
    write("a.bmp", bitmap(2, 2));
    write("b.bmp", bitmap(2, 2));
    const std::wstring elsewhere = widen(bmp::test::toUtf8(std::filesystem::temp_directory_path()));
    OpenPictureDialog dialog;
    const auto chosen =
        run(dialog, {
                        {"open in the current directory",
                         [&](const OpenDialog& open) { return open.folder() == wideFolder_; }},
                        {"type names, one that does not exist and has no extension",
                         [&](const OpenDialog& open) {
                             ::SetCurrentDirectoryW(
                                 elsewhere.c_str());  // the dialog itself must make the folder current
                             ::SetWindowTextW(open.nameBox(), L"\"b.bmp\" \"ghost\" \"a.bmp\"");
                             open.press(IDOK);
                             return true;
                         }},
                    });
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen,
              (std::vector<std::string>{inFolder(L"b.bmp"), inFolder(L"ghost"), inFolder(L"a.bmp")}));
    EXPECT_EQ(currentDirectory(), wideFolder_);
}

TEST_F(OpenDialogTest, PlacedAThirdOfTheWayDownTheActiveMonitor)
{
    OpenPictureDialog dialog;
    const RECT area = workAreaOf(::GetActiveWindow());
    RECT placed = {};
    run(dialog, {
                    {"the dialog is up and placed",
                     [&](const OpenDialog& open) {
                         ::GetWindowRect(open.dialog, &placed);
                         open.press(IDCANCEL);
                         return true;
                     }},
                });
    const POINT expected =
        thirdOfTheWayDown(SIZE{placed.right - placed.left, placed.bottom - placed.top}, area);
    EXPECT_EQ(placed.left, expected.x);
    EXPECT_EQ(placed.top, expected.y);
}

TEST_F(OpenDialogTest, PaneKeepsToTheRightEdgeWhenTheDialogIsResized)
{
    OpenPictureDialog dialog;
    RECT page = {}, picture = {}, label = {};
    run(dialog, {
                    {"make the dialog wider and taller",
                     [](const OpenDialog& open) {
                         RECT frame;
                         ::GetWindowRect(open.dialog, &frame);
                         ::SetWindowPos(open.dialog, nullptr, 0, 0, frame.right - frame.left + 200,
                                        frame.bottom - frame.top + 150, SWP_NOMOVE | SWP_NOZORDER);
                         return true;
                     }},
                    {"read the pane's place",
                     [&](const OpenDialog& open) {
                         ::GetClientRect(open.page, &page);
                         ::GetWindowRect(open.pane(IDC_PICTURE), &picture);
                         ::GetWindowRect(open.pane(IDC_PICTURE_LABEL), &label);
                         ::MapWindowPoints(nullptr, open.page, reinterpret_cast<POINT*>(&picture), 2);
                         ::MapWindowPoints(nullptr, open.page, reinterpret_cast<POINT*>(&label), 2);
                         open.press(IDCANCEL);
                         return true;
                     }},
                });
    const LONG margin = page.right - picture.right;
    EXPECT_GT(margin, 0);
    EXPECT_LT(margin, 20) << "the picture keeps to the right edge";
    EXPECT_GT(picture.bottom - picture.top, (page.bottom - page.top) / 2) << "and takes the height";
    EXPECT_EQ(label.left, picture.left);
    EXPECT_LT(label.bottom, picture.top) << "the label stands above the picture";
}

TEST_F(OpenDialogTest, NextOpeningStartsAtTheFirstFileChosenLastTimeAndCancelGivesNothing)
{
    std::filesystem::create_directory(folder_ / "frames");
    write("frames/first.bmp", bitmap(2, 2));
    write("frames/second.bmp", bitmap(2, 2));
    const std::wstring frames = wideFolder_ + L"\\frames";
    OpenPictureDialog dialog;
    ASSERT_TRUE(run(dialog, {
                                {"choose two files",
                                 [&](const OpenDialog& open) {
                                     ::SetWindowTextW(
                                         open.nameBox(),
                                         (L"\"" + frames + L"\\first.bmp\" \"second.bmp\"").c_str());
                                     open.press(IDOK);
                                     return true;
                                 }},
                            }));
    ::SetCurrentDirectoryW(wideFolder_.c_str());
    std::wstring name;
    const auto cancelled = run(dialog, {
                                           {"open in the first file's folder, its name filled in",
                                            [&](const OpenDialog& open) {
                                                name = textOf(open.nameBox());
                                                return open.folder() == frames;
                                            }},
                                           {"cancel",
                                            [](const OpenDialog& open) {
                                                open.press(IDCANCEL);
                                                return true;
                                            }},
                                       });
    EXPECT_FALSE(cancelled.has_value());
    EXPECT_NE(name.find(L"first.bmp"), std::wstring::npos) << narrow(name);
}

TEST_F(OpenDialogTest, PreviewPaneFollowsTheSelection)
{
    write("good.bmp", bitmap(5, 3));
    write("bad.bmp", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'});
    Bytes huge = bitmap(2, 2);
    bmp::test::put32(huge, 18, 12000);  // claims 12000 x 12000: one the decoder reads
    bmp::test::put32(huge, 22, 12000);
    write("huge.bmp", huge);
    OpenPictureDialog dialog;
    bool previewOpened = false;
    run(dialog,
        {
            {"nothing selected: an empty pane",
             [](const OpenDialog& open) {
                 return open.label() == L"Picture:" && open.caption() == L"(None)" && !open.previewEnabled();
             }},
            {"select a good picture", [](const OpenDialog& open) { return selectInList(open, {L"good"}); }},
            {"its size, its picture, the Preview button",
             [](const OpenDialog& open) {
                 return open.label() == L" (5x3)" && open.caption().empty() && open.previewEnabled();
             }},
            {"press Preview",
             [](const OpenDialog& open) {
                 open.pressPreview();
                 return true;
             }},
            {"a Preview window, which Esc closes",
             [&](const OpenDialog&) {
                 const HWND preview = ::FindWindowW(L"FlimbrelPreviewWindow", L"Preview");
                 if (preview == nullptr) {
                     return false;
                 }
                 previewOpened = (::GetWindowLongW(preview, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0 &&
                                 (::GetWindowLongW(preview, GWL_STYLE) & WS_THICKFRAME) != 0;
                 ::SendMessageW(preview, WM_KEYDOWN, VK_ESCAPE, 0);
                 return ::IsWindow(preview) == FALSE;
             }},
            {"select a file that is not a picture",
             [](const OpenDialog& open) { return selectInList(open, {L"bad"}); }},
            {"the pane empties",
             [](const OpenDialog& open) {
                 return open.label() == L"Picture:" && open.caption() == L"(None)" && !open.previewEnabled();
             }},
            {"select both, the picture clicked last",
             [](const OpenDialog& open) { return selectInList(open, {L"bad", L"good"}); }},
            {"the picture shows",
             [](const OpenDialog& open) { return open.label() == L" (5x3)" && open.previewEnabled(); }},
            {"select both, the other file clicked last",
             [](const OpenDialog& open) { return selectInList(open, {L"good", L"bad"}); }},
            {"the pane follows the click, not the list's order",
             [](const OpenDialog& open) {
                 return open.label() == L"Picture:" && open.caption() == L"(None)";
             }},
            {"select a picture too large to hold",
             [](const OpenDialog& open) { return selectInList(open, {L"huge"}); }},
            {"it cannot be painted",
             [](const OpenDialog& open) {
                 return open.label() == L"Picture:" && open.caption() == L"Invalid image" &&
                        !open.previewEnabled();
             }},
            {"cancel",
             [](const OpenDialog& open) {
                 open.press(IDCANCEL);
                 return true;
             }},
        });
    EXPECT_TRUE(previewOpened) << "the Preview window is a resizable tool window";
}

bool underWine()
{
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(DialogSession, FailuresAreErrorsAndOnlyACancelIsNothing)
{
    const struct {
        const char* what;
        DWORD error;
        const char* message;  // nullptr: a cancel
    } rows[] = {
        {"closed or cancelled", 0, nullptr},
        {"the system could not make the dialog", CDERR_DIALOGFAILURE,
         "The open dialog failed (error 0xffff)"},
        {"our template not found", CDERR_FINDRESFAILURE, "The open dialog failed (error 0x0006)"},
        // With no selection seen to rebuild the answer from, it is still not a cancel.
        {"a buffer too small before any selection", FNERR_BUFFERTOOSMALL,
         "The open dialog failed (error 0x3003)"},
    };
    for (const auto& row : rows) {
        const DialogSession session(L"", 64);
        if (row.message == nullptr) {
            EXPECT_FALSE(session.chosen(FALSE, row.error).has_value()) << row.what;
            continue;
        }
        try {
            (void)session.chosen(FALSE, row.error);
            ADD_FAILURE() << row.what << ": no error";
        } catch (const Exception& error) {
            EXPECT_EQ(error.message(), row.message) << row.what;
        }
    }
}

TEST_F(OpenDialogTest, BufferTooSmallGivesTheLastSelectionNotACancel)
{
    if (underWine()) {
        GTEST_SKIP() << "Wine's dialog does not answer FNERR_BUFFERTOOSMALL: it runs past a buffer too "
                        "small for the names (a page fault in this process), so no answer is rebuilt here";
    }
    write("a.bmp", bitmap(1, 1));
    write("b.bmp", bitmap(1, 1));
    DialogSession session(L"", 16, /*grows=*/false);  // room for no more than one short path
    OPENFILENAMEW structure;
    session.attach(structure, nullptr, nullptr, wideFolder_);
    DialogDriver driver({
        {"select both", [](const OpenDialog& open) { return selectInList(open, {L"a", L"b"}); }},
        {"press Open",
         [](const OpenDialog& open) {
             open.press(IDOK);
             return true;
         }},
    });
    const BOOL opened = ::GetOpenFileNameW(&structure);
    const DWORD error = opened ? 0 : ::CommDlgExtendedError();
    EXPECT_EQ(driver.stuckAt(), nullptr) << driver.stuckAt();
    EXPECT_EQ(error, static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    const auto chosen = session.chosen(opened, error);
    ASSERT_TRUE(chosen.has_value());
    std::vector<std::wstring> paths = chosen->paths;
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::wstring>{widen(inFolder(L"a.bmp")), widen(inFolder(L"b.bmp"))}));
    EXPECT_EQ(chosen->folder, wideFolder_);
}

TEST_F(OpenDialogTest, SelectionLargerThanTheFirstBufferComesBackWhole)
{
    // 400 names of 120 characters: more than the buffer the dialog starts with.
    std::vector<std::string> expected;
    std::wstring typed;
    for (int i = 0; i < 400; ++i) {
        std::wstring name = L"frame-" + std::to_wstring(1000 + i) + L"-" + std::wstring(100, L'x') + L".bmp";
        write(narrow(name), bitmap(1, 1));
        expected.push_back(inFolder(name));
        typed += L"\"" + name + L"\" ";
    }
    const struct {
        const char* how;
        std::function<bool(const OpenDialog&)> choose;
    } ways[] = {
        // The list tells of each change of selection, and the buffer grows with it.
        {"selected in the list", [](const OpenDialog& open) { return selectInList(open, {}); }},
        // Typed names come with no notice: the buffer grows when Open is pressed.
        {"typed in the name box",
         [&](const OpenDialog& open) { return ::SetWindowTextW(open.nameBox(), typed.c_str()) != FALSE; }},
    };
    for (const auto& way : ways) {
        OpenPictureDialog dialog;
        auto chosen =
            run(dialog, {
                            {"the folder listed",
                             [&](const OpenDialog& open) {
                                 return static_cast<std::size_t>(::SendMessageW(
                                            open.fileList(), LVM_GETITEMCOUNT, 0, 0)) >= expected.size();
                             }},
                            {way.how, way.choose},
                            {"press Open",
                             [](const OpenDialog& open) {
                                 open.press(IDOK);
                                 return true;
                             }},
                        });
        ASSERT_TRUE(chosen.has_value()) << way.how << ": a long selection must not come back as a cancel";
        std::sort(chosen->begin(), chosen->end());  // the list's order is the shell's, not ours to check here
        EXPECT_EQ(*chosen, expected) << way.how;
    }
}

}  // namespace
}  // namespace flimbrel::win
