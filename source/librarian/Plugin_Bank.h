#pragma once

#include "librarian/LibPreview.h"
#include "librarian/PanelDialog.h"
#include "librarian/Plugin_File.h"

class MivaroAudioProcessor;

/** Told after every change of the preset bank panel; the argument is always 0. */
class PBM_Listener
{
public:
    virtual ~PBM_Listener() = default;
    virtual void presetBankChanged (int) = 0;
};

/** The PRESET BANK page of the library manager: the processor's 64 program
    slots with a preview of the selected one. The manager's buttons store the
    live arrangement in a slot, apply, rename, load and save the whole bank and
    single slots. LOAD BANK asks first whether to save the slots whenever the
    preset bank file does not hold them as they are. A damaged preset bank
    file is told when the panel is built. */
class Plugin_Bank : public juce::Component,
                    public LibButListener,
                    public textmsgListener,
                    public juce::ChangeListener
{
public:
    // Requests, named after the manager's buttons that ask them.
    static constexpr int renameRequest = 1203;
    static constexpr int loadBankRequest = 1211;
    static constexpr int setCurrentRequest = 1216;

    explicit Plugin_Bank (MivaroAudioProcessor& processor);
    ~Plugin_Bank() override;

    void addListener (PBM_Listener* listener);
    void removeListener (PBM_Listener* listener);
    void notifyBankListeners();

    //==============================================================================
    // The manager's buttons.
    void askSlotName();
    void applySlot();
    void askRename();
    void askLoadBank();
    void saveBank();
    void loadPreset();
    void savePreset();

    //==============================================================================
    void textInputFinished (int requestId, int buttonId) override;
    void libButtonClicked (LibBut*, int) override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void setCurrent (const juce::String& name);
    void renameSlot();
    void loadBank (bool saveFirst);
    void updatePreview();

    void askForName (const juce::String& prompt, const juce::String& text, const juce::String& cancelCaption, const juce::String& okCaption, int requestId);
    void askQuestion (const juce::String& prompt, const juce::String& cancelCaption, const juce::String& okCaption, const juce::String& noCaption, int requestId);

    //==============================================================================
    Plugin_File& getList() noexcept { return list; }
    LibPreview& getPreview() noexcept { return preview; }
    TextInputCont* getDialog() const noexcept { return dialog.get(); }
    bool isAsking() const noexcept { return dialog.isAsking(); }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    int selectedSlot() const noexcept { return list.getSelectedSlot(); }

    /** Runs the save-bank dialog; true only when the bank was written. */
    bool saveBankWithDialog();
    void tellIfFailed (FileMan::DialogOutcome outcome, const juce::String& problem);

    MivaroAudioProcessor& processor;
    LibrarianListeners<PBM_Listener> listeners;
    Plugin_File list;
    LibPreview preview;
    PanelDialog dialog { *this, *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Plugin_Bank)
};
