#pragma once

#include <forms/globalform5.h>
#include <forms/lookupsql.h>

#include <base/finally.h>

#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <tuple>

class QAction;
class QBoxLayout;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLineEdit;
class QEvent;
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
class ToolBar;
class ToolButton;
} // namespace ui

namespace forms {

/// Values of the named parameters of a caller's SELECT (name, value: an
/// integer, a number or a text), bound at every opening of the dialog's query.
using LookupParams = QList<std::pair<QString, QVariant>>;

/// Whether a lookup offers its search panel.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

/// What the lookup dialogs share: a query over the caller's SELECT in the SQL
/// frame, a read-only grid on it, the search panel (column, operator, text,
/// case option), OK and Cancel, the two context menus, the search and the
/// re-sort by a clicked title. Descendants place the search command, decide
/// the menus' owners and what a search does after it opened the query.
class LookupDialog : public TF_Global_Form5
{
    Q_OBJECT
public:
    ~LookupDialog() override;

    db::Query *Query;
    ui::DataSource *DataSource1;
    ui::DBGrid *DBGrid1;
    QFrame *Panel1;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QLineEdit *Word_Search;
    QRadioButton *RadioMaiuscula;
    QRadioButton *RadioMinuscula;
    QRadioButton *RadioIdentico;
    ui::ToolButton *B_OK;
    ui::ToolButton *B_Cancela;
    ui::PopupMenu *PopupMenu1;
    QAction *Pesquisar1;
    QAction *OK1;
    QAction *Cancela1;
    ui::PopupMenu *PopupMenu2;
    QAction *Localizar1;

    virtual void B_OKClick();
    virtual void B_CancelaClick();
    virtual void DBGrid1DblClick();
    virtual void OK1Click();
    virtual void Cancela1Click();
    virtual void Pesquisar1Click();
    /// Runs the search, then focuses the grid.
    virtual void Localizar1Click();
    /// Re-sorts by the clicked column, ascending, keeping the condition.
    virtual void DBGrid1TitleClick(ui::DBGridColumn &Column);

    /// The comparison and the value to bind for an operator of ComboBox2.
    lookupsql::Predicate Predicado(const QString &operador, const QString &valor) const;

    ui::FormKeyboard *keyboard() const { return m_keyboard; }

protected:
    /// Closes the query when a use of the dialog ends, also on failure (and
    /// leaves it alone when the dialog was freed during its modal loop).
    static talvo::Finally<std::function<void()>> closingAtEnd(db::Query *query);

    LookupDialog(const QString &name, const QStringList &operators, QWidget *parent);

    /// The operators of TF_PesquisaGlobal5's design, in their order.
    static const QStringList &localizaOperators();
    /// "&Localizar" at the end of the tool bar, disabled until there is
    /// search text, with the menu captions of TF_PesquisaGlobal5's design.
    ui::ToolButton *addLocalizaButton();

    /// The search command's click (B_PesquisaClick or B_LocalizaClick).
    virtual void runSearch() = 0;
    /// The search command's button, shown and hidden with the search.
    virtual QWidget *searchButton() const = 0;

    /// Close the query, write the frame (and the order line) and bind
    /// `params`; a search and a re-sort keep them.
    void writeFrame(const QString &sql, const QString &orderField, const LookupParams &params = {});
    /// Shows or hides the search, fills the column list from the query's
    /// fields and preselects column and operator (1-based; outside the list
    /// nothing). `hideRowid` then drops the last "ROWID" item.
    void prepareSearch(pgStyle style, int defaultField, int defaultOperator, bool hideRowid);
    /// Steps of a search up to opening the query: the condition from the
    /// column list, the case option, the operator and the bound text;
    /// `lastLine`, when given, ends the SQL.
    void openFiltered(const QString &lastLine = {});
    /// Ends a search of TF_PesquisaGlobal5's kind: one row accepts, two or
    /// more make the first current and end the command silently.
    void acceptSingleRow();

    /// Makes `row` the grid's current row without selecting it.
    void makeCurrent(int row);
    /// The value of `column` (0-based) in the grid's current row; Null
    /// without a row. Throws an index error for a column outside the fields.
    QVariant currentValue(int column) const;
    /// Hides every grid column named ROWID (any case).
    void hideRowidColumns();
    /// The value of `column` in `row` with the column's own type (numbers as
    /// numbers); Null for a null cell.
    QVariant typedValue(int row, int column) const;
    /// A value as text: empty for Null, numbers and dates in the library's
    /// formats.
    static QString valueText(const QVariant &value);

    /// Enter in the search text runs the search where no menu took the key.
    virtual void Word_SearchKeyDown(int key);
    bool eventFilter(QObject *watched, QEvent *event) override;

    QHBoxLayout *searchRow() const { return m_searchRow; }
    bool searchOffered() const { return m_searchOffered; }
    lookupsql::CaseMode caseMode() const;

private:
    QHBoxLayout *m_searchRow;
    ui::FormKeyboard *m_keyboard;
    bool m_searchOffered = false;
};

/// A tool-bar button of the lookups, added at the end of `bar`.
ui::ToolButton *lookupToolButton(ui::ToolBar *bar, const QString &name, const QString &caption, int standardIcon);

/// A lookup's query over the caller's SELECT, the rows it has read and the
/// read-only grid on them, added to `layout`: the query reads on demand and
/// the grid sizes its columns to the rows read within its width. A double click and a click on
/// a column title run their handlers through the dispatch point.
std::tuple<db::Query *, ui::DataSource *, ui::DBGrid *>
makeLookupGrid(QWidget *owner, QBoxLayout *layout, std::function<void()> doubleClick,
               std::function<void(ui::DBGridColumn &)> titleClick);

/// A lookup's context menu `PopupMenu1` and its items: "&Pesquisar" (F3), a
/// separator, "OK" (Enter) and "Cancela" (Esc), each running its handler.
std::tuple<ui::PopupMenu *, QAction *, QAction *, QAction *> makeLookupMenu(QWidget *owner,
                                                                            std::function<void()> pesquisar,
                                                                            std::function<void()> ok,
                                                                            std::function<void()> cancela);

/// A Null result (an invalid QVariant).
inline bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

} // namespace forms
