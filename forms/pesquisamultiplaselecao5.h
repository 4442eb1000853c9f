#pragma once

#include <forms/lookupdialog.h>

#include <memory>

namespace forms {

/// Whether the multiple-selection lookup offers its search panel.
enum pgStyleMultiplaSelecao { pgSingleMultiplaSelecao = 0, pgWordSearchMultiplaSelecao = 1 };

/// The picker of TF_PesquisaGlobal5's design with a grid in which the user
/// marks any number of rows. Not shared: the caller creates it for one use
/// and releases it afterwards.
class TF_PesquisaMultiplaSelecao5 : public LookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaMultiplaSelecao5(QWidget *parent = nullptr);
    ~TF_PesquisaMultiplaSelecao5() override;

    db::Query *QueryConsulta;
    ui::ToolButton *B_SelecionarTudo;
    ui::ToolButton *B_Localiza;

    /// The arguments mean what they mean for TF_PesquisaGlobal5::Open.
    /// After OK a new list the caller owns: column `ResultField` of the
    /// selected rows as text (a null cell gives an empty text; numbers and
    /// dates in the library's formats) in grid order, whichever row is
    /// current; no row selected gives an empty list. nullptr after Cancel, Esc or closing the window. Errors
    /// of the SELECT and of building the list go back to the caller.
    std::unique_ptr<QStringList> Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                      pgStyleMultiplaSelecao Style, const QString &OrderField,
                                      const LookupParams &Params = {});

    /// The search of TF_PesquisaGlobal5: one row is selected and accepted,
    /// two or more end the command silently with the first row current.
    virtual void B_LocalizaClick();
    virtual void FormShow();
    virtual void Word_SearchChange();
    /// Selects every row, from the first to the last, which ends current.
    virtual void B_SelecionarTudoClick();

protected:
    void runSearch() override { B_LocalizaClick(); }
    QWidget *searchButton() const override;
};

} // namespace forms
