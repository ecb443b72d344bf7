#pragma once

#include <cstddef>
#include <new>

namespace Archive {

// The nodes of the ordered maps and sets that a commit builds and drops by the thousand (an edit
// context's changes, an array's change set). Each thread keeps the nodes it frees, up to a bound
// per size, and hands them out again: the general allocator merges and splits its free chunks
// when thousands are freed at once, which would make each change of a large commit dearer than
// one of a small commit. A node freed on another thread than the one that made it joins the
// freeing thread's nodes; nodes freed while a thread ends go back to the general allocator.
namespace NodePool {

// About a 10,000-change commit's nodes of one kind.
constexpr std::size_t maxKept = 16384;

void *take(std::size_t bytes);
void give(void *node, std::size_t bytes) noexcept;
// The nodes of that size the calling thread keeps now.
std::size_t kept(std::size_t bytes);

} // namespace NodePool

template <typename T>
class NodeAllocator
{
    static_assert(alignof(T) <= alignof(std::max_align_t), "pooled nodes take the ordinary alignment");

public:
    using value_type = T;

    NodeAllocator() noexcept = default;
    template <typename U>
    NodeAllocator(const NodeAllocator<U> &) noexcept
    {
    }

    T *allocate(std::size_t n)
    {
        return static_cast<T *>(n == 1 ? NodePool::take(sizeof(T)) : ::operator new(n * sizeof(T)));
    }

    void deallocate(T *p, std::size_t n) noexcept
    {
        if (n == 1)
            NodePool::give(p, sizeof(T));
        else
            ::operator delete(p);
    }
};

template <typename T, typename U>
bool operator==(const NodeAllocator<T> &, const NodeAllocator<U> &) noexcept
{
    return true;
}

template <typename T, typename U>
bool operator!=(const NodeAllocator<T> &, const NodeAllocator<U> &) noexcept
{
    return false;
}

} // namespace Archive
