// Every dialog that searches finds accented names in every case mode, and
// dates by their text, with the text typed key by key.

#include "lookupstest.h"

#include <forms/pesquisaglobal.h>
#include <forms/pesquisaglobal2.h>
#include <forms/pesquisaglobal5.h>
#include <forms/pesquisaglobal5report.h>
#include <forms/pesquisamultiplaselecao5.h>

#include <db/query.h>
#include <ui/datasource.h>
#include <ui/toolbutton.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// One search and its outcome. The codes are compared as a list, so their order counts, and an
// empty list means that no customer matches.
struct Case {
    const char *mode; // the case option's object name
    const char *column;
    QString typed;
    QStringList found;
};

// The expected codes follow from the customer rows. In the upper-case mode "ç" is searched as "Ç"
// and hits AÇÚCAR (1) and CAÇA (3), while in the identical mode "caça" misses the upper-case data.
// "03/2024" hits 05/03/2024 and 18/03/2024 but not customer 4, whose date reads 03/04/2024.
const Case cases[] = {
    {"RadioMaiuscula", "NOME", QStringLiteral("açúcar"), {QStringLiteral("1")}},
    {"RadioMaiuscula", "NOME", QStringLiteral("d'ávila"), {QStringLiteral("2")}},
    {"RadioMaiuscula", "NOME", QStringLiteral("ç"), {QStringLiteral("1"), QStringLiteral("3")}},
    {"RadioMaiuscula", "NOME", QStringLiteral("são josé"), {QStringLiteral("4")}},
    {"RadioMinuscula", "NOME", QStringLiteral("CAÇA"), {QStringLiteral("3")}},
    {"RadioMinuscula", "NOME", QStringLiteral("Ó"), {QStringLiteral("4")}},
    {"RadioIdentico", "NOME", QStringLiteral("CAÇA"), {QStringLiteral("3")}},
    {"RadioIdentico", "NOME", QStringLiteral("caça"), {}},
    // A date is searched by its text in the session's format.
    {"RadioMaiuscula", "CADASTRO", QStringLiteral("03/2024"), {QStringLiteral("1"), QStringLiteral("3")}},
    {"RadioMinuscula", "CADASTRO", QStringLiteral("20/11"), {QStringLiteral("2")}},
};

class AccentsTest : public LookupsTest
{
protected:
    static QStringList codes(const ui::DataSource *rows)
    {
        QStringList values;
        // Only the rows the data source has read so far are counted, which is enough for the four
        // customers.
        for (int row = 0; row < rows->rowCount(); ++row)
            values << rows->value(row, QStringLiteral("CODIGO")).toString();
        return values;
    }

    /// Opens a dialog with `open`, searches as `c` says with real clicks and
    /// keys, and answers the codes found: the grid's rows when the dialog
    /// stays open (it is cancelled then), else the row it returned.
    template <typename Open, typename Codes>
    QStringList found(forms::LookupDialog &dialog, const Case &c, Open open, Codes returned)
    {
        // Both variables are filled by the action while `open` is still blocked in the modal
        // dialog, and are read only after it returns.
        QStringList grid;
        bool stayed = false;
        auto result = whileModal(
            [&](QWidget *) {
                auto *mode = dialog.findChild<QRadioButton *>(QString::fromLatin1(c.mode));
                QTest::mouseClick(mode, Qt::LeftButton, {}, mode->rect().center());
                EXPECT_TRUE(mode->isChecked());
                dialog.ComboBox1->setCurrentText(QString::fromLatin1(c.column));
                // The same dialog object can serve several cases, so text left from the previous
                // one must not be added to.
                dialog.Word_Search->clear();
                typeInto(dialog.Word_Search, c.typed);
                keyTo(dialog.Word_Search, Qt::Key_Return);
                // The key event is delivered synchronously, so the search has already run and the
                // dialog either still shows its rows or has closed with an answer. The grid has to
                // be read before the cancel button ends the dialog.
                stayed = dialog.isVisible();
                if (stayed) {
                    grid = codes(dialog.DataSource1);
                    dialog.B_Cancela->click();
                }
            },
            open);
        return stayed ? grid : returned(result);
    }
};

// An invalid value, meaning no row was returned, becomes an empty list and so compares equal to a
// case that expects nothing.
QStringList codeOf(const QVariant &value)
{
    return value.isValid() ? QStringList{value.toString()} : QStringList{};
}

