#pragma once

#include "MIDI_Folder/MIDI_PORTS_IO.h"

/** The engine's choice of its one MIDI input and one MIDI output: selection by
    1-based index (0 = none), opening by saved name, and the port-name file
    "v7310ports.dat". The engine holds one and forwards its port operations
    (setPort of MIDI_OUTListener included) to it. Message thread only.

    Saved names: 0 the input, 1 the output, 2 a third name that is always
    "NONE"; "NONE" when no port is chosen. */
class MidiPortSelection
{
public:
    /** The callback (the engine) must outlive every input this object opens.
        With no backend given, MidiPortBackend::getDefault(). writesFiles is
        the owner's flag of whether the data folder may be written yet (null:
        always); while it is false the port-name file is only read, and the
        owner makes a missing one when it starts writing. */
    explicit MidiPortSelection (juce::MidiInputCallback& inputCallback,
                                std::shared_ptr<MidiPortBackend> backend = nullptr,
                                const bool* writesFiles = nullptr);
    ~MidiPortSelection();

    /** Start-up: creates the port object, loads the saved names and opens the
        input and output that carry them. */
    void openMidiPorts();

    /** Takes the saved names back and opens the ports that carry them, as
        openMidiPorts does, without reading or writing the port-name file. */
    void restorePorts (const juce::StringArray& savedNames);

    /** Shut-down: deletes the port object, which closes the input, then the output. */
    void deletePorts();

    void selectInputPort (int index);
    void selectOutputPort (int index);

    /** 1-based index of the first device with exactly that name; 0 when none
        or when the name has 2 characters or fewer. */
    int findInputDevice (const juce::String& name) const;
    int findOutputDevice (const juce::String& name) const;

    void openInputPort (int index);
    void closeInputPort (int unused = 0);
    void openOutputPort (int index);
    void closeOutputPort (int unused = 0);

    /** Opens the device at a 0-based position of the port object's list. */
    void setPort (bool isInput, int position);

    /** Mode 0 loads the port-name file, mode 1 saves it. */
    void updatePortFile (int mode);

    /** Writes the port-name file; false (the old file kept) when it could not
        be, and the names then stay to be written by the next save. While
        writes are held nothing is written, nor over a file the last load
        could not read (true). */
    bool savePortNames();

    /** What a load makes of a missing or empty file: the names written. */
    void makePortFileIfMissing();

    /** Takes the saved names from the file; a missing or empty file is
        written with the names held. A file that is there but cannot be
        opened or read (no permission, a folder of its name) leaves the names
        as they are and a notice, and is not written while the run lasts. */
    void loadPortNames();

    /** The notice about a port-name file that could not be read, once:
        empty when there is none or it was taken already. */
    juce::String takeFileNotice();

    /** The last write of the names failed and none has succeeded since. */
    bool hasUnsavedPortNames() const noexcept { return unsavedNames; }

    /** The names that could not be written are given up. */
    void abandonUnsavedPortNames() noexcept { unsavedNames = false; }

    /** "v7310ports.dat" in the data folder. */
    static juce::File getPortFile();

    const juce::StringArray& getPortNames() const noexcept { return portNames; }

    /** Null before openMidiPorts and after deletePorts. */
    MIDI_PORTS_Control* getPorts() const noexcept { return ports.get(); }

private:
    void ensureThreeNames();
    void openSavedPorts();
    int findDevice (bool isInput, const juce::String& name) const;
    void selectPort (bool isInput, int index);
    void openPort (bool isInput, int index);
    void closePort (bool isInput);
    /** The same with the port file's path made once by the caller. */
    bool savePortNames (const juce::File& file);
    void loadPortNames (const juce::File& file);

    juce::MidiInputCallback& callback;
    std::shared_ptr<MidiPortBackend> backend;
    juce::StringArray portNames;
    std::unique_ptr<MIDI_PORTS_Control> ports;
    const bool* const writing;
    bool unsavedNames = false;
    // The last load could not read the file: it is left as it is.
    bool unreadFile = false;
    juce::String fileNotice;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiPortSelection)
};
