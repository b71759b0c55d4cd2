// Locks that remember a failure: when an exception escapes while a guard is held, the lock is
// marked poisoned and every later lock() reports it, so callers give their negative answer
// instead of working on half-updated data. The process itself goes on.
#pragma once

#include <exception>
#include <mutex>
#include <shared_mutex>
#include <atomic>

namespace quelto {

template <typename T>
class Mutex {
public:
    class Guard {
    public:
        T& operator*() { return owner_->value_; }
        T* operator->() { return &owner_->value_; }
        Guard(Guard&&) = delete;
        // False when the lock is poisoned: the caller must not use the value.
        explicit operator bool() const { return usable_; }
        ~Guard() {
            if (std::uncaught_exceptions() > exceptions_at_lock_) owner_->poisoned_ = true;
        }

    private:
        friend class Mutex;
        explicit Guard(Mutex* owner)
            : owner_(owner), lock_(owner->mutex_), exceptions_at_lock_(std::uncaught_exceptions()),
              usable_(!owner->poisoned_) {}
        Mutex* owner_;
        std::unique_lock<std::mutex> lock_;
        int exceptions_at_lock_;
        bool usable_;
    };

    explicit Mutex(T value = T{}) : value_(std::move(value)) {}

    // Always locks; the guard tests false when the lock is poisoned.
    Guard lock() { return Guard(this); }

    bool is_poisoned() const { return poisoned_; }

private:
    std::mutex mutex_;
    T value_;
    std::atomic<bool> poisoned_{false};
};

template <typename T>
class RwLock {
public:
    class ReadGuard {
    public:
        const T& operator*() const { return owner_->value_; }
        const T* operator->() const { return &owner_->value_; }
        ReadGuard(ReadGuard&&) = delete;
        // False when the lock is poisoned: the caller must not use the value.
        explicit operator bool() const { return usable_; }
        ~ReadGuard() {
            if (std::uncaught_exceptions() > exceptions_at_lock_) owner_->poisoned_ = true;
        }

    private:
        friend class RwLock;
        explicit ReadGuard(RwLock* owner)
            : owner_(owner), lock_(owner->mutex_), exceptions_at_lock_(std::uncaught_exceptions()),
              usable_(!owner->poisoned_) {}
        RwLock* owner_;
        std::shared_lock<std::shared_mutex> lock_;
        int exceptions_at_lock_;
        bool usable_;
    };

    class WriteGuard {
    public:
        T& operator*() { return owner_->value_; }
        T* operator->() { return &owner_->value_; }
        WriteGuard(WriteGuard&&) = delete;
        // False when the lock is poisoned: the caller must not use the value.
        explicit operator bool() const { return usable_; }
        ~WriteGuard() {
            if (std::uncaught_exceptions() > exceptions_at_lock_) owner_->poisoned_ = true;
        }

    private:
        friend class RwLock;
        explicit WriteGuard(RwLock* owner)
            : owner_(owner), lock_(owner->mutex_), exceptions_at_lock_(std::uncaught_exceptions()),
              usable_(!owner->poisoned_) {}
        RwLock* owner_;
        std::unique_lock<std::shared_mutex> lock_;
        int exceptions_at_lock_;
        bool usable_;
    };

    explicit RwLock(T value = T{}) : value_(std::move(value)) {}

    ReadGuard read() { return ReadGuard(this); }
    WriteGuard write() { return WriteGuard(this); }

    bool is_poisoned() const { return poisoned_; }

private:
    std::shared_mutex mutex_;
    T value_;
    std::atomic<bool> poisoned_{false};
};

}  // namespace quelto
