#pragma once

#include <forms/globalform5.h>

#include <QList>
#include <QStringList>
#include <QVariant>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace db {
class Query;
}

namespace ui {
class DataSource;
class DBGrid;
class DBGridColumn;
class FormKeyboard;
class PopupMenu;
class ToolButton;
} // namespace ui

namespace forms {

/// The lookup whose query the caller writes: with `WordSearch` the SQL holds
/// the text parameter `WordSearch`, which the dialog fills with an upper-case
/// LIKE pattern of the search text. One shared instance lives from the
/// library's load to LibExit (`F_PesquisaGlobal`).
class TF_PesquisaGlobal : public TF_Global_Form5
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal() override;

    /// 1-based position of the column whose value Open returns.
    int ResultField = 1;
    /// Offers the search panel.
    bool WordSearch = false;
    /// Every column of the last row chosen with OK (index 0 = first column).
    QList<QVariant> Results;

    db::Query *Query;
    ui::DataSource *DataSource1;
    ui::DBGrid *DBGrid1;
    QFrame *Panel1;
    QPushButton *B_Pesquisa;
    QLabel *Label1;
    QLineEdit *Word_Search;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QRadioButton *RadioButton3;
    ui::ToolButton *B_OK;
    ui::ToolButton *B_Cancela;
    ui::PopupMenu *PopupMenu1;
    QAction *Pesquisar1;
    QAction *OK1;
    QAction *Cancela1;
    ui::PopupMenu *PopupMenu2;
    QAction *Pesquisar2;

    /// Shows the dialog over the caller's query. After OK the value of
    /// column `ResultField` of the current row (and `Results` holds the
    /// row); Null (an invalid QVariant) after Cancel, Esc or closing the
    /// window, `Results` then unchanged. The query is closed afterwards.
    QVariant Open();
    /// Element `index` − 1 of `Results`.
    QVariant GetResults(int index) const;

    virtual void B_OKClick();
    virtual void B_CancelaClick();
    virtual void DBGrid1DblClick();
    virtual void OK1Click();
    virtual void Cancela1Click();
    virtual void Pesquisar1Click();
    /// Runs the search, then focuses the grid.
    virtual void Pesquisar2Click();
    /// Sets the parameter from the search text and the mode, and reopens.
    virtual void B_PesquisaClick();
    virtual void FormShow();
    virtual void DBGrid1TitleClick(ui::DBGridColumn &Column);

private:
    void setPattern();
    ui::FormKeyboard *m_keyboard;
};

/// Re-sorts the query behind `grid` by `column`, toggling between ascending
/// and descending order; a failing new SQL is reported as "Erro no filtro!",
/// the old SQL reopened and the command ended silently.
void OrdenaPorColuna(ui::DBGrid &grid, ui::DBGridColumn &column);

/// The SQL text (lines ended by CR LF) re-sorted by `fieldName`: the text up
/// to the statement's own ORDER BY (a keyword outside literals of any form,
/// names, comments and subqueries) as it was, then the new order clause,
/// descending when the old one was this column ascending (none when the old
/// order part was the column itself), then the clauses that followed the
/// order (row limits, FOR UPDATE) as they were.
QString sqlSortedByColumn(const QString &text, const QString &fieldName);

extern TF_PesquisaGlobal *F_PesquisaGlobal;

} // namespace forms
