/*
 * Builds the tool bar of the consultation forms and re-sorts a grid by rewriting the tail of its
 * query's SQL. A title click leads from the column through its grid and data source to the query,
 * whose lines go through sqlOrderedBy before the query is reopened. Marker comment lines carry the
 * ordering, so whatever follows the last ORDER BY marker is lost in a re-sort.
 */
#include "consultform5.h"

#include <db/query.h>
#include <ui/application.h>
#include <ui/datasource.h>
#include <ui/dbgrid.h>
#include <ui/formkeyboard.h>
#include <ui/pictures.h>
#include <ui/toolbar.h>
#include <ui/toolbutton.h>

#include <QStyle>

namespace forms {

namespace {

ui::ToolButton *toolButton(ui::ToolBar *bar, const QString &name, const QString &caption, const QString &hint,
                           const QIcon &picture)
{
    auto *button = new ui::ToolButton(bar);
    button->setObjectName(name);
    button->setCaption(caption);
    button->setHint(hint);
    button->setPicture(picture);
    bar->addButton(button);
    return button;
}

} // namespace

TF_Consult_Form5::TF_Consult_Form5(QWidget *parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowTitle(QStringLiteral("F_Consult_Form5"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    B_Sair->setHint(QStringLiteral("Fechar a janela"));

    ToolButton1 = ToolBar1->addDivider(QStringLiteral("ToolButton1"));
    QStyle *look = style();
    B_Localiza = toolButton(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                            QStringLiteral("Localiza um registro"),
                            ui::standardPicture(look, QStyle::SP_FileDialogContentsView));
    B_Localiza->setOnClick([this] { B_LocalizaClick(); });
    b_detalhe = toolButton(ToolBar1, QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                           QStringLiteral("Exibir detalhes do item selecionado"),
                           ui::standardPicture(look, QStyle::SP_FileDialogDetailedView));
    b_imprime = toolButton(ToolBar1, QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                           QStringLiteral("Imprimir os dados da consulta"), ui::printerPicture());
    b_grafico = toolButton(ToolBar1, QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                           QStringLiteral("Exibir o gráfico da consulta"),
                           ui::standardPicture(look, QStyle::SP_FileDialogInfoView));
    // Starts hidden; a form that offers a chart has to show it.
    b_grafico->hide();
}

TF_Consult_Form5::~TF_Consult_Form5() = default;

void TF_Consult_Form5::B_LocalizaClick()
{
    keyboard()->leaveActiveControl();
}

void TF_Consult_Form5::CliqueTitulo(ui::DBGridColumn &Column)
{
    ui::HourglassCursor hourglass;
    ui::DataSource *source = Column.grid()->dataSource();
    // A grid without a data source, or a source without a query, makes the click do nothing.
    db::Query *query = source ? source->query() : nullptr;
    if (!query)
        return;
    // Changing the SQL closes the query; a failing reopen leaves it closed
    // with the new SQL.
    query->setSql(sqlOrderedBy(query->sql(), Column.fieldName()));
    query->open();
}

QStringList TF_Consult_Form5::sqlOrderedBy(QStringList sql, const QString &fieldName)
{
    const QString orderMarker = QStringLiteral("/* Clausula ORDER BY */");
    qsizetype found = -1;
    for (qsizetype i = 1; i < sql.size(); ++i) {
        if (sql.at(i).contains(orderMarker))
            found = i;
    }
    // The old marker goes with its ordering and is added again below, so repeated sorts don't pile
    // up clauses.
    if (found >= 0)
        sql.erase(sql.begin() + found, sql.end());
    else
        sql << QStringLiteral("/* Clausula WHERE */");
    // Doubling an inner quote keeps the name a single quoted identifier: A"B becomes "A""B".
    QString quoted = fieldName;
    quoted.replace(u'"', QStringLiteral("\"\""));
    sql << orderMarker << QStringLiteral("ORDER BY \"%1\"").arg(quoted);
    return sql;
}

} // namespace forms
