#include "pesquisaglobal.h"

#include "lookupdialog.h"
#include "lookupsql.h"

#include <base/error.h>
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

    std::tie(Query, DataSource1, DBGrid1) =
        makeLookupGrid(this, clientLayout(), [this] { DBGrid1DblClick(); },
                       [this](ui::DBGridColumn &column) { DBGrid1TitleClick(column); });

    std::tie(PopupMenu1, Pesquisar1, OK1, Cancela1) =
        makeLookupMenu(this, [this] { Pesquisar1Click(); }, [this] { OK1Click(); }, [this] { Cancela1Click(); });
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
    struct Closer {
        QPointer<db::Query> query;
        ~Closer()
        {
            if (query)
                query->close();
        }
    } closer{Query};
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

QString sqlSortedByColumn(const QString &text, const QString &fieldName)
{
    const QString lower = text.toLower();
    const qsizetype pw = lower.indexOf(QStringLiteral("where"));     // 0-based, -1 when absent
    const qsizetype po = lower.indexOf(QStringLiteral("order by"));
    const qsizetype end = std::max<qsizetype>(0, text.size() - 2);  // the last CR LF left out
    const auto slice = [&](qsizetype from, qsizetype to) {
        return from < to ? text.mid(from, to - from) : QString();
    };
    QString head = text;
    QString condition;
    QString order;
    if (pw >= 0) {
        // After "where" and the one character that follows it.
        condition = slice(pw + 6, po >= 0 ? po : end);
        head = text.left(pw);
    }
    if (po >= 0) {
        order = slice(po + 9, end);
        if (pw < 0)
            head = text.left(po);
    }
    QString result = head;
    if (!condition.isEmpty())
        result += QStringLiteral(" where ") + lookupsql::trimmed(condition);
    const QString q = lookupsql::quoted(fieldName);
    const QString suffix = text.contains(QStringLiteral(" order by ") + q + QStringLiteral(" ASC /* ORDER ASC */"))
                               ? QStringLiteral(" DESC /* ORDER DESC */")
                               : QStringLiteral(" ASC /* ORDER ASC */");
    if (order != q)
        result += QStringLiteral(" order by ") + q + suffix;
    return result;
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
