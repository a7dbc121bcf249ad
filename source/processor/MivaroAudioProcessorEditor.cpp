#include "processor/MivaroAudioProcessorEditor.h"

#include "Main_Class/MainComp.h"
#include "processor/MivaroAudioProcessor.h"

MivaroAudioProcessorEditor::MivaroAudioProcessorEditor (MivaroAudioProcessor& ownerProcessor)
    : AudioProcessorEditor (ownerProcessor), owner (ownerProcessor)
{
    // Closing the editor must not shut the engine down while the processor lives.
    hub = std::make_unique<MainComp> (owner, false);
    addAndMakeVisible (*hub);
    hub->setBounds (0, 0, 10, 10);
    hub->addChangeListener (this);

    resizer = std::make_unique<juce::ResizableCornerComponent> (this, &constrainer);
    addAndMakeVisible (*resizer);

    constrainer.setSizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    setSize (owner.editorWidth, owner.editorHeight);

    owner.addChangeListener (this);
}

MivaroAudioProcessorEditor::~MivaroAudioProcessorEditor()
{
    owner.removeChangeListener (this);
    hub = nullptr;
    resizer = nullptr;
}

void MivaroAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void MivaroAudioProcessorEditor::resized()
{
    if (hub != nullptr)
        hub->setSize (getWidth(), getHeight());

    if (resizer != nullptr)
        resizer->setBounds (getWidth() - 16, getHeight() - 16, 16, 16);

    owner.editorWidth = getWidth();
    owner.editorHeight = getHeight();
}

void MivaroAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The hub's messages are not for the editor.
    if (source != hub.get())
        clearEngineHostLists();
}

void MivaroAudioProcessorEditor::clearEngineHostLists()
{
    // The audio thread may be reading them: empty them under its lock, and let
    // the copies go outside it.
    juce::StringArray texts;
    juce::Array<int> numbers;

    {
        const juce::ScopedLock lock (owner.getCallbackLock());
        auto& engine = owner.getEngine();
        texts.swapWith (engine.hostTextList);
        numbers.swapWith (engine.hostNumberList);
    }
}
