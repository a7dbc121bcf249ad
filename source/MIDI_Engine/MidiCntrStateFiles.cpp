#include "MIDI_Engine/MidiCntrState.h"

#include "MIDI_Engine/DrumPadBlock.h"
#include "librarian/FileMan.h"
#include "object_model/FactoryBanks.h"

#include "V7310Version.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace
{
const char* const itemOpen = "^|";
const char* const itemClose = "|^";
constexpr size_t markerLength = 2;

/** Where the two-byte marker first stands at or after from, or npos. The
    library's search compares each candidate through memcmp, and a damaged
    file may be all candidates; a byte compare does. */
size_t findMarker (std::string_view bytes, const char* marker, size_t from)
{
    while (from + 1 < bytes.size())
    {
        const auto* hit = static_cast<const char*> (std::memchr (bytes.data() + from, marker[0], bytes.size() - from - 1));

        if (hit == nullptr)
            break;

        const auto at = (size_t) (hit - bytes.data());

        if (bytes[at + 1] == marker[1])
            return at;

        from = at + 1;
    }

    return std::string_view::npos;
}

/** The items of a settings text's bytes: UTF-8, or with latin1 one character
    per byte. The markers are ASCII, so byte positions find the same items as
    character positions, and a Latin-1 text's items are those of its UTF-8. */
juce::StringArray splitSettingsBytes (std::string_view bytes, int maxItems, bool latin1)
{
    // A found marker is kept until the position passes it, so every byte is
    // searched once (a damaged file of closing markers alone would otherwise
    // be searched to its end per item).
    constexpr auto none = std::string_view::npos;

    juce::StringArray items;
    size_t position = 0;
    auto open = findMarker (bytes, itemOpen, 0);
    auto close = findMarker (bytes, itemClose, 0);

    while (position < bytes.size() && items.size() < maxItems)
    {
        if (open != none && open < position)
            open = findMarker (bytes, itemOpen, position);

        if (close != none && close < position)
            close = findMarker (bytes, itemClose, position);

        if (open == none || close == none || close == 0)
            break;

        const auto start = open + markerLength;

        if (close <= start)
            items.add (juce::String());
        else if (latin1)
            items.add (FileMan::textFromLatin1Bytes (bytes.data() + start, close - start));
        else
            items.add (juce::String::fromUTF8 (bytes.data() + start, (int) (close - start)));

        position = close + 1;
    }

    return items;
}

/** The text of a settings file's bytes; empty when it holds fewer than 6 characters. */
juce::String settingsTextOf (const juce::MemoryBlock& bytes)
{
    const auto text = FileMan::textFromBytes (bytes.getData(), bytes.getSize());
    return text.getCharPointer().lengthUpTo (6) < 6 ? juce::String() : text;
}
} // namespace

//==============================================================================
void MidiCntrState::readWriteSettings (int mode)
{
    // A save writes this session's settings whether the file is there or
    // vanished: no look at it first.
    if (mode == 1)
    {
        saveSettingsFile();
        return;
    }

    const auto file = FileMan().getSettingsFile();

    if (mode != 0)
    {
        if (! unreadSettingsFile && ! FileMan::isExistingFile (file))
        {
            setDefaultSettings();

            if (writing)
                writeSettingsText (file, joinSettingsText (settings));
        }

        return;
    }

    settingsNotice.clear();
    keepSettingsFile = false;
    unreadSettingsFile = false;
    auto found = FactoryBanks::FileRead::missing;
    const auto content = FileMan::readSmallFile (file, found);

    if (found == FactoryBanks::FileRead::missing)
    {
        setDefaultSettings();

        if (writing)
            writeSettingsText (file, joinSettingsText (settings));

        return;
    }

    if (found == FactoryBanks::FileRead::unreadable)
    {
        // Nothing is known of its bytes, which may well hold what the user
        // set: neither damage nor kept aside, and not written over in this run.
        setDefaultSettings();
        unreadSettingsFile = true;
        settingsNotice = file.getFileName() + " could not be read: the default settings are in use. "
                                              "Changes to the settings in this run are not saved over the file.";
        return;
    }

    const auto items = settingsItemsOf (content, numSettingsItems);

    if (items.size() >= 3)
    {
        settings.clear();

        for (int i = 0; i < juce::jmin (items.size(), numSettingsItems); ++i)
            settings.add (items[i]);
    }
    else
    {
        // A file of an earlier run that gives nothing is damaged; it may
        // still hold what the user set, so it is kept before it is replaced.
        setDefaultSettings();
        keepSettingsFile = true;
        settingsNotice = file.getFileName() + " is damaged: the default settings are in use. The old file is kept as "
                         + FileMan::keptCopyNameFor (file).getFileName() + " at the next save.";
    }

    while (settings.size() < numSettingsItems)
        settings.add ("0");
}

