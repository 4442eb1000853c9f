// Large results through the multiple-selection lookup, driven by keys and
// clicks: every row of the result once, whatever order equal sort values,
// another session's scan or a clock give the server's rows.

#include "lookupstest.h"

#include <forms/pesquisamultiplaselecao5.h>

#include <base/finally.h>
#include <ui/datasource.h>
#include <ui/dbgrid.h>
#include <ui/toolbutton.h>

#include <QProcess>

#include <algorithm>
#include <vector>

namespace {

// The setup SQL spells this number out in generate_series, so the two must change together.
constexpr int bigRows = 50000;

class EveryRowTest : public LookupsTest
{
protected:
    static void SetUpTestSuite()
    {
        // This method hides the base class's static one, and the test framework calls only this
        // one, so the base tables need the explicit call. In the insert, 1 + g % 4 picks the
        // group: 4 gives NORTE, 5 gives SUL, and each name gets 12,500 rows.
        LookupsTest::SetUpTestSuite();
        // Four groups (each name tied with a quarter of the rows), and rows
        // wide enough that the server synchronises concurrent scans of the
        // table (more than a quarter of its shared buffers).
        db().exec(QStringLiteral(
            "DROP TABLE IF EXISTS lookup_grande;"
            "CREATE TABLE lookup_grande (codigo numeric(6), grupo varchar(10), folga varchar(800));"
            "INSERT INTO lookup_grande SELECT g, (ARRAY['NORTE','SUL','LESTE','OESTE'])[1 + g % 4], rpad('x', 700, 'x')"
            "  FROM generate_series(1, 50000) g;"
            "ANALYZE lookup_grande"));
    }

    // Does the work of whileModal with a limit of 120,000 ms, and returns the codes the dialog
    // answers with.
    std::unique_ptr<QStringList> open(const QString &sql, const QString &orderField,
                                      std::function<void(QWidget *)> action)
    {
        // Reading 50,000 rows may take a while on a loaded machine.
        talvo::test::ModalHelper helper(std::move(action), 120000);
        auto list = dialog.Open(sql, 1, 2, 3, forms::pgWordSearchMultiplaSelecao, orderField);
        EXPECT_TRUE(helper.fired()) << "the dialog never showed";
        EXPECT_FALSE(helper.leftOpen()) << "the dialog was still open at the timeout";
        return list;
    }

    // Ctrl+End as often as the grid reads on, as a user going to the end.
    void scrollToTheEnd()
    {
        clickRow(dialog.DBGrid1, 0);
        // Each press goes to the last row read so far, which makes the grid read on. If every
        // block held 100 rows, 50,000 rows would take about 500 presses. The cap ends the loop
        // when reading makes no progress, and the check after it then fails.
        for (int presses = 0; presses < 1000 && dialog.DataSource1->canFetchMore(); ++presses)
            keyTo(dialog.DBGrid1, Qt::Key_End, Qt::ControlModifier);
        EXPECT_FALSE(dialog.DataSource1->canFetchMore());
    }

    // The codes the grid holds, each counted, and whether the groups came in
    // their order.
    void expectEveryRowOnce(const QStringList &codes, const char *where)
    {
        SCOPED_TRACE(where);
        ASSERT_EQ(codes.size(), bigRows);
        // The size alone would accept one row repeated in place of another: code 7 twice and code
        // 8 missing still adds up, but gives one in `twice` and one in `never`. The extra element
        // lets a code index its own counter, leaving 0 unused.
        std::vector<int> seen(bigRows + 1, 0);
        for (const QString &code : codes) {
            const int c = code.toInt();
            // Text that is no number converts to 0, so the range check also stops it before it is
            // used as an index.
            ASSERT_TRUE(c >= 1 && c <= bigRows) << qPrintable(code);
            ++seen[std::size_t(c)];
        }
        int twice = 0;
        int never = 0;
        for (int c = 1; c <= bigRows; ++c) {
            twice += seen[std::size_t(c)] > 1;
            never += seen[std::size_t(c)] == 0;
        }
        EXPECT_EQ(twice, 0);
        EXPECT_EQ(never, 0);
    }

    QStringList gridColumn(int column) const
    {
        QStringList values;
        // Covers only the rows already read, so the grid must be scrolled to the end first.
        for (int row = 0; row < dialog.DataSource1->rowCount(); ++row)
            values << dialog.DataSource1->value(row, column).toString();
        return values;
    }

