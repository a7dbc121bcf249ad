// The safe save under power cuts, other writers and clean-ups, and the copies
// kept of damaged files.
#include <gtest/gtest.h>

#include "librarian/FileMan.h"
#include "support/AppProcess.h"
#include "support/HeldLock.h"
#include "support/HeldSave.h"
#include "support/TestEnvironment.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace testsupport;

namespace
{
using SavingStep = FileMan::SaveStep;

const char* saveStepName (SavingStep step)
{
    switch (step)
    {
        case SavingStep::lock: return "lock";
        case SavingStep::write: return "write";
        case SavingStep::sync: return "sync";
        case SavingStep::rename: return "rename";
        case SavingStep::folderSync: return "folder sync";
        case SavingStep::copy: return "copy";
    }

    return "?";
}

/** Watches every step of the saves while it lives; a step it is told to fail
    fails, and an action can run before a step (as if another program acted
    at that moment). */
struct SaveSteps
{
    SaveSteps()
    {
        FileMan::setSaveStepHook ([this] (SavingStep step, const juce::File& file)
                                  {
                                      std::function<bool (SavingStep, const juce::File&)> act;
                                      {
                                          const std::lock_guard<std::mutex> guard (lock);
                                          taken.push_back ({ step, file });
                                          act = before;
                                      }
                                      return act == nullptr || act (step, file); });
    }

    ~SaveSteps() { FileMan::setSaveStepHook (nullptr); }

    std::vector<std::pair<SavingStep, juce::File>> steps()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return taken;
    }

    void clear()
    {
        const std::lock_guard<std::mutex> guard (lock);
        taken.clear();
    }

    /** Runs before each step; false fails it. */
    std::function<bool (SavingStep, const juce::File&)> before;

private:
    std::mutex lock;
    std::vector<std::pair<SavingStep, juce::File>> taken;
};

juce::MemoryBlock savedBytes (const juce::File& file)
{
    juce::MemoryBlock content;
    file.loadFileAsData (content);
    return content;
}

bool isTemporaryOf (const juce::File& temp, const juce::File& file, pid_t writer = getpid())
{
    const auto prefix = file.getFullPathName() + ".saving-" + juce::String (writer) + "-";
    const auto path = temp.getFullPathName();
    return path.startsWith (prefix) && path.length() == prefix.length() + 8
           && path.substring (prefix.length()).containsOnly ("0123456789abcdef");
}

juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
        names.add (f.getFileName());

    names.sort (false);
    return names;
}

/** A block of one writer's round: its own byte throughout, the round at the start. */
juce::MemoryBlock writerBlock (int writer, int round, size_t size)
{
    juce::MemoryBlock block (size);
    block.fillWith ((juce::uint8) (writer * 100 + round % 100 + 1));
    block[0] = (char) round;
    return block;
}

/** Writes a byte to a pipe, reads one from another: a child process's side of a round. */
bool sendByte (int fd, char c) { return ::write (fd, &c, 1) == 1; }

char receiveByte (int fd)
{
    char c = 0;

    while (::read (fd, &c, 1) < 0 && errno == EINTR)
    {
    }

    return c;
}

struct ByteChannel
{
    ByteChannel() { ok = ::pipe2 (ends, O_CLOEXEC) == 0; }
    ~ByteChannel() { closeBoth(); }
    void closeBoth()
    {
        for (auto& e : ends)
            if (e >= 0)
                ::close (std::exchange (e, -1));
    }

    int ends[2] = { -1, -1 };
    bool ok = false;
};
} // namespace

