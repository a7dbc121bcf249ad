// The program selector over a full program bank (every number from 1 to 8191
// holds a program): a press on a category button filters the whole bank and
// the list is drawn again. Both have to fit in one 60 Hz frame (16.7 ms).
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "MIDI_Engine/MidiCntrState.h"
#include "selectors/iPrgSelClass.h"

#if V7310_HAS_FACTORY_GEN
namespace
{
/** The selector at the hub's 1024 x 768 layout, its list showing ALL. */
iPrgSelClass& fullBankSelector()
{
    benchsupport::usePrivateHome();
    static juce::ScopedJuceInitialiser_GUI juce;
    static MidiCntrState engine (std::make_shared<benchsupport::NoDevices>());
    static const auto selector = []
    {
        benchsupport::loadFullProgramBank (engine.model.programBank->getBank());
        return std::make_unique<iPrgSelClass> (&engine);
    }();
    return *selector;
}

void pressCategory (iPrgSelClass& selector, int category)
{
    auto* button = selector.getCategoryButtons()[category];
    selector.dovButtonClicked (button, button->getButtonId());
}

/** A category press (cycling through the 14 named ones), then the list drawn
    (argument 0) or the whole screen, as the window shows it (argument 1). */
void BM_ProgramSelectorCategoryFilterAndPaint (benchmark::State& state)
{
    auto& selector = fullBankSelector();
    selector.getGrid().setObjectType (11, 0);
    selector.setBankMode (4, 0);
    selector.show (0, 0, 152, 1024, 596);
    selector.resized();

    juce::Component& painted = state.range (0) == 0 ? static_cast<juce::Component&> (selector.getGrid()) : selector;
    juce::Image target (juce::Image::ARGB, painted.getWidth(), painted.getHeight(), true);
    int category = 0;

    for (auto _ : state)
    {
        pressCategory (selector, 1 + category++ % 14);
        juce::Graphics g (target);
        painted.paintEntireComponent (g, false);
    }

    state.counters["rows"] = selector.getGrid().getNumListedRows();
}
BENCHMARK (BM_ProgramSelectorCategoryFilterAndPaint)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
} // namespace
#endif
