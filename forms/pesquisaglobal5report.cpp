/*
 * Runs a modal lookup over a caller's SELECT, with a filter on an active-flag column and optional
 * marking of rows. Open first runs the SELECT unfiltered to learn its columns, fills the search
 * lists and shows the dialog; FormShow then starts the filtered search, and later searches reopen
 * the same query. The parameters are shared state: delegate, layout and search read them until
 * FormCreate resets them, so the result must be built before that. Marks are values of the SEL
 * field in DataSource1, written by the delegate and the mark buttons and read back by buildResult.
 */
#include "pesquisaglobal5report.h"

#include <base/error.h>
#include <base/finally.h>
#include <db/query.h>
#include <ui/application.h>
#include <ui/datasource.h>
#include <ui/dbgrid.h>
#include <ui/messageservice.h>
#include <ui/pictures.h>
#include <ui/popupmenu.h>
#include <ui/toolbar.h>
#include <ui/toolbutton.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace forms {

TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report = nullptr;

namespace {

const QString selField = QStringLiteral("SEL");
// SEL in front, nine data columns, the active flag at the end.
constexpr int gridColumns = 11;
constexpr int maxDataColumns = 9;
constexpr int firstDataColumnMinWidth = 50;

/// The last item of `combo` whose upper-case text is `name`, or -1.
int lastItemNamed(const QComboBox *combo, const QString &name)
{
    // Scans from the end, so of two equal names the later one is found. Only the item text is
    // upper-cased: "ATIVO" finds "Ativo", but a name in mixed case finds nothing.
    for (int i = combo->count() - 1; i >= 0; --i)
        if (combo->itemText(i).toUpper() == name)
            return i;
    return -1;
}

/// Paints the cells in the dialog's colours and the SEL column as a check
/// box that a click toggles in the rows read.
class ReportCellDelegate : public QStyledItemDelegate
{
public:
    explicit ReportCellDelegate(TF_PesquisaGlobal5Report *dialog) : QStyledItemDelegate(dialog), m_dialog(dialog) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QColor background = selected ? QColor(10, 36, 106) : option.palette.color(QPalette::Base);
        // Selection wins over the active flag: a selected inactive row is white on dark blue, and
        // red shows only while it is unselected.
        const QColor text =
            selected ? QColor(Qt::white) : (m_dialog->rowInactive(index.row()) ? QColor(Qt::red) : QColor(Qt::black));
        painter->fillRect(option.rect, background);
        if (isSelColumn(index)) {
            QStyleOptionViewItem box = option;
            box.rect = checkRect(option);
            box.state = QStyle::State_Enabled | (isMarked(index) ? QStyle::State_On : QStyle::State_Off);
            QApplication::style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter);
            return;
        }
        QStyleOptionViewItem cell = option;
        // The background is already filled. With these states left in, the style would paint its
        // own highlight, focus frame or hover colour over it.
        cell.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
        cell.palette.setColor(QPalette::Text, text);
        cell.palette.setColor(QPalette::Base, background);
        QStyledItemDelegate::paint(painter, cell, index);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (!isSelColumn(index) || event->type() != QEvent::MouseButtonRelease)
            return false;
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        if (!option.rect.contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
            return false;
        // Anything other than "1" counts as unmarked, so a click on an empty cell marks it.
        m_dialog->DataSource1->setValue(index.row(), selField,
                                        isMarked(index) ? QStringLiteral("0") : QStringLiteral("1"));
        return true;
    }

private:
    bool isSelColumn(const QModelIndex &index) const
    {
        return m_dialog->parametrosPesquisa.utilizaMultiplasSelecao &&
               m_dialog->DataSource1->fieldNames().value(index.column()).toUpper() == selField;
    }
    static bool isMarked(const QModelIndex &index) { return index.data(Qt::DisplayRole).toString() == u"1"; }
    static QRect checkRect(const QStyleOptionViewItem &option)
    {
        const int side = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
        return QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(side, side), option.rect);
    }

    TF_PesquisaGlobal5Report *m_dialog;
};

