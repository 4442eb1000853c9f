/*
 * Checks when plugin::Ex_F_DIRF lets the DIRF form open, judging by the modal dialog, the warning
 * text and the form object left behind. Each test first fixes the two clocks: the local one
 * through plugin::setLocalClock, the server's through the SQL function oracle.sysdate(). A modal
 * call is refused when they differ by more than three hours; a modeless call is not. Both clocks
 * outlive a single call, so the local clock is reset in TearDown and tests that replace
 * oracle.sysdate() reload form.sql on leaving.
 */
#include "dirfformtest.h"

#include <support/modalhelper.h>
#include <support/walldates.h>

#include <plugin/dirfentry.h>

#include <base/finally.h>
#include <ui/toolbutton.h>

#include <QPointer>

namespace {

using talvo::test::ModalHelper;

const QString clockWarning = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");
const QDateTime serverClock(QDate(2025, 3, 10), QTime(12, 0));

class ExibeFormTest : public DirfFormTest
{
protected:
    void TearDown() override
    {
        // The clock is set for the whole plugin, so one left behind would reach the next test; an
        // empty function brings back the real clock.
        plugin::setLocalClock({});
        DirfFormTest::TearDown();
    }

    static void localClockAt(qint64 secondsFromServer)
    {
        // Positive seconds put the computer ahead: 10800 gives 15:00 against the server's 12:00.
        // The offset is captured by value because the function is called after this method has
        // returned.
        plugin::setLocalClock([secondsFromServer] { return serverClock.addSecs(secondsFromServer); });
    }
};

QList<dirf::TF_DIRF *> dirfForms()
{
    // Keeps the order of ownedForms(); the modeless test compares the result with exactly {first,
    // second}.
    QList<dirf::TF_DIRF *> forms;
    for (QWidget *form : ui::Application::instance().ownedForms()) {
        if (auto *dirf = qobject_cast<dirf::TF_DIRF *>(form))
            forms << dirf;
    }
    return forms;
}

struct ClockCase {
    const char *name;
    // Seconds of the computer minus the server, so "server 3h ahead" is -10800.
    qint64 localOffset;
    bool opens;
};

TEST_F(ExibeFormTest, ModalFormOpensOnlyWithinThreeHoursOfTheServer)
{
    const ClockCase cases[] = {
        {"server 3h ahead", -3 * 3600, true},
        {"server 3h behind", 3 * 3600, true},
        {"server 3h 1s ahead", -3 * 3600 - 1, false},
        {"server 3h 1s behind", 3 * 3600 + 1, false},
    };
    for (const ClockCase &c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        localClockAt(c.localOffset);
        // Turns null by itself once the form is destroyed, which lets the test prove the deletion
        // without touching a dangling pointer.
        QPointer<dirf::TF_DIRF> shown;
        ModalHelper helper([&](QWidget *modal) {
            shown = qobject_cast<dirf::TF_DIRF *>(modal);
            modal->close();
        });
        plugin::Ex_F_DIRF(true);
        EXPECT_EQ(helper.fired(), c.opens);
        EXPECT_EQ(m_messages.texts(), c.opens ? QStringList{} : QStringList{clockWarning});
        if (!c.opens) {
            EXPECT_EQ(m_messages.shown().value(0).kind, ui::MessageKind::Warning);
        }
        // Freed in both cases.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(shown.isNull());
        EXPECT_EQ(dirf::F_DIRF, nullptr);
        EXPECT_TRUE(dirfForms().isEmpty());
    }
}

TEST_F(ExibeFormTest, ModelessFormsOpenWithoutClockCheckAndStay)
{
    // Five days off is far beyond what a modal call accepts, so an opened form shows that the
    // difference is not judged here.
    localClockAt(-5 * 24 * 3600);
    plugin::Ex_F_DIRF(false);
    dirf::TF_DIRF *first = dirf::F_DIRF;
    plugin::Ex_F_DIRF(false);
    dirf::TF_DIRF *second = dirf::F_DIRF;

    EXPECT_TRUE(m_messages.texts().isEmpty());
    ASSERT_NE(first, second);
    EXPECT_EQ(dirfForms(), (QList<dirf::TF_DIRF *>{first, second}));
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());

    // Closing one hides it; the other stays. Not even the first (the
    // application's main form) ends the host's event loop when it closes.
    EXPECT_EQ(ui::Application::instance().mainForm(), first);
    EXPECT_FALSE(first->testAttribute(Qt::WA_QuitOnClose));
    first->B_Sair->runClick();
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(dirfForms().size(), 2);
}

// The server's wall time against the computer's, both in one of Brazil's
// zones: the real clocks, then the computer's 61 minutes or more than three
// hours off either way.
TEST_F(ExibeFormTest, ClockCheckComparesWallTimesInEveryBrazilianZone)
{
    const auto restore = talvo::finally([] { db().loadFile(QStringLiteral("tests/dirf/form/form.sql")); });
    const ClockCase cases[] = {
        {"computer right", 0, true},
        {"computer 61 min fast", 61 * 60, true},
        {"computer 61 min slow", -61 * 60, true},
        {"computer 3h 1 min fast", 3 * 3600 + 60, false},
        {"computer 3h 1 min slow", -3 * 3600 - 60, false},
    };
    for (const QByteArray &zone : talvo::test::brazilianZones()) {
        if (zone == "UTC")
            continue;
        const talvo::test::LocalZone local(zone);
        // "at time zone" turns the instant into the zone's wall time without an offset, cut to
        // whole seconds to fit timestamp(0).
        db().exec(QStringLiteral("create or replace function oracle.sysdate() returns timestamp(0) language sql "
                                 "as $$ select date_trunc('second', statement_timestamp() at time zone '%1') $$")
                      .arg(QString::fromLatin1(zone)));
        // Both clocks run during these cases, so the refused ones lie a full minute past the
        // limit: 10860 seconds against 10800.
        for (const ClockCase &c : cases) {
            SCOPED_TRACE(zone.toStdString() + " " + c.name);
            m_messages.clear();
            if (c.localOffset == 0)
                plugin::setLocalClock({});
            else
                plugin::setLocalClock(
                    [offset = c.localOffset] { return QDateTime::currentDateTime().addSecs(offset); });
            ModalHelper helper([](QWidget *modal) { modal->close(); });
            plugin::Ex_F_DIRF(true);
            EXPECT_EQ(helper.fired(), c.opens);
            EXPECT_EQ(m_messages.texts(), c.opens ? QStringList{} : QStringList{clockWarning});
            // Qt holds deferred deletions until control returns to an event loop; asking for this
            // event type by name delivers them now, before the next case opens a form.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_F(ExibeFormTest, FailingClockQueryStopsTheCallBeforeTheFormShows)
{
    db().exec(QStringLiteral("create or replace function oracle.sysdate() returns timestamp(0) language plpgsql "
                             "as $$ begin raise exception 'relógio indisponível'; end $$"));
    const auto restore = talvo::finally([] { db().loadFile(QStringLiteral("tests/dirf/form/form.sql")); });
    // The modeless call has to throw as well: it queries the server's clock too, even though it
    // does not judge the difference.
    for (const bool modal : {false, true}) {
        SCOPED_TRACE(modal ? "modal" : "modeless");
        EXPECT_THROW(plugin::Ex_F_DIRF(modal), std::exception);
        ASSERT_NE(dirf::F_DIRF, nullptr);
        EXPECT_FALSE(dirf::F_DIRF->isVisible());
        // It stays with the application until unload.
        EXPECT_TRUE(dirfForms().contains(dirf::F_DIRF));
    }
}

} // namespace
