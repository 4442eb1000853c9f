#include "pesquisaglobal.h"

#include <forms/lookupdialog.h>
#include <forms/lookupsql.h>

#include <base/error.h>
#include <base/finally.h>
#include <db/query.h>
#include <ui/application.h>
#include <ui/datasource.h>
#include <ui/dbgrid.h>
#include <ui/formkeyboard.h>
#include <ui/messageservice.h>
#include <ui/popupmenu.h>
#include <ui/toolbar.h>
#include <ui/toolbutton.h>

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace forms {

TF_PesquisaGlobal *F_PesquisaGlobal = nullptr;

namespace {

const QString searchParameter = QStringLiteral("WordSearch");

QRadioButton *mode(QWidget *parent, const QString &name, const QString &caption, const QString &hint)
{
    auto *option = new QRadioButton(caption, parent);
    option->setObjectName(name);
    option->setToolTip(hint);
    return option;
}

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget *parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    makeSizeable();
    resize(620, 400);

    B_OK = lookupToolButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), QStyle::SP_DialogOkButton);
    B_OK->setOnClick([this] { B_OKClick(); });
    B_Cancela = lookupToolButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                                 QStyle::SP_DialogCancelButton);
    B_Cancela->setOnClick([this] { B_CancelaClick(); });

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(Panel1);
    row->setContentsMargins(6, 4, 6, 4);
    B_Pesquisa = new QPushButton(QStringLiteral("&Pesquisar"), Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setFocusPolicy(Qt::NoFocus);
    connect(B_Pesquisa, &QPushButton::clicked, this, ui::guarded([this] { B_PesquisaClick(); }));
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    RadioButton1 = mode(Panel1, QStringLiteral("RadioButton1"), QStringLiteral("Conteúdo"),
                        QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioButton2 = mode(Panel1, QStringLiteral("RadioButton2"), QStringLiteral("Iniciado por"),
                        QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioButton3 = mode(Panel1, QStringLiteral("RadioButton3"), QStringLiteral("Finalizado por"),
                        QStringLiteral("Considera o final do campo para executar a pesquisa"));
    RadioButton1->setChecked(true);
    row->addWidget(B_Pesquisa);
    row->addWidget(Word_Search, 1);
    row->addWidget(Label1);
    row->addWidget(RadioButton1);
    row->addWidget(RadioButton2);
    row->addWidget(RadioButton3);
    clientLayout()->addWidget(Panel1);

    std::tie(Query, DataSource1, DBGrid1) = makeLookupGrid(
        this, clientLayout(), [this] { DBGrid1DblClick(); },
        [this](ui::DBGridColumn &column) { DBGrid1TitleClick(column); });

    std::tie(PopupMenu1, Pesquisar1, OK1, Cancela1) = makeLookupMenu(
        this, [this] { Pesquisar1Click(); }, [this] { OK1Click(); }, [this] { Cancela1Click(); });
    PopupMenu1->attachTo(DBGrid1);
    PopupMenu2 = new ui::PopupMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Pesquisar2 = PopupMenu2->addItem(QStringLiteral("Pesquisar2"), QStringLiteral("&Localizar"),
                                     QKeySequence(Qt::Key_Return), [this] { Pesquisar2Click(); });
    PopupMenu2->attachTo(Panel1);

    m_keyboard = new ui::FormKeyboard(this);
    connect(this, &ui::Form::formShown, this, ui::guarded([this] { FormShow(); }));
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() = default;

QVariant TF_PesquisaGlobal::Open()
{
    const auto closer = talvo::finally([query = QPointer<db::Query>(Query)] {
        if (query)
            query->close();
    });
    if (showModal() != mrOk)
        return {};
    const QModelIndex current = DBGrid1->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    QList<QVariant> values;
    for (int column = 0; column < DataSource1->columnCount(); ++column)
        values << DataSource1->value(row, column);
    Results = values;
    if (ResultField < 1 || ResultField > values.size())
        throw talvo::Error(QStringLiteral("List index out of bounds (%1)").arg(ResultField - 1));
    const QVariant &value = values.at(ResultField - 1);
    return value.isNull() ? QVariant() : value;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    if (index < 1 || index > Results.size())
        throw talvo::Error(QStringLiteral("List index out of bounds (%1)").arg(index - 1));
    return Results.at(index - 1);
}

void TF_PesquisaGlobal::B_OKClick()
{
    setModalResult(mrOk);
}

void TF_PesquisaGlobal::B_CancelaClick()
{
    setModalResult(mrCancel);
}

void TF_PesquisaGlobal::DBGrid1DblClick()
{
    B_OKClick();
}

void TF_PesquisaGlobal::OK1Click()
{
    B_OKClick();
}

void TF_PesquisaGlobal::Cancela1Click()
{
    B_CancelaClick();
}

void TF_PesquisaGlobal::Pesquisar1Click()
{
    B_PesquisaClick();
}

void TF_PesquisaGlobal::Pesquisar2Click()
{
    B_PesquisaClick();
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TF_PesquisaGlobal::setPattern()
{
    // Upper case as the database's UPPER makes it, accented letters included.
    const QString t = lookupsql::trimmed(Word_Search->text().toUpper());
    QString pattern = u'%' + t + u'%';
    if (RadioButton2->isChecked())
        pattern = t + u'%';
    else if (RadioButton3->isChecked())
        pattern = u'%' + t;
    Query->param(searchParameter).setText(pattern);
}

void TF_PesquisaGlobal::B_PesquisaClick()
{
    setPattern();
    Query->close();
    Query->open();
}

void TF_PesquisaGlobal::FormShow()
{
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus(Qt::OtherFocusReason);
        setPattern();
    }
    Query->close();
    Query->open();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(ui::DBGridColumn &Column)
{
    OrdenaPorColuna(*DBGrid1, Column);
}

namespace {

/// The statement's own ORDER BY: the word ORDER followed by BY outside
/// quotes, quoted names, comments and parentheses (a subquery's order stays).
struct OrderClause {
    qsizetype start = -1; // of ORDER; -1 when there is none
    qsizetype end = -1;   // after BY
    /// The text before the clause (the whole text without one) ends in a
    /// "--" comment.
    bool afterLineComment = false;
};

OrderClause findOrderClause(const QString &text)
{
    const auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; };
    const qsizetype n = text.size();
    OrderClause clause;
    qsizetype orderAt = -1; // a top-level ORDER waiting for its BY
    bool beforeOrder = false;
    bool lastWasLineComment = false;
    int depth = 0;
    for (qsizetype i = 0; i < n;) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        bool lineComment = false;
        if (c == u'\'' || c == u'"') {
            // A doubled quote stays inside.
            for (++i; i < n; ++i) {
                if (text.at(i) != c)
                    continue;
                if (i + 1 < n && text.at(i + 1) == c) {
                    ++i;
                    continue;
                }
                ++i;
                break;
            }
            orderAt = -1;
        } else if (c == u'-' && i + 1 < n && text.at(i + 1) == u'-') {
            while (i < n && text.at(i) != u'\n')
                ++i;
            lineComment = true;
        } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
            const qsizetype close = text.indexOf(QStringLiteral("*/"), i + 2);
            i = close < 0 ? n : close + 2;
        } else if (isWordChar(c)) {
            while (i < n && isWordChar(text.at(i)))
                ++i;
            const QStringView word = QStringView(text).mid(start, i - start);
            if (depth == 0 && orderAt >= 0 && word.compare(u"by", Qt::CaseInsensitive) == 0)
                clause = {orderAt, i, beforeOrder};
            orderAt = -1;
            if (depth == 0 && word.compare(u"order", Qt::CaseInsensitive) == 0) {
                orderAt = start;
                beforeOrder = lastWasLineComment;
            }
        } else {
            if (c == u'(')
                ++depth;
            else if (c == u')')
                depth = std::max(0, depth - 1);
            orderAt = -1;
            ++i;
        }
        lastWasLineComment = lineComment;
    }
    if (clause.start < 0)
        clause.afterLineComment = lastWasLineComment;
    return clause;
}

} // namespace

QString sqlSortedByColumn(const QString &text, const QString &fieldName)
{
    const OrderClause clause = findOrderClause(text);
    QString head = clause.start >= 0 ? text.left(clause.start) : text;
    const QString order = clause.start >= 0 ? text.mid(clause.end).trimmed() : QString();
    while (!head.isEmpty() && head.back().isSpace())
        head.chop(1);
    // A clause after a "--" comment would be part of the comment.
    if (clause.afterLineComment)
        head += QStringLiteral("\r\n");

    const QString q = lookupsql::quoted(fieldName);
    const QString ascending = QStringLiteral(" ASC /* ORDER ASC */");
    if (order == q)
        return head;
    const QString suffix = order == q + ascending ? QStringLiteral(" DESC /* ORDER DESC */") : ascending;
    return head + QStringLiteral(" order by ") + q + suffix;
}

void OrdenaPorColuna(ui::DBGrid &grid, ui::DBGridColumn &column)
{
    ui::HourglassCursor hourglass;
    db::Query *query = grid.dataSource() ? grid.dataSource()->query() : nullptr;
    if (!query)
        return;
    const QStringList oldSql = query->sql();
    const std::vector<db::Param> kept = query->params();
    const auto restoreParams = [&] {
        for (const db::Param &p : kept) {
            for (const db::Param &current : query->params()) {
                if (current.name().compare(p.name(), Qt::CaseInsensitive) == 0)
                    query->param(p.name()) = p;
            }
        }
    };
    QString text;
    for (const QString &line : oldSql)
        text += line + QStringLiteral("\r\n");
    query->setSql(sqlSortedByColumn(text, column.fieldName()));
    restoreParams();
    try {
        query->close();
        query->open();
    } catch (const talvo::Error &) {
        ui::showMessage(ui::MessageKind::Error, QStringLiteral("Erro no filtro!"), ui::MessageButton::Ok);
        query->setSql(oldSql);
        restoreParams();
        query->close();
        query->open();
        throw talvo::SilentAbort();
    }
}

} // namespace forms
