/*
 * A ribbon in three layers: TRibbon holds a top row (application menu button, tab bar, caption,
 * quick-access buttons) over a stack of pages; each TRibbonPage is a row of groups with dividers;
 * each TRibbonGroup is a body of large buttons and grids of small buttons above a caption. The tab
 * bar drives the stack and emits CurrentChanged. A page refits its groups on resize, on show and
 * when a group title changes, collapsing groups from the right into one button that opens the
 * group in a popup. Collapsing moves the group's body widget into that popup, and expanding moves
 * it back.
 */
#include "design/mainwindow/ribbon.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace strellis::design {
namespace {

constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;
// The page stack has a fixed height, so fitting groups only has to deal with width.
constexpr int kPageHeight = 92;
// Room a divider between two groups takes.
constexpr int kDividerWidth = 4;

} // namespace

TRibbonGroup::TRibbonGroup(const QString& name, QWidget* parent) : QFrame(parent) {
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // FBody holds the buttons and the caption; it is the widget that moves between the group and
    // its popup.
    FBody = new QWidget(this);
    FBody->setObjectName(name + QStringLiteral("_Body"));
    auto* column = new QVBoxLayout(FBody);
    column->setContentsMargins(4, 2, 4, 1);
    column->setSpacing(0);
    FRow = new QHBoxLayout;
    FRow->setSpacing(1);
    column->addLayout(FRow, 1);
    FCaption = new QLabel(FBody);
    FCaption->setAlignment(Qt::AlignCenter);
    // A dynamic property that style sheets can select on.
    FCaption->setProperty("ribbonGroupCaption", true);
    column->addWidget(FCaption);
    outer->addWidget(FBody);

    // Hidden until the group collapses; its icon comes from the first added action that has an
    // icon.
    FCollapsedButton = new QToolButton(this);
    FCollapsedButton->setObjectName(name + QStringLiteral("_Collapsed"));
    FCollapsedButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    FCollapsedButton->setIconSize(QSize(kLargeIcon, kLargeIcon));
    FCollapsedButton->setAutoRaise(true);
    FCollapsedButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    FCollapsedButton->hide();
    outer->addWidget(FCollapsedButton);
    connect(FCollapsedButton, &QToolButton::clicked, this, &TRibbonGroup::ShowPopup);
}

QString TRibbonGroup::Title() const {
    return FCaption->text();
}

void TRibbonGroup::SetTitle(const QString& title) {
    FCaption->setText(title);
    // The drop-down mark says the collapsed button opens the group.
    FCollapsedButton->setText(title + QStringLiteral(" \u25BE"));
    FCollapsedButton->setToolTip(title);
    // A new title changes the group's width, so the page refits; only a group whose parent is a
    // TRibbonPage, as AddGroup makes it, triggers this.
    if (auto* page = qobject_cast<TRibbonPage*>(parentWidget()))
        page->FitGroups();
}

QToolButton* TRibbonGroup::AddLargeButton(QAction* action, QMenu* menu) {
    // A large button ends the current small-button grid, so the next small button starts a fresh
    // grid to its right.
    FSmall = nullptr;
    auto* button = new QToolButton(FBody);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(kLargeIcon, kLargeIcon));
    button->setAutoRaise(true);
    button->setMinimumWidth(46);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    if (menu) {
        button->setMenu(menu);
        // The main part runs the action while the arrow opens the menu.
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    if (FCollapsedButton->icon().isNull())
        FCollapsedButton->setIcon(action->icon());
    // Running a command from a collapsed group's popup closes the popup.
    connect(button, &QToolButton::triggered, this, [this] {
        if (FPopup)
            FPopup->hide();
    });
    FRow->addWidget(button);
    return button;
}

QToolButton* TRibbonGroup::AddSmallButton(QAction* action, int rows, bool showText) {
    // A grid starts for the first small button and after every large button or separator.
    if (!FSmall) {
        FSmall = new QGridLayout;
        FSmall->setSpacing(0);
        FSmallCount = 0;
        FRow->addLayout(FSmall);
    }
    auto* button = new QToolButton(FBody);
    button->setDefaultAction(action);
    button->setToolButtonStyle(showText ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(kSmallIcon, kSmallIcon));
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (FCollapsedButton->icon().isNull())
        FCollapsedButton->setIcon(action->icon());
    connect(button, &QToolButton::triggered, this, [this] {
        if (FPopup)
            FPopup->hide();
    });
    // Filled column by column: with rows = 3, buttons 0 to 2 go in column 0 and button 3 in row 0
    // of column 1. `rows` must be above zero.
    FSmall->addWidget(button, FSmallCount % rows, FSmallCount / rows, Qt::AlignLeft);
    ++FSmallCount;
    return button;
}

