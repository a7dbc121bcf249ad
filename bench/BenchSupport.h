#pragma once

#include "MIDI_Folder/MidiPortBackend.h"

#include <cstdlib>

#if V7310_HAS_FACTORY_GEN
#include "BankImageWriter.h"
#include "FactoryGenerator.h"
#include "object_model/FactoryBanks.h"
#include "object_model/ObjectBank.h"
#endif

namespace benchsupport
{
/** A MIDI cable's rate: 31,250 baud, ten bits a byte. */
constexpr double wireBytesPerSecond = 31250.0 / 10.0;

/** A private home (and so data folder) for the whole run, so a benchmark never
    reads or writes the user's files. Call before JUCE is initialised. */
inline void usePrivateHome()
{
    static const bool done = []
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("v7310-bench-home");
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        return true;
    }();
    juce::ignoreUnused (done);
}

/** No devices: the engine starts without ports. */
struct NoDevices : public MidiPortBackend
{
    juce::Array<juce::MidiDeviceInfo> getAvailableDevices (bool) override { return {}; }
    std::unique_ptr<MidiInputPort> openInput (const juce::String&, juce::MidiInputCallback*) override { return {}; }
    std::unique_ptr<MidiOutputDevice> openOutput (const juce::String&) override { return {}; }
    double getMillisecondCounterHiRes() override { return juce::Time::getMillisecondCounterHiRes(); }
};

#if V7310_HAS_FACTORY_GEN
/** The worst case a program list meets: every number from 1 to the last one
    holds a program, named after its number, in the categories 1 to 14 by turn. */
inline void loadFullProgramBank (ObjectBank& bank)
{
    factorygen::BankImageWriter w (ObjectType::program);

    for (int n = 1; n <= factorygen::lastRecordNumber; ++n)
    {
        factorygen::ObjectBytes program (880);
        program.name (0, "Program " + juce::String (n)).byte (30, 1 + n % 14).byte (31, n % 4);
        w.addObject (n, program.block());
    }

    bank.loadBank (ObjectType::program, w.getImage(), 1, FactoryBanks::getLastNumber (ObjectType::program));
}
#endif
} // namespace benchsupport
