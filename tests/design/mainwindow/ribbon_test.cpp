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
    window->Ribbon()->SetCurrentIndex(1);
    ResizeTo(600);
    TRibbonGroup* collapsed = nullptr;
    for (TRibbonGroup* group : Page(1)->Groups())
        if (group->Collapsed())
            collapsed = group;
    ASSERT_NE(collapsed, nullptr);
    ASSERT_TRUE(collapsed->CollapsedButton()->isVisible());
    EXPECT_TRUE(collapsed->CollapsedButton()->text().startsWith(collapsed->Title()));
    QTest::mouseClick(collapsed->CollapsedButton(), Qt::LeftButton);
    ASSERT_NE(collapsed->Popup(), nullptr);
    ASSERT_TRUE(collapsed->Popup()->isVisible());
    QToolButton* inside = nullptr;
    for (QToolButton* button : collapsed->Popup()->findChildren<QToolButton*>())
        if (button->defaultAction() && button->defaultAction()->isEnabled() && button->isVisible())
            inside = button;
    ASSERT_NE(inside, nullptr);
    QSignalSpy triggered(inside->defaultAction(), &QAction::triggered);
    QTest::mouseClick(inside, Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_FALSE(collapsed->Popup()->isVisible()) << "the pop-up closes once a command runs";
}

} // namespace
} // namespace strellis::design
