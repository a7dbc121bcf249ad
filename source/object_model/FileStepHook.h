#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

/** A hook into the steps of a file operation that reach the disk, through
    which tests watch and fail them. Set from one thread, called from any (a
    bank load reads on several); unset, as in normal use, a call costs one
    atomic load. */
template <typename Step>
class FileStepHook
{
public:
    using Function = std::function<bool (Step step, const juce::File& file)>;

    void set (Function function)
    {
        const std::lock_guard<std::mutex> guard (lock);
        hook = function != nullptr ? std::make_shared<const Function> (std::move (function)) : nullptr;
        isSet.store (hook != nullptr, std::memory_order_release);
    }

    /** True unless a hook is set and says the step fails. */
    bool goesAhead (Step step, const juce::File& file)
    {
        if (! isSet.load (std::memory_order_acquire))
            return true;

        std::shared_ptr<const Function> current;
        {
            const std::lock_guard<std::mutex> guard (lock);
            current = hook;
        }

        return current == nullptr || (*current) (step, file);
    }

private:
    std::atomic<bool> isSet { false };
    std::mutex lock;
    std::shared_ptr<const Function> hook;
};
