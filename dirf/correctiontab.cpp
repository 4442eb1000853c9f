/*
 * Builds a grid over the year's withheld taxes in which a retention type can be picked for a row
 * and is posted straight away. The constructor wires the path from query to data source to grid,
 * then adds the lookup column and the edit handler that passes the pick to
 * correcao::postRetention. It loads no rows: reload binds the filters and opens the query, and
 * clear closes it. The retention types come from a query handed in by the caller, which this tab
 * reads but does not open.
 */
#include "correctiontab.h"

#include <dirf/correcaoretencao.h>

#include <db/query.h>
#include <report/displayformat.h>
#include <ui/datasource.h>
#include <ui/samekey.h>
#include <ui/tablegrid.h>

#include <QTableView>
#include <QVBoxLayout>

namespace dirf {

CorrectionTab::CorrectionTab(db::Query *retentionTypes, QWidget *parent)
    : QWidget(parent), Qr_ImpostoSemRetencao(new db::Query(QStringLiteral("Data_Base"), this)),
      Qr_Tipo_Retencao_Irrf(retentionTypes), Grid_RetidoFonte(new ui::TableGrid(this))
{
    setObjectName(QStringLiteral("TbS_ImpostoSemRetencao"));
    Qr_ImpostoSemRetencao->setObjectName(QStringLiteral("Qr_ImpostoSemRetencao"));
    Qr_ImpostoSemRetencao->setSql(correcao::impostoSemRetencaoSql());

    auto *rows = new ui::DataSource(this);
    rows->setObjectName(QStringLiteral("DS_ImpostoSemRetencao"));
    rows->setQuery(Qr_ImpostoSemRetencao);
    Grid_RetidoFonte->setObjectName(QStringLiteral("Grid_RetidoFonte"));
    View_ImpostoSemRetencao = Grid_RetidoFonte->view();
    View_ImpostoSemRetencao->setObjectName(QStringLiteral("View_ImpostoSemRetencao"));
    Grid_RetidoFonte->setColumns({
        {QStringLiteral("Empresa"), QStringLiteral("CODIGO_EMPRESA"), 60},
        {QStringLiteral("Nº Nota"), QStringLiteral("NOTA_ENTRADA"), 70},
        {QStringLiteral("Data"), QStringLiteral("DATABASE_RETENCAO"), 80},
        {QStringLiteral("Fornecedor"), QStringLiteral("CODIGO_FORNECEDOR"), 75},
        {QStringLiteral("CPF/CNPJ"), QStringLiteral("CGC"), 130},
        {QStringLiteral("Razão Social"), QStringLiteral("RAZAO_SOCIAL"), 0},
        {QStringLiteral("Imposto"), QStringLiteral("DESCRICAO_IMPOSTO"), 140},
        {QStringLiteral("Retenção"), QStringLiteral("CODIGO_RETENCAO"), 190},
        {QStringLiteral("Base Cálculo"), QStringLiteral("BASE_CALCULO"), 95},
        {QStringLiteral("Valor Imposto"), QStringLiteral("IMPOSTO_CREDITADO"), 95},
        {QString(), QStringLiteral("CODIGO_TIPO_IMPOSTO"), 0},
    });
    // The index counts from zero, so 10 is the eleventh column, CODIGO_TIPO_IMPOSTO, which has no
    // caption. Adding or removing a column before it means changing this number too.
    View_ImpostoSemRetencao->setColumnHidden(10, true);
    // No code, date, document or tax cut: the company names take what is left.
    Grid_RetidoFonte->setColumnsFitContents(true);
    // Each retention type with its description: two types may share a code
    // (1708 on the book date and on payment), and the one chosen is stored.
    const auto retentionChoices = [types = Qr_Tipo_Retencao_Irrf] {
        // The list is built anew from the query on each call, so it follows what the query holds
        // at that moment. A query that is not open gives an empty list.
        std::vector<ui::TableGridChoice> choices;
        if (types->isActive()) {
            for (types->first(); !types->eof(); types->next())
                choices.push_back({{types->fieldByName(QStringLiteral("CODIGO_RETENCAO")).asString(),
                                    types->fieldByName(QStringLiteral("DESCRICAO")).asString()},
                                   types->fieldByName(QStringLiteral("ID_TIPO_RETENCAO_IRRF")).value()});
            // The loop leaves the query past its last row; since the caller shares it, the cursor
            // goes back to the first one.
            types->first();
        }
        return choices;
    };
    Grid_RetidoFonte->setLookupColumn(QStringLiteral("CODIGO_RETENCAO"), QStringLiteral("ID_TIPO_RETENCAO_IRRF"),
                                      retentionChoices, QColor(255, 255, 202),
                                      {QStringLiteral("Código"), QStringLiteral("Descrição")});
    // The grid reports the id of the picked type, but postRetention also needs the code to show,
    // so the choices are read again and matched on the id. The code must stay the first text of a
    // choice: front() is turned into a number here, "1708" becoming 1708.
    Grid_RetidoFonte->setOnEdited([rows, retentionChoices](int row, const QString &, const QVariant &id) {
        for (const ui::TableGridChoice &choice : retentionChoices()) {
            if (ui::sameKey(choice.key, id))
                correcao::postRetention(*rows, row, {choice.key, choice.texts.front().toDouble()});
        }
    });
    for (const QString &field : {QStringLiteral("BASE_CALCULO"), QStringLiteral("IMPOSTO_CREDITADO")}) {
        Grid_RetidoFonte->setColumnFormatter(field, [](const QVariant &value) {
            return value.isNull() ? QString() : report::formatFloat(QStringLiteral("#,0.00"), value.toDouble());
        });
        Grid_RetidoFonte->addFooterSum(
            field, [](double sum) { return report::formatFloat(QStringLiteral(" ,0.00;- ,0.00"), sum); });
    }
    Grid_RetidoFonte->setDataSource(rows);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Grid_RetidoFonte);
}

void CorrectionTab::reload(int calendarYear, double supplierCode, double taxTypeCode)
{
    correcao::reopen(*Qr_ImpostoSemRetencao, calendarYear, supplierCode, taxTypeCode);
}

// The SQL set by the constructor stays in place, so a later reload has only to bind and open
// again.
void CorrectionTab::clear()
{
    Qr_ImpostoSemRetencao->close();
}

} // namespace dirf
