#pragma once

#include <string>

#include "error/exception.h"

namespace flimbrel {

// "List index out of bounds (%d)"
Exception listIndexError(int index);

// "%s property out of range", with the control's class name.
Exception propertyOutOfRange(const std::string& className);

}  // namespace flimbrel