// The order that survives a power cut: the new bytes on the disk before they
// take the file's place, the folder (with the rename) after it; a folder made
// for the file has its own entry synced first. A damaged file's copy is made
// the same way, and is on the disk with its name before the file is replaced,
// also a copy of the same bytes found there already.
TEST (FileManSaves, TheBytesReachTheDiskBeforeTheRenameAndTheFolderAfterIt)
{
    const auto folder = TestEnvironment::makeTempFolder ("order");
    const auto plain = folder.getChildFile ("data.dat");
    const auto deep = folder.getChildFile ("new").getChildFile ("inner").getChildFile ("data.dat");
    const auto damaged = folder.getChildFile ("Set.v73xx_arrlib");
    const auto copy = folder.getChildFile ("Set.v73xx_arrlib.damaged");
    const juce::File temporary; // stands for the save's temporary file
    const juce::File copysTemporary ("/the copy's temporary file");

    struct Case
    {
        const char* what;
        std::function<bool()> save;
        juce::File file;
        std::vector<std::pair<SavingStep, juce::File>> expected;
    };

    const auto saveTo = [] (const juce::File& f) { return [f] { return FileMan::replaceFileWith (f, textBytes ("new")); }; };

    const Case cases[] = {
        { "a plain save", saveTo (plain), plain,
          { { SavingStep::lock, temporary }, { SavingStep::write, temporary }, { SavingStep::sync, temporary }, { SavingStep::rename, plain }, { SavingStep::folderSync, folder } } },
        { "a save that makes its folders", saveTo (deep), deep,
          { { SavingStep::folderSync, folder },
            { SavingStep::folderSync, folder.getChildFile ("new") },
            { SavingStep::lock, temporary },
            { SavingStep::write, temporary },
            { SavingStep::sync, temporary },
            { SavingStep::rename, deep },
            { SavingStep::folderSync, deep.getParentDirectory() } } },
        { "a damaged file kept, then replaced", [&]
          { return FileMan::keepDamagedCopy (damaged) == copy && FileMan::replaceFileWith (damaged, textBytes ("new")); },
          damaged,
          { { SavingStep::lock, copysTemporary }, { SavingStep::copy, copy }, { SavingStep::sync, copysTemporary }, { SavingStep::rename, copy }, { SavingStep::folderSync, folder },
            { SavingStep::lock, temporary }, { SavingStep::write, temporary }, { SavingStep::sync, temporary }, { SavingStep::rename, damaged }, { SavingStep::folderSync, folder } } },
        { "the same damage again, its copy there already", [&]
          { return damaged.replaceWithText ("damaged") && FileMan::keepDamagedCopy (damaged) == copy && FileMan::replaceFileWith (damaged, textBytes ("new")); },
          damaged,
          { { SavingStep::sync, copy }, { SavingStep::folderSync, folder },
            { SavingStep::lock, temporary }, { SavingStep::write, temporary }, { SavingStep::sync, temporary }, { SavingStep::rename, damaged }, { SavingStep::folderSync, folder } } },
    };

    ASSERT_TRUE (plain.replaceWithText ("old"));
    ASSERT_TRUE (damaged.replaceWithText ("damaged"));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SaveSteps watch;
        ASSERT_TRUE (c.save());
        EXPECT_EQ (c.file.loadFileAsString(), "new");

        const auto steps = watch.steps();
        ASSERT_EQ (steps.size(), c.expected.size());
        juce::File temp, copysTemp;

        for (size_t i = 0; i < steps.size(); ++i)
        {
            EXPECT_STREQ (saveStepName (steps[i].first), saveStepName (c.expected[i].first)) << i;
            const auto& expected = c.expected[i].second;

            if (expected != temporary && expected != copysTemporary)
            {
                EXPECT_EQ (steps[i].second, expected) << i;
                continue;
            }

            // One temporary file throughout, named after the file it makes.
            auto& seen = expected == temporary ? temp : copysTemp;

            if (seen == juce::File())
                seen = steps[i].second;

            EXPECT_EQ (steps[i].second, seen) << i;
            EXPECT_TRUE (isTemporaryOf (seen, expected == temporary ? c.file : copy)) << seen.getFullPathName();
        }

        EXPECT_FALSE (temp.exists());
        EXPECT_FALSE (copysTemp.exists());
    }

    EXPECT_EQ (copy.loadFileAsString(), "damaged");
}

