/*
 * Builds and owns the instrument's object holders and maps each object type to its bank: the
 * program, setup, multi, effect chain and master holders live on the heap as hidden child
 * components, one program edit object is made per channel, and the other banks are held by value.
 * getBankOfType is the single switch from type to bank, used by the parameter name lookup and by
 * loadFactoryBank. The class also reads each type's data file, builds and shows value menus from
 * parameter formats, and assembles packed system exclusive messages.
 */
#include "object_model/RZ7Class.h"

#include "librarian/FileMan.h"
#include "object_model/FactoryBanks.h"
#include "object_model/SeptetPacking.h"

namespace
{
RZ7Class::MenuRunner& menuRunner()
{
    // One runner for the whole program, shared by every RZ7Class; while it is set, showMenu hands
    // menus to it instead of showing them.
    static RZ7Class::MenuRunner runner;
    return runner;
}
} // namespace

juce::File getArpDataFile (const FileMan& fileMan)
{
    return fileMan.getBankDataFile (ObjectType::arpPreset);
}

//==============================================================================
RZ7Class::RZ7Class()
{
    // Object names come from the matching bank; a type without a bank, or a holder not built yet,
    // gives an empty name.
    parDes.setObjectNameLookup ([this] (int objectType, int objectNumber)
                                {
                                    const auto* bank = getBankOfType (objectType);
                                    return bank != nullptr ? bank->getObjectName (objectNumber) : juce::String();
                                });

    fifo = std::make_unique<FIFO_Class>();
    addChildComponent (fifo.get());
    programBank = std::make_unique<ObjProgramBankClass>();
    addChildComponent (programBank.get());

    // The edit objects are owned by the array but not added as child components.
    for (int channel = 0; channel < numChannels; ++channel)
        programEdits.add (new ObjProgramEditClass());

    setupBank = std::make_unique<ObjSetupBankClass>();
    addChildComponent (setupBank.get());
    multiEdit = std::make_unique<ObjMultiClass>();
    addChildComponent (multiEdit.get());
    fxChains = std::make_unique<ObjFXChainClass>();
    addChildComponent (fxChains.get());
    master = std::make_unique<ObjMasterClass>();
    addChildComponent (master.get());
}

RZ7Class::~RZ7Class()
{
    programEdits.clear(); // channel 16 first

    // The heap holders, the last built first.
    master.reset();
    fxChains.reset();
    multiEdit.reset();
    setupBank.reset();
    programBank.reset();
    fifo.reset();
}

//==============================================================================
ObjectBank* RZ7Class::getBankOfType (int objectType) noexcept
{
    // One switch serves both versions: this one casts away the const of the const version's
    // result.
    return const_cast<ObjectBank*> (static_cast<const RZ7Class&> (*this).getBankOfType (objectType));
}

const ObjectBank* RZ7Class::getBankOfType (int objectType) const noexcept
{
    switch (objectType)
    {
        // The heap holders can be null once reset, so they are checked; the banks held by value
        // are always returned.
        case ObjectType::program: return programBank != nullptr ? &programBank->getBank() : nullptr;
        case ObjectType::setup: return setupBank != nullptr ? &setupBank->getBank() : nullptr;
        case ObjectType::fxChain: return fxChains != nullptr ? &fxChains->bank : nullptr;
        case ObjectType::multiInfo: return &multiInfo.bank;
        case ObjectType::song: return &songs.bank;
        case ObjectType::keyMap: return &keyMaps.bank;
        case ObjectType::algorithm: return &algorithms.bank;
        case ObjectType::intonationTable: return &intonationTables.bank;
        case ObjectType::shiftPattern: return &shiftPatterns.bank;
        case ObjectType::velocityPattern: return &velocityPatterns.bank;
        case ObjectType::arpPreset: return &arpPresets.bank;
        case ObjectType::sample: return &samples.bank;
        // An unknown type gives null, which the name lookup and loadFactoryBank turn into an empty
        // name or an absent file.
        default: return nullptr;
    }
}

juce::File RZ7Class::getDataFileOfType (int objectType)
{
    return FileMan().getBankDataFile (objectType);
}

juce::MemoryBlock RZ7Class::readDataFileOfType (int objectType)
{
    const auto file = getDataFileOfType (objectType);
    // A default File stands for a type with no data file, which reads as an empty block without
    // calling FactoryBanks.
    return file == juce::File() ? juce::MemoryBlock() : FactoryBanks::readDataFile (file);
}

juce::MemoryBlock RZ7Class::readProgramDataFile() { return readDataFileOfType (ObjectType::program); }
juce::MemoryBlock RZ7Class::readMultiDataFile() { return readDataFileOfType (ObjectType::setup); }
juce::MemoryBlock RZ7Class::readFxChainDataFile() { return readDataFileOfType (ObjectType::fxChain); }
juce::MemoryBlock RZ7Class::readMultiInfoDataFile() { return readDataFileOfType (ObjectType::multiInfo); }
juce::MemoryBlock RZ7Class::readSongDataFile() { return readDataFileOfType (ObjectType::song); }
juce::MemoryBlock RZ7Class::readKeyMapDataFile() { return readDataFileOfType (ObjectType::keyMap); }
juce::MemoryBlock RZ7Class::readAlgDataFile() { return readDataFileOfType (ObjectType::algorithm); }
juce::MemoryBlock RZ7Class::readPatIntDataFile() { return readDataFileOfType (ObjectType::intonationTable); }
juce::MemoryBlock RZ7Class::readPatShiftDataFile() { return readDataFileOfType (ObjectType::shiftPattern); }
juce::MemoryBlock RZ7Class::readPatVelDataFile() { return readDataFileOfType (ObjectType::velocityPattern); }
juce::MemoryBlock RZ7Class::readArpDataFile() { return readDataFileOfType (ObjectType::arpPreset); }

