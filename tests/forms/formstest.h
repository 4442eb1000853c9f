/*
 * Gives a form test a named database before it starts and checks afterwards that no window was
 * left on screen. SetUp attaches the shared host connection; TearDown releases the named database,
 * runs pending deletions and only then looks at the top-level widgets.
 */
#pragma once

#include <support/activewindow.h>
#include <support/testdatabase.h>

#include <db/database.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

/// "Data_Base" attached to the fixture database's host connection, as the
/// hand-over leaves it.
class FormsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        m_database->attach(db().hostHandle());
    }

    void TearDown() override
    {
        m_database.reset();
        // deleteLater takes effect only when its event is delivered, so those events are sent here
        // before the windows are checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() || allHidden());
    }

    static talvo::test::TestDatabase &db() { return talvo::test::TestDatabase::instance(); }

    /// Shows `form`, makes it active and gives `control` the focus.
    static void showAndFocus(QWidget *form, QWidget *control)
    {
        // A failed ASSERT returns from this helper only, not from the calling test.
        ASSERT_TRUE(talvo::test::makeActive(form));
        control->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), control);
    }

private:
    static bool allHidden()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible())
                return false;
        }
        return true;
    }

    std::unique_ptr<db::Database> m_database;
};
