// Arrangement library files (".v73xx_arrlib"), from users and other programs.
#include "fuzz/FuzzTarget.h"
#include "fuzz/FuzzTargets.h"

#include "librarian/ArrangementLibrary.h"
#include "librarian/DovFile.h"
#include "librarian/FileMan.h"
#include "librarian/LibPreview.h"
#include "object_model/ObjectImage.h"
#include "processor/MivaroAudioProcessor.h"

namespace fuzz
{
//==============================================================================
// The whole input is the file. It is loaded as "Load Arrangements" loads it;
// an accepted library must write back to the same bytes' entries, and every
// entry is previewed and applied as the library panel does.
void fuzzLibraryFile (const juce::uint8* data, size_t size)
{
    auto& processor = sharedProcessor();
    auto& engine = sharedEngine();

    clearDataFolder();
    const auto file = FileMan().getDataFile ("fuzz" + FileMan::getLibraryExtension());
    FileMan::replaceFileWith (file, data, size);

    DovFile list (file);
    juce::String problem;

    if (loadLibraryFile (list, file, problem) != LibraryLoad::loaded)
    {
        check (list.getNumEntries() == 0, "a refused library left entries in the list");
        return;
    }

    check (list.getNumEntries() > 0, "a loaded library holds no entry");

    juce::OwnedArray<juce::MemoryBlock> again;
    const auto image = buildLibraryImage (list);
    check (readLibraryImage (image.getData(), image.getSize(), again, problem), "a library the program wrote is refused");
    check (again.size() == list.getNumEntries(), "a library written back holds another number of entries");

    LibPreview preview;
    const auto& bank = *engine.model.programBank;

    for (int i = 0; i < juce::jmin (list.getNumEntries(), 8); ++i)
    {
        const auto& entry = *list.getEntry (i);
        check (sameBlock (*again[i], entry), "an entry changes when its library is written back");
        entryName (entry);

        const auto state = entryState (entry);
        preview.showPrograms (LibPreview::readPrograms (state), bank);
        processor.setCurrentProgramStateInformation (state.getData(), (int) state.getSize());
    }

    settleEngine (engine);
}
} // namespace fuzz
