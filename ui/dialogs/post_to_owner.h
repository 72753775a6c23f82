#pragma once

#include <QMetaObject>
#include <QObject>
#include <utility>

#include "engine/threads/hand_back.h"

namespace flimbrel {

// Hands a lane's results to `owner`'s thread as queued calls; Qt drops those still queued when
// the owner goes. Only call it on results of work the owner closes before it goes (NewestWork,
// HandBack), so no call is queued to an owner already destroyed.
inline PostToOwner postTo(QObject* owner)
{
    return [owner](std::function<void()> call) {
        QMetaObject::invokeMethod(owner, std::move(call), Qt::QueuedConnection);
    };
}

}  // namespace flimbrel