// A step that fails (a full disk, a disk that cannot sync) fails the save: the
// old file stays and no temporary file is left. Only a failed sync of the
// folder after the rename leaves the new bytes, and reports the failure too.
TEST (FileManSaves, ASaveWhoseStepFailsKeepsTheOldFile)
{
    const auto folder = TestEnvironment::makeTempFolder ("failing-step");
    const auto file = folder.getChildFile ("data.dat");

    const std::pair<SavingStep, const char*> cases[] = {
        { SavingStep::write, "old" },
        { SavingStep::sync, "old" },
        { SavingStep::rename, "old" },
        { SavingStep::folderSync, "new" },
    };

    for (const auto& [failing, left] : cases)
    {
        SCOPED_TRACE (saveStepName (failing));
        ASSERT_TRUE (FileMan::replaceFileWith (file, textBytes ("old")));

        SaveSteps watch;
        watch.before = [failing = failing] (SavingStep step, const juce::File&) { return step != failing; };

        EXPECT_FALSE (FileMan::replaceFileWith (file, textBytes ("new")));
        EXPECT_EQ (file.loadFileAsString(), left);
        EXPECT_EQ (namesIn (folder), juce::StringArray ("data.dat")) << "no temporary file left";
    }

    // The copy of a damaged file that is not whole on the disk is no copy:
    // none is left, and the caller does not replace the file.
    for (const auto failing : { SavingStep::copy, SavingStep::sync, SavingStep::rename, SavingStep::folderSync })
    {
        SCOPED_TRACE (juce::String ("copy: ") + saveStepName (failing));
        SaveSteps watch;
        watch.before = [failing] (SavingStep step, const juce::File&) { return step != failing; };

        EXPECT_EQ (FileMan::keepDamagedCopy (file), juce::File());
        EXPECT_EQ (namesIn (folder), juce::StringArray ("data.dat"));
    }

    // Nor is one found there already that cannot be synced: it stays, as it was.
    const auto copy = folder.getChildFile ("data.dat.damaged");
    ASSERT_TRUE (copy.replaceWithText (file.loadFileAsString()));

    for (const auto failing : { SavingStep::sync, SavingStep::folderSync })
    {
        SCOPED_TRACE (juce::String ("copy there already: ") + saveStepName (failing));
        SaveSteps watch;
        watch.before = [failing] (SavingStep step, const juce::File&) { return step != failing; };

        EXPECT_EQ (FileMan::keepDamagedCopy (file), juce::File());
        EXPECT_EQ (namesIn (folder), juce::StringArray ({ "data.dat", "data.dat.damaged" }));
    }

    EXPECT_EQ (FileMan::keepDamagedCopy (file), copy);
}

// What the clean-up at start-up removes: temporary files of saves that no
// longer run (their lock is free), and those of earlier versions, which never
// locked them; never the file of a save that runs, here on another thread.
TEST (FileManSaves, TheCleanUpLeavesTheFileOfASaveThatRuns)
{
    const auto dataFolder = FileMan().getDataFolder();
    ASSERT_TRUE (dataFolder.createDirectory());
    const auto file = dataFolder.getChildFile ("Running.dat");
    const juce::String ended (endedProcessId());

    const juce::Array<juce::File> left {
        dataFolder.getChildFile ("Killed.dat.saving-" + juce::String (getpid()) + "-0badc0de"),
        dataFolder.getChildFile ("Earlier.dat.saving-" + ended),
        dataFolder.getChildFile ("EarlierOfThisId.dat.saving-" + juce::String (getpid())),
    };

    for (const auto& f : left)
        ASSERT_TRUE (f.replaceWithText ("left by a save cut off"));

    const auto content = writerBlock (1, 1, 100000);
    HeldSave save (file, content);
    const auto temp = save.temporaryFile;

    EXPECT_EQ (FileMan().removeInterruptedSaves(), left.size());
    EXPECT_TRUE (temp.existsAsFile());

    for (const auto& f : left)
        EXPECT_FALSE (f.exists()) << f.getFileName();

    EXPECT_TRUE (save.finish());
    EXPECT_EQ (savedBytes (file), content);
    EXPECT_EQ (namesIn (dataFolder), juce::StringArray ("Running.dat"));
}

