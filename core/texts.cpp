#include "core/texts.h"

namespace flimbrel {

Exception listIndexError(int index)
{
    return Exception("List index out of bounds (" + std::to_string(index) + ")");
}

Exception propertyOutOfRange(const std::string& className)
{
    return Exception(className + " property out of range");
}

}  // namespace flimbrel