bool MidiCntrState::saveSettingsFile()
{
    // The user was told at start-up; the file stays as it is.
    if (unreadSettingsFile)
        return true;

    const auto file = FileMan().getSettingsFile();

    if (keepSettingsFile && FileMan::isExistingFile (file))
    {
        if (FileMan::keepDamagedCopy (file) == juce::File())
            return false;

        keepSettingsFile = false;
    }

    // The quit writes them, and the shut-down after it would again: the same
    // text is not written (and synced) twice while the file is there.
    const auto text = joinSettingsText (settings);

    if (text == writtenSettingsText && ! keepSettingsFile && FileMan::isExistingFile (file))
        return true;

    if (! writeSettingsText (file, text))
        return false;

    storedSettings = settings;
    writtenSettingsText = text;
    return true;
}

bool MidiCntrState::hasUnsavedSettings() const
{
    // The window size is written but never read back, and the appended items
    // are dropped when the file is read: neither is a change to lose.
    for (int i = 0; i < numSettingsItems; ++i)
        if (i != windowWidthSettingsItem && i != windowHeightSettingsItem && settings[i] != storedSettings[i])
            return true;

    return false;
}

juce::String MidiCntrState::getVersionText()
{
    return juce::String (V7310_VERSION) + " - 0 0 0";
}

juce::String MidiCntrState::takeSettingsNotice()
{
    return std::exchange (settingsNotice, {});
}

juce::StringArray MidiCntrState::defaultSettings()
{
    juce::StringArray items;
    items.add (getVersionText());

    for (auto item : { "-1", "-1", "-1", "100", "0", "", "", "1" })
        items.add (item);

    while (items.size() < numSettingsItems)
        items.add ("0");

    items.set (47, "1");
    return items;
}

void MidiCntrState::setDefaultSettings()
{
    settings = defaultSettings();
}

juce::StringArray MidiCntrState::splitSettingsText (const juce::String& text, int maxItems)
{
    const auto* raw = text.toRawUTF8();
    return splitSettingsBytes ({ raw, std::strlen (raw) }, maxItems, false); // getNumBytesAsUTF8 decodes every character
}