TEST_F(AccentsTest, EveryLookupFindsAccentedNamesAndDatesInEveryCaseMode)
{
    // These three dialogs are reused for every case, so a search also has to work after the
    // earlier ones. The multiple-selection dialog is built anew each time.
    forms::TF_PesquisaGlobal2 global2;
    forms::TF_PesquisaGlobal5 global5;
    forms::TF_PesquisaGlobal5Report report;
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 \"%3\"")
                         .arg(QString::fromLatin1(c.mode), QString::fromLatin1(c.column), c.typed)
                         .toStdString());
        EXPECT_EQ(found(
                      global2, c, [&] { return global2.Open(customers, 1, 2, 1, forms::pgWordSearch); }, codeOf),
                  c.found)
            << "TF_PesquisaGlobal2";
        EXPECT_EQ(found(
                      global5, c,
                      [&] { return global5.Open(customers, 1, 2, 3, forms::pgWordSearch, QStringLiteral("CODIGO")); },
                      codeOf),
                  c.found)
            << "TF_PesquisaGlobal5";
        forms::TF_PesquisaMultiplaSelecao5 multiple;
        EXPECT_EQ(found(
                      multiple, c,
                      [&] {
                          return multiple.Open(customers, 1, 2, 3, forms::pgWordSearchMultiplaSelecao,
                                               QStringLiteral("CODIGO"));
                      },
                      [](const std::unique_ptr<QStringList> &list) { return list ? *list : QStringList(); }),
                  c.found)
            << "TF_PesquisaMultiplaSelecao5";
        EXPECT_EQ(found(
                      report, c,
                      [&] {
                          // This dialog takes its query from a parameter member instead of an
                          // argument of Open. The ORDER BY fixes the row order that the list
                          // comparison depends on, such as 1 before 3 for "ç".
                          report.parametrosPesquisa.Sql = customers + QStringLiteral(" ORDER BY codigo");
                          return report.Open();
                      },
                      [](const std::unique_ptr<QStringList> &row) {
                          // Only the first entry is kept, to be compared with CODIGO, the first
                          // column of the select.
                          return row ? QStringList{row->first()} : QStringList();
                      }),
                  c.found)
            << "TF_PesquisaGlobal5Report";
    }
}

TEST_F(AccentsTest, TheCallersQueryGetsTheWholeTextInUpperCase)
{
    forms::TF_PesquisaGlobal dialog;
    // The condition is part of the caller's SQL here, and the dialog has to supply :WordSearch.
    // Since the left side is upper(nome), "açúcar" matches only if it arrives as "AÇÚCAR", and the
    // LIKE pattern has no wildcards of its own, so they must come with the value.
    dialog.Query->setSql(customers + QStringLiteral(" WHERE upper(nome) LIKE :WordSearch ORDER BY codigo"));
    dialog.WordSearch = true;
    for (const Case &c : cases) {
        // The query fits only the upper-case searches on NOME. Wrapping both sides in
        // QLatin1String compares the characters, where plain pointers would compare addresses.
        if (QLatin1String(c.mode) != QLatin1String("RadioMaiuscula") ||
            QLatin1String(c.column) != QLatin1String("NOME"))
            continue;
        SCOPED_TRACE(c.typed.toStdString());
        QStringList grid;
        whileModal(
            [&](QWidget *) {
                typeInto(dialog.Word_Search, c.typed);
                keyTo(dialog.Word_Search, Qt::Key_Return);
                grid = codes(dialog.DataSource1);
                dialog.B_Cancela->click();
            },
            [&] { return dialog.Open(); });
        EXPECT_EQ(grid, c.found);
    }
}

TEST_F(AccentsTest, AnAccentedUnquotedAliasIsTitledInUpperCase)
{
    // The server folds only the unaccented letters of an unquoted name.
    forms::TF_PesquisaGlobal5 dialog;
    whileModal(
        [&](QWidget *) {
            // The unquoted alias comes from the server as "descriÇÃo", which the dialog must raise
            // to upper case as a whole. The quoted "Situação" keeps its capital S, which a folded
            // name could not have, and must be shown unchanged.
            EXPECT_EQ(dialog.ComboBox1->itemText(1), QStringLiteral("DESCRIÇÃO"));
            EXPECT_EQ(dialog.DataSource1->headerData(1, Qt::Horizontal).toString(), QStringLiteral("DESCRIÇÃO"));
            EXPECT_EQ(dialog.DataSource1->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Situação"));
            dialog.B_Cancela->click();
        },
        [&] {
            return dialog.Open(QStringLiteral("SELECT codigo, nome AS DESCRIÇÃO, 'x' \"Situação\" FROM lookup_cliente"),
                               1, 2, 3, forms::pgWordSearch, QString());
        });
}

} // namespace
