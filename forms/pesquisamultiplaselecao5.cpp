/*
 * Lets the user pick several rows of a caller's SELECT and returns one column of them as text.
 * Open writes and opens the query, prepares the search panel and runs the dialog; a search reopens
 * the rows through openFiltered and accepts a lone result. The answer is read from the grid's
 * selection after OK, so the query must stay open until the list is built.
 */
#include "pesquisamultiplaselecao5.h"

#include <base/error.h>
#include <db/query.h>
#include <ui/application.h>
#include <ui/datasource.h>
#include <ui/dbgrid.h>
#include <ui/popupmenu.h>
#include <ui/toolbar.h>
#include <ui/toolbutton.h>

#include <QAction>
#include <QItemSelection>
#include <QLineEdit>
#include <QStyle>

namespace forms {

TF_PesquisaMultiplaSelecao5::TF_PesquisaMultiplaSelecao5(QWidget *parent)
    : LookupDialog(QStringLiteral("F_PesquisaMultiplaSelecao5"), localizaOperators(), parent)
{
    // The base class's query under a second name, not another query; its object name changes with
    // it.
    QueryConsulta = Query;
    QueryConsulta->setObjectName(QStringLiteral("QueryConsulta"));
    DBGrid1->setMultiSelect(true);

    B_SelecionarTudo = lookupToolButton(ToolBar1, QStringLiteral("B_SelecionarTudo"),
                                        QStringLiteral("Selecionar &Tudo"), QStyle::SP_DialogApplyButton);
    B_SelecionarTudo->setFixedWidth(B_SelecionarTudo->sizeHint().width());
    B_SelecionarTudo->setOnClick([this] { B_SelecionarTudoClick(); });
    B_Localiza = addLocalizaButton();

    connect(Word_Search, &QLineEdit::textChanged, this, ui::guarded([this] { Word_SearchChange(); }));
    // The column list leaves ROWID out; the grid hides it as well.
    connect(QueryConsulta, &db::Query::opened, this, ui::guarded([this] { hideRowidColumns(); }));
    connect(this, &ui::Form::formShown, this, ui::guarded([this] { FormShow(); }));
}

TF_PesquisaMultiplaSelecao5::~TF_PesquisaMultiplaSelecao5() = default;

QWidget *TF_PesquisaMultiplaSelecao5::searchButton() const
{
    return B_Localiza;
}

std::unique_ptr<QStringList> TF_PesquisaMultiplaSelecao5::Open(const QString &SQL, int ResultField, int DefaultField,
                                                               int DefaultOperator, pgStyleMultiplaSelecao Style,
                                                               const QString &OrderField, const LookupParams &Params)
{
    const auto closer = closingAtEnd(QueryConsulta);
    writeFrame(SQL, OrderField, Params);
    QueryConsulta->open();
    // This class has its own style type, so it is mapped to the base class's; anything but
    // pgWordSearchMultiplaSelecao becomes pgSingle.
    prepareSearch(Style == pgWordSearchMultiplaSelecao ? pgWordSearch : pgSingle, DefaultField, DefaultOperator, true);
    if (showModal() != mrOk)
        return nullptr;

    // The selected rows themselves, in grid order: the current row may be
    // one the user took back out of the selection.
    const int column = ResultField - 1;
    // ResultField 1 is column 0. The check comes after OK, so a number such as 0 (column -1)
    // throws even with no row selected, but has no effect after a cancel.
    if (column < 0 || column >= QueryConsulta->fieldCount())
        throw talvo::Error(QStringLiteral("List index out of bounds (%1)").arg(column));
    auto list = std::make_unique<QStringList>();
    for (int row : DBGrid1->selectedRows())
        *list << valueText(typedValue(row, column));
    return list;
}

void TF_PesquisaMultiplaSelecao5::B_LocalizaClick()
{
    ui::HourglassCursor hourglass;
    openFiltered();
    acceptSingleRow();
}

void TF_PesquisaMultiplaSelecao5::FormShow()
{
    // Without a search panel the keyboard goes straight to the rows.
    if (searchOffered()) {
        Word_Search->setFocus(Qt::OtherFocusReason);
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus(Qt::OtherFocusReason);
    }
}

void TF_PesquisaMultiplaSelecao5::Word_SearchChange()
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaMultiplaSelecao5::B_SelecionarTudoClick()
{
    // Rows not read yet are read first, otherwise the selection would end at the last one loaded.
    DataSource1->fetchAll();
    const int rows = DataSource1->rowCount();
    // With no rows the range below would run to row -1, so there is nothing to select.
    if (rows == 0)
        return;
    const QItemSelection all(DataSource1->index(0, 0), DataSource1->index(rows - 1, DataSource1->columnCount() - 1));
    DBGrid1->selectionModel()->select(all, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    makeCurrent(rows - 1);
}

} // namespace forms