juce::String MidiCntrState::joinSettingsText (const juce::StringArray& items)
{
    // Joined as bytes: a String grows by exactly each append, so a file of
    // long items was copied over and over.
    std::string text;
    size_t length = 0;

    for (const auto& item : items)
        length += 2 * markerLength + std::strlen (item.toRawUTF8());

    text.reserve (length); // one block instead of one per doubling

    for (const auto& item : items)
    {
        text += itemOpen;
        text += item.toRawUTF8();
        text += itemClose;
    }

    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

juce::String MidiCntrState::readSettingsText (const juce::File& file)
{
    return settingsTextOf (FileMan::readSmallFile (file));
}

juce::StringArray MidiCntrState::readSettingsItems (const juce::File& file, int maxItems)
{
    return settingsItemsOf (FileMan::readSmallFile (file), maxItems);
}

juce::StringArray MidiCntrState::settingsItemsOf (const juce::MemoryBlock& content, int maxItems)
{
    // Only the items become strings: a damaged file of 64 KB was made a
    // string whole, searched and cut up, most of a load's time.
    const auto* bytes = static_cast<const char*> (content.getData());

    if (bytes == nullptr)
        return {};

    // The text ends at the first NUL, as textFromBytes ends it.
    const auto* nul = static_cast<const char*> (std::memchr (bytes, 0, content.getSize()));
    const std::string_view text (bytes, nul != nullptr ? (size_t) (nul - bytes) : content.getSize());

    if (text.empty() || text.size() > (size_t) std::numeric_limits<int>::max() / 2)
        return {};

    const bool utf8 = juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size());

    // The framework decodes overlong forms (lead bytes C0, C1, E0, F0) and
    // leads of F8 and up to other characters, even to a NUL that ends the
    // text; a file holding one goes the long way. Any other valid text is its
    // own UTF-8.
    // A table and no branch per byte: five comparisons a byte were a good
    // part of reading a long file.
    static const auto decodesElsewhere = []
    {
        std::array<juce::uint8, 256> table {};

        for (int b : { 0xc0, 0xc1, 0xe0, 0xf0, 0xf8, 0xf9, 0xfa, 0xfb, 0xfc, 0xfd, 0xfe, 0xff })
            table[(size_t) b] = 1;

        return table;
    }();

    juce::uint8 anyDecodesElsewhere = 0;

    if (utf8)
        for (const auto c : text)
            anyDecodesElsewhere |= decodesElsewhere[(juce::uint8) c];

    if (anyDecodesElsewhere != 0)
        return splitSettingsText (settingsTextOf (content), maxItems);

    // Fewer than 6 characters are no text; in UTF-8 a character is a byte
    // that does not continue another.
    int characters = 0;

    for (size_t i = 0; i < text.size() && characters < 6; ++i)
        if (! utf8 || ((juce::uint8) text[i] & 0xc0) != 0x80)
            ++characters;

    if (characters < 6)
        return {};

    return splitSettingsBytes (text, maxItems, ! utf8);
}

bool MidiCntrState::writeSettingsText (const juce::File& file, const juce::String& text)
{
    // Every line feed goes out as CR LF, one already so written stays as it
    // is; in one pass, since String::replace copies the text for each find.
    const auto* raw = text.toRawUTF8();
    const std::string_view utf8 (raw, std::strlen (raw));
    std::string withCrLf;
    withCrLf.reserve (utf8.size() + 16);
    size_t copied = 0;

    for (auto lf = utf8.find ('\n'); lf != std::string_view::npos; lf = utf8.find ('\n', lf + 1))
    {
        if (lf == 0 || utf8[lf - 1] != '\r')
        {
            withCrLf.append (utf8.substr (copied, lf - copied));
            withCrLf += '\r';
            copied = lf;
        }
    }

    withCrLf.append (utf8.substr (copied));

    return FileMan::replaceFileWith (file, withCrLf.data(), withCrLf.size());
}

//==============================================================================
void MidiCntrState::loadFavourites()
{
    // A change the file does not hold yet would be wiped by it: the block in
    // memory stays until it is written (at the latest at quit).
    if (hasUnsavedFavourites())
        return;

    const auto file = FileMan().getFavouritesFile();

    // A file of another size is damaged: the whole entries it holds are read
    // and the slots beyond them are empty, so the block is always 32 entries
    // and the next save writes the proper file. A file far beyond the 96 bytes
    // is not read at all.
    favourites.setSize ((size_t) favouritesSize);
    favourites.fillWith (0);
    favouritesNotice.clear();
    keepFavouritesFile = false;
    unreadFavouritesFile = false;
    unsavedFavourites = false;

    auto found = FactoryBanks::FileRead::missing;
    const auto content = FileMan::readSmallFile (file, found);

    if (found == FactoryBanks::FileRead::missing)
        return;

    // Nothing is known of its entries: all slots stay empty, and the file is
    // neither taken for damage nor written over in this run.
    if (found == FactoryBanks::FileRead::unreadable)
    {
        unreadFavouritesFile = true;
        favouritesNotice = file.getFileName() + " could not be read: no favorites are shown. "
                                                "Changes to the favorites in this run are not saved over the file.";
        return;
    }

    const auto wholeEntries = juce::jmin (content.getSize() / 3, (size_t) numFavourites);

    if (wholeEntries > 0)
        favourites.copyFrom (content.getData(), 0, wholeEntries * 3);

    // Every entry stays as the file holds it: a number the local bank lacks
    // may well be on the instrument (the bank file replaced, the object
    // deleted here). Only a kind of neither sort is damage.
    int unknownKinds = 0;

    for (int slot = 0; slot < numFavourites; ++slot)
        if (const auto kind = getFavourite (slot).kind; kind != 0 && kind != 1)
            ++unknownKinds;

    if (unknownKinds == 0 && content.getSize() == (size_t) favouritesSize)
        return;

    keepFavouritesFile = true;
    favouritesNotice = file.getFileName() + " is damaged";

    if (unknownKinds > 0)
        favouritesNotice << ": " << unknownKinds << (unknownKinds == 1 ? " favorite is" : " favorites are") << " neither a Program nor a Multi";

    favouritesNotice << ". The old file is kept as " << FileMan::keptCopyNameFor (file).getFileName() << " at the next save.";
}