    forms::TF_PesquisaMultiplaSelecao5 dialog;
};

TEST_F(EveryRowTest, ScrolledOrAllSelectedEveryRowComesOnce)
{
    struct Case {
        const char *label;
        const char *sql;
        const char *orderField;
        bool concurrentScan;
    };
    // Rows with the same GRUPO have no defined order among themselves, so two reads of one result
    // may arrange them differently. Joining blocks from separate reads by position would then
    // repeat some rows and skip others, which is what these cases would reveal.
    const Case cases[] = {
        {"ordered by a column of four values", "SELECT codigo \"CODIGO\", grupo \"GRUPO\" FROM lookup_grande", "GRUPO",
         false},
        {"ordered by a column of four values while another session scans the table",
         "SELECT codigo \"CODIGO\", grupo \"GRUPO\" FROM lookup_grande", "GRUPO", true},
        {"no order while another session scans the table",
         "SELECT codigo \"CODIGO\", grupo \"GRUPO\" FROM lookup_grande", "", true},
        {"a clock in the select list, ties in the order, another session scanning",
         "SELECT codigo \"CODIGO\", grupo \"GRUPO\", SYSDATE \"AGORA\" FROM lookup_grande", "GRUPO", true},
    };
    // Both sides are counted in pages of 8192 bytes. With shared buffers of 16,384 pages (128 MB),
    // the table needs more than 4,096 pages.
    ASSERT_TRUE(db().scalar(QStringLiteral("SELECT pg_relation_size('lookup_grande') / 8192 > (SELECT "
                                           "setting::int FROM pg_settings WHERE name = 'shared_buffers') / 4"))
                    .toBool())
        << "the table is too small for synchronised scans";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Another session reads the whole table over and over meanwhile: a
        // scan of the dialog's starts where that one is at the time.
        QProcess scan;
        // Declared after the process, so it runs before the process object is destroyed, also when
        // an assertion leaves the loop early.
        const auto stopScan = talvo::finally([&] {
            if (scan.state() == QProcess::NotRunning)
                return;
            // The pattern is anchored at the start of the query text, so this statement, which
            // begins with SELECT, does not match itself.
            db().exec(QStringLiteral("SELECT pg_cancel_backend(pid) FROM pg_stat_activity WHERE datname = "
                                     "current_database() AND query LIKE 'DO $$BEGIN FOR i IN 1..100000 LOOP%'"));
            scan.waitForFinished();
        });
        if (c.concurrentScan) {
            scan.start(QStringLiteral("psql"),
                       {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-d"), db().name(),
                        QStringLiteral("-c"),
                        QStringLiteral("DO $$BEGIN FOR i IN 1..100000 LOOP PERFORM count(*) FROM lookup_grande; "
                                       "END LOOP; END$$")});
            ASSERT_TRUE(scan.waitForStarted());
            // Wait until the scans are under way.
            for (int tries = 0; tries < 500; ++tries) {
                // A started psql may not have connected yet, so the server is asked whether the
                // block is active, for about 5 seconds at most (500 tries, 10 ms apart).
                if (db().scalar(
                            QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                           "AND query LIKE 'DO $$BEGIN FOR i IN 1..100000 LOOP%' AND state = "
                                           "'active'"))
                        .toInt() > 0)
                    break;
                QTest::qWait(10);
            }
        }
        const QString sql = QString::fromUtf8(c.sql);
        QStringList scrolled;
        QStringList groups;
        // The grid is read before everything is selected and accepted, so one opening yields two
        // independent results to check: the scrolled rows and the returned list.
        const auto list = open(sql, QString::fromUtf8(c.orderField), [&](QWidget *) {
            scrollToTheEnd();
            scrolled = gridColumn(0);
            groups = gridColumn(1);
            dialog.B_SelecionarTudo->click();
            keyTo(dialog.DBGrid1, Qt::Key_Return);
        });
        expectEveryRowOnce(scrolled, "scrolled to the end");
        ASSERT_NE(list, nullptr);
        expectEveryRowOnce(*list, "all selected");
        if (*c.orderField) {
            // The names are plain ASCII capitals, so code-unit order gives LESTE, NORTE, OESTE,
            // SUL.
            EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end()));
        }
    }
}

TEST_F(EveryRowTest, KeyboardSelectionsReachRowsNotReadYet)
{
    struct Case {
        const char *label;
        std::function<void()> keys;
    };
    const Case cases[] = {
        {"Ctrl+A", [&] { keyTo(dialog.DBGrid1, Qt::Key_A, Qt::ControlModifier); }},
        {"the first row, then Shift+Ctrl+End",
         [&] {
             // The click sets the row from which Shift+Ctrl+End extends the selection.
             clickRow(dialog.DBGrid1, 0);
             keyTo(dialog.DBGrid1, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
         }},
    };
    // The codes are expected in numeric order, 2 before 10, as the order field CODIGO is a numeric
    // column.
    QStringList all;
    for (int code = 1; code <= 250; ++code)
        all << QString::number(code);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const auto list = open(QStringLiteral("SELECT codigo \"CODIGO\" FROM lookup_grande WHERE codigo <= 250"),
                               QStringLiteral("CODIGO"), [&](QWidget *) {
                                   // Guards the point of the test: with 100 of the 250 rows read,
                                   // the keys must also select the 150 rows that the grid does not
                                   // hold yet.
                                   ASSERT_EQ(dialog.DataSource1->rowCount(), 100);
                                   c.keys();
                                   dialog.B_OK->click();
                               });
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->size(), all.size());
        EXPECT_EQ(list->join(u','), all.join(u','));
    }
}

} // namespace
