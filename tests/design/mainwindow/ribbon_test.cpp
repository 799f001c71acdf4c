// The ribbon at any window width: groups that do not fit collapse to one drop-down button whose
// pop-up holds the whole group, and no button is ever squeezed below its own size.

#include "design/mainwindow/main_window.h"
#include "design/mainwindow/ribbon.h"

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace strellis::design {
namespace {

class RibbonTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<TForm_Main>(dir.filePath(QStringLiteral("settings.conf")));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        window->SetDocumentModified(false);
        window->close();
    }
    void ResizeTo(int width) {
        window->resize(width, 700);
        QApplication::processEvents();
    }
    TRibbonPage* Page(int index) { return window->Ribbon()->Page(index); }
    int CollapsedCount(TRibbonPage* page) {
        int n = 0;
        for (TRibbonGroup* group : page->Groups())
            n += group->Collapsed();
        return n;
    }

    QTemporaryDir dir;
    std::unique_ptr<TForm_Main> window;
};

TEST_F(RibbonTest, GroupsCollapseInsteadOfSqueezingTheirButtons) {
    // The window fits a 1440 x 900 screen at twice the scale (720 x 450 logical pixels).
    EXPECT_LE(window->minimumSizeHint().width(), 720);
    EXPECT_LE(window->minimumSizeHint().height(), 450);

    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        window->Ribbon()->SetCurrentIndex(index);
        ResizeTo(1800);
        EXPECT_EQ(CollapsedCount(Page(index)), 0);
        ResizeTo(600);
        EXPECT_GT(CollapsedCount(Page(index)), 0);
        // What is shown keeps its size: captions and menu arrows stay whole.
        for (QToolButton* button : Page(index)->findChildren<QToolButton*>()) {
            if (!button->isVisibleTo(Page(index)) || button->window() != window.get())
                continue;
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
            EXPECT_LE(button->mapTo(Page(index), QPoint(button->width(), 0)).x(),
                      Page(index)->width())
                << button->text().toStdString() << " lies beyond the page";
        }
        ResizeTo(1800);
        EXPECT_EQ(CollapsedCount(Page(index)), 0) << "groups come back when there is room";
    }
}

TEST_F(RibbonTest, ACollapsedGroupOpensItsButtonsInAPopup) {
    ResizeTo(560);
    // A collapsed group with a command that can run now (the Align group's wait for a
    // selection).
    TRibbonGroup* collapsed = nullptr;
    QToolButton* inside = nullptr;
    for (int index : {0, 1}) {
        window->Ribbon()->SetCurrentIndex(index);
        QApplication::processEvents();
        for (TRibbonGroup* group : Page(index)->Groups()) {
            if (!group->Collapsed() || inside)
                continue;
            ASSERT_TRUE(group->CollapsedButton()->isVisible());
            EXPECT_TRUE(group->CollapsedButton()->text().startsWith(group->Title()));
            QTest::mouseClick(group->CollapsedButton(), Qt::LeftButton);
            ASSERT_NE(group->Popup(), nullptr);
            ASSERT_TRUE(group->Popup()->isVisible());
            for (QToolButton* button : group->Popup()->findChildren<QToolButton*>())
                if (!inside && button->defaultAction() && button->defaultAction()->isEnabled() &&
                    button->isVisible() && !button->defaultAction()->isCheckable()) {
                    inside = button;
                    collapsed = group;
                }
            if (!inside)
                group->Popup()->hide();
        }
        if (inside)
            break;
    }
    ASSERT_NE(inside, nullptr) << "no collapsed group with a command to run";
    QSignalSpy triggered(inside->defaultAction(), &QAction::triggered);
    // The command may open a dialog: it is closed as soon as it shows.
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    QTest::mouseClick(inside, Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 1) << inside->text().toStdString();
    EXPECT_FALSE(collapsed->Popup()->isVisible()) << "the pop-up closes once a command runs";
}

} // namespace
} // namespace strellis::design
