/*
 * Builds the closed-hand cursor picture from the character table above and wraps it in a mouse
 * cursor each time a DragHandCursor is constructed.
 */
#include "widgets/DragHandCursor.h"

namespace
{
// A closed hand, 16 x 16: '#' outline, 'o' fill, '.' clear.
const char* const dragHandRows[] = {
    "................",
    "................",
    "................",
    "....##.##.##....",
    "...#oo#oo#oo##..",
    "...#oooooooo#o#.",
    "..##oooooooooo#.",
    ".#o#oooooooooo#.",
    ".#oooooooooooo#.",
    ".#ooooooooooo#..",
    "..#oooooooooo#..",
    "...#ooooooooo#..",
    "....#oooooooo#..",
    "....#ooooooo#...",
    ".....#######....",
    "................",
};

juce::Image dragHandImage()
{
    constexpr int size = 16;
    // The image starts fully clear, so '.' cells are skipped. '#' becomes black and every other
    // mark white.
    juce::Image image (juce::Image::ARGB, size, size, true);

    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (const auto c = dragHandRows[y][x]; c != '.')
                image.setPixelAt (x, y, c == '#' ? juce::Colours::black : juce::Colours::white);

    return image;
}
} // namespace

// The hotspot is at 8, 8, the middle of the 16 x 16 picture.
DragHandCursor::DragHandCursor()
    : cursor (dragHandImage(), 8, 8)
{
}
