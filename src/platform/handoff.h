#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
#include <memory>
#include <optional>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define DREAMLOOM_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define DREAMLOOM_TSAN 1
#endif
#endif

#ifdef DREAMLOOM_TSAN
#include <sanitizer/tsan_interface.h>
// Exported by the sanitizer's runtime, not declared by its header: the calling thread's memory
// accesses are not recorded in between.
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

// Hands work to another thread through Qt's event queue or thread pool. Qt's libraries are not
// built with ThreadSanitizer, so it cannot see that they order the hand-off; under it, each
// hand-off tells it that everything the sending thread did before happens before the work runs.
namespace HandOff {

// Calls post(wrapped), where wrapped runs work; the only place that knows the sanitizer.
template <typename Post, typename Work>
void through(Post post, Work work)
{
#ifdef DREAMLOOM_TSAN
    // A key of its own pairs this release with the acquire of this work only. Qt copies the
    // wrapper into its own storage after the release; those writes are not recorded, since the
    // receiving thread reads them before it can acquire.
    // The work's captures are released where it ran: Qt may free the wrapper on the sending
    // thread, inside the unrecorded region, which would hide that release from the sanitizer.
    auto key = std::make_shared<char>();
    __tsan_release(key.get());
    __tsan_ignore_thread_begin();
    post([key, work = std::optional<Work>(std::move(work))]() mutable {
        __tsan_acquire(key.get());
        (*work)();
        work.reset();
    });
    __tsan_ignore_thread_end();
#else
    post(std::move(work));
#endif
}

} // namespace HandOff

// Runs work on context's thread, from its event loop. Guard what work uses in work itself.
template <typename Work>
void postTo(QObject *context, Work work)
{
    HandOff::through(
        [context](auto wrapped) { QMetaObject::invokeMethod(context, std::move(wrapped), Qt::QueuedConnection); },
        std::move(work));
}

// Runs work on the main thread's event loop, from any thread. Guard the receiver inside work
// (a QPointer read there, on the main thread).
template <typename Work>
void onMainThread(Work work)
{
    postTo(QCoreApplication::instance(), std::move(work));
}

// Runs work on a thread of Qt's global pool, which the application object drains when it goes.
template <typename Work>
void startInPool(Work work)
{
    HandOff::through([](auto wrapped) { QThreadPool::globalInstance()->start(std::move(wrapped)); },
                     std::move(work));
}
