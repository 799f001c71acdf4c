#include "design/mainwindow/ribbon.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace strellis::design {
namespace {

constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;
constexpr int kPageHeight = 92;

} // namespace

TRibbonGroup::TRibbonGroup(const QString& name, QWidget* parent) : QFrame(parent) {
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 2, 4, 1);
    column->setSpacing(0);
    FRow = new QHBoxLayout;
    FRow->setSpacing(1);
    column->addLayout(FRow, 1);
    FCaption = new QLabel(this);
    FCaption->setAlignment(Qt::AlignCenter);
    FCaption->setProperty("ribbonGroupCaption", true);
    column->addWidget(FCaption);
}

QString TRibbonGroup::Title() const {
    return FCaption->text();
}

void TRibbonGroup::SetTitle(const QString& title) {
    FCaption->setText(title);
}

QToolButton* TRibbonGroup::AddLargeButton(QAction* action, QMenu* menu) {
    FSmall = nullptr;
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(kLargeIcon, kLargeIcon));
    button->setAutoRaise(true);
    button->setMinimumWidth(46);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    if (menu) {
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    FRow->addWidget(button);
    return button;
}

QToolButton* TRibbonGroup::AddSmallButton(QAction* action, int rows, bool showText) {
    if (!FSmall) {
        FSmall = new QGridLayout;
        FSmall->setSpacing(0);
        FSmallCount = 0;
        FRow->addLayout(FSmall);
    }
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setToolButtonStyle(showText ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(kSmallIcon, kSmallIcon));
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    FSmall->addWidget(button, FSmallCount % rows, FSmallCount / rows, Qt::AlignLeft);
    ++FSmallCount;
    return button;
}

void TRibbonGroup::AddSeparator() {
    FSmall = nullptr;
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    FRow->addWidget(line);
}

TRibbonPage::TRibbonPage(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    FGroups = new QHBoxLayout(this);
    FGroups->setContentsMargins(2, 2, 2, 2);
    FGroups->setSpacing(0);
    FGroups->addStretch(1);
}

void TRibbonPage::SetText(const QString& text) {
    if (text == FText)
        return;
    FText = text;
    emit TextChanged();
}

TRibbonGroup* TRibbonPage::AddGroup(const QString& name) {
    if (FGroups->count() > 1) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        line->setProperty("ribbonDivider", true);
        FGroups->insertWidget(FGroups->count() - 1, line);
    }
    auto* group = new TRibbonGroup(name, this);
    FGroups->insertWidget(FGroups->count() - 1, group);
    return group;
}

TRibbon::TRibbon(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MainRibbon"));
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

    connect(FTabs, &QTabBar::currentChanged, this, [this](int index) {
        FStack->setCurrentIndex(index);
        emit CurrentChanged(index);
    });
}

TRibbonPage* TRibbon::AddPage(const QString& name) {
    auto* page = new TRibbonPage(name, FStack);
    FStack->addWidget(page);
    const QSignalBlocker block(FTabs);
    const int index = FTabs->addTab(name);
    connect(page, &TRibbonPage::TextChanged, this, [this, page] {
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
    const QString name =
        FDocumentName.isEmpty() ? FTitle : FDocumentName + QStringLiteral(" — ") + FTitle;
    FCaption->setText(name);
    FCaption->setToolTip(FDocumentName);
}

} // namespace strellis::design
