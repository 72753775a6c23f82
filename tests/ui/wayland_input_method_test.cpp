// The input method the program chooses before Qt starts, for the environments a user may have.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "ui/wayland_input_method.h"

namespace {

using Environment = std::map<std::string, std::string>;

const char* const kVariables[] = {"QT_IM_MODULE", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"};

std::optional<std::string> inputMethodAfter(const char* qtVersion, const Environment& environment)
{
    for (const char* name : kVariables)
        ::unsetenv(name);
    for (const auto& [name, value] : environment)
        ::setenv(name.c_str(), value.c_str(), 1);
    flimbrel::chooseInputMethodForWayland(qtVersion);
    const char* chosen = std::getenv("QT_IM_MODULE");
    return chosen != nullptr ? std::optional<std::string>(chosen) : std::nullopt;
}

struct Case {
    const char* what;
    const char* qtVersion;
    Environment given;
    std::optional<std::string> inputMethod;  // nullopt: none set
};

TEST(WaylandInputMethod, ComposeOnlyWhereOldQtMayMeetACompositorWithoutASeat)
{
    const Case cases[] = {
        {"Qt 6.4 asked for Wayland", "6.4.2", {{"QT_QPA_PLATFORM", "wayland"}}, "compose"},
        {"Qt 6.4, Wayland with EGL", "6.4.2", {{"QT_QPA_PLATFORM", "wayland-egl"}}, "compose"},
        {"Qt 6.4 in a Wayland session", "6.4.2", {{"WAYLAND_DISPLAY", "wayland-0"}}, "compose"},
        {"Qt 6.4, the session says Wayland", "6.4.2", {{"XDG_SESSION_TYPE", "wayland"}}, "compose"},
        // On X11 compose is what Qt takes anyway: nothing to choose.
        {"Qt 6.4 asked for X11 in a Wayland session",
         "6.4.2",
         {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}},
         std::nullopt},
        {"Qt 6.4 on X11", "6.4.2", {{"XDG_SESSION_TYPE", "x11"}}, std::nullopt},
        {"Qt 6.4, X11 tried before Wayland", "6.4.2", {{"QT_QPA_PLATFORM", "xcb;wayland"}}, std::nullopt},
        {"the user's input method stays",
         "6.4.2",
         {{"QT_QPA_PLATFORM", "wayland"}, {"QT_IM_MODULE", "ibus"}},
         "ibus"},
        {"none, asked for by an empty name, stays",
         "6.4.2",
         {{"QT_QPA_PLATFORM", "wayland"}, {"QT_IM_MODULE", ""}},
         ""},
        // Qt 6.5 and later ask the compositor only for a seat it has.
        {"Qt 6.5 on Wayland", "6.5.0", {{"QT_QPA_PLATFORM", "wayland"}}, std::nullopt},
        {"Qt 6.8 on Wayland", "6.8.2", {{"WAYLAND_DISPLAY", "wayland-0"}}, std::nullopt},
        {"a version that cannot be read", "six", {{"QT_QPA_PLATFORM", "wayland"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(inputMethodAfter(c.qtVersion, c.given), c.inputMethod);
    }
}

}  // namespace
