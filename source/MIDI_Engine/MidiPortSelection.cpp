#include "MIDI_Engine/MidiPortSelection.h"

#include "librarian/FileMan.h"

#include <cstring>
#include <string>
#include <utility>

namespace
{
const juce::String noPort ("NONE");

constexpr char inputEnd = 0x0f;
constexpr char outputEnd = 0x10;
constexpr char fileEnd = 0x11;

// A name byte that equals a separator (or the escape itself) is written as the
// escape and the byte + 0x40, so any name a device reports comes back whole.
// Names without such bytes are written as they always were.
constexpr char escape = 0x1b;
constexpr char escapeOffset = 0x40;

// No device names a port at this length; a longer name comes from a damaged
// file, and saved again (escaped, as UTF-8) it could outgrow what a load reads.
constexpr int longestPortName = 1024;

bool needsEscape (char c) noexcept
{
    return c == inputEnd || c == outputEnd || c == fileEnd || c == escape;
}

void appendEscaped (juce::MemoryBlock& bytes, const juce::String& name)
{
    std::string escaped;

    for (auto* p = name.toRawUTF8(); *p != 0; ++p)
    {
        if (needsEscape (*p))
        {
            escaped += escape;
            escaped += (char) (*p + escapeOffset);
        }
        else
        {
            escaped += *p;
        }
    }

    bytes.append (escaped.data(), escaped.size());
}

// Names go out as UTF-8, which leaves ASCII names byte for byte as the file has
// always held them; a file holding single-byte names of codes 128 to 255 still
// reads back as those characters. An escape not followed by an escaped byte is
// an ordinary byte of an older file.
juce::String decodeName (const char* data, size_t size)
{
    // Most names hold no escape: nothing to undo, so no copy to make.
    if (std::memchr (data, escape, size) == nullptr)
        return FileMan::textFromBytes (data, size);

    std::string name;
    name.reserve (size);

    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == escape && i + 1 < size && needsEscape ((char) (data[i + 1] - escapeOffset)))
            name += (char) (data[++i] - escapeOffset);
        else
            name += data[i];
    }

    return FileMan::textFromBytes (name.data(), name.size());
}

long findLast (const char* bytes, size_t size, char byte)
{
    for (auto i = size; i-- > 0;)
        if (bytes[i] == byte)
            return (long) i;

    return -1;
}
} // namespace

MidiPortSelection::MidiPortSelection (juce::MidiInputCallback& inputCallback,
                                      std::shared_ptr<MidiPortBackend> b,
                                      const bool* writesFiles)
    : callback (inputCallback), backend (b != nullptr ? std::move (b) : MidiPortBackend::getDefault()), writing (writesFiles)
{
}

MidiPortSelection::~MidiPortSelection()
{
    deletePorts();
}

void MidiPortSelection::openMidiPorts()
{
    ports = std::make_unique<MIDI_PORTS_Control> (backend);
    updatePortFile (0);
    openSavedPorts();
}

void MidiPortSelection::restorePorts (const juce::StringArray& savedNames)
{
    portNames = savedNames;
    ensureThreeNames();
    openSavedPorts();
}

void MidiPortSelection::openSavedPorts()
{
    openInputPort (findInputDevice (portNames[0]));
    openOutputPort (findOutputDevice (portNames[1]));
}

void MidiPortSelection::deletePorts()
{
    ports.reset();
}

//==============================================================================
int MidiPortSelection::findDevice (bool isInput, const juce::String& name) const
{
    if (name.length() <= 2)
        return 0;

    const auto devices = backend->getAvailableDevices (isInput);

    for (int i = 0; i < devices.size(); ++i)
        if (devices.getReference (i).name == name)
            return i + 1;

    return 0;
}

int MidiPortSelection::findInputDevice (const juce::String& name) const { return findDevice (true, name); }
int MidiPortSelection::findOutputDevice (const juce::String& name) const { return findDevice (false, name); }

void MidiPortSelection::ensureThreeNames()
{
    if (portNames.size() < 3)
        for (int i = 0; i < 3; ++i)
            portNames.add (noPort);
}

void MidiPortSelection::selectPort (bool isInput, int index)
{
    if (ports == nullptr)
        return;

    ensureThreeNames();
    const auto names = isInput ? ports->getInputNames() : ports->getOutputNames();
    const int item = isInput ? 0 : 1;

    if (index == 0)
        portNames.set (item, noPort);
    else if (index >= 1 && index <= names.size())
        portNames.set (item, names[index - 1]);

    openPort (isInput, index);
}

