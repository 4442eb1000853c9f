#pragma once

#include <forms/lookupdialog.h>

namespace forms {

/// The modal picker over a caller's SELECT with an order column given at
/// opening: a ROWID column stays out of the column list and out of sight,
/// and a search that finds exactly one row accepts it. One shared instance
/// lives from the library's load to LibExit (`F_PesquisaGlobal5`).
class TF_PesquisaGlobal5 : public LookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    ui::ToolButton *B_Localiza;

    /// Shows the rows of `SQL` (a SELECT without a closing semicolon) and
    /// returns column `ResultField` (1-based, a ROWID column counted) of the
    /// row chosen with OK, with the column's own type; Null (an invalid
    /// QVariant) after Cancel, Esc, closing the window, OK on an empty grid
    /// or on a null cell. `DefaultField` (1-based) and `DefaultOperator`
    /// (1-based in "Iniciado", "Finalizado", "Contendo", "=", "<", "<=",
    /// ">", ">=", "<>") preselect the search; `OrderField` orders the rows
    /// at opening (empty: the SELECT's own order). An error of the SELECT
    /// goes back to the caller before the dialog shows. `Params` binds the
    /// SELECT's named parameters.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField, const LookupParams &Params = {});

    /// The search: the condition of the panel, then one row accepts and two
    /// or more end the command silently with the first row current.
    virtual void B_LocalizaClick();
    virtual void FormShow();
    virtual void Word_SearchChange();
    virtual void QueryAfterOpen();

protected:
    void runSearch() override { B_LocalizaClick(); }
    QWidget *searchButton() const override;
};

extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;

} // namespace forms
