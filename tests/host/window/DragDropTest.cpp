/*
 * Tests file drops on host windows. A dialog proc records the drop point, the file count and the
 * first path, and then releases the drop. A button child checks which window a drop reaches.
 * Teardown checks that no drop handle is left open once the dialog is gone.
 */
#include <gtest/gtest.h>

#include <string>

#include "DragDrop.h"
#include "WindowControls.h"

namespace {

// A dialog accepting files, with a button at (60, 20)-(120, 40) and a hidden button over it.
class DropFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dlg = CreateHostWindow({WC_DIALOG,
                                L"",
                                WS_VISIBLE,
                                WS_EX_ACCEPTFILES,
                                0,
                                {0, 0, 200, 100},
                                [this](HWND, UINT msg, WPARAM w, LPARAM) -> INT_PTR {
                                    // Other messages fall through with 0, so only drops are
                                    // recorded.
                                    if (msg != WM_DROPFILES) return 0;
                                    HDROP drop = reinterpret_cast<HDROP>(w);
                                    DragQueryPoint(drop, &point);
                                    // Passing index 0xFFFFFFFF asks for the number of files, not a
                                    // name.
                                    count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
                                    wchar_t buffer[160];
                                    // A buffer of 160 holds at most 159 characters plus the
                                    // terminator, which sets the cut in the long-path test.
                                    DragQueryFileW(drop, 0, buffer, 160);
                                    first = buffer;
                                    // Releasing the drop here is what lets OpenDropCount reach
                                    // zero in teardown.
                                    DragFinish(drop);
                                    return 1;
                                }},
                               nullptr);
        button = CreateHostWindow(
            {WC_CUSTBUTTON, L"", WS_VISIBLE, 0, 10, {60, 20, 120, 40}, ControlWindowProc}, dlg);
    }
    void TearDown() override {
        DestroyWindow(dlg);
        // Runs after DestroyWindow, so any drop left unreleased by a handler shows up here.
        EXPECT_EQ(OpenDropCount(), 0u);
    }
    HWND dlg = nullptr;
    HWND button = nullptr;
    POINT point{-1, -1};
    UINT count = 0;
    std::wstring first;
};

// The button accepts files and (70, 25) is inside it, yet the point arrives in the dialog's
// coordinates, not the button's.
TEST_F(DropFixture, ADropOnAnAcceptingControlReachesTheDialogInItsCoordinates) {
    DragAcceptFiles(button, TRUE);
    ASSERT_TRUE(DropFiles(dlg, POINT{70, 25}, {L"a.png", L"b.png", L"c.png"}));
    EXPECT_EQ(point.x, 70);
    EXPECT_EQ(point.y, 25);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(first, L"a.png");
}

// (5, 5) hits no control, so the accepting dialog takes it. After the dialog stops accepting, no
// window takes the drop.
TEST_F(DropFixture, ADropOffControlsGoesToTheNearestAcceptingWindow) {
    ASSERT_TRUE(DropFiles(dlg, POINT{5, 5}, {L"x"}));
    EXPECT_EQ(point.x, 5);
    EXPECT_EQ(point.y, 5);
    DragAcceptFiles(dlg, FALSE);
    EXPECT_FALSE(DropFiles(dlg, POINT{5, 5}, {L"x"}));
    // The dialog spans 0 to 200, so x = 200 is already past its right edge.
    EXPECT_FALSE(DropFiles(dlg, POINT{200, 5}, {L"x"}));  // outside
}

TEST_F(DropFixture, APathLongerThanTheBufferIsCut) {
    const std::wstring path = L"C:\\" + std::wstring(300, L'p') + L".png";
    ASSERT_TRUE(DropFiles(dlg, POINT{5, 5}, {path}));
    EXPECT_EQ(first, path.substr(0, 159));
}

// Checks the path "abcdef" against each buffer size. With no buffer the full length 6 is returned.
// A size of 4 copies 3 characters plus the terminator and returns 3, while a size of 7 fits all
// six. Size 0 and the missing index 1 each return 0.
TEST(DragQueryFile, BufferSizesAndIndices) {
    HDROP captured = nullptr;
    HWND w =
        CreateHostWindow({WC_DIALOG,
                          L"",
                          WS_VISIBLE,
                          WS_EX_ACCEPTFILES,
                          0,
                          {0, 0, 10, 10},
                          [&](HWND, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
                              if (msg != WM_DROPFILES) return 0;
                              HDROP h = reinterpret_cast<HDROP>(wp);
                              wchar_t buf[8] = {L'?', L'?', L'?', L'?', L'?', L'?', L'?', L'?'};
                              EXPECT_EQ(DragQueryFileW(h, 0, nullptr, 0), 6u);
                              EXPECT_EQ(DragQueryFileW(h, 0, buf, 4), 3u);
                              EXPECT_EQ(std::wstring(buf), L"abc");
                              EXPECT_EQ(DragQueryFileW(h, 0, buf, 7), 6u);
                              EXPECT_EQ(std::wstring(buf), L"abcdef");
                              EXPECT_EQ(DragQueryFileW(h, 0, buf, 0), 0u);
                              EXPECT_EQ(DragQueryFileW(h, 1, buf, 8), 0u);
                              captured = h;  // not released: the host releases it
                              // Returning 0 without DragFinish leaves the release to the host
                              // after dispatch, so the handle is stale when used below.
                              return 0;
                          }},
                         nullptr);
    ASSERT_TRUE(DropFiles(w, POINT{1, 1}, {L"abcdef"}));
    // A released handle answers nothing.
    EXPECT_EQ(DragQueryFileW(captured, 0xFFFFFFFF, nullptr, 0), 0u);
    POINT pt;
    EXPECT_FALSE(DragQueryPoint(captured, &pt));
    EXPECT_EQ(OpenDropCount(), 0u);
    DestroyWindow(w);
}

}  // namespace
