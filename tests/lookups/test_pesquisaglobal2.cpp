/*
 * Checks that searching and accepting are separate steps in this lookup. Enter anywhere in the
 * search panel runs the search and moves the focus to the grid, and a second Enter there accepts
 * the current row.
 */
#include "lookupstest.h"

#include <forms/pesquisaglobal2.h>

#include <db/query.h>
#include <ui/datasource.h>
#include <ui/dbgrid.h>
#include <ui/toolbutton.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class PesquisaGlobal2Test : public LookupsTest
{
protected:
    forms::TF_PesquisaGlobal2 dialog;
};

TEST_F(PesquisaGlobal2Test, EnterInThePanelSearchesAndEnterInTheGridAccepts)
{
    const QVariant result = whileModal(
        [&](QWidget *) {
            EXPECT_EQ(dialog.ComboBox2->currentText(), QStringLiteral("Contendo")); // its own list
            typeInto(dialog.Word_Search, QStringLiteral("re"));
            keyTo(dialog.ComboBox2, Qt::Key_Return); // anywhere on the panel
            // Two rows and no automatic acceptance: the grid has the focus.
            EXPECT_EQ(dialog.DataSource1->rowCount(), 2);
            EXPECT_EQ(dialog.focusWidget(), dialog.DBGrid1);
            screenshot(&dialog, QStringLiteral("pesquisaglobal2"));
            typeInto(dialog.Word_Search, QStringLiteral("cife"));
            keyTo(dialog.Word_Search, Qt::Key_Return);
            // A single hit does not close the dialog, unlike in TF_PesquisaGlobal5.
            EXPECT_EQ(dialog.DataSource1->rowCount(), 1);
            EXPECT_TRUE(dialog.isVisible());
            keyTo(dialog.DBGrid1, Qt::Key_Return);
        },
        [&] { return dialog.Open(suppliers, 2, 2, 1, forms::pgWordSearch); });
    // Result field 2, counted from 1, is the supplier's name.
    EXPECT_EQ(result, QVariant(QStringLiteral("TRANSPORTES RECIFE")));
    EXPECT_FALSE(dialog.Query->isActive());
}

} // namespace
