#pragma once

#include "librarian/FileMan.h"
#include "librarian/TextInputCont.h"

#include <vector>

namespace testsupport
{
/** Answers the file dialogs in turn with the queued files (a cancel once the
    queue is empty, or for an empty answer) and keeps what each asked. The
    question before a file is replaced is answered from its own queue (yes once
    that is empty) and the files it named are kept. */
struct ScriptedFileDialogs
{
    ScriptedFileDialogs()
    {
        FileMan::setDialogRunner ([this] (const FileMan::DialogRequest& request) -> std::optional<juce::File>
                                  {
                                      requests.push_back (request);

                                      if (answers.empty())
                                          return std::nullopt;

                                      auto answer = answers.front();
                                      answers.erase (answers.begin());
                                      return answer; });

        FileMan::setReplaceQuestion ([this] (const juce::File& existing)
                                     {
                                         replaceQuestions.push_back (existing);

                                         if (replaceAnswers.empty())
                                             return true;

                                         const bool answer = replaceAnswers.front();
                                         replaceAnswers.erase (replaceAnswers.begin());
                                         return answer; });
    }

    ~ScriptedFileDialogs()
    {
        FileMan::setDialogRunner (nullptr);
        FileMan::setReplaceQuestion (nullptr);
    }

    std::vector<FileMan::DialogRequest> requests;
    std::vector<std::optional<juce::File>> answers;
    std::vector<juce::File> replaceQuestions;
    std::vector<bool> replaceAnswers;
};

/** Where the length field of entry index (from 0) starts in a library of
    629-byte entries, as the built-in library's are. */
constexpr int lengthFieldOf (int index)
{
    return 10 + index * (10 + 629);
}

/** The dialog's buttons, as its answers name them. */
constexpr int dialogOk = TextInputCont::okId, dialogCancel = TextInputCont::cancelId, dialogNo = TextInputCont::noId;

/** The user types the text (when there is one) into the dialog's editor and
    presses one of its buttons. */
inline void answerDialog (TextInputCont& dialog, int button, const juce::String& text = {})
{
    if (text.isNotEmpty())
        dialog.getEditor().setText (text);

    dialog.notifyTextListeners (button);
}
} // namespace testsupport
