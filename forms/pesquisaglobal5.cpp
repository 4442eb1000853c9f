/*
 * Runs a modal pick over a caller's SELECT that also takes an order column and parameters. Open
 * hands these to the LookupDialog base, opens the query and returns one column of the accepted
 * row. A search reopens the query filtered and then lets the base accept a single remaining row.
 * Signals keep the search button in step with the text and apply the column hiding at each
 * opening.
 */
#include "pesquisaglobal5.h"

#include <db/query.h>
#include <ui/application.h>
#include <ui/dbgrid.h>
#include <ui/popupmenu.h>
#include <ui/toolbar.h>
#include <ui/toolbutton.h>

#include <QAction>
#include <QLineEdit>
#include <QStyle>

namespace forms {

TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent)
    : LookupDialog(QStringLiteral("F_PesquisaGlobal5"), localizaOperators(), parent)
{
    // Created before the connections, because Word_SearchChange uses the button at the first
    // change of text.
    B_Localiza = addLocalizaButton();

    connect(Word_Search, &QLineEdit::textChanged, this, ui::guarded([this] { Word_SearchChange(); }));
    connect(Query, &db::Query::opened, this, ui::guarded([this] { QueryAfterOpen(); }));
    connect(this, &ui::Form::formShown, this, ui::guarded([this] { FormShow(); }));
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;

QWidget *TF_PesquisaGlobal5::searchButton() const
{
    return B_Localiza;
}

QVariant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString &OrderField, const LookupParams &Params)
{
    const auto closer = closingAtEnd(Query);
    writeFrame(SQL, OrderField, Params);
    Query->open();
    prepareSearch(Style, DefaultField, DefaultOperator, true);
    if (showModal() != mrOk)
        return {};
    // ResultField counts from 1 and currentValue from 0.
    return currentValue(ResultField - 1);
}

void TF_PesquisaGlobal5::B_LocalizaClick()
{
    ui::HourglassCursor hourglass;
    openFiltered();
    // Has to follow the filtered opening, since it is the new result that decides.
    acceptSingleRow();
}

void TF_PesquisaGlobal5::FormShow()
{
    if (searchOffered()) {
        Word_Search->setFocus(Qt::OtherFocusReason);
        // With the old text selected, typing replaces it at once.
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus(Qt::OtherFocusReason);
    }
}

void TF_PesquisaGlobal5::Word_SearchChange()
{
    // The text is not trimmed, so a single space already enables the button.
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::QueryAfterOpen()
{
    hideRowidColumns();
}

} // namespace forms
