#include "ui/utf8_locale.h"

#include <langinfo.h>

#include <array>
#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>

namespace flimbrel {
namespace {

bool characterTypeIsUtf8()
{
    const std::string_view codeset = nl_langinfo(CODESET);
    return codeset == "UTF-8" || codeset == "utf8";
}

}  // namespace

void useUtf8CharacterType()
{
    std::setlocale(LC_ALL, "");
    if (characterTypeIsUtf8())
        return;
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr)
        return;  // the system has no UTF-8 locale at all: Qt says so itself
    // LC_ALL outranks LC_CTYPE: hand its value to every other category by name instead.
    if (const char* all = std::getenv("LC_ALL"); all != nullptr && *all != '\0') {
        const std::string value = all;
        for (const char* category :
             std::array{"LC_COLLATE", "LC_MESSAGES", "LC_MONETARY", "LC_NUMERIC", "LC_TIME"})
            ::setenv(category, value.c_str(), 1);
        ::unsetenv("LC_ALL");
    }
    ::setenv("LC_CTYPE", "C.UTF-8", 1);
}

}  // namespace flimbrel