// The same for a save of another process: the lock, not the process id,
// tells a running save (another process may have this one's id elsewhere).
TEST (FileManSaves, TheCleanUpLeavesTheFileOfASaveOfAnotherProcess)
{
    const auto dataFolder = FileMan().getDataFolder();
    ASSERT_TRUE (dataFolder.createDirectory());
    const auto file = dataFolder.getChildFile ("Other.dat");
    const auto content = writerBlock (2, 1, 100000);
    ByteChannel reached, goOn;
    ASSERT_TRUE (reached.ok && goOn.ok);

    const auto child = ::fork();
    ASSERT_GE (child, 0);

    if (child == 0)
    {
        FileMan::setSaveStepHook ([&] (SavingStep step, const juce::File& f)
                                  {
                                      if (step == SavingStep::sync)
                                      {
                                          const auto path = f.getFullPathName().toStdString() + "\n";
                                          const bool told = ::write (reached.ends[1], path.data(), path.size()) == (ssize_t) path.size();
                                          return told && receiveByte (goOn.ends[0]) == 'g';
                                      }
                                      return true; });
        ::_exit (FileMan::replaceFileWith (file, content) ? 0 : 1);
    }

    std::string path;

    for (char c; (c = receiveByte (reached.ends[0])) != '\n' && c != 0;)
        path += c;

    const juce::File temp (path);
    EXPECT_TRUE (isTemporaryOf (temp, file, child)) << path;
    EXPECT_EQ (FileMan().removeInterruptedSaves(), 0);
    EXPECT_TRUE (temp.existsAsFile());

    sendByte (goOn.ends[1], 'g');
    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << status;
    EXPECT_EQ (savedBytes (file), content);
    EXPECT_EQ (namesIn (dataFolder), juce::StringArray ("Other.dat"));
}

// Between a save's making of its temporary file and its lock, a clean-up may
// find the file unlocked. Removed then, or held by the clean-up, it is not
// the save's any more: the save goes on under a new name, and ends whole.
TEST (FileManSaves, ATemporaryFileTakenBeforeItsLockIsLeftForANewOne)
{
    const auto dataFolder = FileMan().getDataFolder();
    ASSERT_TRUE (dataFolder.createDirectory());
    const auto file = dataFolder.getChildFile ("Raced.dat");

    for (const bool removedMeanwhile : { true, false })
    {
        SCOPED_TRACE (removedMeanwhile ? "removed before the lock" : "locked by a clean-up");
        SaveSteps watch;
        std::unique_ptr<HeldLock> cleanUpsLock;
        juce::File first;
        int removed = -1;

        watch.before = [&] (SavingStep step, const juce::File& f)
        {
            if (step == SavingStep::lock && first == juce::File())
            {
                first = f;

                if (removedMeanwhile)
                    removed = FileMan().removeInterruptedSaves();
                else
                    cleanUpsLock = std::make_unique<HeldLock> (f);
            }

            return true;
        };

        const auto content = writerBlock (removedMeanwhile ? 1 : 2, 3, 50000);
        ASSERT_TRUE (FileMan::replaceFileWith (file, content));
        EXPECT_EQ (savedBytes (file), content);

        std::vector<juce::File> locked, written;

        for (const auto& [step, f] : watch.steps())
        {
            if (step == SavingStep::lock)
                locked.push_back (f);
            if (step == SavingStep::write)
                written.push_back (f);
        }

        ASSERT_EQ (locked.size(), 2u);
        ASSERT_EQ (written.size(), 1u);
        EXPECT_NE (locked[0], locked[1]);
        EXPECT_EQ (written[0], locked[1]);

        if (removedMeanwhile)
        {
            EXPECT_EQ (removed, 1);
        }
        else
        {
            // Left to the clean-up that holds it (or any other).
            ASSERT_TRUE (cleanUpsLock->held);
            EXPECT_TRUE (first.existsAsFile());
            cleanUpsLock.reset();
            EXPECT_EQ (FileMan().removeInterruptedSaves(), 1);
        }

        EXPECT_EQ (namesIn (dataFolder), juce::StringArray ("Raced.dat"));
    }
}

