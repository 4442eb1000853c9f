/*
 * Builds the tables the lookup tests search and drives their dialogs with synthesised keys and
 * clicks. The tables are made once per suite, while each test gets a new database object attached
 * to the shared test connection. Key helpers move the focus before sending, and mouse helpers
 * compute a point from the view's geometry and send it to the viewport.
 */
#include "lookupstest.h"

#include <ui/application.h>

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>

void LookupsTest::SetUpTestSuite()
{
    // Dropping first lets several suites built on this fixture run against the same database. The
    // supplier rows include an apostrophe, a percent sign, an underscore, lower-case text and a
    // null city.
    db().exec(
        QStringLiteral("DROP TABLE IF EXISTS lookup_fornecedor;"
                       "CREATE TABLE lookup_fornecedor (codigo numeric(6) PRIMARY KEY, nome varchar(60),"
                       " cidade varchar(40), ativo numeric(1), rid varchar(10));"
                       "INSERT INTO lookup_fornecedor VALUES"
                       " (1, 'AÇÚCAR BOM LTDA', 'RECIFE', 1, 'r1'),"
                       " (2, 'D''ÁVILA COMÉRCIO', 'SALVADOR', 1, 'r2'),"
                       " (3, 'ferragens açu', 'NATAL', 0, 'r3'),"
                       " (4, 'PAPEL 100% RECICLADO', 'RECIFE', 1, 'r4'),"
                       " (5, 'SEM_CIDADE', NULL, 1, 'r5'),"
                       " (6, 'TRANSPORTES RECIFE', 'OLINDA', 0, 'r6');"
                       "DROP TABLE IF EXISTS lookup_cliente;"
                       "CREATE TABLE lookup_cliente (codigo numeric(6) PRIMARY KEY, nome varchar(60), cadastro date);"
                       "INSERT INTO lookup_cliente VALUES"
                       " (1, 'AÇÚCAR BOM LTDA', '2024-03-05'),"
                       " (2, 'D''ÁVILA COMÉRCIO', '2023-11-20'),"
                       " (3, 'CAÇA E PESCA', '2024-03-18'),"
                       " (4, 'ÓTICA SÃO JOSÉ', '2024-04-03')"));
}

void LookupsTest::SetUp()
{
    m_database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    m_database->attach(db().hostHandle());
    // An unexpected error fails the test instead of waiting in an error box.
    ui::Application::instance().setExceptionHook(
        [](const std::exception &error) { ADD_FAILURE() << "error dialog: " << error.what(); });
}

void LookupsTest::TearDown()
{
    ui::Application::instance().removeExceptionHook();
    m_database.reset();
    // Objects released with deleteLater wait for an event loop, so their deletion events are
    // delivered here by hand before the windows are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << qPrintable(w->objectName()) << " left open";
}

int LookupsTest::supplierCount()
{
    return db().scalar(QStringLiteral("SELECT count(*) FROM lookup_fornecedor")).toInt();
}

namespace {

// Activation is set directly: the platform's is asynchronous and not
// guaranteed offscreen.
void focus(QWidget *control)
{
    QApplication::setActiveWindow(control->window());
    control->setFocus(Qt::OtherFocusReason);
    // A failed assertion leaves only this helper: keyTo and typeInto still send their keys, with
    // the test already marked as failed.
    ASSERT_EQ(QApplication::focusWidget(), control) << qPrintable(control->objectName());
}

} // namespace

void LookupsTest::keyTo(QWidget *control, int key, Qt::KeyboardModifiers modifiers)
{
    focus(control);
    QTest::keyClick(control, Qt::Key(key), modifiers);
}

void LookupsTest::typeInto(QWidget *control, const QString &text)
{
    focus(control);
    // Key by key, accented letters included (keyClicks knows only ASCII).
    for (const QChar c : text) {
        // An ASCII character is enough for keyClick to derive the key code. Others, such as Ç
        // (U+00C7), go as an unknown key carrying their text, which is what a line edit inserts.
        if (c.unicode() < 0x80) {
            QTest::keyClick(control, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

namespace {

// The point is in viewport coordinates: a row at y 60 with a height of 20 gives y 70. The row must
// be scrolled into view, or the point falls outside the viewport.
QPoint rowCentre(QTableView *view, int row)
{
    const int x = view->columnViewportPosition(0) + view->columnWidth(0) / 2;
    return {x, view->rowViewportPosition(row) + view->rowHeight(row) / 2};
}

} // namespace

void LookupsTest::clickRow(QWidget *view, int row, Qt::KeyboardModifiers modifiers)
{
    auto *table = qobject_cast<QTableView *>(view);
    ASSERT_TRUE(table);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, rowCentre(table, row));
}

void LookupsTest::doubleClickRow(QWidget *view, int row)
{
    auto *table = qobject_cast<QTableView *>(view);
    ASSERT_TRUE(table);
    const QPoint at = rowCentre(table, row);
    // The plain click gives the row its press and release first, as a user's double click does.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
}

void LookupsTest::clickTitle(QWidget *view, int column)
{
    auto *table = qobject_cast<QTableView *>(view);
    ASSERT_TRUE(table);
    QHeaderView *header = table->horizontalHeader();
    // The column is a logical index, and sectionViewportPosition turns it into the section's
    // present place, so moved or scrolled columns are still hit.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

void LookupsTest::screenshot(QWidget *form, const QString &name)
{
    const QString file = QStringLiteral(TALVO_SCREENSHOT_DIR "/") + name + QStringLiteral(".png");
    // Saving creates no folders, so a missing directory fails the test.
    EXPECT_TRUE(form->grab().save(file)) << qPrintable(file);
}
