#pragma once
// Prompts that answer from a script instead of showing dialogs, and record what was asked.
// Answers are taken in order by every prompt that expects one; a prompt without an answer left
// fails the test and is cancelled. Errors are recorded, not answered.

#include "design/widgets/prompts.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>

namespace strellis::testing {

class TScriptedPrompts : public design::TPrompts {
public:
    // The next answer: a file, folder or text (an empty file or folder cancels).
    TScriptedPrompts& Answer(const QString& text) {
        FAnswers.push_back(text);
        return *this;
    }
    // Yes to a question; Cancel for any prompt.
    TScriptedPrompts& Yes() { return Answer(QString()); }
    TScriptedPrompts& Cancel() {
        FAnswers.push_back(std::nullopt);
        return *this;
    }
    bool AllAnswered() const { return FAnswers.empty(); }
    // Answers prompts once no scripted answer is left (`current` is the text or place offered);
    // without it such a prompt fails the test.
    std::function<std::optional<QString>(const QString& kind, const QString& current)> Standing;

    // "Kind: title" of every prompt put, errors included.
    QStringList Asked;
    // The texts of the errors and of the other messages shown.
    QStringList Errors;
    QStringList Messages;
    // While a prompt is answered a real modal window holds the keyboard focus, as a dialog
    // would, so that the window asking sees what it sees under a real dialog.
    bool Modal = true;

    QString ChooseOpenFile(QWidget* parent, const QString& title, const QString& start,
                           const QString&) override {
        return Next(parent, QStringLiteral("ChooseOpenFile"), title, start).value_or(QString());
    }
    QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& start,
                           const QString&) override {
        return Next(parent, QStringLiteral("ChooseSaveFile"), title, start).value_or(QString());
    }
    // The file from the script; the option is set to OptionAnswer when there is one.
    std::optional<bool> OptionAnswer;
    QString ChooseSaveFileWithOption(QWidget* parent, const QString& title, const QString& start,
                                     const QString&, const QString&, bool& checked) override {
        const QString file =
            Next(parent, QStringLiteral("ChooseSaveFile"), title, start).value_or(QString());
        if (!file.isEmpty() && OptionAnswer)
            checked = *OptionAnswer;
        return file;
    }
    QString ChooseFolder(QWidget* parent, const QString& title, const QString& start) override {
        return Next(parent, QStringLiteral("ChooseFolder"), title, start).value_or(QString());
    }
    bool Ask(QWidget* parent, const QString&, const QString& question) override {
        return Next(parent, QStringLiteral("Ask"), question).has_value();
    }
    bool Confirm(QWidget* parent, const QString&, const QString& question) override {
        return Next(parent, QStringLiteral("Confirm"), question).has_value();
    }
    std::optional<QString> AskText(QWidget* parent, const QString&, const QString& label,
                                   const QString& current) override {
        return Next(parent, QStringLiteral("AskText"), label, current);
    }
    std::optional<QString> EditText(QWidget* parent, const QString& title,
                                    const QString& current) override {
        return Next(parent, QStringLiteral("EditText"), title, current);
    }
    void ShowError(QWidget*, const QString&, const QString& text) override {
        Asked << QStringLiteral("ShowError: ") + text;
        Errors << text;
    }
    void ShowMessage(QWidget*, const QString&, const QString& text) override {
        Asked << QStringLiteral("ShowMessage: ") + text;
        Messages << text;
    }

private:
    std::optional<QString> Next(QWidget* parent, const QString& kind, const QString& title,
                                const QString& current = QString()) {
        Asked << kind + QStringLiteral(": ") + title;
        HoldFocus(parent);
        if (FAnswers.empty() && Standing)
            return Standing(kind, current);
        if (FAnswers.empty()) {
            ADD_FAILURE() << "no answer scripted for " << kind.toStdString() << " \""
                          << title.toStdString() << "\"";
            return std::nullopt;
        }
        const std::optional<QString> answer = FAnswers.front();
        FAnswers.pop_front();
        return answer;
    }
    // A modal window with a text field takes the focus and is closed from its own event loop.
    void HoldFocus(QWidget* parent) {
        if (!Modal)
            return;
        QDialog dialog(parent);
        dialog.setObjectName(QStringLiteral("ScriptedPrompt"));
        auto* field = new QLineEdit(&dialog);
        QTimer::singleShot(0, &dialog, [&dialog, field] {
            if (QTest::qWaitForWindowActive(&dialog, 2000))
                field->setFocus();
            QApplication::processEvents();
            dialog.accept();
        });
        dialog.exec();
    }

    std::deque<std::optional<QString>> FAnswers;
};

} // namespace strellis::testing
