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
// a library read whole or in part must write back to the same entries, a
// damaged file must be kept beside when it is written over, and every entry
// is previewed and applied as the library panel does.
void fuzzLibraryFile (const juce::uint8* data, size_t size)
{
    auto& processor = sharedProcessor();
    auto& engine = sharedEngine();

    clearDataFolder();
    const auto file = FileMan().getDataFile ("fuzz" + FileMan::getLibraryExtension());
    writeInputFile (file, data, size);

    const auto keptCopy = FileMan::keptCopyNameFor (file, damagedLibraryCopyName);
    DovFile list (file);
    juce::String problem;
    const auto result = loadLibraryFile (list, file, problem);

    if (result == LibraryLoad::refused || result == LibraryLoad::missing || result == LibraryLoad::unread)
    {
        check (list.getNumEntries() == 0, "a refused library left entries in the list");
        return;
    }

    check (result == LibraryLoad::loaded || (list.getNumEntries() > 0 && problem.isNotEmpty()), "a damaged library gave nothing, or no reason");
    check ((size_t) list.getNumEntries() <= size / 10, "more entries than the file has records");

    juce::OwnedArray<juce::MemoryBlock> again;
    const auto image = buildLibraryImage (list);
    check (readLibraryImage (image.getData(), image.getSize(), again, problem) == LibraryLoad::loaded, "a library the program wrote is not read whole");
    check (again.size() == list.getNumEntries(), "a library written back holds another number of entries");

    check (writeLibraryFile (list, file), "a library that was read could not be written back");
    juce::MemoryBlock kept;
    const bool keptBeside = FileMan::loadWholeFile (keptCopy, kept);
    check (result == LibraryLoad::damaged ? keptBeside && kept.getSize() == size && (size == 0 || std::memcmp (kept.getData(), data, size) == 0) : ! keptBeside,
           "a damaged library was not kept beside as it was before it was written over");

    auto& preview = sharedPreview();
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
