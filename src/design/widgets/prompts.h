#pragma once
// The questions the designer puts to the user: files and folders to choose, yes/no questions,
// texts to type, errors to read. Every part of the window asks through the prompts of its
// window, so that another set (a scripted one in tests) can stand in for the dialogs.

#include <QString>

#include <optional>

class QWidget;

namespace strellis::design {

class TPrompts {
public:
    virtual ~TPrompts() = default;

    // An existing file to read; empty when cancelled. `filter` as QFileDialog takes it.
    virtual QString ChooseOpenFile(QWidget* parent, const QString& title, const QString& start,
                                   const QString& filter);
    // A file to write; empty when cancelled.
    virtual QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& start,
                                   const QString& filter);
    // A file to write with a check box of `option` beside the name (named "PromptOption"),
    // starting as `checked` and left as the user set it; empty when cancelled.
    virtual QString ChooseSaveFileWithOption(QWidget* parent, const QString& title,
                                             const QString& start, const QString& filter,
                                             const QString& option, bool& checked);
    // An existing folder; empty when cancelled.
    virtual QString ChooseFolder(QWidget* parent, const QString& title, const QString& start);
    // A yes/no question; true for yes.
    virtual bool Ask(QWidget* parent, const QString& title, const QString& question);
    // A warning to agree to (Yes, or Cancel by default); true for yes.
    virtual bool Confirm(QWidget* parent, const QString& title, const QString& question);
    // One line of text; none when cancelled.
    virtual std::optional<QString> AskText(QWidget* parent, const QString& title,
                                           const QString& label, const QString& current);
    // Text of several lines in the text editor; none when cancelled.
    virtual std::optional<QString> EditText(QWidget* parent, const QString& title,
                                            const QString& current);
    virtual void ShowError(QWidget* parent, const QString& title, const QString& text);
    // What a finished task did, for the user to read.
    virtual void ShowMessage(QWidget* parent, const QString& title, const QString& text);
};

// The prompts that show the dialogs.
TPrompts& DialogPrompts();

// Makes `prompts` (not owned; null: back to the surrounding ones) the prompts of `widget` and
// of everything inside it, dialogs opened over it included.
void SetPrompts(QWidget* widget, TPrompts* prompts);
// The prompts of `widget`: the nearest set on it or a widget around it, else the dialogs.
TPrompts& PromptsFor(const QWidget* widget);

} // namespace strellis::design
