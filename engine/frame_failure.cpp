#include "engine/frame_failure.h"

#include <new>

#include "engine/texts.h"

namespace flimbrel {

Exception cannotHold() { return Exception(texts::kBitmapNotValid); }

void throwFrameFailure(std::exception_ptr failure, const std::string& path)
{
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const EAbort&) {
        throw;
    } catch (const FrameFailure&) {
        throw;
    } catch (const Exception& error) {
        throw FrameFailure(error.message(), path);
    } catch (const std::bad_alloc&) {
        throw FrameFailure(texts::kBitmapNotValid, path);
    }
}

}  // namespace flimbrel
