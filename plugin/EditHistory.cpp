#include "plugin/EditHistory.h"

#include <utility>

void EditHistory::push (Step step)
{
    if (step.empty())
        return;

    for (const auto& s : undone)
        totalBytes -= bytesOf (s);
    undone.clear();

    totalBytes += bytesOf (step);
    done.push_back (std::move (step));

    while (done.size() > kMaxSteps || (totalBytes > kMaxBytes && done.size() > 1))
    {
        totalBytes -= bytesOf (done.front());
        done.pop_front();
    }
}

const EditHistory::Step* EditHistory::takeUndo()
{
    if (done.empty())
        return nullptr;

    undone.push_back (std::move (done.back()));
    done.pop_back();
    return &undone.back();
}

const EditHistory::Step* EditHistory::takeRedo()
{
    if (undone.empty())
        return nullptr;

    done.push_back (std::move (undone.back()));
    undone.pop_back();
    return &done.back();
}

void EditHistory::clear() noexcept
{
    done.clear();
    undone.clear();
    totalBytes = 0;
}
