#include "MIDI_Engine/MidiCntrState.h"

#include "librarian/FileMan.h"
#include "object_model/FactoryBanks.h"

namespace
{
const juce::String itemOpen ("^|");
const juce::String itemClose ("|^");

// Files are outside input: text that is not UTF-8 is taken byte by byte.
juce::String textFromBytes (const juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const char*> (data.getData());
    const auto size = (int) data.getSize();

    if (juce::CharPointer_UTF8::isValidString (bytes, size))
        return juce::String::fromUTF8 (bytes, size);

    juce::String text;
    text.preallocateBytes ((size_t) size);

    for (int i = 0; i < size && bytes[i] != 0; ++i)
        text += juce::String::charToString ((juce::juce_wchar) (juce::uint8) bytes[i]);

    return text;
}
} // namespace

//==============================================================================
void MidiCntrState::readWriteSettings (int mode)
{
    const auto file = FileMan().getSettingsFile();

    if (! file.existsAsFile())
    {
        // A save after the file vanished keeps this session's settings.
        if (mode == 1)
        {
            writeSettingsText (file, joinSettingsText (settings));
            return;
        }

        setDefaultSettings();
        writeSettingsText (file, joinSettingsText (settings));
    }

    if (mode == 0)
    {
        const auto items = splitSettingsText (readSettingsText (file));

        if (items.size() >= 3)
        {
            settings.clear();

            for (int i = 0; i < juce::jmin (items.size(), numSettingsItems); ++i)
                settings.add (items[i]);
        }
        else
        {
            setDefaultSettings();
        }

        while (settings.size() < numSettingsItems)
            settings.add ("0");
    }
    else if (mode == 1)
    {
        writeSettingsText (file, joinSettingsText (settings));
    }
}

void MidiCntrState::setDefaultSettings()
{
    settings.clear();
    settings.add (getVersionText());

    for (auto item : { "-1", "-1", "-1", "100", "0", "", "", "1" })
        settings.add (item);

    while (settings.size() < numSettingsItems)
        settings.add ("0");

    settings.set (47, "1");
}

juce::StringArray MidiCntrState::splitSettingsText (const juce::String& text)
{
    juce::StringArray items;
    int position = 0;

    while (position < text.length())
    {
        const auto open = text.indexOf (position, itemOpen);
        const auto close = text.indexOf (position, itemClose);

        if (open < 0 || close <= 0)
            break;

        const auto start = open + itemOpen.length();
        items.add (close > start ? text.substring (start, close) : juce::String());
        position = close + 1;
    }

    return items;
}

juce::String MidiCntrState::joinSettingsText (const juce::StringArray& items)
{
    juce::String text;

    for (const auto& item : items)
        text << itemOpen << item << itemClose;

    return text;
}

juce::String MidiCntrState::readSettingsText (const juce::File& file)
{
    const auto text = textFromBytes (readFileBytes (file));
    return text.length() < 6 ? juce::String() : text;
}

bool MidiCntrState::writeSettingsText (const juce::File& file, const juce::String& text)
{
    const auto withCrLf = text.replace ("\r\n", "\n").replace ("\n", "\r\n");
    const auto utf8 = withCrLf.toUTF8();
    return FileMan::replaceFileWith (file, utf8.getAddress(), utf8.sizeInBytes() - 1);
}

//==============================================================================
void MidiCntrState::loadFavourites()
{
    const auto file = FileMan().getFavouritesFile();
    const auto content = file.existsAsFile() ? readFileBytes (file) : juce::MemoryBlock();

    // A file of another size is damaged: the whole entries it holds are read
    // and the slots beyond them are empty, so the block is always 32 entries
    // and the next save writes the proper file.
    favourites.setSize ((size_t) favouritesSize);
    favourites.fillWith (0);
    const auto wholeEntries = juce::jmin (content.getSize() / 3, (size_t) numFavourites);
    favourites.copyFrom (content.getData(), 0, wholeEntries * 3);
}

bool MidiCntrState::saveFavourites()
{
    if (favourites.getSize() != (size_t) favouritesSize)
        return false;

    return writeDataFile (favourites, FileMan().getFavouritesFile());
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
    entry[0] = (juce::uint8) kind;
    entry[1] = (juce::uint8) (number / 256);
    entry[2] = (juce::uint8) (number % 256);
    return true;
}

//==============================================================================
void MidiCntrState::saveUserDataFiles()
{
    FileMan fileMan;

    // The arpeggiator presets are only ever read.
    for (auto type : FactoryBanks::getBankTypes())
        if (type != ObjectType::arpPreset)
            if (const auto* bank = model.getBankOfType (type))
                writeDataFile (bank->getBankImage(), fileMan.getBankDataFile (type));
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
