// The program's switch to a UTF-8 character type before Qt starts, for the locales a user's
// environment may name.
#include <langinfo.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ui/utf8_locale.h"

namespace {

using Environment = std::map<std::string, std::optional<std::string>>;  // nullopt: unset

const char* const kVariables[] = {"LANG",        "LC_ALL",      "LC_CTYPE",   "LC_COLLATE",
                                  "LC_MESSAGES", "LC_MONETARY", "LC_NUMERIC", "LC_TIME"};

void setEnvironment(const Environment& environment)
{
    for (const char* name : kVariables)
        ::unsetenv(name);
    for (const auto& [name, value] : environment)
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
}

std::optional<std::string> variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

struct Case {
    const char* what;
    Environment given;
    Environment expected;  // the variables named here, after the switch
};

TEST(Utf8Locale, CharacterTypeBecomesUtf8AndTheRestStaysAsAsked)
{
    const Case cases[] = {
        {"nothing set", {}, {{"LC_CTYPE", "C.UTF-8"}, {"LC_ALL", std::nullopt}}},
        {"LANG=C", {{"LANG", "C"}}, {{"LANG", "C"}, {"LC_CTYPE", "C.UTF-8"}}},
        {"LC_ALL=POSIX hands its value to the other categories",
         {{"LC_ALL", "POSIX"}},
         {{"LC_ALL", std::nullopt},
          {"LC_CTYPE", "C.UTF-8"},
          {"LC_MESSAGES", "POSIX"},
          {"LC_NUMERIC", "POSIX"},
          {"LC_TIME", "POSIX"},
          {"LC_COLLATE", "POSIX"},
          {"LC_MONETARY", "POSIX"}}},
        {"already UTF-8: left alone",
         {{"LC_ALL", "C.UTF-8"}},
         {{"LC_ALL", "C.UTF-8"}, {"LC_CTYPE", std::nullopt}}},
        {"a UTF-8 character type with C messages: left alone",
         {{"LANG", "C"}, {"LC_CTYPE", "C.UTF-8"}},
         {{"LANG", "C"}, {"LC_CTYPE", "C.UTF-8"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setEnvironment(c.given);
        flimbrel::useUtf8CharacterType();
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(variable(name.c_str()), value) << name;
        // What Qt then reads from the environment is UTF-8.
        std::setlocale(LC_ALL, "");
        EXPECT_EQ(std::string_view(nl_langinfo(CODESET)), "UTF-8");
    }
}

}  // namespace