ui::ToolButton *markButton(QWidget *parent, QLayout *layout, const QString &name, const QString &hint, int icon)
{
    auto *button = new ui::ToolButton(parent);
    button->setObjectName(name);
    button->setHint(hint);
    button->setPicture(ui::standardPicture(parent->style(), QStyle::StandardPixmap(icon)));
    layout->addWidget(button);
    return button;
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget *parent)
    : LookupDialog(QStringLiteral("F_PesquisaGlobal5Report"), localizaOperators(), parent)
{
    B_Localiza = addLocalizaButton();

    pnlAtivo = new QFrame(Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto *activeRow = new QHBoxLayout(pnlAtivo);
    activeRow->setContentsMargins(6, 0, 0, 0);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    activeRow->addWidget(chkAtivos);
    activeRow->addWidget(chkInativos);
    searchRow()->addWidget(pnlAtivo);

    pnlMultiplasSelecao = new QFrame(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto *markRow = new QHBoxLayout(pnlMultiplasSelecao);
    markRow->setContentsMargins(6, 2, 6, 2);
    b_SelecionarTodos = markButton(pnlMultiplasSelecao, markRow, QStringLiteral("b_SelecionarTodos"),
                                   QStringLiteral("Selecionar Todos"), QStyle::SP_DialogApplyButton);
    b_DesmarcarTodos = markButton(pnlMultiplasSelecao, markRow, QStringLiteral("b_DesmarcarTodos"),
                                  QStringLiteral("Desmarcar Todos"), QStyle::SP_DialogResetButton);
    b_InverterSelecao = markButton(pnlMultiplasSelecao, markRow, QStringLiteral("b_InverterSelecao"),
                                   QStringLiteral("Inverter Seleção"), QStyle::SP_BrowserReload);
    markRow->addStretch(1);
    clientLayout()->addWidget(pnlMultiplasSelecao);
    b_SelecionarTodos->setOnClick([this] { b_SelecionarTodosClick(); });
    b_DesmarcarTodos->setOnClick([this] { b_DesmarcarTodosClick(); });
    b_InverterSelecao->setOnClick([this] { b_InverterSelecaoClick(); });

    DBGrid1->setItemDelegate(new ReportCellDelegate(this));
    // The check-box column has no title.
    DataSource1->setFieldTitle(selField, QString());

    connect(Word_Search, &QLineEdit::textChanged, this, ui::guarded([this] { Word_SearchChange(); }));
    // clicked reports the user's clicks and not setChecked, so FormShow can reset the boxes
    // without starting extra searches.
    connect(chkAtivos, &QCheckBox::clicked, this, ui::guarded([this] { chkAtivosClick(); }));
    connect(chkInativos, &QCheckBox::clicked, this, ui::guarded([this] { chkInativosClick(); }));
    // Every search reopens the query and the grid rebuilds its columns.
    connect(Query, &db::Query::opened, this, [this] { applyColumnLayout(); });
    connect(DBGrid1, &ui::DBGrid::columnsFitted, this, [this] { keepFirstDataColumnWide(); });
    connect(this, &ui::Form::formShown, this, ui::guarded([this] { FormShow(); }));
    FormCreate();
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() = default;

QWidget *TF_PesquisaGlobal5Report::searchButton() const
{
    return B_Localiza;
}

// Wraps the caller's SELECT as the derived table T, so that a condition can name its result
// columns, aliases included. "SELECT ID, NOME FROM X" becomes SELECT T.* FROM ( SELECT ID, NOME
// FROM X ) T, followed by the places for condition and order.
QStringList TF_PesquisaGlobal5Report::reportFrame(const QString &sql)
{
    return {QStringLiteral("SELECT T.*  FROM ("), sql, QStringLiteral(") T "), lookupsql::whereMarker,
            lookupsql::orderByMarker};
}

std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Open()
{
    // The dialog may be destroyed while showModal runs. After that no member may be touched, so
    // self is tested before the result is used and again in the catch block.
    QPointer<TF_PesquisaGlobal5Report> self(this);
    std::unique_ptr<QStringList> list;
    try {
        const auto closer = closingAtEnd(Query);
        TParametrosPesquisa &p = parametrosPesquisa;
        const bool multi = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multi);

        // Opening the query fires applyColumnLayout, which would otherwise use the count of the
        // previous use. Zero hides the columns until the real count is known.
        m_visibleColumns = 0;
        Query->close();
        Query->setSql(reportFrame(p.Sql));
        // This run has no filter and serves to learn the columns; the rows the user sees come from
        // the search in FormShow.
        Query->open();
        // The filter needs the column itself: "ATIVO" elsewhere in the text
        // (a literal 'INATIVO', a longer name) is no flag column.
        if (p.nomeCampoAtivo.isEmpty() && Query->findField(QStringLiteral("ATIVO")))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());
        // Without multiple selection the place for SEL stays unused but still counts. So 11 fields
        // pass with SEL (11 + 0), while without it 11 fields give 12 and throw. The catch block
        // turns the error into nullptr.
        if (Query->fieldCount() + (multi ? 0 : 1) > gridColumns)
            throw talvo::Error(QStringLiteral("List index out of bounds (%1)").arg(gridColumns));

        // The defaults are passed as 0 here and set further down, since removing items from the
        // list shifts the positions they count.
        prepareSearch(pgWordSearch, 0, 0, false);
        const int active = lastItemNamed(ComboBox1, p.nomeCampoAtivo);
        if (!p.nomeCampoAtivo.isEmpty() && active >= 0)
            ComboBox1->removeItem(active);
        // Counted after the flag is gone but while SEL is still listed, because the grid shows SEL
        // and hides the flag. For SEL, ID, NOME, ATIVO the list goes from 4 items to 3, so grid
        // columns 0 to 2 are visible.
        m_visibleColumns = ComboBox1->count();
        applyColumnLayout();
        if (multi) {
            const int sel = lastItemNamed(ComboBox1, selField);
            if (sel >= 0)
                ComboBox1->removeItem(sel);
        }
        // Both defaults are 1-based. DefaultField 2 gives index 1, which is NOME in a list of ID
        // and NOME; 0, a text that is no number or a position past the end gives -1, no choice.
        const int field = p.DefaultField.toInt() - 1;
        const int op = p.DefaultOperator.toInt() - 1;
        ComboBox1->setCurrentIndex(field >= 0 && field < ComboBox1->count() ? field : -1);
        ComboBox2->setCurrentIndex(op >= 0 && op < ComboBox2->count() ? op : -1);

        const int result = showModal();
        if (!self)
            return nullptr;
        if (result != mrOk) {
            FormCloseQuery();
            return nullptr;
        }
        // No row to answer with: nil, as the other lookups answer.
        if (!p.utilizaMultiplasSelecao && DataSource1->rowCount() == 0) {
            FormCreate();
            return nullptr;
        }
        // With multiple selection an empty grid gets here too and answers an empty list, not
        // nullptr. Declared outside the try block, the list keeps its entries after an error.
        list = std::make_unique<QStringList>();
        buildResult(*list);
        FormCreate();
        return list;
    } catch (const std::exception &) {
        // The caller gets no report: nil, or the list as far as it got.
        if (self)
            FormCreate();
        return list;
    }
}

void TF_PesquisaGlobal5Report::buildResult(QStringList &list)
{
    const int fields = Query->fieldCount();
    // One row read does not prove a single result while more can be fetched.
    const bool oneRow = DataSource1->rowCount() == 1 && !DataSource1->canFetchMore();
    // A lone row is returned in full, even unmarked and whatever ResultField says: SEL 0, ID 7
    // gives the two texts "0" and "7".
    if (!parametrosPesquisa.utilizaMultiplasSelecao || oneRow) {
        for (int column = 0; column < fields; ++column)
            list << valueText(currentValue(column));
        return;
    }
    // Marks are in the rows read; the rest are unmarked, but read them to be sure.
    DataSource1->fetchAll();
    const int sel = DataSource1->fieldIndex(selField);
    if (sel < 0)
        throw talvo::Error(QStringLiteral("Field 'SEL' not found"));
    // 0-based, unlike DefaultField: with SEL, ID, NOME the value 1 returns ID. A value out of
    // range throws, and Open then returns the still empty list.
    const int column = parametrosPesquisa.ResultField.toInt();
    if (column < 0 || column >= fields)
        throw talvo::Error(QStringLiteral("List index out of bounds (%1)").arg(column));
    for (int row = 0; row < DataSource1->rowCount(); ++row)
        if (valueText(typedValue(row, sel)) == u"1")
            list << valueText(typedValue(row, column));
}

void TF_PesquisaGlobal5Report::applyColumnLayout()
{
    const bool multi = parametrosPesquisa.utilizaMultiplasSelecao;
    // Eleven fields with SEL and no flag column give min(11, 9 + 1) = 10, so the last one stays
    // hidden.
    const int shown = std::min(m_visibleColumns, maxDataColumns + (multi ? 1 : 0));
    // The cut is by position, not by name, which is why the flag column has to come last.
    for (int i = 0; i < DBGrid1->columnCount(); ++i)
        DBGrid1->setColumnHidden(i, i >= shown);
    QHeaderView *header = DBGrid1->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    // SEL counts here too. Up to three columns share the grid's width; from four on they get
    // fitted widths that the user can drag.
    if (m_visibleColumns > 3) {
        header->setSectionResizeMode(QHeaderView::Interactive);
        DBGrid1->fitColumns();
    } else {
        header->setSectionResizeMode(QHeaderView::Stretch);
    }
}

void TF_PesquisaGlobal5Report::keepFirstDataColumnWide()
{
    // With multiple selection column 0 is the check box. A fitted width of 30 becomes 50, and one
    // of 80 is kept.
    const int firstData = parametrosPesquisa.utilizaMultiplasSelecao ? 1 : 0;
    if (firstData < DBGrid1->columnCount() && DBGrid1->columnWidth(firstData) < firstDataColumnMinWidth)
        DBGrid1->setColumnWidth(firstData, firstDataColumnMinWidth);
}

void TF_PesquisaGlobal5Report::B_LocalizaClick()
{
    // isHidden tells whether the panel itself was hidden; isVisible would also be false while the
    // window is not yet on screen.
    const bool activeShown = !pnlAtivo->isHidden();
    if (activeShown && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::showMessage(ui::MessageKind::Information,
                        QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    Query->close();
    // A fresh frame for each search, so no earlier condition remains. Marks made so far are lost
    // with the rows they were set in.
    Query->setSql(reportFrame(parametrosPesquisa.Sql));
    ui::HourglassCursor hourglass;
    QString activeLine;
    if (activeShown) {
        // The caller's column name, as the caller wrote it.
        const QString &name = parametrosPesquisa.nomeCampoAtivo;
        // For a column ATIVO, Ativos alone gives " AND ATIVO = 1 " and Inativos alone " AND ATIVO
        // = 0 ". With both checked no condition is added, so rows with a null flag appear as well.
        if (!chkInativos->isChecked())
            activeLine = QStringLiteral(" AND ") + name + QStringLiteral(" = 1 ");
        else if (!chkAtivos->isChecked())
            activeLine = QStringLiteral(" AND ") + name + QStringLiteral(" = 0 ");
        else
            activeLine = QLatin1String("");
    }
    openFiltered(activeLine);
    acceptSingleRow();
}

void TF_PesquisaGlobal5Report::FormShow()
{
    Word_Search->setFocus(Qt::OtherFocusReason);
    Word_Search->selectAll();
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    // The opening search may accept its only row; the dialog stays open.
    const auto clear = talvo::finally([this] { setModalResult(mrNone); });
    B_LocalizaClick();
}

// A caller has to fill the parameters before each Open. The reset also drops a flag column found
// for one SELECT, so it is not applied to the next.
void TF_PesquisaGlobal5Report::FormCreate()
{
    parametrosPesquisa = TParametrosPesquisa{};
}

// Open calls this when the dialog ends without OK. After OK buildResult still needs the
// parameters, so they are kept.
void TF_PesquisaGlobal5Report::FormCloseQuery()
{
    if (modalResult() != mrOk)
        FormCreate();
}

void TF_PesquisaGlobal5Report::Word_SearchChange()
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5Report::chkAtivosClick()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::chkInativosClick()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::markRows(const std::function<QString(const QString &)> &mark)
{
    // B_LocalizaClick closes the query before it searches, so a search that failed may have left
    // it closed.
    if (!Query->isActive())
        Query->open();
    DataSource1->fetchAll();
    const int rows = DataSource1->rowCount();
    if (rows == 0)
        return;
    const QModelIndex current = DBGrid1->currentIndex();
    const int sel = DataSource1->fieldIndex(selField);
    for (int row = 0; row < rows; ++row)
        DataSource1->setValue(row, selField, mark(valueText(typedValue(row, sel))));
    makeCurrent(current.isValid() ? current.row() : 0);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick()
{
    markRows([](const QString &) { return QStringLiteral("1"); });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick()
{
    markRows([](const QString &) { return QStringLiteral("0"); });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick()
{
    // An exact "0" turns into "1"; other values become "0".
    markRows([](const QString &mark) { return mark == u"0" ? QStringLiteral("1") : QStringLiteral("0"); });
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick()
{
    // The mark is set, not toggled, so a double click on a marked row keeps it in the answer. An
    // empty grid goes straight to OK.
    if (DataSource1->rowCount() > 0 && parametrosPesquisa.utilizaMultiplasSelecao) {
        const QModelIndex current = DBGrid1->currentIndex();
        DataSource1->setValue(current.isValid() ? current.row() : 0, selField, QStringLiteral("1"));
    }
    B_OK->runClick();
}

bool TF_PesquisaGlobal5Report::rowInactive(int row) const
{
    if (pnlAtivo->isHidden())
        return false;
    const int flag = DataSource1->fieldIndex(parametrosPesquisa.nomeCampoAtivo);
    // Anything but 1 counts as inactive, a null flag included.
    return valueText(typedValue(row, flag)) != u"1";
}

} // namespace forms
