#pragma once

#include "support/ByteBlocks.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <map>
#include <utility>

namespace testsupport
{
/** Every file and folder below a folder, by its path there (a folder's ends
    in "/"): a file with its bytes, a folder with none. */
using FolderContent = std::map<juce::String, juce::MemoryBlock>;

inline FolderContent folderContent (const juce::File& folder)
{
    FolderContent content;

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

/** Whether two contents name the same paths with the same bytes; the
    framework's == on the blocks would hand memcmp null pointers for empty files. */
inline bool sameContent (const FolderContent& a, const FolderContent& b)
{
    return a.size() == b.size()
           && std::equal (a.begin(), a.end(), b.begin(), [] (const auto& x, const auto& y) { return x.first == y.first && sameBytes (x.second, y.second); });
}

/** The paths of such a content with their sizes, a line each. */
inline juce::String describeContent (const FolderContent& content)
{
    juce::StringArray lines;

    for (const auto& [path, bytes] : content)
        lines.add (path + " (" + juce::String ((int) bytes.getSize()) + " bytes)");

    return lines.joinIntoString ("\n");
}
} // namespace testsupport

// EXPECT_EQ on two contents compares them safely and lists both on a failure.
namespace testing::internal
{
template <>
inline AssertionResult CmpHelperEQ<testsupport::FolderContent, testsupport::FolderContent> (const char* lhsExpression,
                                                                                           const char* rhsExpression,
                                                                                           const testsupport::FolderContent& lhs,
                                                                                           const testsupport::FolderContent& rhs)
{
    return testsupport::expectSame (lhsExpression, rhsExpression, lhs, rhs, testsupport::sameContent, testsupport::describeContent);
}
} // namespace testing::internal
