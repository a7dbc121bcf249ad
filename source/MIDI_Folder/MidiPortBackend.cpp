/*
 * Holds the process-wide default backend behind a mutex; while none is set, getDefault builds a
 * new JUCE backend on every call instead of storing one.
 */
#include "MIDI_Folder/MidiPortBackend.h"

#include "MIDI_Folder/JuceMidiBackend.h"

#include <mutex>

namespace
{
std::mutex defaultBackendMutex;
std::shared_ptr<MidiPortBackend> defaultBackend;
} // namespace

std::shared_ptr<MidiPortBackend> MidiPortBackend::getDefault()
{
    const std::lock_guard<std::mutex> guard (defaultBackendMutex);

    if (defaultBackend != nullptr)
        return defaultBackend;

    return std::make_shared<JuceMidiBackend>();
}

void MidiPortBackend::setDefault (std::shared_ptr<MidiPortBackend> backend)
{
    const std::lock_guard<std::mutex> guard (defaultBackendMutex);
    defaultBackend = std::move (backend);
}
