// Listing and painting an object list over the whole program bank: every
// number from 1 to 8191 holds a program, the worst case a selector meets.
// A list and paint has to stay far below one 60 Hz frame (16.7 ms).
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "BenchSupport.h"
#include "widgets/DovGrid.h"
#include "widgets/DovGrid_Prg.h"

#if V7310_HAS_FACTORY_GEN
namespace
{
ObjectBank& fullProgramBank()
{
    static juce::ScopedJuceInitialiser_GUI juce;
    static ObjectBank bank;
    static const bool loaded = []
    { benchsupport::loadFullProgramBank (bank); return true; }();
    juce::ignoreUnused (loaded);
    return bank;
}

template <typename Grid>
void layOut (Grid& grid, int listWidth, int rowHeight, int width, int height)
{
    grid.listWidth = listWidth;
    grid.setColumnWidths ({ 50, 180, 0, 0 });
    grid.setRowLayout (128, rowHeight, 2);
    grid.setColourScheme (0);
    grid.setGridBounds (0, 0, width, height);
}

void paintInto (juce::Component& grid, juce::Image& target)
{
    juce::Graphics g (target);
    grid.paintEntireComponent (g, false);
}

/** Mode 0 (every number) or 4 (every program), then one paint of the write
    dialog's 18-row grid, scrolled half-way. */
void BM_DovGridListAndPaint (benchmark::State& state)
{
    auto& bank = fullProgramBank();
    DovGrid grid (&bank);
    layOut (grid, 242, 34, 274, 612);
    juce::Image target (juce::Image::ARGB, 274, 612, true);
    const int mode = (int) state.range (0);

    for (auto _ : state)
    {
        grid.listObjects (mode, 0);
        grid.selectId (4096, false);
        paintInto (grid, target);
    }

    state.counters["rows"] = grid.getNumListedRows();
}
BENCHMARK (BM_DovGridListAndPaint)->Arg (0)->Arg (4)->Unit (benchmark::kMillisecond);

void BM_DovGridListOnly (benchmark::State& state)
{
    auto& bank = fullProgramBank();
    DovGrid grid (&bank);
    layOut (grid, 242, 34, 274, 612);

    for (auto _ : state)
        grid.listObjects (4, 0);

    state.counters["rows"] = grid.getNumListedRows();
}
BENCHMARK (BM_DovGridListOnly)->Unit (benchmark::kMillisecond);

/** The program selector's card list: list, choose and paint. */
void BM_DovGridPrgListAndPaint (benchmark::State& state)
{
    auto& bank = fullProgramBank();
    DovGrid_Prg grid (&bank);
    layOut (grid, 290, 58, 320, 58 * 11);
    juce::Image target (juce::Image::ARGB, 320, 58 * 11, true);

    for (auto _ : state)
    {
        grid.listObjects (4, 0);
        grid.selectId (4096, false);
        paintInto (grid, target);
    }

    state.counters["rows"] = grid.getNumListedRows();
}
BENCHMARK (BM_DovGridPrgListAndPaint)->Unit (benchmark::kMillisecond);
} // namespace
#endif
