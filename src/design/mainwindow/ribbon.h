#pragma once
// The command ribbon of the main window: an application-menu button, a tab bar of pages, a
// quick-access bar and, below, the current page with its groups of tool buttons. Pages and
// groups are named objects whose captions the language tables set through their "text" and
// "title" properties.

#include <QFrame>
#include <QList>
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

// A group of buttons with its caption below. When its page is too narrow for it, the group
// collapses to one drop-down button that shows the whole group in a pop-up, as ribbons do.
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

    bool Collapsed() const { return FCollapsed; }
    void SetCollapsed(bool collapsed);
    // Widths the group needs laid out in full and collapsed.
    int FullWidth() const;
    int CollapsedWidth() const;
    // The button standing for the collapsed group, and the pop-up it opens.
    QToolButton* CollapsedButton() const { return FCollapsedButton; }
    QWidget* Popup() const { return FPopup; }

private:
    void ShowPopup();

    QWidget* FBody;
    QHBoxLayout* FRow;
    QGridLayout* FSmall = nullptr;
    int FSmallCount = 0;
    QLabel* FCaption;
    QToolButton* FCollapsedButton;
    QFrame* FPopup = nullptr;
    bool FCollapsed = false;
};

class TRibbonPage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ Text WRITE SetText NOTIFY TextChanged)
public:
    explicit TRibbonPage(const QString& name, QWidget* parent = nullptr);
    QString Text() const { return FText; }
    void SetText(const QString& text);
    TRibbonGroup* AddGroup(const QString& name);
    const QList<TRibbonGroup*>& Groups() const { return FGroupList; }

    // A page never forces the window wider: its groups collapse instead.
    QSize minimumSizeHint() const override;
    // Collapses groups from the right until the page fits its width, expands them when it can.
    void FitGroups();

signals:
    void TextChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString FText;
    QHBoxLayout* FGroups;
    QList<TRibbonGroup*> FGroupList;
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
