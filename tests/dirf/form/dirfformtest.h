#pragma once

#include <support/activewindow.h>
#include <support/testdatabase.h>

#include <dirf/tf_dirf.h>
#include <frame/datamodulelibrary.h>
#include <plugin/library.h>

#include <base/error.h>
#include <ui/application.h>
#include <ui/messageservice.h>

#include <QApplication>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &texts, std::ostream *os)
{
    *os << '[' << texts.join(u'|').toStdString() << ']';
}

/// The library loaded and bound to the fixture database with the form's
/// fixture rows; errors that reach the hook are recorded, every message is
/// answered by script.
class DirfFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin::LibEntryPoint();
        loadRows();
        plugin::DBSync(db().hostHandle());
        ui::Application::instance().setExceptionHook([this](const std::exception &error) {
            const auto *own = dynamic_cast<const talvo::Error *>(&error);
            m_errors << (own ? own->message() : QString::fromLocal8Bit(error.what()));
        });
    }

    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dirf::F_DIRF = nullptr;
        plugin::LibExit();
        plugin::LibUnload();
    }

    static talvo::test::TestDatabase &db() { return talvo::test::TestDatabase::instance(); }

    /// The rows the tests work on: the form's fixture, unless a fixture
    /// derived from this one loads others.
    virtual void loadRows() { db().loadFile(QStringLiteral("tests/dirf/form/form.sql")); }

    /// The numbers stored under a scratch key in this session, ascending.
    static QStringList key(int chave)
    {
        QStringList values;
        QSqlQuery query(db().hostConnection());
        query.exec(QStringLiteral("select numero from talvo.clausula_in where chave = %1 order by numero").arg(chave));
        while (query.next())
            values << query.value(0).toString();
        return values;
    }

    /// A DIRF form shown, active, after its show handling.
    dirf::TF_DIRF *showForm()
    {
        auto *form = new dirf::TF_DIRF;
        ui::Application::instance().createForm(form);
        EXPECT_TRUE(talvo::test::makeActive(form));
        return form;
    }

    /// Gives `control` the focus in its active window.
    static void focus(QWidget *control)
    {
        control->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), control);
    }

    ui::ScriptedMessages m_messages;
    QStringList m_errors;
};
