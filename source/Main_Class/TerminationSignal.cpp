/*
 * Turns SIGTERM into a call on the message thread through a pipe. The constructor opens the pipe,
 * registers its read end with the Linux event loop and installs a handler that writes one byte to
 * the write end. The event-loop callback empties the pipe and runs the stored callback. The
 * destructor restores the earlier SIGTERM action before it closes anything.
 */
#include "Main_Class/TerminationSignal.h"

#if JUCE_LINUX
 #include <csignal>
 #include <fcntl.h>
 #include <unistd.h>

namespace
{
// A signal handler may only do what is async-signal-safe: it writes one byte
// to a pipe that the message loop watches.
volatile sig_atomic_t terminationPipeWriteEnd = -1;
struct sigaction actionBeforeTermination {};

void writeTerminationByte (int)
{
    const int fd = terminationPipeWriteEnd;

    if (fd >= 0)
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (fd, &byte, 1);
    }
}
} // namespace
#endif

TerminationSignal::TerminationSignal (std::function<void()> onTerminate) : callback (std::move (onTerminate))
{
#if JUCE_LINUX
    int ends[2];

    // Non-blocking, so the handler's write cannot stall and the drain loop ends once the pipe is
    // empty. Close-on-exec keeps both ends out of launched programs. On failure both ends stay -1,
    // no handler is installed and the destructor does nothing.
    if (::pipe2 (ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    readEnd = ends[0];
    writeEnd = ends[1];
    // Published before the handler is installed, so a signal that arrives right after installation
    // already finds the pipe.
    terminationPipeWriteEnd = writeEnd;

    juce::LinuxEventLoop::registerFdCallback (readEnd,
                                              [this] (int fd)
                                              {
                                                  char bytes[16];

                                                  // Reads until empty: several signals that come
                                                  // before the loop wakes leave no readable bytes
                                                  // behind.
                                                  while (::read (fd, bytes, sizeof (bytes)) > 0)
                                                  {
                                                  }

                                                  if (callback != nullptr)
                                                      callback();
                                              });

    struct sigaction action {};
    action.sa_handler = writeTerminationByte;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // The action it replaces is kept so the destructor can put it back.
    sigaction (SIGTERM, &action, &actionBeforeTermination);
#endif
}

TerminationSignal::~TerminationSignal()
{
#if JUCE_LINUX
    if (readEnd < 0)
        return;

    sigaction (SIGTERM, &actionBeforeTermination, nullptr);
    terminationPipeWriteEnd = -1;
    juce::LinuxEventLoop::unregisterFdCallback (readEnd);
    ::close (readEnd);
    ::close (writeEnd);
#endif
}
