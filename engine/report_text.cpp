#include "engine/report_text.h"

#include "engine/frame_failure.h"
#include "engine/texts.h"
#include "error/exception.h"

namespace flimbrel {

namespace {

std::string lineFor(const TickFailure& failure)
{
    if (failure.frame.empty() || failure.text.find(failure.frame) != std::string::npos)
        return failure.text;
    return failure.frame + ": " + failure.text;
}

}  // namespace

std::optional<TickFailure> currentFailure()
{
    try {
        throw;
    } catch (const EAbort&) {
        return std::nullopt;
    } catch (const FrameFailure& error) {
        return TickFailure{error.message(), error.frame()};
    } catch (const Exception& error) {
        return TickFailure{error.message(), {}};
    } catch (...) {
        return TickFailure{};
    }
}

std::string reportText(std::string_view message)
{
    std::string text(message);
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        text += '.';
    return text;
}

std::string gatheredSummary(const GatheredFailures& failures)
{
    const std::size_t more = failures.more.size() + failures.notListed;
    return more == 1 ? std::string(texts::kOneMoreFailed) : texts::moreFailed(more);
}

std::string gatheredList(const GatheredFailures& failures)
{
    std::string list;
    for (const TickFailure& failure : failures.more) {
        if (!list.empty())
            list += '\n';
        list += lineFor(failure);
    }
    if (failures.notListed > 0) {
        if (!list.empty())
            list += '\n';
        list += texts::notListed(failures.notListed);
    }
    return list;
}

}  // namespace flimbrel
