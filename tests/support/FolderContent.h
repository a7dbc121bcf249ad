#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <utility>

namespace testsupport
{
/** Every file and folder below the folder, by its path there (a folder's ends
    in "/"): a file with its bytes, a folder with none. */
inline std::map<juce::String, juce::MemoryBlock> folderContent (const juce::File& folder)
{
    std::map<juce::String, juce::MemoryBlock> content;

    for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
    {
        // Moved in: the framework's copy of an empty block hands memcpy a null pointer.
        juce::MemoryBlock bytes;

        if (entry.isDirectory())
            content[entry.getRelativePathFrom (folder) + "/"] = std::move (bytes);
        else if (entry.loadFileAsData (bytes))
            content[entry.getRelativePathFrom (folder)] = std::move (bytes);
    }

    return content;
}

/** The paths of such a content with their sizes, a line each. */
inline juce::String describeContent (const std::map<juce::String, juce::MemoryBlock>& content)
{
    juce::StringArray lines;

    for (const auto& [path, bytes] : content)
        lines.add (path + " (" + juce::String ((int) bytes.getSize()) + " bytes)");

    return lines.joinIntoString ("\n");
}
} // namespace testsupport