juce::String MidiCntrState::takeFavouritesNotice()
{
    return std::exchange (favouritesNotice, {});
}

void MidiCntrState::loadDrumPadSettings()
{
    drumPadBlock = DrumPadBlock::prepare (FileMan::readSmallFile (FileMan().getDataFolder().getChildFile ("drumpad.settings")));
}

bool MidiCntrState::saveFavourites()
{
    if (favourites.getSize() != (size_t) favouritesSize)
        return false;

    // The user was told when the file could not be read; it stays as it is.
    if (unreadFavouritesFile)
    {
        unsavedFavourites = false;
        return true;
    }

    const auto file = FileMan().getFavouritesFile();

    // The damaged file may hold favourites of banks not loaded now.
    if (keepFavouritesFile && file.existsAsFile())
    {
        if (FileMan::keepDamagedCopy (file) == juce::File())
            return false;

        keepFavouritesFile = false;
    }

    if (! writeDataFile (favourites, file))
        return false;

    unsavedFavourites = false;
    return true;
}

bool MidiCntrState::hasUnsavedFavourites() const noexcept
{
    return unsavedFavourites && favourites.getSize() == (size_t) favouritesSize;
}

MidiCntrState::Favourite MidiCntrState::getFavourite (int slot) const
{
    if (slot < 0 || slot >= numFavourites || (size_t) (slot * 3 + 3) > favourites.getSize())
        return {};

    const auto* entry = static_cast<const juce::uint8*> (favourites.getData()) + slot * 3;
    return { entry[0], entry[1] * 256 + entry[2] };
}

bool MidiCntrState::setFavourite (int slot, int kind, int number)
{
    if (slot < 0 || slot >= numFavourites || (size_t) (slot * 3 + 3) > favourites.getSize())
        return false;

    auto* entry = static_cast<juce::uint8*> (favourites.getData()) + slot * 3;
    const juce::uint8 bytes[] = { (juce::uint8) kind, (juce::uint8) (number / 256), (juce::uint8) (number % 256) };

    if (std::memcmp (entry, bytes, sizeof (bytes)) != 0)
    {
        std::memcpy (entry, bytes, sizeof (bytes));
        unsavedFavourites = true;
    }

    return true;
}

