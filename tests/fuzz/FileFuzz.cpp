// The files the program reads from its data folder: the banks' user data
// files, the settings, the favourites and the port names.
#include "fuzz/FuzzTarget.h"
#include "fuzz/FuzzTargets.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "MIDI_Engine/MidiPortSelection.h"
#include "librarian/FileMan.h"
#include "object_model/FactoryBanks.h"
#include "object_model/ObjProgramBankClass.h"
#include "object_model/ObjSetupBankClass.h"
#include "object_model/ObjectBank.h"
#include "object_model/ObjectImage.h"
#include "object_model/RZ7Class.h"
#include "support/FakeMidiBackend.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

namespace fuzz
{
namespace
{
/** A file's content from an input: a form byte, then bytes. Forms 0-3 take
    the bytes as they are; 4-7 repeat them to 16 KB, to just under and just
    over the largest small file, and to 1 MB, so a short input stands for a
    damaged file of any size. The block is reused by the next call and never
    cleared: a fresh or zeroed megabyte on every input cost more than the
    input's own work. */
InputReader::Piece fileContent (InputReader& in)
{
    constexpr size_t largest = 1024 * 1024;
    static const std::unique_ptr<juce::uint8[]> block (new juce::uint8[largest]);

    const auto form = in.byte() % 8;
    const auto bytes = in.piece (in.remaining());

    if (form < 4 || bytes.size == 0)
        return bytes;

    const auto small = (size_t) FileMan::maximumSmallFileSize;
    const size_t sizes[] = { 16 * 1024, small - 1, small + 1, largest };
    const auto target = sizes[form - 4];

    // Doubling copies: a byte at a time, a megabyte took most of the input's time.
    auto filled = juce::jmin (bytes.size, target);
    std::memcpy (block.get(), bytes.data, filled);

    while (filled < target)
    {
        const auto chunk = juce::jmin (filled, target - filled);
        std::memcpy (block.get() + filled, block.get(), chunk);
        filled += chunk;
    }

    return { block.get(), target };
}

void writeFile (const juce::File& file, InputReader::Piece content)
{
    writeInputFile (file, content.data, content.size);
}

struct NoInput : public juce::MidiInputCallback
{
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override {}
};

/** Holders put in place of the model's program and setup banks while an input
    is loaded into them: the factory banks in the model's own holders stay as
    they are, so they are never indexed again after an input. */
struct SpareBankHolders
{
    std::unique_ptr<ObjProgramBankClass> programs = std::make_unique<ObjProgramBankClass>();
    std::unique_ptr<ObjSetupBankClass> setups = std::make_unique<ObjSetupBankClass>();
};

std::unique_ptr<SpareBankHolders>& spareBankHolders()
{
    static std::unique_ptr<SpareBankHolders> holders;
    return holders;
}

/** Swaps the spare holder of a type in for the input and back when it goes,
    whatever the input did. */
class SpareBankInPlace
{
public:
    SpareBankInPlace (RZ7Class& m, int t) : model (m), type (t) { swap(); }
    ~SpareBankInPlace() { swap(); }

private:
    void swap()
    {
        auto& spares = *spareBankHolders();

        if (type == ObjectType::program)
            std::swap (model.programBank, spares.programs);
        else if (type == ObjectType::setup)
            std::swap (model.setupBank, spares.setups);
    }

