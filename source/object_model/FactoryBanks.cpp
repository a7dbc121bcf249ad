#include "object_model/FactoryBanks.h"

#include "object_model/FileStepHook.h"
#include "object_model/ObjectBank.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if V7310_HAS_RESOURCES
#include <BinaryData.h>
#endif

namespace
{
FileStepHook<FactoryBanks::ReadStep>& readStepHook()
{
    // Never destroyed: engines held in statics still read at exit.
    static auto& hook = *new FileStepHook<FactoryBanks::ReadStep>();
    return hook;
}

/** A data file open for reads at any position, from several threads at once:
    every data and settings file is read through here. The size comes from
    the opened file itself (one look instead of three: exists, is a folder,
    size), so that a file replaced meanwhile is read whole or not at all. */
class PositionedFile
{
public:
    explicit PositionedFile (const juce::File& file)
        : path (file), descriptor (openForReading (file))
    {
        struct stat info;

        if (descriptor >= 0 && ::fstat (descriptor, &info) == 0 && S_ISREG (info.st_mode))
            fileSize = (juce::int64) info.st_size;
    }

    ~PositionedFile()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    /** 0 or less on a failure, as pread. */
    juce::int64 read (char* destination, size_t count, juce::int64 offset) const
    {
        if (! readStepHook().goesAhead (FactoryBanks::ReadStep::read, path))
            return -1;

        for (;;)
        {
            const auto got = ::pread (descriptor, destination, count, (off_t) offset);

            if (got >= 0 || errno != EINTR)
                return (juce::int64) got;
        }
    }

    /** -1 when the file is missing, a folder or could not be opened. */
    juce::int64 size() const noexcept { return fileSize; }

    /** Nothing has the name: the one case that is no file at all. A name
        there that cannot be opened (no permission, a folder) is a file that
        could not be read. */
    bool isMissing() const noexcept { return missing; }

private:
    int openForReading (const juce::File& file)
    {
        if (! readStepHook().goesAhead (FactoryBanks::ReadStep::open, file))
            return -1;

        // Not blocking: a pipe of the name would wait for a writer for ever;
        // for a plain file it changes nothing.
        const auto result = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        missing = result < 0 && (errno == ENOENT || errno == ENOTDIR);
        return result;
    }

    const juce::File path;
    bool missing = false;
    const int descriptor;
    juce::int64 fileSize = -1;

    JUCE_DECLARE_NON_COPYABLE (PositionedFile)
};

struct BankFiles
{
    int objectType;
    int lastNumber;
    const char* dataFileName;
    const char* resourceFileName;
    const char* kindName;
};

// In the order the engine loads them at start-up.
const BankFiles bankFiles[] = {
    { ObjectType::program, 8191, "V73XX_Program Data.dat", "factory_program.bank", "Program" },
    { ObjectType::setup, 8191, "V73XX_Multi Data.dat", "factory_setup.bank", "Multi" },
    { ObjectType::fxChain, 8192, "V73XX_FX Chain Data.dat", "factory_fxchain.bank", "FX Chain" },
    { ObjectType::multiInfo, 8192, "V73XX_Multi Info Data.dat", "factory_multiinfo.bank", "Multi Info" },
    { ObjectType::keyMap, 8192, "V73XX_KeyMap_Data.dat", "factory_keymap.bank", "Key Map" },
    { ObjectType::intonationTable, 127, "V73XX_Pat_Int_Data.dat", "factory_intonation.bank", "Intonation Table" },
    { ObjectType::shiftPattern, 8191, "V73XX_Pat_Shift_Data.dat", "factory_shiftpattern.bank", "Shift Pattern" },
    { ObjectType::velocityPattern, 8191, "V73XX_Pat_Vel_Data.dat", "factory_velocitypattern.bank", "Velocity Pattern" },
    { ObjectType::arpPreset, 8191, "V73XX_Arp_Data.dat", "factory_arp.bank", "Arp Preset" },
    { ObjectType::song, 8191, "V73XX_Song_Data.dat", "factory_song.bank", "Song" },
    { ObjectType::algorithm, 2560, "V73XX_Alg Data.dat", "factory_algorithm.bank", "Algorithm" },
};

const BankFiles* filesOf (int objectType) noexcept
{
    for (auto& f : bankFiles)
        if (f.objectType == objectType)
            return &f;

    return nullptr;
}

/** A bank read from a file cut short: its end tag goes after what was read,
    so that the image written back is whole and is never taken for one cut
    short. The objects stay the same: the record the cut fell in has no
    successor and counts for nothing either way. */
FactoryBanks::FileUse closeCutBank (ObjectBank& bank, int objectType, int lastNumber)
{
    auto image = bank.getBankImage();
    image.append (BankFormat::forType (objectType)->bankEndTag, (size_t) BankFormat::bankTagLength);
    bank.loadBank (objectType, std::move (image), 1, lastNumber);
    return FactoryBanks::FileUse::cut;
}
} // namespace

juce::Array<int> FactoryBanks::getBankTypes()
{
    juce::Array<int> types;

    for (auto& f : bankFiles)
        types.add (f.objectType);

    return types;
}

int FactoryBanks::getLastNumber (int objectType)
{
    const auto* f = filesOf (objectType);
    return f != nullptr ? f->lastNumber : 0;
}

juce::String FactoryBanks::getDataFileName (int objectType)
{
    const auto* f = filesOf (objectType);
    return f != nullptr ? juce::String (f->dataFileName) : juce::String();
}

juce::String FactoryBanks::getKindName (int objectType)
{
    const auto* f = filesOf (objectType);
    return f != nullptr ? juce::String (f->kindName) : juce::String();
}

