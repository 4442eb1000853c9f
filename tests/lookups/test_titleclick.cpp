// A title click the server cannot sort by, in each lookup dialog built on
// the common frame: the error shows, and the dialog goes on with the
// statement, order and rows it had.

#include "lookupstest.h"

#include <forms/pesquisaglobal2.h>
#include <forms/pesquisaglobal5.h>
#include <forms/pesquisaglobal5report.h>
#include <forms/pesquisamultiplaselecao5.h>

#include <base/error.h>
#include <db/query.h>
#include <ui/application.h>
#include <ui/datasource.h>
#include <ui/dbgrid.h>
#include <ui/toolbutton.h>

namespace {

// Collects errors that reach the application's exception hook, so a test can count them while a
// dialog is open and check that the dialog survived them.
class TitleClickTest : public LookupsTest
{
protected:
    void SetUp() override
    {
        LookupsTest::SetUp();
        ui::Application::instance().setExceptionHook([this](const std::exception &error) {
            // The library's own errors carry a QString message; any other exception offers only
            // what(), read as UTF-8.
            const auto *own = dynamic_cast<const talvo::Error *>(&error);
            errors << (own ? own->message() : QString::fromUtf8(error.what()));
        });
    }

    QStringList errors;
};

// Codes in the grid's order.
QStringList codes(forms::LookupDialog &dialog)
{
    QStringList values;
    for (int row = 0; row < dialog.DataSource1->rowCount(); ++row)
        values << dialog.DataSource1->value(row, 0).toString();
    return values;
}

// The same steps run on four dialogs. Column 2 is of type json, for which PostgreSQL has no
// ordering, so sorting by it is refused by the server and not by the dialog.
TEST_F(TitleClickTest, AFailedSortKeepsTheStatementOrderAndRows)
{
    // Descending codes, and a column the server cannot order by.
    const QString sql = QStringLiteral("SELECT codigo \"CODIGO\", nome \"NOME\", cast('{}' AS json) \"DADOS\" FROM "
                                       "lookup_fornecedor "
                                       "ORDER BY codigo DESC");
    // All six suppliers are expected, inactive ones included, since the statement has no ATIVO
    // column to filter by.
    const QStringList descending{QStringLiteral("6"), QStringLiteral("5"), QStringLiteral("4"),
                                 QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")};
    forms::TF_PesquisaGlobal2 global2;
    forms::TF_PesquisaGlobal5 global5;
    forms::TF_PesquisaMultiplaSelecao5 multipla;
    forms::TF_PesquisaGlobal5Report report;
    // Hides the different ways of opening behind one call, while the checks reach each dialog
    // through the common base.
    struct Case {
        const char *label;
        forms::LookupDialog &dialog;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"TF_PesquisaGlobal2", global2, [&] { global2.Open(sql, 1, 2, 1, forms::pgWordSearch); }},
        {"TF_PesquisaGlobal5", global5, [&] { global5.Open(sql, 1, 2, 1, forms::pgWordSearch, QString()); }},
        {"TF_PesquisaMultiplaSelecao5", multipla,
         [&] { multipla.Open(sql, 1, 2, 1, forms::pgWordSearchMultiplaSelecao, QString()); }},
        {"TF_PesquisaGlobal5Report", report,
         [&] {
             report.parametrosPesquisa.Sql = sql;
             report.Open();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Starts each dialog at zero, so the counts of 1 below belong to it alone.
        errors.clear();
        talvo::test::ModalHelper helper([&](QWidget *) {
            // Read while the dialog is open, so it is compared with the statement in use and not
            // with the text passed in.
            const QStringList before = c.dialog.Query->sql();
            ASSERT_EQ(codes(c.dialog).join(u','), descending.join(u',')) << qPrintable(errors.join(u'|'));
            clickTitle(c.dialog.DBGrid1, 2);
            EXPECT_EQ(errors.size(), 1);
            EXPECT_EQ(c.dialog.Query->sql().join(u'\n'), before.join(u'\n'));
            EXPECT_EQ(codes(c.dialog).join(u','), descending.join(u','));
            EXPECT_EQ(c.dialog.DBGrid1->columnCount(), 3);
            // The dialog goes on: a later sort runs without the error.
            clickTitle(c.dialog.DBGrid1, 0);
            // The count stays at the one earlier error, and the first row is now code 1: the rows
            // went from descending to ascending.
            EXPECT_EQ(errors.size(), 1) << qPrintable(errors.join(u'|'));
            EXPECT_EQ(codes(c.dialog).value(0), QStringLiteral("1"));
            c.dialog.B_Cancela->click();
        });
        // Blocks until the dialog closes, so the helper with the checks has to exist before this
        // call.
        c.open();
        // Without this, a dialog that never opened would pass, as none of the checks would have
        // run.
        EXPECT_TRUE(helper.fired());
    }
}

} // namespace
