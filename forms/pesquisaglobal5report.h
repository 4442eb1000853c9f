#pragma once

#include <forms/lookupdialog.h>

#include <functional>
#include <memory>

class QCheckBox;

namespace forms {

/// What the caller fills before TF_PesquisaGlobal5Report::Open; the dialog
/// puts it back to these values after every use.
struct TParametrosPesquisa {
    QString Sql;
    /// With multiple selection: the column returned for marked rows, 0-based
    /// among all the query's columns (SEL is 0).
    QVariant ResultField = 1;
    /// 1-based in the search column list.
    QVariant DefaultField = 2;
    /// 1-based in the operator list.
    QVariant DefaultOperator = 3;
    /// Upper-case name of the active-flag column (1 = active); empty: none.
    QString nomeCampoAtivo;
    /// Not read: the search is always offered.
    pgStyle Style = pgWordSearch;
    /// The query starts with a SEL column (0 or 1) and the user marks rows.
    bool utilizaMultiplasSelecao = false;
};

/// The lookup over a caller's SELECT that can limit the rows to active or
/// inactive ones and let the user mark rows in a SEL column. The marks live
/// in the rows read only; nothing goes to the database. One shared instance
/// lives from the library's load to LibExit (`F_PesquisaGlobal5Report`).
class TF_PesquisaGlobal5Report : public LookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    TParametrosPesquisa parametrosPesquisa;

    ui::ToolButton *B_Localiza;
    QFrame *pnlAtivo;
    QCheckBox *chkAtivos;
    QCheckBox *chkInativos;
    QFrame *pnlMultiplasSelecao;
    ui::ToolButton *b_SelecionarTodos;
    ui::ToolButton *b_DesmarcarTodos;
    ui::ToolButton *b_InverterSelecao;

    /// Shows the rows of parametrosPesquisa.Sql. After OK a new list the
    /// caller owns: every column of the current row as text (with multiple
    /// selection: of the only row, or column ResultField of every marked
    /// row). nullptr after Cancel, Esc or closing the window, and after OK
    /// on an empty grid without multiple selection. The active filter is
    /// on for `nomeCampoAtivo`, or for a column named ATIVO when that is
    /// empty. Errors of its
    /// own steps are not reported: nullptr, or the list as far as it was
    /// built.
    std::unique_ptr<QStringList> Open();

    /// The search, limited by the active filter; one row accepts, two or
    /// more end the command silently with the first row current.
    virtual void B_LocalizaClick();
    virtual void FormShow();
    virtual void FormCreate();
    virtual void FormCloseQuery();
    virtual void Word_SearchChange();
    virtual void chkAtivosClick();
    virtual void chkInativosClick();
    virtual void b_SelecionarTodosClick();
    virtual void b_DesmarcarTodosClick();
    virtual void b_InverterSelecaoClick();
    /// Marks the current row (with multiple selection), then accepts.
    virtual void cxGrid1DBTableView1DblClick();
    void DBGrid1DblClick() override { cxGrid1DBTableView1DblClick(); }

    /// The frame of this dialog around the caller's SELECT.
    static QStringList reportFrame(const QString &sql);
    /// Whether `row` is drawn as an inactive one (red text).
    bool rowInactive(int row) const;

protected:
    void runSearch() override { B_LocalizaClick(); }
    QWidget *searchButton() const override;

private:
    void applyColumnLayout();
    void keepFirstDataColumnWide();
    /// Fills `list` as far as it gets; throws where it stops.
    void buildResult(QStringList &list);
    /// Sets SEL of every row read (the rest read first) to what `mark` makes
    /// of its value; the current row stays current.
    void markRows(const std::function<QString(const QString &)> &mark);

    int m_visibleColumns = 0;
};

extern TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report;

} // namespace forms
