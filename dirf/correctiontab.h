#pragma once

#include <QWidget>

class QTableView;

namespace db {
class Query;
}
namespace ui {
class TableGrid;
}

namespace dirf {

/// The DIRF form's correction tab (`TbS_ImpostoSemRetencao`, "Relação de
/// Impostos Retidos na Fonte"): the year's withheld taxes of supplier
/// invoices in a grid where only "Retenção" can be changed, by choosing one
/// of the retention types of `retentionTypes` (the form opens it); a choice
/// is posted at once.
class CorrectionTab : public QWidget
{
    Q_OBJECT
public:
    explicit CorrectionTab(db::Query *retentionTypes, QWidget *parent = nullptr);

    /// Reloads the rows of `calendarYear` for the supplier and the tax type
    /// (0 for all) over the companies of scratch key 10.
    void reload(int calendarYear, double supplierCode, double taxTypeCode);
    /// Closes the rows; the tab shows none until the next reload.
    void clear();

    /// The rows' statement (Qr_ImpostoSemRetencao); "&Gerar Arquivo" checks
    /// through it that every row has its code.
    db::Query *statement() const { return Qr_ImpostoSemRetencao; }
    ui::TableGrid *grid() const { return Grid_RetidoFonte; }

private:
    db::Query *Qr_ImpostoSemRetencao;
    db::Query *Qr_Tipo_Retencao_Irrf;
    ui::TableGrid *Grid_RetidoFonte;
    QTableView *View_ImpostoSemRetencao;
};

} // namespace dirf