juce::String FactoryBanks::getResourceFileName (int objectType)
{
    const auto* f = filesOf (objectType);
    return f != nullptr ? juce::String (f->resourceFileName) : juce::String();
}

juce::String FactoryBanks::getIndexResourceFileName (int objectType)
{
    const auto image = getResourceFileName (objectType);
    return image.isEmpty() ? juce::String() : image + ".index";
}

juce::MemoryBlock FactoryBanks::getFactoryImage (int objectType)
{
    const auto wanted = getResourceFileName (objectType);
    return wanted.isEmpty() ? juce::MemoryBlock() : getResource (wanted);
}

juce::MemoryBlock FactoryBanks::getResource (const juce::String& fileName)
{
    size_t size = 0;
    const auto* data = getResourceData (fileName, size);
    return data != nullptr ? juce::MemoryBlock (data, size) : juce::MemoryBlock();
}

const void* FactoryBanks::getResourceData (const juce::String& fileName, size_t& size)
{
    size = 0;

#if V7310_HAS_RESOURCES
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        if (fileName == BinaryData::originalFilenames[i])
        {
            int dataSize = 0;
            const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], dataSize);

            if (data != nullptr && dataSize > 0)
            {
                size = (size_t) dataSize;
                return data;
            }
        }
    }
#else
    juce::ignoreUnused (fileName);
#endif

    return nullptr;
}

void FactoryBanks::setReadStepHook (ReadStepHook hook)
{
    readStepHook().set (std::move (hook));
}

juce::MemoryBlock FactoryBanks::readDataFile (const juce::File& file, juce::int64 maximumSize)
{
    FileRead found;
    return readDataFile (file, maximumSize, found);
}

juce::MemoryBlock FactoryBanks::readDataFile (const juce::File& file, juce::int64 maximumSize, FileRead& found)
{
    juce::MemoryBlock content;
    PositionedFile in (file);
    const auto size = in.size();

    if (size < 0)
    {
        found = in.isMissing() ? FileRead::missing : FileRead::unreadable;
        return content;
    }

    if (size > maximumSize)
    {
        found = FileRead::tooLarge;
        return content;
    }

    found = FileRead::whole;

    if (size > 0)
    {
        // Straight into the block, which is sized once.
        content.setSize ((size_t) size);
        auto* data = static_cast<char*> (content.getData());
        juce::int64 bytesRead = 0;

        while (bytesRead < size)
        {
            const auto got = in.read (data + bytesRead, (size_t) (size - bytesRead), bytesRead);

            // The end come early is a file cut meanwhile: what it holds now.
            if (got < 0)
                found = FileRead::unreadable;

            if (got <= 0)
                break;

            bytesRead += got;
        }

        content.setSize ((size_t) bytesRead);
    }

    return content;
}

FactoryBanks::FileUse FactoryBanks::loadBank (ObjectBank& bank, int objectType, const juce::File& dataFile)
{
    const auto* f = filesOf (objectType);

    if (f == nullptr)
        return FileUse::absent;

    // A file that holds no object of its type at all (garbage, another type's
    // bank) would leave the type empty for good, since the same bytes are
    // written back at exit; the factory image takes its place instead.
    auto use = FileUse::absent;
    {
        PositionedFile file (dataFile);
        const auto size = file.size();

        // One that is there but cannot be opened (no permission, a folder of
        // its name) may well hold the user's bank: it is not read, not missing.
        if (size < 0 && ! file.isMissing())
        {
            use = FileUse::unread;
        }
        else if (size > maximumFileSize)
        {
            use = FileUse::damaged;
        }
        else if (size > 0)
        {
            // A read that fails (a failing disk, not the file's length) says
            // nothing of what the file holds past it, however much was read:
            // the whole load is unread then, so the rest need not be read.
            std::atomic<bool> readFailed { false };
            auto read = [&file, &readFailed] (char* destination, size_t count, juce::int64 offset) -> juce::int64
            {
                if (readFailed)
                    return -1;

                const auto got = file.read (destination, count, offset);

                if (got < 0)
                    readFailed = true;

                return got;
            };

            // A load that throws (memory running out) says nothing about the
            // file: the factory image stands in, and the file is not damage.
            try
            {
                bank.loadBank (objectType, read, (size_t) size, 1, f->lastNumber);
                const auto hasRecords = bank.getNumRecords() > 0;

                // Every bank ends with its end tag: a file whose bytes end
                // without it was cut short (a full disk, a crash while it was
                // written). The tag's read is one more read that may fail.
                const auto* format = BankFormat::forType (objectType);
                const auto tagLength = (juce::int64) BankFormat::bankTagLength;
                char tail[BankFormat::bankTagLength] = {};
                const auto endsWithTag = hasRecords && (juce::int64) bank.getBankImageSize() == size && size >= tagLength
                                         && read (tail, sizeof (tail), size - tagLength) == tagLength
                                         && std::memcmp (tail, format->bankEndTag, sizeof (tail)) == 0;

                if (readFailed)
                    use = FileUse::unread;
                else if (! hasRecords)
                    use = FileUse::damaged;
                else
                    return endsWithTag ? FileUse::whole : closeCutBank (bank, objectType, f->lastNumber);
            }
            catch (const std::exception&)
            {
                use = FileUse::unread;
            }
        }
    }

    // Compiled into the program: read in place, copied only when an object
    // changes, and indexed from the compact index made for it, so that only the
    // objects in use are ever read.
    size_t size = 0, indexSize = 0;
    const auto* image = getResourceData (f->resourceFileName, size);
    const auto* index = getResourceData (getIndexResourceFileName (objectType), indexSize);
    bank.loadStaticBank (objectType, image, size, 1, f->lastNumber, index, indexSize);
    return use;
}