FactoryBanks::FileUse RZ7Class::loadFactoryBank (int objectType)
{
    auto* bank = getBankOfType (objectType);
    return bank != nullptr ? FactoryBanks::loadBank (*bank, objectType, getDataFileOfType (objectType)) : FactoryBanks::FileUse::absent;
}

//==============================================================================
juce::String RZ7Class::getParameterValueText (int formatId, int value) const
{
    return parDes.getParameterValueText (formatId, value);
}

juce::String RZ7Class::getObjectValueText (int formatId, int value) const
{
    return parDes.getObjectValueText (formatId, value);
}

juce::Array<RZ7Class::ValueMenuItem> RZ7Class::getValueMenuItems (int formatId, int firstValue, int lastValue) const
{
    juce::Array<ValueMenuItem> items;

    // A 64-bit counter, so a lastValue of the largest int ends the loop instead of wrapping
    // around.
    for (auto v = (juce::int64) firstValue; v <= (juce::int64) lastValue; ++v)
    {
        // chooseValueFromMenu subtracts the same offset from the chosen item id to get the value
        // back.
        const auto itemId = (int) v + menuItemIdOffset;

        // Id 0 is what a dismissed menu returns, so -1000 cannot be offered.
        if (itemId == 0)
            continue;

        auto text = getParameterValueText (formatId, (int) v);

        if (text != "*/*")
            items.add ({ itemId, std::move (text) });
    }

    return items;
}

int RZ7Class::chooseValueFromMenu (int formatId, int firstValue, int lastValue)
{
    juce::PopupMenu menu;

    for (const auto& item : getValueMenuItems (formatId, firstValue, lastValue))
        menu.addItem (item.itemId, item.text, true, false);

    // The menu keeps only a reference to its look, which lives until it closes.
    const auto look = ParDes::makePopupLookAndFeel();
    menu.setLookAndFeel (look.get());

    // A dismissed menu returns 0, which comes back as -menuItemIdOffset: the one value
    // getValueMenuItems never offers, so the caller can tell a dismissal from a choice.
    return showMenu (menu) - menuItemIdOffset;
}

int RZ7Class::showMenu (juce::PopupMenu& menu, const juce::PopupMenu::Options& options)
{
    if (menuRunner() != nullptr)
        return menuRunner() (menu);

#if JUCE_MODAL_LOOPS_PERMITTED
    return menu.showMenu (options);
#else
    juce::ignoreUnused (options);
    // Without modal loops the menu cannot be shown here, so it counts as dismissed.
    return 0;
#endif
}

void RZ7Class::setMenuRunner (MenuRunner runner)
{
    menuRunner() = std::move (runner);
}

//==============================================================================
void RZ7Class::buildPackedMessage (int objectId, int messageKind, int channelField, int segmentCode, int zoneField,
                                   const juce::MemoryBlock& payload, int endByte, juce::MemoryBlock& out) const
{
    juce::MemoryBlock packed;
    // Packed by packSeptets with appendEnd set, then appended behind the header.
    packPayload (payload, packed, true);

    // out is cut or grown to the header size, so whatever it held beyond the header is replaced by
    // the packed payload.
    out.setSize ((size_t) headerSize, true);
    auto* bytes = static_cast<juce::uint8*> (out.getData());
    // 0xf0 opens a MIDI system exclusive message.
    bytes[0] = 0xf0;
    bytes[1] = 0x07;
    bytes[kindIndex] = (juce::uint8) messageKind;
    // The object number is split into two 7-bit bytes, high first: 300 gives 2 and 44.
    bytes[idHighIndex] = (juce::uint8) (objectId / 128);
    bytes[idLowIndex] = (juce::uint8) (objectId % 128);
    bytes[channelIndexField] = (juce::uint8) channelField;
    bytes[segmentIndex] = (juce::uint8) segmentCode;
    bytes[zoneIndexField] = (juce::uint8) zoneField;
    bytes[endByteIndex] = (juce::uint8) endByte;
    out.append (packed.getData(), packed.getSize());
}

void RZ7Class::packPayload (const juce::MemoryBlock& payload, juce::MemoryBlock& out, bool appendEnd)
{
    out = packSeptets (payload, appendEnd);
}

int RZ7Class::copyBlockRange (const juce::MemoryBlock& source, juce::MemoryBlock& destination, int offset, int count)
{
    // Example: a 10-byte source with offset 6 and count 8 leaves 4 bytes available, so 4 are
    // copied; an offset past the end makes available negative and copies nothing, as does a
    // negative offset.
    const auto available = (int) source.getSize() - offset;
    const auto n = offset < 0 ? 0 : juce::jlimit (0, juce::jmax (0, available), count);

    // The destination always ends up exactly n bytes long, all of them overwritten by the copy.
    destination.setSize ((size_t) n, false);

    if (n > 0)
        destination.copyFrom (static_cast<const char*> (source.getData()) + offset, 0, (size_t) n);

    return n;
}