void TRibbonGroup::AddSeparator() {
    // A separator also ends the small-button grid.
    FSmall = nullptr;
    auto* line = new QFrame(FBody);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    FRow->addWidget(line);
}

int TRibbonGroup::FullWidth() const {
    // Read from the body's size hint, which stays valid while the body sits in the popup.
    return FBody->sizeHint().width();
}

int TRibbonGroup::CollapsedWidth() const {
    return FCollapsedButton->sizeHint().width();
}

void TRibbonGroup::SetCollapsed(bool collapsed) {
    // FitGroups calls this for every group on every fit; an unchanged state returns early, so the
    // body is not moved again.
    if (collapsed == FCollapsed)
        return;
    FCollapsed = collapsed;
    if (collapsed) {
        if (!FPopup) {
            // Made on the first collapse; a Qt::Popup window closes when the user clicks outside
            // it.
            FPopup = new QFrame(this, Qt::Popup);
            FPopup->setObjectName(objectName() + QStringLiteral("_Popup"));
            FPopup->setFrameShape(QFrame::StyledPanel);
            auto* column = new QVBoxLayout(FPopup);
            column->setContentsMargins(1, 1, 1, 1);
        }
        // Adding to the popup's layout reparents FBody; it is shown explicitly because a widget
        // moved to a new parent is not shown on its own.
        FPopup->layout()->addWidget(FBody);
        FBody->show();
        FCollapsedButton->show();
    } else {
        if (FPopup)
            FPopup->hide();
        // Puts the body back above the collapsed button; the cast holds because the constructor
        // gave the group a QVBoxLayout.
        static_cast<QBoxLayout*>(layout())->insertWidget(0, FBody);
        FBody->show();
        FCollapsedButton->hide();
    }
}

void TRibbonGroup::ShowPopup() {
    if (!FPopup)
        return;
    // Sized first so the width and height used for placement are current.
    FPopup->adjustSize();
    QPoint at = FCollapsedButton->mapToGlobal(QPoint(0, FCollapsedButton->height()));
    // Kept on the screen the button is on.
    if (const QScreen* screen = FCollapsedButton->screen()) {
        const QRect area = screen->availableGeometry();
        // Keeps the right edge on screen: with an area from 0 to 1919 and a popup 300 wide, a
        // button at x 1800 puts it at 1619. The max keeps a popup wider than the screen at the
        // left edge.
        at.setX(
            std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - FPopup->width())));
        // A popup that would pass the bottom is raised to end there, but not above the top.
        if (at.y() + FPopup->height() > area.bottom())
            at.setY(std::max(area.top(), area.bottom() - FPopup->height()));
    }
    FPopup->move(at);
    FPopup->show();
}

TRibbonPage::TRibbonPage(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    FGroups = new QHBoxLayout(this);
    FGroups->setContentsMargins(2, 2, 2, 2);
    FGroups->setSpacing(0);
    // Groups are inserted before this trailing stretch, at count() - 1, so they pack to the left.
    FGroups->addStretch(1);
}

void TRibbonPage::SetText(const QString& text) {
    if (text == FText)
        return;
    FText = text;
    emit TextChanged();
}

TRibbonGroup* TRibbonPage::AddGroup(const QString& name) {
    // A count above 1 means a group already exists besides the stretch, so each group but the
    // first gets a divider before it.
    if (FGroups->count() > 1) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        line->setProperty("ribbonDivider", true);
        FGroups->insertWidget(FGroups->count() - 1, line);
    }
    auto* group = new TRibbonGroup(name, this);
    FGroups->insertWidget(FGroups->count() - 1, group);
    FGroupList.append(group);
    return group;
}

QSize TRibbonPage::minimumSizeHint() const {
    // The page never asks for less than all groups collapsed, each with its divider.
    int width = FGroups->contentsMargins().left() + FGroups->contentsMargins().right();
    for (const TRibbonGroup* group : FGroupList)
        width += group->CollapsedWidth() + kDividerWidth;
    return QSize(width, QWidget::minimumSizeHint().height());
}

