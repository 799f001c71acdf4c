#pragma once
// The command ribbon of the main window: an application-menu button, a tab bar of pages, a
// quick-access bar and, below, the current page with its groups of tool buttons. Pages and
// groups are named objects whose captions the language tables set through their "text" and
// "title" properties.

#include <QFrame>
#include <QWidget>

class QAction;
class QBoxLayout;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace strellis::design {

class TRibbonGroup : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString title READ Title WRITE SetTitle)
public:
    explicit TRibbonGroup(const QString& name, QWidget* parent = nullptr);
    QString Title() const;
    void SetTitle(const QString& title);

    // A tall button with the icon above its caption; `menu` makes it a split button.
    QToolButton* AddLargeButton(QAction* action, QMenu* menu = nullptr);
    // Small buttons in rows of a column block; a new block starts after `perColumn` buttons.
    QToolButton* AddSmallButton(QAction* action, int rows = 3, bool showText = true);
    void AddSeparator();

private:
    QHBoxLayout* FRow;
    QGridLayout* FSmall = nullptr;
    int FSmallCount = 0;
    QLabel* FCaption;
};

class TRibbonPage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ Text WRITE SetText NOTIFY TextChanged)
public:
    explicit TRibbonPage(const QString& name, QWidget* parent = nullptr);
    QString Text() const { return FText; }
    void SetText(const QString& text);
    TRibbonGroup* AddGroup(const QString& name);

signals:
    void TextChanged();

private:
    QString FText;
    QHBoxLayout* FGroups;
};

class TRibbon : public QWidget {
    Q_OBJECT
    // The caption shown beside the document name: the software name of the language table.
    Q_PROPERTY(QString title READ Title WRITE SetTitle)
public:
    explicit TRibbon(QWidget* parent = nullptr);

    TRibbonPage* AddPage(const QString& name);
    int CurrentIndex() const;
    void SetCurrentIndex(int index);
    int Count() const;
    TRibbonPage* Page(int index) const;
    QTabBar* TabBar() const { return FTabs; }

    QString Title() const { return FTitle; }
    void SetTitle(const QString& title);
    void SetDocumentName(const QString& name);
    QString DocumentName() const { return FDocumentName; }

    // The application menu behind the first button.
    QMenu* ApplicationMenu() const { return FAppMenu; }
    QToolButton* ApplicationButton() const { return FAppButton; }
    void SetApplicationButtonText(const QString& text);
    void AddQuickAccess(QAction* action);

signals:
    void CurrentChanged(int index);

private:
    void UpdateCaption();

    QToolButton* FAppButton;
    QMenu* FAppMenu;
    QTabBar* FTabs;
    QHBoxLayout* FQuick;
    QLabel* FCaption;
    QStackedWidget* FStack;
    QString FTitle;
    QString FDocumentName;
};

} // namespace strellis::design
