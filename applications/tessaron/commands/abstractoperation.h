#pragma once

#include <QString>

#include <typeinfo>

// One edit of a playlist or schedule, written once for both the stored object (main stack) and
// an editor dialog's working copy (dialog stack). An operation whose apply swaps stored and held
// values is its own inverse and keeps the default unapply; any other overrides it and keeps,
// after apply, what it needs to take the edit back on whatever version of the object is current.
template <typename T>
class AbstractOperation
{
public:
    explicit AbstractOperation(bool mergeable = false) : m_mergeable(mergeable) {}
    virtual ~AbstractOperation() = default;

    AbstractOperation(const AbstractOperation &) = delete;
    AbstractOperation &operator=(const AbstractOperation &) = delete;

    virtual QString text() const { return QString(); }
    virtual bool canApply(const T *) const { return true; }
    virtual void apply(T *object) = 0;
    virtual void unapply(T *object) { apply(object); }
    virtual bool mergeWith(const AbstractOperation *) { return false; }

    bool isMergeable() const { return m_mergeable; }

protected:
    // The merge answer of a mergeable operation: other is mergeable and of exactly this class.
    bool isMergeableLike(const AbstractOperation *other) const
    {
        return other && other->isMergeable() && typeid(*other) == typeid(*this);
    }

private:
    bool m_mergeable;
};