void TRibbonPage::FitGroups() {
    const QMargins margins = FGroups->contentsMargins();
    const int available = width() - margins.left() - margins.right();
    int needed = 0;
    for (const TRibbonGroup* group : FGroupList)
        needed += group->FullWidth() + kDividerWidth;
    // Collapse from the right, as the groups at the left are the most used.
    QList<bool> collapse(FGroupList.size(), false);
    // Example: 600 px available, groups of 300, 250 and 200 need 762; collapsing the last
    // (collapsed 60) leaves 622, still too much, and collapsing the middle (collapsed 60) leaves
    // 432, so only the first stays full.
    for (qsizetype i = FGroupList.size() - 1; i >= 0 && needed > available; --i) {
        needed -= FGroupList[i]->FullWidth() - FGroupList[i]->CollapsedWidth();
        collapse[i] = true;
    }
    // Applied after all decisions, so every group gets exactly one SetCollapsed call per fit.
    for (qsizetype i = 0; i < FGroupList.size(); ++i)
        FGroupList[i]->SetCollapsed(collapse[i]);
}

void TRibbonPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A page only has its real width once laid out, so it refits on every resize and show.
    FitGroups();
}

void TRibbonPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FitGroups();
}

TRibbon::TRibbon(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MainRibbon"));
    // Lets a style sheet paint the background of this plain QWidget.
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("RibbonTop"));
    top->setAttribute(Qt::WA_StyledBackground);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 6, 0);
    topRow->setSpacing(4);

    FAppMenu = new QMenu(this);
    FAppButton = new QToolButton(top);
    FAppButton->setObjectName(QStringLiteral("RibbonAppButton"));
    FAppButton->setMenu(FAppMenu);
    FAppButton->setPopupMode(QToolButton::InstantPopup);
    FAppButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FAppButton->setText(QStringLiteral("File"));
    topRow->addWidget(FAppButton);

    FTabs = new QTabBar(top);
    FTabs->setObjectName(QStringLiteral("RibbonTabs"));
    FTabs->setDrawBase(false);
    FTabs->setExpanding(false);
    topRow->addWidget(FTabs, 0, Qt::AlignBottom);

    FCaption = new QLabel(top);
    FCaption->setObjectName(QStringLiteral("RibbonCaption"));
    FCaption->setAlignment(Qt::AlignCenter);
    // Ignored width keeps a long document name from widening the top row; the caption takes the
    // space left over through its stretch.
    FCaption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    topRow->addWidget(FCaption, 1);

    FQuick = new QHBoxLayout;
    FQuick->setSpacing(0);
    topRow->addLayout(FQuick);
    column->addWidget(top);

    FStack = new QStackedWidget(this);
    FStack->setObjectName(QStringLiteral("RibbonPages"));
    FStack->setFixedHeight(kPageHeight);
    column->addWidget(FStack);

    // A tab index equals its stack index, as AddPage adds to both in the same order.
    connect(FTabs, &QTabBar::currentChanged, this, [this](int index) {
        FStack->setCurrentIndex(index);
        emit CurrentChanged(index);
    });
}

TRibbonPage* TRibbon::AddPage(const QString& name) {
    auto* page = new TRibbonPage(name, FStack);
    FStack->addWidget(page);
    // Blocked so the first tab, which becomes current when added, does not emit CurrentChanged
    // during setup; for that reason the stack index is set by hand for it.
    const QSignalBlocker block(FTabs);
    const int index = FTabs->addTab(name);
    connect(page, &TRibbonPage::TextChanged, this, [this, page] {
        // The page's index is looked up when its text changes rather than captured at creation.
        const int i = FStack->indexOf(page);
        FTabs->setTabText(i, page->Text());
        FTabs->setTabToolTip(i, page->toolTip());
    });
    if (index == 0)
        FStack->setCurrentIndex(0);
    return page;
}

int TRibbon::CurrentIndex() const {
    return FTabs->currentIndex();
}

void TRibbon::SetCurrentIndex(int index) {
    FTabs->setCurrentIndex(index);
}

int TRibbon::Count() const {
    return FTabs->count();
}

TRibbonPage* TRibbon::Page(int index) const {
    // Null for an index with no widget.
    return qobject_cast<TRibbonPage*>(FStack->widget(index));
}

void TRibbon::SetTitle(const QString& title) {
    FTitle = title;
    UpdateCaption();
}

void TRibbon::SetDocumentName(const QString& name) {
    FDocumentName = name;
    UpdateCaption();
}

void TRibbon::SetApplicationButtonText(const QString& text) {
    FAppButton->setText(text);
}

void TRibbon::AddQuickAccess(QAction* action) {
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(kSmallIcon, kSmallIcon));
    button->setAutoRaise(true);
    FQuick->addWidget(button);
}

void TRibbon::UpdateCaption() {
    // The caption reads "name — title", or just the title when there is no document name.
    const QString name =
        FDocumentName.isEmpty() ? FTitle : FDocumentName + QStringLiteral(" — ") + FTitle;
    FCaption->setText(name);
    FCaption->setToolTip(FDocumentName);
}

} // namespace strellis::design
