#pragma once

#include <forms/lookupdialog.h>

class QPushButton;

namespace forms {

/// The modal picker over a caller's SELECT with the search command on the
/// search panel. One shared instance lives from the library's load to
/// LibExit (`F_PesquisaGlobal2`).
class TF_PesquisaGlobal2 : public LookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal2() override;

    QPushButton *B_Pesquisa;

    /// As TF_PesquisaGlobal5::Open without an order column; `DefaultOperator`
    /// is 1-based in "Contendo", "Iniciado", "Finalizado", "=", "<", "<=",
    /// ">", ">=", "<>".
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    /// The search: the condition of the panel; the dialog stays open.
    virtual void B_PesquisaClick();
    virtual void FormShow();
    /// Enter in the grid accepts where no menu took the key.
    virtual void DBGrid1KeyDown(int key);

protected:
    void runSearch() override { B_PesquisaClick(); }
    QWidget *searchButton() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

extern TF_PesquisaGlobal2 *F_PesquisaGlobal2;

} // namespace forms
