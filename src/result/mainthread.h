#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <utility>

// Runs work on the main thread's event loop, from any thread. Guard the receiver inside work
// (a QPointer read there, on the main thread).
template <typename Work>
void onMainThread(Work work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}