//==============================================================================
void MidiCntrState::loadBanks()
{
    FileMan fileMan;
    bankNotices.clear();
    keepBankFiles.clear();
    unreadBankFiles.clear();

    for (auto type : FactoryBanks::getBankTypes())
    {
        const auto use = model.loadFactoryBank (type);

        if (use == FactoryBanks::FileUse::absent || use == FactoryBanks::FileUse::whole)
            continue;

        // An empty file counts as absent: it holds nothing to lose, and a
        // bank cleared at exit leaves one.
        const auto file = fileMan.getBankDataFile (type);
        const auto kind = FactoryBanks::getKindName (type);
        juce::String notice;

        if (use == FactoryBanks::FileUse::unread)
        {
            // Nothing is known about the file, which may well be whole: it is
            // neither kept aside nor written over in this run.
            notice = file.getFileName() + " could not be read: the factory " + kind + " bank is in use.";

            if (type != ObjectType::arpPreset)
            {
                unreadBankFiles.add (type);
                notice << " Changes to the " << kind << " bank in this run are not saved over the file.";
            }

            bankNotices.add (notice);
            continue;
        }

        if (use == FactoryBanks::FileUse::damaged)
        {
            notice = file.getFileName() + " is damaged: the factory " + kind + " bank is in use.";
        }
        else
        {
            // What lay in front of the cut is in use.
            const auto read = model.getBankOfType (type)->listObjects (4, 0).size();
            notice = file.getFileName() + " is cut short: the file ends before the end of its bank, so only the " + juce::String (read)
                     + " " + kind + (read == 1 ? "" : "s") + " in front of the cut are in use.";
        }

        // The arpeggiator presets are never written: their file stays as it is.
        if (type != ObjectType::arpPreset)
        {
            keepBankFiles.add (type);
            notice << " The old file is kept as " << FileMan::keptCopyNameFor (file).getFileName() << " at the next save.";
        }

        bankNotices.add (notice);
    }

    markBanksWritten();

    // A damaged file has the factory bank, one cut short its own bank closed,
    // written over it at the next save, changed or not, so that the next
    // start finds a whole bank and tells nothing more.
    for (auto type : keepBankFiles)
        writtenBankChanges.erase (type);
}

juce::StringArray MidiCntrState::takeBankNotices()
{
    return std::exchange (bankNotices, {});
}

juce::StringArray MidiCntrState::saveUserDataFiles()
{
    FileMan fileMan;
    juce::StringArray failed;

    // The arpeggiator presets are only ever read.
    for (auto type : FactoryBanks::getBankTypes())
    {
        const auto* bank = model.getBankOfType (type);

        // A file that could not be read is left as it is: the factory bank
        // in its place is no reason to write over it, and the user was told.
        if (type == ObjectType::arpPreset || bank == nullptr || unreadBankFiles.contains (type))
            continue;

        const auto changes = bank->getChangeCount();
        const auto written = writtenBankChanges.find (type);

        if (written != writtenBankChanges.end() && written->second == changes)
            continue;

        const auto file = fileMan.getBankDataFile (type);

        // What the damaged file held may still be wanted: it is kept first.
        if (keepBankFiles.contains (type) && FileMan::isExistingFile (file))
        {
            if (FileMan::keepDamagedCopy (file) == juce::File())
            {
                failed.add (file.getFileName());
                continue;
            }

            keepBankFiles.removeFirstMatchingValue (type);
        }

        if (writeDataFile (bank->getBankImage(), file))
            writtenBankChanges[type] = changes;
        else
            failed.add (file.getFileName());
    }

    return failed;
}

juce::StringArray MidiCntrState::saveSessionFiles()
{
    juce::StringArray failed;

    if (! saveSettingsFile())
        failed.add (FileMan::getSettingsFileName());

    // A favourite whose save failed when it was assigned is written now.
    if (hasUnsavedFavourites() && ! saveFavourites())
        failed.add (FileMan().getFavouritesFile().getFileName());

    // Ports chosen when the port-name file could not be written.
    if (portSelection.hasUnsavedPortNames() && ! portSelection.savePortNames())
        failed.add (FileMan().getPortFile().getFileName());

    failed.addArray (saveUserDataFiles());
    return failed;
}

void MidiCntrState::abandonUnsavedChanges()
{
    markBanksWritten();
    unsavedFavourites = false;
    portSelection.abandonUnsavedPortNames();
}

void MidiCntrState::markBanksWritten()
{
    for (auto type : FactoryBanks::getBankTypes())
        if (const auto* bank = model.getBankOfType (type))
            writtenBankChanges[type] = bank->getChangeCount();
}

bool MidiCntrState::writeDataFile (const juce::MemoryBlock& block, const juce::File& file)
{
    return FileMan::replaceFileWith (file, block);
}

bool MidiCntrState::writeFileBytes (const juce::File& file, const juce::MemoryBlock& block)
{
    return writeDataFile (block, file);
}

juce::MemoryBlock MidiCntrState::readFileBytes (const juce::File& file)
{
    return FactoryBanks::readDataFile (file);
}
