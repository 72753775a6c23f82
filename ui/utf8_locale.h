#pragma once

namespace flimbrel {

// Qt reads names and texts as UTF-8 and, where the environment names another character type
// (a bare "C" or "POSIX" locale, as in a minimal system or a service), switches to C.UTF-8
// itself with four lines of warning on stderr. Making that same switch first, in the
// environment Qt reads, keeps stderr for the program's own messages. The other categories
// (messages, numbers, dates) stay as the environment asks.
void useUtf8CharacterType();

}  // namespace flimbrel