// Two writers of one file at once, in one process (so of one id) and in two
// processes: each round, both saves succeed, the file holds one writer's
// block whole, and no temporary file is left.
TEST (FileManSaves, TwoWritersOfOneFileNeverMixOrLoseASave)
{
    const auto folder = TestEnvironment::makeTempFolder ("writers");
    const auto file = folder.getChildFile ("Shared.dat");
    constexpr size_t size = 2 * 1024 * 1024;
    constexpr int rounds = 10;

    const auto check = [&] (bool first, bool second, const juce::MemoryBlock& firstBlock, const juce::MemoryBlock& secondBlock)
    {
        EXPECT_TRUE (first);
        EXPECT_TRUE (second);
        const auto held = savedBytes (file);
        EXPECT_TRUE ((first && held == firstBlock) || (second && held == secondBlock)) << "a mix, or the bytes of a save that failed";
        EXPECT_EQ (namesIn (folder), juce::StringArray ("Shared.dat"));
    };

    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE ("two threads, round " + juce::String (round));
        const auto blockA = writerBlock (1, round, size);
        const auto blockB = writerBlock (2, round, size);
        std::atomic<int> ready { 0 };
        const auto writer = [&] (const juce::MemoryBlock* block)
        {
            // Both start together, so their saves overlap.
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();

            return FileMan::replaceFileWith (file, *block);
        };

        auto a = std::async (std::launch::async, writer, &blockA);
        auto b = std::async (std::launch::async, writer, &blockB);
        const auto savedA = a.get();
        const auto savedB = b.get();
        check (savedA, savedB, blockA, blockB);
    }

    {
        SCOPED_TRACE ("two processes");
        ByteChannel toChild, fromChild;
        ASSERT_TRUE (toChild.ok && fromChild.ok);

        const auto child = ::fork();
        ASSERT_GE (child, 0);

        if (child == 0)
        {
            for (int round = 0; receiveByte (toChild.ends[0]) == 'g'; ++round)
                if (! sendByte (fromChild.ends[1], FileMan::replaceFileWith (file, writerBlock (2, round, size)) ? '1' : '0'))
                    break;

            ::_exit (0);
        }

        for (int round = 0; round < rounds; ++round)
        {
            SCOPED_TRACE (round);
            const auto block = writerBlock (1, round, size);
            sendByte (toChild.ends[1], 'g');
            const auto saved = FileMan::replaceFileWith (file, block);
            const auto savedByChild = receiveByte (fromChild.ends[0]) == '1';
            check (saved, savedByChild, block, writerBlock (2, round, size));
        }

        sendByte (toChild.ends[1], 'q');
        int status = 0;
        EXPECT_EQ (::waitpid (child, &status, 0), child);
    }
}

