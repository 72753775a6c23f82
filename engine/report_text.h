#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/report_scheduler.h"

namespace flimbrel {

// The error report's texts, the same under every shell.

// The failure of the exception being handled, with its frame, or nothing for the silent kind;
// an error not of the program's own has an empty text, as its text was never written for the
// user. Call only inside a catch block.
std::optional<TickFailure> currentFailure();

// The text shown for an error's message: "." appended when the message is not empty and its
// last character's code lies above that of ".".
std::string reportText(std::string_view message);

// A gathered report's summary line: how many more frames could not be shown.
std::string gatheredSummary(const GatheredFailures& failures);

// A gathered report's list, one line a failure in the order they failed (the frame's path in
// front when the text does not name it already), then how many were not listed.
std::string gatheredList(const GatheredFailures& failures);

}  // namespace flimbrel
