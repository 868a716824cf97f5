#pragma once

#include <atomic>
#include <cstddef>

// Counts heap allocations made by the current thread while a scope is armed. Linked into every
// test binary that checks a real-time path; global operator new/delete are replaced once here.
namespace AllocationCounter
{
class Scope
{
public:
    Scope();
    ~Scope();
    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;

    // Allocations seen on this thread since the scope opened.
    std::size_t count() const noexcept;

private:
    std::size_t start;
};
} // namespace AllocationCounter