// A damaged file whose save keeps failing is kept once: a kept copy of the
// same bytes is used again rather than another made. Sizes go first; bytes
// are compared a block at a time, up to the last.
TEST (FileManSaves, AKeptCopyOfTheSameBytesIsUsedAgain)
{
    const auto folder = TestEnvironment::makeTempFolder ("kept");
    const auto file = folder.getChildFile ("Library.v73xx_arrlib");
    juce::MemoryBlock content (200000);
    juce::Random rng (11);

    for (size_t i = 0; i < content.getSize(); ++i)
        content[i] = (char) rng.nextInt (256);

    const auto changedAt = [&content] (size_t index)
    {
        auto changed = content;
        changed[index] = (char) (changed[index] ^ 1);
        return changed;
    };

    struct Case
    {
        const char* what;
        std::vector<juce::MemoryBlock> copies; // .damaged, (2).damaged, ...
        const char* keptAs;
        int copiesAfter;
    };

    const Case cases[] = {
        { "none yet", {}, "Library.v73xx_arrlib.damaged", 1 },
        { "the first holds the bytes", { content }, "Library.v73xx_arrlib.damaged", 1 },
        { "another size, then the bytes", { textBytes ("short"), content }, "Library.v73xx_arrlib (2).damaged", 2 },
        { "the same size, differing in the last byte", { changedAt (content.getSize() - 1) }, "Library.v73xx_arrlib (2).damaged", 2 },
        { "differing in the first and a middle byte", { changedAt (0), changedAt (100000) }, "Library.v73xx_arrlib (3).damaged", 3 },
        { "differing in a middle byte, then the bytes", { changedAt (70000), content }, "Library.v73xx_arrlib (2).damaged", 2 },
        { "an empty copy of another file", { juce::MemoryBlock() }, "Library.v73xx_arrlib (2).damaged", 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (file.replaceWithData (content.getData(), content.getSize()));

        for (size_t n = 0; n < c.copies.size(); ++n)
        {
            const auto copy = folder.getChildFile (file.getFileName() + (n == 0 ? juce::String() : " (" + juce::String ((int) n + 1) + ")") + ".damaged");
            ASSERT_TRUE (c.copies[n].isEmpty() ? copy.create().wasOk() : copy.replaceWithData (c.copies[n].getData(), c.copies[n].getSize()));
        }

        const auto keptAs = folder.getChildFile (c.keptAs);
        EXPECT_EQ (FileMan::keptCopyNameFor (file), keptAs);

        // Kept at every start and quit while the save fails: one copy.
        for (int attempt = 0; attempt < 3; ++attempt)
            EXPECT_EQ (FileMan::keepDamagedCopy (file), keptAs);

        EXPECT_EQ (savedBytes (keptAs), content);
        EXPECT_EQ (namesIn (folder).size(), c.copiesAfter + 1);

        // Other bytes go under the first name none of the copies has.
        ASSERT_TRUE (file.replaceWithText ("other bytes"));
        EXPECT_EQ (FileMan::keptCopyNameFor (file), folder.getChildFile (file.getFileName() + " (" + juce::String (c.copiesAfter + 1) + ").damaged"));
    }
}

// A copy is made as a save makes a file: killed while it copies, it leaves no
// part of a copy under a kept copy's name (the next start's clean-up takes its
// temporary file); and it takes only a name nothing has, so a copy made
// meanwhile under that name is never written over.
TEST (FileManSaves, AKeptCopyIsNeverLeftHalfMadeNorWrittenOverAnother)
{
    const auto dataFolder = FileMan().getDataFolder();
    ASSERT_TRUE (dataFolder.createDirectory());
    const auto file = dataFolder.getChildFile ("V73XX_Song_Data.dat");
    const auto damage = writerBlock (3, 1, 300000);
    ASSERT_TRUE (file.replaceWithData (damage.getData(), damage.getSize()));
    const auto copy = dataFolder.getChildFile ("V73XX_Song_Data.dat.damaged");

    ByteChannel reached;
    ASSERT_TRUE (reached.ok);
    const auto child = ::fork();
    ASSERT_GE (child, 0);

    if (child == 0)
    {
        // Stopped with its bytes copied, before they reach the disk.
        FileMan::setSaveStepHook ([&] (SavingStep step, const juce::File&)
                                  {
                                      if (step == SavingStep::sync)
                                      {
                                          sendByte (reached.ends[1], 's');
                                          ::pause();
                                      }
                                      return true; });
        FileMan::keepDamagedCopy (file);
        ::_exit (1);
    }

    EXPECT_EQ (receiveByte (reached.ends[0]), 's');
    ::kill (child, SIGKILL);
    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);

    EXPECT_FALSE (copy.exists()) << "a copy cut off goes by no kept copy's name";
    EXPECT_EQ (FileMan::keptCopyNameFor (file), copy);
    EXPECT_EQ (FileMan().removeInterruptedSaves(), 1);
    EXPECT_EQ (namesIn (dataFolder), juce::StringArray ("V73XX_Song_Data.dat"));

    // Another copy takes the name just before this one is named.
    SaveSteps watch;
    const auto others = textBytes ("another's copy");
    watch.before = [&] (SavingStep step, const juce::File& f)
    {
        if (step == SavingStep::rename && f == copy && ! copy.exists())
            copy.replaceWithData (others.getData(), others.getSize());
        return true;
    };

    const auto kept = FileMan::keepDamagedCopy (file);
    EXPECT_EQ (kept, dataFolder.getChildFile ("V73XX_Song_Data.dat (2).damaged"));
    EXPECT_EQ (savedBytes (kept), damage);
    EXPECT_EQ (savedBytes (copy), others);
    EXPECT_EQ (namesIn (dataFolder), juce::StringArray ({ "V73XX_Song_Data.dat", "V73XX_Song_Data.dat (2).damaged", "V73XX_Song_Data.dat.damaged" }));
}
