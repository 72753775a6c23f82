#include "ui/wayland_input_method.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace flimbrel {
namespace {

bool crashesWithoutASeat(const char* qtVersion)
{
    int major = 0;
    int minor = 0;
    if (std::sscanf(qtVersion, "%d.%d", &major, &minor) != 2)
        return false;
    return major == 6 && minor < 5;
}

bool mayChooseWayland()
{
    // Qt tries the platforms named, in order; the first that loads is the one.
    if (const char* platforms = std::getenv("QT_QPA_PLATFORM"); platforms != nullptr && *platforms != '\0')
        return std::string_view(platforms).starts_with("wayland");
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* session = std::getenv("XDG_SESSION_TYPE");
    return (display != nullptr && *display != '\0') ||
           (session != nullptr && std::string_view(session) == "wayland");
}

}  // namespace

void chooseInputMethodForWayland(const char* qtVersion)
{
    // Set, even to nothing, the input method is the user's choice.
    if (std::getenv("QT_IM_MODULE") != nullptr)
        return;
    if (crashesWithoutASeat(qtVersion) && mayChooseWayland())
        ::setenv("QT_IM_MODULE", "compose", 1);
}

}  // namespace flimbrel
