#include "core/sliced_freeing.h"

#include <algorithm>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace flimbrel {

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void SlicedFreeing::add(std::vector<std::string> garbage)
{
    if (!garbage.empty())
        queue_.push_back(std::move(garbage));
}

bool SlicedFreeing::freeSlice()
{
    if (queue_.empty())
        return false;
    std::vector<std::string>& oldest = queue_.front();
    oldest.erase(oldest.end() - static_cast<std::ptrdiff_t>(std::min(oldest.size(), kSlice)), oldest.end());
    if (oldest.empty())
        queue_.pop_front();
    returnFreedMemory();
    return !queue_.empty();
}

}  // namespace flimbrel
