#pragma once

// Work handed from one thread to another through Qt (a thread pool, a queued call, a future read
// after its watcher finished) is ordered by Qt's own locks. ThreadSanitizer cannot see those:
// Qt is not built with it and its mutexes wait on futexes. These helpers tell the sanitizer
// about the order Qt already gives; in every other build they are empty.
//
//   handOffRelease(token)  on the handing thread, after everything the other side will read;
//   handOffAcquire(token)  on the receiving thread, before it reads any of it.
//
// HandedOff(callable) does both for a callable that runs on another thread: each copy of it
// releases on its own address once it is built, and acquires there before it runs or is
// destroyed. The token is the wrapper's address, so the receiving side reads nothing of the
// wrapper before the acquire.

#include <functional>
#include <type_traits>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define ZENTARO_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZENTARO_THREAD_SANITIZER 1
#endif
#endif

#ifdef ZENTARO_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

inline void handOffRelease([[maybe_unused]] const void* token)
{
#ifdef ZENTARO_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(token));
#endif
}

inline void handOffAcquire([[maybe_unused]] const void* token)
{
#ifdef ZENTARO_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(token));
#endif
}

template <typename F>
class HandedOff
{
public:
    explicit HandedOff(F f) : m_f(std::move(f)) { handOffRelease(this); }
    HandedOff(const HandedOff& other) : m_f((handOffAcquire(&other), other.m_f)) { handOffRelease(this); }
    HandedOff(HandedOff&& other) noexcept(std::is_nothrow_move_constructible_v<F>)
        : m_f((handOffAcquire(&other), std::move(other.m_f)))
    {
        handOffRelease(this);
    }
    HandedOff& operator=(const HandedOff&) = delete;
    HandedOff& operator=(HandedOff&&) = delete;
    ~HandedOff() { handOffAcquire(this); }

    template <typename... Args>
    auto operator()(Args&&... args) -> std::invoke_result_t<F&, Args...>
    {
        handOffAcquire(this);
        return std::invoke(m_f, std::forward<Args>(args)...);
    }
    template <typename... Args>
    auto operator()(Args&&... args) const -> std::invoke_result_t<const F&, Args...>
    {
        handOffAcquire(this);
        return std::invoke(m_f, std::forward<Args>(args)...);
    }

private:
    F m_f;
};
