#pragma once

#include <QString>

#include <exception>
#include <memory>

namespace Platform {
class NamedLock;
}

namespace Strell {

// Guards against a second running instance of a program: the first process to take the
// key's lock is unique and stays so until it ends or this object is destroyed. A lock left
// by a process that crashed is taken over by the next start.
class SingleInstance
{
public:
    class InstanceNotUniqueException : public std::exception
    {
    public:
        const char *what() const noexcept override { return "Instance not unique"; }
    };

    // Throws InstanceNotUniqueException when another instance holds the key and
    // throwIfNotUnique is set.
    explicit SingleInstance(const QString &key, bool throwIfNotUnique = false);
    // Whether the guard could be kept at all.
    bool hasPlace() const;
    ~SingleInstance();

    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True while this process holds the guard, or when the user has no private folder to hold
    // it in (the program then runs unguarded, and says so).
    bool isUnique() const;

private:
    std::unique_ptr<Platform::NamedLock> m_lock;
};

} // namespace Strell
