#include "archive/nodepool.h"

#include <algorithm>

namespace Archive::NodePool {

namespace {

constexpr int SizeClasses = 4;

struct Block
{
    Block *next;
};

struct FreeList
{
    std::size_t size = 0;
    Block *head = nullptr;
    std::size_t count = 0;
};

struct ThreadNodes
{
    FreeList lists[SizeClasses];
};

// Reached through a trivially destructible pointer, so that a node freed after the thread's
// thread-local objects are gone finds no lists rather than destroyed ones.
thread_local ThreadNodes *t_nodes = nullptr;
thread_local bool t_ended = false;

struct ThreadNodesOwner
{
    ~ThreadNodesOwner()
    {
        if (t_nodes) {
            for (FreeList &list : t_nodes->lists) {
                while (list.head) {
                    Block *next = list.head->next;
                    ::operator delete(list.head);
                    list.head = next;
                }
            }
            delete t_nodes;
            t_nodes = nullptr;
        }
        t_ended = true;
    }
};
thread_local ThreadNodesOwner t_owner;

// The calling thread's list for blocks of that size; null once the thread ends or when every
// size class is taken by other sizes.
FreeList *listFor(std::size_t bytes)
{
    if (t_ended)
        return nullptr;
    if (!t_nodes) {
        (void)&t_owner; // its destructor frees the kept nodes when the thread ends
        t_nodes = new ThreadNodes;
    }
    for (FreeList &list : t_nodes->lists) {
        if (list.size == bytes)
            return &list;
        if (list.size == 0) {
            list.size = bytes;
            return &list;
        }
    }
    return nullptr;
}

} // namespace

void *take(std::size_t bytes)
{
    bytes = std::max(bytes, sizeof(Block));
    FreeList *list = listFor(bytes);
    if (list && list->head) {
        Block *block = list->head;
        list->head = block->next;
        --list->count;
        return block;
    }
    return ::operator new(bytes);
}

std::size_t kept(std::size_t bytes)
{
    bytes = std::max(bytes, sizeof(Block));
    if (t_ended || !t_nodes)
        return 0;
    for (const FreeList &list : t_nodes->lists) {
        if (list.size == bytes)
            return list.count;
    }
    return 0;
}

void give(void *node, std::size_t bytes) noexcept
{
    bytes = std::max(bytes, sizeof(Block));
    FreeList *list = listFor(bytes);
    if (list && list->count < maxKept) {
        list->head = new (node) Block{list->head};
        ++list->count;
        return;
    }
    ::operator delete(node);
}

} // namespace Archive::NodePool