void MidiPortSelection::selectInputPort (int index) { selectPort (true, index); }
void MidiPortSelection::selectOutputPort (int index) { selectPort (false, index); }

void MidiPortSelection::closePort (bool isInput)
{
    if (ports == nullptr)
        return;

    const auto index = isInput ? ports->getInputIndex() : ports->getOutputIndex();

    if (index >= 0)
        ports->closeDevice (isInput, index);
}

void MidiPortSelection::openPort (bool isInput, int index)
{
    if (ports == nullptr)
        return;

    closePort (isInput);

    if (index > 0)
    {
        ports->updateDeviceList (isInput);
        setPort (isInput, index - 1);
    }
}

void MidiPortSelection::openInputPort (int index) { openPort (true, index); }
void MidiPortSelection::closeInputPort (int) { closePort (true); }
void MidiPortSelection::openOutputPort (int index) { openPort (false, index); }
void MidiPortSelection::closeOutputPort (int) { closePort (false); }

void MidiPortSelection::setPort (bool isInput, int position)
{
    if (ports != nullptr)
        ports->openDevice (isInput, position, &callback);
}

//==============================================================================
juce::File MidiPortSelection::getPortFile()
{
    return FileMan().getPortFile();
}

void MidiPortSelection::updatePortFile (int mode)
{
    ensureThreeNames();
    const auto file = getPortFile();

    // A save makes a missing file itself: written once, not twice. So does
    // a load, which alone can tell a missing file from one it cannot read.
    if (mode == 1)
    {
        savePortNames (file);
        return;
    }

    if (mode == 0)
    {
        loadPortNames (file);
        return;
    }

    if (! file.existsAsFile())
        savePortNames (file);
}

void MidiPortSelection::makePortFileIfMissing()
{
    const auto file = getPortFile();

    if (! file.existsAsFile() || file.getSize() <= 2)
        savePortNames (file);
}

bool MidiPortSelection::savePortNames()
{
    return savePortNames (getPortFile());
}

void MidiPortSelection::loadPortNames()
{
    loadPortNames (getPortFile());
}

juce::String MidiPortSelection::takeFileNotice()
{
    return std::exchange (fileNotice, {});
}

bool MidiPortSelection::savePortNames (const juce::File& file)
{
    ensureThreeNames();

    // A file that could not be read stays as it is for the run: it may hold
    // the user's ports, and its notice told so.
    if (unreadFile || (writing != nullptr && ! *writing))
        return true;

    juce::MemoryBlock bytes;
    const char separators[] = { inputEnd, outputEnd, fileEnd };

    for (int i = 0; i < 3; ++i)
    {
        appendEscaped (bytes, portNames[i]);
        bytes.append (separators + i, 1);
    }

    // Names that could not be written are tried again at quit.
    unsavedNames = ! FileMan::replaceFileWith (file, bytes);
    return ! unsavedNames;
}

void MidiPortSelection::loadPortNames (const juce::File& file)
{
    ensureThreeNames();
    unreadFile = false;
    fileNotice.clear();

    auto found = FactoryBanks::FileRead::missing;
    const auto data = FileMan::readSmallFile (file, found);

    // A file far larger than three names is damaged: the names stay as they are.
    if (found == FactoryBanks::FileRead::tooLarge)
        return;

    if (found == FactoryBanks::FileRead::unreadable)
    {
        unreadFile = true;
        fileNotice = file.getFileName() + " could not be read: the saved MIDI ports are not opened. "
                                          "Ports chosen in this run are not saved over the file.";
        return;
    }

    if (data.getSize() <= 2)
    {
        savePortNames (file);
        return;
    }

    // Escaped name bytes are never separators.
    const auto* bytes = static_cast<const char*> (data.getData());
    const auto inputMark = findLast (bytes, data.getSize(), inputEnd);
    const auto outputMark = findLast (bytes, data.getSize(), outputEnd);

    // An output mark before the input mark leaves no output name between them.
    if (inputMark > 0 && outputMark > inputMark)
    {
        const auto input = decodeName (bytes, (size_t) inputMark);
        const auto output = decodeName (bytes + inputMark + 1, (size_t) (outputMark - inputMark - 1));

        if (input.length() <= longestPortName && output.length() <= longestPortName)
        {
            portNames.set (0, input);
            portNames.set (1, output);
        }
    }
}
