/*
 * Builds a search window over a query and carries it from statement to chosen row. writeFrame sets
 * the statement and its parameters, and prepareSearch then fills the search panel from that
 * statement's field names, so it has to come second. Buttons, menu items and Enter in the text
 * field lead to runSearch; openFiltered turns the panel's choices into a condition and opens the
 * query. acceptSingleRow confirms a lone hit through the OK button, and currentValue hands out the
 * chosen row's values.
 */
#include "lookupdialog.h"

#include <forms/consultform5.h>
#include <frame/libraryformat.h>

#include <base/error.h>
#include <base/walltime.h>
#include <db/query.h>
#include <ui/application.h>
#include <ui/datasource.h>
#include <ui/dbgrid.h>
#include <ui/formkeyboard.h>
#include <ui/pictures.h>
#include <ui/popupmenu.h>
#include <ui/toolbar.h>
#include <ui/toolbutton.h>

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace forms {

namespace {

QRadioButton *caseOption(QWidget *parent, const QString &name, const QString &caption)
{
    auto *option = new QRadioButton(caption, parent);
    option->setObjectName(name);
    return option;
}

} // namespace

// standardIcon is cast without a check, so it has to be a QStyle::StandardPixmap value. The bar is
// the button's parent and its style supplies the picture.
ui::ToolButton *lookupToolButton(ui::ToolBar *bar, const QString &name, const QString &caption, int standardIcon)
{
    auto *button = new ui::ToolButton(bar);
    button->setObjectName(name);
    button->setCaption(caption);
    button->setPicture(ui::standardPicture(bar->style(), QStyle::StandardPixmap(standardIcon)));
    bar->addButton(button);
    return button;
}

std::tuple<db::Query *, ui::DataSource *, ui::DBGrid *>
makeLookupGrid(QWidget *owner, QBoxLayout *layout, std::function<void()> doubleClick,
               std::function<void(ui::DBGridColumn &)> titleClick)
{
    auto *query = new db::Query(QStringLiteral("Data_Base"), owner);
    query->setObjectName(QStringLiteral("Query"));
    // A lookup may run over millions of rows: the grid reads as it scrolls.
    query->setFetchOnDemand(true);
    auto *source = new ui::DataSource(owner);
    source->setObjectName(QStringLiteral("DataSource1"));
    source->setQuery(query);
    auto *grid = new ui::DBGrid(owner);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setDataSource(source);
    layout->addWidget(grid, 1);
    // Columns as wide as the rows read, so that names show whole, as far as
    // the window holds them.
    grid->setFitColumnsToWidth(true);
    // owner is the context of both connections, so neither callback is called once it has been
    // destroyed.
    QObject::connect(grid, &QAbstractItemView::doubleClicked, owner, ui::guarded(std::move(doubleClick)));
    QObject::connect(
        grid, &ui::DBGrid::titleClick, owner,
        [titleClick = std::move(titleClick)](ui::DBGridColumn &column) { ui::dispatch([&] { titleClick(column); }); });
    return {query, source, grid};
}

// The actions are returned so that the dialog can rename or disable them later. All three have the
// same type, so a caller that unpacks them in another order still compiles but drives the wrong
// item.
std::tuple<ui::PopupMenu *, QAction *, QAction *, QAction *>
makeLookupMenu(QWidget *owner, std::function<void()> pesquisar, std::function<void()> ok, std::function<void()> cancela)
{
    auto *menu = new ui::PopupMenu(owner);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *pesquisar1 = menu->addItem(QStringLiteral("Pesquisar1"), QStringLiteral("&Pesquisar"),
                                        QKeySequence(Qt::Key_F3), std::move(pesquisar));
    menu->addSeparator();
    QAction *ok1 =
        menu->addItem(QStringLiteral("OK1"), QStringLiteral("OK"), QKeySequence(Qt::Key_Return), std::move(ok));
    QAction *cancela1 = menu->addItem(QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                                      QKeySequence(Qt::Key_Escape), std::move(cancela));
    return {menu, pesquisar1, ok1, cancela1};
}

LookupDialog::LookupDialog(const QString &name, const QStringList &operators, QWidget *parent) : TF_Global_Form5(parent)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Pesquisa "));
    // The base class fixes the window at 398 by 210; without lifting that limit first, the resize
    // below would have no effect.
    makeSizeable();
    resize(620, 400);

    B_OK = lookupToolButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), QStyle::SP_DialogOkButton);
    B_OK->setOnClick([this] { B_OKClick(); });
    B_Cancela = lookupToolButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                                 QStyle::SP_DialogCancelButton);
    B_Cancela->setOnClick([this] { B_CancelaClick(); });

    // The search panel: column, operator, text, case options.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    m_searchRow = new QHBoxLayout(Panel1);
    m_searchRow->setContentsMargins(6, 4, 6, 4);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(operators);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    // Lets eventFilter see the key presses of the text field, which is how Enter starts a search
    // there.
    Word_Search->installEventFilter(this);
    Word_Search->setMinimumWidth(150);
    // The three options share Panel1 as parent, which makes them exclude one another.
    RadioMaiuscula = caseOption(Panel1, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"));
    RadioMinuscula = caseOption(Panel1, QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"));
    RadioIdentico = caseOption(Panel1, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"));
    // The same choice caseMode falls back to.
    RadioMaiuscula->setChecked(true);
    m_searchRow->addWidget(ComboBox1);
    m_searchRow->addWidget(ComboBox2);
    m_searchRow->addWidget(Word_Search, 1);
    m_searchRow->addWidget(RadioMaiuscula);
    m_searchRow->addWidget(RadioMinuscula);
    m_searchRow->addWidget(RadioIdentico);
    clientLayout()->addWidget(Panel1);

    // The callbacks reach the grid and the handlers through this when they run, so they can be
    // handed over before the members are assigned.
    std::tie(Query, DataSource1, DBGrid1) = makeLookupGrid(
        this, clientLayout(), [this] { DBGrid1DblClick(); },
        [this](ui::DBGridColumn &column) { DBGrid1TitleClick(column); });

    std::tie(PopupMenu1, Pesquisar1, OK1, Cancela1) = makeLookupMenu(
        this, [this] { Pesquisar1Click(); }, [this] { OK1Click(); }, [this] { Cancela1Click(); });
    PopupMenu1->attachTo(this);
    PopupMenu1->attachTo(DBGrid1);

    // Not attached to any control yet: addLocalizaButton ties it to the text field.
    PopupMenu2 = new ui::PopupMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = PopupMenu2->addItem(QStringLiteral("Localizar1"), QStringLiteral("&Localizar"),
                                     QKeySequence(Qt::Key_Return), [this] { Localizar1Click(); });

    m_keyboard = new ui::FormKeyboard(this);
}

LookupDialog::~LookupDialog() = default;

// The order matters where this list is given to the constructor: prepareSearch counts its default
// operator from 1, so 3 preselects "Contendo".
const QStringList &LookupDialog::localizaOperators()
{
    static const QStringList operators{
        QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
        QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
        QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
    return operators;
}

// Besides adding the button, renames the search items of both menus to match it and gives the text
// field its own menu.
ui::ToolButton *LookupDialog::addLocalizaButton()
{
    auto *button = lookupToolButton(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                    QStyle::SP_FileDialogContentsView);
    button->setHint(QStringLiteral("Localiza um registro"));
    // prepareSearch later changes the search button's visibility but not this state.
    button->setEnabled(false);
    button->setOnClick([this] { runSearch(); });
    Pesquisar1->setText(QStringLiteral("&Localizar"));
    Localizar1->setText(QStringLiteral("Localizar"));
    PopupMenu2->attachTo(Word_Search);
    return button;
}

void LookupDialog::B_OKClick()
{
    setModalResult(mrOk);
}

void LookupDialog::B_CancelaClick()
{
    setModalResult(mrCancel);
}

void LookupDialog::DBGrid1DblClick()
{
    // Goes through the button, as the menu's OK and acceptSingleRow do, so that every way of
    // confirming takes the same path.
    B_OK->runClick();
}

void LookupDialog::OK1Click()
{
    B_OK->runClick();
}

void LookupDialog::Cancela1Click()
{
    B_Cancela->runClick();
}

void LookupDialog::Pesquisar1Click()
{
    runSearch();
}

void LookupDialog::Localizar1Click()
{
    runSearch();
    // Reached only when runSearch returns; if it throws, the focus is not moved.
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void LookupDialog::DBGrid1TitleClick(ui::DBGridColumn &Column)
{
    ui::HourglassCursor hourglass;
    // Statement and parameter values are both copied before the SQL changes, since the failure
    // path needs them to rebuild the query.
    const QStringList previous = Query->sql();
    const std::vector<db::Param> values = Query->params();
    try {
        // The frame always holds both markers, so only the ordering changes.
        Query->setSql(TF_Consult_Form5::sqlOrderedBy(previous, Column.fieldName()));
        Query->open();
    } catch (const talvo::Error &) {
        // A column the server cannot order by: the error shows, and the
        // dialog goes on with the statement, order and rows it had.
        Query->setSql(previous);
        // The values go back by name after the old statement is set and before it is reopened.
        for (const db::Param &p : values)
            Query->param(p.name()) = p;
        Query->open();
        throw;
    }
}

lookupsql::Predicate LookupDialog::Predicado(const QString &operador, const QString &valor) const
{
    return lookupsql::predicate(operador, valor);
}

// Sets the statement without opening it. Each parameter takes its type from the QVariant: 5 is
// bound as an integer and 2.5 as a float, while everything else, dates included, is bound as its
// text form.
void LookupDialog::writeFrame(const QString &sql, const QString &orderField, const LookupParams &params)
{
    Query->close();
    Query->setSql(lookupsql::frame(sql, orderField));
    for (const auto &[name, value] : params) {
        db::Param &param = Query->param(name);
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            param.setInteger(value.toLongLong());
            break;
        case QMetaType::Double:
            param.setFloat(value.toDouble());
            break;
        default:
            param.setText(value.toString());
        }
    }
}

// For a style other than pgWordSearch the button and panel are hidden, the menu item is disabled,
// and the combo boxes are left untouched. Both defaults count from 1.
void LookupDialog::prepareSearch(pgStyle style, int defaultField, int defaultOperator, bool hideRowid)
{
    m_searchOffered = style == pgWordSearch;
    searchButton()->setVisible(m_searchOffered);
    Panel1->setVisible(m_searchOffered);
    Pesquisar1->setEnabled(m_searchOffered);
    if (!m_searchOffered)
        return;
    ComboBox1->clear();
    ComboBox1->addItems(Query->fieldNames());
    // As wide as the longest column name, however narrow the window.
    ComboBox1->setMinimumWidth(ComboBox1->sizeHint().width());
    // With four columns, 2 selects index 1, while 0 or 5 leaves nothing selected.
    ComboBox1->setCurrentIndex(defaultField >= 1 && defaultField <= ComboBox1->count() ? defaultField - 1 : -1);
    if (hideRowid) {
        // Removed only after the preselection, because defaultField counts ROWID too. For ROWID,
        // A, B a default of 3 picks B at index 2, which stays selected when it moves to index 1.
        for (int i = ComboBox1->count() - 1; i >= 0; --i) {
            if (ComboBox1->itemText(i).toUpper() == u"ROWID") {
                // The preselection stays; a preselected ROWID leaves none.
                const bool wasSelected = ComboBox1->currentIndex() == i;
                ComboBox1->removeItem(i);
                // Removing the current item makes the combo box select a neighbour, which nobody
                // asked for.
                if (wasSelected)
                    ComboBox1->setCurrentIndex(-1);
                break;
            }
        }
    }
    ComboBox2->setCurrentIndex(defaultOperator >= 1 && defaultOperator <= ComboBox2->count() ? defaultOperator - 1
                                                                                             : -1);
}

lookupsql::CaseMode LookupDialog::caseMode() const
{
    if (RadioMinuscula->isChecked())
        return lookupsql::CaseMode::Lower;
    if (RadioIdentico->isChecked())
        return lookupsql::CaseMode::Identical;
    // Also the answer when no option is checked.
    return lookupsql::CaseMode::Upper;
}

// Works the condition into the query's current SQL, so writeFrame must have run before.
void LookupDialog::openFiltered(const QString &lastLine)
{
    const auto [expression, value] = lookupsql::caseApplied(caseMode(), ComboBox1->currentText(), Word_Search->text());
    const lookupsql::Predicate predicate = Predicado(ComboBox2->currentText(), value);
    QStringList sql = lookupsql::withCondition(Query->sql(), expression, predicate.comparison);
    // Tests for null, not for empty: an empty but non-null string still adds a line.
    if (!lastLine.isNull())
        sql << lastLine;
    Query->setSql(sql);
    // The searched text travels as a parameter, not inside the SQL, so quotes in it cannot break
    // the statement.
    Query->param(lookupsql::searchParam).setText(predicate.value);
    Query->open();
}

// With no rows it simply returns. One row is confirmed at once. With two or more, the first
// becomes current and the silent abort keeps the caller's following steps from running, leaving
// the choice to the user.
void LookupDialog::acceptSingleRow()
{
    const int rows = DataSource1->rowCount();
    if (rows == 1) {
        // A multi-select grid needs the row marked explicitly before OK runs.
        if (DBGrid1->multiSelect())
            DBGrid1->selectRow(0);
        B_OK->runClick();
    } else if (rows >= 2) {
        makeCurrent(0);
        throw talvo::SilentAbort();
    }
}

void LookupDialog::makeCurrent(int row)
{
    // Keeps the selected column, so only the row changes. In a multi-select grid the marked rows
    // stay as they are; otherwise the whole new row replaces the selection.
    const QModelIndex index = DataSource1->index(row, DBGrid1->selectedIndex());
    DBGrid1->selectionModel()->setCurrentIndex(index, DBGrid1->multiSelect() ? QItemSelectionModel::NoUpdate
                                                                             : QItemSelectionModel::ClearAndSelect |
                                                                                   QItemSelectionModel::Rows);
}

// column counts from 0: with three fields, 0 to 2 are valid and 3 throws. Without a current row
// the first row is read.
QVariant LookupDialog::currentValue(int column) const
{
    if (column < 0 || column >= Query->fieldCount())
        throw talvo::Error(QStringLiteral("List index out of bounds (%1)").arg(column));
    const QModelIndex current = DBGrid1->currentIndex();
    return typedValue(current.isValid() ? current.row() : 0, column);
}

void LookupDialog::hideRowidColumns()
{
    // Sets the state of each column both ways, so a column that is not ROWID is shown again if it
    // was hidden.
    for (int i = 0; i < DBGrid1->columnCount(); ++i)
        DBGrid1->setColumnHidden(i, DBGrid1->column(i).fieldName().toUpper() == u"ROWID");
}

talvo::Finally<std::function<void()>> LookupDialog::closingAtEnd(db::Query *query)
{
    // The QPointer turns null if the query is destroyed first, and the closing step then does
    // nothing.
    return talvo::finally(std::function<void()>([guarded = QPointer<db::Query>(query)] {
        if (guarded)
            guarded->close();
    }));
}

QVariant LookupDialog::typedValue(int row, int column) const
{
    const QVariant value = DataSource1->value(row, column);
    if (isNull(value))
        return {};
    // Exact numbers arrive as text; the caller gets a number.
    if (value.typeId() == QMetaType::QString && Query->fieldType(column).id() == QMetaType::Double) {
        const QString text = value.toString();
        bool whole = false;
        const qlonglong integer = text.toLongLong(&whole);
        // "12" becomes the integer 12. "12.50" fails the integer conversion and becomes the double
        // 12.5, as does a whole number too large for 64 bits, which may lose digits.
        return whole ? QVariant(integer) : QVariant(text.toDouble());
    }
    return value;
}

// Null gives an empty text. Floating-point numbers and dates use the library's own formats; the
// rest, including the integers typedValue makes, use QVariant's conversion.
QString LookupDialog::valueText(const QVariant &value)
{
    if (isNull(value))
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return frame::numberText(value.toDouble());
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return frame::dateTimeText(talvo::wallTime(value));
    default:
        return value.toString();
    }
}

void LookupDialog::Word_SearchKeyDown(int key)
{
    // Qt reports the main Return key and the keypad's Enter as different keys.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        runSearch();
}

bool LookupDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Word_Search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        ui::dispatch([&] { Word_SearchKeyDown(key); });
    }
    // The key press is not consumed above: the base class still sees it after a search and decides
    // whether it goes on to the field.
    return TF_Global_Form5::eventFilter(watched, event);
}

} // namespace forms