    RZ7Class& model;
    const int type;
};

/** Loads the file into the bank, goes through it and lists it in one
    selector mode (0 to 2); true when programs were taken into channel 1. */
bool loadBankFile (MidiCntrState& engine, ObjectBank& bank, int type, int listingMode, const juce::File& file)
{
    const auto use = FactoryBanks::loadBank (bank, type, file);
    const bool fileUsed = use == FactoryBanks::FileUse::whole || use == FactoryBanks::FileUse::cut;

    // A refused file leaves the factory bank, the same bytes every time: its
    // objects are gone through at the type's first refusal only.
    static std::set<int> factoryBanksChecked;

    if (! fileUsed && ! factoryBanksChecked.insert (type).second)
        return false;

    ObjectBank reloaded;
    reloaded.loadBank (type, bank.getBankImage(), 1, FactoryBanks::getLastNumber (type));
    check (reloaded.getNumRecords() == bank.getNumRecords(), "a bank's image loads back with another number of records");

    int taken = 0;

    for (auto n : bank.listObjects (4, 0))
    {
        check (sameBlock (reloaded.copyObject (n), bank.copyObject (n)), "an object changes when its bank's image is loaded back");
        bank.getObjectName (n);
        bank.getObjectCategoryName (n);
        bank.getArpStyleText (n);
        bank.getProgramDescription (n, true);
        bank.extractObjectAfterName (n);

        if (taken++ < 4)
        {
            if (type == ObjectType::program)
            {
                engine.loadedProgram[0] = -1;
                engine.loadChannelProgram (n, 0);
            }
            else if (type == ObjectType::setup)
            {
                engine.loadSetupIntoMulti (n);
            }
        }
    }

    // A selector lists the bank once, in the mode it shows; the input picks
    // the mode, so every mode is reached across inputs.
    bank.listObjects (listingMode, taken % 2);

    return type == ObjectType::program && taken > 0;
}

/** Loads the bytes as a data file is, in pieces on several threads, with a
    piece size and reads the choice (0 to 7) picks, and checks the bank against
    the same bytes loaded as one block: the joins between the pieces must find
    what one search finds. A data file loads in pieces of 256 KB, so an input,
    at most 16 KB, comes to the joins only through small pieces. */
void checkPieceLoad (int type, InputReader::Piece content, int choice)
{
    struct Way
    {
        size_t pieceSize, bytesPerRead;
    };
    // 0 stands for the loader's shortest piece (two record heads).
    const Way ways[] = { { 0, 7 }, { 29, 1 << 20 }, { 61, 13 }, { 97, 1 << 20 },
                         { 200, 64 }, { 509, 1 << 20 }, { 4099, 1000 }, { ObjectBank::defaultPieceSize, 1 << 20 } };
    const auto way = ways[(size_t) choice % std::size (ways)];
    const int last = FactoryBanks::getLastNumber (type);

    auto read = [content, way] (char* destination, size_t count, juce::int64 offset) -> juce::int64
    {
        if (offset < 0 || (size_t) offset >= content.size)
            return 0;

        const auto n = juce::jmin (count, way.bytesPerRead, content.size - (size_t) offset);
        std::memcpy (destination, content.data + offset, n);
        return (juce::int64) n;
    };

    ObjectBank inPieces, whole;
    inPieces.loadBank (type, read, content.size, 1, last, way.pieceSize);
    whole.loadBank (type, content.data, content.size, 1, last);

    check (sameBlock (inPieces.getBankImage(), whole.getBankImage()), "a bank read in pieces holds other bytes than the file");
    bool sameIndex = inPieces.getIndexEnd() == whole.getIndexEnd() && inPieces.getNumRecords() == whole.getNumRecords();

    for (int n = 0; sameIndex && n <= whole.getIndexEnd(); ++n)
        sameIndex = inPieces.getIndexEntry (n) == whole.getIndexEntry (n)
                    && (whole.getIndexEntry (n) == 0 || inPieces.getObjectSize (n) == whole.getObjectSize (n));

    check (sameIndex, "a bank read in pieces has another index than the same bytes searched whole");
}
} // namespace

void releaseBankFileHolders()
{
    spareBankHolders().reset();
}

//==============================================================================
// A type byte picks the bank (and, above the number of types, the mode the
// bank is listed in and, above that, the pieces it is also read in: see
// checkPieceLoad); the rest is its user data file. It is loaded as
// at start-up, every object read, programs and setups taken into the edit
// objects, and the bank's image must load back to the same objects. Programs
// and setups go into a bank of the model (a spare holder put in place for the
// input), since the edit objects take them from there; the other types' banks
// are read by nothing else here, so their file loads into a bank of its own.
void fuzzBankFile (const juce::uint8* data, size_t size)
{
    auto& engine = sharedEngine();
    auto& model = engine.model;

    static const auto numTypes = FactoryBanks::getBankTypes().size();

    InputReader in (data, size);
    const auto pick = in.byte();
    const auto type = bankTypeOf (pick);
    const auto listingMode = (pick / numTypes) % 3;

    if (model.getBankOfType (type) == nullptr)
        return;

    if (spareBankHolders() == nullptr)
        spareBankHolders() = std::make_unique<SpareBankHolders>();

    emptyDataFolder();
    const auto file = FileMan().getBankDataFile (type);
    const auto content = in.piece (in.remaining());
    writeInputFile (file, content.data, content.size);
    checkPieceLoad (type, content, (int) (pick / (numTypes * 3)));

    bool programsTaken = false;

    {
        const SpareBankInPlace spare (model, type);
        ObjectBank ownBank;
        const auto inModel = type == ObjectType::program || type == ObjectType::setup;
        programsTaken = loadBankFile (engine, inModel ? *model.getBankOfType (type) : ownBank, type, listingMode, file);
    }

    // Channel 1's program again, from the factory bank now back in place.
    if (programsTaken)
    {
        engine.loadedProgram[0] = -1;
        engine.loadChannelProgram (1, 0);
    }

    settleEngine (engine);
}

//==============================================================================
// The settings file (see fileContent), loaded and applied as at start-up,
// saved and loaded again.
void fuzzSettingsFile (const juce::uint8* data, size_t size)
{
    auto& engine = sharedEngine();
    InputReader in (data, size);

    emptyDataFolder();
    const auto file = FileMan().getSettingsFile();
    writeFile (file, fileContent (in));

    for (int round = 0; round < 2; ++round)
    {
        engine.settings.clear();
        engine.readWriteSettings (0);
        check (engine.settings.size() == MidiCntrState::numSettingsItems, "the settings do not hold their items after loading");
        engine.applyTimingSettings();
        engine.readWriteSettings (1);
    }

    settleEngine (engine);
}

//==============================================================================
// The favourites file (see fileContent), then a record of slot, kind and
// number bytes assigned and saved.
void fuzzFavouritesFile (const juce::uint8* data, size_t size)
{
    auto& engine = sharedEngine();
    InputReader in (data, size);

    const auto slot = in.byte() % 36 - 2;
    const auto kind = in.byte();
    const auto number = in.word();

    clearDataFolder();
    const auto file = FileMan().getFavouritesFile();
    const auto content = fileContent (in);
    writeFile (file, content);

    engine.favourites.reset();
    engine.loadFavourites();

    for (int i = -1; i <= MidiCntrState::numFavourites; ++i)
        engine.getFavourite (i);

    engine.setFavourite (slot, kind, number);
    engine.saveFavourites();

    const auto size96 = (juce::int64) MidiCntrState::favouritesSize;
    check (file.getSize() == (juce::int64) content.size || file.getSize() == size96,
           "saving the favourites wrote a file of neither the old size nor 96 bytes");
    settleEngine (engine);
}

//==============================================================================
// Mode byte bit 0 set: the port-name file (see fileContent), loaded, saved and
// loaded again. Clear: two names (a length byte and bytes each), as a device
// might report them, saved and loaded. Either way the names must come back.
void fuzzPortNames (const juce::uint8* data, size_t size)
{
    static NoInput input;
    static const auto backend = std::make_shared<testsupport::FakeMidiBackend>();

    InputReader in (data, size);
    const auto mode = in.byte();
    clearDataFolder();

    MidiPortSelection first (input, backend);

    if ((mode & 1) != 0)
    {
        writeFile (MidiPortSelection::getPortFile(), fileContent (in));
        first.updatePortFile (0);
    }
    else
    {
        juce::StringArray names;

        for (int i = 0; i < 2; ++i)
        {
            const auto bytes = in.bytes ((size_t) in.byte());
            names.add (FileMan::textFromBytes (bytes.getData(), bytes.getSize()));
        }

        names.add ("NONE");
        first.restorePorts (names);
    }

    first.updatePortFile (1);

    MidiPortSelection second (input, backend);
    second.updatePortFile (0);

    // An empty input name marks no port and leaves the file's names unread.
    if (first.getPortNames()[0].isNotEmpty())
        check (second.getPortNames() == first.getPortNames(), "port names do not survive a save and a load");
}
} // namespace fuzz
